/*
 * Keeps text lists in a bar docked at the bottom, one list to a tab. AddTab grows lists_ and
 * widest_ together, so a tab's number finds its entry in both. Place gives the lists one common
 * rectangle and ShowTab hides those of the other tabs. A tab has to be added before lines are sent
 * to it, as a line for an unknown number is dropped.
 */
#include "benchhost/outputbar.h"

#include <QFontMetrics>
#include <algorithm>

#include "winkit/frame.h"

namespace benchhost {

COutputBar::COutputBar(winkit::MdiFrame& frame)
    : winkit::SizingBar(frame, kId, "Output", new QWidget, winkit::SizeLimits{200, 80, 0, 0},
                        QSize(frame.width(), 160)),
      client_(widget()),
      tabs_(new winkit::TabCtrl(client_)) {
  tabs_->onSelChanged = [this](int tab) { ShowTab(tab); };
  onLayout = [this](bool, QSize size) { Place(size); };
  frame.AddControlBar(*this, winkit::DockSide::kBottom);
  Place(client_->size());
}

void COutputBar::Place(QSize size) {
  tabs_->setGeometry(0, 0, size.width(), size.height());
  const QRect pages = tabs_->DisplayRect();
  for (winkit::ListBox* list : lists_) list->setGeometry(pages);
}

void COutputBar::AddTab(const std::string& title) {
  tabs_->InsertItem(static_cast<int>(lists_.size()), title);
  auto* list = new winkit::ListBox(tabs_);
  lists_.push_back(list);
  widest_.push_back(0);
  // The new list takes the page rectangle here; ShowTab then hides it unless its tab is the
  // current one.
  Place(client_->size());
  ShowTab(tabs_->CurSel());
}

void COutputBar::AddLine(int tab, const std::string& line) {
  if (tab < 0 || tab >= static_cast<int>(lists_.size())) return;
  winkit::ListBox& list = List(tab);
  const QString text = QString::fromStdString(line);
  list.addItem(text);
  int& widest = widest_[static_cast<size_t>(tab)];
  // The width only grows: after lines of 50 and 30 pixels it stays 50, until ClearTab sets it to
  // 0.
  widest = std::max(widest, QFontMetrics(list.font()).horizontalAdvance(text));
  list.SetHorizontalExtent(widest);
  list.ShowLastRowLater();
}

void COutputBar::ClearTab(int tab) {
  if (tab < 0 || tab >= static_cast<int>(lists_.size())) return;
  List(tab).clear();
  widest_[static_cast<size_t>(tab)] = 0;
  List(tab).SetHorizontalExtent(0);
}

void COutputBar::ShowTab(int tab) {
  if (tab < 0 || tab >= static_cast<int>(lists_.size())) return;
  tabs_->SetCurSel(tab);
  for (size_t i = 0; i < lists_.size(); ++i) lists_[i]->setVisible(static_cast<int>(i) == tab);
}

}  // namespace benchhost
