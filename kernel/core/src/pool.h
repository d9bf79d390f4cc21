// Fixed-size block pools for the kernel's own records (platform/pool.h). Batches come from the C
// run time and are never released.
#pragma once

#include "platform/pool.h"

using Pool_DescS = plat::Pool;

// A zero-filled block; EX_NOMEM is raised when no batch can be had.
void* pool_alloc(Pool_DescS* pool);
void pool_free(Pool_DescS* pool, void* block);
