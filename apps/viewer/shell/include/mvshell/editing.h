// The workspace editing workers (grouping, ungrouping, deleting) a workspace document's
// notifications and the automation objects run, and what they share: the senders that announce
// a change to the documents and views, the reduction of an element list to a workspace's top
// level, the queries and the group-name prompts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CClass;
class CComponent;
class CDomainElement;
class CObject;
class CViewerSourceFile;
class CWorkSpace;

namespace mvshell {

class CEnvironment;
class CMrvDocument;
class CViewerNotification;

// Texts of the workers: the group names of the "none" entries, the clash line and the undo
// steps.
inline constexpr unsigned kStringExternal = 16057;
inline constexpr unsigned kStringGroupNameExists = 16061;
inline constexpr unsigned kStringGlobal = 16073;
inline constexpr unsigned kStringUndoDelete = 17012;
inline constexpr unsigned kStringUndoGroupFromProperties = 17016;
inline constexpr unsigned kStringUndoGroupSelection = 17017;
inline constexpr unsigned kStringUndoGroupByFile = 17018;
inline constexpr unsigned kStringUndoUngroupSelection = 17019;
inline constexpr unsigned kStringUndoUngroupAll = 17020;
inline constexpr unsigned kStringUndoGroupByClass = 17021;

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

// The three announcements of an edit: first (33014 or 33017) with the list and the current
// element, then the list as the selection (33002), then the current element (33003). Stops
// once a receiver closed the document.
void AnnounceEdit(CEnvironment& env, CMrvDocument* document, uint32_t first,
                  const std::vector<CDomainElement*>& list, CDomainElement* current);

// The workspace's top-level elements that are not groups and whose component is in the result.
std::vector<CDomainElement*> SelectComponentsByProperty(const std::vector<CComponent*>& result,
                                                        const CWorkSpace& workspace);
// The "Query on components" dialog's request applied to the document's workspace; empty when
// cancelled or when nothing matched.
std::vector<CDomainElement*> QueryComponentsByProperty(CMrvDocument& document);

// The "Group name" dialog; an empty name is preset to "GRP" and the workspace's next group
// number. Cancel empties the name.
void AskGroupName(CMrvDocument& document, std::wstring& name);
// Asks until the name is empty or free in the workspace; a taken name shows an error box and is
// the next preset.
void PromptUniqueGroupName(CMrvDocument& document, std::wstring& name);

// The workers. Each one that changes the workspace pushes its undo step first and announces the
// result. A missing document does nothing.
// A group of the list's top-level elements; the name is asked when empty. 1 when made.
int DoGroupSelection(CMrvDocument* document, const std::vector<CDomainElement*>* list,
                     std::wstring name);
// One group per file (none: the components without a source file, "External"), per class
// (none: the functions of no class, "Global"); without a list the selection dialog asks.
void DoGroupByFile(CMrvDocument* document, const std::vector<CViewerSourceFile*>* files);
void DoGroupByClass(CMrvDocument* document, const std::vector<CClass*>* classes);
// A group of the elements under a free name. 1 when made.
int DoGroupFromProperties(CMrvDocument* document, const std::vector<CDomainElement*>& elements,
                          const std::wstring& name);
// The query, the name prompt, then the group.
void GroupFromPropertiesCommand(CMrvDocument* document);
void DoUngroupSelection(CMrvDocument* document, const std::vector<CDomainElement*>* list);
void DoUngroupAll(CMrvDocument* document);
// 1 when they ran (0 without a document or a list).
int DoDeleteElements(CMrvDocument* document, const std::vector<CDomainElement*>* list);
// The list's top-level elements with every top-level element they reach through their
// outgoing links.
int DoDeleteSubtree(CMrvDocument* document, const std::vector<CDomainElement*>* list);

// The session's handling of the editing notifications 33009 to 33016 and 33021.
void RunEditingNotification(uint32_t id, CViewerNotification& record);

}  // namespace mvshell
