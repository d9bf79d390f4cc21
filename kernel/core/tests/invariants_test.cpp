// Invariants the kernel checks where assertions are on (the sanitizer build and Debug): a broken
// one stops the program with its reason instead of corrupting memory later.
#include <gtest/gtest.h>

#include <cstddef>

#include "platform/check.h"
#include "vmcore/hash.h"
#include "vmcore/mem.h"

namespace {

// Allocates `allocated` bytes in a space of its own and frees them as `freed`.
void FreeWithSize(std::size_t allocated, std::size_t freed) {
  Mem_SpaceP space = nullptr;
  Mem_SpaceCreate(&space);
  void* block = Mem_AllocSizeSpace(allocated, space);
  Mem_FreeSizeSpace(block, freed, space);
  Mem_SpaceDestroy(&space);
}

TEST(KernelInvariantsDeathTest, ABlockFreedWithTheWrongSizeStopsTheProgram) {
  if (!plat::kAssertions) GTEST_SKIP() << "assertions are off in this build";
  struct Case {
    std::size_t allocated, freed;
    const char* reason;
  };
  const Case cases[] = {
      {200, 16, "a big block freed with the size of a small one"},
      {16, 200, "a small block freed with the size of a big one"},
  };
  for (const Case& c : cases)
    EXPECT_DEATH(FreeWithSize(c.allocated, c.freed), c.reason) << c.allocated << " as " << c.freed;
  // The right sizes go through, and so does a big block released twice (left alone, as always).
  FreeWithSize(200, 200);
  FreeWithSize(16, 16);
  FreeWithSize(16, 9);  // the same size class
  Mem_SpaceP space = nullptr;
  Mem_SpaceCreate(&space);
  void* big = Mem_AllocSizeSpace(200, space);
  Mem_FreeSizeSpace(big, 200, space);
  Mem_FreeSizeSpace(big, 200, space);
  Mem_SpaceDestroy(&space);
}

TEST(KernelInvariantsDeathTest, AHashModeOutsideItsBitsStopsTheProgram) {
  if (!plat::kAssertions) GTEST_SKIP() << "assertions are off in this build";
  EXPECT_DEATH(Hash_TableCreate(&hash_KeyString, &hash_ValueInt, 0, 16),
               "a hash table mode is made of Hash_Mode bits");
  Hash_TableDestroy(Hash_TableCreate(&hash_KeyString, &hash_ValueString, 0,
                                     HASH_REPLACE | HASH_OWN_KEYS | HASH_OWN_VALUES));
}

}  // namespace
