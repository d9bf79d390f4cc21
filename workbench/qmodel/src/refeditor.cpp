#include "mvqmodel/refeditor.h"

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "hostcommon/ateler.h"
#include "hostcommon/commands.h"
#include "hostcommon/models.h"
#include "mvdata/project.h"
#include "mvdata/qualitymodel.h"
#include "mvplugin/datamodel.h"
#include "mvplugin/filedatamodels.h"
#include "mvplugin/qualitymodels.h"
#include "mvplugin/wrappers.h"
#include "mvqmodel/refeddoc.h"
#include "mvqmodel/refviews.h"
#include "nubbase/format.h"
#include "nubbase/resourcescope.h"
#include "platform/path.h"
#include "platform/settings.h"
#include "winkit/app.h"

WINKIT_IMPLEMENT_DYNAMIC(CRefDocTemplate, winkit::DocTemplate)
WINKIT_IMPLEMENT_DYNCREATE(CRefEdChildFrame, winkit::ChildFrame)

namespace {

constexpr const char* kRefEditorKey =
    "Software\\Harlund\\Morvane\\6.6\\MrvExt\\Editors\\Ref Editor";
constexpr int kDefaultListLimit = 2000;

// The workbench's further help identifier, answered with the help context itself.
constexpr IID kHelpContextHostIid = hostcommon::ParseGuid("2DC931D0-6575-11D5-862B-00010219496A");

int g_listLimit = kDefaultListLimit;

// The editor kinds by template index: title string, document and view classes, and the title
// prefix that names the new document.
struct EditorKind {
  uint32_t resourceId;
  const winkit::RuntimeClass* document;
  const winkit::RuntimeClass* view;
  const char* prefix;
};
const EditorKind kKinds[3] = {
    {1008, &CRefMetricDoc::kClass, &CRefMetricView::kClass, "[Metric] "},
    {1009, &CRefCriteriaDoc::kClass, &CRefCriteriaView::kClass, "[Criteria] "},
    {1011, &CRefFactorDoc::kClass, &CRefFactorView::kClass, "[Factor] "},
};

// The quality model the editors open on: the selected one, else that of model's project.
CMvQualityModel* QualityModelToEdit(IStdModel* model) {
  IAtelerSelection* selection = WkxGetAtelerSelectionInterface();
  IStdModels* models = selection ? selection->GetModels() : nullptr;
  if (models && models->GetCount() > 0) {
    auto* first = dynamic_cast<MrvMapObjectModel*>(models->Item(0));
    if (first && first->GetKind() == MrvMapObjectModel::m_nMrvKind &&
        first->GetSubKind() == mvkind::kQualityModel)
      if (auto* quality = dynamic_cast<CMvQualityModel*>(first->GetObjectW())) return quality;
  }
  CMvProject* results = RefEdProjectOfFile(model);
  return results ? results->GetQualityModel() : nullptr;
}

// The first object of a kind in the quality model; null when it has none.
CMvMapObject* FirstObject(CMvQualityModel& quality, int kind) {
  if (kind == kRefEdFactor) {
    MvPosition p = quality.GetFirstFactorPosition();
    return p ? quality.GetNextFactor(p) : nullptr;
  }
  if (kind == kRefEdCriteria) {
    MvPosition p = quality.GetFirstCriteriaPosition();
    return p ? quality.GetNextCriteria(p) : nullptr;
  }
  for (int i = 0; i < quality.GetMetricCount(); ++i)
    if (CMvMetric* metric = quality.GetMetricAt(i)) return metric;
  return nullptr;
}

}  // namespace

std::string RefEdText(uint32_t id) {
  char16_t buffer[512];
  const int length = NubLoadString(RefEdResourceHandle(), id, buffer, 512);
  return length > 0 ? nub::ToUtf8(std::u16string(buffer, static_cast<size_t>(length)))
                    : std::string();
}

void RefEdWriteOutput(const std::string& text) {
  if (IAteler* ateler = WkxGetAtelerInterface()) ateler->WriteOutput(text.c_str(), 0);
}

CMvProject* RefEdProjectOfFile(IStdModel* model) {
  auto* file = dynamic_cast<MrvQualityModelFileModel*>(model);
  MrvRefDataModel* data = file ? file->GetFileDataModel() : nullptr;
  MrvDataModel* project = data ? data->GetProjectDataModel() : nullptr;
  return project ? project->GetMrvProject() : nullptr;
}

RefHelpOwner& HelpOwnerInfo() {
  static RefHelpOwner owner;
  return owner;
}

int ListLimit() { return g_listLimit; }

void SetListLimit(int limit) { g_listLimit = limit; }

int ReadListLimit(const plat::SettingsStore& machine) {
  const std::optional<std::string> text = machine.Get(kRefEditorKey, "List limit");
  if (!text) return kDefaultListLimit;
  long long value = 0;
  for (char c : *text) {
    if (c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
    if (value > INT_MAX) return INT_MAX;
  }
  return static_cast<int>(value);
}

NubModule* RefEdResourceHandle() {
  static const NubLocaleTable table(u"mvqmodel.str");
  return table.Get();
}

// ---- CRefEdHelpContext

HRESULT CRefEdHelpContext::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  if (iid == IID_IStdHelpContext || iid == kHelpContextHostIid || iid == IID_IUnknown)
    return HostAnswer(static_cast<IStdHelpContext*>(this), object);
  *object = nullptr;
  return E_NOINTERFACE;
}

// ---- CRefEdCmdServer and its controller

void CRefEdCmdServer::RegisterCommands(IAteler*) {
  const NubResourceScope resources(RefEdResourceHandle());
  AddController(new CRefEdController(this));
  RegisterAtelerCommand(kRefEdOpenCommand, -1);
}

std::string CRefEdCmdServer::GetCommandString(int command) {
  return RefEdText(static_cast<uint32_t>(command));
}

bool CRefEdController::OnCmdMsg(int command, TsoCmdUI* ui) {
  if (command != kRefEdOpenCommand) return false;
  if (ui)
    ui->Enable(true);
  else
    CRefEditor::Get().OpenEditors(nullptr);
  return true;
}

// ---- CRefDocTemplate and CRefEdChildFrame

winkit::ChildFrame* CRefDocTemplate::CreateNewFrame(winkit::Document& document) {
  if (!document.Views().empty()) return nullptr;
  return winkit::DocTemplate::CreateNewFrame(document);
}

bool CRefEdChildFrame::OnCreateClient(const winkit::CreateContext& context) {
  const NubResourceScope resources(RefEdResourceHandle());
  return winkit::ChildFrame::OnCreateClient(context);
}

QSize CRefEdChildFrame::minimumSizeHint() const {
  if (const auto* view = dynamic_cast<const CRefEdView*>(GetActiveView()))
    return view->GetTotalSize() + QSize(75, 75);
  return winkit::ChildFrame::minimumSizeHint();
}

// ---- CRefEditor

CRefEditor& CRefEditor::Get() {
  static CRefEditor editor;
  return editor;
}

CRefEditor::~CRefEditor() {
  CloseEditors();
  if (m_pHelpContext) m_pHelpContext->Release();
  if (m_pCmdServer) m_pCmdServer->Release();
}

int CRefEditor::Activate(IStdModel* model) {
  OpenEditors(model);
  return 1;
}

void CRefEditor::Initialize(IAteler* workbench, IStdExtension* extension) {
  const NubResourceScope resources(RefEdResourceHandle());
  m_pExtension = extension;
  if (IAtelerImage* images = WkxGetAtelerImageInterface()) {
    const std::string icon = plat::path::Join(plat::path::InstallDir(), "data/mvqmodel/1035.png");
    HelpOwnerInfo().image = images->AddIcon(icon.c_str(), 0);
  }
  if (m_bInitialised) return;
  m_bInitialised = true;
  m_pCmdServer = new CRefEdCmdServer(extension);
  m_pCmdServer->AddRef();
  if (workbench) workbench->AddBrowserServer(m_pCmdServer);
  m_pCmdServer->RegisterCommands(WkxGetAtelerInterface());
  m_pHelpContext = new CRefEdHelpContext(extension);
  m_pHelpContext->AddRef();
  if (workbench) workbench->AddBrowserServer(m_pHelpContext);
  const plat::SettingsStore machine(plat::SettingsStore::Instance().MachineFile(), std::string());
  g_listLimit = ReadListLimit(machine);
}

CRefDocTemplate* CRefEditor::GetEditorTemplate(int index) {
  if (index < 0 || index > 2) return nullptr;
  if (m_templates[index]) return m_templates[index].get();
  IAtelerFrame* frame = WkxGetAtelerFrameInterface();
  winkit::Application* app = frame ? frame->GetWindowApplication() : nullptr;
  if (!app) return nullptr;
  const NubResourceScope resources(RefEdResourceHandle());
  const EditorKind& kind = kKinds[index];
  m_templates[index] =
      std::make_unique<CRefDocTemplate>(*app, kind.resourceId, RefEdText(kind.resourceId),
                                        *kind.document, CRefEdChildFrame::kClass, *kind.view);
  return m_templates[index].get();
}

void CRefEditor::OpenEditors(IStdModel* model) {
  CMvQualityModel* quality = QualityModelToEdit(model);
  if (!quality) return;
  for (int kind : {kRefEdFactor, kRefEdCriteria, kRefEdMetric}) {
    CRefDocTemplate* docTemplate = GetEditorTemplate(kind);
    if (!docTemplate) return;
    CRefEdDoc* doc = nullptr;
    if (!docTemplate->Documents().empty()) {
      doc = dynamic_cast<CRefEdDoc*>(docTemplate->Documents().front().get());
      for (winkit::View* view : doc ? doc->Views() : std::vector<winkit::View*>{}) {
        if (auto* editor = dynamic_cast<CRefEdView*>(view)) {
          editor->ShowEditorFrame(true);
          break;
        }
      }
    } else {
      const NubResourceScope resources(RefEdResourceHandle());
      doc = dynamic_cast<CRefEdDoc*>(
          docTemplate->OpenDocumentFile(std::string(kKinds[kind].prefix), true));
      if (doc) doc->SetContextModel(model);
    }
    if (!doc) continue;
    IStdModel* shown = MrvMapObjectModel::FromEntity(FirstObject(*quality, kind));
    doc->SetModel(shown);
    if (shown) TsoNotify(shown, kTsoMsgCreated);
  }
}

void CRefEditor::CloseEditors() {
  for (std::unique_ptr<CRefDocTemplate>& docTemplate : m_templates) {
    if (!docTemplate) continue;
    std::vector<winkit::Document*> documents;
    for (const std::unique_ptr<winkit::Document>& doc : docTemplate->Documents())
      documents.push_back(doc.get());
    for (winkit::Document* doc : documents) {
      // The frames go now, not at the next event: the library may be on its way out.
      const std::vector<winkit::ChildFrame*> frames = doc->Frames();
      doc->autoDelete = true;
      doc->OnCloseDocument();
      for (winkit::ChildFrame* frame : frames) delete frame;
    }
    docTemplate.reset();
  }
}

extern "C" ITsoEditor* CreateEditor() { return &CRefEditor::Get(); }
