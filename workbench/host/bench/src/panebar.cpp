/*
 * Shows panes as tabs of a bar docked at the left, each with a tree of its items. Tabs and trees_
 * grow together and are not removed, so one index finds the tab, the tree and the pane. Show adds
 * missing tabs, refills the trees, then places them and picks the tab in front. A right click on
 * an item goes out through onContextMenu.
 */
#include "benchhost/panebar.h"

#include <algorithm>

#include "winkit/frame.h"

namespace benchhost {

CPaneBar::CPaneBar(winkit::MdiFrame& frame)
    : winkit::SizingBar(frame, kId, "Projects", new QWidget, winkit::SizeLimits{120, 120, 0, 0},
                        QSize(320, 400)),
      client_(widget()),
      tabs_(new winkit::TabCtrl(client_)) {
  tabs_->onSelChanged = [this](int tab) { ShowTab(tab); };
  onLayout = [this](bool, QSize size) { Place(size); };
  frame.AddControlBar(*this, winkit::DockSide::kLeft);
  Place(client_->size());
}

void CPaneBar::Place(QSize size) {
  tabs_->setGeometry(0, 0, size.width(), size.height());
  const QRect pages = tabs_->DisplayRect();
  for (winkit::TreeCtrl* tree : trees_) tree->setGeometry(pages);
}

void CPaneBar::ShowTab(int tab) {
  // With no panes tab is -1: the selection stays, and as no index equals -1 every tree is hidden.
  if (tab >= 0) tabs_->SetCurSel(tab);
  for (size_t i = 0; i < trees_.size(); ++i) trees_[i]->setVisible(static_cast<int>(i) == tab);
}

namespace {
void Fill(winkit::TreeCtrl& tree, const std::vector<CPaneBar::Item>& items,
          winkit::TreeItem parent) {
  for (const CPaneBar::Item& item : items) {
    const winkit::TreeItem shown = tree.InsertItem(item.text, -1, -1, parent);
    tree.SetItemData(shown, item.model);
    // The item goes in before its children, which need it as their parent.
    Fill(tree, item.children, shown);
    tree.Expand(shown, true);
  }
}
}  // namespace

void CPaneBar::Show(const std::vector<Pane>& panes) {
  // Read before the tabs change, since hiding the current tab can move the selection.
  const int front = std::max(tabs_->CurSel(), 0);
  while (tabs_->ItemCount() < static_cast<int>(panes.size())) {
    const int index = tabs_->ItemCount();
    tabs_->InsertItem(index, panes[static_cast<size_t>(index)].title);
    auto* tree = new winkit::TreeCtrl(tabs_);
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    // The captured index stays right because tabs are only hidden; the tree as context ends the
    // connection with it.
    QObject::connect(
        tree, &QWidget::customContextMenuRequested, tree, [this, tree, index](QPoint at) {
          const winkit::TreeItem item = tree->HitTest(at).item;
          if (item == winkit::kTreeRoot || !onContextMenu) return;
          tree->SelectItem(item);
          onContextMenu(index, tree->ItemData(item), tree->viewport()->mapToGlobal(at));
        });
    trees_.push_back(tree);
  }
  // A pane that went leaves its tab hidden and its tree empty, for the next one shown there.
  for (size_t i = 0; i < trees_.size(); ++i) {
    const bool shown = i < panes.size();
    trees_[i]->DeleteAllItems();
    tabs_->Tabs().setTabVisible(static_cast<int>(i), shown);
    if (!shown) continue;
    tabs_->Tabs().setTabText(static_cast<int>(i), QString::fromStdString(panes[i].title));
    Fill(*trees_[i], panes[i].tops, winkit::kTreeRoot);
  }
  Place(client_->size());
  // A front tab that went gives way to the last pane: front 2 with two panes shows tab 1.
  ShowTab(std::min(front, static_cast<int>(panes.size()) - 1));
}

}  // namespace benchhost
