// The application's own commands the frame routes: refreshing, expanding the project bar, the
// source and decision windows, the component and test view requests, importing a trace file
// into the selected test, and the support page.
#include <cstdint>
#include <string>
#include <vector>

#include "cover/helpers.h"
#include "cover/main_frame.h"
#include "mvdata/dynamicfile.h"
#include "mvdata/project.h"
#include "mvdata/test.h"
#include "nubbase/format.h"
#include "winkit/dialog_driver.h"
#include "winkit/document.h"

namespace {

constexpr uint32_t kSourceTemplate = 133;
constexpr uint32_t kDecisionTemplate = 134;
constexpr const char* kTracesTitle = "Open an execution traces file";
constexpr const char* kTracesFilter = "Traces files (*.trc)|*.trc||";
constexpr const char* kSupportTitle = "Morvane Support";

bool HasDocuments(const winkit::DocTemplate* docTemplate) {
  return docTemplate && !docTemplate->Documents().empty();
}

}  // namespace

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
  for (CMvMapObject* object : objects) {
    CCvwkSelMsg request(kBroadcastOpenView, ViewRequestCode(*object, testView), this);
    request.objects.push_back(object);
    BroadcastKvtMsg(kBroadcastOpenView, request);
  }
}

void CMainFrame::OnRefresh() {
  if (!ProjectOpen()) return;
  RefreshProjectCoverage();
  CKvtMsg refresh(kBroadcastRefresh, KvtSender{this});
  BroadcastKvtMsg(kBroadcastRefresh, refresh);
}

void CMainFrame::OnImportTraces() {
  if (!ProjectOpen()) return;
  const std::vector<CMvMapObject*> saved = app_->Selection();
  winkit::Question question = winkit::Question::Of(winkit::QuestionKind::kOpenFile, kTracesTitle);
  question.filter = kTracesFilter;
  question.mustExist = true;
  const std::optional<std::string> chosen = winkit::AskFile(App().Dialogs(), question);
  app_->Selection() = saved;
  if (!chosen || saved.empty() || saved.front()->GetKind() != mvkind::kTest) return;
  app_->ImportTraceFile(static_cast<CMvTest*>(saved.front()), *chosen);
}

bool CMainFrame::CanImportTraces() const {
  if (!ProjectOpen() || app_->IsRunning() || app_->Selection().empty()) return false;
  for (const CMvMapObject* object : app_->Selection())
    if (object->GetKind() != mvkind::kTest || static_cast<const CMvTest*>(object)->execStatus != -1)
      return false;
  return true;
}

void CMainFrame::InstallAppCommands() {
  const auto projectOpen = [this](winkit::CmdUI& ui) { ui.Enable(ProjectOpen()); };
  OnCommand(kCmdRefresh, [this](winkit::Command&) { OnRefresh(); });
  OnUpdate(kCmdRefresh, projectOpen);
  for (const auto& [id, level] : {std::pair{kCmdExpandFiles, 1}, std::pair{kCmdExpandAll, 2}}) {
    OnCommand(id, [this, level = level](winkit::Command&) {
      if (!ProjectOpen()) return;
      // The level travels as the first object word, as the project bar reads it.
      CKvtMsg expand(kBroadcastExpand, KvtSender{this});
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
    ui.SetCheck(HasDocuments(Template(kSourceTemplate)) ? 1 : 0);
  });
  OnCommand(kCmdDdpCoverage, [this](winkit::Command&) {
    if (ProjectOpen()) app_->ShowDecisions(false);
  });
  OnUpdate(kCmdDdpCoverage, [this](winkit::CmdUI& ui) {
    ui.Enable(ProjectOpen());
    ui.SetCheck(HasDocuments(Template(kDecisionTemplate)) ? 1 : 0);
  });
  OnCommand(kCmdComponent, [this](winkit::Command&) { RequestViews(false); });
  OnUpdate(kCmdComponent, [this](winkit::CmdUI& ui) {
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
  OnUpdate(kCmdOpen, [this](winkit::CmdUI& ui) {
    ui.Enable(ProjectOpen() && !app_->IsRunning() && !app_->IsBuilding());
  });
  OnCommand(CCoverApp::kCommandGo, [this](winkit::Command&) {
    if (app_) app_->OnGo();
  });
  OnUpdate(CCoverApp::kCommandGo, [this](winkit::CmdUI& ui) { ui.Enable(app_ && app_->CanGo()); });
  OnCommand(CCoverApp::kCommandBuild, [this](winkit::Command&) {
    if (app_) app_->OnBuild();
  });
  OnUpdate(CCoverApp::kCommandBuild,
           [this](winkit::CmdUI& ui) { ui.Enable(app_ && app_->CanBuild()); });
  for (uint32_t id = kCmdFirstRecentProject; id <= kCmdLastRecentProject; ++id) {
    const size_t index = id - kCmdFirstRecentProject;
    OnCommand(id, [this, index](winkit::Command&) {
      if (app_) app_->OpenRecentProject(index);
    });
    OnUpdate(id, [this, index](winkit::CmdUI& ui) {
      ui.Enable(app_ && index < app_->RecentProjects().Items().size() && !app_->IsRunning() &&
                !app_->IsBuilding());
    });
  }
  OnCommand(kCmdHelpIndex, [](winkit::Command&) {});
  OnUpdate(kCmdHelpIndex, [](winkit::CmdUI& ui) { ui.Enable(true); });
}

// ---- the Open dialog

namespace {

constexpr unsigned kTextNotLoadable = 61448;
constexpr const char* kTracesFilterEntry = "Test Execution Traces files (*.trc)|*.trc|";
constexpr const char* kAllFilesEntry = "All Files (*.*)|*.*|";

}  // namespace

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
  return filter + kTracesFilterEntry + kAllFilesEntry + "|";
}

void CMainFrame::OnOpenFiles() {
  if (!ProjectOpen()) return;
  winkit::Question question = winkit::Question::Of(winkit::QuestionKind::kOpenFile, "Open");
  question.text = nub::ToUtf8(app_->GetProject()->testDirectory);
  question.filter = OpenFilter();
  const std::vector<winkit::FileFilter> filters = winkit::ParseFileFilter(question.filter);
  if (!filters.empty() && !filters.front().patterns.empty())
    question.defaultSuffix = filters.front().patterns.front().substr(2);
  question.mustExist = true;
  question.multipleFiles = true;
  const winkit::Answer answer = App().Dialogs().Ask(question);
  if (answer.button != winkit::kIdOk) return;
  for (const std::string& path : answer.paths) OpenChosenFile(path);
  RefreshProjectCoverage();
  RefreshSpyBars();
}

void CMainFrame::OpenChosenFile(const std::string& path) {
  const SPathName name(nub::FromUtf8(path).c_str());
  CMvProject* project = GetProject();
  if (!project) return;
  if (IsDynFile(name)) {
    // The same file again replaces the copy the project has.
    CMvDynamicFile* known = project->FindDynamicFile(name.c_str());
    if (known && projectBar_) projectBar_->RemoveDynamicFile(known);
    CMvDynamicFile* file = ReadDynamicFile(*this, *project, name);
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
