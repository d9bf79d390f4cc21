#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "vmcore/exception.h"
#include "vmcore/mem.h"
#include "vmcore/mem_small.h"

namespace {

class MemSpace : public ::testing::Test {
 protected:
  void SetUp() override { Mem_SpaceCreate(&space); }
  void TearDown() override { Mem_SpaceDestroy(&space); }
  Mem_SpaceP space = nullptr;
};

TEST_F(MemSpace, ZeroSizeIsNullAndReleaseOfZeroDoesNothing) {
  EXPECT_EQ(Mem_AllocSizeSpace(0, space), nullptr);
  Mem_FreeSizeSpace(nullptr, 0, space);
}

TEST_F(MemSpace, TinySizesShareTheSmallestList) {
  void* a = Mem_AllocSizeSpace(2, space);
  Mem_FreeSizeSpace(a, 2, space);
  EXPECT_EQ(Mem_AllocSizeSpace(4, space), a);
}

TEST_F(MemSpace, ReusedSmallBlockIsClearedOnlyByTheClearingCall) {
  void* a = Mem_AllocSizeSpace(32, space);
  void* b = Mem_AllocSizeSpace(32, space);
  std::memset(a, 0x5a, 32);
  std::memset(b, 0x5a, 32);
  Mem_FreeSizeSpace(a, 32, space);
  Mem_FreeSizeSpace(b, 32, space);
  // b is the head now and links to a.
  auto* u = static_cast<unsigned char*>(Mem_AllocUSizeSpace(32, space));
  ASSERT_EQ(u, b);
  void* link;
  std::memcpy(&link, u, sizeof link);
  EXPECT_EQ(link, a);
  EXPECT_EQ(u[31], 0x5a);
  auto* z = static_cast<unsigned char*>(Mem_AllocSizeSpace(32, space));
  ASSERT_EQ(z, a);
  for (int i = 0; i < 32; ++i) EXPECT_EQ(z[i], 0) << i;
}

// The inline small-block calls share the free lists of the library's calls: a block given back
// by either is the next one either hands out, for every small size; other sizes go through the
// library.
TEST_F(MemSpace, InlineSmallBlocksShareTheFreeLists) {
  for (std::size_t size : {std::size_t{1}, std::size_t{8}, std::size_t{9}, std::size_t{24},
                           std::size_t{100}, MEM_MAX_SMALL}) {
    void* a = Mem_AllocUSmall(size, space);
    ASSERT_NE(a, nullptr);
    std::memset(a, 0x5a, size);
    Mem_FreeSmall(a, size, space);
    EXPECT_EQ(Mem_AllocSizeSpace(size, space), a) << size;
    EXPECT_EQ(static_cast<unsigned char*>(a)[size - 1], 0) << size;
    Mem_FreeSizeSpace(a, size, space);
    EXPECT_EQ(Mem_AllocUSmall(size, space), a) << size;
    Mem_FreeSmall(a, size, space);
  }
  void* big = Mem_AllocUSmall(MEM_MAX_SMALL + 1, space);
  ASSERT_NE(big, nullptr);
  Mem_FreeSmall(big, MEM_MAX_SMALL + 1, space);
  EXPECT_EQ(Mem_AllocUSmall(0, space), nullptr);
  Mem_FreeSmall(nullptr, 0, space);
}

TEST_F(MemSpace, ReallocKeepsContentsAndZeroFillsGrowth) {
  struct Case {
    std::size_t from, to;
  };
  for (Case c : {Case{100, 200}, Case{200, 100}, Case{200, 400}, Case{16, 8}}) {
    auto* p = static_cast<unsigned char*>(Mem_AllocSizeSpace(c.from, space));
    for (std::size_t i = 0; i < c.from; ++i) p[i] = static_cast<unsigned char>(i + 1);
    auto* q = static_cast<unsigned char*>(Mem_ReallocSpace(p, c.from, c.to, space));
    std::size_t keep = c.from < c.to ? c.from : c.to;
    for (std::size_t i = 0; i < keep; ++i) ASSERT_EQ(q[i], static_cast<unsigned char>(i + 1));
    for (std::size_t i = keep; i < c.to; ++i) ASSERT_EQ(q[i], 0) << c.from << "->" << c.to;
    Mem_FreeSizeSpace(q, c.to, space);
  }
  EXPECT_EQ(Mem_ReallocSpace(nullptr, 0, 0, space), nullptr);
}

// Enough blocks of every small size to fill several chunks, the later ones huge-page sized: no
// two blocks overlap, each is aligned for the records kept in it, and what one holds survives
// the making of all the others.
TEST_F(MemSpace, BlocksOfEverySizeAcrossManyChunksStayApart) {
  struct Held {
    unsigned char* block;
    std::size_t size;
  };
  std::vector<Held> held;
  for (int round = 0; round < 2000; ++round)
    for (std::size_t size = 8; size <= MEM_MAX_SMALL; size += 8) {
      auto* block = static_cast<unsigned char*>(Mem_AllocUSizeSpace(size, space));
      ASSERT_EQ(reinterpret_cast<std::uintptr_t>(block) % sizeof(void*), 0u);
      std::memset(block, static_cast<int>(held.size() % 251), size);
      held.push_back({block, size});
    }
  for (std::size_t i = 0; i < held.size(); ++i)
    for (std::size_t k = 0; k < held[i].size; ++k)
      ASSERT_EQ(held[i].block[k], i % 251) << "block " << i << " of " << held[i].size;
  for (std::size_t i = 0; i < held.size(); i += 2)
    Mem_FreeSizeSpace(held[i].block, held[i].size, space);
}

#if defined(__SANITIZE_ADDRESS__)
// Huge-page chunks are mapped by the space itself: a heap block that only a pool block points to
// (an atom's text held by a node) is no leak while the space holds it.
TEST_F(MemSpace, HeapBlocksHeldOnlyByPoolBlocksAreNoLeak) {
  constexpr std::size_t kBlocks = (8u << 20) / 64;  // past the first huge-page chunks
  std::vector<void**> slots;
  for (std::size_t i = 0; i < kBlocks; ++i)
    slots.push_back(static_cast<void**>(Mem_AllocUSizeSpace(64, space)));
  // Only the pool blocks keep these pointers.
  for (std::size_t i = kBlocks - 64; i < kBlocks; ++i) *slots[i] = std::malloc(40);
  EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
  for (std::size_t i = kBlocks - 64; i < kBlocks; ++i) std::free(*slots[i]);
}
#endif

TEST_F(MemSpace, BigBlockReleasedTwiceChangesNothing) {
  void* big = Mem_AllocSizeSpace(129, space);
  Mem_FreeSizeSpace(big, 129, space);
  Mem_FreeSizeSpace(big, 129, space);  // not in the chain any more: left alone
  int local = 0;
  Mem_FreeSizeSpace(&local, 500, space);
}

TEST(MemDefault, DumpCountsBlocksInUseAcrossPools) {
  Mem_SpaceP saved = _mem_space;
  _mem_space = nullptr;
  testing::internal::CaptureStderr();
  Mem_Dump();
  std::string none = testing::internal::GetCapturedStderr();
  EXPECT_NE(none.find("Total size of small blocks is 0 bytes\n"), std::string::npos);
  EXPECT_NE(none.find("Don't know about blocks bigger than 128 bytes\n"), std::string::npos);

  std::vector<void*> blocks;
  for (int i = 0; i < 129; ++i) blocks.push_back(Mem_AllocSizeSpace(120, _mem_space));
  Mem_FreeSizeSpace(blocks.back(), 120, _mem_space);
  testing::internal::CaptureStderr();
  Mem_Dump();
  Mem_Check();
  std::string out = testing::internal::GetCapturedStderr();
  EXPECT_NE(out.find("MEMORY STILL USED :\n SIZE\t:  # BLOCK\n120\t: 128\n"), std::string::npos)
      << out;
  EXPECT_NE(out.find("Total size of small blocks is 15360 bytes"), std::string::npos);
  EXPECT_EQ(out.find("corrupted"), std::string::npos);
  Mem_SpaceDestroy(&_mem_space);
  EXPECT_EQ(_mem_space, nullptr);
  _mem_space = saved;
}

TEST(MemDefault, NullSpaceOnceTheDefaultExistsIsAnAssertion) {
  void* block = Mem_AllocSizeSpace(8, _mem_space);  // makes sure the default space exists
  Mem_FreeSizeSpace(block, 8, _mem_space);
  bool caught = false;
  testing::internal::CaptureStderr();
  Exception_Protect([] { Mem_AllocSizeSpace(8, nullptr); },
                    [&] { caught = _Exception_Raised(&EX_ASSERT); });
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(caught);
  EXPECT_EQ(err, "Internal error Mem space is null\n\tfile vmalloc, line 133\n");
}

}  // namespace
