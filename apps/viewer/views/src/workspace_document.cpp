/*
 * Keeps a document in step with the others open on the same workspace: they share the path, the
 * modified flag and the selection, and those with equal titles are told apart by a number.
 * Commands work out a list of elements or an editing request and send it through the environment;
 * the notification handlers are what store m_selection and attach the current element. Construct
 * has to run before the rest of opening, since it sets m_pWorkspace, by which documents of the
 * same workspace are recognised.
 */
#include "mvviews/workspace_document.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "mvshell/app.h"
#include "mvshell/editing.h"
#include "mvshell/environment.h"
#include "mvshell/notification.h"
#include "mvshell/paths.h"
#include "mvshell/query_dialog.h"
#include "mvviewer/pseudo_code.h"
#include "mvviewer/request.h"
#include "mvviewer/text.h"
#include "mvviewer/workspace.h"
#include "mvviews/component_document.h"
#include "mvviews/component_workspace.h"
#include "mvviews/snapshot.h"
#include "winkit/dialog_driver.h"
#include "winkit/frame.h"

namespace mvviews {

using mvshell::CEnvironment;
using mvshell::CViewerNotification;

WINKIT_IMPLEMENT_DYNCREATE(CDomainDocument, mvshell::CMrvDocument)

namespace {

constexpr unsigned kStringUndo = 17010;

bool Holds(const std::vector<CDomainElement*>& list, const CDomainElement* element) {
  return std::find(list.begin(), list.end(), element) != list.end();
}

}  // namespace

// Cuts the title at the first blank, #, %, semicolon or slash of either kind: "Sort #2" gives
// "Sort". A title without such a character is kept whole, and one that begins with it gives an
// empty name.
std::string ProposedFileName(const std::string& title) {
  return title.substr(0, title.find_first_of(" #%;/\\"));
}

// The handlers capture this and read m_pWorkspace when they run, so they can be installed before
// Construct has set it.
CDomainDocument::CDomainDocument() {
  SetNoReception(1);
  InstallNotificationHandlers();
  InstallCommands();
}

CDomainDocument::~CDomainDocument() = default;

void CDomainDocument::Construct() {
  // The workspace and the shared selection are taken once the document belongs to its
  // template, when the session is reachable.
  if (constructed_) return;
  constructed_ = true;
  CEnvironment* env = GetEnvironment();
  if (!env) return;
  m_pWorkspace = env->GetOpeningWorkspace();
  SetKind(m_pWorkspace && m_pWorkspace->GetKind() == kWorkspaceKindFunction
              ? mvshell::kDocumentKindFunction
              : mvshell::kDocumentKindClass);
  auto* current = dynamic_cast<CDomainDocument*>(env->GetCurrentDocument());
  // The selection holds plain pointers to elements of a workspace, so it is taken over only from a
  // document on the same one.
  if (current && current != this && current->GetWorkspace() == m_pWorkspace)
    m_selection = current->m_selection;
}

bool CDomainDocument::OnNewDocument() {
  // FindInitialElement and SyncModifiedFlag look for documents with the same m_pWorkspace, so it
  // has to be set first.
  Construct();
  if (!CMrvDocument::OnNewDocument()) return false;
  AttachSubject(FindInitialElement());
  SyncModifiedFlag();
  return true;
}

bool CDomainDocument::OnOpenDocument(const std::string& path) {
  Construct();
  if (!CMrvDocument::OnOpenDocument(path)) return false;
  AttachSubject(FindInitialElement());
  SyncModifiedFlag();
  return true;
}

// Workspaces are compared by address. Documents of other classes are left out, and without an
// environment the list is empty.
std::vector<CDomainDocument*> CDomainDocument::SameWorkspaceDocuments(bool includeThis) const {
  std::vector<CDomainDocument*> out;
  const CEnvironment* env = GetEnvironment();
  if (!env) return out;
  for (mvshell::CMrvDocument* document : env->GetWorkspaceDocuments()) {
    auto* domain = dynamic_cast<CDomainDocument*>(document);
    if (!domain || (!includeThis && domain == this)) continue;
    if (domain->GetWorkspace() == m_pWorkspace) out.push_back(domain);
  }
  return out;
}

// A document already open on the workspace passes on its current element, so both start at the
// same place; otherwise the first leaf is taken. The result is null when the workspace is missing
// or has no leaves.
CDomainElement* CDomainDocument::FindInitialElement() const {
  for (CDomainDocument* other : SameWorkspaceDocuments(false))
    if (CDomainElement* current = other->GetCurrentElement()) return current;
  if (!m_pWorkspace) return nullptr;
  std::unique_ptr<CWorkSpace::ElementList> leaves = m_pWorkspace->GetLeafElementList();
  return leaves && !leaves->empty() ? leaves->front() : nullptr;
}

// SaveModified asks only in the last document of a workspace and looks at that document's own
// flag. A document opened on a workspace with unsaved changes therefore has to take the flag over,
// or closing it last would lose them without a question. The flag is only set here, never cleared.
void CDomainDocument::SyncModifiedFlag() {
  for (CDomainDocument* other : SameWorkspaceDocuments(false)) {
    if (other->IsModified()) {
      SetModifiedFlag(true);
      return;
    }
  }
}

// ---- titles

void CDomainDocument::AssignTitleNumber() {
  // A number of 0 means none assigned, -1 the only holder of a title, and 1 upwards one of
  // several. The first "Sort" gets -1; a second gets 2 and turns the first into 1; a third gets 3.
  const CEnvironment* env = GetEnvironment();
  if (!env) return;
  int count = 0;
  CMrvDocument* numbered = nullptr;
  for (CMrvDocument* document : env->GetWorkspaceDocuments()) {
    if (document->GetTitleText() != GetTitleText()) continue;
    ++count;
    if (!numbered && document != this && document->GetTitleNumber() != 0) numbered = document;
  }
  if (count <= 1) {
    SetTitleNumber(-1);
  } else {
    SetTitleNumber(count);
    if (count == 2 && numbered) {
      numbered->SetTitleNumber(1);
      numbered->UpdateFrameTitle();
    }
  }
  UpdateFrameTitle();
}

// Closes the gap that number leaves among equal titles: of 1, 2 and 3, releasing 2 makes 3 the new
// 2. This document must still be listed under its old title, because count includes it. A sole
// holder (-1) leaves no gap.
void CDomainDocument::ReleaseTitleNumber(int number) {
  const CEnvironment* env = GetEnvironment();
  if (number == -1 || !env) return;
  int count = 0;
  CMrvDocument* other = nullptr;
  for (CMrvDocument* document : env->GetWorkspaceDocuments()) {
    if (document->GetTitleText() != GetTitleText()) continue;
    ++count;
    // Chosen before the decrement below. Releasing 1 of the pair 1 and 2 lowers the other to 1;
    // tested afterwards, it would look like the released one and miss its reset to -1.
    if (!other && document->GetTitleNumber() != number) other = document;
    if (document->GetTitleNumber() > number) {
      document->SetTitleNumber(document->GetTitleNumber() - 1);
      document->UpdateFrameTitle();
    }
  }
  if (count == 2 && other) {
    other->SetTitleNumber(-1);
    other->UpdateFrameTitle();
  }
}

void CDomainDocument::SetTitle(std::string title) {
  if (title == GetTitleText()) return;
  // The release compares titles, so it has to happen while the old title is still set; the new
  // number can be found only once the new title is in place.
  if (GetTitleNumber() != 0) {
    ReleaseTitleNumber(GetTitleNumber());
    SetTitleNumber(0);
  }
  CMrvDocument::SetTitle(std::move(title));
  AssignTitleNumber();
}

void CDomainDocument::SetPathName(std::string path) {
  CMrvDocument::SetPathName(path);
  // The base class version is named explicitly: this override, run on the other document, would
  // call back here without end. The notification below is thus sent once for the whole group.
  for (CDomainDocument* other : SameWorkspaceDocuments(false))
    other->winkit::Document::SetPathName(path);
  if (CEnvironment* env = GetEnvironment()) env->SendNotification(mvshell::kNotifyDocuments);
}

// ---- saving and closing

bool CDomainDocument::OnSaveDocument(const std::string& path) {
  if (!m_pWorkspace) return true;
  const std::wstring previous = m_pWorkspace->GetName();
  // Save takes no path, so the name has to be set beforehand and, when Save returns 0, put back.
  m_pWorkspace->SetTitle(mvshell::Wide(path));
  // The model writes through a temporary file: a failed save leaves the old file in place.
  if (m_pWorkspace->Save() == 0) {
    m_pWorkspace->SetTitle(previous);
    if (CEnvironment* env = GetEnvironment())
      env->ShowMessageText(L"The workspace could not be saved as " + mvshell::Wide(path));
    return false;
  }
  // One save covers every document on the workspace, so all their flags are cleared together.
  for (CDomainDocument* document : SameWorkspaceDocuments(true)) document->SetModifiedFlag(false);
  return true;
}

// Saves under path, or asks for a name when path is empty. Only with replace does the document
// take on the new path, and only after the save has succeeded. Returns false if the chooser was
// cancelled or the save failed.
bool CDomainDocument::DoSave(std::string path, bool replace) {
  std::string name = path;
  if (name.empty()) {
    name = GetPathName();
    const CEnvironment* env = GetEnvironment();
    const winkit::DocTemplate* kindTemplate =
        env ? env->App().GetTemplate(GetKind() == mvshell::kDocumentKindFunction
                                         ? mvshell::kTemplateFunctionWorkspace
                                         : mvshell::kTemplateClassWorkspace)
            : GetDocTemplate();
    winkit::Question q;
    q.kind = winkit::QuestionKind::kSaveFile;
    q.name = replace ? "Save As" : "Save a Copy As";
    std::string ext;
    if (replace && name.empty()) {
      name = ProposedFileName(GetTitle());
      if (kindTemplate && kindTemplate->GetDocString(ext, winkit::DocTemplate::kFilterExt))
        name += ext;
    }
    q.text = name;
    std::string filter;
    // The filter is built only from two non-empty template strings: "Text" and ".txt" would give
    // "Text|*.txt||".
    if (kindTemplate && kindTemplate->GetDocString(filter, winkit::DocTemplate::kFilterName) &&
        !filter.empty() && kindTemplate->GetDocString(ext, winkit::DocTemplate::kFilterExt) &&
        !ext.empty()) {
      q.filter = filter + "|*" + ext + "||";
      q.defaultSuffix = ext;
    }
    std::optional<std::string> chosen = winkit::AskFile(App().Dialogs(), q);
    if (!chosen) return false;
    name = *chosen;
  }
  winkit::WaitCursor wait;
  // A failed save removes nothing: the previous file was never replaced.
  if (!OnSaveDocument(name)) return false;
  if (replace) SetPathName(name);
  return true;
}

// Returns false to hold the caller back. While another document shows the same workspace nothing
// is lost, so no question is asked. "No" gives true without saving; "Yes" gives the result of
// DoSave, so a failed save or a cancelled chooser counts like Cancel.
bool CDomainDocument::SaveModified() {
  if (!SameWorkspaceDocuments(false).empty() || !IsModified()) return true;
  const int answer = winkit::AskMessage(
      App().Dialogs(), App().Title(), "Save changes to " + GetTitle() + "?", winkit::kYesNoCancel);
  if (answer == winkit::kIdCancel) return false;
  return answer != winkit::kIdYes || DoSave(GetPathName(), true);
}

void CDomainDocument::OnCloseDocument() {
  // Fetched first, because the base class call can delete this document. The title number is
  // likewise released before that call, while the document is still listed.
  CEnvironment* env = GetEnvironment();
  ReleaseTitleNumber(GetTitleNumber());
  CMrvDocument::OnCloseDocument();  // may delete this
  if (env) env->ClearMessages();
}

// ---- notifications

void CDomainDocument::InstallNotificationHandlers() {
  // A notification from a document of another workspace reaches neither this document nor its
  // views.
  const auto mine = [this](winkit::Command& command) -> CViewerNotification* {
    auto* record = command.Record<CViewerNotification>();
    if (!record) return nullptr;
    // A sender that is no document casts to null and is accepted; the lambda returns null only for
    // a missing record or a document of another workspace.
    auto* sender = dynamic_cast<mvshell::CMrvDocument*>(record->m_pSenderDoc);
    if (sender && sender->GetWorkspace() != m_pWorkspace) {
      SetHandledAtDocument();
      return nullptr;
    }
    return record;
  };
  // mine is captured by copy, because the local lambda is gone when the handlers run. A nonzero
  // flag adds the element and zero removes it; the search beforehand keeps it from being added
  // twice.
  OnCommand(mvshell::kNotifyElementState, [this, mine](winkit::Command& command) {
    CViewerNotification* record = mine(command);
    auto* element = record ? dynamic_cast<CDomainElement*>(record->m_pObject) : nullptr;
    if (!element) return;
    auto at = std::find(m_selection.begin(), m_selection.end(), element);
    if (record->m_nFlag != 0 && at == m_selection.end()) m_selection.push_back(element);
    if (record->m_nFlag == 0 && at != m_selection.end()) m_selection.erase(at);
  });
  OnCommand(mvshell::kNotifySelection, [this, mine](winkit::Command& command) {
    if (CViewerNotification* record = mine(command)) m_selection = record->m_elements;
  });
  OnCommand(mvshell::kNotifyCurrentElement, [this, mine](winkit::Command& command) {
    if (CViewerNotification* record = mine(command))
      AttachSubject(dynamic_cast<CDomainElement*>(record->m_pObject));
  });
  OnCommand(mvshell::kNotifyPropagate, [this, mine](winkit::Command& command) {
    if (CViewerNotification* record = mine(command)) {
      AttachSubject(dynamic_cast<CDomainElement*>(record->m_pObject));
      m_selection = record->m_elements;
    }
  });
  // The result is not needed: these two are only screened, so that those from another workspace
  // are marked as handled.
  for (const uint32_t id : {mvshell::kNotifyContentsChanged, mvshell::kNotifyModified})
    OnCommand(id, [mine](winkit::Command& command) { mine(command); });
}

// ---- commands

bool CDomainDocument::SelectionHasTopElement() const {
  return m_pWorkspace && std::any_of(m_selection.begin(), m_selection.end(),
                                     [this](auto* e) { return m_pWorkspace->IsTopElement(e); });
}

bool CDomainDocument::HasTopGroup() const {
  if (!m_pWorkspace) return false;
  for (CDomainElement* top : DrainNewIterator(m_pWorkspace->NewTopElementIterator()))
    if (m_pWorkspace->IsGroup(top)) return true;
  return false;
}

bool CDomainDocument::HasComponentOfLanguage(const std::wstring& language) const {
  if (!m_pWorkspace) return false;
  for (CComponent* component : DrainNewIterator(m_pWorkspace->NewComponentIterator())) {
    const CLanguagePattern* pattern = component->GetLanguagePattern();
    if (pattern && pattern->GetName() == language) return true;
  }
  return false;
}

bool CDomainDocument::SelectionHasTopGroup() const {
  // Both tests apply to the same element: a selected group that is not at the top level does not
  // count.
  return m_pWorkspace && std::any_of(m_selection.begin(), m_selection.end(), [this](auto* e) {
           return m_pWorkspace->IsTopElement(e) && m_pWorkspace->IsGroup(e);
         });
}

// m_selection is not written here; it changes when a notification handler stores a list.
void CDomainDocument::BroadcastSelection(const std::vector<CDomainElement*>& list) {
  if (CEnvironment* env = GetEnvironment()) mvshell::NotifyElementsChanged(*env, list, this);
}

void CDomainDocument::SendEditing(uint32_t id, bool withSelection) {
  if (CEnvironment* env = GetEnvironment())
    env->SendWith(id, this, nullptr, withSelection ? &m_selection : nullptr);
}

void CDomainDocument::ComplementSelection() {
  if (!m_pWorkspace) return;
  std::vector<CDomainElement*> complement;
  for (CDomainElement* element : DrainNewIterator(m_pWorkspace->NewElementTreeIterator()))
    if (!Holds(m_selection, element)) complement.push_back(element);
  BroadcastSelection(complement);
}

// Without a current element the empty list is still broadcast, as a selection of nothing.
void CDomainDocument::SelectRelatives(bool calling, bool called, int depth) {
  std::vector<CDomainElement*> list;
  CDomainElement* current = GetCurrentElement();
  CEnvironment* env = GetEnvironment();
  if (current && m_pWorkspace && env) {
    auto* active = env->GetCurrentDocument();
    // The graph selection option counts only while a class document is the active one; otherwise
    // use stays false.
    const bool use = active && active->GetKind() == mvshell::kDocumentKindClass &&
                     env->App().GetDisplaySettings().GetOption(kOptionUseGraphSelection) > 0;
    const auto append = [&list](CIterator<CDomainElement*>* found) {
      // An element that both calls and is called turns up in both searches but is listed once.
      for (CDomainElement* element : DrainNewIterator(found))
        if (!Holds(list, element)) list.push_back(element);
    };
    if (calling) append(m_pWorkspace->NewCallerTreeIterator(current, depth, use));
    if (called) append(m_pWorkspace->NewCalleeTreeIterator(current, depth, use));
  }
  BroadcastSelection(list);
}

void CDomainDocument::SelectRecursive() {
  CEnvironment* env = GetEnvironment();
  if (!m_pWorkspace || !env) return;
  // Building the graph gives every element its call level.
  env->GraphBuilders().GetOrCreate(*m_pWorkspace, 0);
  // The back links are read while the graph exists; it is released only after they have been
  // collected in the vector.
  std::vector<CDomainElement*> recursive =
      DrainNewIterator(m_pWorkspace->NewBackLinkElementIterator());
  env->GraphBuilders().Release(m_pWorkspace);
  BroadcastSelection(recursive);
}

// Selects the top-level elements whose component matched. Groups are skipped, so a match inside a
// group is not selected.
void CDomainDocument::SelectByRequest(CRequest* request) {
  if (!m_pWorkspace) return;
  const std::vector<CComponent*> matched = DrainNewIterator(m_pWorkspace->SelectElements(request));
  std::vector<CDomainElement*> list;
  for (CDomainElement* top : DrainNewIterator(m_pWorkspace->NewTopElementIterator())) {
    if (m_pWorkspace->IsGroup(top)) continue;
    if (std::find(matched.begin(), matched.end(), top->GetComponent()) != matched.end())
      list.push_back(top);
  }
  BroadcastSelection(list);
}

// A function workspace uses the environment's componentQuery hook, which can be unset; the other
// kind runs the class query, which needs the project for its quality model. A null request leaves
// the selection as it is, while a request without matches broadcasts an empty one.
void CDomainDocument::SelectFromProperties() {
  CEnvironment* env = GetEnvironment();
  if (!env || !m_pWorkspace) return;
  winkit::WaitCursor wait;
  CRequest* request = nullptr;
  if (m_pWorkspace->GetKind() == kWorkspaceKindFunction) {
    if (!env->componentQuery) return;
    request = env->componentQuery(*this);
  } else {
    CWorkspaceProject* project = m_pWorkspace->GetProject();
    if (!project) return;
    request = mvshell::RunClassQuery(*env, project->GetQualityModel(), App().MainFrame());
  }
  if (request) SelectByRequest(request);
}

// Returns 1 when the workspace took the list, even without an environment to notify. Returns 0
// when there is no workspace or it refused the list, and then nothing is sent.
int CDomainDocument::SetComponents(const std::vector<CComponent*>& list) {
  if (!m_pWorkspace) return 0;
  const auto listed = [&list](const CComponent* c) {
    return std::find(list.begin(), list.end(), c) != list.end();
  };
  std::vector<CDomainElement*> kept;
  for (CDomainElement* element : m_selection)
    if (element->GetComponent() && listed(element->GetComponent())) kept.push_back(element);
  // The component is kept across the change and its element looked up afterwards in the changed
  // workspace; without a current component the new current element is null.
  CDomainElement* current = GetCurrentElement();
  CComponent* currentComponent = current ? current->GetComponent() : nullptr;
  if (!m_pWorkspace->SetComponents(list)) return 0;
  CDomainElement* newCurrent =
      currentComponent ? m_pWorkspace->ElementOfComponent(currentComponent) : nullptr;
  CEnvironment* env = GetEnvironment();
  if (!env) return 1;
  mvshell::NotifyWorkspaceModified(*env, kept, newCurrent, this);
  mvshell::NotifyElementsChanged(*env, kept, this);
  mvshell::NotifyObjectChanged(*env, newCurrent, this);
  return 1;
}

void CDomainDocument::InstallCommands() {
  const auto always = [](winkit::CmdUI& ui) { ui.Enable(true); };
  // File > Save asks for a name only while the workspace has none; Save As always asks.
  OnCommand(kCmdFileSave, [this](winkit::Command&) { DoSave(GetPathName(), true); });
  OnUpdate(kCmdFileSave, always);
  OnCommand(kCmdFileSaveAs, [this](winkit::Command&) { DoSave({}, true); });
  OnUpdate(kCmdFileSaveAs, always);
  OnCommand(kCmdSelectAll, [this](winkit::Command&) {
    if (m_pWorkspace) BroadcastSelection(DrainNewIterator(m_pWorkspace->NewTopElementIterator()));
  });
  OnCommand(kCmdComplement, [this](winkit::Command&) { ComplementSelection(); });
  OnCommand(kCmdDeselect, [this](winkit::Command&) { BroadcastSelection({}); });
  OnUpdate(kCmdDeselect, [this](winkit::CmdUI& ui) { ui.Enable(!m_selection.empty()); });
  OnCommand(kCmdSelectFromProperties, [this](winkit::Command&) { SelectFromProperties(); });
  // Calling or ancestors, called or heirs, both; direct (depth 1) or at all levels (0).
  struct Relatives {
    uint32_t id;
    bool calling;
    bool called;
    int depth;
  };
  // Ancestors and heirs use the same flags as calling and called: kCmdHeirsDirect and
  // kCmdCalledDirect both run SelectRelatives(false, true, 1). The lambdas copy r, since the table
  // is gone after the loop.
  for (const Relatives& r : {Relatives{kCmdCallingDirect, true, false, 1},
                             {kCmdCallingAll, true, false, 0},
                             {kCmdCalledDirect, false, true, 1},
                             {kCmdCalledAll, false, true, 0},
                             {kCmdBothDirect, true, true, 1},
                             {kCmdBothAll, true, true, 0},
                             {kCmdAncestorsDirect, true, false, 1},
                             {kCmdAncestorsAll, true, false, 0},
                             {kCmdHeirsDirect, false, true, 1},
                             {kCmdHeirsAll, false, true, 0},
                             {kCmdAncestorsHeirsDirect, true, true, 1},
                             {kCmdAncestorsHeirsAll, true, true, 0}}) {
    OnCommand(r.id, [this, r](winkit::Command&) { SelectRelatives(r.calling, r.called, r.depth); });
    OnUpdate(r.id, always);
  }
  OnCommand(kCmdRecursive, [this](winkit::Command&) { SelectRecursive(); });
  OnUpdate(kCmdRecursive,
           [this](winkit::CmdUI& ui) { ui.Enable(GetKind() == mvshell::kDocumentKindFunction); });

  struct Editing {
    uint32_t command;
    uint32_t notification;
    bool withSelection;
    // 3 asks for a C++ component in the workspace and 4 for a top-level group; neither depends on
    // the selection.
    int enabling;  // 0 always, 1 a selected top-level element, 2 a selected top-level group
  };
  for (const Editing& e : {Editing{kCmdGroupSelection, mvshell::kNotifyGroupSelection, true, 1},
                           {kCmdGroupByFile, mvshell::kNotifyGroupByFile, false, 0},
                           {kCmdGroupFromProperties, mvshell::kNotifyGroupFromProperties, false, 0},
                           {kCmdGroupByClass, mvshell::kNotifyGroupByClass, false, 3},
                           {kCmdUngroupSelection, mvshell::kNotifyUngroup, true, 2},
                           {kCmdUngroupAll, mvshell::kNotifyUngroupAll, false, 4},
                           {kCmdDelete, mvshell::kNotifyDelete, true, 1},
                           {kCmdDeleteSubtree, mvshell::kNotifyDeleteSubtrees, true, 1}}) {
    OnCommand(e.command,
              [this, e](winkit::Command&) { SendEditing(e.notification, e.withSelection); });
    OnUpdate(e.command, [this, e](winkit::CmdUI& ui) {
      switch (e.enabling) {
        case 1: ui.Enable(SelectionHasTopElement()); break;
        case 2: ui.Enable(SelectionHasTopGroup()); break;
        case 3: ui.Enable(HasComponentOfLanguage(L"C++")); break;
        case 4: ui.Enable(HasTopGroup()); break;
        default: ui.Enable(true);
      }
    });
  }

  OnCommand(kCmdUndo, [this](winkit::Command&) {
    if (CEnvironment* env = GetEnvironment()) env->Undo();
  });
  OnUpdate(kCmdUndo, [this](winkit::CmdUI& ui) {
    std::string text;
    const CEnvironment* env = GetEnvironment();
    const bool some = env && env->GetUndoDescription(text);
    ui.SetText(some ? text : mvshell::Narrow(mvviewer::LoadViewerString(kStringUndo)));
    ui.Enable(some);
  });
  OnCommand(kCmdCut, [this](winkit::Command&) {
    if (CEnvironment* env = GetEnvironment()) env->Cut();
  });
  OnCommand(kCmdCopy, [this](winkit::Command&) {
    if (CEnvironment* env = GetEnvironment()) env->CopyToClipboard();
  });
  for (const uint32_t id : {kCmdCut, kCmdCopy})
    OnUpdate(id, [this](winkit::CmdUI& ui) { ui.Enable(SelectionHasTopElement()); });
  OnCommand(kCmdPaste, [this](winkit::Command&) {
    if (CEnvironment* env = GetEnvironment()) env->Paste();
  });
  OnUpdate(kCmdPaste, [this](winkit::CmdUI& ui) {
    CEnvironment* env = GetEnvironment();
    bool offered = false;
    winkit::Clipboard* board = env ? &env->App().GetClipboard() : nullptr;
    // Close is called only after a successful Open. A clipboard that cannot be opened leaves Paste
    // disabled for this update.
    if (board && board->Open(kSnapshotClipboardOwner)) {
      const std::vector<std::string> formats = board->Formats(kSnapshotClipboardOwner);
      offered = std::find(formats.begin(), formats.end(), kPrivateClipboardFormat) != formats.end();
      board->Close(kSnapshotClipboardOwner);
    }
    ui.Enable(offered);
  });
  OnCommand(kCmdComponentWorkspace, [this](winkit::Command&) { EditComponents(); });
  for (const uint32_t id :
       {kCmdSelectAll, kCmdComplement, kCmdSelectFromProperties, kCmdComponentWorkspace})
    OnUpdate(id, always);
}

void CDomainDocument::EditComponents() {
  CEnvironment* env = GetEnvironment();
  if (!env || !m_pWorkspace) return;
  CComponentWorkspaceDlg dialog(App(), env->GetCurrentProject(), App().MainFrame());
  dialog.SetWorkspace(m_pWorkspace);
  if (dialog.DoModal() != winkit::kIdOk) return;
  winkit::WaitCursor wait;
  // Pushed after OK and before the change: a cancelled dialog leaves no undo entry, and the entry
  // is made while the old components are still in place.
  env->PushUndo(mvshell::Narrow(mvviewer::LoadViewerString(kStringUndoEditWorkspace)), this);
  SetComponents(dialog.GetResultList());
}

}  // namespace mvviews
