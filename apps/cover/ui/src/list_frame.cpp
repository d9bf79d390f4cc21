/*
 * Implements a child frame that owns the scroll bars and the pin button around a list view. User
 * actions on the frame's bars pass through OnFrameScroll to the list's own bars, and
 * SyncScrollBars copies range, page and position back, also when the list scrolls by itself. The
 * pin button draws its checked look from a command state that is queried each time the event loop
 * is about to block. LayOut places all the parts when the view is created, when the client area is
 * resized and when print preview is switched.
 */
#include "cover/list_frame.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

#include "cover/drawing.h"
#include "cover/list_view.h"
#include "winkit/controls.h"
#include "winkit/qt_dc.h"
#include "winkit/resource.h"

WINKIT_IMPLEMENT_DYNCREATE(CListFrame, CChildFrame)

namespace {

winkit::Color ColorOf(const QColor& c) {
  return winkit::Rgb(static_cast<uint8_t>(c.red()), static_cast<uint8_t>(c.green()),
                     static_cast<uint8_t>(c.blue()));
}

// The system colours the button is drawn with.
winkit::Color System(QPalette::ColorRole role) {
  // The palette is read on each call, so a changed colour scheme shows at the next paint.
  return ColorOf(QApplication::palette().color(role));
}
winkit::Color Light3D() { return System(QPalette::Midlight); }
winkit::Color ButtonHighlight() { return System(QPalette::Light); }
winkit::Color DarkShadow3D() { return System(QPalette::Shadow); }
winkit::Color ButtonShadow() { return System(QPalette::Dark); }

// Width and height are passed because the right and bottom of winkit::Rect lie just outside the
// area, whereas QRect counts its last pixel as inside.
QRect ToQRect(const winkit::Rect& r) {
  return {r.left, r.top, static_cast<int>(r.Width()), static_cast<int>(r.Height())};
}

// One ring of the border: top and left in one colour, bottom and right in the other.
void DrawRing(winkit::DC& dc, const winkit::Rect& r, winkit::Color topLeft,
              winkit::Color bottomRight) {
  dc.SelectPen(winkit::Pen{winkit::kPenSolid, 0, topLeft});
  dc.MoveTo({r.left, r.bottom - 1});
  dc.LineTo({r.left, r.top});
  dc.LineTo({r.right - 1, r.top});
  // This stroke starts at the bottom-left corner and runs through the top-right one, so both
  // corners end up in the second colour. Drawing it first would give them to the other.
  dc.SelectPen(winkit::Pen{winkit::kPenSolid, 0, bottomRight});
  dc.MoveTo({r.left, r.bottom - 1});
  dc.LineTo({r.right - 1, r.bottom - 1});
  dc.LineTo({r.right - 1, r.top - 1});
}

// Actions without a counterpart become kEndScroll, which the frame's handler ignores.
CListFrame::ScrollCode CodeOf(int action) {
  switch (action) {
    case QAbstractSlider::SliderSingleStepSub: return CListFrame::kLineUp;
    case QAbstractSlider::SliderSingleStepAdd: return CListFrame::kLineDown;
    case QAbstractSlider::SliderPageStepSub: return CListFrame::kPageUp;
    case QAbstractSlider::SliderPageStepAdd: return CListFrame::kPageDown;
    case QAbstractSlider::SliderToMinimum: return CListFrame::kTop;
    case QAbstractSlider::SliderToMaximum: return CListFrame::kBottom;
    case QAbstractSlider::SliderMove: return CListFrame::kThumbTrack;
    default: return CListFrame::kEndScroll;
  }
}

// The thumb codes have no entry, because OnFrameScroll moves the list by a position for them and
// does not come here.
QAbstractSlider::SliderAction ActionOf(CListFrame::ScrollCode code) {
  switch (code) {
    case CListFrame::kLineUp: return QAbstractSlider::SliderSingleStepSub;
    case CListFrame::kLineDown: return QAbstractSlider::SliderSingleStepAdd;
    case CListFrame::kPageUp: return QAbstractSlider::SliderPageStepSub;
    case CListFrame::kPageDown: return QAbstractSlider::SliderPageStepAdd;
    case CListFrame::kTop: return QAbstractSlider::SliderToMinimum;
    case CListFrame::kBottom: return QAbstractSlider::SliderToMaximum;
    default: return QAbstractSlider::SliderNoAction;
  }
}

}  // namespace

// With area (0, 0, 200, 100), clientLeft 0 and h = w = 16, the horizontal bar is (16, 84, 184,
// 100), the pin (0, 84, 16, 100), the corner (184, 84, 200, 100), the vertical bar (184, 0, 200,
// 84) and the view (0, 0, 184, 84). The bottom strip is cut off before the vertical bar is placed,
// which is why that bar ends above the corner.
CListFrameLayout LayOutListFrame(const winkit::Rect& area, int clientLeft, int h, int w) {
  CListFrameLayout layout;
  winkit::Rect rest = area;
  layout.horzBar = {rest.left + h, rest.bottom - h, rest.right - h, rest.bottom};
  layout.pin = {clientLeft, rest.bottom - h, layout.horzBar.left, rest.bottom};
  layout.corner = {layout.horzBar.right, rest.bottom - h, rest.right, rest.bottom};
  rest.bottom -= h;
  layout.vertBar = {rest.right - w, rest.top, rest.right, rest.bottom};
  rest.right -= w;
  layout.view = rest;
  return layout;
}

// Paints the face only when checked; otherwise the caller's background shows through, which
// paintEvent fills with the button colour. Pressed and checked share the sunken rings, so the
// dithered face is what tells them apart.
void DrawPinButton(winkit::DC& dc, const winkit::Rect& rect, bool pressed, bool checked,
                   const winkit::Bitmap* bitmap) {
  if (checked) {
    // The 2 x 2 dither: the 3D light colour with a diagonal of the highlight colour.
    winkit::Bitmap face;
    // A rectangle with negative extent counts as empty, so the casts to size_t below cannot turn
    // into huge sizes.
    face.width = static_cast<int32_t>(std::max<int64_t>(rect.Width(), 0));
    face.height = static_cast<int32_t>(std::max<int64_t>(rect.Height(), 0));
    face.pixels.reserve(static_cast<size_t>(face.width) * static_cast<size_t>(face.height));
    const winkit::Color light = Light3D();
    const winkit::Color highlight = ButtonHighlight();
    for (int32_t y = 0; y < face.height; ++y)
      for (int32_t x = 0; x < face.width; ++x)
        face.pixels.push_back((x + y) % 2 == 0 ? highlight : light);
    dc.DrawBitmap({rect.left, rect.top}, face);
  }
  const bool sunken = pressed || checked;
  const winkit::Rect inner{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
  // Swapping light and dark between the corners is what makes the button look pushed in or raised.
  if (sunken) {
    DrawRing(dc, rect, DarkShadow3D(), ButtonHighlight());
    DrawRing(dc, inner, ButtonShadow(), Light3D());
  } else {
    DrawRing(dc, rect, ButtonHighlight(), DarkShadow3D());
    DrawRing(dc, inner, Light3D(), ButtonShadow());
  }
  if (bitmap && bitmap->Valid()) {
    // A sunken button moves its picture one pixel right and down. In a 16 pixel wide button a 10
    // pixel picture starts at 3, or at 4 when sunken.
    const int shift = sunken ? 1 : 0;
    const int x = static_cast<int>(rect.left + (rect.Width() - bitmap->width) / 2) + shift;
    const int y = static_cast<int>(rect.top + (rect.Height() - bitmap->height) / 2) + shift;
    // The picture stays inside the rings, however small the bar makes the button.
    const int32_t saved = dc.SaveDC();
    dc.IntersectClipRect({rect.left + 2, rect.top + 2, rect.right - 2, rect.bottom - 2});
    dc.DrawBitmap({x, y}, *bitmap);
    dc.RestoreDC(saved);
  }
}

// ---- CPinButton

CPinButton::CPinButton(QWidget* parent) : QWidget(parent) {
  setObjectName(QString::number(kCommandUpdateWithSelection));
  setAccessibleName("C");
}

// Doing nothing for an unchanged state matters, because this runs on every idle update: a repaint
// each time would keep waking the event loop.
void CPinButton::SetChecked(bool checked) {
  if (checked == checked_) return;
  checked_ = checked;
  update();
}

void CPinButton::SetPressed(bool pressed) {
  if (pressed == pressed_) return;
  pressed_ = pressed;
  update();
}

// Only a check value of 1 counts as checked; any other value shows the button unchecked.
void CPinButton::UpdateFromCommand(winkit::CommandTarget& frame) {
  SetChecked(winkit::QueryCommandState(frame, kCommandUpdateWithSelection).check == 1);
}

void CPinButton::Draw(winkit::DC& dc) const {
  DrawPinButton(dc, {0, 0, width(), height()}, pressed_, checked_, bitmap_ ? &*bitmap_ : nullptr);
}

void CPinButton::paintEvent(QPaintEvent* /*event*/) {
  // QImage is null at zero width or height, so at least one pixel is kept for the device context
  // to draw on.
  QImage image(std::max(width(), 1), std::max(height(), 1), QImage::Format_RGB32);
  image.fill(QApplication::palette().color(QPalette::Button));
  {
    // The scope ends the device context's life before the image is painted on the widget, so its
    // drawing on the image is finished by then.
    const winkit::QtFonts fonts;
    const winkit::FixedFontMetrics metrics;  // the button draws no text
    std::unique_ptr<winkit::QtDC> dc = winkit::QtDC::OnImage(image, fonts, metrics);
    Draw(*dc);
  }
  QPainter painter(this);
  painter.drawImage(0, 0, image);
}

void CPinButton::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  SetPressed(true);
}

// Dragging off the button with the left button held raises it, and dragging back pushes it in
// again.
void CPinButton::mouseMoveEvent(QMouseEvent* event) {
  // Qt keeps the mouse on the button while a button is held.
  if (event->buttons() & Qt::LeftButton) SetPressed(rect().contains(event->position().toPoint()));
}

void CPinButton::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
  SetPressed(false);
}

// ---- CListFrame

CListFrame::CListFrame()
    : client_(new QFrame),
      horz_(new QScrollBar(Qt::Horizontal, client_)),
      vert_(new QScrollBar(Qt::Vertical, client_)),
      pin_(new CPinButton(client_)) {
  static_cast<QFrame*>(client_)->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  horz_->setObjectName(QString::number(kIdListHorzBar));
  vert_->setObjectName(QString::number(kIdListVertBar));
  pin_->SetBitmap(LoadCoverBitmap(kBitmapPinButton));
  // Resize and paint events of the client area arrive in this object's eventFilter, where the
  // layout and the corner are handled.
  client_->installEventFilter(this);
  setWidget(client_);
  // The frame is the context object, so the connection ends with it. A thread without an event
  // dispatcher gets no idle updates.
  if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
    connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] { OnIdleUpdate(); });
  for (QScrollBar* bar : {horz_, vert_}) {
    connect(bar, &QAbstractSlider::actionTriggered, this, [this, bar](int action) {
      const ScrollCode code = CodeOf(action);
      if (code == kEndScroll) return;
      // At this signal Qt has already moved sliderPosition but not value, so OnFrameScroll can
      // take their difference as the distance dragged.
      OnFrameScroll(bar->orientation(), code, bar->sliderPosition());
    });
    // On release the position passed is the bar's own value, so the difference is 0 and the call
    // only repaints the list and syncs the bars.
    connect(bar, &QAbstractSlider::sliderReleased, this,
            [this, bar] { OnFrameScroll(bar->orientation(), kThumbPosition, bar->value()); });
  }
}

CListFrame::~CListFrame() = default;

// Any view type is accepted, but only a CListViewEx is linked to the frame's bars. Without a view
// the frame reports failure and connects nothing.
bool CListFrame::OnCreateClient(const winkit::CreateContext& context) {
  winkit::View* view = CreateView(context, client_);
  if (!view) return false;
  // Puts the view beneath its siblings, so that it cannot cover the bars and the button.
  view->lower();
  if (auto* list = dynamic_cast<CListViewEx*>(view)) {
    winkit::ReportList& control = list->GetListCtrl();
    control.setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // One vertical step is one row, while a horizontal step is in pixels; OnFrameScroll relies on
    // these units.
    control.setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    // The view scrolls by keys and wheel too, and its range follows its rows.
    for (QScrollBar* own : {control.horizontalScrollBar(), control.verticalScrollBar()}) {
      const int which = own == control.horizontalScrollBar() ? kSyncHorz : kSyncVert;
      connect(own, &QScrollBar::rangeChanged, this,
              [this, list, which] { SyncScrollBars(which, *list); });
      connect(own, &QScrollBar::valueChanged, this,
              [this, list, which] { SyncScrollBars(which, *list); });
    }
  }
  // The view must be active before LayOut, which places whatever GetActiveView returns.
  SetActiveView(view, false);
  LayOut();
  return true;
}

CScrollInfo CListFrame::ViewScrollInfo(const CListViewEx& view, Qt::Orientation orientation) {
  const winkit::ReportList& list = view.GetListCtrl();
  return BarScrollInfo(orientation == Qt::Horizontal ? *list.horizontalScrollBar()
                                                     : *list.verticalScrollBar());
}

// Qt's maximum is the last start position, while the maximum here is the last unit shown. A bar
// from 0 to 90 with page 10 gives 99, and SyncScrollBars turns it back with 99 - 10 + 1 = 90.
CScrollInfo CListFrame::BarScrollInfo(const QScrollBar& bar) {
  return {bar.minimum(), bar.maximum() + bar.pageStep() - 1, bar.pageStep(), bar.value()};
}

void CListFrame::SyncScrollBars(int which, CListViewEx& view) {
  const auto sync = [&](Qt::Orientation orientation, QScrollBar& bar) {
    const CScrollInfo info = ViewScrollInfo(view, orientation);
    // True when everything fits on one page: a Qt range of 0 to 0 with page 10 gives 9 - 0 < 10.
    // The bar is then disabled and keeps its old range. The 64-bit subtraction cannot overflow.
    if (int64_t{info.max} - info.min < info.page) {
      bar.setEnabled(false);
      return;
    }
    // The writes below mirror the list, so the bar must not announce them as changes of its own.
    const QSignalBlocker block(&bar);
    bar.setRange(info.min, info.max - info.page + 1);
    bar.setPageStep(info.page);
    bar.setValue(info.pos);
    bar.setEnabled(true);
  };
  if (which == kSyncHorz || which == kSyncBoth) sync(Qt::Horizontal, *horz_);
  if (which == kSyncVert || which == kSyncBoth) sync(Qt::Vertical, *vert_);
}

CListViewEx* CListFrame::ActiveListView() const {
  return dynamic_cast<CListViewEx*>(GetActiveView());
}

// Moves the list first and then copies its real position back to the frame's bar. Without an
// active list view it does nothing.
void CListFrame::OnFrameScroll(Qt::Orientation orientation, ScrollCode code, int position) {
  CListViewEx* view = ActiveListView();
  if (!view) return;
  winkit::ReportList& list = view->GetListCtrl();
  QScrollBar& bar = orientation == Qt::Horizontal ? *horz_ : *vert_;
  QScrollBar& own =
      orientation == Qt::Horizontal ? *list.horizontalScrollBar() : *list.verticalScrollBar();
  if (code == kThumbTrack || code == kThumbPosition) {
    // Taken before the list moves, because the list's valueChanged signal already syncs this bar
    // and would alter bar.value().
    const int64_t difference = int64_t{position} - bar.value();
    if (orientation == Qt::Horizontal) {
      own.setValue(
          static_cast<int>(std::clamp<int64_t>(own.value() + difference, INT32_MIN, INT32_MAX)));
    } else if (list.ItemCount() > 0) {
      // By rows: the difference times the first row's height, in the list's row units.
      const int rowHeight = std::max(list.RowRect(0).height(), 1);
      const int64_t pixels = difference * rowHeight;
      // With rows 20 pixels high, a drag by 3 gives 60 pixels, which is 3 steps when scrolling by
      // item and 60 when scrolling by pixel. The minimum height of 1 prevents a division by zero.
      const int64_t step = list.verticalScrollMode() == QAbstractItemView::ScrollPerItem
                               ? pixels / rowHeight
                               : pixels;
      own.setValue(static_cast<int>(std::clamp<int64_t>(own.value() + step, INT32_MIN, INT32_MAX)));
    }
    // Repaints at once instead of waiting for the event loop, so the rows follow the thumb during
    // a drag.
    list.viewport()->repaint();
  } else {
    own.triggerAction(ActionOf(code));
  }
  // Needed even though the list's signals sync too: at the end of its range the list does not move
  // and sends no valueChanged, and the frame's bar has to return to the true position.
  SyncScrollBars(orientation == Qt::Horizontal ? kSyncHorz : kSyncVert, *view);
}

// The flag and the frame style must change before LayOut, which reads both: the flag chooses the
// layout and the style decides the contents rectangle.
void CListFrame::SetPrintPreview(bool on) {
  if (on == m_bPrintPreview) return;
  m_bPrintPreview = on;
  static_cast<QFrame*>(client_)->setFrameStyle(on ? QFrame::NoFrame
                                                  : QFrame::StyledPanel | QFrame::Sunken);
  horz_->setVisible(!on);
  vert_->setVisible(!on);
  pin_->setVisible(!on);
  LayOut();
}

CListFrameLayout CListFrame::CurrentLayout() const {
  // The contents rectangle leaves out the border, and the + 1 turns QRect's inclusive edges into
  // exclusive ones. Both bar sizes come from the current style.
  const QRect inner = static_cast<QFrame*>(client_)->contentsRect();
  const int h = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, horz_);
  const int w = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, vert_);
  return LayOutListFrame({inner.left(), inner.top(), inner.right() + 1, inner.bottom() + 1},
                         inner.left(), h, w);
}

void CListFrame::LayOut() {
  winkit::View* view = GetActiveView();
  // In preview the view fills the whole inner area; the hidden bars and button keep their old
  // places until LayOut runs again after preview.
  if (m_bPrintPreview) {
    if (view) view->setGeometry(static_cast<QFrame*>(client_)->contentsRect());
    return;
  }
  const CListFrameLayout layout = CurrentLayout();
  horz_->setGeometry(ToQRect(layout.horzBar));
  vert_->setGeometry(ToQRect(layout.vertBar));
  pin_->setGeometry(ToQRect(layout.pin));
  if (view) view->setGeometry(ToQRect(layout.view));
}

void CListFrame::OnIdleUpdate() { pin_->UpdateFromCommand(*this); }

bool CListFrame::eventFilter(QObject* watched, QEvent* event) {
  if (watched == client_) {
    if (event->type() == QEvent::Resize) {
      LayOut();
    } else if (event->type() == QEvent::Paint && !m_bPrintPreview) {
      // The filter runs before the client's own painting, and the event is passed on afterwards,
      // so the border is still drawn. The square between the two bars belongs to no child widget
      // and has to be filled here.
      QPainter painter(client_);
      painter.fillRect(ToQRect(CurrentLayout().corner),
                       QApplication::palette().color(QPalette::Midlight));
    }
  }
  return CChildFrame::eventFilter(watched, event);
}
