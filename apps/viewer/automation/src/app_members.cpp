// The application object's members: what a script asks of the session, its current project,
// workspace document and workspace.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <QWidget>

#include "mvauto/auto_views.h"
#include "mvauto/component_objects.h"
#include "mvauto/component_sort.h"
#include "mvauto/embedded_document.h"
#include "mvauto/quality_objects.h"
#include "mvauto/results.h"
#include "mvauto/variant.h"
#include "mvshell/app.h"
#include "mvshell/display_settings.h"
#include "mvshell/document.h"
#include "mvshell/editing.h"
#include "mvshell/environment.h"
#include "mvshell/notification.h"
#include "mvshell/paths.h"
#include "mvshell/view_state.h"
#include "mvviewer/components.h"
#include "mvviewer/object.h"
#include "mvviewer/project.h"
#include "mvviewer/quality.h"
#include "mvviewer/request.h"
#include "mvviewer/sourcefiles.h"
#include "mvviewer/text.h"
#include "mvviewer/workspace.h"
#include "mvviews/app_document.h"
#include "mvviews/component_list.h"
#include "mvviews/domain_graph_views.h"
#include "mvviews/kiviat_tables.h"
#include "mvviews/kiviat_views.h"
#include "mvviews/metric_table.h"
#include "mvviews/workspace_document.h"
#include "winkit/app.h"
#include "winkit/command.h"
#include "winkit/frame.h"

namespace mvauto {

namespace {

constexpr unsigned kStringCalling = 15017;
constexpr unsigned kStringCalled = 15018;
constexpr unsigned kStringCovered = 15056;
// The flags of Table: which rows and names the component table shows.
constexpr int32_t kTableExternals = 1;
constexpr int32_t kTableLongNames = 2;
constexpr int32_t kTableGroups = 4;
// Who Wait opens the clipboard as: only whether another holder has it open matters.
constexpr winkit::Clipboard::Owner kWaitClipboardOwner = 25;

template <typename T>
std::vector<CQualityItem*> AsQualityItems(const std::vector<T*>& items) {
  return {items.begin(), items.end()};
}

std::vector<CComponent*> ProjectComponents(const CEnvProject& project, int kind) {
  if (kind == kWorkspaceKindFunction) {
    const std::vector<CFunction*> functions = DrainNewIterator(project.NewFunctionIterator());
    return {functions.begin(), functions.end()};
  }
  const std::vector<CClass*> classes = DrainNewIterator(project.NewClassIterator());
  return {classes.begin(), classes.end()};
}

}  // namespace

// ---- what the members act on

namespace {

CEnvProject* ProjectOf(mvshell::CEnvironment& env) { return env.GetCurrentProject(); }

// The session's workspace document, or null.
mvshell::CMrvDocument* WorkspaceDocumentOf(mvshell::CEnvironment& env) {
  mvshell::CMrvDocument* document = env.GetCurrentDocument();
  return document && document->GetRole() == mvshell::DocumentRole::kWorkspace ? document : nullptr;
}

mvviews::CDomainDocument* DomainDocumentOf(mvshell::CEnvironment& env) {
  return dynamic_cast<mvviews::CDomainDocument*>(WorkspaceDocumentOf(env));
}

// The workspace the session's workspace document shows, while it belongs to the project.
CWorkSpace* WorkspaceOf(mvshell::CEnvironment& env) {
  const mvshell::CMrvDocument* document = WorkspaceDocumentOf(env);
  CWorkSpace* workspace = document ? document->GetWorkspace() : nullptr;
  return env.IsLiveWorkspace(workspace) ? workspace : nullptr;
}

bool IsClassWorkspace(const mvshell::CMrvDocument& document) {
  const CWorkSpace* workspace = document.GetWorkspace();
  return workspace && workspace->GetKind() == kWorkspaceKindClass;
}

// The workspace kind a document's requests and components are of.
int KindOfDocument(const mvshell::CMrvDocument& document) {
  const CWorkSpace* workspace = document.GetWorkspace();
  return workspace ? workspace->GetKind() : document.GetModelKind();
}

// A copy of the document's element list: the workers change the selection they are given.
std::vector<CDomainElement*> ElementListOf(const mvshell::CMrvDocument& document) {
  const std::vector<CDomainElement*>* list = document.GetElementList();
  return list ? *list : std::vector<CDomainElement*>();
}

winkit::DocTemplate* TemplateOf(mvshell::CEnvironment& env, int row) {
  return env.App().GetTemplate(row);
}

}  // namespace

// ---- project, files, tests and the quality model

std::wstring CEmbeddedDocument::ProjectFile() {
  const CEnvProject* project = ProjectOf(Env());
  return project ? project->GetPath() : std::wstring(L"None");
}

AutoRef CEmbeddedDocument::Files() {
  CEnvProject* project = ProjectOf(Env());
  if (!project) return nullptr;
  std::vector<std::wstring> names{mvviewer::LoadViewerString(mvshell::kStringExternal)};
  for (const CViewerSourceFile* file : DrainNewIterator(project->GetSourceFiles().NewSourceFileList(
           kWorkspaceKindFunction | kWorkspaceKindClass)))
    names.push_back(file->GetName());
  return std::make_unique<CAutoFileCollection>(std::move(names));
}

AutoRef CEmbeddedDocument::Tests() {
  const CEnvProject* project = ProjectOf(Env());
  if (!project) return nullptr;
  std::vector<std::wstring> names;
  for (const CTest* test : DrainNewIterator(project->NewTestIterator()))
    names.push_back(test->GetName());
  return std::make_unique<CAutoTestCollection>(std::move(names));
}

AutoRef CEmbeddedDocument::DomainTests() {
  const CEnvProject* project = ProjectOf(Env());
  if (!project) return nullptr;
  std::unique_ptr<CIterator<CObject*>> active(project->NewActiveTestIterator());
  if (!active) return nullptr;
  std::vector<std::wstring> names;
  while (active->HasNext())
    if (const auto* test = dynamic_cast<const CTest*>(active->Next()))
      names.push_back(test->GetName());
  return std::make_unique<CAutoTestCollection>(std::move(names));
}

namespace {

constexpr int kAllScopes = 1 | 2 | 4;

const CViewerQualityModel* QualityModelOf(mvshell::CEnvironment& env) {
  const CEnvProject* project = env.GetCurrentProject();
  return project ? project->GetQualityModel() : nullptr;
}

}  // namespace

AutoRef CEmbeddedDocument::Criteria() {
  const CViewerQualityModel* model = QualityModelOf(Env());
  if (!model) return nullptr;
  return std::make_unique<CAutoCriterionCollection>(
      Env(), AsQualityItems(DrainNewIterator(model->NewCriterionIterator(kAllScopes))));
}

AutoRef CEmbeddedDocument::Metrics() {
  const CViewerQualityModel* model = QualityModelOf(Env());
  if (!model) return nullptr;
  return std::make_unique<CAutoMetricCollection>(
      Env(), AsQualityItems(DrainNewIterator(model->NewUsedMetricIterator(kAllScopes))));
}

AutoRef CEmbeddedDocument::Factors() {
  const CViewerQualityModel* model = QualityModelOf(Env());
  if (!model) return nullptr;
  return std::make_unique<CAutoFactorCollection>(
      Env(), AsQualityItems(DrainNewIterator(model->NewFactorIterator(kAllScopes))));
}

// ---- component collections

AutoRef CEmbeddedDocument::SelectedComponents(const Variant& sort, const Variant& item) {
  const mvshell::CMrvDocument* document = WorkspaceDocumentOf(Env());
  if (!document || !document->GetElementList()) return nullptr;
  std::vector<CComponent*> components;
  for (CDomainElement* element : *document->GetElementList())
    if (CComponent* component = element->GetComponent()) components.push_back(component);
  return AutoSortedCollection(Env(), components, sort, item);
}

AutoRef CEmbeddedDocument::DomainComponents(const Variant& sort, const Variant& item) {
  const CWorkSpace* workspace = WorkspaceOf(Env());
  if (!workspace) return nullptr;
  return AutoSortedCollection(Env(), DrainNewIterator(workspace->NewComponentIterator()), sort,
                              item);
}

AutoRef CEmbeddedDocument::Components(int16_t kind, const Variant& sort, const Variant& item) {
  const CEnvProject* project = ProjectOf(Env());
  if (!project || (kind != 1 && kind != 2)) return nullptr;
  return AutoSortedCollection(
      Env(), ProjectComponents(*project, kind == 1 ? kWorkspaceKindFunction : kWorkspaceKindClass),
      sort, item);
}

// ---- selection

bool CEmbeddedDocument::SelectComponents(const std::wstring& query) {
  mvviews::CDomainDocument* document = DomainDocumentOf(Env());
  if (!document) return false;
  const std::unique_ptr<CRequest> request =
      ParseSelectionRequest(Env(), query, KindOfDocument(*document));
  if (!request) return false;
  document->SelectByRequest(request.get());
  return true;
}

bool CEmbeddedDocument::SelectRecursive() {
  mvshell::CMrvDocument* document = WorkspaceDocumentOf(Env());
  if (!document) return false;
  winkit::Command command(mvviews::kCmdRecursive);
  document->RouteCommand(command);
  return true;
}

bool CEmbeddedDocument::SelectComplement() {
  mvviews::CDomainDocument* document = DomainDocumentOf(Env());
  if (!document) return false;
  for (winkit::View* view : document->Views()) {
    if (auto* table = dynamic_cast<mvviews::CDomainComponentListTable*>(view)) {
      table->ComplementShownRows();
      return true;
    }
  }
  document->ComplementSelection();
  return true;
}

// ---- workspaces

AutoRef CEmbeddedDocument::CurrentWorkSpace() {
  CWorkSpace* workspace = WorkspaceOf(Env());
  if (!workspace) return nullptr;
  return std::make_unique<CAutoWorkSpace>(Env(), workspace);
}

bool CEmbeddedDocument::ChangeWorkSpace(CAutoObject* workspace) {
  const auto* wanted = AutoCast<CAutoWorkSpace>(workspace);
  if (!wanted) return true;
  CWorkSpace* target = wanted->GetWorkSpace();
  // The object may outlive its workspace: only one the project still holds is looked for.
  if (target == Env().GetCurrentWorkspace() || !Env().IsLiveWorkspace(target)) return true;
  if (mvshell::CMrvDocument* document = FindWorkspaceDocument(Env(), target))
    Env().SendNotification(mvshell::kNotifyActivated,
                           std::make_unique<mvshell::CViewerNotification>(document));
  return true;
}

bool CEmbeddedDocument::SelectWorkSpace(const std::wstring& query) {
  mvviews::CDomainDocument* document = DomainDocumentOf(Env());
  CWorkSpace* workspace = document ? document->GetWorkspace() : nullptr;
  if (!document) return false;
  const std::unique_ptr<CRequest> request =
      ParseSelectionRequest(Env(), query, KindOfDocument(*document));
  if (!request) return false;
  const std::vector<CComponent*> matching =
      workspace ? DrainNewIterator(workspace->SelectElements(request.get()))
                : std::vector<CComponent*>();
  return document->SetComponents(matching) != 0;
}

bool CEmbeddedDocument::InitWorkSpace() {
  mvviews::CDomainDocument* document = DomainDocumentOf(Env());
  const CEnvProject* project = ProjectOf(Env());
  if (!document) return false;
  if (project) document->SetComponents(ProjectComponents(*project, KindOfDocument(*document)));
  return true;
}

bool CEmbeddedDocument::LoadWorkSpace(const std::wstring& path) {
  const std::string file = mvshell::Narrow(path);
  if (!Env().OpenWorkspace(file, 0)) return false;
  // Opening reports success also when the file named another project or did not load: the
  // workspace counts as opened only when the project now holds it.
  const CEnvProject* project = ProjectOf(Env());
  if (!project) return false;
  for (const CWorkSpace* workspace : DrainNewIterator(project->NewWorkspaceIterator()))
    if (mvshell::SameIgnoringCase(workspace->GetName(), path)) return true;
  return false;
}

void CEmbeddedDocument::NewClassWorkspace() { Env().NewWorkspace(kWorkspaceKindClass); }

void CEmbeddedDocument::NewComponentWorkspace() { Env().NewWorkspace(kWorkspaceKindFunction); }

// ---- editing

bool CEmbeddedDocument::Delete() {
  mvshell::CMrvDocument* document = WorkspaceDocumentOf(Env());
  if (!document) return false;
  const std::vector<CDomainElement*> list = ElementListOf(*document);
  if (list.empty()) return false;
  return mvshell::DoDeleteElements(document, &list) != 0;
}

bool CEmbeddedDocument::DeleteSubtree() {
  mvshell::CMrvDocument* document = WorkspaceDocumentOf(Env());
  if (!document) return false;
  const std::vector<CDomainElement*> list = ElementListOf(*document);
  return mvshell::DoDeleteSubtree(document, &list) != 0;
}

void CEmbeddedDocument::GroupByFile() {
  mvshell::CMrvDocument* document = WorkspaceDocumentOf(Env());
  CEnvProject* project = ProjectOf(Env());
  if (!document || !project || IsClassWorkspace(*document)) return;
  // The null entry groups the components without a source file.
  std::vector<CViewerSourceFile*> files{nullptr};
  for (CViewerSourceFile* file :
       DrainNewIterator(project->GetSourceFiles().NewSourceFileList(kWorkspaceKindFunction)))
    files.push_back(file);
  mvshell::DoGroupByFile(document, &files);
}

void CEmbeddedDocument::GroupByClass() {
  mvshell::CMrvDocument* document = WorkspaceDocumentOf(Env());
  const CEnvProject* project = ProjectOf(Env());
  if (!document || !project || IsClassWorkspace(*document)) return;
  // The null entry groups the functions of no class.
  std::vector<CClass*> classes{nullptr};
  for (CClass* owner : DrainNewIterator(project->NewClassIterator())) classes.push_back(owner);
  mvshell::DoGroupByClass(document, &classes);
}

bool CEmbeddedDocument::GroupFromProperties(const std::wstring& query,
                                            const std::wstring& groupName) {
  mvshell::CMrvDocument* document = WorkspaceDocumentOf(Env());
  if (!document || IsClassWorkspace(*document) || !document->GetWorkspace()) return false;
  const std::unique_ptr<CRequest> request =
      ParseSelectionRequest(Env(), query, KindOfDocument(*document));
  if (!request) return false;
  CWorkSpace& workspace = *document->GetWorkspace();
  const std::vector<CDomainElement*> elements = mvshell::SelectComponentsByProperty(
      DrainNewIterator(workspace.SelectElements(request.get())), workspace);
  if (elements.empty()) return false;
  return mvshell::DoGroupFromProperties(document, elements, groupName) != 0;
}

bool CEmbeddedDocument::GroupSelection(const std::wstring& groupName) {
  mvshell::CMrvDocument* document = WorkspaceDocumentOf(Env());
  // The workers would ask for a missing name, and a script has no one to answer.
  if (!document || IsClassWorkspace(*document) || groupName.empty()) return false;
  const std::vector<CDomainElement*> list = ElementListOf(*document);
  if (list.empty()) return false;
  return mvshell::DoGroupSelection(document, &list, groupName) != 0;
}

void CEmbeddedDocument::UngroupAll() {
  mvshell::CMrvDocument* document = WorkspaceDocumentOf(Env());
  if (document && !IsClassWorkspace(*document)) mvshell::DoUngroupAll(document);
}

bool CEmbeddedDocument::UngroupSelect() {
  mvshell::CMrvDocument* document = WorkspaceDocumentOf(Env());
  if (!document || IsClassWorkspace(*document)) return false;
  const std::vector<CDomainElement*> list = ElementListOf(*document);
  if (list.empty()) return false;
  mvshell::DoUngroupSelection(document, &list);
  return true;
}

// ---- the main window and the process-wide switches

void CEmbeddedDocument::Visible(bool show) {
  if (winkit::MdiFrame* main = Env().App().MainFrame()) main->setVisible(show);
}

int16_t CEmbeddedDocument::SetBWMode(int16_t mode) {
  mvshell::CDisplaySettings& settings = Env().App().GetDisplaySettings();
  const bool previous = settings.blackAndWhite;
  settings.blackAndWhite = mode == 0;
  if (winkit::MdiFrame* main = Env().App().MainFrame()) {
    main->repaint();
    for (QWidget* child : main->findChildren<QWidget*>()) child->repaint();
  }
  return previous ? 1 : 0;
}

int16_t CEmbeddedDocument::SetExternalComponentsMode(int16_t mode) {
  const bool previous = m_bExternalComponents;
  m_bExternalComponents = mode != 0;
  return previous ? 1 : 0;
}

void CEmbeddedDocument::Wait(int16_t tenths) {
  // A negative count would be a negative sleep: it waits 0.
  const std::chrono::milliseconds pause(std::max<int>(tenths, 0) * 100);
  winkit::Clipboard& clipboard = Env().App().GetClipboard();
  const winkit::Clipboard::Owner owner = kWaitClipboardOwner;
  std::this_thread::sleep_for(pause);
  while (!clipboard.Open(owner)) std::this_thread::sleep_for(pause);
  clipboard.Close(owner);
  std::this_thread::sleep_for(pause);
}

// ---- tables

AutoRef CEmbeddedDocument::Table(const std::wstring& sortColumn, const std::wstring& columns,
                                 const Variant& flags) {
  mvshell::CEnvironment& env = Env();
  if (!ProjectOf(env)) return nullptr;
  const std::wstring sort = AutoTrimmed(sortColumn);
  const std::vector<std::string> fields = AutoSplitColumns(columns);
  // The windows open on the workspace must not follow the temporary table.
  const CNotificationPause paused(env);
  auto* functions = dynamic_cast<mvshell::CViewerDocTemplate*>(
      TemplateOf(env, mvshell::kTemplateFunctionWorkspace));
  if (!functions) return nullptr;
  winkit::Document* document = functions->OpenDocumentFileWith(
      std::nullopt, nullptr, &mvviews::CDomainComponentListTable::kClass, nullptr, false);
  if (!document) return nullptr;
  auto* table = document->Views().empty()
                    ? nullptr
                    : dynamic_cast<mvviews::CDomainComponentListTable*>(document->Views().front());
  AutoRef made;
  if (table) {
    int32_t bits = 0;
    if (GetVariantInteger(flags, bits))
      table->LoadState(mvshell::PackStateWords({(bits & kTableGroups) != 0 ? 1 : 0,
                                                (bits & kTableExternals) != 0 ? 1 : 0,
                                                (bits & kTableLongNames) != 0 ? 1 : 0}));
    AutoShowColumnsSortedBy(*table, fields, sort);
    made = AutoTableFromListView(env, table);
  }
  document->autoDelete = true;
  document->OnCloseDocument();
  return made;
}

AutoRef CEmbeddedDocument::PPPTable() {
  const CEnvProject* project = ProjectOf(Env());
  if (!project) return nullptr;
  // The string grows geometrically on its own; the pieces go straight into it.
  std::wstring text = mvviewer::LoadViewerString(kStringCalling) + L'\t' +
                      mvviewer::LoadViewerString(kStringCalled) + L'\t' +
                      mvviewer::LoadViewerString(kStringCovered) + L"\r\n";
  for (const CFunction* function : DrainNewIterator(project->NewFunctionIterator())) {
    std::unique_ptr<CIterator<CComponentRelation*>> calls(function->NewOutgoingRelationIterator());
    bool first = true;
    // Calls are numbered from 1 in the order the function holds them.
    for (unsigned k = 1; calls && calls->HasNext(); ++k) {
      const CComponentRelation* call = calls->Next();
      const CComponent* called = call->GetLower();
      if (first) text += function->GetName();
      text += L'\t';
      if (called) text += called->GetName();
      text += L'\t';
      if (function->IsPPPCovered(k)) text += L'X';
      text += L"\r\n";
      first = false;
    }
  }
  return std::make_unique<CAutoTable>(Env(), std::move(text));
}

// ---- pictures and tables of views

namespace {

// A workspace graph of the current workspace when its kind is the one asked for.
AutoRef DomainGraph(mvshell::CEnvironment& env, const Variant& options, bool full,
                    int requiredKind) {
  const CWorkSpace* workspace = WorkspaceOf(env);
  winkit::DocTemplate* functions = TemplateOf(env, mvshell::kTemplateFunctionWorkspace);
  if (!workspace || workspace->GetKind() != requiredKind || !functions) return nullptr;
  return AutoMakeGraphView(env, options, full, *functions, mvviews::CDomainCallGraphView::kClass,
                           mvshell::Narrow(workspace->GetName()), nullptr);
}

// A view of the current workspace with the factor chosen.
AutoRef DomainSelectorView(mvshell::CEnvironment& env, const Variant& factor,
                           const winkit::RuntimeClass& viewClass) {
  const CWorkSpace* workspace = WorkspaceOf(env);
  winkit::DocTemplate* functions = TemplateOf(env, mvshell::kTemplateFunctionWorkspace);
  if (!workspace || !functions) return nullptr;
  std::wstring name;
  AutoFactorName(factor, name);
  return AutoMakeSelectorView(env, *functions, viewClass, mvshell::Narrow(workspace->GetName()),
                              name);
}

// An application view with the factor chosen.
AutoRef ApplicationSelectorView(mvshell::CEnvironment& env, const Variant& factor,
                                const winkit::RuntimeClass& viewClass) {
  winkit::DocTemplate* application = TemplateOf(env, mvshell::kTemplateApplication);
  if (!application) return nullptr;
  std::wstring name;
  AutoFactorName(factor, name);
  return AutoMakeSelectorView(env, *application, viewClass, "compdoc", name);
}

}  // namespace

AutoRef CEmbeddedDocument::CallGraph(const Variant& options) {
  return DomainGraph(Env(), options, true, kWorkspaceKindFunction);
}

AutoRef CEmbeddedDocument::InheritanceGraph(const Variant& options) {
  return DomainGraph(Env(), options, true, kWorkspaceKindClass);
}

AutoRef CEmbeddedDocument::RedCallGraph(const Variant& options) {
  return DomainGraph(Env(), options, false, kWorkspaceKindFunction);
}

AutoRef CEmbeddedDocument::RedInheritanceGraph(const Variant& options) {
  return DomainGraph(Env(), options, false, kWorkspaceKindClass);
}

AutoRef CEmbeddedDocument::AverageKiviat(const Variant& factor) {
  return DomainSelectorView(Env(), factor, mvviews::CDomainMetricKiviatView::kClass);
}

AutoRef CEmbeddedDocument::AverageTable(const Variant& factor) {
  return DomainSelectorView(Env(), factor, mvviews::CDomainMetricTable::kClass);
}

AutoRef CEmbeddedDocument::ApplicationMetricKiviatGraph(const Variant& factor) {
  return ApplicationSelectorView(Env(), factor, mvviews::CAppMetricKiviatView::kClass);
}

AutoRef CEmbeddedDocument::ApplicationMetricKiviatTable(const Variant& factor) {
  return ApplicationSelectorView(Env(), factor, mvviews::CAppMetricKiviatTable::kClass);
}

AutoRef CEmbeddedDocument::ApplicationCriterionKiviatGraph(const Variant& factor) {
  return ApplicationSelectorView(Env(), factor, mvviews::CAppCritKiviatView::kClass);
}

AutoRef CEmbeddedDocument::ApplicationCriterionKiviatTable(const Variant& factor) {
  return ApplicationSelectorView(Env(), factor, mvviews::CAppCritKiviatTable::kClass);
}

AutoRef CEmbeddedDocument::ApplicationReport() {
  winkit::DocTemplate* application = TemplateOf(Env(), mvshell::kTemplateApplication);
  if (!application) return nullptr;
  return AutoMakeViewPicture(Env(), *application, mvviews::CAppReport::kClass, "compdoc");
}

}  // namespace mvauto
