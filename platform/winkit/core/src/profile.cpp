#include "winkit/profile.h"

#include <cstdio>

namespace winkit {

namespace {

constexpr std::string_view kDword = "dword:";
constexpr std::string_view kHex = "hex:";

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

bool LooksTyped(std::string_view s) {
  return StartsWith(s, kDword) || StartsWith(s, kHex) || StartsWith(s, "\"");
}

std::optional<uint32_t> ParseDword(std::string_view s) {
  if (!StartsWith(s, kDword)) return std::nullopt;
  s.remove_prefix(kDword.size());
  if (s.empty() || s.size() > 8) return std::nullopt;
  uint32_t v = 0;
  for (char c : s) {
    const int d = HexDigit(c);
    if (d < 0) return std::nullopt;
    v = v * 16 + static_cast<uint32_t>(d);
  }
  return v;
}

std::optional<std::vector<uint8_t>> ParseBinary(std::string_view s) {
  if (!StartsWith(s, kHex)) return std::nullopt;
  s.remove_prefix(kHex.size());
  std::vector<uint8_t> out;
  if (s.empty()) return out;
  while (true) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    if (s.size() < 2) return std::nullopt;
    const int h = HexDigit(s[0]), l = HexDigit(s[1]);
    if (h < 0 || l < 0) return std::nullopt;
    out.push_back(static_cast<uint8_t>(h * 16 + l));
    s.remove_prefix(2);
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    if (s.empty()) return out;
    if (s.front() != ',') return std::nullopt;
    s.remove_prefix(1);
  }
}

std::optional<std::string> ParseString(std::string_view s) {
  if (StartsWith(s, kDword) || StartsWith(s, kHex)) return std::nullopt;
  if (!StartsWith(s, "\"")) return std::string(s);
  if (s.size() < 2 || s.back() != '"') return std::nullopt;
  s = s.substr(1, s.size() - 2);
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '"') return std::nullopt;
    if (s[i] != '\\') {
      out += s[i];
      continue;
    }
    if (++i == s.size() || (s[i] != '\\' && s[i] != '"')) return std::nullopt;
    out += s[i];
  }
  return out;
}

}  // namespace

std::optional<std::string> Profile::GetString(std::string_view key, std::string_view name) const {
  const std::optional<std::string> raw = store_.Get(key, name);
  return raw ? ParseString(*raw) : std::nullopt;
}

std::optional<uint32_t> Profile::GetDword(std::string_view key, std::string_view name) const {
  const std::optional<std::string> raw = store_.Get(key, name);
  return raw ? ParseDword(*raw) : std::nullopt;
}

std::optional<std::vector<uint8_t>> Profile::GetBinary(std::string_view key,
                                                       std::string_view name) const {
  const std::optional<std::string> raw = store_.Get(key, name);
  return raw ? ParseBinary(*raw) : std::nullopt;
}

bool Profile::SetString(std::string_view key, std::string_view name, std::string_view value) {
  if (!LooksTyped(value)) return store_.Set(key, name, value);
  std::string quoted = "\"";
  for (char c : value) {
    if (c == '\\' || c == '"') quoted += '\\';
    quoted += c;
  }
  quoted += '"';
  return store_.Set(key, name, quoted);
}

bool Profile::SetDword(std::string_view key, std::string_view name, uint32_t value) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%08x", value);
  return store_.Set(key, name, std::string(kDword) + buf);
}

bool Profile::SetBinary(std::string_view key, std::string_view name,
                        std::span<const uint8_t> value) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text(kHex);
  for (size_t i = 0; i < value.size(); ++i) {
    if (i > 0) text += ',';
    text += kDigits[value[i] >> 4];
    text += kDigits[value[i] & 15];
  }
  return store_.Set(key, name, text);
}

std::vector<std::string> Profile::UserValueNames(std::string_view key) const {
  const plat::SettingsStore userOnly("", store_.UserFile());
  return userOnly.ValueNames(key);
}

}  // namespace winkit
