// The profile: registry keys and typed values over the settings store (user file first, then the
// machine file; writes go to the user file). Values are kept in the INI text the way the
// registry's export writes them:
//   string   as it stands (in "quotes", with \\ and \" escaped, when it would look typed)
//   integer  dword:0000000c      (32 bits, hexadecimal)
//   binary   hex:00,01,ff
// A value that does not parse as the type asked for reads as missing, so the caller's default
// applies; nothing is ever half-read.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/settings.h"

namespace winkit {

class Profile {
 public:
  explicit Profile(plat::SettingsStore& store) : store_(store) {}

  std::optional<std::string> GetString(std::string_view key, std::string_view name) const;
  std::optional<uint32_t> GetDword(std::string_view key, std::string_view name) const;
  std::optional<std::vector<uint8_t>> GetBinary(std::string_view key, std::string_view name) const;

  bool SetString(std::string_view key, std::string_view name, std::string_view value);
  bool SetDword(std::string_view key, std::string_view name, uint32_t value);
  bool SetBinary(std::string_view key, std::string_view name, std::span<const uint8_t> value);

  // The value names of a key in the user file alone (not the machine file's), sorted.
  std::vector<std::string> UserValueNames(std::string_view key) const;
  // The store read and written, for a caller that must tell the user file from the machine file.
  const plat::SettingsStore& Store() const { return store_; }

 private:
  plat::SettingsStore& store_;
};

}  // namespace winkit
