// The rules checker's main program: arguments, output files, the loop over the command lines
// with crash recovery, the rule phase and the exit status.
#pragma once

#include <string>
#include <vector>

#include <string>

[[noreturn]] void norms_main(const std::vector<std::string>& args);

// The usage text's program name: the path's part after its last '/', cut before its last '.'
// unless that dot is its first character.
std::string norms_usage_name(const char* path);

// The exit status at the end of a run: 0 when every error was a source error, else the
// summary's; a run that recovered from a crash never ends with 0.
int norms_exit_status(bool onlySourceErrors, int summary, bool recovered);
