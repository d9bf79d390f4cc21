// A resizable control bar whose client area is a tab control with one tree per tab. The trees'
// selection, focus and double clicks reach the bar's item hooks for the active page's selected
// item; a press on the bar itself drags it, a double click docks or floats it, through the
// frame's split dock context.
#pragma once

#include <QPoint>
#include <QSize>
#include <cstdint>
#include <string>
#include <vector>

#include "winkit/bars.h"
#include "winkit/controls.h"
#include "winkit/dc.h"
#include "winkit/tab_ctrl.h"

// What a dynamic layout asks (they combine).
enum : uint32_t {
  kLayoutStretch = 0x01,
  kLayoutHorizontal = 0x02,
  kLayoutMruWidth = 0x04,
  kLayoutHorizontalDock = 0x08,
  kLayoutVerticalDock = 0x10,
  kLayoutLengthY = 0x20,
};

// The notifications of the bar's controls it handles.
enum class CTreeNotify {
  kTabSelChanging,
  kTabSelChanged,
  kSetFocus,
  kSelChanged,
  kSelChanging,
  kDblClk,
  kBeginDrag,
};

class CTreeTabBar : public winkit::ControlBar {
 public:
  static constexpr int kTabControlId = 100;
  static constexpr int kFirstPageId = 101;
  static constexpr int kLastNotifiedPageId = 151;
  static constexpr int kMinDockedSize = 30;
  static constexpr int kStretched = 32767;

  CTreeTabBar(winkit::MdiFrame& frame, uint32_t id, const std::string& title);
  ~CTreeTabBar() override;

  virtual int GetActiveIndex() const;
  virtual winkit::TreeCtrl* GetActivePage() const;
  virtual int GetTabCount() const;
  virtual winkit::TreeCtrl* GetPage(int index) const;
  virtual void Spare(void* /*argument*/) {}
  // A tab with the string's text.
  virtual int AddTab(unsigned stringId);
  // A tab and its tree; the new tab's index.
  virtual int AddTab(const std::string& text);
  // The bar's window and its tab control: 1, or 0 when they cannot be made.
  virtual int Create();
  // Before a tree's selection leaves the item; nonzero forbids the change.
  virtual int OnItemChanging(winkit::TreeCtrl& tree, winkit::TreeItem item);
  // An item became selected, or a tree got the focus with an item selected.
  virtual void OnItemSelected(winkit::TreeCtrl& tree, winkit::TreeItem item);
  virtual void OnItemDblClk(winkit::TreeCtrl& tree, winkit::TreeItem item);

  // The docked size unless stretched; stretched, the whole length in that direction.
  QSize CalcFixedLayout(bool stretch, bool horizontal) const;
  // A length the user gave (not stretched, docked or MRU): the new docked height (LengthY) or
  // width, never below 30.
  QSize CalcDynamicLayout(int length, uint32_t mode);
  int DockedWidth() const { return dockedWidth_; }
  int DockedHeight() const { return dockedHeight_; }
  void SetDockedWidth(int width) { dockedWidth_ = width < kMinDockedSize ? kMinDockedSize : width; }

  winkit::TabCtrl* TabControl() const { return tabs_; }
  // The docked width that shows every tab's text whole in the tab control's font.
  int WidthForTabs() const;
  // A control's notification (item: the one it names); the notification's result.
  virtual int OnNotify(int controlId, CTreeNotify code, winkit::TreeItem item);
  // The client area's new size: the tab control and its pages follow.
  void OnSize(int width, int height);
  // The bar's own mouse (screen points): a press starts a drag, a double click docks or floats
  // it, unless they fall on a tool item.
  void OnLButtonDown(QPoint screen);
  void OnMouseMove(QPoint screen);
  void OnLButtonUp(QPoint screen);
  void OnLButtonDblClk(QPoint screen);
  bool Dragging() const { return dragging_; }

  // What the bar shows, in its client area's coordinates: the tabs with their texts, the frame
  // of the pages' area and the active page's shown rows (expand boxes, texts, the selection).
  void Draw(winkit::DC& dc) const;
  // The same recorded with fixed font metrics, as a dump.
  std::string RecordDraw() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  int PageId(const QObject* control) const;
  QWidget* client_ = nullptr;
  winkit::TabCtrl* tabs_ = nullptr;
  std::vector<winkit::TreeCtrl*> pages_;
  int dockedWidth_ = 150;
  int dockedHeight_ = 200;
  bool dragging_ = false;
  QPoint dragFrom_;
};
