/*
 * Starts, runs and shuts down the viewer session: arguments are parsed, the environment, templates
 * and main frame are built, and a project or workspace may be opened before the window is shown.
 * InitInstance drives that sequence, and later steps rely on earlier ones, since opening a file
 * needs environment_ and the splash takes the main frame as its parent. The rows of TemplateTable
 * tie documents, frames and views together, and their indexes select the entries of templates_.
 * The splash state is global to the process, while the recent lists, settings and environment
 * belong to CViewerApp. ExitInstance and the destructor take the session down again.
 */
#include "mvshell/app.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <cctype>
#include <cstdio>
#include <utility>

#include "mvshell/html_document.h"
#include "mvshell/option_pages.h"
#include "mvshell/paths.h"
#include "mvshell/zoom_view.h"
#include "mvviewer/text.h"
#include "nubbase/format.h"
#include "winkit/form.h"
#include "winkit/instance.h"
#include "winkit/launcher.h"
#include "winkit/placement.h"
#include "winkit/resource.h"

namespace mvshell {

WINKIT_IMPLEMENT_DYNCREATE(CMrvChildFrame, winkit::ChildFrame)
WINKIT_IMPLEMENT_DYNCREATE(COleChildWnd, winkit::ChildFrame)
WINKIT_IMPLEMENT_DYNCREATE(CMrvBlankView, winkit::View)

namespace {

constexpr uint32_t kMainFrameResource = 22;
constexpr uint32_t kSplashBitmap = 217;
constexpr int kSplashMilliseconds = 3000;

}  // namespace

COleChildWnd::COleChildWnd() { setGeometry(kLeft, kTop, kSize, kSize); }

// Any request to show the frame is turned into a request to hide it, so an embedded document gets
// a working child frame that does not appear on screen through this call.
void COleChildWnd::setVisible(bool visible) {
  (void)visible;
  winkit::ChildFrame::setVisible(false);
}

// The position of a row is its identity: GetTemplate and the kTemplate constants index by it, so a
// row cannot be moved or inserted without changing them too. The resource id is no key, because
// the last two rows share 32. Class names are resolved when CreateTemplates runs, not here.
const std::array<TemplateRowInfo, kTemplateCount>& TemplateTable() {
  // Creation order; the first eleven are registered in this order.
  static const std::array<TemplateRowInfo, kTemplateCount> kRows = {{
      {23, "CDomainDocument", "CMrvChildFrame", "CDomainComponentListTable"},
      {24, "CDomainDocument", "CMrvChildFrame", "CDomainComponentListTable"},
      {25, "CEmbeddedDocument", "COleChildWnd", "CMrvBlankView"},
      {26, "CIntStructDocument", "CMrvChildFrame", "CCompControlGraphView"},
      {27, "CMetKiviatDocument", "CMrvChildFrame", "CCompMetricKiviatView"},
      {28, "CCritKiviatDocument", "CMrvChildFrame", "CCompCritKiviatView"},
      {29, "CRelatifCallDocument", "CMrvChildFrame", "CCompRelativeCallView"},
      {218, "CRelatifUseDocument", "CMrvChildFrame", "CCompRelativeUseView"},
      {30, "CSourceDocument", "CMrvChildFrame", "CCompSourceView"},
      {31, "CCoverageDocument", "CMrvChildFrame", "CCompCoverageDDPView"},
      {32, "CAppDocument", "CMrvChildFrame", "CAppMetricKiviatView"},
      {32, "CHtmlAtelerDoc", "CMrvChildFrame", "CHtmlAtelerView"},
  }};
  return kRows;
}

// ---- template

bool CViewerDocTemplate::GetDocString(std::string& out, DocStringIndex index) const {
  if (!winkit::DocTemplate::GetDocString(out, index)) return false;
  // Only the registered file type id carries the suffix: a base string "X" becomes "X.6.6.0",
  // while the other strings pass through unchanged.
  if (index == kRegFileTypeId) out += ".6.6.0";
  return true;
}

// Opens a document with other classes than the template's own by swapping the class members around
// one ordinary OpenDocumentFile call. A null argument keeps the template's class for that role,
// and the saved three are put back before returning, so later opens are unaffected.
winkit::Document* CViewerDocTemplate::OpenDocumentFileWith(const std::optional<std::string>& path,
                                                           const winkit::RuntimeClass* document,
                                                           const winkit::RuntimeClass* view,
                                                           const winkit::RuntimeClass* frame,
                                                           bool makeVisible) {
  const winkit::RuntimeClass* saved[] = {documentClass, viewClass, frameClass};
  if (document) documentClass = document;
  if (view) viewClass = view;
  if (frame) frameClass = frame;
  winkit::Document* opened = OpenDocumentFile(path, makeVisible);
  documentClass = saved[0];
  viewClass = saved[1];
  frameClass = saved[2];
  return opened;
}

// ---- small parsers

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  // For "-Embedding a.avp x" the loop sets embedding, takes "a.avp" as the file and puts "x" in
  // arguments. What follows the file is collected there but still examined as a switch, so a
  // switch may come after the file as well.
  for (const std::string& arg : args) {
    if (line.file) line.arguments.push_back(arg);
    if (arg.find("/register") != std::string::npos) line.registration = true;
    // The size test matters for an empty argument, where substr(1) would throw.
    std::string flag = arg.size() > 1 ? arg.substr(1) : std::string();
    // Going through unsigned char is required, since tolower is undefined for the negative values
    // a plain char can hold in a UTF-8 argument.
    for (char& c : flag) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // An absolute path starts with "/" too: only the switches' names are switches then.
    const bool known = flag == "embedding" || flag == "automation" || flag == "register" ||
                       flag == "unregister" || flag == "regserver" || flag == "unregserver";
    // "-x" is skipped as a switch even when its name is unknown, but "/x" only when it is known:
    // "/home/a.avp" gives the flag "home/a.avp", matches nothing and goes on to become the file.
    if (!arg.empty() && (arg[0] == '-' || (arg[0] == '/' && known))) {
      if (flag == "embedding") line.embedding = true;
      if (flag == "automation") line.automation = true;
      continue;
    }
    if (!line.file) line.file = arg;
  }
  line.showSplash = !line.embedding && !line.automation && !line.registration;
  return line;
}

std::pair<uint32_t, uint32_t> TranslateHelpRequest(uint32_t data, uint32_t command) {
  // Only the low 16 bits are tested: a context request with data 0x20000 becomes {0, kHelpFinder},
  // whereas 0x20005 is passed on unchanged.
  if (command == kHelpContext && (data & 0xffffu) == 0) return {0, kHelpFinder};
  return {data, command};
}

// ---- splash

namespace {
bool g_splashEnabled = false;  // set once at start-up, before any window
CStartupSplash* g_splash = nullptr;
}  // namespace

void CStartupSplash::EnableSplashScreen(bool enable) { g_splashEnabled = enable; }
CStartupSplash* CStartupSplash::Current() { return g_splash; }

void CStartupSplash::ShowSplashScreen(QWidget* parent) {
  // At most one splash exists at a time, and a picture that cannot be loaded just means that none
  // is shown.
  if (!g_splashEnabled || g_splash) return;
  QPixmap picture = winkit::LoadPicture(winkit::PictureKind::kBitmap, kSplashBitmap);
  if (picture.isNull()) return;
  // The raw pointer does not own the widget, which deletes itself on close or goes with its
  // parent. The destructor therefore has to clear g_splash.
  g_splash = new CStartupSplash(parent, std::move(picture));
}

CStartupSplash::CStartupSplash(QWidget* parent, QPixmap picture)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint),
      picture_(std::move(picture)),
      timer_(new QTimer(this)) {
  setFixedSize(picture_.size());
  setCursor(Qt::ArrowCursor);
  setAttribute(Qt::WA_DeleteOnClose);
  // Centres the picture on the primary screen. On a 1920x1080 screen at the origin a 400x300
  // picture has the centres (959, 539) and (199, 149), so it moves to (760, 390). With no screen
  // it stays where Qt puts it.
  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->geometry().center() - rect().center());
  // The timer is a child of the splash, so a splash dismissed early takes the pending timeout with
  // it.
  timer_->setSingleShot(true);
  connect(timer_, &QTimer::timeout, this, [this] { Hide(); });
  timer_->start(kSplashMilliseconds);
  show();
}

CStartupSplash::~CStartupSplash() {
  // Covers the ways out that bypass Hide, such as the parent being destroyed first.
  if (g_splash == this) g_splash = nullptr;
}

void CStartupSplash::Hide() {
  // Cleared before the close, so that events arriving from now on are no longer taken as a
  // dismissal.
  if (g_splash == this) g_splash = nullptr;
  // Read before close, so that nothing of this widget is needed once it has been told to go.
  QWidget* owner = parentWidget();
  close();  // deletes itself
  if (owner) owner->update();
}

// Returns true only for the key or mouse press that dismisses the splash. The next press finds
// g_splash null and gets false.
bool CStartupSplash::PreTranslateAppMessage(QEvent* event) {
  if (!g_splash) return false;
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::NonClientAreaMouseButtonPress: g_splash->Hide(); return true;
    default: return false;
  }
}

void CStartupSplash::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawPixmap(0, 0, picture_);
}

// ---- application

CViewerApp::CViewerApp(std::string title, winkit::DialogDriver& dialogs, winkit::Profile& profile,
                       const winkit::QtFonts& fonts, const winkit::FontMetrics& metrics,
                       std::string programDir)
    : winkit::Application(std::move(title), dialogs, profile, fonts, metrics),
      programDir_(std::move(programDir)),
      settings_(Classes(), kProfileKey, programDir_) {
  profileKey = kProfileKey;
  // The embedded document's template names its frame class.
  Classes().Add(COleChildWnd::kClass);
  // CreateTemplates looks classes up by name and falls back to general ones when a name is
  // unknown, so these must be added before it runs.
  Classes().Add(CHtmlAtelerDoc::kClass);
  Classes().Add(CHtmlAtelerView::kClass);
  RegisterZoomCursors(Cursors());
  RegisterFieldDragCursors(Cursors());
  InstallCommands();
}

// Null when the view has no document, or when the document belongs to an application that is not a
// CViewerApp.
winkit::Clipboard* ViewerClipboard(const winkit::View& view) {
  winkit::Document* document = view.GetDocument();
  auto* app = document ? dynamic_cast<CViewerApp*>(&document->App()) : nullptr;
  return app ? &app->GetClipboard() : nullptr;
}

// The work is done by a hook of the environment. The result is false when any link on the way to
// it is absent, otherwise whatever the hook returns.
bool CopyViewAsObject(winkit::View& view) {
  auto* document = dynamic_cast<CMrvDocument*>(view.GetDocument());
  CEnvironment* environment = document ? document->GetEnvironment() : nullptr;
  return environment && environment->copyViewAsObject && environment->copyViewAsObject(view);
}

winkit::Clipboard::Owner ClipboardOwnerOf(QWidget& view) {
  // winId makes Qt create a native window for the widget if it has none yet, so this call can have
  // that side effect.
  return static_cast<winkit::Clipboard::Owner>(view.winId());
}

std::string CViewerApp::LoadString(uint32_t id) const {
  std::string text = Narrow(mvviewer::LoadViewerString(id));
  // Viewer strings take precedence. An empty one counts as absent, so the base class is asked
  // instead.
  return text.empty() ? winkit::Application::LoadString(id) : text;
}

void CViewerApp::OnIdle() {
  if (auto* frame = dynamic_cast<CMrvMainFrame*>(MainFrame())) frame->OnIdleUpdate();
  winkit::Application::OnIdle();
}

// True only for a session started by the embedding or automation switch whose main frame is still
// hidden. Once the frame is shown, the answer changes and users are asked about unsaved documents
// again.
bool CViewerApp::RunsUnseen() const {
  return startedHidden_ && !(MainFrame() && MainFrame()->isVisible());
}

// Returns false at the first refusal to save, and documents closed before that stay closed.
// Documents of the automation template are left alone, and so are the HTML ones, whose template is
// not added to the application's list.
bool CViewerApp::SaveAndCloseAllDocuments(bool forced) {
  const winkit::DocTemplate* automation = GetTemplate(kTemplateAutomation);
  for (const auto& docTemplate : Templates()) {
    if (docTemplate.get() == automation) continue;
    // By object id: closing one may close others.
    std::vector<winkit::ObjectTable::Id> ids;
    for (const auto& document : docTemplate->Documents()) ids.push_back(document->Id());
    for (const winkit::ObjectTable::Id id : ids) {
      winkit::Document* document = Objects().FindAs<winkit::Document>(id);
      if (!document) continue;
      // The order of the tests decides who is asked: an unseen session skips SaveModified
      // altogether, while a forced close still calls it but ignores a refusal. The document is
      // looked up again afterwards because it may have gone in the meantime.
      if (!RunsUnseen() && !document->SaveModified() && !forced) return false;
      // Closing detaches the views first.
      if ((document = Objects().FindAs<winkit::Document>(id))) {
        document->autoDelete = true;
        document->OnCloseDocument();
      }
    }
  }
  return true;
}

void CViewerApp::LoadDisplaySettings() {
  settings_.LoadOptions(GetProfile(), CDisplaySettings::kOptionsSection);
  settings_.LoadColors(GetProfile(), CDisplaySettings::kColorsSection);
  settings_.SuiteConfiguration().Load(GetProfile(), programDir_);
}

CViewerApp::~CViewerApp() {
  // Without the flag, a start that failed before the list was read would overwrite the stored
  // projects with empty entries.
  if (recentRead_) WriteRecentProjects();
  environment_.reset();
}

// The constructor may throw CMrvException, which InitInstance catches. sessionSetup runs after the
// assignment, so the hook finds the new environment in place.
CEnvironment& CViewerApp::CreateEnvironment() {
  environment_ = std::make_unique<CEnvironment>(*this, programDir_);
  if (sessionSetup) sessionSetup(*environment_);
  return *environment_;
}

CViewerDocTemplate* CViewerApp::GetTemplate(int row) const {
  // An index outside the table yields null, so callers have to test the result.
  if (row < 0 || row >= kTemplateCount) return nullptr;
  return templates_[static_cast<std::size_t>(row)];
}

winkit::ChildFrame* CViewerApp::GetActiveMDIChild() const {
  return MainFrame() ? MainFrame()->MDIGetActive() : nullptr;
}

winkit::View* CViewerApp::GetActiveChildView() const {
  winkit::ChildFrame* child = GetActiveMDIChild();
  return child ? child->GetActiveView() : nullptr;
}

winkit::Document* CViewerApp::GetActiveChildDocument() const {
  winkit::ChildFrame* child = GetActiveMDIChild();
  return child ? child->GetActiveDocument() : nullptr;
}

void CViewerApp::CreateTemplates() {
  // Resolves a class name at run time. Each role has its own fallback, so an unregistered view
  // still gets a blank view and its template remains usable.
  const auto classOf = [this](const char* name, const winkit::RuntimeClass& fallback) {
    const winkit::RuntimeClass* found = Classes().Find(name);
    return found ? found : &fallback;
  };
  for (int row = 0; row < kTemplateCount; ++row) {
    const TemplateRowInfo& info = TemplateTable()[static_cast<std::size_t>(row)];
    std::string docString = Narrow(mvviewer::LoadViewerString(info.resourceId));
    auto made =
        std::make_unique<CViewerDocTemplate>(*this, info.resourceId, std::move(docString),
                                             *classOf(info.documentClass, CMrvDocument::kClass),
                                             *classOf(info.frameClass, CMrvChildFrame::kClass),
                                             *classOf(info.viewClass, CMrvBlankView::kClass));
    if (info.resourceId == 23 || info.resourceId == 25) made->menuId = info.resourceId;
    if (row == kTemplateHtml) {
      // The pointer is taken before the move, which empties made. The HTML template is owned by
      // htmlTemplate_ instead of the application's list, so code that walks Templates() does not
      // meet it.
      templates_[static_cast<std::size_t>(row)] = made.get();
      htmlTemplate_ = std::move(made);
    } else {
      // The cast holds because the object just handed over was created as a CViewerDocTemplate a
      // few lines above.
      templates_[static_cast<std::size_t>(row)] =
          static_cast<CViewerDocTemplate*>(&AddDocTemplate(std::move(made)));
    }
  }
}

// Entries are numbered from 1 and slots from 0, so entry 1 fills slot 0. WriteRecentProjects must
// keep the same numbering.
void CViewerApp::ReadRecentProjects() {
  const std::string section = std::string(kProfileKey) + "\\" + kRecentSection;
  for (int n = 1; n <= kRecentCount; ++n) {
    char entry[32];
    std::snprintf(entry, sizeof entry, kRecentEntry, n);
    // A value that does not read as text leaves its slot free.
    recentProjects_[static_cast<std::size_t>(n - 1)] =
        GetProfile().GetString(section, entry).value_or("");
  }
  recentRead_ = true;
}

void CViewerApp::WriteRecentProjects() {
  const std::string section = std::string(kProfileKey) + "\\" + kRecentSection;
  for (int n = 1; n <= kRecentCount; ++n) {
    char entry[32];
    std::snprintf(entry, sizeof entry, kRecentEntry, n);
    // Empty slots are written too, so an entry that is no longer in use does not survive in the
    // profile.
    GetProfile().SetString(section, entry, recentProjects_[static_cast<std::size_t>(n - 1)]);
  }
}

// Moves path to the front without leaving a duplicate. With A, B, C, D, adding C finds last = 2
// and gives C, A, B, D; adding E finds no match and gives E, A, B, C. The search can leave out the
// final slot because last already points there.
void CViewerApp::AddRecentProject(const std::string& path) {
  std::size_t last = kRecentCount - 1;
  for (std::size_t i = 0; i + 1 < kRecentCount; ++i) {
    if (recentProjects_[i] == path) {
      last = i;
      break;
    }
  }
  // Runs downwards so that each slot is copied before it is overwritten.
  for (std::size_t i = last; i > 0; --i) recentProjects_[i] = recentProjects_[i - 1];
  recentProjects_[0] = path;
  ShowRecentLists();
}

void CViewerApp::AddToRecentFileList(const std::string& raw) {
  // This is the name OpenComponentWindow passes when it opens a window that has no file of its
  // own.
  if (raw == "compdoc") return;
  const std::string path = MakeNormalizedPath(raw);
  if (path.empty() || !PathHasSuffixIn(path, "MWS;MWC") || !FileExistsAt(path)) return;
  // Removing the path before inserting it keeps the list free of duplicates. The comparison is on
  // normalized paths.
  std::erase(recentFiles_, path);
  recentFiles_.insert(recentFiles_.begin(), path);
  if (recentFiles_.size() > kRecentCount) recentFiles_.resize(kRecentCount);
  ShowRecentLists();
}

winkit::Document* CViewerApp::OpenDocumentFile(const std::string& raw) {
  const std::string path = MakeNormalizedPath(raw);
  if (path.empty() || !FileExistsAt(path) || !environment_) return nullptr;
  if (PathHasSuffixIn(path, "MWS;MWC")) {
    environment_->OpenWorkspace(path, 0);
  } else if (PathHasSuffixIn(path, "AVP;WKP")) {
    environment_->OpenProject(path, true);
  } else {
    return nullptr;
  }
  // The opened document is not reported by the calls above, so the one in the active child window
  // is returned, which may be null.
  return GetActiveChildDocument();
}

winkit::Document* CViewerApp::OpenHtmlDocument(const std::string& address, const std::string& title,
                                               bool deleteFiles) {
  return OpenHtmlPage(htmlTemplate_.get(), launcher, address, title, deleteFiles);
}

void CViewerApp::WinHelp(uint32_t data, uint32_t command) {
  // Translated first, so the handler already sees a context request without a topic as a finder
  // request.
  const auto [newData, newCommand] = TranslateHelpRequest(data, command);
  if (helpHandler) {
    helpHandler(newData, newCommand);
    return;
  }
  // No help viewer comes with this installation: the user hears so rather than nothing.
  const std::string product = Narrow(mvviewer::LoadViewerString(kStringProductTitle));
  winkit::AskMessage(Dialogs(), product, "No help is installed for " + product + ".", winkit::kOk);
}

void CViewerApp::ShowMainWindow() {
  winkit::MdiFrame* frame = MainFrame();
  if (!frame) return;
  const std::string settings = std::string(kProfileKey) + "\\Settings";
  std::optional<winkit::WindowPlacement> placement;
  if (const std::optional<std::string> text = GetProfile().GetString(settings, "WindowPos"))
    placement = winkit::ParseWindowPlacement(*text);
  // With no stored WindowPos, placement stays empty and only the start state is passed on.
  winkit::ShowPlaced(*frame, placement, startShowState);
}

// A project counts as handled once OpenProject has been called. Any other file has to produce a
// document: "a.txt" matches no suffix, gives false and makes InitInstance end the start.
bool CViewerApp::ProcessCommandLine(const CommandLine& line) {
  if (!line.file) return true;
  if (PathHasSuffixIn(*line.file, "AVP;WKP")) {
    environment_->OpenProject(*line.file, true);
    return true;
  }
  return OpenDocumentFile(*line.file) != nullptr;
}

StartResult CViewerApp::InitInstance(const std::vector<std::string>& args) {
  const CommandLine line = ParseCommandLine(args);
  // Has to precede ShowSplashScreen, which does nothing while the flag is off.
  CStartupSplash::EnableSplashScreen(line.showSplash);
  try {
    CreateEnvironment();
  } catch (const CMrvException& error) {
    startupMessage_ = Narrow(FormatErrorRecord(error.GetRecord()));
    exitStatus_ = 1;
    return StartResult::kEnded;
  }
  ReadRecentProjects();
  LoadDisplaySettings();
  CreateTemplates();
  auto frame = std::make_unique<CMrvMainFrame>(*this);
  frame->LoadFrame(kMainFrameResource);
  // The reference stays valid after the unique_ptr is moved into the application, since the frame
  // itself does not move.
  CMrvMainFrame& made = *frame;
  SetMainFrame(std::move(frame));
  if (!made.OnCreate()) {
    startupMessage_ = "the main window's bars cannot be created";
    exitStatus_ = 1;
    return StartResult::kEnded;
  }
  CStartupSplash::ShowSplashScreen(MainFrame());
  // Tested before registration, so a command line with both kinds of switch starts hidden and
  // registers nothing.
  if (line.embedding || line.automation) {
    startedHidden_ = true;
    return StartResult::kHidden;
  }
  // Registration ends the program whether or not it succeeds; only the message and the exit status
  // differ.
  if (line.registration) {
    std::string error;
    if (!winkit::RegisterDesktopEntry("mvresults", Title(), programDir_ + "/mvresults",
                                      {"avp", "wkp", "mws", "mwc"}, error)) {
      startupMessage_ = error;
      exitStatus_ = 1;
    }
    return StartResult::kEnded;
  }
  if (!ProcessCommandLine(line)) {
    startupMessage_ = "cannot open \"" + line.file.value_or("") + "\"";
    exitStatus_ = 1;
    return StartResult::kEnded;
  }
  // The window is shown last, so a file that cannot be opened ends the start before the main
  // window is shown.
  ShowMainWindow();
  return StartResult::kRunning;
}

int CViewerApp::ExitInstance() {
  // The environment goes first, while the templates still exist. The HTML slot is then nulled
  // because its pointer would otherwise outlive the template.
  environment_.reset();
  htmlTemplate_.reset();
  templates_[kTemplateHtml] = nullptr;
  return exitStatus_;
}

}  // namespace mvshell
