// The application's own commands the frame routes: refreshing, expanding the project bar, the
// source and decision windows, the component and test view requests, importing a trace file
// into the selected test, and the support page.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "cover/about_dlg.h"
#include "cover/helpers.h"
#include "cover/main_frame.h"
#include "cover/mcdc_frame.h"
#include "mvdata/dynamicfile.h"
#include "mvdata/project.h"
#include "mvdata/test.h"
#include "nubbase/format.h"
#include "winkit/app.h"
#include "winkit/dialog_driver.h"
#include "winkit/document.h"
#include "winkit/frame.h"
#include "winkit/menu.h"

namespace {

constexpr uint32_t kTestsTemplate = 129;
constexpr uint32_t kMcdcTemplate = 185;  // its document string is the window's title
// A filter is a run of label and pattern pairs, each part ended by a bar; one more bar ends the
// list, hence the double bar at the end.
constexpr const char* kProjectFilter = "Project Files (*.wkp)|*.wkp|All Files (*.*)|*.*||";
constexpr const char* kStaticFilter = "Static Analysis Results (*.sta)|*.sta|All Files (*.*)|*.*||";
constexpr const char* kTracesTitle = "Open an execution traces file";
constexpr const char* kTracesFilter = "Traces files (*.trc)|*.trc||";
constexpr const char* kSupportTitle = "Morvane Support";
constexpr const char* kRecentFileText = "Recent File";

}  // namespace

// testView matters for a project only: it asks for the tests view when true and the components
// view when false. A function gives kViewFunction either way, and a kind not named here falls back
// to the components view.
int ViewRequestCode(const CMvMapObject& object, bool testView) {
  switch (object.GetKind()) {
    case mvkind::kDynamicFile:
    case mvkind::kSourceFile: return kViewFile;
    case mvkind::kFunction:
    case mvkind::kMethod: return kViewFunction;
    case mvkind::kTest: return kViewTest;
    case mvkind::kProject: return testView ? kViewTests : kViewComponents;
    default: return kViewComponents;
  }
}

// app_ is used right after ProjectOpen(), here and in the handlers below, so ProjectOpen() has to
// be false whenever app_ is null.
bool CMainFrame::ProjectIdle() const {
  return ProjectOpen() && !app_->IsRunning() && !app_->IsBuilding();
}

// A project object passes whatever kinds are asked for. With kinds {kTest}, a selection of a
// project and a test gives true, a test and a function gives false, and an empty selection gives
// false.
bool CMainFrame::SelectionAllOf(std::initializer_list<int> kinds) const {
  if (!ProjectOpen() || app_->Selection().empty()) return false;
  for (const CMvMapObject* object : app_->Selection()) {
    bool one = object->GetKind() == mvkind::kProject;
    for (int kind : kinds) one = one || object->GetKind() == kind;
    if (!one) return false;
  }
  return true;
}

void CMainFrame::RequestViews(bool testView) {
  if (!app_) return;
  // The selection may change while the views answer.
  const std::vector<CMvMapObject*> objects = app_->Selection();
  // Each object gets a message of its own, since the request code depends on its kind: a test and
  // a function selected together send kViewTest and then kViewFunction.
  for (CMvMapObject* object : objects) {
    CCvwkSelMsg request(kBroadcastOpenView, ViewRequestCode(*object, testView), this);
    request.objects.push_back(object);
    BroadcastKvtMsg(kBroadcastOpenView, request);
  }
}

void CMainFrame::OnRefresh() {
  if (!ProjectOpen()) return;
  // The coverage is refreshed before the broadcast, because receivers reread their data when the
  // message arrives; the decision view, for one, refills its rows then.
  RefreshProjectCoverage();
  CKvtMsg refresh(kBroadcastRefresh, KvtSender{this});
  BroadcastKvtMsg(kBroadcastRefresh, refresh);
}

void CMainFrame::OnImportTraces() {
  if (!ProjectOpen()) return;
  // The selection is copied before the file dialog and put back after it, also on cancel, so the
  // import goes to the test that was selected when the command was given.
  const std::vector<CMvMapObject*> saved = app_->Selection();
  winkit::Question question = winkit::Question::Of(winkit::QuestionKind::kOpenFile, kTracesTitle);
  question.filter = kTracesFilter;
  question.mustExist = true;
  const std::optional<std::string> chosen = winkit::AskFile(App().Dialogs(), question);
  app_->Selection() = saved;
  // Only the first selected object receives the traces. Its kind has to be checked before the
  // static_cast below, which checks nothing itself.
  if (!chosen || saved.empty() || saved.front()->GetKind() != mvkind::kTest) return;
  app_->ImportTraceFile(static_cast<CMvTest*>(saved.front()), *chosen);
}

// Every selected object must be a test whose execStatus is -1; one that is not turns the command
// off. The kind is compared first because the cast to CMvTest is valid for tests only.
bool CMainFrame::CanImportTraces() const {
  if (!ProjectOpen() || app_->IsRunning() || app_->Selection().empty()) return false;
  for (const CMvMapObject* object : app_->Selection())
    if (object->GetKind() != mvkind::kTest || static_cast<const CMvTest*>(object)->execStatus != -1)
      return false;
  return true;
}

// Pairs most command ids with two handlers: OnCommand does the work and OnUpdate sets the enabled
// and checked state of the item. Several command handlers test the state again themselves instead
// of relying on the item being grayed. The handlers hold this, so they must not be called after
// the frame is gone.
void CMainFrame::InstallAppCommands() {
  const auto projectOpen = [this](winkit::CmdUI& ui) { ui.Enable(ProjectOpen()); };
  OnCommand(kCmdRefresh, [this](winkit::Command&) { OnRefresh(); });
  OnUpdate(kCmdRefresh, projectOpen);
  for (const auto& [id, level] : {std::pair{kCmdExpandFiles, 1}, std::pair{kCmdExpandAll, 2}}) {
    // The init capture copies the level into the lambda: the handler outlives the loop, and a
    // plain capture of a structured binding is not allowed before C++20.
    OnCommand(id, [this, level = level](winkit::Command&) {
      if (!ProjectOpen()) return;
      // The level travels as the first object word, as the project bar reads it.
      CKvtMsg expand(kBroadcastExpand, KvtSender{this});
      // This pointer is a number in disguise, 1 or 2, and not an address of an object. A receiver
      // of kBroadcastExpand must cast it back to an integer and must not dereference it.
      expand.objects.push_back(reinterpret_cast<CMvMapObject*>(static_cast<std::uintptr_t>(level)));
      BroadcastKvtMsg(kBroadcastExpand, expand);
    });
    OnUpdate(id, projectOpen);
  }
  OnCommand(kCmdSourceCode, [this](winkit::Command&) {
    if (ProjectOpen()) app_->ShowSource(SString(kSourceShowName), false);
  });
  OnUpdate(kCmdSourceCode, [this](winkit::CmdUI& ui) {
    ui.Enable(ProjectOpen());
    // The check mark follows the window's visibility, apart from whether the command is enabled.
    ui.SetCheck(FrameVisible(kSourceTemplate) ? 1 : 0);
  });
  OnCommand(kCmdDdpCoverage, [this](winkit::Command&) {
    if (ProjectOpen()) app_->ShowDecisions(false);
  });
  OnUpdate(kCmdDdpCoverage, [this](winkit::CmdUI& ui) {
    ui.Enable(ProjectOpen());
    ui.SetCheck(FrameVisible(kDecisionTemplate) ? 1 : 0);
  });
  OnCommand(kCmdComponent, [this](winkit::Command&) { RequestViews(false); });
  OnUpdate(kCmdComponent, [this](winkit::CmdUI& ui) {
    // A selected project enables this too, as SelectionAllOf lets it pass for any list of kinds.
    ui.Enable(SelectionAllOf({mvkind::kTest, mvkind::kSourceFile}));
  });
  OnCommand(kCmdTest, [this](winkit::Command&) { RequestViews(true); });
  OnUpdate(kCmdTest, [this](winkit::CmdUI& ui) {
    ui.Enable(SelectionAllOf({mvkind::kDynamicFile, mvkind::kFunction, mvkind::kMethod}));
  });
  OnCommand(kCmdImportTraces, [this](winkit::Command&) { OnImportTraces(); });
  OnUpdate(kCmdImportTraces, [this](winkit::CmdUI& ui) { ui.Enable(CanImportTraces()); });
  OnCommand(kCmdSupport, [this](winkit::Command&) {
    ShowAddress(nub::ToUtf8(LoadCoverText(kTextSupportAddress)), kSupportTitle);
  });
  OnUpdate(kCmdSupport, [](winkit::CmdUI& ui) { ui.Enable(true); });
  OnCommand(kCmdOpen, [this](winkit::Command&) { OnOpenFiles(); });
  OnUpdate(kCmdOpen, [this](winkit::CmdUI& ui) { ui.Enable(ProjectIdle()); });
  OnCommand(CCoverApp::kCommandGo, [this](winkit::Command&) {
    if (app_) app_->OnGo();
  });
  // app_ is tested first, so the item is simply disabled while the frame has no application
  // object.
  OnUpdate(CCoverApp::kCommandGo, [this](winkit::CmdUI& ui) { ui.Enable(app_ && app_->CanGo()); });
  OnCommand(CCoverApp::kCommandBuild, [this](winkit::Command&) {
    if (app_) app_->OnBuild();
  });
  OnUpdate(CCoverApp::kCommandBuild,
           [this](winkit::CmdUI& ui) { ui.Enable(app_ && app_->CanBuild()); });
  // The ids form one unbroken range, and the distance from the first is the place in the list:
  // kCmdFirstRecentProject + 2 opens entry 2, the third. The index is captured by value because
  // each id needs its own.
  for (uint32_t id = kCmdFirstRecentProject; id <= kCmdLastRecentProject; ++id) {
    const size_t index = id - kCmdFirstRecentProject;
    OnCommand(id, [this, index](winkit::Command&) {
      if (app_) app_->OpenRecentProject(index);
    });
    OnUpdate(id, [this, index](winkit::CmdUI& ui) {
      // The list is measured at each update, not when the handlers are installed, so entries added
      // later become enabled without new handlers.
      ui.Enable(app_ && index < app_->RecentProjects().Items().size() && !app_->IsRunning() &&
                !app_->IsBuilding());
    });
  }
  const auto projectIdle = [this](winkit::CmdUI& ui) { ui.Enable(ProjectIdle()); };
  OnCommand(kCmdSaveProject, [this](winkit::Command&) { OnSaveProject(); });
  OnUpdate(kCmdSaveProject, projectIdle);
  OnCommand(kCmdCloseProject, [this](winkit::Command&) {
    // The idle test is made here as well as in the update handler, so a project is not closed
    // under a run or a build.
    if (ProjectIdle()) app_->CloseProject();
  });
  OnUpdate(kCmdCloseProject, projectIdle);
  OnCommand(kCmdSaveAll, [this](winkit::Command&) { OnSaveAll(); });
  OnUpdate(kCmdSaveAll, projectOpen);
  OnCommand(kCmdNew, [this](winkit::Command&) {
    // Template() can return null, so the result is tested before use. No path is passed, which
    // asks the template for a new document.
    if (winkit::DocTemplate* tests = Template(kTestsTemplate); tests && ProjectOpen())
      tests->OpenDocumentFile(std::nullopt);
  });
  OnUpdate(kCmdNew, projectIdle);
  OnCommand(kCmdOpenProject, [this](winkit::Command&) { OnOpenProject(); });
  OnUpdate(kCmdOpenProject, [this](winkit::CmdUI& ui) {
    // Unlike projectIdle, this does not ask for an open project, so a first one can be opened from
    // an empty frame; only a run or a build blocks it.
    ui.Enable(!app_ || (!app_->IsRunning() && !app_->IsBuilding()));
  });
  OnCommand(kCmdClose, [this](winkit::Command&) { OnClose(); });
  OnCommand(kCmdCloseAll, [this](winkit::Command&) { CloseDocumentsAndMcdcWindow(); });
  // Both items share one condition, and AnyDocumentOpen counts the MC/DC window too, so they stay
  // enabled when it is the last one open.
  for (uint32_t id : {kCmdClose, kCmdCloseAll})
    OnUpdate(id, [this](winkit::CmdUI& ui) { ui.Enable(AnyDocumentOpen()); });
  OnCommand(kCmdMcdcWindow, [this](winkit::Command&) { ToggleMcdcWindow(); });
  OnUpdate(kCmdMcdcWindow, [this](winkit::CmdUI& ui) {
    // Enabling depends on the data and the check mark on visibility: a window that exists but is
    // hidden shows no check.
    ui.Enable(HasMcdcData());
    ui.SetCheck(mcdcFrame && mcdcFrame->isVisible() ? 1 : 0);
  });
  OnCommand(kCmdInsertFiles, [this](winkit::Command&) { OnInsertFiles(); });
  OnUpdate(kCmdInsertFiles, projectIdle);
  // Ids map to list places as for the recent projects, but here the text of the item is set at
  // each update as well.
  for (uint32_t id = kCmdFirstRecentFile; id <= kCmdLastRecentFile; ++id) {
    const size_t index = id - kCmdFirstRecentFile;
    OnCommand(id, [this, index](winkit::Command&) { OpenRecentFile(index); });
    OnUpdate(id, [this, index](winkit::CmdUI& ui) { UpdateRecentFile(ui, index); });
  }
  OnCommand(kCmdAbout, [this](winkit::Command&) {
    CCoverAboutDlg about(App(), this);
    about.DoModal();
  });
  OnUpdate(kCmdAbout, [](winkit::CmdUI& ui) { ui.Enable(true); });
  OnCommand(kCmdHelpIndex, [](winkit::Command&) {});
  OnUpdate(kCmdHelpIndex, [](winkit::CmdUI& ui) { ui.Enable(true); });
}

// ---- the Open dialog

namespace {

constexpr unsigned kTextNotLoadable = 61448;
constexpr const char* kTracesFilterEntry = "Test Execution Traces files (*.trc)|*.trc|";
constexpr const char* kAllFilesEntry = "All Files (*.*)|*.*|";

}  // namespace

// Each registered template with both a filter name and a suffix adds one pair: the name "Results"
// and the suffix ".abc" would add "Results|*.abc|". Templates lacking either string are left out,
// and so is the .sta one. The traces and all-files entries always follow.
std::string CMainFrame::OpenFilter() const {
  std::string filter;
  for (const auto& registered : App().Templates()) {
    std::string name;
    std::string suffix;
    if (!registered->GetDocString(name, winkit::DocTemplate::kFilterName) ||
        !registered->GetDocString(suffix, winkit::DocTemplate::kFilterExt) || suffix == ".sta")
      continue;
    filter += name + "|*" + suffix + "|";
  }
  // The entries already end in a bar; the extra one closes the list.
  return filter + kTracesFilterEntry + kAllFilesEntry + "|";
}

void CMainFrame::OnOpenFiles() {
  if (!ProjectOpen()) return;
  winkit::Question question = winkit::Question::Of(winkit::QuestionKind::kOpenFile, "Open");
  question.text = nub::ToUtf8(app_->GetProject()->testDirectory);
  question.filter = OpenFilter();
  const std::vector<winkit::FileFilter> filters = winkit::ParseFileFilter(question.filter);
  // The first filter sets the default suffix. Dropping the two characters "*." turns a pattern
  // such as "*.abc" into "abc".
  if (!filters.empty() && !filters.front().patterns.empty())
    question.defaultSuffix = filters.front().patterns.front().substr(2);
  question.mustExist = true;
  question.multipleFiles = true;
  const winkit::Answer answer = App().Dialogs().Ask(question);
  if (answer.button != winkit::kIdOk) return;
  // The files are opened one by one in the order of the answer, and the coverage and spy bars are
  // refreshed once after the last of them.
  for (const std::string& path : answer.paths) OpenChosenFile(path);
  RefreshProjectCoverage();
  RefreshSpyBars();
}

// Sorts a chosen file by its type: a dynamic file is read into the project, a trace file goes to
// the application's document opening, and anything else only adds a message.
void CMainFrame::OpenChosenFile(const std::string& path) {
  const SPathName name(nub::FromUtf8(path).c_str());
  CMvProject* project = GetProject();
  if (!project) return;
  if (IsDynFile(name)) {
    // The same file again replaces the copy the project has.
    CMvDynamicFile* known = project->FindDynamicFile(name.c_str());
    // The old copy has to leave the project bar before the file is read again.
    if (known && projectBar_) projectBar_->RemoveDynamicFile(known);
    // From here on known serves only as a yes or no answer; it must not be dereferenced, as its
    // object has been handed over for removal.
    CMvDynamicFile* file = ReadDynamicFile(*this, *project, name);
    // A failed read ends here without a broadcast, so views are not told of a load that did not
    // happen.
    if (!file) return;
    if (!known) file->SetAdded();
    CKvtMsg loaded(kBroadcastProjectLoaded, KvtSender{this});
    BroadcastKvtMsg(kBroadcastProjectLoaded, loaded);
  } else if (IsTrcFile(name)) {
    app_->OpenDocumentFile(path);
  } else {
    AddMessage(LoadCoverText(kTextNotLoadable));
  }
}

// ---- projects, closing, the MC/DC window, static results

void CMainFrame::OnOpenProject() {
  if (!app_) return;
  winkit::Question question = winkit::Question::Of(winkit::QuestionKind::kOpenFile, "Open");
  question.filter = kProjectFilter;
  question.defaultSuffix = ".wkp";
  const std::optional<std::string> chosen = winkit::AskFile(App().Dialogs(), question);
  // The path enters the recent list only after the project has loaded, so a cancelled or failed
  // opening leaves the list as it was.
  if (chosen && app_->LoadProject(*chosen)) app_->AddToRecentProjects(*chosen);
}

// Looks in three places: the MC/DC frame, the application's documents, and the documents of the
// templates this frame holds itself.
bool CMainFrame::AnyDocumentOpen() const {
  if (mcdcFrame || !App().AllDocuments().empty()) return true;
  for (const auto& held : heldTemplates_)
    if (!held->Documents().empty()) return true;
  return false;
}

void CMainFrame::OnClose() {
  // The MC/DC window goes first, even when another child window is active, and the return keeps
  // one command from closing two windows.
  if (mcdcFrame) {
    CloseMcdcWindow();
    return;
  }
  // What the class library's documents do themselves: the active one closes after its question.
  winkit::ChildFrame* active = MDIGetActive();
  winkit::View* view = active ? active->GetActiveView() : nullptr;
  winkit::Document* document = view ? view->GetDocument() : nullptr;
  // SaveModified can refuse, for instance when the user cancels its question; the document then
  // stays open.
  if (document && document->SaveModified()) document->OnCloseDocument();
}

void CMainFrame::CloseMcdcWindow() {
  if (!mcdcFrame) return;
  winkit::View* view = mcdcFrame->GetActiveView();
  if (winkit::Document* document = view ? view->GetDocument() : nullptr)
    document->OnCloseDocument();
  // The frame goes with the next events; it no longer counts as open.
  mcdcFrame = nullptr;
}

// The first call creates the window and later calls only show or hide it, which keeps its
// contents. The data test comes after the toggle, so an existing window can still be hidden when
// there is no data.
void CMainFrame::ToggleMcdcWindow() {
  if (mcdcFrame) {
    mcdcFrame->setVisible(!mcdcFrame->isVisible());
    return;
  }
  if (!HasMcdcData()) return;
  winkit::DocTemplate* window = Template(kMcdcTemplate);
  if (!window) {
    auto made = std::make_unique<winkit::DocTemplate>(App(), kMcdcTemplate, Text(kMcdcTemplate),
                                                      CMcdcDocument::kClass, CFullMcdcView::kClass,
                                                      CExpBoolView::kClass);
    // The raw pointer is taken before the unique_ptr moves away. heldTemplates_ owns the template,
    // and docTemplates_ only refers to it, which also brings its menu into UpdateRecentMenus.
    window = made.get();
    heldTemplates_.push_back(std::move(made));
    docTemplates_[kMcdcTemplate] = window;
  }
  if (winkit::Document* document = window->OpenDocumentFile(std::nullopt))
    document->SetTitle(Text(CFullMcdcView::kTextCaption));
}

void CMainFrame::OnInsertFiles() {
  if (!ProjectOpen()) return;
  winkit::Question question = winkit::Question::Of(winkit::QuestionKind::kOpenFile, "Open");
  question.filter = kStaticFilter;
  question.defaultSuffix = ".sta";
  question.mustExist = true;
  question.multipleFiles = true;
  if (App().Dialogs().Ask(question).button != winkit::kIdOk) return;
  // What inserting static results should do is not settled: the files are not added.
  RefreshProjectCoverage();
  RefreshSpyBars();
  CKvtMsg added(kBroadcastObjectsAdded, KvtSender{this});
  BroadcastKvtMsg(kBroadcastObjectsAdded, added);
}

// ---- recent files

void CMainFrame::UpdateRecentFile(winkit::CmdUI& ui, size_t index) const {
  // Without app_ the reference binds to an empty temporary, whose life it extends to the end of
  // the function. The size is then 0 and the branch below handles it.
  const std::vector<std::string>& files =
      app_ ? app_->RecentFiles().Items() : std::vector<std::string>{};
  // Without a project the menu offers none: its first place says so, disabled.
  if (!ProjectOpen() || index >= files.size()) {
    if (index == 0) ui.SetText(kRecentFileText);
    ui.Enable(false);
    return;
  }
  // The first entry reads "&1 name": places shown count from 1, and the ampersand makes the digit
  // the access key.
  ui.SetText("&" + std::to_string(index + 1) + " " + app_->RecentFiles().DisplayName(index));
  const bool busy = app_->IsRunning() || app_->IsBuilding();
  // The recent files can include project files. During a run or a build those are disabled, while
  // other files can still be opened.
  ui.Enable(!busy || !IsProjectFile(SPathName(nub::FromUtf8(files[index]).c_str())));
}

// Puts the current recent lists into the main menu and into the menu of each document template,
// then redraws the menu bar only if something differs.
void CMainFrame::UpdateRecentMenus() {
  if (!app_) return;
  // Without a project the recent files show only their grayed place.
  std::vector<std::string> files;
  if (ProjectOpen())
    for (size_t i = 0; i < app_->RecentFiles().Items().size(); ++i)
      files.push_back(app_->RecentFiles().DisplayName(i));
  std::vector<std::string> projects;
  for (size_t i = 0; i < app_->RecentProjects().Items().size(); ++i)
    projects.push_back(app_->RecentProjects().DisplayName(i));
  std::vector<uint32_t> menus = {mainMenu_};
  // Templates may share a menu, so an id is added only once and each menu is updated once per
  // call.
  for (const auto& [resource, docTemplate] : docTemplates_)
    if (std::find(menus.begin(), menus.end(), docTemplate->menuId) == menus.end())
      menus.push_back(docTemplate->menuId);
  bool changed = false;
  for (uint32_t id : menus) {
    winkit::Menu* menu = App().Menus().FindMenu(id);
    if (!menu) continue;
    // The menu's dump before and after the updates shows whether they changed it; one changed menu
    // is enough to set the flag.
    const std::string before = winkit::DumpMenu(*menu);
    recentFileItems_.Update(*menu, files);
    recentProjectItems_.Update(*menu, projects);
    changed |= winkit::DumpMenu(*menu) != before;
  }
  if (changed) RefreshMenuBar();
}

void CMainFrame::OpenRecentFile(size_t index) {
  // The index comes from a menu id and the list may have become shorter, so it is checked again.
  if (!ProjectOpen() || index >= app_->RecentFiles().Items().size()) return;
  // Opening may change the list: the path is copied first.
  const std::string path = app_->RecentFiles().Items()[index];
  app_->OpenDocumentFile(path);
}
