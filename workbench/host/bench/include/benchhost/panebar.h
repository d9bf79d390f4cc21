// The project pane: a bar docked along the main frame's left side, one tab for each browser pane,
// each a tree of the open projects as the pane's observers show them.
#pragma once

#include <QPoint>
#include <functional>
#include <string>
#include <vector>

#include "winkit/bars.h"
#include "winkit/controls.h"
#include "winkit/tab_ctrl.h"

namespace benchhost {

class CPaneBar : public winkit::SizingBar {
 public:
  static constexpr uint32_t kId = 0xE811;
  // An item of a pane's tree; model is the caller's number of the model it shows.
  struct Item {
    std::string text;
    uint64_t model = 0;
    std::vector<Item> children;
  };
  struct Pane {
    std::string title;
    std::vector<Item> tops;
  };
  explicit CPaneBar(winkit::MdiFrame& frame);

  // The panes shown anew, items expanded; the tab in front stays.
  void Show(const std::vector<Pane>& panes);
  winkit::TabCtrl& Tabs() const { return *tabs_; }
  winkit::TreeCtrl& Tree(int pane) const { return *trees_[static_cast<size_t>(pane)]; }
  int Count() const { return static_cast<int>(trees_.size()); }
  // A right click on an item: the pane's index, the item's model, the point on the screen.
  std::function<void(int, uint64_t, QPoint)> onContextMenu;

 private:
  void Place(QSize size);
  void ShowTab(int tab);
  QWidget* client_;
  winkit::TabCtrl* tabs_;
  std::vector<winkit::TreeCtrl*> trees_;
};

}  // namespace benchhost
