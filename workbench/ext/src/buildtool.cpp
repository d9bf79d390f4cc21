/*
 * Runs a project's build inside the workbench and starts two companion programs. Build makes a
 * fresh build host and evaluates its build action. The host starts processes through RunTool, and
 * their lines and exit code return through OnOutputLine, OnErrorLine and OnProcessFinished to the
 * host's script procedures. OnBuildEnd closes the build, called by the host or by CheckFailure
 * after a script error. Callbacks without a data argument find the tool through the shared
 * BuildState, and a non-null m_pProject marks a build in progress.
 */
#include "mvplugin/buildtool.h"

#include <tcl.h>

#include <algorithm>
#include <utility>

#include "hostcommon/ateler.h"
#include "hostcommon/models.h"
#include "hostcommon/project.h"
#include "hostproj/project.h"
#include "mvdata/apibase.h"
#include "mvmake/buildcmn.h"
#include "mvmake/cmdline.h"
#include "mvplugin/datamodel.h"
#include "mvplugin/dataserver.h"
#include "mvplugin/extension.h"
#include "mvplugin/scriptdialogs.h"
#include "mvplugin/tclglue.h"
#include "mvplugin/tclpage.h"
#include "mvplugin/tclwndinterp.h"
#include "nubbase/strings.h"
#include "platform/path.h"
#include "tclbridge/tclbridge.h"
#include "winkit/dialog_driver.h"

namespace {

// The builds' state: one per process, because the build host's tool callback carries no data.
struct BuildState {
  std::string name = "Build";  // the output tab's name, the cancel message's first word
  std::unique_ptr<CMvBuildCmn> host;
  int outputTab = 0;
  CMrvBuild* tool = nullptr;
  CMrvBuild* running = nullptr;  // the owner of every tool process
  // Points into launchers. It is cleared when the tool ends or is stopped, while the launcher
  // itself stays in the list until it is pruned.
  CProcessLauncher* current = nullptr;
  // Every launcher whose process may still run: a killed tool still reports its end, and a
  // launcher never goes from inside its own call back.
  std::vector<std::unique_ptr<CProcessLauncher>> launchers;
  // Set by Stop and reset by the next Build; OnProcessFinished reads it to report the word cancel
  // in place of the exit code.
  bool cancelled = false;
  // The hook found when a build starts, put back by OnBuildEnd, or by the destructor if a build is
  // still open.
  TclOutputHook savedHook = nullptr;
};

BuildState& State() {
  static BuildState state;
  return state;
}

// Frees the launchers whose process has ended, except the current one. OnProcessFinished posts
// this to the host loop instead of calling it, because the finished launcher is still on the call
// stack at that moment.
void PruneLaunchers() {
  BuildState& state = State();
  std::erase_if(state.launchers, [&](const std::unique_ptr<CProcessLauncher>& launcher) {
    return !launcher->IsRunning() && launcher.get() != state.current;
  });
}

void WriteTab(const char* tab, const std::string& text) {
  IAtelerOutput* output = WkxGetAtelerOutputInterface();
  if (!output) return;
  IAtelerOutputWindow* window = output->GetOutputWindow();
  output->WriteTab(window ? window->FindTab(tab) : 0, text.c_str());
}

void WriteOutput(const std::string& text) {
  if (IAteler* ateler = WkxGetAtelerInterface()) ateler->WriteOutput(text.c_str(), 0);
}

CProject* ProjectOf(PrjProjectModel* model) { return model ? model->GetObjectW() : nullptr; }

// A procedure of the build's scripts called with one argument, a word whatever it holds.
int CallInHost(CMvBuildCmn::ScriptProc proc, const std::string& argument) {
  // Without a host the answer is TCL_OK, so a line that arrives after the host has gone counts as
  // no failure in CheckFailure.
  BuildState& state = State();
  return state.host ? state.host->CallScriptProc(proc, argument) : TCL_OK;
}

struct WatchVisit {
  CMvApiBase* active;
  IAtelerSpy* spy;
  bool suspend;
};

// Visitor for MapFileRefs: entities that are not source files of the active API base are passed
// over. Build walks the files to suspend the spy on them, OnBuildEnd to resume it.
long VisitFileRef(CEntity* entity, void* data) {
  auto* visit = static_cast<WatchVisit*>(data);
  auto* ref = dynamic_cast<CFileRef*>(entity);
  if (!ref || !visit->active || !visit->active->IsSourceFile(ref)) return 0;
  if (visit->suspend)
    visit->spy->Suspend(ref->GetPathName().c_str());
  else
    visit->spy->Resume(ref->GetPathName().c_str());
  return 0;
}

}  // namespace

// ---- construction

CMrvBuild* CMrvBuild::Create() {
  CMrvBuild* tool = new CmnRefCountImpl_T<CMrvBuild>();
  // The workbench takes its reference on the environment; the creator adds the tool's first.
  if (IAtelerTcl* tcl = WkxGetAtelerTclInterface()) tcl->AddEnv(tool);
  tool->m_pWndInterp = std::make_unique<CTclWndInterp>(tool);
  tool->m_pDialogs = std::make_unique<CScriptDialogPackage>(tool);
  // The command keeps the tool as a bare pointer and has no delete procedure; it ends with the
  // interpreter, which the destructor deletes. It is registered before settings.tcl is sourced, so
  // that script can already call it.
  Tcl_CreateObjCommand(tool->m_pInterp, "Settings", &CMrvBuild::SettingsCommand, tool, nullptr);
  EvalInBuildInterp("source [file join $::ScriptsDirectory gui settings settings.tcl]");
  return tool;
}

CMrvBuild::CMrvBuild() {
  BuildState& state = State();
  state.name = "Build";
  state.tool = this;
  // Tcl wants this call before the first interpreter is created; Tcl_Init may use the executable's
  // location to find the script library.
  Tcl_FindExecutable(plat::path::ExecutablePath().c_str());
  m_pInterp = Tcl_CreateInterp();
  Tcl_Init(m_pInterp);
}

CMrvBuild::~CMrvBuild() {
  BuildState& state = State();
  // Outside a build OnBuildEnd has already put the hook back, so it is restored here only while a
  // project is still being built.
  if (m_pProject) pfnTclApiOutput = state.savedHook;
  state.host.reset();
  // Cleared before the list that owns the launcher, so that it does not dangle.
  state.current = nullptr;
  state.launchers.clear();
  if (state.running == this) state.running = nullptr;
  if (state.tool == this) state.tool = nullptr;
  // Its commands leave the interpreter before the interpreter goes.
  m_pWndInterp.reset();
  m_pDialogs.reset();
  Tcl_DeleteInterp(m_pInterp);
}

HRESULT CMrvBuild::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  // IUnknown is answered through the IStdTool base, so that asking for it gives the same pointer
  // each time, as COM's identity rule demands.
  if (iid == IID_IStdTool || iid == IID_IUnknown)
    return HostAnswer(static_cast<IStdTool*>(this), object);
  if (iid == IID_IStdTclEnv) return HostAnswer(static_cast<IStdTclEnv*>(this), object);
  *object = nullptr;
  return E_NOINTERFACE;
}

IStdTclEnv* CMrvBuild::GetBuildTclEnv() {
  CMrvBuild* tool = State().tool;
  return tool ? static_cast<IStdTclEnv*>(tool) : nullptr;
}

// Null until the first build. Each build replaces the host, so a caller must not keep the pointer
// from one build to the next.
CMvBuildCmn* CMrvBuild::GetBuildHost() { return State().host.get(); }

void CMrvBuild::SetOutputTab(int tab) { State().outputTab = tab; }
int CMrvBuild::GetOutputTab() { return State().outputTab; }

std::string CMrvBuild::GetIcon() const { return MrvResource("129.png"); }

const std::vector<int>& CMrvBuild::GetToolButtons(int (*translate)(int command)) {
  static constexpr int kCommands[] = {32787, 32789, 32804, 0, 32788, 32790};
  // The vector is a member refilled on each call, so an earlier returned reference shows the new
  // content. The 0 inside the table passes through translate like the commands; the closing 0 does
  // not. Six table entries give seven in the result.
  m_buttons.clear();
  for (const int command : kCommands) m_buttons.push_back(translate ? translate(command) : command);
  m_buttons.push_back(0);
  return m_buttons;
}

// ---- settings

int CMrvBuild::SettingsCommand(void* data, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
  // The count includes the command's own name, so 2 means exactly one argument, the list.
  if (objc != 2) return TclUsage(interp, "Settings", " <list of page_ns>");
  int count = 0;
  Tcl_Obj** elements = nullptr;
  if (Tcl_ListObjGetElements(interp, objv[1], &count, &elements) != TCL_OK) return TCL_ERROR;
  auto* tool = static_cast<CMrvBuild*>(data);
  // The element array belongs to the list object, so the names are copied. They are added to those
  // of earlier calls.
  for (int i = 0; i < count; ++i) tool->m_pageNames.emplace_back(Tcl_GetString(elements[i]));
  return TCL_OK;
}

std::vector<std::string> CMrvBuild::GetSettingsPageNames(IStdModel* project) {
  std::string id;
  GetModelTclId(project, id);
  std::vector<std::string> pages;
  GetSettingsPages("settings::get_pages " + TclWord(id), pages);
  return pages;
}

void CMrvBuild::CreateSettingsPages(IStdModel* project, IStdPageCollector* receiver) {
  if (!receiver) return;
  for (const std::string& ns : GetSettingsPageNames(project)) {
    auto* page = new CPageTcl(this, ns);
    page->SetWndInterp(m_pWndInterp.get());
    page->SetInstance(MrvInstance());
    // The receiver holds the page from now on.
    page->AddRef();
    receiver->AddPage(page);
    page->Release();
  }
}

// ---- builds

int CMrvBuild::Build(PrjProjectModel* project, bool rebuild) {
  // A second build would delete the build host that the running tool still calls back into.
  if (m_pProject || !project) return 0;
  BuildState& state = State();
  state.running = this;
  m_pProject = project;
  state.cancelled = false;
  // The guard above ensures that the last build has put its hook back, so this does not save
  // OnTclOutput as its own predecessor.
  state.savedHook = pfnTclApiOutput;
  pfnTclApiOutput = &CMrvBuild::OnTclOutput;
  IAteler* ateler = WkxGetAtelerInterface();
  if (state.outputTab == 0) {
    if (IAtelerOutput* output = WkxGetAtelerOutputInterface())
      if (IAtelerOutputWindow* window = output->GetOutputWindow())
        state.outputTab = window->FindTab(state.name.c_str());
  }
  if (ateler) ateler->BeginOutput("");
  WatchSources(true);

  // Reset first, so that the old host is gone before the new one is constructed; assignment alone
  // would let both exist for a moment.
  state.host.reset();
  state.host = std::make_unique<CMvBuildCmn>(nullptr);
  state.host->SetReloadProc(&CMrvBuild::OnReload, this);
  // This callback takes no data argument, which is why RunTool looks up its owner in BuildState.
  state.host->SetExecProc(&CMrvBuild::RunTool);
  state.host->SetNotifyEndProc(&CMrvBuild::OnBuildEnd, this);
  state.host->SetNotifyProjectModified(&CMrvBuild::OnProjectModified, this);
  CProject* built = ProjectOf(project);
  if (IStdModels* projects = ateler ? ateler->GetProjects() : nullptr) {
    // The project to build is skipped here and set last. With A, B and C open and B being built,
    // the host receives A, C, B.
    for (int i = 0; i < projects->GetCount(); ++i) {
      CProject* other = ProjectOf(dynamic_cast<PrjProjectModel*>(projects->Item(i)));
      if (other && other != built) state.host->SetProject(other);
    }
  }
  state.host->SetProject(built);
  if (rebuild) state.host->EvalString(u"set ::RebuildAll 1");
  CheckFailure(state.host->EvalAction(u"build"));
  return 1;
}

// Ends the build after a script error, since no further callback would do so. While a tool is
// still running it does nothing, because OnProcessFinished will come and check again. Once the
// build has ended, m_pProject is null and later errors are ignored. The 0 given to OnBuildEnd
// skips reloading the results.
void CMrvBuild::CheckFailure(int code) {
  BuildState& state = State();
  if (code == TCL_OK || !m_pProject || !state.host) return;
  if (state.current && state.current->IsRunning()) return;
  WriteTab(state.name.c_str(), Tcl_GetStringResult(state.host->GetInterp()));
  OnBuildEnd(this, 0);
}

// Returns 0 when the process was started and 1 when it was not. A launcher that fails to start is
// destroyed here and never enters the list.
int CMrvBuild::RunTool(const char16_t* commandLine) {
  BuildState& state = State();
  // One tool at a time, as for mvbuild: Stop could not reach a second one.
  if (!state.running || (state.current && state.current->IsRunning())) return 1;
  auto launcher = std::make_unique<CProcessLauncher>(state.running);
  if (!launcher->GoArgv(mvmake::SplitCommandLine(AString(commandLine ? commandLine : u"")), nullptr,
                        1, 1))
    return 1;
  // Taken before the move, which leaves launcher empty.
  state.current = launcher.get();
  state.launchers.push_back(std::move(launcher));
  return 0;
}

void CMrvBuild::OnOutputLine(const char16_t* line) {
  CheckFailure(CallInHost(CMvBuildCmn::ScriptProc::kOutput, AString(line ? line : u"")));
}

void CMrvBuild::OnErrorLine(const char16_t* line) {
  CheckFailure(CallInHost(CMvBuildCmn::ScriptProc::kErrput, AString(line ? line : u"")));
}

void CMrvBuild::OnProcessFinished(int code) {
  BuildState& state = State();
  // Cleared before the script procedure runs, because that procedure may ask for the next tool and
  // RunTool refuses while the current one runs.
  state.current = nullptr;
  CHostLoop::Instance().Post(&PruneLaunchers);
  CheckFailure(CallInHost(CMvBuildCmn::ScriptProc::kFinished,
                          state.cancelled ? std::string("cancel") : std::to_string(code)));
}

int CMrvBuild::Stop(bool flag) {
  if (!flag) return 0;
  BuildState& state = State();
  // Set before Kill, so that the end reported for the killed process is already seen as a cancel,
  // whenever it arrives.
  state.cancelled = true;
  if (state.current) {
    state.current->Kill();
    state.current = nullptr;
  }
  WriteOutput(state.name + " canceled by user.");
  return 0;
}

void CMrvBuild::OnTclOutput(int, const char* text) {
  if (State().running) WriteOutput(text ? text : "");
}

int CMrvBuild::OnReload(void* data) {
  static_cast<CMrvBuild*>(data)->ReloadResults();
  if (IAtelerOutput* output = WkxGetAtelerOutputInterface())
    if (IAtelerOutputWindow* window = output->GetOutputWindow())
      window->SelectTab(State().outputTab);
  if (IAteler* ateler = WkxGetAtelerInterface()) ateler->BeginOutput("");
  return 0;
}

void CMrvBuild::ReloadResults() {
  // Stays null when the project has no matching data model, and the host is then given null. With
  // several matching models the last one's root wins.
  CMvApiBase* api = nullptr;
  CProject* project = ProjectOf(m_pProject);
  if (PrjDataModel* record = project ? PrjDataModel::FromEntity(project) : nullptr) {
    int position = record->GetFirstDataModelPosition();
    while (position) {
      IStdDataModel* model = record->GetNextDataModel(position);
      if (!model || model->GetDataKind() != MrvDataModel::m_nDataKind) continue;
      auto* data = dynamic_cast<MrvDataModel*>(model);
      if (!data) continue;
      data->Reload();
      // Fetched after Reload, so that the host gets the root as the reload left it.
      api = data->GetApiRoot();
    }
  }
  if (CMvBuildCmn* host = State().host.get()) host->SetMorvane(api);
}

void CMrvBuild::OnBuildEnd(void* data, int flag) {
  auto* tool = static_cast<CMrvBuild*>(data);
  // Makes a second call harmless, for instance when the host reports the end and CheckFailure then
  // finds an error.
  if (!tool->m_pProject) return;
  IAteler* ateler = WkxGetAtelerInterface();
  if (ateler) ateler->EndOutput();
  if (IAtelerCommand* commands = WkxGetAtelerCommandInterface()) commands->RefreshCommands();
  // Reloading and resuming the spy both read m_pProject, so they come before it is cleared.
  if (flag) tool->ReloadResults();
  tool->WatchSources(false);
  tool->m_pProject = nullptr;
  pfnTclApiOutput = State().savedHook;
  if (ateler) ateler->SaveAllDocuments(2);
}

void CMrvBuild::OnProjectModified(void* data) {
  PrjProjectModel* project = static_cast<CMrvBuild*>(data)->m_pProject;
  void* face = nullptr;
  // A successful query hands over a reference, released below. The void pointer may be cast only
  // to the interface that was asked for.
  if (!project || project->QueryInterface(IID_IStdEditableModel, &face) != S_OK) return;
  static_cast<IStdEditableModel*>(face)->SetModifiedFlag(1);
  static_cast<IStdEditableModel*>(face)->Release();
}

void CMrvBuild::WatchSources(bool suspend) {
  CMvApiBase* api = MrvDataModel::GetApiBase(m_pProject);
  IAtelerSpy* spy = WkxGetAtelerSpyInterface();
  // The spy is left alone unless the module test is active, and also for projects in the language
  // ada.
  if (!api || !spy || !api->ModuleActivated(u"test")) return;
  SString language;
  api->GetProjectStringProp(u"api::get_project_language ", language);
  if (language == u"ada") return;
  WatchVisit visit{MrvDataModel::GetActiveApiBase(), spy, suspend};
  ProjectOf(m_pProject)->MapFileRefs(&VisitFileRef, &visit);
}

// ---- the viewer and the coverage checker

int CMrvBuild::StartViewer(PrjProjectModel* project) {
  StartProgram(project, "mvresults", "Mvresults");
  return 0;
}

int CMrvBuild::StartCoverageChecker(PrjProjectModel* project) {
  StartProgram(project, "mvcover", "Mvcover");
  return 0;
}

// Starts a program that belongs to no build: its launcher has no owner and never becomes current,
// so Stop does not reach it. A failed save only brings up a warning and the program starts all the
// same, on the files as they are on disk.
void CMrvBuild::StartProgram(PrjProjectModel* project, const char* program, const char* title) {
  CProject* target = ProjectOf(project);
  if (!target) return;
  IAteler* ateler = WkxGetAtelerInterface();
  if (ateler && !ateler->SaveAllDocuments(8)) {
    if (winkit::DialogDriver* dialogs = WkxGetDialogDriver())
      winkit::AskMessage(
          *dialogs, "Morvane",
          std::string("Warning: Could not save all documents. Starting ") + title + "...",
          winkit::kOk);
  }
  // The program and the project file as two arguments: no quoting, no length limit.
  const std::string path =
      plat::path::Join(plat::path::Join(plat::path::InstallDir(), "bin"), program);
  PruneLaunchers();
  auto launcher = std::make_unique<CProcessLauncher>(nullptr);
  if (!launcher->GoArgv({path, AString(target->GetPathName())}, nullptr, 0, 0)) {
    WriteTab("MRV", "Could not start " + path + ": " + launcher->Error());
    return;
  }
  State().launchers.push_back(std::move(launcher));
}
