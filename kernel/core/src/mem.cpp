// Memory spaces. Small blocks (up to 128 bytes) live in per-size pools of 128 blocks and
// carry no header; a free block's first word links to the next free block of its size.
// Pools are carved from chunks the space takes from the C run time or, huge-page sized, maps
// itself: a few big requests rather than one per pool. Big blocks come from the C run time and are
// tracked per space so that destroying the space returns them.
#include "vmcore/mem.h"
#include "vmcore/mem_small.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <unordered_set>

#include "platform/asan.h"
#include "platform/check.h"
#include "vmcore/exception.h"

namespace {

// Sizes are rounded up to whole words so that every block can hold its link and is
// aligned for the pointers and doubles that kernel records keep.
constexpr std::size_t kGrain = sizeof(void*);
constexpr std::size_t kClasses = MEM_MAX_SMALL / kGrain;
constexpr std::size_t kPoolBlocks = 128;

std::size_t ClassOf(std::size_t size) { return (size + kGrain - 1) / kGrain - 1; }
std::size_t SizeOfClass(std::size_t c) { return (c + 1) * kGrain; }

struct Pool {
  Pool* previous;
  alignas(16) unsigned char blocks[1];  // kPoolBlocks blocks follow
};

// Chunks double from kFirstChunk, so that a space holding little stays small, up to
// kHugeChunk. Chunks of that size are aligned and advised for huge pages: a parse builds
// hundreds of MB of nodes, and one fault per 2 MB instead of per 4 KB page is a few per cent of
// its time (and fewer TLB misses while its trees are walked). They are mapped from the system,
// not taken from the C run time: an aligned request there writes its header just before the
// chunk, which makes the kernel clear a further huge page for a few bytes.
constexpr std::size_t kFirstChunk = 64 * 1024;
constexpr std::size_t kHugeChunk = 2 * 1024 * 1024;

struct Chunk {
  alignas(16) Chunk* previous;
  std::size_t mapped;  // the size of a mapped chunk; 0 for one from the C run time
};

// A mapped region of size bytes (a multiple of kHugeChunk) aligned on kHugeChunk, or null.
void* MapAligned(std::size_t size) {
  void* region =
      mmap(nullptr, size + kHugeChunk, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (region == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<std::uintptr_t>(region);
  const std::uintptr_t aligned = (start + kHugeChunk - 1) / kHugeChunk * kHugeChunk;
  if (aligned != start) munmap(region, aligned - start);
  if (const std::size_t tail = start + kHugeChunk - aligned; tail != 0)
    munmap(reinterpret_cast<void*>(aligned + size), tail);
  void* memory = reinterpret_cast<void*>(aligned);
  // The leak checker looks for pointers into the heap in mapped regions it is told of only.
  plat::LsanRootRegion(memory, size);
  return memory;
}

void FreeChunk(Chunk* chunk) {
  if (const std::size_t mapped = chunk->mapped; mapped != 0) {
    plat::AsanUnpoison(chunk, mapped);
    plat::LsanForgetRootRegion(chunk, mapped);
    munmap(chunk, mapped);
  } else {
    std::free(chunk);
  }
}

std::size_t PoolBytes(std::size_t c) {
  const std::size_t bytes = offsetof(Pool, blocks) + kPoolBlocks * SizeOfClass(c);
  return (bytes + alignof(Pool) - 1) / alignof(Pool) * alignof(Pool);
}

std::uintptr_t g_lowestPool = UINTPTR_MAX;
std::uintptr_t g_highestPool = 0;

void* ReadLink(void* block) {
  plat::AsanUnpoison(block, sizeof(void*));
  void* next;
  std::memcpy(&next, block, sizeof next);
  return next;
}

void PoisonFree(void* block, std::size_t size) { plat::AsanPoison(block, size); }

}  // namespace

// The free lists come first, as the header's inline allocations read them.
struct Mem_SpaceS {
  Mem_SpaceHeadS head = {};
  Pool* pools[kClasses] = {};
  std::unordered_set<void*> big;   // blocks larger than MEM_MAX_SMALL handed out
  Chunk* chunks = nullptr;         // newest first
  unsigned char* carve = nullptr;  // the newest chunk's part no pool holds yet
  unsigned char* carveEnd = nullptr;
  std::size_t nextChunk = kFirstChunk;
};

static_assert(std::is_standard_layout_v<Mem_SpaceS> && offsetof(Mem_SpaceS, head) == 0,
              "a space must be reachable as its head");
static_assert(sizeof(Mem_SpaceHeadS::freeLists) / sizeof(void*) == kClasses);

Mem_SpaceP _mem_space = nullptr;

namespace {

Mem_SpaceP NewSpace() {
  Mem_SpaceP s = new (std::nothrow) Mem_SpaceS;
  if (!s) _Exception_Raise(&EX_NOMEM, nullptr);
  return s;
}

Mem_SpaceP Resolve(Mem_SpaceP space) {
  if (space) return space;
  if (!_mem_space) {
    _mem_space = NewSpace();
    return _mem_space;
  }
  _Vm_AssertError("Mem space is null", "vmalloc", 133);
}

// Whether a block lies in one of the space's pools; only asked on the rare path of a checked
// free, as it walks every pool.
[[maybe_unused]] bool InSomePool(Mem_SpaceP s, const void* block) {
  const auto a = reinterpret_cast<std::uintptr_t>(block);
  for (std::size_t c = 0; c < kClasses; ++c) {
    for (const Pool* p = s->pools[c]; p; p = p->previous) {
      const auto start = reinterpret_cast<std::uintptr_t>(p->blocks);
      if (a >= start && a < start + kPoolBlocks * SizeOfClass(c)) return true;
    }
  }
  return false;
}

void NewChunk(Mem_SpaceP s, std::size_t needed) {
  std::size_t size = std::max(s->nextChunk, sizeof(Chunk) + needed);
  const bool huge = size >= kHugeChunk;
  if (huge) size = (size + kHugeChunk - 1) / kHugeChunk * kHugeChunk;
  void* memory = huge ? MapAligned(size) : std::malloc(size);
  if (!memory) _Exception_Raise(&EX_NOMEM, nullptr);
#ifdef MADV_HUGEPAGE
  // Only advice: where huge pages are off the chunk is served in small pages.
  if (huge) madvise(memory, size, MADV_HUGEPAGE);
#endif
  s->carveEnd = static_cast<unsigned char*>(memory) + size;
  auto* chunk = static_cast<Chunk*>(memory);
  chunk->previous = s->chunks;
  chunk->mapped = huge ? size : 0;
  s->chunks = chunk;
  s->carve = static_cast<unsigned char*>(memory) + sizeof(Chunk);
  plat::AsanPoison(s->carve, s->carveEnd - s->carve);
  s->nextChunk = std::min(2 * s->nextChunk, kHugeChunk);
}

void NewPool(Mem_SpaceP s, std::size_t c) {
  std::size_t size = SizeOfClass(c);
  const std::size_t bytes = PoolBytes(c);
  if (static_cast<std::size_t>(s->carveEnd - s->carve) < bytes) NewChunk(s, bytes);
  auto* pool = reinterpret_cast<Pool*>(s->carve);
  s->carve += bytes;
  plat::AsanUnpoison(pool, bytes);
  auto start = reinterpret_cast<std::uintptr_t>(pool->blocks);
  if (start < g_lowestPool) g_lowestPool = start;
  if (start + kPoolBlocks * size > g_highestPool) g_highestPool = start + kPoolBlocks * size;
  pool->previous = s->pools[c];
  s->pools[c] = pool;
  for (std::size_t k = 0; k < kPoolBlocks; ++k) {
    unsigned char* block = pool->blocks + k * size;
    void* next = k + 1 < kPoolBlocks ? block + size : nullptr;
    std::memcpy(block, &next, sizeof next);
    PoisonFree(block, size);
  }
  s->head.freeLists[c] = pool->blocks;
}

}  // namespace

void Mem_SpaceCreate(Mem_SpaceP* space) { *space = NewSpace(); }

void Mem_SpaceDestroy(Mem_SpaceP* space) {
  Mem_SpaceP s = *space;
  if (!s) return;
  for (void* b : s->big) std::free(b);
  while (Chunk* chunk = s->chunks) {
    s->chunks = chunk->previous;
    FreeChunk(chunk);
  }
  delete s;
  *space = nullptr;
}

namespace {

// Both allocating entry points share this body: a call between exported functions of a shared
// library goes through its procedure table, which the parser's millions of nodes would pay.
inline void* Allocate(std::size_t size, Mem_SpaceP space, bool clear) {
  if (size == 0) return nullptr;
  Mem_SpaceP s = Resolve(space);
  if (size > MEM_MAX_SMALL) {
    void* b = std::calloc(1, size);
    if (!b) _Exception_Raise(&EX_NOMEM, nullptr);
    try {
      s->big.insert(b);
    } catch (const std::bad_alloc&) {
      std::free(b);
      _Exception_Raise(&EX_NOMEM, nullptr);
    }
    return b;
  }
  std::size_t c = ClassOf(size);
  if (!s->head.freeLists[c]) NewPool(s, c);
  void* block = s->head.freeLists[c];
  s->head.freeLists[c] = ReadLink(block);
  plat::AsanUnpoison(block, SizeOfClass(c));
  if (clear) std::memset(block, 0, size);
  return block;
}

}  // namespace

void* Mem_AllocUSizeSpace(std::size_t size, Mem_SpaceP space) {
  return Allocate(size, space, false);
}

void* Mem_AllocSizeSpace(std::size_t size, Mem_SpaceP space) { return Allocate(size, space, true); }

void Mem_FreeSizeSpace(void* block, std::size_t size, Mem_SpaceP space) {
  if (size == 0 || !block) return;
  Mem_SpaceP s = Resolve(space);
  // The size picks the block's home, big chain or small pool, and nothing in a block says which
  // it came from: a wrong size puts a block on the wrong free list or frees pool memory.
  if (size > MEM_MAX_SMALL) {
    // A block not in the chain (released twice, or never ours) is left alone.
    if (s->big.erase(block)) {
      std::free(block);
      return;
    }
    MRV_ASSERT(!InSomePool(s, block), "a small block freed with the size of a big one");
    return;
  }
  MRV_ASSERT(s->big.count(block) == 0, "a big block freed with the size of a small one");
  std::size_t c = ClassOf(size);
  std::memcpy(block, &s->head.freeLists[c], sizeof(void*));
  s->head.freeLists[c] = block;
  PoisonFree(block, SizeOfClass(c));
}

void* Mem_ReallocSpace(void* block, std::size_t oldSize, std::size_t newSize, Mem_SpaceP space) {
  if (oldSize == newSize) return block;
  if (!block) oldSize = 0;
  if (oldSize <= MEM_MAX_SMALL || newSize <= MEM_MAX_SMALL) {
    void* fresh = Mem_AllocSizeSpace(newSize, space);
    if (fresh && block) std::memcpy(fresh, block, oldSize < newSize ? oldSize : newSize);
    Mem_FreeSizeSpace(block, oldSize, space);
    return fresh;
  }
  Mem_SpaceP s = Resolve(space);
  s->big.erase(block);
  void* grown = std::realloc(block, newSize);
  if (!grown) _Exception_Raise(&EX_NOMEM, nullptr);  // the old block is already unlinked
  try {
    s->big.insert(grown);
  } catch (const std::bad_alloc&) {
    std::free(grown);
    _Exception_Raise(&EX_NOMEM, nullptr);
  }
  if (newSize > oldSize) std::memset(static_cast<char*>(grown) + oldSize, 0, newSize - oldSize);
  return grown;
}

void Mem_Check() {
  Mem_SpaceP s = _mem_space;
  if (!s) return;
  for (std::size_t c = 0; c < kClasses; ++c) {
    void* holder = nullptr;  // block holding the link being checked; null for the head
    void* link = s->head.freeLists[c];
    while (link) {
      auto a = reinterpret_cast<std::uintptr_t>(link);
      if (a < g_lowestPool || a > g_highestPool) {
        std::fprintf(stderr, "In free list of size %d:\n", static_cast<int>(SizeOfClass(c)));
        std::fprintf(stderr, "\tblock 0x%lx is corrupted\n",
                     static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(holder)));
        break;
      }
      holder = link;
      link = ReadLink(link);
      PoisonFree(holder, SizeOfClass(c));
    }
  }
}

void Mem_Dump() {
  std::fprintf(stderr, "MEMORY STILL USED :\n");
  std::fprintf(stderr, " SIZE\t:  # BLOCK\n");
  long total = 0;
  if (Mem_SpaceP s = _mem_space) {
    for (std::size_t c = 0; c < kClasses; ++c) {
      long pools = 0;
      for (Pool* p = s->pools[c]; p; p = p->previous) ++pools;
      long freeBlocks = 0;
      for (void* b = s->head.freeLists[c]; b;) {
        void* next = ReadLink(b);
        PoisonFree(b, SizeOfClass(c));
        b = next;
        ++freeBlocks;
      }
      long used = pools * static_cast<long>(kPoolBlocks) - freeBlocks;
      if (used) {
        std::fprintf(stderr, "%d\t: %ld\n", static_cast<int>(SizeOfClass(c)), used);
        total += static_cast<long>(SizeOfClass(c)) * used;
      }
    }
  }
  std::fprintf(stderr, "Total size of small blocks is %ld bytes\n", total);
  std::fprintf(stderr, "Don't know about blocks bigger than %d bytes\n",
               static_cast<int>(MEM_MAX_SMALL));
}
