/*
 * Implements the bars around the main frame: docking bars, tool bars, user-sized bars, status
 * panes, and the saving of their arrangement. MdiFrame keeps guarded pointers to its bars and
 * docks them, and a change of side comes back to each bar through OnSideChanged. On idle the frame
 * has the shown bars and the status panes query their commands' states. Arrangements pass through
 * BarState, from Capture to Save and from Load to Apply. Docking changes on a visible frame queue
 * one refit, which wraps or rejoins the rows at the top and bottom.
 */
#include "winkit/bars.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QRubberBand>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolTip>
#include <algorithm>
#include <cstdio>

#include "winkit/app.h"
#include "winkit/frame.h"

namespace winkit {

std::string_view SideName(DockSide side) {
  switch (side) {
    case DockSide::kTop: return "top";
    case DockSide::kBottom: return "bottom";
    case DockSide::kLeft: return "left";
    case DockSide::kRight: return "right";
    case DockSide::kFloating: return "floating";
  }
  return "top";
}

namespace {

// The inverse of SideName, matching the whole name exactly; an unknown name gives nullopt, which
// makes BarState::Load refuse the record.
std::optional<DockSide> SideNamed(std::string_view name) {
  for (DockSide s :
       {DockSide::kTop, DockSide::kBottom, DockSide::kLeft, DockSide::kRight, DockSide::kFloating})
    if (SideName(s) == name) return s;
  return std::nullopt;
}

// Floating has no area and would come out as top, so DockControlBar deals with it before asking.
Qt::DockWidgetArea AreaOf(DockSide side) {
  switch (side) {
    case DockSide::kBottom: return Qt::BottomDockWidgetArea;
    case DockSide::kLeft: return Qt::LeftDockWidgetArea;
    case DockSide::kRight: return Qt::RightDockWidgetArea;
    default: return Qt::TopDockWidgetArea;
  }
}

bool Horizontal(DockSide side) { return side == DockSide::kTop || side == DockSide::kBottom; }

}  // namespace

// The tip is what follows the first line end: "Opens a file\nOpen" gives "Open", and a string
// without a line end gives no tip.
std::string ToolTipText(const std::string& commandString) {
  size_t nl = commandString.find('\n');
  return nl == std::string::npos ? std::string() : commandString.substr(nl + 1);
}

// ---- ControlBar

ControlBar::ControlBar(MdiFrame& frame, uint32_t id, const std::string& title)
    : QDockWidget(QString::fromStdString(title), &frame), frame_(frame), id_(id) {
  setObjectName(QString::number(id));
  setAllowedAreas(Qt::AllDockWidgetAreas);
  // Two signals are needed because moving between sides and floating or docking are reported
  // separately. Neither argument tells the whole story, so Side() is worked out afresh.
  QObject::connect(this, &QDockWidget::dockLocationChanged, this,
                   [this](Qt::DockWidgetArea) { OnSideChanged(Side()); });
  QObject::connect(this, &QDockWidget::topLevelChanged, this,
                   [this](bool) { OnSideChanged(Side()); });
}

DockSide ControlBar::Side() const {
  // Floating is tested first, since the frame may still report an area for a floating bar. The
  // cast is there because dockWidgetArea takes a non-const pointer.
  if (isFloating()) return DockSide::kFloating;
  switch (frame_.dockWidgetArea(const_cast<ControlBar*>(this))) {
    case Qt::BottomDockWidgetArea: return DockSide::kBottom;
    case Qt::LeftDockWidgetArea: return DockSide::kLeft;
    case Qt::RightDockWidgetArea: return DockSide::kRight;
    default: return DockSide::kTop;
  }
}

uint32_t ControlBar::OnToolHitTest(QPoint pos) const {
  (void)pos;
  return 0;
}

void ControlBar::SetFixedBarSize(QSize size) {
  setFixedSize(size);
  // A bar of fixed size can no longer be floated by the user; its other dock features stay as they
  // were.
  setFeatures(features() & ~QDockWidget::DockWidgetFloatable);
}

bool ControlBar::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    // An id of 0 means no tool under the pointer. The event is reported as handled even without a
    // tip, so the base class does not show one of its own.
    uint32_t id = OnToolHitTest(help->pos());
    std::string tip = id ? ToolTipText(frame_.App().LoadString(id)) : std::string();
    if (tip.empty())
      QToolTip::hideText();
    else
      QToolTip::showText(help->globalPos(), QString::fromStdString(tip), this);
    return true;
  }
  return QDockWidget::event(event);
}

// ---- ToolBar

ToolBar::ToolBar(MdiFrame& frame, uint32_t id, const std::string& title,
                 const std::vector<uint32_t>& buttons, const QImage& strip)
    : ControlBar(frame, id, title), tools_(new QToolBar(this)) {
  // An empty widget in place of the title bar takes away the dock's usual caption and buttons.
  setTitleBarWidget(new QWidget(this));
  tools_->setIconSize(QSize(16, 15));
  int image = 0;
  for (uint32_t command : buttons) {
    // A 0 makes a separator and uses up no image, so images are counted by buttons alone.
    if (command == 0) {
      tools_->addSeparator();
      continue;
    }
    std::string tip = ToolTipText(frame.App().LoadString(command));
    QAction* action =
        tools_->addAction(QString::fromStdString(tip.empty() ? std::to_string(command) : tip));
    // Button n takes the 16 pixels from n * 16. A strip 48 wide serves buttons 0 to 2; button 3
    // would need 64, so it goes without an icon.
    if (!strip.isNull() && (image + 1) * 16 <= strip.width())
      action->setIcon(QIcon(QPixmap::fromImage(strip.copy(image * 16, 0, 16, 15))));
    ++image;
    action->setToolTip({});  // the bar's hit test gives the tip
    QObject::connect(action, &QAction::triggered, this,
                     [this, command] { Frame().App().SendCommand(command); });
    buttons_[command] = action;
  }
  setWidget(tools_);
}

QSize ToolBar::sizeHint() const {
  // All its buttons: the row of bars gives the bar this length whenever it has the room.
  const QMargins m = contentsMargins();
  return tools_->sizeHint().grownBy(m);
}

QAction* ToolBar::Button(uint32_t command) const {
  auto it = buttons_.find(command);
  return it == buttons_.end() ? nullptr : it->second;
}

void ToolBar::OnUpdateCmdUI() {
  for (auto& [command, action] : buttons_) {
    CommandState state = Frame().App().QueryState(command);
    action->setEnabled(state.enabled);
    // QAction ignores setChecked unless it is checkable, so that comes first. A click flips a
    // checkable action by itself, and the next update puts back the true state. setChecked does
    // not emit triggered, so updating sends no command.
    action->setCheckable(state.check != 0 || state.radio);
    action->setChecked(state.check != 0 || state.radio);
  }
}

uint32_t ToolBar::OnToolHitTest(QPoint pos) const {
  // The position is in the bar's coordinates and has to be mapped into the inner tool bar. Empty
  // space gives a null action and a separator one that is not in the map; both end as 0.
  QAction* action = tools_->actionAt(tools_->mapFrom(this, pos));
  for (auto& [command, a] : buttons_)
    if (a == action) return command;
  return 0;
}

void ToolBar::OnSideChanged(DockSide side) {
  bool vertical = side == DockSide::kLeft || side == DockSide::kRight;
  tools_->setOrientation(vertical ? Qt::Vertical : Qt::Horizontal);
}

// ---- DialogBar

DialogBar::DialogBar(MdiFrame& frame, uint32_t id, const std::string& title, QWidget* form)
    : ControlBar(frame, id, title) {
  setWidget(form);
}

// ---- SizingBar

SizingBar::SizingBar(MdiFrame& frame, uint32_t id, const std::string& title, QWidget* content,
                     SizeLimits limits, QSize start)
    : ControlBar(frame, id, title),
      limits_(limits),
      dockedWidth_(start.width()),
      dockedHeight_(start.height()),
      floatingSize_(start) {
  setWidget(content);
  // Tracking delivers moves with no button down, which the filter needs to change the cursor at
  // the edge. The content covers the bar, so its events are watched instead of the bar's own.
  content->setMouseTracking(true);
  content->installEventFilter(this);
  setMinimumSize(limits.minWidth, limits.minHeight);
}

bool SizingBar::Stacked() const { return !Horizontal(Side()); }

void SizingBar::SetDockedSize(int size) {
  DockSide side = Side();
  if (side == DockSide::kFloating) return;
  // A delta of 0 turns DraggedSize into a plain hold to the limits. Width and height are kept
  // apart, so a bar moved from left to top and back finds its former width again.
  int held = DraggedSize(side, size, 0, limits_);
  (Horizontal(side) ? dockedHeight_ : dockedWidth_) = held;
  ApplySize();
}

void SizingBar::SetFloatingSize(QSize size) {
  // Just the minima bind a floating size; the maxima are for edge dragging.
  floatingSize_ = size.expandedTo(QSize(limits_.minWidth, limits_.minHeight));
  ApplySize();
}

void SizingBar::ApplySize() {
  DockSide side = Side();
  if (side == DockSide::kFloating) {
    resize(floatingSize_);
  } else if (Horizontal(side)) {
    Frame().resizeDocks({this}, {dockedHeight_}, Qt::Vertical);
  } else {
    Frame().resizeDocks({this}, {dockedWidth_}, Qt::Horizontal);
  }
  // The owner gets the size asked for in the docked direction and the present size across it. If
  // the frame grants something else, the content's Resize event reports what it really got.
  if (onLayout)
    onLayout(Stacked(), Horizontal(side)              ? QSize(width(), dockedHeight_)
                        : side == DockSide::kFloating ? floatingSize_
                                                      : QSize(dockedWidth_, height()));
}

void SizingBar::OnSideChanged(DockSide side) {
  (void)side;
  ApplySize();
}

void SizingBar::resizeEvent(QResizeEvent* event) {
  ControlBar::resizeEvent(event);
  // The floating size follows the window as the user resizes it. A docked resize is not recorded
  // here; the docked sizes change through SetDockedSize.
  if (Side() == DockSide::kFloating && !tracker_)
    floatingSize_ = size().expandedTo(QSize(limits_.minWidth, limits_.minHeight));
}

// The free edge is the one facing the middle of the frame, so a bar docked left is grabbed at the
// right of its content. A floating bar has none, as its window frame does the sizing.
bool SizingBar::OnEdge(QPoint pos) const {
  const QWidget* content = widget();
  switch (Side()) {
    case DockSide::kLeft: return pos.x() >= content->width() - kEdge;
    case DockSide::kRight: return pos.x() < kEdge;
    case DockSide::kTop: return pos.y() >= content->height() - kEdge;
    case DockSide::kBottom: return pos.y() < kEdge;
    case DockSide::kFloating: return false;
  }
  return false;
}

bool SizingBar::eventFilter(QObject* watched, QEvent* event) {
  // Returning true keeps an event from the content. That is done for the press that starts a drag
  // and for the moves and the release while one runs; the rest passes through.
  if (watched != widget()) return false;
  QEvent::Type type = event->type();
  // Whatever gave the content its size (the frame's layout, a drag of the dock's separator, a
  // move to another side), the controls are laid out again for the size it has now.
  if (type == QEvent::Resize) {
    // The filter runs before the content's own handler, but size() already holds the new size.
    if (onLayout) onLayout(Stacked(), widget()->size());
    return false;
  }
  if (type != QEvent::MouseMove && type != QEvent::MouseButtonPress &&
      type != QEvent::MouseButtonRelease)
    return false;
  auto* mouse = static_cast<QMouseEvent*>(event);
  DockSide side = Side();
  switch (event->type()) {
    case QEvent::MouseMove: {
      QPoint pos = mouse->position().toPoint();
      if (!tracker_) {
        if (OnEdge(pos))
          widget()->setCursor(
              Frame().App().Cursors().Load(Horizontal(side) ? kCursorSplitV : kCursorSplitH));
        else
          widget()->unsetCursor();
        return false;
      }
      // Offsets count from the press, not from the last move, so rounding or a stop at a limit
      // does not build up. The content is not resized during the drag, which keeps its coordinates
      // steady.
      QPoint d = pos - pressAt_;
      Rect r = tracker_->MoveBy(d.x(), d.y());
      band_->setGeometry(r.left, r.top, static_cast<int>(r.Width()), static_cast<int>(r.Height()));
      return true;
    }
    case QEvent::MouseButtonPress: {
      QPoint pos = mouse->position().toPoint();
      if (mouse->button() != Qt::LeftButton || side == DockSide::kFloating || !OnEdge(pos))
        return false;
      pressAt_ = pos;
      // A one-pixel line at the pointer, moving as a whole across the frame's client area.
      QPoint at = widget()->mapTo(&Frame(), pos);
      Rect line = Horizontal(side) ? Rect{0, at.y(), Frame().width(), at.y() + 1}
                                   : Rect{at.x(), 0, at.x() + 1, Frame().height()};
      // The limits are the frame's own rectangle, so the line cannot leave it, and the move bits
      // let it travel in one direction only.
      tracker_.emplace(line, Rect{0, 0, Frame().width(), Frame().height()},
                       Horizontal(side) ? kTrackMoveY : kTrackMoveX);
      // The band is made at the first drag and reused; as a child of the frame it is deleted with
      // it.
      if (!band_) band_ = new QRubberBand(QRubberBand::Line, &Frame());
      band_->setGeometry(line.left, line.top, static_cast<int>(line.Width()),
                         static_cast<int>(line.Height()));
      band_->show();
      return true;
    }
    case QEvent::MouseButtonRelease: {
      if (!tracker_) return false;
      QPoint d = mouse->position().toPoint() - pressAt_;
      Rect r = tracker_->MoveBy(d.x(), d.y());
      QPoint at = widget()->mapTo(&Frame(), pressAt_);
      // The delta comes from where the held line ended, not from the raw pointer. Docked left at
      // width 200, pressed at frame x 205 and released 30 to the right, the line ends at 235:
      // delta 30, new width 230 before the limits.
      int delta = Horizontal(side) ? r.top - at.y() : r.left - at.x();
      // The drag is over before the new size is applied, so the resize events that follow find no
      // tracker.
      tracker_.reset();
      band_->hide();
      int old = Horizontal(side) ? dockedHeight_ : dockedWidth_;
      int now = DraggedSize(side, old, delta, limits_);
      if (now != old) SetDockedSize(now);
      return true;
    }
    default: return false;
  }
}

// ---- StatusPanes

StatusPanes::StatusPanes(MdiFrame& frame, const std::vector<uint32_t>& indicators) : frame_(frame) {
  QStatusBar* bar = frame.statusBar();
  for (size_t i = 0; i < indicators.size(); ++i) {
    auto* label = new QLabel(bar);
    // The first pane stretches over the free space at the left; the others sit at the right, where
    // temporary messages do not cover them.
    if (i == 0)
      bar->addWidget(label, 1);
    else
      bar->addPermanentWidget(label);
    panes_.emplace_back(indicators[i], label);
  }
}

void StatusPanes::SetPaneText(size_t index, const std::string& text) {
  if (index < panes_.size()) panes_[index].second->setText(QString::fromStdString(text));
}

std::string StatusPanes::PaneText(size_t index) const {
  return index < panes_.size() ? panes_[index].second->text().toStdString() : std::string();
}

void StatusPanes::OnUpdateCmdUI() {
  for (auto& [id, label] : panes_) {
    // A pane with id 0 belongs to SetPaneText. In the others, text set by hand lasts until the
    // next update, which shows the id's string when enabled and blank when not.
    if (id == 0) continue;
    CommandState state = frame_.App().QueryState(id);
    label->setText(state.enabled ? QString::fromStdString(frame_.App().LoadString(id)) : QString());
  }
}

// ---- BarState

BarState BarState::Capture(const MdiFrame& frame) {
  BarState state;
  for (ControlBar* bar : frame.ControlBars()) {
    BarPlacement p;
    p.id = bar->Id();
    // isHidden tells of the bar's own setting, so a bar counts as visible even while the frame
    // itself is not shown.
    p.visible = !bar->isHidden();
    p.side = bar->Side();
    if (auto* sizing = dynamic_cast<SizingBar*>(bar))
      p.size = Horizontal(p.side) ? sizing->DockedHeight() : sizing->DockedWidth();
    if (p.side == DockSide::kFloating) p.floating = bar->geometry();
    state.bars.push_back(p);
  }
  // Order along each side: shown bars by their places, then hidden ones in the order added
  // (a hidden bar's place is not kept up to date).
  auto before = [&](const BarPlacement& a, const BarPlacement& b) {
    if (a.visible != b.visible) return a.visible;
    // Two hidden bars are neither before the other, so the j < i test below decides by the order
    // added.
    if (!a.visible) return false;
    QPoint pa = frame.FindControlBar(a.id)->pos(), pb = frame.FindControlBar(b.id)->pos();
    return Horizontal(a.side) ? std::pair(pa.x(), pa.y()) < std::pair(pb.x(), pb.y())
                              : std::pair(pa.y(), pa.x()) < std::pair(pb.y(), pb.x());
  };
  for (size_t i = 0; i < state.bars.size(); ++i) {
    BarPlacement& p = state.bars[i];
    if (p.side == DockSide::kFloating) continue;
    for (size_t j = 0; j < state.bars.size(); ++j) {
      const BarPlacement& q = state.bars[j];
      if (j == i || q.side != p.side) continue;
      // A bar's index is the number of bars on its side that come before it. Two shown bars in one
      // top row and a hidden third get 0, 1 and 2. Floating bars are skipped.
      if (before(q, p) || (!before(p, q) && j < i)) ++p.index;
    }
  }
  return state;
}

void BarState::Apply(MdiFrame& frame) const {
  std::vector<BarPlacement> order = bars;
  // Docking adds each bar after those already on its side, so bars have to be docked in rising
  // index to come out in the saved order.
  std::stable_sort(order.begin(), order.end(), [](const BarPlacement& a, const BarPlacement& b) {
    return a.side != b.side ? a.side < b.side : a.index < b.index;
  });
  for (const BarPlacement& p : order) {
    ControlBar* bar = frame.FindControlBar(p.id);
    if (!bar) continue;  // a bar this version no longer has
    if (p.side == DockSide::kFloating) {
      bar->setFloating(true);
      bar->setGeometry(p.floating);
    } else {
      frame.DockControlBar(*bar, p.side);
    }
    if (auto* sizing = dynamic_cast<SizingBar*>(bar)) {
      if (p.side == DockSide::kFloating)
        sizing->SetFloatingSize(p.floating.size());
      else if (p.size > 0)
        sizing->SetDockedSize(p.size);
    }
    bar->setVisible(p.visible);
  }
}

bool BarState::Save(Profile& profile, const std::string& key) const {
  // With key "K" and two bars, the count goes under "K-Summary" and the bars under "K-Bar0" and
  // "K-Bar1". After a failed write the && chain skips the rest, but what was already written
  // stays.
  bool ok = profile.SetDword(key + "-Summary", "Bars", static_cast<uint32_t>(bars.size()));
  for (size_t i = 0; i < bars.size(); ++i) {
    const BarPlacement& p = bars[i];
    std::string k = key + "-Bar" + std::to_string(i);
    ok = ok && profile.SetDword(k, "BarID", p.id) && profile.SetDword(k, "Visible", p.visible) &&
         profile.SetString(k, "Docking", SideName(p.side)) &&
         profile.SetDword(k, "Index", static_cast<uint32_t>(p.index)) &&
         profile.SetDword(k, "Size", static_cast<uint32_t>(p.size));
    if (ok && p.side == DockSide::kFloating) {
      // Four ints of at most 11 characters, three commas and the ending zero need 48 bytes, so 64
      // is enough.
      char rect[64];
      std::snprintf(rect, sizeof rect, "%d,%d,%d,%d", p.floating.x(), p.floating.y(),
                    p.floating.width(), p.floating.height());
      ok = profile.SetString(k, "Floating", rect);
    }
  }
  return ok;
}

bool BarState::Load(const Profile& profile, const std::string& key) {
  std::optional<uint32_t> count = profile.GetDword(key + "-Summary", "Bars");
  // The cap keeps a damaged count from driving a huge loop. Records are gathered in a list of
  // their own, so a failure at a later bar leaves this state unchanged.
  if (!count || *count > 1024) return false;
  std::vector<BarPlacement> read;
  for (uint32_t i = 0; i < *count; ++i) {
    std::string k = key + "-Bar" + std::to_string(i);
    auto id = profile.GetDword(k, "BarID");
    auto visible = profile.GetDword(k, "Visible");
    auto docking = profile.GetString(k, "Docking");
    auto index = profile.GetDword(k, "Index");
    auto size = profile.GetDword(k, "Size");
    if (!docking) return false;
    const std::optional<DockSide> side = SideNamed(*docking);
    // Save casts signed values to unsigned, so a negative index or size comes back huge and is
    // refused here.
    if (!id || !visible || !side || !index || !size || *index > 1024 || *size > 100000)
      return false;
    BarPlacement p{*id, *visible != 0, *side, static_cast<int>(*index), static_cast<int>(*size),
                   {}};
    if (*side == DockSide::kFloating) {
      auto rect = profile.GetString(k, "Floating");
      int x, y, w, h;
      char end;
      // The %c catches trailing characters: "10,20,300,200" converts 4 items and passes,
      // "10,20,300,200x" converts 5 and fails, as does a short "10,20,300" with 3.
      if (!rect || std::sscanf(rect->c_str(), "%d,%d,%d,%d%c", &x, &y, &w, &h, &end) != 4 ||
          w <= 0 || h <= 0 || w > 100000 || h > 100000)
        return false;
      p.floating = QRect(x, y, w, h);
    }
    read.push_back(p);
  }
  bars = std::move(read);
  return true;
}

// One line per bar, such as "bar 7 left 1 hidden size 120"; a floating bar also gets its place and
// size, such as "at 10,20 300x200".
std::string BarState::Text() const {
  std::string out;
  for (const BarPlacement& p : bars) {
    out += "bar " + std::to_string(p.id) + " " + std::string(SideName(p.side)) + " " +
           std::to_string(p.index) + (p.visible ? " visible" : " hidden");
    if (p.size) out += " size " + std::to_string(p.size);
    if (p.side == DockSide::kFloating)
      out += " at " + std::to_string(p.floating.x()) + "," + std::to_string(p.floating.y()) + " " +
             std::to_string(p.floating.width()) + "x" + std::to_string(p.floating.height());
    out += '\n';
  }
  return out;
}

// ---- the main frame's bars

void MdiFrame::AddControlBar(ControlBar& bar, DockSide side) {
  // The list holds guarded pointers, which turn null when a bar is destroyed; FindControlBar and
  // ControlBars pass over those.
  bars_.emplace_back(&bar);
  DockControlBar(bar, side);
}

void MdiFrame::DockControlBar(ControlBar& bar, DockSide side) {
  if (side == DockSide::kFloating) {
    bar.setFloating(true);
    return;
  }
  bar.setFloating(false);
  // The orientation runs along the side, so the bar joins the others there end to end instead of
  // starting a new row.
  addDockWidget(AreaOf(side), &bar, Horizontal(side) ? Qt::Horizontal : Qt::Vertical);
  RefitBarRowsLater();
}

void MdiFrame::RefitBarRowsLater() {
  // Once the dock layout has placed the bars as they stand now.
  if (!isVisible() || refitPending_) return;
  refitPending_ = true;
  QTimer::singleShot(0, this, [this] {
    refitPending_ = false;
    FitBarRows();
  });
}

void MdiFrame::DockControlBarLeftOf(ControlBar& bar, ControlBar& neighbour) {
  DockSide side = neighbour.Side();
  if (side == DockSide::kFloating) side = DockSide::kTop;
  DockControlBar(neighbour, side == DockSide::kFloating ? DockSide::kTop : side);
  bar.setFloating(false);
  // splitDockWidget puts its second bar after the first: bar ends up to the right of neighbour on
  // a top or bottom side, and below it on a left or right one. A floating neighbour has been
  // docked at the top by then, since a split needs a docked bar.
  splitDockWidget(&neighbour, &bar, Horizontal(side) ? Qt::Horizontal : Qt::Vertical);
  RefitBarRowsLater();
}

void MdiFrame::FloatControlBar(ControlBar& bar, QRect where) {
  bar.setFloating(true);
  bar.setGeometry(where);
}

void MdiFrame::ShowControlBar(ControlBar& bar, bool show) {
  bar.setVisible(show);
  RefitBarRowsLater();
}

ControlBar* MdiFrame::FindControlBar(uint32_t id) const {
  for (const QPointer<ControlBar>& bar : bars_)
    if (bar && bar->Id() == id) return bar.data();
  return nullptr;
}

std::vector<ControlBar*> MdiFrame::ControlBars() const {
  std::vector<ControlBar*> out;
  for (const QPointer<ControlBar>& bar : bars_)
    if (bar) out.push_back(bar.data());
  return out;
}

StatusPanes& MdiFrame::CreateStatusBar(const std::vector<uint32_t>& indicators) {
  status_ = std::make_unique<StatusPanes>(*this, indicators);
  return *status_;
}

void MdiFrame::UpdateControlBars() {
  // Hidden bars are not queried; they catch up at the first update after they are shown.
  for (ControlBar* bar : ControlBars())
    if (!bar->isHidden()) bar->OnUpdateCmdUI();
  if (status_ && !statusBar()->isHidden()) status_->OnUpdateCmdUI();
}

std::string MdiFrame::BarStateKey(const std::string& prefix) const {
  // With profileKey "App" and prefix "Bars" the key is "App\Bars", to which BarState adds its
  // "-Summary" and "-Bar0" endings.
  return app_.profileKey.empty() ? prefix : app_.profileKey + "\\" + prefix;
}

bool MdiFrame::SaveBarState(const std::string& prefix) const {
  return BarState::Capture(*this).Save(app_.GetProfile(), BarStateKey(prefix));
}

bool MdiFrame::LoadBarState(const std::string& prefix) {
  BarState state;
  // Nothing is applied until the whole record has been read, so a bad one leaves the bars where
  // they stand.
  if (!state.Load(app_.GetProfile(), BarStateKey(prefix))) return false;
  state.Apply(*this);
  return true;
}

void MdiFrame::FitBarRows() {
  const int gap = style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent);
  // The gap is counted for every bar, the last one too, so a row's sum errs slightly on the long
  // side. The floor of 1 covers a bar without a valid size hint, whose width is -1.
  const auto length = [gap](const ControlBar* bar) {
    return std::max(1, bar->sizeHint().width()) + gap;
  };
  for (DockSide side : {DockSide::kTop, DockSide::kBottom}) {
    // The side's bars in reading order, and the rows they stand in now (one top each).
    std::vector<ControlBar*> bars;
    for (ControlBar* bar : ControlBars())
      if (!bar->isHidden() && bar->Side() == side) bars.push_back(bar);
    std::stable_sort(bars.begin(), bars.end(), [](const ControlBar* a, const ControlBar* b) {
      return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
    });
    std::vector<std::vector<ControlBar*>> rows;
    bool overflows = false;
    int used = 0;
    for (ControlBar* bar : bars) {
      // Bars with the same top make a row; a new y starts the next one.
      if (rows.empty() || rows.back().front()->y() != bar->y()) {
        rows.emplace_back();
        used = 0;
      }
      rows.back().push_back(bar);
      used += length(bar);
      // A bar alone in its row does not count as overflowing, as wrapping could not help it.
      overflows = overflows || (rows.back().size() > 1 && used > width());
    }
    // A row longer than the frame wraps: its bars go on as many rows as their lengths ask for,
    // in reading order. Rows wrapped so are joined again as the frame widens; rows of the user's
    // own making stay while they fit.
    bool& wrapped = side == DockSide::kTop ? wrappedTop_ : wrappedBottom_;
    if (overflows || wrapped) {
      std::vector<std::vector<ControlBar*>> wanted;
      used = 0;
      for (ControlBar* bar : bars) {
        // With three bars of length 306 in a frame 800 wide, the third would reach 918 and starts
        // a second row. Once the frame is at least 918 wide the same loop gives one row again, and
        // wrapped goes off.
        if (wanted.empty() || used + length(bar) > width()) {
          wanted.emplace_back();
          used = 0;
        }
        wanted.back().push_back(bar);
        used += length(bar);
      }
      // The docks are taken apart just when the rows really differ, which spares the frame a
      // needless new layout.
      if (wanted != rows) {
        const Qt::DockWidgetArea area = AreaOf(side);
        for (ControlBar* bar : bars) removeDockWidget(bar);
        for (size_t r = 0; r < wanted.size(); ++r) {
          // The first bar of each later row is added vertically, which puts it under the rows
          // before; the splits then fill the row to the right.
          addDockWidget(area, wanted[r].front(), r == 0 ? Qt::Horizontal : Qt::Vertical);
          for (size_t i = 1; i < wanted[r].size(); ++i)
            splitDockWidget(wanted[r][i - 1], wanted[r][i], Qt::Horizontal);
        }
        // removeDockWidget hides the bars it takes out, so they have to be shown again.
        for (ControlBar* bar : bars) bar->show();
        rows = wanted;
      }
      wrapped = rows.size() > 1;
    }
    // Room a row's bars do not take is shared by them in proportion. A row too long for the
    // frame (one bar alone) is left to the dock layout, which shortens it.
    for (const std::vector<ControlBar*>& row : rows) {
      QList<QDockWidget*> docks;
      QList<int> widths;
      int total = 0;
      for (ControlBar* bar : row) {
        docks.push_back(bar);
        widths.push_back(length(bar) - gap);
        total += length(bar);
      }
      // The gap is left out of the widths handed over but counted in the total. resizeDocks treats
      // the widths as proportions when there is room to spare.
      if (docks.size() > 1 && total <= width()) resizeDocks(docks, widths, Qt::Horizontal);
    }
  }
}

void MdiFrame::InstallBarCommands() {
  OnCommandRange(kIdToolBar, kIdBarLast, [this](Command& c) {
    if (c.Id() == kIdStatusBar)
      statusBar()->setVisible(statusBar()->isHidden());
    else if (ControlBar* bar = FindControlBar(c.Id()))
      bar->setVisible(bar->isHidden());
  });
  OnUpdateRange(kIdToolBar, kIdBarLast, [this](CmdUI& ui) {
    if (ui.Id() == kIdStatusBar) {
      ui.SetCheck(!statusBar()->isHidden());
    } else if (ControlBar* bar = FindControlBar(ui.Id())) {
      ui.SetCheck(!bar->isHidden());
    } else {
      // An id in the range with no bar behind it is disabled, and the command handler above does
      // nothing for it.
      ui.Enable(false);
    }
  });
  // Without a lockKeyState hook the indicators count as disabled, and StatusPanes then shows them
  // blank.
  OnUpdateRange(kIndicatorCaps, kIndicatorScrl,
                [this](CmdUI& ui) { ui.Enable(app_.lockKeyState && app_.lockKeyState(ui.Id())); });
}

}  // namespace winkit
