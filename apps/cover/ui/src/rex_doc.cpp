/*
 * Ties a document to a dynamic file of tests, or to the whole project, and carries out the
 * operations on those tests. Creating or opening a document finds or makes the file object, links
 * it to the project and broadcasts it; saving also keeps the folder of file references in the
 * workbench up to date. Test operations change the files first, then refresh the project's
 * coverage, and most then broadcast the change so that views can follow. Cut and copied tests
 * belong to a clipboard shared through the host.
 */
#include "cover/rex_doc.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "cover/app.h"
#include "cover/coverage_views.h"
#include "cover/helpers.h"
#include "cover/test_drag.h"
#include "hostproj/project.h"
#include "mvdata/apibase.h"
#include "mvdata/component.h"
#include "mvdata/dynamicfile.h"
#include "mvdata/dynfile.h"
#include "mvdata/project.h"
#include "mvdata/test.h"
#include "nubbase/error.h"
#include "nubbase/format.h"
#include "nubbase/pathname.h"
#include "winkit/app.h"
#include "winkit/dialog_driver.h"
#include "winkit/frame.h"

WINKIT_IMPLEMENT_DYNAMIC(CCvwkDocument, winkit::Document)
WINKIT_IMPLEMENT_DYNCREATE(CRexDoc, CCvwkDocument)

namespace {

int KindOf(const CMvMapObject* object) { return object ? object->GetKind() : -1; }

std::string Utf8(const SString& text) { return nub::ToUtf8(text); }

SString FileTail(const CMvDynamicFile* file) { return SString(file->GetPathName().GetTail()); }

constexpr const char16_t* kDynamicFilesName = u"Dynamic Files";
constexpr const char16_t* kDynamicFilesFilter = u"*.dyn";
constexpr unsigned kTextAlreadyInProject = 190;
constexpr unsigned kTextReadOnly = 191;

// What the guarded save reads of a file.
struct FileState {
  bool exists = false;
  bool readOnly = false;
  bool absolute = false;
};

FileState StateOf(const std::string& path) {
  namespace fs = std::filesystem;
  // With an error code, status doesn't throw; a path that can't be examined counts as not
  // existing.
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  FileState state;
  state.exists = !error && fs::exists(status);
  // Read-only means that the owner's write permission is missing. A file that doesn't exist is not
  // read-only.
  state.readOnly =
      state.exists && (status.permissions() & fs::perms::owner_write) == fs::perms::none;
  state.absolute = IsAbsolutePath(nub::FromUtf8(path).c_str());
  return state;
}

// The title up to its first blank, "#", "%", ";", "/" or backslash.
std::string DefaultFileName(const std::string& title) {
  // "Test 1" gives "Test". Without such a character find_first_of returns npos and the whole title
  // is kept.
  return title.substr(0, title.find_first_of(" #%;/\\"));
}

}  // namespace

bool ProjectHasMcdc(const CMvProject* project) {
  return project && project->GetApiBase() && project->GetBoolProp(u"api::%s::get_mcdc ") != 0;
}

// Recognises the folder by its filter "*.dyn" and not by its name, so a renamed folder is still
// found. Returns null if there is none.
CFolder* DynamicFilesFolder(const CProject& project) {
  CFolder* found = nullptr;
  // The callback captures nothing; its result travels through the data pointer.
  project.MapRoots(
      [](CEntity* entity, void* data) -> long {
        auto* folder = dynamic_cast<CFolder*>(entity);
        if (!folder || folder->GetExtensions() != kDynamicFilesFilter) return 0;
        *static_cast<CFolder**>(data) = folder;
        return 1;
      },
      &found);
  return found;
}

// Returns the existing folder or creates one, so repeated calls don't add a second. The workbench
// must have a project, since tree is used without a check.
CFolder& MakeDynamicFilesFolder(CProjectBase& workbench) {
  CProject* tree = workbench.GetProject();
  if (CFolder* folder = DynamicFilesFolder(*tree)) return *folder;
  auto* folder = new CFolder(kDynamicFilesName);
  folder->SetExtensions(kDynamicFilesFilter);
  workbench.AddEntity(folder);
  tree->LinkRoot(folder);
  return *folder;
}

// Gives each newly added dynamic file a reference in the workbench folder. Without a workbench
// project the files keep their added mark, so a later call can still register them.
void RegisterNewDynamicFiles(CMvProject& project, CProjectBase* workbench) {
  if (!workbench || !workbench->GetProject()) return;
  for (MvPosition p = project.GetFirstDynamicFilePosition(); p;) {
    CMvDynamicFile* file = project.GetNextDynamicFile(p);
    // A file with a pseudo name has no real path yet; its reference is made when it is saved.
    if (!file->IsAdded() || file->HasPseudoName()) continue;
    CFolder& folder = MakeDynamicFilesFolder(*workbench);
    const SString path(file->GetPathName());
    // A file the folder lists already gets no second reference.
    if (!FindFileRef(folder, path, false)) {
      auto* ref = new CFileRef(path.c_str());
      workbench->AddEntity(ref);
      ref->LinkFolder(&folder);
    }
    // Cleared even if the reference was there already, so the next call passes over this file.
    file->ResetAdded();
    project.SetModified();
  }
}

// Looks for a reference by its name or by its path, depending on byName, and returns null if none
// matches.
CFileRef* FindFileRef(const CFolder& folder, const std::u16string& text, bool byName) {
  // Bundles the arguments and the result for the callback, which receives a single pointer. It
  // refers to the caller's text and so must not outlive this call.
  struct Search {
    const std::u16string& text;
    bool byName;
    CFileRef* found = nullptr;
  } search{text, byName};
  folder.MapElements(
      [](CEntity* entity, void* data) -> long {
        auto* ref = dynamic_cast<CFileRef*>(entity);
        auto* s = static_cast<Search*>(data);
        if (!ref || (s->byName ? ref->GetName() : ref->GetPathName()) != s->text) return 0;
        s->found = ref;
        return 1;
      },
      &search);
  return search.found;
}

// Keeps the order of the objects, which MergeSelectedTests relies on for its first test.
std::vector<CMvTest*> TestsOf(const std::vector<CMvMapObject*>& objects) {
  std::vector<CMvTest*> tests;
  for (CMvMapObject* object : objects)
    if (KindOf(object) == kKindTest) tests.push_back(static_cast<CMvTest*>(object));
  return tests;
}

// The limit counts bytes, and the cut moves back to the start of a UTF-8 character. With limit 4,
// "abcé" has 5 bytes and byte 4 lies inside the "é", so the result is "abc".
void CutTitle(std::string& title, size_t limit) {
  if (title.size() <= limit) return;
  size_t cut = limit;
  while (cut > 0 && (static_cast<unsigned char>(title[cut]) & 0xC0) == 0x80) --cut;
  title.resize(cut);
}

// ---- the clipboard

CTestClipboard::~CTestClipboard() { Refill({}); }

// Takes ownership of the given tests and destroys those held until now. The new list must not
// contain a test already held, as it would be kept after its destruction. An empty list just
// clears the clipboard, as the destructor does.
void CTestClipboard::Refill(std::vector<CMvTest*> tests) {
  for (CMvTest* test : tests_) {
    // Forgotten before it is destroyed, so that the register of live tests doesn't keep a pointer
    // to a dead one.
    CLiveTests::Process().Forget(test);
    test->Destroy();
  }
  tests_ = std::move(tests);
}

// ---- CCvwkDocument

CCvwkHost* CCvwkDocument::Host() const {
  // A host set directly takes precedence. Otherwise the main frame serves, but only for a document
  // with a template, so callers must expect null.
  if (host_) return host_;
  return GetDocTemplate() ? dynamic_cast<CCvwkHost*>(App().MainFrame()) : nullptr;
}

int CCvwkDocument::ReceiveKvtMsg(int kind, CKvtMsg& message) {
  // Saving comes before the views are told, so they see the document after the attempt.
  if (kind == kBroadcastSaving && IsModified()) DoSave(GetPathName(), true);
  return PassOnKvtMsg(kind, message);
}

int CCvwkDocument::PassOnKvtMsg(int kind, CKvtMsg& message) {
  // The hint lives on the stack and wraps the caller's message; it is valid only during the
  // update.
  CKvtHint hint(message);
  UpdateAllViews(nullptr, kind, &hint);
  return 0;
}

// A document on a test is also about the file that contains the test, but a document on a file
// isn't about its single tests.
bool CCvwkDocument::IsAbout(const CMvMapObject* x) const {
  if (!object || !x) return false;
  if (KindOf(object) == kKindDynamicFile) return x == object;
  if (KindOf(object) == kKindTest)
    return x == object || x == static_cast<const CMvTest*>(object)->GetDynamicFile();
  return false;
}

// Saves only after checking the target, and asks for another name as long as the one at hand won't
// do. A path that exists, is absolute and can be written is used directly. Giving up at a prompt
// puts the old path and title back and returns false.
bool CCvwkDocument::GuardedSave(bool saveAs) {
  const std::string oldPath = GetPathName();
  const std::string oldTitle = GetTitle();
  // The path set and the title kept as it was (a path name would give its own).
  const auto setPath = [&](const std::string& path) {
    SetPathName(path);
    winkit::Document::SetTitle(oldTitle);
  };
  std::string path = oldPath;
  // A document without a path gets a proposal from its title, so "Test 1" with the extension
  // ".dyn" becomes "Test.dyn". It is relative, so the loop below goes on to ask for a file.
  if (path.empty()) {
    path = DefaultFileName(GetTitle());
    std::string extension;
    if (GetDocTemplate() &&
        GetDocTemplate()->GetDocString(extension, winkit::DocTemplate::kFilterExt))
      path += extension;
    setPath(path);
  }
  FileState state = StateOf(path);
  for (;;) {
    if (state.exists && !state.readOnly && state.absolute) {
      // For a Save As the empty path leaves the choice of a name to DoSave.
      if (saveAs) return DoSave("", true);
      break;
    }
    // Reached with a full path only if the file is read-only. Anything but Yes ends the save.
    if (state.exists && state.absolute && !saveAs) {
      const SString question = InsertArguments(
          LoadCoverText(kTextReadOnly), {u"\nDo you want to save it with a different name?"});
      if (winkit::AskMessage(App().Dialogs(), App().Title(), Utf8(question),
                             winkit::kYesNoCancel) != winkit::kIdYes) {
        setPath(oldPath);
        return false;
      }
    }
    winkit::Question prompt = SaveAsQuestion();
    prompt.text = path;
    const std::optional<std::string> chosen = winkit::AskFile(App().Dialogs(), prompt);
    if (!chosen) {
      setPath(oldPath);
      return false;
    }
    path = *chosen;
    state = StateOf(path);
    // The user has now chosen a name, so the next round may write to it instead of asking once
    // more.
    saveAs = false;
    // A new file needs no further check. An existing one goes round again, and if it is read-only
    // the question above appears for it.
    if (!state.exists) break;
  }
  return DoSave(path, true);
}

// ---- CRexDoc: modes and title

bool CRexDoc::IsAllTests() const {
  const CCvwkHost* host = Host();
  return object && host && object == host->GetProject();
}

// The project is ruled out first, so that DynamicFile can cast the object without a further check.
bool CRexDoc::HasDynamicFile() const { return !IsAllTests() && KindOf(object) == kKindDynamicFile; }

CMvDynamicFile* CRexDoc::DynamicFile() const {
  return HasDynamicFile() ? static_cast<CMvDynamicFile*>(object) : nullptr;
}

// Compares only the end of the path, so the marker is still recognised with a directory in front
// of it.
bool CRexDoc::ShowsMarker() const {
  const std::string marker = kRexShowMarker;
  const std::string& path = GetPathName();
  return path.size() >= marker.size() &&
         path.compare(path.size() - marker.size(), marker.size(), marker) == 0;
}

// The text counts only while there is no object; after that the title is built from the object and
// the argument is dropped.
void CRexDoc::SetTitle(std::string text) {
  if (!object) {
    CCvwkDocument::SetTitle(std::move(text));
    return;
  }
  std::string title = Utf8(LoadCoverText(kTextTest));
  if (IsAllTests()) {
    title += " [All Tests]";
  } else {
    std::string name;
    if (KindOf(object) == kKindDynamicFile)
      name = Utf8(FileTail(static_cast<CMvDynamicFile*>(object)));
    else if (KindOf(object) == kKindFunction || KindOf(object) == kKindMethod)
      name = Utf8(static_cast<CMvComponent*>(object)->GetName());
    title = CvwkBracketTitle(title, name);
  }
  CCvwkDocument::SetTitle(std::move(title));
}

void CRexDoc::SetObject(CMvMapObject* x) {
  object = x;
  SetTitle(HasDynamicFile() ? Utf8(FileTail(DynamicFile())) : std::string());
  UpdateAllViews(nullptr, 0, nullptr);
}

// When a refresh names this document's file, the path is taken from the file again, since saving
// may have changed it. That happens before the views hear of the refresh.
int CRexDoc::ReceiveKvtMsg(int kind, CKvtMsg& message) {
  if (kind == kBroadcastRefresh && HasDynamicFile() &&
      std::find(message.objects.begin(), message.objects.end(), object) != message.objects.end())
    SetPathName(Utf8(SString(DynamicFile()->GetPathName())));
  return CCvwkDocument::ReceiveKvtMsg(kind, message);
}

// ---- new, close

bool CRexDoc::OnNewDocument() {
  if (!CCvwkDocument::OnNewDocument()) return false;
  CCvwkHost* host = Host();
  CMvProject* project = host ? host->GetProject() : nullptr;
  if (!project) return false;
  std::string docName;
  if (GetDocTemplate()) GetDocTemplate()->GetDocString(docName, winkit::DocTemplate::kDocName);
  std::string candidate = GetTitle();
  // A name is taken with or without the suffix: an existing "Test2.dyn" rules out the candidate
  // "Test2".
  const auto taken = [project](const std::string& name) {
    const SString plain = nub::FromUtf8(name);
    const SString withSuffix = nub::FromUtf8(name + ".dyn");
    for (MvPosition p = project->GetFirstDynamicFilePosition(); p;) {
      const SString tail = FileTail(project->GetNextDynamicFile(p));
      if (tail == plain || tail == withSuffix) return true;
    }
    return false;
  };
  while (taken(candidate)) candidate = docName + std::to_string(newCounter_++);
  CCvwkDocument::SetTitle(candidate);
  auto* file = new CMvDynamicFile(SPathName(nub::FromUtf8(candidate)), u"CURRENT_VERSION");
  // Linked to the project before it is announced. The pseudo name marks a title that is not yet a
  // path, and the added mark makes the first save create the reference.
  project->LinkDynamicFile(file);
  file->SetModified();
  file->SetPseudoName();
  file->SetAdded();
  object = file;
  CKvtMsg added(kBroadcastObjectsAdded, KvtSender{this});
  added.objects.push_back(file);
  host->BroadcastKvtMsg(kBroadcastObjectsAdded, added);
  return true;
}

CMvDynamicFile* ReadDynamicFile(CCvwkHost& host, CMvProject& project, const SString& path) {
  CMvApiBase::InitFlags(2, true);
  CBufferErrorContext errors;
  CErrorContext* const previous = _VgxCurrentErrorCtx;
  // Errors raised while loading go to a local context. The previous one must be restored before
  // this function returns, or the global pointer would refer to a dead object.
  _VgxCurrentErrorCtx = &errors;
  host.SetWaitCursor(true);
  CDynFile reader{SPathName(path)};
  reader.LinkToProject(&project);
  reader.Load();
  CMvDynamicFile* file = reader.GetDynamicFile();
  host.SetWaitCursor(false);
  _VgxCurrentErrorCtx = previous;
  // Done after the previous context is back; each collected line becomes a message of the host.
  MoveErrors(errors, [&host](const SString& line) { host.AddMessage(line); });
  return file;
}

bool CRexDoc::OnOpenDocument(const std::string& path) {
  // The marker stands for no file: the document opens without an object and without needing a
  // project.
  if (path == kRexShowMarker) return true;
  CCvwkHost* host = Host();
  CMvProject* project = host ? host->GetProject() : nullptr;
  if (!project) return false;
  const SString name = nub::FromUtf8(path);
  // A file the project already holds is used as it is, without reading it from disk again.
  CMvDynamicFile* file = project->FindDynamicFile(name.c_str());
  if (!file) {
    if (!CCvwkDocument::OnOpenDocument(path)) return false;
    file = ReadDynamicFile(*host, *project, name);
    if (file) file->SetAdded();
    // Refreshed even if reading gave no file; only then does the opening fail.
    host->RefreshProjectCoverage();
    host->RefreshSpyBars();
    if (!file) return false;
  }
  object = file;
  CKvtMsg added(kBroadcastObjectsAdded, KvtSender{this});
  added.objects.push_back(file);
  host->BroadcastKvtMsg(kBroadcastObjectsAdded, added);
  // Opening succeeds only if a receiver of the broadcast marked the message as handled.
  return added.handled;
}

void CRexDoc::OnCloseDocument() {
  object = nullptr;
  CCvwkDocument::OnCloseDocument();
}

// Brings the references, the path and the marks up to date, then writes the file. An added or
// modified file takes the new path, and an added one also gets a reference. An unchanged file with
// a pseudo name has its existing reference moved. In the remaining case the file is simply
// written.
bool CRexDoc::OnSaveDocument(const std::string& path) {
  CCvwkHost* host = Host();
  CMvDynamicFile* file = DynamicFile();
  CMvProject* project = host ? host->GetProject() : nullptr;
  if (!file || !project) return false;
  // Read before saved() clears the marks, because they choose the branch below and are needed
  // again if writing fails.
  const bool modified = file->IsModified();
  const bool pseudoName = file->HasPseudoName();
  const bool added = file->IsAdded();
  CProjectBase* workbench = host->GetWorkbenchProject();
  CProject* tree = workbench ? workbench->GetProject() : nullptr;
  const SString newPath = nub::FromUtf8(path);
  // Call this only after pathName is set: the broadcast makes ReceiveKvtMsg copy the document's
  // path from the file.
  const auto saved = [&] {
    file->ResetModified();
    file->ResetPseudoName();
    file->ResetAdded();
    CKvtMsg refresh(kBroadcastRefresh, KvtSender{this});
    refresh.objects.push_back(file);
    host->BroadcastKvtMsg(kBroadcastRefresh, refresh);
  };
  if (added || modified) {
    const SPathName oldName = file->pathName;
    file->pathName = SPathName(newPath);
    if (added && tree) {
      CFolder* folder = &MakeDynamicFilesFolder(*workbench);
      // The reference keeps the path as given (the project file's form of it).
      if (FindFileRef(*folder, newPath, false)) {
        // The path was changed above, so it is put back before the save is refused. The marks are
        // still untouched here.
        file->pathName = oldName;
        SString text = LoadCoverText(kTextAlreadyInProject);
        if (const size_t at = text.find(u"%s"); at != SString::npos) text.replace(at, 2, newPath);
        host->ShowError(text);
        return false;
      }
      project->SetModified();
      auto* ref = new CFileRef(newPath.c_str());
      workbench->AddEntity(ref);
      ref->LinkFolder(folder);
    } else if (added) {
      project->SetModified();
    }
    saved();
  } else if (pseudoName) {
    // A Save As of a file without changes: its reference follows it.
    if (tree) {
      CFolder* folder = DynamicFilesFolder(*tree);
      // Searched by name, because the reference must be found under the file's present name before
      // it gets the new path.
      CFileRef* ref = folder ? FindFileRef(*folder, file->pathName.GetTail(), true) : nullptr;
      if (!ref) return false;
      ref->SetPathName(newPath.c_str());
    }
    file->pathName = SPathName(newPath);
    project->SetModified();
    saved();
  }
  CDynFile writer{SPathName(newPath)};
  writer.LinkToProject(project);
  writer.SetDynamicFile(file);
  // A result other than 0 means failure. The marks that were set before are set again, since
  // saved() has already cleared them.
  if (writer.Save() != 0) {
    if (modified) file->SetModified();
    if (pseudoName) file->SetPseudoName();
    if (added) file->SetAdded();
    return false;
  }
  return true;
}

// Without a dynamic file there is nothing to save, so closing goes ahead without a question.
bool CRexDoc::SaveModified() { return HasDynamicFile() ? CCvwkDocument::SaveModified() : true; }

// ---- test operations

std::vector<CMvTest*> CRexDoc::SelectedTests(bool anyFile) const {
  CCvwkHost* host = Host();
  if (!host) return {};
  std::vector<CMvTest*> tests = TestsOf(host->Selection());
  // Unless tests of any file are wanted, only those of this document's own file remain. A document
  // without such a file then gets an empty list.
  if (!anyFile)
    std::erase_if(tests, [this](const CMvTest* test) {
      return !HasDynamicFile() || test->GetDynamicFile() != object;
    });
  return tests;
}

CMvTest* CRexDoc::NewTest() {
  CCvwkHost* host = Host();
  CMvDynamicFile* file = DynamicFile();
  if (!host || !file) return nullptr;
  CMvTest* test = host->NewTest(file);
  if (test) host->RefreshSpyBars();
  return test;
}

// Removes the selected tests from their files and destroys them. A document showing the marker may
// delete tests of any file, others only tests of their own.
void CRexDoc::DeleteSelectedTests() {
  CCvwkHost* host = Host();
  if (!host || host->Selection().empty()) return;
  CKvtMsg removed(kBroadcastItemsRemoved, KvtSender{this});
  for (CMvTest* test : SelectedTests(ShowsMarker())) {
    // The items must be collected now, because the test no longer exists when the broadcast goes
    // out.
    removed.items.push_back(test->GetUserData());
    CMvDynamicFile* file = test->GetDynamicFile();
    if (file) {
      file->SetModified();
      file->UnlinkTest(test);
    }
    CLiveTests::Process().Forget(test);
    test->Destroy();
  }
  // The selection still points to the destroyed tests, so it is emptied before the refresh and the
  // broadcast can use it.
  host->Selection().clear();
  host->RefreshProjectCoverage();
  host->BroadcastKvtMsg(kBroadcastItemsRemoved, removed);
}

void CRexDoc::ResetSelectedTests() {
  CCvwkHost* host = Host();
  if (!host) return;
  bool any = false;
  for (CMvTest* test : SelectedTests(false)) {
    test->Reset();
    // The file can't be null here: SelectedTests(false) returns only tests that belong to this
    // document's file.
    test->GetDynamicFile()->SetModified();
    any = true;
  }
  // If nothing was reset, neither the coverage nor the views need an update.
  if (!any) return;
  host->RefreshProjectCoverage();
  CKvtMsg refresh(kBroadcastRefresh, KvtSender{this});
  refresh.objects = host->Selection();
  host->BroadcastKvtMsg(kBroadcastRefresh, refresh);
}

void CRexDoc::MergeSelectedTests() {
  CCvwkHost* host = Host();
  if (!host) return;
  const std::vector<CMvTest*> tests = SelectedTests(false);
  if (tests.size() < 2) return;
  // The first selected test collects the others: with A, B and C selected, B and then C are merged
  // into A. B and C stay in the file.
  for (size_t i = 1; i < tests.size(); ++i) tests.front()->TestMerge(tests[i]);
  tests.front()->GetDynamicFile()->SetModified();
  host->RefreshProjectCoverage();
  CKvtMsg refresh(kBroadcastRefresh, KvtSender{this});
  refresh.objects = host->Selection();
  host->BroadcastKvtMsg(kBroadcastRefresh, refresh);
}

void CRexDoc::CopyTests(const std::vector<CMvMapObject*>& tests) {
  CCvwkHost* host = Host();
  if (!host) return;
  std::vector<CMvTest*> copies;
  for (CMvTest* test : TestsOf(tests))
    if (CMvTest* copy = test->Copy()) copies.push_back(copy);
  // The clipboard receives copies, so later changes to the originals don't affect it. If there is
  // nothing to copy, it is emptied.
  host->TestClipboard().Refill(std::move(copies));
}

void CRexDoc::CutTests(const std::vector<CMvMapObject*>& tests) {
  CCvwkHost* host = Host();
  if (!host) return;
  std::vector<CMvTest*> cut = TestsOf(tests);
  // Unlinked before the clipboard takes them over, so that a test doesn't belong to a file and to
  // the clipboard at once. The tests themselves move; no copies are made.
  for (CMvTest* test : cut)
    if (CMvDynamicFile* file = test->GetDynamicFile()) {
      file->SetModified();
      file->UnlinkTest(test);
    }
  host->TestClipboard().Refill(std::move(cut));
  host->RefreshProjectCoverage();
}

// The argument is a pure result: it is emptied even if nothing can be pasted, and then lists the
// new tests.
void CRexDoc::PasteTests(std::vector<CMvMapObject*>& tests) {
  tests.clear();
  CCvwkHost* host = Host();
  CMvDynamicFile* file = DynamicFile();
  if (!host || !file || !host->GetProject()) return;
  for (const CMvTest* test : host->TestClipboard().Tests()) {
    // The clipboard keeps its tests and hands out copies, so the same content can be pasted
    // repeatedly.
    CMvTest* copy = test->Copy();
    if (!copy) continue;
    // Each copy is named before it is linked, and linked before the next is named, so the project
    // already holds the earlier ones when it is asked again.
    copy->name = host->GetProject()->GetTestName(copy->name);
    file->LinkTest(copy);
    file->SetModified();
    tests.push_back(copy);
  }
  host->RefreshProjectCoverage();
}

// Adds dropped tests to this document's file: effect 1 copies them, effect 2 moves them, and with
// another effect the test is skipped. Returns false only if there is no host, file or project to
// work with.
bool CRexDoc::DropTests(const std::vector<CMvTest*>& tests, int effect) {
  CCvwkHost* host = Host();
  CMvDynamicFile* file =
      KindOf(object) == kKindDynamicFile && !IsAllTests() ? DynamicFile() : nullptr;
  if (!host || !file || !host->GetProject()) return false;
  CKvtMsg removed(kBroadcastItemsRemoved, KvtSender{this});
  CKvtMsg added(kBroadcastObjectsAdded, KvtSender{this});
  for (CMvTest* test : tests) {
    CMvTest* dropped = nullptr;
    if (effect == 1) {
      dropped = test->Copy();
      if (!dropped) continue;
    } else if (effect == 2) {
      // Taken out of its old file first, and that file counts as modified too. The same test
      // object then goes into the new file.
      if (CMvDynamicFile* from = test->GetDynamicFile()) {
        from->SetModified();
        from->UnlinkTest(test);
      }
      removed.items.push_back(test->GetUserData());
      dropped = test;
    } else {
      continue;
    }
    dropped->name = host->GetProject()->GetTestName(dropped->name);
    file->LinkTest(dropped);
    added.objects.push_back(dropped);
  }
  file->SetModified();
  host->RefreshProjectCoverage();
  // The removal goes out before the addition because a moved test appears in both messages. In the
  // other order, receivers would drop what they had just added.
  if (effect == 2 && !tests.empty()) host->BroadcastKvtMsg(kBroadcastItemsRemoved, removed);
  host->BroadcastKvtMsg(kBroadcastObjectsAdded, added);
  CKvtMsg refresh(kBroadcastRefresh, KvtSender{this});
  refresh.objects.push_back(file);
  host->BroadcastKvtMsg(kBroadcastRefresh, refresh);
  return true;
}
