// Free slots of our own pools are marked unaddressable when built with AddressSanitizer, so that
// a record used after its release, or an overrun into a free neighbour, is still caught although
// its memory stays with the pool. Without the sanitizer the calls do nothing.
#pragma once

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define PLAT_ASAN_ON_ 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PLAT_ASAN_ON_ 1
#endif
#endif

#ifdef PLAT_ASAN_ON_
#include <sanitizer/asan_interface.h>
#include <sanitizer/lsan_interface.h>
#endif

namespace plat {

#ifdef PLAT_ASAN_ON_
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif

inline void AsanPoison(const void* p, std::size_t bytes) {
#ifdef PLAT_ASAN_ON_
  ASAN_POISON_MEMORY_REGION(p, bytes);
#else
  (void)p, (void)bytes;
#endif
}

inline void AsanUnpoison(const void* p, std::size_t bytes) {
#ifdef PLAT_ASAN_ON_
  ASAN_UNPOISON_MEMORY_REGION(p, bytes);
#else
  (void)p, (void)bytes;
#endif
}

// A region the program mapped itself that holds pointers to heap blocks: the leak checker
// counts what it points to as reachable while it is registered.
inline void LsanRootRegion(const void* p, std::size_t bytes) {
#ifdef PLAT_ASAN_ON_
  __lsan_register_root_region(p, bytes);
#else
  (void)p, (void)bytes;
#endif
}

inline void LsanForgetRootRegion(const void* p, std::size_t bytes) {
#ifdef PLAT_ASAN_ON_
  __lsan_unregister_root_region(p, bytes);
#else
  (void)p, (void)bytes;
#endif
}

}  // namespace plat

#undef PLAT_ASAN_ON_
