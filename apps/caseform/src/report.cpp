// The support request: its report of key=value sections, its subject line and its archive of
// the listed items, handed to the text form or to the mail.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "caseform/archive.h"
#include "caseform/helpers.h"
#include "caseform/ids.h"
#include "caseform/mail.h"
#include "caseform/main_form.h"
#include "caseform/text_form.h"
#include "caseform/texts.h"
#include "form_style.h"
#include "platform/file.h"
#include "platform/path.h"
#include "platform/settings.h"
#include "winkit/controls.h"
#include "winkit/dialog_driver.h"

namespace caseform {

namespace {

constexpr char kCrLf[] = "\r\n";
bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
  return text.size() >= prefix.size() &&
         LowerCase(text.substr(0, prefix.size())) == LowerCase(prefix);
}

}  // namespace

int CCaseMain::SeverityNumber() const {
  const int position = std::max(Combo(cboImpact)->currentIndex(), 0);
  return classicMode ? position : 4 - position;
}

std::string CCaseMain::Subject() const {
  const std::string tail = "Summary: " + FieldText(txtSummary) + " Product Name: " + productTitle;
  if (Controls().ControlAs<QCheckBox>(chkDefect)->isChecked() || classicMode) return tail;
  return "CREATE [KDX: " + customerNumber + "] " + tail;
}

std::string CCaseMain::ArchivePath() const {
  const std::string temp = m_setup.tempFolder.empty() ? TempFolder() : m_setup.tempFolder;
  return temp + "zipAttach/supportZip.zip";
}

std::string CCaseMain::TextFormRecipient() const {
  if (Controls().ControlAs<QCheckBox>(chkDefect)->isChecked())
    return m_setup.settings->Get(kRecipientsKey, "DefectText").value_or("");
  const std::string fromEnv = Env("QTV_RECIP");
  return fromEnv.empty() ? recipient : fromEnv;
}

std::string CCaseMain::MailRecipient() const {
  if (Controls().ControlAs<QCheckBox>(chkDefect)->isChecked())
    return m_setup.settings->Get(kRecipientsKey, "DefectMail").value_or("");
  return TextFormRecipient();
}

// Asked after the desktop's mail program took the message.
constexpr char kHandedOverQuestion[] =
    "The request is open in your mail program.  Has it been sent from there?\n\nClick 'Yes' "
    "once it is sent, to end this tool, or 'No' to go back to the request.";

void CCaseMain::SendMail(const std::string& subject, const std::string& body,
                         const std::string& attachment) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  SetStatusText("Starting MAPI email session");
  SetStatusText("Building Message");
  if (!attachment.empty()) SetStatusText("Adding Attachment to Message");
  std::string error;
  CMailResult result;
  const std::optional<std::string> message =
      MailMessage(MailRecipient(), subject, body + " ", attachment, error);
  const std::string temp = m_setup.tempFolder.empty() ? TempFolder() : m_setup.tempFolder;
  const std::string file = temp + "supportRequest.eml";
  std::error_code ec;
  std::filesystem::create_directories(temp, ec);
  if (!message) {
    result.code = EIO;
    result.reason = error;
  } else if (!plat::WriteFileAtomically(file, *message)) {
    result.code = errno ? errno : EIO;
    result.reason = file + ": " + std::strerror(result.code);
  } else {
    hide();
    winkit::Launcher mailProgram;
    mailProgram.opener = m_setup.settings->Get(kMailKey, "MailProgram").value_or("xdg-open");
    result =
        HandOverMail(*message, file,
                     m_setup.settings->Get(kMailKey, "SendmailProgram").value_or(""), mailProgram);
  }
  if (result.sent && result.handedOver) {
    // Only the user knows whether the mail program sent it; until then the request stays open.
    show();
    QApplication::restoreOverrideCursor();
    if (AskYesNo(kDefaultTitle, kHandedOverQuestion, winkit::kIconQuestion, winkit::kIdNo) !=
        winkit::kIdYes)
      return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
  }
  if (result.sent) {
    SetStatusText("Disconnecting MAPI session");
    QApplication::restoreOverrideCursor();
    EndProgram(0);
    return;
  }
  show();
  QApplication::restoreOverrideCursor();
  const std::string question = "Error #" + std::to_string(result.code) + " " + result.reason +
                               ".  Would you like to manually add the information to your email "
                               "program?";
  if (AskYesNo("Unable to Connect to Mail", question, winkit::kIconStop) == winkit::kIdYes)
    ShowTextForm(subject, body, attachment);
}

std::optional<std::string> CCaseMain::BuildReport() {
  std::string report = "Product Name: " + productTitle + kCrLf;
  report += "Severity: " + std::to_string(SeverityNumber()) + kCrLf + kCrLf;
  auto caption = [this](int32_t id) {
    if (auto* label = Controls().ControlAs<QLabel>(id)) return label->text().toStdString();
    return std::string();
  };
  const std::string frame = Controls().ControlAs<QGroupBox>(fraProduct)->title().toStdString();
  report += (kvnmMode ? std::string("[Kelvane Information]") : "[" + frame + "]") + kCrLf;
  for (const auto& [label, field] :
       {std::pair{lblVersion, txtCantVersion}, std::pair{lblBuild, txtCantBuild}})
    if (Shown(label)) report += caption(label) + "=" + FieldText(field) + kCrLf;
  if (kvnmMode) {
    report += "SerialNo=" + FieldText(txtCantSerial) + kCrLf;
  } else {
    for (const auto& [label, field] :
         {std::pair{lblSerialNo, txtCantSerial}, std::pair{lblLanguage, txtCantLanguage},
          std::pair{lblEdition, txtCantEdition}})
      if (Shown(label)) report += caption(label) + "=" + FieldText(field) + kCrLf;
    if (crashReport) report += std::string("CrashReport=True") + kCrLf;
  }
  if (!extraProductLines.empty()) report += extraProductLines + kCrLf;
  report += std::string(kCrLf) + "[System Information]" + kCrLf;
  report += "OS Version=" + FieldText(txtSysVersion) + kCrLf;
  report += "OS Service Pack=" + FieldText(txtSPLevel) + kCrLf;
  report += "OS Build=" + FieldText(txtSysBuild) + kCrLf;

  const bool defect = Controls().ControlAs<QCheckBox>(chkDefect)->isChecked();
  if (defect) {
    report += std::string(kCrLf) + "[Defect Information]" + kCrLf;
    report += "Defect Priority=" + FieldText(cboPriority) + kCrLf;
    report += "Defect Type=" + FieldText(cboType) + kCrLf;
    if (Controls().ControlAs<QCheckBox>(chkRegression)->isChecked())
      report += std::string("Defect Sub Type=Regression Manual") + kCrLf;
    const int component = Combo(cboComponent)->currentIndex();
    const std::string code = component >= 0 && component < static_cast<int>(componentTable.size())
                                 ? componentTable[static_cast<size_t>(component)].first
                                 : "";
    report += "Defect Component=" + code + kCrLf;
    if (!FieldText(txtDeveloper).empty())
      report += "Defect Resolver=" + FieldText(txtDeveloper) + kCrLf;
    if (!FieldText(txtTag).empty()) report += "Defect Tag=" + FieldText(txtTag) + kCrLf;
  }

  winkit::ListBox& list = Attachments();
  if (list.count() > 0) {
    const std::string archivePath = ArchivePath();
    std::error_code ec;
    std::filesystem::remove(archivePath, ec);
    std::filesystem::create_directories(plat::path::DirName(archivePath), ec);
    report += std::string(kCrLf) + "[File Details]" + kCrLf;
    std::string folder;
    std::string project;
    std::string configuration;
    if (std::shared_ptr<CProductApp> product = RunningProduct()) {
      if (CProductProject* active = product->ActiveProject()) {
        folder = LowerCase(active->CurrentDirectory());
        project = active->Name();
        if (std::optional<CProductConfiguration> config = active->ActiveConfiguration())
          configuration = config->name;
      }
    }
    CArchive archive;
    std::string error;
    bool packed = archive.Create(archivePath, error);
    for (int p = 0; packed && p < list.count(); ++p) {
      const std::string item = list.item(p)->text().toStdString();
      if (!FileExists(item)) continue;
      const std::string* found = attachColl.Find(item);
      const std::string d = found ? *found : "";
      std::string name = item;
      std::string shown = item;
      // The project folder as the item spells it: the product's own text is lower-cased for
      // the comparison only, as the file system here tells case apart.
      std::string projectDir;
      const bool projectItem = d == T(165) || d == T(166) || d == T(167);
      if (projectItem && !folder.empty() && StartsWithNoCase(item, folder + "/")) {
        // Stored under its path in the project folder, shown without the folder.
        name = item.substr(folder.size() + 1);
        projectDir = item.substr(0, folder.size());
        shown = d == T(166)   ? ".../" + configuration + "/*.*"
                : d == T(165) ? ".../" + project + "_cny/*.*"
                              : ".../" + project + "_cnx/*.*";
      } else if (!projectItem && d != T(169) && d != T(168)) {
        shown = plat::path::BaseName(item);
      }
      packed = archive.Add(name, projectDir, error);
      report += "File" + std::to_string(p + 1) + "=" + shown + " (" + d + ")" + kCrLf;
    }
    if (packed) packed = archive.Close(error);
    if (!packed) {
      Ask(kDefaultTitle, "The attachments could not be packed: " + error);
      return std::nullopt;
    }
  }

  report += std::string(kCrLf) + "[Problem Details]" + kCrLf;
  if (!defect) {
    report +=
        "Impact=" + std::to_string(SeverityNumber()) + " (" + FieldText(cboImpact) + ")" + kCrLf;
  }
  report += "Summary=" + FieldText(txtSummary) + kCrLf;
  report += "Problem=" + FieldText(txtProblem);
  return report;
}

void CCaseMain::SubmitRequest(bool textOnly) {
  std::optional<std::string> report = BuildReport();
  if (!report) return;
  const std::string attachment = Attachments().count() > 0 ? ArchivePath() : "";
  if (textOnly)
    ShowTextForm(Subject(), *report, attachment);
  else
    SendMail(Subject(), *report, attachment);
}

void CCaseMain::ShowTextForm(const std::string& subject, const std::string& body,
                             const std::string& attachment) {
  CTextForm form(App(), this);
  form.Fill(TextFormRecipient(), subject, body, attachment);
  form.DoModal();
}

}  // namespace caseform
