// The twinscan program: its command line and the stages of a run.
#pragma once

#include <span>
#include <string>

#include "twins/console.h"

namespace twins {

// Runs the program on its arguments (the program's path first) and returns its exit status,
// after writing the end marker file.
int Run(std::span<const std::string> args, const Console& console);

}  // namespace twins
