/*
 * Provides the geometry and drawing primitives of a Kiviat diagram, along with the legend table
 * that goes with it. Metric limits are first widened if equal, then turned into a linear scale
 * that maps a value to a radius, and the radius and an axis angle give a point on the drawing.
 * Values are classed as good, bad or undefined, and that status picks the drawing attribute. The
 * legend collects rows of text, which it can draw as a table, hand out through an iterator or
 * export as text.
 */
#include "mvshell/kiviat.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "mvdata/metricbase.h"
#include "mvshell/draw_tools.h"
#include "mvshell/paths.h"
#include "mvviewer/quality.h"
#include "mvviewer/text.h"

namespace mvshell {

// Nonzero makes CKiviatGeometry::Current place the centre at y 1500; zero keeps the geometry's
// default centre.
int g_bKiviatTable = 1;

namespace {

// The sums are formed in 64 bits, so a large centre or radius cannot overflow before LogicalCoord
// converts them.
winkit::Rect Around(int32_t x, int32_t y, int32_t radius) {
  return {LogicalCoord(int64_t{x} - radius), LogicalCoord(int64_t{y} - radius),
          LogicalCoord(int64_t{x} + radius), LogicalCoord(int64_t{y} + radius)};
}

}  // namespace

CKiviatGeometry CKiviatGeometry::Current() {
  CKiviatGeometry geometry;
  if (g_bKiviatTable) geometry.centerY = 1500;
  return geometry;
}

void DrawKiviatRings(winkit::DC& dc, const CDisplaySettings& settings, bool blackAndWhite,
                     const CKiviatGeometry& geometry) {
  const CDrawTools outer(
      dc, settings.GetDrawAttribute(blackAndWhite ? kAttrRingsBlackWhite : kAttrOuterRing));
  const CDrawTools inner(
      dc, settings.GetDrawAttribute(blackAndWhite ? kAttrRingsBlackWhite : kAttrInnerRing));
  // Select hands back the tools that were active, and this is done before the pen changes so the
  // last Select can restore them.
  const CDrawTools previous = outer.Select();
  dc.SelectPen(winkit::BlackPen());
  // The larger ellipse goes first, since a filled one drawn later would cover the inner ring.
  dc.Ellipse(Around(geometry.centerX, geometry.centerY, geometry.outerRadius));
  inner.Select();
  dc.Ellipse(Around(geometry.centerX, geometry.centerY, geometry.innerRadius));
  previous.Select();
}

// Keeps high above low so that CKiviatScale does not divide by a zero scale. Limits of 5 and 5
// become about 4.9999 and 5.0001; at 1000000, where neighbouring floats lie 0.0625 apart, they
// become 999999.9375 and 1000000.0625.
void WidenEqualLimits(float& low, float& high) {
  if (low != high) return;
  // At large values 0.0001 is lost in single precision: the next float apart is the least step.
  low = std::min(low - 0.0001F, std::nextafter(low, -std::numeric_limits<float>::infinity()));
  high = std::max(high + 0.0001F, std::nextafter(high, std::numeric_limits<float>::infinity()));
}

// Returns the minimum as it was before widening, for callers that show it as text; low and high
// come back ready for scaling.
float GetKiviatLimits(const CMetricItem& metric, float& low, float& high) {
  metric.GetMin(low);
  metric.GetMax(high);
  const float unwidened = low;
  WidenEqualLimits(low, high);
  return unwidened;
}

// Gives 0 within the limits, both ends included, 1 outside them and 2 for undefined. The undefined
// test must come first, or that marker value would be compared with the limits like a real one.
int KiviatValueStatus(float value, float low, float high) {
  if (value == CMvMetricBase::m_fUndefinedValue) return 2;
  return value < low || value > high ? 1 : 0;
}

uint32_t KiviatMarkerAttribute(int status, bool blackAndWhite) {
  if (blackAndWhite) return kAttrValuesBlackWhite;
  return status == 0 ? kAttrGoodValue : status == 1 ? kAttrBadValue : kAttrUndefinedValue;
}

// Sets up a line that puts low on the inner ring and high on the outer one. With radii 100 and
// 500, limits 0 and 40 and a drawing 3000 wide, scale_ is 0.1 per unit, origin_ is -10 and end_ is
// 50. The outer radius must exceed the inner one.
CKiviatScale::CKiviatScale(float low, float high, const CKiviatGeometry& geometry,
                           int32_t drawingWidth) {
  const double undefined = CMvMetricBase::m_fUndefinedValue;
  // An infinite limit gives way to the undefined value or its negative, so the subtraction below
  // does not start from an infinity.
  const double hi = std::isinf(high) && high > 0 ? undefined : high;
  const double lo = std::isinf(low) && low < 0 ? -undefined : low;
  scale_ = (hi - lo) / (geometry.outerRadius - geometry.innerRadius);
  origin_ = lo - geometry.innerRadius * scale_;
  const int32_t beyond = drawingWidth / 30;  // whole logical units past the outer ring
  end_ = hi + beyond * scale_;
}

// Clamping keeps points on the drawing: with the numbers above, 20 gives 300, anything below -10
// gives 0, the centre, and anything above 50 gives 600.
double CKiviatScale::Radius(double value) const {
  return (std::clamp(value, origin_, end_) - origin_) / scale_;
}

// Angles are in radians and run counter-clockwise from the right; the sine is subtracted because y
// grows downwards. Around centre (1000, 1500), angle 0 and radius 200 give (1200, 1500).
winkit::Point KiviatPoint(const CKiviatGeometry& geometry, double angle, double radius) {
  return {TruncatedCoord(geometry.centerX + radius * std::cos(angle)),
          TruncatedCoord(geometry.centerY - radius * std::sin(angle))};
}

// Moves a point outwards when it coincides with the reference, and leaves it alone otherwise. With
// centre (1000, 1500), point (1100, 1400) and d 10, the slope is -1 and the point goes to (1110,
// 1390). The vertical and horizontal cases are separate because the slope would divide by zero or
// be zero.
void OffsetFromCenter(const CKiviatGeometry& geometry, const winkit::Point& reference,
                      winkit::Point& moved, int32_t d) {
  if (reference.x != moved.x || reference.y != moved.y) return;
  const int64_t dy = moved.y > geometry.centerY ? d : -int64_t{d};
  if (moved.x == geometry.centerX) {
    moved.y = LogicalCoord(moved.y + dy);
  } else if (moved.y == geometry.centerY) {
    moved.x = LogicalCoord(moved.x + (moved.x > geometry.centerX ? d : -int64_t{d}));
  } else {
    const double slope = static_cast<double>(int64_t{geometry.centerY} - moved.y) /
                         static_cast<double>(int64_t{geometry.centerX} - moved.x);
    moved.y = LogicalCoord(moved.y + dy);
    moved.x = TruncatedCoord(moved.x + static_cast<double>(dy) / slope);
  }
}

void CKiviatLegend::AddRow(std::vector<std::string> row) {
  // Length is counted in characters, not drawn width, and the first of equally long cells stays.
  // Draw sizes its font by this cell.
  for (const std::string& cell : row)
    if (winkit::Utf8Length(cell) > winkit::Utf8Length(longest_)) longest_ = cell;
  rows_.push_back(std::move(row));
}

void CKiviatLegend::Clear() {
  longest_.clear();
  rows_.clear();
}

// Returns 0 without drawing if there are no rows or the first row is empty, otherwise 1. The first
// row fixes the column count: later rows may be shorter, and their surplus cells are not drawn.
int CKiviatLegend::Draw(winkit::DC& dc, int32_t left, int32_t top, int32_t right, int32_t bottom,
                        int32_t maxRowHeight) const {
  if (rows_.empty() || rows_.front().empty()) return 0;
  const int64_t n = static_cast<int64_t>(rows_.front().size());
  const int64_t k = static_cast<int64_t>(rows_.size());
  const int64_t width = int64_t{right} - left;
  // From three columns on, the first is wider and absorbs the rounding: width 1000 with four
  // columns gives c 225 and first 325.
  const int64_t c = n < 3 ? width / n : width * 9 / (n * 10);
  const int64_t first = n < 3 ? c : width - c * (n - 1);
  int64_t d = (int64_t{bottom} - top) / k;
  int64_t y0 = top;
  // Capped rows move the table to the bottom edge: four rows between 0 and 100 with a maximum of
  // 20 start at y 20.
  if (maxRowHeight < d) {
    d = maxRowHeight;
    y0 = bottom - d * k;
  }
  const int64_t y1 = y0 + d * k;

  const winkit::Pen oldPen = dc.SelectPen(winkit::BlackPen());
  const winkit::Brush oldBrush = dc.SelectBrush({winkit::kBrushSolid, kLightGrey, 0});
  dc.Rectangle({left, LogicalCoord(y0), right, LogicalCoord(y1)});
  for (int64_t i = 1; i < k; ++i) {
    dc.MoveTo({left, LogicalCoord(y0 + i * d)});
    dc.LineTo({right, LogicalCoord(y0 + i * d)});
  }
  for (int64_t j = 1; j < n; ++j) {
    dc.MoveTo({LogicalCoord(right - j * c), LogicalCoord(y0)});
    dc.LineTo({LogicalCoord(right - j * c), LogicalCoord(y1)});
  }

  winkit::Font font;
  font.face = Narrow(mvviewer::LoadViewerString(kStringTimesNewRoman));
  font.height = LogicalCoord(dc.IsPrinting() ? 7 * d / 9 : d);
  const int64_t margin = c / 30;
  const winkit::Font oldFont = dc.SelectFont(font);
  const winkit::Size longest = dc.GetTextExtent(longest_);
  const int64_t available = first - 2 * margin;
  if (longest.cx > available && longest.cx > 0) {
    // Shrinks the font in proportion to the space, less a tenth: available 180 and a text 300 wide
    // and 20 high give height 10. The lower bound of 1 keeps the height from reaching zero.
    font.height = LogicalCoord(
        std::max<int64_t>((available * int64_t{longest.cy} * 9) / (int64_t{longest.cx} * 10), 1));
    dc.SelectFont(font);
  }

  const int32_t oldMode = dc.SetBkMode(winkit::kTransparent);
  const winkit::Color oldColor = dc.State().textColor;
  const uint32_t oldAlign = dc.State().textAlign;
  for (int64_t row = 0; row < k; ++row) {
    const int64_t rowTop = y0 + row * d;
    int64_t columnLeft = left;
    for (size_t col = 0; col < rows_[row].size() && static_cast<int64_t>(col) < n; ++col) {
      const int64_t columnWidth = col == 0 ? first : c;
      const std::string& text = rows_[row][col];
      const int64_t y = rowTop + (d - dc.GetTextExtent(text).cy) / 2;
      int64_t x = columnLeft + columnWidth / 2;
      uint32_t align = winkit::kTaCenter;
      // The heading row is centred; below it, names align left and values right, each a margin
      // away from the column edge.
      if (row > 0) {
        align = col == 0 ? winkit::kTaLeft : winkit::kTaRight;
        x = col == 0 ? columnLeft + margin : columnLeft + columnWidth - margin;
      }
      dc.SetTextColor(row == 0 ? kSelectedBlue : winkit::Rgb(0, 0, 0));
      dc.SetTextAlign(align | winkit::kTaTop);
      dc.TextOut({LogicalCoord(x), LogicalCoord(y)}, text);
      columnLeft += columnWidth;
    }
  }
  dc.SetTextAlign(oldAlign);
  dc.SetTextColor(oldColor);
  dc.SetBkMode(oldMode);
  dc.SelectFont(oldFont);
  dc.SelectPen(oldPen);
  dc.SelectBrush(oldBrush);
  return 1;
}

// The caller owns the iterator. It holds pointers into rows_, so adding rows or clearing the
// legend while it is in use can leave them dangling.
CIterator<const std::vector<std::string>*>* CKiviatLegend::NewListIterator() const {
  std::vector<const std::vector<std::string>*> rows;
  rows.reserve(rows_.size());
  for (const std::vector<std::string>& row : rows_) rows.push_back(&row);
  return new CVectorIterator<const std::vector<std::string>*>(std::move(rows));
}

void CKiviatLegend::GetText(std::string& text) const {
  text.clear();
  for (const std::vector<std::string>& row : rows_) {
    // A tab follows every cell, the last one included, so a row of A and B becomes A, tab, B, tab,
    // line end.
    for (const std::string& cell : row) text += cell + "\t";
    text += "\r\n";
  }
}

}  // namespace mvshell
