// The session object and start-up over a real project: the analyzer's results for the sample
// sources, named by a project file and loaded through the API root.
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "mvdata/apibase.h"
#include "mvshell/app.h"
#include "mvshell/environment.h"
#include "mvshell/main_frame.h"
#include "mvshell/paths.h"
#include "mvviewer/quality.h"
#include "mvviewer/text.h"
#include "mvviewer/workspace.h"
#include "nubbase/format.h"
#include "shell_env.h"

namespace mvshell_test {
namespace {

namespace fs = std::filesystem;
using namespace mvshell;

// Runs the shell's session object and its start-up against a project of real analyzer results. The
// project is written once for the whole suite, and its path and that of an upper-case copy stay in
// static strings shared by the tests; when there are no results, SetUp skips each test. A typical
// test calls OpenSession for an application of its own, opens the project through the environment,
// and then reads documents, messages and recent lists. Answers to dialogs are queued with
// dialogs_.Expect before the step that asks, because the question comes up inside that call.
class Session : public ShellTest {
 protected:
  // gtest calls this once, before the first test of the suite. The folder is therefore separate
  // from scratch_, which the tests use for files of their own.
  static void SetUpTestSuite() {
    dir_ = new mrv::test::ScratchDir("mvviewshell_project");
    std::vector<std::string> sources;
    // The iterator does not enter subfolders and promises no order, so the tests must not rely on
    // which source comes first.
    for (const auto& entry : fs::directory_iterator(fs::path(MRV_SOURCE_DIR) / "examples"))
      if (entry.path().extension() == ".c") sources.push_back(entry.path().string());
    project_ = WriteAnalyzedProject(*dir_, sources);
    // The same content under a second path. It serves as another project to switch to and shows
    // that an upper-case suffix is accepted at start-up.
    if (!project_.empty()) upper_ = dir_->Write("DEMO.AVP", mrv::test::ReadFile(project_));
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  void SetUp() override {
    // The skip leaves SetUp at once, so the bin path is not set, but gtest still calls TearDown.
    if (project_.empty()) GTEST_SKIP() << "no analyzer results";
    CMvApiBase::m_BinPath =
        SPathName(nub::FromUtf8(std::string(MRV_INSTALL_DIR) + "/bin/x").c_str());
  }
  // The bin path is a static member and would otherwise carry over into tests that follow in the
  // same process.
  void TearDown() override { CMvApiBase::m_BinPath = SPathName(); }

  mvshell::CEnvironment& OpenSession() {
    MakeApp();
    return *app_->GetEnvironment();
  }
  // Compares whole lines, so the expected text must be complete. Neither the position nor the
  // number of such lines matters.
  bool Shown(const std::string& line) const {
    const auto& lines = app_->GetEnvironment()->MessageLines();
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::wstring& shown) { return Narrow(shown) == line; });
  }
  // Takes the count from the current project, so a project must be open when this is called.
  std::string Loaded() const {
    return "+ loaded " +
           std::to_string(app_->GetEnvironment()->GetCurrentProject()->GetFunctionCount()) +
           " function(s)";
  }
  // The workspace written to a file of the scratch folder under its own name, kept; its path, or
  // empty when it cannot be written.
  std::string SaveAs(CWorkSpace& workspace, const std::string& fileName) const {
    const std::string file = scratch_ / fileName;
    const std::wstring name = workspace.GetName();
    // Save writes to the path that the title holds, so the title becomes the file path for the
    // call and is set back whether or not the save succeeds.
    workspace.SetTitle(mvviewer::FromModel(nub::FromUtf8(file)));
    const int saved = workspace.Save();
    workspace.SetTitle(name);
    return saved == 1 ? file : std::string();
  }
  // The iterator is a new object owned by the caller, hence the unique_ptr.
  std::size_t WorkspaceCount() const {
    std::unique_ptr<CIterator<CWorkSpace*>> all(
        app_->GetEnvironment()->GetCurrentProject()->NewWorkspaceIterator());
    return static_cast<std::size_t>(all->Count());
  }

  static inline mrv::test::ScratchDir* dir_ = nullptr;
  static inline std::string project_;
  static inline std::string upper_;
};

TEST_F(Session, AProjectWithoutWorkspacesOpensWithOneFunctionWorkspace) {
  mvshell::CEnvironment& env = OpenSession();
  ASSERT_TRUE(env.OpenProject(project_, true));
  CEnvProject* project = env.GetCurrentProject();
  ASSERT_NE(project, nullptr);
  EXPECT_GT(project->GetFunctionCount(), 0);
  EXPECT_TRUE(Shown("+ loading project:"));
  EXPECT_TRUE(Shown(Loaded()));
  EXPECT_TRUE(Shown("+ loaded 0 class(es)"));
  ASSERT_EQ(WorkspaceCount(), 1u);
  const std::vector<CMrvDocument*> documents = env.GetWorkspaceDocuments();
  ASSERT_EQ(documents.size(), 1u);
  CWorkSpace* workspace = documents.front()->GetWorkspace();
  ASSERT_NE(workspace, nullptr);
  EXPECT_EQ(workspace->GetKind(), kWorkspaceKindFunction);
  // The workspace made on opening covers the whole project, with one component for each loaded
  // function.
  EXPECT_EQ(workspace->GetComponentCount(), project->GetFunctionCount());
  EXPECT_EQ(Narrow(workspace->GetName()), documents.front()->GetTitleText());
  EXPECT_EQ(app_->RecentProjects()[0], project_);
}

TEST_F(Session, ALongPathIsShortenedInTheTitleAndAFailedLoadSaysSo) {
  mvshell::CEnvironment& env = OpenSession();
  const std::string path = "/nowhere/abcdefghij/klmnopqrstu.wkp";  // 35 characters
  EXPECT_FALSE(env.OpenProject(path, true));
  // The title is set although the load fails. Of the 35 characters the first 11 and the last 16
  // remain around the three dots, 30 in all.
  EXPECT_EQ(app_->MainFrame()->windowTitle().toStdString(),
            "/nowhere/ab.../klmnopqrstu.wkp - Morvane Viewer");
  EXPECT_TRUE(Shown("EPRJ0001 : project load error"));
  EXPECT_EQ(env.GetCurrentProject(), nullptr);
  const std::string thirtyOne = "/nowhere/abcdefghij/klmnopq.wkp";
  ASSERT_EQ(thirtyOne.size(), 31u);
  // One character over the limit is enough to shorten the path. Only the title matters here, so
  // the result of the call is ignored.
  env.OpenProject(thirtyOne, true);
  EXPECT_EQ(app_->MainFrame()->windowTitle().toStdString(),
            "/nowhere/ab...ghij/klmnopq.wkp - Morvane Viewer");
}

TEST_F(Session, CancelOnAnUnsavedWorkspaceKeepsTheProject) {
  mvshell::CEnvironment& env = OpenSession();
  ASSERT_TRUE(env.OpenProject(project_, true));
  CEnvProject* before = env.GetCurrentProject();
  // The flag is what makes the next OpenProject ask. The answer has to be queued before that call,
  // as the question is put while it runs.
  env.GetWorkspaceDocuments().front()->SetModifiedFlag();
  dialogs_.Expect(winkit::QuestionKind::kMessage, "Viewer",
                  winkit::Answer::Button(winkit::kIdCancel));
  EXPECT_FALSE(env.OpenProject(upper_, true));
  EXPECT_EQ(env.GetCurrentProject(), before);
  EXPECT_EQ(env.GetWorkspaceDocuments().size(), 1u);
  // The first opening had written its loading lines. They are gone after the cancelled one, and no
  // new ones took their place because the load never began.
  EXPECT_TRUE(env.MessageLines().empty());
  // Cleared so that closing at the end of the test finds no unsaved workspace to ask about.
  env.GetWorkspaceDocuments().front()->SetModifiedFlag(false);
}

TEST_F(Session, WorkspaceFilesOpenOnceAndOnlyOnTheirOwnProject) {
  mvshell::CEnvironment& env = OpenSession();
  ASSERT_TRUE(env.OpenProject(project_, true));
  CWorkSpace* untitled = env.GetWorkspaceDocuments().front()->GetWorkspace();
  // SaveAs puts the old name back, so the open workspace does not count as this file and opening
  // the file below adds a second workspace.
  const std::string file = SaveAs(*untitled, "functions.mws");
  ASSERT_FALSE(file.empty());

  ASSERT_TRUE(env.OpenWorkspace(file, 0));
  EXPECT_EQ(WorkspaceCount(), 2u);
  EXPECT_EQ(env.GetWorkspaceDocuments().size(), 2u);
  CWorkSpace* opened = env.GetOpeningWorkspace();
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(Narrow(opened->GetName()), file);
  // Again, in other letters: the workspace it is becomes current, nothing more opens.
  env.SetCurrentWorkspace(untitled);
  std::string other = file;
  other.replace(other.size() - 3, 3, "MWS");
  // On a file system that tells case apart, the other spelling needs a file of its own to be
  // opened.
  fs::copy_file(file, other);
  ASSERT_TRUE(env.OpenWorkspace(other, 0));
  // The current workspace had been switched to the untitled one, so finding the first opened one
  // here shows that the call changed it back. Workspace paths are thus matched without regard to
  // case.
  EXPECT_EQ(env.GetOpeningWorkspace(), opened);
  EXPECT_EQ(WorkspaceCount(), 2u);

  // A file made on the project's path in other letters belongs to another project.
  std::string text = mrv::test::ReadFile(file);
  std::string changed = project_;
  // Changes only the four characters before the four-character suffix, so the path keeps its
  // length and differs in case alone.
  changed.replace(changed.size() - 8, 4, "DEMO");
  // Each search starts again from the beginning. The loop ends because the new path, being in
  // other letters, no longer contains the old one.
  for (std::size_t at = text.find(project_); at != std::string::npos; at = text.find(project_))
    text.replace(at, project_.size(), changed);
  const std::string foreign = scratch_.Write("foreign.mws", text);
  // Leaves only the lines of the next call for Shown to find.
  env.ClearMessages();
  // The call returns true even though the workspace is refused; the refusal shows in the message
  // and in the unchanged count. Unlike workspace paths, project paths are compared with their
  // case.
  EXPECT_TRUE(env.OpenWorkspace(foreign, 0));
  EXPECT_TRUE(Shown("EDOM0006: Current project differs from the project of the new domain."));
  EXPECT_EQ(WorkspaceCount(), 2u);
  // Neither suffix: nothing is opened.
  EXPECT_FALSE(env.OpenWorkspace(scratch_.Write("w.txt", ""), 0));
}

// File menu item 40026 + i opens slot i's project, which moves first; a project that does not
// open leaves the list as it was. A recent workspace file opens from its item.
TEST_F(Session, RecentProjectsAndFilesOpenFromTheirItems) {
  mvshell::CEnvironment& env = OpenSession();
  const std::string missing = scratch_ / "gone.avp";
  app_->AddRecentProject(project_);
  // The newest entry goes to slot 0, so the missing project is there and the real one moves to
  // slot 1.
  app_->AddRecentProject(missing);
  ASSERT_EQ(app_->RecentProjects()[1], project_);
  // 40026 + 1, the item of slot 1, which holds the real project.
  app_->SendCommand(40027);
  ASSERT_NE(env.GetCurrentProject(), nullptr);
  EXPECT_GT(env.GetCurrentProject()->GetFunctionCount(), 0);
  EXPECT_EQ(app_->RecentProjects()[0], project_);
  EXPECT_EQ(app_->RecentProjects()[1], missing);
  // The same command now means the missing project, since the successful opening swapped the two
  // slots.
  app_->SendCommand(40027);
  EXPECT_EQ(app_->RecentProjects()[0], project_);
  EXPECT_EQ(app_->RecentProjects()[1], missing);

  // The steps below need a loaded project, so it is opened again after the failed try.
  ASSERT_TRUE(env.OpenProject(project_, true));
  CWorkSpace* untitled = env.GetWorkspaceDocuments().front()->GetWorkspace();
  const std::string file = SaveAs(*untitled, "functions.mws");
  ASSERT_FALSE(file.empty());
  app_->AddToRecentFileList(file);
  // Opens the first recent file. The workspace comes in beside the untitled one, which makes two,
  // and the list still holds the file once.
  app_->SendCommand(57616);
  EXPECT_EQ(WorkspaceCount(), 2u);
  EXPECT_EQ(Narrow(env.GetOpeningWorkspace()->GetName()), file);
  EXPECT_EQ(app_->RecentFiles(), std::vector<std::string>{file});
}

TEST_F(Session, UndoListsKeepTheFiveNewestSnapshots) {
  mvshell::CEnvironment& env = OpenSession();
  ASSERT_TRUE(env.OpenProject(project_, true));
  CMrvDocument* document = env.GetWorkspaceDocuments().front();
  // Undo lists are kept for each workspace, so the current document decides which list PushUndo
  // and Undo work on.
  env.SetCurrentDocument(document);
  std::vector<std::string> restored;
  // PushUndo calls the maker for a fresh snapshot, which adds its description to restored when it
  // is undone. Both hold a reference to that local vector, so they may run only while this test
  // body does.
  env.SetSnapshotMaker([&] {
    return std::make_unique<StepSnapshot>(
        [&restored](const std::string& description) { restored.push_back(description); });
  });
  // Six pushes into a list of five: "edit 1", the oldest, is dropped and never restored.
  for (int i = 1; i <= 6; ++i) env.PushUndo("edit " + std::to_string(i));
  EXPECT_EQ(env.GetUndoCount(document->GetWorkspace()), 5u);
  std::string text;
  ASSERT_TRUE(env.GetUndoDescription(text));
  EXPECT_EQ(text, "edit 6");
  for (int i = 0; i < 6; ++i) env.Undo();  // the sixth finds nothing
  EXPECT_EQ(restored, (std::vector<std::string>{"edit 6", "edit 5", "edit 4", "edit 3", "edit 2"}));
  EXPECT_FALSE(env.GetUndoDescription(text));
  // When nothing is left to undo the text is emptied; it does not keep the "edit 6" from the
  // earlier call.
  EXPECT_EQ(text, "");
}

TEST_F(Session, ClassWorkspacesTranslateCommandIds) {
  mvshell::CEnvironment& env = OpenSession();
  ASSERT_TRUE(env.OpenProject(project_, true));
  // Built directly on the stack, without a document: the translation looks at the workspace passed
  // in, not at the current one.
  CWorkSpace classes(env.GetCurrentProject(), kWorkspaceKindClass);
  CWorkSpace* functions = env.GetWorkspaceDocuments().front()->GetWorkspace();
  const struct {
    uint32_t id;
    uint32_t inClasses;
  } rows[] = {{32812, 32823}, {156, 160},     {32407, 32412},
              {32634, 50000}, {32832, 32838}, {57600, 57600}};
  for (const auto& row : rows) {
    // An id without a translation, such as 57600, comes back unchanged. For a function workspace
    // every id in the rows does.
    EXPECT_EQ(env.TranslateCommandId(row.id, &classes), row.inClasses) << row.id;
    EXPECT_EQ(env.TranslateCommandId(row.id, functions), row.id) << row.id;
  }
  EXPECT_EQ(CommandTranslations().size(), 21u);
}

TEST_F(Session, TheMetricsAndRenamingFilesAreInstallationSettings) {
  MakeApp(false);
  app_->CreateEnvironment();
  // The setting is a relative path, resolved against the folder of the binaries and not the
  // working directory.
  EXPECT_EQ(nub::ToUtf8(CMvApiBase::m_AliPath.c_str()),
            (fs::path(BinDir()) / "../ref/default.ref").lexically_normal().string());
  // The old application goes first, so that the next one starts from the rewritten settings file.
  app_.reset();
  for (const char* missing : {"MetricsFile", "RenFile"}) {
    std::string machine =
        "[Software\\Harlund\\Morvane\\6.6\\Ref]\nMetricsFile=../ref/default.ref\n"
        "[Software\\Harlund\\Morvane\\6.6\\Compatibilities]\nRenFile=../ref/names.ren\n";
    // Spoils the first letter of one key, for example "XetricsFile", so that this setting is
    // missing while the other stays intact.
    machine.replace(machine.find(missing), 1, "X");
    scratch_.Write("machine.ini", machine);
    MakeApp(false);
    try {
      app_->CreateEnvironment();
      // Reached only when no exception was thrown; it names the setting whose absence went
      // unnoticed.
      ADD_FAILURE() << missing;
    } catch (const CMrvException& error) {
      EXPECT_EQ(error.GetRecord().GetCode(), 9501);
    }
    // The failure that CreateEnvironment throws is caught during start-up: InitInstance returns
    // kEnded, with exit status 1 and the reason in the start-up message.
    EXPECT_EQ(app_->InitInstance({}), StartResult::kEnded);
    EXPECT_EQ(app_->ExitStatus(), 1);
    EXPECT_NE(app_->StartupMessage().find("EPRJ0001"), std::string::npos) << app_->StartupMessage();
  }
}

TEST_F(Session, StartUpRows) {
  fs::create_directories(scratch_.Path() / "data");
  // Start-up writes a desktop entry below this folder. The variable is set before the first
  // InitInstance, so the entry lands in the scratch folder and not in the user's own data.
  setenv("XDG_DATA_HOME", (scratch_ / "data").c_str(), 1);
  const struct {
    std::vector<std::string> args;
    StartResult result;
    int status;
    bool loaded;
  } rows[] = {
      {{}, StartResult::kRunning, 0, false},
      {{upper_}, StartResult::kRunning, 0, true},
      {{scratch_ / "missing.mws"}, StartResult::kEnded, 1, false},
      {{"--x/registered"}, StartResult::kEnded, 0, false},
      {{"/Automation"}, StartResult::kHidden, 0, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.args.empty() ? "none" : row.args.front());
    MakeApp(false);
    // kEnded is not always an error: the registration request ends with status 0, the missing
    // workspace file with status 1. The main frame exists in every row but is visible only in the
    // running ones.
    EXPECT_EQ(app_->InitInstance(row.args), row.result);
    EXPECT_EQ(app_->ExitStatus(), row.status);
    ASSERT_NE(app_->MainFrame(), nullptr);
    EXPECT_EQ(app_->MainFrame()->isVisible(), row.result == StartResult::kRunning);
    if (row.loaded) {
      ASSERT_NE(app_->GetEnvironment()->GetCurrentProject(), nullptr);
      EXPECT_TRUE(Shown(Loaded()));
      EXPECT_EQ(app_->GetEnvironment()->GetWorkspaceDocuments().size(), 1u);
    } else {
      EXPECT_TRUE(app_->AllDocuments().empty());
    }
    // Each row ends its own application before the next MakeApp replaces it.
    app_->ExitInstance();
  }
  // Checked once after all rows, so it shows that the entry was written but not by which row.
  EXPECT_TRUE(fs::exists(scratch_.Path() / "data" / "applications" / "mvresults.desktop"));
  unsetenv("XDG_DATA_HOME");
}

// ---- the view context, the New and Open dialogs over the project

TEST_F(Session, TheViewContextFollowsTheFactorsOfTheProject) {
  mvshell::CEnvironment& env = OpenSession();
  // Has to come before OpenProject, which creates the workspace's view along with its document.
  app_->GetTemplate(kTemplateFunctionWorkspace)->viewClass = &CountingView::kClass;
  ASSERT_TRUE(env.OpenProject(project_, true));
  auto& view = *dynamic_cast<CountingView*>(env.GetWorkspaceDocuments().front()->Views().front());
  // With no item recorded, Refresh has to choose one itself and takes the first factor.
  env.CurrentItem(kDocumentKindFunction).kind = CCurrentItem::kNone;
  view.Refresh();
  EXPECT_EQ(view.GetCurrentItem(), L"MAINTAINABILITY");
  ASSERT_NE(view.GetQualityItem(), nullptr);
  EXPECT_EQ(view.GetQualityItem()->GetName(), L"MAINTAINABILITY");
  std::unique_ptr<CIterator<CMetricItem*>> metrics = view.NewMetricIterator();
  std::unique_ptr<CIterator<CCriterionItem*>> criteria = view.NewCriterionIterator();
  EXPECT_EQ(criteria->Count(), 4);
  EXPECT_GT(metrics->Count(), 0);
  // Both counters are still zero, so the metrics and criteria above came from the chosen factor
  // and not from the view's fallbacks.
  EXPECT_EQ(view.defaultMetrics + view.defaultCriteria, 0);

  // "<all>" names no factor: the iterators fall back.
  view.SelectItemNames(L"<all>", L"");
  EXPECT_EQ(view.changed, 1);
  EXPECT_EQ(view.GetQualityItem(), nullptr);
  // The returned iterators are dropped; only the fallback counters matter here.
  view.NewMetricIterator();
  view.NewCriterionIterator();
  EXPECT_EQ(view.defaultMetrics, 1);
  EXPECT_EQ(view.defaultCriteria, 1);

  // A stored name that is no factor any more becomes the first factor when the tree is filled.
  view.SelectItemNames(L"GONE", L"");
  CSelectorNode root;
  // Besides building the tree, this call corrects the stored name, which the next check reads.
  view.FillSelectorTree(root);
  EXPECT_EQ(view.GetCurrentItem(), L"MAINTAINABILITY");
  ASSERT_EQ(root.Children().size(), 1u);
  std::vector<std::wstring> names;
  root.Children().front()->GetChildNames(names);
  // The factors come first and "<all>" last, so the default choice is a real factor.
  EXPECT_EQ(names, (std::vector<std::wstring>{L"MAINTAINABILITY", L"<all>"}));
  EXPECT_EQ(root.FindNode(L"<all>", false, L"")->Parent(), root.Children().front().get());
}

TEST_F(Session, AWorkspaceViewGetsTheMenuOfItsOwnWorkspace) {
  mvshell::CEnvironment& env = OpenSession();
  app_->GetTemplate(kTemplateFunctionWorkspace)->viewClass = &CountingView::kClass;
  ASSERT_TRUE(env.OpenProject(project_, true));
  CMrvDocument* functions = env.GetWorkspaceDocuments().front();
  // A class workspace can be made even though the sample project has no classes.
  CMrvDocument* classes = env.NewWorkspace(kWorkspaceKindClass);
  ASSERT_NE(classes, nullptr);
  ASSERT_EQ(classes->GetWorkspace()->GetKind(), kWorkspaceKindClass);
  for (CMrvDocument* document : {functions, classes}) {
    auto& view = *dynamic_cast<CountingView*>(document->Views().front());
    // Both documents use the same view class, so both calls register menus under that one class.
    RegisterMenusFromTable("CDomainComponentListTable", view, view);
    view.UpdateFrameMenu(view);
  }
  const CViewMenus& menus = *app_->ViewMenus().Find(CountingView::kClass);
  // The registry holds a pair of menus for the view class: index 0 serves function workspaces and
  // index 1 class workspaces. Each document gets the one that fits its own workspace, whichever is
  // current.
  EXPECT_EQ(functions->GetDefaultMenu(), menus.menus[0]);
  EXPECT_EQ(classes->GetDefaultMenu(), menus.menus[1]);
  // The class workspace's view name is the class twin of "Component list".
  EXPECT_NE(classes->GetTitle().find(Narrow(mvviewer::LoadViewerString(37))), std::string::npos);
}

TEST_F(Session, NewOffersOnlyFunctionWorkspacesWithoutClasses) {
  mvshell::CEnvironment& env = OpenSession();
  auto& frame = *dynamic_cast<CMrvMainFrame*>(app_->MainFrame());
  frame.LoadFrame(22);
  ASSERT_TRUE(frame.OnCreate());
  ASSERT_TRUE(env.OpenProject(project_, true));
  EXPECT_TRUE(app_->QueryState(57600).enabled);
  std::vector<std::string> offered;
  winkit::Answer ok;
  // Runs while the modal dialog is open, which is why the dialog can be found as the active modal
  // widget. The ASSERT macros work here because the lambda returns nothing.
  ok.steps = [&offered] {
    QWidget* dialog = QApplication::activeModalWidget();
    ASSERT_NE(dialog, nullptr);
    auto* list = dialog->findChild<QListWidget*>();
    ASSERT_NE(list, nullptr);
    for (int row = 0; row < list->count(); ++row)
      offered.push_back(list->item(row)->text().toStdString());
    // Emitting the signal does not select a row as a real double click would, so the row is made
    // current first.
    list->setCurrentRow(0);
    emit list->itemDoubleClicked(list->item(0));
  };
  dialogs_.Expect(winkit::QuestionKind::kModal, "New", ok);
  app_->SendCommand(57600);
  EXPECT_EQ(offered, (std::vector<std::string>{"Function Workspace"}));
  // One workspace came from opening the project and one from the dialog.
  EXPECT_EQ(WorkspaceCount(), 2u);
  EXPECT_EQ(env.GetOpeningWorkspace()->GetKind(), kWorkspaceKindFunction);
  // Cancel makes nothing.
  dialogs_.Expect(winkit::QuestionKind::kModal, "New", winkit::Answer::Button(winkit::kIdCancel));
  app_->SendCommand(57600);
  EXPECT_EQ(WorkspaceCount(), 2u);
}

TEST_F(Session, TheDirectoryOptionReplacesTheSourceDirectory) {
  mvshell::CEnvironment& env = OpenSession();
  // The command needs an open project, so it is disabled until one is loaded.
  EXPECT_FALSE(app_->QueryState(32781).enabled);
  ASSERT_TRUE(env.OpenProject(project_, true));
  CEnvProject* project = env.GetCurrentProject();
  const std::wstring before = project->GetDirectory();
  dialogs_.Expect(winkit::QuestionKind::kDirectory, "Choose Directory",
                  winkit::Answer::Button(winkit::kIdCancel));
  app_->SendCommand(32781);
  // The dialog is offered the project's present directory, and Cancel leaves that directory as it
  // was.
  EXPECT_EQ(dialogs_.Asked().back().text, Narrow(before));
  EXPECT_EQ(project->GetDirectory(), before);
  dialogs_.Expect(winkit::QuestionKind::kDirectory, "Choose Directory",
                  winkit::Answer::Path("/srv/sources"));
  app_->SendCommand(32781);
  EXPECT_EQ(project->GetDirectory(), L"/srv/sources");
}

TEST_F(Session, OpenChoosesByTheSuffixWhateverItsCase) {
  mvshell::CEnvironment& env = OpenSession();
  auto& frame = *dynamic_cast<CMrvMainFrame*>(app_->MainFrame());
  ASSERT_TRUE(env.OpenProject(project_, true));
  CWorkSpace* functions = env.GetWorkspaceDocuments().front()->GetWorkspace();
  CMrvDocument* classes = env.NewWorkspace(kWorkspaceKindClass);
  ASSERT_NE(classes, nullptr);
  const std::string file = scratch_ / "A.MWC";
  // The title is the path that Save writes to. It is not set back this time, so the class
  // workspace goes on under the name of its file.
  classes->GetWorkspace()->SetTitle(Wide(file));
  ASSERT_EQ(classes->GetWorkspace()->Save(), 1);
  // Makes the function workspace current, so that finding the class workspace afterwards proves
  // that Open switched to it.
  env.SetCurrentWorkspace(functions);

  dialogs_.Expect(winkit::QuestionKind::kOpenFile, "Open", winkit::Answer::Path(file));
  frame.OnFileOpen();
  ASSERT_NE(env.GetOpeningWorkspace(), nullptr);
  EXPECT_EQ(env.GetOpeningWorkspace()->GetKind(), kWorkspaceKindClass);
  EXPECT_EQ(Narrow(env.GetOpeningWorkspace()->GetName()), file);

  env.SetCurrentWorkspace(functions);
  const std::size_t before = WorkspaceCount();
  dialogs_.Expect(winkit::QuestionKind::kOpenFile, "Open",
                  winkit::Answer::Path(scratch_.Write("notes.txt", "")));
  frame.OnFileOpen();
  // A suffix that belongs to neither projects nor workspaces changes nothing: the same workspace
  // is current and none is added.
  EXPECT_EQ(env.GetOpeningWorkspace(), functions);
  EXPECT_EQ(WorkspaceCount(), before);
  // The 24 characters cover the first filter pair and the first letter of the next, so the rest of
  // the filter is not checked here.
  EXPECT_EQ(dialogs_.Asked().back().filter.substr(0, 24), "Projects (*.wkp)|*.wkp|F");
  EXPECT_EQ(dialogs_.Asked().back().defaultSuffix, "MWS");
}

}  // namespace
}  // namespace mvshell_test

namespace mvshell_test {
namespace {

// The current quality item of a document kind answers for the other item kinds through the
// project's quality model; a name it does not know, or no item, answers nothing.
TEST_F(Session, CurrentItemsAnswerForTheirRelatedItems) {
  mvshell::CEnvironment& env = OpenSession();
  ASSERT_TRUE(env.OpenProject(project_, true));
  CViewerQualityModel* model = env.GetCurrentProject()->GetQualityModel();
  ASSERT_NE(model, nullptr);
  std::unique_ptr<CIterator<CFactorItem*>> factors(model->NewFactorIterator(kScopeBitFunction));
  ASSERT_TRUE(factors->HasNext());
  // The walk takes the first factor, its first criterion and that criterion's first metric,
  // because the first related item is the answer expected below.
  CFactorItem* factor = factors->Next();
  std::unique_ptr<CIterator<CCriterionItem*>> criteria(factor->NewCriterionIterator());
  ASSERT_TRUE(criteria->HasNext());
  CCriterionItem* criterion = criteria->Next();
  std::unique_ptr<CIterator<CMetricItem*>> metrics(criterion->NewMetricIterator());
  ASSERT_TRUE(metrics->HasNext());
  const std::wstring metric = metrics->Next()->GetName();

  // A reference to the environment's own record: what the test writes here is what later calls
  // see, and the reset at the end is read through it.
  CCurrentItem& item = env.CurrentItem(kDocumentKindFunction);
  EXPECT_EQ(item.scope, kScopeBitFunction);
  EXPECT_EQ(env.CurrentItem(kDocumentKindClass).scope, kScopeBitClass);
  EXPECT_EQ(env.CurrentItem(kDocumentKindApplication).scope, kScopeBitApplication);
  EXPECT_EQ(env.GetItemNameForKind(item, CCurrentItem::kMetric), L"");
  item.kind = CCurrentItem::kFactor;
  item.name = factor->GetName();
  EXPECT_EQ(env.GetItemNameForKind(item, CCurrentItem::kFactor), factor->GetName());
  EXPECT_EQ(env.GetItemNameForKind(item, CCurrentItem::kCriterion), criterion->GetName());
  item.kind = CCurrentItem::kCriterion;
  item.name = criterion->GetName();
  EXPECT_EQ(env.GetItemNameForKind(item, CCurrentItem::kMetric), metric);
  // Only checked for being there: a criterion may belong to several factors, so the answer need
  // not be the factor the walk started from.
  EXPECT_FALSE(env.GetItemNameForKind(item, CCurrentItem::kFactor).empty());
  // The metric's first criterion holds it.
  item.kind = CCurrentItem::kMetric;
  item.name = metric;
  // The criterion found may differ from the one above for the same reason, so the test looks the
  // metric up in whichever criterion is named.
  const std::wstring first = env.GetItemNameForKind(item, CCurrentItem::kCriterion);
  CCriterionItem* holder = model->FindCriterion(first, kScopeBitFunction);
  ASSERT_NE(holder, nullptr);
  std::unique_ptr<CIterator<CMetricItem*>> held(holder->NewMetricIterator());
  bool holds = false;
  while (held->HasNext()) {
    if (held->Next()->GetName() == metric) holds = true;
  }
  EXPECT_TRUE(holds);
  item.name = L"no such metric";
  EXPECT_EQ(env.GetItemNameForKind(item, CCurrentItem::kCriterion), L"");
  // A new project starts every record afresh.
  item.name = metric;
  env.CloseProject(true);
  EXPECT_EQ(item.kind, CCurrentItem::kNone);
  EXPECT_EQ(item.name, L"");
}

}  // namespace
}  // namespace mvshell_test
