// Settings store: the suite's stand-in for the Windows registry.
//
// A registry key such as "Software\Harlund\Morvane\6.6\Ref" is an INI section, a value name an
// entry of that section. Two files hold the store: the machine file of the installation
// (<install>/etc/settings.ini) and the user file ($XDG_CONFIG_HOME/morvane/settings.ini, or
// ~/.config/morvane/settings.ini). Reads look in the user file first, then the machine file;
// writes go to the user file. Keys and value names compare case-insensitively, as the registry's
// do; '/' and '\' are the same separator in a key.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

class SettingsStore {
 public:
  // The store of this installation and user (files named as above).
  static SettingsStore& Instance();

  // A store over two explicit files (either may be missing); used by tests and tools.
  SettingsStore(std::string machineFile, std::string userFile);

  std::optional<std::string> Get(std::string_view key, std::string_view valueName) const;
  // Writes to the user file at once (atomically: a temporary file renamed over it).
  bool Set(std::string_view key, std::string_view valueName, std::string_view data);
  // Removes a value from the user file; false when it was not there.
  bool Remove(std::string_view key, std::string_view valueName);
  // The direct sub-keys of key (names only), from both files, without duplicates, sorted.
  std::vector<std::string> SubKeys(std::string_view key) const;
  // The value names of key, from both files, without duplicates, sorted.
  std::vector<std::string> ValueNames(std::string_view key) const;

  const std::string& MachineFile() const { return machineFile_; }
  const std::string& UserFile() const { return userFile_; }

 private:
  std::string machineFile_;
  std::string userFile_;
};

}  // namespace plat
