/*
 * Runs the state of a viewer session: it opens and closes projects, their workspaces and
 * documents, and keeps messages, undo steps and current items. Opening a project loads its
 * results, makes it current and then opens a document for each of its workspaces; the current
 * workspace is read back from the current document. Documents are remembered by id and looked up
 * at each use, while projects and workspaces are held by address. Removal therefore goes in a
 * fixed order: documents first, then whatever refers to a workspace, the workspace itself, its
 * project and last api_.
 */
#include "mvshell/environment.h"

#include <algorithm>
#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <memory>
#include <utility>

#include "mvdata/metricbase.h"
#include "mvdata/project.h"
#include "mvshell/app.h"
#include "mvshell/editing.h"
#include "mvshell/paths.h"
#include "mvshell/small_dialogs.h"
#include "mvviewer/quality.h"
#include "mvviewer/text.h"
#include "mvviewer/workspace.h"
#include "mvviewer/workspace_file.h"
#include "nubbase/format.h"
#include "nubbase/pathname.h"
#include "winkit/cursors.h"
#include "winkit/frame.h"

namespace mvshell {

WINKIT_IMPLEMENT_DYNAMIC(CEnvironment, winkit::CommandTarget)

namespace {

// Reads an installation path: relative paths are taken against the program's directory.
bool ReadInstallPath(const winkit::Profile& profile, const char* key, const char* name,
                     const std::string& programDir, SPathName& out) {
  // An absent key and an empty value both give false and leave out untouched. Otherwise the path
  // is tidied as text only, so the file need not exist: "../data/m.txt" under "/opt/viewer"
  // becomes "/opt/data/m.txt".
  const std::optional<std::string> value = profile.GetString(key, name);
  if (!value || value->empty()) return false;
  std::filesystem::path path(*value);
  if (path.is_relative()) path = std::filesystem::path(programDir) / path;
  out = SPathName(nub::FromUtf8(path.lexically_normal().string()).c_str());
  return true;
}

// Takes ownership of the iterator, so the result of a New...Iterator call can be passed straight
// in. A null or empty iterator gives null. The item itself stays with its container.
template <class T>
T* First(CIterator<T*>* raw) {
  std::unique_ptr<CIterator<T*>> items(raw);
  return items && items->HasNext() ? items->Next() : nullptr;
}

// Frees the iterator like First does. The first match wins, so iteration order decides between
// several fitting items.
template <class T, class Pred>
T* FirstWhere(CIterator<T*>* raw, Pred pred) {
  std::unique_ptr<CIterator<T*>> items(raw);
  while (items && items->HasNext()) {
    T* item = items->Next();
    if (pred(item)) return item;
  }
  return nullptr;
}

// Compares addresses, not names: two items with the same name are still different here.
template <class T>
bool Holds(CIterator<T*>* raw, const T* wanted) {
  return FirstWhere(raw, [wanted](T* item) { return item == wanted; }) != nullptr;
}

}  // namespace

// Each pair leads from a command id to its counterpart for class workspaces. No target is also a
// source, so translating an id twice gives the same result as translating it once. Keep that true
// when adding pairs.
const std::vector<CommandTranslation>& CommandTranslations() {
  static const std::vector<CommandTranslation> kPairs = {
      {29, 35},       {112, 113},     {171, 170},     {33, 37},       {156, 160},
      {166, 169},     {32634, 50000}, {32404, 32406}, {32405, 32409}, {32407, 32412},
      {32408, 32413}, {32410, 32414}, {32411, 32415}, {32791, 50001}, {32811, 32820},
      {32812, 32823}, {32815, 32825}, {32817, 32826}, {32831, 32837}, {32843, 32858},
      {32832, 32838},
  };
  return kPairs;
}

// Scopes can nest, because each one keeps the context it replaced. They have to end in reverse
// order of creation, and the context has to outlive its scope, since only its address is stored.
CErrorContextScope::CErrorContextScope(CErrorContext& context) : previous_(_VgxCurrentErrorCtx) {
  _VgxCurrentErrorCtx = &context;
}

CErrorContextScope::~CErrorContextScope() { _VgxCurrentErrorCtx = previous_; }

// Both paths are read before any static member is set or any handler installed, so a start that
// throws leaves that global state as it was.
CEnvironment::CEnvironment(CViewerApp& app, std::string programDir)
    : app_(app), programDir_(std::move(programDir)) {
  itemApplication_.scope = kScopeBitApplication;
  itemFunction_.scope = kScopeBitFunction;
  itemClass_.scope = kScopeBitClass;
  SPathName metrics;
  SPathName renaming;
  if (!ReadInstallPath(app.GetProfile(), kKeyRef, "MetricsFile", programDir_, metrics) ||
      !ReadInstallPath(app.GetProfile(), kKeyCompatibilities, "RenFile", programDir_, renaming))
    throw CMrvException(static_cast<int>(kStringProjectLoadError));
  CMvApiBase::m_AliPath = metrics;
  CMvApiBase::m_RenPath = renaming;
  InstallHandlers();
  editingWorker = RunEditingNotification;
}

// CloseProject still uses the undo lists, the builders and the kept query, so it has to run while
// they are alive. The results were loaded through api_, which is why it goes last.
CEnvironment::~CEnvironment() {
  CloseProject(true);
  undo_.clear();
  FreeComponentQueryDialog(*this);
  FreeClassQueryDialog(*this);
  builders_.RemoveAll();
  api_.reset();
}

// ---- what the model asks

std::wstring CEnvironment::GetReferenceFile() const {
  // An empty setting falls back to the default model for the program's directory, so the quality
  // model is chosen afresh at each call.
  std::string model = app_.GetDisplaySettings().SuiteConfiguration().QualityModel();
  if (model.empty()) model = CSuiteConfiguration::DefaultQualityModel(programDir_);
  return Wide(std::filesystem::path(model).lexically_normal().string());
}

namespace {

std::vector<std::string> NarrowAll(const std::vector<std::wstring>& texts) {
  std::vector<std::string> out;
  out.reserve(texts.size());
  for (const std::wstring& text : texts) out.push_back(Narrow(text));
  return out;
}

}  // namespace

std::wstring CEnvironment::ChooseResultVersion(const std::vector<std::wstring>& versions) {
  const std::vector<std::string> choices = NarrowAll(versions);
  CResultVersionDlg dialog(app_, choices, app_.MainFrame());
  return Wide(RunVersionChoice(dialog));
}

std::wstring CEnvironment::ChooseTestSuiteVersion(const std::vector<std::wstring>& versions) {
  const std::vector<std::string> choices = NarrowAll(versions);
  CExecutionVersionDlg dialog(app_, choices, app_.MainFrame());
  return Wide(RunVersionChoice(dialog));
}

void CEnvironment::ShowMessageBox(const std::wstring& text) {
  winkit::Question question = winkit::Question::Of(winkit::QuestionKind::kMessage, app_.Title());
  question.text = Narrow(text);
  app_.Dialogs().Ask(question);
}

namespace {
// Gives null when there is no main frame or it is of another type. Callers then skip the bar but
// still record the text in messages_.
CMessageBar* MessageBarOf(const CViewerApp& app) {
  auto* frame = dynamic_cast<CMrvMainFrame*>(app.MainFrame());
  return frame ? frame->GetMessageBar() : nullptr;
}
}  // namespace

void CEnvironment::ClearMessages() {
  messages_.clear();
  if (CMessageBar* bar = MessageBarOf(app_)) bar->Clear();
}

void CEnvironment::ShowMessageText(std::wstring text) {
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r')) text.pop_back();
  if (CMessageBar* bar = MessageBarOf(app_)) bar->AddMessageText(text);
  // The move empties text, so the bar has to be given it first. Trailing line ends are already
  // gone: "done\r\n" is both shown and stored as "done".
  messages_.push_back(std::move(text));
}

void CEnvironment::ShowMessageId(unsigned id) {
  if (CMessageBar* bar = MessageBarOf(app_)) bar->AddMessageId(id);
  messages_.push_back(mvviewer::LoadViewerString(id));
}

void CEnvironment::ShowErrorRecord(const CErrorRecord& record) {
  if (CMessageBar* bar = MessageBarOf(app_)) bar->AddErrorRecord(record);
  messages_.push_back(FormatErrorRecord(record));
}

void CEnvironment::ShowErrorList(CIterator<const CErrorRecord*>& records) {
  for (const CErrorRecord* record : DrainIterator(records))
    if (record) ShowErrorRecord(*record);
}

// Stores the id instead of the address, with 0 for none, so no pointer is left behind when the
// document closes. GetEmbeddedDocument looks it up again at each call.
void CEnvironment::AttachEmbeddedDocument(winkit::Document* document) {
  embeddedDocument_ = document ? document->Id() : 0;
}

winkit::Document* CEnvironment::GetEmbeddedDocument() const {
  return embeddedDocument_ ? app_.Objects().FindAs<winkit::Document>(embeddedDocument_) : nullptr;
}

std::string CEnvironment::ProductTitle() const {
  return Narrow(mvviewer::LoadViewerString(kStringProductTitle));
}

void CEnvironment::SetMainTitle(const std::string& title) {
  if (auto* frame = dynamic_cast<CMrvMainFrame*>(app_.MainFrame())) frame->SetTitle(title);
}

// ---- projects

bool CEnvironment::OpenProject(const std::string& path, bool openDefaultWorkspace) {
  winkit::WaitCursor wait;
  ClearMessages();
  // If the documents cannot be closed, the current project stays in place and nothing new is
  // loaded.
  if (!CloseProject(false)) return false;
  // The former project is gone: its root can go too.
  api_.reset();
  SetMainTitle(ShortenTitlePath(path) + " - " + ProductTitle());

  auto host = std::make_unique<CViewerHostProject>();
  const std::u16string modelPath = nub::FromUtf8(path);
  // A project file that cannot be read is a failed load, not an empty project.
  if (host->Load(modelPath.c_str()) != 0 || !host->GetProject()) {
    ShowMessageId(kStringProjectLoadError);
    ShowMessageText(Wide(path + ": " + host->GetLastError()));
    return false;
  }
  api_ = std::make_unique<CViewerApiBase>(host->GetProject());
  // The warning option is read at each opening, before LoadProject, so a changed setting counts
  // from the next project on.
  CMvApiBase::InitFlags(2, app_.GetDisplaySettings().GetOption(kOptionWarningMessages) > 0);
  CMvProject* results = api_->LoadProject(host->GetProject());
  if (!results) {
    ShowMessageId(kStringProjectLoadError);
    return false;
  }
  // An absent entry gives the limit 32767, while text that does not begin with a number gives 0
  // through strtod. The metric belongs to the loaded results, so the limit has to be set again for
  // each project.
  const std::string option = app_.GetProfile().GetString(kKeyOptions, "PATH").value_or("32767");
  if (CMvMetricBase* base = results->GetMetricBase()) {
    if (CMvBasicMetric* metric = base->FindMetric(u"PATH"))
      metric->m_dLimit = std::strtod(option.c_str(), nullptr);
  }
  ShowMessageId(kStringLoadingProject);
  // Starts again from the first error on each pass, because the one just shown is unlinked and
  // deleted and its position must not be used again. Without the unlinking the loop would not end.
  // The text is read before the delete.
  while (void* position = errors_.GetFirstErrorPosition()) {
    CError* error = errors_.GetNextError(position);
    ShowMessageText(mvviewer::FromModel(error->GetText()));
    errors_.UnlinkError(error);
    delete error;
  }
  // The leading :: selects the class in the global namespace; without it the name would mean this
  // class and its own OpenProject. Ownership of host passes on with this call.
  std::unique_ptr<CEnvProject> project =
      ::CEnvironment::OpenProject(Wide(path), results, api_.get(), std::move(host));
  if (!project) return false;
  // The plain pointer is taken before the move, after which project is null.
  CEnvProject* opened = project.get();
  try {
    AddProject(std::move(project));
    // The project has to be current before the workspaces are opened, as NewWorkspace and
    // OpenWorkspaceByPath give up when there is none.
    SetCurrentProject(opened, true);
    std::unique_ptr<CIterator<CWorkSpace*>> workspaces(opened->NewWorkspaceIterator());
    if (workspaces->Count() == 0 && openDefaultWorkspace) {
      NewWorkspace(kWorkspaceKindFunction);
    } else {
      // The names are copied first, so that the walk is finished when OpenWorkspaceByPath searches
      // or changes the project's list. When there are no workspaces and no default is wanted, the
      // list is simply empty.
      std::vector<std::string> names;
      while (workspaces->HasNext()) names.push_back(Narrow(workspaces->Next()->GetName()));
      for (const std::string& name : names) OpenWorkspaceByPath(name, 0);
    }
    app_.AddRecentProject(path);
    wchar_t line[64];
    std::swprintf(line, 64, L"+ loaded %d function(s)", opened->GetFunctionCount());
    ShowMessageText(line);
    std::swprintf(line, 64, L"+ loaded %d class(es)", opened->GetClassCount());
    ShowMessageText(line);
  } catch (const CMrvException& error) {
    ShowErrorRecord(error.GetRecord());
    return false;
  }
  return true;
}

// Searches the current project only and ignores case, so "Main.wks" finds "main.wks".
CWorkSpace* CEnvironment::FindWorkspaceByName(const std::string& path) const {
  if (!currentProject_) return nullptr;
  const std::wstring wanted = Wide(path);
  return FirstWhere(currentProject_->NewWorkspaceIterator(), [&](CWorkSpace* workspace) {
    return SameIgnoringCase(workspace->GetName(), wanted);
  });
}

// Reads the file first to learn which project it was saved with. With no project open, that
// project is opened and the workspace after it; with one open, the workspace is accepted only if
// it belongs to it.
bool CEnvironment::OpenWorkspace(const std::string& path, int kind) {
  winkit::WaitCursor wait;
  std::unique_ptr<CWorkspaceFile> file = OpenWorkspaceFile(path, kind);
  if (!file) return false;
  const std::wstring recorded = file->GetLastProject();
  if (!currentProject_) {
    if (recorded.empty()) {
      ClearMessages();
      ShowMessageId(kStringLoadingProject);
      ShowMessageText(recorded);
      return false;
    }
    // Passing false keeps OpenProject from making a default workspace, as a particular one is
    // about to be opened.
    if (!OpenProject(Narrow(recorded), false)) return false;
    // Opening the project may already have brought in this workspace, so it is looked up before it
    // is opened again.
    if (CWorkSpace* existing = FindWorkspaceByName(path)) {
      SetCurrentWorkspace(existing);
    } else {
      OpenWorkspaceByPath(path, kind);
    }
    return true;
  }
  // A workspace of another project is reported and not opened. The result true here means that the
  // request was dealt with, not that a workspace is now open.
  if (recorded != currentProject_->GetPath()) {
    ShowMessageId(kStringProjectDiffers);
    return true;
  }
  if (CWorkSpace* existing = FindWorkspaceByName(path)) {
    SetCurrentWorkspace(existing);
    return true;
  }
  OpenWorkspaceByPath(path, kind);
  std::unique_ptr<CIterator<const CErrorRecord*>> messages(currentProject_->NewMessageIterator());
  ShowErrorList(*messages);
  return true;
}

// Serves function and class workspaces alike with one template. Callers run SetCurrentWorkspace
// first, so openingWorkspace_ is already set when the document is created. Without a path a new
// document is made.
CMrvDocument* CEnvironment::OpenWorkspaceDocument(const std::optional<std::string>& path) {
  CViewerDocTemplate* functions = app_.GetTemplate(kTemplateFunctionWorkspace);
  if (!functions) return nullptr;
  return dynamic_cast<CMrvDocument*>(functions->OpenDocumentFile(path, true));
}

// Makes the workspace current if the project has it already, otherwise loads it, and then opens a
// document on it in both cases. Kind 0 means that the suffix of the path decides; a kind that is
// neither function nor class gives null.
CMrvDocument* CEnvironment::OpenWorkspaceByPath(const std::string& path, int kind) {
  winkit::WaitCursor wait;
  ShowMessageId(kStringLoadingDomain);
  if (!currentProject_) return nullptr;
  if (CWorkSpace* existing = FindWorkspaceByName(path)) {
    SetCurrentWorkspace(existing);
  } else {
    if (kind == 0) kind = GetWorkspaceKindFromSuffix(path);
    if (kind != kWorkspaceKindFunction && kind != kWorkspaceKindClass) return nullptr;
    auto* workspace = new CWorkSpace(currentProject_, kind);
    workspace->SetTitle(Wide(path));
    // The project receives the workspace before it is loaded. When Load returns 0, DeleteWorkspace
    // has to take it out of the project again, and the pointer must not be used after that.
    currentProject_->AddWorkspace(workspace);
    if (workspace->Load() == 0) {
      DeleteWorkspace(workspace);
      return nullptr;
    }
    SetCurrentWorkspace(workspace);
  }
  CMrvDocument* document = OpenWorkspaceDocument(path);
  SendNotification(kNotifyDocuments);
  return document;
}

// Fills a workspace with all functions of the project or, for any kind other than the function
// kind, with all its classes.
CMrvDocument* CEnvironment::NewWorkspace(int kind) {
  if (!currentProject_) return nullptr;
  CWorkSpace* workspace = nullptr;
  if (kind == kWorkspaceKindFunction) {
    std::unique_ptr<CIterator<CFunction*>> functions(currentProject_->NewFunctionIterator());
    // The components are gathered in a vector of the base type, because an iterator over
    // CFunction* does not convert to one over CComponent*. The new iterator lives only to the end
    // of this block.
    std::vector<CComponent*> all;
    while (functions->HasNext()) all.push_back(functions->Next());
    CVectorIterator<CComponent*> it(std::move(all));
    workspace = new CWorkSpace(currentProject_, &it, kWorkspaceKindFunction);
  } else {
    std::unique_ptr<CIterator<CClass*>> classes(currentProject_->NewClassIterator());
    std::vector<CComponent*> all;
    while (classes->HasNext()) all.push_back(classes->Next());
    CVectorIterator<CComponent*> it(std::move(all));
    workspace = new CWorkSpace(currentProject_, &it, kWorkspaceKindClass);
  }
  currentProject_->AddWorkspace(workspace);
  SetCurrentWorkspace(workspace);
  CMrvDocument* document = OpenWorkspaceDocument(std::nullopt);
  // The name is known only once the document exists, so the title is set after opening. If no
  // document was made, the workspace stays in the project without this title.
  if (document) workspace->SetTitle(Wide(document->GetTitleText()));
  SendNotification(kNotifyDocuments);
  return document;
}

// Shows the current workspace in a window, or starts a function workspace when there is no current
// one.
CMrvDocument* CEnvironment::OpenWorkspaceWindow() {
  CWorkSpace* workspace = GetCurrentWorkspace();
  if (!workspace) return NewWorkspace(kWorkspaceKindFunction);
  SetCurrentWorkspace(workspace);
  CMrvDocument* document = OpenWorkspaceDocument(Narrow(workspace->GetName()));
  SendNotification(kNotifyDocuments);
  return document;
}

// Documents go first because they refer to the workspaces deleted next. If closing them is
// refused, no project is touched. RemoveProject takes the front entry out each time, which is what
// ends the loop.
bool CEnvironment::CloseProject(bool forced) {
  if (!app_.SaveAndCloseAllDocuments(forced)) return false;
  while (!projects_.empty()) RemoveProject(projects_.front().get(), false);
  SetCurrentProject(nullptr, app_.MainFrame() != nullptr);
  if (app_.MainFrame()) SetMainTitle(ProductTitle());
  return true;
}

void CEnvironment::RemoveProject(CEnvProject* project, bool notify) {
  auto found = std::find_if(projects_.begin(), projects_.end(),
                            [project](const auto& held) { return held.get() == project; });
  if (found == projects_.end()) return;
  // Ownership moves to a local before the erase, so the project stays alive while its workspaces
  // are deleted.
  std::unique_ptr<CEnvProject> removed = std::move(*found);
  projects_.erase(found);
  // DeleteWorkspace changes the project's list, so the pointers are copied and the iterator is
  // destroyed at the end of the inner block before the first deletion.
  std::vector<CWorkSpace*> workspaces;
  {
    std::unique_ptr<CIterator<CWorkSpace*>> it(removed->NewWorkspaceIterator());
    while (it->HasNext()) workspaces.push_back(it->Next());
  }
  for (CWorkSpace* workspace : workspaces) DeleteWorkspace(workspace);
  removed.reset();
  ClearUndoLists();
  // The kept query keeps its texts; its files and classes went with the project.
  if (keptComponentRequest_) {
    keptComponentRequest_->RemoveAllFiles();
    keptComponentRequest_->RemoveAllClasses();
  }
  // Only compared from here on: the project is gone.
  if (currentProject_ == project) SetCurrentProject(nullptr, notify);
}

// Drops the undo list, the builders' entry and openingWorkspace_ before the workspace is freed,
// because they all refer to it by address. A workspace whose project is not a viewer project is
// deleted directly.
void CEnvironment::DeleteWorkspace(CWorkSpace* workspace) {
  if (!workspace) return;
  RemoveUndoList(workspace);
  builders_.Discard(workspace);
  if (openingWorkspace_ == workspace) openingWorkspace_ = nullptr;
  if (auto* project = dynamic_cast<CViewerProject*>(workspace->GetProject())) {
    project->DeleteWorkspace(workspace);
  } else {
    delete workspace;
  }
}

// A project that is already held gives false. Its pointer is then released, since the parameter
// would otherwise delete an object that projects_ still owns.
bool CEnvironment::AddProject(std::unique_ptr<CEnvProject> project) {
  for (const auto& held : projects_)
    if (held.get() == project.get()) {
      (void)project.release();  // already ours
      return false;
    }
  projects_.push_back(std::move(project));
  return true;
}

// Setting the same project again does nothing. On a change the current items lose kind and name,
// which referred to the former project, but keep the scope given by the constructor.
void CEnvironment::SetCurrentProject(CEnvProject* project, bool notify) {
  if (project == currentProject_) return;
  currentProject_ = project;
  for (CCurrentItem* item : {&itemApplication_, &itemFunction_, &itemClass_}) {
    item->kind = CCurrentItem::kNone;
    item->name.clear();
  }
  if (notify) {
    auto record = std::make_unique<CViewerNotification>();
    record->m_pObject = project;
    SendNotification(kNotifyProject, std::move(record));
  }
}

// Leaves the current document alone: GetCurrentWorkspace goes on giving the workspace of that
// document until SetCurrentDocument is called.
void CEnvironment::SetCurrentWorkspace(CWorkSpace* workspace) {
  openingWorkspace_ = workspace;
  LinkCurrentDomain(workspace);
}

// Links only when the domain differs from the one the results hold now. A null workspace leaves
// the former link in place.
void CEnvironment::LinkCurrentDomain(CWorkSpace* workspace) {
  if (!workspace || !currentProject_) return;
  CMvProject* results = currentProject_->GetMvProject();
  CMvApiDomain* domain = workspace->GetDomain();
  if (results && domain && results->GetCrtDomain() != domain) results->LinkCrtDomain(domain);
}

void CEnvironment::SetCurrentDocument(CMrvDocument* document) {
  currentDocument_ = document ? document->Id() : 0;
  LinkCurrentDomain(document ? document->GetWorkspace() : nullptr);
}

CMrvDocument* CEnvironment::GetCurrentDocument() const {
  return currentDocument_ ? app_.Objects().FindAs<CMrvDocument>(currentDocument_) : nullptr;
}

CWorkSpace* CEnvironment::GetCurrentWorkspace() const {
  CMrvDocument* document = GetCurrentDocument();
  return document ? document->GetWorkspace() : nullptr;
}

CDomainElement* CEnvironment::GetCurrentElement() const {
  CMrvDocument* document = GetCurrentDocument();
  return document ? document->GetCurrentElement() : nullptr;
}

// The pointer is only compared, not read, so it may be one whose workspace has been deleted since.
// Workspaces outside the current project do not count.
bool CEnvironment::IsLiveWorkspace(const CWorkSpace* workspace) const {
  return workspace && currentProject_ && Holds(currentProject_->NewWorkspaceIterator(), workspace);
}

std::vector<CMrvDocument*> CEnvironment::GetWorkspaceDocuments() const {
  std::vector<CMrvDocument*> out;
  if (CViewerDocTemplate* functions = app_.GetTemplate(kTemplateFunctionWorkspace)) {
    for (const auto& document : functions->Documents())
      if (auto* mrv = dynamic_cast<CMrvDocument*>(document.get())) out.push_back(mrv);
  }
  return out;
}

void CEnvironment::ActivateDocumentFrame(CMrvDocument& document) {
  winkit::MdiFrame* main = app_.MainFrame();
  if (!main || document.Views().empty()) return;
  winkit::ChildFrame* frame = document.Views().front()->GetParentFrame();
  // A frame that is already active is not activated again.
  if (frame && main->MDIGetActive() != frame) main->MDIActivate(*frame);
}

// Looks for the first document of the given class and kind, where kind 0 accepts every kind.
// Documents of the automation template and those with a nonzero GetNoReception are passed over.
bool CEnvironment::ActivateExistingDocument(const winkit::RuntimeClass& documentClass, int kind) {
  const winkit::DocTemplate* automation = app_.GetTemplate(kTemplateAutomation);
  for (const auto& docTemplate : app_.Templates()) {
    if (docTemplate.get() == automation) continue;
    for (const auto& held : docTemplate->Documents()) {
      auto* document = dynamic_cast<CMrvDocument*>(held.get());
      if (!document || !document->IsKindOf(documentClass) || document->GetNoReception() != 0)
        continue;
      if (kind != 0 && document->GetKind() != kind) continue;
      ActivateDocumentFrame(*document);
      return true;
    }
  }
  return false;
}

uint32_t CEnvironment::TranslateCommandId(uint32_t id, CWorkSpace* workspace) const {
  if (!workspace) {
    auto* active = dynamic_cast<CMrvDocument*>(app_.GetActiveChildDocument());
    // Without a given workspace the active child document decides, with two exceptions: 32791 goes
    // by the current document, and 32634 does so when no child document is active.
    if (id == 32791 || (id == 32634 && !active)) {
      workspace = GetCurrentWorkspace();
    } else if (active) {
      workspace = active->GetWorkspace();
    }
  }
  // Only class workspaces have other ids: 32404 becomes 32406 there and stays 32404 in a function
  // workspace or without a workspace.
  if (!workspace || workspace->GetKind() != kWorkspaceKindClass) return id;
  for (const CommandTranslation& pair : CommandTranslations())
    if (pair.from == id) return pair.to;
  return id;
}

// ---- undo

void CEnvironment::PushUndo(std::string description, CMrvDocument* document) {
  if (!document) document = GetCurrentDocument();
  CWorkSpace* workspace = document ? document->GetWorkspace() : nullptr;
  if (!workspace || !snapshotMaker_) return;
  std::unique_ptr<CUndoSnapshot> snapshot = snapshotMaker_();
  if (!snapshot) return;
  // Captures the document as it is now, so callers have to push before they make their change.
  snapshot->Capture(*document, false);
  snapshot->description = std::move(description);
  // The list is created only once a snapshot exists, so a failed push adds no entry to the map.
  auto& list = undo_[workspace];
  // The newest step is at the front, so a full list loses its oldest step at the back.
  if (list.size() >= kUndoDepth) list.pop_back();
  list.insert(list.begin(), std::move(snapshot));
}

void CEnvironment::Undo() {
  CMrvDocument* document = GetCurrentDocument();
  // PushUndo refuses a null workspace, so looking up null finds nothing and document is known to
  // be set further down.
  const auto found = undo_.find(document ? document->GetWorkspace() : nullptr);
  if (found == undo_.end() || found->second.empty()) return;
  // The step leaves the list before it is restored, so it is used only once and stays alive in
  // this local.
  std::unique_ptr<CUndoSnapshot> newest = std::move(found->second.front());
  found->second.erase(found->second.begin());
  newest->Restore(*document);
}

bool CEnvironment::GetUndoDescription(std::string& text) const {
  const auto found = undo_.find(GetCurrentWorkspace());
  if (found == undo_.end() || found->second.empty()) {
    text.clear();
    return false;
  }
  text = found->second.front()->description;
  return true;
}

std::size_t CEnvironment::GetUndoCount(const CWorkSpace* workspace) const {
  const auto found = undo_.find(workspace);
  return found == undo_.end() ? 0 : found->second.size();
}

bool CEnvironment::CopyToClipboard() {
  CMrvDocument* document = GetCurrentDocument();
  if (!document || !document->GetWorkspace() || !snapshotMaker_) return false;
  std::unique_ptr<CUndoSnapshot> snapshot = snapshotMaker_();
  if (!snapshot) return false;
  snapshot->Capture(*document, true);
  return snapshot->CopyToClipboard(app_.GetClipboard(), true);
}

void CEnvironment::Cut() {
  CMrvDocument* document = GetCurrentDocument();
  if (!document) return;
  CopyToClipboard();
  const CWorkSpace* workspace = document->GetWorkspace();
  const CUndoSnapshot* before = NewestUndo(workspace);
  const std::vector<CDomainElement*>* selection = document->GetElementList();
  if (!selection) return;
  // The selection is copied because deleting elements can change the document's own list during
  // the work.
  const std::vector<CDomainElement*> elements = *selection;
  DoDeleteElements(document, &elements);
  // The deletion pushed its step when the newest step is another one now.
  if (CUndoSnapshot* step = NewestUndo(workspace); step && step != before)
    step->description = Narrow(mvviewer::LoadViewerString(kStringUndoCut));
}

// Returns what PasteInto reports, or 0 when nothing was pasted. An unreadable clipboard block is
// announced, an empty one is passed over in silence.
int CEnvironment::Paste() {
  CMrvDocument* document = GetCurrentDocument();
  CWorkSpace* workspace = document ? document->GetWorkspace() : nullptr;
  if (!workspace || !snapshotMaker_) return 0;
  std::unique_ptr<CUndoSnapshot> snapshot = snapshotMaker_();
  if (!snapshot || !snapshot->ReadFromClipboard(app_.GetClipboard())) return 0;
  if (snapshot->BlockUnreadable()) {
    ShowMessageId(kStringClipboardUnreadable);
    return 0;
  }
  if (snapshot->IsEmpty()) return 0;
  // The step has to be pushed before PasteInto, as it must hold the state before the paste.
  PushUndo(Narrow(mvviewer::LoadViewerString(kStringUndoPaste)), document);
  const CUndoSnapshot* step = NewestUndo(workspace);
  const int changed = snapshot->PasteInto(*document);
  // A paste that changed nothing leaves no step to undo.
  if (!changed && step) DropUndo(workspace, step);
  return changed;
}

// The list keeps ownership, so the pointer is good only until that step is undone, dropped or
// pushed out.
CUndoSnapshot* CEnvironment::NewestUndo(const CWorkSpace* workspace) const {
  const auto found = undo_.find(workspace);
  return found == undo_.end() || found->second.empty() ? nullptr : found->second.front().get();
}

void CEnvironment::DropUndo(const CWorkSpace* workspace, const CUndoSnapshot* step) {
  const auto found = undo_.find(workspace);
  if (found == undo_.end()) return;
  auto& list = found->second;
  // May leave an empty list in the map, which is why the methods reading the newest step test for
  // empty as well as for missing.
  list.erase(
      std::remove_if(list.begin(), list.end(), [step](const auto& s) { return s.get() == step; }),
      list.end());
}

void FreeClassQueryDialog(CEnvironment& env) { env.KeptClassRequest().reset(); }
void FreeComponentQueryDialog(CEnvironment& env) { env.KeptComponentRequest().reset(); }

// ---- current items

CCurrentItem& CEnvironment::CurrentItem(int documentKind) {
  if (documentKind == kDocumentKindApplication) return itemApplication_;
  if (documentKind == kDocumentKindClass) return itemClass_;
  // Every other document kind shares the function item.
  return itemFunction_;
}

// Translates the current item into the name of a related item of the requested kind. Going up from
// a metric or criterion it takes the first parent that holds it; going down it takes the first
// child. An empty name means that nothing fits.
std::wstring CEnvironment::GetItemNameForKind(const CCurrentItem& item, int requested) const {
  if (item.kind == CCurrentItem::kNone || requested == item.kind) {
    return item.kind == CCurrentItem::kNone ? std::wstring() : item.name;
  }
  CViewerQualityModel* model = currentProject_ ? currentProject_->GetQualityModel() : nullptr;
  if (!model) return {};
  const int scope = item.scope;
  const auto name = [](const CQualityItem* found) {
    return found ? found->GetName() : std::wstring();
  };
  switch (item.kind) {
    case CCurrentItem::kMetric: {
      CMetricItem* metric = model->FindMetric(item.name, scope);
      if (!metric) return {};
      // If a metric belongs to criteria C1 and C2, the one that comes first in the model is named.
      // A request for anything but a criterion is answered with a factor.
      if (requested == CCurrentItem::kCriterion)
        return name(FirstWhere(model->NewCriterionIterator(scope), [&](CCriterionItem* c) {
          return Holds(c->NewMetricIterator(), metric);
        }));
      return name(FirstWhere(model->NewFactorIterator(scope), [&](CFactorItem* f) {
        return Holds(f->NewMetricIterator(), metric);
      }));
    }
    case CCurrentItem::kCriterion: {
      CCriterionItem* criterion = model->FindCriterion(item.name, scope);
      if (!criterion) return {};
      // A request for a metric goes down to the first one of this criterion; any other request
      // goes up to the factor holding it.
      if (requested == CCurrentItem::kMetric) return name(First(criterion->NewMetricIterator()));
      return name(FirstWhere(model->NewFactorIterator(scope), [&](CFactorItem* f) {
        return Holds(f->NewCriterionIterator(), criterion);
      }));
    }
    case CCurrentItem::kFactor: {
      CFactorItem* factor = model->FindFactor(item.name, scope);
      if (!factor) return {};
      if (requested == CCurrentItem::kMetric) return name(First(factor->NewMetricIterator()));
      return name(First(factor->NewCriterionIterator()));
    }
    default: return {};
  }
}

}  // namespace mvshell
