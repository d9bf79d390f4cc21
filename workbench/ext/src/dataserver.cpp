/*
 * Joins the extension to the workbench: it makes data models for projects and their results files,
 * shows and removes panes as projects come and go, registers components and answers Tcl.
 * InitExtension is a first, small registration; Start makes the images, components and hooks; a
 * flag in the shared state lets each act once. The hooks change panes at once but only queue
 * reloads, which OnIdle carries out together with the waiting observers' refresh. The list of
 * loaded data models ties this together as plain pointers, so a model that ends has to leave it
 * through RemoveLoaded.
 */
#include "mvplugin/dataserver.h"

#include <tcl.h>

#include <algorithm>
#include <cstdarg>
#include <string>
#include <string_view>
#include <utility>

#include "hostcommon/commands.h"
#include "hostcommon/component.h"
#include "hostcommon/project.h"
#include "hostproj/project.h"
#include "mvdata/apibase.h"
#include "mvdata/dynamicfile.h"
#include "mvdata/morvanereflect.h"
#include "mvdata/qualitymodelfile.h"
#include "mvplugin/buildtool.h"
#include "mvplugin/cmdserver.h"
#include "mvplugin/datamodel.h"
#include "mvplugin/editors.h"
#include "mvplugin/extension.h"
#include "mvplugin/filedatamodels.h"
#include "mvplugin/mapfileserver.h"
#include "mvplugin/objectmodels.h"
#include "mvplugin/panes.h"
#include "mvplugin/preferences.h"
#include "mvplugin/propserver.h"
#include "mvplugin/qualitymodels.h"
#include "mvplugin/tclglue.h"
#include "mvplugin/wrappers.h"
#include "nubbase/format.h"
#include "nubbase/pathname.h"
#include "platform/format.h"
#include "platform/path.h"
#include "tclbridge/tclbridge.h"

namespace {

// The first server constructed; its own destructor clears the pointer. Later servers do not
// replace it, and the hooks return early while it is null.
CMrvDataServer* g_server = nullptr;

// Holds plain pointers without references. An observer that ends while listed must be taken out
// with MrvForgetRefresh, since OnIdle calls through these pointers.
std::vector<IStdObserver*>& AwaitingRefresh() {
  static std::vector<IStdObserver*> observers;
  return observers;
}

// Those being told at idle time.
std::vector<IStdObserver*>& TellingRefresh() {
  static std::vector<IStdObserver*> observers;
  return observers;
}

// The strip's images that serve as command images, in the order of the data server's fields.
constexpr int kCommandImageOffsets[10] = {13, 12, 14, 15, 16, 17, 23, 18, 19, 21};

void Registered(const std::string& what) { MrvState().registrations.push_back(what); }

// The ident is noted before the call, so the list of registrations shows what was attempted,
// whatever AddComponent answers.
int RegisterComponent(IAtelerRegistration* registration, IStdComponent* component) {
  Registered(component->GetIdent());
  return registration->AddComponent(component);
}

// "RegisterObjectIcon <kind> <icon-file>": the icon joins the workbench's images and becomes the
// image of generic objects of that kind.
int RegisterObjectIcon(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
  // Tcl counts the command name as a word, so two arguments make an objc of 3.
  if (objc != 3) return TclUsage(interp, "RegisterObjectIcon", " <kind> <icon-file>");
  IAtelerImage* images = WkxGetAtelerImageInterface();
  // A missing image interface and a negative icon index end alike, in TCL_ERROR, before the kind
  // is entered in the map.
  const int index = images ? images->AddIcon(Tcl_GetString(objv[2]), 0) : -1;
  if (index < 0) return TCL_ERROR;
  const std::u16string kind = nub::FromUtf8(Tcl_GetString(objv[1]));
  // Each UTF-16 unit becomes one wchar_t, so a character outside the basic plane stays two units
  // in the key, and a lookup must build its key the same way. Registering a kind again replaces
  // its index.
  MrvState().genericImages[std::wstring(kind.begin(), kind.end())] = index;
  return TCL_OK;
}

// Project hook: a project comes back (1036) or leaves (1035).
void OnProjectUpdate(IStdModel* model, IStdMessage* message) {
  CMrvDataServer* server = GetMrvDataServer();
  auto* project = dynamic_cast<PrjProjectModel*>(model);
  if (!server || !project || !message) return;
  const int kind = message->GetType();
  // Other message kinds are ignored; the flag passed on is true only when the project leaves.
  if (kind == kTsoMsgBack || kind == kTsoMsgLeaves)
    server->OnProjectChanged(project->GetObjectW(), kind == kTsoMsgLeaves);
}

// A results file of the kinds the extension reads (".dyn", ".ref", ".rst", in any case).
bool IsResultsFile(const std::u16string& path) {
  const SPathName name(path);
  // The suffix is compared with its dot. "Run.DYN" gives ".dyn" and matches, while a null suffix
  // becomes an empty text and matches nothing.
  const char16_t* suffix = name.GetSuffix();
  SString lower(suffix ? suffix : u"");
  lower.MakeLower();
  return lower == u".dyn" || lower == u".ref" || lower == u".rst";
}

// File-reference hook: a results file of a project came, went or changed; the project's data
// models reload at the next idle time.
void OnFileRefUpdate(IStdModel* model, IStdMessage* message) {
  CMrvDataServer* server = GetMrvDataServer();
  auto* file = dynamic_cast<PrjFileRefModel*>(model);
  if (!server || !file || !message || file->GetSubKind() != 7) return;
  const int kind = message->GetType();
  if (kind != kTsoMsgBack && kind != kTsoMsgLeaves && kind != kTsoMsgProperties) return;
  CFileRef* ref = file->GetObjectW();
  if (!ref || !IsResultsFile(ref->GetPathName())) return;
  CProject* project = ref->GetProject();
  const std::vector<MrvDataModel*> loaded = server->GetLoaded();
  // QueueReload ignores a model already queued, so five changed files of one project before the
  // next idle time still cost one reload.
  for (MrvDataModel* data : loaded)
    if (data->GetProject() == project) server->QueueReload(data);
}

}  // namespace

// "1000.png" becomes "data/mvplugin/1000.png" under the installation folder. Whether the file
// exists is not checked here.
std::string MrvResource(const char* name) {
  return plat::path::Join(plat::path::Join(plat::path::InstallDir(), "data/mvplugin"), name);
}

// Built on first use and shared by all servers of the process, so the once-only flags in it are
// not tied to one server's lifetime.
MrvExtensionState& MrvState() {
  static MrvExtensionState state;
  return state;
}

// Null before the first server is made and again after it ends, which is why callers test the
// result.
CMrvDataServer* GetMrvDataServer() { return g_server; }

MrvImageStatics& MrvImages() {
  static MrvImageStatics images;
  return images;
}

// The base is the index of the strip's first image: with base 40, criteria gets 45. A negative
// base means there is no strip, and each strip field then becomes -1; plain addition would turn
// base -1 and offset 5 into 4, a valid index of some other image.
void MrvSetImageStatics(int base, int qualityFileIcon) {
  MrvImageStatics& i = MrvImages();
  const auto strip = [base](int offset) { return base < 0 ? -1 : base + offset; };
  i.basicMetric = strip(0);
  i.aliasMetric = strip(1);
  i.classImage = strip(2);
  i.function = strip(3);
  i.language = strip(4);
  i.criteria = strip(5);
  i.factor = strip(6);
  i.statement = strip(7);
  i.branch = strip(8);
  i.category = strip(9);
  i.rule = strip(10);
  i.ruleViolation = strip(11);
  i.dynamicFile = strip(18);
  i.test = strip(19);
  i.metricValues = strip(20);
  i.component = strip(22);
  i.generic = strip(24);
  // These two are fixed indexes, not offsets into the strip, so they are set even when the strip
  // is missing.
  i.application = 1;
  i.module = 3;
  i.qualityModelFile = qualityFileIcon;
}

// The command images stay at -1 until Start computes them. Only the first server becomes the
// global one.
CMrvDataServer::CMrvDataServer() {
  for (int& image : m_commandImages) image = -1;
  if (!g_server) g_server = this;
}

CMrvDataServer::~CMrvDataServer() {
  // Done first, so that the table of servers by kind no longer leads to an object that is being
  // destroyed.
  MrvForgetServer(this);
  // Gives back the references that Start took; the null test skips a component that was not made.
  for (IStdComponent* component :
       {m_pBuild, static_cast<IStdComponent*>(m_pCommandServer), m_pOptionServer})
    if (component) component->Release();
  // The editor manager and the two hooks go with the global server alone; the end of another
  // server leaves them in place.
  if (g_server == this) {
    g_server = nullptr;
    TsoEdManager::DeleteInstance();
    PrjProjectModel::RemoveUao(&OnProjectUpdate);
    PrjFileRefModel::RemoveUao(&OnFileRefUpdate);
  }
  m_pWorker = nullptr;
}

// The object has several interface bases, so each answer needs the cast to the base the caller
// will use. IUnknown is answered through the IStdDataServer base, because COM requires one
// identical pointer for it however it is asked for.
HRESULT CMrvDataServer::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IStdDataServer)
    return HostAnswer(static_cast<IStdDataServer*>(this), object);
  if (iid == IID_IStdTclServer) return HostAnswer(static_cast<IStdTclServer*>(this), object);
  if (iid == IID_IStdHelpContext) return HostAnswer(static_cast<IStdHelpContext*>(this), object);
  if (iid == IID_IStdIdle) return HostAnswer(static_cast<IStdIdle*>(this), object);
  *object = nullptr;
  return E_NOINTERFACE;
}

void* CMrvDataServer::GetInstance() { return MrvInstance(); }

// The results files' data models join with their own work.
IStdDataModel* CMrvDataServer::CreateDataModel(PrjDataModel* model) {
  if (!model) return nullptr;
  // This branch makes a project's own data model. It is listed at once, because the results files
  // handled below look for their project in m_loaded.
  if (model->GetSubKind() == 5) {
    auto* data = new MrvDataModel(model);
    AddLoaded(data);
    OnProjectChanged(data->GetProject(), false);
    return data;
  }
  const std::u16string path = model->GetPath();
  const SPathName file(path);
  const char16_t* suffix = file.GetSuffix();
  SString kind(suffix ? suffix : u"");
  kind.MakeLower();
  if (kind != u".ref" && kind != u".dyn" && kind != u".rst") return nullptr;
  // A results file belongs to the loaded project whose record owns its record. The project's data
  // model must therefore exist first; otherwise the answer is null.
  const auto it = std::find_if(m_loaded.begin(), m_loaded.end(), [model](MrvDataModel* loaded) {
    return loaded->GetPrjDataModel() == model->GetOwner();
  });
  if (it == m_loaded.end()) return nullptr;
  MrvDataModel* project = *it;
  CMvApiBase* api = project->GetApiRoot();
  MrvFileDataModel* data = nullptr;
  // A .ref or .dyn model is also handed to the wrapper of its results object when there is one.
  // Without a wrapper the data model is still made and returned.
  if (kind == u".ref") {
    auto* ref = new MrvRefDataModel(model);
    project->SetRefDataModel(ref);
    if (auto* wrapper = MrvWrapAs<MrvQualityModelFileModel>(GetFirstQualityModelFile(api)))
      wrapper->SetFileDataModel(ref);
    data = ref;
  } else if (kind == u".dyn") {
    auto* dyn = new MrvDynDataModel(model);
    if (auto* wrapper = MrvWrapAs<MrvDynamicFileModel>(FindFirstDynamicFile(api, path.c_str())))
      wrapper->SetFileDataModel(dyn);
    data = dyn;
  } else {
    data = new MrvRstDataModel(model);
  }
  // A plain back pointer, through which the file model later finds the project's results.
  // ForgetProjectDataModel clears it.
  data->SetProjectDataModel(project);
  return data;
}

// Null and repeated models are ignored, so each model is listed once, in the order of loading.
void CMrvDataServer::AddLoaded(MrvDataModel* model) {
  if (model && std::find(m_loaded.begin(), m_loaded.end(), model) == m_loaded.end())
    m_loaded.push_back(model);
}

// Both lists are cleared of the model, so the idle-time queue cannot keep a pointer to one that
// has ended. A model in neither list changes nothing.
void CMrvDataServer::RemoveLoaded(MrvDataModel* model) {
  m_loaded.erase(std::remove(m_loaded.begin(), m_loaded.end(), model), m_loaded.end());
  m_reloadQueue.erase(std::remove(m_reloadQueue.begin(), m_reloadQueue.end(), model),
                      m_reloadQueue.end());
}

// A model queued again keeps its first place, so reloads run in the order of the first requests.
void CMrvDataServer::QueueReload(MrvDataModel* model) {
  if (std::find(m_reloadQueue.begin(), m_reloadQueue.end(), model) == m_reloadQueue.end())
    m_reloadQueue.push_back(model);
}

// ---- panes

int CMrvDataServer::CountProjectsWith(const char16_t* module) const {
  IAteler* ateler = WkxGetAtelerInterface();
  IStdModels* projects = ateler ? ateler->GetProjects() : nullptr;
  int count = 0;
  // The null test is part of the loop condition, so without a workbench or a project list the
  // count is simply 0.
  for (int i = 0; projects && i < projects->GetCount(); ++i) {
    auto* project = dynamic_cast<PrjProjectModel*>(projects->Item(i));
    CMvApiBase* root = MrvDataModel::GetApiBase(project);
    if (root && root->ModuleActivated(module)) ++count;
  }
  return count;
}

// Shown by the workbench, which holds the pane; the server keeps no reference of its own.
IStdComponent* CMrvDataServer::ShowPane(const char* ident) {
  IAteler* ateler = WkxGetAtelerInterface();
  if (!ateler) return nullptr;
  const std::string_view name(ident);
  IStdComponent* pane = nullptr;
  // Any ident other than "QUALITY" and "TESTS" gives the components pane.
  if (name == "QUALITY")
    pane = new CRefFwServer(m_pWorker);
  else if (name == "TESTS")
    pane = new CTestsFwServer(m_pWorker);
  else
    pane = new CComponentsFwServer(m_pWorker);
  // Keeps the pane alive while the workbench takes it over.
  pane->AddRef();
  ateler->AddBrowserServer(pane);
  // A count of zero means the workbench took no reference and the pane is already destroyed, so
  // null is returned instead of a dangling pointer. Otherwise the workbench's reference keeps the
  // returned pointer valid.
  if (pane->Release() == 0) return nullptr;
  return pane;
}

// The caller's field is cleared before the workbench is told, so code reached from
// RemoveBrowserServer already sees no pane. A null field is accepted and nothing happens.
void CMrvDataServer::RemovePane(IStdComponent*& pane) {
  IStdComponent* shown = pane;
  pane = nullptr;
  if (!shown) return;
  if (IAteler* ateler = WkxGetAtelerInterface()) ateler->RemoveBrowserServer(shown);
}

void CMrvDataServer::OnProjectChanged(CProject* project, bool closing) {
  CMvApiBase* root = MrvDataModel::GetApiBase(project);
  if (!root) return;
  // A project with the test module is dealt with entirely in this branch; its audit module is not
  // looked at here.
  if (root->ModuleActivated(u"test")) {
    // A closing project is still expected in the count, so 1 means it is the last that needs these
    // panes. With two test projects, closing one finds 2 and both panes stay.
    const int tests = CountProjectsWith(u"test");
    // The addresses of the fields are paired with the idents so that the loop updates the members
    // themselves.
    for (auto [pane, ident] :
         {std::pair{&m_pTestsPane, "TESTS"}, std::pair{&m_pComponentsPane, "COMPONENTS"}}) {
      if (closing && *pane && tests == 1)
        RemovePane(*pane);
      else if (!*pane)
        *pane = ShowPane(ident);
    }
    return;
  }
  int audits = CountProjectsWith(u"audit");
  // Leaves the closing project out of its own count: with one audit project open, closing it
  // brings 1 down to 0 and the pane goes. Closing a project without the module leaves the count as
  // it is.
  if (closing && root->ModuleActivated(u"audit")) --audits;
  if (closing && m_pQualityPane && audits == 0)
    RemovePane(m_pQualityPane);
  else if (!m_pQualityPane && CountProjectsWith(u"audit") >= 1)
    m_pQualityPane = ShowPane("QUALITY");
}

// Replaces the pane with a newly built one instead of updating it. With no audit project open it
// stays removed.
void CMrvDataServer::RefreshQualityPane() {
  RemovePane(m_pQualityPane);
  if (CountProjectsWith(u"audit") >= 1) m_pQualityPane = ShowPane("QUALITY");
}

// ---- start-up

int CMrvDataServer::InitExtension(IAtelerRegistration* registration) {
  MrvExtensionState& state = MrvState();
  // The flag is set before the work below, so a call that arrives while this one is running
  // returns at once.
  if (state.initialised || !registration) return 0;
  state.initialised = true;
  TsoEdManager::GetInstance()->LoadEditors("Morvane\\6.6\\MrvExt");
  RegisterComponent(registration, static_cast<IStdTclServer*>(this));
  // RegisterObjectIcon fills this map, so the script is sourced only while no kind has an image.
  // Tcl, not this code, expands $::ScriptsDirectory.
  if (state.genericImages.empty()) {
    if (IAtelerTcl* tcl = WkxGetAtelerTclInterface())
      tcl->Eval(0, "source [file join $::ScriptsDirectory extensions objects.tcl]");
  }
  return 0;
}

// The second phase, reached through the worker's InitExtension. It has its own flag, separate from
// that of the first phase.
void CMrvDataServer::Start(IAtelerRegistration* registration) {
  MrvExtensionState& state = MrvState();
  if (state.started || !registration) return;
  state.started = true;
  if (IAtelerImage* images = WkxGetAtelerImageInterface()) {
    const CMrvResources resources;
    // Green (0x00BBGGRR) marks the strip's transparent pixels.
    state.baseImage = images->AddBitmap(MrvResource("1000.png").c_str(), 0x0000ff00, 0, 0x00ff00ff);
    state.qualityFileImage = images->AddIcon(MrvResource("1002.png").c_str(), 0);
    state.dynamicFileImage = images->AddIcon(MrvResource("1003.png").c_str(), 0);
  }
  MrvSetImageStatics(state.baseImage, state.qualityFileImage);
  // The limit of 10 must match the length of the offset table. With base 40, the first command
  // image is 40 + 13 = 53 and the second 52; a missing strip gives -1 throughout.
  for (int i = 0; i < 10; ++i)
    m_commandImages[i] = state.baseImage < 0 ? -1 : state.baseImage + kCommandImageOffsets[i];
  IStdExtension* worker = m_pWorker;
  if (IAtelerFrame* frame = WkxGetAtelerFrameInterface())
    frame->RegisterWizard("Tcl Wizard", worker, 1);

  // Made before the build component, which is given a pointer to it below. The reference taken
  // here is returned in the destructor.
  m_pCommandServer = new CMrvCmdServer(this, worker);
  m_pCommandServer->AddRef();
  RegisterComponent(registration, m_pCommandServer);
  m_pCommandServer->RegisterCommands(worker);
  // Two pointers to one object: m_pOptions keeps the concrete type that InitInterp needs, while
  // m_pOptionServer carries the one reference that is counted and later released.
  m_pOptions = new CMrvOptionServer(worker);
  m_pOptionServer = m_pOptions;
  m_pOptionServer->AddRef();
  RegisterComponent(registration, m_pOptionServer);
  CMrvBuild* build = CMrvBuild::Create();
  build->SetWorker(worker);
  build->SetCommandServer(m_pCommandServer);
  m_pBuild = build;
  m_pBuild->AddRef();
  RegisterComponent(registration, m_pBuild);
  // This component and the map file server are not kept in fields. A local reference protects each
  // during registration; after the Release it lives only as long as someone else holds it.
  IStdComponent* properties = new CMrvPropServer(worker);
  properties->AddRef();
  RegisterComponent(registration, properties);
  properties->Release();
  IStdComponent* maps = new CMrvMapFileServer(worker);
  maps->AddRef();
  RegisterComponent(registration, maps);
  maps->Release();

  // Added after the components above are made, so they exist by the time a callback can arrive.
  // The destructor removes the hooks by the same two function addresses.
  PrjFileRefModel::AddUao(&OnFileRefUpdate);
  PrjProjectModel::AddUao(&OnProjectUpdate);
  Registered("hooks");
}

// The downcast holds because Start stores nothing but a CMrvBuild in this field.
CMrvBuild* CMrvDataServer::GetBuild() const { return static_cast<CMrvBuild*>(m_pBuild); }

// ---- output

void CMrvDataServer::BeginOutput(const char* text, const char* tab) {
  IAtelerOutput* output = WkxGetAtelerOutputInterface();
  IAteler* ateler = WkxGetAtelerInterface();
  if (!output || !ateler) return;
  IAtelerOutputWindow* window = output->GetOutputWindow();
  if (!window) return;
  // FindTab's zero stands for no such tab. The output then begins all the same, with no tab
  // activated.
  if (tab) {
    if (const int found = window->FindTab(tab)) window->ActivateTab(found);
  }
  ateler->BeginOutput(text);
}

// Without a workbench the text is silently dropped.
void CMrvDataServer::WriteOutput(const char* text) {
  if (IAteler* ateler = WkxGetAtelerInterface()) ateler->WriteOutput(text, 0);
}

void CMrvDataServer::EndOutput() {
  if (IAteler* ateler = WkxGetAtelerInterface()) ateler->EndOutput();
}

void CMrvDataServer::PrintOutput(int flags, const char* format, ...) {
  IAtelerOutput* output = WkxGetAtelerOutputInterface();
  if (!output) return;
  va_list args;
  va_start(args, format);
  // Formatted here in full and then passed as the argument of a plain "%s", so a percent sign in
  // the finished text, as in "50% done", is not read as a second format.
  const std::string text = plat::FormatV(format, args);
  va_end(args);
  output->Print(flags, "%s", text.c_str());
}

// ---- model references

int CMrvDataServer::AddModelRef() { return ++m_nModelRefs; }

// The count does not go below zero. At zero all three panes are removed, and a further call at
// zero finds the fields already null and does nothing more.
int CMrvDataServer::ReleaseModelRef() {
  if (m_nModelRefs > 0) --m_nModelRefs;
  if (m_nModelRefs == 0) {
    RemovePane(m_pQualityPane);
    RemovePane(m_pTestsPane);
    RemovePane(m_pComponentsPane);
  }
  return m_nModelRefs;
}

// ---- Tcl

void CMrvDataServer::SetTclContext(int context) { MrvState().tclContext = context; }
int CMrvDataServer::GetTclContext() { return MrvState().tclContext; }
const TclContext* CMrvDataServer::GetTclInfo() { return &MorvaneContext(); }
// Loaded projects that have no application model are passed over.
void CMrvDataServer::GetApplications(IStdTclCollector* collector) {
  if (!collector) return;
  for (MrvDataModel* model : m_loaded)
    if (MrvAppModel* app = model->GetAppModel()) collector->Add(app);
}
// By the object's family in the reflection: the API root's model is the application model of its
// project's data model; results objects and metric-base entries have their wrappers.
IStdModel* CMrvDataServer::GetModel(void* object, int kind) {
  if (!object) return nullptr;
  // The kind alone decides which cast is applied to the untyped pointer, so it must be the
  // object's true kind; nothing here can detect a mismatch.
  switch (MorvaneFamilyOfKind(kind)) {
    case kMvFamilyRoot:
      // Matched by address, so a root whose project is not in the loaded list has no model.
      for (MrvDataModel* model : m_loaded)
        if (model->GetApiRoot() == object) return model->GetAppModel();
      return nullptr;
    case kMvFamilyModel: return MrvMapObjectModel::FromEntity(static_cast<CMvMapObject*>(object));
    case kMvFamilyEntry: return MrvEntityModel::FromEntity(static_cast<CEntity*>(object));
    default: return nullptr;
  }
}

void* CMrvDataServer::GetTclRoot() { return MrvDataModel::GetActiveApiBase(); }

void CMrvDataServer::InitInterp(IStdTclEnv* env) {
  Tcl_Interp* interp = env ? env->GetInterp() : nullptr;
  if (!interp) return;
  // The active project's report options; without them, the table representation with its left
  // frame.
  SString representation;
  int leftFrame = 1;
  // The cast also yields null when there is no option server or the manager is of another type,
  // and the defaults set above then stand.
  if (auto* reports = dynamic_cast<CMorvanePreferencesManager*>(
          m_pOptions ? m_pOptions->GetOptionManager(u"Reports", nullptr) : nullptr)) {
    representation = reports->GetDisplayRep();
    leftFrame = reports->GetLeftFrame();
  }
  representation.MakeLower();
  // Only "java", in any letter case, selects "Java"; every other value, the empty one included,
  // gives "Table". The flag makes these global variables even when a Tcl procedure is running.
  Tcl_SetVar(interp, "HtmlRep", representation == u"java" ? "Java" : "Table", TCL_GLOBAL_ONLY);
  Tcl_SetVar(interp, "HtmlLeftFrame", leftFrame ? "1" : "0", TCL_GLOBAL_ONLY);
  // No delete procedure is given, because the interpreter does not own the server passed as client
  // data.
  Tcl_CreateObjCommand(interp, "RegisterObjectIcon", &RegisterObjectIcon, this, nullptr);
}

// An observer asking several times before the next idle time is told once. A null observer is
// ignored.
void MrvAwaitRefresh(IStdObserver* observer) {
  std::vector<IStdObserver*>& list = AwaitingRefresh();
  if (observer && std::find(list.begin(), list.end(), observer) == list.end())
    list.push_back(observer);
}

// Both lists are searched, because the observer may be waiting for the next round or still be due
// in the one that OnIdle is working through.
void MrvForgetRefresh(IStdObserver* observer) {
  for (std::vector<IStdObserver*>* list : {&AwaitingRefresh(), &TellingRefresh()})
    list->erase(std::remove(list->begin(), list->end(), observer), list->end());
}

int CMrvDataServer::OnIdle(long) {
  // Taken one at a time: an observer told may end another still waiting. Those that queue again
  // meanwhile wait for the next idle time.
  AwaitingRefresh().swap(TellingRefresh());
  std::vector<IStdObserver*>& list = TellingRefresh();
  // The list is read afresh on each pass and its front removed before the call, since the observer
  // told may change it through MrvForgetRefresh. With A and B listed, if A's update ends B, the
  // list is empty and B is not called.
  while (!list.empty()) {
    IStdObserver* observer = list.front();
    list.erase(list.begin());
    // Our own reference keeps the message alive during OnUpdate, even if the observer takes and
    // releases one itself.
    auto* message = new TsoNotification(kTsoMsgLeaves, kMrvIdleRefresh);
    message->AddRef();
    observer->OnUpdate(observer->GetModel(), message);
    message->Release();
  }
  // Each queued model once, while it is still loaded; a reload may queue again for next time.
  std::vector<MrvDataModel*> queue;
  // The swap empties the member first, so a model queued during a reload lands in the next round
  // and cannot extend this loop.
  queue.swap(m_reloadQueue);
  for (MrvDataModel* model : queue) {
    // RemoveLoaded cleans the member queue but not this local one. Checking the loaded list just
    // before each call skips a model that an earlier reload has removed.
    if (std::find(m_loaded.begin(), m_loaded.end(), model) != m_loaded.end()) model->Reload();
  }
  return 0;
}
