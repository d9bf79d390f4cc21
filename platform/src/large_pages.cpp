// Where the system gives large pages only to memory that asks for them, the allocator's heap
// takes a page fault per 4 KB it first touches; on a parse of a few hundred thousand lines that
// was a fifth of the run. glibc asks for large pages when its tunable says so.
#include "platform/large_pages.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace plat {

namespace {
constexpr char kTunable[] = "glibc.malloc.hugetlb=";
constexpr std::size_t kReserve = std::size_t{1} << 30;
// glibc's largest threshold for blocks of their own mapping; such blocks would not be advised.
constexpr int kKeptBlocks = 32 << 20;
constexpr int kDefaultTopPad = 128 * 1024;
constexpr int kDefaultMmapThreshold = 128 * 1024;
}  // namespace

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

void LargePagesForChildren() {
  if (const std::optional<std::string> value = LargePagesTunables(std::getenv("GLIBC_TUNABLES")))
    setenv("GLIBC_TUNABLES", value->c_str(), 1);
}

bool LargePageHeapWanted(const char* tunables) {
  return tunables == nullptr || std::strstr(tunables, "glibc.malloc.hugetlb=0") == nullptr;
}

// The allocator is the process's: one reserve for it, whoever asks.
bool ReserveLargePageHeap() {
  static const bool reserved = [] {
    if (!LargePageHeapWanted(std::getenv("GLIBC_TUNABLES"))) return false;
    if (mallopt(M_MMAP_THRESHOLD, kKeptBlocks) == 0) return false;  // not glibc's allocator
    mallopt(M_TOP_PAD, static_cast<int>(kReserve));
    // A block larger than the heap's free top makes the heap grow, by the reserve as well.
    const std::size_t top = mallinfo2().keepcost;
    auto* before = static_cast<char*>(sbrk(0));
    void* grow = std::malloc(top + (std::size_t{1} << 20));
    // Seen, so that the compiler keeps the request.
    asm volatile("" : : "r"(grow) : "memory");
    std::free(grow);  // back to the top of the heap, which keeps the reserve
    auto* end = static_cast<char*>(sbrk(0));
    if (before == reinterpret_cast<char*>(-1) ||
        end - before < static_cast<std::ptrdiff_t>(kReserve / 2)) {  // the reserve was refused
      mallopt(M_TOP_PAD, kDefaultTopPad);
      mallopt(M_MMAP_THRESHOLD, kDefaultMmapThreshold);
      return false;
    }
    // From the page where the heap's free top began: later blocks come from there on.
    const auto first = (reinterpret_cast<std::uintptr_t>(before) - top) & ~(std::uintptr_t{4095});
    return madvise(reinterpret_cast<void*>(first),
                   static_cast<std::size_t>(reinterpret_cast<std::uintptr_t>(end) - first),
                   MADV_HUGEPAGE) == 0;
  }();
  return reserved;
}

}  // namespace plat
