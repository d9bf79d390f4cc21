#include "platform/large_pages.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct TunablesCase {
  const char* current;
  std::optional<std::string> expected;
};

TEST(LargePages, TunablesValue) {
  const TunablesCase cases[] = {
      {nullptr, "glibc.malloc.hugetlb=1"},
      {"", "glibc.malloc.hugetlb=1"},
      // Other tunables of the user are kept, in front.
      {"glibc.malloc.check=3", "glibc.malloc.check=3:glibc.malloc.hugetlb=1"},
      // Set already, by the user (even to off) or by a first start: never started again.
      {"glibc.malloc.hugetlb=0", std::nullopt},
      {"glibc.malloc.hugetlb=1", std::nullopt},
      {"glibc.malloc.check=3:glibc.malloc.hugetlb=2", std::nullopt},
  };
  for (const TunablesCase& c : cases)
    EXPECT_EQ(plat::LargePagesTunables(c.current), c.expected)
        << (c.current ? c.current : "(unset)");
}

}  // namespace
