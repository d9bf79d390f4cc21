#include "hostcommon/project.h"

#include <unordered_map>

#include "hostcommon/ateler.h"
#include "hostcommon/commands.h"
#include "hostcommon/options.h"
#include "hostproj/project.h"
#include "mvdata/projectreflect.h"

namespace {

// Entries to their models and records: the project library's user-data word belongs to the
// bridge's handle watch, so the workbench keeps its own maps.
std::unordered_map<const CEntity*, PrjModel*>& Models() {
  static std::unordered_map<const CEntity*, PrjModel*> map;
  return map;
}
std::unordered_map<const CEntity*, PrjDataModel*>& Records() {
  static std::unordered_map<const CEntity*, PrjDataModel*> map;
  return map;
}
int g_projectContext = -1;

TsoUaoList& ProjectUaos() {
  static TsoUaoList list;
  return list;
}
TsoUaoList& FileRefUaos() {
  static TsoUaoList list;
  return list;
}

std::wstring Wide(const std::u16string& text) { return std::wstring(text.begin(), text.end()); }

}  // namespace

// ---- PrjModel

PrjModel::PrjModel(CEntity* entity) : TsoEntityModel(entity) {
  SetKind(RegisterKind("prj model"));
  if (entity) Models()[entity] = this;
}

PrjModel::~PrjModel() {
  CloseAllObservers();
  auto it = Models().find(GetEntity());
  if (it != Models().end() && it->second == this) Models().erase(it);
}

void PrjModel::ForgetEntity() {
  auto it = Models().find(GetEntity());
  if (it != Models().end() && it->second == this) Models().erase(it);
  LinkWrappedObject(nullptr);
}

PrjModel* PrjModel::FromEntity(CEntity* entity) {
  auto it = Models().find(entity);
  return it == Models().end() ? nullptr : it->second;
}

void PrjModel::SetTclContext(int context) { g_projectContext = context; }
int PrjModel::GetProjectTclContext() { return g_projectContext; }

int PrjModel::GetName(wchar_t* buffer, int size) const {
  std::wstring name;
  if (CEntity* entity = GetEntity()) {
    if (auto* element = dynamic_cast<CElement*>(entity)) {
      name = Wide(element->GetName());
    } else if (auto* project = dynamic_cast<CProject*>(entity)) {
      const std::u16string& path = project->GetPathName();
      const size_t slash = path.find_last_of(u"/\\");
      name = Wide(slash == std::u16string::npos ? path : path.substr(slash + 1));
    }
  }
  return TsoCopyName(name, buffer, size);
}

void PrjModel::UpdateAllObservers(IStdObserver* sender, IStdMessage* message) {
  TsoEntityModel::UpdateAllObservers(sender, message);
  if (const TsoUaoList* uaos = Uaos()) uaos->Call(this, message);
}

void PrjModel::Deconnect() {
  TsoEntityModel::Deconnect();
  TsoNotify(this, kTsoMsgLeaves);
}

void PrjModel::Reconnect() {
  TsoEntityModel::Reconnect();
  TsoNotify(this, kTsoMsgBack);
}

int PrjModel::GetTclCreateContext() { return g_projectContext; }
const TclContext* PrjModel::GetTclInfo() { return &ProjectContext(); }
int PrjModel::GetTclRtti() const { return Project2Tcl(GetSubKind()); }

// ---- PrjProjectModel, PrjFileRefModel

PrjProjectModel::PrjProjectModel(CProject* project)
    : PrjModel(project), m_pOptionManagers(std::make_unique<TsoOptionManagers>()) {}
PrjProjectModel::~PrjProjectModel() = default;
CProject* PrjProjectModel::GetObjectW() const { return static_cast<CProject*>(GetEntity()); }
void PrjProjectModel::AddUao(PrjUao fn) { ProjectUaos().Add(fn); }
void PrjProjectModel::RemoveUao(PrjUao fn) { ProjectUaos().Remove(fn); }
const TsoUaoList* PrjProjectModel::Uaos() const { return &ProjectUaos(); }

PrjFileRefModel::PrjFileRefModel(CFileRef* file) : PrjModel(file) {}
CFileRef* PrjFileRefModel::GetObjectW() const { return static_cast<CFileRef*>(GetEntity()); }
void PrjFileRefModel::AddUao(PrjUao fn) { FileRefUaos().Add(fn); }
void PrjFileRefModel::RemoveUao(PrjUao fn) { FileRefUaos().Remove(fn); }
const TsoUaoList* PrjFileRefModel::Uaos() const { return &FileRefUaos(); }

// ---- PrjDataModel

PrjDataModel::PrjDataModel(PrjModel* model, PrjDataModel* owner)
    : m_pModel(model), m_pOwner(owner) {
  if (m_pModel) {
    m_pModel->SetPrjDataModel(this);
    if (CEntity* entity = m_pModel->GetEntity()) Records()[entity] = this;
  }
}

PrjDataModel::~PrjDataModel() {
  std::vector<IStdDataModel*> copy;
  copy.swap(m_dataModels);
  for (IStdDataModel* model : copy) model->Release();
  if (m_pModel) {
    if (m_pModel->GetPrjDataModel() == this) m_pModel->SetPrjDataModel(nullptr);
    auto it = Records().find(m_pModel->GetEntity());
    if (it != Records().end() && it->second == this) Records().erase(it);
  }
}

PrjDataModel* PrjDataModel::FromEntity(CEntity* entity) {
  auto it = Records().find(entity);
  return it == Records().end() ? nullptr : it->second;
}

CEntity* PrjDataModel::GetObjectW() const { return m_pModel ? m_pModel->GetEntity() : nullptr; }

int PrjDataModel::GetSubKind() const {
  CEntity* entity = GetObjectW();
  return entity ? entity->GetKind() : 0;
}

std::u16string PrjDataModel::GetPath() const {
  CEntity* entity = GetObjectW();
  if (auto* project = dynamic_cast<CProject*>(entity)) return project->GetPathName();
  if (auto* file = dynamic_cast<CFileRef*>(entity)) return file->GetPathName();
  return std::u16string();
}

PrjProjectModel* PrjDataModel::GetProjectModel() const {
  const PrjDataModel* record = this;
  while (record && record->GetSubKind() != hostkind::kProject) record = record->m_pOwner;
  return record ? dynamic_cast<PrjProjectModel*>(record->m_pModel) : nullptr;
}

void PrjDataModel::AddDataModel(IStdDataModel* model) {
  if (!model) return;
  model->AddRef();
  m_dataModels.push_back(model);
}

IStdDataModel* PrjDataModel::GetNextDataModel(int& position) const {
  if (position <= 0 || position > GetDataModelCount()) {
    position = 0;
    return nullptr;
  }
  IStdDataModel* model = m_dataModels[static_cast<size_t>(position - 1)];
  position = position < GetDataModelCount() ? position + 1 : 0;
  return model;
}
