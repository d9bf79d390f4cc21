/*
 * Shows a drawing through a zoomable, scrollable window and maps the same drawing to a printed
 * page or a clipboard picture. The visible part is held as a logical origin and window extent
 * mapped onto a viewport in pixels; zooming, panning and scrolling change these and ask for a
 * repaint, and OnPrepareDC turns them into a device context's mapping. Preparing a screen context
 * also writes state: it stores the visible logical size and clamps the origin, and the scroll bars
 * are filled from both. Coordinate conversions therefore go through OnPrepareDC on a throwaway
 * recording context, so that they match what is painted. CMrvView adds printing, copying and links
 * to a companion table and an enclosing splitter.
 */
#include "mvshell/zoom_view.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QRubberBand>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QWheelEvent>
#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "mvshell/app.h"
#include "mvshell/cursor_picture.h"
#include "mvshell/draw_tools.h"
#include "mvshell/splitter.h"
#include "winkit/app.h"
#include "winkit/command.h"
#include "winkit/cursors.h"
#include "winkit/print.h"
#include "winkit/qt_dc.h"
#include "winkit/recording.h"

namespace mvshell {

WINKIT_IMPLEMENT_DYNAMIC(CZoomView, winkit::View)
WINKIT_IMPLEMENT_DYNAMIC(CMrvView, CZoomView)

namespace {

// Puts the edges in ascending order. A band dragged up or left, or a mapping that flips an axis,
// gives right < left: {50, 40, 10, 5} becomes {10, 5, 50, 40}.
winkit::Rect Normalized(const winkit::Rect& r) {
  return {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
          std::max(r.top, r.bottom)};
}

// Sizes only: nothing is drawn with them.
const winkit::FontMetrics& FixedMetrics() {
  // Static because the function hands out a reference that must outlive the call.
  static const winkit::FixedFontMetrics metrics;
  return metrics;
}

constexpr CursorPicture kPanPicture = {
    "                                ", "                                ",
    "                                ", "             XX  XX             ",
    "            X..XX..X            ", "            X..XX..X XX         ",
    "         XX X..XX..XX..X        ", "        X..XX..XX..XX..X        ",
    "        X..XX..XX..XX..X        ", "        X..XX..XX..XX..X        ",
    "        X..XX..XX..XX..X        ", "        X..XX..XX..XX..X        ",
    "        X..XX..XX..XX..X        ", "   XX   X..XX..XX..XX..X        ",
    "  X..X  X..XX..XX..XX..X        ", "  X...X X..............X        ",
    "   X...XX..............X        ", "    X..................X        ",
    "     X.................X        ", "      X................X        ",
    "       X...............X        ", "        X..............X        ",
    "        X..............X        ", "        X..............X        ",
    "         X............X         ", "          XXXXXXXXXXXX          ",
    "                                ", "                                ",
    "                                ", "                                ",
    "                                ", "                                ",
};

// Two strings a line, so the plus crosses at column 12 of row 12, counted from 0.
// RegisterZoomCursors passes that point separately; moving the drawing means changing it there
// too.
constexpr CursorPicture kZoomInPicture = {
    "                                ", "                                ",
    "                                ", "         XXXXXXX                ",
    "       XXXXXXXXXXX              ", "      XXXX.....XXXX             ",
    "     XXX.........XXX            ", "    XXX...........XXX           ",
    "    XX......X......XX           ", "   XXX......X......XXX          ",
    "   XX.......X.......XX          ", "   XX.......X.......XX          ",
    "   XX...XXXXXXXXX...XX          ", "   XX.......X.......XX          ",
    "   XX.......X.......XX          ", "   XXX......X......XXX          ",
    "    XX......X......XX           ", "    XXX...........XXX           ",
    "     XXX.........XXXXX          ", "      XXXX.....XXXXXXXX         ",
    "       XXXXXXXXXXXXXXXXX        ", "         XXXXXXX  XXXXXXX       ",
    "                   XXXXXXX      ", "                    XXXXXXX     ",
    "                     XXXXXXX    ", "                      XXXXXXX   ",
    "                       XXXXXXX  ", "                        XXXXXX  ",
    "                         XXXX   ", "                                ",
    "                                ", "                                ",
};

}  // namespace

void RegisterZoomCursors(winkit::CursorTable& cursors) {
  // The hand's palm and the lens's centre.
  if (auto pan = MakePictureCursor(kPanPicture, {15, 15})) cursors.Add(kCursorPan, *pan);
  if (auto zoom = MakePictureCursor(kZoomInPicture, {12, 12})) cursors.Add(kCursorZoomIn, *zoom);
}

uint32_t MouseFlags(Qt::KeyboardModifiers modifiers) {
  uint32_t flags = 0;
  if (modifiers & Qt::ShiftModifier) flags |= kMouseShift;
  if (modifiers & Qt::ControlModifier) flags |= kMouseControl;
  if (modifiers & Qt::AltModifier) flags |= kMouseAlt;
  return flags;
}

// Scales both sides by one factor so that the larger becomes 10000, dropping fractions: 400 by 200
// has the factor 25 and gives 10000 by 5000.
winkit::Size NormalizeExtent(winkit::Size extent) {
  const int32_t larger = std::max(extent.cx, extent.cy);
  // Keeps the division below from dividing by zero.
  if (larger == 0) return {};
  const double factor = 10000.0 / larger;
  return {winkit::ClampCoord(std::trunc(extent.cx * factor)),
          winkit::ClampCoord(std::trunc(extent.cy * factor))};
}

// Takes 7% of each side, cutting fractions: 10000 by 5000 becomes 700 by 350. A side under 15
// comes out as 0, which MapDrawingToPicture has to raise again.
winkit::Size ShrinkExtent(winkit::Size extent) {
  return {winkit::ClampCoord(std::trunc(extent.cx * 0.07)),
          winkit::ClampCoord(std::trunc(extent.cy * 0.07))};
}

// The highest position that still shows a full page. With min 0, max 999 and page 200 it is 800; a
// page larger than the range gives min, and a page of 0 or 1 gives max.
int32_t CScrollBarInfo::LastPos() const {
  return LogicalCoord(std::max<int64_t>(min, int64_t{max} - std::max(page - 1, 0)));
}

// Takes 64 bits so that a caller can add a step or page to a position near the 32-bit limit and
// have the sum clamped instead of overflowing.
void CScrollBarInfo::SetPos(int64_t value) {
  pos = LogicalCoord(std::clamp<int64_t>(value, min, LastPos()));
}

// Both bars are children of the view, so Qt deletes them with it. m_pHBarShown is initialized from
// m_pOwnHBar, which therefore has to be declared before it in the class.
CZoomView::CZoomView()
    : m_pOwnHBar(new QScrollBar(Qt::Horizontal, this)),
      m_pOwnVBar(new QScrollBar(Qt::Vertical, this)),
      m_pHBarShown(m_pOwnHBar) {
  // The bars stay hidden until OnInitialUpdate; ClientSize gives up room only for a bar that isn't
  // hidden.
  m_pOwnHBar->hide();
  m_pOwnVBar->hide();
  ConnectBar(*m_pOwnHBar, true);
  ConnectBar(*m_pOwnVBar, false);
  OnCommand(kCommandFullClip, [this](winkit::Command&) { ZoomToFit(); });
  OnCommand(kCommandRetainProportions, [this](winkit::Command&) {
    m_bScreenProportional = m_bScreenProportional ? 0 : 1;
    // The window is fitted again because the old extents were chosen under the other mapping mode.
    ZoomToFit();
  });
  // Qualified because OnUpdate is also the name of the view's three-argument change notification,
  // which would hide this registration.
  CommandTarget::OnUpdate(kCommandRetainProportions, [this](winkit::CmdUI& ui) {
    ui.SetCheck(m_bScreenProportional ? 1 : 0);
  });
  OnCommand(kCommandScaleWithWindow, [this](winkit::Command&) {
    m_bScaleWithWindow = m_bScaleWithWindow ? 0 : 1;
    if (m_bScaleWithWindow) {
      const winkit::Size client = ClientSize();
      // Takes the part visible at this moment as the window extent. From then on ClientChanged
      // stretches the viewport with the window, so the same part stays in view at a changing
      // scale.
      ZoomToRect({0, 0, client.cx, client.cy});
    }
  });
  CommandTarget::OnUpdate(kCommandScaleWithWindow,
                          [this](winkit::CmdUI& ui) { ui.SetCheck(m_bScaleWithWindow ? 1 : 0); });
}

CZoomView::~CZoomView() = default;

// The bars lie inside this widget, so the drawing area is what they leave: 400 pixels wide with a
// 16 pixel vertical bar gives 384. isHidden is used rather than isVisible because it also answers
// correctly before the view itself is on screen.
winkit::Size CZoomView::ClientSize() const {
  const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  const int w = width() - (m_pOwnVBar->isHidden() ? 0 : extent);
  const int h = height() - (m_pOwnHBar->isHidden() ? 0 : extent);
  return {std::max(w, 0), std::max(h, 0)};
}

// Describes the client area as a device for the recording contexts, at least 1 by 1 even when the
// window has shrunk to nothing.
winkit::DeviceInfo CZoomView::ClientInfo() const {
  const winkit::Size client = ClientSize();
  winkit::DeviceInfo info;
  info.horzRes = std::max(client.cx, 1);
  info.vertRes = std::max(client.cy, 1);
  return info;
}

QScrollBar& CZoomView::ScrollBarWidget(bool horizontal) const {
  if (!horizontal) return *m_pOwnVBar;
  // m_pHBarShown becomes null when a borrowed bar is destroyed; the view's own bar then stands in.
  return m_pHBarShown ? *m_pHBarShown : *m_pOwnHBar;
}

void CZoomView::ConnectBar(QScrollBar& bar, bool horizontal) {
  // Passing this as the context ends the connection with the view and lets UseHorizontalBar drop
  // it with disconnect(this). actionTriggered reports user actions, not setValue, so PushBar does
  // not come back here.
  QObject::connect(&bar, &QAbstractSlider::actionTriggered, this,
                   [this, horizontal](int action) { OnBarAction(horizontal, action); });
  // The redraw comes when the button is let go.
  bar.installEventFilter(this);
}

// Switches horizontal scrolling to a bar outside the view, or back to the view's own bar when
// other is null. Calling it again with the same bar only renews layout and values.
void CZoomView::UseHorizontalBar(QScrollBar* other) {
  QScrollBar* target = other ? other : m_pOwnHBar;
  if (target != m_pHBarShown) {
    // The own bar keeps the connection made in the constructor, so only a borrowed one is detached
    // here and attached below. Connecting the own bar again would scroll twice for each action.
    if (m_pHBarShown && m_pHBarShown != m_pOwnHBar) {
      m_pHBarShown->disconnect(this);
      m_pHBarShown->removeEventFilter(this);
    }
    if (target != m_pOwnHBar) ConnectBar(*target, true);
    m_pHBarShown = target;
  }
  // Showing or hiding this bar changes ClientSize, so the layout has to follow it.
  m_pOwnHBar->setVisible(m_bZoomEnabled != 0 && target == m_pOwnHBar);
  ClientChanged();
  PushBar(true);
}

// Copies the kept scroll state into the widget. Qt's maximum is the last reachable position, not
// the end of the range, hence LastPos instead of max.
void CZoomView::PushBar(bool horizontal) {
  QScrollBar& widget = ScrollBarWidget(horizontal);
  const CScrollBarInfo& bar = ScrollBar(horizontal);
  // Without this, setRange and setValue would send out intermediate values while the widget is
  // only half updated.
  const QSignalBlocker quiet(widget);
  widget.setRange(bar.min, bar.LastPos());
  widget.setPageStep(std::max(bar.page, 1));
  widget.setSingleStep(std::max(bar.page / 10, 1));
  widget.setValue(bar.pos);
  widget.setEnabled(!bar.disabled);
}

void CZoomView::OnBarAction(bool horizontal, int action) {
  int code = kScrollEnd;
  switch (action) {
    case QAbstractSlider::SliderSingleStepSub: code = kScrollLineUp; break;
    case QAbstractSlider::SliderSingleStepAdd: code = kScrollLineDown; break;
    case QAbstractSlider::SliderPageStepSub: code = kScrollPageUp; break;
    case QAbstractSlider::SliderPageStepAdd: code = kScrollPageDown; break;
    case QAbstractSlider::SliderToMinimum: code = kScrollTop; break;
    case QAbstractSlider::SliderToMaximum: code = kScrollBottom; break;
    case QAbstractSlider::SliderMove:
      // When actionTriggered arrives, sliderPosition already has the dragged position while value
      // still has the old one.
      ScrollBar(horizontal).track = ScrollBarWidget(horizontal).sliderPosition();
      code = kScrollThumbTrack;
      break;
    // Other actions leave the bar as it is.
    default: return;
  }
  Scroll(code, horizontal);
}

bool CZoomView::eventFilter(QObject* watched, QEvent* event) {
  // The event type first: a bar being destroyed still sends events, and comparing it with the
  // guarded pointer would cast an object that is no longer a scroll bar.
  const QEvent::Type type = event->type();
  if (type != QEvent::MouseButtonRelease && type != QEvent::Wheel)
    return winkit::View::eventFilter(watched, event);
  // Either bar may be watched; objects that are neither go to the base class.
  const bool vertical = watched == m_pOwnVBar;
  if (!vertical && watched != m_pOwnHBar && watched != m_pHBarShown)
    return winkit::View::eventFilter(watched, event);
  if (type == QEvent::MouseButtonRelease) {
    // Commits the scroll to the origin. The filter returns false afterwards, so the bar still sees
    // the release and ends its own drag.
    Scroll(kScrollEnd, !vertical);
  } else {
    // A notch is a line, and the end of a scroll.
    const QPoint delta = static_cast<QWheelEvent*>(event)->angleDelta();
    // Falls back to the sideways delta, for wheels and touchpads that report only that.
    const int d = delta.y() != 0 ? delta.y() : delta.x();
    if (d != 0) {
      Scroll(d > 0 ? kScrollLineUp : kScrollLineDown, !vertical);
      Scroll(kScrollEnd, !vertical);
    }
    // Consumed, or the bar would scroll by its own wheel step as well.
    return true;
  }
  return false;
}

// Places the bars along the right and bottom edges of the client area. Unless scaling with the
// window is on, the viewport extent stays, so a larger window shows more of the drawing at the
// same scale.
void CZoomView::ClientChanged() {
  const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  const winkit::Size client = ClientSize();
  m_pOwnVBar->setGeometry(client.cx, 0, extent, client.cy);
  m_pOwnHBar->setGeometry(0, client.cy, client.cx, extent);
  if (m_bScaleWithWindow) m_viewportExt = {std::max(client.cx, 1), std::max(client.cy, 1)};
}

void CZoomView::OnInitialUpdate() {
  winkit::View::OnInitialUpdate();
  // Visibility comes first, since ClientChanged and ZoomToFit both measure the area that the
  // visible bars leave.
  m_pOwnVBar->setVisible(m_bZoomEnabled != 0);
  m_pOwnHBar->setVisible(m_bZoomEnabled != 0 && m_pHBarShown == m_pOwnHBar);
  ClientChanged();
  ZoomToFit();
}

// Makes the whole drawing the window and the whole client area the viewport. The viewport is at
// least 1 by 1, so the mapping never has a zero viewport side.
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

// Sets the mapping from the current zoom, and on the way updates m_clientLogical and m_origin.
// Code that only wants to convert a point triggers this too.
void CZoomView::PrepareScreen(winkit::DC& dc) {
  dc.SetMapMode(m_bScreenProportional ? winkit::kMmIsotropic : winkit::kMmAnisotropic);
  // The window extent goes in before the viewport extent, the order GDI's isotropic mode needs to
  // fit the second to the first.
  dc.SetWindowExt(m_windowExt);
  dc.SetWindowOrg(m_origin);
  dc.SetViewportExt(m_viewportExt);
  const winkit::Size client = ClientSize();
  const winkit::Size logical = DeviceToLogical(dc, client);
  // Absolute values, because a flipped axis gives negative sizes and ClampOrigin subtracts these
  // as lengths.
  m_clientLogical = {std::abs(logical.cx), std::abs(logical.cy)};
  // Clamping needs the logical client size, which is known only once the extents are set; so the
  // origin is set a second time.
  ClampOrigin();
  dc.SetWindowOrg(m_origin);
}

// Maps the whole drawing onto the page less the reserve, whatever the zoom on screen, and centres
// it there.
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
  // A zero width or height on either side would make the ratios below meaningless or divide by
  // zero; no slack is then computed.
  if (m_bPrintProportional && w > 0 && h > 0 && e > 0 && f > 0) {
    const float aspect = static_cast<float>(w) / static_cast<float>(h);
    const float page = static_cast<float>(e) / static_cast<float>(f);
    // A drawing wider than the page in proportion leaves room in height. For 200 by 100 on 1000 by
    // 1000 the ratios are 2 and 1, so it prints 500 high and slackY is 500.
    if (aspect > page) slackY = f - static_cast<int32_t>(static_cast<float>(e) / aspect);
    if (aspect < page) slackX = e - static_cast<int32_t>(static_cast<float>(f) * aspect);
  }
  dc.SetViewportExt({e, f});
  const winkit::Size reserveLogical = DeviceToLogical(dc, reserve);
  const winkit::Size slackLogical = DeviceToLogical(dc, {slackX, slackY});
  // A negative origin pushes the drawing inwards by half of the free space. In the example above,
  // with no reserve, 500 device units at 5 per logical unit are 100, so the origin's y is -50.
  dc.SetWindowOrg({LogicalCoord(-((int64_t{slackLogical.cx} + reserveLogical.cx) / 2)),
                   LogicalCoord(-((int64_t{slackLogical.cy} + reserveLogical.cy) / 2))});
}

void CZoomView::ClampOrigin() {
  const winkit::Rect r = GetDrawingRect();
  // The far edge is applied first and the near edge last, so the near edge wins when the client
  // shows more than the drawing. For a drawing from 0 to 1000 and 400 visible, an origin of 700
  // becomes 600; with 1200 visible it becomes 0.
  int64_t x = std::min<int64_t>(m_origin.x, int64_t{r.right} - m_clientLogical.cx);
  int64_t y = std::min<int64_t>(m_origin.y, int64_t{r.bottom} - m_clientLogical.cy);
  x = std::max<int64_t>(x, r.left);
  y = std::max<int64_t>(y, r.top);
  m_origin = {LogicalCoord(x), LogicalCoord(y)};
}

// Uses the origin and logical client size left by the last PrepareScreen, so it has to run after
// one to be up to date.
void CZoomView::UpdateScrollBars() {
  const winkit::Rect r = GetDrawingRect();
  auto set = [](CScrollBarInfo& bar, int32_t low, int32_t high, int32_t page, int32_t pos) {
    bar.min = low;
    // The bar's max is inclusive while a rectangle's right and bottom are not: 0 to 1000 with a
    // page of 400 gives max 999 and a last position of 600, the same limit as in ClampOrigin.
    bar.max = LogicalCoord(int64_t{high} - 1);
    bar.page = page;
    // SetPos depends on min, max and page, so these are set before it.
    bar.SetPos(pos);
    bar.track = bar.pos;
    bar.disabled = int64_t{bar.max} - bar.min + 1 <= page;
  };
  set(m_hBar, r.left, r.right, m_clientLogical.cx, m_origin.x);
  set(m_vBar, r.top, r.bottom, m_clientLogical.cy, m_origin.y);
  PushBar(true);
  PushBar(false);
}

// Moves the bar at once but the origin only on kScrollEnd, so a drag leaves the picture alone
// until its end.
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
    // max lies beyond the last position; SetPos pulls it back to LastPos.
    case kScrollBottom: pos = bar.max; break;
    default: break;
  }
  bar.SetPos(pos);
  PushBar(horizontal);
  // The picture is redrawn once, when the user lets go.
  if (code != kScrollEnd) return;
  int32_t& origin = horizontal ? m_origin.x : m_origin.y;
  if (bar.pos != origin) {
    origin = bar.pos;
    update();
  }
}

// Makes the part of the drawing under a client rectangle the new window. On false the window
// extent is unchanged. It does not repaint; that is left to the caller.
bool CZoomView::ZoomToRect(const winkit::Rect& client) {
  const winkit::Rect r = GetDrawingRect();
  winkit::RecordingDC dc(ClientInfo(), FixedMetrics());
  OnPrepareDC(dc, nullptr);
  const winkit::Rect logical = IntersectRects(Normalized(dc.DPtoLP(client)), r);
  if (logical.Width() <= 0 || logical.Height() <= 0) return false;
  const winkit::Rect device = Normalized(dc.LPtoDP(r));
  // The perimeter of the whole drawing in pixels at the scale before this zoom: 3000 by 2000
  // counts as 10000. Once it passes the limit, further zooming is refused.
  if (2 * (device.Width() + device.Height()) > kDeviceLimit) return false;
  m_origin = {logical.left, logical.top};
  m_windowExt = {LogicalCoord(logical.Width()), LogicalCoord(logical.Height())};
  return true;
}

// Uses the same mapping as painting, without a paint in progress. As OnPrepareDC may clamp the
// origin, the function cannot be const.
winkit::Point CZoomView::ClientToLogical(winkit::Point client) {
  winkit::RecordingDC dc(ClientInfo(), FixedMetrics());
  OnPrepareDC(dc, nullptr);
  return dc.DPtoLP(client);
}

winkit::Rect CZoomView::LogicalToClient(const winkit::Rect& logical) {
  winkit::RecordingDC dc(ClientInfo(), FixedMetrics());
  OnPrepareDC(dc, nullptr);
  return Normalized(dc.LPtoDP(logical));
}

bool CZoomView::ZoomToBand(const winkit::Rect& band) {
  const winkit::Rect n = Normalized(band);
  // Bands of 10 pixels or less either way count as a click or a slip and do not zoom; 11 by 11 is
  // the smallest that can.
  if (n.Width() <= 10 || n.Height() <= 10 || !ZoomToRect(n)) return false;
  update();
  return true;
}

QCursor CZoomView::LoadCursor(uint32_t id) const {
  const winkit::Document* document = winkit::View::GetDocument();
  return document ? document->App().Cursors().Load(id) : QCursor(Qt::ArrowCursor);
}

// Starts a drag when Alt is held: with Shift a zoom band (state 1), without it a pan (state 2). It
// does nothing while another drag runs or zooming is off.
void CZoomView::OnLButtonDown(uint32_t flags, winkit::Point point) {
  if (!m_bZoomEnabled || (flags & kMouseAlt) == 0 || m_nMouseState != 0) return;
  m_trackStart = point;
  m_savedCursor.reset();
  // Saved only if the view has a cursor of its own. Otherwise EndMouseTracking unsets the cursor,
  // so the view goes back to inheriting its parent's.
  if (testAttribute(Qt::WA_SetCursor)) m_savedCursor = cursor();
  if (flags & kMouseShift) {
    m_nMouseState = 1;
    setCursor(LoadCursor(kCursorZoomIn));
    // Made on first use and kept for later drags; the view owns it as its parent.
    if (!m_pBand) m_pBand = new QRubberBand(QRubberBand::Rectangle, this);
    m_pBand->setGeometry(point.x, point.y, 0, 0);
    m_pBand->show();
  } else {
    m_nMouseState = 2;
    setCursor(LoadCursor(kCursorPan));
    Pan(point);
  }
}

// Draws the surroundings of the press point once into an image. While the drag lasts, paintEvent
// copies from it and OnDraw is not called for each move.
void CZoomView::Pan(winkit::Point point) {
  m_panSavedOrigin = m_origin;
  winkit::RecordingDC screen(ClientInfo(), FixedMetrics());
  OnPrepareDC(screen, nullptr);
  // The screen's size each way around the point: all a drag can bring into view.
  const QScreen* shown = this->screen();
  const QSize size = shown ? shown->geometry().size() : QSize(width(), height());
  // For a 1920 by 1080 screen and a press at (100, 50) this runs from (-1820, -1030) to (2020,
  // 1130), before it is cut to the drawing.
  const winkit::Rect around{point.x - size.width(), point.y - size.height(), point.x + size.width(),
                            point.y + size.height()};
  const winkit::Rect area = IntersectRects(Normalized(screen.DPtoLP(around)), GetDrawingRect());
  m_panPreviewOrigin = {area.left, area.top};
  const winkit::Rect device = Normalized(screen.LPtoDP(area));
  // At least one pixel each way, since a QImage with a zero side is null and cannot be painted on.
  QImage image(std::max(static_cast<int>(device.Width()), 1),
               std::max(static_cast<int>(device.Height()), 1), QImage::Format_RGB32);
  image.fill(Qt::white);
  if (const winkit::Document* document = winkit::View::GetDocument()) {
    const winkit::Application& app = document->App();
    const auto dc = winkit::QtDC::OnImage(image, app.Fonts(), app.Metrics());
    OnPrepareDC(*dc, nullptr);
    // Has to follow OnPrepareDC, which sets the view's own origin; the image's top left corner
    // stands for m_panPreviewOrigin instead.
    dc->SetWindowOrg(m_panPreviewOrigin);
    dc->Rectangle(GetDrawingRect());
    OnDraw(*dc);
  }
  // One bit a pixel instead of 32, for an image that may cover several screens. The threshold
  // keeps lines solid, without a dither pattern.
  m_panPreview = image.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
  update();
}

void CZoomView::MovePan(winkit::Point point) {
  winkit::RecordingDC dc(ClientInfo(), FixedMetrics());
  OnPrepareDC(dc, nullptr);
  const winkit::Size moved =
      DeviceToLogical(dc, {point.x - m_trackStart.x, point.y - m_trackStart.y});
  const winkit::Point before = m_origin;
  // Counted from the origin at the press, not from the last move, so rounding does not add up. The
  // origin goes against the mouse: at 5 pixels a unit, dragging 50 to the right takes it from 100
  // to 90.
  m_origin = {LogicalCoord(int64_t{m_panSavedOrigin.x} - moved.cx),
              LogicalCoord(int64_t{m_panSavedOrigin.y} - moved.cy)};
  ClampOrigin();
  // Dragging on against the drawing's edge changes nothing after clamping, so nothing is
  // repainted.
  if (m_origin.x != before.x || m_origin.y != before.y) {
    update();
    UpdateScrollBars();
  }
}

// Ends either kind of drag. When cancelled, a band is dropped without zooming and a pan returns to
// the origin it started from; point is then unused.
void CZoomView::EndMouseTracking(bool cancelled, winkit::Point point) {
  const int state = m_nMouseState;
  if (state == 1) {
    m_pBand->hide();
    m_nMouseState = 0;
    if (!cancelled) ZoomToBand({m_trackStart.x, m_trackStart.y, point.x, point.y});
  } else if (state == 2) {
    if (cancelled)
      m_origin = m_panSavedOrigin;
    else
      MovePan(point);
    // Cleared before the repaint, because paintEvent draws from the preview, now released, as long
    // as the state is 2.
    m_nMouseState = 0;
    m_panPreview = QImage();
    update();
    UpdateScrollBars();
  }
  if (m_savedCursor)
    setCursor(*m_savedCursor);
  else
    unsetCursor();
  m_savedCursor.reset();
}

void CZoomView::mouseMoveEvent(QMouseEvent* event) {
  const winkit::Point at{event->position().toPoint().x(), event->position().toPoint().y()};
  if (m_nMouseState == 1) {
    const winkit::Rect band = Normalized({m_trackStart.x, m_trackStart.y, at.x, at.y});
    m_pBand->setGeometry(band.left, band.top, static_cast<int>(band.Width()),
                         static_cast<int>(band.Height()));
  } else if (m_nMouseState == 2) {
    MovePan(at);
  } else {
    winkit::View::mouseMoveEvent(event);
  }
}

// Returns true when a drag is under way after the press, which tells mousePressEvent not to pass
// it on. With zooming off no drag starts, and the base class gets the press.
bool CZoomView::TakeZoomPress(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return false;
  const uint32_t flags = MouseFlags(event->modifiers());
  if ((flags & kMouseAlt) == 0) return false;
  const QPoint at = event->position().toPoint();
  OnLButtonDown(flags, {at.x(), at.y()});
  return m_nMouseState != 0;
}

void CZoomView::mousePressEvent(QMouseEvent* event) {
  if (!TakeZoomPress(event)) winkit::View::mousePressEvent(event);
}

void CZoomView::mouseReleaseEvent(QMouseEvent* event) {
  // The modifiers are not looked at, so letting go of Alt or Shift during a drag doesn't end or
  // change it.
  if (m_nMouseState != 0 && event->button() == Qt::LeftButton) {
    const QPoint at = event->position().toPoint();
    EndMouseTracking(false, {at.x(), at.y()});
    return;
  }
  winkit::View::mouseReleaseEvent(event);
}

void CZoomView::keyPressEvent(QKeyEvent* event) {
  if (m_nMouseState != 0 && event->key() == Qt::Key_Escape) {
    EndMouseTracking(true, m_trackStart);
    return;
  }
  winkit::View::keyPressEvent(event);
}

void CZoomView::paintEvent(QPaintEvent* event) {
  if (m_nMouseState == 2) {
    // Panning: the area shown before is filled, and the preview's part at the new origin is
    // copied into it; the view does not draw.
    QPainter painter(this);
    const winkit::Size client = ClientSize();
    painter.fillRect(0, 0, client.cx, client.cy, Qt::white);
    winkit::RecordingDC dc(ClientInfo(), FixedMetrics());
    OnPrepareDC(dc, nullptr);
    dc.SetWindowOrg(m_panPreviewOrigin);
    // Where the current origin lies inside the preview. With the preview starting at 0, an origin
    // of 90 and 5 pixels a unit, copying starts at pixel 450.
    const winkit::Point from = dc.LPtoDP(m_origin);
    painter.drawImage(QPoint(0, 0), m_panPreview, QRect(from.x, from.y, client.cx, client.cy));
    return;
  }
  winkit::View::paintEvent(event);
  // Comes after painting, so the bars show the origin as painting left it, clamping included.
  UpdateScrollBars();
}

void CZoomView::resizeEvent(QResizeEvent* event) {
  winkit::View::resizeEvent(event);
  ClientChanged();
}

// Table and view point at each other, so whichever goes first clears the other's pointer. The
// comparison spares a view that has since been linked to another table.
CCompanionTable::~CCompanionTable() {
  if (m_pCompanionView && m_pCompanionView->m_pLinkedTable == this)
    m_pCompanionView->m_pLinkedTable = nullptr;
}

CMrvView::CMrvView() {
  winkit::InstallPrintCommands(*this);
  OnCommand(kCommandCopyView, [this](winkit::Command&) {
    // The metafile is the fallback, used only when copying as an object fails.
    if (CopyViewAsObject(*this)) return;
    if (winkit::Clipboard* clipboard = ViewerClipboard(*this)) CopyView(*clipboard);
  });
}

CMrvView::~CMrvView() { UnlinkCompanion(); }

// A companion that is not a CCompanionTable is ignored and an existing link stays. Otherwise the
// old table is released first, so that it no longer points here.
void CMrvView::LinkCompanion(winkit::View& companion) {
  auto* table = dynamic_cast<CCompanionTable*>(&companion);
  if (!table) return;
  UnlinkCompanion();
  m_pLinkedTable = table;
  table->m_pCompanionView = this;
}

void CMrvView::UnlinkCompanion() {
  if (m_pLinkedTable && m_pLinkedTable->m_pCompanionView == this)
    m_pLinkedTable->m_pCompanionView = nullptr;
  m_pLinkedTable = nullptr;
}

void CMrvView::SyncSplitterScrollBar() {
  winkit::Splitter* splitter = EnclosingSplitter(*this);
  if (!splitter) return;
  // With a single column the splitter's shared bar serves this view; with more columns the view
  // goes back to its own.
  UseHorizontalBar(splitter->ColumnCount() == 1 ? &splitter->SharedScrollBar() : nullptr);
}

void CMrvView::resizeEvent(QResizeEvent* event) {
  CZoomView::resizeEvent(event);
  SyncSplitterScrollBar();
}

bool CMrvView::CopyView(winkit::Clipboard& clipboard) {
  const std::optional<winkit::Picture> picture = CreateMetafile();
  if (!picture) return false;
  return CopyMetafileToClipboard(clipboard, ClipboardOwnerOf(*this), *picture,
                                 GetNormalizedExtent());
}

winkit::Size CMrvView::GetNormalizedExtent() const {
  const winkit::Rect r = GetDrawingRect();
  return NormalizeExtent({LogicalCoord(r.Width()), LogicalCoord(r.Height())});
}

bool CopyMetafileToClipboard(winkit::Clipboard& clipboard, winkit::Clipboard::Owner owner,
                             const winkit::Picture& picture, winkit::Size extent) {
  if (!clipboard.Open(owner)) return false;
  // Each step runs only if the one before succeeded, while Close runs in both cases, so a failure
  // does not leave the clipboard open.
  const bool done =
      clipboard.Empty(owner) &&
      clipboard.Set(owner, winkit::kPictureFormat,
                    winkit::EncodeClipboardPicture(picture, {extent.cx, std::abs(extent.cy)}));
  clipboard.Close(owner);
  return done;
}

// Both values derive from the vertical resolution, in integer arithmetic. For 6600 the width is
// 26400 / 200 = 132 and the height 2 * (33 + 330) = 726.
winkit::Size CMrvView::GetPrintReserve(const winkit::DC& printer) const {
  const int32_t v = printer.GetDeviceCaps(winkit::kVertRes);
  return {(4 * v) / 200, 2 * (v / 200 + v / 20)};
}

void CMrvView::RefreshView() {
  Refresh();
  RefreshContents();
}

void CMrvView::OnInitialUpdate() {
  // Comes before the base class, whose ZoomToFit reads the drawing's rectangle.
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
  // PreparePrinting fits the whole drawing on the page, so there is one page at most.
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

// Maps the whole drawing to a picture of at most 700 units a side: 400 by 200 is normalized to
// 10000 by 5000 and shrunk to 700 by 350. For an empty drawing it returns false and leaves dc as
// it was.
bool MapDrawingToPicture(winkit::DC& dc, const winkit::Rect& drawing) {
  const winkit::Size extent{LogicalCoord(drawing.Width()), LogicalCoord(drawing.Height())};
  if (extent.cx <= 0 || extent.cy <= 0) return false;
  dc.SetMapMode(winkit::kMmAnisotropic);
  dc.SetWindowOrg({drawing.left, drawing.top});
  dc.SetWindowExt(extent);
  dc.SetViewportOrg({0, 0});
  const winkit::Size picture = ShrinkExtent(NormalizeExtent(extent));
  // A very thin drawing would lose a side: 1000 by 1 becomes 10000 by 10, and 7% of 10 is cut to
  // 0.
  dc.SetViewportExt({std::max(picture.cx, 1), std::max(picture.cy, 1)});
  return true;
}

std::optional<winkit::Picture> CMrvView::CreateMetafile() {
  // Stands in for the application's metrics when the view has no document. It is declared before
  // dc, so it outlives it.
  const winkit::FixedFontMetrics fixed;
  const winkit::Document* document = winkit::View::GetDocument();
  winkit::PictureDC dc(winkit::DeviceInfo{}, document ? document->App().Metrics() : fixed);
  if (!MapDrawingToPicture(dc, GetDrawingRect())) return std::nullopt;
  // OnDraw runs without OnPrepareDC, which would replace the picture's mapping with the current
  // zoom; the result holds the whole drawing.
  OnDraw(dc);
  return dc.Finish();
}

}  // namespace mvshell
