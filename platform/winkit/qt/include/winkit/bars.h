// Control bars. Every bar is a dock widget of the main frame: toolbars made from button lists
// (16 x 15 images), dialog bars holding a form, and edge-sized bars with limits and a stacked or
// side-by-side layout. Bars dock on four sides, next to a given bar or float; the View menu's
// commands with a bar's id show and hide it with a check mark. The status bar has its panes and
// the CAP, NUM and SCRL indicators. The layout is saved to the profile as our own text (BarState),
// not as Qt's opaque state.
#pragma once

#include <QDockWidget>
#include <QImage>
#include <QPoint>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "winkit/command.h"
#include "winkit/profile.h"
#include "winkit/tracker.h"

class QLabel;
class QRubberBand;
class QToolBar;
class QAction;

namespace winkit {

class Application;
class MdiFrame;

// Bar ids, also the View menu commands that show and hide them.
enum : uint32_t {
  kIdToolBar = 59392,
  kIdStatusBar = 59393,
  kIdBarLast = 59647,
  kIndicatorCaps = 59137,
  kIndicatorNum = 59138,
  kIndicatorScrl = 59139,
};

class ControlBar : public QDockWidget {
 public:
  ControlBar(MdiFrame& frame, uint32_t id, const std::string& title);
  uint32_t Id() const { return id_; }
  MdiFrame& Frame() const { return frame_; }
  DockSide Side() const;
  // Buttons and controls follow their update handlers (idle time).
  virtual void OnUpdateCmdUI() {}
  // The command under a point of the bar (0: none); the tool tip is its string after "\n".
  virtual uint32_t OnToolHitTest(QPoint pos) const;
  // A bar of fixed size cannot be resized by its edges.
  void SetFixedBarSize(QSize size);

 protected:
  bool event(QEvent* event) override;
  virtual void OnSideChanged(DockSide side) { (void)side; }

 private:
  MdiFrame& frame_;
  uint32_t id_;
};

class ToolBar : public ControlBar {
 public:
  // buttons: command ids, 0 for a separator; strip: the images of the non-separator buttons,
  // 16 x 15 pixels each, side by side (may be null: buttons then show their tip text).
  ToolBar(MdiFrame& frame, uint32_t id, const std::string& title,
          const std::vector<uint32_t>& buttons, const QImage& strip);
  void OnUpdateCmdUI() override;
  uint32_t OnToolHitTest(QPoint pos) const override;
  QAction* Button(uint32_t command) const;
  QToolBar& Tools() const { return *tools_; }

 protected:
  void OnSideChanged(DockSide side) override;
  QSize sizeHint() const override;

 private:
  QToolBar* tools_;
  std::map<uint32_t, QAction*> buttons_;
};

// A bar holding a form (the forms come from winkit 3/3's dialog resources).
class DialogBar : public ControlBar {
 public:
  DialogBar(MdiFrame& frame, uint32_t id, const std::string& title, QWidget* form);
  QWidget* Form() const { return widget(); }
};

// A bar sized by dragging its free inner edge while docked (8 pixels wide), within limits.
// Docked left or right its width is kept, docked top or bottom its height, floating its size;
// the content is laid out stacked (docked left, right or floating) or side by side.
class SizingBar : public ControlBar {
 public:
  static constexpr int kEdge = 8;
  SizingBar(MdiFrame& frame, uint32_t id, const std::string& title, QWidget* content,
            SizeLimits limits, QSize start);
  const SizeLimits& Limits() const { return limits_; }
  int DockedWidth() const { return dockedWidth_; }
  int DockedHeight() const { return dockedHeight_; }
  QSize FloatingSize() const { return floatingSize_; }
  bool Stacked() const;
  // Sets the size for the side it is docked on (held to the limits) and lays the frame out.
  void SetDockedSize(int size);
  void SetFloatingSize(QSize size);
  // Called with (stacked, size) whenever the layout changes.
  std::function<void(bool, QSize)> onLayout;
  // True while the pointer is over the free edge (the resize cursor shows there).
  bool OnEdge(QPoint pos) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void OnSideChanged(DockSide side) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void ApplySize();
  SizeLimits limits_;
  int dockedWidth_;
  int dockedHeight_;
  QSize floatingSize_;
  std::optional<Tracker> tracker_;
  QPoint pressAt_;
  QRubberBand* band_ = nullptr;
};

// The status bar's panes: pane 0 takes the rest of the width and shows prompts; indicator panes
// show their string while their update handler enables them.
class StatusPanes {
 public:
  StatusPanes(MdiFrame& frame, const std::vector<uint32_t>& indicators);
  void SetPaneText(size_t index, const std::string& text);
  std::string PaneText(size_t index) const;
  size_t Count() const { return panes_.size(); }
  void OnUpdateCmdUI();

 private:
  MdiFrame& frame_;
  std::vector<std::pair<uint32_t, QLabel*>> panes_;
};

// The bars' layout as our own text under a profile key "<prefix>-Summary" and one key
// "<prefix>-Bar<n>" per bar.
struct BarPlacement {
  uint32_t id = 0;
  bool visible = true;
  DockSide side = DockSide::kTop;
  int index = 0;   // order along its side
  int size = 0;    // an edge-sized bar's docked width or height
  QRect floating;  // where a floating bar stands
};
struct BarState {
  std::vector<BarPlacement> bars;
  static BarState Capture(const MdiFrame& frame);
  void Apply(MdiFrame& frame) const;
  bool Save(Profile& profile, const std::string& key) const;
  // False (state unchanged) when the profile holds no readable state.
  bool Load(const Profile& profile, const std::string& key);
  std::string Text() const;
};

std::string_view SideName(DockSide side);
// The text a tool tip shows for a command string: the part after the first "\n".
std::string ToolTipText(const std::string& commandString);

}  // namespace winkit
