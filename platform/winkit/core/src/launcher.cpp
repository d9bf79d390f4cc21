/*
 * Builds a two-element argument vector for plat::RunProcess, or returns an error status without
 * running anything.
 */
#include "winkit/launcher.h"

namespace winkit {

plat::ProcessStatus OpenWithDesktop(const Launcher& launcher, std::string_view target) {
  if (target.empty()) {
    plat::ProcessStatus refused;
    refused.error = "nothing to open";
    return refused;
  }
  std::string arg(target);
  // front() needs the empty test above; "-v" becomes "./-v".
  if (arg.front() == '-') arg = "./" + arg;
  return plat::RunProcess({launcher.opener, arg});
}

}  // namespace winkit
