// The viewer's main window: its toolbars, status bar, Messages bar, Control Palette, Control
// Center and Selector bar; the routing of internal notifications to the session; the commands
// that need no document; its placement and bar layout kept in the profile; and the update of an
// embedded document.
#pragma once

#include <QPoint>
#include <QPointer>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "mvshell/message_bar.h"
#include "mvshell/selector_node.h"
#include "winkit/bars.h"
#include "winkit/frame.h"

class QComboBox;

namespace mvshell {

class CControlPalette;
class CMrvMainFrame;
class CViewContext;
class PropertyPageSheet;
class CViewerApp;

// Bar ids.
enum : uint32_t {
  kBarMainToolbar = 59392,
  kBarStatus = 59393,
  kBarControlPalette = 59424,
  kBarNavigation = 59425,
  kBarSelection = 59426,
  kBarSelector = 59427,
  kBarMessages = 59428,
  kBarControlCenter = 59429,
  kBarComponentWindows = 59430,
};

// The tool tip of a button follows the class workspaces: the id whose tip is shown.
uint32_t ToolTipCommand(uint32_t hit, bool classWorkspace);

// A toolbar made from a toolbar resource, titled with the string of the same number and showing
// the pictures of the bitmap of that number.
class CViewerToolBar : public winkit::ToolBar {
 public:
  CViewerToolBar(CMrvMainFrame& frame, uint32_t barId, const std::string& title,
                 const std::vector<uint32_t>& buttons, const QImage& strip);
  // Null when the resource cannot be found.
  static CViewerToolBar* CreateFromResource(CMrvMainFrame& frame, uint32_t resourceId,
                                            uint32_t barId);
  uint32_t OnToolHitTest(QPoint pos) const override;
};

// The Selector bar: the category and item lists of the active view's quality items.
class CSelectorBar : public winkit::DialogBar {
 public:
  static constexpr uint32_t kDialog = 142;
  static constexpr int32_t kItemList = 32771;
  static constexpr int32_t kCategoryList = 32772;
  CSelectorBar(winkit::MdiFrame& frame, const std::string& title, int height);
  // Fills the tree from the active view's context and shows its current item; without one both
  // lists lose their selection and are disabled.
  virtual void Refresh();
  void Refresh(CViewContext* context);
  CSelectorNode& Root() { return root_; }
  QComboBox* ItemList() const;
  QComboBox* CategoryList() const;

 private:
  // The lists for node: the categories, and the node's siblings (or its children at the top).
  void FillFor(const CSelectorNode* node);
  void SelectFor(const CSelectorNode* node);
  // Each list grows until its longest name shows whole, the second moved along, the bar with
  // them; lists never shrink, so that the bars beside them do not jump from view to view.
  void FitLists();
  void OnItemChosen();
  void OnCategoryChosen();
  CViewContext* ActiveContext() const;

  winkit::FormView* form_;
  CSelectorNode root_;
  // Off while the bar fills or selects its lists itself, so that it does not react to that.
  bool reacting_ = true;
};

class CMrvMainFrame : public winkit::MdiFrame {
 public:
  static constexpr const char* kBarStatePrefix = "BarState";
  static constexpr const char* kPlacementEntry = "WindowPos";

  explicit CMrvMainFrame(winkit::Application& app);
  // The status bar and the bars in their order, then the saved bar layout; false when a bar
  // cannot be made.
  bool OnCreate();
  bool RouteCommand(winkit::Command& command) override;
  bool RouteUpdate(winkit::CmdUI& ui) override;

  CMessageBar* GetMessageBar() const { return messages_; }
  CControlPalette* GetControlPalette() const { return palette_; }
  CSelectorBar* GetSelectorBar() const { return selector_; }
  PropertyPageSheet* GetControlCenter() const { return controlCenter_; }
  void SetStatusPaneText(const std::string& text);
  void RefreshSelectorBar();
  // The status prompt of a command (the class workspace's twin of the id when it applies).
  std::string GetMessageString(uint32_t id) const;
  // The class library's layout, twice: bars whose size depends on the first pass settle.
  void RecalcLayout();
  // The base title (the project's name and the product's); the active document's follows it.
  void SetTitle(std::string title);
  const std::string& GetTitle() const { return title_; }
  std::string BaseTitle() const override;
  // The menu of the active child again (after its document's default menu changed).
  void UpdateMenuFromActive();
  // Idle time: without a view context in the active view, the Selector bar is refreshed and
  // pane 1 blanked.
  void OnIdleUpdate();
  // The embedded document's last update before closing, or File > Update.
  void UpdateEmbeddedDocument();
  // The New and Open dialogs.
  void OnFileNew();
  void OnFileOpen();
  // The chooser starting at the project's source directory; a chosen directory replaces it.
  void OnDirectoryOption();
  // "Project Definition" for the current project.
  void OnProjectDefinition();
  // "WindowPos": flags 2 (restore maximised) while maximised.
  std::string PlacementText() const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  // The first show places the floating Control Center in the client area.
  void showEvent(QShowEvent* event) override;
  // The bar state, then the placement.
  void OnClosing() override;
  // A viewer child frame newly active hears it (OnMDIActivate).
  void OnChildActivated(winkit::ChildFrame* frame) override;
  // The menu shown gets the recent files and projects.
  void OnMenuChange(uint32_t menuId) override;
  // Dropped files open as if named on the command line.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  CViewerApp* Viewer() const;
  void InstallCommands();
  bool ProjectOpen() const;

  std::string title_;
  bool placedControlCenter_ = false;
  QPointer<winkit::ChildFrame> activeChild_;
  CMessageBar* messages_ = nullptr;
  CControlPalette* palette_ = nullptr;
  CSelectorBar* selector_ = nullptr;
  PropertyPageSheet* controlCenter_ = nullptr;
};

}  // namespace mvshell
