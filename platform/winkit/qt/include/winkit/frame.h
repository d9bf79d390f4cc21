// Frames: the MDI main frame (a QMainWindow over a QMdiArea) and its child frames. Commands go
// from the main frame to the active child, which passes them to its active view (then the view's
// document) before its own table; what no frame takes goes to the application.
#pragma once

#include <QMainWindow>
#include <QMdiSubWindow>
#include <QPointer>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "winkit/command.h"
#include "winkit/document.h"
#include "winkit/menu.h"
#include "winkit/tracker.h"

class QMdiArea;
class QMenu;

namespace winkit {
class ControlBar;
class StatusPanes;
}  // namespace winkit

namespace winkit {

class Application;

class ChildFrame : public QMdiSubWindow, public CommandTarget {
  WINKIT_DECLARE_DYNAMIC(ChildFrame)
 public:
  ChildFrame();
  ~ChildFrame() override;
  // The views inside the frame, in widget order.
  std::vector<View*> Views() const;

  Application& App() const { return *app_; }
  // Makes the frame's client: by default one view of the context's class.
  virtual bool OnCreateClient(const CreateContext& context);
  // A view of the context's class on its document, child of parent; null when the class does
  // not make a view.
  View* CreateView(const CreateContext& context, QWidget* parent);
  // Takes a view out of the frame and its document; it is deleted once control is back in the
  // event loop (it may be running the command that asked for this).
  void ReleaseView(View& view);

  View* GetActiveView() const { return activeView_; }
  void SetActiveView(View* view, bool notify = true);
  Document* GetActiveDocument() const;
  // The menu shown while this frame is active: its own, else its document's template's.
  uint32_t menuId = 0;
  uint32_t MenuToShow() const;
  // Title from the active document.
  void UpdateTitle();

  bool RouteCommand(Command& command) override;
  bool RouteUpdate(CmdUI& ui) override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  friend class DocTemplate;
  friend class MdiFrame;
  Application* app_ = nullptr;
  bool leaving_ = false;  // being removed: the main frame no longer counts it
  View* activeView_ = nullptr;
};

// The Window menu's arrangement commands, handled by the main frame while a child exists.
enum : uint32_t {
  kIdWindowArrange = 57649,
  kIdWindowCascade = 57650,
  kIdWindowTileHorz = 57651,
  kIdWindowTileVert = 57652,
};

class MdiFrame : public QMainWindow, public CommandTarget {
  WINKIT_DECLARE_DYNAMIC(MdiFrame)
 public:
  explicit MdiFrame(Application& app);
  ~MdiFrame() override;

  Application& App() const { return app_; }
  QMdiArea& MdiArea() const { return *area_; }
  ChildFrame* MDIGetActive() const;
  void MDIActivate(ChildFrame& frame);
  // A child that no code has sized takes the desktop's default place: staggered by one title
  // bar per window already open, as large as the area less the stagger's whole run.
  void AddChild(ChildFrame& frame, bool makeVisible);
  // A child going away.
  void ForgetChild(ChildFrame& frame);
  // A floating bar that stands over the area takes its room off the title bars under it: each
  // child it covers there ends left of it (unless that leaves under a third of the area). New
  // children are placed so; a bar the frame moves over the area later is cleared by this call.
  void KeepTitleBarsClearOf(const ControlBar& bar);
  void MDICascade();
  // Tiled one above the other (horizontal) or side by side (vertical); each takes an equal share
  // of the area. Minimised children stay as they are.
  void MDITile(bool horizontal = true);
  // Minimised children in a row along the bottom of the area.
  void MDIIconArrange();
  // "Base - Document" while a child is active, else the base title.
  void UpdateTitle();
  // The title before the active document's: the application's unless the frame has its own.
  virtual std::string BaseTitle() const;

  // The main frame's menu and accelerators (the application's tables of that id), shown while
  // no child with a menu of its own is active.
  void LoadFrame(uint32_t resourceId);
  // The table shown now; after editing it, RefreshMenuBar shows the change.
  uint32_t ShownMenuId() const { return shownMenu_; }
  Menu* ShownMenu() const;
  void RefreshMenuBar();
  // The shown menu bar as DumpMenu writes a table, read back from the Qt menus.
  std::string DumpMenuBar() const;
  // The update handlers' state on the command items of one popup (run when it opens).
  void UpdateMenuItems(QMenu& menu);
  // A popup of items at a global point, shown without waiting; it deletes itself once closed.
  // Its commands go along the route as the menu bar's do.
  QMenu* TrackPopupMenu(const std::vector<MenuItem>& items, QPoint global);

  // Control bars (children of the frame, listed here in the order added).
  void AddControlBar(ControlBar& bar, DockSide side);
  void DockControlBar(ControlBar& bar, DockSide side);
  // Docks bar right of neighbour (below it when the neighbour is docked left or right).
  void DockControlBarLeftOf(ControlBar& bar, ControlBar& neighbour);
  void FloatControlBar(ControlBar& bar, QRect where);
  void ShowControlBar(ControlBar& bar, bool show);
  ControlBar* FindControlBar(uint32_t id) const;
  std::vector<ControlBar*> ControlBars() const;
  StatusPanes& CreateStatusBar(const std::vector<uint32_t>& indicators);
  StatusPanes* Status() const { return status_.get(); }
  // Idle time: bar buttons and status indicators follow their update handlers.
  void UpdateControlBars();
  // The bars docked in a row on top or at the bottom share its length by their own lengths (all
  // of a toolbar's buttons), so that none overflows while the frame has the room; a row longer
  // than the frame wraps onto more rows, joined again once the frame is wide enough.
  void FitBarRows();
  // The bars' layout under the application's profile key, "<prefix>-Summary" and
  // "<prefix>-Bar<n>". Load is false (nothing changed) when no readable state is stored.
  bool SaveBarState(const std::string& prefix) const;
  bool LoadBarState(const std::string& prefix);
  // Saved at closing when set.
  std::string barStatePrefix;

  bool RouteCommand(Command& command) override;
  bool RouteUpdate(CmdUI& ui) override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  virtual void OnChildActivated(ChildFrame* frame);
  // The menu bar follows the active frame (0: the main frame's own menu).
  virtual void OnMenuChange(uint32_t menuId);
  // Closing was agreed: state is saved here, before the documents close.
  virtual void OnClosing();

 private:
  Application& app_;
  QMdiArea* area_;
  ChildFrame* lastActive_ = nullptr;
  QMetaObject::Connection activation_;
  uint32_t mainMenu_ = 0;
  uint32_t shownMenu_ = 0;
  std::vector<QAction*> keyActions_;

  std::vector<QPointer<ControlBar>> bars_;
  bool wrappedTop_ = false;
  bool wrappedBottom_ = false;
  bool refitPending_ = false;
  // Children added before the area had its size, placed when the frame is shown.
  std::vector<QPointer<ChildFrame>> unplaced_;
  std::unique_ptr<StatusPanes> status_;

  void FillMenu(QMenu& menu, const std::vector<MenuItem>& items);
  void InstallBarCommands();
  void InstallWindowCommands();
  void PlaceNewChild(ChildFrame& frame, int index);
  void ClearTitleBar(QMdiSubWindow& child, const ControlBar& bar);
  // A bar docked, moved or shown: the rows are fitted again after the layout.
  void RefitBarRowsLater();
  std::string BarStateKey(const std::string& prefix) const;
  void BindKeys(uint32_t id);
};

}  // namespace winkit
