// Sorted component collections: the viewer's own component table orders what automation hands
// out, and the shared lookups of the object model.
#pragma once

#include <string>
#include <vector>

#include "mvauto/object.h"

class CComponent;
class CDomainElement;
class CWorkSpace;

namespace mvshell {
class CEnvironment;
class CMrvDocument;
}  // namespace mvshell

namespace mvauto {

// The components in the order the component table sorts them by (sort, item), as elements of a
// temporary workspace kept with the project while the list is not empty; false without a project
// (or, when restricting, without a current workspace).
bool AutoSortComponentList(mvshell::CEnvironment& env, const std::vector<CComponent*>& components,
                           std::vector<CDomainElement*>& out, const Variant& sort,
                           const Variant& item, bool restrict = false);
// The sort key's column title from the two sort arguments ("Name" unless they name another).
std::wstring AutoSortColumnName(const Variant& sort, const Variant& item);
// The current workspace's element for the same component, else the element itself.
CDomainElement* ResolveElement(mvshell::CEnvironment& env, CDomainElement* element);
// The open workspace document that shows the workspace: the current one first.
mvshell::CMrvDocument* FindWorkspaceDocument(mvshell::CEnvironment& env,
                                             const CWorkSpace* workspace);
// A new CAutoComponentCollection of the sorted components, or null when the list is empty or
// could not be sorted.
AutoRef AutoSortedCollection(mvshell::CEnvironment& env, const std::vector<CComponent*>& components,
                             const Variant& sort, const Variant& item);

}  // namespace mvauto
