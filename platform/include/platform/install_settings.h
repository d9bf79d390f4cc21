// Settings that name files of the installation.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/settings.h"

namespace plat {

// A setting that names a file of the installation: its value, made absolute against dir when it
// is relative; nullopt when the value is missing or empty.
std::optional<std::string> InstallPathSetting(const SettingsStore& store, std::string_view key,
                                              std::string_view valueName, std::string_view dir);

}  // namespace plat
