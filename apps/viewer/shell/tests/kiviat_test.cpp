// The Kiviat base: value to radius, limits, markers, moved points, the legend table and the
// labels placed around points.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "mvshell/display_settings.h"
#include "mvshell/kiviat.h"
#include "mvshell/text_block.h"
#include "recorded_calls.h"
#include "winkit/recording.h"
#include "winkit/runtime.h"

namespace {

using mvshell::CKiviatGeometry;
using mvshell::CKiviatLegend;
using mvshell::CKiviatScale;
using mvshell::CTextBlock;

using mvshell_test::CallsOf;

// With this scale the radius is the value plus 416, the inner ring's radius: 292 gives 708,
// halfway between the rings. Values below the origin of -416 stay at the centre, and those past
// the end value of 750 stop at radius 750 + 416 = 1166, a little outside the outer ring.
TEST(KiviatScaleTest, LimitsFallOnTheRingsAndValuesClampToTheAxis) {
  const CKiviatGeometry geometry;
  // 584 value units between the rings: one unit a logical unit.
  const CKiviatScale scale(0, 584, geometry, 5000);
  const struct {
    double value;
    double radius;
  } rows[] = {{0, 416}, {584, 1000}, {292, 708}, {-1000, 0}, {1e9, 1166}, {750, 1166}};
  for (const auto& row : rows) EXPECT_DOUBLE_EQ(scale.Radius(row.value), row.radius) << row.value;
  EXPECT_DOUBLE_EQ(scale.Origin(), -416);
  EXPECT_DOUBLE_EQ(scale.EndValue(), 750);
}

// An infinite limit cannot be scaled, so the undefined value 1e10 takes its place. A value of 100
// then lies 100 * 584 / 1e10, about 0.000006, beyond the inner ring; with the lower limit open,
// -100 lies as close to the outer ring.
TEST(KiviatScaleTest, OpenLimitsScaleToTheUndefinedValue) {
  const CKiviatGeometry geometry;
  const float inf = std::numeric_limits<float>::infinity();
  const CKiviatScale upper(0, inf, geometry, 5000);
  // An ordinary value sits at the inner ring.
  EXPECT_NEAR(upper.Radius(100), 416, 0.01);
  const CKiviatScale lower(-inf, 0, geometry, 5000);
  EXPECT_NEAR(lower.Radius(-100), 1000, 0.01);
}

TEST(KiviatLimitsTest, EqualLimitsAreWidenedUntilTheyDiffer) {
  // A fixed step of 0.0001 is not enough for large floats: neighbouring values are 0.0625 apart at
  // 1e6 and 2 apart at 3e7, so the step would be rounded away. The last row has limits that
  // already differ and must stay as they are.
  const struct { float low, high; } rows[] = {{5, 5}, {0, 0}, {1e6F, 1e6F}, {-3e7F, -3e7F}, {1, 2}};
  const CKiviatGeometry geometry;
  for (const auto& row : rows) {
    float low = row.low;
    float high = row.high;
    mvshell::WidenEqualLimits(low, high);
    SCOPED_TRACE(row.low);
    EXPECT_LT(low, high);
    if (row.low != row.high) {
      EXPECT_EQ(low, row.low);
      EXPECT_EQ(high, row.high);
    } else if (std::abs(row.low) < 100) {
      // The exact step is checked for small values, where a float can still hold it; for the
      // larger ones it is enough that the limits differ.
      EXPECT_FLOAT_EQ(low, row.low - 0.0001F);
      EXPECT_FLOAT_EQ(high, row.high + 0.0001F);
    }
    const CKiviatScale scale(low, high, geometry, 5000);
    // Equal limits would make the scale divide by a zero range, which is why they must be widened
    // before it is built.
    EXPECT_TRUE(std::isfinite(scale.Radius(row.low)));
    EXPECT_NEAR(scale.Radius(low), 416, 1e-6);
  }
}

// Status 0 is a value within the limits, the low limit included, 1 a value outside them and 2 an
// undefined one. Since 1e10 is also above the high limit of 10, the undefined check has to come
// before the range check. With the second argument true the marker attribute is 69 whatever the
// status.
TEST(KiviatMarkerTest, StatusAndAttributeOfAValue) {
  const float undefined = 1e10F;
  const struct {
    float value;
    int status;
    uint32_t attribute;
  } rows[] = {{5, 0, 43}, {0, 0, 43}, {-1, 1, 44}, {11, 1, 44}, {undefined, 2, 70}};
  for (const auto& row : rows) {
    EXPECT_EQ(mvshell::KiviatValueStatus(row.value, 0, 10), row.status) << row.value;
    EXPECT_EQ(mvshell::KiviatMarkerAttribute(row.status, false), row.attribute);
    EXPECT_EQ(mvshell::KiviatMarkerAttribute(row.status, true), 69U);
  }
}

TEST(KiviatGeometryTest, CentreFollowsTheLegendFlagAndPointsGrowCounterClockwise) {
  // The flag is a global shared with other tests, so its value is put back below.
  const int saved = mvshell::g_bKiviatTable;
  mvshell::g_bKiviatTable = 0;
  EXPECT_EQ(CKiviatGeometry::Current().centerY, 3000);
  mvshell::g_bKiviatTable = 1;
  // The flag is read when Current is called; the geometry keeps its centre of 1500 after the flag
  // is restored.
  const CKiviatGeometry geometry = CKiviatGeometry::Current();
  EXPECT_EQ(geometry.centerY, 1500);
  mvshell::g_bKiviatTable = saved;
  // The y coordinate grows downwards, so a quarter turn points up: 1500 - 1000 = 500.
  const winkit::Point up = mvshell::KiviatPoint(geometry, 1.5707963267948966, 1000);
  EXPECT_EQ(up.x, 2500);
  EXPECT_EQ(up.y, 500);
  const winkit::Point right = mvshell::KiviatPoint(geometry, 0, 416);
  EXPECT_EQ(right.x, 2916);
  EXPECT_EQ(right.y, 1500);
}

// The third argument is changed in place, and a positive distance leads away from the centre. On a
// vertical or horizontal ray one coordinate changes by the distance; on the diagonals here both
// do, so 50 moves the point by about 70.7 in all.
TEST(KiviatGeometryTest, OffsetFromCenterMovesAlongTheRay) {
  const CKiviatGeometry geometry;  // centre (2500, 3000)
  const struct {
    winkit::Point point;
    int32_t d;
    winkit::Point moved;
  } rows[] = {
      {{2500, 3500}, 50, {2500, 3550}},   // below the centre, vertical
      {{2500, 2500}, 50, {2500, 2450}},   // above
      {{3000, 3000}, 50, {3050, 3000}},   // right, horizontal
      {{2000, 3000}, -50, {2050, 3000}},  // left, toward the centre
      {{3000, 2500}, 50, {3050, 2450}},   // up and right: slope 1
      {{2000, 3500}, 40, {1960, 3540}},   // down and left
  };
  for (const auto& row : rows) {
    winkit::Point p = row.point;
    mvshell::OffsetFromCenter(geometry, row.point, p, row.d);
    EXPECT_EQ(p.x, row.moved.x) << row.point.x << "," << row.point.y;
    EXPECT_EQ(p.y, row.moved.y) << row.point.x << "," << row.point.y;
  }
  // The reference point (1, 1) is not on the ray through this point, and the point stays where it
  // was.
  winkit::Point other{3000, 2500};
  mvshell::OffsetFromCenter(geometry, {1, 1}, other, 50);
  EXPECT_EQ(other.x, 3000);
  EXPECT_EQ(other.y, 2500);
}

// The outer ring is drawn first, because its filled ellipse would otherwise cover the inner one.
// Around the centre (2500, 3000) the outer left edge is 2500 - 1000 = 1500 and the inner one 2500
// - 416 = 2084.
TEST(KiviatRingsTest, AttributesOfTheRingsAndTheirBlackAndWhiteForm) {
  winkit::ClassRegistry classes;
  const mvshell::CDisplaySettings settings(classes, "Software\\Test", "/opt/morvane/bin");
  winkit::FixedFontMetrics metrics;
  for (const bool bw : {false, true}) {
    winkit::RecordingDC dc(winkit::DeviceInfo{}, metrics);
    mvshell::DrawKiviatRings(dc, settings, bw, CKiviatGeometry{});
    const auto ellipses = CallsOf<winkit::EllipseArgs>(dc);
    ASSERT_EQ(ellipses.size(), 2U);
    EXPECT_EQ(ellipses[0].rect.left, 1500);
    EXPECT_EQ(ellipses[0].rect.bottom, 4000);
    EXPECT_EQ(ellipses[1].rect.left, 2084);
    const auto brushes = CallsOf<winkit::SelectBrushArgs>(dc);
    ASSERT_GE(brushes.size(), 3U);
    EXPECT_EQ(brushes[0].brush.color, bw ? winkit::Rgb(255, 255, 255) : winkit::Rgb(128, 128, 0));
    EXPECT_EQ(brushes[1].brush.color, bw ? winkit::Rgb(255, 255, 255) : winkit::Rgb(255, 255, 0));
    // The drawing leaves a white brush and a black pen selected, so that later drawing does not
    // inherit the ring colours.
    EXPECT_EQ(dc.State().brush.color, winkit::WhiteBrush().color);
    EXPECT_EQ(dc.State().pen.style, winkit::BlackPen().style);
  }
}

// Builds a legend whose first row is the header; the one-letter texts are short, so column and row
// sizes follow from the counts.
CKiviatLegend Legend(size_t columns, size_t rows) {
  CKiviatLegend legend;
  for (size_t r = 0; r < rows; ++r) {
    std::vector<std::string> row;
    for (size_t c = 0; c < columns; ++c) row.push_back(r == 0 ? "H" : "v");
    legend.AddRow(std::move(row));
  }
  return legend;
}

TEST(KiviatLegendTest, ColumnsShareTheWidthOrLeaveTheRestToTheFirst) {
  winkit::FixedFontMetrics metrics;
  const struct {
    size_t columns;
    std::vector<int32_t> lines;  // the vertical lines, from the right
  } rows[] = {
      {1, {}},
      {2, {500}},
      // c = 1000 * 9 / 30 = 300; the first column takes 400.
      {3, {700, 400}},
  };
  for (const auto& row : rows) {
    winkit::RecordingDC dc(winkit::DeviceInfo{}, metrics);
    EXPECT_EQ(Legend(row.columns, 2).Draw(dc, 0, 0, 1000, 200, 100), 1);
    std::vector<int32_t> vertical;
    // The frame is 200 high, so a line ending at y 200 is a column separator; this keeps the row
    // line at y 100 out.
    for (const auto& line : CallsOf<winkit::LineToArgs>(dc))
      if (line.pt.y == 200) vertical.push_back(line.pt.x);
    // The one horizontal line between the rows ends at the right edge, y 100.
    EXPECT_EQ(vertical, row.lines) << row.columns;
    const auto texts = CallsOf<winkit::TextOutArgs>(dc);
    ASSERT_EQ(texts.size(), 2 * row.columns);
  }
}

// Four rows of 100 need 400 of the 1000 available, so the frame starts at 600 and ends at the
// bottom. Twenty rows would need 2000, so each shrinks to 1000 / 20 = 50 and the frame fills the
// height.
TEST(KiviatLegendTest, RowsShrinkOrArePushedToTheBottom) {
  winkit::FixedFontMetrics metrics;
  const struct {
    size_t rows;
    int32_t top;     // of the frame
    int32_t height;  // of a row
  } cases[] = {{4, 600, 100}, {20, 0, 50}};
  for (const auto& c : cases) {
    winkit::RecordingDC dc(winkit::DeviceInfo{}, metrics);
    Legend(2, c.rows).Draw(dc, 0, 0, 1000, 1000, 100);
    const auto frames = CallsOf<winkit::RectangleArgs>(dc);
    ASSERT_EQ(frames.size(), 1U);
    EXPECT_EQ(frames[0].rect.top, c.top) << c.rows;
    EXPECT_EQ(frames[0].rect.bottom, 1000);
    const auto fonts = CallsOf<winkit::SelectFontArgs>(dc);
    ASSERT_FALSE(fonts.empty());
    EXPECT_EQ(fonts[0].font.height, c.height);
    EXPECT_EQ(fonts[0].font.face, "Times New Roman");
  }
  winkit::RecordingDC dc(winkit::DeviceInfo{}, metrics);
  // A legend without rows returns 0 and makes no drawing call, not even for the frame.
  EXPECT_EQ(CKiviatLegend().Draw(dc, 0, 0, 1000, 1000, 100), 0);
  EXPECT_TRUE(dc.Calls().empty());
}

TEST(KiviatLegendTest, FontShrinksForALongTextAndColoursAndAlignments) {
  winkit::FixedFontMetrics metrics;
  CKiviatLegend legend;
  legend.AddRow({"AXIS", "VALUE"});
  legend.AddRow({std::string(40, 'x'), "3.00"});
  winkit::RecordingDC dc(winkit::DeviceInfo{}, metrics);
  legend.Draw(dc, 0, 0, 1000, 200, 100);
  // First column 500, margin 500 / 30 = 16: 468 for a text 40 x 60 = 2400 wide at height 100.
  const auto fonts = CallsOf<winkit::SelectFontArgs>(dc);
  ASSERT_GE(fonts.size(), 2U);
  // The font is scaled to the room available and then cut to nine tenths; integer division turns
  // 17.55 into 17.
  EXPECT_EQ(fonts[1].font.height, 468 * 100 * 9 / (2400 * 10));
  const auto colors = CallsOf<winkit::SetTextColorArgs>(dc);
  const auto aligns = CallsOf<winkit::SetTextAlignArgs>(dc);
  const auto texts = CallsOf<winkit::TextOutArgs>(dc);
  ASSERT_EQ(texts.size(), 4U);
  ASSERT_GE(colors.size(), 4U);
  ASSERT_GE(aligns.size(), 4U);
  // Each cell sets its colour and alignment before its text, so the same index serves in the three
  // lists: 0 and 1 are the header, 2 and 3 the row below.
  EXPECT_EQ(colors[0].color, winkit::Rgb(0, 0, 255));
  EXPECT_EQ(colors[2].color, winkit::Rgb(0, 0, 0));
  // Headings are centred, here in the middle of the 500 wide column. Below them the first column
  // starts at the margin of 16, and the other ends at 1000 - 16 = 984.
  EXPECT_EQ(texts[0].pt.x, 250);
  EXPECT_EQ(aligns[0].align, winkit::kTaCenter);
  EXPECT_EQ(texts[2].pt.x, 16);
  EXPECT_EQ(aligns[2].align, winkit::kTaLeft);
  EXPECT_EQ(texts[3].pt.x, 984);
  EXPECT_EQ(aligns[3].align, winkit::kTaRight);
}

TEST(KiviatLegendTest, TextHasATabAfterEveryCell) {
  CKiviatLegend legend;
  legend.AddRow({"AXIS", "LOW."});
  legend.AddRow({"VG", "1.00"});
  // The old content checks that GetText replaces the string instead of appending to it.
  std::string text = "old";
  legend.GetText(text);
  EXPECT_EQ(text, "AXIS\tLOW.\t\r\nVG\t1.00\t\r\n");
  // The four texts in play of length 4 tie, and the first one found is kept.
  EXPECT_EQ(legend.Longest(), "AXIS");
  legend.Clear();
  legend.GetText(text);
  EXPECT_EQ(text, "");
  EXPECT_EQ(legend.Longest(), "");
}

// Text 4 characters at height 100: 240 wide, 100 high with the fixed metrics.
TEST(TextBlockTest, LabelsArePlacedByTheAngleOfTheirAxis) {
  winkit::FixedFontMetrics metrics;
  // The label is kept clear of its axis: to the right of the point for axes on the right, to the
  // left for those on the left, centred near the vertical. Placement 0 puts the rectangle below
  // the point, 1 level with it and 2 above, so its top is at 1000, 950 or 900. The angle 6.0 is
  // nearly a full turn and is treated like 0.
  const struct {
    double angle;
    uint32_t align;
    winkit::Rect rect;
    int placement;
  } rows[] = {
      {0.0, winkit::kTaLeft, {1000, 950, 1240, 1050}, 1},
      {0.3922088315870878, winkit::kTaLeft, {1000, 900, 1240, 1000}, 2},
      {1.5707963267948966, winkit::kTaCenter, {880, 900, 1120, 1000}, 2},
      {1.764939742141895, winkit::kTaRight, {760, 900, 1000, 1000}, 2},
      {3.141592653589793, winkit::kTaRight, {760, 950, 1000, 1050}, 1},
      {4.0, winkit::kTaRight, {760, 1000, 1000, 1100}, 0},
      {4.71238898038469, winkit::kTaCenter, {880, 1000, 1120, 1100}, 0},
      {5.5, winkit::kTaLeft, {1000, 1000, 1240, 1100}, 0},
      {6.0, winkit::kTaLeft, {1000, 950, 1240, 1050}, 1},
  };
  for (const auto& row : rows) {
    winkit::RecordingDC dc(winkit::DeviceInfo{}, metrics);
    CTextBlock block(dc, {0, 0, 5000, 5000}, 100, "Times New Roman");
    block.AddLine("Abcd", 0, 1000, 1000, row.angle, false);
    ASSERT_EQ(block.Pending().size(), 1U);
    const auto& item = block.Pending()[0];
    SCOPED_TRACE(row.angle);
    EXPECT_EQ(item.align, row.align);
    EXPECT_EQ(item.placement, row.placement);
    EXPECT_EQ(item.rect.left, row.rect.left);
    EXPECT_EQ(item.rect.top, row.rect.top);
    EXPECT_EQ(item.rect.right, row.rect.right);
    EXPECT_EQ(item.rect.bottom, row.rect.bottom);
    // Nothing is cut off inside 5000 x 5000, so the font keeps the height it was given.
    EXPECT_EQ(block.GetFont().height, 100);
  }
}

TEST(TextBlockTest, ClippedLabelsShrinkTheFontAndAllIsDrawnAtTheEnd) {
  winkit::FixedFontMetrics metrics;
  winkit::RecordingDC dc(winkit::DeviceInfo{}, metrics);
  {
    // The block collects its labels and draws them when it is destroyed, which is why it has a
    // scope of its own here. All labels thus share the final font, however late a label made it
    // shrink.
    CTextBlock block(dc, {0, 0, 1120, 5000}, 100, "Times New Roman");
    // Centred, this label runs from 880 to 1120 and just fits, so the font does not shrink yet.
    block.AddLine("Abcd", winkit::Rgb(0, 0, 255), 1000, 1000, 1.7, true);
    block.AddLine("Abcd", 0, 1000, 2000, 0.0, false);  // 120 of 240 inside
    // Half of the label is inside, so the height is halved and cut to nine tenths: 45.
    EXPECT_EQ(block.GetFont().height, 120 * 100 * 9 / (240 * 10));
    EXPECT_EQ(block.Pending()[1].rect.right, 1120);
    EXPECT_TRUE(CallsOf<winkit::TextOutArgs>(dc).empty());
    block.AddLine("Abcd", 0, 9000, 2000, 0.0, false);  // wholly outside
    // With no width left inside, the height stops at 1 instead of reaching 0; the label is still
    // drawn with the others.
    EXPECT_EQ(block.GetFont().height, 1);
  }
  const auto texts = CallsOf<winkit::TextOutArgs>(dc);
  ASSERT_EQ(texts.size(), 3U);
  // Centred above its point: moved right by half its rectangle, placed at the bottom.
  EXPECT_EQ(texts[0].pt.x, 1000);
  // The rectangle ends at y 1000 and the font is by now 1 high, so the text starts at 999.
  EXPECT_EQ(texts[0].pt.y, 999);
  const auto fonts = CallsOf<winkit::SelectFontArgs>(dc);
  // The last argument of the first AddLine asks for underlining; it is enough that one of the
  // selected fonts has it.
  bool underlined = false;
  for (const auto& f : fonts) underlined = underlined || f.font.underline;
  EXPECT_TRUE(underlined);
  EXPECT_EQ(dc.State().bkMode, winkit::kOpaque);
}

}  // namespace
