// MRV_ASSERT(cond, "why"): an invariant the code relies on and no caller can be trusted to keep
// by itself. Checked in the sanitizer build and in Debug (MRV_ASSERTIONS), where it prints the
// place, the condition and the reason before aborting; elsewhere the condition is not evaluated.
// A plain assert would not do: CI's builds define NDEBUG, so it would vanish where the tests run.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace plat {

[[noreturn]] inline void AssertFailed(const char* condition, const char* why, const char* file,
                                      int line) {
  std::fprintf(stderr, "%s:%d: invariant broken: %s (%s)\n", file, line, why, condition);
  std::fflush(stderr);
  std::abort();
}

#ifdef MRV_ASSERTIONS
inline constexpr bool kAssertions = true;
#else
inline constexpr bool kAssertions = false;
#endif

}  // namespace plat

#ifdef MRV_ASSERTIONS
#define MRV_ASSERT(cond, why) \
  ((cond) ? static_cast<void>(0) : ::plat::AssertFailed(#cond, why, __FILE__, __LINE__))
#else
// Still parsed and type-checked, so an assertion cannot rot in the builds that skip it.
#define MRV_ASSERT(cond, why) static_cast<void>(sizeof(static_cast<bool>(cond)))
#endif
