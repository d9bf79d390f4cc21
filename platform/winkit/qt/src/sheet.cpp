/*
 * Shows property pages as tabs and controls the moves between them, asking the pages before a
 * switch, an apply or a close. The sheet keeps its own page list and active index beside the tab
 * widget, and the two must stay in step. Since the tab widget also signals changes made by code,
 * switching_ is set around those so that TabChanged reacts to the user alone. Pages report changes
 * through SetModified, which leads to PageModified and the state of the Apply button.
 */
#include "winkit/sheet.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "winkit/app.h"

namespace winkit {

PropertyPage::PropertyPage(Application& app, DialogTemplate dialog)
    : FormView(app, std::move(dialog)) {}

PropertyPage::PropertyPage(Application& app, uint32_t templateId)
    : PropertyPage(app, LoadTemplate(templateId)) {}

// A page outside a sheet just keeps the flag; AddPage calls PageModified, which then takes it into
// account.
void PropertyPage::SetModified(bool modified) {
  modified_ = modified;
  if (sheet_) sheet_->PageModified();
}

PropertySheet::PropertySheet(Application& app, std::string caption, QWidget* parent, Mode mode)
    : QDialog(parent), app_(app), caption_(std::move(caption)), tabs_(new QTabWidget(this)) {
  setWindowTitle(QString::fromStdString(caption_));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs_);
  // As a child the sheet is an ordinary embedded widget without a button row, which is why
  // PageModified and SetApplyText test apply_ first.
  if (mode == Mode::kChild) {
    setWindowFlags(Qt::Widget);
    layout->setContentsMargins(0, 0, 0, 0);
  } else {
    auto* row = new QHBoxLayout;
    row->addStretch();
    ok_ = new QPushButton("OK", this);
    cancel_ = new QPushButton("Cancel", this);
    apply_ = new QPushButton("&Apply", this);
    ok_->setDefault(true);
    apply_->setEnabled(false);
    for (QPushButton* b : {ok_, cancel_, apply_}) row->addWidget(b);
    layout->addLayout(row);
    connect(ok_, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { OnCancel(); });
    connect(apply_, &QPushButton::clicked, this, [this] { Apply(); });
  }
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) { TabChanged(index); });
}

PropertySheet::~PropertySheet() {
  // The pages go with the tab widget; they must not call back into a sheet being destroyed.
  for (PropertyPage* page : pages_) page->sheet_ = nullptr;
}

// Ownership passes to the tab widget, and pages_ holds plain pointers. The returned reference is
// valid until the page is removed or the sheet destroyed.
PropertyPage& PropertySheet::AddPage(std::unique_ptr<PropertyPage> page) {
  PropertyPage* p = page.release();
  p->sheet_ = this;
  pages_.push_back(p);
  const std::optional<std::string>& title = p->Controls().Template().caption;
  // The first tab added becomes current at once and Qt signals it, before the page has been asked
  // through OnSetActive.
  switching_ = true;
  tabs_->addTab(p, QString::fromStdString(title.value_or("")));
  switching_ = false;
  if (active_ < 0 && p->OnSetActive()) {
    active_ = 0;
    tabs_->setCurrentIndex(0);
  }
  PageModified();
  return *p;
}

// The page returned by TakePage is dropped here, which deletes it.
bool PropertySheet::RemovePage(int index) { return TakePage(index) != nullptr; }

// Hands the page back to the caller, or null for an index out of range.
std::unique_ptr<PropertyPage> PropertySheet::TakePage(int index) {
  if (index < 0 || index >= PageCount()) return nullptr;
  std::unique_ptr<PropertyPage> page(pages_[static_cast<size_t>(index)]);
  pages_.erase(pages_.begin() + index);
  // Removing a tab can make Qt select another one and signal it while active_ still holds the old
  // index.
  switching_ = true;
  tabs_->removeTab(index);
  switching_ = false;
  // Out of the tab widget's children, so that only the caller owns it.
  page->hide();
  page->setParent(nullptr);
  page->sheet_ = nullptr;
  if (pages_.empty()) {
    active_ = -1;
  } else if (index == active_) {
    // The page that moves into the gap takes over, or the new last one: with three pages and page
    // 2 removed, min(2, 1) makes page 1 active.
    active_ = std::min(index, PageCount() - 1);
    switching_ = true;
    tabs_->setCurrentIndex(active_);
    switching_ = false;
    pages_[static_cast<size_t>(active_)]->OnSetActive();
  } else if (index < active_) {
    // The active page stays the same but has moved down one place: removing page 0 while 2 is
    // active leaves 1.
    --active_;
  }
  PageModified();
  return page;
}

PropertyPage* PropertySheet::Page(int index) const {
  return index >= 0 && index < PageCount() ? pages_[static_cast<size_t>(index)] : nullptr;
}

// The current page is asked to leave first, then the new one to come. active_ and the visible tab
// change only after both agree. With no active page, Page(-1) is null and only the new page is
// asked.
bool PropertySheet::SetActivePage(int index) {
  if (index < 0 || index >= PageCount()) return false;
  if (index == active_) return true;
  if (PropertyPage* current = Page(active_); current && !current->OnKillActive()) return false;
  if (!pages_[static_cast<size_t>(index)]->OnSetActive()) return false;
  active_ = index;
  switching_ = true;
  tabs_->setCurrentIndex(index);
  switching_ = false;
  return true;
}

void PropertySheet::TabChanged(int index) {
  if (switching_ || index == active_) return;
  // A tab clicked: the change is taken back when a page refuses it.
  int wanted = index;
  // Qt has already changed the tab when this runs, so the old one is restored first and
  // SetActivePage then makes the switch if the pages allow it.
  switching_ = true;
  tabs_->setCurrentIndex(active_);
  switching_ = false;
  SetActivePage(wanted);
}

void PropertySheet::PageModified() {
  if (!apply_) return;
  bool any = false;
  for (PropertyPage* page : pages_) any = any || page->IsModified();
  apply_->setEnabled(any);
}

void PropertySheet::SetApplyText(const std::string& text) {
  if (apply_) apply_->setText(QString::fromStdString(text));
}

// The active page must agree to be left before anything is applied. Modified pages are applied in
// tab order and the first refusal stops the run; pages applied before it are not rolled back.
bool PropertySheet::Apply() {
  if (PropertyPage* current = Page(active_); current && !current->OnKillActive()) return false;
  for (PropertyPage* page : pages_)
    if (page->IsModified() && !page->OnApply()) return false;
  PageModified();
  return true;
}

// A refusal in Apply keeps the sheet open.
void PropertySheet::OnOK() {
  if (Apply()) done(1);
}

void PropertySheet::OnCancel() {
  for (PropertyPage* page : pages_) page->OnReset();
  done(2);
}

int PropertySheet::DoModal() { return RunModal(app_, *this, caption_, nullptr); }

}  // namespace winkit
