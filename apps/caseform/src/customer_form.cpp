#include "caseform/customer_form.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "caseform/helpers.h"
#include "form_style.h"
#include "winkit/app.h"
#include "winkit/dialog_driver.h"

namespace caseform {

namespace {
constexpr uint32_t kCustomerTemplate = 104;
constexpr int kInternal = 3;
// The region list's entries by index (texts), and their stored names.
constexpr unsigned kRegionTexts[] = {106, 107, 108, 109};
}  // namespace

bool IsNumericOnly(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

bool email_id_check(const std::string& text) {
  static const QRegularExpression pattern(
      QStringLiteral(R"([a-z0-9A-Z\.\-\_]+@([a-z0-9A-Z\-\_]+\.)+(com|net|[a-zA-Z]{2}))"));
  return pattern.match(QString::fromStdString(text)).hasMatch();
}

CCustomerForm::CCustomerForm(winkit::Application& app, const CCaseTexts& texts,
                             std::string prefsFile, std::function<void()> openHelp, QWidget* parent)
    : winkit::Dialog(app, kCustomerTemplate, parent),
      m_texts(texts),
      m_prefsFile(std::move(prefsFile)),
      m_openHelp(std::move(openHelp)) {
  // No close box: the form is left by OK or an allowed Cancel only.
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::CustomizeWindowHint);
  if (LocaleText(LocaleItem::kEnglishLanguageName) == "Japanese")
    Control(Form1::KDXInternalMail)->setFont(QFont(QStringLiteral("Microsoft Sans Serif")));
  Controls().ControlAs<QLabel>(Form1::lblKDXDetails)->setText(QString::fromStdString(T(101)));
  Controls().ControlAs<QLabel>(Form1::lblGeoRegion)->setText(QString::fromStdString(T(103)));
  Controls().ControlAs<QLabel>(Form1::lblKDXEmail)->setText(QString::fromStdString(T(102)));
  Controls()
      .ControlAs<QAbstractButton>(Form1::btnKDXFormHelp)
      ->setText(QString::fromStdString(T(382)));
  Controls().ControlAs<QLineEdit>(Form1::txtKDXno)->setMaxLength(7);
  auto* regions = Controls().ControlAs<QComboBox>(Form1::cmbGeoRegion);
  for (unsigned id : kRegionTexts) regions->addItem(QString::fromStdString(T(id)));
  regions->setCurrentIndex(-1);
  connect(regions, &QComboBox::currentIndexChanged, this, &CCustomerForm::OnRegionChanged);
  connect(Controls().ControlAs<QAbstractButton>(Form1::btnKDXFormHelp), &QAbstractButton::clicked,
          this, [this] {
            if (m_openHelp) m_openHelp();
          });
}

bool CCustomerForm::Load() {
  std::error_code ec;
  if (!std::filesystem::exists(m_prefsFile, ec) && !WritePrefs(m_prefsFile, CCasePrefs{}))
    ReportWriteFailure();
  std::optional<CCasePrefs> prefs = ReadPrefs(m_prefsFile);
  if (!prefs) return false;
  m_stored = *prefs;
  Controls()
      .ControlAs<QLineEdit>(Form1::txtKDXno)
      ->setText(QString::fromStdString(m_stored.customerNumber));
  // The stored region compares exactly; any other text leaves the list without a selection.
  auto* regions = Controls().ControlAs<QComboBox>(Form1::cmbGeoRegion);
  for (int index = 0; index < 4; ++index)
    if (m_stored.region == T(kRegionTexts[index])) regions->setCurrentIndex(index);
  if (regions->currentIndex() == kInternal)
    Controls()
        .ControlAs<QLineEdit>(Form1::KDXInternalMail)
        ->setText(QString::fromStdString(m_stored.internalEmail));
  return true;
}

bool CCustomerForm::Run() {
  m_saved = false;
  DoModal();
  return m_saved;
}

void CCustomerForm::OnRegionChanged(int index) {
  Control(Form1::lblKDXEmail)->setVisible(index == kInternal);
  Control(Form1::KDXInternalMail)->setVisible(index == kInternal);
}

void CCustomerForm::ReportWriteFailure() {
  winkit::AskMessage(
      App().Dialogs(), kDefaultTitle,
      "The preferences file " + m_prefsFile + " could not be written: " + std::strerror(errno),
      winkit::kOk);
}

void CCustomerForm::Refuse(unsigned text, unsigned title, int32_t focus) {
  winkit::AskMessage(App().Dialogs(), T(title), T(text), winkit::kOk, winkit::kIconStop);
  Control(focus)->setFocus();
}

void CCustomerForm::OnOK() {
  const std::string number = Controls().ControlAs<QLineEdit>(Form1::txtKDXno)->text().toStdString();
  const int region = Controls().ControlAs<QComboBox>(Form1::cmbGeoRegion)->currentIndex();
  const std::string mail =
      Controls().ControlAs<QLineEdit>(Form1::KDXInternalMail)->text().toStdString();
  if (number.empty()) return Refuse(110, 111, Form1::txtKDXno);
  if (number == "0000000") return Refuse(156, 115, Form1::txtKDXno);
  if (number.size() != 7) return Refuse(112, 115, Form1::txtKDXno);
  if (!IsNumericOnly(number)) return Refuse(113, 115, Form1::txtKDXno);
  if (region < 0 || region > kInternal) return Refuse(114, 111, Form1::cmbGeoRegion);
  if (region == kInternal && !email_id_check(mail)) return Refuse(116, 111, Form1::KDXInternalMail);

  CCasePrefs prefs;
  prefs.customerNumber = number;
  prefs.region = T(kRegionTexts[region]);
  if (region == kInternal) prefs.internalEmail = mail;
  if (!WritePrefs(m_prefsFile, prefs)) return ReportWriteFailure();
  m_stored = prefs;
  m_saved = true;
  EndDialog(1);
}

void CCustomerForm::OnCancel() {
  if (m_stored.customerNumber.empty()) {
    winkit::AskMessage(App().Dialogs(), T(111), T(380), winkit::kOk, winkit::kIconStop);
    return;
  }
  EndDialog(2);
}

void CCustomerForm::closeEvent(QCloseEvent* event) { event->ignore(); }

}  // namespace caseform
