/*
 * Converts doubles to text and back, keeping the value intact where fixed decimals would lose it
 * and settling out-of-range input itself.
 */
#include "number_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "mvdata/numberscan.h"

std::string MvNumberText(double value, int decimals) {
  const int length = std::snprintf(nullptr, 0, "%.*f", decimals, value);
  std::string text(static_cast<std::size_t>(length), '\0');
  std::snprintf(text.data(), text.size() + 1, "%.*f", decimals, value);
  // Infinities and NaN keep the printf text. With two decimals, 0.001 gives "0.00", which reads
  // back as 0, so the shortest form "0.001" is returned instead.
  if (!std::isfinite(value) || std::strtod(text.c_str(), nullptr) == value) return text;
  char shortest[64];
  const auto result = std::to_chars(shortest, shortest + sizeof shortest, value);
  return std::string(shortest, result.ptr);
}

double MvNumberValue(std::string_view text) {
  double v = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
  // On a range error from_chars leaves v untouched, so the exponent's sign decides: "1e-400"
  // becomes 0 and "-1e400" becomes minus infinity.
  if (error == std::errc::result_out_of_range) {
    const std::size_t e = text.find_first_of("eE");
    const bool tiny = e != std::string_view::npos && e + 1 < text.size() && text[e + 1] == '-';
    v = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    if (!text.empty() && text[0] == '-') v = -v;
  }
  return v;
}
