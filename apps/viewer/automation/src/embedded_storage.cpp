// The embedded document's own state: what it captures of the session, its stored form, and the
// files it opens by name.
#include <array>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>

#include "mvauto/embedded_document.h"
#include "mvauto/server_item.h"
#include "mvshell/app.h"
#include "mvshell/document.h"
#include "mvshell/environment.h"
#include "mvshell/main_frame.h"
#include "mvshell/paths.h"
#include "mvshell/view_context.h"
#include "mvshell/view_state.h"
#include "mvviewer/elements.h"
#include "mvviewer/workspace.h"

namespace mvauto {

namespace {

// The error code overload makes a failed lookup count as a missing file instead of throwing.
bool FileExists(const std::string& path) {
  std::error_code error;
  return !path.empty() && std::filesystem::exists(path, error);
}

struct StoredDocumentClass {
  std::string_view name;
  mvshell::TemplateRow row;
};
// The document classes a stored object reopens, and their templates.
constexpr std::array<StoredDocumentClass, 9> kStoredDocumentClasses = {{
    {"CDomainDocument", mvshell::kTemplateFunctionWorkspace},
    {"CIntStructDocument", mvshell::kTemplateInternalStructure},
    {"CSourceDocument", mvshell::kTemplateSource},
    {"CMetKiviatDocument", mvshell::kTemplateMetricKiviat},
    {"CCritKiviatDocument", mvshell::kTemplateCriteriaKiviat},
    {"CRelatifCallDocument", mvshell::kTemplateRelativeCall},
    {"CRelatifUseDocument", mvshell::kTemplateRelativeUse},
    {"CCoverageDocument", mvshell::kTemplateCoverage},
    {"CAppDocument", mvshell::kTemplateApplication},
}};

}  // namespace

// Every field is cleared first, so an early return leaves empty values and nothing from an earlier
// capture. Without an active view all of them stay empty.
void CEmbeddedDocument::CaptureState() {
  m_strProjectPath.clear();
  m_strWorkspacePath.clear();
  m_strDocumentClass.clear();
  m_strViewClass.clear();
  m_strCurrentElement.clear();
  m_selection.clear();
  mvshell::CEnvironment& env = Env();
  const winkit::View* view = ActiveViewerView(env);
  if (!view) return;
  m_strViewClass = view->GetRuntimeClass().name;
  if (const winkit::Document* document = view->GetDocument())
    m_strDocumentClass = document->GetRuntimeClass().name;
  if (const CEnvProject* project = env.GetCurrentProject())
    m_strProjectPath = mvshell::Narrow(project->GetPath());
  if (const CWorkSpace* workspace = env.GetCurrentWorkspace()) {
    m_strWorkspacePath = mvshell::Narrow(workspace->GetName());
    // The workspace name is kept only if it names an existing file; a workspace without one is
    // stored with an empty path.
    if (!FileExists(m_strWorkspacePath)) m_strWorkspacePath.clear();
  }
  const mvshell::CMrvDocument* current = env.GetCurrentDocument();
  if (!current) return;
  if (const CDomainElement* element = current->GetCurrentElement())
    m_strCurrentElement = mvshell::Narrow(element->GetName());
  // Null entries are skipped, so the stored count is that of the names and may be lower than the
  // list's size.
  if (const std::vector<CDomainElement*>* list = current->GetElementList())
    for (const CDomainElement* element : *list)
      if (element) m_selection.push_back(mvshell::Narrow(element->GetName()));
}

// Writes five strings, the count of selected names, the names, and with an active view two saved
// states. LoadForm reads in the same order, so both must change together. Two selected names and
// an active view give five strings, the count 2, two names and two states.
std::string CEmbeddedDocument::StoreForm() {
  CaptureState();
  std::string out;
  for (const std::string* text : {&m_strProjectPath, &m_strWorkspacePath, &m_strDocumentClass,
                                  &m_strViewClass, &m_strCurrentElement})
    mvshell::PutArchiveString(out, *text);
  mvshell::PutArchiveCount(out, static_cast<uint32_t>(m_selection.size()));
  for (const std::string& name : m_selection) mvshell::PutArchiveString(out, name);
  // Both states are written even if one has no source; an empty string then takes its place, which
  // keeps the pair complete for LoadForm.
  if (const winkit::View* view = ActiveViewerView(Env())) {
    const auto* document = dynamic_cast<const mvshell::CMrvDocument*>(view->GetDocument());
    const auto* context = dynamic_cast<const mvshell::CViewContext*>(view);
    mvshell::PutArchiveString(out, document ? document->SaveState() : std::string());
    mvshell::PutArchiveString(out, context ? context->SaveState() : std::string());
  }
  // The copy kept here is what RefreshWhileOpening later replays.
  m_storage = out;
  return out;
}

// Everything is read into locals and moved to the members only once the whole text has proved
// readable, so a false result leaves the document as it was.
bool CEmbeddedDocument::LoadForm(const std::string& stored) {
  mvshell::CStateReader reader(stored);
  std::array<std::string, 5> texts;
  for (std::string& text : texts)
    if (!reader.ArchiveString(text)) return false;
  uint32_t count = 0;
  if (!reader.ArchiveCount(count)) return false;
  std::vector<std::string> selection;
  for (uint32_t i = 0; i < count; ++i) {
    std::string name;
    if (!reader.ArchiveString(name)) return false;
    selection.push_back(std::move(name));
  }
  // The two saved states come whole or not at all, and nothing follows them.
  std::optional<std::pair<std::string, std::string>> states;
  if (!reader.AtEnd()) {
    std::pair<std::string, std::string> read;
    if (!reader.ArchiveString(read.first) || !reader.ArchiveString(read.second) || !reader.AtEnd())
      return false;
    states = std::move(read);
  }
  m_strProjectPath = std::move(texts[0]);
  m_strWorkspacePath = std::move(texts[1]);
  m_strDocumentClass = std::move(texts[2]);
  m_strViewClass = std::move(texts[3]);
  m_strCurrentElement = std::move(texts[4]);
  m_selection = std::move(selection);
  // RefreshWhileOpening passes m_storage itself, in which case there is nothing to copy.
  if (&stored != &m_storage) m_storage = stored;
  // Outside a restore the states are not applied; they stay in m_storage until RefreshWhileOpening
  // asks for them. A missing view is no failure either, as the fields are loaded by then.
  if (!m_bRestoring || !states) return true;
  winkit::View* view = ActiveViewerView(Env());
  if (!view) return true;
  if (auto* document = dynamic_cast<mvshell::CMrvDocument*>(view->GetDocument()))
    document->LoadState(states->first);
  if (auto* context = dynamic_cast<mvshell::CViewContext*>(view))
    context->LoadState(states->second);
  return true;
}

// Looks up the view class last captured or loaded, so CaptureState or LoadForm must have run for
// the name to be filled.
const winkit::RuntimeClass* CEmbeddedDocument::GetViewSettings() const {
  return Env().App().GetDisplaySettings().FindEntryByName(mvshell::Wide(m_strViewClass));
}

// The class name must match a row exactly, case included; an empty or unlisted one gives null.
winkit::DocTemplate* CEmbeddedDocument::FindDocTemplate() const {
  for (const StoredDocumentClass& row : kStoredDocumentClasses)
    if (row.name == m_strDocumentClass) return Env().App().GetTemplate(row.row);
  return nullptr;
}

// The flag is what lets LoadForm pass the saved states on to the active document and view, so it
// is raised for this one call.
void CEmbeddedDocument::RefreshWhileOpening() {
  m_bRestoring = true;
  LoadForm(m_storage);
  m_bRestoring = false;
}

// Joins the session first, so that the environment already knows this document while it opens the
// file. The suffix decides between workspace and project; any other suffix, an empty name or a
// missing file gives false.
bool CEmbeddedDocument::OnOpenDocument(const std::string& path) {
  JoinSession();
  const std::string name = mvshell::MakeNormalizedPath(path);
  SetModifiedFlag(false);
  // The trailing separator is dropped for the existence test alone; the open calls below get the
  // name with it.
  if (name.empty() || !FileExists(mvshell::StripTrailingSeparator(name))) return false;
  if (mvshell::PathHasSuffixIn(name, "MWS;MWC")) return Env().OpenWorkspace(name, 0);
  if (mvshell::PathHasSuffixIn(name, "AVP;WKP")) return Env().OpenProject(name, true);
  return false;
}

void CEmbeddedDocument::OnClose() {
  mvshell::CEnvironment& env = Env();
  // A document that was never attached, or has already been let go, has nothing to do here, so a
  // second call is harmless.
  if (env.GetEmbeddedDocument() != this) return;
  // The container gets the last picture before the session lets the document go.
  if (auto* frame = dynamic_cast<mvshell::CMrvMainFrame*>(env.App().MainFrame()))
    frame->UpdateEmbeddedDocument();
  env.AttachEmbeddedDocument(nullptr);
}

void CEmbeddedDocument::OnCloseDocument() {
  OnClose();
  winkit::Document::OnCloseDocument();  // may delete this
}

}  // namespace mvauto
