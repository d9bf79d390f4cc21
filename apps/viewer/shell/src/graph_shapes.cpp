/*
 * Draws the nodes of two kinds of graph on a device context and tests whether a point hits them. A
 * call node is a box with a clipped label, coloured by its state when drawn on screen. A control
 * graph node looks up its kind in a table, and the row found decides glyph, drawing attribute and
 * mark. Draw selects the tools, DrawGlyph does the drawing, and the former tools are put back
 * afterwards. Both shapes work from the rectangle given to SetRect, so that has to come first.
 */
#include "mvshell/graph_shapes.h"

#include <algorithm>
#include <cstdlib>

#include "mvshell/draw_tools.h"
#include "mvviewer/control_graph.h"

namespace mvshell {

namespace {

constexpr winkit::Color kRed = winkit::Rgb(255, 0, 0);
constexpr winkit::Color kBlue = winkit::Rgb(0, 0, 255);
constexpr winkit::Color kBlack = winkit::Rgb(0, 0, 0);
constexpr winkit::Color kWhite = winkit::Rgb(255, 255, 255);

// Leaves the drawing position at the second point, and glyphs continue from there with LineTo.
void Line(winkit::DC& dc, winkit::Point from, winkit::Point to) {
  dc.MoveTo(from);
  dc.LineTo(to);
}

// A frame of the given pen width inside the box, in the given colour.
void InnerFrame(winkit::DC& dc, const winkit::Rect& box, winkit::Size t, winkit::Color color) {
  // A pen draws centred on its path, so the frame is moved in by half the pen width. With width 3
  // and a box from 0 to 100 it runs from 1 to 99.
  const winkit::Pen old = dc.SelectPen(winkit::Pen{winkit::kPenSolid, t.cx, color});
  dc.Rectangle(winkit::Rect{box.left + t.cx / 2, box.top + t.cy / 2, box.right - t.cx / 2,
                            box.bottom - t.cy / 2});
  dc.SelectPen(old);
}

// Text centred on x, its top at the middle of the rectangle's height less the text's.
void CentredText(winkit::DC& dc, const winkit::Rect& r, std::string_view text) {
  const winkit::Size ext = dc.GetTextExtent(text);
  // Subtracts the text height before halving: top 10, bottom 50 and height 12 give 10 + (50 - 12 -
  // 10) / 2 = 24.
  const int32_t top = r.top + (r.bottom - ext.cy - r.top) / 2;
  dc.SetBkMode(winkit::kTransparent);
  const uint32_t align = dc.SetTextAlign(winkit::kTaCenter | winkit::kTaTop);
  dc.TextOut({(r.left + r.right) / 2, top}, text);
  dc.SetTextAlign(align);
}

}  // namespace

void CCallNodeShape::SetRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  m_left = left;
  m_top = top;
  m_right = right;
  m_bottom = bottom;
}

// The right and bottom edges do not count, so two boxes sharing an edge are never both hit there.
// A hidden node is not hit at all.
bool CCallNodeShape::HitTest(int32_t x, int32_t y) const {
  return !IsHidden() && x >= m_left && x < m_right && y >= m_top && y < m_bottom;
}

void CCallNodeShape::Draw(winkit::DC& dc) {
  if (IsHidden()) return;
  // Three device pixels in logical units can come out negative where an axis is flipped, or 0 when
  // zoomed in, hence the absolute value and the minimum of 1.
  winkit::Size t = DeviceToLogical(dc, {3, 3});
  t.cx = std::max(std::abs(t.cx), 1);
  t.cy = std::max(std::abs(t.cy), 1);
  const winkit::Rect box = GetRect();

  const winkit::Pen oldPen = dc.SelectPen(winkit::Pen{winkit::kPenSolid, 0, kWindowTextColor});
  dc.Rectangle(box);
  dc.SelectPen(oldPen);
  // The first rectangle was filled with the brush in use. From here on rectangles are hollow, so
  // that frames and outline do not cover what is already drawn.
  const winkit::Brush oldBrush = dc.SelectBrush(winkit::HollowBrush());

  // Selection and current state show on screen only; on other devices the node keeps its plain
  // look.
  const bool screen = IsScreenDC(dc);
  if (IsSelected() && screen) {
    dc.FillRect(box, winkit::Brush{winkit::kBrushSolid, kHighlightColor});
    if (IsCurrent()) InnerFrame(dc, box, t, kWindowColor);
    dc.SetTextColor(kHighlightTextColor);
    // The fill has covered the outline, so it is drawn once more.
    dc.Rectangle(box);
  } else if (IsCurrent() && screen) {
    InnerFrame(dc, box, t, kWindowTextColor);
    dc.SetTextColor(kWindowTextColor);
  }

  const winkit::Size ext = dc.GetTextExtent(m_label);
  dc.SetBkMode(winkit::kTransparent);
  // A label wider than the box starts at the left edge, so clipping cuts its end and not its
  // beginning. In a box from 0 to 80, a width of 100 starts at 0 and a width of 40 is centred on
  // 40.
  const bool wide = ext.cx > box.Width();
  dc.SetTextAlign((wide ? winkit::kTaLeft : winkit::kTaCenter) | winkit::kTaTop);
  const int32_t x = wide ? box.left : (box.left + box.right) / 2;
  const int32_t y = box.top + (box.bottom - ext.cy - box.top) / 2;
  dc.ExtTextOut({x, y}, winkit::kEtoClipped, &box, m_label);

  dc.SelectBrush(oldBrush);
}

// In the order the kinds are looked up: each kind appears in one row.
const std::vector<GraphGlyphRow>& GraphGlyphTable() {
  using G = GraphGlyph;
  // After the glyph, a row gives the drawing attribute (0 keeps the default tools), whether
  // DrawMark follows, and the kinds that also get a "#". Kind 65, for example, is a marked
  // triangle with "#", while kind 16 is the same without it.
  static const std::vector<GraphGlyphRow> table = {
      {{1, 32, 66}, G::kCrossOrLabelledBox, 0, false, {}},
      {{2}, G::kFilledBox, 0, false, {}},
      {{3, 4}, G::kDiamondWithLine, 62, true, {}},
      {{5}, G::kRectRising, 62, true, {}},
      {{6, 7, 8, 9, 61}, G::kCrossBox, 57, false, {}},
      {{53}, G::kCrossBox, 58, false, {}},
      {{11, 15, 18, 22, 26, 31, 34, 37, 39, 42, 44}, G::kChevronBox, 61, true, {}},
      {{19, 23, 27, 40}, G::kChevronBox, 63, true, {}},
      {{47, 49}, G::kBracketRight, 59, true, {}},
      {{48, 50}, G::kBracketLeft, 59, true, {}},
      {{52}, G::kRectArrow, 60, true, {}},
      {{16, 17, 24, 28, 38, 43, 46, 57, 65}, G::kTriangle, 0, true, {65}},
      {{12, 13, 14, 20, 21, 25, 36, 41, 45, 55, 62, 63, 64}, G::kDiamond, 0, true, {62, 63, 64}},
      {{51}, G::kBeam, 0, true, {}},
      {{54}, G::kIncomingJump, 0, true, {}},
      {{58}, G::kTBars, 0, true, {}},
      {{59}, G::kRectRisingArrow, 0, true, {}},
      {{60}, G::kRectFalling, 0, false, {}},
      {{10, 29, 30, 33, 35, 56}, G::kNothing, 0, false, {}},
  };
  return table;
}

// Kind 0, which Draw uses for a shape without a node, is in no row, so such a shape draws nothing.
// The pointer leads into a static table and stays valid.
const GraphGlyphRow* FindGraphGlyph(int kind) {
  if (kind < kFirstGraphKind || kind > kLastGraphKind) return nullptr;
  for (const GraphGlyphRow& row : GraphGlyphTable())
    if (std::find(row.kinds.begin(), row.kinds.end(), kind) != row.kinds.end()) return &row;
  return nullptr;
}

void CGraphShape::SetRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  m_left = left;
  m_top = top;
  m_right = right;
  m_bottom = bottom;
}

bool CGraphShape::HitTest(int32_t x, int32_t y) const {
  return x >= m_left && x < m_right && y >= m_top && y < m_bottom;
}

void CGraphShape::Draw(winkit::DC& dc, bool blackAndWhite) {
  const bool selectionColor = IsSelected() && IsScreenDC(dc);
  const CDrawTools defaults(
      dc, m_pView->GetDrawAttribute(blackAndWhite ? kAttributeNodesBlack : kAttributeNodesOthers));
  // Select returns the tools it replaces; they are kept to be put back at the very end.
  const CDrawTools before = defaults.Select();
  winkit::Pen beforeRed;
  if (selectionColor) beforeRed = dc.SelectPen(winkit::Pen{winkit::kPenSolid, 0, kRed});

  const int kind = m_pNode ? m_pNode->code : 0;
  if (const GraphGlyphRow* row = FindGraphGlyph(kind)) {
    // A selected shape skips its own attribute, because selecting that would replace the red pen.
    // Black and white drawing uses one attribute for all kinds.
    if (row->attribute != 0 && !selectionColor) {
      const CDrawTools own(
          dc, m_pView->GetDrawAttribute(blackAndWhite ? kAttributeNodesBlack : row->attribute));
      own.Select();
      DrawGlyph(dc, *row, kind, blackAndWhite, selectionColor);
      defaults.Select();
    } else {
      DrawGlyph(dc, *row, kind, blackAndWhite, selectionColor);
    }
  }

  if (selectionColor) dc.SelectPen(beforeRed);
  before.Select();
}

// Draws a stem and a triangle pointing down, below the rectangle and so outside HitTest. For a box
// 20 wide and 10 high at the origin, the stem runs from (10,10) to (10,15) and the tip is at
// (10,20).
void CGraphShape::DrawMark(winkit::DC& dc) const {
  if (!IsMarked()) return;
  const int32_t mx = (m_left + m_right) / 2;
  const int32_t h = m_bottom - m_top;
  dc.MoveTo({mx, m_bottom});
  dc.LineTo({mx, m_bottom + h / 2});
  dc.LineTo({m_right, m_bottom + h / 2});
  dc.LineTo({mx, m_bottom + h});
  dc.LineTo({m_left, m_bottom + h / 2});
  dc.LineTo({mx, m_bottom + h / 2});
}

void CGraphShape::DrawLabelledBox(winkit::DC& dc, int kind) const {
  const winkit::Rect r = GetRect();
  dc.Rectangle(r);
  DrawMark(dc);
  if (!m_label.empty()) {
    CentredText(dc, r, m_label);
    return;
  }
  // Reached only without a label. The hatching takes the colour of the current pen, so it turns
  // red with a selected node.
  if (kind == 66)
    dc.FillRect(
        r, winkit::Brush{winkit::kBrushHatched, dc.State().pen.color, winkit::kHatchFDiagonal});
  if (m_pNode && m_pView->IsVoidNode(m_pNode)) {
    const int32_t w = m_right - m_left;
    const int32_t h = m_bottom - m_top;
    // The ellipse is set in by a quarter on each side: a box of 40 by 20 at the origin gives 10,
    // 5, 30, 15.
    const winkit::Rect in{m_left + w / 4, m_top + h / 4, m_right - w / 4, m_bottom - h / 4};
    dc.Ellipse(in);
    Line(dc, {in.left, in.bottom}, {in.right, in.top});
  }
}

void CGraphShape::DrawFilledBox(winkit::DC& dc, bool blackAndWhite, bool selectionColor) const {
  const winkit::Pen pen =
      dc.SelectPen(winkit::Pen{winkit::kPenSolid, 1, blackAndWhite ? kBlack : kBlue});
  // Black and white comes before selection here, so a selected box is then filled black, not red.
  const winkit::Color fill = blackAndWhite ? kBlack : selectionColor ? kRed : kWindowTextColor;
  const winkit::Brush brush = dc.SelectBrush(winkit::Brush{winkit::kBrushSolid, fill});
  const winkit::Color text = dc.SetTextColor(kWhite);
  if (!m_label.empty())
    DrawLabelledBox(dc, 2);
  else
    dc.Rectangle(GetRect());
  dc.SetTextColor(text);
  dc.SelectBrush(brush);
  dc.SelectPen(pen);
}

// The early exits depend on their order: empty glyphs and filled boxes first, then diamonds
// labelled "/", which draw nothing, then all other labels. A label replaces the glyph by a box,
// which gets its mark whatever the row says.
void CGraphShape::DrawGlyph(winkit::DC& dc, const GraphGlyphRow& row, int kind, bool blackAndWhite,
                            bool selectionColor) const {
  using G = GraphGlyph;
  if (row.glyph == G::kNothing) return;
  if (row.glyph == G::kFilledBox) {
    DrawFilledBox(dc, blackAndWhite, selectionColor);
    return;
  }
  if (row.glyph == G::kDiamond) {
    if (m_label == "/") return;
  }
  if (!m_label.empty()) {
    DrawLabelledBox(dc, kind);
    return;
  }

  const int32_t L = m_left, T = m_top, R = m_right, B = m_bottom;
  const int32_t w = R - L, h = B - T, mx = (L + R) / 2, my = (T + B) / 2;
  const winkit::Rect rect = GetRect();
  const int32_t p = DevicePixels(dc, 1);
  auto falling = [&] { Line(dc, {L, T}, {R, B}); };
  auto rising = [&] { Line(dc, {R - p, T}, {L, B}); };
  auto crossBox = [&] {
    dc.Rectangle(rect);
    falling();
    rising();
  };
  // The arrow head uses a quarter of the width in both directions. With width 40, height 20 and
  // top 100, the tip is at 90 and the barbs end at 100, 10 to each side.
  auto arrowAbove = [&] {
    Line(dc, {mx, T}, {mx, T - h / 2});
    dc.LineTo({mx + w / 4, T - h / 2 + w / 4});
    Line(dc, {mx, T - h / 2}, {mx - w / 4, T - h / 2 + w / 4});
  };
  // The arms end half a width outside the box: for a box from 0 to 40 they reach 60 on the right
  // or -20 on the left.
  auto bracket = [&](int32_t to) {
    dc.Rectangle(rect);
    Line(dc, {mx, T}, {mx, T - h / 2});
    dc.LineTo({to, T - h / 2});
    Line(dc, {mx, B}, {mx, B + h / 2});
    dc.LineTo({to, B + h / 2});
  };

  switch (row.glyph) {
    case G::kCrossOrLabelledBox:
      if (m_pNode && m_pNode->covered == 1)
        crossBox();
      else
        DrawLabelledBox(dc, kind);
      // Returns instead of breaking, so the shared "#" and mark steps below are skipped;
      // DrawLabelledBox has called DrawMark itself.
      return;
    case G::kDiamondWithLine:
      dc.Polygon({{mx, T}, {R, my}, {mx, B}, {L, my}});
      Line(dc, {mx, T}, {mx, B});
      break;
    case G::kRectRising:
      dc.Rectangle(rect);
      rising();
      break;
    case G::kCrossBox: crossBox(); break;
    case G::kChevronBox:
      dc.Rectangle(rect);
      Line(dc, {L, T}, {mx, my});
      dc.LineTo({L, B});
      break;
    case G::kBracketRight: bracket(mx + w); break;
    case G::kBracketLeft: bracket(mx - w); break;
    case G::kRectArrow:
      dc.Rectangle(rect);
      arrowAbove();
      break;
    case G::kTriangle: dc.Polygon({{mx, T}, {R, B}, {L, B}}); break;
    case G::kDiamond: dc.Polygon({{mx, T}, {R, my}, {mx, B}, {L, my}}); break;
    case G::kBeam:
      dc.Rectangle(rect);
      Line(dc, {L, T - h / 2}, {R, T - h / 2});
      Line(dc, {mx, T - h / 2}, {mx, B + h / 2});
      Line(dc, {L, B + h / 2}, {R, B + h / 2});
      break;
    case G::kIncomingJump:
      dc.Rectangle(rect);
      // Multiples of the halved height keep the points aligned despite integer division. With
      // height 5 the bar runs from 8 to 4 above the top, and the next line leads to 6 above it.
      Line(dc, {R - w / 4, T - 4 * (h / 2)}, {R - w / 4, T - 2 * (h / 2)});
      dc.LineTo({mx, T - 3 * (h / 2)});
      dc.LineTo({mx, T});
      dc.LineTo({mx + w / 4, T - h / 2});
      Line(dc, {mx, T}, {mx - w / 4, T - h / 2});
      break;
    case G::kTBars:
      crossBox();
      Line(dc, {mx, T}, {mx, T - h / 2});
      dc.LineTo({mx - w / 4, T - h / 2});
      dc.LineTo({mx + w / 4, T - h / 2});
      Line(dc, {mx, B}, {mx, B + h / 2});
      dc.LineTo({mx - w / 4, B + h / 2});
      dc.LineTo({mx + w / 4, B + h / 2});
      break;
    case G::kRectRisingArrow:
      dc.Rectangle(rect);
      rising();
      arrowAbove();
      break;
    case G::kRectFalling:
      dc.Rectangle(rect);
      falling();
      break;
    case G::kNothing:
    case G::kFilledBox: return;
  }
  // Comes after the glyph so that the "#" lies on top of the shape.
  if (std::find(row.hashKinds.begin(), row.hashKinds.end(), kind) != row.hashKinds.end())
    CentredText(dc, rect, "#");
  if (row.mark) DrawMark(dc);
}

}  // namespace mvshell
