// Scanner-table generator: the library entry behind the kleangen program.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace kleangen {

// Runs the generator on command-line arguments (without the program name); messages go
// to err. Returns 0 on success, 1 on a bad description, 2 on bad usage.
int Run(const std::vector<std::string>& args, std::ostream& err);

}  // namespace kleangen
