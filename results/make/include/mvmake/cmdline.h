// The tool command lines that the build scripts hand to exec::redirected, split into a program's
// arguments without a shell; mvbuild and the workbench's build tool start tools from them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mvmake {

// Blanks and tabs separate arguments; double quotes group, and are dropped. Backslashes stand
// for themselves unless a double quote follows them: then each pair gives one backslash and an
// odd one left over makes the quote a character of the argument (so \" is a quote). An empty
// quoted argument ("") is kept.
std::vector<std::string> SplitCommandLine(std::string_view line);

}  // namespace mvmake
