// Numbers as formula texts write them, shared by the quality-model file's scanner and the
// editor's formula scanner: digits with an optional fraction of digits, or with an exponent after
// an optional "." and optional digits; or "." and optional digits before an exponent. ".5" and a
// trailing point ("5.") are not numbers: the point stays outside.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

// The length of the unsigned number that starts `at` places ahead, 0 when none does. peek(i) is
// the character i places ahead, any negative value past the end.
template <class Peek>
std::size_t MvNumberLength(const Peek& peek, std::size_t at) {
  const auto isDigit = [](int c) { return c >= '0' && c <= '9'; };
  const auto digits = [&](std::size_t i) {
    while (isDigit(peek(i))) ++i;
    return i;
  };
  const auto exponent = [&](std::size_t i) -> std::size_t {  // its length, 0 when none
    const int e = peek(i);
    if (e != 'e' && e != 'E') return 0;
    std::size_t j = i + 1;
    if (peek(j) == '+' || peek(j) == '-') ++j;
    const std::size_t end = digits(j);
    return end > j ? end - i : 0;
  };
  std::size_t best = 0;
  if (isDigit(peek(at))) {
    const std::size_t whole = digits(at);
    best = whole;
    if (const std::size_t e = exponent(whole)) best = whole + e;
    if (peek(whole) == '.') {
      const std::size_t fraction = digits(whole + 1);
      if (fraction > whole + 1) best = std::max(best, fraction);
      if (const std::size_t e = exponent(fraction)) best = std::max(best, fraction + e);
    }
  } else if (peek(at) == '.') {
    const std::size_t fraction = digits(at + 1);
    if (const std::size_t e = exponent(fraction)) best = fraction + e;
  }
  return best > at ? best - at : 0;
}

// The value of a number's text (with "." as decimal point, a leading "-" allowed) as strtod
// gives it in the C locale: infinity for a huge number, zero for a tiny one.
double MvNumberValue(std::string_view text);
