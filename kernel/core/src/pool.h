// Fixed-size block pools for the kernel's own records. Batches come from the C run time and
// are never released.
#pragma once

#include <cstddef>

struct Pool_DescS {
  std::size_t blockSize;
  std::size_t perBatch;
  void* freeList;
};

void* pool_alloc(Pool_DescS* pool);
void pool_free(Pool_DescS* pool, void* block);
