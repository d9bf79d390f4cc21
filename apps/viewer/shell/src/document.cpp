/*
 * Decides which commands and notifications a document takes, and ties the document to the element
 * it shows. The subject is kept as a workspace pointer with a name and a file name, and the
 * element is looked up again at each request. Routing first applies the acceptance filter, then
 * the document's own handlers, and for notifications then the views' tables. The parts of the
 * title are stored apart and joined again on each change.
 */
#include "mvshell/document.h"

#include <memory>

#include "mvshell/app.h"
#include "mvshell/environment.h"
#include "mvshell/notification.h"
#include "mvshell/paths.h"
#include "mvviewer/elements.h"
#include "mvviewer/sourcefiles.h"
#include "mvviewer/text.h"
#include "mvviewer/workspace.h"
#include "nubbase/format.h"
#include "winkit/app.h"
#include "winkit/cursors.h"

namespace mvshell {

WINKIT_IMPLEMENT_DYNCREATE(CMrvDocument, winkit::Document)

bool IsWorkspaceWideNotification(uint32_t id) {
  return id == kNotifyContentsChanged || id == kNotifyModified || id == kNotifyPropagate;
}

bool IsSelectionNotification(uint32_t id) {
  return id == kNotifySelection || id == kNotifyCurrentElement || id == kNotifyElementState ||
         id == kNotifyInternalStructure;
}

// Walks from the document's own runtime class up through its bases, so a derived document also
// answers to the name of an ancestor.
bool IsDocumentOfClass(const winkit::Document& document, std::string_view className) {
  for (const winkit::RuntimeClass* c = &document.GetRuntimeClass(); c; c = c->base)
    if (std::string_view(c->name) == className) return true;
  return false;
}

bool IsKindBoundDocument(const CMrvDocument* document) {
  if (!document) return false;
  switch (document->GetRole()) {
    case DocumentRole::kRelativeCall:
    case DocumentRole::kRelativeUse:
    case DocumentRole::kCoverage:
    case DocumentRole::kInternalStructure: return true;
    default: return false;
  }
}

// A null side is accepted. A differing kind shuts out just the kind-bound roles: a class-kind
// sender still reaches an application-kind document outside those four roles, but not a coverage
// document.
bool KindAccepts(const CMrvDocument* sender, const CMrvDocument* document) {
  if (!sender || !document) return true;
  return sender->GetKind() == document->GetKind() || !IsKindBoundDocument(document);
}

// Ordinary commands pass unfiltered. After the kind check, a receiver with a nonzero
// GetNoReception refuses selection notifications while the filter switch is on. The two relative
// roles then refuse even their own; other roles still take those they sent themselves. A
// notification without a sender passes.
bool AcceptsNotification(const winkit::Document* senderDocument,
                         const winkit::Document* receiverDocument, uint32_t id, int frozenFilter) {
  if (!IsNotificationId(id)) return true;
  const auto* sender = dynamic_cast<const CMrvDocument*>(senderDocument);
  const auto* receiver = dynamic_cast<const CMrvDocument*>(receiverDocument);
  if (!KindAccepts(sender, receiver)) return false;
  if (!senderDocument || !receiver || receiver->GetNoReception() == 0 ||
      !IsSelectionNotification(id) || frozenFilter == 0)
    return true;
  const DocumentRole role = receiver->GetRole();
  if (role == DocumentRole::kRelativeCall || role == DocumentRole::kRelativeUse) return false;
  return senderDocument == receiverDocument;
}

int CMrvDocument::GetModelKind() const {
  const int kind = GetKind();
  if (kind == kDocumentKindClass) return 2;
  if (kind == kDocumentKindApplication) return 1;
  return 4;
}

// Null without a document template or when the application is not a CViewerApp, so callers test
// the result.
CEnvironment* CMrvDocument::GetEnvironment() const {
  if (!GetDocTemplate()) return nullptr;
  auto* app = dynamic_cast<CViewerApp*>(&App());
  return app ? app->GetEnvironment() : nullptr;
}

CDomainElement* CMrvDocument::GetCurrentElement() const {
  if (!m_pSubjectWorkspace) return nullptr;
  // A workspace deleted since the subject was attached finds nothing.
  const CEnvironment* environment = GetEnvironment();
  if (!environment || !environment->IsLiveWorkspace(m_pSubjectWorkspace)) return nullptr;
  return m_pSubjectWorkspace->FindElementByName(Wide(m_subjectName), Wide(m_subjectFile));
}

void CMrvDocument::AttachSubject(CDomainElement* element) {
  if (!element) {
    m_pSubjectWorkspace = nullptr;
    // This name is not searched for: GetCurrentElement returns on the null workspace first.
    m_subjectName = "BAD";
    m_subjectFile.clear();
    return;
  }
  m_pSubjectWorkspace = dynamic_cast<CWorkSpace*>(element->GetOwner());
  m_subjectName = Narrow(element->GetName());
  m_subjectFile.clear();
  // The file name stays empty when the element has no component or no source file, and the lookup
  // then gets an empty file.
  if (element->GetComponent()) {
    if (CViewerSourceFile* file = element->GetSourceFile()) m_subjectFile = Narrow(file->GetName());
  }
}

bool CMrvDocument::OnNewDocument() {
  if (!winkit::Document::OnNewDocument()) return false;
  if (CEnvironment* environment = GetEnvironment()) AttachSubject(environment->GetCurrentElement());
  return true;
}

bool CMrvDocument::OnOpenDocument(const std::string& path) {
  if (CEnvironment* environment = GetEnvironment()) AttachSubject(environment->GetCurrentElement());
  return true;
}

void CMrvDocument::OnCloseDocument() {
  winkit::WaitCursor wait;
  CEnvironment* environment = GetEnvironment();
  if (!environment) {
    winkit::Document::OnCloseDocument();
    return;
  }
  // Announced before the base class closes the document, because the record carries a pointer to
  // it. Afterwards just the local environment pointer is used.
  environment->SendNotification(kNotifyClosing, std::make_unique<CViewerNotification>(this));
  winkit::Document::OnCloseDocument();  // may delete this
  environment->SendNotification(kNotifyDocuments);
}

bool CMrvDocument::RouteCommand(winkit::Command& command) {
  // Reset for each command, since a leftover value from the previous one would keep the views from
  // being asked below.
  m_nHandled = 0;
  const uint32_t id = command.Id();
  const bool notification = IsNotificationId(id);
  winkit::Document* sender = nullptr;
  if (notification) {
    if (auto* record = command.Record<CViewerNotification>()) sender = record->m_pSenderDoc;
  }
  const CEnvironment* environment = GetEnvironment();
  // Without an environment the filter switch counts as on.
  if (!AcceptsNotification(sender, this, id, environment ? environment->FrozenFilterSwitch() : 1))
    return false;
  const bool handled = HandleOwnCommand(command);
  if (m_nHandled == 0 && notification) {
    // The views' own tables: their routing would lead back here.
    const std::vector<winkit::View*> views = Views();
    for (winkit::View* view : views) view->HandleCommandHere(command);
  }
  return handled;
}

void CMrvDocument::SetTitleText(std::string text) {
  // The limit counts UTF-16 units, not UTF-8 bytes. Cutting at kMaxTitle - 4 leaves room for the
  // four characters of " ...", so a shortened title fills the limit exactly.
  const std::u16string wide = nub::FromUtf8(text);
  if (wide.size() > kMaxTitle) text = nub::ToUtf8(wide.substr(0, kMaxTitle - 4)) + " ...";
  m_title = std::move(text);
  UpdateFrameTitle();
}

void CMrvDocument::SetViewName(std::string name) {
  m_viewName = std::move(name);
  UpdateFrameTitle();
}

void CMrvDocument::SetTitleNumber(int number) {
  m_nTitleNumber = number;
  UpdateFrameTitle();
}

// Title "Calls", number 2 and view name "Graph" give "Calls:2 - Graph"; a number of 0 or less
// leaves out the ":2".
void CMrvDocument::UpdateFrameTitle() {
  std::string title = m_title;
  if (m_nTitleNumber > 0) title += ":" + std::to_string(m_nTitleNumber);
  title += " - " + m_viewName;
  winkit::Document::SetTitle(std::move(title));  // the frames follow
}

}  // namespace mvshell
