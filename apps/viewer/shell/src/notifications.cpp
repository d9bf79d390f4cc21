// Routing of the internal notifications: the main frame hands them to the session, which
// handles some, derives two from the workspace-wide ones, and broadcasts to the control palette
// and to every document in template and creation order.
#include <memory>
#include <utility>
#include <vector>

#include "mvshell/app.h"
#include "mvshell/environment.h"
#include "mvshell/restore.h"
#include "mvviewer/workspace.h"
#include "winkit/frame.h"

#include <QMdiArea>

namespace mvshell {

namespace {

// Null when the command carries no record; the handlers here allow for that.
CViewerNotification* RecordOf(winkit::Command& command) {
  return command.Record<CViewerNotification>();
}

}  // namespace

// The project, activation, closing and workspace-change handlers call BroadcastNotification
// themselves, because DispatchNotification broadcasts only what RouteCommand reports as unhandled.
// A new handler registered here has to do the same if documents are to hear of its notification.
void CEnvironment::InstallHandlers() {
  OnCommand(kNotifyProject, [this](winkit::Command& c) { OnProjectChanged(RecordOf(c)); });
  OnCommand(kNotifyActivated, [this](winkit::Command& c) { OnDocumentActivated(RecordOf(c)); });
  OnCommand(kNotifyClosing, [this](winkit::Command& c) { OnDocumentClosing(RecordOf(c)); });
  for (const uint32_t id : {kNotifyContentsChanged, kNotifyModified})
    OnCommand(id, [this, id](winkit::Command& c) { OnWorkspaceChanged(id, RecordOf(c)); });
  // The editing ids: their workers run here, given the record's document and elements.
  for (const uint32_t id :
       {kNotifyGroupSelection, kNotifyGroupByFile, kNotifyGroupFromProperties, kNotifyUngroup,
        kNotifyUngroupAll, kNotifyDelete, kNotifyDeleteSubtrees, kNotifyGroupByClass}) {
    // The id is captured by value since the loop variable is gone when the command arrives.
    // Without a record or an editingWorker the command does nothing here.
    OnCommand(id, [this, id](winkit::Command& c) {
      if (CViewerNotification* record = RecordOf(c); record && editingWorker)
        editingWorker(id, *record);
    });
  }
}

// The record's ownership passes to the command either way. Without a main frame nothing would
// carry the command back to this object, so it is dispatched directly.
void CEnvironment::SendNotification(uint32_t id, std::unique_ptr<CViewerNotification> record) {
  if (app_.MainFrame()) {
    app_.SendCommand(id, std::move(record));
    return;
  }
  // This command owns the record, so the record ends when this function returns; receivers may not
  // keep a pointer to it.
  winkit::Command command(id, std::move(record));
  OnNotificationCommand(command);
}

void CEnvironment::OnNotificationCommand(winkit::Command& command) {
  // Switched off: the command's record is freed unread when the command goes.
  if (notificationSwitch == 0) return;
  DispatchNotification(command.Id(), RecordOf(command));
}

void CEnvironment::DispatchNotification(uint32_t id, CViewerNotification* record) {
  // The frozen-receiver switch comes back however the dispatch ends.
  const CValueRestore<int> restore(frozenFilter_);
  // The filter stays 0 for the whole dispatch, so the derived notifications are judged by
  // RouteCommand with it as well.
  if (IsWorkspaceWideNotification(id)) frozenFilter_ = 0;
  // The derived records belong to this dispatch and go with it, however it ends.
  std::vector<std::pair<uint32_t, std::unique_ptr<CViewerNotification>>> derived;
  // A change from document D with elements {a, b} and object o yields a selection record with D
  // and {a, b}, then a current-element record with D and o. Both are copied before the first
  // offer, so a receiver that alters the original record does not alter them.
  if ((id == kNotifyContentsChanged || id == kNotifyModified) && record) {
    auto selection = std::make_unique<CViewerNotification>(record->m_pSenderDoc);
    selection->m_elements = record->m_elements;
    auto current = std::make_unique<CViewerNotification>(record->m_pSenderDoc);
    current->m_pObject = record->m_pObject;
    derived.emplace_back(kNotifySelection, std::move(selection));
    derived.emplace_back(kNotifyCurrentElement, std::move(current));
  }
  // The environment gets each notification first, and the broadcast follows only if it declined or
  // did not handle it. The command merely borrows the record, which has to outlive both steps.
  const auto offer = [this](uint32_t pairId, CViewerNotification* pairRecord) {
    winkit::Command command = winkit::Command::Borrowing(pairId, pairRecord);
    if (!RouteCommand(command)) BroadcastNotification(pairId, pairRecord);
  };
  offer(id, record);
  for (auto& [pairId, owned] : derived) offer(pairId, owned.get());
}

void CEnvironment::BroadcastNotification(uint32_t id, CViewerNotification* record) {
  if (palette_) {
    winkit::Command command = winkit::Command::Borrowing(id, record);
    palette_->RouteCommand(command);
  }
  // Ids are gathered before anything is sent, because a receiver may open or close documents and
  // upset a loop over the live lists. A document opened during the broadcast does not get this
  // notification.
  std::vector<winkit::ObjectTable::Id> ids;
  for (const auto& docTemplate : app_.Templates())
    for (const auto& document : docTemplate->Documents()) ids.push_back(document->Id());
  for (const winkit::ObjectTable::Id documentId : ids) {
    // A document closed by an earlier receiver is skipped.
    if (auto* document = app_.Objects().FindAs<winkit::Document>(documentId)) {
      winkit::Command command = winkit::Command::Borrowing(id, record);
      document->RouteCommand(command);
    }
  }
}

// False means either that the filter turned the notification away or that no handler took it;
// DispatchNotification broadcasts in both cases. A command that is not a notification is judged
// with a null sender.
bool CEnvironment::RouteCommand(winkit::Command& command) {
  winkit::Document* sender = nullptr;
  if (IsNotificationId(command.Id())) {
    if (CViewerNotification* record = RecordOf(command)) sender = record->m_pSenderDoc;
  }
  if (!AcceptsNotification(sender, GetCurrentDocument(), command.Id(), frozenFilter_)) return false;
  return HandleOwnCommand(command);
}

// The element list is copied into the record, so the caller's list may change or go while
// receivers run. A null list leaves the record's own list as constructed.
void CEnvironment::SendWith(uint32_t id, winkit::Document* sender, CObject* object,
                            const std::vector<CDomainElement*>* elements) {
  auto record = std::make_unique<CViewerNotification>(sender);
  record->m_pObject = object;
  if (elements) record->m_elements = *elements;
  SendNotification(id, std::move(record));
}

void CEnvironment::OnProjectChanged(CViewerNotification* record) {
  // Builders and undo lists are brought up to date before the broadcast, so that receivers do not
  // work with those of the previous project.
  builders_.Rebuild(nullptr);
  ClearUndoLists();
  BroadcastNotification(kNotifyProject, record);
}

void CEnvironment::OnDocumentActivated(CViewerNotification* record) {
  BroadcastNotification(kNotifyActivated, record);
  winkit::Document* sender = record ? record->m_pSenderDoc : nullptr;
  // An activation without a sender means that no document is left to be current; OnDocumentClosing
  // sends this when it finds no successor.
  if (!sender) {
    SetCurrentDocument(nullptr);
    return;
  }
  // Each send below runs receivers that may close the document, so the pointer is looked up again
  // by id after every one. Only a workspace document becomes current, while the frame of any
  // CMrvDocument is activated.
  const winkit::ObjectTable::Id id = sender->Id();
  auto* document = dynamic_cast<CMrvDocument*>(sender);
  if (document && document->GetRole() == DocumentRole::kWorkspace) {
    SendWith(kNotifySelection, document, nullptr, document->GetElementList());
    if ((document = app_.Objects().FindAs<CMrvDocument>(id))) {
      SendWith(kNotifyCurrentElement, document, document->GetCurrentElement(), nullptr);
    }
    if ((document = app_.Objects().FindAs<CMrvDocument>(id))) SetCurrentDocument(document);
  }
  if ((document = app_.Objects().FindAs<CMrvDocument>(id))) ActivateDocumentFrame(*document);
}

void CEnvironment::OnDocumentClosing(CViewerNotification* record) {
  BroadcastNotification(kNotifyClosing, record);
  auto* closing = record ? dynamic_cast<CMrvDocument*>(record->m_pSenderDoc) : nullptr;
  if (!closing) return;
  CMrvDocument* next = nullptr;
  if (closing->GetRole() == DocumentRole::kWorkspace) {
    CWorkSpace* workspace = closing->GetWorkspace();
    bool shown = false;
    // The loop has no early exit, so the last match wins: with A, the closing document and B all
    // on one workspace, B is next.
    for (CMrvDocument* other : GetWorkspaceDocuments()) {
      if (other == closing) continue;
      if (other->GetWorkspace() == workspace) {
        next = other;
        shown = true;
      }
    }
    // No other document shows this workspace, so the last remaining workspace document takes over,
    // or none if there is no other.
    if (!shown) {
      for (CMrvDocument* other : GetWorkspaceDocuments())
        if (other != closing) next = other;
    }
    if (!shown && workspace) {
      // The component windows on the workspace go with it, unless they can follow the next.
      std::vector<winkit::ObjectTable::Id> doomed;
      for (const auto& docTemplate : app_.Templates()) {
        for (const auto& held : docTemplate->Documents()) {
          auto* document = dynamic_cast<CMrvDocument*>(held.get());
          if (!document || document == closing) continue;
          const bool onWorkspace =
              document->GetWorkspace() == workspace || document->GetSubjectWorkspace() == workspace;
          if (!onWorkspace) continue;
          // A component window stays only if there is a next document, it still takes
          // notifications and its kind accepts that document.
          if (!next || document->GetNoReception() != 0 || !KindAccepts(next, document))
            doomed.push_back(document->Id());
        }
      }
      // Closing the doomed windows may also destroy the next document, so it is kept as an id,
      // with 0 for none, and looked up again afterwards.
      const winkit::ObjectTable::Id nextId = next ? next->Id() : 0;
      for (const winkit::ObjectTable::Id id : doomed) {
        if (auto* document = app_.Objects().FindAs<winkit::Document>(id)) {
          document->autoDelete = true;
          document->OnCloseDocument();
        }
      }
      next = nextId ? app_.Objects().FindAs<CMrvDocument>(nextId) : nullptr;
      // Receivers are told that there is no current element while the workspace still exists, so
      // they can let go of its elements before DeleteWorkspace.
      SendWith(kNotifyCurrentElement, closing, nullptr, nullptr);
      DeleteWorkspace(workspace);
    }
    SendWith(kNotifyActivated, next, nullptr, nullptr);
  }
  ActivateNextChild(closing);
}

// Moves on only if the active window shows the closing document; otherwise the user's active
// window is left alone.
void CEnvironment::ActivateNextChild(CMrvDocument* closing) {
  winkit::MdiFrame* main = app_.MainFrame();
  if (!main) return;
  winkit::ChildFrame* active = main->MDIGetActive();
  if (active && active->GetActiveDocument() == closing) main->MdiArea().activateNextSubWindow();
}

void CEnvironment::OnWorkspaceChanged(uint32_t id, CViewerNotification* record) {
  auto* sender = record ? dynamic_cast<CMrvDocument*>(record->m_pSenderDoc) : nullptr;
  // A null sender, or one that is not a CMrvDocument, rebuilds the builders with a null workspace,
  // as a project change does.
  builders_.Rebuild(sender ? sender->GetWorkspace() : nullptr);
  BroadcastNotification(id, record);
}

}  // namespace mvshell
