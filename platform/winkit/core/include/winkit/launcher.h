// Opens an address or a file with the desktop's opener, as one argument of an argument vector:
// no shell ever reads the target.
#pragma once

#include <string>
#include <string_view>

#include "platform/process.h"

namespace winkit {

struct Launcher {
  std::string opener = "xdg-open";
};

// Runs the opener on target and waits for it (the desktop's opener returns once it has handed
// the target on). A target that would read as an option is passed as "./<target>"; an empty one is
// refused (status not started).
plat::ProcessStatus OpenWithDesktop(const Launcher& launcher, std::string_view target);

}  // namespace winkit
