// Property sheets: pages made from child-form templates under tabs, with OK, Cancel and Apply.
// A page may refuse to be left (its data fail their checks) or to be shown; Apply is enabled
// while a page is marked modified. A sheet without buttons can be hosted in a control bar.
#pragma once

#include <QDialog>
#include <memory>
#include <string>
#include <vector>

#include "winkit/form.h"

class QPushButton;
class QTabWidget;

namespace winkit {

class PropertySheet;

class PropertyPage : public FormView {
 public:
  // The template's caption is the tab's text.
  PropertyPage(Application& app, DialogTemplate dialog);
  PropertyPage(Application& app, uint32_t templateId);

  // Marks the page changed (Apply becomes enabled) or not.
  void SetModified(bool modified = true);
  bool IsModified() const { return modified_; }
  PropertySheet* Sheet() const { return sheet_; }

  // Before the page shows: false keeps the previous page. Loads the data by default.
  virtual bool OnSetActive() { return UpdateData(false); }
  // Before another page shows or the sheet ends with OK or Apply: false keeps this page.
  virtual bool OnKillActive() { return UpdateData(true); }
  // Apply or OK: the page's values take effect. Clears the modified mark by default.
  virtual bool OnApply() {
    SetModified(false);
    return true;
  }
  // Cancel.
  virtual void OnReset() {}

 private:
  friend class PropertySheet;
  PropertySheet* sheet_ = nullptr;
  bool modified_ = false;
};

class PropertySheet : public QDialog {
 public:
  enum class Mode { kModal, kChild };
  // kChild: no buttons, a frameless widget to place in a window or control bar.
  PropertySheet(Application& app, std::string caption, QWidget* parent = nullptr,
                Mode mode = Mode::kModal);
  ~PropertySheet() override;

  // Adds a page after the others; the sheet owns it.
  PropertyPage& AddPage(std::unique_ptr<PropertyPage> page);
  // Removes and destroys the page at index; false when there is none.
  bool RemovePage(int index);
  // Removes the page at index and hands it back, unparented and hidden, to be added again
  // later; null when there is none.
  std::unique_ptr<PropertyPage> TakePage(int index);
  int PageCount() const { return static_cast<int>(pages_.size()); }
  PropertyPage* Page(int index) const;
  int ActiveIndex() const { return active_; }
  // Shows the page at index: false when the active page refuses to be left or that page refuses
  // to be shown; the previous page then stays.
  bool SetActivePage(int index);

  // Runs the sheet through the DialogDriver: 1 for OK, 2 for Cancel.
  int DoModal();
  // The buttons (null in a child sheet).
  QPushButton* OkButton() const { return ok_; }
  QPushButton* CancelButton() const { return cancel_; }
  QPushButton* ApplyButton() const { return apply_; }
  void SetApplyText(const std::string& text);
  // What the buttons do: false when a page refused.
  bool Apply();
  void OnOK();
  void OnCancel();
  void reject() override { OnCancel(); }

 private:
  friend class PropertyPage;
  void PageModified();
  void TabChanged(int index);

  Application& app_;
  std::string caption_;
  QTabWidget* tabs_;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QPushButton* apply_ = nullptr;
  std::vector<PropertyPage*> pages_;  // owned by the tab widget
  int active_ = -1;
  bool switching_ = false;
};

}  // namespace winkit
