#include "mvplugin/panes.h"

#include <algorithm>

#include "hostcommon/commands.h"
#include "hostcommon/project.h"
#include "mvdata/apibase.h"
#include "mvdata/project.h"
#include "mvplugin/datamodel.h"
#include "mvplugin/dataserver.h"
#include "mvplugin/wrappers.h"
#include "nubbase/format.h"

namespace {

// The quality model's associations of its metrics, criteria and factors.
constexpr int kMetrics = 64;
constexpr int kCriteria = 66;
constexpr int kFactors = 68;

// The scope sub-folders of each family: application, module, class, function, then the general
// kind under the project's text. The order is the folders' order of creation.
constexpr CRefSubFolderEntry kFactorTable[5] = {
    {L"Application", 5}, {L"Module", 52}, {L"Class", 17}, {L"Function", 37}, {nullptr, 29}};
constexpr CRefSubFolderEntry kCriteriaTable[5] = {
    {L"Application", 4}, {L"Module", 51}, {L"Class", 16}, {L"Function", 36}, {nullptr, 22}};
constexpr CRefSubFolderEntry kMetricTable[5] = {
    {L"Application", 6}, {L"Module", 53}, {L"Class", 18}, {L"Function", 38}, {nullptr, 47}};
// The kinds of each top folder, its own first.
constexpr int kFactorKinds[5] = {29, 17, 5, 37, 52};
constexpr int kCriteriaKinds[5] = {22, 16, 4, 36, 51};
constexpr int kMetricKinds[5] = {47, 18, 6, 38, 53};

int SubKindOf(IStdModel* model) {
  void* face = nullptr;
  if (!model || model->QueryInterface(IID_IStdWrapperModel, &face) != S_OK || !face) return -1;
  auto* wrapper = static_cast<IStdWrapperModel*>(face);
  const int kind = wrapper->GetSubKind();
  wrapper->Release();
  return kind;
}

// A scope sub-folder's item: the quality objects the folder passes on, as leaves.
class CRefSubFolderObserver : public TsoTreeCompositeBase {
 public:
  explicit CRefSubFolderObserver(int assoc) : TsoTreeCompositeBase(assoc) {}

 protected:
  TsoTreeObserver* MakeChild() override { return new TsoTreeLeafObserver; }
};

bool IsWrapper(IStdModel* model) {
  return model && (model->GetKind() == MrvMapObjectModel::m_nMrvKind ||
                   model->GetKind() == MrvEntityModel::m_nMrvKind);
}

}  // namespace

// ---- folder models

TsoFilteredFolderModel::TsoFilteredFolderModel(IStdModel* owner, std::wstring name, int assoc,
                                               int subKind)
    : TsoFolderModel(owner, std::move(name)), m_nAssocKind(assoc), m_nSubKind(subKind) {}

bool TsoFilteredFolderModel::Passes(IStdModel* child) const {
  return !IsWrapper(child) || SubKindOf(child) == m_nSubKind;
}

long TsoFilteredFolderModel::MapRef(int kind, StdMapRefProc proc, void* data) const {
  IStdModel* owner = Owner();
  if (!owner || !proc) return 0;
  struct Filter {
    const TsoFilteredFolderModel* folder;
    StdMapRefProc proc;
    void* data;
    static long Visit(IStdModel* child, void* context) {
      auto* filter = static_cast<Filter*>(context);
      return filter->folder->Passes(child) ? filter->proc(child, filter->data) : 0;
    }
  } filter{this, proc, data};
  return owner->MapRef(kind, &Filter::Visit, &filter);
}

bool TsoFilteredFolderModel::IsEmpty() const {
  struct Any {
    static long Visit(IStdModel*, void*) { return 1; }
  };
  return MapRef(m_nAssocKind, &Any::Visit, nullptr) == 0;
}

CRefFolderModel::CRefFolderModel(IStdModel* owner, std::wstring name, int assoc, int subKind)
    : TsoFilteredFolderModel(owner, std::move(name), assoc, subKind) {
  SetKind(GetRefFolderKind());
}

int CRefFolderModel::GetRefFolderKind() {
  static int kind = 0;
  if (kind <= 0) kind = RegisterKind("Ref Folder Model");
  return kind;
}

CRefQualityObjectModel::CRefQualityObjectModel(IStdModel* owner, std::wstring name, int assoc,
                                               const int (&kinds)[5])
    : CRefFolderModel(owner, std::move(name), assoc, kinds[0]) {
  std::copy(std::begin(kinds), std::end(kinds), std::begin(m_kinds));
}

bool CRefQualityObjectModel::Passes(IStdModel* child) const {
  if (!IsWrapper(child)) return true;
  const int kind = SubKindOf(child);
  return std::find(std::begin(m_kinds), std::end(m_kinds), kind) != std::end(m_kinds);
}

CRefFactorModel::CRefFactorModel(IStdModel* owner)
    : CRefQualityObjectModel(owner, L"Factor", kFactors, kFactorKinds) {}
CRefCriteriaModel::CRefCriteriaModel(IStdModel* owner)
    : CRefQualityObjectModel(owner, L"Criteria", kCriteria, kCriteriaKinds) {}
CRefMetricModel::CRefMetricModel(IStdModel* owner)
    : CRefQualityObjectModel(owner, L"Metric", kMetrics, kMetricKinds) {}

CRefFolderModel* MrvRefFolderOf(IStdModel* model) {
  if (!model || model->GetKind() != CRefFolderModel::GetRefFolderKind()) return nullptr;
  return dynamic_cast<CRefFolderModel*>(model);
}

// ---- folder observers

CRefContainerObserver::CRefContainerObserver(int assoc, const CRefSubFolderEntry (&table)[5])
    : m_nAssocKind(assoc), m_table(table) {}

CRefContainerObserver::~CRefContainerObserver() {
  RemoveChildren();
  for (CRefQualityObjectFolderModel* folder : m_subFolders) folder->Release();
}

IStdModel* CRefContainerObserver::ObservedOf(IStdModel* model) { return model->GetOwner(); }

void CRefContainerObserver::ShowSubFolders() {
  for (CRefQualityObjectFolderModel* folder : m_subFolders) {
    if (folder->IsEmpty() || FindChild(folder)) continue;
    AddItem(new CRefSubFolderObserver(m_nAssocKind), folder);
  }
}

void CRefContainerObserver::OnUpdate(IStdModel* model, IStdMessage* message) {
  IStdModel* folder = GetModel();
  const int type = message ? message->GetType() : 0;
  if (!message) {
    RemoveChildren();
    if (m_subFolders.empty() && folder) {
      const std::wstring& fifth = CRefFwMainObserver::FifthName();
      for (int i = 0; i < 5; ++i) {
        const bool general = m_table[i].name == nullptr;
        // Without the project's text the table ends after Function.
        if (general && fifth.empty()) break;
        auto* sub =
            new CRefQualityObjectFolderModel(folder->GetOwner(), general ? fifth : m_table[i].name,
                                             m_nAssocKind, m_table[i].subKind);
        sub->AddRef();
        m_subFolders.push_back(sub);
      }
    }
    FillItem();
    if (folder) ShowSubFolders();
    SortChildren();
    return;
  }
  if (type == kTsoMsgChildAdded || type == kTsoMsgChildBack) {
    const std::vector<TsoTreeObserver*> children = GetChildren();
    for (TsoTreeObserver* child : children) child->OnUpdate(model, message);
    ShowSubFolders();
    SortChildren();
    return;
  }
  if (type == kTsoMsgChildRemoved || type == kTsoMsgChildTaken) {
    const std::vector<TsoTreeObserver*> children = GetChildren();
    for (TsoTreeObserver* child : children) {
      if (!child->GetModel()) continue;
      child->OnUpdate(model, message);
      if (child->GetChildren().empty()) DeleteChild(child);
    }
    return;
  }
  TsoTreeObserver::OnUpdate(model, message);
}

CRefFactorObserver::CRefFactorObserver() : CRefContainerObserver(kFactors, kFactorTable) {}
CRefCriteriaObserver::CRefCriteriaObserver() : CRefContainerObserver(kCriteria, kCriteriaTable) {}
CRefMetricObserver::CRefMetricObserver() : CRefContainerObserver(kMetrics, kMetricTable) {}

CRefQualityModelObserver::~CRefQualityModelObserver() {
  RemoveChildren();
  ReleaseFolders();
}

void CRefQualityModelObserver::ReleaseFolders() {
  for (TsoFolderModel*& folder : m_folders) {
    if (folder) folder->Release();
    folder = nullptr;
  }
}

void CRefQualityModelObserver::OnCloseModel(IStdModel* model) {
  const bool shown = model && model == GetModel();
  TsoTreeObserver::OnCloseModel(model);
  // The folders name the closed model as their owner.
  if (shown) ReleaseFolders();
}

void CRefQualityModelObserver::OnUpdate(IStdModel* model, IStdMessage* message) {
  if (message) {
    TsoTreeObserver::OnUpdate(model, message);
    return;
  }
  IStdModel* quality = GetModel();
  if (quality && !m_folders[0]) {
    m_folders[0] = new CRefFactorModel(quality);
    m_folders[1] = new CRefCriteriaModel(quality);
    m_folders[2] = new CRefMetricModel(quality);
    for (TsoFolderModel* folder : m_folders) folder->AddRef();
  }
  FillItem();
  RemoveChildren();
  if (!quality) return;
  AddItem(new CRefFactorObserver, m_folders[0]);
  AddItem(new CRefCriteriaObserver, m_folders[1]);
  AddItem(new CRefMetricObserver, m_folders[2]);
}

void CRefFwObserver::OnUpdate(IStdModel* model, IStdMessage* message) {
  TsoTreeCompositeObserver::OnUpdate(model, message);
  if (message) return;
  auto* refreshed = new TsoNotification(kTsoMsgRefreshed, 0);
  refreshed->AddRef();
  OnUpdate(GetModel(), refreshed);
  refreshed->Release();
}

// ---- top observers

CMrvFwRootObserver::CMrvFwRootObserver(PrjDataModel* node, int assoc)
    : TsoTreeCompositeBase(assoc), m_pNode(node) {}

CMrvFwRootObserver::~CMrvFwRootObserver() {
  MrvForgetRefresh(this);
  StopObserving();
}

void CMrvFwRootObserver::StopObserving() {
  if (m_pDataModel) m_pDataModel->RemoveObserver(this);
  m_pDataModel = nullptr;
}

IStdModel* CMrvFwRootObserver::FindResults() {
  MrvDataModel* found = nullptr;
  int position = m_pNode ? m_pNode->GetFirstDataModelPosition() : 0;
  while (position && !found) {
    IStdDataModel* data = m_pNode->GetNextDataModel(position);
    if (data && data->GetDataKind() == MrvDataModel::m_nDataKind)
      found = dynamic_cast<MrvDataModel*>(data);
  }
  if (!found) {
    StopObserving();
    return nullptr;
  }
  if (!m_pDataModel) {
    m_pDataModel = found;
    m_pDataModel->AddObserver(this);
  }
  CMvProject* project = found->GetMrvProject();
  return project ? MrvMapObjectModel::FromEntity(project) : nullptr;
}

void CMrvFwRootObserver::OnUpdate(IStdModel* model, IStdMessage* message) {
  // The idle refresh stands for a full refresh asked by the node.
  auto* note = dynamic_cast<TsoNotification*>(message);
  if (note && note->GetType() == kTsoMsgLeaves && note->GetValue() == kMrvIdleRefresh) {
    model = m_pNode ? m_pNode->GetModel() : nullptr;
    message = nullptr;
  }
  const bool fromNode = model && m_pNode && model == m_pNode->GetModel();
  if (fromNode || (model && model == m_pDataModel)) {
    IStdModel* results = FindResults();
    if (!results) {
      if (GetModel()) {
        SetModel(nullptr);
        RemoveChildren();
        FillItem();
      }
    } else if (results != GetModel()) {
      SetModel(results);
    }
  }
  if (!message && !CanFill()) return;
  if (GetModel()) TsoTreeCompositeBase::OnUpdate(model, message);
}

void CMrvFwRootObserver::OnCloseModel(IStdModel* model) {
  if (model && model == m_pDataModel) {
    // The data model has forgotten its observers.
    m_pDataModel = nullptr;
    return;
  }
  TsoTreeCompositeBase::OnCloseModel(model);
}

std::wstring& CRefFwMainObserver::FifthName() {
  static std::wstring name;
  return name;
}

CRefFwMainObserver::CRefFwMainObserver(PrjDataModel* node) : CMrvFwRootObserver(node, 10) {
  std::wstring& fifth = FifthName();
  fifth.clear();
  int position = node ? node->GetFirstDataModelPosition() : 0;
  while (position) {
    IStdDataModel* data = node->GetNextDataModel(position);
    if (!data || data->GetDataKind() != MrvDataModel::m_nDataKind) continue;
    auto* model = dynamic_cast<MrvDataModel*>(data);
    if (CMvProject* project = model ? model->GetMrvProject() : nullptr)
      fifth = nub::ToWide(project->userKind);
  }
}

bool CRefFwMainObserver::CanFill() {
  CMvApiBase* root = GetNode() ? MrvDataModel::GetApiBase(GetNode()->GetProjectModel()) : nullptr;
  return root && root->ModuleActivated(u"audit");
}

namespace {

// The Tests and Components trees: filled while the active project has "test", else queued for
// the idle refresh.
bool ActiveHasTests(IStdObserver* observer) {
  CMvApiBase* root = MrvDataModel::GetActiveApiBase();
  if (root && root->ModuleActivated(u"test")) return true;
  MrvAwaitRefresh(observer);
  return false;
}

}  // namespace

bool CTestsFwObserver::CanFill() { return ActiveHasTests(this); }
bool CComponentsFwObserver::CanFill() { return ActiveHasTests(this); }

// ---- servers

CMrvFwServer::CMrvFwServer(IStdExtension* extension, const char* ident, const char* title,
                           const char* icon)
    : TsoComponent<IStdBrowserServer>(extension, IID_IStdBrowserServer, ident),
      m_title(title),
      m_icon(icon) {}

std::string CMrvFwServer::GetIcon() { return MrvResource(m_icon); }
