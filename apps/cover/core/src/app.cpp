/*
 * Starts the application, keeps one project open at a time and feeds trace files into its results.
 * LoadProject builds a chain in which each link rests on the one before: the host project, the
 * model root over it, the results project that root returns, and an importer bound to target_.
 * ClearProject takes that chain down again, while the trace reader made at startup outlives it and
 * is only detached. Windows, message boxes and saving are left to the CoverUi object.
 */
#include "cover/app.h"

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <tuple>
#include <utility>

#include "cover/helpers.h"
#include "hostproj/project.h"
#include "mvdata/apibase.h"
#include "mvdata/dynamicfile.h"
#include "mvdata/project.h"
#include "mvdata/test.h"
#include "nubbase/format.h"
#include "nubbase/pathname.h"

namespace {

constexpr const char16_t* kCaption = u"Coverwise";
constexpr const char* kNotProjectFile =
    "%s: not a Morvane Project File (*.avp;*.wkp)\nCreate a new project then open this file.";
constexpr const char* kRefKey = "Software\\Harlund\\Morvane\\6.6\\Ref";
constexpr const char* kCompatibilitiesKey = "Software\\Harlund\\Morvane\\6.6\\Compatibilities";
constexpr const char16_t* kStringTable = u"mvcover.str";

SString Wide(const std::string& text) { return SString(nub::FromUtf8(text)); }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return SString(nub::FromUtf8(a)).CompareNoCase(nub::FromUtf8(b).c_str()) == 0;
}

// A machine setting naming a file of the installation, made absolute against the program's
// directory when relative; nothing when missing or empty.
std::optional<SPathName> InstallationPath(const plat::SettingsStore& machine, const char* key,
                                          const char* name, const std::string& programPath) {
  // The value is resolved against the directory holding the program, not the working directory.
  // With the program at /opt/app/bin/cover, the value ../etc/m.txt becomes
  // /opt/app/bin/../etc/m.txt and, normalized, /opt/app/etc/m.txt.
  const std::optional<std::string> value = machine.Get(key, name);
  if (!value || value->empty()) return std::nullopt;
  std::filesystem::path path(*value);
  if (path.is_relative()) path = std::filesystem::path(programPath).parent_path() / path;
  return SPathName(nub::FromUtf8(path.lexically_normal().string()));
}

// A directory of the project made absolute against the project file; an empty one stays empty.
void MakeAbsoluteTo(SPathName& directory, const SPathName& projectFile) {
  if (!directory.empty()) directory.MakeAbsolutePath(projectFile);
}

}  // namespace

SString LoadCoverText(unsigned id) {
  // The static makes the table load once, on the first call. A text that is not found comes back
  // empty, so callers get no separate failure signal.
  static NubModule* const module = NubLoadLocaleTable(kStringTable);
  char16_t buffer[2048];
  const int n = NubLoadString(module, id, buffer, static_cast<int>(std::size(buffer)));
  return n > 0 ? SString(std::u16string(buffer, static_cast<size_t>(n))) : SString();
}

// Replaces %1 to %9 in a single pass, so markers inside an inserted argument are not expanded. A
// marker without an argument vanishes: "%1 of %2" with only "3" gives "3 of ". Just one digit is
// read, so %12 is the first argument followed by 2, and a doubled percent sign is no escape: "%%1"
// gives a percent sign and then the first argument.
SString InsertArguments(const SString& text, const std::vector<SString>& arguments) {
  SString out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'%' && i + 1 < text.size() && text[i + 1] >= u'1' && text[i + 1] <= u'9') {
      const size_t n = static_cast<size_t>(text[i + 1] - u'1');
      if (n < arguments.size()) out += arguments[n];
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

const std::array<CoverTemplate, 5>& CoverTemplates() {
  // Made in this order; the first two are the document manager's.
  static const std::array<CoverTemplate, 5> kRows = {{
      {129, "CRexDoc", "CListFrame", "CRexView", 129, true},
      {131, "CResDoc", "CListFrame", "CResView", 129, true},
      {133, "CSourceDocument", "CChildFrame", "CSourceView", 133, false},
      {134, "CDecisionDocument", "CChildFrame", "CDecisionView", 129, false},
      {138, "CHtmlAtelerDoc", "CChildFrame", "CHtmlAtelerView", 0, false},
  }};
  return kRows;
}

// Anything starting with '-' is a switch, known or not, but '/' makes one only when the rest
// matches the list. So /home/a.avp is a file, /Automation is a switch and -x is ignored. The first
// word that is no switch becomes the file and later ones are dropped.
CoverCommandLine ParseCoverCommandLine(const std::vector<std::string>& args) {
  // The class library's switches; a path may begin with '/', so only these are switches.
  static const char* const kSwitches[] = {"Embedding",   "Automation", "Unregister",
                                          "Unregserver", "Register",   "Regserver",
                                          "dde",         "p",          "pt"};
  CoverCommandLine line;
  for (const std::string& arg : args) {
    if (arg.empty()) continue;
    bool isSwitch = arg[0] == '-';
    if (arg[0] == '/' || arg[0] == '-') {
      for (const char* name : kSwitches)
        if (SameIgnoringCase(std::string_view(arg).substr(1), name)) isSwitch = true;
    }
    if (!isSwitch) {
      if (line.file.empty()) line.file = arg;
      continue;
    }
    const std::string_view name = std::string_view(arg).substr(1);
    if (SameIgnoringCase(name, "Embedding") || SameIgnoringCase(name, "Automation"))
      line.embedding = true;
  }
  return line;
}

CCoverApp::CCoverApp(CoverUi& ui, plat::SettingsStore& settings, std::string programPath)
    : ui_(ui),
      settings_(settings),
      profile_(settings),
      programPath_(std::move(programPath)),
      recentFiles_(profile_, std::string(kCoverProfileKey) + "\\Recent File List", "File%d", 4, 30),
      recentProjects_(profile_, std::string(kCoverProfileKey) + "\\Recent Project List",
                      "Project%d", 4, 30) {}

CCoverApp::~CCoverApp() {
  // Workers are joined before the importer and the project are destroyed. After ExitInstance the
  // owning pointers are already null, so resetting them again does nothing.
  JoinWorkers();
  importer_.reset();
  ClearProject();
}

bool CCoverApp::InitInstance(const std::vector<std::string>& args) {
  // The user's conventions, but numbers as the trace and result files write them.
  std::setlocale(LC_ALL, "");
  // Must come after the LC_ALL call, which sets every category and would bring back the user's
  // decimal separator, such as 66,67 for 66.67.
  std::setlocale(LC_NUMERIC, "C");
  if (!ui_.InitializeOle()) {
    ui_.MessageBox(LoadCoverText(kTextOleFailed), kCaption, kCoverOk, CoverIcon::kError);
    return false;
  }
  recentFiles_.ReadList();
  recentProjects_.ReadList();
  // Tells ExitInstance that the lists hold what was stored. When startup fails before this point
  // they are not written, so empty lists cannot replace the saved ones.
  recentRead_ = true;
  for (const CoverTemplate& row : CoverTemplates()) ui_.AddTemplate(row);
  if (!ui_.CreateMainFrame(129)) return false;
  const CoverCommandLine line = ParseCoverCommandLine(args);
  // An embedded start succeeds here with the main frame not shown and any file on the command line
  // left unopened.
  if (line.embedding) return true;
  commandLineFile_ = line.file;
  ui_.ShowMainFrame();
  {
    std::lock_guard<std::mutex> lock(traceLock_);
    chunks_.clear();
  }
  // Has to exist before a project is loaded, because LoadProject binds the importer to this
  // reader's entry table. It is kept from one project to the next, and with it the version, dates
  // and entries it has read.
  reader_ = std::make_unique<CTraceReader>(this);
  started_ = true;
  OpenCommandLineFile();
  return true;
}

int CCoverApp::ExitInstance() {
  JoinWorkers();
  importer_.reset();
  ClearProject();
  {
    std::lock_guard<std::mutex> lock(traceLock_);
    chunks_.clear();
  }
  if (recentRead_) {
    recentProjects_.WriteList();
    recentFiles_.WriteList();
  }
  return 0;
}

void CCoverApp::OpenCommandLineFile() {
  if (commandLineFile_.empty()) return;
  if (!IsProjectFile(SPathName(nub::FromUtf8(commandLineFile_)))) {
    SString text;
    text.Format(nub::FromUtf8(kNotProjectFile).c_str(), commandLineFile_.c_str());
    ui_.MessageBox(text, kCaption, kCoverOk, CoverIcon::kWarning);
    return;
  }
  // Only a project that really opened enters the recent list.
  if (LoadProject(commandLineFile_)) AddToRecentProjects(commandLineFile_);
}

// Returns true only with project_ set and the importer attached. An open project is closed first,
// so a failure after that leaves none open; if closing is refused, the old one stays as it was.
// Needs reader_ to be set.
bool CCoverApp::LoadProject(const std::string& path) {
  if (project_ && !CloseProject()) return false;
  {
    // Opened only to find out whether the file can be read and to report the reason if not. The
    // inner block closes it again before the host loads the same path.
    std::ifstream file(path);
    if (!file) {
      ui_.MessageBox(Wide(path + ": " + std::strerror(errno)), kCaption, kCoverOk,
                     CoverIcon::kWarning);
      return false;
    }
  }
  const plat::SettingsStore machine(settings_.MachineFile(), std::string());
  const std::optional<SPathName> metrics =
      InstallationPath(machine, kRefKey, "MetricsFile", programPath_);
  const std::optional<SPathName> renaming =
      InstallationPath(machine, kCompatibilitiesKey, "RenFile", programPath_);
  // Without them the model cannot be loaded; the installation is broken, so say which is missing.
  for (const auto& [value, key, name] : {std::tuple(&metrics, kRefKey, "MetricsFile"),
                                         std::tuple(&renaming, kCompatibilitiesKey, "RenFile")}) {
    if (value->has_value()) continue;
    ui_.MessageBox(
        Wide(std::string("The installation setting ") + name + " (" + key + ") is missing."),
        kCaption, kCoverOk, CoverIcon::kWarning);
    return false;
  }
  // These are static members of the model's root class, so they are set before the root is made
  // and the project loaded through it.
  CMvApiBase::m_AliPath = *metrics;
  CMvApiBase::m_RenPath = *renaming;

  ui_.SetWaitCursor(true);
  CErrorContext* const previous = _VgxCurrentErrorCtx;
  // Errors raised while loading collect in errors_ instead of the previous context. No path
  // returns before the context is restored below; an early return added in between would leave the
  // global pointer on errors_.
  _VgxCurrentErrorCtx = &errors_;
  host_ = std::make_unique<CProjectBase>();
  const SPathName projectFile(nub::FromUtf8(path));
  // A failed load does not return here. Its error is recorded and control goes on to the common
  // check of results, so that the collected errors still reach the messages pane.
  if (host_->Load(projectFile.c_str()) != 0) {
    CError error(Wide("ERROR: " + host_->GetLastError()).c_str());
    error.Flush();
  }
  api_ = std::make_unique<CMvApiBase>(host_->GetProject());
  CMvApiBase::InitFlags(2, true);
  CMvProject* results = host_->GetProject() ? api_->LoadProject(host_->GetProject()) : nullptr;
  _VgxCurrentErrorCtx = previous;
  ui_.SetWaitCursor(false);

  // The pane is emptied first, so the lines moved in next are those of this load.
  ui_.ClearMessages();
  MoveErrors(errors_, [this](const SString& line) { ui_.AddMessage(line); });
  // Both a missing results project and one without the test module are turned down here. project_
  // is not assigned until this check has passed, so it is still null on this path.
  if (!results || !results->ModuleActivated(u"test")) {
    api_.reset();
    host_.reset();
    ui_.MessageBox(LoadCoverText(kTextNotCoverProject), kCaption, kCoverOk, CoverIcon::kWarning);
    ClearProject();
    return false;
  }
  project_ = results;
  SetOpenProject(results);
  results->SortSourceAndDynamicFile();
  results->RefreshCoverage();
  MakeAbsoluteTo(results->projectDirectory, projectFile);
  MakeAbsoluteTo(results->workingDirectory, projectFile);
  MakeAbsoluteTo(results->testDirectory, projectFile);
  defaultParameters_ = results->binaryArgs;
  // The last dynamic file that has tests gives the default of its first test.
  defaultNamedPipe_ = false;
  for (MvPosition p = results->GetFirstDynamicFilePosition(); p;) {
    CMvDynamicFile* file = results->GetNextDynamicFile(p);
    // GetNextTest runs once per file, so only the first test counts. If the first file's first
    // test has mode 1, the second file has no tests and the third's first test has mode 0, the
    // default ends as 0.
    if (MvPosition t = file->GetFirstTestPosition()) defaultNamedPipe_ = file->GetNextTest(t)->mode;
  }
  results->binaryType = defaultNamedPipe_;
  // A new importer is made for each project because it caches functions, records and decisions as
  // raw pointers into the model. It holds target_ by reference, so the fields filled in just below
  // reach it.
  importer_ = std::make_unique<CTestTraceImporter>(target_, reader_->Entries());
  reader_->SetImporter(importer_.get());
  target_.project = results;
  target_.messages = this;
  ui_.RefreshSpyBars();
  // Sent last, when the project, its directories and the importer are all in place for whoever
  // handles it.
  CoverBroadcast loaded;
  loaded.kind = kBroadcastProjectLoaded;
  ui_.Broadcast(loaded);
  return true;
}

bool CCoverApp::CloseProject() {
  // A refused or failed save stops the close before anything has changed.
  if (!SaveAllModified()) return false;
  // The selection holds raw pointers to model objects, which would dangle once ClearProject frees
  // the model; ClearProject itself does not empty it.
  selection_.clear();
  CoverBroadcast closed;
  closed.kind = kBroadcastProjectClosed;
  // Broadcast before ClearProject, while the objects that views may still refer to exist.
  ui_.Broadcast(closed);
  ClearProject();
  ui_.ClearMessages();
  ui_.CloseAllDocuments();
  return true;
}

void CCoverApp::ClearProject() {
  // The reader keeps a plain pointer to the importer, so it is detached before the importer is
  // destroyed. The null check covers a call made before the reader exists.
  if (reader_) reader_->SetImporter(nullptr);
  importer_.reset();
  target_.project = nullptr;
  target_.test = nullptr;
  SetOpenProject(nullptr);
  project_ = nullptr;
  // The root owns the results project and stands on the workbench project.
  api_.reset();
  host_.reset();
}

// Documents are saved first; if that returns false, the dynamic files are not attempted.
bool CCoverApp::SaveAllModified() { return ui_.SaveModifiedDocuments() && SaveDynamicFiles(); }

bool CCoverApp::SaveDynamicFiles() { return ui_.SaveDynamicFiles(); }

bool CCoverApp::SaveProject(bool ask) { return ui_.SaveProject(ask); }

// Chooses by file type. A trace is ignored unless a project is open, since its records need one to
// go into, and a file of no known type is passed over silently.
void CCoverApp::OpenDocumentFile(const std::string& path) {
  const SPathName name(nub::FromUtf8(path));
  if (IsProjectFile(name)) {
    LoadProject(path);
  } else if (IsTrcFile(name)) {
    if (project_) ui_.OpenTraceFile(path);
  } else if (IsDynFile(name)) {
    ui_.OpenDynamicFile(path);
  }
}

void CCoverApp::AddToRecentFileList(const std::string& path) {
  for (const char16_t* placeholder :
       {kSourceShowName, kDecisionShowName, kRexShowName, kResShowName}) {
    // The comparison is with the end of the path and is case-sensitive, so a placeholder name is
    // kept out of the list even with a directory in front of it.
    const std::string name = nub::ToUtf8(placeholder);
    if (path.size() >= name.size() &&
        path.compare(path.size() - name.size(), name.size(), name) == 0)
      return;
  }
  recentFiles_.Add(path);
}

void CCoverApp::AddToRecentProjects(const std::string& path) { recentProjects_.Add(path); }

bool CCoverApp::OpenRecentProject(size_t index) {
  if (index >= recentProjects_.Items().size()) return false;
  // Loading may change the list: the path is copied first.
  const std::string path = recentProjects_.Items()[index];
  if (!LoadProject(path)) {
    // The entry is searched for by its text, as the index may no longer fit after the load
    // attempt. The loop stops right after the removal, which shifts the later items.
    for (size_t i = 0; i < recentProjects_.Items().size(); ++i)
      if (recentProjects_.Items()[i] == path) {
        recentProjects_.Remove(i);
        break;
      }
    return false;
  }
  AddToRecentProjects(path);
  return true;
}

void CCoverApp::ShowSource(const SString& fileName, bool show) {
  SString path = fileName;
  if (fileName != SString(kSourceShowName) && !IsAbsolutePath(fileName.c_str()))
    path = MakeProjectPath(fileName.c_str());
  // The first call shows the source whatever show says: with sourceOpen_ still false, a false
  // argument is passed on as true. Later calls pass show unchanged.
  ui_.ShowSource(path, show || !sourceOpen_);
  sourceOpen_ = true;
}

void CCoverApp::ShowDecisions(bool show) {
  ui_.ShowDecisions(show || !decisionOpen_);
  decisionOpen_ = true;
}

void* CCoverApp::FindObjectDocument(CMvMapObject* object, int subKind) {
  return ui_.FindObjectView(object, subKind);
}

SString ProjectTitleOf(const CMvProject* project, unsigned resource) {
  if (project && !project->pathName.empty()) return project->pathName.GetBaseName();
  return LoadCoverText(resource);
}

SString CCoverApp::ProjectTitle(unsigned resource) const {
  return ProjectTitleOf(project_, resource);
}

bool CCoverApp::SelectionIsAllOfKind(int kind) const {
  // An empty selection answers false; the loop alone would have answered true.
  if (selection_.empty()) return false;
  for (const CMvMapObject* object : selection_)
    if (object->GetKind() != kind) return false;
  return true;
}

void CCoverApp::ShowMessage(const CoverBroadcast& message) {
  // A display value of 1 brings up a message box; any other value adds a line to the messages
  // pane.
  if (message.display == 1)
    ui_.MessageBox(message.text, kCaption, kCoverOk, CoverIcon::kError);
  else
    ui_.AddMessage(message.text);
}

void CCoverApp::OpenObjectView(const CoverBroadcast& message) {
  for (CMvMapObject* object : message.objects) ui_.FindObjectView(object, 0);
}

void CCoverApp::SetSelection(const CoverBroadcast& message) { selection_ = message.objects; }

void CCoverApp::ShowAddress(const std::string& address, const std::string& title) {
  ui_.ShowAddress(address, title);
}

void CCoverApp::CloseObjectDocuments(uint32_t templateResource, CMvMapObject* object) {
  ui_.CloseObjectDocuments(templateResource, object);
}

void CCoverApp::AddMessageText(const SString& line) { ui_.AddMessage(line); }

void CCoverApp::ShowErrorBox(int, const SString& text) {
  ui_.MessageBox(text, kCaption, kCoverOk, CoverIcon::kError);
}

// Reads the whole file as one run of the given test. An unreadable file, a null test or a missing
// reader ends it silently, before the run begins.
void CCoverApp::ImportTraceFile(CMvTest* test, const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file || !test || !reader_) return;
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  BeginTestRun(test);
  if (!text.empty()) {
    // The reader treats a text that stops inside a line as unfinished and waits for more. The
    // added newline completes the last line and keeps the "#" from being glued to it; the "#" line
    // then ends the reading. A file ending in "0" without a newline is thus read as "0", then "#".
    if (text.back() != '\n') text += '\n';
    text += "#\n";
    reader_->ReadTraceStream(text);
  }
  // Coverage is recomputed before the refresh goes out, so that views redraw from the new figures.
  if (project_) project_->RefreshCoverage();
  CoverBroadcast refresh;
  refresh.kind = kBroadcastRefresh;
  refresh.objects = selection_;
  ui_.Broadcast(refresh);
  EndTestRun();
}
