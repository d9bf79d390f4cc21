// Workspace helpers of the object model: components picked from a workspace's elements, and the
// temporary workspace over every function or class that a quality item is asked about.
#pragma once

#include <functional>
#include <vector>

class CComponent;
class CDomainElement;
class CQualityItem;
class CWorkSpace;

namespace mvshell {
class CEnvironment;
}

namespace mvauto {

// Whether an element is kept.
using ElementPredicate = std::function<bool(const CDomainElement& element)>;

// The components of the elements the predicate accepts, in list order, appended to out.
void AutoFilterElements(const std::vector<CDomainElement*>& elements, std::vector<CComponent*>& out,
                        const ElementPredicate& predicate);
// The same over the workspace's component elements (top level first, then group members).
void AutoCollectComponents(const CWorkSpace& workspace, std::vector<CComponent*>& out,
                           const ElementPredicate& predicate);

// A new workspace over every function of the current project (an item of function scope) or
// every class (any other scope but the application's), added to the project; null for an
// application item, a null item or without a project. The caller deletes it through the
// session (CEnvironment::DeleteWorkspace), or lets a CWorkspaceHold (component_sort.h) do so.
CWorkSpace* AutoNewWorkspaceFor(mvshell::CEnvironment& env, const CQualityItem* item);

}  // namespace mvauto
