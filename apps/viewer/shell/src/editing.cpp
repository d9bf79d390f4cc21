/*
 * Groups, ungroups and deletes elements of a workspace and tells the open documents about it.
 * RunEditingNotification picks a worker by notification id. The worker finds session and workspace
 * through TargetOf, settles which elements are meant, pushes an undo step, changes the workspace
 * and ends in AnnounceEdit. The undo step comes before the change, and the announcements follow a
 * fixed order: the edit itself, the selection, then the current element.
 */
#include "mvshell/editing.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "mvshell/app.h"
#include "mvshell/editing_dialogs.h"
#include "mvshell/environment.h"
#include "mvshell/paths.h"
#include "mvviewer/elements.h"
#include "mvviewer/sourcefiles.h"
#include "mvviewer/text.h"
#include "mvviewer/workspace.h"
#include "winkit/cursors.h"
#include "winkit/dialog_driver.h"
#include "winkit/frame.h"

namespace mvshell {
namespace {

// Flags the documents that share the given document's workspace; with a null document it flags
// each one the environment lists.
void MarkModified(CEnvironment& env, const CMrvDocument* document) {
  const CWorkSpace* workspace = document ? document->GetWorkspace() : nullptr;
  for (CMrvDocument* shown : env.GetWorkspaceDocuments()) {
    if (!document || shown->GetWorkspace() == workspace) shown->SetModifiedFlag(true);
  }
}

// The session and workspace a worker edits through; none without either.
struct Target {
  CEnvironment* env = nullptr;
  CWorkSpace* workspace = nullptr;
  explicit operator bool() const { return env && workspace; }
};

// Gives an empty target for a null document, so workers can pass on what they got and test the
// result once.
Target TargetOf(CMrvDocument* document) {
  Target target;
  if (!document) return target;
  target.env = document->GetEnvironment();
  target.workspace = document->GetWorkspace();
  return target;
}

// The project's source files that hold functions.
constexpr int kFilesWithFunctions = 4;

QWidget* DialogParent(const CMrvDocument& document) { return document.App().MainFrame(); }

std::string UndoText(unsigned id) { return Narrow(mvviewer::LoadViewerString(id)); }

// "<name> : This group's name already exists in the workspace."
std::wstring ClashText(const std::wstring& name) {
  return name + L" : " + mvviewer::LoadViewerString(kStringGroupNameExists);
}

// Whatever element is found under the name blocks it; the check does not ask whether it is a
// group.
bool NameTaken(const CWorkSpace& workspace, const std::wstring& name) {
  return workspace.FindElementByName(name, L"") != nullptr;
}

// A named group of the elements; a coded error of the workspace goes to the Messages bar.
CDomainElement* MakeGroup(CEnvironment& env, CWorkSpace& workspace,
                          const std::vector<CDomainElement*>& elements, const std::wstring& name) {
  try {
    CVectorIterator<CDomainElement*> members(elements);
    CDomainElement* group = workspace.Group(members);
    group->SetName(name);
    return group;
  } catch (const CMrvException& error) {
    env.ShowErrorRecord(error.GetRecord());
    return nullptr;
  }
}

// A group and its announcement: it becomes the selection.
int GroupAndAnnounce(CMrvDocument* document, const Target& target,
                     const std::vector<CDomainElement*>& elements, const std::wstring& name) {
  CDomainElement* group = MakeGroup(*target.env, *target.workspace, elements, name);
  if (!group) return 0;
  // The new group is sent as the list and so becomes the selection, while the element that was
  // current is announced as current again.
  AnnounceEdit(*target.env, document, kNotifyContentsChanged, {group},
               document->GetCurrentElement());
  return 1;
}

// One group per entry under its name; clashing names are reported and skipped.
template <class T, class Group>
void GroupByEntries(CMrvDocument* document, const Target& target, const std::vector<T*>& entries,
                    unsigned noneName, unsigned undoText, bool resetCounters, Group group) {
  // Names are checked in a first pass, before anything changes, so that when all of them clash no
  // undo step is pushed. A null entry is valid and takes the name loaded from noneName. With a
  // null entry and "a.cpp", where "a.cpp" is taken, kept holds just the null entry.
  std::vector<std::pair<T*, std::wstring>> kept;
  for (T* entry : entries) {
    std::wstring name = entry ? entry->GetName() : mvviewer::LoadViewerString(noneName);
    if (NameTaken(*target.workspace, name)) {
      target.env->ShowMessageText(ClashText(name));
      continue;
    }
    kept.emplace_back(entry, std::move(name));
  }
  if (kept.empty()) return;
  // Pushed once, outside the loop, so a single undo step covers all the groups made below.
  target.env->PushUndo(UndoText(undoText), document);
  // Set back only while no group exists: numbers given again would name two groups at once.
  if (resetCounters && !target.workspace->HasGroups()) target.workspace->NextElementNumbers();
  std::vector<CDomainElement*> groups;
  for (const auto& [entry, name] : kept) {
    try {
      // A null result is left out of the announced list. A coded error is shown and the loop goes
      // on with the next entry, so one failure does not stop the rest.
      if (CDomainElement* made = group(*target.workspace, entry, name)) groups.push_back(made);
    } catch (const CMrvException& error) {
      target.env->ShowErrorRecord(error.GetRecord());
    }
  }
  AnnounceEdit(*target.env, document, kNotifyContentsChanged, groups,
               document->GetCurrentElement());
}

}  // namespace

void NotifyElementsChanged(CEnvironment& env, const std::vector<CDomainElement*>& list,
                           CMrvDocument* document) {
  env.SendWith(kNotifySelection, document, nullptr, &list);
}

void NotifySelection(CEnvironment& env, CDomainElement* element, CMrvDocument* document) {
  // The list lives just for this call, and SendWith gets its address. A null element makes a list
  // with one null entry, not an empty list.
  const std::vector<CDomainElement*> one{element};
  env.SendWith(kNotifySelection, document, nullptr, &one);
}

void NotifyObjectChanged(CEnvironment& env, CObject* object, CMrvDocument* document) {
  env.SendWith(kNotifyCurrentElement, document, object, nullptr);
}

void NotifyGroupsChanged(CEnvironment& env, const std::vector<CDomainElement*>& list,
                         CDomainElement* current, CMrvDocument* document) {
  // The modified flags are set before sending, so a receiver that looks at a document's flag
  // already finds it raised.
  MarkModified(env, document);
  env.SendWith(kNotifyContentsChanged, document, current, &list);
}

void NotifyWorkspaceModified(CEnvironment& env, const std::vector<CDomainElement*>& list,
                             CDomainElement* current, CMrvDocument* document) {
  MarkModified(env, document);
  env.SendWith(kNotifyModified, document, current, &list);
}

// Sends the three messages of an edit. An id other than kNotifyContentsChanged in first is
// announced as a modification. The document is looked up again by its id after each send, because
// the plain pointer may dangle by then. With a null document there is nothing to track and all
// three messages go out.
void AnnounceEdit(CEnvironment& env, CMrvDocument* document, uint32_t first,
                  const std::vector<CDomainElement*>& list, CDomainElement* current) {
  // The id and a flag rather than an optional id: GCC 12 at -O3 takes the optional's value for
  // uninitialised where the flag guards it.
  const bool tracked = document != nullptr;
  const winkit::ObjectTable::Id id = tracked ? document->Id() : winkit::ObjectTable::Id{};
  const auto live = [&]() -> CMrvDocument* {
    return tracked ? env.App().Objects().FindAs<CMrvDocument>(id) : nullptr;
  };
  if (first == kNotifyContentsChanged) {
    NotifyGroupsChanged(env, list, current, document);
  } else {
    NotifyWorkspaceModified(env, list, current, document);
  }
  // A receiver may have closed the document: then nothing more is announced for it.
  if (tracked && !(document = live())) return;
  NotifyElementsChanged(env, list, document);
  if (tracked && !(document = live())) return;
  NotifyObjectChanged(env, current, document);
}

// Keeps the order of the list and drops what is not a top element of this workspace, such as a
// component that sits in a group. A null list or a document without a workspace gives an empty
// result.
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

namespace mvshell {

// Compares component pointers and returns the matches in the workspace's order, not in the order
// of the query result. Groups are passed over, and since just top elements are visited, a matching
// component inside a group is not chosen.
std::vector<CDomainElement*> SelectComponentsByProperty(const std::vector<CComponent*>& result,
                                                        const CWorkSpace& workspace) {
  std::vector<CDomainElement*> chosen;
  const std::unique_ptr<CIterator<CDomainElement*>> tops(workspace.NewTopElementIterator());
  for (CDomainElement* top : DrainIterator(*tops)) {
    if (workspace.IsGroup(top) || !top->GetComponent()) continue;
    if (std::find(result.begin(), result.end(), top->GetComponent()) != result.end())
      chosen.push_back(top);
  }
  return chosen;
}

// The query itself comes from the environment's componentQuery hook. Each way of getting no
// answer, be it a missing hook, a null request or a null iterator, ends in an empty list, which
// the caller takes as nothing to group.
std::vector<CDomainElement*> QueryComponentsByProperty(CMrvDocument& document) {
  CEnvironment* env = document.GetEnvironment();
  CWorkSpace* workspace = document.GetWorkspace();
  if (!env || !workspace || !env->componentQuery) return {};
  CFunctionRequest* request = env->componentQuery(document);
  if (!request) return {};
  const std::unique_ptr<CIterator<CComponent*>> result(workspace->SelectElements(request));
  if (!result) return {};
  return SelectComponentsByProperty(DrainIterator(*result), *workspace);
}

// Proposes a name when none is given: with 7 as the next element number the field shows "GRP7".
// The name comes back empty when the dialog is not confirmed, and also when an empty text is
// confirmed, so callers treat both as giving up.
void AskGroupName(CMrvDocument& document, std::wstring& name) {
  const CWorkSpace* workspace = document.GetWorkspace();
  if (name.empty() && workspace) name = L"GRP" + std::to_wstring(workspace->GetNextElementNumber());
  CGroupNameDlg dialog(document.App(), DialogParent(document));
  dialog.name = Narrow(name);
  name = dialog.DoModal() == winkit::kIdOk ? Wide(dialog.name) : std::wstring();
}

// Asks until the name is free or empty. The refused name stays in the variable, so the next dialog
// opens with it for correction instead of a fresh proposal. Without a workspace there is nothing
// to compare with and the first answer stands.
void PromptUniqueGroupName(CMrvDocument& document, std::wstring& name) {
  const CWorkSpace* workspace = document.GetWorkspace();
  for (;;) {
    AskGroupName(document, name);
    if (name.empty() || !workspace || !NameTaken(*workspace, name)) return;
    winkit::AskMessage(document.App().Dialogs(), document.App().Title(), Narrow(ClashText(name)),
                       winkit::kOk);
  }
}

int DoGroupSelection(CMrvDocument* document, const std::vector<CDomainElement*>* list,
                     std::wstring name) {
  const Target target = TargetOf(document);
  if (!target) return 0;
  winkit::WaitCursor wait;
  if (name.empty()) PromptUniqueGroupName(*document, name);
  // Covers a cancelled prompt as well as a name passed in by the caller, which has not been
  // checked yet. Like the test for empty elements below, it returns ahead of PushUndo, so a
  // refused command leaves no undo step.
  if (name.empty() || NameTaken(*target.workspace, name)) return 0;
  const std::vector<CDomainElement*> elements = FilterElementsInWorkspace(*document, list);
  if (elements.empty()) return 0;
  target.env->PushUndo(UndoText(kStringUndoGroupSelection), document);
  return GroupAndAnnounce(document, target, elements, name);
}

// A given list is used as it stands, without a dialog. A null list lets the user choose among the
// project's files that hold functions, and leaving that dialog without OK changes nothing.
void DoGroupByFile(CMrvDocument* document, const std::vector<CViewerSourceFile*>* files) {
  const Target target = TargetOf(document);
  if (!target) return;
  winkit::WaitCursor wait;
  std::vector<CViewerSourceFile*> chosen;
  if (files) {
    chosen = *files;
  } else {
    auto* project = dynamic_cast<CViewerProject*>(target.workspace->GetProject());
    if (!project) return;
    std::vector<CViewerSourceFile*> all;
    if (const std::unique_ptr<CIterator<CViewerSourceFile*>> listed(
            project->GetSourceFiles().NewSourceFileList(kFilesWithFunctions));
        listed)
      all = DrainIterator(*listed);
    CFileSelectionDlg dialog(document->App(), std::move(all), DialogParent(*document));
    if (dialog.DoModal() != winkit::kIdOk) return;
    chosen = dialog.Result();
  }
  // The null entry of the choice is named by kStringExternal. Passing true lets the element
  // numbering start again if the workspace has no groups yet.
  GroupByEntries(document, target, chosen, kStringExternal, kStringUndoGroupByFile, true,
                 [](CWorkSpace& workspace, CViewerSourceFile* file, const std::wstring& name) {
                   return workspace.GroupBySourceFile(file, name);
                 });
}

// Works like DoGroupByFile with classes in place of files: a null list brings up the dialog, a
// given one skips it.
void DoGroupByClass(CMrvDocument* document, const std::vector<CClass*>* classes) {
  const Target target = TargetOf(document);
  if (!target) return;
  winkit::WaitCursor wait;
  std::vector<CClass*> chosen;
  if (classes) {
    chosen = *classes;
  } else {
    auto* project = dynamic_cast<CViewerProject*>(target.workspace->GetProject());
    if (!project) return;
    const std::unique_ptr<CIterator<CClass*>> all(project->NewClassIterator());
    // A project that returns no iterator still gets the dialog, which then shows its top entry
    // alone.
    CClassSelectionDlg dialog(document->App(), all ? DrainIterator(*all) : std::vector<CClass*>{},
                              DialogParent(*document));
    if (dialog.DoModal() != winkit::kIdOk) return;
    chosen = dialog.Result();
  }
  // The null entry is named by kStringGlobal here, and the element numbering is left to run on.
  GroupByEntries(document, target, chosen, kStringGlobal, kStringUndoGroupByClass, false,
                 [](CWorkSpace& workspace, CClass* owner, const std::wstring& name) {
                   return workspace.GroupByClass(owner, name);
                 });
}

// Takes the elements unfiltered, so they should already be top elements of this workspace, as
// QueryComponentsByProperty delivers them. A taken name returns 0 without a message;
// GroupFromPropertiesCommand has asked for a free one beforehand.
int DoGroupFromProperties(CMrvDocument* document, const std::vector<CDomainElement*>& elements,
                          const std::wstring& name) {
  const Target target = TargetOf(document);
  if (!target) return 0;
  winkit::WaitCursor wait;
  if (NameTaken(*target.workspace, name)) return 0;
  // Pushed before the group is tried: a failed group leaves the step.
  target.env->PushUndo(UndoText(kStringUndoGroupFromProperties), document);
  return GroupAndAnnounce(document, target, elements, name);
}

// The query runs before the name is asked for, so the user is not prompted when nothing matches.
void GroupFromPropertiesCommand(CMrvDocument* document) {
  if (!document) return;
  const std::vector<CDomainElement*> elements = QueryComponentsByProperty(*document);
  if (elements.empty()) return;
  std::wstring name;
  PromptUniqueGroupName(*document, name);
  if (!name.empty()) DoGroupFromProperties(document, elements, name);
}

// Elements of the list that are not groups are passed over. The members set free become the
// announced selection.
void DoUngroupSelection(CMrvDocument* document, const std::vector<CDomainElement*>* list) {
  const Target target = TargetOf(document);
  if (!target || !list) return;
  winkit::WaitCursor wait;
  const std::vector<CDomainElement*> elements = FilterElementsInWorkspace(*document, list);
  target.env->PushUndo(UndoText(kStringUndoUngroupSelection), document);
  CDomainElement* current = document->GetCurrentElement();
  std::vector<CDomainElement*> members;
  for (CDomainElement* element : elements) {
    if (!target.workspace->IsGroup(element)) continue;
    // The members are read before Ungroup dissolves the group that lists them.
    const std::unique_ptr<CIterator<CDomainElement*>> children(element->NewChildIterator());
    for (CDomainElement* child : DrainIterator(*children)) members.push_back(child);
    // A dissolved group can't stay current, so null is announced in its place.
    if (element == current) current = nullptr;
    target.workspace->Ungroup(element);
  }
  AnnounceEdit(*target.env, document, kNotifyContentsChanged, members, current);
}

// Returns before pushing an undo step when there are no groups.
void DoUngroupAll(CMrvDocument* document) {
  const Target target = TargetOf(document);
  if (!target || !target.workspace->HasGroups()) return;
  winkit::WaitCursor wait;
  CDomainElement* current = document->GetCurrentElement();
  if (current && target.workspace->IsGroup(current)) current = nullptr;
  // The components that sat in groups.
  std::vector<CDomainElement*> released;
  const std::unique_ptr<CIterator<CDomainElement*>> tree(
      target.workspace->NewElementTreeIterator());
  // This has to run before UngroupAll: once set free, the components are top elements themselves
  // and the test would pick none of them.
  for (CDomainElement* element : DrainIterator(*tree)) {
    if (!target.workspace->IsGroup(element) && !target.workspace->IsTopElement(element))
      released.push_back(element);
  }
  target.env->PushUndo(UndoText(kStringUndoUngroupAll), document);
  target.workspace->UngroupAll();
  AnnounceEdit(*target.env, document, kNotifyContentsChanged, released, current);
}

// Chooses the next current element before deleting and finds it again by name afterwards. A null
// document, workspace or list gives 0; otherwise the result is 1.
int DoDeleteElements(CMrvDocument* document, const std::vector<CDomainElement*>* list) {
  const Target target = TargetOf(document);
  if (!target || !list) return 0;
  winkit::WaitCursor wait;
  const std::vector<CDomainElement*> elements = FilterElementsInWorkspace(*document, list);
  // The element current afterwards: the current one unless it goes, else the palette's next
  // (or previous) unmarked element that does not go either.
  CDomainElement* current = document->GetCurrentElement();
  std::vector<CDomainElement*> tried;
  // Tests ancestry rather than identity, because an element inside a deleted group goes with it.
  const auto goes = [&elements](const CDomainElement* element) {
    return std::any_of(elements.begin(), elements.end(), [element](const CDomainElement* gone) {
      return gone->IsAncestorOf(element);
    });
  };
  // Each rejected element joins tried, so the hook can look further. Deleting A and B while A is
  // current: tried is {A} and the hook offers B, which goes too; tried is {A, B} and the hook
  // offers C, which stays. An offer already in tried ends the search, so the loop can't circle.
  while (current && goes(current)) {
    tried.push_back(current);
    current = target.env->findUnmarkedElement ? target.env->findUnmarkedElement(tried) : nullptr;
    if (current && std::find(tried.begin(), tried.end(), current) != tried.end()) current = nullptr;
  }
  // Name and file are copied while the element is sure to exist; after the deletion current is
  // tested for null but not followed.
  std::wstring name;
  std::wstring file;
  if (current) {
    name = current->GetName();
    if (const CViewerSourceFile* source =
            current->GetComponent() ? current->GetComponent()->GetSourceFile() : nullptr)
      file = source->GetName();
  }
  target.env->PushUndo(UndoText(kStringUndoDelete), document);
  CVectorIterator<CDomainElement*> doomed(elements);
  target.workspace->DeleteElements(doomed);
  CDomainElement* next = current ? target.workspace->FindElementByName(name, file) : nullptr;
  // Without a successor, or when it is no longer found, the first top element becomes current; an
  // emptied workspace leaves null.
  if (!next) {
    const std::unique_ptr<CIterator<CDomainElement*>> tops(
        target.workspace->NewTopElementIterator());
    next = tops->HasNext() ? tops->Next() : nullptr;
  }
  // The empty list is also sent as the selection, so no deleted element is passed to the
  // receivers.
  AnnounceEdit(*target.env, document, kNotifyModified, {}, next);
  return 1;
}

// Gathers what can be reached from each top element of the list and leaves undo, deletion and
// announcement to DoDeleteElements. That function filters again, so reached elements that are not
// top elements are not deleted by themselves.
int DoDeleteSubtree(CMrvDocument* document, const std::vector<CDomainElement*>* list) {
  const Target target = TargetOf(document);
  if (!target || !list) return 0;
  std::vector<CDomainElement*> subtree;
  for (CDomainElement* element : *list) {
    if (!target.workspace->IsTopElement(element)) continue;
    const std::unique_ptr<CIterator<CDomainElement*>> reached(
        target.workspace->NewReachableIterator(element));
    if (!reached) continue;
    for (CDomainElement* found : DrainIterator(*reached)) {
      // What it calls: a group reached through a member's link is left with its members.
      if (found != element && target.workspace->IsGroup(found)) continue;
      // Two starting elements may reach the same one: if A and B both call C, C is entered once.
      if (std::find(subtree.begin(), subtree.end(), found) == subtree.end())
        subtree.push_back(found);
    }
  }
  return DoDeleteElements(document, &subtree);
}

// A sender that is not a CMrvDocument becomes null, and the workers return at once on that. The
// list points into the record, which must therefore outlive the call. The null lists for files and
// classes make those workers ask the user.
void RunEditingNotification(uint32_t id, CViewerNotification& record) {
  auto* document = dynamic_cast<CMrvDocument*>(record.m_pSenderDoc);
  const std::vector<CDomainElement*>* list = &record.m_elements;
  switch (id) {
    case kNotifyGroupSelection: DoGroupSelection(document, list, L""); break;
    case kNotifyGroupByFile: DoGroupByFile(document, nullptr); break;
    case kNotifyGroupByClass: DoGroupByClass(document, nullptr); break;
    case kNotifyGroupFromProperties: GroupFromPropertiesCommand(document); break;
    case kNotifyUngroup: DoUngroupSelection(document, list); break;
    case kNotifyUngroupAll: DoUngroupAll(document); break;
    case kNotifyDelete: DoDeleteElements(document, list); break;
    case kNotifyDeleteSubtrees: DoDeleteSubtree(document, list); break;
    default: break;
  }
}

}  // namespace mvshell
