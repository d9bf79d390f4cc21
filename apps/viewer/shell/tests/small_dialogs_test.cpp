// "Project Definition", the version and suite choices, and the modeless scale parameters.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QSlider>

#include <optional>

#include <string>
#include <tuple>
#include <vector>

#include "hostproj/project.h"
#include "mvdata/test.h"
#include "mvshell/app.h"
#include "mvshell/environment.h"
#include "mvshell/main_frame.h"
#include "mvshell/paths.h"
#include "mvshell/project_definition.h"
#include "mvshell/small_dialogs.h"
#include "mvviewer/project.h"
#include "mvviewer/pseudo_code.h"
#include "mvviewer/request.h"
#include "nubbase/format.h"
#include "shell_env.h"

namespace mvshell_test {
namespace {

using namespace mvshell;

// A workbench project in a base, with file references added at its root.
struct Workbench {
  // The data directory is given as the relative name "data". ProjectDefinitionFiles takes it from
  // the directory of the project file it is passed, so with scratch_/p.wkp the results are
  // expected under scratch_/data.
  Workbench() {
    base.AddEntity(project);
    project->SetToolProp(u"MRV", u"DATA_DIR", std::u16string_view(u"data"), nullptr);
  }
  // The order of the Ref calls matters to the tests, because the references are listed in the
  // order they were linked and not sorted by name.
  void Ref(const std::string& path) {
    auto* ref = new CFileRef(nub::FromUtf8(path).c_str());
    base.AddEntity(ref);
    project->LinkRoot(ref);
  }
  CProjectBase base;
  CProject* project = new CProject(u"p.wkp");
};

class ProjectDefinition : public ShellTest {
 protected:
  std::string Dir() const { return (scratch_ / "data"); }
  std::string Project() const { return (scratch_ / "p.wkp"); }
};

// The files are written out of order on purpose: b.dat before a.dat, and x.chk before g.graph. The
// expected list shows names sorted within a group, the groups in the order .dat, .graph, .chk, and
// other.txt left out since it belongs to none of them.
TEST_F(ProjectDefinition, ListsResultsReferencesThenTheDataFilesByGroup) {
  scratch_.Write("data/b.dat", "");
  scratch_.Write("data/a.dat", "");
  scratch_.Write("data/x.chk", "");
  scratch_.Write("data/g.graph", "");
  scratch_.Write("data/other.txt", "");
  Workbench workbench;
  workbench.Ref("src/main.c");
  workbench.Ref("models/q.ref");
  workbench.Ref("/abs/model/Q.REF");
  workbench.Ref("/abs/src/util.c");
  const std::string d = Dir();
  // A source reference becomes a result name: its directory is dropped, .cgr is appended and the
  // data directory put in front, so /abs/src/util.c gives data/util.c.cgr. A .ref reference keeps
  // its path instead: the relative models/q.ref is joined to the data directory, the absolute
  // Q.REF stays unchanged, which also shows that the extension is compared without regard to case.
  EXPECT_EQ(ProjectDefinitionFiles(workbench.project, Project()),
            (std::vector<std::string>{d + "/main.c.cgr", d + "/models/q.ref", "/abs/model/Q.REF",
                                      d + "/util.c.cgr", d + "/a.dat", d + "/b.dat", d + "/g.graph",
                                      d + "/x.chk"}));
}

TEST_F(ProjectDefinition, TheBuildersDataDirectoryComesFirstAndNoDirectoryListsNoSearch) {
  scratch_.Write("built/r.dat", "");
  Workbench workbench;
  workbench.Ref("main.c");
  // The Workbench constructor has already set DATA_DIR to "data", so both properties are present
  // here and the expected paths show which of them wins.
  workbench.project->SetToolProp(u"MRV_BUILDER", u"DATA_DIRECTORY",
                                 std::u16string_view(nub::FromUtf8((scratch_ / "built"))), nullptr);
  EXPECT_EQ(ProjectDefinitionFiles(workbench.project, Project()),
            (std::vector<std::string>{(scratch_ / "built") + "/main.c.cgr",
                                      (scratch_ / "built") + "/r.dat"}));

  Workbench bare;
  // Replaces the "data" from the constructor with an empty name. The reference is then listed as a
  // bare main.c.cgr, and no directory is searched for further files.
  bare.project->SetToolProp(u"MRV", u"DATA_DIR", std::u16string_view(u""), nullptr);
  bare.Ref("main.c");
  EXPECT_EQ(ProjectDefinitionFiles(bare.project, Project()),
            (std::vector<std::string>{"main.c.cgr"}));
  EXPECT_TRUE(ProjectDefinitionFiles(nullptr, Project()).empty());
}

TEST_F(ProjectDefinition, WithoutAProjectTheListIsEmptyAndCloseEndsTheDialog) {
  MakeApp();
  // The placeholder makes the final check meaningful: if the steps never ran, the list would still
  // hold this entry and the expectation of an empty list would fail.
  std::vector<std::string> lines{"not run"};
  winkit::Answer answer = winkit::Answer::Button(winkit::kIdOk);
  // The steps run while the modal dialog is open, inside the SendCommand call below, so capturing
  // a local by reference is fine here. A failing ASSERT in them leaves just the lambda, not the
  // test.
  answer.steps = [&lines] {
    winkit::Dialog* dialog = ShownDialog();
    ASSERT_NE(dialog, nullptr);
    lines = Lines(*dialog->Controls().ControlAs<QListWidget>(kListProjectFiles), false);
    Press(*dialog, kButtonCloseDefinition);
  };
  // The answer has to be queued before the command is sent, since SendCommand does not return
  // until the modal dialog has ended.
  dialogs_.Expect(winkit::QuestionKind::kModal, "Project Definition", std::move(answer));
  app_->SendCommand(32333);
  EXPECT_TRUE(dialogs_.Finished());
  EXPECT_TRUE(lines.empty());
}

// How the user ends a choice dialog: the row chosen (-1 none) and the button.
struct ChoiceCase {
  const char* name;
  // The row is counted in the list as displayed, v1, v10, v2, and not in the order in which the
  // versions are offered.
  int row;
  int32_t button;
  const char* chosen;
};

class VersionChoice : public ShellTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(VersionChoice, TheSelectedSortedRowIsTheChoice) {
  const ChoiceCase& c = GetParam();
  MakeApp();
  // The version and the suite dialog are expected to behave alike, so each case runs through both;
  // they differ in the list control, the title and the environment call.
  for (const bool suites : {false, true}) {
    std::vector<std::string> listed;
    winkit::Answer answer = winkit::Answer::Button(c.button);
    answer.steps = [&listed, &c, suites] {
      winkit::Dialog* dialog = ShownDialog();
      ASSERT_NE(dialog, nullptr);
      auto* list = dialog->Controls().ControlAs<QListWidget>(suites ? kListSuites : kListVersions);
      listed = Lines(*list, false);
      // Nothing is preselected, which is why pressing OK without choosing a row has to give an
      // empty name.
      EXPECT_TRUE(Lines(*list, true).empty());
      // In the Cancel case row 2, v2, really is selected before the button is pressed, so the
      // empty result comes from the button and not from a missing selection.
      if (c.row >= 0) list->item(c.row)->setSelected(true);
      Press(*dialog, c.button);
    };
    dialogs_.Expect(
        winkit::QuestionKind::kModal,
        suites ? "Open Project: execution result file" : "Open Project: analysis result file",
        std::move(answer));
    mvshell::CEnvironment& environment = *app_->GetEnvironment();
    // Offered unsorted so that the sorting shows. The order is by text and not by number: v10
    // comes before v2 because '1' sorts before '2'.
    const std::vector<std::wstring> offered{L"v2", L"v10", L"v1"};
    const std::wstring chosen = suites ? environment.ChooseTestSuiteVersion(offered)
                                       : environment.ChooseResultVersion(offered);
    EXPECT_EQ(Narrow(chosen), c.chosen) << (suites ? "suite" : "version");
    EXPECT_EQ(listed, (std::vector<std::string>{"v1", "v10", "v2"}));
  }
  EXPECT_TRUE(dialogs_.Finished());
}

INSTANTIATE_TEST_SUITE_P(Rows, VersionChoice,
                         ::testing::Values(ChoiceCase{"ChosenRow", 1, 1, "v10"},
                                           ChoiceCase{"OkWithoutRow", -1, 1, ""},
                                           ChoiceCase{"Cancel", 2, 2, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// A distribution that notes each scale applied to it.
class ScaleLog : public CScaleTarget {
 public:
  // Records the call and does nothing else, so the tests can check both the values and the exact
  // number and order of applications.
  void SetScale(int intervals, double lower, double upper) override {
    applied.emplace_back(intervals, lower, upper);
  }
  std::vector<std::tuple<int, double, double>> applied;
};

class ScaleParameters : public ShellTest {
 protected:
  // The application must exist before the dialog is built on it. SetValues gives the lower limit
  // 10, the upper limit 50, the outermost bounds 1 and 100 and 5 intervals; the tests below rely
  // on these numbers.
  void SetUp() override {
    MakeApp(false);
    dialog.emplace(*app_, view);
    dialog->SetValues(10.0F, 50.0F, 1.0F, 100.0F, 5);
    dialog->ShowModeless();
  }
  // Valid just while the dialog is shown: Window() of the dialog is null once OK or Cancel has
  // closed it, so tests check that pointer directly before or instead of using this helper.
  winkit::Dialog& Window() { return *dialog->Window(); }
  std::string Text(int32_t id) {
    return Window().Controls().ControlAs<QLineEdit>(id)->text().toStdString();
  }
  QSlider& Slider() { return *Window().Controls().ControlAs<QSlider>(kSliderIntervals); }

  ScaleLog view;
  // Optional because the dialog needs the application, which SetUp creates after the fixture is
  // constructed. It is declared after view so that it is destroyed before the target it was given.
  std::optional<CScaleParametersDlg> dialog;
};

TEST_F(ScaleParameters, ShowsTheViewsValuesAndTheSliderSetsTheIntervals) {
  ASSERT_NE(dialog->Window(), nullptr);
  EXPECT_EQ(Text(kEditLowerLimit), "10");
  EXPECT_EQ(Text(kEditUpperLimit), "50");
  EXPECT_EQ(Text(kEditIntervals), "5");
  EXPECT_EQ(Slider().minimum(), 1);
  EXPECT_EQ(Slider().maximum(), 20);
  // Moving the slider rewrites the interval field at once but leaves the view alone; the scale
  // reaches the view when Apply is pressed, as one call with 20 intervals.
  Slider().setValue(20);
  EXPECT_EQ(Text(kEditIntervals), "20");
  EXPECT_TRUE(view.applied.empty());
  Press(Window(), kButtonApplyScale);
  EXPECT_EQ(view.applied, (std::vector<std::tuple<int, double, double>>{{20, 10.0, 50.0}}));
}

TEST_F(ScaleParameters, LimitsOutOfTheirRangeAreRefusedAndTheWindowStays) {
  // Each limit is refused with the range message; nothing is applied.
  for (const auto& [edit, typed, message] :
       {std::tuple{kEditUpperLimit, "150", "Please enter a number between 10 and 100."},
        std::tuple{kEditLowerLimit, "0.5", "Please enter a number between 1 and 50."},
        std::tuple{kEditLowerLimit, "70", "Please enter a number between 1 and 50."}}) {
    // A refused limit raises a message box from within the button press, so its answer is queued
    // first.
    dialogs_.Expect(winkit::QuestionKind::kMessage, "Viewer",
                    winkit::Answer::Button(winkit::kIdOk));
    Type(Window(), edit, typed);
    Press(Window(), 1);
    // An ASSERT, because the lines that follow use the window and would dereference null if the
    // refusal had closed it.
    ASSERT_NE(dialog->Window(), nullptr) << typed;
    ASSERT_FALSE(dialogs_.Asked().empty());
    // The range in the message depends on the other limit: the upper one must lie between the
    // current lower limit 10 and the bound 100, the lower one between the bound 1 and the current
    // upper limit 50. So 70 is refused as a lower limit although it is within 1 to 100.
    EXPECT_EQ(dialogs_.Asked().back().text, message);
    // Puts the valid value back, so that the next case fails on its own field and the ranges
    // quoted in its message are still computed from 10 and 50.
    Type(Window(), edit, edit == kEditUpperLimit ? "50" : "10");
  }
  EXPECT_TRUE(view.applied.empty());
  EXPECT_TRUE(dialogs_.Finished());
  // 100 is the bound itself and is accepted, so the range includes its ends. The same button that
  // was refused above now applies the scale and closes the window.
  Type(Window(), kEditUpperLimit, "100");
  Press(Window(), 1);
  EXPECT_EQ(dialog->Window(), nullptr);
  EXPECT_EQ(view.applied, (std::vector<std::tuple<int, double, double>>{{5, 10.0, 100.0}}));
}

TEST_F(ScaleParameters, CancelAfterApplyAndInitialReapplyTheViewsValues) {
  Type(Window(), kEditLowerLimit, "20");
  Slider().setValue(8);
  Press(Window(), kButtonApplyScale);
  // Initial applies the starting values immediately, without a press on Apply; this is the second
  // entry, {5, 10, 50}, in the log below.
  Press(Window(), kButtonInitialScale);
  EXPECT_EQ(Text(kEditLowerLimit), "10");
  EXPECT_EQ(Slider().value(), 5);
  Type(Window(), kEditUpperLimit, "60");
  Press(Window(), kButtonApplyScale);
  // Cancel has to undo what Apply already sent to the view: after {5, 10, 60} it applies {5, 10,
  // 50} once more before the window is gone.
  Press(Window(), 2);
  EXPECT_EQ(dialog->Window(), nullptr);
  using Scale = std::tuple<int, double, double>;
  EXPECT_EQ(view.applied, (std::vector<Scale>{
                              {8, 20.0, 50.0}, {5, 10.0, 50.0}, {5, 10.0, 60.0}, {5, 10.0, 50.0}}));
  // The next showing makes a new window with the values the view last set.
  dialog->ShowModeless();
  // Shows 50 and not the 60 typed before Cancel, so the cancelled edit does not survive into the
  // new window.
  EXPECT_EQ(Text(kEditUpperLimit), "50");
}

class PseudoCodeStyle : public ShellTest {};

TEST_F(PseudoCodeStyle, SelectsTheViewsLanguageAndGivesTheChosenPattern) {
  MakeApp();
  CLanguagePatterns patterns;
  // Created in the order C++, C, Ada, while the dialog is expected to list them sorted as Ada, C,
  // C++.
  for (const wchar_t* name : {L"C++", L"C", L"Ada"}) patterns.FindOrCreate(name);
  // An empty current language falls back to the first listed one, Ada. An unknown one such as
  // Pascal selects nothing, and OK then gives no pattern. "C" must select the row C alone, not C++
  // as well.
  const struct {
    const wchar_t* current;
    bool unselect;  // the user clears the selection before OK
    std::vector<std::string> selected;
    const wchar_t* chosen;  // null: none
  } rows[] = {{L"C++", false, {"C++"}, L"C++"},
              {L"C", false, {"C"}, L"C"},
              {L"", false, {"Ada"}, L"Ada"},
              {L"Pascal", false, {}, nullptr},
              {L"C", true, {"C"}, nullptr}};
  for (const auto& row : rows) {
    SCOPED_TRACE(Narrow(row.current));
    std::vector<std::string> listed;
    std::vector<std::string> selected;
    winkit::Answer answer = winkit::Answer::Button(winkit::kIdOk);
    // The captured references stay valid because DoModal runs the steps and returns within the
    // same pass of the loop.
    answer.steps = [&, unselect = row.unselect] {
      winkit::Dialog* shown = ShownDialog();
      ASSERT_NE(shown, nullptr);
      auto* list = shown->Controls().ControlAs<QListWidget>(kListLanguages);
      listed = Lines(*list, false);
      selected = Lines(*list, true);
      // Cleared after the selection was recorded, so the last row can expect "C" as initially
      // selected and still no pattern as the result.
      if (unselect) list->clearSelection();
      Press(*shown, winkit::kIdOk);
    };
    dialogs_.Expect(winkit::QuestionKind::kModal, "Pseudo-code style", std::move(answer));
    CPseudoCodeStyleDlg dialog(*app_, &patterns, row.current);
    dialog.DoModal();
    EXPECT_EQ(listed, (std::vector<std::string>{"Ada", "C", "C++"}));
    EXPECT_EQ(selected, row.selected);
    // Compares pointers: the dialog must return the very entry held in patterns, not an equal
    // copy.
    EXPECT_EQ(dialog.GetChosen(), row.chosen ? patterns.FindLanguagePattern(row.chosen) : nullptr);
  }
  // Another view than the pseudo-code view: nothing listed, nothing chosen.
  std::vector<std::string> listed{"not run"};
  winkit::Answer answer = winkit::Answer::Button(winkit::kIdOk);
  answer.steps = [&listed] {
    winkit::Dialog* shown = ShownDialog();
    ASSERT_NE(shown, nullptr);
    listed = Lines(*shown->Controls().ControlAs<QListWidget>(kListLanguages), false);
    Press(*shown, winkit::kIdOk);
  };
  dialogs_.Expect(winkit::QuestionKind::kModal, "Pseudo-code style", std::move(answer));
  CPseudoCodeStyleDlg none(*app_, nullptr, L"C");
  none.DoModal();
  EXPECT_TRUE(listed.empty());
  EXPECT_EQ(none.GetChosen(), nullptr);
  EXPECT_TRUE(dialogs_.Finished());
}

// A project with the tests T1, T10 and T2, T10 alone in its test workspace.
class TestWorkspace : public ShellTest {
 protected:
  void SetUp() override {
    MakeApp();
    auto owned = std::make_unique<CEnvProject>(*app_->GetEnvironment(), L"/q/p.avp");
    // The environment takes over the project in the next statement, so the fixture keeps a plain
    // pointer for the tests to use.
    project = owned.get();
    app_->GetEnvironment()->AddProject(std::move(owned));
    for (const char16_t* name : {u"T1", u"T10", u"T2"}) {
      // CTest is given a plain pointer to its CMvTest, and the project a plain pointer to the
      // CTest. The fixture owns both, so the result must be created first and kept alive as long
      // as its test.
      results.push_back(std::make_unique<CMvTest>(name));
      tests.push_back(std::make_unique<CTest>(results.back().get(), 0));
      project->AddTest(tests.back().get());
    }
    project->SetActiveTests(std::vector<CTest*>{tests[1].get()});
  }
  // The project belongs to the environment and would otherwise keep pointers to tests that the
  // fixture's vectors are about to destroy.
  void TearDown() override { project->ClearTests(); }
  // Runs the dialog; steps act on it while it is shown, and then expects what it asks in turn.
  // The names of the result.
  std::vector<std::string> Run(CViewerProject* over, std::function<void(winkit::Dialog&)> steps,
                               int32_t button = winkit::kIdOk,
                               const std::function<void()>& then = {}) {
    winkit::Answer answer = winkit::Answer::Button(button);
    // The steps are captured by value because the lambda is stored in the queued answer and runs
    // later, when DoModal shows the dialog. The closing button is pressed here, so callers' steps
    // must leave the dialog open.
    answer.steps = [steps, button] {
      winkit::Dialog* shown = ShownDialog();
      ASSERT_NE(shown, nullptr);
      steps(*shown);
      Press(*shown, button);
    };
    dialogs_.Expect(winkit::QuestionKind::kModal, "Test workspace", std::move(answer));
    // Called after the workspace dialog's own answer is queued, so that answers for dialogs opened
    // from inside it come behind it in the queue.
    if (then) then();
    CTestWorkspaceDlg dialog(*app_, over);
    dialog.DoModal();
    std::vector<std::string> names;
    for (const CTest* test : dialog.GetResultList()) names.push_back(Narrow(test->GetName()));
    return names;
  }
  static QListWidget& List(winkit::Dialog& dialog, int32_t id) {
    return *dialog.Controls().ControlAs<QListWidget>(id);
  }
  // "Query on the tests" answered with the text typed.
  void Query(const std::string& typed) {
    winkit::Answer answer = winkit::Answer::Button(winkit::kIdOk);
    // typed must be copied: Query returns as soon as the answer is queued, long before the nested
    // dialog is shown and the text is used.
    answer.steps = [typed] {
      winkit::Dialog* shown = ShownDialog();
      ASSERT_NE(shown, nullptr);
      Type(*shown, 1005, typed);
      Press(*shown, winkit::kIdOk);
    };
    dialogs_.Expect(winkit::QuestionKind::kModal, "Query on the tests", std::move(answer));
  }

  std::vector<std::unique_ptr<CMvTest>> results;
  // Declared after results, so the tests are destroyed before the objects they point to.
  std::vector<std::unique_ptr<CTest>> tests;
  CEnvProject* project = nullptr;
};

TEST_F(TestWorkspace, TheWorkspaceListIsTheResultByWholeNames) {
  std::vector<std::string> projectRows;
  std::vector<std::string> workspaceRows;
  EXPECT_EQ(Run(project,
                [&](winkit::Dialog& dialog) {
                  projectRows = Lines(List(dialog, kListProjectTests), false);
                  workspaceRows = Lines(List(dialog, kListWorkspaceTests), false);
                }),
            (std::vector<std::string>{"T10"}));
  // T1 stays in the project list although the workspace holds T10, which begins with the same
  // characters: a test is left out by its whole name, not by a prefix.
  EXPECT_EQ(projectRows, (std::vector<std::string>{"T1", "T2"}));
  EXPECT_EQ(workspaceRows, (std::vector<std::string>{"T10"}));
  // Cancel keeps no result.
  EXPECT_TRUE(Run(
                  project, [](winkit::Dialog&) {}, winkit::kIdCancel)
                  .empty());
  EXPECT_TRUE(dialogs_.Finished());
}

TEST_F(TestWorkspace, MovesCarryTheSelectionAcross) {
  EXPECT_EQ(
      Run(project,
          [](winkit::Dialog& dialog) {
            QListWidget& projectList = List(dialog, kListProjectTests);
            QListWidget& workspaceList = List(dialog, kListWorkspaceTests);
            workspaceList.item(0)->setSelected(true);
            projectList.item(0)->setSelected(true);
            // T1 moves and arrives selected, while T10, selected in the workspace until now, loses
            // its selection. The moved row is also put in its sorted place, before T10.
            Press(dialog, kButtonTestsIn);
            EXPECT_EQ(Lines(workspaceList, false), (std::vector<std::string>{"T1", "T10"}));
            EXPECT_EQ(Lines(workspaceList, true), (std::vector<std::string>{"T1"}));
            // Nothing selected: nothing moves, and the other selection stays.
            Press(dialog, kButtonTestsIn);
            EXPECT_EQ(Lines(workspaceList, true), (std::vector<std::string>{"T1"}));
            Press(dialog, kButtonAllTestsOut);
            EXPECT_EQ(Lines(projectList, false), (std::vector<std::string>{"T1", "T10", "T2"}));
            // Clears the project list's selection so that the next move takes T2 alone, whatever
            // was selected before.
            Press(dialog, kButtonDeselectProjectTests);
            EXPECT_TRUE(Lines(projectList, true).empty());
            // Row 2 is T2, since the project list now holds T1, T10, T2. The workspace was emptied
            // before, so T2 is the whole result.
            projectList.item(2)->setSelected(true);
            Press(dialog, kButtonTestsIn);
          }),
      (std::vector<std::string>{"T2"}));
}

TEST_F(TestWorkspace, AQueryMovesItsMatchesAndExecQueryRefillsBothLists) {
  std::vector<std::string> afterQuery;
  std::vector<std::string> afterExec;
  EXPECT_EQ(Run(
                project,
                [&](winkit::Dialog& dialog) {
                  // No query yet: nothing happens.
                  Press(dialog, kButtonExecTestQuery);
                  EXPECT_EQ(Lines(List(dialog, kListWorkspaceTests), false),
                            (std::vector<std::string>{"T10"}));
                  // Opens the query dialog on top of this one; the queued answer types T1* there
                  // and control returns here once it has closed. The pattern also matches T10, but
                  // that test is already in the workspace, so just T1 is moved and selected.
                  Press(dialog, kButtonTestQuery);
                  afterQuery = Lines(List(dialog, kListWorkspaceTests), true);
                  // Brings T2 into the workspace as well, so that running the query again has
                  // something to put back: the matches T1 and T10 remain and T2 returns to the
                  // project list.
                  Press(dialog, kButtonAllTestsIn);
                  Press(dialog, kButtonExecTestQuery);
                  afterExec = Lines(List(dialog, kListProjectTests), false);
                },
                winkit::kIdOk, [this] { Query("T1*"); }),
            (std::vector<std::string>{"T1", "T10"}));
  // Only T1 was still in the project list.
  EXPECT_EQ(afterQuery, (std::vector<std::string>{"T1"}));
  EXPECT_EQ(afterExec, (std::vector<std::string>{"T2"}));
  // An empty query text ends the query dialog as cancelled: the query stays as it was.
  EXPECT_EQ(Run(
                project, [](winkit::Dialog& dialog) { Press(dialog, kButtonTestQuery); },
                winkit::kIdOk, [this] { Query(""); }),
            (std::vector<std::string>{"T10"}));
  EXPECT_TRUE(dialogs_.Finished());
}

TEST_F(TestWorkspace, TheCommandReplacesTheCurrentProjectsTestWorkspace) {
  mvshell::CEnvironment& env = *app_->GetEnvironment();
  // The command works on the current project, which SetUp does not set.
  env.SetCurrentProject(project, false);
  winkit::Answer answer = winkit::Answer::Button(winkit::kIdOk);
  answer.steps = [] {
    winkit::Dialog* shown = ShownDialog();
    ASSERT_NE(shown, nullptr);
    Press(*shown, kButtonAllTestsIn);
    Press(*shown, winkit::kIdOk);
  };
  dialogs_.Expect(winkit::QuestionKind::kModal, "Test workspace", std::move(answer));
  app_->SendCommand(32205);
  EXPECT_TRUE(dialogs_.Finished());
  std::vector<std::string> active;
  for (CObject* test : DrainNewIterator(project->NewActiveTestIterator()))
    active.push_back(Narrow(dynamic_cast<CTest*>(test)->GetName()));
  // Before the command T10 alone was active. OK replaces that set with the contents of the
  // workspace list, without T10 appearing twice.
  EXPECT_EQ(active, (std::vector<std::string>{"T1", "T10", "T2"}));
}

TEST_F(TestWorkspace, WithoutAProjectItWarnsAndGivesNothing) {
  std::vector<std::string> rows{"not run"};
  EXPECT_TRUE(
      Run(
          nullptr,
          [&rows](winkit::Dialog& dialog) { rows = Lines(List(dialog, kListProjectTests), false); },
          winkit::kIdOk,
          [this] {
            // The dialog opens even without a project, and the warning comes up while it is
            // running, hence its answer is queued second.
            dialogs_.Expect(winkit::QuestionKind::kMessage, "",
                            winkit::Answer::Button(winkit::kIdOk));
          })
          .empty());
  EXPECT_TRUE(rows.empty());
  EXPECT_TRUE(dialogs_.Finished());
  // An ASSERT, so that the text check below reads an existing entry; the two questions are the
  // dialog itself and then the warning.
  ASSERT_EQ(dialogs_.Asked().size(), 2U);
  EXPECT_EQ(dialogs_.Asked().back().text, "WARNING: The project isn't loaded !");
}

}  // namespace
}  // namespace mvshell_test
