// Sorted component collections: the viewer's own component table orders what automation hands
// out, and the shared lookups of the object model.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "mvauto/object.h"
#include "mvshell/restore.h"

class CComponent;
class CDomainElement;
class CQualityItem;
class CWorkSpace;

namespace mvshell {
class CEnvironment;
class CMrvDocument;
}  // namespace mvshell

namespace mvviews {
class CDomainComponentListTable;
}

namespace mvauto {

// The components in the order the component table sorts them by (sort, item), as elements of a
// temporary workspace kept with the project while the list is not empty; false without a project
// (or, when restricting, without a current workspace).
bool AutoSortComponentList(mvshell::CEnvironment& env, const std::vector<CComponent*>& components,
                           std::vector<CDomainElement*>& out, const Variant& sort,
                           const Variant& item, bool restrict = false);
// A new CAutoTable of the components in a temporary workspace's component table, showing the
// named columns (cut at commas, trimmed) and sorted by the column titled sortColumn (any case;
// else by the field of that name); null without a project. The workspace goes again.
AutoRef AutoComponentTable(mvshell::CEnvironment& env, const std::vector<CComponent*>& components,
                           const std::wstring& sortColumn, const std::wstring& columns);
// The text with blanks trimmed at both ends.
std::wstring AutoTrimmed(const std::wstring& text);
// The pieces of a column list between commas, each trimmed; empty pieces stay.
std::vector<std::string> AutoSplitColumns(const std::wstring& columns);
// The table shows the fields (no earlier sort order kept), then is sorted by the shown column
// titled sortColumn (any case; the last that matches), else by the field of that name.
void AutoShowColumnsSortedBy(mvviews::CDomainComponentListTable& table,
                             const std::vector<std::string>& fields,
                             const std::wstring& sortColumn);
// The sort key's column title from the two sort arguments ("Name" unless they name another).
std::wstring AutoSortColumnName(const Variant& sort, const Variant& item);
// The current workspace's element for the same component, else the element itself; null once
// the element is gone (FindElementWorkspace).
CDomainElement* ResolveElement(mvshell::CEnvironment& env, CDomainElement* element);
// The live workspace of the current project that holds the element, or null once the element or
// its workspace is gone. The element is compared by address only, never read.
CWorkSpace* FindElementWorkspace(mvshell::CEnvironment& env, const CDomainElement* element);
// Whether a quality item belongs to the workspace's kind: a function item in a function
// workspace, a class item in any other.
bool ItemMatchesWorkspace(const CQualityItem* item, const CWorkSpace* workspace);
// The open workspace document that shows the workspace: the current one first.
mvshell::CMrvDocument* FindWorkspaceDocument(mvshell::CEnvironment& env,
                                             const CWorkSpace* workspace);
// A new CAutoComponentCollection of the sorted components, or null when the list is empty or
// could not be sorted. The temporary workspace of its elements goes with the last object made on
// it (the collection and the components taken from it).
AutoRef AutoSortedCollection(mvshell::CEnvironment& env, const std::vector<CComponent*>& components,
                             const Variant& sort, const Variant& item);

// Suspends the viewer's internal notifications while it lives (temporary documents open and
// close unseen by the other windows); the switch comes back as it was found.
class CNotificationPause {
 public:
  explicit CNotificationPause(mvshell::CEnvironment& env);

 private:
  mvshell::CValueRestore<int> restore_;
};

// A temporary workspace kept for the automation objects on its elements: the last holder
// removes it from the project and deletes it, unless a window shows it by then or the project
// has gone.
class CWorkspaceHold {
 public:
  CWorkspaceHold(mvshell::CEnvironment& env, CWorkSpace* workspace);
  ~CWorkspaceHold();
  CWorkspaceHold(const CWorkspaceHold&) = delete;
  CWorkspaceHold& operator=(const CWorkspaceHold&) = delete;

 private:
  mvshell::CEnvironment& env_;
  CWorkSpace* workspace_;
  const void* project_;
};
using WorkspaceHoldRef = std::shared_ptr<CWorkspaceHold>;

}  // namespace mvauto
