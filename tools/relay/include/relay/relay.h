// mvrelay: forwards the probe output of a program running on a target, received over a serial
// line or one TCP connection, into the coverage checker's probe channel (KVTTMP).
#pragma once

#include <string>
#include <vector>

namespace relay {

// The whole program (args[0] is the program as invoked); the exit status.
int RunProgram(const std::vector<std::string>& args);

}  // namespace relay
