// Ada sources and the trees ADA_Parse makes of them, one row per construct family.
#include <gtest/gtest.h>

#include "ada_test_util.h"

namespace {

struct Row {
  const char* source;
  const char* tree;
};

void Check(const Row* rows, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    SCOPED_TRACE(rows[i].source);
    EXPECT_EQ(ada_test::ParseSexp(rows[i].source), rows[i].tree);
  }
}

TEST(AdaParse, Scratch) {
  const Row rows[] = {
      {"procedure P is begin null; end P;", ""},
  };
  Check(rows, std::size(rows));
}

}  // namespace
