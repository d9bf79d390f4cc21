/*
 * Wraps a tab bar so that its owner can refuse a change of tab and attach a number to each tab. Qt
 * signals a change after making it, so shown_ remembers the accepted tab and lets the control go
 * back. While quiet_ is set, changes made by code reach neither callback. The numbers in data_ run
 * parallel to the tabs.
 */
#include "winkit/tab_ctrl.h"

#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QTabBar>

namespace winkit {

namespace {
constexpr int kFrame = 2;  // the frame around the display area
}

TabCtrl::TabCtrl(QWidget* parent) : QWidget(parent), tabs_(new QTabBar(this)) {
  tabs_->setDrawBase(true);
  tabs_->setExpanding(false);
  tabs_->setFocusPolicy(Qt::NoFocus);
  connect(tabs_, &QTabBar::currentChanged, this, [this](int now) {
    if (quiet_) return;
    const int before = shown_;
    // A true result from onSelChanging means refusal. The callback is skipped when no tab was
    // selected before.
    if (before >= 0 && before != now && onSelChanging && onSelChanging(before)) {
      // Refused: back to the tab that was left, as if nothing happened.
      const QScopedValueRollback<bool> quiet(quiet_, true);
      tabs_->setCurrentIndex(before);
      return;
    }
    shown_ = now;
    if (onSelChanged) onSelChanged(now);
  });
}

int TabCtrl::InsertItem(int index, const std::string& text, uint64_t data) {
  const int count = ItemCount();
  // An index out of range appends, so -1 adds at the end.
  if (index < 0 || index > count) index = count;
  data_.insert(data_.begin() + index, data);
  // Inserting can change the current index without the user selecting anything. shown_ is
  // therefore read again below: with tab 1 current, an insertion at 0 makes it 2.
  const QScopedValueRollback<bool> quiet(quiet_, true);
  const int at = tabs_->insertTab(index, QString::fromStdString(text));
  shown_ = tabs_->currentIndex();
  tabs_->resize(width(), tabs_->sizeHint().height());
  return at;
}

int TabCtrl::ItemCount() const { return tabs_->count(); }

std::string TabCtrl::ItemText(int index) const { return tabs_->tabText(index).toStdString(); }

// Gives 0 for an index out of range, which looks the same as a stored 0.
uint64_t TabCtrl::ItemData(int index) const {
  return index >= 0 && static_cast<size_t>(index) < data_.size() ? data_[static_cast<size_t>(index)]
                                                                 : 0;
}

// While the owner hears of a change before it is made, the tab it leaves.
int TabCtrl::CurSel() const { return shown_; }

// Returns the tab selected before, or -1 for an index out of range, and calls neither callback.
int TabCtrl::SetCurSel(int index) {
  if (index < 0 || index >= ItemCount()) return -1;
  const int before = CurSel();
  const QScopedValueRollback<bool> quiet(quiet_, true);
  tabs_->setCurrentIndex(index);
  shown_ = index;
  return before;
}

// The area left for content inside rect. With a tab bar 24 high, a rectangle of 200 by 100 at 0,0
// becomes 196 by 72 at 2,26. Without tabs only the frame is taken off.
QRect TabCtrl::AdjustRect(const QRect& rect) const {
  const int top = ItemCount() > 0 ? tabs_->sizeHint().height() : 0;
  return rect.adjusted(kFrame, top + kFrame, -kFrame, -kFrame);
}

void TabCtrl::resizeEvent(QResizeEvent* event) {
  // The bar is in no layout, so its width has to follow the control by hand.
  tabs_->resize(event->size().width(), tabs_->sizeHint().height());
  QWidget::resizeEvent(event);
}

}  // namespace winkit
