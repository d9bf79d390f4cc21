#include "platform/pool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/asan.h"

namespace {

// Blocks come zero-filled, apart, aligned for a record of the block size, and a freed one is the
// next one handed out, zero-filled again.
TEST(Pool, BlocksAreZeroFilledAlignedAndRecycled) {
  const struct {
    size_t blockSize;
    size_t perBatch;
    size_t alignment;
  } cases[] = {{24, 4, 8}, {1, 3, 8}, {12, 5, 4}, {32, 0, 16}};
  for (const auto& c : cases) {
    plat::Pool pool = {c.blockSize, c.perBatch, nullptr};
    std::vector<unsigned char*> blocks;
    for (int i = 0; i < 9; ++i) {
      auto* b = static_cast<unsigned char*>(plat::PoolAlloc(pool));
      ASSERT_NE(b, nullptr);
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b) % c.alignment, 0u) << c.blockSize;
      for (size_t k = 0; k < c.blockSize; ++k) EXPECT_EQ(b[k], 0) << c.blockSize;
      for (unsigned char* other : blocks)
        EXPECT_TRUE(b + c.blockSize <= other || other + c.blockSize <= b) << c.blockSize;
      std::memset(b, 0xAB, c.blockSize);
      blocks.push_back(b);
    }
    plat::PoolFree(pool, blocks[3]);
    plat::PoolFree(pool, nullptr);
    EXPECT_EQ(plat::PoolAlloc(pool), blocks[3]);
    EXPECT_EQ(blocks[3][0], 0);
    for (unsigned char* b : blocks) plat::PoolFree(pool, b);
  }
}

// Under AddressSanitizer a record used after its release is caught although its memory stays
// with the pool.
TEST(PoolDeathTest, UseAfterFreeCaughtUnderAddressSanitizer) {
  if (!plat::kAddressSanitizer) GTEST_SKIP() << "built without AddressSanitizer";
  plat::Pool pool = {16, 4, nullptr};
  auto* block = static_cast<volatile char*>(plat::PoolAlloc(pool));
  plat::PoolFree(pool, const_cast<char*>(block));
  EXPECT_DEATH(block[8] = 1, "use-after-poison");
}

}  // namespace
