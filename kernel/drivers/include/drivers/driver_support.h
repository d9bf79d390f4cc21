// What the console drivers share: catalogue messages and full paths of their arguments.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <vmcore/exception.h>
#include <vmcore/msg.h>
#include <vmcore/path.h>

// A catalogue message with its arguments; the key itself when the catalogue lacks it.
inline void DriverShow(const char* key, std::vector<const char*> arguments) {
  std::string text;
  if (!Exception_Protect(
          [&] {
            text = Msg_Get(nullptr, key, arguments.data(), static_cast<int>(arguments.size()));
          },
          [] {})) {
    text = key;
    for (const char* a : arguments) text += std::string(" ") + (a != nullptr ? a : "");
    text += "\n";
  }
  Msg_Display(text.c_str());
}

// None when the name cannot be made full. A folder written with a trailing separator loses it,
// so that the paths made from it do not double it.
inline std::optional<std::string> DriverFullPath(const char* name) {
  const char* full = nullptr;
  Exception_Protect([&] { full = Path_Fullname(name); }, [] {});
  if (full == nullptr) return std::nullopt;
  std::string path(full);
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// The drivers need the application and the data folder: false, with the message of the
// catalogue prefix for the first one missing, when either is.
inline bool DriverHasFolders(const std::string& program, bool applicationDir, bool dataDir,
                             const std::string& prefix = "audit_c:") {
  if (!applicationDir) {
    DriverShow((prefix + "Arg_ApplDir").c_str(), {program.c_str()});
    return false;
  }
  if (!dataDir) {
    DriverShow((prefix + "Arg_DataDir").c_str(), {program.c_str()});
    return false;
  }
  return true;
}

// An unknown option is reported and passed over together with the argument after it, which is
// most likely its value; the message names both. Returns the index of the last argument passed
// over.
inline int DriverUnknownOption(const std::string& program, int i, int argc, char** argv) {
  if (i + 1 < argc) {
    DriverShow("audit_c:Arg_Unknown_Skip", {program.c_str(), argv[i], argv[i + 1]});
    return i + 1;
  }
  DriverShow("audit_c:Arg_Unknown", {program.c_str(), argv[i]});
  return i;
}
