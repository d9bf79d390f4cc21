// How mvbuild splits the command lines the scripts hand it.
#include "mvmake/cmdline.h"

#include <gtest/gtest.h>

namespace {

TEST(BuildCommandLine, SplitsAsTheScriptsQuote) {
  struct Row {
    std::string line;
    std::vector<std::string> args;
  };
  const Row rows[] = {
      {"mrv_c -o out a.c", {"mrv_c", "-o", "out", "a.c"}},
      {"  a \t b  ", {"a", "b"}},
      {"", {}},
      {"\"/opt/my tools/mrv_c\" \"a b.c\"", {"/opt/my tools/mrv_c", "a b.c"}},
      {"\"a \\\"b\\\".c\"", {"a \"b\".c"}},
      {"a\\\"b", {"a\"b"}},
      {"x \"\" y", {"x", "", "y"}},
      {"pre\"fix mid\"post", {"prefix midpost"}},
      // Backslashes stand for themselves, except before a quote.
      {"C:\\dir\\file.c \\\\server\\x", {"C:\\dir\\file.c", "\\\\server\\x"}},
      {"\"ends\\\\\" next", {"ends\\", "next"}},
      {"\"a\\\\\\\"b\"", {"a\\\"b"}},
      {"\"open quote", {"open quote"}},
  };
  for (const Row& row : rows) EXPECT_EQ(mvmake::SplitCommandLine(row.line), row.args) << row.line;
}

}  // namespace
