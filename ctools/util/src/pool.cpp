#include "ctutil/containers.h"
#include "ctutil/msg.h"

void* pool_alloc(pool* d) {
  if (!d) msg_fatal("Attempt to handle null pointer.");
  if (void* block = plat::PoolAlloc(*d)) return block;
  msg_fatal("Insufficient memory allocation.");
}

void pool_free(pool* d, void* block) {
  if (d) plat::PoolFree(*d, block);
}
