#include <gtest/gtest.h>

#include <string>

#include "mvrestab/string_table.h"

namespace {

TEST(StringTable, LoadsTextsWithEscapes) {
  std::string error;
  auto table =
      plat::StringTable::Load(std::string(MRV_TEST_SOURCE_DIR) + "/tests/data/sample.str", &error);
  ASSERT_NE(table, nullptr) << error;
  EXPECT_EQ(table->Size(), 5u);
  ASSERT_NE(table->Find(1), nullptr);
  EXPECT_EQ(*table->Find(1), "plain");
  EXPECT_EQ(*table->Find(2), "tab\tand \"quotes\" and \\ and newline\n");
  EXPECT_EQ(*table->Find(4294967295u), "largest number");
  EXPECT_EQ(*table->Find(7), "\xC3\xA9t\xC3\xA9");
  EXPECT_EQ(*table->Find(8), "");
  EXPECT_EQ(table->Find(3), nullptr);
}

TEST(StringTable, MalformedFilesAreRefusedWithTheLine) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"1 \"a\"\n1 \"b\"\n", "x.str:2: string 1 defined twice"},
      {"1 \"a\n", "x.str:1: text not closed by '\"'"},
      {"1 \"a\\q\"\n", "x.str:1: unknown escape \\q"},
      {"# c\nabc \"a\"\n", "x.str:2: a string number expected"},
      {"1\"a\"\n", "x.str:1: blank expected after the string number"},
      {"1 a\n", "x.str:1: '\"' expected before the text"},
      {"1 \"a\" b\n", "x.str:1: unexpected text after the closing '\"'"},
      {"4294967296 \"a\"\n", "x.str:1: string number out of range"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(plat::StringTable::Parse(c.text, "x.str", &error), nullptr) << c.text;
    EXPECT_EQ(error, c.message) << c.text;
  }
}

TEST(StringTable, MissingFileIsReported) {
  std::string error;
  EXPECT_EQ(plat::StringTable::Load("/nonexistent/dir/x.str", &error), nullptr);
  EXPECT_NE(error.find("/nonexistent/dir/x.str"), std::string::npos);
}

}  // namespace
