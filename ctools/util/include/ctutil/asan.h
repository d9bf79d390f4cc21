// Marks free pool slots as unaddressable when built with AddressSanitizer, so that a record used
// after its release is still caught although its memory stays with the pool.
#pragma once

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define CT_ASAN_POOLS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/asan_interface.h>
#define CT_ASAN_POOLS 1
#endif
#endif

inline void ct_asan_poison(const void* p, std::size_t bytes) {
  (void)p, (void)bytes;
#ifdef CT_ASAN_POOLS
  ASAN_POISON_MEMORY_REGION(p, bytes);
#endif
}

inline void ct_asan_unpoison(const void* p, std::size_t bytes) {
  (void)p, (void)bytes;
#ifdef CT_ASAN_POOLS
  ASAN_UNPOISON_MEMORY_REGION(p, bytes);
#endif
}
