/*
 * Connects one host project to an analysis root (CMvApiBase) and carries it through load, update,
 * reload and unload. MrvDataModel owns the root and holds a counted MrvAppModel built on it; the
 * two are made together in MakeApiRoot and dropped together in Unload. The data server holds the
 * list of loaded data models, which the static lookups at the end search, and a global count of
 * model references. During a load or update, errors are collected in a COutputErrorContext and
 * written to the server's output once the work is done.
 */
#include "mvplugin/datamodel.h"

#include <QApplication>
#include <optional>
#include <string>

#include "hostcommon/ateler.h"
#include "hostcommon/commands.h"
#include "hostproj/project.h"
#include "mvdata/apibase.h"
#include "mvdata/dynamicfile.h"
#include "mvdata/morvanereflect.h"
#include "mvdata/project.h"
#include "mvdata/qualitymodelfile.h"
#include "mvplugin/dataserver.h"
#include "mvplugin/filedatamodels.h"
#include "mvplugin/objectmodels.h"
#include "mvplugin/preferences.h"
#include "mvplugin/qualitymodels.h"
#include "mvplugin/tclglue.h"
#include "nubbase/format.h"
#include "platform/format.h"
#include "platform/path.h"
#include "platform/settings.h"
#include "tclbridge/tclbridge.h"
#include "winkit/cursors.h"
#include "winkit/dialog_driver.h"

// Zero means not registered yet: the first constructor to run registers the kind, and later
// instances reuse the number.
int MrvAppModel::m_nKind = 0;
int MrvDataModel::m_nDataKind = 0;
// Shared by all data models. Reload raises it around its Load so that LoadProject doesn't offer
// the conversion again.
int MrvDataModel::bNoMigration = 0;

namespace {

// Below this version a project's settings need converting.
constexpr int kConvertedVersion = 620;
// The process switch of loading progress and diagnostics output.
constexpr int kVerboseSwitch = 2;

// The wait cursor while the call runs, when there is an application to show it.
class BusyCursor {
 public:
  BusyCursor() {
    // qobject_cast gives null both when no application exists and when it is a plain
    // QCoreApplication, so a run without a GUI leaves the optional empty.
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) m_cursor.emplace();
  }

 private:
  std::optional<winkit::WaitCursor> m_cursor;
};

// UTF-8 path for output text; a null project gives an empty string.
std::string PathOf(const CProject* project) {
  return project ? nub::ToUtf8(project->GetPathName()) : std::string();
}

// "MetricsFile" of the results key, from the machine's settings alone.
void SetMetricsFile() {
  const plat::SettingsStore machine(plat::SettingsStore::Instance().MachineFile(), "");
  const std::optional<std::string> file =
      machine.Get("SOFTWARE\\Harlund\\Morvane\\6.6\\Ref", "MetricsFile");
  // Without the setting, m_AliPath keeps its current value.
  if (!file) return;
  std::string path = *file;
  // A relative value is taken from the executable's folder, not the working directory: with the
  // program in C:\app\bin, conf\m.txt becomes C:\app\bin\conf\m.txt.
  if (!plat::path::IsAbsolute(path))
    path = plat::path::Join(plat::path::DirName(plat::path::ExecutablePath()), path);
  CMvApiBase::m_AliPath = SPathName(nub::FromUtf8(path));
}

bool AskConversion(const CProject* project) {
  winkit::DialogDriver* dialogs = WkxGetDialogDriver();
  // With no dialog driver nobody can be asked, which counts as a no, so the project loads
  // unconverted.
  if (!dialogs) return false;
  winkit::Question question = winkit::Question::Of(winkit::QuestionKind::kMessage, "Morvane");
  question.text = plat::Format(
      "The project %s needs to be converted to the new format.\nIf you do not convert it, you "
      "will be able to build the project and to view results but settings will not be "
      "accessible.\n\nDo you want to convert it ?",
      PathOf(project).c_str());
  question.buttons = winkit::kYesNo;
  return dialogs->Ask(question).button == winkit::kIdYes;
}

}  // namespace

std::string MrvGetModelTclId(IStdModel* model) {
  std::string id;
  GetModelTclId(model, id);
  return id;
}

// ---- error reporting

void COutputErrorContext::FlushError(CError* error) {
  // While collecting, errors go to the base class's buffer; afterwards they are printed at once
  // and counted. m_nErrors therefore covers printed errors only, and grows even when there is no
  // server to print to.
  if (m_bCollecting) {
    CBufferErrorContext::FlushError(error);
    return;
  }
  // The text is passed as an argument to "%s", so percent signs in an error message are not read
  // as format directives.
  if (CMrvDataServer* server = GetMrvDataServer())
    server->PrintOutput(0, "%s", nub::ToUtf8(error ? error->GetText() : SString()).c_str());
  ++m_nErrors;
}

void COutputErrorContext::FlushMessage(const char16_t* text) {
  if (m_bCollecting) {
    CBufferErrorContext::FlushMessage(text);
    return;
  }
  // Messages are printed like errors but leave m_nErrors alone.
  if (CMrvDataServer* server = GetMrvDataServer())
    server->PrintOutput(0, "%s", nub::ToUtf8(text ? text : u"").c_str());
}

void COutputErrorContext::WriteCollected() {
  // Must come before the loop: FlushError would otherwise send each error back to the buffer
  // instead of printing it.
  m_bCollecting = false;
  // Restarts from the first error on each pass, because the previous one has been unlinked and
  // deleted. Unlinking comes before the delete so that the list never holds a dead pointer.
  while (void* position = GetFirstErrorPosition()) {
    CError* error = GetNextError(position);
    UnlinkError(error);
    FlushError(error);
    delete error;
  }
}

// Installs a context as the current one for a scope and puts the earlier one back at the end.
// Nested instances must end in reverse order, and the context must outlive this object; callers
// get that by declaring the context first.
CPushErrorContext::CPushErrorContext(CErrorContext* context) : m_pSaved(_VgxCurrentErrorCtx) {
  _VgxCurrentErrorCtx = context;
}

CPushErrorContext::~CPushErrorContext() { _VgxCurrentErrorCtx = m_pSaved; }

// ---- the application model

MrvAppModel::MrvAppModel(CMvApiBase* root) : TsoModel(root) {
  if (m_nKind <= 0) m_nKind = RegisterKind("mrvapi app model");
  SetKind(m_nKind);
}

MrvAppModel::~MrvAppModel() { CloseAllObservers(); }

unsigned long MrvAppModel::AddRef() {
  // Each reference is counted twice, on the model and on the server, so AddRef and Release must
  // stay symmetrical.
  if (CMrvDataServer* server = GetMrvDataServer()) server->AddModelRef();
  return TsoModel::AddRef();
}

unsigned long MrvAppModel::Release() {
  // The server's count is given back first, since the base Release may destroy this object.
  if (CMrvDataServer* server = GetMrvDataServer()) server->ReleaseModelRef();
  return TsoModel::Release();
}

// Finds the owner by comparing app model pointers in the loaded list, so a data model taken out by
// Deconnect is not found.
IStdDataModel* MrvAppModel::GetDataModel() {
  CMrvDataServer* server = GetMrvDataServer();
  if (!server) return nullptr;
  for (MrvDataModel* model : server->GetLoaded())
    if (model->GetAppModel() == this) return model;
  return nullptr;
}

IStdTclServer* MrvAppModel::GetTclServer() { return GetMrvDataServer(); }

int MrvAppModel::GetTclRtti() const { return TclReflect_KindOfApiRoot(1); }

// ---- the project data model

MrvDataModel::MrvDataModel(PrjDataModel* model) : TsoDataModel(model) {
  if (m_nDataKind <= 0) m_nDataKind = RegisterDataKind("mrv model");
  // The construction's count; the destructor gives it back, so the count can reach zero again.
  if (CMrvDataServer* server = GetMrvDataServer()) server->AddModelRef();
  MakeApiRoot();
}

MrvDataModel::~MrvDataModel() {
  CloseAllObservers();
  MrvFileDataModel::ForgetProjectDataModel(this);
  CMrvDataServer* server = GetMrvDataServer();
  // Leaves the loaded list before the teardown, so the static lookups can't return a
  // half-destroyed model.
  if (server) server->RemoveLoaded(this);
  Unload();
  // Does nothing if Unload has already released the app model, as the pointer is then null.
  ReleaseAppModel();
  if (server) server->ReleaseModelRef();
  if (m_pPreferences) m_pPreferences->Release();
}

HRESULT MrvDataModel::QueryInterface(REFIID iid, void** object) {
  const HRESULT answer = TsoDataModel::QueryInterface(iid, object);
  // Only E_NOINTERFACE passes the request on to the second base; success or any other failure is
  // returned as it is.
  if (answer != E_NOINTERFACE) return answer;
  return TsoDefModel::QueryInterface(iid, object);
}

unsigned long MrvDataModel::AddRef() {
  if (CMrvDataServer* server = GetMrvDataServer()) server->AddModelRef();
  return TsoDataModel::AddRef();
}

unsigned long MrvDataModel::Release() {
  if (CMrvDataServer* server = GetMrvDataServer()) server->ReleaseModelRef();
  return TsoDataModel::Release();
}

// Goes from the data model's record to its project model to the entity, giving null if a link is
// missing.
CProject* MrvDataModel::GetProject() const {
  PrjDataModel* record = GetPrjDataModel();
  PrjProjectModel* project = record ? record->GetProjectModel() : nullptr;
  return project ? project->GetObjectW() : nullptr;
}

// Expects the previous pair to be gone, because the raw m_pAppModel is overwritten without a
// release. Reload calls Unload first for that reason.
void MrvDataModel::MakeApiRoot() {
  m_pApiBase = std::make_unique<CMvApiBase>(GetProject());
  CMvApiBase::InitFlags(kVerboseSwitch, false);
  m_pAppModel = new MrvAppModel(m_pApiBase.get());
  // The reference behind the raw member pointer; ReleaseAppModel gives it back.
  m_pAppModel->AddRef();
}

void MrvDataModel::ReleaseAppModel() {
  // The member is cleared before the release, so code reached from Release sees no app model and a
  // second call is harmless.
  MrvAppModel* model = m_pAppModel;
  m_pAppModel = nullptr;
  if (model) model->Release();
}

// Returns 0 when the root has build data for the project and -1 otherwise. The outcome comes from
// the build state after loading, not from LoadProject's return value.
int MrvDataModel::Load() {
  BusyCursor wait;
  COutputErrorContext errors;
  CPushErrorContext push(&errors);
  PrjDataModel* record = GetPrjDataModel();
  CProject* project = GetProject();
  // These checks return before BeginOutput, so no output block is left open.
  if (!record || record->GetSubKind() != 5 || !project) return -1;
  // Unloaded and not reloaded: nothing to load into.
  if (!m_pApiBase) return -1;
  CMrvDataServer* server = GetMrvDataServer();
  const std::string path = PathOf(project);
  if (server)
    server->BeginOutput(plat::Format("Loading project \"%s\":", path.c_str()).c_str(), "MRV");
  IAtelerSpy* spy = WkxGetAtelerSpyInterface();
  // A copy of the path, so Suspend and Resume get the same name whatever happens to the project in
  // between.
  const std::u16string file = project->GetPathName();
  if (spy) spy->Suspend(file.c_str());
  LoadProject(project);
  if (spy) spy->Resume(file.c_str());
  int result = 0;
  if (m_pApiBase->GetProjectBuildState(project, nullptr) == CMvApiBase::kNoData) {
    result = -1;
  } else {
    SPathName log;
    if (m_pApiBase->GetProjectBuildLog(project, log) && server)
      server->PrintOutput(0, "Last build log available in:\n%s: Double click to open.\n",
                          nub::ToUtf8(log).c_str());
  }
  // Written before the closing status line, so the errors appear above it. From here on, new
  // errors print immediately.
  errors.WriteCollected();
  if (server) {
    if (result == 0)
      server->PrintOutput(0, "Project \"%s\" loaded.", path.c_str());
    else
      server->PrintOutput(0, "No Data loaded for project \"%s\".", path.c_str());
    server->WriteOutput(" ");
  }
  // Done even when no data was found, so the project's options are still offered.
  AddPreferences();
  if (server) server->EndOutput();
  return result;
}

void MrvDataModel::AddPreferences() {
  CMrvDataServer* server = GetMrvDataServer();
  CMrvOptionServer* options = server ? server->GetOptionServer() : nullptr;
  PrjDataModel* record = GetPrjDataModel();
  TsoOptionManagers* managers =
      options && record ? options->GetOptionManagers(record->GetProjectModel()) : nullptr;
  if (!managers) return;
  // One manager for the data model's life: a reload keeps the project's options as they are.
  if (!m_pPreferences) {
    // The member keeps its own reference until the destructor, so the manager survives Unload and
    // Reload.
    m_pPreferences = new CMorvanePreferencesManager;
    m_pPreferences->AddRef();
  }
  managers->Add(m_pPreferences);
}

int MrvDataModel::LoadProject(CProject* project) {
  // Unloaded and not reloaded: no root to load into.
  if (!m_pApiBase) return -1;
  if (!GetMrvDataServer()) return 0;
  SetMetricsFile();
  // The tests run from left to right and the question comes last, so the user is asked only if the
  // other three hold. A project at version 610 is asked about on a first load with the rule module
  // active, but not at 620 or during Reload.
  if (CMvApiBase::GetProjectVersion(project) < kConvertedVersion && bNoMigration == 0 &&
      m_pApiBase->ModuleActivated(u"rule") && AskConversion(project)) {
    const std::string id = MrvGetModelTclId(PrjModel::FromEntity(project));
    // The script runs before the root loads the project. Braces keep the id a single Tcl word with
    // no substitution, while $ScriptsDirectory is left for Tcl to expand.
    if (IAtelerTcl* tcl = WkxGetAtelerTclInterface())
      tcl->Eval(0, plat::Format("source [file join $ScriptsDirectory gui migrate.tcl] ; "
                                "migrate::migrate {%s}",
                                id.c_str())
                       .c_str());
  }
  m_pApiBase->LoadProject(project);
  RecordRefDataModel();
  if (m_pApiBase->ModuleActivated(u"test")) RecordDynDataModels(project);
  // Observers are told last, once the root is filled and the file links are recorded.
  TsoDefModel::UpdateAllObservers(nullptr, nullptr);
  return 0;
}

void MrvDataModel::RecordRefDataModel() {
  auto* ref = dynamic_cast<MrvRefDataModel*>(m_pRefDataModel);
  if (!ref || !m_pApiBase) return;
  // The wrapper is made when missing: the file's editability rests on this link.
  auto* wrapper = MrvWrapAs<MrvQualityModelFileModel>(GetFirstQualityModelFile(m_pApiBase.get()));
  if (wrapper) wrapper->SetFileDataModel(ref);
}

namespace {

struct DynRecording {
  CMvApiBase* api;
};

// The data models of the dynamic-results kind of one file reference, recorded in the wrapper of
// the dynamic file of that path; none when the results have no such file.
long RecordDynOfFileRef(CEntity* entity, void* data) {
  auto* ref = dynamic_cast<CFileRef*>(entity);
  PrjDataModel* record = ref ? PrjDataModel::FromEntity(ref) : nullptr;
  if (!record) return 0;
  CMvApiBase* api = static_cast<DynRecording*>(data)->api;
  int position = record->GetFirstDataModelPosition();
  while (position) {
    auto* dyn = dynamic_cast<MrvDynDataModel*>(record->GetNextDataModel(position));
    // Skips other kinds of data model. GetNextDataModel has already moved the position on, so the
    // loop still advances.
    if (!dyn || dyn->GetDataKind() != MrvDynDataModel::m_nKind) continue;
    CMvDynamicFile* file = FindFirstDynamicFile(api, ref->GetPathName().c_str());
    // The path is the same for all data models of this reference, so one failed search settles the
    // rest.
    if (!file) break;
    if (auto* wrapper = MrvWrapAs<MrvDynamicFileModel>(file)) wrapper->SetFileDataModel(dyn);
  }
  return 0;
}

}  // namespace

void MrvDataModel::RecordDynDataModels(CProject* project) {
  // Lives on the stack, so the callback may use it only while MapFileRefs runs.
  DynRecording recording{m_pApiBase.get()};
  if (project) project->MapFileRefs(&RecordDynOfFileRef, &recording);
}

// Returns -1 in every case, and can be called again: without an app model the teardown is skipped.
int MrvDataModel::Unload() {
  BusyCursor wait;
  if (IAtelerSelection* selection = WkxGetAtelerSelectionInterface()) selection->Reset(1);
  CMrvDataServer* server = GetMrvDataServer();
  if (server) server->BeginOutput("", nullptr);
  if (m_pAppModel) {
    auto* command = new TsoDeleteCmd(m_pAppModel, nullptr);
    // The command is reference counted, and this reference keeps it alive through Execute; the
    // Release below gives it up.
    command->AddRef();
    command->Execute();
    command->Release();
    ReleaseAppModel();
    // The root goes last because the app model was built on a raw pointer to it.
    m_pApiBase.reset();
  }
  if (server) server->EndOutput();
  return -1;
}

// Load refuses to run without a root, so a new one is made between Unload and Load. The result is
// that of Load.
int MrvDataModel::Reload() {
  Unload();
  bNoMigration = 1;
  MakeApiRoot();
  const int result = Load();
  bNoMigration = 0;
  return result;
}

int MrvDataModel::Update(PrjProjectModel* project) {
  BusyCursor wait;
  COutputErrorContext errors;
  CPushErrorContext push(&errors);
  CMrvDataServer* server = GetMrvDataServer();
  // The argument only selects the project named in the output; the update itself works on this
  // model's own root.
  CProject* entity = project ? project->GetObjectW() : GetProject();
  const std::string path = PathOf(entity);
  if (server)
    server->BeginOutput(
        plat::Format("Updating loaded modules for project \"%s\":", path.c_str()).c_str(), "MRV");
  if (m_pApiBase) m_pApiBase->UpdateProject();
  errors.WriteCollected();
  if (server) {
    server->PrintOutput(0, "Project \"%s\" loaded modules updated.", path.c_str());
    server->WriteOutput(" ");
  }
  RecordRefDataModel();
  if (server) {
    server->RefreshQualityPane();
  }
  TsoDefModel::UpdateAllObservers(nullptr, nullptr);
  if (server) server->EndOutput();
  return 0;
}

// Only takes the model off the loaded list; its root and app model stay, so Reconnect can restore
// it without loading again.
void MrvDataModel::Deconnect() {
  if (CMrvDataServer* server = GetMrvDataServer()) server->RemoveLoaded(this);
}

void MrvDataModel::Reconnect() {
  CMrvDataServer* server = GetMrvDataServer();
  if (!server) return;
  server->AddLoaded(this);
  server->OnProjectChanged(GetProject(), false);
}

CMvProject* MrvDataModel::GetMrvProject() const {
  if (!m_pApiBase) return nullptr;
  // A zero position means the root holds no project; otherwise the first one is returned.
  MvPosition position = m_pApiBase->GetFirstProjectPosition();
  return position ? m_pApiBase->GetNextProject(position) : nullptr;
}

int MrvDataModel::IsAvailable(const char16_t* module) const {
  return m_pApiBase && m_pApiBase->IsModuleLoaded(module) ? 1 : 0;
}

// ---- lookups

CMvApiBase* MrvDataModel::GetApiBase(CProject* project) {
  CMrvDataServer* server = GetMrvDataServer();
  if (!project || !server) return nullptr;
  for (MrvDataModel* model : server->GetLoaded())
    if (model->GetProject() == project) return model->GetApiRoot();
  return nullptr;
}

CMvApiBase* MrvDataModel::GetApiBase(PrjProjectModel* project) {
  return project ? GetApiBase(project->GetObjectW()) : nullptr;
}

MrvDataModel* MrvDataModel::GetDataModel(PrjProjectModel* project) {
  CMrvDataServer* server = GetMrvDataServer();
  if (!project || !server) return nullptr;
  for (MrvDataModel* model : server->GetLoaded()) {
    PrjDataModel* record = model->GetPrjDataModel();
    // Compares project models rather than entities, and skips models that have no record.
    if (record && record->GetProjectModel() == project) return model;
  }
  return nullptr;
}

// Goes from the host's active project to its entity and then to the loaded model's root; a gap at
// any step gives null.
CMvApiBase* MrvDataModel::GetActiveApiBase() {
  IAteler* ateler = WkxGetAtelerInterface();
  PrjProjectModel* active = ateler ? ateler->GetActiveProject() : nullptr;
  return active ? GetApiBase(active) : nullptr;
}
