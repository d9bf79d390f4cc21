// What the workspace editing operations share: the senders that announce a change to the
// documents and views, and the reduction of an element list to a workspace's top level.
#pragma once

#include <vector>

class CDomainElement;
class CObject;

namespace mvshell {

class CEnvironment;
class CMrvDocument;

// 33002 with the list as the new selection.
void NotifyElementsChanged(CEnvironment& env, const std::vector<CDomainElement*>& list,
                           CMrvDocument* document);
// 33002 with the one element.
void NotifySelection(CEnvironment& env, CDomainElement* element, CMrvDocument* document);
// 33003 with the new current element (may be none).
void NotifyObjectChanged(CEnvironment& env, CObject* object, CMrvDocument* document);
// 33014 and 33017: every workspace document on the document's workspace (all of them without a
// document) is marked modified first.
void NotifyGroupsChanged(CEnvironment& env, const std::vector<CDomainElement*>& list,
                         CDomainElement* current, CMrvDocument* document);
void NotifyWorkspaceModified(CEnvironment& env, const std::vector<CDomainElement*>& list,
                             CDomainElement* current, CMrvDocument* document);

// The elements of the list that are top-level elements of the document's workspace, in list
// order; none without a list or a workspace.
std::vector<CDomainElement*> FilterElementsInWorkspace(const CMrvDocument& document,
                                                       const std::vector<CDomainElement*>* list);

}  // namespace mvshell
