// The main window's placement: read back only from ten numbers, written as it reads, applied to
// a window with the show state the program was started with.
#include <QScreen>
#include <QWidget>

#include "kit.h"
#include "winkit/placement.h"

namespace winkit::test {
namespace {

TEST(WindowPlacementTest, OnlyTenNumbersMakeAPlacement) {
  const auto placement = ParseWindowPlacement("0,3,-1,-1,-8,-30,10,20,810,620");
  ASSERT_TRUE(placement.has_value());
  EXPECT_EQ(placement->showState, 3u);
  EXPECT_EQ(placement->maxY, -30);
  EXPECT_EQ(placement->right, 810);
  EXPECT_EQ(PlacementText(*placement), "0,3,-1,-1,-8,-30,10,20,810,620");
  for (const char* bad :
       {"0,1,2,3,4,5,6,7,8", "0,1,2,3,4,5,6,7,8,9,10", "garbage", "", "0,1,2,3,4,5,6,7,8,9x"})
    EXPECT_FALSE(ParseWindowPlacement(bad).has_value()) << bad;
}

TEST(WindowPlacementTest, ShownAtThePlacementAndWrittenBackTheSame) {
  QWidget window;
  ShowPlaced(window, ParseWindowPlacement("0,1,-1,-1,-1,-1,40,50,440,350"), 1);
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(window.geometry(), QRect(40, 50, 400, 300));
  EXPECT_EQ(PlacementText(PlacementOf(window)), "0,1,-1,-1,-1,-1,40,50,440,350");
  // No placement: the window keeps its size and shows.
  QWidget other;
  other.resize(120, 80);
  ShowPlaced(other, std::nullopt, 1);
  EXPECT_TRUE(other.isVisible());
  EXPECT_EQ(other.size(), QSize(120, 80));
  // Never sized: three quarters of the screen's free area, inside it.
  QWidget first;
  ShowPlaced(first, std::nullopt, 1);
  const QRect free = first.screen()->availableGeometry();
  EXPECT_EQ(first.size(), QSize(free.width() * 3 / 4, free.height() * 3 / 4));
  EXPECT_TRUE(free.contains(first.geometry()));
}

}  // namespace
}  // namespace winkit::test
