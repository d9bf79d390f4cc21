/*
 * Runs the main window in which a user describes a case, attaches files and sends it. The
 * constructor wires controls to handlers; OnLoad must follow, for it fills the fields and picks
 * classic mode or, with -fileLocation, the product-file mode, which most later handlers ask about.
 * Attachments live twice, as rows of the list and as entries of attachColl keyed by the row text,
 * and the handlers change both together. The send buttons go through validate_Before_Sendmail
 * before SubmitRequest. EndProgram only sets m_ended and tells the owner, so code after a call
 * that may end the program checks that flag.
 */
#include "caseform/main_form.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "caseform/cam.h"
#include "caseform/capture.h"
#include "caseform/command_line.h"
#include "caseform/customer_form.h"
#include "caseform/ffmpeg_recorder.h"
#include "caseform/helpers.h"
#include "caseform/ids.h"
#include "caseform/movie_player.h"
#include "caseform/options_dialog.h"
#include "caseform/prefs.h"
#include "caseform/sequential.h"
#include "caseform/system_fields.h"
#include "caseform/texts.h"
#include "form_style.h"
#include "platform/path.h"
#include "platform/settings.h"
#include "winkit/app.h"
#include "winkit/controls.h"
#include "winkit/dialog_driver.h"

namespace caseform {

namespace {

// Milliseconds between two steps of the red frame that OnFlashTimer blinks.
constexpr int kFlashTicks = 100;
// The descriptions of items that stand for a whole folder: not edited by the user.
constexpr unsigned kFixedDescriptions[] = {165, 166, 167, 168, 169};

// Captions and tool tips set at start: control, caption text (0: keeps its form caption), tool
// tip text (0: none).
struct StartText {
  int32_t control;
  unsigned caption;
  unsigned tip;
};
constexpr StartText kStartTexts[] = {
    {fraDetails, 331, 0},     {chkDefect, 332, 341},
    {lblComplete, 333, 0},    {lblWarning, 338, 0},
    {lblPriority, 330, 0},    {cboImpact, 0, 340},
    {cboPriority, 0, 347},    {cboType, 0, 346},
    {cboComponent, 0, 345},   {chkRegression, 337, 344},
    {lblDeveloper, 334, 0},   {txtDeveloper, 0, 342},
    {lblTag, 336, 0},         {txtTag, 0, 343},
    {Label5, 329, 0},         {txtSummary, 184, 349},
    {Label6, 328, 0},         {txtProblem, 0, 348},
    {fraProduct, 326, 0},     {cmdCantScreen, 313, 361},
    {cmdReload, 314, 355},    {fraSystem, 325, 0},
    {Label4, 324, 0},         {Label7, 323, 0},
    {lbl2, 322, 0},           {cmdScreenShot, 312, 360},
    {fraAttachments, 327, 0}, {cmdCam, 320, 350},
    {cmdAdd, 317, 353},       {cmdRemove, 316, 354},
    {cmdRemoveAll, 315, 0},   {Label8, 321, 0},
    {AddSysInfo, 319, 351},   {AddProdInfo, 318, 352},
    {cmdHelp, 311, 356},      {Command1, 309, 384},
    {cmdNoMapi, 310, 357},    {cmdSendPreview, 308, 358},
    {cmdCancel, 105, 359},
};

// Tool tips the form itself gives (no number of their own).
struct FormTip {
  int32_t control;
  const char* tip;
};
constexpr FormTip kFormTips[] = {
    {cmdRemoveAll,
     "Click to remove all items from the list.  The actual files will not be deleted from the "
     "file system"},
    {txtSysVersion,
     "This is the OS version of the machine.  See 'My Computer'->Properties, General Tab"},
    {txtSPLevel,
     "This is the OS service pack level of the machine.  See 'My Computer'->Properties, General "
     "Tab"},
    {txtSysBuild, "This is the OS build number.  See 'My Computer'->Properties, General Tab"},
    {txtListItemDescription,
     "Enter extra descriptive information about an attached item if necessary"},
    {cmdAddModel, "Click to add the current model and supporting files to the attachment list"},
    {cmdActiveComp,
     "Click to add the current models active component/config files to the attachment list"},
};

// The fields that select their whole text when they get the focus.
constexpr int32_t kSelectOnFocus[] = {txtSummary,      txtProblem,     txtListItemDescription,
                                      txtCantVersion,  txtCantBuild,   txtCantSerial,
                                      txtCantLanguage, txtCantEdition, txtSysVersion,
                                      txtSPLevel,      txtSysBuild};

// Fields with a Done mark, and whether they mark in every mode (the product fields) or only in
// classic mode.
struct MarkedField {
  int32_t field;
  int32_t mark;
  bool everyMode;
};
constexpr MarkedField kMarkedFields[] = {
    {txtCantVersion, lblCantVersionDone, true}, {txtCantBuild, lblCantBuildDone, true},
    {txtCantSerial, lblCantSerialDone, true},   {txtCantLanguage, lblCantLanguageDone, true},
    {txtCantEdition, lblCantEditionDone, true}, {txtSummary, lblSummaryDone, false},
    {txtProblem, lblProblemDone, false},        {txtSysVersion, lblSysVersionDone, false},
    {txtSPLevel, lblSPLevelDone, false},        {txtSysBuild, lblSysBuildDone, false},
};

// An empty text counts as all spaces too. Only the space character is meant: a tab or a line break
// makes the text count as filled.
bool AllSpaces(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

std::string Hex(winkit::Color color) {
  // "0x" and eight digits with the closing NUL take 11 characters, so the buffer has room to
  // spare.
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%08x", color);
  return buffer;
}

// Keeps each dumped text on one line and its end recognisable: quotes and backslashes get a
// backslash, and a line break is written as \n.
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out += c;
  }
  return out + "\"";
}

}  // namespace

CCaseMain::CCaseMain(winkit::Application& app, const CCaseTexts& texts, CCaseSetup setup)
    : winkit::FormView(app, winkit::LoadTemplate(kMainTemplate)),
      m_texts(texts),
      m_setup(std::move(setup)) {
  // A fixed border without minimise and maximise buttons.
  setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setFixedSize(size());
  // A caller may pass its own settings store; without one the process-wide store is used, so the
  // pointer is never null afterwards.
  if (!m_setup.settings) {
    m_setup.settings = &plat::SettingsStore::Instance();
  }
  m_flash.setInterval(kFlashTicks);
  QObject::connect(&m_flash, &QTimer::timeout, this, [this] { OnFlashTimer(); });
  m_shape = new QFrame(this);
  m_shape->setStyleSheet(QStringLiteral("border: 2px solid rgb(255, 0, 0);"));
  // The frame lies over the form while it flashes, so mouse events must pass through it to the
  // controls below.
  m_shape->setAttribute(Qt::WA_TransparentForMouseEvents);
  m_shape->hide();

  // Connects a button only when the template has it, so a missing control is skipped quietly
  // instead of crashing.
  auto onClick = [this](int32_t id, void (CCaseMain::*handler)()) {
    if (auto* button = Controls().ControlAs<QAbstractButton>(id))
      QObject::connect(button, &QAbstractButton::clicked, this,
                       [this, handler] { (this->*handler)(); });
  };
  onClick(chkDefect, &CCaseMain::OnDefectClick);
  onClick(cmdAdd, &CCaseMain::OnAddClick);
  onClick(cmdRemove, &CCaseMain::OnRemoveClick);
  onClick(cmdRemoveAll, &CCaseMain::OnRemoveAllClick);
  onClick(cmdCancel, &CCaseMain::OnCancelClick);
  onClick(cmdHelp, &CCaseMain::OnHelpClick);
  onClick(Command1, &CCaseMain::OnPreferencesClick);
  onClick(cmdSendPreview, &CCaseMain::OnSendPreviewClick);
  onClick(cmdNoMapi, &CCaseMain::OnNoMapiClick);
  onClick(cmdAddModel, &CCaseMain::OnAddModelClick);
  onClick(cmdReload, &CCaseMain::OnReloadClick);
  onClick(cmdActiveComp, &CCaseMain::AddActiveComponent);
  onClick(AddSysInfo, &CCaseMain::AddSystemInfo);
  onClick(AddProdInfo, &CCaseMain::AddProductFiles);
  onClick(cmdCam, &CCaseMain::StartRecording);
  onClick(cmdScreenShot, &CCaseMain::OnScreenShotClick);
  onClick(cmdCantScreen, &CCaseMain::OnProductScreenClick);
  winkit::ListBox& list = Attachments();
  QObject::connect(&list, &QListWidget::itemSelectionChanged, this, [this] { OnListClick(); });
  QObject::connect(&list, &QListWidget::itemDoubleClicked, this, [this] { OnListDblClick(); });
  // Without tracking, Qt reports mouse moves only while a button is held, and the tool tips of the
  // rows need the others. The moves arrive at the viewport, hence its own event filter.
  list.setMouseTracking(true);
  list.viewport()->setMouseTracking(true);
  list.viewport()->installEventFilter(this);
  if (auto* description = Controls().ControlAs<QLineEdit>(txtListItemDescription))
    QObject::connect(description, &QLineEdit::textChanged, this, [this] { OnDescriptionChange(); });
  // Nothing is selected at first, so the description field starts in the grey that OnListClick
  // later lifts.
  SetFace(txtListItemDescription, true);
  // The window sees every key before its controls, and the fields' focus changes.
  for (size_t i = 0; i < Controls().Size(); ++i) Controls().At(i).second->installEventFilter(this);
}

CCaseMain::~CCaseMain() = default;

std::string CCaseMain::T(unsigned id) const { return m_texts.Text(id); }

std::string CCaseMain::Env(const std::string& name) const {
  // When the setup brings a lookup of its own, the process environment is not asked at all. Unset
  // and empty variables look the same to callers.
  if (m_setup.env) return m_setup.env(name).value_or("");
  const char* value = std::getenv(name.c_str());
  return value ? value : "";
}

void CCaseMain::EndProgram(int code, const std::string& reason) {
  // The first call wins: later ones change neither the exit code nor the reason and do not tell
  // the owner again.
  if (m_ended) return;
  m_ended = true;
  m_exitCode = code;
  m_endReason = reason;
  m_flash.stop();
  if (m_setup.endProgram) m_setup.endProgram(code);
}

void CCaseMain::Ask(const std::string& title, const std::string& text, int icon) {
  winkit::AskMessage(App().Dialogs(), title, text, winkit::kOk, icon);
}

int CCaseMain::AskYesNo(const std::string& title, const std::string& text, int icon,
                        int defaultButton) {
  return winkit::AskMessage(App().Dialogs(), title, text, winkit::kYesNo, icon, defaultButton);
}

winkit::ListBox& CCaseMain::Attachments() const {
  // The result is used unchecked everywhere, so the template must contain the list.
  return *Controls().ControlAs<winkit::ListBox>(lstAttachments);
}

QComboBox* CCaseMain::Combo(int32_t id) const { return Controls().ControlAs<QComboBox>(id); }

// Line edits, multi-line fields and combo boxes are understood; any other or missing control reads
// as "".
std::string CCaseMain::FieldText(int32_t id) const {
  QWidget* w = Control(id);
  if (auto* edit = dynamic_cast<QLineEdit*>(w)) return edit->text().toStdString();
  if (auto* lines = dynamic_cast<QPlainTextEdit*>(w)) return lines->toPlainText().toStdString();
  if (auto* combo = dynamic_cast<QComboBox*>(w)) return combo->currentText().toStdString();
  return "";
}

void CCaseMain::SetShown(std::initializer_list<int32_t> ids, bool shown) {
  for (int32_t id : ids)
    if (QWidget* w = Control(id)) w->setHidden(!shown);
}

bool CCaseMain::Shown(int32_t id) const {
  const QWidget* w = Control(id);
  // Asks whether the control itself was hidden, not whether it is on screen, so the answer is also
  // right before the window is shown.
  return w && !w->isHidden();
}

void CCaseMain::SetMark(int32_t id, Mark mark, winkit::Color color) {
  auto* label = Controls().ControlAs<QLabel>(id);
  if (!label) return;
  // The state is kept beside the label because MarkOf, MarkColor and Dump read it from here and
  // not from the label's text.
  m_marks[id] = {mark, color};
  // A check and a cross, as the symbol font's characters 252 and 251 showed them.
  label->setText(mark == Mark::kCheck   ? QString(QChar(0x2714))
                 : mark == Mark::kCross ? QString(QChar(0x2718))
                                        : QString());
  label->setStyleSheet(QStringLiteral("color: rgb(%1, %2, %3);")
                           .arg(winkit::RedOf(color))
                           .arg(winkit::GreenOf(color))
                           .arg(winkit::BlueOf(color)));
}

CCaseMain::Mark CCaseMain::MarkOf(int32_t id) const {
  auto it = m_marks.find(id);
  // A label that was never marked has no entry and reads as unmarked.
  return it == m_marks.end() ? Mark::kNone : it->second.first;
}

winkit::Color CCaseMain::MarkColor(int32_t id) const {
  auto it = m_marks.find(id);
  return it == m_marks.end() ? 0 : it->second.second;
}

// A field greyed with the button face (read-only or disabled) or back on the window colour.
void CCaseMain::SetFace(int32_t id, bool face) {
  QWidget* w = Control(id);
  if (!w) return;
  // Remembered so that Dump can tell greyed fields without comparing palettes.
  m_faced[id] = face;
  QPalette palette = w->palette();
  palette.setColor(QPalette::Base,
                   QApplication::palette().color(face ? QPalette::Button : QPalette::Base));
  w->setPalette(palette);
}

void CCaseMain::SetCaptions() {
  setWindowTitle(QString::fromStdString(T(335)));
  // The kind of control decides which setter takes the caption. Multi-line fields are not among
  // them; their entry in the table has caption 0.
  for (const StartText& s : kStartTexts) {
    QWidget* w = Control(s.control);
    if (!w) continue;
    if (s.caption) {
      const QString text = QString::fromStdString(T(s.caption));
      if (auto* label = dynamic_cast<QLabel*>(w))
        label->setText(text);
      else if (auto* button = dynamic_cast<QAbstractButton*>(w))
        button->setText(text);
      else if (auto* group = dynamic_cast<QGroupBox*>(w))
        group->setTitle(text);
      else if (auto* edit = dynamic_cast<QLineEdit*>(w))
        edit->setText(text);
    }
    if (s.tip) w->setToolTip(QString::fromStdString(T(s.tip)));
  }
  for (const FormTip& tip : kFormTips)
    if (QWidget* w = Control(tip.control)) w->setToolTip(QString::fromUtf8(tip.tip));
}

// The process list includes this program itself, so only a second match means another instance.
// The search stops there, after telling the user.
bool CCaseMain::SecondInstanceRunning() {
  int matches = 0;
  for (int id : ListProcessIds(m_setup.procRoot)) {
    if (ProcessExeName(id, m_setup.procRoot) != "caseform") continue;
    if (++matches == 2) {
      Ask(kDefaultTitle, T(273));
      return true;
    }
  }
  return false;
}

std::string CCaseMain::ComponentFile() const {
  // The name depends on kvnmMode, so the answer is right only after OnLoad has set that flag.
  return plat::path::Join(m_setup.programFolder, kvnmMode ? "kdsComps.ini" : "cdsComps.ini");
}

// Returns false when the program is to end instead of showing the form. The order of steps counts:
// captions come first because later steps replace some of them, and the mode is settled before the
// component file is looked for.
bool CCaseMain::OnLoad() {
  SetShown({lstProcess}, false);
  if (LocaleText(LocaleItem::kEnglishLanguageName) == "Japanese") {
    // The face that carried the Shift-JIS character set; the system substitutes a face with
    // the Japanese glyphs.
    QFont font(QStringLiteral("Microsoft Sans Serif"));
    for (int32_t id : {txtSummary, txtListItemDescription, txtProblem})
      if (QWidget* w = Control(id)) w->setFont(font);
  }
  SetCaptions();
  QApplication::setOverrideCursor(Qt::BusyCursor);
  classicMode = false;
  attachColl.Clear();
  attachCollTemp.Clear();
  if (SecondInstanceRunning()) {
    // Override cursors are stacked, so each way out has to take back the one set above.
    QApplication::restoreOverrideCursor();
    EndProgram(1, T(273));
    return false;
  }
  helpFile = plat::path::Join(m_setup.programFolder, "Casebook Module.chm");
  if (auto* edit = Controls().ControlAs<QLineEdit>(txtSysVersion))
    edit->setText(QString::fromStdString(OsVersionName(m_texts, m_setup.osRelease)));
  if (auto* edit = Controls().ControlAs<QLineEdit>(txtSPLevel))
    edit->setText(QString::fromStdString(getServicePackLevel(m_texts)));
  // The setup may supply the build number in place of the one read from the system.
  if (auto* edit = Controls().ControlAs<QLineEdit>(txtSysBuild))
    edit->setText(QString::fromStdString(m_setup.build ? m_setup.build() : getBuild()));
  if (QComboBox* impact = Combo(cboImpact)) {
    impact->clear();
    for (unsigned id = 140; id <= 143; ++id) impact->addItem(QString::fromStdString(T(id)));
    impact->setCurrentIndex(0);
  }
  QApplication::restoreOverrideCursor();

  const std::string& line = m_setup.commandLine;
  // This word selects the mode in which the product data come from a file. Product and system
  // fields become read-only, and the product fields, labels and marks are hidden before the file
  // is loaded.
  if (HasCommandWord(line, "-fileLocation")) {
    productFile = CommandWordValue(line, "-fileLocation");
    SetShown({cmdActiveComp, cmdAddModel, chkDefect}, false);
    for (int32_t id : {txtSysVersion, txtSysBuild, txtSPLevel, txtCantVersion, txtCantBuild,
                       txtCantSerial, txtCantLanguage, txtCantEdition}) {
      if (auto* edit = Controls().ControlAs<QLineEdit>(id)) edit->setReadOnly(true);
      SetFace(id, true);
    }
    SetShown(
        {txtCantVersion, txtCantBuild, txtCantSerial, txtCantLanguage, txtCantEdition, lblVersion,
         lblBuild, lblSerialNo, lblLanguage, lblEdition, lblCantVersionDone, lblCantBuildDone,
         lblCantSerialDone, lblCantLanguageDone, lblCantEditionDone, cmdReload},
        false);
    LoadProductFile();
    // Loading may end the program, for which the flag is the only sign.
    if (m_ended) return false;
  } else {
    classicMode = true;
    productTitle = "cantrel";
    if (auto* frame = Controls().ControlAs<QGroupBox>(fraProduct))
      frame->setTitle(QString::fromStdString(T(149)));
    // The system fields were filled above and start with a check; summary and problem still need
    // the user and start with a cross.
    for (int32_t id : {lblSysVersionDone, lblSPLevelDone, lblSysBuildDone})
      SetMark(id, Mark::kCheck, kDarkGreen);
    for (int32_t id : {lblSummaryDone, lblProblemDone}) SetMark(id, Mark::kCross, kRed);
    const std::pair<int32_t, unsigned> labels[] = {{lblVersion, 144},
                                                   {lblBuild, 145},
                                                   {lblSerialNo, 146},
                                                   {lblEdition, 147},
                                                   {lblLanguage, 148}};
    for (const auto& [id, text] : labels)
      if (auto* label = Controls().ControlAs<QLabel>(id))
        label->setText(QString::fromStdString(T(text)));
    // Without /kvnm the data come from the running product. With it they come from the command
    // line, and the controls for edition, language and the product's screen are hidden.
    if (!HasCommandWord(line, "/kvnm")) {
      kvnmMode = false;
      ReadRunningProduct();
    } else {
      kvnmMode = true;
      if (auto* frame = Controls().ControlAs<QGroupBox>(fraProduct))
        frame->setTitle(QString::fromStdString(T(150)));
      SetShown({lblEdition, lblLanguage, txtCantEdition, txtCantLanguage, lblCantEditionDone,
                lblCantLanguageDone, cmdCantScreen},
               false);
      const struct {
        int32_t field;
        int32_t mark;
        const char* word;
        unsigned tip;
      } values[] = {{txtCantVersion, lblCantVersionDone, "/version", 151},
                    {txtCantBuild, lblCantBuildDone, "/build", 152},
                    {txtCantSerial, lblCantSerialDone, "/serialno", 153}};
      for (const auto& v : values) {
        const std::string value = CommandWordValue(line, v.word);
        if (auto* edit = Controls().ControlAs<QLineEdit>(v.field)) {
          edit->setText(QString::fromStdString(value));
          edit->setToolTip(QString::fromStdString(T(v.tip)));
        }
        // A value missing from the command line leaves its field empty and marked with a cross, so
        // the user sees what to fill in.
        if (value.empty())
          SetMark(v.mark, Mark::kCross, kRed);
        else
          SetMark(v.mark, Mark::kCheck, kGreen);
      }
      kvnmDir = CommandWordValue(line, "/kvnmdir");
      workareaPath = CommandWordValue(line, "/wa");
      if (auto* button = Controls().ControlAs<QAbstractButton>(cmdAddModel)) {
        button->setText(QString::fromStdString(T(154)));
        // The button needs a work area to collect from, so it stays disabled when /wa gave none.
        button->setEnabled(!workareaPath.empty());
      }
      SetShown({cmdActiveComp, cmdReload}, false);
    }
  }

  const bool components = std::filesystem::is_regular_file(ComponentFile());
  // The defect box and the label lblComplete exclude each other: the box appears only when the
  // component file that fills one of its lists exists. This also overrules the hiding done for
  // -fileLocation above.
  SetShown({chkDefect}, components);
  SetShown({lblComplete}, !components);

  if (classicMode && HasCommandWord(line, "/ReportCrash")) {
    crashReport = true;
    std::shared_ptr<CProductApp> product = RunningProduct();
    // The question is asked only if a product runs with an active project, and No is the default
    // button. The form is shown first so that the question appears over it.
    if (product && product->HasActiveProject()) {
      show();
      const std::string question = T(158) + "\n" + T(159) + "\n\n" + T(160);
      if (AskYesNo(T(161), question, winkit::kIconQuestion, winkit::kIdNo) == winkit::kIdYes)
        AddModelFiles();
    }
  }
  if (classicMode) {
    const std::string folder = CommandWordValue(line, "/AddDir");
    if (!folder.empty()) {
      const std::string item = folder + "/*.*";
      AppendItem(item, T(162));
    }
  }
  if (LowerCase(Trim(Env("QTV_DISABLE_SCREEN_SHOT"))) == "true")
    SetShown({cmdCantScreen, cmdScreenShot}, false);
  // A recorder supplied by the setup counts as available; otherwise the button goes when ffmpeg,
  // ffprobe or the display is missing.
  if (LowerCase(Trim(Env("QTV_DISABLE_VIDEO_CAPTURE"))) == "true" ||
      (!m_setup.makeRecorder && !CFfmpegRecorder::Available()))
    SetShown({cmdCam}, false);

  if (classicMode) {
    SetShown({Command1}, false);
    return true;
  }
  MakePrefsFolders(m_setup.prefsFolder);
  // The file name is appended directly here, so prefsFolder has to end with a slash.
  if (std::filesystem::exists(m_setup.prefsFolder + "prefs.xml")) return true;
  show();
  // Without a preferences file the customer form opens at once. It may end the program, so the
  // flag decides the result.
  ShowCustomerForm();
  return !m_ended;
}

void CCaseMain::ShowCustomerForm() {
  CCustomerForm form(
      App(), m_texts, m_setup.prefsFolder + "prefs.xml", [this] { OnHelpClick(); }, this);
  // A preferences file that cannot be loaded ends the program, with the message text as the
  // reason.
  if (!form.Load()) {
    Ask(kDefaultTitle, T(362));
    EndProgram(1, T(362));
    return;
  }
  form.Run();
}

void CCaseMain::OnActivate() {
  // Classic mode has no preferences. Otherwise they are read again each time the window becomes
  // active, so changes saved in the customer form take effect on return.
  if (classicMode || m_ended) return;
  const std::string file = m_setup.prefsFolder + "prefs.xml";
  const std::string caption = T(335);
  if (!std::filesystem::exists(file)) {
    setWindowTitle(QString::fromStdString(caption + " KDX : <xxxxxxx>"));
    recipient.clear();
    return;
  }
  std::optional<CCasePrefs> prefs = ReadPrefs(file);
  if (!prefs) {
    Ask(kDefaultTitle, T(362));
    EndProgram(1, T(362));
    return;
  }
  if (!prefs->customerNumber.empty()) {
    customerNumber = prefs->customerNumber;
    setWindowTitle(QString::fromStdString(caption + " KDX : " + customerNumber));
  } else {
    setWindowTitle(QString::fromStdString(caption + " KDX : <xxxxxxx>"));
  }
  // The internal address is the default recipient. If the stored region equals one of the three
  // region texts, the address set for that region replaces it, and becomes "" when the settings
  // hold none.
  recipient = prefs->internalEmail;
  for (unsigned region : {107u, 108u, 106u}) {
    if (prefs->region != T(region)) continue;
    recipient = m_setup.settings->Get(kRecipientsKey, T(region)).value_or("");
    break;
  }
}

// ---- the defect fields

void CCaseMain::FillDefectLists() {
  // Runs once, at the first tick of the defect box; the caller tests for an empty priority list,
  // since a second run would add the entries again.
  QComboBox* priority = Combo(cboPriority);
  QComboBox* type = Combo(cboType);
  QComboBox* component = Combo(cboComponent);
  for (unsigned id = 117; id <= 121; ++id) priority->addItem(QString::fromStdString(T(id)));
  for (unsigned id = 122; id <= 126; ++id) type->addItem(QString::fromStdString(T(id)));
  std::ifstream in(ComponentFile(), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  const std::vector<std::string> values = ReadSequentialValues(text.str());
  componentTable.clear();
  // The values come as code and name in turn. The bound drops an unpaired last value: five values
  // give two entries.
  for (size_t i = 0; i + 1 < values.size(); i += 2)
    componentTable.emplace_back(values[i], values[i + 1]);
  // Row i of the box is entry i of componentTable; OnComponentKeyDown relies on this order when it
  // swaps the texts.
  for (const auto& [code, name] : componentTable) component->addItem(QString::fromStdString(name));
  // Index -1 leaves the lists without a choice, so their text is empty and the check before
  // sending can refuse it.
  for (QComboBox* list : {priority, type, component}) list->setCurrentIndex(-1);
}

void CCaseMain::OnDefectClick() {
  auto* box = Controls().ControlAs<QCheckBox>(chkDefect);
  const bool checked = box && box->isChecked();
  // Impact and the defect fields exclude each other: an unticked box shows impact alone, a ticked
  // one hides it and shows the defect lists.
  if (!checked) {
    SetShown({lblWarning}, false);
    SetShown({lblImpact, cboImpact}, true);
    SetShown({lblPriority, cboPriority, lblType, cboType, lblComponent, cboComponent, chkRegression,
              lblDeveloper, txtDeveloper, lblTag, txtTag},
             false);
    return;
  }
  SetShown({lblWarning}, true);
  SetShown({lblImpact, cboImpact}, false);
  SetShown({lblPriority, cboPriority, lblType, cboType, lblComponent, cboComponent, chkRegression},
           true);
  if (Combo(cboPriority)->count() == 0) FillDefectLists();
  const bool developer = LowerCase(Env("TamsicDev")) == "true";
  SetShown({lblDeveloper, txtDeveloper, lblTag, txtTag}, developer);
  // Developers get the name and tag fields in place of the warning, so the warning set above holds
  // only for the others.
  SetShown({lblWarning}, !developer);
}

void CCaseMain::OnComponentKeyDown(bool ctrlHeld) {
  if (!ctrlHeld) return;
  QComboBox* component = Combo(cboComponent);
  showCodes = !showCodes;
  // Each row swaps its text between code and name and keeps its place, so the current choice
  // survives. The second bound guards against more rows than table entries.
  for (int i = 0; i < component->count() && i < static_cast<int>(componentTable.size()); ++i) {
    const auto& [code, name] = componentTable[static_cast<size_t>(i)];
    component->setItemText(i, QString::fromStdString(showCodes ? code : name));
  }
}

void CCaseMain::OnFieldLostFocus(int32_t id) {
  for (const MarkedField& f : kMarkedFields) {
    // Summary, problem and system fields change their marks only in classic mode; the product
    // fields do so in both.
    if (f.field != id || (!f.everyMode && !classicMode)) continue;
    if (FieldText(id).empty())
      SetMark(f.mark, Mark::kCross, kRed);
    else
      SetMark(f.mark, Mark::kCheck, kDarkGreen);
  }
}

// ---- the attachment list

bool CCaseMain::entryExists(const std::string& fname) {
  // Not a silent test: a key that exists also brings up a message, so one call both asks and
  // informs.
  if (!attachColl.Has(fname)) return false;
  Ask(T(174), T(172) + fname + T(173), winkit::kIconStop);
  return true;
}

// The way in for files that could already be listed; the result tells whether the item was added.
bool CCaseMain::AddAttachment(const std::string& key, const std::string& description) {
  if (entryExists(key)) return false;
  AppendItem(key, description);
  return true;
}

// The row text is also the key in attachColl, so the two have to be added together; a row without
// its entry would lose its description.
void CCaseMain::AppendItem(const std::string& key, const std::string& description) {
  Attachments().addItem(QString::fromStdString(key));
  attachColl.Add(key, description);
}

void CCaseMain::ClearDescription() {
  auto* description = Controls().ControlAs<QLineEdit>(txtListItemDescription);
  // Clearing would otherwise signal a text change, and OnDescriptionChange would write the empty
  // text into a selected item.
  const QSignalBlocker quiet(description);
  description->clear();
  description->setEnabled(false);
  SetFace(txtListItemDescription, true);
}

void CCaseMain::OnListClick() {
  winkit::ListBox& list = Attachments();
  QListWidgetItem* item = list.currentItem();
  // The signal also comes when a selection is taken away; then there is nothing to load.
  if (!item || !item->isSelected()) return;
  const std::string* description = attachColl.Find(item->text().toStdString());
  const std::string text = description ? *description : "";
  auto* field = Controls().ControlAs<QLineEdit>(txtListItemDescription);
  // Items for whole folders are known by their description: one equal to any of the five fixed
  // texts makes the field read-only in effect, disabled and grey.
  bool fixed = false;
  for (unsigned id : kFixedDescriptions) fixed = fixed || text == T(id);
  {
    // Showing a description is no edit, so the change signal is held back while the text is set.
    const QSignalBlocker quiet(field);
    field->setText(QString::fromStdString(text));
  }
  field->setEnabled(!fixed);
  SetFace(txtListItemDescription, fixed);
}

void CCaseMain::OnDescriptionChange() {
  QListWidgetItem* item = Attachments().currentItem();
  if (!item || !item->isSelected()) return;
  // Each typed character is stored at once, so there is no separate step to save a description.
  attachColl.Set(item->text().toStdString(), FieldText(txtListItemDescription));
}

void CCaseMain::OnListDblClick() {
  QListWidgetItem* item = Attachments().currentItem();
  if (!item) return;
  const std::string text = item->text().toStdString();
  // The last three characters decide, compared exactly: "/tmp/a.fbr" goes to the own player,
  // anything else to the desktop's program for it.
  if (text.size() >= 3 && text.compare(text.size() - 3, 3, "fbr") == 0) {
    PlayRecording(text);
    return;
  }
  winkit::OpenWithDesktop(m_setup.launcher, text);
}

void CCaseMain::OnListMouseMove(QPoint pos, bool buttonDown) {
  // While a button is held the tip stays as it was. Otherwise it shows the full text of the row
  // under the pointer, or nothing beside the rows.
  if (buttonDown) return;
  winkit::ListBox& list = Attachments();
  QListWidgetItem* item = list.itemAt(pos);
  list.setToolTip(item ? item->text() : QString());
}

void CCaseMain::OnAddClick() {
  winkit::Question ask = winkit::Question::Of(winkit::QuestionKind::kOpenFile, T(132));
  ask.filter = "All Files (*.*)|*.*||";
  ask.multipleFiles = true;
  ask.mustExist = true;
  const winkit::Answer answer = App().Dialogs().Ask(ask);
  if (answer.button != winkit::kIdOk || answer.paths.empty()) return;
  // The chooser's answer as one text: the full path of one file, or the folder and the names
  // separated by NULs.
  std::string chosen = answer.paths.front();
  if (answer.paths.size() > 1) {
    // Three parts result: the folder with a slash, then a NUL and a name for each file. Two files
    // in /home/a give "/home/a/", "x" and "y".
    chosen = plat::path::DirName(answer.paths.front());
    if (chosen != "/") chosen += '/';
    for (const std::string& path : answer.paths)
      chosen += std::string(1, '\0') + plat::path::BaseName(path);
  }
  std::vector<std::string> keys;
  if (chosen.find('\0') == std::string::npos) {
    keys.push_back(chosen);
  } else {
    const std::vector<std::string> pieces =
        SplitPieces(chosen, std::string(1, '\0'), -1, Compare::kExact);
    // Piece 0 is the folder, from which SplitPieces took the trailing slash. For files in the root
    // it is therefore "", and joining still gives "/x".
    for (size_t i = 1; i < pieces.size(); ++i)
      if (!pieces[i].empty()) keys.push_back(pieces[0] + "/" + pieces[i]);
  }
  // A file that is already listed brings up its message and is passed over; the others are still
  // added.
  for (const std::string& key : keys) AddAttachment(key, "");
  FitListScroll(Attachments());
}

void CCaseMain::OnRemoveClick() {
  winkit::ListBox& list = Attachments();
  QListWidgetItem* item = list.currentItem();
  if (!item || !item->isSelected()) return;
  const std::string text = item->text().toStdString();
  if (AskYesNo("Confirm List Item Removal", T(135) + text + "'?\n\n" + T(136),
               winkit::kIconQuestion) != winkit::kIdYes)
    return;
  // The text was copied beforehand, because the row is deleted next. takeItem only detaches it and
  // leaves the deleting to the caller.
  attachColl.Remove(text);
  delete list.takeItem(list.row(item));
  // No item stays selected, so that the description field edits none.
  list.setCurrentRow(-1);
  FitListScroll(list);
  // Taking a row out can move the selection to a neighbour and load its description, so the field
  // is cleared last.
  ClearDescription();
}

void CCaseMain::OnRemoveAllClick() {
  winkit::ListBox& list = Attachments();
  if (list.count() == 0) return;
  // An empty list returned above, so the user is never asked about removing nothing.
  if (AskYesNo(T(138), T(137) + "\n\n" + T(379), winkit::kIconQuestion) != winkit::kIdYes) return;
  attachColl.Clear();
  list.clear();
  FitListScroll(list);
  ClearDescription();
}

// ---- checks before sending and the field flash

void CCaseMain::FailCheck(unsigned message, int32_t field) {
  // The message is modal, so the focus moves and the flashing starts only after the user has
  // closed it.
  winkit::AskMessage(App().Dialogs(), T(111), T(message), winkit::kOk, winkit::kIconStop);
  if (QWidget* w = Control(field)) w->setFocus(Qt::OtherFocusReason);
  m_flashTarget = field;
  // A new failure during an old flash starts the count again for the new field.
  flashStep = 0;
  m_flash.start();
}

// The checks run in order and stop at the first failure, so the user meets one message and one
// flashing field at a time.
bool CCaseMain::validate_Before_Sendmail() {
  auto* defect = Controls().ControlAs<QCheckBox>(chkDefect);
  if (defect->isChecked()) {
    const std::pair<int32_t, unsigned> lists[] = {
        {cboPriority, 177}, {cboType, 178}, {cboComponent, 179}};
    for (const auto& [id, message] : lists) {
      if (!FieldText(id).empty()) continue;
      FailCheck(message, id);
      return false;
    }
  } else if (!defect->isHidden()) {
    // The question about an unticked box makes sense only when the box is on the form; No goes
    // back without flashing a field.
    if (AskYesNo(T(181), T(180), winkit::kIconWarning) == winkit::kIdNo) return false;
  }
  if (AllSpaces(FieldText(txtSummary))) {
    FailCheck(182, txtSummary);
    return false;
  }
  if (AllSpaces(FieldText(txtProblem))) {
    FailCheck(183, txtProblem);
    return false;
  }
  // SetCaptions put this very text into the summary, so an equal text means that the user has not
  // written one.
  if (FieldText(txtSummary) == T(184)) {
    FailCheck(182, txtSummary);
    return false;
  }
  return true;
}

void CCaseMain::OnFlashTimer() {
  QWidget* target = Control(m_flashTarget);
  // The frame shows at steps 0, 2 and 4 and hides at 1 and 3, so it blinks three times; the sixth
  // tick, after about 600 ms, stops it. A combo box then opens its list for the choice.
  if (flashStep == 5 || !target) {
    m_shape->hide();
    m_flash.stop();
    flashStep = 0;
    if (auto* combo = dynamic_cast<QComboBox*>(target)) combo->showPopup();
    return;
  }
  if (flashStep % 2 == 0) {
    // In pixels this gives 10 / 15 + 1 = 1 and (40 + 14) / 15 = 3. The frame begins 1 pixel left
    // of and above the field and reaches 2 pixels past its other sides.
    const int edge = 10 / kTwipsPerPixel + 1;
    const int grow = (40 + kTwipsPerPixel - 1) / kTwipsPerPixel;
    const QRect g = target->geometry();
    m_shape->setGeometry(g.x() - edge, g.y() - edge, g.width() + grow, g.height() + grow);
    m_shape->show();
    m_shape->raise();
  } else {
    m_shape->hide();
  }
  ++flashStep;
}

// ---- the buttons, keys and closing

void CCaseMain::OnSendPreviewClick() {
  // This button and the next run the same checks and differ only in the flag they pass on.
  if (validate_Before_Sendmail()) SubmitRequest(false);
}

void CCaseMain::OnNoMapiClick() {
  if (validate_Before_Sendmail()) SubmitRequest(true);
}

void CCaseMain::OnPreferencesClick() { ShowCustomerForm(); }

void CCaseMain::OnAddModelClick() {
  // The same button has two jobs; its caption was changed in OnLoad for the work area case.
  if (classicMode && kvnmMode)
    AddWorkareaFiles();
  else
    AddModelFiles();
}

void CCaseMain::OnReloadClick() {
  // The source is the one OnLoad used for this mode.
  if (classicMode)
    ReadRunningProduct();
  else
    LoadProductFile();
}

void CCaseMain::StartRecording() {
  // The toolbar is made at the first use and kept, so later clicks open the same one with the same
  // recorder.
  if (!m_cam) {
    std::unique_ptr<CRecorder> recorder =
        m_setup.makeRecorder ? m_setup.makeRecorder() : std::make_unique<CFfmpegRecorder>();
    m_cam = std::make_unique<CCamToolbar>(App(), m_texts, *this, std::move(recorder),
                                          m_setup.tempFolder);
  }
  m_cam->Open();
}

void CCaseMain::PlayRecording(const std::string& movie) {
  std::unique_ptr<CPlayer> player =
      m_setup.makePlayer ? m_setup.makePlayer() : std::make_unique<CMoviePlayer>();
  // An earlier player is destroyed before the new form is built, so the two never exist together.
  // A movie that cannot be played leaves none.
  m_playerForm.reset();
  m_playerForm = std::make_unique<CPlayerForm>(App(), m_texts, *this, std::move(player));
  if (!m_playerForm->Play(movie)) m_playerForm.reset();
}

void CCaseMain::OnScreenShotClick() { Snapshot("screen"); }

void CCaseMain::OnProductScreenClick() { Snapshot(productTitle); }

void CCaseMain::OnHelpClick() { winkit::OpenWithDesktop(m_setup.launcher, helpFile); }

void CCaseMain::ConfirmCancel(unsigned question, unsigned title) {
  // Any answer but No ends the program with code 0.
  if (AskYesNo(T(title), T(question), winkit::kIconQuestion) == winkit::kIdNo) return;
  EndProgram(0);
}

void CCaseMain::OnCancelClick() { ConfirmCancel(133, 134); }

void CCaseMain::OnKeyDown(int key) {
  // Escape is handled in two steps: the key-down sets the flag, and the key press that follows
  // asks the question. Any other key clears the flag.
  m_escPressed = key == Qt::Key_Escape;
  if (key == Qt::Key_F1) OnHelpClick();
}

void CCaseMain::OnKeyPress(int character) {
  (void)character;
  if (!m_escPressed) return;
  // Cleared before the modal question, whose own event loop could otherwise bring a further key
  // here and ask twice.
  m_escPressed = false;
  ConfirmCancel(271, 272);
}

bool CCaseMain::OnQueryUnload() {
  // After EndProgram the window closes without a question, as the decision has been made.
  if (m_ended) return true;
  if (AskYesNo(T(272), T(271), winkit::kIconQuestion) == winkit::kIdNo) return false;
  EndProgram(0);
  return true;
}

void CCaseMain::changeEvent(QEvent* event) {
  winkit::FormView::changeEvent(event);
  // The event comes for both gaining and losing activation; only the gain reads the preferences.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) OnActivate();
}

void CCaseMain::closeEvent(QCloseEvent* event) {
  if (OnQueryUnload())
    event->accept();
  else
    event->ignore();
}

bool CCaseMain::eventFilter(QObject* watched, QEvent* event) {
  auto* widget = qobject_cast<QWidget*>(watched);
  // Objects that are not controls of the form, such as the list's viewport, get -1, which matches
  // none of the ids tested below.
  const int32_t id = [&] {
    for (size_t i = 0; i < Controls().Size(); ++i)
      if (Controls().At(i).second == widget) return Controls().At(i).first.id;
    return int32_t{-1};
  }();
  switch (event->type()) {
    case QEvent::KeyPress: {
      auto* key = static_cast<QKeyEvent*>(event);
      // The component box hears of the key first, then the form as a whole, key-down before key
      // press, which the Escape handling depends on.
      if (id == cboComponent) OnComponentKeyDown((key->modifiers() & Qt::ControlModifier) != 0);
      OnKeyDown(key->key());
      if (!key->text().isEmpty()) OnKeyPress(key->text().front().unicode());
      // When the key has ended the program it is consumed here, so the control no longer acts on
      // it.
      if (m_ended) return true;
      break;
    }
    case QEvent::FocusIn:
      for (int32_t field : kSelectOnFocus) {
        if (field != id) continue;
        // Only the pointer is captured, because the lambda may run later. The timer has the widget
        // as its context, so a widget destroyed meanwhile is not touched.
        auto select = [widget] {
          if (auto* edit = dynamic_cast<QLineEdit*>(widget)) edit->selectAll();
          if (auto* lines = dynamic_cast<QPlainTextEdit*>(widget)) lines->selectAll();
        };
        select();
        // A click gives the focus before it places the cursor, which would undo the selection.
        if (static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason)
          QTimer::singleShot(0, widget, select);
      }
      break;
    case QEvent::FocusOut: {
      // The window losing the focus to another window or a popup is no leaving of the field.
      const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
      // Without this test, switching to another program would already mark an unfinished field
      // with a cross.
      if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
        OnFieldLostFocus(id);
      break;
    }
    case QEvent::MouseMove:
      if (watched == Attachments().viewport()) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        OnListMouseMove(mouse->position().toPoint(), mouse->buttons() != Qt::NoButton);
      }
      break;
    default: break;
  }
  // The events are only watched, so they go on to the base class and then to the control.
  return winkit::FormView::eventFilter(watched, event);
}

// Writes the form's state as text, one fact per line: caption, controls, list items, tool tips,
// marks and greyed or read-only fields. Nothing is changed by it.
std::string CCaseMain::Dump() const {
  std::string out = "caption " + Quoted(windowTitle().toStdString()) + "\n";
  out += winkit::DumpControls(*this, Controls());
  const winkit::ListBox& list = Attachments();
  for (int row = 0; row < list.count(); ++row)
    out +=
        "item " + std::to_string(row) + " " + Quoted(list.item(row)->text().toStdString()) + "\n";
  for (size_t i = 0; i < Controls().Size(); ++i) {
    const auto& [entry, w] = Controls().At(i);
    if (!w->toolTip().isEmpty())
      out += "tip " + std::to_string(entry.id) + " " + Quoted(w->toolTip().toStdString()) + "\n";
  }
  for (const auto& [id, mark] : m_marks) {
    // A mark taken away still has its entry in the map and is left out here.
    if (mark.first == Mark::kNone) continue;
    out += "mark " + std::to_string(id) + (mark.first == Mark::kCheck ? " check " : " cross ") +
           Hex(mark.second) + "\n";
  }
  for (size_t i = 0; i < Controls().Size(); ++i) {
    const auto& [entry, w] = Controls().At(i);
    auto* edit = dynamic_cast<const QLineEdit*>(w);
    const auto faced = m_faced.find(entry.id);
    // A field that SetFace never touched has no entry and counts as not greyed; a restored one has
    // an entry that says false.
    const bool face = faced != m_faced.end() && faced->second;
    if ((edit && edit->isReadOnly()) || face)
      out += "field " + std::to_string(entry.id) +
             ((edit && edit->isReadOnly()) ? " read-only" : "") + (face ? " face" : "") + "\n";
  }
  return out;
}

}  // namespace caseform
