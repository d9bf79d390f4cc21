// Fixed-size block pools for many small records of one size: blocks come from batches taken from
// the C run time and never given back, and a freed block waits on the pool's free list for the
// next request. Free blocks are poisoned for AddressSanitizer (platform/asan.h). Not thread-safe.
#pragma once

#include <cstddef>

namespace plat {

struct Pool {
  std::size_t blockSize;  // bytes of one block: the record's sizeof
  std::size_t perBatch;   // blocks taken from the C run time at once (0 counts as 1)
  void* freeList;         // free blocks, each holding the next one's address in its first bytes
};

// A zero-filled block of at least blockSize bytes, aligned for a record of that size; null when
// the C run time has no memory for a new batch.
void* PoolAlloc(Pool& pool);
// Gives a block back to the pool it came from; a null block is ignored.
void PoolFree(Pool& pool, void* block);

}  // namespace plat
