#include "pool.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "asan.h"
#include "vmcore/exception.h"

void* pool_alloc(Pool_DescS* pool) {
  if (!pool->freeList) {
    auto* batch = static_cast<unsigned char*>(std::malloc(pool->perBatch * pool->blockSize));
    if (!batch) _Exception_Raise(&EX_NOMEM, nullptr);
    // Batches live as long as the process; keeping them listed keeps them reachable.
    static std::vector<void*>* batches = new std::vector<void*>;
    batches->push_back(batch);
    // Each block links to the one before it; the batch's last block becomes the head.
    void* previous = nullptr;
    for (std::size_t k = 0; k < pool->perBatch; ++k) {
      unsigned char* block = batch + k * pool->blockSize;
      std::memcpy(block, &previous, sizeof previous);
      VM_ASAN_POISON(block, pool->blockSize);
      previous = block;
    }
    pool->freeList = previous;
  }
  void* block = pool->freeList;
  VM_ASAN_UNPOISON(block, pool->blockSize);
  std::memcpy(&pool->freeList, block, sizeof(void*));
  std::memset(block, 0, pool->blockSize);
  return block;
}

void pool_free(Pool_DescS* pool, void* block) {
  std::memcpy(block, &pool->freeList, sizeof(void*));
  pool->freeList = block;
  VM_ASAN_POISON(block, pool->blockSize);
}
