/*
 * Manages the option sets of projects and moves single options between a project and dialog
 * variables. A project model carries a TsoOptionManagers list of counted managers, which are found
 * by name or by an option they contain. Exchangers do their work by lifetime: the constructor
 * locates the manager and may read the option, the destructor may write it back, depending on the
 * direction of the data exchange. The root model stands for the workbench itself and passes option
 * changes on to its observers.
 */
#include "hostcommon/options.h"

#include <algorithm>
#include <string_view>

#include "hostcommon/ateler.h"
#include "hostcommon/project.h"
#include "nubbase/strings.h"

// ---- TsoOptionManager

TsoOptionManager::TsoOptionManager() { m_om.AddFile(new COptionFile(&m_om)); }

HRESULT TsoOptionManager::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IStdOptionManager)
    return HostAnswer(static_cast<IStdOptionManager*>(this), object);
  if (iid == IID_IStdOptionSet) return HostAnswer(static_cast<IStdOptionSet*>(this), object);
  *object = nullptr;
  return E_NOINTERFACE;
}

unsigned long TsoOptionManager::Release() { return HostRelease(this, m_cRef); }

// ---- TsoOptionManagers

TsoOptionManagers::~TsoOptionManagers() {
  std::vector<IStdOptionManager*> copy;
  // Emptied before releasing, so that code run by a manager's destruction does not meet a
  // half-released list.
  copy.swap(m_managers);
  for (IStdOptionManager* manager : copy) manager->Release();
}

IStdOptionManager* TsoOptionManagers::Item(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return m_managers[static_cast<size_t>(index)];
}

void TsoOptionManagers::Add(IStdOptionManager* manager) {
  // A manager is listed once and with one reference, so a single Remove undoes repeated calls.
  if (!manager || std::find(m_managers.begin(), m_managers.end(), manager) != m_managers.end())
    return;
  manager->AddRef();
  m_managers.push_back(manager);
}

bool TsoOptionManagers::Remove(IStdOptionManager* manager) {
  auto it = std::find(m_managers.begin(), m_managers.end(), manager);
  if (it == m_managers.end()) return false;
  m_managers.erase(it);
  manager->Release();
  return true;
}

IStdOptionManager* TsoOptionManagers::Find(const char16_t* name) const {
  if (!name) return nullptr;
  for (IStdOptionManager* manager : m_managers) {
    const char16_t* own = manager->GetName();
    // Views compare the characters, where bare char16_t pointers would compare addresses. The
    // match is exact, case included, and the first manager in list order wins.
    if (own && std::u16string_view(own) == std::u16string_view(name)) return manager;
  }
  return nullptr;
}

IStdOptionManager* TsoOptionManagers::FindOption(const char16_t* category,
                                                 const char16_t* option) const {
  if (!category || !option) return nullptr;
  // Options are looked up by a joined path: category "Build" and option "Level" give
  // "Build/Level". If several managers know the path, the one added first is taken.
  const SString path = SString(category) + u"/" + option;
  for (IStdOptionManager* manager : m_managers)
    if (manager->GetOM()->FindOption(path.c_str())) return manager;
  return nullptr;
}

TsoOptionManagers* TsoGetOptionManagers(IStdModel* model) {
  // The cast gives null for a null model and for one that is not a project, so callers must test
  // the result.
  auto* project = dynamic_cast<PrjProjectModel*>(model);
  return project ? &project->GetOptionManagers() : nullptr;
}

// ---- TsoOptionPage

HRESULT TsoOptionPage::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IStdPage || iid == IID_IStdOptionPage)
    return HostAnswer(static_cast<IStdOptionPage*>(this), object);
  *object = nullptr;
  return E_NOINTERFACE;
}

unsigned long TsoOptionPage::Release() { return HostRelease(this, m_cRef); }

void TsoOptionPage::SetContext(IStdModels* models) {
  // The page works on the first model of the list alone; a null or empty list clears its project.
  SetProjectModel(models && models->GetCount() > 0 ? models->Item(0) : nullptr);
}

// ---- TsoOptionServer

HRESULT TsoOptionServer::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IStdOptionServer)
    return HostAnswer(static_cast<IStdOptionServer*>(this), object);
  *object = nullptr;
  return E_NOINTERFACE;
}

unsigned long TsoOptionServer::Release() { return HostRelease(this, m_cRef); }

IStdOptionManager* TsoOptionServer::GetOptionManager(const char16_t* name, IStdModel* model) {
  // No model, or the root model, stands for the active project. If there is none, model is null
  // from here on.
  if (!model || model == WkxGetAtelerModel()) {
    IAteler* ateler = WkxGetAtelerInterface();
    model = ateler ? ateler->GetActiveProject() : nullptr;
  }
  TsoOptionManagers* managers = GetOptionManagers(model);
  return managers ? managers->Find(name) : nullptr;
}

// ---- exchangers

TsoOptionExchanger::TsoOptionExchanger(TsoDataExchange& dx, IStdModel* projectModel,
                                       const char16_t* category, const char16_t* option)
    : m_dx(dx), m_pManager(nullptr), m_category(category), m_option(option) {
  // m_pManager stays null when the model is no project or no manager has the option. Read and
  // Write use it untested, so call them only when it is set.
  if (TsoOptionManagers* managers = TsoGetOptionManagers(projectModel))
    m_pManager = managers->FindOption(category, option);
}

const char16_t* TsoOptionExchanger::Read() const {
  return m_pManager->GetOM()->GetValue(m_category.c_str(), m_option.c_str());
}

void TsoOptionExchanger::Write(const char16_t* value) const {
  m_pManager->GetOM()->SetValue(m_category.c_str(), m_option.c_str(), value);
}

CStringOptionExchanger::CStringOptionExchanger(TsoDataExchange& dx, IStdModel* projectModel,
                                               const char16_t* category, const char16_t* option,
                                               std::string& value)
    : TsoOptionExchanger(dx, projectModel, category, option), m_value(value) {
  // The base constructor has already looked for the manager at this point. The caller's variable
  // must outlive the exchanger, because the destructor reads it.
  if (Reading()) m_value = nub::ToUtf8(Read());
}

CStringOptionExchanger::~CStringOptionExchanger() {
  // Converting at the end of the lifetime picks up changes made to the variable meanwhile. It
  // cannot move to the base destructor, which has no access to m_value.
  if (Writing()) Write(SString(m_value.c_str()).c_str());
}

CBoolOptionExchanger::CBoolOptionExchanger(TsoDataExchange& dx, IStdModel* projectModel,
                                           const char16_t* category, const char16_t* option,
                                           int& value)
    : TsoOptionExchanger(dx, projectModel, category, option), m_value(value) {
  // A boolean option is true when its text begins with "t".
  if (Reading()) m_value = Read()[0] == u't' ? 1 : 0;
}

CBoolOptionExchanger::~CBoolOptionExchanger() {
  // Any non-zero value is stored as "true", so 5 reads back as 1.
  if (Writing()) Write(m_value ? u"true" : u"false");
}

CIntOptionExchanger::CIntOptionExchanger(TsoDataExchange& dx, IStdModel* projectModel,
                                         const char16_t* category, const char16_t* option,
                                         int& value)
    : TsoOptionExchanger(dx, projectModel, category, option), m_value(value) {
  if (Reading()) m_value = LeadingInt(Read());
}

CIntOptionExchanger::~CIntOptionExchanger() {
  if (Writing()) Write(SString(std::to_string(m_value).c_str()).c_str());
}

// ---- the root model

namespace {

// The workbench's one root model: never deleted by its count.
class CRootModel : public TsoDefModel {
 public:
  // Nothing is counted: both results are fixed, so callers must not read them as the number of
  // holders.
  unsigned long AddRef() override { return 2; }
  unsigned long Release() override { return 1; }
};

CRootModel& Root() {
  // Built on first use, so observers can be added even while other static objects are being
  // initialised.
  static CRootModel root;
  return root;
}

}  // namespace

IStdModel* WkxGetAtelerModel() { return &Root(); }
int WkxAddAtelerObserver(IStdObserver* observer) { return Root().AddObserver(observer); }
int WkxRemoveAtelerObserver(IStdObserver* observer) { return Root().RemoveObserver(observer); }

void WkxNotifyOptionsChanged(const COptionDescriptionList* changes) {
  auto* message = new TsoOptionsChanged(changes);
  // Held until the round is over, so an observer that adds and releases its own reference does not
  // destroy the message for the next one.
  message->AddRef();
  Root().UpdateAllObservers(nullptr, message);
  message->Release();
}
