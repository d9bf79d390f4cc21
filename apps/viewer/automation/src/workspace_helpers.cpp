/*
 * Narrows domain elements down to their components and builds new workspaces from a project.
 * AutoCollectComponents passes a workspace's leaf elements through AutoFilterElements, which
 * appends to the caller's vector without clearing it. AutoNewWorkspaceFor lists the project's
 * functions or classes by the item's scope and registers the result with the project.
 */
#include "mvauto/workspace_helpers.h"

#include <memory>

#include "mvshell/environment.h"
#include "mvviewer/project.h"
#include "mvviewer/workspace.h"

namespace mvauto {

void AutoFilterElements(const std::vector<CDomainElement*>& elements, std::vector<CComponent*>& out,
                        const ElementPredicate& predicate) {
  for (CDomainElement* element : elements) {
    // The null test comes first because the predicate takes a reference.
    if (!element || !predicate(*element)) continue;
    if (CComponent* component = element->GetComponent()) out.push_back(component);
  }
}

void AutoCollectComponents(const CWorkSpace& workspace, std::vector<CComponent*>& out,
                           const ElementPredicate& predicate) {
  if (std::unique_ptr<CWorkSpace::ElementList> elements = workspace.GetLeafElementList())
    AutoFilterElements(*elements, out, predicate);
}

CWorkSpace* AutoNewWorkspaceFor(mvshell::CEnvironment& env, const CQualityItem* item) {
  CEnvProject* project = env.GetCurrentProject();
  // These cases leave before anything is allocated, so callers must expect nullptr.
  if (!project || !item || item->GetScope() == kScopeBitApplication) return nullptr;
  std::vector<CComponent*> components;
  int kind = kWorkspaceKindClass;
  if (item->GetScope() == kScopeBitFunction) {
    kind = kWorkspaceKindFunction;
    for (CFunction* function : DrainNewIterator(project->NewFunctionIterator()))
      components.push_back(function);
  } else {
    // Scopes other than function and application end here.
    for (CClass* owner : DrainNewIterator(project->NewClassIterator())) components.push_back(owner);
  }
  CVectorIterator<CComponent*> all(std::move(components));
  auto* workspace = new CWorkSpace(project, &all, kind);
  project->AddWorkspace(workspace);
  return workspace;
}

}  // namespace mvauto
