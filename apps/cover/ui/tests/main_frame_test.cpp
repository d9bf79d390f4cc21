// The main window offscreen: its bars in order, the placement and bar layout kept in the
// profile, the frame's commands and their enabling, dropped files, texts shown by their flags,
// the split bar's grip and docking, and pictures of the window and the spy bars beside the
// recorded painting of their gauges.
#include "cover/main_frame.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "cover/about_dlg.h"
#include "cover/mcdc_frame.h"
#include "cover/rex_view.h"
#include "cover/settings_sheet.h"
#include "cover_fixture.h"
#include "coverage_fixture.h"
#include "mrv_test/support.h"
#include "mvdata/dynamicfile.h"
#include "mvdata/project.h"
#include "mvdata/sourcefile.h"
#include "mvdata/statement.h"
#include "mvdata/test.h"
#include "winkit/dialog_driver.h"
#include "winkit/document.h"
#include "winkit/frame.h"
#include "winkit/menu.h"
#include "winkit/placement.h"
#include "winkit/test_env.h"

namespace {

using Strings = std::vector<std::string>;

// A project bar that says what it was asked.
class LoggingProjectBar : public CProjectBar {
 public:
  LoggingProjectBar(winkit::MdiFrame& frame, Strings& log) : CProjectBar(frame), log_(log) {}
  void RemoveDynamicFile(CMvDynamicFile* file) override {
    log_.push_back("remove " + nub::ToUtf8(file->GetPathName()));
  }

 private:
  Strings& log_;
};

class LoggingFrame : public CMainFrame {
 public:
  LoggingFrame(winkit::Application& app, const std::string& programDir)
      : CMainFrame(app, programDir) {}
  void OpenDynamicFile(const std::string& path) override { log.push_back("open " + path); }
  // As if the project had come without a workbench project.
  CProjectBase* GetWorkbenchProject() const override {
    return noWorkbench ? nullptr : CMainFrame::GetWorkbenchProject();
  }
  Strings log;
  bool noWorkbench = false;

 protected:
  CProjectBar* MakeProjectBar() override {
    auto* bar = new LoggingProjectBar(*this, log);
    bar->Create();
    return bar;
  }
};

class MainFrameTest : public mrv::test::CoverFixture {
 protected:
  void SetUp() override {
    CoverFixture::SetUp();
    std::filesystem::create_directories(scratch_ / "bin");
    std::filesystem::create_directories(scratch_ / "models/Coverwise");
    profile_ = std::make_unique<winkit::Profile>(*settings_);
    auto& env = winkit::test::WidgetEnv::Get();
    windows_ = std::make_unique<CCoverWinApp>("Coverwise", dialogs_, *profile_, env.Fonts(),
                                              env.Metrics());
    windows_->profileKey = kCoverProfileKey;
  }
  void TearDown() override {
    if (app_) app_->ExitInstance();
    windows_.reset();
    app_.reset();
    CoverFixture::TearDown();
  }

  // The frame made and the application started with the arguments.
  LoggingFrame& Start(const std::vector<std::string>& args = {}) {
    auto made = std::make_unique<LoggingFrame>(*windows_, scratch_ / "bin");
    frame_ = made.get();
    windows_->SetMainFrame(std::move(made));
    app_ = std::make_unique<CCoverApp>(*frame_, *settings_, scratch_ / "bin/mvcover");
    frame_->Attach(*app_);
    EXPECT_TRUE(app_->InitInstance(args));
    Pump();
    return *frame_;
  }
  static void Pump() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
  }
  bool Enabled(uint32_t id) { return windows_->QueryState(id).enabled; }
  // A test of a new dynamic file that runs for a second, selected.
  CMvTest* SelectSleepingTest() {
    CMvProject& project = *app_->GetProject();
    auto* file = new CMvDynamicFile(SPathName(u"/runs/a.dyn"), u"CURRENT_VERSION");
    project.LinkDynamicFile(file);
    auto* test = new CMvTest(u"T1", u"", false, u"", u"/bin/sleep", u"1", -1);
    test->workingDirectory = SPathName(nub::FromUtf8(scratch_.Path().string()).c_str());
    file->LinkTest(test);
    app_->Selection() = {test};
    return test;
  }
  // The run ended (events served meanwhile) and its threads joined.
  void WaitForTheRun() {
    for (int i = 0; i < 1000 && app_->IsRunning(); ++i) {
      QApplication::processEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(app_->IsRunning());
    app_->JoinWorkers();
  }
  std::optional<std::string> Setting(const std::string& key, const std::string& name) {
    return profile_->GetString(std::string(kCoverProfileKey) + "\\" + key, name);
  }
  // A picture of the widget, kept in $WINKIT_ARTIFACTS when set, else in the scratch folder.
  QImage Picture(QWidget& widget, const std::string& name) {
    const char* env = std::getenv("WINKIT_ARTIFACTS");
    const std::string dir = env && *env ? env : scratch_.Path().string();
    std::filesystem::create_directories(dir);
    QImage picture = widget.grab().toImage();
    EXPECT_TRUE(picture.save(QString::fromStdString(dir + "/" + name), "PNG"));
    return picture;
  }

  winkit::ScriptedDialogDriver dialogs_{
      [](const std::string& name) { ADD_FAILURE() << "unexpected question " << name; }};
  std::unique_ptr<winkit::Profile> profile_;
  std::unique_ptr<CCoverWinApp> windows_;
  std::unique_ptr<CCoverApp> app_;
  LoggingFrame* frame_ = nullptr;
};

std::string LineText(const CSpyBarWindow& bar, int32_t id) {
  if (auto* edit = bar.Form().Controls().ControlAs<QLineEdit>(id))
    return edit->text().toStdString();
  if (auto* label = bar.Form().Controls().ControlAs<QLabel>(id)) return label->text().toStdString();
  return "?";
}

TEST_F(MainFrameTest, MakesItsBarsInOrderWithTheSpyBarsHidden) {
  LoggingFrame& frame = Start();
  ASSERT_NE(frame.ToolBar(), nullptr);
  EXPECT_EQ(frame.ToolBar()->windowTitle().toStdString(), "Toolbar");
  EXPECT_NE(frame.ToolBar()->Button(32788), nullptr);  // Go
  EXPECT_EQ(frame.ToolBar()->Side(), winkit::DockSide::kTop);
  ASSERT_NE(frame.Status(), nullptr);
  EXPECT_EQ(frame.Status()->Count(), 4u);
  ASSERT_NE(frame.SplitBar(), nullptr);
  EXPECT_EQ(frame.SplitBar()->Hosted(), frame.GetProjectBar());
  EXPECT_TRUE(frame.SplitBar()->isVisible());
  EXPECT_EQ(frame.SplitBar()->width(), frame.SplitBar()->HostedWidth() + kSplitGrip);
  EXPECT_EQ(frame.Messages()->Side(), winkit::DockSide::kBottom);
  EXPECT_EQ(frame.Messages()->windowTitle().toStdString(), "Messages");
  for (CSpyBarWindow* spy : {static_cast<CSpyBarWindow*>(frame.DdpSpy()),
                             static_cast<CSpyBarWindow*>(frame.McdcSpy())}) {
    EXPECT_TRUE(spy->isHidden());
    EXPECT_TRUE(spy->isFloating());
    EXPECT_EQ(spy->allowedAreas(), Qt::NoDockWidgetArea);
  }
  EXPECT_EQ(frame.DdpSpy()->windowTitle().toStdString(), "DDP Spy");
  EXPECT_EQ(frame.McdcSpy()->windowTitle().toStdString(), "MCDC Spy");
  EXPECT_NE(frame.DumpMenuBar().find(
                "popup \"&Test\"\n  item 32788 \"&Go\\tF5\"\n  item 32787 \"&Build\\tF7\"\n"),
            std::string::npos)
      << frame.DumpMenuBar();
}

TEST_F(MainFrameTest, PlacementOfTenNumbersOnlyAndKeptAtClosing) {
  struct Case {
    const char* stored;
    QRect expected;
  };
  const Case cases[] = {
      {"0,1,-1,-1,-1,-1,10,20,650,500", QRect(10, 20, 640, 480)},
      {"0,1,-1,-1,-1,-1,10,20,650", QRect()},  // nine numbers: the default placement
  };
  for (const Case& c : cases) {
    profile_->SetString(std::string(kCoverProfileKey) + "\\Settings", "WindowPos", c.stored);
    LoggingFrame& frame = Start();
    // The second start restores the layout the first saved: the project bar stays in the
    // split bar.
    EXPECT_EQ(frame.SplitBar()->Hosted(), frame.GetProjectBar()) << c.stored;
    if (c.expected.isValid()) {
      EXPECT_EQ(frame.geometry(), c.expected) << c.stored;
    } else {
      EXPECT_EQ(frame.size(), QSize(800, 600)) << c.stored;
    }
    ASSERT_TRUE(frame.close());
    const std::optional<std::string> written = Setting("Settings", "WindowPos");
    ASSERT_TRUE(written.has_value());
    ASSERT_TRUE(winkit::ParseWindowPlacement(*written).has_value()) << *written;
    EXPECT_EQ(winkit::PlacementText(winkit::PlacementOf(frame)), *written);
    EXPECT_FALSE(
        profile_->UserValueNames(std::string(kCoverProfileKey) + "\\BarState-Summary").empty());
    app_->ExitInstance();
    windows_->SetMainFrame(nullptr);
    app_.reset();
  }
}

TEST_F(MainFrameTest, BarTogglesAndTheirEnabling) {
  Start();
  struct Case {
    const char* what;
    std::string project;  // "" for none
    bool ddp, mcdc;
  };
  const Case cases[] = {
      {"no project", "", false, false},
      {"C project", WriteProject("c.wkp", "test"), true, true},
      {"Java project: no MC/DC data", WriteProject("j.wkp", "test", "", "java"), true, false},
  };
  for (const Case& c : cases) {
    if (!c.project.empty()) {
      ASSERT_TRUE(app_->LoadProject(c.project)) << c.what;
    }
    EXPECT_EQ(Enabled(kCmdDdpSpy), c.ddp) << c.what;
    EXPECT_EQ(Enabled(kCmdMcdcSpy), c.mcdc) << c.what;
    EXPECT_TRUE(Enabled(kCmdProjectBar)) << c.what;
    EXPECT_TRUE(Enabled(kCmdMessages)) << c.what;
    EXPECT_EQ(Enabled(kCmdSettings), !c.project.empty()) << c.what;
  }
  // The toggles show and hide their bar, with a check while it shows.
  EXPECT_EQ(windows_->QueryState(kCmdMessages).check, 1);
  windows_->SendCommand(kCmdMessages);
  EXPECT_TRUE(frame_->Messages()->isHidden());
  EXPECT_EQ(windows_->QueryState(kCmdMessages).check, 0);
  windows_->SendCommand(kCmdDdpSpy);
  EXPECT_FALSE(frame_->DdpSpy()->isHidden());
  EXPECT_EQ(windows_->QueryState(kCmdDdpSpy).check, 1);
}

TEST_F(MainFrameTest, AHiddenProjectBarTakesNoRoom) {
  LoggingFrame& frame = Start();
  const int width = frame.SplitBar()->width();
  windows_->SendCommand(kCmdProjectBar);
  Pump();
  EXPECT_TRUE(frame.SplitBar()->isHidden());
  windows_->SendCommand(kCmdProjectBar);
  Pump();
  EXPECT_FALSE(frame.SplitBar()->isHidden());
  EXPECT_EQ(frame.SplitBar()->width(), width);
}

TEST_F(MainFrameTest, ReportNeedsAProjectAndATemplate) {
  const std::string project = WriteProject("demo.wkp", "test");
  // An empty models directory: never.
  Start({project});
  EXPECT_FALSE(Enabled(kCmdReport));
  app_->ExitInstance();
  windows_->SetMainFrame(nullptr);
  app_.reset();

  scratch_.Write("models/Coverwise/report.htm", "^start_document^");
  scratch_.Write("models/Coverwise/report.txt", "^start_document^");
  LoggingFrame& frame = Start();
  EXPECT_FALSE(Enabled(kCmdReport));  // no project yet
  ASSERT_TRUE(app_->LoadProject(project));
  EXPECT_TRUE(Enabled(kCmdReport));
  Strings written;
  frame.writeReport = [&](const std::string& from, const std::string& to) {
    written = {frame.StatusText(), from, to};
    return ReportOutcome::kWritten;
  };
  const std::string output = scratch_ / "out.txt";
  winkit::Answer second = winkit::Answer::Path(output);
  second.filterIndex = 1;
  dialogs_.Expect(winkit::QuestionKind::kSaveFile, "Generate Report", second);
  windows_->SendCommand(kCmdReport);
  EXPECT_EQ(written, (Strings{"Report generation in progress ...",
                              (scratch_ / "models/Coverwise/report.txt"), output}));
  EXPECT_EQ(frame.StatusText(), "Report generated");
  ASSERT_EQ(dialogs_.Asked().size(), 1u);
  EXPECT_EQ(dialogs_.Asked()[0].text, "demo");
  EXPECT_EQ(dialogs_.Asked()[0].filter, "report (*.htm)|*.htm|report (*.txt)|*.txt||");
}

// The template is the file type chosen in the dialog, whatever name was typed; a name without
// suffix takes the chosen template's; a report that cannot be written says so and which file,
// never "Report generated".
TEST_F(MainFrameTest, ReportWritesTheChosenTemplateOrSaysWhatFailed) {
  const std::string project = WriteProject("demo.wkp", "test");
  scratch_.Write("models/Coverwise/a.rtf", "rtf:^call ProjectName^");
  scratch_.Write("models/Coverwise/b.txt", "txt:^call ProjectName^");
  scratch_.Write("models/Coverwise/c.htm", "htm:^call ProjectName^");
  LoggingFrame& frame = Start({project});
  ASSERT_NE(app_->GetProject(), nullptr);
  const auto chosen = [](const std::string& path, int type) {
    winkit::Answer answer = winkit::Answer::Path(path);
    answer.filterIndex = type;
    return answer;
  };
  // The third type with a name of another suffix: the third template, the name kept.
  dialogs_.Expect(winkit::QuestionKind::kSaveFile, "Generate Report",
                  chosen(scratch_ / "out.doc", 2));
  windows_->SendCommand(kCmdReport);
  EXPECT_EQ(scratch_.Read("out.doc"), "htm:DEMO");
  EXPECT_EQ(frame.StatusText(), "Report generated");
  EXPECT_EQ(dialogs_.Asked().back().typeLabel, "&Report template:");
  EXPECT_EQ(dialogs_.Asked().back().defaultSuffix, ".rtf");
  // A bare name takes the suffix of the type switched to.
  dialogs_.Expect(winkit::QuestionKind::kSaveFile, "Generate Report",
                  chosen(scratch_ / "result", 2));
  windows_->SendCommand(kCmdReport);
  EXPECT_EQ(scratch_.Read("result.htm"), "htm:DEMO");
  // An output that cannot be written: the error names it, in a box and on the status line.
  const std::string unwritable = scratch_ / "no/such/dir/out.txt";
  dialogs_.Expect(winkit::QuestionKind::kSaveFile, "Generate Report", chosen(unwritable, 1));
  dialogs_.Expect(winkit::QuestionKind::kMessage, "Coverwise", winkit::Answer::Button(1));
  windows_->SendCommand(kCmdReport);
  EXPECT_EQ(dialogs_.Asked().back().text, "Unable to write the report " + unwritable);
  EXPECT_EQ(frame.StatusText(), "Unable to write the report " + unwritable);
  // A template gone since the list was made.
  std::filesystem::remove(scratch_ / "models/Coverwise/b.txt");
  dialogs_.Expect(winkit::QuestionKind::kSaveFile, "Generate Report",
                  chosen(scratch_ / "gone.txt", 1));
  dialogs_.Expect(winkit::QuestionKind::kMessage, "Coverwise", winkit::Answer::Button(1));
  windows_->SendCommand(kCmdReport);
  EXPECT_EQ(frame.StatusText(),
            "Unable to open the report template " + (scratch_ / "models/Coverwise/b.txt"));
  // Cancel: nothing.
  dialogs_.Expect(winkit::QuestionKind::kSaveFile, "Generate Report",
                  winkit::Answer::Button(winkit::kIdCancel));
  windows_->SendCommand(kCmdReport);
  EXPECT_EQ(frame.StatusText(),
            "Unable to open the report template " + (scratch_ / "models/Coverwise/b.txt"));
  EXPECT_TRUE(dialogs_.Finished());
}

std::vector<CMvTest*> TestsOf(CMvDynamicFile& file) {
  std::vector<CMvTest*> tests;
  for (MvPosition p = file.GetFirstTestPosition(); p;) tests.push_back(file.GetNextTest(p));
  return tests;
}

// A trace file opened: nothing without a project; with a test selected, a new test of that
// test's file, imported and marked run, the selected test untouched; with nothing selected, a
// new dynamic file.
TEST_F(MainFrameTest, ATraceFileGoesIntoANewTestOfTheSelectedTestsFile) {
  const std::string trace = scratch_.Write("run.trc", "");
  LoggingFrame& frame = Start();
  app_->OpenDocumentFile(trace);
  ASSERT_NE(frame.Template(129), nullptr);
  EXPECT_TRUE(frame.Template(129)->Documents().empty());

  ASSERT_TRUE(app_->LoadProject(WriteProject("demo.wkp", "test")));
  CMvProject& project = *app_->GetProject();
  auto* file = new CMvDynamicFile(SPathName(nub::FromUtf8(scratch_ / "runs.dyn").c_str()),
                                  u"CURRENT_VERSION");
  project.LinkDynamicFile(file);
  auto* chosen = new CMvTest(u"TEST_1", u"", false, u"", u"./demo", u"-a", 3);
  file->LinkTest(chosen);
  app_->Selection() = {chosen};
  app_->OpenDocumentFile(trace);
  const std::vector<CMvTest*> tests = TestsOf(*file);
  ASSERT_EQ(tests.size(), 2u);
  EXPECT_EQ(tests[0], chosen);
  EXPECT_EQ(chosen->execStatus, 3);
  EXPECT_EQ(chosen->execParam, u"-a");
  EXPECT_EQ(tests[1]->execStatus, 0);
  EXPECT_EQ(tests[1]->name, u"TEST_2");
  ASSERT_EQ(frame.Template(129)->Documents().size(), 1u);
  EXPECT_EQ(app_->Selection(), std::vector<CMvMapObject*>{file});

  // Nothing selected: a new dynamic file gets the test.
  app_->Selection().clear();
  size_t files = 0;
  for (MvPosition p = project.GetFirstDynamicFilePosition(); p; ++files)
    project.GetNextDynamicFile(p);
  app_->OpenDocumentFile(trace);
  size_t after = 0;
  CMvDynamicFile* last = nullptr;
  for (MvPosition p = project.GetFirstDynamicFilePosition(); p; ++after)
    last = project.GetNextDynamicFile(p);
  EXPECT_EQ(after, files + 1);
  ASSERT_NE(last, nullptr);
  ASSERT_EQ(TestsOf(*last).size(), 1u);
  EXPECT_EQ(TestsOf(*last)[0]->execStatus, 0);
  EXPECT_EQ(TestsOf(*file).size(), 2u);
}

TEST(ViewRequestCodeTest, ByKindAndForTheProjectByCommand) {
  mrv::test::CoverageModel model;
  CMvTest* test = model.Test(u"t1");
  const struct {
    const CMvMapObject* object;
    int component;
    int test;
  } cases[] = {
      {model.file, kViewFile, kViewFile},
      {model.function, kViewFunction, kViewFunction},
      {test, kViewTest, kViewTest},
      {&model.project, kViewComponents, kViewTests},
      {model.statement, kViewComponents, kViewComponents},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ViewRequestCode(*c.object, false), c.component) << c.object->GetKind();
    EXPECT_EQ(ViewRequestCode(*c.object, true), c.test) << c.object->GetKind();
  }
}

// The application's commands: what a project and the selection enable; the support page opens
// in an HTML window, which hands the web address to the desktop's opener as one argument.
TEST_F(MainFrameTest, TheApplicationCommandsFollowTheProjectAndTheSelection) {
  LoggingFrame& frame = Start();
  const std::vector<uint32_t> withProject = {kCmdRefresh, kCmdExpandFiles, kCmdExpandAll,
                                             kCmdSourceCode, kCmdDdpCoverage};
  const std::vector<uint32_t> bySelection = {kCmdComponent, kCmdTest, kCmdImportTraces};
  for (uint32_t id : withProject) EXPECT_FALSE(Enabled(id)) << id;
  for (uint32_t id : bySelection) EXPECT_FALSE(Enabled(id)) << id;
  EXPECT_TRUE(Enabled(kCmdSupport));
  EXPECT_TRUE(Enabled(kCmdHelpIndex));

  ASSERT_TRUE(app_->LoadProject(WriteProject("demo.wkp", "test")));
  for (uint32_t id : withProject) EXPECT_TRUE(Enabled(id)) << id;
  app_->Selection().clear();
  for (uint32_t id : bySelection) EXPECT_FALSE(Enabled(id)) << id;
  auto* file = new CMvDynamicFile(SPathName(u"/runs/a.dyn"), u"CURRENT_VERSION");
  app_->GetProject()->LinkDynamicFile(file);
  auto* fresh = new CMvTest(u"T1", u"", false, u"", u"./demo", u"", -1);
  auto* run = new CMvTest(u"T2", u"", false, u"", u"./demo", u"", 0);
  file->LinkTest(fresh);
  file->LinkTest(run);
  const struct {
    std::vector<CMvMapObject*> selection;
    bool component;
    bool test;
    bool import;
  } cases[] = {
      {{fresh}, true, false, true},
      {{fresh, run}, true, false, false},  // one has run already
      {{file}, false, true, false},
      {{app_->GetProject()}, true, true, false},
      {{file, fresh}, false, false, false},
  };
  for (const auto& c : cases) {
    app_->Selection() = c.selection;
    EXPECT_EQ(Enabled(kCmdComponent), c.component) << c.selection.size();
    EXPECT_EQ(Enabled(kCmdTest), c.test) << c.selection.size();
    EXPECT_EQ(Enabled(kCmdImportTraces), c.import) << c.selection.size();
  }

  // Importing: the dialog, the selection kept; a cancel imports nothing.
  app_->Selection() = {fresh};
  dialogs_.Expect(winkit::QuestionKind::kOpenFile, "Open an execution traces file",
                  winkit::Answer::Button(winkit::kIdCancel));
  windows_->SendCommand(kCmdImportTraces);
  EXPECT_EQ(dialogs_.Asked().back().filter, "Traces files (*.trc)|*.trc||");
  EXPECT_EQ(app_->Selection(), std::vector<CMvMapObject*>{fresh});

  const std::string seen = scratch_ / "opened.txt";
  const std::string opener =
      scratch_.Write("opener.sh", "#!/bin/sh\nprintf '%s|' \"$@\" >> " + seen + "\n");
  std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
  frame.launcher.opener = opener;
  windows_->SendCommand(kCmdSupport);
  EXPECT_EQ(scratch_.Read("opened.txt"), "https://www.harlund.com/morvane/support|");
  // The page's window is the viewer's HTML document, found again by its title the next time.
  const winkit::DocTemplate* html = frame.Template(138);
  ASSERT_NE(html, nullptr);
  ASSERT_EQ(html->Documents().size(), 1u);
  const auto* page = dynamic_cast<const mvshell::CHtmlAtelerDoc*>(html->Documents().front().get());
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->GetLookupTitle(), "Morvane Support");
  windows_->SendCommand(kCmdSupport);
  EXPECT_EQ(html->Documents().size(), 1u);
  EXPECT_EQ(scratch_.Read("opened.txt"),
            "https://www.harlund.com/morvane/support|https://www.harlund.com/morvane/support|");
  EXPECT_TRUE(dialogs_.Finished());
}

// The Open dialog: the registered filters but ".sta", then traces and all files, starting in
// the test directory; a new ".dyn" read into the project and marked unregistered, the same one
// again taken out first through the project bar and not marked; any other file refused in the
// messages pane.
TEST_F(MainFrameTest, TheOpenDialogReadsReplacesOrRefusesEachFile) {
  LoggingFrame& frame = Start({WriteProject("demo.wkp", "test")});
  CMvProject& project = *app_->GetProject();
  const std::string dyn = scratch_.Write(
      "a.dyn",
      "<archive VD2.0>\n*NA*\nApplication_courante\n*CV*\nCURRENT_SUITE\n*CM*\nCURRENT_SUITE\n");
  const std::string notes = scratch_.Write("notes.txt", "x");
  dialogs_.Expect(winkit::QuestionKind::kOpenFile, "Open", winkit::Answer::Paths({dyn, notes}));
  windows_->SendCommand(kCmdOpen);
  const winkit::Question& asked = dialogs_.Asked().back();
  EXPECT_EQ(asked.filter,
            "Test Execution Results (.dyn)|*.dyn|Test Execution Traces files (*.trc)|*.trc|"
            "All Files (*.*)|*.*||");
  EXPECT_EQ(asked.defaultSuffix, "dyn");
  EXPECT_EQ(asked.text, nub::ToUtf8(project.testDirectory));
  EXPECT_TRUE(asked.multipleFiles);
  CMvDynamicFile* first = project.FindDynamicFile(nub::FromUtf8(dyn).c_str());
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->IsAdded());
  const std::vector<std::wstring>& lines = frame.Messages()->Texts();
  EXPECT_EQ(
      std::count(lines.begin(), lines.end(),
                 L"ERROR: Unable to load selected file. Please select a .dyn or a .trc file."),
      1)
      << lines.size();
  EXPECT_TRUE(frame.log.empty());

  dialogs_.Expect(winkit::QuestionKind::kOpenFile, "Open", winkit::Answer::Paths({dyn}));
  windows_->SendCommand(kCmdOpen);
  EXPECT_EQ(frame.log, Strings{"remove " + dyn});
  CMvDynamicFile* second = nullptr;
  for (MvPosition p = project.GetFirstDynamicFilePosition(); p;)
    second = project.GetNextDynamicFile(p);
  ASSERT_NE(second, first);
  EXPECT_FALSE(second->IsAdded());
  EXPECT_TRUE(dialogs_.Finished());
}

// Go and Build follow the run: both disabled while a test runs, both back once it has ended.
TEST_F(MainFrameTest, GoAndBuildStayDisabledDuringARun) {
  Start({WriteProject("demo.wkp", "test")});
  CMvProject& project = *app_->GetProject();
  project.buildCmd = u"true";
  project.projectDirectory = SPathName(nub::FromUtf8(scratch_.Path().string()).c_str());
  SelectSleepingTest();
  EXPECT_TRUE(Enabled(CCoverApp::kCommandGo));
  EXPECT_TRUE(Enabled(CCoverApp::kCommandBuild));
  windows_->SendCommand(CCoverApp::kCommandGo);
  ASSERT_TRUE(app_->IsRunning());
  EXPECT_FALSE(Enabled(CCoverApp::kCommandGo));
  EXPECT_FALSE(Enabled(CCoverApp::kCommandBuild));
  WaitForTheRun();
  EXPECT_TRUE(Enabled(CCoverApp::kCommandBuild));
  EXPECT_FALSE(Enabled(CCoverApp::kCommandGo));  // the test has run now
}

// Settings shows the sheet over the open project, captioned "Settings"; its OK stores.
TEST_F(MainFrameTest, SettingsShowsTheSheetOverTheProject) {
  Start({WriteProject("demo.wkp", "test")});
  app_->SetDefaultParameters(u"-v");
  winkit::Answer edited;
  edited.steps = [] {
    auto* sheet = dynamic_cast<CSettingsSheet*>(QApplication::activeModalWidget());
    ASSERT_NE(sheet, nullptr);
    dynamic_cast<QLineEdit*>(sheet->TestPage().Control(kSettingsTestParameters))->setText("-w");
    sheet->OnOK();
  };
  dialogs_.Expect(winkit::QuestionKind::kModal, "Settings", std::move(edited));
  windows_->SendCommand(kCmdSettings);
  EXPECT_EQ(app_->DefaultParameters(), u"-w");
  EXPECT_TRUE(dialogs_.Finished());
}

// A recent project's command: enabled while there is an entry; one that fails to load says why
// and leaves the list.
TEST_F(MainFrameTest, ARecentProjectThatFailsLeavesTheMenu) {
  Start();
  EXPECT_FALSE(Enabled(kCmdFirstRecentProject));
  app_->AddToRecentProjects(scratch_ / "gone.wkp");
  EXPECT_TRUE(Enabled(kCmdFirstRecentProject));
  EXPECT_FALSE(Enabled(kCmdFirstRecentProject + 1));
  dialogs_.Expect(winkit::QuestionKind::kMessage, "Coverwise", winkit::Answer::Button(1));
  windows_->SendCommand(kCmdFirstRecentProject);
  EXPECT_TRUE(app_->RecentProjects().Items().empty());
  EXPECT_FALSE(Enabled(kCmdFirstRecentProject));
  EXPECT_TRUE(dialogs_.Finished());
}

TEST_F(MainFrameTest, ADroppedDynamicFileTheProjectHasIsTakenOutFirst) {
  LoggingFrame& frame = Start({WriteProject("demo.wkp", "test")});
  const std::string known = scratch_ / "runs.dyn";
  app_->GetProject()->LinkDynamicFile(
      new CMvDynamicFile(SPathName(nub::FromUtf8(known).c_str()), u"CURRENT_VERSION"));
  const std::string other = scratch_ / "new.dyn";
  frame.DropFiles({known, other});
  EXPECT_EQ(frame.log, (Strings{"remove " + known, "open " + known, "open " + other}));
}

// The project bar hears the core's broadcasts through the frame: filled at the load, a new
// dynamic file shown, emptied at the close; its selections become the application's.
TEST_F(MainFrameTest, TheProjectBarFollowsTheProjectThroughTheFrame) {
  LoggingFrame& frame = Start({WriteProject("demo.wkp", "test")});
  ASSERT_NE(app_->GetProject(), nullptr);
  CProjectBar& bar = *frame.GetProjectBar();
  winkit::TreeCtrl& tests = *bar.TestsTree();
  const winkit::TreeItem suite = tests.FirstChild(winkit::kTreeRoot);
  EXPECT_EQ(tests.ItemText(suite), "Test Suite");
  EXPECT_EQ(bar.ComponentsTree()->ItemText(bar.ComponentsTree()->FirstChild(winkit::kTreeRoot)),
            "Application");
  auto* file = new CMvDynamicFile(SPathName(u"/runs/new.dyn"), u"CURRENT_VERSION");
  app_->GetProject()->LinkDynamicFile(file);
  CKvtMsg added(kBroadcastObjectsAdded);
  added.objects.push_back(file);
  frame.BroadcastKvtMsg(kBroadcastObjectsAdded, added);
  EXPECT_TRUE(added.handled);
  const winkit::TreeItem item = tests.FirstChild(suite);
  ASSERT_NE(item, winkit::kTreeRoot);
  EXPECT_EQ(tests.ItemText(item), "new.dyn");
  bar.OnItemSelected(tests, item);
  EXPECT_EQ(app_->Selection(), std::vector<CMvMapObject*>{file});
  EXPECT_TRUE(app_->CloseProject());
  EXPECT_EQ(tests.FirstChild(winkit::kTreeRoot), winkit::kTreeRoot);
}

TEST_F(MainFrameTest, ATextWithFlagsThreeShowsABoxAndTheStatusLine) {
  LoggingFrame& frame = Start();
  dialogs_.Expect(winkit::QuestionKind::kMessage, "Coverwise", winkit::Answer::Button(1));
  CKvtErrorMsg message(193, kShowBox | kShowStatus, SString(u"prog"), SString(u"cannot start"));
  EXPECT_EQ(frame.BroadcastKvtMsg(kBroadcastError, message), 0);
  ASSERT_EQ(dialogs_.Asked().size(), 1u);
  EXPECT_EQ(dialogs_.Asked()[0].text, "prog\nError: cannot start");
  EXPECT_EQ(frame.StatusText(), "prog\nError: cannot start");
}

TEST_F(MainFrameTest, BroadcastsFromAWorkerWaitForTheMainThread) {
  LoggingFrame& frame = Start();
  // A receiver the application passes broadcasts on to, noting the thread it ran on.
  struct Noting : CKvtReceiver {
    std::atomic<bool> handled{false};
    std::thread::id on;
    int ReceiveKvtMsg(int, CKvtMsg&) override {
      on = std::this_thread::get_id();
      handled = true;
      return 0;
    }
  } noting;
  frame.passOnTargets = [&] { return std::vector<CKvtReceiver*>{&noting}; };
  std::atomic<bool> done{false};
  std::atomic<bool> handledAtReturn{false};
  std::thread::id postedOn;
  std::thread worker([&] {
    CKvtErrorMsg message(198, kShowStatus);
    frame.BroadcastKvtMsg(kBroadcastError, message);
    handledAtReturn = noting.handled.load();
    frame.PostToMain([&] { postedOn = std::this_thread::get_id(); });
    done = true;
  });
  while (!done) QApplication::processEvents();
  worker.join();
  Pump();
  EXPECT_TRUE(handledAtReturn);
  EXPECT_EQ(noting.on, std::this_thread::get_id());
  EXPECT_EQ(frame.StatusText(), "Report generated");
  EXPECT_EQ(postedOn, std::this_thread::get_id());
  frame.passOnTargets = nullptr;
}

TEST_F(MainFrameTest, PropertiesWindowMadeOnceGetsTheSelectionAndBroadcastsWhileShown) {
  LoggingFrame& frame = Start();
  EXPECT_EQ(frame.Properties(), nullptr);
  windows_->SendCommand(kCmdProperties);
  ASSERT_NE(frame.Properties(), nullptr);
  CPropertyFrame* made = frame.Properties();
  EXPECT_EQ(made->windowTitle().toStdString(), "Properties");
  windows_->SendCommand(kCmdProperties);
  EXPECT_EQ(frame.Properties(), made);
  CKvtRoute route = frame.Route();
  EXPECT_EQ(route.properties, &made->Sheet());
  EXPECT_TRUE(route.propertiesVisible());
  made->hide();
  EXPECT_FALSE(route.propertiesVisible());
}

// The sheet shows the application's selection when asked for, then follows the selections the
// frame broadcasts while it is shown, and is cleared when the project closes.
TEST_F(MainFrameTest, ThePropertiesSheetFollowsTheFramesBroadcastsWhileShown) {
  LoggingFrame& frame = Start({WriteProject("demo.wkp", "test")});
  ASSERT_NE(app_->GetProject(), nullptr);
  app_->Selection() = {app_->GetProject()};
  windows_->SendCommand(kCmdProperties);
  CPropertyFrame& properties = *frame.Properties();
  CPropertiesDlg& sheet = properties.Sheet();
  EXPECT_EQ(sheet.Mode(), kModeProject);
  EXPECT_EQ(properties.windowTitle().toStdString(), "Project Properties");
  EXPECT_EQ(sheet.AppGeneral().Text(kFieldName), "demo.wkp");

  auto* file = new CMvDynamicFile(SPathName(u"/runs/new.dyn"), u"CURRENT_VERSION");
  app_->GetProject()->LinkDynamicFile(file);
  CCvwkSelMsg select(kBroadcastSelection, kViewFile, nullptr);
  select.objects = {file};
  frame.BroadcastKvtMsg(kBroadcastSelection, select);
  EXPECT_EQ(sheet.Current(), file);
  EXPECT_EQ(properties.windowTitle().toStdString(), "Execution Result File Properties: new.dyn");
  // Hidden, it hears nothing.
  properties.hide();
  select.objects = {app_->GetProject()};
  frame.BroadcastKvtMsg(kBroadcastSelection, select);
  EXPECT_EQ(sheet.Current(), file);
  properties.show();
  EXPECT_TRUE(app_->CloseProject());
  EXPECT_EQ(sheet.Current(), nullptr);
  EXPECT_EQ(sheet.Mode(), kModeNothing);
  EXPECT_EQ(properties.windowTitle().toStdString(), "Properties");
}

TEST_F(MainFrameTest, GripDragResizesTheProjectBarAndACancelKeepsIt) {
  LoggingFrame& frame = Start();
  CSplitBar& split = *frame.SplitBar();
  const int width = split.HostedWidth();
  const int grip = split.width() - 2;
  for (bool escape : {true, false}) {
    split.GripPress(grip);
    split.GripMove(grip + 30);
    ASSERT_TRUE(split.Tracking());
    if (escape) {
      split.GripCancel();
      EXPECT_EQ(split.HostedWidth(), width);
    } else {
      split.GripRelease();
      EXPECT_EQ(split.HostedWidth(), width + 30);
    }
    EXPECT_FALSE(split.Tracking());
  }
  // Each position is drawn and erased: four inversions a drag, at offsets 0, 0, 30, 30.
  const std::string dump = split.TrackerDump();
  EXPECT_EQ(std::count(dump.begin(), dump.end(), '\n'), 8) << dump;
}

TEST_F(MainFrameTest, AFloatedProjectBarReturnsToTheSplitBarOnADoubleClick) {
  LoggingFrame& frame = Start();
  EXPECT_EQ(frame.CreateSplitBar(kAlignTop), -1);
  CSplitDockContext* context = frame.DockContext(*frame.GetProjectBar());
  ASSERT_NE(context, nullptr);
  context->ToggleDocking();
  Pump();
  EXPECT_TRUE(frame.GetProjectBar()->isFloating());
  EXPECT_EQ(frame.SplitBar()->Hosted(), nullptr);
  EXPECT_TRUE(frame.SplitBar()->isHidden());
  EXPECT_EQ(frame.GetProjectBar()->pos(), QPoint(20, 20));
  // Docked by the kit at another edge meanwhile: a double-click still brings it back.
  frame.DockControlBar(*frame.GetProjectBar(), winkit::DockSide::kRight);
  frame.GetProjectBar()->setFloating(true);
  context->ToggleDocking();
  Pump();
  EXPECT_EQ(frame.SplitBar()->Hosted(), frame.GetProjectBar());
  EXPECT_FALSE(frame.GetProjectBar()->isFloating());
  EXPECT_FALSE(frame.SplitBar()->isHidden());
}

// The spy bars during a run: 99.99 shown as such, filling the DDP gauge to the whole percent
// and the MC/DC gauge to the figure; a global of 100 leaves the improvement nothing to fill.
TEST_F(MainFrameTest, SpyBarPicturesFollowTheirRecordedGauges) {
  LoggingFrame& frame = Start();
  struct Case {
    CSpyBarWindow* bar;
    double filled;  // per cent of the gauge's height
    const char* picture;
  };
  const Case cases[] = {{frame.DdpSpy(), 99, "mvcover_ddp_spy.png"},
                        {frame.McdcSpy(), 99.99, "mvcover_mcdc_spy.png"}};
  for (const Case& c : cases) {
    c.bar->show();
    c.bar->SetValues(99.99, 99.99, 0);
    Pump();
    const SpyBarControls& ids =
        c.bar == frame.DdpSpy() ? CDdpSpyBar::kControls : CMcdcSpyBar::kControls;
    EXPECT_EQ(LineText(*c.bar, ids.globalText), "99.99");
    CGaugeControl& gauge = *c.bar->Gauges()[0];
    const int height = gauge.height();
    ASSERT_GT(height, 0);
    const int edge = height - static_cast<int>(std::trunc(height * c.filled / 100));
    const std::string w = std::to_string(gauge.width());
    const std::string h = std::to_string(height);
    const std::string e = std::to_string(edge);
    const std::string dump = gauge.RecordPaint();
    const size_t second = dump.find('\n') + 1;
    EXPECT_EQ(dump.rfind("FillSolidRect 0 0 " + w + " " + e + " ", 0), 0u) << dump;
    EXPECT_EQ(dump.find("FillSolidRect 0 " + e + " " + w + " " + h + " "), second) << dump;
    // The picture shows the fill where the dump puts it.
    const QImage picture = Picture(*c.bar, c.picture);
    const QPoint inside = gauge.mapTo(c.bar, QPoint(gauge.width() / 2, height - 1));
    const QPoint above = gauge.mapTo(c.bar, QPoint(gauge.width() / 2, 0));
    EXPECT_EQ(picture.pixelColor(inside), QApplication::palette().color(QPalette::Highlight));
    EXPECT_EQ(picture.pixelColor(above).rgb() == picture.pixelColor(inside).rgb(), c.filled == 100);
  }
  frame.DdpSpy()->SetGlobal(100);
  EXPECT_EQ(LineText(*frame.DdpSpy(), CDdpSpyBar::kControls.scaleTop), "0.00 %");
  EXPECT_EQ(LineText(*frame.DdpSpy(), CDdpSpyBar::kControls.scaleMiddle), "0.00 %");
  frame.DdpSpy()->SetValues(100, 0, 5);
  const std::string improvement = frame.DdpSpy()->Gauges()[2]->RecordPaint();
  EXPECT_EQ(std::count(improvement.begin(), improvement.end(), '\n'), 1) << improvement;
}

TEST_F(MainFrameTest, WithoutStaticDdpsTheRunShowsZero) {
  LoggingFrame& frame = Start();
  mrv::test::CoverageModel model;
  CMvTest* test = model.Test(u"T1");
  frame.spyState = [&] { return SpyState{&model.project, test, true, false}; };
  frame.RefreshSpyBars();
  for (CSpyBarWindow* bar : {static_cast<CSpyBarWindow*>(frame.DdpSpy()),
                             static_cast<CSpyBarWindow*>(frame.McdcSpy())}) {
    const SpyBarControls& ids =
        bar == frame.DdpSpy() ? CDdpSpyBar::kControls : CMcdcSpyBar::kControls;
    EXPECT_EQ(LineText(*bar, ids.globalText), "0.00");
    EXPECT_EQ(LineText(*bar, ids.currentText), "0.00");
  }
  frame.spyState = nullptr;
}

TEST_F(MainFrameTest, PictureOfTheMainWindowWithAProject) {
  LoggingFrame& frame = Start({WriteProject("demo.wkp", "test")});
  ASSERT_NE(app_->GetProject(), nullptr);
  frame.AddMessage(SString(u"WARNING: a line of the load"));
  frame.DdpSpy()->show();
  frame.RefreshSpyBars();
  Pump();
  const QImage picture = Picture(frame, "mvcover_main.png");
  EXPECT_EQ(picture.size(), frame.size());
  ASSERT_FALSE(frame.Messages()->Lines().empty());
  EXPECT_EQ(frame.Messages()->Lines().back(), "WARNING: a line of the load");
  // A project without DDPs: the global gauge is empty, as its dump says.
  EXPECT_EQ(LineText(*frame.DdpSpy(), CDdpSpyBar::kControls.globalText), "0.00");
  const std::string dump = frame.DdpSpy()->Gauges()[0]->RecordPaint();
  EXPECT_EQ(std::count(dump.begin(), dump.end(), '\n'), 1) << dump;
}

}  // namespace

namespace {

// The spy-totals flag stays on while a run has imported nothing: the bars keep the project's
// totals; once the test has data they show its share.
TEST_F(MainFrameTest, ARunThatImportedNothingLeavesTheTotals) {
  LoggingFrame& frame = Start();
  mrv::test::CoverageModel model;
  auto* source = new CMvSourceFile(SPathName(u"/prj/f.c"), 0, u"", 10);
  model.project.LinkSourceFile(source);
  model.function->LinkSourceFile(source);
  for (int i = 1; i <= 4; ++i) (new CMvBranch(i))->LinkSrc(model.statement);
  CMvTest* test = model.Test(u"T1");
  model.function->GetStatementExec(test)->AddDdpValueInPosition(0, 1);
  model.project.RefreshCoverage();
  ASSERT_EQ(model.project.GetStaticDDP(), 4);
  const char* expected = "25.00";
  for (bool totals : {true, false}) {
    frame.spyState = [&] { return SpyState{&model.project, test, true, totals}; };
    frame.RefreshSpyBars();
    EXPECT_EQ(LineText(*frame.DdpSpy(), CDdpSpyBar::kControls.globalText), expected);
    EXPECT_EQ(LineText(*frame.DdpSpy(), CDdpSpyBar::kControls.currentText),
              totals ? "0.00" : expected);
  }
  frame.spyState = nullptr;
}

}  // namespace

namespace {

// The kit's own drags: a bar pulled out of the split bar floats where it was dropped; docked by
// the kit at any edge, it goes back into the split bar.
TEST_F(MainFrameTest, TheKitsDragsEndInTheSplitBarsDocking) {
  LoggingFrame& frame = Start();
  CProjectBar& bar = *frame.GetProjectBar();
  bar.setFloating(true);
  Pump();
  EXPECT_EQ(frame.SplitBar()->Hosted(), nullptr);
  EXPECT_EQ(bar.parentWidget(), &frame);
  EXPECT_TRUE(bar.isFloating());
  EXPECT_EQ(frame.DockContext(bar)->Memory().place, SplitPlace::kFloating);
  frame.addDockWidget(Qt::RightDockWidgetArea, &bar);
  Pump();
  EXPECT_EQ(frame.SplitBar()->Hosted(), &bar);
  EXPECT_FALSE(bar.isFloating());
  EXPECT_FALSE(frame.SplitBar()->isHidden());
}

}  // namespace

namespace {

// The grip's own events: only the left button starts a drag; the right button or Escape ends it
// with the width unchanged, a release applies it.
TEST_F(MainFrameTest, GripEventsDragAndCancel) {
  LoggingFrame& frame = Start();
  CSplitBar& split = *frame.SplitBar();
  QWidget* grip = nullptr;
  for (QWidget* child : split.widget()->findChildren<QWidget*>())
    if (child->cursor().shape() == Qt::SizeHorCursor) grip = child;
  ASSERT_NE(grip, nullptr);
  const int width = split.HostedWidth();
  auto mouse = [&](QEvent::Type type, int dx, Qt::MouseButton button) {
    const QPointF local(2 + dx, 10);
    QMouseEvent event(type, local, grip->mapToGlobal(local), button,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : button, Qt::NoModifier);
    QApplication::sendEvent(grip, &event);
  };
  struct Case {
    const char* end;
    int width;
  };
  for (const Case& c : {Case{"right", width}, Case{"escape", width}, Case{"release", width + 25}}) {
    mouse(QEvent::MouseButtonPress, 0, Qt::LeftButton);
    ASSERT_TRUE(split.Tracking()) << c.end;
    mouse(QEvent::MouseMove, 25, Qt::LeftButton);
    const std::string end = c.end;
    if (end == "right") {
      mouse(QEvent::MouseButtonPress, 25, Qt::RightButton);
    } else if (end == "escape") {
      QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QApplication::sendEvent(grip, &key);
    } else {
      mouse(QEvent::MouseButtonRelease, 25, Qt::LeftButton);
    }
    EXPECT_FALSE(split.Tracking()) << c.end;
    EXPECT_EQ(split.HostedWidth(), c.width) << c.end;
  }
  // A right press alone starts nothing.
  mouse(QEvent::MouseButtonPress, 0, Qt::RightButton);
  EXPECT_FALSE(split.Tracking());
}

}  // namespace

namespace {

// The frame serves the coverage documents: a new tests document finds it as its application,
// broadcasts reach the documents, and a document about a removed object is closed first.
TEST_F(MainFrameTest, TestsDocumentsAreServedAndClosedWithTheirObject) {
  LoggingFrame& frame = Start({WriteProject("demo.wkp", "test")});
  winkit::DocTemplate* tests = frame.Template(129);
  ASSERT_NE(tests, nullptr);
  auto* doc = dynamic_cast<CRexDoc*>(tests->OpenDocumentFile(std::nullopt));
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->Host(), static_cast<CCvwkHost*>(&frame));
  CMvDynamicFile* file = doc->DynamicFile();
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(app_->GetProject()->FindDynamicFile(file->GetPathName().c_str()), file);

  // A kind-7 broadcast listing the file reaches the document, which takes the file's name.
  file->pathName = SPathName(nub::FromUtf8(scratch_ / "renamed.dyn").c_str());
  CKvtMsg refresh(kBroadcastRefresh);
  refresh.objects = {file};
  frame.BroadcastKvtMsg(kBroadcastRefresh, refresh);
  EXPECT_EQ(doc->GetPathName(), scratch_ / "renamed.dyn");

  // The help command of its view opens the help at the view's context.
  std::vector<int> helps;
  frame.helpHandler = [&](int context) { helps.push_back(context); };
  winkit::Command help(CKvtListView::kCmdHelp);
  ASSERT_TRUE(doc->Views().front()->RouteCommand(help));
  EXPECT_EQ(helps, (std::vector<int>{CRexView::kHelpBase + 0x20000}));

  // The file about to go: its document closes before anything reads it.
  app_->Selection() = {file};
  CKvtMsg removing(kBroadcastRemoving);
  removing.objects = {file};
  frame.BroadcastKvtMsg(kBroadcastRemoving, removing);
  EXPECT_TRUE(tests->Documents().empty());
  Pump();
}

TEST_F(MainFrameTest, TheCoverageWindowsRegisteredWithTheFrameHearItsBroadcasts) {
  LoggingFrame& frame = Start();
  CCoverageViews& views = frame;
  EXPECT_EQ(views.GetProgramPath(), scratch_ / "bin/mvcover");
  EXPECT_TRUE(views.GetSelection().empty());
  struct Counting : CKvtReceiver {
    std::vector<int> kinds;
    int ReceiveKvtMsg(int kind, CKvtMsg&) override {
      kinds.push_back(kind);
      return 0;
    }
  } source, mcdc;
  views.sourceView = &source;
  views.mcdcView = &mcdc;
  CKvtMsg refresh(kBroadcastRefresh);
  views.BroadcastKvtMsg(kBroadcastRefresh, refresh);
  EXPECT_EQ(source.kinds, (std::vector<int>{kBroadcastRefresh}));
  EXPECT_EQ(mcdc.kinds, (std::vector<int>{kBroadcastRefresh}));
  // A view gone from the registry hears nothing more.
  views.mcdcView = nullptr;
  views.BroadcastKvtMsg(kBroadcastRefresh, refresh);
  EXPECT_EQ(source.kinds.size(), 2u);
  EXPECT_EQ(mcdc.kinds.size(), 1u);
  views.sourceView = nullptr;
}

// The frame the program starts makes the one source and decision windows: each toggle opens its
// window, hides it while it shows, shows it again, and restores it when minimised; the check mark
// follows the window.
TEST_F(MainFrameTest, SourceCodeAndDdpCoverageToggleTheirOneWindow) {
  LoggingFrame& frame = Start({WriteProject("demo.wkp", "test")});
  const struct {
    uint32_t command;
    uint32_t resource;
  } cases[] = {{kCmdSourceCode, CMainFrame::kSourceTemplate},
               {kCmdDdpCoverage, CMainFrame::kDecisionTemplate}};
  for (const auto& c : cases) {
    winkit::DocTemplate* windows = frame.Template(c.resource);
    ASSERT_NE(windows, nullptr) << c.resource;
    const auto checked = [&] { return windows_->QueryState(c.command).check; };
    EXPECT_EQ(checked(), 0);
    windows_->SendCommand(c.command);
    ASSERT_EQ(windows->Documents().size(), 1u);
    ASSERT_EQ(windows->Documents().front()->Frames().size(), 1u);
    winkit::ChildFrame* child = windows->Documents().front()->Frames().front();
    EXPECT_TRUE(child->isVisible());
    EXPECT_EQ(checked(), 1);

    windows_->SendCommand(c.command);
    EXPECT_FALSE(child->isVisible());
    EXPECT_EQ(checked(), 0);
    windows_->SendCommand(c.command);
    EXPECT_TRUE(child->isVisible());
    EXPECT_EQ(checked(), 1);
    child->showMinimized();
    windows_->SendCommand(c.command);
    EXPECT_TRUE(child->isVisible());
    EXPECT_FALSE(child->isMinimized());
    EXPECT_EQ(frame.MDIGetActive(), child);
    EXPECT_EQ(windows->Documents().size(), 1u) << c.resource;
  }
  Pump();
}

}  // namespace

// ---- saving

namespace {

// A dynamic file of the project: saved before at path, or never saved (a pseudo name).
CMvDynamicFile* AddDynamicFile(CMvProject& project, const std::string& path, bool neverSaved) {
  auto* file = new CMvDynamicFile(SPathName(nub::FromUtf8(path).c_str()), u"CURRENT_VERSION");
  project.LinkDynamicFile(file);
  file->SetModified();
  if (neverSaved) {
    file->SetPseudoName();
    file->SetAdded();
  }
  return file;
}

}  // namespace

// Save Project: a saved file not yet in the workbench project gets its reference, a never-saved
// one none; the project file is written at once, and not at all while nothing changed.
TEST_F(MainFrameTest, SaveProjectRegistersSavedFilesAndWritesTheProjectFile) {
  const std::string projectFile = WriteProject("demo.wkp", "test");
  Start({projectFile});
  CMvProject& project = *app_->GetProject();
  CMvDynamicFile* saved = AddDynamicFile(project, scratch_ / "runs/saved.dyn", false);
  saved->SetAdded();
  CMvDynamicFile* fresh = AddDynamicFile(project, "Cvwk1", true);
  EXPECT_TRUE(Enabled(kCmdSaveProject));
  windows_->SendCommand(kCmdSaveProject);
  const std::string text = scratch_.Read("demo.wkp");
  EXPECT_NE(text.find("Dynamic Files"), std::string::npos) << text;
  EXPECT_NE(text.find("runs/saved.dyn"), std::string::npos) << text;
  EXPECT_EQ(text.find("Cvwk1"), std::string::npos) << text;
  EXPECT_FALSE(saved->IsAdded());
  EXPECT_TRUE(fresh->IsAdded());
  EXPECT_FALSE(project.IsModified());
  EXPECT_TRUE(frame_->Template(kWorkbenchProjectTemplate)->Documents().empty());

  // Nothing changed since: nothing is written.
  scratch_.Write("demo.wkp", "kept");
  windows_->SendCommand(kCmdSaveProject);
  EXPECT_EQ(scratch_.Read("demo.wkp"), "kept");
  EXPECT_TRUE(dialogs_.Finished());
}

// Without a workbench project: a project with C or C++ sources asks whether to save it "as a
// avp project"; the answer, the sources and the changes decide what is written: a new workbench
// project "Default" in the project directory, the project's own file, or nothing.
TEST_F(MainFrameTest, SaveProjectWithoutAWorkbenchProjectAsksForCSources) {
  LoggingFrame& frame = Start({WriteProject("demo.wkp", "test")});
  frame.noWorkbench = true;
  CMvProject& project = *app_->GetProject();
  SPathName fresh(project.projectDirectory);
  fresh.AddPathElement(u"Default");
  const std::string freshPath = nub::ToUtf8(SString(fresh));
  const struct {
    const char16_t* source;
    bool modified;
    int answer;  // 0: no question
    bool result;
    const char* written;  // "Default", "demo.wkp" or nothing
  } cases[] = {
      {u"/prj/f.c", true, winkit::kIdCancel, false, ""},
      {u"/prj/f.H", false, winkit::kIdYes, true, "Default"},
      {u"/prj/f.cpp", false, winkit::kIdNo, true, ""},
      {u"/prj/f.hh", true, winkit::kIdNo, true, "demo.wkp"},
      {u"/prj/f.java", false, 0, true, ""},
      {u"/prj/f.adb", true, 0, true, "demo.wkp"},
  };
  auto* source = new CMvSourceFile(SPathName(u"/prj/f.c"), 0, u"", 10);
  project.LinkSourceFile(source);
  // A saved project takes the name it was saved under; each case starts from the same one.
  const SPathName named = project.pathName;
  for (const auto& c : cases) {
    const std::string what = nub::ToUtf8(c.source);
    source->pathName = SPathName(c.source);
    project.pathName = named;
    if (c.modified)
      project.SetModified();
    else
      project.ResetModified();
    scratch_.Write("demo.wkp", "kept");
    std::filesystem::remove(freshPath);
    const size_t asked = dialogs_.Asked().size();
    if (c.answer != 0)
      dialogs_.Expect(winkit::QuestionKind::kMessage, "Coverwise",
                      winkit::Answer::Button(c.answer));
    EXPECT_EQ(app_->SaveProject(false), c.result) << what;
    ASSERT_TRUE(dialogs_.Finished()) << what;
    ASSERT_EQ(dialogs_.Asked().size(), asked + (c.answer != 0 ? 1 : 0)) << what;
    if (c.answer != 0) {
      EXPECT_EQ(dialogs_.Asked()[asked].text, "Save project as a avp project?");
      EXPECT_EQ(dialogs_.Asked()[asked].buttons, winkit::kYesNoCancel);
    }
    const std::string written = c.written;
    EXPECT_EQ(std::filesystem::exists(freshPath), written == "Default") << what;
    EXPECT_EQ(scratch_.Read("demo.wkp") != "kept", written == "demo.wkp") << what;
  }
}

// Save All: each modified dynamic file saved, a never-saved one through the save-as question in
// the test directory; a cancelled one stops the sequence, so the later file and the project stay
// unsaved; once all are saved the project is written.
TEST_F(MainFrameTest, SaveAllStopsAtTheFirstFailedSave) {
  Start({WriteProject("demo.wkp", "test")});
  CMvProject& project = *app_->GetProject();
  std::filesystem::create_directories(scratch_ / "runs");
  // The files saved before are there.
  const std::string first = scratch_.Write("runs/first.dyn", "old");
  const std::string last = scratch_.Write("runs/last.dyn", "old");
  CMvDynamicFile* a = AddDynamicFile(project, first, false);
  CMvDynamicFile* b = AddDynamicFile(project, "Cvwk1", true);
  CMvDynamicFile* c = AddDynamicFile(project, last, false);
  project.SetModified();
  scratch_.Write("demo.wkp", "kept");
  EXPECT_TRUE(Enabled(kCmdSaveAll));

  dialogs_.Expect(winkit::QuestionKind::kSaveFile, "Save As",
                  winkit::Answer::Button(winkit::kIdCancel));
  windows_->SendCommand(kCmdSaveAll);
  ASSERT_TRUE(dialogs_.Finished());
  SPathName expected(project.testDirectory);
  expected.AddPathElement(u"Cvwk1.dyn");
  EXPECT_EQ(dialogs_.Asked().back().text, nub::ToUtf8(SString(expected)));
  EXPECT_NE(scratch_.Read("runs/first.dyn"), "old");
  EXPECT_FALSE(a->IsModified());
  EXPECT_TRUE(b->IsModified());
  EXPECT_TRUE(b->HasPseudoName());
  EXPECT_TRUE(c->IsModified());
  EXPECT_EQ(scratch_.Read("runs/last.dyn"), "old");
  EXPECT_EQ(scratch_.Read("demo.wkp"), "kept");
  EXPECT_TRUE(frame_->Template(129)->Documents().empty());  // the save's documents went

  const std::string chosen = scratch_ / "runs/second.dyn";
  dialogs_.Expect(winkit::QuestionKind::kSaveFile, "Save As", winkit::Answer::Paths({chosen}));
  windows_->SendCommand(kCmdSaveAll);
  ASSERT_TRUE(dialogs_.Finished());
  EXPECT_TRUE(std::filesystem::exists(chosen));
  EXPECT_NE(scratch_.Read("runs/last.dyn"), "old");
  EXPECT_FALSE(b->IsModified() || b->HasPseudoName() || b->IsAdded());
  EXPECT_NE(scratch_.Read("demo.wkp").find("runs/second.dyn"), std::string::npos);
  EXPECT_FALSE(project.IsModified());
}

// Closing the project: a never-saved dynamic file asks "Save changes to" its name; Cancel keeps
// the project open, No closes it with the file unsaved.
TEST_F(MainFrameTest, ClosingAsksForANeverSavedDynamicFile) {
  Start({WriteProject("demo.wkp", "test")});
  AddDynamicFile(*app_->GetProject(), "Cvwk1", true);
  dialogs_.Expect(winkit::QuestionKind::kMessage, "Coverwise",
                  winkit::Answer::Button(winkit::kIdCancel));
  EXPECT_FALSE(app_->CloseProject());
  ASSERT_TRUE(dialogs_.Finished());
  EXPECT_EQ(dialogs_.Asked().back().text, "Save changes to Cvwk1.dyn?");
  EXPECT_NE(app_->GetProject(), nullptr);

  dialogs_.Expect(winkit::QuestionKind::kMessage, "Coverwise",
                  winkit::Answer::Button(winkit::kIdNo));
  EXPECT_TRUE(app_->CloseProject());
  EXPECT_TRUE(dialogs_.Finished());
  EXPECT_EQ(app_->GetProject(), nullptr);
}

// ---- projects, documents and the MC/DC window

// Open Project loads the chosen file and lists it; New makes a dynamic file; the MC/DC window is
// made once, then hidden and shown, and Close destroys it; Close All closes the rest; insert
// files asks for static results and adds nothing.
TEST_F(MainFrameTest, ProjectAndWindowCommandsThroughTheFrame) {
  const std::string projectFile = WriteProject("demo.wkp", "test");
  LoggingFrame& frame = Start();
  for (uint32_t id : {kCmdNew, kCmdSaveProject, kCmdSaveAll, kCmdClose, kCmdCloseAll,
                      kCmdMcdcWindow, kCmdInsertFiles})
    EXPECT_FALSE(Enabled(id)) << id;
  EXPECT_TRUE(Enabled(kCmdOpenProject));

  dialogs_.Expect(winkit::QuestionKind::kOpenFile, "Open", winkit::Answer::Path(projectFile));
  windows_->SendCommand(kCmdOpenProject);
  EXPECT_EQ(dialogs_.Asked().back().filter, "Project Files (*.wkp)|*.wkp|All Files (*.*)|*.*||");
  EXPECT_EQ(dialogs_.Asked().back().defaultSuffix, ".wkp");
  ASSERT_NE(app_->GetProject(), nullptr);
  EXPECT_EQ(app_->RecentProjects().Items(), Strings{projectFile});
  CMvProject& project = *app_->GetProject();

  windows_->SendCommand(kCmdNew);
  ASSERT_EQ(frame.Template(129)->Documents().size(), 1u);
  CMvDynamicFile* made = nullptr;
  for (MvPosition p = project.GetFirstDynamicFilePosition(); p;)
    made = project.GetNextDynamicFile(p);
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->HasPseudoName() && made->IsAdded() && made->IsModified());
  EXPECT_TRUE(Enabled(kCmdClose));
  EXPECT_TRUE(Enabled(kCmdCloseAll));

  ASSERT_TRUE(Enabled(kCmdMcdcWindow));
  windows_->SendCommand(kCmdMcdcWindow);
  Pump();
  ASSERT_NE(frame.mcdcFrame, nullptr);
  CFullMcdcView* window = frame.mcdcFrame;
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->windowTitle().toStdString(), "Modified Condition/Decision Coverage");
  EXPECT_EQ(windows_->QueryState(kCmdMcdcWindow).check, 1);
  windows_->SendCommand(kCmdMcdcWindow);
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(windows_->QueryState(kCmdMcdcWindow).check, 0);
  windows_->SendCommand(kCmdMcdcWindow);
  EXPECT_EQ(frame.mcdcFrame, window);
  EXPECT_TRUE(window->isVisible());

  windows_->SendCommand(kCmdClose);
  Pump();
  EXPECT_EQ(frame.mcdcFrame, nullptr);
  EXPECT_EQ(frame.Template(129)->Documents().size(), 1u);
  windows_->SendCommand(kCmdCloseAll);
  Pump();
  EXPECT_TRUE(frame.Template(129)->Documents().empty());
  EXPECT_FALSE(Enabled(kCmdClose));
  EXPECT_FALSE(Enabled(kCmdCloseAll));

  const std::string sta = scratch_.Write("lib.sta", "x");
  ASSERT_TRUE(Enabled(kCmdInsertFiles));
  dialogs_.Expect(winkit::QuestionKind::kOpenFile, "Open", winkit::Answer::Paths({sta}));
  windows_->SendCommand(kCmdInsertFiles);
  const winkit::Question& asked = dialogs_.Asked().back();
  EXPECT_EQ(asked.filter, "Static Analysis Results (*.sta)|*.sta|All Files (*.*)|*.*||");
  EXPECT_EQ(asked.defaultSuffix, ".sta");
  EXPECT_TRUE(asked.multipleFiles);
  EXPECT_EQ(project.FindStaticFile(nub::FromUtf8(sta).c_str()), nullptr);
  EXPECT_TRUE(dialogs_.Finished());
}

// Recent files: none offered without a project ("Recent File", disabled); with one each entry
// is offered and opens; a project file among them is disabled while a test runs, as are the
// commands that change the project (Save All stays).
TEST_F(MainFrameTest, RecentFilesFollowTheProjectAndTheRun) {
  LoggingFrame& frame = Start();
  const std::string dyn = scratch_ / "runs/a.dyn";
  const std::string other = scratch_ / "other.wkp";
  app_->AddToRecentFileList(other);
  app_->AddToRecentFileList(dyn);
  const winkit::CommandState none = windows_->QueryState(kCmdFirstRecentFile);
  EXPECT_FALSE(none.enabled);
  EXPECT_EQ(none.text.value_or(""), "Recent File");
  EXPECT_FALSE(Enabled(kCmdFirstRecentFile + 1));

  ASSERT_TRUE(app_->LoadProject(WriteProject("demo.wkp", "test")));
  EXPECT_TRUE(Enabled(kCmdFirstRecentFile));
  EXPECT_TRUE(Enabled(kCmdFirstRecentFile + 1));
  EXPECT_FALSE(Enabled(kCmdFirstRecentFile + 2));
  EXPECT_EQ(windows_->QueryState(kCmdFirstRecentFile).text.value_or("").substr(0, 3), "&1 ");
  windows_->SendCommand(kCmdFirstRecentFile);
  EXPECT_EQ(frame.log, Strings{"open " + dyn});

  SelectSleepingTest();
  windows_->SendCommand(CCoverApp::kCommandGo);
  ASSERT_TRUE(app_->IsRunning());
  EXPECT_TRUE(Enabled(kCmdFirstRecentFile));       // the dynamic file
  EXPECT_FALSE(Enabled(kCmdFirstRecentFile + 1));  // the project file
  for (uint32_t id : {kCmdNew, kCmdOpenProject, kCmdSaveProject, kCmdInsertFiles})
    EXPECT_FALSE(Enabled(id)) << id;
  EXPECT_TRUE(Enabled(kCmdSaveAll));
  WaitForTheRun();
  EXPECT_TRUE(Enabled(kCmdFirstRecentFile + 1));
}

// The File menu as the user opens it: the recent lists in their places, each entry as its update
// rule leaves it.
std::string ShownFileMenu(CMainFrame& frame) {
  QMenu* file = frame.menuBar()->actions().front()->menu();
  if (!file) return "";
  frame.UpdateMenuItems(*file);
  const std::string bar = frame.DumpMenuBar();
  return bar.substr(0, bar.find("popup \"&Edit\""));
}

constexpr const char* kFileMenuWithProject = R"(popup "&File"
  item 57600 "&New\tCtrl+N"
  item 57601 "&Open...\tCtrl+O"
  item 57602 "&Close" grayed
  item 32802 "Close A&ll" grayed
  separator
  item 32798 "Open Project..."
  item 32805 "Save Project"
  item 32797 "Close Project"
  separator
  item 57603 "&Save\tCtrl+S" grayed
  item 57604 "Save &As..." grayed
  item 32806 "Save A&ll"
  separator
  item 32784 "&Insert Files..."
  item 32830 "Import &Traces..." grayed
  separator
  item 57607 "&Print...\tCtrl+P" grayed
  item 57609 "Print Pre&view" grayed
  item 57606 "P&rint Setup..." grayed
  separator
  item 57616 "&1 /.../of/the/nightly/runs/b.dyn"
  item 57617 "&2 /runs/a.dyn"
  item 57618 "&3 /p/other.wkp"
  separator
  item 320 "&1 /p/demo.wkp"
  separator
  item 57665 "E&xit"
)";

// The recent lists fill the File menus: with a project every recent file has its numbered,
// shortened entry; without one the first place alone reads "Recent File", grayed. Recent
// projects show either way. Nothing changed, the menu bar is left as it is.
TEST_F(MainFrameTest, TheRecentListsFillTheirPlacesInTheMenus) {
  LoggingFrame& frame = Start();
  for (const char* path :
       {"/p/other.wkp", "/runs/a.dyn", "/a/long/folder/of/the/nightly/runs/b.dyn"})
    app_->AddToRecentFileList(path);
  app_->AddToRecentProjects("/p/demo.wkp");
  windows_->OnIdle();
  const std::string none = ShownFileMenu(frame);
  EXPECT_NE(
      none.find(
          "  item 57616 \"Recent File\" grayed\n  separator\n  item 320 \"&1 /p/demo.wkp\"\n"),
      std::string::npos)
      << none;
  EXPECT_EQ(none.find("57617"), std::string::npos) << none;

  ASSERT_TRUE(app_->LoadProject(WriteProject("demo.wkp", "test")));
  windows_->OnIdle();
  EXPECT_EQ(ShownFileMenu(frame), kFileMenuWithProject);
  // The source window's menu has the same places.
  winkit::Menu* source = windows_->Menus().FindMenu(CMainFrame::kSourceTemplate);
  ASSERT_NE(source, nullptr);
  ASSERT_NE(source->FindCommand(kCmdFirstRecentFile + 2), nullptr);
  EXPECT_EQ(source->FindCommand(kCmdFirstRecentFile + 2)->text, "&3 /p/other.wkp");
  QAction* shown = frame.menuBar()->actions().front();
  windows_->OnIdle();
  EXPECT_EQ(frame.menuBar()->actions().front(), shown);

  // The entries from the menu follow the list: a file opened again moves to the top.
  windows_->SendCommand(kCmdFirstRecentFile + 1);
  EXPECT_EQ(frame.log, Strings{"open /runs/a.dyn"});
  app_->AddToRecentFileList("/runs/a.dyn");
  windows_->OnIdle();
  EXPECT_NE(ShownFileMenu(frame).find("  item 57616 \"&1 /runs/a.dyn\"\n"
                                      "  item 57617 \"&2 /.../of/the/nightly/runs/b.dyn\"\n"),
            std::string::npos);

  windows_->SendCommand(kCmdCloseProject);
  EXPECT_EQ(app_->GetProject(), nullptr);
  EXPECT_FALSE(Enabled(kCmdCloseProject));
  windows_->OnIdle();
  EXPECT_EQ(ShownFileMenu(frame).find("57617"), std::string::npos);
  EXPECT_EQ(source->FindCommand(kCmdFirstRecentFile + 1), nullptr);
}

// About: the product and its version; the caption and the notice name the product family, once
// on every showing.
TEST_F(MainFrameTest, AboutShowsTheVersionAndTheFamilysName) {
  Start();
  EXPECT_TRUE(Enabled(kCmdAbout));
  for (int run = 0; run < 2; ++run) {
    winkit::Answer shown = winkit::Answer::Button(winkit::kIdOk);
    shown.steps = [] {
      auto* about = dynamic_cast<CCoverAboutDlg*>(QApplication::activeModalWidget());
      ASSERT_NE(about, nullptr);
      EXPECT_EQ(about->windowTitle().toStdString(), "About Morvane Coverwise");
      const auto text = [about](int32_t id) {
        auto* label = about->Controls().ControlAs<QLabel>(id);
        return label ? label->text().toStdString() : "?";
      };
      EXPECT_EQ(text(CCoverAboutDlg::kVersionLabel), "Coverwise\nV6.6.0.0");
      EXPECT_EQ(text(CCoverAboutDlg::kNoticeLabel).rfind("Morvane Coverwise and its", 0), 0u)
          << text(CCoverAboutDlg::kNoticeLabel);
      about->Controls().ControlAs<QPushButton>(winkit::kIdOk)->click();
    };
    dialogs_.Expect(winkit::QuestionKind::kModal, "About %1 Coverwise", std::move(shown));
    windows_->SendCommand(kCmdAbout);
  }
  EXPECT_TRUE(dialogs_.Finished());
}
