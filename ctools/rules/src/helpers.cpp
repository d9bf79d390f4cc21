#include "ccrules/helpers.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <new>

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

namespace {
constexpr size_t kLargePage = size_t{2} << 20;
size_t page_size() {
  static const size_t size = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  return size;
}
size_t round_up(size_t n, size_t to) { return (n + to - 1) / to * to; }
// The unit a mapping of that size is made and given back in.
size_t unit_of(size_t bytes) { return bytes >= kLargePage ? kLargePage : page_size(); }
}  // namespace

norms_mapping::norms_mapping(size_t bytes) {
  if (bytes == 0) return;
  const size_t unit = unit_of(bytes);
  const size_t size = round_up(bytes, unit);
  // A large mapping asks for a large page more, so that it can start on a boundary.
  const size_t slack = unit == kLargePage ? kLargePage : 0;
  void* m = mmap(nullptr, size + slack, PROT_READ | PROT_WRITE,
                 MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (m == MAP_FAILED) throw std::bad_alloc();
  const auto at = reinterpret_cast<uintptr_t>(m);
  const uintptr_t from = slack ? round_up(at, kLargePage) : at;
  if (from > at) munmap(m, from - at);
  if (at + slack > from) munmap(reinterpret_cast<void*>(from + size), at + slack - from);
  data_ = reinterpret_cast<void*>(from);
  size_ = size;
  if (slack) (void)madvise(data_, size_, MADV_HUGEPAGE);
}

norms_mapping& norms_mapping::operator=(norms_mapping&& o) noexcept {
  if (this != &o) {
    unmap();
    data_ = o.data_;
    size_ = o.size_;
    o.data_ = nullptr;
    o.size_ = 0;
  }
  return *this;
}

void norms_mapping::shrink(size_t bytes) {
  const size_t keep = round_up(bytes, unit_of(size_));
  if (keep >= size_) return;
  munmap(static_cast<char*>(data_) + keep, size_ - keep);
  size_ = keep;
  if (keep == 0) data_ = nullptr;
}

void norms_mapping::unmap() {
  if (data_) munmap(data_, size_);
  data_ = nullptr;
  size_ = 0;
}
