/*
 * Sets up one Qt program, its fonts and the viewer's strings for the whole test run, and builds a
 * separate viewer application over scratch settings for each test that asks for one. ShellEnv must
 * have run before MakeApp, which hands the shared fonts and metrics to the application. The
 * logging documents write to one list for the process, emptied as each ShellTest starts, while an
 * EditDocument keeps its own record. EditingSession adds a workspace with nested groups and an
 * open document, and tracks the workspaces it makes so that they are deleted while the application
 * still exists. The free functions operate modal dialogs and prepare analyzed projects.
 */
#include "shell_env.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "mvshell/app.h"
#include "mvshell/editing_dialogs.h"
#include "mvshell/notification.h"
#include "mvshell/paths.h"
#include "mvviewer/elements.h"
#include "mvviewer/text.h"
#include "mvviewer/workspace.h"
#include "nubbase/resource.h"
#include "winkit/app.h"
#include "winkit/form.h"

namespace mvshell_test {

namespace {

// Each of these three rests on the one before it, so SetUp makes them in this order and TearDown
// releases them in reverse.
std::unique_ptr<winkit::QtProgram> g_program;
std::unique_ptr<winkit::QtFonts> g_fonts;
std::unique_ptr<winkit::QtFontMetrics> g_metrics;
NubModule* g_strings = nullptr;

// The variable exists only for its initializer, which registers the environment before main runs.
// GoogleTest owns the object and deletes it.
[[maybe_unused]] ::testing::Environment* const kEnv =
    ::testing::AddGlobalTestEnvironment(new ShellEnv);

// A workspace that leaves its fixture's set when it is deleted.
class MadeWorkspace : public CWorkSpace {
 public:
  // The set is held by reference and used again in the destructor, so it has to outlive every
  // workspace entered in it.
  MadeWorkspace(CWorkspaceProject* project, CIterator<CComponent*>* components,
                std::set<CWorkSpace*>& made)
      : CWorkSpace(project, components, kWorkspaceKindFunction), made_(made) {
    made_.insert(this);
  }
  // Leaving the set here covers every way of deletion, whether by the session or by a test, so the
  // set never holds a dead pointer.
  ~MadeWorkspace() override { made_.erase(this); }
  // The constructor above is what enters an object in the set; a copy would bypass it.
  MadeWorkspace(const MadeWorkspace&) = delete;
  MadeWorkspace& operator=(const MadeWorkspace&) = delete;

 private:
  std::set<CWorkSpace*>& made_;
};

}  // namespace

// Defines the class records declared in the header. Their addresses go into a template's
// documentClass or viewClass to choose what is created when a document is opened.
WINKIT_IMPLEMENT_DYNCREATE(LogWorkspaceDocument, mvshell::CMrvDocument)
WINKIT_IMPLEMENT_DYNCREATE(LogComponentDocument, mvshell::CMrvDocument)
WINKIT_IMPLEMENT_DYNCREATE(CountingView, winkit::View)
WINKIT_IMPLEMENT_DYNCREATE(DerivedCountingView, CountingView)

void Pump() {
  // Handling one event can queue another, so a single pass may not be enough. The fixed count also
  // ends the loop when events keep arriving.
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

std::vector<std::string>& Log() {
  // Created at first use and shared by all documents in the process, so entries stay until the
  // list is cleared.
  static std::vector<std::string> log;
  return log;
}

// A document named "A" that receives 33002 logs "A:33002". The handlers capture this, so they
// belong to this very object.
LogWorkspaceDocument::LogWorkspaceDocument() {
  // The name is read when the handler runs: tests name documents after they are made.
  for (const uint32_t id : {33002u, 33003u, 33007u, 33014u, 33017u, 33020u})
    OnCommand(id,
              [this, id](winkit::Command&) { Log().push_back(name + ":" + std::to_string(id)); });
}

// The workspace is taken before the base runs, so GetWorkspace already answers during the base's
// work. Without an environment it stays null.
bool LogWorkspaceDocument::OnNewDocument() {
  if (mvshell::CEnvironment* environment = GetEnvironment())
    workspace_ = environment->GetOpeningWorkspace();
  return mvshell::CMrvDocument::OnNewDocument();
}

bool LogWorkspaceDocument::OnOpenDocument(const std::string& path) {
  if (mvshell::CEnvironment* environment = GetEnvironment())
    workspace_ = environment->GetOpeningWorkspace();
  return mvshell::CMrvDocument::OnOpenDocument(path);
}

WINKIT_IMPLEMENT_DYNCREATE(EditDocument, mvshell::CMrvDocument)

EditDocument::EditDocument() {
  for (const uint32_t id : {33002u, 33003u, 33014u, 33017u}) {
    OnCommand(id, [this, id](winkit::Command& command) {
      auto* record = command.Record<mvshell::CViewerNotification>();
      // A command that carries no notification leaves no trace in heard and changes nothing.
      if (!record) return;
      std::string text = std::to_string(id) + ":";
      // The closing colon marks an empty list so far, so the first name gets no space before it.
      // 33002 with b and c becomes "33002:b c".
      for (const CDomainElement* element : record->m_elements)
        text += (text.back() == ':' ? "" : " ") + mvshell::Narrow(element->GetName());
      // Null when the notification has no object or one that is not an element; the text then ends
      // in a bare bar, as in "33003:|".
      auto* object = dynamic_cast<CDomainElement*>(record->m_pObject);
      if (id != 33002) text += "|" + (object ? mvshell::Narrow(object->GetName()) : "");
      heard.push_back(text);
      // Only two ids change the state: 33002 replaces the selection and 33003 the current element,
      // where null clears it. 33014 and 33017 are just recorded.
      if (id == 33002) selection = record->m_elements;
      if (id == 33003) current = object;
    });
  }
}

bool EditDocument::OnNewDocument() {
  if (mvshell::CEnvironment* env = GetEnvironment()) workspace = env->GetOpeningWorkspace();
  return mvshell::CMrvDocument::OnNewDocument();
}

LogComponentDocument::LogComponentDocument() {
  for (const uint32_t id : {33002u, 33003u, 33019u})
    OnCommand(id,
              [this, id](winkit::Command&) { Log().push_back(name + ":" + std::to_string(id)); });
}

// The steps keep a copy of the text but a reference to presets, so the caller's vector must still
// exist when the dialog is answered.
winkit::Answer GroupNameAnswer(std::optional<std::string> typed,
                               std::vector<std::string>& presets) {
  winkit::Answer answer = winkit::Answer::Button(typed ? winkit::kIdOk : winkit::kIdCancel);
  // Runs while the dialog is open, which is why the dialog is looked up as Qt's active modal
  // widget and not passed in.
  answer.steps = [typed, &presets] {
    auto* dialog = dynamic_cast<winkit::Dialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    auto* edit = dialog->Controls().ControlAs<QLineEdit>(1090);
    // The preset has to be read before the next line overwrites it.
    presets.push_back(edit->text().toStdString());
    if (typed) edit->setText(QString::fromStdString(*typed));
    // The click comes last because it ends the dialog. Button 1 is OK and 2 is Cancel, matching
    // the answer chosen above.
    static_cast<QAbstractButton*>(dialog->Control(typed ? 1 : 2))->click();
  };
  return answer;
}

// Also null when the active modal widget is some other kind of window.
winkit::Dialog* ShownDialog() {
  return dynamic_cast<winkit::Dialog*>(QApplication::activeModalWidget());
}
void Press(winkit::Dialog& dialog, int32_t button) {
  // The cast is unchecked: the number must belong to a button of this dialog.
  static_cast<QAbstractButton*>(dialog.Control(button))->click();
}
void Type(winkit::Dialog& dialog, int32_t edit, const std::string& text) {
  dialog.Controls().ControlAs<QLineEdit>(edit)->setText(QString::fromStdString(text));
}
std::vector<std::string> Lines(const QListWidget& list, bool selectedOnly) {
  return mvshell::ListTexts(list, selectedOnly);
}

std::string WriteAnalyzedProject(const mrv::test::ScratchDir& dir,
                                 const std::vector<std::string>& sources,
                                 const std::string& options) {
  const std::filesystem::path install(MRV_INSTALL_DIR);
  const std::filesystem::path analyzer = install / "bin" / "mrv_c";
  if (!std::filesystem::exists(analyzer)) return {};
  // Has to exist before the loop, since each command changes into it first.
  std::filesystem::create_directories(dir.Path() / "data");
  std::string wkp = "MORVANE PROJECT FILE 1\nproject \"" + (dir / "demo.wkp") + "\"\n";
  // Numbers run on through the sources and then the quality model: two sources get 2 and 3, and
  // the model gets 4.
  int reference = 2;
  for (const std::string& source : sources) {
    const std::filesystem::path path(source);
    wkp += "fileref " + std::to_string(reference++) + " 0 0 0 \"" + source + "\" \"\"\n";
    // The analyzer runs inside the data folder, so a relative source path would be resolved from
    // there. The result is named after the file without its extension, so /src/one.c gives
    // one.sta, and two sources of the same name would share one result.
    const std::string command = "cd '" + (dir / "data") + "' && '" + analyzer.string() + "' " +
                                options + " -nodate -o '" + path.stem().string() + ".sta' '" +
                                source + "' >/dev/null 2>&1";
    // One failing source gives up the whole project. The project file is written last, so none is
    // left behind in that case.
    if (std::system(command.c_str()) != 0) return {};
  }
  wkp += "fileref " + std::to_string(reference) + " 0 0 0 \"" +
         (install / "ref" / "default.ref").string() + "\" \"\"\n" +
         "prop 1 0 \"@MRV:DATA_DIR\" \"data\"\nprop 1 0 \"@MRV:LANGUAGE\" \"c\"\n"
         "prop 1 0 \"@MRV:MODULES\" \"audit\"\nprop 1 0 \"@MRV:STATE_audit\" \"ok\"\n";
  return dir.Write("demo.wkp", wkp);
}

std::vector<std::string> ExampleSources() {
  std::vector<std::string> sources;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::filesystem::path(MRV_SOURCE_DIR) / "examples"))
    if (entry.path().extension() == ".c") sources.push_back(entry.path().string());
  // Directory iteration has no defined order; sorting gives the sources the same order, and so the
  // same reference numbers, on every run.
  std::sort(sources.begin(), sources.end());
  return sources;
}

std::string FetchSqliteSource() {
  mrv::test::ScratchDir work("mvviewer_fetch");
  const std::string out = work / "path";
  // std::system returns only a status, so the script's output goes to a file and is read back from
  // there.
  const std::string command = "bash '" + std::string(MRV_SOURCE_DIR) +
                              "/scripts/fetch-sqlite.sh' > '" + out + "' 2>/dev/null";
  if (std::system(command.c_str()) != 0) return {};
  // The script's output ends in a line break, which must come off before the text can serve as a
  // path.
  std::string path = mrv::test::ReadFile(out);
  while (!path.empty() && (path.back() == '\n' || path.back() == '\r')) path.pop_back();
  return path;
}

void ShellEnv::SetUp() {
  char name[] = "mvviewshell_tests";
  char* argv[] = {name, nullptr};
  g_program = std::make_unique<winkit::QtProgram>(1, argv);
  g_fonts = std::make_unique<winkit::QtFonts>();
  g_metrics = std::make_unique<winkit::QtFontMetrics>(*g_fonts);
  g_strings = mvviewer::LoadViewerStrings();
  ASSERT_NE(g_strings, nullptr);
  // Done only after the assertion above, so a null module is never installed as the source of
  // strings.
  NubSetResourceHandle(g_strings);
}

void ShellEnv::TearDown() {
  NubFreeLibrary(g_strings);
  g_metrics.reset();
  g_fonts.reset();
  g_program.reset();
}

// Usable only between SetUp and TearDown, as the pointer behind it is null outside them.
const winkit::QtFonts& ShellEnv::Fonts() { return *g_fonts; }
const winkit::QtFontMetrics& ShellEnv::Metrics() { return *g_metrics; }

// The callback writes to unexpected_, which is declared before dialogs_ and therefore exists
// before the driver and outlives it.
ShellTest::ShellTest(bool installPaths)
    : dialogs_([this](const std::string& what) { unexpected_.push_back(what); }) {
  std::string machine;
  if (installPaths) {
    machine =
        "[Software\\Harlund\\Morvane\\6.6\\Ref]\nMetricsFile=../ref/default.ref\n"
        "[Software\\Harlund\\Morvane\\6.6\\Compatibilities]\nRenFile=../ref/names.ren\n";
  }
  // Written even when empty, so a test without the installation paths still has a machine file.
  scratch_.Write("machine.ini", machine);
  store_ = std::make_unique<plat::SettingsStore>(scratch_ / "machine.ini", scratch_ / "user.ini");
  profile_ = std::make_unique<winkit::Profile>(*store_);
  Log().clear();
}

ShellTest::~ShellTest() {
  // The application goes first, while the dialog driver, profile and store it uses are still
  // alive. Dialogs raised during its closing are thereby still caught by the checks below.
  app_.reset();
  // Objects given to deleteLater wait for an event loop, and none is running here, so their
  // deletion is forced.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
  // The message is evaluated only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(unexpected_.empty()) << unexpected_.front();
  // Fails a test whose script still has answers that no dialog asked for.
  EXPECT_TRUE(dialogs_.Finished());
}

std::string ShellTest::BinDir() const { return std::string(MRV_INSTALL_DIR) + "/bin"; }

mvshell::CViewerApp& ShellTest::MakeApp(bool session) {
  app_ = std::make_unique<mvshell::CViewerApp>("Viewer", dialogs_, *profile_, ShellEnv::Fonts(),
                                               ShellEnv::Metrics(), BinDir());
  if (session) {
    // Child frames live in the main frame, which the application deletes.
    app_->SetMainFrame(std::make_unique<mvshell::CMrvMainFrame>(*app_));
    app_->CreateEnvironment();
    app_->CreateTemplates();
    // Possible only once CreateTemplates has made the templates. It puts the logging document in
    // place for every test that does not choose another class.
    app_->GetTemplate(mvshell::kTemplateFunctionWorkspace)->documentClass =
        &LogWorkspaceDocument::kClass;
  }
  return *app_;
}

void EditingSession::SetUp() {
  MakeApp();
  env = app_->GetEnvironment();
  // Replaces the logging document that MakeApp has just set, and must happen before Open is
  // called.
  app_->GetTemplate(mvshell::kTemplateFunctionWorkspace)->documentClass = &EditDocument::kClass;
  one = model.SourceFile(L"/src/one.c");
  two = model.SourceFile(L"/src/two.c");
  // The order fixes the indexes used by E and Workspace: a is 0 and e is 4.
  for (const auto& [name, file] : std::vector<std::pair<const char16_t*, CViewerSourceFile*>>{
           {u"a", one}, {u"b", two}, {u"c", one}, {u"d", nullptr}, {u"e", one}})
    model.Function(name, file);
  // Functions a test adds here come after index 4, so they are not in the workspace made next, but
  // a test can use them for another one.
  PrepareModel();
  // E without a workspace looks in ws, so this must be set before the groups are made.
  ws = Workspace(0, 5);
  // Indexes 1 and 2 are b and c. The inner group comes first because the outer one takes it as a
  // member, together with d.
  inner = model.GroupOf(*ws, {E(1), E(2)});
  inner->SetName(L"Inner");
  outer = model.GroupOf(*ws, {inner, E(3)});
  outer->SetName(L"Outer");
  document = Open(*ws);
}

// Deleting a workspace removes it from made_, which is what ends the loop and why it starts again
// from begin() each time. This has to happen here: made_ is destroyed before the base destructor
// deletes the application, so a workspace deleted that late would reach into a dead set.
void EditingSession::TearDown() {
  // Closing asks nothing of an edited workspace here.
  for (const auto& held : app_->GetTemplate(mvshell::kTemplateFunctionWorkspace)->Documents())
    held->SetModifiedFlag(false);
  while (!made_.empty()) env->DeleteWorkspace(*made_.begin());
}

// The end is exclusive: Workspace(1, 3) covers b and c. The iterator and its vector are local, so
// they serve only during construction. The result has no owner here; made_ is what keeps track of
// it.
CWorkSpace* EditingSession::Workspace(std::size_t first, std::size_t last) {
  std::vector<CComponent*> components;
  for (std::size_t f = first; f < last; ++f) components.push_back(model.functions[f].get());
  CVectorIterator<CComponent*> it(components);
  return new MadeWorkspace(&model.project, &it, made_);
}

// The workspace is made current first because the document takes its workspace from the
// environment while it is being opened. The result is null if the opening fails or yields another
// document class.
EditDocument* EditingSession::Open(CWorkSpace& workspace) {
  env->SetCurrentWorkspace(&workspace);
  auto* opened = dynamic_cast<EditDocument*>(
      app_->GetTemplate(mvshell::kTemplateFunctionWorkspace)->OpenDocumentFile(std::nullopt, true));
  env->SetCurrentDocument(opened);
  // What the window's activation announced is not part of what a test sends.
  if (opened) opened->heard.clear();
  return opened;
}

// The index counts from 0 while the functions' numbers count from 1, so E(1) is b, number 2.
CDomainElement* EditingSession::E(const CWorkSpace& workspace, std::size_t function) const {
  return workspace.ElementOfComponent(model.functions[function].get());
}

std::string EditingSession::NewestStep() const {
  std::string text;
  env->GetUndoDescription(text);
  return text;
}

}  // namespace mvshell_test
