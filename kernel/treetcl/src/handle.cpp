#include "handle.h"

#include <cstring>

namespace morvane {

namespace {

constexpr char kDigits[] = "0123456789abcdef";

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::string EncodeHandle(const void* address, PtrType type) {
  if (address == nullptr) return "NULL";
  unsigned char bytes[sizeof address];
  std::memcpy(bytes, &address, sizeof address);
  std::string text = "_";
  for (unsigned char b : bytes) {
    text += kDigits[b >> 4];
    text += kDigits[b & 15];
  }
  text += PtrTypeName(type);
  return text;
}

Tcl_Obj* NewHandleObj(const void* address, PtrType type) {
  std::string text = EncodeHandle(address, type);
  return Tcl_NewStringObj(text.data(), static_cast<int>(text.size()));
}

std::optional<const void*> ParseHandle(std::string_view text, PtrType type) {
  if (text == "NULL") return nullptr;
  constexpr std::size_t kDigitCount = 2 * sizeof(void*);
  if (text.size() < 1 + kDigitCount || text[0] != '_') return std::nullopt;
  if (text.substr(1 + kDigitCount) != PtrTypeName(type)) return std::nullopt;
  unsigned char bytes[sizeof(void*)];
  for (std::size_t i = 0; i < sizeof bytes; ++i) {
    int high = DigitValue(text[1 + 2 * i]);
    int low = DigitValue(text[2 + 2 * i]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes[i] = static_cast<unsigned char>(high << 4 | low);
  }
  const void* address;
  std::memcpy(&address, bytes, sizeof address);
  return address;
}

}  // namespace morvane
