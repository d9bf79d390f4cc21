// The next of two bytes, found 16 bytes at a time where the processor has SSE2 and a byte at a
// time elsewhere: comments and strings are passed over to where they may end.
#pragma once

#include <bit>
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace twins {

// The index of the first byte of [at, at + limit) equal to `a` or `b`, `limit` when there is none.
// Blocks are read up to `end`, where readable memory ends (at + limit or after).
inline std::size_t FindEitherByte(const char* at, std::size_t limit, const char* end, char a,
                                  char b) {
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i va = _mm_set1_epi8(a);
  const __m128i vb = _mm_set1_epi8(b);
  while (i < limit && end - (at + i) >= 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + i));
    const auto hit = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, va), _mm_cmpeq_epi8(v, vb))));
    if (hit != 0) {
      i += static_cast<std::size_t>(std::countr_zero(hit));
      return i < limit ? i : limit;
    }
    i += 16;
  }
  if (i >= limit) return limit;
#endif
  while (i < limit && at[i] != a && at[i] != b) ++i;
  return i;
}

}  // namespace twins
