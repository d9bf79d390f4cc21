/*
 * Ties an embedded document to the viewer session, which it joins at most once, when first created
 * or opened. Joining waits until then because Env() needs the document's template and throws
 * without a session. A document made while the session's internalCopy flag is set notes this and
 * does not attach itself.
 */
#include "mvauto/embedded_document.h"

#include <stdexcept>

#include "mvshell/app.h"
#include "mvshell/environment.h"

namespace mvauto {

WINKIT_IMPLEMENT_DYNCREATE(CEmbeddedDocument, winkit::Document)

CEmbeddedDocument::CEmbeddedDocument() {
  // The template sets the document's application after construction: the session is joined
  // when the document is first opened (JoinSession).
  m_bRestoring = false;
}

// Finds the environment by hand, because Env() may throw and a destructor must not. The session is
// told to let go only if this document is still the attached one.
CEmbeddedDocument::~CEmbeddedDocument() {
  if (!joined_ || m_bInternalCopy) return;
  auto* app = dynamic_cast<mvshell::CViewerApp*>(&App());
  mvshell::CEnvironment* env = app ? app->GetEnvironment() : nullptr;
  if (env && env->GetEmbeddedDocument() == this) env->AttachEmbeddedDocument(nullptr);
}

void CEmbeddedDocument::JoinSession() {
  if (joined_) return;
  joined_ = true;
  mvshell::CEnvironment& env = Env();
  m_bInternalCopy = env.internalCopy;
  if (!m_bInternalCopy) env.AttachEmbeddedDocument(this);
}

bool CEmbeddedDocument::OnNewDocument() {
  JoinSession();
  return winkit::Document::OnNewDocument();
}

mvshell::CEnvironment& CEmbeddedDocument::Env() const {
  auto* app = GetDocTemplate() ? dynamic_cast<mvshell::CViewerApp*>(&App()) : nullptr;
  mvshell::CEnvironment* env = app ? app->GetEnvironment() : nullptr;
  if (!env) throw std::logic_error("the application object has no viewer session");
  return *env;
}

std::wstring CEmbeddedDocument::ProjectFile() {
  const CEnvProject* project = Env().GetCurrentProject();
  return project ? project->GetPath() : L"None";
}

CEmbeddedDocument* AutomationDocument(mvshell::CEnvironment& env) {
  return dynamic_cast<CEmbeddedDocument*>(env.GetEmbeddedDocument());
}

bool AutoShowsExternalComponents(mvshell::CEnvironment& env) {
  const CEmbeddedDocument* document = AutomationDocument(env);
  return document ? document->m_bExternalComponents : true;
}

}  // namespace mvauto
