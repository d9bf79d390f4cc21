// Spans of lines read from tables and graphs: a damaged start or stop (-2^31) must give a wrong
// span, never a signed overflow, so differences and ends are taken in 64 bits.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>

// stop - start, held to int.
inline int MvSpanLength(int start, int stop) {
  const std::int64_t length = std::int64_t{stop} - start;
  return static_cast<int>(std::clamp<std::int64_t>(length, INT_MIN, INT_MAX));
}

// Whether line comes before the end (start + length) of a span.
inline bool MvBeforeSpanEnd(int line, int start, int length) {
  return std::int64_t{line} < std::int64_t{start} + length;
}
