/*
 * Lets a control bar sit in a split bar at the frame's left edge, float, and move between the two.
 * CSplitBar hosts one bar and turns grip drags into an offset for the frame; CSplitDockContext
 * judges where a drag of the bar ends; CMainFrameEx carries out the moves. The flag moving_ is set
 * during the frame's own moves so that the dock signals they cause are not taken for the user's.
 * Qt's parent of the bar tells where it is, and hosted_ has to agree with it.
 */
#include "cover/docking.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QTimer>

namespace {

// With the split bar hidden, a drag ending this near the frame's left edge docks there.
constexpr int kSplitSiteWidth = 30;

// The tracker as the screen shows it: the grip strip in a halftone over the frame.
class CTrackerBand : public QWidget {
 public:
  explicit CTrackerBand(QWidget* parent) : QWidget(parent) {
    // The band lies over the frame during a drag and must not take mouse events from what is below
    // it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), QBrush(Qt::black, Qt::Dense4Pattern));
  }
};

// The grip strip: the 3D light face with a highlight line on its left edge, between the bar's
// top and bottom bands (a shadow row above a highlight row at each end).
class CSplitGrip : public QWidget {
 public:
  explicit CSplitGrip(QWidget* parent) : QWidget(parent) { setCursor(Qt::SizeHorCursor); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const QPalette& colours = palette();
    painter.fillRect(rect(), colours.color(QPalette::Midlight));
    painter.setPen(colours.color(QPalette::Light));
    // The line leaves two rows free at each end for the bands: at height 100 it runs from 2 to 97,
    // and the bands take rows 0, 1, 98 and 99.
    painter.drawLine(0, 2, 0, height() - 3);
    for (const auto& [y, role] :
         {std::pair(0, QPalette::Dark), std::pair(1, QPalette::Light),
          std::pair(height() - 2, QPalette::Dark), std::pair(height() - 1, QPalette::Light)}) {
      painter.setPen(colours.color(role));
      painter.drawLine(0, y, width() - 1, y);
    }
  }
};

}  // namespace

// ---- CSplitBar

CSplitBar::CSplitBar(CMainFrameEx& frame, uint32_t id)
    : winkit::ControlBar(frame, id, "SplitBar"),
      frame_(frame),
      client_(new QWidget),
      grip_(new CSplitGrip(client_)),
      band_(new CTrackerBand(&frame)),
      trackerDc_(winkit::DeviceInfo{}, metrics_) {
  auto* noTitle = new QWidget(this);  // no caption: a site, not a bar the user moves
  noTitle->setFixedSize(0, 0);
  setTitleBarWidget(noTitle);
  client_->setMinimumHeight(1);
  setFeatures(QDockWidget::NoDockWidgetFeatures);
  setAllowedAreas(Qt::LeftDockWidgetArea);
  setWidget(client_);
  // Both filters lead to eventFilter: the grip's for the drag, the client's for its resizes.
  grip_->installEventFilter(this);
  client_->installEventFilter(this);
  setFocusPolicy(Qt::ClickFocus);
  // The bar stays hidden until RecalcLayout finds a hosted bar to lay out.
  hide();
}

void CSplitBar::DetachBar(winkit::ControlBar& bar) {
  // Another bar may be hosted by now, and then it stays. The layout is worked out again in either
  // case.
  if (hosted_ == &bar) hosted_ = nullptr;
  RecalcLayout();
}

void CSplitBar::AttachBar(winkit::ControlBar& bar) {
  hosted_ = &bar;
  bar.setParent(client_);
  bar.setFloating(false);
  // Qt hides a widget when its parent changes, so the bar has to be shown again, and before
  // RecalcLayout, which asks whether it is hidden.
  bar.show();
  RecalcLayout();
}

void CSplitBar::SetHostedWidth(int width) {
  // A negative width is stored as 0.
  hostedWidth_ = width < 0 ? 0 : width;
  RecalcLayout();
}

void CSplitBar::RecalcLayout() {
  SplitLayoutInput in;
  // A bar that has been given another parent no longer counts as hosted, even if hosted_ still
  // points to it.
  in.hosting = hosted_ != nullptr && hosted_->parentWidget() == client_;
  in.shown = true;
  in.hostedVisible = in.hosting && !hosted_->isHidden();
  in.hostedWidth = hostedWidth_;
  const std::optional<SplitLayout> layout = LayOutSplitBar(in, winkit::Rect{0, 0, 0, height()});
  // hosted_ is used without a test further down, so LayOutSplitBar must give no layout when
  // hosting is false.
  if (!layout) {
    hide();
    return;
  }
  const int width = static_cast<int>(layout->bar.Width());
  // A changed width resizes the client, which calls this method again through eventFilter. The
  // nested call finds the width already set, so it goes no deeper.
  client_->setFixedWidth(width);
  const winkit::Rect inner = SplitBarClient(width, client_->height());
  hosted_->setGeometry(inner.left, inner.top, static_cast<int>(inner.Width()),
                       static_cast<int>(inner.Height()));
  grip_->setGeometry(width - kSplitGrip, 0, kSplitGrip, client_->height());
  show();
}

// The band is a child of the frame, so the tracker needs the bar's rectangle in frame coordinates.
winkit::Rect CSplitBar::InFrame() const {
  const QPoint at = mapTo(&frame_, QPoint(0, 0));
  return {at.x(), at.y(), at.x() + width(), at.y() + height()};
}

void CSplitBar::GripPress(int x) {
  // Moves, the release, the right button and Escape come to the grip until the drag ends.
  grip_->grabMouse();
  grip_->grabKeyboard();
  tracker_.Start(x, trackerDc_, InFrame());
  const winkit::Rect r = SplitTrackerRect(InFrame(), 0);
  band_->setGeometry(r.left, r.top, static_cast<int>(r.Width()), static_cast<int>(r.Height()));
  band_->show();
  band_->raise();
}

void CSplitBar::GripMove(int x) {
  // Mouse moves without a drag under way end here.
  if (!tracker_.Tracking()) return;
  tracker_.Move(x, trackerDc_, InFrame());
  const winkit::Rect r = SplitTrackerRect(InFrame(), tracker_.Offset());
  band_->move(r.left, r.top);
}

void CSplitBar::GripRelease() {
  const std::optional<int> offset = tracker_.Finish(trackerDc_, InFrame());
  // Finish gives no offset when no drag is running, so a stray release does nothing.
  if (!offset) return;
  band_->hide();
  grip_->releaseKeyboard();
  grip_->releaseMouse();
  // The frame is told last, after the band is hidden and both grabs are released, so its code runs
  // with mouse and keyboard free.
  frame_.OnSplitBarMoved(*this, *offset);
}

void CSplitBar::GripCancel() {
  if (!tracker_.Tracking()) return;
  tracker_.Cancel(trackerDc_, InFrame());
  band_->hide();
  grip_->releaseKeyboard();
  grip_->releaseMouse();
}

bool CSplitBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == client_ && event->type() == QEvent::Resize) {
    // The event is passed on afterwards, as the client still has to handle its own resize.
    RecalcLayout();
    return false;
  }
  if (watched != grip_) return winkit::ControlBar::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      // The mouse position is relative to the grip, while the hit test and the tracker work with x
      // in the bar.
      const int x = mapFromGlobal(mouse->globalPosition().toPoint()).x();
      if (mouse->button() == Qt::RightButton) {
        GripCancel();
      } else if (mouse->button() == Qt::LeftButton && SplitBarHitsGrip(width(), x)) {
        GripPress(x);
      }
      return true;
    }
    case QEvent::MouseMove:
      GripMove(mapFromGlobal(static_cast<QMouseEvent*>(event)->globalPosition().toPoint()).x());
      return true;
    case QEvent::MouseButtonRelease:
      if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) GripRelease();
      return true;
    case QEvent::KeyPress:
      // Escape cancels the drag; other keys that reach the grip are swallowed without effect.
      if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) GripCancel();
      return true;
    default: return false;
  }
}

// ---- CSplitDockContext

void CSplitDockContext::EndDragOverSite() { frame_.DockControlBarEx(bar_); }

void CSplitDockContext::EndDragElsewhere(QPoint topLeft) {
  // The place is stored before the bar floats, so that ToggleDocking can bring it back to the same
  // point later.
  memory_.floatPosition = {topLeft.x(), topLeft.y()};
  memory_.place = SplitPlace::kFloating;
  frame_.FloatControlBarEx(bar_, topLeft);
}

void CSplitDockContext::ToggleDocking() {
  // Toggle changes the remembered place and returns the new one, so the bar follows the memory.
  if (memory_.Toggle() == SplitPlace::kFloating)
    frame_.FloatControlBarEx(bar_, QPoint(memory_.floatPosition.x, memory_.floatPosition.y));
  else
    frame_.DockInSplitBar(bar_);
}

void CSplitDockContext::StartDrag(QPoint screen) {
  dragging_ = true;
  dragFrom_ = screen;
}

void CSplitDockContext::EndDrag(QPoint screen) {
  if (!dragging_) return;
  dragging_ = false;
  // A short move counts as a click. If the start distance is 10, a move by (3, 4) has length 7 and
  // leaves the bar where it is.
  if ((screen - dragFrom_).manhattanLength() < QApplication::startDragDistance()) return;
  CSplitBar* split = frame_.SplitBar();
  QRect site;
  if (split && split->isVisible())
    site = QRect(split->mapToGlobal(QPoint(0, 0)), split->size());
  else
    site = QRect(frame_.mapToGlobal(QPoint(0, 0)), QSize(kSplitSiteWidth, frame_.height()));
  if (site.contains(screen)) {
    EndDragOverSite();
    return;
  }
  // A floating bar's pos() is already in screen coordinates; a docked one's is relative to its
  // parent and has to be mapped. From (100, 50), a drag by (20, -10) floats the bar at (120, 40).
  const QPoint topLeft = bar_.isWindow() ? bar_.pos() : bar_.mapToGlobal(QPoint(0, 0));
  EndDragElsewhere(topLeft + (screen - dragFrom_));
}

// ---- CMainFrameEx

CMainFrameEx::CMainFrameEx(winkit::Application& app) : winkit::MdiFrame(app) {}

CMainFrameEx::~CMainFrameEx() = default;

void CMainFrameEx::DockControlBarEx(winkit::ControlBar& bar) {
  // The context and the two connections are made once per bar; repeating them would handle each
  // signal twice.
  if (contexts_.find(&bar) == contexts_.end()) {
    contexts_.emplace(&bar, std::make_unique<CSplitDockContext>(*this, bar));
    // The kit's drags end in its own docking: what they decide is turned into the frame's own,
    // once the kit is done with the bar.
    QPointer<winkit::ControlBar> guarded(&bar);
    // Acts only if the bar floats out of the split bar by the kit's own drag, not by a move of
    // this frame.
    QObject::connect(&bar, &QDockWidget::topLevelChanged, this, [this, guarded](bool floating) {
      if (moving_ || !floating || !guarded || !splitBar_ ||
          guarded->parentWidget() != splitBar_->widget())
        return;
      // The zero timer waits until the kit has returned to the event loop. The bar may be deleted
      // by then, in which case guarded is null and nothing happens.
      QTimer::singleShot(0, this, [this, guarded] {
        if (CSplitDockContext* context = guarded ? DockContext(*guarded) : nullptr)
          context->EndDragElsewhere(guarded->pos());
      });
    });
    QObject::connect(&bar, &QDockWidget::dockLocationChanged, this,
                     [this, guarded](Qt::DockWidgetArea area) {
                       if (moving_ || area == Qt::NoDockWidgetArea || !guarded) return;
                       QTimer::singleShot(0, this, [this, guarded] {
                         if (CSplitDockContext* context = guarded ? DockContext(*guarded) : nullptr)
                           context->EndDragOverSite();
                       });
                     });
  }
  DockInSplitBar(bar);
}

void CMainFrameEx::FloatControlBarEx(winkit::ControlBar& bar, QPoint point) {
  const bool fromSplitBar = splitBar_ && bar.parentWidget() != this;
  // The old value returns when the function ends, whichever way it ends, so nested moves do not
  // clear the flag too early.
  const QScopedValueRollback<bool> moving(moving_, true);
  if (fromSplitBar) {
    // The bar first becomes a dock widget of the frame again, since floating it relies on the
    // frame as its owner. The split bar lets go last and then hides itself.
    bar.setParent(this);
    addDockWidget(Qt::LeftDockWidgetArea, &bar);
  }
  bar.setFloating(true);
  bar.move(point);
  bar.show();
  if (fromSplitBar) splitBar_->DetachBar(bar);
}

void CMainFrameEx::DockInSplitBar(winkit::ControlBar& bar) {
  if (!splitBar_) return;
  const QScopedValueRollback<bool> moving(moving_, true);
  // A bar already in place is not moved, only marked as docked.
  if (bar.parentWidget() != splitBar_->widget()) {
    // hosted_ may still name the bar after it has left; that is cleared before the bar is attached
    // again.
    if (splitBar_->Hosted() == &bar) splitBar_->DetachBar(bar);
    removeDockWidget(&bar);
    splitBar_->AttachBar(bar);
  }
  if (CSplitDockContext* context = DockContext(bar)) context->MarkDocked();
}

void CMainFrameEx::OnSplitBarMoved(CSplitBar&, int) {}

int CMainFrameEx::CreateSplitBar(uint32_t dockStyle) {
  // A refused style returns its code and creates nothing. With an accepted style a second call
  // returns 0 and keeps the existing split bar.
  if (SplitBarCreateResult(dockStyle) != 0 || splitBar_) return SplitBarCreateResult(dockStyle);
  splitBar_ = new CSplitBar(*this, kSplitBarId);
  addDockWidget(Qt::LeftDockWidgetArea, splitBar_);
  return 0;
}

// Null for a bar that has not gone through DockControlBarEx, so callers test the result.
CSplitDockContext* CMainFrameEx::DockContext(const winkit::ControlBar& bar) const {
  const auto it = contexts_.find(&bar);
  return it == contexts_.end() ? nullptr : it->second.get();
}

void CMainFrameEx::CheckSplitBar() {
  if (!splitBar_) return;
  winkit::ControlBar* hosted = splitBar_->Hosted();
  // Brings hosted_ back in line when the bar has been given another parent without DetachBar.
  if (hosted && hosted->parentWidget() != splitBar_->widget()) splitBar_->DetachBar(*hosted);
}
