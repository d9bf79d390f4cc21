// Helpers the rules checker adds to the C tools' utility layer.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Normal form of a path: '\' becomes '/'; "./" components are dropped with the slashes after
// them; a run of slashes becomes one (except a leading run); "name/../" pairs are folded.
std::string path_normalise(std::string_view path);

// Asks for large pages under the 2 MB-aligned part of a buffer: one of tens of megabytes written
// once from start to end (a cache's text, its records, the model's pools) otherwise costs a fault
// per small page, a good part of a reuse run's time.
void norms_large_pages(void* data, size_t bytes);

// Memory of a mapping of its own, on large pages from a large page's boundary: a buffer of
// megabytes that goes back to the system when it goes, or a region cut into blocks. Only the
// pages written become resident. Unlike a heap block, it leaves no hole that other allocations
// fill (each making a whole large page resident), and it writes no allocator header past its end.
class norms_mapping {
 public:
  norms_mapping() = default;
  explicit norms_mapping(size_t bytes);  // std::bad_alloc when it cannot be mapped
  norms_mapping(norms_mapping&& o) noexcept : data_(o.data_), size_(o.size_) {
    o.data_ = nullptr;
    o.size_ = 0;
  }
  norms_mapping& operator=(norms_mapping&& o) noexcept;
  norms_mapping(const norms_mapping&) = delete;
  norms_mapping& operator=(const norms_mapping&) = delete;
  ~norms_mapping() { unmap(); }

  void* data() const { return data_; }
  size_t size() const { return size_; }
  // Gives back the pages past the first `bytes` (whole large pages on a large mapping).
  void shrink(size_t bytes);
  // The mapping stays for the rest of the process, whoever held it.
  void* keep() {
    void* d = data_;
    data_ = nullptr;
    size_ = 0;
    return d;
  }

 private:
  void unmap();
  void* data_ = nullptr;
  size_t size_ = 0;
};
