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
// session (CEnvironment::DeleteWorkspace), or lets a CTemporaryWorkspace do so.
CWorkSpace* AutoNewWorkspaceFor(mvshell::CEnvironment& env, const CQualityItem* item);

// Deletes a workspace made for one member call through the session when it goes, unless the
// project let it go first.
class CTemporaryWorkspace {
 public:
  CTemporaryWorkspace(mvshell::CEnvironment& env, CWorkSpace* workspace)
      : env_(env), workspace_(workspace) {}
  CTemporaryWorkspace(const CTemporaryWorkspace&) = delete;
  CTemporaryWorkspace& operator=(const CTemporaryWorkspace&) = delete;
  ~CTemporaryWorkspace();
  CWorkSpace* Get() const { return workspace_; }

 private:
  mvshell::CEnvironment& env_;
  CWorkSpace* workspace_;
};

// Whether the item is asked about in the workspace: a function item in a function workspace, a
// class item in any other.
bool AutoItemMatchesWorkspace(const CQualityItem& item, const CWorkSpace& workspace);

}  // namespace mvauto
