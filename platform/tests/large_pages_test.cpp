#include "platform/large_pages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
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

TEST(LargePages, HeapReservedUnlessTheUserTurnedLargePagesOff) {
  struct Case {
    const char* tunables;
    bool wanted;
  };
  const Case cases[] = {
      {nullptr, true},
      {"", true},
      {"glibc.malloc.check=3", true},
      {"glibc.malloc.hugetlb=1", true},  // as this process started again has it
      {"glibc.malloc.hugetlb=0", false},
      {"glibc.malloc.check=3:glibc.malloc.hugetlb=0", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(plat::LargePageHeapWanted(c.tunables), c.wanted)
        << (c.tunables ? c.tunables : "(unset)");
}

// The programs a process starts get the setting; the user's own setting of it stays as it is.
TEST(LargePages, ChildrenGetTheSettingUnlessTheUserGaveIt) {
  const char* saved = std::getenv("GLIBC_TUNABLES");
  const std::optional<std::string> before =
      saved ? std::optional<std::string>(saved) : std::nullopt;
  const TunablesCase cases[] = {
      {nullptr, "glibc.malloc.hugetlb=1"},
      {"glibc.malloc.check=3", "glibc.malloc.check=3:glibc.malloc.hugetlb=1"},
      {"glibc.malloc.hugetlb=0", "glibc.malloc.hugetlb=0"},
  };
  for (const TunablesCase& c : cases) {
    if (c.current)
      setenv("GLIBC_TUNABLES", c.current, 1);
    else
      unsetenv("GLIBC_TUNABLES");
    plat::LargePagesForChildren();
    const char* now = std::getenv("GLIBC_TUNABLES");
    EXPECT_EQ(now ? std::optional<std::string>(now) : std::nullopt, c.expected)
        << (c.current ? c.current : "(unset)");
  }
  if (before)
    setenv("GLIBC_TUNABLES", before->c_str(), 1);
  else
    unsetenv("GLIBC_TUNABLES");
}

// The smaps entry of the mapping that holds address, empty when none does. An entry starts with
// its address range, the one line whose first word has no colon.
std::string MappingOf(const void* address) {
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  std::ifstream smaps("/proc/self/smaps");
  std::string line, entry;
  bool inside = false;
  while (std::getline(smaps, line)) {
    const std::string first = line.substr(0, line.find(' '));
    if (first.find(':') == std::string::npos) {
      if (inside) return entry;
      const std::size_t dash = first.find('-');
      inside = dash != std::string::npos && std::stoull(first.substr(0, dash), nullptr, 16) <= at &&
               at < std::stoull(first.substr(dash + 1), nullptr, 16);
    }
    if (inside) entry += line + "\n";
  }
  return inside ? entry : std::string();
}

// A block of several megabytes made after the call lies in the heap, advised for large pages.
TEST(LargePages, ALaterLargeBlockLiesInTheAdvisedHeap) {
  if (!plat::ReserveLargePageHeap())
    GTEST_SKIP() << "the allocator is not glibc's, or its heap cannot grow by the reserve";
  void* block = std::malloc(std::size_t{8} << 20);
  const std::string mapping = MappingOf(block);
  std::free(block);
  ASSERT_FALSE(mapping.empty());
  EXPECT_NE(mapping.find("[heap]"), std::string::npos) << mapping;
  const std::size_t flags = mapping.find("VmFlags:");
  ASSERT_NE(flags, std::string::npos) << mapping;
  EXPECT_NE(mapping.find(" hg", flags), std::string::npos) << "not advised:\n" << mapping;
}

}  // namespace
