#include "pool.h"

#include "vmcore/exception.h"

void* pool_alloc(Pool_DescS* pool) {
  if (void* block = plat::PoolAlloc(*pool)) return block;
  _Exception_Raise(&EX_NOMEM, nullptr);
}

void pool_free(Pool_DescS* pool, void* block) { plat::PoolFree(*pool, block); }
