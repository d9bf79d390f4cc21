// The zoomable view: fitting, the screen and print mappings, scroll state, zooming to a band or
// a rectangle, the print reserve, printing with the page frame and the picture of the drawing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "mvshell/zoom_view.h"
#include "recorded_calls.h"
#include "winkit/command.h"
#include "winkit/recording.h"

namespace {

using mvshell::CMrvView;
using mvshell::CScrollBarInfo;
using mvshell_test::Printer;

// A drawing of a given rectangle: one rectangle around it.
class TestView : public CMrvView {
 public:
  // The rectangle is a public member, so a test can change the drawing's size between calls
  // without building a new view.
  winkit::Rect GetDrawingRect() const override { return drawing; }
  void OnDraw(winkit::DC& dc) override { dc.Rectangle(drawing); }
  winkit::Rect drawing{0, 0, 1000, 1000};
};

// Every test starts with a 500 by 500 pixel view fitted to the 1000 by 1000 drawing, a scale of 2
// logical units a pixel. The numbers expected below follow from that scale.
class ZoomViewTest : public ::testing::Test {
 protected:
  ZoomViewTest() {
    view_.resize(500, 500);
    view_.ZoomToFit();
  }
  // Prepares a screen DC as painting does.
  void Prepare(winkit::RecordingDC& dc) { view_.OnPrepareDC(dc, nullptr); }
  TestView view_;
  winkit::FixedFontMetrics metrics_;
};

TEST_F(ZoomViewTest, EmptyDrawingPreparesNothingAndHasEmptyScrollRanges) {
  view_.drawing = {};
  view_.ZoomToFit();
  EXPECT_EQ(view_.m_windowExt.cx, 0);
  EXPECT_EQ(view_.m_windowExt.cy, 0);
  winkit::RecordingDC dc(winkit::DeviceInfo{}, metrics_);
  Prepare(dc);
  EXPECT_TRUE(dc.Calls().empty());
  view_.UpdateScrollBars();
  for (const bool horizontal : {true, false}) {
    const CScrollBarInfo& bar = view_.ScrollBar(horizontal);
    EXPECT_EQ(bar.min, 0);
    // The range ends at the extent minus one, so an extent of 0 gives -1, a maximum below the
    // minimum.
    EXPECT_EQ(bar.max, -1);
    EXPECT_TRUE(bar.disabled);
  }
}

TEST_F(ZoomViewTest, FitMapsTheDrawingOntoTheClientArea) {
  winkit::RecordingDC dc(winkit::DeviceInfo{}, metrics_);
  Prepare(dc);
  EXPECT_EQ(dc.State().mapMode, winkit::kMmAnisotropic);
  EXPECT_EQ(view_.m_clientLogical.cx, 1000);
  const winkit::Point corner = dc.LPtoDP(winkit::Point{1000, 1000});
  EXPECT_EQ(corner.x, 500);
  EXPECT_EQ(corner.y, 500);
  view_.UpdateScrollBars();
  EXPECT_EQ(view_.ScrollBar(true).max, 999);
  // A page of 1000 covers the whole range 0 to 999, which leaves nothing to scroll and disables
  // the bar.
  EXPECT_EQ(view_.ScrollBar(true).page, 1000);
  EXPECT_TRUE(view_.ScrollBar(true).disabled);
}

TEST_F(ZoomViewTest, BandsOfTenUnitsOrLessDoNotZoom) {
  // Bands are in client pixels. The first is exactly 10 wide and the second has its bottom above
  // its top, a height of -10; both are refused. The third is 11 by 11 and zooms.
  const struct {
    winkit::Rect band;
    bool zooms;
  } rows[] = {
      {{100, 100, 110, 150}, false}, {{100, 150, 150, 140}, false}, {{100, 100, 111, 111}, true}};
  for (const auto& row : rows) {
    // Fitted again for each row, since a zoom accepted in one row would change the scale for the
    // next.
    view_.ZoomToFit();
    EXPECT_EQ(view_.ZoomToBand(row.band), row.zooms) << row.band.right;
    // At 2 units a pixel the 11 pixel band becomes 22 logical units wide, and its left edge at
    // pixel 100 becomes origin 200. A refused band leaves the fitted extent of 1000 and origin 0.
    EXPECT_EQ(view_.m_windowExt.cx, row.zooms ? 22 : 1000);
    EXPECT_EQ(view_.m_origin.x, row.zooms ? 200 : 0);
  }
}

TEST_F(ZoomViewTest, RepeatedZoomInStopsAtTheDeviceBound) {
  // The count ends the loop at 100 if no zoom is ever refused; the assertion below then fails
  // instead of the test hanging.
  int zooms = 0;
  while (view_.ZoomToRect({0, 0, 250, 250}) && zooms < 100) ++zooms;
  ASSERT_LT(zooms, 100);
  EXPECT_GT(zooms, 3);
  // The last zoom made the drawing as large as the device allows; the refused one kept it.
  winkit::RecordingDC dc(winkit::DeviceInfo{}, metrics_);
  Prepare(dc);
  const winkit::Rect device = dc.LPtoDP(view_.drawing);
  // This is the full perimeter, so half of it is width plus height. That half is within the limit
  // while the perimeter is above it: doubling both sides once more would take width plus height
  // over the bound.
  const int64_t sides = 2 * (device.Width() + device.Height());
  EXPECT_GT(sides, mvshell::CZoomView::kDeviceLimit);
  EXPECT_LE(sides / 2, mvshell::CZoomView::kDeviceLimit);
  EXPECT_FALSE(view_.ZoomToRect({600, 600, 700, 700}));  // outside the drawing
}

TEST_F(ZoomViewTest, ScaleWithWindowOffShowsMoreThenOnTakesTheNewWindow) {
  // The command toggles the flag, so sending it once turns scaling off and the second time turns
  // it on again. The command object lives only until the end of this statement.
  view_.RouteCommand(*std::make_unique<winkit::Command>(CMrvView::kCommandScaleWithWindow));
  ASSERT_EQ(view_.m_bScaleWithWindow, 0);
  view_.drawing = {0, 0, 4000, 4000};
  view_.resize(1000, 800);
  winkit::RecordingDC dc(winkit::DeviceInfo{}, metrics_);
  Prepare(dc);
  // Same scale (2 logical units a pixel), more of the drawing.
  EXPECT_EQ(view_.m_viewportExt.cx, 500);
  // 1000 by 800 pixels at 2 units each show 2000 by 1600 units, while the viewport extent keeps
  // its old 500.
  EXPECT_EQ(view_.m_clientLogical.cx, 2000);
  EXPECT_EQ(view_.m_clientLogical.cy, 1600);
  view_.RouteCommand(*std::make_unique<winkit::Command>(CMrvView::kCommandScaleWithWindow));
  EXPECT_EQ(view_.m_bScaleWithWindow, 1);
  // Turning scaling on takes over what is shown at that moment as the new window extent, so the
  // scale does not jump.
  EXPECT_EQ(view_.m_windowExt.cx, 2000);
  EXPECT_EQ(view_.m_windowExt.cy, 1600);
}

TEST_F(ZoomViewTest, ScrollMovesTheBoxAndRedrawsOnlyWhenLetGo) {
  // The drawing is now four times as wide as the 1000 units shown, which enables the horizontal
  // bar.
  view_.drawing = {0, 0, 4000, 1000};
  winkit::RecordingDC dc(winkit::DeviceInfo{}, metrics_);
  Prepare(dc);
  view_.UpdateScrollBars();
  // A reference, so the positions read below are those left by the latest scroll.
  CScrollBarInfo& bar = view_.ScrollBar(true);
  ASSERT_FALSE(bar.disabled);
  // A line is 100 units here, a tenth of the page of 1000. Only the box moves; the origin stays
  // until the scroll ends.
  view_.Scroll(mvshell::kScrollLineDown, true);
  EXPECT_EQ(bar.pos, 100);
  EXPECT_EQ(view_.m_origin.x, 0);
  view_.Scroll(mvshell::kScrollPageDown, true);
  EXPECT_EQ(bar.pos, 1100);
  view_.Scroll(mvshell::kScrollBottom, true);
  EXPECT_EQ(bar.pos, 3000);  // the last page
  // The track field supplies the position of a dragged box; the thumb message copies it into the
  // bar's position.
  bar.track = 1234;
  view_.Scroll(mvshell::kScrollThumbTrack, true);
  EXPECT_EQ(bar.pos, 1234);
  // The end message is what carries the box position over into the origin.
  view_.Scroll(mvshell::kScrollEnd, true);
  EXPECT_EQ(view_.m_origin.x, 1234);
  view_.Scroll(mvshell::kScrollTop, true);
  // Going up a line from the top stays at 0 rather than becoming negative.
  view_.Scroll(mvshell::kScrollLineUp, true);
  EXPECT_EQ(bar.pos, 0);
}

TEST(MrvViewTest, PrintReserveComesFromTheVerticalResolution) {
  TestView view;
  winkit::FixedFontMetrics metrics;
  winkit::RecordingDC dc(Printer(100, 6600), metrics);
  const winkit::Size reserve = view.GetPrintReserve(dc);
  // Both parts derive from the height of 6600: 2 percent is 132 and 11 percent is 726. The width
  // of 100 is smaller than either, so a reserve taken from it would stand out.
  EXPECT_EQ(reserve.cx, 132);
  EXPECT_EQ(reserve.cy, 726);
}

TEST(MrvViewTest, PrintedDrawingIsCentredWithEqualMargins) {
  const struct {
    winkit::Rect drawing;
    int proportional;
  } rows[] = {{{0, 0, 5000, 6000}, 1}, {{0, 0, 6000, 1000}, 1}, {{0, 0, 5000, 6000}, 0}};
  winkit::FixedFontMetrics metrics;
  for (const auto& row : rows) {
    TestView view;
    view.drawing = row.drawing;
    view.m_bPrintProportional = row.proportional;
    winkit::RecordingDC dc(Printer(4800, 6600), metrics);
    view.OnPrepareDC(dc, nullptr);
    const winkit::Point a = dc.LPtoDP(winkit::Point{row.drawing.left, row.drawing.top});
    const winkit::Point b = dc.LPtoDP(winkit::Point{row.drawing.right, row.drawing.bottom});
    SCOPED_TRACE(testing::Message() << row.drawing.right << " " << row.proportional);
    // The left margin is a.x and the right one 4800 - b.x; two device units are allowed for
    // rounding.
    EXPECT_NEAR(a.x, 4800 - b.x, 2);
    EXPECT_NEAR(a.y, 6600 - b.y, 2);
    // At least the reserve halved on each side.
    EXPECT_GE(a.x, 65);
    // Half of the reserve 726 is 363, and half of 132 is 66; each bound is one lower to allow for
    // rounding.
    EXPECT_GE(a.y, 362);
    // Without the proportional flag the drawing may be stretched, so its aspect ratio is checked
    // only when the flag is set.
    if (row.proportional) {
      EXPECT_NEAR(static_cast<double>(b.x - a.x) / (b.y - a.y),
                  static_cast<double>(row.drawing.right) / row.drawing.bottom, 0.01);
    }
  }
}

TEST(MrvViewTest, PrintDrawsThePageFrameThenTheDrawing) {
  TestView view;
  winkit::FixedFontMetrics metrics;
  winkit::RecordingDC dc(Printer(4800, 6600), metrics);
  winkit::PrintInfo info;
  EXPECT_TRUE(view.OnPreparePrinting(info));
  EXPECT_EQ(info.maxPage, 1U);
  view.OnPrint(dc, info);
  std::vector<winkit::Rect> rectangles;
  for (const winkit::Call& call : dc.Calls())
    if (const auto* r = std::get_if<winkit::RectangleArgs>(&call.args))
      rectangles.push_back(r->rect);
  // Two rectangles belong to the page frame and the third comes from TestView::OnDraw, so the
  // indexes below also check the order of drawing.
  ASSERT_EQ(rectangles.size(), 3U);
  EXPECT_EQ(rectangles[0].right, 4800);  // the page
  EXPECT_EQ(rectangles[2].right, 1000);  // the drawing
}

TEST(MrvViewTest, PictureExtentNormalisedAndShrunk) {
  const struct {
    winkit::Size in, normalized, shrunk;
  } rows[] = {
      {{2000, 1000}, {10000, 5000}, {700, 350}},
      {{300, 300}, {10000, 10000}, {700, 700}},
      {{3, 7}, {4285, 10000}, {299, 700}},
  };
  // Normalising brings the longer side to 10000 and shrinking brings it to 700, both rounding
  // down. For 3 by 7, 3 * 10000 / 7 gives 4285, and 4285 * 700 / 10000 gives 299.
  for (const auto& row : rows) {
    const winkit::Size n = mvshell::NormalizeExtent(row.in);
    EXPECT_EQ(n.cx, row.normalized.cx) << row.in.cx;
    EXPECT_EQ(n.cy, row.normalized.cy) << row.in.cx;
    const winkit::Size s = mvshell::ShrinkExtent(n);
    EXPECT_EQ(s.cx, row.shrunk.cx) << row.in.cx;
    EXPECT_EQ(s.cy, row.shrunk.cy) << row.in.cx;
  }
  TestView view;
  // The left edge at 100 shows that the picture starts at the drawing's own corner: 2000 by 1000
  // units land on 0 to 700 by 350.
  view.drawing = {100, 0, 2100, 1000};
  const auto picture = view.CreateMetafile();
  ASSERT_TRUE(picture);
  winkit::FixedFontMetrics metrics;
  winkit::RecordingDC dc(winkit::DeviceInfo{}, metrics);
  picture->Play(dc);
  const winkit::Rect device = dc.LPtoDP(view.drawing);
  EXPECT_EQ(device.left, 0);
  EXPECT_EQ(device.right, 700);
  EXPECT_EQ(device.bottom, 350);
  view.drawing = {};
  // An empty drawing yields no picture at all, so callers have to test the result.
  EXPECT_FALSE(view.CreateMetafile());
}

}  // namespace
