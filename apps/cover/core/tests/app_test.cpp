// The application core's start-up, project loading and closing, recent lists and command line.
#include "cover/app.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cover/recent_list.h"
#include "cover/runs.h"
#include "cover_fixture.h"
#include "mvdata/dynamicfile.h"
#include "mvdata/project.h"
#include "mvdata/test.h"

namespace {

using mrv::test::CoverFixture;
using Strings = std::vector<std::string>;

class CoverApp : public CoverFixture {};

TEST_F(CoverApp, StartsInOrderAndOpensTheCommandLineProjectOnceShown) {
  const std::string project = WriteProject("demo.wkp", "audit test");
  auto app = MakeApp();
  ASSERT_TRUE(app->InitInstance({project}));
  const Strings log = ui_.Log();
  const Strings start(log.begin(), log.begin() + 8);
  EXPECT_EQ(start, (Strings{"ole", "template 129 registered", "template 131 registered",
                            "template 133 held", "template 134 held", "template 138 held",
                            "frame 129", "show"}));
  ASSERT_NE(app->GetProject(), nullptr);
  EXPECT_EQ(ui_.Lines("broadcast").back(), "broadcast 0");
  EXPECT_EQ(app->RecentProjects().Items(), Strings{project});
  EXPECT_FALSE(app->DefaultNamedPipe()) << "no dynamic file";
  EXPECT_EQ(app->ExitInstance(), 0);
  // The recent projects are kept in the user's settings.
  EXPECT_EQ(settings_->Get(std::string(kCoverProfileKey) + "\\Recent Project List", "Project1"),
            project);
}

TEST_F(CoverApp, StartUpFailures) {
  struct Case {
    const char* name;
    bool ole, frame, metrics, renaming;
    std::string modules, argument;
    const char* box;  // the start of the one message box; null: none
    bool started, loaded;
  } cases[] = {
      {"OLE", false, true, true, true, "test", "demo.wkp", "box Coverwise 0 3 Echec de", false,
       false},
      {"frame", true, false, true, true, "test", "demo.wkp", nullptr, false, false},
      {"dyn argument", true, true, true, true, "test", "demo.dyn",
       "box Coverwise 0 1 demo.dyn: not a Morvane Project File (*.avp;*.wkp)\nCreate a new project "
       "then open this file.",
       true, false},
      {"module test inactive", true, true, true, true, "audit", "demo.wkp",
       "box Coverwise 0 1 The Current Project is not a Coverwise Project!", true, false},
      {"MetricsFile missing", true, true, false, true, "test", "demo.wkp",
       "box Coverwise 0 1 The installation setting MetricsFile", true, false},
      {"RenFile missing", true, true, true, false, "test", "demo.wkp",
       "box Coverwise 0 1 The installation setting RenFile", true, false},
      {"unreadable project", true, true, true, true, "test", "missing.wkp",
       "box Coverwise 0 1 missing.wkp: No such file or directory", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui_.ClearLog();
    ui_.oleWorks = c.ole;
    ui_.frameWorks = c.frame;
    WriteMachineSettings(c.metrics, c.renaming);
    WriteProject("demo.wkp", c.modules);
    const std::string argument = c.argument == "demo.dyn" || c.argument == "missing.wkp"
                                     ? c.argument
                                     : scratch_ / c.argument;
    if (c.argument == "demo.dyn") scratch_.Write("demo.dyn", "");
    auto app = MakeApp();
    EXPECT_EQ(app->InitInstance({argument}), c.started);
    const Strings boxes = ui_.Lines("box");
    if (c.box) {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].rfind(c.box, 0), 0u) << boxes[0];
    } else {
      EXPECT_TRUE(boxes.empty());
    }
    EXPECT_EQ(app->GetProject() != nullptr, c.loaded);
    EXPECT_TRUE(app->RecentProjects().Items().empty());
  }
}

TEST_F(CoverApp, StartedForEmbeddingEndsStartUpBeforeShowing) {
  auto app = MakeApp();
  ASSERT_TRUE(app->InitInstance({"/Embedding", WriteProject("demo.wkp", "test")}));
  EXPECT_TRUE(ui_.Lines("show").empty());
  EXPECT_EQ(app->GetProject(), nullptr);
}

// A recent project that loads moves to the front; one that no longer loads leaves the list.
TEST_F(CoverApp, ARecentProjectThatNoLongerLoadsLeavesTheList) {
  const std::string kept = WriteProject("kept.wkp", "test");
  const std::string gone = scratch_ / "gone.wkp";
  auto app = MakeApp();
  ASSERT_TRUE(app->InitInstance({}));
  app->AddToRecentProjects(kept);
  app->AddToRecentProjects(gone);
  ASSERT_EQ(app->RecentProjects().Items(), (Strings{gone, kept}));
  EXPECT_TRUE(app->OpenRecentProject(1));
  EXPECT_EQ(app->RecentProjects().Items(), (Strings{kept, gone}));
  EXPECT_FALSE(app->OpenRecentProject(1));
  EXPECT_EQ(app->RecentProjects().Items(), Strings{kept});
  EXPECT_FALSE(app->OpenRecentProject(5));
  EXPECT_EQ(app->RecentProjects().Items(), Strings{kept});
  app->ExitInstance();
}

TEST_F(CoverApp, ASecondLoadCancelledKeepsTheFirst) {
  const std::string first = WriteProject("first.wkp", "test");
  const std::string second = WriteProject("second.wkp", "test");
  auto app = MakeApp();
  ASSERT_TRUE(app->InitInstance({}));
  ASSERT_TRUE(app->LoadProject(first));
  CMvProject* loaded = app->GetProject();
  ui_.saveWorks = false;
  EXPECT_FALSE(app->LoadProject(second));
  EXPECT_EQ(app->GetProject(), loaded);
  EXPECT_EQ(ui_.Lines("save documents").size(), 1u);
  ui_.saveWorks = true;
  ui_.ClearLog();
  ASSERT_TRUE(app->LoadProject(second));
  // The first was closed: documents saved, closing broadcast, documents closed.
  const Strings log = ui_.Log();
  EXPECT_EQ(Strings(log.begin(), log.begin() + 5),
            (Strings{"save documents", "save dynamic files", "broadcast 2", "clear messages",
                     "close documents"}));
  EXPECT_EQ(nub::ToUtf8(app->GetProject()->pathName), second);
}

TEST_F(CoverApp, TheProjectsDirectoriesAreMadeAbsoluteAgainstItsFile) {
  const std::string project =
      WriteProject("demo.wkp", "test",
                   "prop 1 0 \"@MRV:WORKING_DIR\" \"run\"\nprop 1 0 \"@MRV:TEST_DIR\" \"tests\"\n"
                   "prop 1 0 \"@MRV:EXE_FILE\" \"\\\"prog\\\" -v 2\"\n");
  auto app = MakeApp();
  ASSERT_TRUE(app->InitInstance({project}));
  const CMvProject* loaded = app->GetProject();
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(nub::ToUtf8(loaded->workingDirectory), scratch_ / "run");
  EXPECT_EQ(nub::ToUtf8(loaded->testDirectory), scratch_ / "tests");
  EXPECT_EQ(nub::ToUtf8(loaded->projectDirectory), scratch_.Path().string());
  EXPECT_EQ(nub::ToUtf8(app->DefaultParameters()), " -v 2");
}

TEST_F(CoverApp, OpenDocumentFileBySuffix) {
  const std::string project = WriteProject("demo.WKP", "test");
  auto app = MakeApp();
  ASSERT_TRUE(app->InitInstance({}));
  app->OpenDocumentFile(scratch_ / "run.trc");  // no project: nothing
  app->OpenDocumentFile(project);
  ASSERT_NE(app->GetProject(), nullptr);
  ui_.ClearLog();
  app->OpenDocumentFile(scratch_ / "run.Trc");
  app->OpenDocumentFile(scratch_ / "tests.dyn");
  app->OpenDocumentFile(scratch_ / "notes.txt");
  EXPECT_EQ(ui_.Log(), (Strings{"open trc " + (scratch_ / "run.Trc"),
                                "open dyn " + (scratch_ / "tests.dyn")}));
}

// Only C and Ada builds write MC/DC data (with the module "test", which the checker needs).
TEST_F(CoverApp, ProjectsWithMcdcData) {
  auto app = MakeApp();
  ASSERT_TRUE(app->InitInstance({}));
  const struct {
    const char* language;
    const char* modules;
    int mcdc;
  } cases[] = {{"c", "test", 1}, {"cpp", "test", 0}, {"java", "test", 0}, {"ada", "test", 1}};
  for (const auto& c : cases) {
    const std::string project = WriteProject("demo.wkp", c.modules, "", c.language);
    ASSERT_TRUE(app->LoadProject(project)) << c.language;
    EXPECT_EQ(app->GetProject()->GetBoolProp(u"api::%s::get_mcdc "), c.mcdc)
        << c.language << " " << c.modules;
  }
}

TEST_F(CoverApp, SourceNamesArePlacedInTheProjectDirectory) {
  auto app = MakeApp();
  ASSERT_TRUE(app->InitInstance({WriteProject("demo.wkp", "test")}));
  ui_.ClearLog();
  app->ShowSource(u"src/a.c", false);  // no source document yet: shown
  app->ShowSource(u"/abs/b.c", false);
  app->ShowSource(kSourceShowName, true);
  app->SourceDocumentClosed();
  app->ShowSource(kSourceShowName, false);
  EXPECT_EQ(ui_.Log(),
            (Strings{"source " + (scratch_ / "src/a.c") + " shown", "source /abs/b.c toggled",
                     "source " + nub::ToUtf8(kSourceShowName) + " shown",
                     "source " + nub::ToUtf8(kSourceShowName) + " shown"}));
}

TEST_F(CoverApp, ATraceFileIsImportedIntoTheTestAsOneText) {
  auto app = MakeApp();
  ASSERT_TRUE(app->InitInstance({WriteProject("demo.wkp", "test")}));
  auto* file = new CMvDynamicFile(SPathName(u"runs.dyn"), u"CURRENT_VERSION");
  app->GetProject()->LinkDynamicFile(file);
  auto* test = new CMvTest(u"t");
  file->LinkTest(test);
  ui_.messages.clear();
  // No line feed at its end: one is added before the end record.
  app->ImportTraceFile(test, scratch_.Write("run.trc", "V\n20\nX\nmissing_function\n2"));
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_NE(ui_.messages[0].find("missing_function"), std::string::npos) << ui_.messages[0];
  EXPECT_EQ(app->CurrentTest(), nullptr);
  EXPECT_TRUE(app->TracesSeen());
  EXPECT_TRUE(file->IsModified());
  EXPECT_EQ(ui_.Lines("broadcast").back(), "broadcast 7");
}

// A test reset, or deleted and followed by a new one, takes its traces as the first time: no
// record of the earlier import is written to again (the sanitizer build checks it).
TEST_F(CoverApp, TracesImportedAgainAfterAResetCountAsTheFirstTime) {
  std::string missing;
  const std::filesystem::path analyzer = mrv::test::InstrumentingAnalyzer(missing);
  if (analyzer.empty()) GTEST_SKIP() << missing;
  const mrv::test::InstrumentedProgram program = mrv::test::SampleProgram({""});
  ASSERT_TRUE(mrv::test::BuildInstrumented(program, scratch_, analyzer, "test",
                                           "prop 1 0 \"@MRV:STATE_test\" \"ok\"\n"));
  mrv::test::RunInstrumented(program, scratch_.Path());
  auto app = MakeApp();
  ASSERT_TRUE(app->InitInstance({scratch_ / "demo.wkp"}));
  CMvProject* project = app->GetProject();
  ASSERT_NE(project, nullptr);
  auto* file = new CMvDynamicFile(SPathName(u"runs.dyn"), u"CURRENT_VERSION");
  project->LinkDynamicFile(file);
  const std::string trace = scratch_ / "trace0";
  const std::string log = mrv::test::ReadFile(scratch_ / "log0");
  CMvTest* test = new CMvTest(u"t");
  file->LinkTest(test);
  const auto figures = [&] {
    return std::to_string(test->GetExecDDP()) + " " + std::to_string(test->GetExecMCDC()) + " " +
           std::to_string(project->GetExecDDP()) + " " + std::to_string(project->GetExecMCDC());
  };
  app->ImportTraceFile(test, trace);
  mrv::test::ExpectImportedAsLogged(*project, test, log);
  const std::string first = figures();
  for (const char* step : {"reset", "reset again", "deleted"}) {
    SCOPED_TRACE(step);
    if (std::string(step) == "deleted") {
      file->UnlinkTest(test);
      test->Destroy();
      test = app->NewTest(file);
      ASSERT_NE(test, nullptr);
    } else {
      test->Reset();
    }
    project->RefreshCoverage();
    app->ImportTraceFile(test, trace);
    EXPECT_EQ(figures(), first);
    mrv::test::ExpectImportedAsLogged(*project, test, log);
  }
}

// A worker thread that cannot be made.
class NoThreads : public CCoverApp {
 public:
  using CCoverApp::CCoverApp;

 protected:
  bool StartThread(std::thread&, void (CCoverApp::*)()) override { return false; }
};

TEST_F(CoverApp, AThreadThatCannotBeMadeIsSaidAndItsFlagCleared) {
  const std::string project =
      WriteProject("demo.wkp", "test", "prop 1 0 \"@MRV:MAKE_CMD\" \"make all\"\n");
  NoThreads app(ui_, *settings_,
                (std::filesystem::path(MRV_INSTALL_DIR) / "bin" / "mvcover").string());
  ASSERT_TRUE(app.InitInstance({project}));
  ui_.ClearLog();
  app.OnGo();
  EXPECT_FALSE(app.IsRunning());
  app.OnBuild();
  EXPECT_FALSE(app.IsBuilding());
  EXPECT_EQ(ui_.Lines("box"), (Strings{"box Coverwise 0 0 CreateThread error\n",
                                       "box Coverwise 0 0 CreateThread error\n"}));
}

TEST_F(CoverApp, ThePlaceholderDocumentsNeverEnterTheRecentFiles) {
  auto app = MakeApp();
  app->AddToRecentFileList("/p/tests.dyn");
  for (const char16_t* name : {kSourceShowName, kDecisionShowName, kRexShowName, kResShowName})
    app->AddToRecentFileList("/p/" + nub::ToUtf8(name));
  EXPECT_EQ(app->RecentFiles().Items(), Strings{"/p/tests.dyn"});
}

TEST_F(CoverApp, RecentProjectsKeepTheNewestFourAndSurviveARestart) {
  winkit::Profile profile(*settings_);
  CRecentList list(profile, "Software\\Test\\Recent Project List", "Project%d", 4, 30);
  for (const char* path : {"/a.wkp", "/b.wkp", "/c.wkp", "/d.wkp", "/b.wkp", "/e.wkp"})
    list.Add(path);
  EXPECT_EQ(list.Items(), (Strings{"/e.wkp", "/b.wkp", "/d.wkp", "/c.wkp"}));
  list.WriteList();
  CRecentList again(profile, "Software\\Test\\Recent Project List", "Project%d", 4, 30);
  again.ReadList();
  EXPECT_EQ(again.Items(), list.Items());
  EXPECT_EQ(settings_->Get("Software\\Test\\Recent Project List", "Project4"), "/c.wkp");
}

TEST(AbbreviatePath, KeepsTheFileNameAndWhatFitsOfTheEnd) {
  struct {
    const char* path;
    const char* shown;
  } cases[] = {
      {"/home/user/p.wkp", "/home/user/p.wkp"},
      {"/home/user/projects/cover/demo.wkp", "/.../projects/cover/demo.wkp"},
      {"C:\\Users\\someone\\Documents\\work\\demo.wkp", "C:\\...\\Documents\\work\\demo.wkp"},
      {"/home/user/a-very-long-directory-name/demo.wkp", "/.../demo.wkp"},
      {"/x/a-project-file-name-longer-than-thirty.wkp", "a-project-file-name-longer-tha"},
      {"/home/usér/projets/couverture/démo.wkp", "/.../couverture/démo.wkp"},
  };
  for (const auto& c : cases) EXPECT_EQ(AbbreviatePath(c.path, 30), c.shown) << c.path;
}

TEST(CoverCommandLine, SwitchesAndTheFile) {
  struct {
    Strings args;
    std::string file;
    bool embedding;
  } cases[] = {
      {{}, "", false},
      {{"/home/u/demo.wkp"}, "/home/u/demo.wkp", false},
      {{"/Embedding"}, "", true},
      {{"-automation", "demo.wkp"}, "demo.wkp", true},
      {{"/dde", "a.wkp", "b.wkp"}, "a.wkp", false},
  };
  for (const auto& c : cases) {
    const CoverCommandLine line = ParseCoverCommandLine(c.args);
    EXPECT_EQ(line.file, c.file);
    EXPECT_EQ(line.embedding, c.embedding);
  }
}

TEST(CoverArguments, QuotesAreRemovedAsTheRunTimeParserDid) {
  struct {
    const char16_t* word;
    const char* argument;
  } cases[] = {
      {u"\"a b\"", "a b"},     {u"plain", "plain"},   {u"x\"y z\"w", "xy zw"},
      {u"\\\"q\\\"", "\"q\""}, {u"\\\\\"q\"", "\\q"}, {u"a\\b\\\\c", "a\\b\\\\c"},
  };
  for (const auto& c : cases) EXPECT_EQ(UnquoteArgument(c.word), c.argument);
  EXPECT_EQ(SpawnArguments(u"/bin/prog", u"one \"t w\" three"),
            (Strings{"/bin/prog", "one", "t w", "three"}));
  EXPECT_EQ(SpawnArguments(u"make", u""), Strings{"make"});
}

}  // namespace
