// The output window: a bar docked along the main frame's bottom, one tab for each of the
// workbench's output tabs, each a list of the lines that tab received.
#pragma once

#include <string>
#include <vector>

#include "winkit/bars.h"
#include "winkit/controls.h"
#include "winkit/tab_ctrl.h"

namespace benchhost {

class COutputBar : public winkit::SizingBar {
 public:
  static constexpr uint32_t kId = 0xE810;
  explicit COutputBar(winkit::MdiFrame& frame);

  // A tab after the others, its list empty.
  void AddTab(const std::string& title);
  // Tabs by index from 0.
  void AddLine(int tab, const std::string& line);
  void ClearTab(int tab);
  // The tab in front, as the user's click makes it.
  void ShowTab(int tab);
  winkit::TabCtrl& Tabs() const { return *tabs_; }
  winkit::ListBox& List(int tab) const { return *lists_[static_cast<size_t>(tab)]; }

 private:
  void Place(QSize size);
  QWidget* client_;
  winkit::TabCtrl* tabs_;
  std::vector<winkit::ListBox*> lists_;
  // Each list's widest line so far, in pixels of its font: its horizontal extent.
  std::vector<int> widest_;
};

}  // namespace benchhost
