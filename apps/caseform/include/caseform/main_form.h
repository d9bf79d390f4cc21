// The support-request tool's main window: start-up from the command line, the preferences read
// at each activation, the problem and defect fields, the Done marks, the attachment list and the
// checks before sending. The form's state is this object and the handlers are its methods, so
// that they run without a display; every question goes through the application's DialogDriver.
#pragma once

#include <QPoint>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "caseform/attach_table.h"
#include "caseform/product.h"
#include "winkit/dc.h"
#include "winkit/dialog_driver.h"
#include "winkit/form.h"
#include "winkit/launcher.h"

class QComboBox;
namespace caseform {
class COptionsDialog;
class zCaptureWindow;
class CRecorder;
class CPlayer;
class CCamToolbar;
class CPlayerForm;
}  // namespace caseform
class QDomNode;
class QFrame;

namespace plat {
class SettingsStore;
}
namespace winkit {
class ListBox;
}

namespace caseform {

class CCaseTexts;

// Where the form finds what it reads from the system.
struct CCaseSetup {
  std::string commandLine;
  std::string programFolder;  // holds cdsComps.ini, kdsComps.ini and the help
  std::string procRoot = "/proc";
  std::string osRelease = "/etc/os-release";
  // Where the request's archive is made ("<temp>/zipAttach/"); empty: TempFolder().
  std::string tempFolder;
  // The system's build; unset: the running kernel's release.
  std::function<std::string()> build;
  std::string prefsFolder;  // ends with "/"
  // An environment variable; null: the process's environment.
  std::function<std::optional<std::string>(const std::string&)> env;
  // The machine settings holding the regions' support addresses; null: the installation's.
  const plat::SettingsStore* settings = nullptr;
  winkit::Launcher launcher;
  // The process's environment as "NAME=value" entries; null: the process's own.
  std::function<std::vector<std::string>()> environment;
  // Milliseconds between the two collections of the processes' processor times.
  int counterWait = 500;
  // Milliseconds the window stays minimised before a snapshot, so that it is off the screen.
  int snapshotWait = 500;
  // The screen recorder and the movie player; null: ffmpeg's and Qt Multimedia's. Without a
  // recorder (no ffmpeg or no X display) "Add &Video Capture..." stays hidden.
  std::function<std::unique_ptr<CRecorder>()> makeRecorder;
  std::function<std::unique_ptr<CPlayer>()> makePlayer;
  // The running product, or null; unset: none.
  std::function<std::shared_ptr<CProductApp>()> runningProduct;
  // Ends the program with an exit status (the form is done with by then).
  std::function<void(int)> endProgram;
};

// The settings key of the regions' support addresses (value names "EMEA", "APAC", "Americas").
// Also "DefectMail" and "DefectText", the defect-submission addresses of the mail and of the text
// form.
inline constexpr char kRecipientsKey[] = "Software\\Harlund\\Caseform\\Recipients";
// The mailer: "SendmailProgram" (a program taking the message as "-t -i" does), else
// "MailProgram" (opens the message file; default xdg-open).
inline constexpr char kMailKey[] = "Software\\Harlund\\Caseform\\Mail";

class CCaseMain : public winkit::FormView {
 public:
  enum class Mark { kNone, kCheck, kCross };

  CCaseMain(winkit::Application& app, const CCaseTexts& texts, CCaseSetup setup);
  ~CCaseMain() override;
  CCaseMain(const CCaseMain&) = delete;
  CCaseMain& operator=(const CCaseMain&) = delete;

  // Start-up, in the order of the form's load; false when the program ended during it.
  bool OnLoad();
  // Every activation: the preferences in product-file mode.
  void OnActivate();

  // Handlers.
  void OnDefectClick();
  void OnComponentKeyDown(bool ctrlHeld);
  void OnFieldLostFocus(int32_t id);
  void OnListClick();
  void OnListDblClick();
  void OnListMouseMove(QPoint pos, bool buttonDown);
  void OnDescriptionChange();
  void OnAddClick();
  void OnRemoveClick();
  void OnRemoveAllClick();
  void OnCancelClick();
  void OnHelpClick();
  void OnPreferencesClick();
  void OnAddModelClick();
  void OnActiveComponentClick() { AddActiveComponent(); }
  void OnReloadClick();
  void OnScreenShotClick();
  void OnProductScreenClick();
  void OnSendPreviewClick();
  void OnNoMapiClick();
  void OnFlashTimer();
  void OnKeyDown(int key);
  void OnKeyPress(int character);
  // Closing the window: true when it may close.
  bool OnQueryUnload();

  // True (after its message) when the attachment table holds fname.
  bool entryExists(const std::string& fname);
  // Adding an item: asks entryExists; false when it was listed.
  bool AddAttachment(const std::string& key, const std::string& description);
  bool validate_Before_Sendmail();
  bool SecondInstanceRunning();
  // The running product registered as this tool's client, or null.
  std::shared_ptr<CProductApp> RunningProduct();
  std::string StatusText() const;
  // The confirmation dialog of the model's files, kept for the run (made anew after its window
  // was closed).
  COptionsDialog& OptionsDialog();

  // The request: the severity number of the impact chosen, the subject line, the archive's path,
  // and the report, built with the archive packed from the listed items; nothing, after its
  // message, when the archive could not be made.
  int SeverityNumber() const;
  std::string Subject() const;
  std::string ArchivePath() const;
  std::optional<std::string> BuildReport();
  // The recipients of the text form and of the mail.
  std::string TextFormRecipient() const;
  std::string MailRecipient() const;

  // State of the run.
  bool classicMode = false;
  bool kvnmMode = false;
  bool crashReport = false;
  std::string productTitle;
  std::string productFile;
  std::string kvnmDir;
  std::string workareaPath;
  std::string helpFile;
  std::string recipient;
  std::string customerNumber;
  CAttachTable attachColl;
  CAttachTable attachCollTemp;
  // The defect components: (internal code, name) in file order.
  std::vector<std::pair<std::string, std::string>> componentTable;
  // Product fields past the fifth of the product file: "<label>:=<value>" CR LF each.
  std::string extraProductLines;
  bool showCodes = false;
  int flashStep = 0;

  CCamToolbar* Cam() const { return m_cam.get(); }
  CPlayerForm* PlayerForm() const { return m_playerForm.get(); }

  bool Ended() const { return m_ended; }
  int ExitCode() const { return m_exitCode; }
  // The message of the failure that ended the run ("" for a user's cancel).
  const std::string& EndReason() const { return m_endReason; }
  const CCaseTexts& Texts() const { return m_texts; }
  QTimer& FlashTimer() { return m_flash; }
  QFrame& FlashShape() const { return *m_shape; }
  Mark MarkOf(int32_t id) const;
  winkit::Color MarkColor(int32_t id) const;
  winkit::ListBox& Attachments() const;
  // The window as text: caption, every control in tab order, tool tips, Done marks and read-only
  // fields.
  std::string Dump() const;

 protected:
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

  // The steps behind the buttons that reach the product, the request's delivery, the system
  // page, the customer details and the screen; each does nothing until its part is there.
  virtual void ReadRunningProduct();
  virtual void LoadProductFile();
  virtual void AddModelFiles();
  virtual void AddWorkareaFiles();
  virtual void AddActiveComponent();
  virtual void AddProductFiles();
  virtual void AddSystemInfo();
  virtual void SubmitRequest(bool textOnly);
  virtual void ShowTextForm(const std::string& subject, const std::string& body,
                            const std::string& attachment);
  virtual void SendMail(const std::string& subject, const std::string& body,
                        const std::string& attachment);
  // Opens the recording toolbar (made once, then only hidden).
  virtual void StartRecording();
  virtual void PlayRecording(const std::string& movie);
  // Asks for a BMP file, takes the desktop ("screen") or the window titled target and lists the
  // file.
  virtual void Snapshot(const std::string& target);
  virtual void ShowCustomerForm();

 private:
  std::string T(unsigned id) const;
  std::string Env(const std::string& name) const;
  // Ends the run; a failure gives the message that said why.
  void EndProgram(int code, const std::string& reason = "");
  void Ask(const std::string& title, const std::string& text, int icon = winkit::kNoIcon);
  // Brings the window back after a snapshot.
  void Reshow();
  int AskYesNo(const std::string& title, const std::string& text, int icon,
               int defaultButton = winkit::kIdYes);
  void SetCaptions();
  void SetMark(int32_t id, Mark mark, winkit::Color color);
  void SetFace(int32_t id, bool face);
  void SetShown(std::initializer_list<int32_t> ids, bool shown);
  bool Shown(int32_t id) const;
  std::string ComponentFile() const;
  void FillDefectLists();
  void FailCheck(unsigned message, int32_t field);
  void ClearDescription();
  void ConfirmCancel(unsigned question, unsigned title);
  QComboBox* Combo(int32_t id) const;
  std::string FieldText(int32_t id) const;
  void SetStatusText(const std::string& text);
  // The running product's loaded model (product holds the product); null after the message
  // that says which is missing.
  CProductProject* LoadedModel(std::shared_ptr<CProductApp>& product);
  // Lists an item known not to be listed yet.
  void AppendItem(const std::string& key, const std::string& description);
  void DisplayNode(const QDomNode& parent, int indent, std::string& pendingLabel, int& controlSeq);
  void AddMandatoryAttachments();

  const CCaseTexts& m_texts;
  CCaseSetup m_setup;
  std::unique_ptr<plat::SettingsStore> m_ownSettings;
  bool m_ended = false;
  int m_exitCode = 0;
  std::string m_endReason;
  bool m_escPressed = false;
  bool m_closing = false;
  int32_t m_flashTarget = 0;
  QTimer m_flash;
  QFrame* m_shape = nullptr;
  std::map<int32_t, std::pair<Mark, winkit::Color>> m_marks;
  std::map<int32_t, bool> m_faced;
  std::unique_ptr<COptionsDialog> m_options;
  // The display connection of the snapshots, made by the first.
  std::unique_ptr<zCaptureWindow> m_capture;
  std::unique_ptr<CCamToolbar> m_cam;
  std::unique_ptr<CPlayerForm> m_playerForm;
  // The maker's installed products, read by the first system page of the run.
  std::optional<std::vector<std::string>> m_productNames;
};

}  // namespace caseform
