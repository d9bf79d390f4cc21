#include <cstdlib>
#include <cstring>
#include <vector>

#include "ctutil/containers.h"
#include "ctutil/msg.h"

namespace {
// Chunks stay for the whole process; keeping them listed makes that explicit to leak checkers.
std::vector<void*>& chunks() {
  static std::vector<void*>* all = new std::vector<void*>;
  return *all;
}
size_t rounded(size_t n) {
  const size_t a = alignof(std::max_align_t);
  if (n < sizeof(void*)) n = sizeof(void*);
  return (n + a - 1) / a * a;
}
}  // namespace

void* pool_alloc(pool* d) {
  if (!d) msg_fatal("Attempt to handle null pointer.");
  if (!d->free_list) {
    size_t size = rounded(d->block_size);
    size_t per = d->blocks_per_chunk ? d->blocks_per_chunk : 1;
    char* chunk = static_cast<char*>(malloc(size * per));
    if (!chunk) msg_fatal("Insufficient memory allocation.");
    chunks().push_back(chunk);
    for (size_t i = per; i-- > 0;) {
      void* block = chunk + i * size;
      *static_cast<void**>(block) = d->free_list;
      d->free_list = block;
    }
  }
  void* block = d->free_list;
  d->free_list = *static_cast<void**>(block);
  memset(block, 0, rounded(d->block_size));
  return block;
}

void pool_free(pool* d, void* block) {
  if (!d || !block) return;
  *static_cast<void**>(block) = d->free_list;
  d->free_list = block;
}
