#include "number_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

std::string MvNumberText(double value, int decimals) {
  const int length = std::snprintf(nullptr, 0, "%.*f", decimals, value);
  std::string text(static_cast<std::size_t>(length), '\0');
  std::snprintf(text.data(), text.size() + 1, "%.*f", decimals, value);
  if (!std::isfinite(value) || std::strtod(text.c_str(), nullptr) == value) return text;
  char shortest[64];
  const auto result = std::to_chars(shortest, shortest + sizeof shortest, value);
  return std::string(shortest, result.ptr);
}
