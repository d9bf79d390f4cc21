#include "mvresults/about_dlg.h"

#include <QLabel>
#include <QString>

#include "winkit/app.h"
#include "winkit/frame.h"

namespace {

constexpr uint32_t kAboutTemplate = 100;
constexpr int32_t kVersionLabel = 1036;
constexpr int32_t kAcknowledgementLabel = 1037;
constexpr int32_t kNoticeLabel = 1038;
constexpr char kProductName[] = "Morvane";
constexpr char kVersionText[] = "Morvane Viewer\nV6.6.0.0\n";
constexpr char kNoticeLine[] = "Copyright (C) Harlund. All rights reserved.";

// The template's one %s replaced by value. Only that placeholder is expanded: a template text is
// never used as a format, so a stray % in it shows as it stands.
QString FillPlaceholder(const QString& pattern, const char* value) {
  QString out = pattern;
  const qsizetype at = out.indexOf(QStringLiteral("%s"));
  if (at >= 0) out.replace(at, 2, QString::fromUtf8(value));
  return out;
}

}  // namespace

CAboutDlg::CAboutDlg(winkit::Application& app, QWidget* parent)
    : winkit::Dialog(app, kAboutTemplate, parent) {}

CAboutDlg::~CAboutDlg() = default;

void CAboutDlg::DoDataExchange(winkit::DataExchange& dx) { winkit::Dialog::DoDataExchange(dx); }

// Texts are made from the template's, not from what the controls show, so that a second run
// formats them once again rather than twice.
bool CAboutDlg::OnInitDialog() {
  if (auto* version = Controls().ControlAs<QLabel>(kVersionLabel)) {
    version->setText(QString::fromUtf8(kVersionText));
  }
  auto templateText = [this](int32_t id) {
    const winkit::ControlTemplate* entry = Controls().Entry(id);
    return entry ? QString::fromStdString(entry->text) : QString();
  };
  if (auto* notice = Controls().ControlAs<QLabel>(kNoticeLabel)) {
    notice->setText(FillPlaceholder(templateText(kNoticeLabel), kNoticeLine));
  }
  if (auto* thanks = Controls().ControlAs<QLabel>(kAcknowledgementLabel)) {
    thanks->setText(QString::fromUtf8(kProductName) + templateText(kAcknowledgementLabel));
  }
  const QString caption = QString::fromStdString(Controls().Template().caption.value_or(""));
  setWindowTitle(FillPlaceholder(caption, kProductName));
  return winkit::Dialog::OnInitDialog();
}

int MrvRunAboutDialog(winkit::Application& app) {
  CAboutDlg dialog(app, app.MainFrame());
  return dialog.DoModal();
}
