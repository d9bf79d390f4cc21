#include "platform/pool.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/asan.h"

namespace plat {

namespace {

// Blocks sit one stride apart: the block size rounded up to whole pointers, so that every block
// can hold the free list's link and stays aligned for a record whose sizeof is the block size.
std::size_t Stride(const Pool& pool) {
  constexpr std::size_t kLink = sizeof(void*);
  const std::size_t size = pool.blockSize < kLink ? kLink : pool.blockSize;
  return (size + alignof(void*) - 1) / alignof(void*) * alignof(void*);
}

void* ReadLink(const void* block) {
  void* next = nullptr;
  std::memcpy(&next, block, sizeof next);
  return next;
}

void WriteLink(void* block, void* next) { std::memcpy(block, &next, sizeof next); }

}  // namespace

void* PoolAlloc(Pool& pool) {
  const std::size_t stride = Stride(pool);
  if (!pool.freeList) {
    const std::size_t count = pool.perBatch ? pool.perBatch : 1;
    auto* batch = static_cast<unsigned char*>(std::malloc(count * stride));
    if (!batch) return nullptr;
    // Batches live as long as the process; keeping them listed keeps them reachable for the
    // leak checker.
    static auto* batches = new std::vector<void*>;
    batches->push_back(batch);
    // The batch's first block becomes the head, so blocks are handed out in address order.
    void* next = nullptr;
    for (std::size_t k = count; k-- > 0;) {
      unsigned char* block = batch + k * stride;
      WriteLink(block, next);
      AsanPoison(block, stride);
      next = block;
    }
    pool.freeList = next;
  }
  void* block = pool.freeList;
  AsanUnpoison(block, stride);
  pool.freeList = ReadLink(block);
  std::memset(block, 0, stride);
  return block;
}

void PoolFree(Pool& pool, void* block) {
  if (!block) return;
  WriteLink(block, pool.freeList);
  pool.freeList = block;
  AsanPoison(block, Stride(pool));
}

}  // namespace plat
