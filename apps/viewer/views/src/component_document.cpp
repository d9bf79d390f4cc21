/*
 * Implements the documents that show a single component, their subject, and follow the session's
 * current element. A current-element notification names a candidate; the document either keeps its
 * subject and stops the notification, or attaches the candidate, from which kind, title and
 * workspace are derived. The relative documents add a graph of the subject's surroundings, rebuilt
 * after opening and after an attachment made by a notification, and they keep contents and
 * modification changes from their views.
 */
#include "mvviews/component_document.h"

#include "mvshell/app.h"
#include "mvshell/environment.h"
#include "mvshell/notification.h"
#include "mvshell/paths.h"
#include "mvshell/view_context.h"
#include "mvviewer/elements.h"
#include "mvviewer/workspace.h"
#include "winkit/frame.h"

namespace mvviews {

using mvshell::CEnvironment;
using mvshell::CViewerNotification;

WINKIT_IMPLEMENT_DYNCREATE(CComponentDocument, mvshell::CMrvDocument)
WINKIT_IMPLEMENT_DYNCREATE(CCoverageDocument, CComponentDocument)
WINKIT_IMPLEMENT_DYNCREATE(CSourceDocument, CComponentDocument)
WINKIT_IMPLEMENT_DYNCREATE(CMetKiviatDocument, CComponentDocument)
WINKIT_IMPLEMENT_DYNCREATE(CCritKiviatDocument, CComponentDocument)
WINKIT_IMPLEMENT_DYNAMIC(CRelatifDocument, CComponentDocument)
WINKIT_IMPLEMENT_DYNCREATE(CRelatifCallDocument, CRelatifDocument)
WINKIT_IMPLEMENT_DYNCREATE(CRelatifUseDocument, CRelatifDocument)

namespace {

// Anything but a function workspace counts as class, a null workspace included.
int KindOfWorkspace(const CWorkSpace* workspace) {
  return workspace && workspace->GetKind() == kWorkspaceKindFunction
             ? mvshell::kDocumentKindFunction
             : mvshell::kDocumentKindClass;
}

CDomainElement* RecordElement(const CViewerNotification* record) {
  return record ? dynamic_cast<CDomainElement*>(record->m_pObject) : nullptr;
}

}  // namespace

// ---- CComponentDocument

CComponentDocument::CComponentDocument() {
  SetKind(mvshell::kDocumentKindClass);
  OnCommand(mvshell::kNotifyCurrentElement, [this](winkit::Command& command) {
    OnCurrentElementChanged(command.Record<CViewerNotification>());
  });
  for (const uint32_t id : {kCmdFileSave, kCmdFileSaveAs})
    OnUpdate(id, [](winkit::CmdUI& ui) { ui.Enable(false); });
}

void CComponentDocument::Construct() {
  if (constructed_) return;
  // Both the new and the open path come through here, so the flag lets the kind be taken from the
  // current workspace once only; later changes of kind come from AttachSubject.
  constructed_ = true;
  if (const CEnvironment* env = GetEnvironment())
    SetKind(KindOfWorkspace(env->GetCurrentWorkspace()));
}

bool CComponentDocument::OnNewDocument() {
  Construct();
  return CMrvDocument::OnNewDocument();
}

bool CComponentDocument::OnOpenDocument(const std::string& path) {
  Construct();
  CMrvDocument::OnOpenDocument(path);
  // The element is found anew by name: kind and view items follow it.
  AttachSubject(GetCurrentElement());
  return true;
}

void CComponentDocument::SetPathName(std::string path) {
  // The window kit's form titles the document after the path; the element's name stays.
  winkit::Document::SetPathName(std::move(path));
  UpdateTitle();
}

void CComponentDocument::UpdateTitle() {
  const CDomainElement* element = GetCurrentElement();
  SetTitleText(element ? mvshell::Narrow(element->GetName()) : std::string());
}

// The workspace is not stored but read from the subject's owner, so it changes with the subject;
// it is null without a subject or when the owner is not a workspace.
CWorkSpace* CComponentDocument::GetWorkspace() const {
  const CDomainElement* element = GetCurrentElement();
  return element ? dynamic_cast<CWorkSpace*>(element->GetOwner()) : nullptr;
}

// A null element is allowed: the title becomes empty, while the kind and the views' items stay as
// they were.
void CComponentDocument::AttachSubject(CDomainElement* element) {
  CMrvDocument::AttachSubject(element);
  if (element) {
    SetKind(KindOfWorkspace(dynamic_cast<const CWorkSpace*>(element->GetOwner())));
    for (winkit::View* view : Views()) {
      // The factor item is set again under its own name, after SetKind, so that each view takes it
      // up for the new subject and kind.
      if (mvshell::CViewContext* context = mvshell::GetViewContext(view))
        context->SetCurrentItem(context->GetCurrentItemName(mvshell::CCurrentItem::kFactor));
    }
  }
  UpdateTitle();
}

void CComponentDocument::OnCurrentElementChanged(CViewerNotification* record) {
  CDomainElement* candidate = RecordElement(record);
  CDomainElement* current = GetCurrentElement();
  const CEnvironment* env = GetEnvironment();
  const int frozenFilter = env ? env->FrozenFilterSwitch() : 1;
  // A frozen window keeps its subject even through a workspace-wide change.
  if (GetNoReception() != 0 && frozenFilter == 0 && current) candidate = current;
  // A frozen window ends here too. With subject A and a record naming B, the candidate was put
  // back to A above, so the notification stops at the document. A null candidate goes on and
  // detaches the subject.
  if (candidate && candidate == current) {
    SetHandledAtDocument();
    return;
  }
  AttachSubject(candidate);
  OnSubjectFollowed();
}

// ---- relative documents

CRelatifDocument::CRelatifDocument(int mode) : m_nMode(mode) {
  // The session's rebuild after a workspace change reaches these documents as the 33003 it
  // derives; the changes themselves are taken here and kept from the views.
  for (const uint32_t id : {mvshell::kNotifyContentsChanged, mvshell::kNotifyModified})
    OnCommand(id, [this](winkit::Command&) { SetHandledAtDocument(); });
}

bool CRelatifDocument::OnOpenDocument(const std::string& path) {
  CComponentDocument::OnOpenDocument(path);
  RebuildGraph();
  return true;
}

void CRelatifDocument::RebuildGraph() {
  CDomainElement* element = GetCurrentElement();
  CWorkSpace* workspace = GetWorkspace();
  // The graph is built only around a top-level element of a workspace; for an element inside a
  // parent the builder is emptied, so no graph of an earlier subject remains.
  if (!element || !workspace || element->GetParent()) {
    m_builder.Reset();
    return;
  }
  // The builder is told whether to draw inheritance before it builds around the element, and the
  // view graph is made last, from that result.
  m_builder.SetDrawsInheritance(CGraphBuilderMap::InheritanceOf(*workspace, m_nMode));
  m_builder.BuildAroundRoot(layered::kModeBoth, *workspace, element);
  m_builder.BuildViewGraph();
}

void CRelatifDocument::OnCurrentElementChanged(CViewerNotification* record) {
  CDomainElement* candidate = RecordElement(record);
  CDomainElement* current = GetCurrentElement();
  const CEnvironment* env = GetEnvironment();
  bool keep = false;
  // A workspace-wide change keeps the subject, but its graph is built again.
  if (env && env->FrozenFilterSwitch() == 0 && current) {
    candidate = current;
    keep = true;
  }
  if (candidate && candidate == current && !keep) {
    SetHandledAtDocument();
    return;
  }
  AttachSubject(candidate);
  // Must follow AttachSubject, since it reads the current element and workspace from the document.
  RebuildGraph();
}

// Makes the concrete classes known to the application's class list; the two base classes are left
// out.
void RegisterComponentDocuments(CEnvironment& env) {
  for (const winkit::RuntimeClass* documentClass :
       {&CCoverageDocument::kClass, &CSourceDocument::kClass, &CMetKiviatDocument::kClass,
        &CCritKiviatDocument::kClass, &CRelatifCallDocument::kClass, &CRelatifUseDocument::kClass})
    env.App().Classes().Add(*documentClass);
}

}  // namespace mvviews
