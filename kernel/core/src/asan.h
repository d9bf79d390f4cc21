// Marks free pool blocks as unaddressable when built with AddressSanitizer, so that a use
// after release or an overrun into a free neighbour is still caught.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define VM_ASAN_POISON(a, n) ASAN_POISON_MEMORY_REGION((a), (n))
#define VM_ASAN_UNPOISON(a, n) ASAN_UNPOISON_MEMORY_REGION((a), (n))
#else
#define VM_ASAN_POISON(a, n) ((void)(a), (void)(n))
#define VM_ASAN_UNPOISON(a, n) ((void)(a), (void)(n))
#endif
