/*
 * Checks the element count used in saved view state by writing it, comparing the bytes and reading
 * it back. Counts up to 0xFFFE take two little-endian bytes; larger ones take the marker 0xFFFF
 * and four more.
 */
#include "mvshell/view_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ArchiveCount, TakesTwoBytesBelow0xFFFFAndSixFromThere) {
  struct Row {
    uint32_t count;
    std::string bytes;
  };
  for (const Row& row : std::vector<Row>{
           {0, std::string("\0\0", 2)},
           {0xFFFE, "\xfe\xff"},
           {0xFFFF, std::string("\xff\xff\xff\xff\0\0", 6)},
           {0x12345678, "\xff\xff\x78\x56\x34\x12"},
       }) {
    SCOPED_TRACE(row.count);
    std::string out;
    mvshell::PutArchiveCount(out, row.count);
    EXPECT_EQ(out, row.bytes);
    // The extra byte shows that the reader stops right behind the count.
    const std::string state = out + "x";
    mvshell::CStateReader reader(state);
    uint32_t read = 0;
    ASSERT_TRUE(reader.ArchiveCount(read));
    EXPECT_EQ(read, row.count);
    EXPECT_FALSE(reader.AtEnd());
  }
}

TEST(ArchiveCount, AShortCountReadsNothingAndConsumesNothing) {
  for (const std::string& state :
       {std::string(), std::string("\x01"), std::string("\xff\xff\x01")}) {
    mvshell::CStateReader reader(state);
    // 7 is a sentinel: a failed read must leave it alone.
    uint32_t read = 7;
    EXPECT_FALSE(reader.ArchiveCount(read));
    EXPECT_EQ(read, 7u);
    EXPECT_EQ(reader.AtEnd(), state.empty());
  }
}

}  // namespace
