// The views' saved states: 32-bit values, little-endian, one after another.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace mvviews {

inline void PutU32(std::string& out, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>(value >> shift));
}

// The value at byte at; the caller checks the length.
inline uint32_t GetU32(const std::string& in, size_t at) {
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i)
    value = (value << 8) | static_cast<unsigned char>(in[at + static_cast<size_t>(i)]);
  return value;
}

}  // namespace mvviews
