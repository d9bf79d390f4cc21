/*
 * Sorts components for automation by letting a hidden component table do the work. The components
 * go into a temporary workspace that becomes the current one, an invisible document opens on it,
 * and the rows are read back in the table's order or the whole table is captured. Sorted elements
 * belong to the temporary workspace, so it must outlive them; a captured table does not need it,
 * and the workspace goes at once. The lookups of elements and documents serve this too: a hold
 * deletes its workspace only when no document shows it.
 */
#include "mvauto/component_sort.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "mvauto/auto_views.h"
#include "mvauto/component_objects.h"
#include "mvauto/embedded_document.h"
#include "mvauto/quality_objects.h"
#include "mvauto/variant.h"
#include "mvshell/app.h"
#include "mvshell/environment.h"
#include "mvshell/paths.h"
#include "mvshell/view_state.h"
#include "mvviewer/text.h"
#include "mvviewer/workspace.h"
#include "mvviews/component_list.h"
#include "mvviews/workspace_document.h"

namespace mvauto {

namespace {

constexpr unsigned kStringName = 15001;
constexpr unsigned kStringFile = 15003;
constexpr unsigned kStringLevel = 15004;
constexpr unsigned kStringReport = 15008;

// Every element of a workspace is a top element or a child of one of its groups; only
// addresses are compared, so a freed element is never read.
bool HoldsElement(const CWorkSpace& workspace, const CDomainElement* element) {
  // Top elements and groups are answered directly; the walk below is needed only for the children
  // of groups.
  if (workspace.IsTopElement(element) || workspace.IsGroup(element)) return true;
  const std::unique_ptr<CIterator<CDomainElement*>> groups(workspace.NewGroupIterator());
  while (groups && groups->HasNext()) {
    const std::unique_ptr<CIterator<CDomainElement*>> children(groups->Next()->NewChildIterator());
    while (children && children->HasNext())
      if (children->Next() == element) return true;
  }
  return false;
}

// Opens an invisible workspace document on the workspace recorded for the next one, its component
// table showing no groups, external components as automation shows them and long names, hands
// the table to use and closes the document; false when no document or table was made.
bool WithHiddenComponentTable(mvshell::CEnvironment& env,
                              const std::function<void(mvviews::CDomainComponentListTable&)>& use) {
  mvshell::CViewerDocTemplate* docTemplate =
      env.App().GetTemplate(mvshell::kTemplateFunctionWorkspace);
  winkit::Document* document =
      docTemplate ? docTemplate->OpenDocumentFileWith(
                        std::nullopt, &mvviews::CDomainDocument::kClass,
                        &mvviews::CDomainComponentListTable::kClass, nullptr, false)
                  : nullptr;
  if (!document) return false;
  // A document may come without views, or its first view may be of another class. The table is
  // then null, use is not called and the result is false, but the document is still closed.
  auto* table = document->Views().empty()
                    ? nullptr
                    : dynamic_cast<mvviews::CDomainComponentListTable*>(document->Views().front());
  if (table) {
    // The words stand in the order groups, external components, long names: {0, 1, 1} when
    // external components are shown, {0, 0, 1} when not.
    table->LoadState(mvshell::PackStateWords({0, AutoShowsExternalComponents(env) ? 1 : 0, 1}));
    use(*table);
  }
  // The table goes with its document, so use must copy or capture what it needs before it returns.
  document->OnCloseDocument();
  return table != nullptr;
}

}  // namespace

CNotificationPause::CNotificationPause(mvshell::CEnvironment& env)
    : restore_(env.notificationSwitch, 0) {}

// The project current now is remembered, so that the destructor can tell whether it has been
// replaced since.
CWorkspaceHold::CWorkspaceHold(mvshell::CEnvironment& env, CWorkSpace* workspace)
    : env_(env), workspace_(workspace), project_(env.GetCurrentProject()) {}

// Deletes the workspace unless the current project has changed, the environment no longer counts
// the workspace as live, or a document shows it. The liveness test has to come before the
// deletion, since the workspace may have been deleted by other means while the hold existed.
CWorkspaceHold::~CWorkspaceHold() {
  if (env_.GetCurrentProject() != project_ || !env_.IsLiveWorkspace(workspace_)) return;
  if (FindWorkspaceDocument(env_, workspace_)) return;
  env_.DeleteWorkspace(workspace_);
}

// Turns a sort key into a column title, ignoring case. The keys file, level and report name fixed
// columns; metric, criterion and factor take the name of the quality item inside the second
// argument. Anything else ends at the name column: a missing or unknown key, or "metric" with an
// argument that yields no metric.
std::wstring AutoSortColumnName(const Variant& sort, const Variant& item) {
  std::wstring title = mvviewer::LoadViewerString(kStringName);
  CAutoObject* object = nullptr;
  (void)GetVariantDispatch(item, object);
  std::wstring key;
  if (!GetVariantString(sort, key)) return title;
  if (mvshell::SameIgnoringCase(key, L"file")) return mvviewer::LoadViewerString(kStringFile);
  if (mvshell::SameIgnoringCase(key, L"level")) return mvviewer::LoadViewerString(kStringLevel);
  if (mvshell::SameIgnoringCase(key, L"report")) return mvviewer::LoadViewerString(kStringReport);
  CAutoQualityItem* quality = nullptr;
  if (mvshell::SameIgnoringCase(key, L"metric")) quality = AutoCast<CAutoMetric>(object);
  if (mvshell::SameIgnoringCase(key, L"criterion")) quality = AutoCast<CAutoCriterion>(object);
  if (mvshell::SameIgnoringCase(key, L"factor")) quality = AutoCast<CAutoFactor>(object);
  if (quality && quality->GetItem()) return quality->GetItem()->GetName();
  return title;
}

// Returns the first workspace of the current project that holds the element, or null without an
// element or project. As HoldsElement compares addresses, a stale pointer may be passed in.
CWorkSpace* FindElementWorkspace(mvshell::CEnvironment& env, const CDomainElement* element) {
  CEnvProject* project = env.GetCurrentProject();
  if (!element || !project) return nullptr;
  const std::unique_ptr<CIterator<CWorkSpace*>> workspaces(project->NewWorkspaceIterator());
  while (workspaces && workspaces->HasNext()) {
    CWorkSpace* workspace = workspaces->Next();
    if (workspace && HoldsElement(*workspace, element)) return workspace;
  }
  return nullptr;
}

// Prefers the current workspace's element for the same component. The element is followed only
// after its address was found in a workspace. It comes back unchanged when there is no live
// current workspace, when it has no component, or when the current workspace lacks that component;
// null means that no workspace holds it.
CDomainElement* ResolveElement(mvshell::CEnvironment& env, CDomainElement* element) {
  if (!FindElementWorkspace(env, element)) return nullptr;
  CWorkSpace* current = env.GetCurrentWorkspace();
  if (!current || !env.IsLiveWorkspace(current)) return element;
  CDomainElement* same =
      element->GetComponent() ? current->ElementOfComponent(element->GetComponent()) : nullptr;
  return same ? same : element;
}

// A function workspace asks for the function scope bit and a workspace of any other kind for the
// class bit.
bool ItemMatchesWorkspace(const CQualityItem* item, const CWorkSpace* workspace) {
  if (!item || !workspace) return false;
  return item->HasScope(workspace->GetKind() == kWorkspaceKindFunction ? kScopeBitFunction
                                                                       : kScopeBitClass);
}

mvshell::CMrvDocument* FindWorkspaceDocument(mvshell::CEnvironment& env,
                                             const CWorkSpace* workspace) {
  if (!workspace) return nullptr;
  const std::vector<mvshell::CMrvDocument*> documents = env.GetWorkspaceDocuments();
  mvshell::CMrvDocument* current = env.GetCurrentDocument();
  // Several documents may show one workspace, so the current one wins over list order. It must
  // also be in the list of workspace documents, or the first match from that list is taken.
  if (current && current->GetWorkspace() == workspace &&
      std::find(documents.begin(), documents.end(), current) != documents.end())
    return current;
  for (mvshell::CMrvDocument* document : documents)
    if (document->GetWorkspace() == workspace) return document;
  return nullptr;
}

// Fills out with elements in sorted order. The result tells whether a table was made, not whether
// anything was found: a list with nothing to keep gives true and an empty out, while a missing
// project gives false.
bool AutoSortComponentList(mvshell::CEnvironment& env, const std::vector<CComponent*>& components,
                           std::vector<CDomainElement*>& out, const Variant& sort,
                           const Variant& item, bool restrict) {
  out.clear();
  CEnvProject* project = env.GetCurrentProject();
  if (!project) return false;
  CWorkSpace* current = env.GetCurrentWorkspace();
  if (restrict && !current) return false;
  std::vector<CComponent*> kept;
  kept.reserve(components.size());
  // The restriction tests against the workspace that was current on entry, so the filtering must
  // be done before the temporary one takes its place.
  for (CComponent* component : components)
    if (component && (!restrict || current->ContainsComponent(component)))
      kept.push_back(component);
  if (kept.empty()) return true;

  // The first kept component decides the kind for the whole list.
  const int kind =
      kept.front()->GetKind() == kComponentKindClass ? kWorkspaceKindClass : kWorkspaceKindFunction;
  CVectorIterator<CComponent*> it(kept);
  auto* workspace = new CWorkSpace(project, &it, kind);
  // The helper that opens the hidden table takes no workspace argument, so this one must be added
  // and made current beforehand.
  project->AddWorkspace(workspace);
  env.SetCurrentWorkspace(workspace);

  bool sorted = false;
  {
    const CNotificationPause pause(env);
    sorted = WithHiddenComponentTable(env, [&](mvviews::CDomainComponentListTable& table) {
      const std::wstring key = AutoSortColumnName(sort, item);
      table.SetColumns(nullptr, &key);
      const int rows = table.GetListCtrl().ItemCount();
      out.reserve(static_cast<size_t>(rows));
      // Rows without a domain element are skipped, so out can be shorter than the row count: five
      // rows, one of them something else, give four elements.
      for (int row = 0; row < rows; ++row)
        if (auto* element = dynamic_cast<CDomainElement*>(table.GetRowObject(row)))
          out.push_back(element);
    });
    // With no elements nobody would take over the workspace, so it is deleted here. Otherwise it
    // stays alive as their owner and the caller must see to its end, as AutoSortedCollection does
    // with a hold.
    if (out.empty()) env.DeleteWorkspace(workspace);
  }
  return sorted;
}

std::wstring AutoTrimmed(const std::wstring& text) {
  return mvshell::Wide(mvshell::MakeNormalizedPath(mvshell::Narrow(text)));
}

// Cuts at each comma and keeps empty pieces, so the positions of the fields are preserved. For
// "a,,b" the commas at 1 and 2 give "a", an empty piece and "b"; a text without commas gives one
// piece.
std::vector<std::string> AutoSplitColumns(const std::wstring& columns) {
  std::vector<std::string> pieces;
  for (std::size_t start = 0;;) {
    const std::size_t comma = columns.find(L',', start);
    pieces.push_back(mvshell::MakeNormalizedPath(mvshell::Narrow(
        columns.substr(start, comma == std::wstring::npos ? std::wstring::npos : comma - start))));
    if (comma == std::wstring::npos) break;
    start = comma + 1;
  }
  return pieces;
}

void AutoShowColumnsSortedBy(mvviews::CDomainComponentListTable& table,
                             const std::vector<std::string>& fields,
                             const std::wstring& sortColumn) {
  // No earlier sort order survives.
  table.SetSortFromColumns(false);
  table.SetColumns(&fields, nullptr);
  const std::vector<std::wstring> titles = table.GetShownColumnNames();
  int found = -1;
  // The loop does not stop at a match, so the last of several equal titles wins: with Name, File,
  // Name and the sort column "name", found ends as 2.
  for (std::size_t i = 0; i < titles.size(); ++i)
    if (mvshell::SameIgnoringCase(titles[i], sortColumn)) found = static_cast<int>(i);
  // A sort column that is not among the shown titles cannot be given by index, so it is passed by
  // name instead.
  if (found >= 0)
    table.SortByColumn(found);
  else
    table.SetColumns(nullptr, &sortColumn);
}

// Unlike AutoSortComponentList this takes the components unfiltered and leaves no workspace
// behind. An empty list gets a function workspace; the result is null without a project or when no
// table was made.
AutoRef AutoComponentTable(mvshell::CEnvironment& env, const std::vector<CComponent*>& components,
                           const std::wstring& sortColumn, const std::wstring& columns) {
  CEnvProject* project = env.GetCurrentProject();
  if (!project) return nullptr;
  const std::wstring sortText = AutoTrimmed(sortColumn);
  const std::vector<std::string> fields = AutoSplitColumns(columns);
  const int kind = !components.empty() && components.front()->GetKind() == kComponentKindClass
                       ? kWorkspaceKindClass
                       : kWorkspaceKindFunction;
  CVectorIterator<CComponent*> it(components);
  AutoRef result;
  // The pause starts before the workspace is added and, being a local, ends after it is deleted.
  const CNotificationPause pause(env);
  auto* workspace = new CWorkSpace(project, &it, kind);
  project->AddWorkspace(workspace);
  env.SetCurrentWorkspace(workspace);
  (void)WithHiddenComponentTable(env, [&](mvviews::CDomainComponentListTable& table) {
    AutoShowColumnsSortedBy(table, fields, sortText);
    // The capture has to happen inside the callback, because the document is closed as soon as it
    // returns.
    result = AutoTableFromListView(env, &table);
  });
  env.DeleteWorkspace(workspace);
  return result;
}

AutoRef AutoSortedCollection(mvshell::CEnvironment& env, const std::vector<CComponent*>& components,
                             const Variant& sort, const Variant& item) {
  std::vector<CDomainElement*> elements;
  if (!AutoSortComponentList(env, components, elements, sort, item) || elements.empty())
    return nullptr;
  // The elements were made just now: their owner is the temporary workspace.
  auto hold = std::make_shared<CWorkspaceHold>(
      env, dynamic_cast<CWorkSpace*>(elements.front()->GetOwner()));
  auto collection = std::make_unique<CAutoComponentCollection>(env, std::move(elements));
  collection->SetWorkspaceHold(std::move(hold));
  return collection;
}

}  // namespace mvauto
