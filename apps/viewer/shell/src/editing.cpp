#include "mvshell/editing.h"

#include "mvshell/environment.h"
#include "mvviewer/elements.h"
#include "mvviewer/workspace.h"

namespace mvshell {
namespace {

void MarkModified(CEnvironment& env, const CMrvDocument* document) {
  const CWorkSpace* workspace = document ? document->GetWorkspace() : nullptr;
  for (CMrvDocument* shown : env.GetWorkspaceDocuments()) {
    if (!document || shown->GetWorkspace() == workspace) shown->SetModifiedFlag(true);
  }
}

}  // namespace

void NotifyElementsChanged(CEnvironment& env, const std::vector<CDomainElement*>& list,
                           CMrvDocument* document) {
  env.SendWith(kNotifySelection, document, nullptr, &list);
}

void NotifySelection(CEnvironment& env, CDomainElement* element, CMrvDocument* document) {
  const std::vector<CDomainElement*> one{element};
  env.SendWith(kNotifySelection, document, nullptr, &one);
}

void NotifyObjectChanged(CEnvironment& env, CObject* object, CMrvDocument* document) {
  env.SendWith(kNotifyCurrentElement, document, object, nullptr);
}

void NotifyGroupsChanged(CEnvironment& env, const std::vector<CDomainElement*>& list,
                         CDomainElement* current, CMrvDocument* document) {
  MarkModified(env, document);
  env.SendWith(kNotifyContentsChanged, document, current, &list);
}

void NotifyWorkspaceModified(CEnvironment& env, const std::vector<CDomainElement*>& list,
                             CDomainElement* current, CMrvDocument* document) {
  MarkModified(env, document);
  env.SendWith(kNotifyModified, document, current, &list);
}

std::vector<CDomainElement*> FilterElementsInWorkspace(const CMrvDocument& document,
                                                       const std::vector<CDomainElement*>* list) {
  std::vector<CDomainElement*> tops;
  const CWorkSpace* workspace = document.GetWorkspace();
  if (!list || !workspace) return tops;
  for (CDomainElement* element : *list) {
    if (workspace->IsTopElement(element)) tops.push_back(element);
  }
  return tops;
}

}  // namespace mvshell
