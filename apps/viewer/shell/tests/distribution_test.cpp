// Drawing tools from attribute records, histogram bars and pie slices, checked on recorded
// drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "mvshell/display_settings.h"
#include "mvshell/distribution.h"
#include "mvshell/draw_tools.h"
#include "mvshell/text_block.h"
#include "mvviewer/elements.h"
#include "recorded_calls.h"
#include "winkit/recording.h"

namespace {

using mvshell::CDistPieWin;
using mvshell::CDistributionBar;
using mvshell::CDrawAttribute;
using mvshell::CDrawTools;

constexpr winkit::Color kBlue = winkit::Rgb(0, 0, 255);
constexpr winkit::Color kGrey = winkit::Rgb(192, 192, 192);
// Slice angles are in radians, so this is one whole turn.
constexpr double kTwoPi = 6.283185307179586;

// Drawing code sees paper instead of a screen through the printing flag. The sizes agree with each
// other: 4800 / 600 is 8 inches across and 6600 / 600 is 11 inches down.
winkit::DeviceInfo Printer() {
  winkit::DeviceInfo info;
  info.printing = true;
  info.horzRes = 4800;
  info.vertRes = 6600;
  info.logPixelsX = info.logPixelsY = 600;
  return info;
}

using mvshell_test::CallsOf;

// The brush and pen selected when the first rectangle was drawn.
struct Drawn {
  winkit::Brush brush;
  winkit::Pen pen;
};
// Walks the calls in recorded order, overwriting the brush and pen at each selection, so at the
// first rectangle they are the ones in effect. Tools selected later, such as those put back after
// drawing, do not count. A tool never selected before the rectangle stays default-constructed.
Drawn AtFirstRectangle(const winkit::RecordingDC& dc) {
  Drawn drawn;
  for (const winkit::Call& call : dc.Calls()) {
    if (const auto* b = std::get_if<winkit::SelectBrushArgs>(&call.args)) drawn.brush = b->brush;
    if (const auto* p = std::get_if<winkit::SelectPenArgs>(&call.args)) drawn.pen = p->pen;
    if (std::holds_alternative<winkit::RectangleArgs>(call.args)) return drawn;
  }
  ADD_FAILURE() << "no rectangle drawn";
  return drawn;
}

TEST(DrawToolsTest, PenWidthFromHundredthsOfAMillimetre) {
  winkit::FixedFontMetrics metrics;
  // 96 pixels an inch: 100 hundredths are 3.78 pixels; 1 hundredth rounds to 0 and stays a line.
  const struct {
    // The width is hundredths x 96 / 2540, rounded: 2540 is a whole inch and gives 96. Only a
    // width above zero is raised to at least 1; a requested 0 stays 0.
    int32_t hundredths;
    int32_t width;
  } rows[] = {{0, 0}, {1, 1}, {100, 4}, {2540, 96}};
  for (const auto& row : rows) {
    winkit::RecordingDC dc(winkit::DeviceInfo{}, metrics);
    const CDrawTools tools(dc, CDrawAttribute::PenOnly(0, row.hundredths, row.hundredths, 0));
    ASSERT_TRUE(tools.GetPen());
    EXPECT_EQ(tools.GetPen()->width, row.width) << row.hundredths;
    EXPECT_FALSE(tools.GetBrush());
  }
}

TEST(DrawToolsTest, SelectRecordsWhatItReplacedAndRestoresIt) {
  winkit::FixedFontMetrics metrics;
  winkit::RecordingDC dc(winkit::DeviceInfo{}, metrics);
  // Copies, taken before any selection, to compare with after everything is undone.
  const winkit::Pen before = dc.State().pen;
  const winkit::Brush beforeBrush = dc.State().brush;
  const CDrawTools pen(dc, CDrawAttribute::PenOnly(2, 0, 0, winkit::Rgb(1, 2, 3)));
  const CDrawTools brush(dc, CDrawAttribute::BrushOnly(2, winkit::Rgb(4, 5, 6), 5));
  const CDrawTools first = pen.Select();
  const CDrawTools second = brush.Select();
  EXPECT_EQ(dc.State().pen.style, 2);
  EXPECT_EQ(dc.State().brush.hatch, 5);
  // The brush-only tools kept the pen of the first selection in their record.
  EXPECT_EQ(second.GetPen()->color, winkit::Rgb(1, 2, 3));
  // Undo runs in reverse order of selection. The second record holds the pen (1, 2, 3), so
  // selecting it last would leave that pen on the device instead of the original one.
  second.Select();
  first.Select();
  EXPECT_EQ(dc.State().pen.style, before.style);
  EXPECT_EQ(dc.State().pen.color, before.color);
  EXPECT_EQ(dc.State().brush.color, beforeBrush.color);
  EXPECT_EQ(dc.State().brush.style, beforeBrush.style);
}

TEST(DrawAttributeTest, PartsAreReplacedOnlyWhereTheRecordHasThem) {
  CDrawAttribute brushOnly = CDrawAttribute::BrushOnly(0, winkit::Rgb(9, 9, 9), 0);
  // A record without a pen part refuses the new pen and leaves its fields alone: the width stays
  // 0, not 5.
  EXPECT_FALSE(brushOnly.ReplacePen({1, 5, 5, 7}));
  EXPECT_EQ(brushOnly.m_logPen.widthX, 0);
  EXPECT_TRUE(brushOnly.ReplaceBrush({2, 8, 3}));
  EXPECT_EQ(brushOnly.m_logBrush.hatch, 3);
  CDrawAttribute empty;
  EXPECT_FALSE(empty.ReplaceBrush({2, 8, 3}));
  CDrawAttribute both = CDrawAttribute::PenAndBrush({1, 5, 5, 7}, {2, 8, 3});
  // The pen has two widths but the text carries one, so {1, 5, 5, 7} is written as 1,5,7.
  EXPECT_EQ(both.ToText(), "[Pen]:1,5,7; [Brush]:2,8,3");
}

TEST(DrawAttributeTest, ReadingTheTextKeepsFlagsAndUnreadFields) {
  CDrawAttribute record = CDrawAttribute::BrushOnly(1, 77, 4);
  // Reading fills the pen fields even though this record has no pen part; the flags checked below
  // still say brush only.
  record.ReadText("[Pen]:3,20,255; [Brush]:2,65280,5");
  EXPECT_EQ(record.ToText(), "[Pen]:3,20,255; [Brush]:2,65280,5");
  EXPECT_EQ(record.m_bHasPen, 0);
  EXPECT_EQ(record.m_bHasBrush, 1);
  // A shortened text changes only the values it contains: style and width become 4 and 30, while
  // colour 255 and the whole brush remain from the previous reading.
  record.ReadText("[Pen]:4,30");
  EXPECT_EQ(record.ToText(), "[Pen]:4,30,255; [Brush]:2,65280,5");
}

class BarTest : public ::testing::Test {
 protected:
  BarTest() {
    for (auto& e : elements_) bar_.AddComponent(&e);
    bar_.SetGeometry(100, 200, 300, 900, 0, 10, 12.5F);
  }
  // Declared before bar_, which is given pointers to them, so they are constructed first and
  // destroyed after the bar.
  CDomainElement elements_[4]{CDomainElement(nullptr), CDomainElement(nullptr),
                              CDomainElement(nullptr), CDomainElement(nullptr)};
  CDistributionBar bar_;
  winkit::FixedFontMetrics metrics_;
};

TEST_F(BarTest, SelectionStateCountsTheSelectedComponents) {
  CDomainElement stranger(nullptr);
  CDistributionBar empty;
  // With no components the state stays 0; none of none selected does not count as all selected.
  EXPECT_FALSE(empty.UpdateSelectionState({&stranger, &elements_[0]}));
  EXPECT_EQ(empty.m_nState, 0);
  // State 0 means no component selected, 1 some, 2 all. The rows share one bar, so each changed
  // value is relative to the row before: the second row again selects one of four, the stranger
  // not counting, and reports no change.
  const struct {
    std::vector<CDomainElement*> selection;
    int state;
    bool changed;
  } rows[] = {
      {{&elements_[1]}, 1, true},
      {{&elements_[2], &stranger}, 1, false},
      {{&elements_[0], &elements_[1], &elements_[2], &elements_[3]}, 2, true},
      {{&stranger}, 0, true},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(bar_.UpdateSelectionState(row.selection), row.changed) << row.state;
    EXPECT_EQ(bar_.m_nState, row.state);
  }
}

TEST_F(BarTest, ComponentsNewestFirstAndListsEdited) {
  EXPECT_EQ(bar_.GetFirstComponent(), &elements_[3]);
  EXPECT_EQ(CDistributionBar().GetFirstComponent(), nullptr);
  CDomainElement stranger(nullptr);
  std::vector<CDomainElement*> list{&stranger, &elements_[2]};
  bar_.AddComponentsTo(list);
  // Components are appended in the order they were added, and elements_[2], already in the list,
  // is not added twice.
  EXPECT_EQ(list, (std::vector<CDomainElement*>{&stranger, &elements_[2], &elements_[0],
                                                &elements_[1], &elements_[3]}));
  bar_.RemoveComponentsFrom(list);
  // Removal also takes out elements_[2], which was in the list before the bar added anything; only
  // elements that are not its components survive.
  EXPECT_EQ(list, std::vector<CDomainElement*>{&stranger});
}

// The bar spans 100 to 300 across and 200 to 900 down, with right and bottom excluded: x 299 hits
// and 300 misses. Two bars sharing an edge are therefore never both hit there.
TEST_F(BarTest, HitTestTakesLeftAndTopEdgesOnly) {
  EXPECT_TRUE(bar_.HitTest(100, 200));
  EXPECT_TRUE(bar_.HitTest(299, 899));
  EXPECT_FALSE(bar_.HitTest(300, 500));
  EXPECT_FALSE(bar_.HitTest(150, 900));
  EXPECT_FALSE(bar_.HitTest(99, 500));
}

TEST_F(BarTest, FillAndFrameByStateAndDevice) {
  const struct {
    int selected;  // of 4
    bool printing;
    winkit::Brush brush;
  } rows[] = {
      {4, false, {winkit::kBrushSolid, kBlue, 0}},
      {1, false, {winkit::kBrushHatched, kBlue, winkit::kHatchDiagCross}},
      {0, false, {winkit::kBrushSolid, kGrey, 0}},
      {4, true, {winkit::kBrushSolid, kGrey, 0}},
      {1, true, {winkit::kBrushSolid, kGrey, 0}},
  };
  for (const auto& row : rows) {
    std::vector<CDomainElement*> selection;
    for (int i = 0; i < row.selected; ++i) selection.push_back(&elements_[i]);
    bar_.UpdateSelectionState(selection);
    // Holding the current element is what gives the thick frame on screen; on paper the same flag
    // must leave the width at 0.
    bar_.SetHoldsCurrent(true);
    winkit::RecordingDC dc(row.printing ? Printer() : winkit::DeviceInfo{}, metrics_);
    bar_.Draw(dc);
    const Drawn drawn = AtFirstRectangle(dc);
    SCOPED_TRACE(testing::Message() << row.selected << (row.printing ? " printed" : ""));
    EXPECT_EQ(drawn.brush.style, row.brush.style);
    EXPECT_EQ(drawn.brush.color, row.brush.color);
    // The hatch is compared only for hatched brushes, as it has no meaning for a solid one.
    if (row.brush.style == winkit::kBrushHatched) {
      EXPECT_EQ(drawn.brush.hatch, row.brush.hatch);
    }
    EXPECT_EQ(drawn.pen.style, winkit::kPenInsideFrame);
    // On screen the current element's frame: half the height of "9" in the 16-high system
    // font is 8, more than 5 pixels, so 5.
    EXPECT_EQ(drawn.pen.width, row.printing ? 0 : 5);
    // Draw has to hand the device back as it found it, with the default pen and text alignment, or
    // later drawing would inherit the bar's.
    EXPECT_EQ(dc.State().pen.style, winkit::BlackPen().style);
    EXPECT_EQ(dc.State().textAlign, winkit::kTaLeft | winkit::kTaTop);
  }
}

TEST_F(BarTest, ShareWrittenAboveTheBar) {
  winkit::RecordingDC dc(winkit::DeviceInfo{}, metrics_);
  bar_.Draw(dc);
  const auto texts = CallsOf<winkit::TextOutArgs>(dc);
  ASSERT_EQ(texts.size(), 1U);
  EXPECT_EQ(texts[0].text, "12.5");
  // The text is centred on the bar, (100 + 300) / 2 = 200, and its bottom sits 5 above the top
  // edge, 200 - 5 = 195.
  EXPECT_EQ(texts[0].pt.x, 200);
  EXPECT_EQ(texts[0].pt.y, 195);
  const auto aligns = CallsOf<winkit::SetTextAlignArgs>(dc);
  ASSERT_FALSE(aligns.empty());
  EXPECT_EQ(aligns[0].align, winkit::kTaBottom | winkit::kTaCenter);
}

class PieTest : public ::testing::Test {
 protected:
  PieTest() {
    slice_.m_left = 0;
    slice_.m_top = 0;
    slice_.m_right = 1000;
    slice_.m_bottom = 1000;
    slice_.m_label = "Good: 25.0%";
  }
  // The slice drawn on dc; the pies it drew.
  std::vector<winkit::PieArgs> Draw(winkit::RecordingDC& dc) {
    {
      // The inner block ends the text block's life before the calls are read, so anything it does
      // to dc on destruction is in the record as well.
      mvshell::CTextBlock labels(dc, {-5000, -5000, 5000, 5000}, 40, "Times New Roman");
      slice_.Draw(dc, labels);
    }
    return CallsOf<winkit::PieArgs>(dc);
  }
  CDistPieWin slice_;
  winkit::FixedFontMetrics metrics_;
};

TEST_F(PieTest, WholeTurnIsAFullDisc) {
  slice_.m_fStart = 0;
  slice_.m_fEnd = static_cast<float>(kTwoPi);
  winkit::RecordingDC dc(winkit::DeviceInfo{}, metrics_);
  const auto pies = Draw(dc);
  ASSERT_FALSE(pies.empty());
  for (const auto& pie : pies) {
    // Equal start and end points make a pie the full ellipse, so a whole turn needs no special
    // shape.
    EXPECT_EQ(pie.start.x, pie.end.x);
    EXPECT_EQ(pie.start.y, pie.end.y);
    // Shrunk by twice 3 pixels.
    EXPECT_EQ(pie.rect.left, 6);
    EXPECT_EQ(pie.rect.right, 994);
  }
}

TEST_F(PieTest, MarkedSelectedSliceNarrowsItsFillUnlessTiny) {
  CDomainElement a(nullptr);
  CDomainElement b(nullptr);
  slice_.m_components = {&a, &b};
  slice_.m_nSelected = 1;
  slice_.m_bMarked = 1;
  const struct {
    float end;
    bool narrowed;
  } rows[] = {{1.0F, true}, {0.06F, false}};
  for (const auto& row : rows) {
    slice_.m_fStart = 0;
    slice_.m_fEnd = row.end;
    winkit::RecordingDC dc(winkit::DeviceInfo{}, metrics_);
    const auto pies = Draw(dc);
    // Stops the test before pies[1] is read if fewer pies were drawn. That second pie is the fill:
    // its left edge moves from 6 to 12 when narrowed, but a slice of 0.06 radians keeps 6.
    ASSERT_EQ(pies.size(), 3U) << row.end;
    EXPECT_EQ(pies[1].rect.left, row.narrowed ? 12 : 6) << row.end;
    const auto brushes = CallsOf<winkit::SelectBrushArgs>(dc);
    bool hatched = false;
    for (const auto& brush : brushes)
      hatched =
          hatched || (brush.brush.style == winkit::kBrushHatched && brush.brush.color == kBlue);
    EXPECT_TRUE(hatched) << "1 of 2 selected is cross-hatched";
  }
}

TEST_F(PieTest, PrintedSliceIsOutlineAndLabelInTextColour) {
  CDomainElement a(nullptr);
  slice_.m_components = {&a};
  slice_.m_nSelected = 1;
  slice_.m_bMarked = 1;
  slice_.m_fStart = 0;
  slice_.m_fEnd = 2;
  winkit::RecordingDC dc(Printer(), metrics_);
  // On paper a single pie remains where the screen gets three, although the slice is both selected
  // and marked.
  EXPECT_EQ(Draw(dc).size(), 1U);
  for (const auto& brush : CallsOf<winkit::SelectBrushArgs>(dc))
    EXPECT_NE(brush.brush.color, kBlue);
  const auto colors = CallsOf<winkit::SetTextColorArgs>(dc);
  ASSERT_EQ(colors.size(), 1U);
  EXPECT_EQ(colors[0].color, mvshell::kWindowTextColor);
  const auto texts = CallsOf<winkit::TextOutArgs>(dc);
  ASSERT_EQ(texts.size(), 1U);
  EXPECT_EQ(texts[0].text, "Good: 25.0%");
}

TEST_F(PieTest, HitTestOutsideCentreTenthAndBoundingAngles) {
  // Angles run counterclockwise from the right. (800, 300) is 300 right and 200 up, about 0.59
  // radians at distance 361, so it hits. (549, 500) is only 49 from the centre, under the tenth of
  // 50, and (900, 100) is 566 away, over the radius. (900, 500) lies at exactly 0, and the
  // bounding angles are excluded.
  slice_.m_fStart = 0;
  slice_.m_fEnd = 1.5F;
  // Centre (500, 500), radius 500; y grows downwards, so the slice lies up and right.
  const struct {
    int32_t x, y;
    bool inside;
  } rows[] = {
      {500, 500, false},                                       // the centre
      {549, 500, false},                                       // inside the inner tenth
      {560, 460, true},  {800, 300, true}, {900, 500, false},  // on the start angle
      {800, 700, false},                                       // below the centre: angle past pi
      {900, 100, false},                                       // beyond the radius
  };
  for (const auto& row : rows)
    EXPECT_EQ(slice_.HitTestSlice(row.x, row.y), row.inside) << row.x << "," << row.y;
  slice_.m_fStart = 4.0F;
  slice_.m_fEnd = 5.5F;
  // Straight below the centre is three quarters of a turn, about 4.71, between 4.0 and 5.5, so
  // angles past pi are matched as well.
  EXPECT_TRUE(slice_.HitTestSlice(500, 900));
}

}  // namespace
