/*
 * Supplies the shared part of the Kiviat views and the helper that carries out one drawing pass.
 * The view draws the rings from the application's display settings and turns axis values into
 * points through the scale and geometry. A pass remembers the pen and brush, prepares tools for
 * the three value states, draws lines and markers, and puts pen and brush back when it is
 * destroyed.
 */
#include "mvshell/kiviat_view.h"

#include "mvshell/app.h"
#include "mvshell/paths.h"
#include "mvviewer/text.h"

namespace mvshell {

WINKIT_IMPLEMENT_DYNAMIC(CKiviatView, CMrvView)

namespace {

constexpr unsigned kStringLabelFace = 17003;  // "Times New Roman"

// Null while the view has no document or the application is not a CViewerApp. The callers then
// skip the rings, assume colour, or use the empty attribute.
const CDisplaySettings* SettingsOf(const winkit::View& view) {
  const winkit::Document* document = view.GetDocument();
  const auto* app = document ? dynamic_cast<const CViewerApp*>(&document->App()) : nullptr;
  return app ? &app->GetDisplaySettings() : nullptr;
}

}  // namespace

// The geometry is fetched at construction, so a later change of g_bKiviatTable does not by itself
// move the diagram of an existing view.
CKiviatView::CKiviatView() : m_geometry(CKiviatGeometry::Current()) {}

void CKiviatView::OnDraw(winkit::DC& dc) {
  if (const CDisplaySettings* settings = SettingsOf(*this))
    DrawKiviatRings(dc, *settings, BlackAndWhite(), m_geometry);
}

void CKiviatView::GetContentsAsText(std::string& text) const { m_data.Legend().GetText(text); }

bool CKiviatView::BlackAndWhite() const {
  const CDisplaySettings* settings = SettingsOf(*this);
  return settings && settings->blackAndWhite;
}

const CDrawAttribute& CKiviatView::Attribute(uint32_t id) const {
  const CDisplaySettings* settings = SettingsOf(*this);
  return settings ? settings->GetDrawAttribute(id) : CDisplaySettings::EmptyAttribute();
}

// Built afresh from the axis on each call; the limits must already differ, which GetKiviatLimits
// sees to.
CKiviatScale CKiviatView::ScaleOf(const CKiviatAxis& axis) const {
  return {axis.low, axis.high, m_geometry, static_cast<int32_t>(CKiviatGeometry::kDrawing.Width())};
}

winkit::Point CKiviatView::ValuePoint(const CKiviatAxis& axis, double angle, double value) const {
  return PointAt(angle, ScaleOf(axis).Radius(value));
}

winkit::Point CKiviatView::PointAt(double angle, double radius) const {
  return KiviatPoint(m_geometry, angle, radius);
}

// Draws with whatever pen and brush are selected, so the status tools must be chosen beforehand,
// as CKiviatPass::Marker does.
void CKiviatView::DrawMarker(winkit::DC& dc, const winkit::Point& point) const {
  const int64_t h = m_geometry.markerHalfSize;
  dc.Rectangle({LogicalCoord(point.x - h), LogicalCoord(point.y - h), LogicalCoord(point.x + h),
                LogicalCoord(point.y + h)});
}

// Printed labels take a smaller share of the drawing: a height of 3000 would give 46 on a printer
// and 100 elsewhere.
int32_t CKiviatView::LabelFontHeight(const winkit::DC& dc) {
  const auto height = static_cast<int32_t>(CKiviatGeometry::kDrawing.Height());
  return dc.IsPrinting() ? height / 65 : height / 30;
}

std::string CKiviatView::LabelFace() {
  return Narrow(mvviewer::LoadViewerString(kStringLabelFace));
}

// ---- one drawing pass

namespace {

// With keepColours, good and bad values keep their colours even in black and white; undefined ones
// still follow the setting.
uint32_t PassAttribute(int status, bool blackAndWhite, bool keepColours) {
  if (keepColours && status < 2) return status == 0 ? kAttrGoodValue : kAttrBadValue;
  return KiviatMarkerAttribute(status, blackAndWhite);
}

}  // namespace

CKiviatPass::CKiviatPass(winkit::DC& dc, const CKiviatView& view, bool keepColours)
    : dc_(dc),
      view_(view),
      oldPen_(dc.State().pen),
      oldBrush_(dc.State().brush),
      tools_{CDrawTools(dc, view.Attribute(PassAttribute(0, view.BlackAndWhite(), keepColours))),
             CDrawTools(dc, view.Attribute(PassAttribute(1, view.BlackAndWhite(), keepColours))),
             CDrawTools(dc, view.Attribute(PassAttribute(2, view.BlackAndWhite(), keepColours)))},
      labels_(dc, CKiviatGeometry::kDrawing, CKiviatView::LabelFontHeight(dc),
              CKiviatView::LabelFace()) {
  dc.SetBkMode(winkit::kTransparent);
}

CKiviatPass::~CKiviatPass() {
  dc_.SelectPen(oldPen_);
  dc_.SelectBrush(oldBrush_);
}

void CKiviatPass::Line(const winkit::Point& from, const winkit::Point& to, bool dotted) {
  // This pen stays selected afterwards, which is why Marker selects its tools again on each call.
  dc_.SelectPen(winkit::Pen{dotted ? winkit::kPenDot : winkit::kPenSolid, 0, 0});
  dc_.MoveTo(from);
  dc_.LineTo(to);
}

void CKiviatPass::Marker(const winkit::Point& point, int status) {
  // A status outside 0 to 2 uses the undefined tools instead of reading past the array.
  tools_[status < 0 || status > 2 ? 2 : status].Select();
  view_.DrawMarker(dc_, point);
}

}  // namespace mvshell
