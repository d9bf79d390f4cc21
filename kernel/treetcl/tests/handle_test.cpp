// Handle texts: the address's bytes in memory order as lower-case hexadecimal, then the type.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "handle.h"

namespace {

using morvane::PtrType;

const void* Address(std::uintptr_t value) { return reinterpret_cast<const void*>(value); }

TEST(Handle, TextsAndTheirAddresses) {
  static_assert(std::endian::native == std::endian::little && sizeof(void*) == 8);
  struct Case {
    std::uintptr_t address;
    PtrType type;
    const char* text;
  };
  const Case cases[] = {
      {0x0012FA40, PtrType::kTree, "_40fa120000000000_VTP_TreeP"},
      {0x0123456789ABCDEF, PtrType::kAtom, "_efcdab8967452301_VTP_AtomP"},
      {42, PtrType::kFormalismPhylumIter, "_2a00000000000000_VTP_FormalismPhylum_IteratorQ"},
      {0, PtrType::kPosition, "NULL"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(morvane::EncodeHandle(Address(c.address), c.type), c.text);
    EXPECT_EQ(morvane::ParseHandle(c.text, c.type), Address(c.address)) << c.text;
  }
  // "NULL" is the null address of every type.
  EXPECT_EQ(morvane::ParseHandle("NULL", PtrType::kOperator), nullptr);
}

TEST(Handle, MalformedTextsAreNoHandles) {
  const char* const texts[] = {
      "_40fa120000000000_VTP_TreeP_",  // another type name
      "_40fa120000000000_VTP_AtomP",
      "_40FA120000000000_VTP_TreeP",  // upper-case digits
      "_40fa12000000000_VTP_TreeP",   // a digit short
      "_40fa12000000000g_VTP_TreeP",  "40fa120000000000_VTP_TreeP", "_VTP_TreeP", "null", "",
  };
  for (const char* text : texts)
    EXPECT_FALSE(morvane::ParseHandle(text, PtrType::kTree).has_value()) << text;
}

}  // namespace
