// The three system fields of a support request: the system's name and version, its service
// pack, and its build.
#pragma once

#include <string>

namespace caseform {

class CCaseTexts;

// The distribution's PRETTY_NAME from an os-release file; "Not Determined" when it cannot be
// read or names none.
std::string OsVersionName(const CCaseTexts& texts,
                          const std::string& osRelease = "/etc/os-release");
// Linux has no service packs: "No Service Pack Installed".
std::string getServicePackLevel(const CCaseTexts& texts);
// The kernel's release (uname).
std::string getBuild();

}  // namespace caseform
