// Where the duplicate finder's messages go: standard output and the error stream by default,
// string streams in tests.
#pragma once

#include <iostream>
#include <string_view>

namespace twins {

// The word that names the tool in messages whose first placeholder is the tool.
inline constexpr std::string_view kToolWord = "Twinwise";

struct Console {
  std::ostream* out = &std::cout;
  std::ostream* err = &std::cerr;
  bool silent = false;  // progress messages off
};

// The system's error text for a path, as perror prints it: "<path>: <text>".
void ReportSystemError(const Console& console, std::string_view path, int errorNumber);

}  // namespace twins
