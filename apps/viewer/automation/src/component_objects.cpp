/*
 * Answers automation calls on components, component collections, workspaces and lists of text. The
 * objects hold pointers to elements and workspaces that may have gone since, so the methods that
 * use them look them up in the environment first and answer null, zero or empty text when that
 * fails. Graphs and Kiviat tables come from a temporary component document that is opened, pointed
 * at the element, read and closed. CCurrentElementKeep and CKiviatTableFlagClear put shared viewer
 * state back afterwards. Callers index collections from 1.
 */
#include "mvauto/component_objects.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "mvauto/auto_views.h"
#include "mvauto/component_sort.h"
#include "mvauto/quality_objects.h"
#include "mvauto/results.h"
#include "mvauto/variant.h"
#include "mvshell/app.h"
#include "mvshell/editing.h"
#include "mvshell/environment.h"
#include "mvshell/kiviat.h"
#include "mvshell/kiviat_view.h"
#include "mvshell/paths.h"
#include "mvviewer/components.h"
#include "mvviewer/text.h"
#include "mvviewer/workspace.h"
#include "mvviews/component_document.h"
#include "mvviews/component_workspace.h"
#include "mvviews/control_graph_view.h"
#include "mvviews/intstruct_document.h"
#include "mvviews/kiviat_views.h"
#include "mvviews/relative_views.h"
#include "mvviews/workspace_document.h"
#include "platform/file.h"

namespace mvauto {

namespace {

constexpr unsigned kStringNo = 15054;
constexpr unsigned kStringCondition = 15055;
constexpr unsigned kStringTested = 15057;

// An index from 1 into a list of that size, as a place from 0; -1 outside.
template <class List>
std::ptrdiff_t Place(const List& list, int32_t index) {
  // Testing for less than 1 first keeps a negative index out of the unsigned comparison. With
  // three entries, 1 to 3 give 0 to 2, while 0 and 4 give -1.
  if (index < 1 || static_cast<std::size_t>(index) > list.size()) return -1;
  return index - 1;
}

// The result is a signed 32-bit number, so a larger size is reported as 2147483647 instead of
// wrapping to a negative count.
int32_t Count(std::size_t size) {
  return size > static_cast<std::size_t>(std::numeric_limits<int32_t>::max())
             ? std::numeric_limits<int32_t>::max()
             : static_cast<int32_t>(size);
}

// Null entries are dropped here, so callers may dereference each pointer without a test.
std::vector<CComponent*> DrainComponents(CIterator<CComponent*>* raw) {
  std::vector<CComponent*> out;
  for (CComponent* component : DrainNewIterator(raw))
    if (component) out.push_back(component);
  return out;
}

// Opening a component document moves the current element of the current workspace document;
// it is sent back to that document once the view has been made.
class CCurrentElementKeep {
 public:
  // Must be constructed before the component document opens, or it would record an element that
  // the opening has already moved. The initialisers depend on the order of the members: element_
  // is read through document_.
  explicit CCurrentElementKeep(mvshell::CEnvironment& env)
      : env_(env),
        document_(FindWorkspaceDocument(env, env.GetCurrentWorkspace())),
        element_(document_ ? document_->GetCurrentElement() : nullptr) {}
  ~CCurrentElementKeep() {
    // The document may have closed in the meantime, so its address is looked for among the open
    // workspace documents and is used only when found.
    const std::vector<mvshell::CMrvDocument*> documents = env_.GetWorkspaceDocuments();
    if (!document_ || std::find(documents.begin(), documents.end(), document_) == documents.end())
      return;
    mvshell::NotifyObjectChanged(env_, element_, document_);
  }
  CCurrentElementKeep(const CCurrentElementKeep&) = delete;
  CCurrentElementKeep& operator=(const CCurrentElementKeep&) = delete;

 private:
  mvshell::CEnvironment& env_;
  mvshell::CMrvDocument* document_;
  CDomainElement* element_;
};

// The temporary component document goes, and the windows hear that the documents changed.
void CloseComponentDocument(mvshell::CEnvironment& env, mvshell::CMrvDocument& document) {
  document.OnCloseDocument();
  env.SendNotification(mvshell::kNotifyDocuments);
}

// The process-wide Kiviat legend flag, cleared while a component Kiviat is made.
class CKiviatTableFlagClear {
 public:
  // Works by scope: the old value comes back on each way out of MakeKiviat, early returns
  // included.
  CKiviatTableFlagClear() : saved_(mvshell::g_bKiviatTable) { mvshell::g_bKiviatTable = 0; }
  ~CKiviatTableFlagClear() { mvshell::g_bKiviatTable = saved_; }
  CKiviatTableFlagClear(const CKiviatTableFlagClear&) = delete;
  CKiviatTableFlagClear& operator=(const CKiviatTableFlagClear&) = delete;

 private:
  int saved_;
};

}  // namespace

// ---- CAutoComponent

bool CAutoComponent::Resolve(CDomainElement*& element, CWorkSpace*& workspace) const {
  // Looked up afresh at each call, because the element may have left its workspace since this
  // object was made. element can be set even when the answer is false, so callers go by the result
  // alone.
  element = ResolveElement(env_, element_);
  workspace = element ? FindElementWorkspace(env_, element) : nullptr;
  return workspace != nullptr;
}

std::wstring CAutoComponent::Name() {
  // The lookup comes before element_ is dereferenced; an element without a workspace gives an
  // empty name. Index and Kind keep the same order and give 0.
  return FindElementWorkspace(env_, element_) ? element_->GetName() : std::wstring();
}

int32_t CAutoComponent::Index() {
  return FindElementWorkspace(env_, element_) ? element_->GetNumber() : 0;
}

int16_t CAutoComponent::Kind() {
  if (!FindElementWorkspace(env_, element_)) return 0;
  const CComponent* component = element_->GetComponent();
  // 2 is a class and 1 is the rest, an element without a component included; 0 is kept for an
  // element without a workspace.
  return component && component->GetKind() == kComponentKindClass ? 2 : 1;
}

// Common gate for the quality lookups. A null item is refused here, so callers can pass in the
// result of a failed cast without testing it. External components and items that do not match the
// workspace are refused as well.
bool CAutoComponent::ResolveForItem(const CQualityItem* item, CComponent*& component,
                                    CWorkSpace*& workspace) const {
  CDomainElement* element = nullptr;
  if (!item || !Resolve(element, workspace)) return false;
  component = element->GetComponent();
  return component && !component->IsExternal() && ItemMatchesWorkspace(item, workspace);
}

AutoRef CAutoComponent::CritCategory(CAutoObject* criterion) {
  const auto* object = AutoCast<CAutoCriterion>(criterion);
  auto* item = object ? dynamic_cast<CCriterionItem*>(object->GetItem()) : nullptr;
  CComponent* component = nullptr;
  CWorkSpace* workspace = nullptr;
  if (!ResolveForItem(item, component, workspace)) return nullptr;
  CCategoryItem* category = workspace->GetCriteriaCategory(component, item);
  return category ? std::make_unique<CAutoCritCategory>(env_, category) : nullptr;
}

AutoRef CAutoComponent::FactorCategory(CAutoObject* factor) {
  const auto* object = AutoCast<CAutoFactor>(factor);
  auto* item = object ? dynamic_cast<CFactorItem*>(object->GetItem()) : nullptr;
  CComponent* component = nullptr;
  CWorkSpace* workspace = nullptr;
  if (!ResolveForItem(item, component, workspace)) return nullptr;
  CCategoryItem* category = workspace->GetFactorCategory(component, item);
  return category ? std::make_unique<CAutoFactorCategory>(env_, category) : nullptr;
}

Variant CAutoComponent::MetricValue(CAutoObject* metric) {
  Variant result;
  const auto* object = AutoCast<CAutoMetric>(metric);
  if (!object) {
    // Two empty answers differ: an argument that is no metric gives a float 0, while a metric that
    // cannot be applied to this component returns the Variant as it was constructed.
    SetVariantFloat(result, 0.0f);
    return result;
  }
  auto* item = dynamic_cast<CMetricItem*>(object->GetItem());
  CComponent* component = nullptr;
  CWorkSpace* workspace = nullptr;
  if (!ResolveForItem(item, component, workspace)) return result;
  float value = 0.0f;
  if (!workspace->GetMetricValue(component, item, value)) value = 0.0f;
  SetVariantFloat(result, value);
  return result;
}

AutoRef CAutoComponent::DDPTable() {
  CDomainElement* element = nullptr;
  CWorkSpace* workspace = nullptr;
  if (!Resolve(element, workspace)) return nullptr;
  auto* function = dynamic_cast<CFunction*>(element->GetComponent());
  if (!function || function->IsExternal() || function->GetKind() != kComponentKindFunction)
    return nullptr;
  const unsigned decisions = function->GetDDPCount();
  std::wstring text;
  text.reserve(decisions ? 50u * decisions : 10u);
  text += mvviewer::LoadViewerString(kStringNo) + L'\t' +
          mvviewer::LoadViewerString(kStringCondition) + L'\t' +
          mvviewer::LoadViewerString(kStringTested) + L"\r\n";
  std::vector<std::wstring> conditions;
  const bool built = BuildConditionTexts(function, conditions) != 0;
  // Decisions are numbered from 1, conditions are stored from 0. A missing condition text leaves
  // its column blank but keeps the row. With two decisions of which the second is covered, row 1
  // ends in a tab and row 2 in a tab and an X. No decisions gives the header alone.
  for (unsigned i = 1; i <= decisions; ++i) {
    text += std::to_wstring(i);
    text += L'\t';
    if (built && i <= conditions.size()) text += conditions[i - 1];
    text += L'\t';
    if (function->IsDDPCovered(i)) text += L'X';
    text += L"\r\n";
  }
  return std::make_unique<CAutoTable>(env_, std::move(text));
}

// Shared by the four relation methods. A workspace of another kind gives null, as when
// CalledComponents is asked of a class. second picks the lower components (called, heirs) over the
// upper ones (calling, ancestors). An empty relation gives null, not an empty collection.
AutoRef CAutoComponent::RelatedComponents(int workspaceKind, bool second, const Variant& sort,
                                          const Variant& item) {
  CDomainElement* element = nullptr;
  CWorkSpace* workspace = nullptr;
  if (!Resolve(element, workspace) || workspace->GetKind() != workspaceKind) return nullptr;
  const CComponent* component = element->GetComponent();
  if (!component) return nullptr;
  const std::vector<CComponent*> related = DrainComponents(
      second ? component->NewLowerComponentIterator() : component->NewUpperComponentIterator());
  if (related.empty()) return nullptr;
  return AutoSortedCollection(env_, related, sort, item);
}

AutoRef CAutoComponent::CalledComponents(const Variant& sort, const Variant& item) {
  return RelatedComponents(kWorkspaceKindFunction, true, sort, item);
}

AutoRef CAutoComponent::HeirComponents(const Variant& sort, const Variant& item) {
  return RelatedComponents(kWorkspaceKindClass, true, sort, item);
}

AutoRef CAutoComponent::CallingComponents(const Variant& sort, const Variant& item) {
  return RelatedComponents(kWorkspaceKindFunction, false, sort, item);
}

AutoRef CAutoComponent::AncestorComponents(const Variant& sort, const Variant& item) {
  return RelatedComponents(kWorkspaceKindClass, false, sort, item);
}

// ---- component views

AutoRef CAutoComponent::ControlGraph(const Variant& options) {
  CDomainElement* element = nullptr;
  CWorkSpace* workspace = nullptr;
  if (!Resolve(element, workspace) || workspace->GetKind() != kWorkspaceKindFunction)
    return nullptr;
  std::wstring text;
  if (!GetVariantString(options, text)) text.clear();
  mvshell::CViewerDocTemplate* docTemplate =
      env_.App().GetTemplate(mvshell::kTemplateInternalStructure);
  if (!docTemplate) return nullptr;
  // Constructed before the open and destroyed on return, after the component document has closed,
  // so the current element is put back last.
  const CCurrentElementKeep keep(env_);
  winkit::View* opened = nullptr;
  mvshell::CMrvDocument* document =
      AutoOpenView(env_, *docTemplate, mvviews::CCompControlGraphView::kClass, opened,
                   mvviews::kComponentDocumentPath);
  if (!document) return nullptr;
  document->SetKind(mvshell::kDocumentKindFunction);
  mvshell::NotifyObjectChanged(env_, element, document);
  auto* structure = dynamic_cast<mvviews::CIntStructDocument*>(document);
  auto* view = dynamic_cast<mvviews::CCompControlGraphView*>(opened);
  // The order matters: the document is told its element, then shows the initial graph, and
  // "restructured" acts on the document after that. The view is updated last, just before its
  // picture is taken.
  if (structure) structure->ShowInitial();
  if (view) {
    // The display settings are given explicitly, so an unknown option yields the plain graph.
    // "coverage", in upper or lower case, turns on both the coverage and the decision numbers.
    view->m_bShowCoverage = 0;
    view->SetShowDDPNumbers(0);
    view->SetLabelMode(0);
    if (mvshell::SameIgnoringCase(text, L"coverage")) {
      view->m_bShowCoverage = 1;
      view->SetShowDDPNumbers(1);
    }
  }
  if (structure && mvshell::SameIgnoringCase(text, L"restructured")) structure->Structure();
  if (view) view->update();
  AutoRef graph = AutoGraphFromView(env_, view);
  CloseComponentDocument(env_, *document);
  return graph;
}

AutoRef CAutoComponent::MakeKiviat(int templateRow, bool graph, const Variant& factor) {
  CDomainElement* element = nullptr;
  CWorkSpace* workspace = nullptr;
  if (!Resolve(element, workspace)) return nullptr;
  mvshell::CViewerDocTemplate* docTemplate = env_.App().GetTemplate(templateRow);
  if (!docTemplate) return nullptr;
  const winkit::RuntimeClass& viewClass = templateRow == mvshell::kTemplateCriteriaKiviat
                                              ? mvviews::CCompCritKiviatView::kClass
                                              : mvviews::CCompMetricKiviatView::kClass;
  // The flag is cleared before the view opens and stays so until the result has been read. On
  // return the element is put back first and the flag second, since locals are destroyed in
  // reverse order.
  const CKiviatTableFlagClear flag;
  const CCurrentElementKeep keep(env_);
  winkit::View* opened = nullptr;
  mvshell::CMrvDocument* document =
      AutoOpenView(env_, *docTemplate, viewClass, opened, mvviews::kComponentDocumentPath);
  if (!document) return nullptr;
  document->SetKind(workspace->GetKind() == kWorkspaceKindFunction ? mvshell::kDocumentKindFunction
                                                                   : mvshell::kDocumentKindClass);
  mvshell::NotifyObjectChanged(env_, element, document);
  std::wstring name;
  (void)AutoFactorName(factor, name);
  if (auto* context = dynamic_cast<mvshell::CViewContext*>(opened))
    context->SelectItemNames(name, std::wstring());
  AutoRef result;
  if (graph) {
    result = AutoGraphFromView(env_, dynamic_cast<mvshell::CMrvView*>(opened));
  } else if (const auto* kiviat = dynamic_cast<const mvshell::CKiviatView*>(opened)) {
    std::string text;
    kiviat->GetContentsAsText(text);
    result = std::make_unique<CAutoTable>(env_, mvshell::Wide(text));
  }
  CloseComponentDocument(env_, *document);
  return result;
}

AutoRef CAutoComponent::CriterionKiviatGraph(const Variant& factor) {
  return MakeKiviat(mvshell::kTemplateCriteriaKiviat, true, factor);
}

AutoRef CAutoComponent::CriterionKiviatTable(const Variant& factor) {
  return MakeKiviat(mvshell::kTemplateCriteriaKiviat, false, factor);
}

AutoRef CAutoComponent::MetricKiviatGraph(const Variant& factor) {
  return MakeKiviat(mvshell::kTemplateMetricKiviat, true, factor);
}

AutoRef CAutoComponent::MetricKiviatTable(const Variant& factor) {
  return MakeKiviat(mvshell::kTemplateMetricKiviat, false, factor);
}

AutoRef CAutoComponent::MakeRelativeGraph(int workspaceKind, int templateRow,
                                          const Variant& options, const Variant& mode) {
  CDomainElement* element = nullptr;
  CWorkSpace* workspace = nullptr;
  if (!Resolve(element, workspace) || workspace->GetKind() != workspaceKind) return nullptr;
  mvshell::CViewerDocTemplate* docTemplate = env_.App().GetTemplate(templateRow);
  if (!docTemplate) return nullptr;
  std::wstring text;
  // Full is the default: only a mode string equal to "reduced", ignoring case, turns it off. An
  // absent mode or another word such as "reduce" still gives the full graph.
  const bool full = !GetVariantString(mode, text) || !mvshell::SameIgnoringCase(text, L"reduced");
  const CCurrentElementKeep keep(env_);
  return AutoMakeGraphView(env_, options, full, *docTemplate,
                           mvviews::CCompRelativeCallView::kClass, mvviews::kComponentDocumentPath,
                           element);
}

AutoRef CAutoComponent::RelCallGraph(const Variant& options, const Variant& mode) {
  return MakeRelativeGraph(kWorkspaceKindFunction, mvshell::kTemplateRelativeCall, options, mode);
}

// Call and inheritance graphs share one template; the workspace kind tells them apart, and
// AutoMakeGraphView derives the matching document kind from the element's owner.
AutoRef CAutoComponent::RelInheritanceGraph(const Variant& options, const Variant& mode) {
  return MakeRelativeGraph(kWorkspaceKindClass, mvshell::kTemplateRelativeCall, options, mode);
}

AutoRef CAutoComponent::RelUseGraph(const Variant& options, const Variant& mode) {
  return MakeRelativeGraph(kWorkspaceKindClass, mvshell::kTemplateRelativeUse, options, mode);
}

// ---- CAutoComponentCollection

int32_t CAutoComponentCollection::Number() { return Count(elements_.size()); }

// An index outside 1 to Number() gives null. The new object is given the collection's workspace
// hold, so it carries the same hold as the collection it came from.
AutoRef CAutoComponentCollection::Component(int32_t index) {
  const std::ptrdiff_t place = Place(elements_, index);
  if (place < 0) return nullptr;
  auto component = std::make_unique<CAutoComponent>(env_, elements_[static_cast<size_t>(place)]);
  component->SetWorkspaceHold(hold_);
  return component;
}

AutoRef CAutoComponentCollection::Table(const std::wstring& sortColumn,
                                        const std::wstring& columns) {
  return AutoComponentTable(env_, LiveComponents(), sortColumn, columns);
}

// Elements that have lost their workspace or component are left out, so Table can cover fewer
// components than Number() counts.
std::vector<CComponent*> CAutoComponentCollection::LiveComponents() const {
  std::vector<CComponent*> out;
  out.reserve(elements_.size());
  for (CDomainElement* element : elements_)
    if (FindElementWorkspace(env_, element) && element->GetComponent())
      out.push_back(element->GetComponent());
  return out;
}

// ---- CAutoWorkSpace

int16_t CAutoWorkSpace::Kind() { return 0; }

// The live test comes before the first use of workspace_. Unlike in the relation methods, an empty
// list is still passed on to AutoSortedCollection.
AutoRef CAutoWorkSpace::Components(const Variant& sort, const Variant& item) {
  if (!env_.IsLiveWorkspace(workspace_)) return nullptr;
  return AutoSortedCollection(env_, DrainComponents(workspace_->NewComponentIterator()), sort,
                              item);
}

void CAutoWorkSpace::AddComponents(CAutoObject* components) {
  if (!env_.IsLiveWorkspace(workspace_)) return;
  std::vector<CComponent*> added;
  if (const auto* collection = AutoCast<CAutoComponentCollection>(components)) {
    added = collection->LiveComponents();
  } else if (auto* component = AutoCast<CAutoComponent>(components)) {
    CDomainElement* element = component->GetElement();
    if (FindElementWorkspace(env_, element) && element->GetComponent())
      added.push_back(element->GetComponent());
  }
  auto* document = dynamic_cast<mvviews::CDomainDocument*>(FindWorkspaceDocument(env_, workspace_));
  if (added.empty() || !document) return;
  std::vector<CComponent*> list = DrainComponents(workspace_->NewComponentIterator());
  const std::size_t before = list.size();
  // Two tests keep duplicates out: ContainsComponent finds those already in the workspace, and the
  // search from before onwards finds those appended by this loop. For a workspace of A and B,
  // adding B, C and C gives A, B, C. Components of another kind are skipped silently.
  for (CComponent* component : added)
    if (component->GetKind() == workspace_->GetKind() &&
        !workspace_->ContainsComponent(component) &&
        std::find(list.begin() + static_cast<std::ptrdiff_t>(before), list.end(), component) ==
            list.end())
      list.push_back(component);
  // Returns before the undo step is pushed, so a call that adds nothing does not leave one behind.
  // The step is pushed before SetComponents changes the document.
  if (list.size() == before) return;
  env_.PushUndo(mvshell::Narrow(mvviewer::LoadViewerString(mvviews::kStringUndoEditWorkspace)),
                document);
  document->SetComponents(list);
}

bool CAutoWorkSpace::SaveToFile(const std::wstring& path) {
  if (!env_.IsLiveWorkspace(workspace_) || path.empty()) return false;
  mvshell::CMrvDocument* document = FindWorkspaceDocument(env_, workspace_);
  if (!document) return false;
  const std::string file = mvshell::Narrow(path);
  // A path that cannot be written is refused before the document tries; the probe leaves an
  // existing file as it is, and one it made goes again when the save fails.
  std::error_code error;
  // Asked before the probe, since opening for append creates a missing file. The temporary stream
  // is closed again by the time OnSaveDocument runs.
  const bool existed = std::filesystem::exists(file, error);
  if (!std::ofstream(file, std::ios::app)) return false;
  if (!document->OnSaveDocument(file)) {
    if (!existed) std::filesystem::remove(file, error);
    return false;
  }
  document->SetPathName(file);
  env_.App().AddToRecentFileList(file);
  return true;
}

// ---- text collections

int32_t CAutoTextCollection::Number() { return Count(texts_.size()); }

std::wstring CAutoTextCollection::Text(int32_t index) {
  // An index outside the list gives empty text, which the caller cannot tell from an empty entry.
  const std::ptrdiff_t place = Place(texts_, index);
  return place < 0 ? std::wstring() : texts_[static_cast<size_t>(place)];
}

}  // namespace mvauto
