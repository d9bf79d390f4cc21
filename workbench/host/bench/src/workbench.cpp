/*
 * Hosts extensions: it loads their libraries, holds the components and browser panes they add,
 * opens projects for them, and serves output tabs, images, Tcl environments, selection and
 * undoable commands. LoadExtension passes the workbench to the extension's InitExtension.
 * OpenProject turns a project file into models and data records, offers the records to the loaded
 * data servers and builds a tree for each browser pane. Much of what is held is reference counted
 * and its code lives in the libraries, so the destructor undoes everything in a fixed order and
 * closes the libraries last.
 */
#include "benchhost/workbench.h"

#include <dlfcn.h>
#include <tcl.h>

#include <QImage>
#include <algorithm>
#include <cstdarg>

#include "benchhost/outputbar.h"
#include "benchhost/panebar.h"
#include "hostcommon/extension.h"
#include "hostcommon/launcher.h"
#include "hostcommon/trees.h"
#include "hostproj/project.h"
#include "mvdata/projectreflect.h"
#include "nubbase/format.h"
#include "platform/format.h"
#include "platform/path.h"
#include "tclbridge/tclbridge.h"
#include "winkit/app.h"
#include "winkit/frame.h"

namespace benchhost {

// The names with which LoadExtension asks a library for its data servers. Their order becomes the
// order of the servers and so of the data models made for a record.
const std::vector<std::wstring>& DataServerKinds() {
  static const std::vector<std::wstring> kinds = {L"wkp", L"ref", L"dyn", L"rst", L"avp"};
  return kinds;
}

namespace {

// The reference that QueryInterface adds passes to the caller, who must release it. A null object
// or a missing interface gives null.
template <class I>
I* Query(IUnknown* object, REFIID iid) {
  void* face = nullptr;
  if (!object || object->QueryInterface(iid, &face) != S_OK) return nullptr;
  return static_cast<I*>(face);
}

std::string Narrow(const std::wstring& text) {
  std::u16string wide(text.begin(), text.end());
  return nub::ToUtf8(wide);
}

// Watches and suspensions are both keyed by this form, so a relative and an absolute spelling of
// one file meet. A null path counts as an empty one.
std::u16string NormalPath(const char16_t* path) {
  return nub::FromUtf8(plat::path::Absolute(nub::ToUtf8(path ? path : u"")));
}

// Splits text into its lines (a last empty one is dropped).
std::vector<std::string> Lines(const char* text) {
  // "a\nb\n" gives a and b, and "a\n\n" gives a and an empty line. Null or empty text gives one
  // empty line, so writing nothing still writes a line.
  std::vector<std::string> lines;
  std::string s = text ? text : "";
  size_t start = 0, end;
  while ((end = s.find('\n', start)) != std::string::npos) {
    lines.push_back(s.substr(start, end - start));
    start = end + 1;
  }
  if (start < s.size() || lines.empty()) lines.push_back(s.substr(start));
  return lines;
}

}  // namespace

// The workbench interpreter's environment; the workbench owns it.
class CWorkbench::HostEnv : public IStdTclEnv {
 public:
  explicit HostEnv(Tcl_Interp* interp) : interp_(interp) {}
  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IStdTclEnv) return HostAnswer(this, object);
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // The counts are dummies: m_env owns the object through a unique_ptr, and a Release from an
  // extension must not delete it.
  unsigned long AddRef() override { return 1; }
  unsigned long Release() override { return 1; }
  IStdTclEnv* GetParentEnv() override { return nullptr; }
  Tcl_Interp* GetInterp() override { return interp_; }

 private:
  Tcl_Interp* interp_;
};

// The model whose observers hear of selection changes.
class CWorkbench::SelectionModel : public TsoDefModel {
 public:
  HRESULT QueryInterface(REFIID iid, void** object) override {
    return TsoDefModel::QueryInterface(iid, object);
  }
  // The count starts at 0, so whoever creates the model must call AddRef, as the workbench's
  // constructor does. The Release that finds a count of 1 deletes it.
  unsigned long AddRef() override { return ++count_; }
  unsigned long Release() override {
    if (count_ <= 1) {
      delete this;
      return 0;
    }
    return --count_;
  }
  using TsoDefModel::GetName;
  int GetName(wchar_t* buffer, int size) const override {
    return TsoCopyName(L"Selection", buffer, size);
  }

 private:
  unsigned long count_ = 0;
};

// ---- life

CWorkbench::CWorkbench(std::string installDir)
    : m_installDir(std::move(installDir)), m_projects(new TsoModels), m_selection(new TsoModels) {
  // Both lists and the selection model are held by one reference each from here to the end of the
  // destructor.
  m_projects->AddRef();
  m_selection->AddRef();
  m_selectionModel = new SelectionModel;
  m_selectionModel->AddRef();
  // This first tab gives m_front something to point at. Tabs are added later but not removed, so a
  // valid front index stays valid.
  m_tabs.push_back({"Output", "Output", {}});
  m_interp = Tcl_CreateInterp();
  Tcl_Init(m_interp);
  TclApiInit(m_interp);
  m_env = std::make_unique<HostEnv>(m_interp);
  const std::string scripts = plat::path::Join(m_installDir, "Scripts");
  Tcl_SetVar(m_interp, "::ScriptsDirectory", scripts.c_str(), TCL_GLOBAL_ONLY);
  m_projectContext = TclRegisterContext(&ProjectContext());
  PrjModel::SetTclContext(m_projectContext);
  // The previous host is kept and put back by the destructor, so workbenches must end in the
  // reverse order of their making.
  m_previousHost = WkxSetHost(this);
}

// Commands and selection go first because they may refer to project models, then projects, panes
// and Tcl contexts. Components and servers follow in reverse order of arrival, and the interpreter
// goes after those that were given it.
CWorkbench::~CWorkbench() {
  m_undo.Clear();
  m_selection->RemoveAll();
  while (!m_open.empty()) CloseProject(m_open.back()->model);
  for (auto it = m_panes.rbegin(); it != m_panes.rend(); ++it) (*it)->Release();
  m_panes.clear();
  // The idlers hold no references of their own, so the list is emptied while the components behind
  // it are still alive.
  m_idlers.clear();
  for (IStdTclEnv* env : m_envs) env->Release();
  m_envs.clear();
  // A server's Tcl context is released before the server, whose GetTclInfo supplied what the
  // context was registered with.
  for (const TclServer& server : m_tclServers) {
    TclReleaseContext(server.context);
    server.server->Release();
  }
  m_tclServers.clear();
  SetWindowApplication(nullptr);
  ForgetCommands();
  // The list is moved to a local first. If a Release calls back into the workbench, it finds
  // m_components empty rather than full of pointers already released.
  std::vector<IStdComponent*> components;
  components.swap(m_components);
  for (auto it = components.rbegin(); it != components.rend(); ++it) (*it)->Release();
  std::vector<Extension> extensions;
  extensions.swap(m_extensions);
  for (auto it = extensions.rbegin(); it != extensions.rend(); ++it) {
    for (auto s = it->servers.rbegin(); s != it->servers.rend(); ++s) (*s)->Release();
    if (it->worker) it->worker->Release();
  }
  m_selectionModel->CloseAllObservers();
  m_selectionModel->Release();
  m_selection->Release();
  m_projects->Release();
  if (m_projectContext >= 0) TclReleaseContext(m_projectContext);
  PrjModel::SetTclContext(-1);
  m_env.reset();
  Tcl_DeleteInterp(m_interp);
  WkxSetHost(m_previousHost);
  // The libraries go last: nothing they made is left.
  for (auto it = extensions.rbegin(); it != extensions.rend(); ++it)
    if (it->handle) dlclose(it->handle);
}

// ---- extensions

bool CWorkbench::LoadExtension(const std::string& path, std::string& error) {
  // Clears an error left by earlier calls, so that the message read after a failure belongs to
  // this library.
  dlerror();
  void* handle = dlopen(path.c_str(), RTLD_NOW);
  if (!handle) {
    error = dlerror();
    return false;
  }
  auto getWorker = reinterpret_cast<GetAtelerWorkerProc>(dlsym(handle, kGetAtelerWorkerName));
  if (!getWorker) {
    // The message is copied before dlclose, which could replace it.
    error = dlerror();
    dlclose(handle);
    return false;
  }
  auto getServer =
      reinterpret_cast<GetAtelerDataServerProc>(dlsym(handle, kGetAtelerDataServerName));
  if (!getServer) {
    error = dlerror();
    dlclose(handle);
    return false;
  }
  Extension extension;
  extension.path = path;
  extension.handle = handle;
  extension.worker = getWorker();
  if (extension.worker) extension.worker->AddRef();
  // A library may return one server for several kinds. If two kinds give the same object and the
  // other three give null, it is stored once, so InitExtension and CreateDataModel are called on
  // it once.
  for (const std::wstring& kind : DataServerKinds()) {
    IStdDataServer* server = getServer(kind.c_str());
    if (!server || std::find(extension.servers.begin(), extension.servers.end(), server) !=
                       extension.servers.end())
      continue;
    server->AddRef();
    extension.servers.push_back(server);
  }
  m_extensions.push_back(extension);
  Event("extension " + plat::path::BaseName(path) + ": worker " +
        (extension.worker ? extension.worker->GetIdent() : "none") + ", " +
        std::to_string(extension.servers.size()) + " data server(s)");
  // InitExtension may call back into the workbench, so the extension is already listed by now. The
  // loop walks the local copy, which a growing m_extensions cannot disturb.
  if (extension.worker) extension.worker->InitExtension(this);
  for (IStdDataServer* server : extension.servers) server->InitExtension(this);
  return true;
}

// Returns -1 for null and 0 otherwise. Adding a component twice does nothing the second time, so
// it is not registered again for idle calls or Tcl.
int CWorkbench::AddComponent(IStdComponent* component) {
  if (!component) return -1;
  if (std::find(m_components.begin(), m_components.end(), component) != m_components.end())
    return 0;
  component->AddRef();
  m_components.push_back(component);
  Event(std::string("component ") + component->GetIdent());
  if (auto* idle = Query<IStdIdle>(component, IID_IStdIdle)) {
    // The component's own reference keeps it; the query's is handed back.
    idle->Release();
    m_idlers.push_back(idle);
  }
  // The reference from the query is kept in m_tclServers until the destructor. A server that
  // arrives late is given the environments already known, and AddEnv does the reverse, so the
  // order of arrival does not matter.
  if (auto* tcl = Query<IStdTclServer>(component, IID_IStdTclServer)) {
    const int context = TclRegisterContext(tcl->GetTclInfo());
    m_tclServers.push_back({tcl, context});
    tcl->SetTclContext(context);
    tcl->InitInterp(m_env.get());
    for (IStdTclEnv* env : m_envs) tcl->InitInterp(env);
  }
  if (auto* maps = Query<IStdMapFileServer>(component, IID_IStdMapFileServer)) {
    // A map file that fails to evaluate is reported as an event; the remaining files are still
    // read and the component stays added.
    for (const std::string& file : maps->GetMapFiles()) {
      const std::string path = plat::path::Join(plat::path::Join(m_installDir, "Scripts"), file);
      if (TclApiEvalFile(m_interp, path.c_str()) != TCL_OK)
        Event("map file " + file + ": " + Tcl_GetStringResult(m_interp));
    }
    maps->Release();
  }
  return 0;
}

// ---- projects

bool CWorkbench::OpenProject(const std::string& path, std::string& error) {
  // The record stays local until the file has loaded, so a failed open leaves the workbench's
  // lists untouched.
  auto record = std::make_unique<OpenProjectRecord>();
  record->file = plat::path::Absolute(path);
  record->base = std::make_unique<CProjectBase>();
  const std::u16string file = nub::FromUtf8(record->file);
  const int rc = record->base->Load(file.c_str());
  CProject* project = record->base->GetProject();
  if (rc != 0 || !project) {
    error =
        record->base->GetLastError().empty() ? "cannot read " + path : record->base->GetLastError();
    return false;
  }
  record->model = new PrjProjectModel(project);
  record->model->AddRef();
  // The project's model and its data record are put in first. MakeTree relies on records.front()
  // being the project's own, and closing walks backwards so that these two go last.
  record->models.push_back(record->model);
  record->records.push_back(std::make_unique<PrjDataModel>(record->model, nullptr));
  PrjDataModel* projectRecord = record->records.front().get();
  // MapRoots and MapElements take a plain function and a data pointer, so the state of the walk
  // travels in this struct and Visit is static.
  struct Walk {
    OpenProjectRecord* record;
    PrjDataModel* owner;
    static long Visit(CEntity* entity, void* data) {
      auto* walk = static_cast<Walk*>(data);
      // A file gets a model and a data record. Its owner is the project's record however deep the
      // file lies, because the same walk data is passed down through the folders.
      if (auto* file = dynamic_cast<CFileRef*>(entity)) {
        auto* model = new PrjFileRefModel(file);
        model->AddRef();
        walk->record->models.push_back(model);
        walk->record->records.push_back(std::make_unique<PrjDataModel>(model, walk->owner));
      } else if (auto* folder = dynamic_cast<CFolder*>(entity)) {
        // A folder gets a model but no data record, so data servers are not asked about folders.
        // Its contents are visited after it, which keeps parents ahead of children in models.
        auto* model = new PrjModel(folder);
        model->AddRef();
        walk->record->models.push_back(model);
        folder->MapElements(&Walk::Visit, data);
      }
      return 0;
    }
  } walk{record.get(), projectRecord};
  project->MapRoots(&Walk::Visit, &walk);
  // Taken before the move, which leaves record null. The object itself stays where it is, so this
  // pointer remains valid.
  OpenProjectRecord* opened = record.get();
  m_open.push_back(std::move(record));
  m_projects->Add(opened->model);
  m_active = opened->model;
  for (const std::unique_ptr<PrjDataModel>& r : opened->records) MakeDataModels(r.get());
  opened->opened = true;
  // Panes shown meanwhile (the data servers add them) get the project's tree now it is loaded.
  const std::vector<IStdComponent*> panes = m_panes;
  // Works on a copy, as making a tree calls the pane's code, which could add or remove panes.
  // MakeTree skips a pane that already has a tree for the project.
  for (IStdComponent* pane : panes) MakeTree(pane, opened);
  return true;
}

// Keeps at most one tree for a pane and project. A component without the browser interface, or one
// that returns no observer, gets none.
void CWorkbench::MakeTree(IStdComponent* pane, OpenProjectRecord* record) {
  for (const PaneTree& tree : m_trees)
    if (tree.pane == pane && tree.project == record->model) return;
  void* face = nullptr;
  if (pane->QueryInterface(IID_IStdBrowserServer, &face) != S_OK || !face) return;
  auto* browser = static_cast<IStdBrowserServer*>(face);
  IStdObserver* root = browser->CreateObserver(record->records.front().get());
  browser->Release();
  if (!root) return;
  root->AddRef();
  m_trees.push_back({pane, record->model, root});
  record->model->AddObserver(root);
  // The observer has just joined a project that is already loaded, so it is updated once by hand
  // to build its first content.
  root->OnUpdate(record->model, nullptr);
}

// Callers pass a pane or a project and null for the other; a null argument matches nothing.
void CWorkbench::DropTrees(IStdComponent* pane, PrjProjectModel* project) {
  std::vector<PaneTree> dropped;
  for (auto it = m_trees.begin(); it != m_trees.end();) {
    if ((pane && it->pane == pane) || (project && it->project == project)) {
      dropped.push_back(*it);
      it = m_trees.erase(it);
    } else {
      ++it;
    }
  }
  // The entries have left m_trees before their observers are released, so code run by a Release
  // does not meet them there. Each observer is detached from the project before its reference
  // goes.
  for (const PaneTree& tree : dropped) {
    tree.project->RemoveObserver(tree.root);
    tree.root->Release();
  }
}

// A server returns null for a record it does not handle. The model is attached and watched before
// Load, so both are in place while it reads the file.
void CWorkbench::MakeDataModels(PrjDataModel* record) {
  for (const Extension& extension : m_extensions) {
    for (IStdDataServer* server : extension.servers) {
      IStdDataModel* model = server->CreateDataModel(record);
      if (!model) continue;
      record->AddDataModel(model);
      // The string is kept in a variable because Watch is given a pointer into it.
      const std::u16string path = record->GetPath();
      Watch(path.c_str(), model);
      model->Load();
    }
  }
}

CWorkbench::OpenProjectRecord* CWorkbench::RecordOf(PrjProjectModel* project) {
  for (const std::unique_ptr<OpenProjectRecord>& record : m_open)
    if (record->model == project) return record.get();
  return nullptr;
}

// Takes a project apart in the reverse of OpenProject. Observers are told first, while models,
// records and entities still exist; a project that is not open is ignored.
void CWorkbench::CloseProject(PrjProjectModel* project) {
  OpenProjectRecord* record = RecordOf(project);
  if (!record) return;
  TsoNotify(project, kTsoMsgLeaves);
  DropTrees(nullptr, project);
  // Commands and the selection may name the project's models: they go first.
  m_undo.Clear();
  for (PrjModel* model : record->models) m_selection->Remove(model);
  for (auto it = record->records.rbegin(); it != record->records.rend(); ++it) {
    // Position 0 means the end. GetNextDataModel returns the model at the position and moves the
    // position on.
    int position = (*it)->GetFirstDataModelPosition();
    while (position) {
      IStdDataModel* model = (*it)->GetNextDataModel(position);
      // The watches go before Unload, so a later Touch cannot reach a model that is gone.
      m_watches.erase(std::remove_if(m_watches.begin(), m_watches.end(),
                                     [model](const WatchEntry& w) { return w.model == model; }),
                      m_watches.end());
      model->Unload();
    }
    // Records are destroyed from the back, so the files' records go before the project record that
    // they name as their owner.
    it->reset();
  }
  m_projects->Remove(project);
  // If the active project closes, the first one still open becomes active; with none left m_active
  // is null.
  if (m_active == project)
    m_active =
        m_projects->GetCount() ? static_cast<PrjProjectModel*>(m_projects->Item(0)) : nullptr;
  // Another holder may keep a model alive past this Release. It is therefore cut off from its
  // observers and its entity before the entities are destroyed.
  for (auto it = record->models.rbegin(); it != record->models.rend(); ++it) {
    (*it)->CloseAllObservers();
    (*it)->ForgetEntity();
    (*it)->Release();
  }
  record->models.clear();
  // The entities belong to the base, so it goes after the models have forgotten them.
  record->base.reset();
  // Erasing the entry deletes the record, so this must be the last use of the pointer.
  m_open.erase(std::find_if(
      m_open.begin(), m_open.end(),
      [record](const std::unique_ptr<OpenProjectRecord>& r) { return r.get() == record; }));
}

// Each pane with its title and icon file, then its trees by project, one item a line.
void CWorkbench::DumpPanes(std::string& out) const {
  for (IStdComponent* pane : m_panes) {
    void* face = nullptr;
    if (pane->QueryInterface(IID_IStdBrowserServer, &face) != S_OK || !face) continue;
    auto* browser = static_cast<IStdBrowserServer*>(face);
    out += std::string("  ") + pane->GetIdent() + " \"" + browser->GetTitle() + "\" " +
           plat::path::BaseName(browser->GetIcon()) + "\n";
    browser->Release();
    for (const PaneTree& tree : m_trees) {
      if (tree.pane != pane) continue;
      out += "    " + Narrow(tree.project->GetName()) + ":\n";
      // Other kinds of observer have no tree to print, so such a pane shows just the project's
      // name.
      if (auto* top = dynamic_cast<TsoTreeObserver*>(tree.root)) top->Dump(out, 3);
    }
  }
}

namespace {

// Copies a tree into plain items for the pane bar. The model's address serves as the item's
// number, and the const_cast is needed because GetModel is not const.
CPaneBar::Item ItemOf(const TsoTreeObserver& observer) {
  CPaneBar::Item item{Narrow(observer.GetText()),
                      reinterpret_cast<uint64_t>(const_cast<TsoTreeObserver&>(observer).GetModel()),
                      {}};
  for (const TsoTreeObserver* child : observer.GetChildren())
    item.children.push_back(ItemOf(*child));
  return item;
}

// Compares addresses down the whole tree and does not look inside model, so it can be asked about
// a pointer whose object may be gone.
bool Shows(const TsoTreeObserver& observer, IStdModel* model) {
  if (const_cast<TsoTreeObserver&>(observer).GetModel() == model) return true;
  for (const TsoTreeObserver* child : observer.GetChildren())
    if (Shows(*child, model)) return true;
  return false;
}

}  // namespace

// The browser panes in order, as DumpPanes lists them.
void CWorkbench::ShowPanes() {
  if (!m_paneBar) return;
  std::string shown;
  // The text dump doubles as a fingerprint: if it equals the last one shown, the bar is left
  // alone. A change that the dump does not print therefore causes no redraw.
  DumpPanes(shown);
  if (shown == m_shownPanes) return;
  m_shownPanes = shown;
  std::vector<CPaneBar::Pane> panes;
  for (IStdComponent* pane : m_panes) {
    void* face = nullptr;
    if (pane->QueryInterface(IID_IStdBrowserServer, &face) != S_OK || !face) continue;
    auto* browser = static_cast<IStdBrowserServer*>(face);
    panes.push_back({browser->GetTitle(), {}});
    browser->Release();
    for (const PaneTree& tree : m_trees)
      if (tree.pane == pane)
        if (auto* top = dynamic_cast<TsoTreeObserver*>(tree.root))
          panes.back().tops.push_back(ItemOf(*top));
  }
  m_paneBar->Show(panes);
}

void CWorkbench::ShowContextMenu(int index, IStdModel* model, QPoint global) {
  // The index and the model come from a drawn pane bar, which may be older than the trees. The
  // model is looked up in the pane's trees before a menu is built for it.
  IStdComponent* pane = nullptr;
  int browsers = 0;
  // Counts browser panes alone, as ShowPanes lists them. If m_panes holds A without the interface,
  // then B and C, index 1 means C.
  for (IStdComponent* candidate : m_panes) {
    void* face = nullptr;
    if (candidate->QueryInterface(IID_IStdBrowserServer, &face) != S_OK || !face) continue;
    static_cast<IStdBrowserServer*>(face)->Release();
    if (browsers++ == index) pane = candidate;
  }
  if (!pane || !m_windows || !m_windows->MainFrame()) return;
  bool shown = false;
  for (const PaneTree& tree : m_trees)
    if (auto* top = dynamic_cast<TsoTreeObserver*>(tree.root); tree.pane == pane && top)
      shown = shown || Shows(*top, model);
  if (!shown) return;
  const winkit::Menu menu = AsShown(ContextMenu(pane->GetIdent(), model));
  if (!menu.items.empty()) m_windows->MainFrame()->TrackPopupMenu(menu.items, global);
}

PrjModel* CWorkbench::FindModel(const std::string& path) const {
  for (const std::unique_ptr<OpenProjectRecord>& record : m_open) {
    const std::string name = Narrow(record->model->GetName());
    // The slash keeps similar names apart: for a project demo, "demo/src/main.c" passes while
    // "demo2/src/main.c" does not.
    if (path != name && path.rfind(name + "/", 0) != 0) continue;
    if (path == name) return record->model;
    // The element path below the project, matched against each model's tree path.
    for (PrjModel* model : record->models) {
      std::string full;
      // Climbs from the element to its top folder, adding names in front: "/main.c", then
      // "/src/main.c". With the project's name ahead of it this gives "demo/src/main.c".
      for (CEntity* entity = model->GetEntity(); entity;) {
        auto* element = dynamic_cast<CElement*>(entity);
        if (!element) break;
        full = "/" + nub::ToUtf8(element->GetName()) + full;
        entity = element->GetFolder();
      }
      if (!full.empty() && name + full == path) return model;
    }
  }
  return nullptr;
}

// Returns whether the script succeeded; result holds its value or, on failure, Tcl's error
// message. The global variable applications is set afresh before each run.
bool CWorkbench::EvalScript(const std::string& script, std::string& result) {
  // The script starts from the handles of the extensions' applications.
  struct Collect : IStdTclCollector {
    Tcl_Obj* list = Tcl_NewListObj(0, nullptr);
    void Add(IStdModel* model) override {
      std::string id;
      // Models without a Tcl id are left out, so the list may be shorter than the number of
      // applications.
      if (TsoGetModelTclId(model, id) && !id.empty())
        Tcl_ListObjAppendElement(nullptr, list, Tcl_NewStringObj(id.c_str(), -1));
    }
  } applications;
  for (const TclServer& server : m_tclServers) server.server->GetApplications(&applications);
  Tcl_SetVar2Ex(m_interp, "applications", nullptr, applications.list, TCL_GLOBAL_ONLY);
  const int code = Tcl_Eval(m_interp, script.c_str());
  result = Tcl_GetStringResult(m_interp);
  return code == TCL_OK;
}

// The script's result is taken as an object handle. If no model belongs to it, TclGetObject is
// called for the sake of its error text; if the bridge does know the handle, the message is made
// here.
IStdModel* CWorkbench::ModelOfScript(const std::string& script, std::string& error) {
  std::string handle;
  if (!EvalScript(script, handle)) {
    error = handle;
    return nullptr;
  }
  if (IStdModel* model = TsoModelOfTclHandle(m_interp, handle.c_str())) return model;
  // Why not: the bridge's message for a handle it does not know, else ours.
  if (TclGetObject(m_interp, handle.c_str(), nullptr, nullptr, nullptr) != TCL_OK)
    error = Tcl_GetStringResult(m_interp);
  else
    error = "no model for \"" + handle + "\"";
  return nullptr;
}

// A project that is not open is ignored, so m_active cannot be set to a closed one here.
void CWorkbench::SetActiveProject(PrjProjectModel* project) {
  if (RecordOf(project)) m_active = project;
}

// A nonzero answer means that the activation was taken, and it is returned at once. A project
// becomes the active one first, whatever its OnActivate then answers.
int CWorkbench::Activate(PrjModel* model) {
  if (!model) return 0;
  if (auto* project = dynamic_cast<PrjProjectModel*>(model)) SetActiveProject(project);
  if (const int taken = model->OnActivate()) return taken;
  // The tree's own model knows no editor: the file's data models are asked, as opening a file
  // in the project tree does.
  for (const std::unique_ptr<OpenProjectRecord>& open : m_open)
    for (const std::unique_ptr<PrjDataModel>& record : open->records) {
      if (record->GetModel() != model) continue;
      // The loop has no step of its own because GetNextDataModel moves position.
      for (int position = record->GetFirstDataModelPosition(); position;)
        if (IStdDataModel* data = record->GetNextDataModel(position))
          if (const int taken = data->OnActivate()) return taken;
    }
  return 0;
}

// ---- idle, spy

void CWorkbench::Idle() {
  CHostLoop::Instance().RunOnce(std::chrono::milliseconds(0));
  // The copy lets OnIdle add components without disturbing the loop. The idlers of one round all
  // get the same count.
  const std::vector<IStdIdle*> idlers = m_idlers;
  for (IStdIdle* idle : idlers) idle->OnIdle(m_idleCount);
  ++m_idleCount;
}

void CWorkbench::Watch(const char16_t* path, IStdDataModel* model) {
  if (!model) return;
  // Duplicates are kept: a model watched twice on a path is reloaded twice by Touch and needs two
  // Unwatch calls.
  m_watches.push_back({NormalPath(path), model});
}

void CWorkbench::Unwatch(const char16_t* path, IStdDataModel* model) {
  const std::u16string normal = NormalPath(path);
  auto it = std::find_if(m_watches.begin(), m_watches.end(),
                         [&](const WatchEntry& w) { return w.path == normal && w.model == model; });
  if (it != m_watches.end()) m_watches.erase(it);
}

// Suspensions are counted. After two calls for a file and one Resume the count is 1, and Touch
// still returns 0 without reloading.
void CWorkbench::Suspend(const char16_t* path) {
  Event("suspend " + nub::ToUtf8(NormalPath(path)));
  ++m_suspended[NormalPath(path)];
}

void CWorkbench::Resume(const char16_t* path) {
  Event("resume " + nub::ToUtf8(NormalPath(path)));
  // A Resume without a matching Suspend changes nothing. The entry is erased at zero because Touch
  // tests for its presence, not its value.
  auto it = m_suspended.find(NormalPath(path));
  if (it == m_suspended.end()) return;
  if (--it->second <= 0) m_suspended.erase(it);
}

// Reloads the models that watch the path and returns how many there were. A suspended path gives
// 0, the same as one with no watchers, and the change is not remembered for Resume.
int CWorkbench::Touch(const std::u16string& path) {
  const std::u16string normal = NormalPath(path.c_str());
  if (m_suspended.count(normal)) return 0;
  // The models are collected first, since Unload and Load run extension code that may call Watch
  // or Unwatch and so change m_watches.
  std::vector<IStdDataModel*> models;
  for (const WatchEntry& w : m_watches)
    if (w.path == normal) models.push_back(w.model);
  for (IStdDataModel* model : models) {
    model->Unload();
    model->Load();
  }
  return static_cast<int>(models.size());
}

// ---- IAteler

int CWorkbench::AddBrowserServer(IStdComponent* server) {
  if (!server) return -1;
  if (std::find(m_panes.begin(), m_panes.end(), server) != m_panes.end()) return 0;
  server->AddRef();
  m_panes.push_back(server);
  Event(std::string("pane shown: ") + server->GetIdent());
  // A project that is still loading is passed over here; OpenProject makes its trees once the data
  // models are in place.
  for (const std::unique_ptr<OpenProjectRecord>& record : m_open)
    if (record->opened) MakeTree(server, record.get());
  return 0;
}

int CWorkbench::RemoveBrowserServer(IStdComponent* server) {
  auto it = std::find(m_panes.begin(), m_panes.end(), server);
  if (it == m_panes.end()) return -1;
  // The pane leaves the list at once, but the workbench's reference is held until its trees are
  // dropped and its name is logged.
  m_panes.erase(it);
  DropTrees(server, nullptr);
  Event(std::string("pane removed: ") + server->GetIdent());
  server->Release();
  return 0;
}

CWorkbench::Tab& CWorkbench::Front() { return m_tabs[static_cast<size_t>(m_front)]; }

// Blocks only group lines; the stand-in keeps the lines.
void CWorkbench::BeginOutput(const char* text) {
  if (text && *text) WriteOutput(text, 0);
}

// Tab 0 lies outside the valid numbers, which start at 1, so WriteTab sends the text to the front
// tab.
void CWorkbench::WriteOutput(const char* text, int) { WriteTab(0, text); }

void CWorkbench::EndOutput() {}

// Numbers start at 1 and follow the order of first use: "a" gives 1, "b" gives 2, and "a" again
// gives 1. A null name counts as the empty one.
int CWorkbench::RegisterModelKind(const char* name) {
  const std::string key = name ? name : "";
  auto it = m_kinds.find(key);
  if (it != m_kinds.end()) return it->second;
  const int kind = static_cast<int>(m_kinds.size()) + 1;
  m_kinds.emplace(key, kind);
  return kind;
}

int CWorkbench::SaveAllDocuments(int how) {
  Event("save all documents (" + std::to_string(how) + "): " + std::to_string(m_saveAnswer));
  return m_saveAnswer;
}

// ---- output window

void CWorkbench::WriteTab(int tab, const char* text) {
  // Tab numbers start at 1 and indexes at 0. With three tabs, 2 means index 1, while 0 or 9 falls
  // back to the front tab.
  const int index = tab >= 1 && tab <= static_cast<int>(m_tabs.size()) ? tab - 1 : m_front;
  Tab& target = m_tabs[static_cast<size_t>(index)];
  for (std::string& line : Lines(text)) {
    Event(target.name + ": " + line);
    if (m_outputBar) m_outputBar->AddLine(index, line);
    // The line is moved away here, so the event and the output bar must have used it before.
    target.lines.push_back(std::move(line));
  }
}

void CWorkbench::Print(int flags, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = plat::FormatV(format, args);
  va_end(args);
  WriteOutput(text.c_str(), flags);
}

// Returns the tab's number, counted from 1. A name already present gives its existing tab and
// leaves the title as it was; a null name finds nothing and adds a new tab.
int CWorkbench::AddTab(const char* name, const char* title, int) {
  if (const int found = FindTab(name)) return found;
  m_tabs.push_back({name ? name : "", title ? title : "", {}});
  if (m_outputBar) m_outputBar->AddTab(m_tabs.back().title);
  return static_cast<int>(m_tabs.size());
}

// Returns 0 when there is no such tab, so it can be tested as a condition.
int CWorkbench::FindTab(const char* name) {
  for (size_t i = 0; i < m_tabs.size(); ++i)
    if (name && m_tabs[i].name == name) return static_cast<int>(i) + 1;
  return 0;
}

void CWorkbench::ActivateTab(int tab) {
  if (tab < 1 || tab > static_cast<int>(m_tabs.size())) return;
  m_front = tab - 1;
  if (m_outputBar) m_outputBar->ShowTab(m_front);
}

void CWorkbench::SelectTab(int tab) { ActivateTab(tab); }

void CWorkbench::Clear() {
  // Empties the front tab alone, in the stored lines and in the bar. Events already logged for
  // those lines stay.
  Front().lines.clear();
  if (m_outputBar) m_outputBar->ClearTab(m_front);
}

// ---- images

void CWorkbench::AddImage(std::string source, const std::vector<std::uint32_t>& pixels) {
  // The pixels are expected as 16 rows of 16, 256 values in all, which is how WriteImageStrip
  // reads them. An image's index is its place in m_images.
  m_images.push_back({std::move(source), pixels});
}

int CWorkbench::AddIcon(const char* file, int) {
  QImage image;
  if (!file || !image.load(QString::fromUtf8(file))) return -1;
  // The picture is stretched to 16 by 16 whatever its proportions. The fixed format makes the
  // stored pixels ARGB for files of any kind.
  image = image.scaled(16, 16).convertToFormat(QImage::Format_ARGB32);
  std::vector<std::uint32_t> pixels(256);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) pixels[static_cast<size_t>(y * 16 + x)] = image.pixel(x, y);
  // The count before adding is the index that the new image will get.
  const int index = GetCount();
  AddImage(plat::path::BaseName(file), pixels);
  return index;
}

int CWorkbench::AddBitmap(const char* file, unsigned long mask, int, unsigned long) {
  QImage image;
  if (!file || !image.load(QString::fromUtf8(file)) || image.width() < 16 || image.height() < 16)
    return -1;
  // For the mask 0x0000ff the lowest byte is red, so the key below becomes pure red, 0xff0000 in
  // QRgb order.
  image = image.convertToFormat(QImage::Format_ARGB32);
  // The mask colour is given as 0x00BBGGRR.
  const QRgb key = qRgb(static_cast<int>(mask & 0xff), static_cast<int>((mask >> 8) & 0xff),
                        static_cast<int>((mask >> 16) & 0xff));
  // Just the first index is returned; the rest follow it without gaps, so the caller adds the
  // position within the bitmap.
  const int first = GetCount();
  // The division drops a remainder: a bitmap 40 wide gives two images, and its last 8 columns are
  // not used. Rows below the sixteenth are ignored as well.
  const int count = image.width() / 16;
  for (int i = 0; i < count; ++i) {
    std::vector<std::uint32_t> pixels(256);
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) {
        const QRgb p = image.pixel(i * 16 + x, y);
        // Alpha is masked out of the comparison, so the key colour matches at any opacity. A match
        // becomes 0, which is fully transparent.
        pixels[static_cast<size_t>(y * 16 + x)] = (p & 0xffffff) == (key & 0xffffff) ? 0 : p;
      }
    }
    AddImage(plat::path::BaseName(file) + "#" + std::to_string(i), pixels);
  }
  return first;
}

// The buffer must have room for the whole image, 256 values for those that AddIcon and AddBitmap
// make.
bool CWorkbench::GetPixels(int index, std::uint32_t* pixels) {
  if (index < 0 || index >= GetCount() || !pixels) return false;
  std::copy(m_images[static_cast<size_t>(index)].pixels.begin(),
            m_images[static_cast<size_t>(index)].pixels.end(), pixels);
  return true;
}

bool CWorkbench::WriteImageStrip(const std::string& file) const {
  if (m_images.empty()) return false;
  // Image i takes columns 16 * i to 16 * i + 15, so the third image starts at column 32.
  QImage strip(static_cast<int>(m_images.size()) * 16, 16, QImage::Format_ARGB32);
  for (size_t i = 0; i < m_images.size(); ++i)
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        strip.setPixel(static_cast<int>(i) * 16 + x, y,
                       m_images[i].pixels[static_cast<size_t>(y * 16 + x)]);
  return strip.save(QString::fromUtf8(file.c_str()), "PNG");
}

// ---- Tcl

IStdTclEnv* CWorkbench::GetEnv() { return m_env.get(); }

// A null script runs as an empty one. On an error the message is logged, and the Tcl code is
// returned in either case.
int CWorkbench::Eval(int, const char* script) {
  const int rc = TclApiEvalString(m_interp, script ? script : "");
  if (rc != TCL_OK) Event(std::string("Tcl error: ") + Tcl_GetStringResult(m_interp));
  return rc;
}

// Null and the workbench's own environment are refused with -1, the latter because AddComponent
// already initializes it for each Tcl server. A second call for the same one returns 0 and changes
// nothing.
int CWorkbench::AddEnv(IStdTclEnv* env) {
  if (!env || env == m_env.get()) return -1;
  if (std::find(m_envs.begin(), m_envs.end(), env) != m_envs.end()) return 0;
  env->AddRef();
  m_envs.push_back(env);
  const std::string scripts = plat::path::Join(m_installDir, "Scripts");
  if (Tcl_Interp* interp = env->GetInterp())
    Tcl_SetVar(interp, "::ScriptsDirectory", scripts.c_str(), TCL_GLOBAL_ONLY);
  // Brings the new environment up to date with the servers known so far; the scripts variable is
  // set before they run in it.
  for (const TclServer& server : m_tclServers) server.server->InitInterp(env);
  return 0;
}

void CWorkbench::EnterEnv(IStdTclEnv* env) { m_envStack.push_back(env); }

// Takes effect when env is the innermost one entered. A call out of order is ignored and the stack
// stays as it was.
void CWorkbench::LeaveEnv(IStdTclEnv* env) {
  if (!m_envStack.empty() && m_envStack.back() == env) m_envStack.pop_back();
}

// ---- selection

IStdModel* CWorkbench::GetSelectionModel() { return m_selectionModel; }

// A nonzero flag replaces the selection, zero adds to it. Observers are notified even if the
// selection ends up unchanged, and a null model with a nonzero flag clears it.
void CWorkbench::Select(IStdModel* model, int flag) {
  if (flag) m_selection->RemoveAll();
  if (model && !m_selection->Contains(model)) m_selection->Add(model);
  TsoNotify(m_selectionModel, kSelectionChanged);
}

void CWorkbench::Reset(int) {
  m_selection->RemoveAll();
  TsoNotify(m_selectionModel, kSelectionChanged);
}

// ---- commands, frame

int CWorkbench::Execute(IStdCommand* command) { return m_undo.Execute(command); }

void CWorkbench::RefreshCommands() { Event("commands refreshed"); }

int CWorkbench::RegisterWizard(const char* name, IStdExtension* extension, int flags) {
  m_wizards.push_back(std::string(name ? name : "") + " (" +
                      (extension ? extension->GetIdent() : "") + ", " + std::to_string(flags) +
                      ")");
  return 0;
}

std::vector<std::string> CWorkbench::TakeEvents() {
  // The swap hands over the log and leaves m_events empty, so an event is returned once.
  std::vector<std::string> events;
  events.swap(m_events);
  return events;
}

// ---- dumps

void CWorkbench::DumpProjects(std::string& out) const {
  out += "projects " + std::to_string(m_open.size()) + "\n";
  for (const std::unique_ptr<OpenProjectRecord>& record : m_open) {
    for (PrjModel* model : record->models) {
      int depth = 1;
      // Depth counts the element and the folders above it. A file in one folder reaches 3 and is
      // indented six spaces; a model whose entity is no element stays at 1, with two.
      for (auto* e = dynamic_cast<CElement*>(model->GetEntity()); e; e = e->GetFolder()) ++depth;
      out += std::string(static_cast<size_t>(depth) * 2, ' ') + Narrow(model->GetName()) +
             " (kind " + std::to_string(model->GetSubKind()) + ", Tcl " +
             std::to_string(model->GetTclRtti()) + ")";
      if (!model->IsConnected()) out += " removed";
      if (model == m_active) out += " active";
      if (PrjDataModel* data = model->GetPrjDataModel()) {
        int position = data->GetFirstDataModelPosition();
        std::string kinds;
        while (position)
          kinds += " " + std::to_string(data->GetNextDataModel(position)->GetDataKind());
        if (!kinds.empty()) out += " data models:" + kinds;
      }
      out += "\n";
    }
  }
}

// An empty section prints every one except commands, which must be asked for by name. An unknown
// name gives an empty string.
std::string CWorkbench::Dump(const std::string& section) const {
  const bool all = section.empty();
  std::string out;
  if (all || section == "projects") DumpProjects(out);
  if (all || section == "selection") {
    out += "selection";
    for (int i = 0; i < m_selection->GetCount(); ++i)
      out += " " + Narrow(m_selection->Item(i)->GetName());
    out += "\n";
  }
  if (all || section == "output") {
    out += "output\n";
    for (size_t i = 0; i < m_tabs.size(); ++i) {
      out += "  tab " + m_tabs[i].name + (static_cast<int>(i) == m_front ? " (front)" : "") + "\n";
      for (const std::string& line : m_tabs[i].lines) out += "    " + line + "\n";
    }
  }
  if (all || section == "undo") {
    out += "undo";
    for (const std::string& text : m_undo.UndoTexts()) out += " " + text;
    out += "\nredo";
    for (const std::string& text : m_undo.RedoTexts()) out += " " + text;
    out += "\n";
  }
  if (all || section == "images") {
    out += "images " + std::to_string(m_images.size()) + "\n";
    for (size_t i = 0; i < m_images.size(); ++i)
      out += "  " + std::to_string(i) + " " + m_images[i].source + "\n";
  }
  if (all || section == "components") {
    out += "components\n";
    for (IStdComponent* component : m_components) {
      out += std::string("  ") + component->GetIdent();
      int count = 0;
      const hostcommon::InterfaceEntry* table = hostcommon::InterfaceTable(&count);
      // Probes the component for the interfaces in the table, from entry 1 on, and prints the
      // names of those it answers.
      for (int i = 1; i < count; ++i) {
        void* face = nullptr;
        // The type behind face differs from entry to entry, so the reference it brought is given
        // back through the component pointer.
        if (component->QueryInterface(table[i].iid, &face) == S_OK && face) {
          out += std::string(" ") + table[i].name;
          static_cast<IUnknown*>(component)->Release();
        }
      }
      out += "\n";
    }
    for (const std::string& wizard : m_wizards) out += "  wizard " + wizard + "\n";
  }
  if (all || section == "panes") {
    out += "panes";
    for (IStdComponent* pane : m_panes) out += std::string(" ") + pane->GetIdent();
    out += "\n";
    DumpPanes(out);
  }
  if (section == "commands") DumpCommands(out);
  if (all || section == "envs") {
    // The added 1 stands for the workbench's own environment, which AddEnv keeps out of m_envs.
    out += "envs " + std::to_string(m_envs.size() + 1) + ", entered " +
           std::to_string(m_envStack.size()) + "\n";
  }
  return out;
}

}  // namespace benchhost
