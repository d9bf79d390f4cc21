#include "mvshell/zoom_view.h"

#include <QResizeEvent>
#include <algorithm>
#include <cstdlib>

#include "mvshell/draw_tools.h"
#include "winkit/app.h"
#include "winkit/command.h"
#include "winkit/recording.h"

namespace mvshell {

WINKIT_IMPLEMENT_DYNAMIC(CZoomView, winkit::View)
WINKIT_IMPLEMENT_DYNAMIC(CMrvView, CZoomView)

namespace {

winkit::Rect Normalized(const winkit::Rect& r) {
  return {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
          std::max(r.top, r.bottom)};
}

}  // namespace

winkit::Size NormalizeExtent(winkit::Size extent) {
  const int32_t larger = std::max(extent.cx, extent.cy);
  if (larger == 0) return {};
  const double factor = 10000.0 / larger;
  return {winkit::ClampCoord(std::trunc(extent.cx * factor)),
          winkit::ClampCoord(std::trunc(extent.cy * factor))};
}

winkit::Size ShrinkExtent(winkit::Size extent) {
  return {winkit::ClampCoord(std::trunc(extent.cx * 0.07)),
          winkit::ClampCoord(std::trunc(extent.cy * 0.07))};
}

void CScrollBarInfo::SetPos(int64_t value) {
  const int64_t last = std::max<int64_t>(min, int64_t{max} - std::max(page - 1, 0));
  pos = LogicalCoord(std::clamp<int64_t>(value, min, last));
}

CZoomView::CZoomView() {
  OnCommand(kCommandFullClip, [this](winkit::Command&) { ZoomToFit(); });
  OnCommand(kCommandRetainProportions, [this](winkit::Command&) {
    m_bScreenProportional = m_bScreenProportional ? 0 : 1;
    ZoomToFit();
  });
  CommandTarget::OnUpdate(kCommandRetainProportions, [this](winkit::CmdUI& ui) {
    ui.SetCheck(m_bScreenProportional ? 1 : 0);
  });
  OnCommand(kCommandScaleWithWindow, [this](winkit::Command&) {
    m_bScaleWithWindow = m_bScaleWithWindow ? 0 : 1;
    if (m_bScaleWithWindow) {
      const winkit::Size client = ClientSize();
      ZoomToRect({0, 0, client.cx, client.cy});
    }
  });
  CommandTarget::OnUpdate(kCommandScaleWithWindow,
                          [this](winkit::CmdUI& ui) { ui.SetCheck(m_bScaleWithWindow ? 1 : 0); });
}

winkit::Size CZoomView::ClientSize() const { return {width(), height()}; }

void CZoomView::OnInitialUpdate() {
  winkit::View::OnInitialUpdate();
  ZoomToFit();
}

void CZoomView::ZoomToFit() {
  const winkit::Rect r = GetDrawingRect();
  m_origin = {r.left, r.top};
  m_windowExt = {LogicalCoord(r.Width()), LogicalCoord(r.Height())};
  const winkit::Size client = ClientSize();
  m_viewportExt = {std::max(client.cx, 1), std::max(client.cy, 1)};
  update();
}

void CZoomView::OnPrepareDC(winkit::DC& dc, winkit::PrintInfo* info) {
  if (dc.IsPrinting())
    PreparePrinting(dc);
  else if (m_windowExt.cx == 0 && m_windowExt.cy == 0)
    return;
  else
    PrepareScreen(dc);
  winkit::View::OnPrepareDC(dc, info);
}

void CZoomView::PrepareScreen(winkit::DC& dc) {
  dc.SetMapMode(m_bScreenProportional ? winkit::kMmIsotropic : winkit::kMmAnisotropic);
  dc.SetWindowExt(m_windowExt);
  dc.SetWindowOrg(m_origin);
  dc.SetViewportExt(m_viewportExt);
  const winkit::Size client = ClientSize();
  const winkit::Size logical = DeviceToLogical(dc, client);
  m_clientLogical = {std::abs(logical.cx), std::abs(logical.cy)};
  ClampOrigin();
  dc.SetWindowOrg(m_origin);
}

void CZoomView::PreparePrinting(winkit::DC& dc) {
  dc.SetMapMode(m_bPrintProportional ? winkit::kMmIsotropic : winkit::kMmAnisotropic);
  const winkit::Rect r = GetDrawingRect();
  const int32_t w = LogicalCoord(r.Width());
  const int32_t h = LogicalCoord(r.Height());
  dc.SetWindowExt({w, h});
  const winkit::Size reserve = GetPrintReserve(dc);
  const int32_t e = LogicalCoord(int64_t{dc.GetDeviceCaps(winkit::kHorzRes)} - reserve.cx);
  const int32_t f = LogicalCoord(int64_t{dc.GetDeviceCaps(winkit::kVertRes)} - reserve.cy);
  int32_t slackX = 0;
  int32_t slackY = 0;
  if (m_bPrintProportional && w > 0 && h > 0 && e > 0 && f > 0) {
    const float aspect = static_cast<float>(w) / static_cast<float>(h);
    const float page = static_cast<float>(e) / static_cast<float>(f);
    if (aspect > page) slackY = f - static_cast<int32_t>(static_cast<float>(e) / aspect);
    if (aspect < page) slackX = e - static_cast<int32_t>(static_cast<float>(f) * aspect);
  }
  dc.SetViewportExt({e, f});
  const winkit::Size reserveLogical = DeviceToLogical(dc, reserve);
  const winkit::Size slackLogical = DeviceToLogical(dc, {slackX, slackY});
  dc.SetWindowOrg({LogicalCoord(-((int64_t{slackLogical.cx} + reserveLogical.cx) / 2)),
                   LogicalCoord(-((int64_t{slackLogical.cy} + reserveLogical.cy) / 2))});
}

void CZoomView::ClampOrigin() {
  const winkit::Rect r = GetDrawingRect();
  int64_t x = std::min<int64_t>(m_origin.x, int64_t{r.right} - m_clientLogical.cx);
  int64_t y = std::min<int64_t>(m_origin.y, int64_t{r.bottom} - m_clientLogical.cy);
  x = std::max<int64_t>(x, r.left);
  y = std::max<int64_t>(y, r.top);
  m_origin = {LogicalCoord(x), LogicalCoord(y)};
}

void CZoomView::UpdateScrollBars() {
  const winkit::Rect r = GetDrawingRect();
  auto set = [](CScrollBarInfo& bar, int32_t low, int32_t high, int32_t page, int32_t pos) {
    bar.min = low;
    bar.max = LogicalCoord(int64_t{high} - 1);
    bar.page = page;
    bar.SetPos(pos);
    bar.track = bar.pos;
    bar.disabled = int64_t{bar.max} - bar.min + 1 <= page;
  };
  set(m_hBar, r.left, r.right, m_clientLogical.cx, m_origin.x);
  set(m_vBar, r.top, r.bottom, m_clientLogical.cy, m_origin.y);
}

void CZoomView::Scroll(int code, bool horizontal) {
  CScrollBarInfo& bar = ScrollBar(horizontal);
  const int64_t step = std::max(bar.page / 10, 1);
  int64_t pos = bar.pos;
  switch (code) {
    case kScrollLineUp: pos -= step; break;
    case kScrollLineDown: pos += step; break;
    case kScrollPageUp: pos -= bar.page; break;
    case kScrollPageDown: pos += bar.page; break;
    case kScrollThumbTrack: pos = bar.track; break;
    case kScrollTop: pos = bar.min; break;
    case kScrollBottom: pos = bar.max; break;
    default: break;
  }
  bar.SetPos(pos);
  // The picture is redrawn once, when the user lets go.
  if (code != kScrollEnd) return;
  int32_t& origin = horizontal ? m_origin.x : m_origin.y;
  if (bar.pos != origin) {
    origin = bar.pos;
    update();
  }
}

winkit::DeviceInfo CZoomView::ClientDeviceInfo() const {
  winkit::DeviceInfo info;
  info.horzRes = std::max(width(), 1);
  info.vertRes = std::max(height(), 1);
  return info;
}

bool CZoomView::ZoomToRect(const winkit::Rect& client) {
  const winkit::Rect r = GetDrawingRect();
  const winkit::FixedFontMetrics metrics;
  winkit::RecordingDC dc(ClientDeviceInfo(), metrics);
  OnPrepareDC(dc, nullptr);
  const winkit::Rect logical = IntersectRects(Normalized(dc.DPtoLP(client)), r);
  if (logical.Width() <= 0 || logical.Height() <= 0) return false;
  const winkit::Rect device = Normalized(dc.LPtoDP(r));
  if (2 * (device.Width() + device.Height()) > kDeviceLimit) return false;
  m_origin = {logical.left, logical.top};
  m_windowExt = {LogicalCoord(logical.Width()), LogicalCoord(logical.Height())};
  return true;
}

bool CZoomView::ZoomToBand(const winkit::Rect& band) {
  const winkit::Rect n = Normalized(band);
  if (n.Width() <= 10 || n.Height() <= 10 || !ZoomToRect(n)) return false;
  update();
  return true;
}

void CZoomView::paintEvent(QPaintEvent* event) {
  // While panning the preview stays on screen.
  if (m_nMouseState == 2) return;
  winkit::View::paintEvent(event);
  UpdateScrollBars();
}

void CZoomView::resizeEvent(QResizeEvent* event) {
  winkit::View::resizeEvent(event);
  if (m_bScaleWithWindow)
    m_viewportExt = {std::max(event->size().width(), 1), std::max(event->size().height(), 1)};
}

CMrvView::CMrvView() = default;

winkit::Size CMrvView::GetPrintReserve(const winkit::DC& printer) const {
  const int32_t v = printer.GetDeviceCaps(winkit::kVertRes);
  return {(4 * v) / 200, 2 * (v / 200 + v / 20)};
}

void CMrvView::RefreshView() {
  Refresh();
  RefreshContents();
}

void CMrvView::OnInitialUpdate() {
  RefreshView();
  CZoomView::OnInitialUpdate();
}

void CMrvView::OnUpdate(winkit::View* sender, int64_t hint, winkit::Object* hintObject) {
  RefreshView();
  CZoomView::OnUpdate(sender, hint, hintObject);
}

void CMrvView::OnActivateView(bool activate, winkit::View* activated, winkit::View* deactivated) {
  CZoomView::OnActivateView(activate, activated, deactivated);
  if (activate) {
    UpdateFrameMenu(*this);
    RefreshSelectorBar();
  }
}

bool CMrvView::OnPreparePrinting(winkit::PrintInfo& info) {
  info.maxPage = 1;
  return CZoomView::OnPreparePrinting(info);
}

void CMrvView::OnPrint(winkit::DC& dc, winkit::PrintInfo& info) {
  PrintPageFrame(dc, info, this);
  CZoomView::OnPrint(dc, info);
}

bool CMrvView::RouteCommand(winkit::Command& command) {
  // Passed on: the document and other views see it too.
  if (command.Id() == kNotifyWorkspaceModified && DependsOnWorkspace()) OnContextChanged();
  return CZoomView::RouteCommand(command);
}

std::optional<winkit::Picture> CMrvView::CreateMetafile() {
  const winkit::Rect r = GetDrawingRect();
  const winkit::Size extent{LogicalCoord(r.Width()), LogicalCoord(r.Height())};
  if (extent.cx <= 0 || extent.cy <= 0) return std::nullopt;
  const winkit::FixedFontMetrics fixed;
  const winkit::Document* document = winkit::View::GetDocument();
  winkit::PictureDC dc(winkit::DeviceInfo{}, document ? document->App().Metrics() : fixed);
  dc.SetMapMode(winkit::kMmAnisotropic);
  dc.SetWindowOrg({r.left, r.top});
  dc.SetWindowExt(extent);
  dc.SetViewportOrg({0, 0});
  const winkit::Size picture = ShrinkExtent(NormalizeExtent(extent));
  dc.SetViewportExt({std::max(picture.cx, 1), std::max(picture.cy, 1)});
  OnDraw(dc);
  return dc.Finish();
}

}  // namespace mvshell
