// A tab control: a row of tabs with texts and item values above a display area that the owner
// fills with pages of its own. The owner hears of a change of tab before it is made (and may
// refuse it) and once it is made; setting the tab from code tells nobody.
#pragma once

#include <QRect>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QTabBar;

namespace winkit {

class TabCtrl : public QWidget {
 public:
  explicit TabCtrl(QWidget* parent = nullptr);

  // A tab at index (appended past the end) with its text and item value; its index.
  int InsertItem(int index, const std::string& text, uint64_t data = 0);
  int ItemCount() const;
  std::string ItemText(int index) const;
  uint64_t ItemData(int index) const;
  // The selected tab, -1 when there is none.
  int CurSel() const;
  // Selects a tab without telling the owner; the previous selection, -1 when out of range.
  int SetCurSel(int index);
  // The part of a rectangle of the control's own coordinates that the pages take: below the
  // tabs, inside the frame around them.
  QRect AdjustRect(const QRect& rect) const;
  // The display area of the whole control.
  QRect DisplayRect() const { return AdjustRect(rect()); }
  QTabBar& Tabs() const { return *tabs_; }

  // Before the user's change (the tab about to be left): true refuses it.
  std::function<bool(int)> onSelChanging;
  // After it (the new tab).
  std::function<void(int)> onSelChanged;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QTabBar* tabs_;
  std::vector<uint64_t> data_;
  int shown_ = -1;  // the tab the owner last knew of
  bool quiet_ = false;
};

}  // namespace winkit
