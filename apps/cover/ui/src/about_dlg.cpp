/*
 * Fills the about dialog before the base class finishes its start: the version label gets a fixed
 * text, while the notice and the caption are the template's own texts with the family name put in.
 * A label that is not found is skipped.
 */
#include "cover/about_dlg.h"

#include <QLabel>
#include <string>

#include "cover/app.h"
#include "nubbase/format.h"

namespace {

constexpr const char16_t* kFamilyName = u"Morvane";
constexpr const char* kVersionText = "Coverwise\nV6.6.0.0";

// The template's text with the family's name for %1 (never used as a format).
QString WithFamily(const std::string& text) {
  return QString::fromStdString(nub::ToUtf8(InsertArguments(nub::FromUtf8(text), {kFamilyName})));
}

}  // namespace

CCoverAboutDlg::CCoverAboutDlg(winkit::Application& app, QWidget* parent)
    : winkit::Dialog(app, kTemplate, parent) {}

bool CCoverAboutDlg::OnInitDialog() {
  if (auto* version = Controls().ControlAs<QLabel>(kVersionLabel))
    version->setText(QString::fromUtf8(kVersionText));
  // The notice starts from the template entry rather than the label's current text.
  if (auto* notice = Controls().ControlAs<QLabel>(kNoticeLabel))
    if (const winkit::ControlTemplate* entry = Controls().Entry(kNoticeLabel))
      notice->setText(WithFamily(entry->text));
  setWindowTitle(WithFamily(Controls().Template().caption.value_or("")));
  return winkit::Dialog::OnInitDialog();
}
