// The main frame's docking: besides the window kit's own docking, a site of its own at the
// frame's left edge, the split bar, holding one bar beside a five-pixel grip that sizes it. A bar
// the frame docks with DockControlBarEx gets a split dock context: docked anywhere, it lands in
// the split bar; floated, it leaves it; a double-click moves it between the two.
#pragma once

#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <map>
#include <memory>

#include "cover/split_bar.h"
#include "winkit/bars.h"
#include "winkit/frame.h"
#include "winkit/recording.h"

class CMainFrameEx;

class CSplitBar : public winkit::ControlBar {
 public:
  CSplitBar(CMainFrameEx& frame, uint32_t id);

  virtual void DetachBar(winkit::ControlBar& bar);
  virtual void AttachBar(winkit::ControlBar& bar);
  winkit::ControlBar* Hosted() const { return hosted_; }
  // The hosted bar's width: its own layout's when stretched vertically.
  int HostedWidth() const { return hostedWidth_; }
  void SetHostedWidth(int width);
  // Places the split bar by the layout's rules: w + 5 wide, or hidden when it takes no room.
  void RecalcLayout();

  // The grip drag, from the grip's own mouse and key events (x in the split bar's coordinates).
  void GripPress(int x);
  void GripMove(int x);
  void GripRelease();
  void GripCancel();  // Escape or the right button
  bool Tracking() const { return tracker_.Tracking(); }
  // The tracker's inversions on the frame, as drawn so far.
  std::string TrackerDump() const { return trackerDc_.Dump(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  winkit::Rect InFrame() const;
  CMainFrameEx& frame_;
  QWidget* client_;
  QWidget* grip_;
  QWidget* band_;  // the tracker as the screen shows it
  QPointer<winkit::ControlBar> hosted_;
  int hostedWidth_ = 150;
  CGripTracker tracker_;
  winkit::FixedFontMetrics metrics_;
  winkit::RecordingDC trackerDc_;
};

// Where a bar of the frame's own docking goes at the end of a drag or on a double-click.
class CSplitDockContext {
 public:
  CSplitDockContext(CMainFrameEx& frame, winkit::ControlBar& bar) : frame_(frame), bar_(bar) {}
  // A drag that ended over a docking site: into the split bar.
  void EndDragOverSite();
  // A drag that ended elsewhere: floating at the point, remembered.
  void EndDragElsewhere(QPoint topLeft);
  // A double-click: a docked bar floats at the last floating place (first (20, 20)), a floating
  // one returns to the split bar.
  void ToggleDocking();
  const SplitDockMemory& Memory() const { return memory_; }
  void MarkDocked() { memory_.place = SplitPlace::kSplitBar; }
  // The bar dragged by itself from a press at a screen point. Its end: over the split bar (or,
  // with the split bar hidden, the frame's left edge) it docks there; elsewhere it floats,
  // moved by the drag; released where it was pressed, nothing changes.
  void StartDrag(QPoint screen);
  void EndDrag(QPoint screen);
  bool Dragging() const { return dragging_; }

 private:
  CMainFrameEx& frame_;
  winkit::ControlBar& bar_;
  SplitDockMemory memory_;
  bool dragging_ = false;
  QPoint dragFrom_;
};

class CMainFrameEx : public winkit::MdiFrame {
 public:
  explicit CMainFrameEx(winkit::Application& app);
  ~CMainFrameEx() override;

  // The first time: gives the bar a split dock context. Then DockInSplitBar.
  virtual void DockControlBarEx(winkit::ControlBar& bar);
  // Floats the bar at the screen point; a bar leaving the split bar is detached from it.
  virtual void FloatControlBarEx(winkit::ControlBar& bar, QPoint point);
  // Takes the bar out of the kit's docking into the split bar.
  virtual void DockInSplitBar(winkit::ControlBar& bar);
  // The grip was dragged by dx pixels: nothing here.
  virtual void OnSplitBarMoved(CSplitBar& bar, int dx);
  // 0 and the split bar made when the style aligns left; -1 and nothing made otherwise.
  virtual int CreateSplitBar(uint32_t dockStyle);

  CSplitBar* SplitBar() const { return splitBar_; }
  CSplitDockContext* DockContext(const winkit::ControlBar& bar) const;
  // The hosted bar when it is no longer inside the split bar (the bar state moved it): forgotten.
  void CheckSplitBar();

 private:
  CSplitBar* splitBar_ = nullptr;
  bool moving_ = false;  // the frame itself moves a bar: the kit's signals are its own
  std::map<const winkit::ControlBar*, std::unique_ptr<CSplitDockContext>> contexts_;
};
