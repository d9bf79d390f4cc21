/*
 * Helpers for drawing in logical units: they intersect rectangles, convert device sizes, shrink a
 * font to a width and select a pen and brush made from a draw attribute. SelectFontAndMeasure and
 * CDrawTools::Select change the device context and return what was selected before, so that the
 * caller can put it back.
 */
#include "mvshell/draw_tools.h"

#include <algorithm>
#include <cstdlib>

namespace mvshell {

winkit::Rect IntersectRects(const winkit::Rect& a, const winkit::Rect& b) {
  const winkit::Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                       std::min(a.bottom, b.bottom)};
  // Rectangles that merely touch do not intersect: spans 0 to 10 and 10 to 20 give left = right =
  // 10 and so an empty rectangle.
  if (r.left >= r.right || r.top >= r.bottom) return {};
  return r;
}

winkit::Size DeviceToLogical(const winkit::DC& dc, winkit::Size device) {
  const winkit::Rect r = dc.DPtoLP(winkit::Rect{0, 0, device.cx, device.cy});
  return {winkit::ClampCoord(static_cast<double>(r.Width())),
          winkit::ClampCoord(static_cast<double>(r.Height()))};
}

int32_t DevicePixels(const winkit::DC& dc, int32_t n) {
  const winkit::Size s = DeviceToLogical(dc, {n, n});
  // The result is at least 1, so a line or gap measured with it does not vanish when the mapping
  // rounds to zero.
  return std::max({std::abs(s.cx), std::abs(s.cy), 1});
}

winkit::Font SelectFontAndMeasure(winkit::DC& dc, std::string_view text, int32_t width,
                                  int32_t height, const std::string& face, int32_t minHimetric) {
  winkit::Font font;
  font.height = height;
  font.face = face;
  const winkit::Font before = dc.SelectFont(font);
  const winkit::Size ext = dc.GetTextExtent(text);
  if (ext.cx <= width || ext.cx <= 0) return before;
  // 64 bits: the product of three lengths overflows 32.
  int64_t fitted = (int64_t{width} * ext.cy * 9) / (int64_t{ext.cx} * 10);
  if (fitted == 0) fitted = 1;
  const int32_t minimum = std::abs(dc.HimetricToLP({minHimetric, minHimetric}).cy);
  // A height below the minimum is raised to it, but not past the height asked for.
  if (fitted < minimum) fitted = std::min(height, minimum);
  dc.SelectFont(before);
  font.height = static_cast<int32_t>(fitted);
  dc.SelectFont(font);
  return before;
}

CDrawTools::CDrawTools(winkit::DC& dc, const CDrawAttribute& attribute) : dc_(&dc) {
  if (attribute.m_bHasPen) {
    const CDrawAttribute::LogPen& p = attribute.m_logPen;
    int32_t width = 0;
    // A positive width stays at least 1 after conversion; otherwise the width remains 0.
    if (p.widthX > 0) width = std::max(std::abs(dc.HimetricToLP({p.widthX, p.widthX}).cx), 1);
    pen_ = winkit::Pen{static_cast<int32_t>(p.style), width, p.color};
  }
  if (attribute.m_bHasBrush) {
    const CDrawAttribute::LogBrush& b = attribute.m_logBrush;
    brush_ = winkit::Brush{static_cast<int32_t>(b.style), b.color, b.hatch};
  }
}

CDrawTools CDrawTools::Select() const {
  // A tool that is not set leaves the context alone, and the current one is recorded so that the
  // returned pair is complete.
  const winkit::Pen pen = pen_ ? dc_->SelectPen(*pen_) : dc_->State().pen;
  const winkit::Brush brush = brush_ ? dc_->SelectBrush(*brush_) : dc_->State().brush;
  return CDrawTools(*dc_, pen, brush);
}

}  // namespace mvshell
