// Bounds of a metric's interval.
#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "mvdata/limitbound.h"

namespace {

// Checks that a bound left out opens its side of the interval to infinity and that a lower end
// above the upper one is refused. A table drives the interval cases, then heap-made bounds are
// read field by field.
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(LimitBound, LeftOutBoundsOpenTheInterval) {
  struct Case {
    CLimitBound low;
    CLimitBound high;
    bool accepted;
    double lower;
    double upper;
  } cases[] = {
      {CLimitBound(), CLimitBound(), true, -kInf, kInf},
      {CLimitBound(2, 1), CLimitBound(), true, 2, kInf},
      {CLimitBound(), CLimitBound(-3, 1), true, -kInf, -3},
      {CLimitBound(1, 1), CLimitBound(1, 1), true, 1, 1},
      {CLimitBound(5, 1), CLimitBound(4, 1), false, 5, 4},
  };
  for (const Case& c : cases) {
    double lower = 0;
    double upper = 0;
    // A refused pair still has both ends written: 5 and 4 replace the zeros although the result is
    // false.
    EXPECT_EQ(MvLimitInterval(c.low, c.high, lower, upper), c.accepted);
    EXPECT_EQ(lower, c.lower);
    EXPECT_EQ(upper, c.upper);
  }
  std::unique_ptr<CLimitBound> out(NewLimitBound());
  ASSERT_TRUE(out);
  EXPECT_EQ(out->given, 0);
  EXPECT_EQ(out->value, kInf);
  std::unique_ptr<CLimitBound> given(NewLimitBound(7.5, 1));
  EXPECT_EQ(given->given, 1);
  EXPECT_EQ(given->value, 7.5);
}

}  // namespace
