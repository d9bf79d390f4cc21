#include "caseform/options_dialog.h"

#include <QCloseEvent>
#include <QLabel>
#include <QListWidget>

#include "caseform/helpers.h"

namespace caseform {

namespace {
constexpr uint32_t kOptionsTemplate = 103;
}  // namespace

COptionsDialog::COptionsDialog(winkit::Application& app, QWidget* parent)
    : winkit::Dialog(app, kOptionsTemplate, parent) {
  setWindowFlags(Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  if (LocaleText(LocaleItem::kEnglishLanguageName) == "Japanese")
    Control(frmOptions::lstOptions)->setFont(QFont(QStringLiteral("Microsoft Sans Serif")));
  Control(frmOptions::cmdOK)
      ->setToolTip(QStringLiteral("Click to save and add the model and any supporting files"));
  Control(frmOptions::cmdCancel)
      ->setToolTip(QStringLiteral("Click to cancel saving and adding this model"));
}

void COptionsDialog::AddEntry(const std::string& text, bool checked) {
  auto* list = Controls().ControlAs<QListWidget>(frmOptions::lstOptions);
  auto* item = new QListWidgetItem(QString::fromStdString(text), list);
  item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
  item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

int COptionsDialog::Count() const {
  return Controls().ControlAs<QListWidget>(frmOptions::lstOptions)->count();
}

bool COptionsDialog::Checked(int entry) const {
  const QListWidgetItem* item =
      Controls().ControlAs<QListWidget>(frmOptions::lstOptions)->item(entry);
  return item && item->checkState() == Qt::Checked;
}

void COptionsDialog::SetChecked(int entry, bool checked) {
  if (QListWidgetItem* item =
          Controls().ControlAs<QListWidget>(frmOptions::lstOptions)->item(entry))
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void COptionsDialog::SetMessage(const std::string& text) {
  Controls().ControlAs<QLabel>(frmOptions::lblMessage)->setText(QString::fromStdString(text));
}

void COptionsDialog::Run() { wasCancelled = DoModal() != 1; }

void COptionsDialog::OnOK() {
  wasCancelled = false;
  EndDialog(1);
}

void COptionsDialog::OnCancel() {
  wasCancelled = true;
  EndDialog(2);
}

void COptionsDialog::closeEvent(QCloseEvent* event) {
  m_closed = true;
  wasCancelled = true;
  winkit::Dialog::closeEvent(event);
}

}  // namespace caseform
