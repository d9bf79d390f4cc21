/*
 * Checks path counts, which are floats that stop at the largest finite value and become int cells
 * by dropping the fraction and clamping to the int range, and the stack that saves them in pairs.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <vector>

#include "analyzer/paths.h"

namespace {

TEST(Paths, CellsTruncateAndSaturate) {
  struct Case {
    float value;
    int cell;
  } cases[] = {
      {0.0f, 0},
      {2.9f, 2},
      {-1.0f, -1},
      {-2.5f, -2},
      {2147483520.0f, 2147483520},  // largest float below 2^31
      {2147483648.0f, INT32_MAX},
      {1e20f, INT32_MAX},
      {-1e20f, INT32_MIN},
      {FLT_MAX, INT32_MAX},
  };
  for (const auto& c : cases) EXPECT_EQ(cc_path_cell(c.value), c.cell) << c.value;
}

TEST(Paths, ArithmeticSaturatesAtTheLargestFloat) {
  EXPECT_EQ(cc_path_mul(2, 3), 6);
  EXPECT_EQ(cc_path_add(2, 3), 5);
  EXPECT_EQ(cc_path_mul(FLT_MAX, 2), FLT_MAX);
  EXPECT_EQ(cc_path_add(FLT_MAX, FLT_MAX), FLT_MAX);
  EXPECT_EQ(cc_path_mul(FLT_MAX, -2), -FLT_MAX);
  // A saturated count times no path is no path, not NaN.
  EXPECT_EQ(cc_path_mul(cc_path_mul(FLT_MAX, 2), 0), 0);
  float p = 1;
  // 2^127 still fits in a float; the 128th doubling overflows and is held at FLT_MAX, where the
  // other 72 leave it.
  for (int i = 0; i < 200; ++i) p = cc_path_mul(p, 2);  // 200 ifs in a row
  EXPECT_EQ(p, FLT_MAX);
  EXPECT_EQ(cc_path_cell(p), INT32_MAX);
}

TEST(Paths, BreaksAndReturnsComeBackInPushOrder) {
  std::vector<int> stack{7};
  cc_path_push(stack, 3, 5);
  EXPECT_EQ(stack, (std::vector<int>{7, 3, 5}));
  float b = 0, r = 0;
  // Pop removes just the newest pair; the 7 pushed earlier must survive.
  cc_path_pop(stack, &b, &r);
  EXPECT_EQ(b, 3);
  EXPECT_EQ(r, 5);
  EXPECT_EQ(stack, std::vector<int>{7});
}

}  // namespace
