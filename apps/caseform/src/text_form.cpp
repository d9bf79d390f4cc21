/*
 * Shows the parts of an email in read-only fields, each with a tip that says where to paste it,
 * for users who send it by hand. The constructor prepares the fields, Fill sets their text and
 * FieldText reads it back. All of them find a field by its id and handle single-line and
 * multi-line edits alike.
 */
#include "caseform/text_form.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "caseform/helpers.h"

namespace caseform {

namespace {

using namespace frmNoMapi;
constexpr uint32_t kTextFormTemplate = 102;

struct FieldTip {
  int32_t field;
  const char* tip;
};
constexpr FieldTip kTips[] = {
    {txtTo,
     "This field should be copied and pasted in the 'To' or 'Recipient' field of your email "
     "message."},
    {txtSubject,
     "This field should be copied and pasted into the 'Subject' field of your email message."},
    {txtBody, "This field should be copied and pasted into the 'Body' of your email message"},
    {txtAttachment,
     "The file specified here (if any) should be added as an attachment to your email message."},
};

}  // namespace

CTextForm::CTextForm(winkit::Application& app, QWidget* parent)
    : winkit::Dialog(app, kTextFormTemplate, parent) {
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  const bool japanese = LocaleText(LocaleItem::kEnglishLanguageName) == "Japanese";
  for (const FieldTip& f : kTips) {
    QWidget* w = Control(f.field);
    // A tip whose control is missing from the template is skipped.
    if (!w) continue;
    w->setToolTip(QString::fromUtf8(f.tip));
    if (japanese) w->setFont(QFont(QStringLiteral("Microsoft Sans Serif")));
    QPalette palette = w->palette();
    // Base is the background of an edit field; the button colour makes it look like a fixed part
    // of the window.
    palette.setColor(QPalette::Base, QApplication::palette().color(QPalette::Button));
    w->setPalette(palette);
    if (auto* edit = dynamic_cast<QLineEdit*>(w)) edit->setReadOnly(true);
    if (auto* lines = dynamic_cast<QPlainTextEdit*>(w)) {
      lines->setReadOnly(true);
      // Long lines keep their shape and are reached with the scroll bar, which stays visible.
      lines->setLineWrapMode(QPlainTextEdit::NoWrap);
      lines->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    }
  }
}

void CTextForm::Fill(const std::string& to, const std::string& subject, const std::string& body,
                     const std::string& attachment) {
  using namespace frmNoMapi;
  const std::pair<int32_t, const std::string*> fields[] = {
      {txtTo, &to}, {txtSubject, &subject}, {txtBody, &body}, {txtAttachment, &attachment}};
  // dynamic_cast of a null pointer gives null, so a missing control is passed over; the same test
  // picks the right setter for the kind of field.
  for (const auto& [id, text] : fields) {
    QWidget* w = Control(id);
    if (auto* edit = dynamic_cast<QLineEdit*>(w)) edit->setText(QString::fromStdString(*text));
    if (auto* lines = dynamic_cast<QPlainTextEdit*>(w))
      lines->setPlainText(QString::fromStdString(*text));
  }
}

// An id that is missing or names another kind of control gives an empty string.
std::string CTextForm::FieldText(int32_t id) const {
  QWidget* w = Control(id);
  if (auto* edit = dynamic_cast<QLineEdit*>(w)) return edit->text().toStdString();
  if (auto* lines = dynamic_cast<QPlainTextEdit*>(w)) return lines->toPlainText().toStdString();
  return "";
}

bool CTextForm::OnInitDialog() {
  // The fields keep what Fill put in them: the dialog exchanges no data.
  return true;
}

}  // namespace caseform
