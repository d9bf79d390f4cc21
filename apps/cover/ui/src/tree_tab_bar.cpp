/*
 * Puts one tree per tab into a dockable bar. Create builds the client widget and the tab control
 * and has to run before AddTab, which answers -1 without them. The callbacks of the tabs and
 * trees, and the focus events caught by eventFilter, all end in OnNotify, which swaps the visible
 * page and calls the item hooks for the active page. Resizes of the client widget lead to OnSize,
 * and left clicks on it start, end or toggle docking through the frame's dock context. Draw
 * repeats the look of the live widgets on a DC, and RecordDraw returns that drawing as text.
 */
#include "cover/tree_tab_bar.h"

#include <QEvent>
#include <QFontDatabase>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QTabBar>
#include <algorithm>

#include "cover/app.h"
#include "cover/docking.h"
#include "nubbase/format.h"
#include "winkit/recording.h"

namespace {

constexpr int kSideMargin = 5;  // the tab control inside the client area
constexpr int kEndMargin = 7;
const QRect kInitialRect(0, 0, 30, 100);

}  // namespace

CTreeTabBar::CTreeTabBar(winkit::MdiFrame& frame, uint32_t id, const std::string& title)
    : winkit::ControlBar(frame, id, title) {}

// The pages go first; their windows would go with the tab control anyway.
CTreeTabBar::~CTreeTabBar() {
  // Deleting a child widget takes it out of its Qt parent, so the tab control does not delete the
  // page a second time later.
  for (winkit::TreeCtrl* page : pages_) delete page;
  pages_.clear();
}

int CTreeTabBar::Create() {
  // Answers 0 and keeps the existing controls on a repeated call; the call that builds them
  // answers 1.
  if (tabs_) return 0;
  client_ = new QWidget;
  client_->setGeometry(kInitialRect);
  setWidget(client_);
  tabs_ = new winkit::TabCtrl(client_);
  tabs_->setGeometry(kInitialRect);
  tabs_->setFocusPolicy(Qt::NoFocus);
  tabs_->setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
  // OnNotify hides the active page here and shows the active page in onSelChanged. That pair works
  // because CurSel still names the old tab at this point and the new one afterwards.
  tabs_->onSelChanging = [this](int) {
    OnNotify(kTabControlId, CTreeNotify::kTabSelChanging, winkit::kTreeRoot);
    return false;
  };
  tabs_->onSelChanged = [this](int) {
    OnNotify(kTabControlId, CTreeNotify::kTabSelChanged, winkit::kTreeRoot);
  };
  // From the tab control the filter uses only FocusIn; from the client widget it uses resizes and
  // mouse events.
  tabs_->installEventFilter(this);
  client_->installEventFilter(this);
  tabs_->show();
  setVisible(true);
  return 1;
}

int CTreeTabBar::GetActiveIndex() const { return tabs_ ? tabs_->CurSel() : -1; }

winkit::TreeCtrl* CTreeTabBar::GetActivePage() const { return GetPage(GetActiveIndex()); }

// Counts pages, not tabs. Inside AddTab the new tab is in the control before its page is listed,
// and GetPage answers null for it during that time.
int CTreeTabBar::GetTabCount() const { return static_cast<int>(pages_.size()); }

// An index of -1, as GetActiveIndex gives without a tab control, and one past the end both yield
// null, so callers test only the pointer.
winkit::TreeCtrl* CTreeTabBar::GetPage(int index) const {
  return index >= 0 && index < GetTabCount() ? pages_[static_cast<size_t>(index)] : nullptr;
}

int CTreeTabBar::AddTab(unsigned stringId) { return AddTab(nub::ToUtf8(LoadCoverText(stringId))); }

int CTreeTabBar::AddTab(const std::string& text) {
  if (!tabs_) return -1;
  const int n = GetTabCount();
  // The tab's data and the page's control id are both its position plus kFirstPageId. PageId
  // computes the same sum from the position in pages_, so pages may only be appended; reordering
  // them would break the match.
  const int index = tabs_->InsertItem(n, text, static_cast<uint64_t>(n + kFirstPageId));
  auto* tree = new winkit::TreeCtrl(tabs_);
  tree->setGeometry(kInitialRect);
  tree->setRootIsDecorated(true);  // buttons and lines at the root
  tree->setFrameShape(QFrame::StyledPanel);
  tree->setFrameShadow(QFrame::Sunken);
  const int id = n + kFirstPageId;
  tree->setProperty("controlId", id);
  // The item is handed on, but OnNotify does not read it: it asks the active page for its caret.
  tree->onSelChanged = [this, id](winkit::TreeItem, winkit::TreeItem to) {
    OnNotify(id, CTreeNotify::kSelChanged, to);
  };
  // A hook answer of 0 becomes true here, any other answer false.
  tree->onSelChanging = [this, id](winkit::TreeItem, winkit::TreeItem to) {
    return OnNotify(id, CTreeNotify::kSelChanging, to) == 0;
  };
  tree->onDblClk = [this, id](winkit::TreeItem item) { OnNotify(id, CTreeNotify::kDblClk, item); };
  tree->onBeginDrag = [this, id](winkit::TreeItem item) {
    OnNotify(id, CTreeNotify::kBeginDrag, item);
  };
  tree->installEventFilter(this);
  // Only the first page starts visible; the others wait for kTabSelChanged.
  tree->setVisible(n == 0);
  pages_.push_back(tree);
  // Before the first layout the tab control is still 30 wide, and OnSize will place the page
  // later. In a bar already laid out no resize need follow, so the page takes its place at once.
  if (!tabs_->DisplayRect().isEmpty() && tabs_->width() > kInitialRect.width())
    tree->setGeometry(tabs_->DisplayRect());
  return index;
}

// The bar width at which no tab is cut: with a strip hint of 200 and an inset of 2 it is 200 + 4 +
// 10 = 214. Without tabs it is 0.
int CTreeTabBar::WidthForTabs() const {
  if (!tabs_) return 0;
  const QTabBar& strip = tabs_->Tabs();
  const int width = strip.sizeHint().width();  // every tab at its full width
  // The strip's own inset in the control, as far as the control's left edge.
  const int inset = std::max(strip.geometry().left(), 0);
  return width + 2 * inset + 2 * kSideMargin;
}

// The default hooks accept every change and otherwise do nothing.
int CTreeTabBar::OnItemChanging(winkit::TreeCtrl&, winkit::TreeItem) { return 0; }
void CTreeTabBar::OnItemSelected(winkit::TreeCtrl&, winkit::TreeItem) {}
void CTreeTabBar::OnItemDblClk(winkit::TreeCtrl&, winkit::TreeItem) {}

// ---- layout

QSize CTreeTabBar::CalcFixedLayout(bool stretch, bool horizontal) const {
  if (!stretch) return {dockedWidth_, dockedHeight_};
  return horizontal ? QSize(kStretched, dockedHeight_) : QSize(dockedWidth_, kStretched);
}

// Not a pure query: unless one of the fixed modes is set, the length is stored as the new docked
// width or height, and later calls of CalcFixedLayout return it.
QSize CTreeTabBar::CalcDynamicLayout(int length, uint32_t mode) {
  QSize size = CalcFixedLayout((mode & kLayoutStretch) != 0, (mode & kLayoutHorizontal) != 0);
  const uint32_t fixed =
      kLayoutStretch | kLayoutMruWidth | kLayoutHorizontalDock | kLayoutVerticalDock;
  if ((mode & fixed) != 0) return size;
  const int kept = length < kMinDockedSize ? kMinDockedSize : length;
  if (mode & kLayoutLengthY) {
    dockedHeight_ = kept;
    size.setHeight(kept);
  } else {
    dockedWidth_ = kept;
    size.setWidth(kept);
  }
  return size;
}

void CTreeTabBar::OnSize(int width, int height) {
  // A zero size is skipped, since subtracting the margins would give negative extents. A client of
  // 200 x 300 puts the tabs at (5, 7) with 190 x 286.
  if (width == 0 || height == 0 || !tabs_) return;
  tabs_->setGeometry(kSideMargin, kEndMargin, width - 2 * kSideMargin, height - 2 * kEndMargin);
  const QRect display = tabs_->DisplayRect();
  // Hidden pages are sized too, so that switching tabs needs no layout.
  for (winkit::TreeCtrl* page : pages_) {
    page->setGeometry(display);
    page->update();
  }
}

void CTreeTabBar::resizeEvent(QResizeEvent* event) {
  winkit::ControlBar::resizeEvent(event);
  // A floating bar sized by the user keeps its size as the docked one.
  if (isFloating()) {
    // Mode 0 stores the width and kLayoutLengthY the height, each raised to kMinDockedSize if
    // smaller.
    CalcDynamicLayout(event->size().width(), 0);
    CalcDynamicLayout(event->size().height(), kLayoutLengthY);
  }
}

// ---- notifications

int CTreeTabBar::PageId(const QObject* control) const {
  // The reverse of the numbering in AddTab; 0 means a control that is neither a page nor the tab
  // control.
  for (size_t i = 0; i < pages_.size(); ++i)
    if (pages_[i] == control) return static_cast<int>(i) + kFirstPageId;
  return control == tabs_ ? kTabControlId : 0;
}

int CTreeTabBar::OnNotify(int controlId, CTreeNotify code, winkit::TreeItem) {
  winkit::TreeCtrl* active = GetActivePage();
  // kTreeRoot stands for "nothing selected", and the item hooks are then not called.
  const winkit::TreeItem selected = active ? active->Caret() : winkit::kTreeRoot;
  // Pages with an id above kLastNotifiedPageId can still be shown and hidden, but their item
  // notifications do not reach the hooks.
  const bool page = controlId >= kFirstPageId && controlId <= kLastNotifiedPageId;
  switch (code) {
    case CTreeNotify::kTabSelChanging:
      if (controlId == kTabControlId && active) active->hide();
      return 0;
    case CTreeNotify::kTabSelChanged:
      if (controlId == kTabControlId && active) {
        active->show();
        // If the focus really moves, the page's FocusIn comes back through eventFilter as
        // kSetFocus, so a tab change also reports the item selected on the new page.
        active->setFocus();
      }
      return 0;
    case CTreeNotify::kSetFocus:
      if ((controlId == kTabControlId || page) && selected != winkit::kTreeRoot)
        OnItemSelected(*active, selected);
      return 1;
    case CTreeNotify::kSelChanged:
      if (page && selected != winkit::kTreeRoot) OnItemSelected(*active, selected);
      return 0;
    case CTreeNotify::kSelChanging:
      return page && selected != winkit::kTreeRoot ? OnItemChanging(*active, selected) : 0;
    case CTreeNotify::kDblClk:
      if (page && selected != winkit::kTreeRoot) OnItemDblClk(*active, selected);
      return 0;
    case CTreeNotify::kBeginDrag: return 0;
  }
  return 0;
}

// ---- the bar's own mouse

namespace {
// Null if the bar's frame is not a CMainFrameEx; the mouse handlers then leave docking alone.
CSplitDockContext* DockContextOf(winkit::ControlBar& bar) {
  auto* frame = dynamic_cast<CMainFrameEx*>(&bar.Frame());
  return frame ? frame->DockContext(bar) : nullptr;
}
}  // namespace

void CTreeTabBar::OnLButtonDown(QPoint screen) {
  if (OnToolHitTest(mapFromGlobal(screen)) != 0) return;
  CSplitDockContext* context = DockContextOf(*this);
  if (!context) return;
  context->StartDrag(screen);
  dragging_ = true;
  // With the mouse grabbed, the release reaches the client widget even outside the bar, and
  // OnLButtonUp can end the drag.
  if (client_) client_->grabMouse();
}

void CTreeTabBar::OnMouseMove(QPoint) {}

void CTreeTabBar::OnLButtonUp(QPoint screen) {
  if (!dragging_) return;
  // The flag and the grab are given up first, so they are cleared even if no dock context is
  // found.
  dragging_ = false;
  if (client_) client_->releaseMouse();
  if (CSplitDockContext* context = DockContextOf(*this)) context->EndDrag(screen);
}

void CTreeTabBar::OnLButtonDblClk(QPoint screen) {
  if (OnToolHitTest(mapFromGlobal(screen)) != 0) return;
  // A drag still open is dropped without EndDrag. The release that follows a double click then
  // finds dragging_ false and does nothing.
  if (dragging_) {
    dragging_ = false;
    if (client_) client_->releaseMouse();
  }
  if (CSplitDockContext* context = DockContextOf(*this)) context->ToggleDocking();
}

bool CTreeTabBar::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn && (watched == tabs_ || PageId(watched) != 0)) {
    OnNotify(PageId(watched), CTreeNotify::kSetFocus, winkit::kTreeRoot);
    return false;
  }
  if (watched != client_) return winkit::ControlBar::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::Resize: {
      const QSize size = static_cast<QResizeEvent*>(event)->size();
      OnSize(size.width(), size.height());
      return false;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      const QPoint screen = mouse->globalPosition().toPoint();
      // Moves are sorted out before the button test because Qt reports no button for a move event.
      if (event->type() == QEvent::MouseMove) {
        OnMouseMove(screen);
      } else if (mouse->button() != Qt::LeftButton) {
        return false;
      } else if (event->type() == QEvent::MouseButtonPress) {
        OnLButtonDown(screen);
      } else if (event->type() == QEvent::MouseButtonDblClick) {
        OnLButtonDblClk(screen);
      } else {
        OnLButtonUp(screen);
      }
      return true;
    }
    default: return false;
  }
}

// ---- what the bar shows

namespace {

winkit::Color ColorOf(const QColor& c) {
  return winkit::Rgb(static_cast<uint8_t>(c.red()), static_cast<uint8_t>(c.green()),
                     static_cast<uint8_t>(c.blue()));
}

// QRect's right and bottom are the last pixels inside, while this rectangle ends one past them.
// QRect(0, 0, 30, 100) moved by (5, 7) becomes 5, 7, 35, 107.
winkit::Rect RectOf(const QRect& r, QPoint offset) {
  return {r.left() + offset.x(), r.top() + offset.y(), r.right() + 1 + offset.x(),
          r.bottom() + 1 + offset.y()};
}

}  // namespace

void CTreeTabBar::Draw(winkit::DC& dc) const {
  if (!tabs_) return;
  const winkit::Brush frame{winkit::kBrushSolid, winkit::Rgb(0, 0, 0)};
  const QPoint tabsAt = tabs_->pos();
  dc.SetBkMode(1);  // transparent
  for (int i = 0; i < tabs_->ItemCount(); ++i) {
    const winkit::Rect r = RectOf(tabs_->Tabs().tabRect(i), tabsAt + tabs_->Tabs().pos());
    // The fill comes before the frame and the text, which it would otherwise cover.
    if (i == tabs_->CurSel()) dc.FillSolidRect(r, winkit::Rgb(255, 255, 255));
    dc.FrameRect(r, frame);
    dc.TextOut({r.left + 6, r.top + 3}, tabs_->ItemText(i));
  }
  const winkit::TreeCtrl* page = GetActivePage();
  if (!page) return;
  const QPoint pageAt = tabsAt + page->pos();
  dc.DrawSunkenEdge(RectOf(QRect(QPoint(0, 0), page->size()), pageAt));
  // visualItemRect counts from the viewport, so the viewport's place in the page is added to the
  // page's own.
  const QPoint rowsAt = pageAt + page->viewport()->pos();
  const winkit::Color highlight = ColorOf(page->palette().color(QPalette::Highlight));
  const winkit::Color highlightText = ColorOf(page->palette().color(QPalette::HighlightedText));
  const winkit::Color text = ColorOf(page->palette().color(QPalette::Text));
  for (winkit::TreeItem item = page->FirstChild(winkit::kTreeRoot); item != winkit::kTreeRoot;
       item = page->NextVisible(item)) {
    // The row of the item: the tree's own layout.
    QTreeWidgetItem* row = page->topLevelItem(0);
    // Walks both trees in step from the top, one itemBelow for each NextVisible, until the handle
    // matches. This relies on both running through the rows in the same order, and the cost grows
    // with the square of the visible rows.
    for (winkit::TreeItem i = page->FirstChild(winkit::kTreeRoot); i != item && row;
         i = page->NextVisible(i))
      row = page->itemBelow(row);
    if (!row) break;
    const QRect place = page->visualItemRect(row);
    // Goes on rather than stopping, because rows scrolled off the top come before the ones in
    // view.
    if (place.bottom() < 0 || place.top() > page->viewport()->height()) continue;
    const winkit::Rect r = RectOf(place, rowsAt);
    if (page->FirstChild(item) != winkit::kTreeRoot) {
      // The expand box left of the label, with its minus or plus.
      const int cx = r.left - page->indentation() / 2;
      const int cy = static_cast<int>((r.top + r.bottom) / 2);
      dc.FrameRect({cx - 4, cy - 4, cx + 5, cy + 5}, frame);
      dc.MoveTo({cx - 2, cy});
      dc.LineTo({cx + 3, cy});
      if (!page->IsExpanded(item)) {
        dc.MoveTo({cx, cy - 2});
        dc.LineTo({cx, cy + 3});
      }
    }
    const bool selected = page->IsSelected(item);
    const std::string label = page->ItemText(item);
    if (selected) {
      const winkit::Size extent = dc.GetTextExtent(label);
      // The highlight covers the label, not the whole row: the text starts 2 in, and the 4 extra
      // leave 2 on either side.
      dc.FillSolidRect({r.left, r.top, r.left + static_cast<int>(extent.cx) + 4, r.bottom},
                       highlight);
    }
    dc.SetTextColor(selected ? highlightText : text);
    dc.TextOut({r.left + 2, r.top + 1}, label);
  }
}

std::string CTreeTabBar::RecordDraw() const {
  // Text extents come from these metrics and not from the installed fonts; the rectangles still
  // come from the live widgets.
  const winkit::FixedFontMetrics metrics;
  winkit::RecordingDC dc(winkit::DeviceInfo{}, metrics);
  Draw(dc);
  return dc.Dump();
}
