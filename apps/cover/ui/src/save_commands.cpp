// Saving: the project through its project document, the dynamic files through their tests
// documents, Save Project and Save All, and the saves before the project closes.
#include <string>
#include <vector>

#include "cover/child_frame.h"
#include "cover/helpers.h"
#include "cover/main_frame.h"
#include "cover/mpj_doc.h"
#include "cover/rex_view.h"
#include "mvdata/dynamicfile.h"
#include "mvdata/project.h"
#include "mvdata/sourcefile.h"
#include "nubbase/format.h"
#include "nubbase/pathname.h"
#include "winkit/app.h"
#include "winkit/dialog_driver.h"
#include "winkit/document.h"

namespace {

constexpr uint32_t kTestsTemplate = 129;
constexpr const char16_t* kAsWorkbenchProject = u" as a avp project?";
constexpr const char16_t* kNewProjectName = u"Default";

// A C or C++ source: a suffix that begins with "c", "C", "h" or "H".
bool HasCSources(CMvProject& project) {
  for (MvPosition p = project.GetFirstSourceFilePosition(); p;) {
    const SPathName path(project.GetNextSourceFile(p)->GetPathName());
    const char16_t* suffix = path.GetSuffix();
    // Position 0 is passed over and position 1 is the letter that counts: for "main.cpp" the
    // suffix ".cpp" gives 'c'. The checks also keep the read within an empty or one-character
    // suffix.
    if (!suffix || !suffix[0] || !suffix[1]) continue;
    const char16_t first = suffix[1];
    if (first == u'c' || first == u'C' || first == u'h' || first == u'H') return true;
  }
  return false;
}

// Gathered into a list of their own before any is saved, so that a save cannot disturb the walk
// through the project's files.
std::vector<CMvDynamicFile*> ModifiedDynamicFiles(CMvProject& project) {
  std::vector<CMvDynamicFile*> files;
  for (MvPosition p = project.GetFirstDynamicFilePosition(); p;)
    if (CMvDynamicFile* file = project.GetNextDynamicFile(p); file->IsModified())
      files.push_back(file);
  return files;
}

}  // namespace

// ---- the project

winkit::DocTemplate& CMainFrame::ProjectTemplate(uint32_t resource) {
  if (winkit::DocTemplate* made = Template(resource)) return *made;
  auto made = std::make_unique<winkit::DocTemplate>(
      App(), resource, Text(resource), CMpjDoc::kClass, CChildFrame::kClass, CRexView::kClass);
  // Moving the unique_ptr does not move the template, so the reference stays good. heldTemplates_
  // owns it, and docTemplates_ holds the plain pointer by which the next call finds it.
  winkit::DocTemplate& kept = *made;
  heldTemplates_.push_back(std::move(made));
  docTemplates_[resource] = &kept;
  return kept;
}

// False means that the caller should stop: the user cancelled, the document could not be opened or
// the save did not go through. Having no project or nothing to save counts as success.
bool CMainFrame::SaveProject(bool ask) {
  CMvProject* project = GetProject();
  if (!project) return true;
  const bool modified = project->IsModified();
  bool fresh = false;  // a new workbench project
  uint32_t resource = kWorkbenchProjectTemplate;
  if (!GetWorkbenchProject()) {
    // Yes saves a new workbench project even when nothing was modified. No saves the project under
    // its own path, and only if it was modified.
    if (HasCSources(*project)) {
      const SString question =
          InsertArguments(LoadCoverText(kTextSaveProjectAs), {kAsWorkbenchProject});
      const int answer = winkit::AskMessage(App().Dialogs(), App().Title(), nub::ToUtf8(question),
                                            winkit::kYesNoCancel);
      if (answer == winkit::kIdCancel) return false;
      fresh = answer == winkit::kIdYes;
    }
    if (!fresh && !modified) return true;
    if (!fresh) resource = kOwnProjectTemplate;
  } else if (!modified) {
    return true;
  }
  const std::string path = fresh ? nub::ToUtf8(MakeProjectPath(kNewProjectName))
                                 : nub::ToUtf8(SString(project->GetPathName()));
  winkit::DocTemplate& kind = ProjectTemplate(resource);
  auto* document = dynamic_cast<CMpjDoc*>(kind.OpenDocumentFile(path, false));
  if (!document) return false;
  // The document was opened only for this save, so it is marked modified by hand. A cleared flag
  // afterwards then shows that it was written.
  document->SetModifiedFlag(true);
  document->SetApplication(app_);
  // A new project is saved without a second question, as the user has just said Yes to it.
  const bool answered = !ask || fresh ? document->DoSave(path) : document->SaveModified();
  // The two results differ: answered says that the caller may go on, written that the flag was
  // cleared too. Only the second leads to the broadcast.
  const bool written = answered && !document->IsModified();
  while (!kind.Documents().empty()) kind.Documents().front()->OnCloseDocument();
  if (written) {
    // Sent after the documents of the template are closed; CRexView refills its rows on it.
    CKvtMsg saved(kBroadcastProjectLoaded, KvtSender{this});
    BroadcastKvtMsg(kBroadcastProjectLoaded, saved);
  }
  return answered;
}

// ---- dynamic files

CRexDoc* CMainFrame::DynamicFileDocument(CMvDynamicFile& file, bool& opened) {
  // Set to true only for a document made here, which the caller must close again. One that already
  // shows the file is returned as it is.
  opened = false;
  winkit::DocTemplate* tests = Template(kTestsTemplate);
  if (!tests) return nullptr;
  for (const auto& open : tests->Documents())
    if (auto* shown = dynamic_cast<CRexDoc*>(open.get()); shown && shown->DynamicFile() == &file)
      return shown;
  // A document made for the save alone shows no window.
  auto* made = dynamic_cast<CRexDoc*>(
      tests->OpenDocumentFile(nub::ToUtf8(SString(file.GetPathName())), false));
  opened = made != nullptr;
  return made;
}

std::string CMainFrame::NewDynamicFilePath(const CMvDynamicFile& file) const {
  // A file named "t1" becomes "t1.dyn" in the project's test directory. A project must be loaded.
  SPathName path(GetProject()->testDirectory);
  path.AddPathElement((file.GetFileName() + u".dyn").c_str());
  return nub::ToUtf8(SString(path));
}

bool CMainFrame::SaveDynamicFile(CMvDynamicFile& file, bool askFirst) {
  bool opened = false;
  CRexDoc* document = DynamicFileDocument(file, opened);
  if (!document) return false;
  bool goOn = true;
  if (file.HasPseudoName()) {
    const std::string path = NewDynamicFilePath(file);
    // A file with a pseudo name is given a path in the test directory first, and then goes through
    // GuardedSave(true), as Save As does in CRexView.
    document->SetPathName(path);
    // Preset to Yes, so that without a question the file is saved.
    int answer = winkit::kIdYes;
    if (askFirst) {
      const std::string name = nub::ToUtf8(SString(SPathName(nub::FromUtf8(path)).GetTail()));
      answer = winkit::AskMessage(App().Dialogs(), App().Title(), "Save changes to " + name + "?",
                                  winkit::kYesNoCancel);
    }
    // No leaves the file unsaved and goes on.
    if (answer == winkit::kIdCancel) goOn = false;
    if (answer == winkit::kIdYes) goOn = document->GuardedSave(true);
  } else {
    document->SetPathName(nub::ToUtf8(SString(file.GetPathName())));
    // Set by hand because the document may have been opened just now, while the change is in the
    // file.
    document->SetModifiedFlag(true);
    goOn = askFirst ? document->SaveModified() : document->GuardedSave(false);
  }
  if (opened) {
    // Only a document opened here is closed; one the user has open stays. The result is already in
    // goOn, so the document is not needed after this.
    document->autoDelete = true;
    document->OnCloseDocument();
  }
  return goOn;
}

bool CMainFrame::SaveDynamicFiles() {
  CMvProject* project = GetProject();
  if (!project) return true;
  // Comes before the modified files are gathered and the project is saved, so that both see its
  // result. The project goes last and is not reached once a file is cancelled or fails.
  RegisterNewDynamicFiles(*project, GetWorkbenchProject());
  for (CMvDynamicFile* file : ModifiedDynamicFiles(*project))
    if (!SaveDynamicFile(*file, true)) return false;
  return SaveProject(true);
}

void CMainFrame::OnSaveProject() {
  CMvProject* project = GetProject();
  if (!project) return;
  RegisterNewDynamicFiles(*project, GetWorkbenchProject());
  // Saves changes without asking, though the question about a workbench project can still appear.
  SaveProject(false);
}

bool CMainFrame::OnSaveAll() {
  CMvProject* project = GetProject();
  if (!project) return false;
  // Goes out before the modified files are gathered, so that changes receivers make to the files
  // in response are still saved.
  CKvtMsg saving(kBroadcastSaving, KvtSender{this});
  BroadcastKvtMsg(kBroadcastSaving, saving);
  RegisterNewDynamicFiles(*project, GetWorkbenchProject());
  // The first failure stops: what follows keeps its changes.
  for (CMvDynamicFile* file : ModifiedDynamicFiles(*project))
    if (!SaveDynamicFile(*file, false)) return false;
  return SaveProject(false);
}
