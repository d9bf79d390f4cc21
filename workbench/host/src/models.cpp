/*
 * Provides the stock implementations of the workbench's COM-style objects: observable models,
 * wrappers around project objects, workers, observers, messages and a counted model list. Changes
 * reach observers through UpdateAllObservers, and CloseAllObservers detaches them from a model.
 * Two functions translate between models and Tcl: one builds an id from object, kind and context,
 * the other searches the components for the server that owns a handle's context. Observers are
 * held as plain pointers, whereas TsoModels owns a reference for each entry.
 */
#include "hostcommon/models.h"

#include <cxxabi.h>
#include <tcl.h>

#include <algorithm>
#include <cstdlib>
#include <typeinfo>

#include "hostcommon/ateler.h"
#include "hostcommon/commands.h"
#include "hostproj/entity.h"
#include "tclbridge/tclbridge.h"

void TsoUaoList::Remove(TsoUao fn) {
  auto it = std::find(m_list.begin(), m_list.end(), fn);
  if (it != m_list.end()) m_list.erase(it);
}

void TsoUaoList::Call(IStdModel* model, IStdMessage* message) const {
  // Walks a copy so that a function may change m_list. One removed during the round is still
  // called, unlike in UpdateAllObservers.
  const std::vector<TsoUao> copy = m_list;
  for (TsoUao fn : copy) fn(model, message);
}

int TsoCopyName(const std::wstring& text, wchar_t* buffer, int size) {
  // A null buffer asks for the length without the terminator. Otherwise size includes the
  // terminator: "chapter" with size 4 stores "cha" and returns 3, so the whole name needs length +
  // 1.
  if (!buffer) return static_cast<int>(text.size());
  if (size <= 0) return 0;
  const int n = std::min(static_cast<int>(text.size()), size - 1);
  std::copy_n(text.data(), n, buffer);
  buffer[n] = 0;
  return n;
}

// ---- TsoDefModel

TsoDefModel::~TsoDefModel() = default;

HRESULT TsoDefModel::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  // COM identity: IID_IUnknown has to yield the same pointer on each query, so it is tied to one
  // fixed base. The explicit casts matter in classes with several interface bases, whose addresses
  // differ.
  if (iid == IID_IUnknown || iid == IID_IStdModel)
    return HostAnswer(static_cast<IStdModel*>(this), object);
  *object = nullptr;
  return E_NOINTERFACE;
}

int TsoGetModelTclId(IStdModel* model, std::string& id) {
  if (!model) return 0;
  void* face = nullptr;
  if (model->QueryInterface(IID_IStdTclModel, &face) != S_OK) return 0;
  auto* tcl = static_cast<IStdTclModel*>(face);
  const int kind = tcl->GetTclRtti();
  // A kind of -1 marks a model without a Tcl identity; id is then left as it was.
  if (kind == -1) {
    tcl->Release();
    return 0;
  }
  void* object = model;
  if (model->QueryInterface(IID_IStdWrapperModel, &face) == S_OK) {
    auto* wrapper = static_cast<IStdWrapperModel*>(face);
    // A wrapper is named by the object it wraps, not by its own address; with nothing wrapped, the
    // model's address is used.
    if (void* wrapped = wrapper->GetWrappedObject()) object = wrapped;
    wrapper->Release();
  }
  // An extension's models name their context through their Tcl server; the workbench's own
  // (the project tree) have none and carry the number they were registered under.
  IStdTclServer* server = tcl->GetTclServer();
  const int context = server ? server->GetTclContext() : tcl->GetTclCreateContext();
  id = TclApiGetAbsoluteId(object, kind, context);
  tcl->Release();
  return 1;
}

IStdModel* TsoModelOfTclHandle(Tcl_Interp* interp, const char* handle) {
  if (!interp || !handle) return nullptr;
  void* object = nullptr;
  const TclClass* cls = nullptr;
  const TclContext* context = nullptr;
  // The lookup may replace the interpreter's result, so the caller's result is held by a reference
  // across it and put back whether or not the lookup succeeds.
  Tcl_Obj* kept = Tcl_GetObjResult(interp);
  Tcl_IncrRefCount(kept);
  const int code = TclGetObject(interp, handle, &object, &cls, &context);
  Tcl_SetObjResult(interp, kept);
  Tcl_DecrRefCount(kept);
  if (code != TCL_OK || !object || !cls || !context) return nullptr;
  IAteler* ateler = WkxGetAtelerInterface();
  if (!ateler) return nullptr;
  const int kind = cls->kindOf ? cls->kindOf(object) : cls->kind;
  for (int i = 0;; ++i) {
    IStdComponent* component = ateler->GetComponent(i);
    if (!component) return nullptr;
    void* face = nullptr;
    if (component->QueryInterface(IID_IStdTclServer, &face) != S_OK || !face) continue;
    auto* server = static_cast<IStdTclServer*>(face);
    // The search ends at the first server with the handle's context, even if that server has no
    // model for the object. No reference is added to the returned model here.
    const bool ours = server->GetTclInfo() == context;
    IStdModel* model = ours ? server->GetModel(object, kind) : nullptr;
    server->Release();
    if (ours) return model;
  }
}

int TsoDefModel::AddObserver(IStdObserver* observer) {
  if (!observer) return -1;
  // Adding twice keeps one entry and still returns 0, so a single RemoveObserver is enough. No
  // reference is taken: an observer must remove itself before it is destroyed.
  if (std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
    m_observers.push_back(observer);
  return 0;
}

int TsoDefModel::RemoveObserver(IStdObserver* observer) {
  auto it = std::find(m_observers.begin(), m_observers.end(), observer);
  if (it == m_observers.end()) return -1;
  m_observers.erase(it);
  return 0;
}

void TsoDefModel::UpdateAllObservers(IStdObserver* sender, IStdMessage* message) {
  // An observer may remove itself or another one while it is told.
  const std::vector<IStdObserver*> copy = m_observers;
  for (IStdObserver* observer : copy) {
    if (observer == sender) continue;
    // The copy may hold observers already gone, so the live list is asked before the pointer is
    // used. One added during the round is first told in the next.
    if (std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end()) continue;
    observer->OnUpdate(this, message);
  }
}

// One at a time: an observer told may let others go (a tree item its children), which then
// leave the list instead of being told after they died.
void TsoDefModel::CloseAllObservers() {
  while (!m_observers.empty()) {
    IStdObserver* observer = m_observers.front();
    m_observers.erase(m_observers.begin());
    observer->OnCloseModel(this);
  }
}

const TsoUmlInfo* TsoDefModel::GetUmlInfo() const {
  // Built on first use, not in the constructor, where typeid would name the class under
  // construction instead of the derived one. className points into m_umlName, which must then stay
  // unchanged.
  if (m_umlName.empty()) {
    const char* mangled = typeid(*this).name();
    int status = 0;
    char* readable = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    m_umlName = status == 0 && readable ? readable : mangled;
    std::free(readable);
    m_umlInfo.className = m_umlName.c_str();
  }
  return &m_umlInfo;
}

void TsoDefModel::PrepareCommand(IStdCommand* command, int&) {
  if (auto* framework = dynamic_cast<TsoCommand*>(command)) framework->OnPrepare(this);
}

std::wstring TsoDefModel::GetName() const {
  // Asks for the length, then fills: a 5-character name gets a 6-character buffer to hold the
  // terminator and is cut back to the 5 returned.
  const int length = GetName(nullptr, 0);
  if (length <= 0) return std::wstring();
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  const int n = GetName(text.data(), length + 1);
  text.resize(static_cast<size_t>(std::max(n, 0)));
  return text;
}

// ---- TsoModel

TsoModel::TsoModel(const TsoModel& other)
    : TsoDefModel(other),
      IStdWrapperModel(other),
      TsoTclFace(other),
      TsoEditableFace(other),
      m_pObject(other.m_pObject),
      m_bConnected(other.m_bConnected) {}

TsoModel& TsoModel::operator=(const TsoModel& other) {
  if (this != &other) {
    TsoDefModel::operator=(other);
    TsoEditableFace::operator=(other);
    // The pointer is shared and the object is not duplicated: both models then wrap the same one.
    m_pObject = other.m_pObject;
    m_bConnected = other.m_bConnected;
  }
  return *this;
}

int TsoModel::RegisterKind(const char* name) {
  IAteler* ateler = WkxGetAtelerInterface();
  return ateler ? ateler->RegisterModelKind(name) : -1;
}

HRESULT TsoModel::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IStdModel)
    return HostAnswer(static_cast<IStdModel*>(this), object);
  if (iid == IID_IStdWrapperModel) return HostAnswer(static_cast<IStdWrapperModel*>(this), object);
  if (iid == IID_IStdTclModel) return HostAnswer(static_cast<IStdTclModel*>(this), object);
  if (iid == IID_IStdEditableModel)
    return HostAnswer(static_cast<IStdEditableModel*>(this), object);
  *object = nullptr;
  return E_NOINTERFACE;
}

unsigned long TsoModel::Release() { return HostRelease(this, m_cRef); }

int TsoEditableFace::SetModifiedFlag(int flag) {
  const int previous = m_bModified ? 1 : 0;
  m_bModified = flag != 0;
  return previous;
}

int TsoModel::GetEditName(wchar_t* buffer, int size) const {
  return TsoCopyName(GetName(), buffer, size);
}

std::wstring TsoModel::GetEditName() const {
  const int length = GetEditName(nullptr, 0);
  if (length <= 0) return std::wstring();
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  const int n = GetEditName(text.data(), length + 1);
  text.resize(static_cast<size_t>(std::max(n, 0)));
  return text;
}

// ---- TsoEntityModel

TsoEntityModel::TsoEntityModel(CEntity* entity) : TsoModel(entity) {}

int TsoEntityModel::GetSubKind() const { return GetEntity() ? GetEntity()->GetKind() : 0; }

int TsoEntityModel::LinkRef(int kind, void* target, int, int) {
  if (!GetEntity()) return -1;
  // target arrives as void*, so the cast is unchecked: the caller must pass a CEntity*, not a
  // model or a pointer to some other base.
  GetEntity()->SetRef(kind, static_cast<CEntity*>(target));
  return 0;
}

int TsoEntityModel::UnlinkRef(int kind, void* target, int*, int*) {
  if (!GetEntity()) return -1;
  GetEntity()->UnsetRef(kind, static_cast<CEntity*>(target));
  return 0;
}

// ---- TsoDataModel

int TsoDataModel::RegisterDataKind(const char* name) { return TsoModel::RegisterKind(name); }

HRESULT TsoDataModel::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  // IUnknown is answered through IStdSpied here, and IID_IStdModel gets E_NOINTERFACE, so a data
  // model cannot be reached as an IStdModel by query.
  if (iid == IID_IUnknown || iid == IID_IStdSpied)
    return HostAnswer(static_cast<IStdSpied*>(this), object);
  if (iid == IID_IStdDataModel) return HostAnswer(static_cast<IStdDataModel*>(this), object);
  if (iid == IID_IStdTclModel) return HostAnswer(static_cast<IStdTclModel*>(this), object);
  if (iid == IID_IStdEditableModel)
    return HostAnswer(static_cast<IStdEditableModel*>(this), object);
  *object = nullptr;
  return E_NOINTERFACE;
}

unsigned long TsoDataModel::Release() { return HostRelease(this, m_cRef); }

// ---- small objects

HRESULT TsoWorker::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IStdExtension || iid == IID_IStdWorker)
    return HostAnswer(static_cast<IStdWorker*>(this), object);
  *object = nullptr;
  return E_NOINTERFACE;
}
unsigned long TsoWorker::Release() { return HostRelease(this, m_cRef); }

HRESULT TsoObserver::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IStdObserver)
    return HostAnswer(static_cast<IStdObserver*>(this), object);
  *object = nullptr;
  return E_NOINTERFACE;
}
unsigned long TsoObserver::Release() { return HostRelease(this, m_cRef); }
void TsoObserver::OnCloseModel(IStdModel* model) {
  // Forgets the closing model so that m_pModel does not dangle; a close from another model is
  // ignored.
  if (model == m_pModel) m_pModel = nullptr;
}

HRESULT TsoNotification::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IStdMessage)
    return HostAnswer(static_cast<IStdMessage*>(this), object);
  *object = nullptr;
  return E_NOINTERFACE;
}
unsigned long TsoNotification::Release() { return HostRelease(this, m_cRef); }

void TsoNotify(IStdModel* model, int type) {
  if (!model) return;
  auto* message = new TsoNotification(type);
  // This reference keeps the message alive through the round even when an observer adds and
  // releases its own. The null sender below means that no observer is skipped.
  message->AddRef();
  model->UpdateAllObservers(nullptr, message);
  message->Release();
}

HRESULT TsoModels::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IStdModels)
    return HostAnswer(static_cast<IStdModels*>(this), object);
  *object = nullptr;
  return E_NOINTERFACE;
}
unsigned long TsoModels::Release() { return HostRelease(this, m_cRef); }

IStdModel* TsoModels::Item(int index) {
  if (index < 0 || index >= GetCount()) return nullptr;
  return m_models[static_cast<size_t>(index)];
}

void TsoModels::Add(IStdModel* model) {
  if (!model) return;
  model->AddRef();
  // Duplicates are allowed, and each entry owns one reference; Remove gives back that of the first
  // match alone.
  m_models.push_back(model);
}

bool TsoModels::Remove(IStdModel* model) {
  auto it = std::find(m_models.begin(), m_models.end(), model);
  if (it == m_models.end()) return false;
  m_models.erase(it);
  model->Release();
  return true;
}

void TsoModels::RemoveAll() {
  std::vector<IStdModel*> copy;
  // Emptied before the releases, since a Release may destroy a model whose destructor comes back
  // to this list.
  copy.swap(m_models);
  for (IStdModel* model : copy) model->Release();
}

bool TsoModels::Contains(IStdModel* model) const {
  return std::find(m_models.begin(), m_models.end(), model) != m_models.end();
}
