/*
 * Draws the bars and pie slices of a distribution chart and finds which of them lies under a
 * point. Each shape refers to the domain elements it stands for, and its look depends on how many
 * of them are selected: none, some or all. For a bar, UpdateSelectionState must run after the
 * selection changes, since Draw only reads the state it stored. Selection colors appear on a
 * screen device only, and both drawing methods put back the pens, brushes and modes they change.
 */
#include "mvshell/distribution.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <unordered_set>

#include "mvshell/draw_tools.h"
#include "mvshell/text_block.h"

namespace mvshell {

namespace {

// Works in 64 bits so that the sums can't overflow before LogicalCoord converts them.
winkit::Rect Shrunk(const winkit::Rect& r, int64_t dx, int64_t dy) {
  return {LogicalCoord(r.left + dx), LogicalCoord(r.top + dy), LogicalCoord(r.right - dx),
          LogicalCoord(r.bottom - dy)};
}

}  // namespace

void CDistributionBar::SetGeometry(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                   float lower, float upper, float share) {
  m_left = left;
  m_top = top;
  m_right = right;
  m_bottom = bottom;
  m_fLower = lower;
  m_fUpper = upper;
  m_fShare = share;
}

bool CDistributionBar::ContainsComponent(const CDomainElement* element) const {
  return std::find(m_components.begin(), m_components.end(), element) != m_components.end();
}

// The front is the element that came in last; AddComponentsTo walks backwards for that reason.
CDomainElement* CDistributionBar::GetFirstComponent() const {
  return m_components.empty() ? nullptr : m_components.front();
}

// The right and bottom edges are excluded, so two bars that share an edge never both claim a point
// on it.
bool CDistributionBar::HitTest(int32_t x, int32_t y) const {
  return x >= m_left && x < m_right && y >= m_top && y < m_bottom;
}

bool CDistributionBar::UpdateSelectionState(const std::vector<CDomainElement*>& selection) {
  const std::unordered_set<const CDomainElement*> selected(selection.begin(), selection.end());
  const size_t found = static_cast<size_t>(
      std::count_if(m_components.begin(), m_components.end(),
                    [&](const CDomainElement* e) { return selected.count(e) != 0; }));
  // 0 stands for none, 1 for some and 2 for all. Testing for zero first matters for an empty bar,
  // which would otherwise count as fully selected because 0 equals 0.
  const int state = found == 0 ? 0 : found == m_components.size() ? 2 : 1;
  // The result tells the caller whether the look has changed, so a redraw can be limited to such
  // bars.
  if (state == m_nState) return false;
  m_nState = state;
  return true;
}

void CDistributionBar::AddComponentsTo(std::vector<CDomainElement*>& list) const {
  // Seeded with what the list already holds and extended by each insert, so no element is added
  // twice.
  std::unordered_set<const CDomainElement*> held(list.begin(), list.end());
  // Oldest first, as they came into the bar.
  for (auto it = m_components.rbegin(); it != m_components.rend(); ++it)
    if (held.insert(*it).second) list.push_back(*it);
}

// The elements that remain keep their order.
void CDistributionBar::RemoveComponentsFrom(std::vector<CDomainElement*>& list) const {
  const std::unordered_set<const CDomainElement*> mine(m_components.begin(), m_components.end());
  std::erase_if(list, [&](const CDomainElement* e) { return mine.count(e) != 0; });
}

void CDistributionBar::Draw(winkit::DC& dc) const {
  const bool screen = IsScreenDC(dc);
  const winkit::Color fill = screen && m_nState != 0 ? kSelectedBlue : kLightGrey;
  winkit::Brush brush{winkit::kBrushSolid, fill, winkit::kHatchHorizontal};
  // Cross hatching marks a partly selected bar, a solid fill a fully selected one.
  if (screen && m_nState == 1) brush = {winkit::kBrushHatched, fill, winkit::kHatchDiagCross};
  int32_t frame = 0;
  if (m_bHoldsCurrent && screen) {
    const winkit::Size nine = dc.GetTextExtent("9");
    const int32_t c = std::max(nine.cx / 2, nine.cy / 2);
    const int32_t m3 = DevicePixels(dc, 3);
    const int32_t m5 = DevicePixels(dc, 5);
    // Half the size of a digit, held between 3 and 5 device pixels: if those are 3 and 5 units,
    // then 2 gives 3, 4 stays 4 and 8 gives 5.
    frame = c < m3 ? m3 : std::min(m5, c);
  }
  // An inside-frame pen keeps a thick frame within the rectangle, so it does not spill over the
  // neighboring bars.
  const winkit::Pen oldPen = dc.SelectPen({winkit::kPenInsideFrame, frame, kWindowTextColor});
  const winkit::Brush oldBrush = dc.SelectBrush(brush);
  dc.Rectangle({m_left, m_top, m_right, m_bottom});
  char share[64];
  std::snprintf(share, sizeof share, "%3.1f", static_cast<double>(m_fShare));
  // With this alignment the point is the bottom center of the text, which therefore stands just
  // above the bar.
  const uint32_t oldAlign = dc.SetTextAlign(winkit::kTaBottom | winkit::kTaCenter);
  dc.TextOut({LogicalCoord((int64_t{m_left} + m_right) / 2), LogicalCoord(int64_t{m_top} - 5)},
             share);
  dc.SetTextAlign(oldAlign);
  dc.SelectPen(oldPen);
  dc.SelectBrush(oldBrush);
}

void CDistPieWin::Draw(winkit::DC& dc, CTextBlock& labels) const {
  const bool screen = IsScreenDC(dc);
  const winkit::Size three = DeviceToLogical(dc, {3, 3});
  // Conversion can round to 0 or give a negative size when an axis is flipped; at least 1 is
  // needed for the insets to work.
  const int64_t tx = std::max(std::abs(three.cx), 1);
  const int64_t ty = std::max(std::abs(three.cy), 1);
  const winkit::Rect square{m_left, m_top, m_right, m_bottom};
  const winkit::Rect r = Shrunk(square, 2 * tx, 2 * ty);
  const float radius = static_cast<float>(r.right - r.left) * 0.5F;
  const int64_t cx = (int64_t{m_left} + m_right) / 2;
  const int64_t cy = (int64_t{m_top} + m_bottom) / 2;
  // In single precision, as the angles are kept: a whole turn then ends where it started.
  auto radial = [&](float angle, float length) {
    // Angles grow counterclockwise while y grows downwards, hence the minus sign for the sine.
    return winkit::Point{TruncatedCoord(static_cast<double>(cx) + length * std::cos(angle)),
                         TruncatedCoord(static_cast<double>(cy) - length * std::sin(angle))};
  };
  const winkit::Point p1 = radial(m_fStart, radius);
  winkit::Point p2 = radial(m_fEnd, radius);
  // Ends less than 5 units apart in height are leveled, so 100 and 103 both become 100. For a
  // whole turn the two points then coincide, which GDI's Pie draws as a full ellipse.
  if (std::abs(int64_t{p1.y} - p2.y) < 5) p2.y = p1.y;

  const winkit::Pen outline{winkit::kPenSolid, 0, kWindowTextColor};
  const winkit::Pen oldPen = dc.SelectPen(outline);
  const winkit::Brush oldBrush = dc.SelectBrush(winkit::HollowBrush());
  if (!dc.IsPrinting()) {
    const bool shown = m_nSelected > 0 && screen;
    // A marked slice is first laid out in the window color, so that the smaller selected slice
    // drawn over it leaves a visible border.
    if (shown && m_bMarked)
      dc.SelectBrush({winkit::kBrushSolid, kWindowColor, winkit::kHatchHorizontal});
    dc.Pie(r, p1, p2);
    dc.SelectBrush(winkit::HollowBrush());
    if (shown) {
      const bool all = static_cast<size_t>(m_nSelected) == m_components.size();
      const winkit::Brush fill =
          all ? winkit::Brush{winkit::kBrushSolid, kSelectedBlue, 0}
              : winkit::Brush{winkit::kBrushHatched, kSelectedBlue, winkit::kHatchDiagCross};
      // The hatch of a partly selected slice needs a transparent background to let the base show
      // through. For a solid fill the mode is only read, so restoring it below changes nothing.
      const int32_t oldMode = all ? dc.State().bkMode : dc.SetBkMode(winkit::kTransparent);
      dc.SelectBrush(fill);
      // The inset takes 0.0214 off each end, about 0.043 in all. A narrower slice could have its
      // start pass its end, and Pie would then draw nearly the whole turn, so it is filled at full
      // size.
      if (m_bMarked && m_fEnd - m_fStart > 0.06283186F)
        dc.Pie(Shrunk(r, 2 * tx, 2 * ty), radial(m_fStart + 0.02141593F, radius),
               radial(m_fEnd - 0.02141593F, radius));
      else
        dc.Pie(r, p1, p2);
      dc.SetBkMode(oldMode);
      dc.SelectBrush(winkit::HollowBrush());
    } else if (m_bMarked) {
      // Without a selection to show, the mark is a thick outline of about three device pixels.
      dc.SelectPen({winkit::kPenSolid, LogicalCoord(tx), kWindowTextColor});
      dc.Pie(r, p1, p2);
      dc.SelectPen(outline);
    }
  }
  // Drawn last with a hollow brush so the outline lies on top of the fills; when printing, this is
  // the only pie drawn.
  dc.Pie(r, p1, p2);
  dc.SelectPen(oldPen);
  dc.SelectBrush(oldBrush);

  const double mid = (static_cast<double>(m_fStart) + m_fEnd) * 0.5;
  const double rx = static_cast<double>((int64_t{m_right} - m_left) / 2);
  const double ry = static_cast<double>((int64_t{m_bottom} - m_top) / 2);
  // The label goes 5 percent outside the full square's radius: for a square from 0 to 200 and a
  // middle angle of 0, x is 205 and y is 100. It is only added to the text block here, not drawn.
  const int32_t x = TruncatedCoord(static_cast<double>(cx) + std::cos(mid) * rx * 1.05);
  const int32_t y = TruncatedCoord(static_cast<double>(cy) - std::sin(mid) * ry * 1.05);
  labels.AddLine(m_label, m_nSelected > 0 && screen ? kSelectedBlue : kWindowTextColor, x, y, mid,
                 false);
}

bool CDistPieWin::HitTestSlice(int32_t x, int32_t y) const {
  const int64_t r = (int64_t{m_right} - m_left) / 2;
  const double dx = static_cast<double>(int64_t{x} - (int64_t{m_left} + m_right) / 2);
  const double dy = static_cast<double>(int64_t{y} - (int64_t{m_top} + m_bottom) / 2);
  const double d = std::sqrt(dx * dx + dy * dy);
  // Points in the inner tenth of the radius belong to no slice. The test for 0 covers a square
  // without width, where the division below would otherwise be 0 by 0.
  if (d > static_cast<double>(r) || d < 0.1 * static_cast<double>(r) || d == 0) return false;
  double angle = std::acos(dx / d);
  // acos only covers the upper half turn, so points below the center are mirrored: straight down
  // gives 1.571, which becomes 4.712. The slice's angles must therefore lie between 0 and one full
  // turn.
  if (dy > 0) angle = 6.2831855 - angle;
  return m_fStart < angle && angle < m_fEnd;
}

}  // namespace mvshell
