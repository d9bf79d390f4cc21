// The graph view's placing of arc numbers and its node labels.
#include <gtest/gtest.h>

#include <string>

#include "mvshell/call_graph_view.h"

namespace mvshell {
namespace {

// Each expected point is p1 plus a fifth of the way to p2: from (1000, 100) to (0, 600) that is
// (1000 - 200, 100 + 100) = (800, 200). Fractions are cut, so 0 to 99 straight down gives 19, not
// 19.8. Going left expects right alignment, going right or straight down left alignment; going
// down takes the baseline, going up the top.
TEST(ArcNumbers, StandAFifthAlongTheMiddleSegmentAlignedAwayFromIt) {
  struct Case {
    const char* direction;
    winkit::Point p1;
    winkit::Point p2;
    winkit::Point at;
    uint32_t align;
  };
  const Case cases[] = {
      // Right to left: at four fifths of the horizontal distance from the end point.
      {"down, right to left",
       {1000, 100},
       {0, 600},
       {800, 200},
       winkit::kTaRight | winkit::kTaBaseline},
      {"down, left to right",
       {0, 100},
       {1000, 600},
       {200, 200},
       winkit::kTaLeft | winkit::kTaBaseline},
      {"up, right to left", {1000, 600}, {0, 100}, {800, 500}, winkit::kTaRight | winkit::kTaTop},
      {"up, left to right", {0, 600}, {1000, 100}, {200, 500}, winkit::kTaLeft | winkit::kTaTop},
      {"straight down", {50, 0}, {50, 99}, {50, 19}, winkit::kTaLeft | winkit::kTaBaseline},
      // Truncation toward the start point's side: 4 x 7 / 5 = 5.
      {"short, right to left", {7, 7}, {0, 0}, {5, 5}, winkit::kTaRight | winkit::kTaTop},
  };
  for (const Case& c : cases) {
    const CArcNumberPlacement place = PlaceArcNumber(c.p1, c.p2);
    EXPECT_EQ(place.at.x, c.at.x) << c.direction;
    EXPECT_EQ(place.at.y, c.at.y) << c.direction;
    EXPECT_EQ(place.align, c.align) << c.direction;
  }
}

TEST(GraphNodeLabels, NamesDropUpToTheFirstSlashAndNumbersReplaceTheName) {
  struct Case {
    const char* name;
    int mode;
    const char* label;
  };
  // In names mode one slash is consumed, so A/B/c keeps B/c and a leading slash leaves just x.
  // Long names stay whole, and number mode ignores the name in favour of the 42 passed beside it.
  const Case cases[] = {
      {"plain", kLabelNames, "plain"},    {"K/m", kLabelNames, "m"},
      {"A/B/c", kLabelNames, "B/c"},      {"A/B/c", kLabelLongNames, "A/B/c"},
      {"A/B/c", kLabelNodeNumbers, "42"}, {"/x", kLabelNames, "x"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GraphNodeLabel(c.name, 42, c.mode), c.label) << c.name << " " << c.mode;
}

}  // namespace
}  // namespace mvshell
