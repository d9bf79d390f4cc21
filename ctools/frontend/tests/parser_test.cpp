#include <gtest/gtest.h>

#include "ccfront/parser.h"
#include "ccfront/tokens.h"
#include "frontend_fixture.h"

TEST_F(FrontendTest, ParsesSmallProgram) {
  auto [result, errors] = parse_text("typedef int T; T x; int f(T a) { T b = a; return b + x; }\n");
  EXPECT_EQ(result, 0);
  EXPECT_EQ(errors, 0);
}
