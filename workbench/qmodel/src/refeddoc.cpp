#include "mvqmodel/refeddoc.h"

#include "hostcommon/ateler.h"
#include "hostcommon/commands.h"
#include "mvdata/metricbase.h"
#include "mvdata/project.h"
#include "mvdata/qualitymodel.h"
#include "mvdata/qualitymodelfile.h"
#include "mvdata/qualityobject.h"
#include "mvplugin/filedatamodels.h"
#include "mvplugin/qualitymodels.h"
#include "mvplugin/wrappers.h"
#include "mvqmodel/refedview.h"
#include "nubbase/format.h"

WINKIT_IMPLEMENT_DYNAMIC(CRefEdDoc, winkit::Document)
WINKIT_IMPLEMENT_DYNCREATE(CRefMetricDoc, CRefEdDoc)
WINKIT_IMPLEMENT_DYNCREATE(CRefCriteriaDoc, CRefEdDoc)
WINKIT_IMPLEMENT_DYNCREATE(CRefFactorDoc, CRefEdDoc)

namespace {

constexpr uint32_t kIdFileSave = 57603;
constexpr uint32_t kIdFileSaveAs = 57604;

CMvMapObject* Wrapped(IStdModel* model) {
  auto* wrapper = dynamic_cast<MrvMapObjectModel*>(model);
  return wrapper ? wrapper->GetObjectW() : nullptr;
}

}  // namespace

CRefEdDoc::CRefEdDoc() {
  if (IStdModel* selection = SelectionModel()) selection->AddObserver(this);
  CommandTarget::OnCommand(kIdFileSave, [this](winkit::Command&) { SaveQualityModelFile(); });
  CommandTarget::OnUpdate(kIdFileSaveAs, [](winkit::CmdUI& ui) { ui.Enable(false); });
  CommandTarget::OnCommand(kIdFileSaveAs, [](winkit::Command&) {});
}

CRefEdDoc::~CRefEdDoc() {
  if (IStdModel* selection = SelectionModel()) selection->RemoveObserver(this);
  if (m_pContext) m_pContext->RemoveObserver(this);
  if (IStdModel* shown = GetModel()) shown->RemoveObserver(this);
}

IStdModel* CRefEdDoc::SelectionModel() const {
  IAtelerSelection* selection = WkxGetAtelerSelectionInterface();
  return selection ? selection->GetSelectionModel() : nullptr;
}

void CRefEdDoc::SetContextModel(IStdModel* model) {
  if (m_pContext) m_pContext->RemoveObserver(this);
  m_pContext = model;
  if (m_pContext) m_pContext->AddObserver(this);
}

bool CRefEdDoc::WrapsKind(IStdModel* model, std::initializer_list<int> kinds) {
  if (!model || model->GetKind() != MrvMapObjectModel::m_nMrvKind) return false;
  auto* wrapper = dynamic_cast<IStdWrapperModel*>(model);
  if (!wrapper) return false;
  const int kind = wrapper->GetSubKind();
  for (int k : kinds)
    if (k == kind) return true;
  return false;
}

bool CRefEdDoc::CanShow(IStdModel*) const { return false; }

// The kinds of each scope's class, from the quality model's one table.
bool CRefMetricDoc::CanShow(IStdModel* model) const {
  const auto& k = kMvScopeKinds;
  return WrapsKind(model, {k[0].metric, k[1].metric, k[2].metric, k[3].metric, k[4].metric});
}

bool CRefCriteriaDoc::CanShow(IStdModel* model) const {
  const auto& k = kMvScopeKinds;
  return WrapsKind(model,
                   {k[0].criteria, k[1].criteria, k[2].criteria, k[3].criteria, k[4].criteria});
}

bool CRefFactorDoc::CanShow(IStdModel* model) const {
  const auto& k = kMvScopeKinds;
  return WrapsKind(model, {k[0].factor, k[1].factor, k[2].factor, k[3].factor, k[4].factor});
}

CMvQualityModel* CRefEdDoc::GetQualityModel() {
  if (!m_pContext) return nullptr;
  auto* object = dynamic_cast<CMvQualityObject*>(Wrapped(GetModel()));
  return object ? object->GetQualityModel() : nullptr;
}

bool CRefEdDoc::IsModelEditable() {
  IStdModel* shown = GetModel();
  void* face = nullptr;
  if (!shown || shown->QueryInterface(IID_IStdEditableModel, &face) != S_OK || !face) return false;
  auto* editable = static_cast<IStdEditableModel*>(face);
  const bool answer = editable->IsEditable(2) != 0;
  editable->Release();
  return answer;
}

void CRefEdDoc::Hint(int hint, winkit::Object* object) { UpdateAllViews(nullptr, hint, object); }

void CRefEdDoc::SetModel(IStdModel* model) {
  IStdModel* shown = GetModel();
  if (model == shown) return;
  // The context and the selection stay observed whatever is shown.
  if (shown && shown != m_pContext && shown != SelectionModel()) shown->RemoveObserver(this);
  TsoObserver::SetModel(model);
  if (model) model->AddObserver(this);
  std::string title = TitlePrefix();
  if (model) title += nub::ToUtf8(nub::FromWide(WkxGetModelName(model)));
  SetTitle(title);
  m_strLanguages.clear();
  if (model) {
    if (m_pContext) {
      auto* file = dynamic_cast<CMvQualityModelFile*>(Wrapped(m_pContext));
      const CMvProject* project = file ? file->GetProject() : nullptr;
      m_strFifthScope = project ? project->userKind : SString();
    }
    if (CMvQualityModel* quality = GetQualityModel()) {
      for (const CMvLanguage* language : quality->GetListLanguages()) {
        if (!language) continue;
        if (!m_strLanguages.empty()) m_strLanguages += ' ';
        m_strLanguages += nub::ToUtf8(language->GetName());
      }
    }
  }
  Hint(kRefHintAttached, nullptr);
}

void CRefEdDoc::ShowFirstView() {
  for (winkit::View* view : Views()) {
    if (auto* editor = dynamic_cast<CRefEdView*>(view)) {
      editor->ShowEditorFrame(true);
      return;
    }
  }
}

void CRefEdDoc::OnUpdate(IStdModel* model, IStdMessage* message) {
  // The selection model speaks of nothing but changes of the selection.
  if (model && model == SelectionModel()) {
    IAtelerSelection* selection = WkxGetAtelerSelectionInterface();
    IStdModels* models = selection ? selection->GetModels() : nullptr;
    if (!models || models->GetCount() != 1) return;
    IStdModel* selected = models->Item(0);
    if (!CanShow(selected)) return;
    SetModel(selected);
    Hint(kRefHintRefresh);
    ShowFirstView();
    return;
  }
  if (model && model == m_pContext) {
    if (message && message->GetType() == kTsoMsgLeaves) SetModel(nullptr);
    return;
  }
  const int type = message ? message->GetType() : 0;
  switch (type) {
    case 0:
    case kTsoMsgProperties:
    case kRefMsgRefresh1:
    case kRefMsgRefresh2: Hint(kRefHintRefresh); break;
    case kTsoMsgLeaves: SetModel(nullptr); break;
    case kTsoMsgShowModel: {
      // Taken once, by the first window that shows the model; "" names any viewer.
      auto* request = dynamic_cast<TsoShowNotification*>(message);
      if (request && request->GetTaken() == 0 &&
          (request->GetViewer().empty() || request->GetViewer() == "RefEditor")) {
        Hint(kRefHintShow);
        request->Take();
      }
      break;
    }
    default: break;
  }
}

void CRefEdDoc::OnCloseModel(IStdModel* model) {
  if (model && model == m_pContext) {
    SetModel(nullptr);
    m_pContext->RemoveObserver(this);
    m_pContext = nullptr;
  }
  if (model && model == GetModel()) {
    TsoObserver::OnCloseModel(model);
    Hint(kRefHintAttached, nullptr);
  }
}

bool CRefEdDoc::OnOpenDocument(const std::string&) { return true; }
bool CRefEdDoc::OnSaveDocument(const std::string&) { return true; }

int CRefEdDoc::SaveQualityModelFile() {
  auto* context = dynamic_cast<MrvQualityModelFileModel*>(m_pContext);
  if (!context) return -1;
  MrvRefDataModel* data = context->GetFileDataModel();
  if (!data) return -1;
  auto* file = dynamic_cast<CMvQualityModelFile*>(context->GetObjectW());
  const SString path = file ? SString(file->GetPathName().c_str()) : SString();
  return data->Save(path.c_str());
}
