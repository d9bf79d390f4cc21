#include "mvshell/draw_tools.h"

#include <algorithm>
#include <cstdlib>

namespace mvshell {

winkit::Size DeviceToLogical(const winkit::DC& dc, winkit::Size device) {
  const winkit::Rect r = dc.DPtoLP(winkit::Rect{0, 0, device.cx, device.cy});
  return {winkit::ClampCoord(static_cast<double>(r.Width())),
          winkit::ClampCoord(static_cast<double>(r.Height()))};
}

int32_t DevicePixels(const winkit::DC& dc, int32_t n) {
  const winkit::Size s = DeviceToLogical(dc, {n, n});
  return std::max({std::abs(s.cx), std::abs(s.cy), 1});
}

CDrawTools::CDrawTools(winkit::DC& dc, const CDrawAttribute& attribute) : dc_(&dc) {
  if (attribute.m_bHasPen) {
    const CDrawAttribute::LogPen& p = attribute.m_logPen;
    int32_t width = 0;
    if (p.widthX > 0) width = std::max(std::abs(dc.HimetricToLP({p.widthX, p.widthX}).cx), 1);
    pen_ = winkit::Pen{static_cast<int32_t>(p.style), width, p.color};
  }
  if (attribute.m_bHasBrush) {
    const CDrawAttribute::LogBrush& b = attribute.m_logBrush;
    brush_ = winkit::Brush{static_cast<int32_t>(b.style), b.color, b.hatch};
  }
}

CDrawTools CDrawTools::Select() const {
  const winkit::Pen pen = pen_ ? dc_->SelectPen(*pen_) : dc_->State().pen;
  const winkit::Brush brush = brush_ ? dc_->SelectBrush(*brush_) : dc_->State().brush;
  return CDrawTools(*dc_, pen, brush);
}

}  // namespace mvshell
