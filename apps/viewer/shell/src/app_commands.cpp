// The commands of the session as a whole: the component windows of the Window menu, closing
// documents and windows, About, the support page, Print Setup and the recent lists.
#include <QCoreApplication>
#include <algorithm>
#include <array>
#include <memory>

#include "mvshell/app.h"
#include "mvshell/document.h"
#include "mvshell/environment.h"
#include "mvshell/main_frame.h"
#include "mvshell/message_bar.h"
#include "mvviewer/project.h"
#include "mvviewer/quality.h"
#include "mvviewer/workspace.h"
#include "winkit/cursors.h"
#include "winkit/frame.h"
#include "winkit/menu.h"

namespace mvshell {

namespace {

constexpr uint32_t kCmdSupportPage = 32783;
constexpr uint32_t kCmdAbout = 57664;
constexpr uint32_t kCmdDomain = 32774;
constexpr uint32_t kCmdFileClose = 59451;
constexpr uint32_t kCmdFileCloseAll = 59452;
constexpr uint32_t kCmdWindowCloseAll = 32773;
constexpr uint32_t kCmdPrintSetup = 57606;
constexpr uint32_t kCmdFirstRecentFile = 57616;
constexpr uint32_t kCmdFirstRecentProject = 40026;
constexpr const char* kSupportTitle = "Morvane Support Web Site";
constexpr const char* kSupportEntry = "SupportAddress";

// When a component window may open.
enum class WindowRule {
  kDocument,           // a current document
  kFunctionWorkspace,  // a current document of kind 1
  kCallRelations,      // a current document, and call relations or a class workspace
  kClassWorkspace,     // a current document of kind 2
  kCoverage,           // a current document of kind 1 and a test workspace
  kApplicationFactor,  // an application-level factor in the project's quality model
};

// One row describes one component window: the commands that open it, the template it comes from
// and the condition that enables them. InstallCommands builds the handlers from these rows, so a
// new window needs a row here and no handler of its own.
struct ComponentWindow {
  std::array<uint32_t, 2> ids;  // 0: no second id
  int templateRow;
  bool byKind;  // an existing window is reused only for the current document's kind
  WindowRule rule;
};

// Rows with two ids answer to both in the same way: 32634 and 50000 each open the relative call
// window under the same rule.
constexpr std::array<ComponentWindow, 8> kComponentWindows = {{
    {{32632, 0}, kTemplateInternalStructure, false, WindowRule::kFunctionWorkspace},
    {{32633, 0}, kTemplateSource, false, WindowRule::kDocument},
    {{32630, 0}, kTemplateMetricKiviat, false, WindowRule::kDocument},
    {{32631, 0}, kTemplateCriteriaKiviat, false, WindowRule::kDocument},
    {{32634, 50000}, kTemplateRelativeCall, true, WindowRule::kCallRelations},
    {{32791, 50001}, kTemplateRelativeUse, true, WindowRule::kClassWorkspace},
    {{32635, 0}, kTemplateCoverage, false, WindowRule::kCoverage},
    {{32641, 0}, kTemplateApplication, false, WindowRule::kApplicationFactor},
}};

constexpr int kFunctionKind = 1;
constexpr int kClassKind = 2;

bool HasActiveTests(const CViewerProject& project) {
  // The iterator is owned here and released on return. A null one counts as no tests.
  const std::unique_ptr<CIterator<CObject*>> tests(project.NewActiveTestIterator());
  return tests && tests->Count() > 0;
}

// False without a quality model, so the application window stays disabled for such a project.
bool HasApplicationFactor(const CViewerProject& project) {
  const CViewerQualityModel* quality = project.GetQualityModel();
  if (!quality) return false;
  const std::unique_ptr<CIterator<CFactorItem*>> factors(
      quality->NewFactorIterator(kScopeBitApplication));
  return factors && factors->Count() > 0;
}

bool WindowEnabled(const CEnvironment* env, WindowRule rule) {
  if (!env) return false;
  CMrvDocument* current = env->GetCurrentDocument();
  CEnvProject* project = env->GetCurrentProject();
  // Kind 0 means that there is no current document. The rules that compare with 1 or 2 then fail
  // without a null test of their own.
  const int kind = current ? current->GetKind() : 0;
  switch (rule) {
    case WindowRule::kDocument: return current != nullptr;
    case WindowRule::kFunctionWorkspace: return kind == kFunctionKind;
    case WindowRule::kCallRelations:
      // A class document is enough by itself. For another kind the project must exist and report
      // call relations.
      return current && (kind == kClassKind || (project && project->HasCallRelations() != 0));
    case WindowRule::kClassWorkspace: return kind == kClassKind;
    case WindowRule::kCoverage: return kind == kFunctionKind && project && HasActiveTests(*project);
    case WindowRule::kApplicationFactor: return project && HasApplicationFactor(*project);
  }
  return false;
}

}  // namespace

void CViewerApp::UpdateRecentFileMenu(winkit::Menu& menu) {
  recentFileItems_.Update(menu, recentFiles_);
}

void CViewerApp::UpdateRecentProjectMenu(winkit::Menu& menu) {
  // The fixed array is copied whole, empty slots included, so positions in the menu data match the
  // slots that the command ids select.
  recentProjectItems_.Update(menu, {recentProjects_.begin(), recentProjects_.end()});
}

// Called whenever a recent list changes. Without a frame or a shown menu there is nothing to bring
// up to date; otherwise both lists are rewritten before the bar is refreshed once.
void CViewerApp::ShowRecentLists() {
  winkit::MdiFrame* frame = MainFrame();
  winkit::Menu* menu = frame ? frame->ShownMenu() : nullptr;
  if (!menu) return;
  UpdateRecentFileMenu(*menu);
  UpdateRecentProjectMenu(*menu);
  frame->RefreshMenuBar();
}

std::string CViewerApp::SupportAddress() const {
  return GetProfile().GetString(kProfileKey, kSupportEntry).value_or("");
}

void CViewerApp::PumpPendingMessages() { QCoreApplication::processEvents(); }

// Replaces the contents of list instead of appending to it. The pointers are borrowed and hold
// only until the documents close, and those of the automation template are left out.
void CViewerApp::GetAllDocuments(std::vector<winkit::Document*>& list) const {
  list.clear();
  const winkit::DocTemplate* automation = GetTemplate(kTemplateAutomation);
  for (const auto& docTemplate : Templates()) {
    if (docTemplate.get() == automation) continue;
    for (const auto& document : docTemplate->Documents()) list.push_back(document.get());
  }
}

void CViewerApp::OpenComponentWindow(int row, bool byKind) {
  CViewerDocTemplate* docTemplate = GetTemplate(row);
  if (!docTemplate || !environment_) return;
  CMrvDocument* current = environment_->GetCurrentDocument();
  const int kind = current ? current->GetKind() : 0;
  // Without a kind to match, a relative window is never reused.
  const bool reuse = !byKind || kind != 0;
  // With byKind set and a current document of kind 2, only a window for kind 2 is looked for. With
  // byKind off, 0 is passed and the kind plays no part. With byKind set but no document, the
  // search is skipped and a new window opens.
  if (reuse &&
      environment_->ActivateExistingDocument(*docTemplate->documentClass, byKind ? kind : 0))
    return;
  // "compdoc" is a fixed name and not a path; AddToRecentFileList returns at once for it, which
  // keeps it out of the recent files.
  docTemplate->OpenDocumentFile(std::string("compdoc"), true);
}

void CViewerApp::CloseCurrentWorkspace() {
  const winkit::WaitCursor wait;
  if (!environment_) return;
  CWorkSpace* workspace = environment_->GetCurrentWorkspace();
  if (!workspace) return;
  // Closing one document may close others: each is looked for again before it closes.
  std::vector<CMrvDocument*> showing;
  // The documents are gathered first because closing changes the environment's own list.
  for (CMrvDocument* document : environment_->GetWorkspaceDocuments())
    if (document->GetWorkspace() == workspace) showing.push_back(document);
  for (CMrvDocument* document : showing) {
    const std::vector<CMrvDocument*> open = environment_->GetWorkspaceDocuments();
    // Only the pointer value is compared here, so a document that has already gone is not
    // dereferenced.
    if (std::find(open.begin(), open.end(), document) == open.end()) continue;
    // A refusal stops the whole operation. Documents closed before it stay closed, and the rest
    // remain open.
    if (!document->SaveModified()) return;
    document->OnCloseDocument();
  }
}

void CViewerApp::CloseProjectWindows() {
  const winkit::WaitCursor wait;
  // The environment decides first: when CloseProject returns false, the windows and the messages
  // stay as they are.
  if (!environment_ || !environment_->CloseProject(false)) return;
  CloseAllDocuments();
  if (auto* frame = dynamic_cast<CMrvMainFrame*>(MainFrame()); frame && frame->GetMessageBar())
    frame->GetMessageBar()->Clear();
}

void CViewerApp::CloseAllChildWindows() {
  // Closing goes on through Qt's deferred deletions; the active child is the next one only once
  // the closed one has gone.
  while (winkit::Document* document = GetActiveChildDocument()) {
    if (!document->SaveModified()) return;
    // Kept because the document may no longer exist after the close and so cannot be asked for its
    // id then.
    const winkit::ObjectTable::Id id = document->Id();
    document->OnCloseDocument();
    PumpPendingMessages();
    // If the id still leads to the document, the active child would be the same one again and the
    // loop would not end.
    if (Objects().FindAs<winkit::Document>(id) == document) return;  // it would not close
  }
}

// Runs in the constructor, before there is an environment. The handlers therefore look at
// environment_ when they are invoked and have to cope with null.
void CViewerApp::InstallCommands() {
  OnCommand(kCmdSupportPage,
            [this](winkit::Command&) { OpenHtmlDocument(SupportAddress(), kSupportTitle, false); });
  OnCommand(kCmdAbout, [this](winkit::Command&) {
    if (runAboutDialog) runAboutDialog();
  });
  OnCommand(kCmdDomain, [this](winkit::Command&) {
    if (environment_) environment_->OpenWorkspaceWindow();
  });
  OnUpdate(kCmdDomain, [this](winkit::CmdUI& ui) {
    ui.Enable(environment_ && environment_->GetCurrentProject() != nullptr);
  });
  for (const ComponentWindow& window : kComponentWindows) {
    for (const uint32_t id : window.ids) {
      if (id == 0) continue;
      // The row is copied into the handler, so the handler does not depend on the loop variable.
      OnCommand(id, [this, window](winkit::Command&) {
        OpenComponentWindow(window.templateRow, window.byKind);
      });
      OnUpdate(id, [this, window](winkit::CmdUI& ui) {
        ui.Enable(WindowEnabled(environment_.get(), window.rule));
      });
    }
  }
  OnCommand(kCmdFileClose, [this](winkit::Command&) { CloseCurrentWorkspace(); });
  OnUpdate(kCmdFileClose, [this](winkit::CmdUI& ui) {
    ui.Enable(environment_ && environment_->GetCurrentDocument() != nullptr);
  });
  OnCommand(kCmdFileCloseAll, [this](winkit::Command&) { CloseProjectWindows(); });
  OnUpdate(kCmdFileCloseAll, [this](winkit::CmdUI& ui) {
    ui.Enable(environment_ && environment_->GetCurrentProject() != nullptr);
  });
  OnCommand(kCmdWindowCloseAll, [this](winkit::Command&) { CloseAllChildWindows(); });
  OnUpdate(kCmdWindowCloseAll,
           [this](winkit::CmdUI& ui) { ui.Enable(GetActiveMDIChild() != nullptr); });
  OnCommand(kCmdPrintSetup, [this](winkit::Command&) {
    winkit::Question question =
        winkit::Question::Of(winkit::QuestionKind::kPageSetup, "Page Setup");
    // The dialog starts from the current settings, and they are replaced only when it is confirmed
    // with OK; cancelling changes nothing.
    question.page = pageSetup;
    const winkit::Answer answer = Dialogs().Ask(question);
    if (answer.button == winkit::kIdOk) pageSetup = answer.page;
  });
  // The range includes its last id, hence the minus 1. Id 57616 is slot 0 and 57617 is slot 1, in
  // the order of recentFiles_.
  OnCommandRange(kCmdFirstRecentFile, kCmdFirstRecentFile + kRecentCount - 1,
                 [this](winkit::Command& command) {
                   const std::size_t slot = command.Id() - kCmdFirstRecentFile;
                   // The file list grows and shrinks, so an id within the range can still lie past
                   // its end.
                   if (!environment_ || slot >= recentFiles_.size()) return;
                   // As the class library does, an entry that does not open leaves the list.
                   const std::string path = recentFiles_[slot];
                   // path is a copy, since erasing by a reference into the vector would compare
                   // with an element that moves during the erase.
                   if (environment_->OpenWorkspace(path, 0)) return;
                   std::erase(recentFiles_, path);
                   ShowRecentLists();
                 });
  OnUpdateRange(kCmdFirstRecentFile, kCmdFirstRecentFile + kRecentCount - 1,
                [this](winkit::CmdUI& ui) {
                  ui.Enable(ui.Id() - kCmdFirstRecentFile < recentFiles_.size());
                });
  OnCommandRange(kCmdFirstRecentProject, kCmdFirstRecentProject + kRecentCount - 1,
                 [this](winkit::Command& command) {
                   const std::size_t slot = command.Id() - kCmdFirstRecentProject;
                   // The project list has a fixed number of slots and the range has as many ids,
                   // so slot is within bounds. Unused slots are empty strings instead.
                   if (!environment_ || recentProjects_[slot].empty()) return;
                   const winkit::WaitCursor wait;
                   // Copied because opening the project shifts the slots, and a reference would
                   // then name another entry.
                   const std::string path = recentProjects_[slot];
                   environment_->OpenProject(path, true);  // which moves it to slot 0
                 });
  OnUpdateRange(kCmdFirstRecentProject, kCmdFirstRecentProject + kRecentCount - 1,
                [this](winkit::CmdUI& ui) {
                  // Enabled by content, not by position: an empty slot is disabled even if a later
                  // one is filled.
                  ui.Enable(!recentProjects_[ui.Id() - kCmdFirstRecentProject].empty());
                });
}

}  // namespace mvshell
