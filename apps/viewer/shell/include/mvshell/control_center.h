// The Control Center: a floating, fixed-size bar holding a property sheet of small command pages.
// The pages shown follow the active view's list; their buttons send the command of their id to
// the main window as the menu would, and their states follow the main window's update handlers.
#pragma once

#include <QPointer>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "winkit/bars.h"
#include "winkit/command.h"
#include "winkit/sheet.h"

namespace winkit {
class MdiFrame;
class View;
}  // namespace winkit

namespace mvshell {

class PropertyPageSheet;

// A Control Center page made from a dialog template. Clicking one of its buttons is a command of
// the button's id: the page's own handlers first, then the main window's route, except while a
// page is being activated.
class PropertyPageBase : public winkit::PropertyPage {
 public:
  // activating: the flag all pages of one Control Center share.
  PropertyPageBase(winkit::Application& app, uint32_t templateId, bool& activating);
  uint32_t TemplateId() const { return templateId_; }
  // The page's own handlers, tried before the main window's route.
  winkit::CommandTarget& Handlers() { return handlers_; }

  // Sets the activation flag, then activates.
  bool OnSetActive() override;
  // The controls' checks, radio marks and enabled states from the main window's update
  // handlers; a control without any handler is disabled when disableIfNoHandler. Clears the
  // activation flag.
  virtual void UpdatePage(winkit::View* view, bool disableIfNoHandler);
  // A command from a control: true when some handler took it.
  bool OnCmdMsg(winkit::Command& command);

 protected:
  bool& Activating() { return activating_; }

 private:
  uint32_t templateId_;
  bool& activating_;
  winkit::CommandTarget handlers_;
};

// The "Window" pages 300 and 346: icon buttons that open and arrange windows.
class PropertyPage_Window : public PropertyPageBase {
 public:
  static constexpr uint32_t kTemplate = 300;
  PropertyPage_Window(winkit::Application& app, bool& activating);
};

class PropertyPage_WindowClass : public PropertyPageBase {
 public:
  static constexpr uint32_t kTemplate = 346;
  PropertyPage_WindowClass(winkit::Application& app, bool& activating);
};

// The icons of a window page's buttons (command, icon), in the page's own order; the icons are
// resources of the program.
const std::vector<std::pair<int32_t, uint32_t>>& WindowPageIcons(uint32_t templateId);

// The bar that holds the sheet: its size is fixed at creation; its tool tips are the main window's
// texts of the command of the control under the mouse (the class workspace's twin where the
// toolbars use it).
class CControlCenterBar : public winkit::ControlBar {
 public:
  CControlCenterBar(winkit::MdiFrame& frame, uint32_t id, PropertyPageSheet& sheet);
  void OnUpdateCmdUI() override;
  uint32_t OnToolHitTest(QPoint pos) const override;

 private:
  PropertyPageSheet& sheet_;
};

class PropertyPageSheet : public winkit::PropertySheet {
 public:
  // Every page of the table, in the page map; page 300 is the only tab.
  explicit PropertyPageSheet(winkit::Application& app);
  ~PropertyPageSheet() override;

  // The bar as a floating, fixed-size child of frame, captioned with the string captionId.
  bool Create(winkit::MdiFrame& frame, uint32_t captionId, uint32_t barId);
  CControlCenterBar* Bar() const { return bar_; }

  // Idle time: the tabs follow the active view's page list; then the active page updates.
  void OnIdleUpdateCmdUI(bool disableIfNoHandler);

  // The page of a template id, on a tab or not; null when the table has none.
  PropertyPageBase* FindPage(uint32_t templateId) const;
  // The template ids of the tabs, in order.
  std::vector<uint32_t> TabIds() const;
  PropertyPageBase* ActivePage() const;

 private:
  winkit::View* ActiveView() const;
  int CurrentWorkspaceKind() const;
  void Rebuild(const uint32_t* ids);
  void TrimTabs(int from);
  void AddTab(uint32_t templateId);

  winkit::Application& app_;
  CControlCenterBar* bar_ = nullptr;
  // The table's pages by template id; those not on a tab are owned by spare_.
  std::map<uint16_t, PropertyPageBase*> pages_;
  std::map<uint16_t, std::unique_ptr<winkit::PropertyPage>> spare_;
  // The last active view: its address to compare, and whether it still lives (a view made where
  // a closed one was is another view).
  winkit::View* lastView_ = nullptr;
  QPointer<winkit::View> lastViewAlive_;
  bool activating_ = false;
};

}  // namespace mvshell
