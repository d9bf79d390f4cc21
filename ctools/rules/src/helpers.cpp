#include "ccrules/helpers.h"

#include <sys/mman.h>

#include <cstdint>

std::string path_normalise(std::string_view path) {
  std::string s(path);
  for (char& c : s)
    if (c == '\\') c = '/';
  std::string out;
  out.reserve(s.size());
  const size_t n = s.size();
  size_t i = 0;
  bool leading = true;  // only slashes seen so far: a leading run is kept as written
  while (i < n) {
    const char c = s[i];
    const bool atSegmentStart = i == 0 || s[i - 1] == '/';
    if (c == '.' && i + 1 < n && s[i + 1] == '/' && atSegmentStart) {
      i += 2;
      while (i < n && s[i] == '/') ++i;
      leading = false;
      continue;
    }
    if (c == '/' && !leading && !out.empty() && out.back() == '/') {
      ++i;
      continue;
    }
    if (c == '.' && atSegmentStart && i + 2 < n && s[i + 1] == '.' && s[i + 2] == '/' &&
        !out.empty() && out.back() == '/') {
      // The segment written just before: from the slash before it (or the start) up to the
      // trailing slash. The root and ".." segments stay.
      const size_t end = out.size() - 1;
      size_t begin = end == 0 ? 0 : out.rfind('/', end - 1);
      begin = end == 0 ? 0 : (begin == std::string::npos ? 0 : begin + 1);
      std::string_view seg(out.data() + begin, end - begin);
      if (!seg.empty() && seg != "..") {
        out.resize(begin);
        i += 3;
        while (i < n && s[i] == '/') ++i;
        continue;
      }
    }
    if (c != '/') leading = false;
    out.push_back(c);
    ++i;
  }
  return out;
}

void norms_large_pages(void* data, size_t bytes) {
  constexpr uintptr_t kLarge = uintptr_t{2} << 20;
  if (bytes < kLarge) return;
  const uintptr_t from = (reinterpret_cast<uintptr_t>(data) + kLarge - 1) & ~(kLarge - 1);
  const uintptr_t to = (reinterpret_cast<uintptr_t>(data) + bytes) & ~(kLarge - 1);
  if (to > from) (void)madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}
