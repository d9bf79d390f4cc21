// Where the system gives large pages only to memory that asks for them, the allocator's heap
// takes a page fault per 4 KB it first touches; on a parse of a few hundred thousand lines that
// was a fifth of the run. glibc asks for large pages when its tunable says so.
#include "platform/large_pages.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace plat {

namespace {
constexpr char kTunable[] = "glibc.malloc.hugetlb=";
}

std::optional<std::string> LargePagesTunables(const char* current) {
  if (current != nullptr && std::strstr(current, kTunable) != nullptr) return std::nullopt;
  std::string value = current != nullptr && *current != '\0' ? std::string(current) + ":" : "";
  return value + kTunable + "1";
}

void UseLargePages(char** argv) {
  const char* current = std::getenv("GLIBC_TUNABLES");
  const std::optional<std::string> value = LargePagesTunables(current);
  if (!value || argv == nullptr || argv[0] == nullptr) return;
  const std::string old = current != nullptr ? current : "";
  const bool hadOld = current != nullptr;
  if (setenv("GLIBC_TUNABLES", value->c_str(), 1) != 0) return;
  execv("/proc/self/exe", argv);
  // Not started again: the environment as it was.
  if (hadOld)
    setenv("GLIBC_TUNABLES", old.c_str(), 1);
  else
    unsetenv("GLIBC_TUNABLES");
}

}  // namespace plat
