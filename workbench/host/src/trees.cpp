#include "hostcommon/trees.h"

#include <algorithm>

#include "hostcommon/commands.h"
#include "nubbase/format.h"

// ---- notifications

TsoChildNotification::TsoChildNotification(int type, IStdModel* child)
    : TsoNotification(type), m_pChild(child) {
  if (m_pChild) m_pChild->AddRef();
}

TsoChildNotification::~TsoChildNotification() {
  if (m_pChild) m_pChild->Release();
}

void TsoNotifyOwner(IStdModel* owner, IStdModel* child, int type) {
  if (!owner || !child) return;
  auto* message = new TsoChildNotification(type, child);
  message->AddRef();
  owner->UpdateAllObservers(nullptr, message);
  message->Release();
}

bool TsoMapRefHas(IStdModel* model, int kind, IStdModel* child) {
  if (!model || !child) return false;
  struct Find {
    static long Visit(IStdModel* reached, void* data) { return reached == data ? 1 : 0; }
  };
  return model->MapRef(kind, &Find::Visit, child) != 0;
}

// ---- TsoTreeObserver

TsoTreeObserver::~TsoTreeObserver() {
  RemoveChildren();
  if (m_pObserved) m_pObserved->RemoveObserver(this);
}

HRESULT TsoTreeObserver::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IStdObserver)
    return HostAnswer(static_cast<IStdObserver*>(this), object);
  *object = nullptr;
  return E_NOINTERFACE;
}

unsigned long TsoTreeObserver::Release() { return HostRelease(this, m_cRef); }

void TsoTreeObserver::SetModel(IStdModel* model) {
  IStdModel* observed = model ? ObservedOf(model) : nullptr;
  if (observed != m_pObserved) {
    if (m_pObserved) m_pObserved->RemoveObserver(this);
    m_pObserved = observed;
    if (m_pObserved) m_pObserved->AddObserver(this);
  }
  m_pModel = model;
}

void TsoTreeObserver::OnUpdate(IStdModel* model, IStdMessage* message) {
  if (!message) {
    FillItem();
    return;
  }
  if (!model || model != m_pObserved) return;
  switch (message->GetType()) {
    case kTsoMsgLeaves:
      if (m_pParent) {
        // The parent releases this item: nothing of it is touched afterwards.
        m_pParent->DeleteChild(this);
      } else {
        RemoveChildren();
      }
      return;
    case kTsoMsgProperties:
    case kTsoMsgBack:
      FillItem();
      if (m_pParent) m_pParent->SortChildren();
      return;
    default: return;
  }
}

void TsoTreeObserver::OnCloseModel(IStdModel* model) {
  if (!model || model != m_pObserved) return;
  // The closing model has forgotten its observers already.
  m_pObserved = nullptr;
  m_pModel = nullptr;
  RemoveChildren();
}

void TsoTreeObserver::FillItem() {
  m_text = GetName();
  m_nImage = GetImage();
}

std::wstring TsoTreeObserver::GetName() { return m_pModel ? m_pModel->GetName() : std::wstring(); }

int TsoTreeObserver::GetImage() { return m_pModel ? m_pModel->GetImage() : -1; }

void TsoTreeObserver::RemoveChildren() {
  std::vector<TsoTreeObserver*> children;
  children.swap(m_children);
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    (*it)->m_pParent = nullptr;
    (*it)->Release();
  }
}

TsoTreeObserver* TsoTreeObserver::AddItem(TsoTreeObserver* child, IStdModel* model) {
  if (!child) return nullptr;
  child->AddRef();
  child->m_pParent = this;
  m_children.push_back(child);
  child->SetModel(model);
  child->OnUpdate(model, nullptr);
  return child;
}

bool TsoTreeObserver::DeleteChild(TsoTreeObserver* child) {
  auto it = std::find(m_children.begin(), m_children.end(), child);
  if (it == m_children.end()) return false;
  m_children.erase(it);
  child->m_pParent = nullptr;
  child->Release();
  return true;
}

TsoTreeObserver* TsoTreeObserver::FindChild(IStdModel* model) const {
  for (TsoTreeObserver* child : m_children)
    if (child->GetModel() == model) return child;
  return nullptr;
}

void TsoTreeObserver::SortChildren() {
  std::stable_sort(
      m_children.begin(), m_children.end(),
      [](const TsoTreeObserver* a, const TsoTreeObserver* b) { return a->m_text < b->m_text; });
}

void TsoTreeObserver::Dump(std::string& out, int depth) const {
  out.append(static_cast<size_t>(depth) * 2, ' ');
  out += nub::ToUtf8(nub::FromWide(m_text)) + " [" + std::to_string(m_nImage) + "]\n";
  for (const TsoTreeObserver* child : m_children) child->Dump(out, depth + 1);
}

// ---- TsoTreeCompositeBase

void TsoTreeCompositeBase::OnUpdate(IStdModel* model, IStdMessage* message) {
  IStdModel* shown = GetModel();
  if (!message) {
    FillItem();
    RemoveChildren();
    if (!shown) return;
    struct Add {
      static long Visit(IStdModel* child, void* data) {
        auto* self = static_cast<TsoTreeCompositeBase*>(data);
        self->AddItem(self->MakeChild(), child);
        return 0;
      }
    };
    shown->MapRef(m_nAssocKind, &Add::Visit, this);
    SortChildren();
    return;
  }
  switch (message->GetType()) {
    case kTsoMsgLinkChanged: {
      auto* link = dynamic_cast<TsoSetRef*>(message);
      if (!link || !shown || link->GetModel() != shown || link->GetRefKind() != m_nAssocKind)
        return;
      IStdModel* target = link->GetTarget();
      if (TsoMapRefHas(shown, m_nAssocKind, target)) {
        if (ShowChild(target)) SortChildren();
      } else if (TsoTreeObserver* item = FindChild(target)) {
        DeleteChild(item);
      }
      return;
    }
    case kTsoMsgChildAdded:
    case kTsoMsgChildBack: {
      auto* change = dynamic_cast<TsoChildNotification*>(message);
      if (change && ShowChild(change->GetChild())) SortChildren();
      return;
    }
    case kTsoMsgChildRemoved:
    case kTsoMsgChildTaken: {
      auto* change = dynamic_cast<TsoChildNotification*>(message);
      if (!change) return;
      if (TsoTreeObserver* item = FindChild(change->GetChild())) DeleteChild(item);
      return;
    }
    default: TsoTreeObserver::OnUpdate(model, message);
  }
}

TsoTreeObserver* TsoTreeCompositeBase::GetNewItem(IStdModel* model) {
  return TsoMapRefHas(GetModel(), m_nAssocKind, model) ? MakeChild() : nullptr;
}

bool TsoTreeCompositeBase::ShowChild(IStdModel* model) {
  if (!model || FindChild(model)) return false;
  TsoTreeObserver* child = GetNewItem(model);
  if (!child) return false;
  AddItem(child, model);
  return true;
}

// ---- TsoFolderModel

int TsoFolderModel::m_nFolderMdlKind = 0;

TsoFolderModel::TsoFolderModel(IStdModel* owner, std::wstring name)
    : m_pOwner(owner), m_name(std::move(name)) {
  if (m_nFolderMdlKind <= 0) m_nFolderMdlKind = RegisterKind("Folder Model");
  SetKind(m_nFolderMdlKind);
}

int TsoFolderModel::GetName(wchar_t* buffer, int size) const {
  return TsoCopyName(m_name, buffer, size);
}
