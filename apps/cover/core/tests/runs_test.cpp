// Go and Build with a fixture program that reports what it was given: the probe channel of each
// kind, exit statuses, the order of tests, new tests of a dynamic file, start and directory
// failures, and the build's command line.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <dirent.h>

#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cover/app.h"
#include "cover_fixture.h"
#include "instrumented.h"
#include "mrv_test/loopback.h"
#include "mvdata/dynamicfile.h"
#include "mvdata/project.h"
#include "mvdata/test.h"

namespace {

using Strings = std::vector<std::string>;

// The descriptors of this process that a child would inherit.
std::set<int> InheritableDescriptors() {
  // The listing comes from /proc. If it cannot be opened, the set stays empty and callers then
  // tolerate fewer descriptors, not more.
  std::set<int> out;
  if (DIR* dir = opendir("/proc/self/fd")) {
    while (const dirent* entry = readdir(dir)) {
      if (entry->d_name[0] == '.') continue;
      const int fd = std::atoi(entry->d_name);
      // The directory stream's own descriptor appears in the listing but is closed before the
      // return, so it is left out. Descriptors marked FD_CLOEXEC disappear at exec and cannot
      // reach a started program.
      if (fd != dirfd(dir) && !(fcntl(fd, F_GETFD) & FD_CLOEXEC)) out.insert(fd);
    }
    closedir(dir);
  }
  return out;
}

// One child's report: its lines up to "end".
using Report = Strings;
// Starts with one empty report, and each "end" opens another. "arg a", "end", "arg b", "end" thus
// leaves three entries, of which the last, empty one is dropped.
std::vector<Report> Reports(const std::string& text) {
  std::vector<Report> out(1);
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line == "end")
      out.emplace_back();
    else
      out.back().push_back(line);
  }
  // Drops whatever follows the last "end", so a report that a child did not finish is not counted
  // either.
  out.pop_back();
  return out;
}

std::string Value(const Report& report, const std::string& prefix) {
  for (const std::string& line : report)
    if (line.rfind(prefix, 0) == 0) return line.substr(prefix.size());
  return "<none>";
}

// Keeps the order of the lines, so a child's arguments can be compared as a list.
Strings WithPrefix(const Report& report, const std::string& prefix) {
  Strings out;
  for (const std::string& line : report)
    if (line.rfind(prefix, 0) == 0) out.push_back(line.substr(prefix.size()));
  return out;
}

// Sets up a project whose program and build command are both the probe child, with one dynamic
// file that receives the tests. A test calls AddTest, then Go, then reads the outcome from the
// CMvTest, the log in ui_ and ChildReports.
class CoverRuns : public mrv::test::CoverFixture {
 protected:
  void SetUp() override {
    CoverFixture::SetUp();
    report_ = scratch_ / "report.txt";
    // Must be in the environment before anything is started, since children learn the report's
    // path by inheriting it.
    setenv("MVCOVER_CHILD_REPORT", report_.c_str(), 1);
    std::filesystem::create_directories(scratch_ / "run");
    // The program's path carries its own quotes inside the property, followed by "-exit 4". That
    // status marks a run that used the project's defaults rather than a test's own command.
    const std::string project = WriteProject("demo.wkp", "test",
                                             std::string("prop 1 0 \"@MRV:WORKING_DIR\" \"run\"\n"
                                                         "prop 1 0 \"@MRV:EXE_FILE\" \"\\\"") +
                                                 MVCOVER_PROBE_CHILD +
                                                 "\\\" -exit 4\"\n"
                                                 "prop 1 0 \"@MRV:MAKE_CMD\" \"" +
                                                 MVCOVER_PROBE_CHILD + "\"\n");
    app_ = MakeApp();
    ASSERT_TRUE(app_->InitInstance({project}));
    project_ = app_->GetProject();
    ASSERT_NE(project_, nullptr);
    file_ = new CMvDynamicFile(SPathName(u"runs.dyn"), u"CURRENT_VERSION");
    project_->LinkDynamicFile(file_);
  }
  void TearDown() override {
    // The application is destroyed first, while the report variable and the base fixture's state
    // are still there.
    app_.reset();
    unsetenv("MVCOVER_CHILD_REPORT");
    CoverFixture::TearDown();
  }

  // The named flag selects the channel kind: PIPE_NAMED if true, PIPE_STD if false. Tests pile up
  // in file_ when called in a loop, but only those passed to Go are selected. The pointer returned
  // is read again after the run.
  CMvTest* AddTest(const char* name, bool named, const std::string& parameters,
                   const std::string& command = MVCOVER_PROBE_CHILD) {
    auto* test = new CMvTest(nub::FromUtf8(name).c_str(), u"", named, u"",
                             nub::FromUtf8(command).c_str(), nub::FromUtf8(parameters).c_str(), -1);
    test->workingDirectory = SPathName(nub::FromUtf8(scratch_ / "run"));
    file_->LinkTest(test);
    return test;
  }

  void Go(std::vector<CMvMapObject*> objects) {
    CoverBroadcast selection;
    selection.kind = kBroadcastSelection;
    selection.objects = std::move(objects);
    app_->SetSelection(selection);
    // Cleared after the selection is set and before the run, so that the expectations see the
    // output of this run alone. The report file is not cleared: tests that count reports over
    // several runs add them up or remove the file first.
    ui_.ClearLog();
    ui_.messages.clear();
    app_->OnGo();
    // OnGo returns while the program is still running, so results may be read only after this
    // call.
    ui_.Pump(*app_);
  }

  std::vector<Report> ChildReports() {
    // No file means that no child has reported, which the tests count as zero runs.
    return std::filesystem::exists(report_) ? Reports(scratch_.Read("report.txt"))
                                            : std::vector<Report>();
  }

  std::string report_;
  std::unique_ptr<CCoverApp> app_;
  CMvProject* project_ = nullptr;
  CMvDynamicFile* file_ = nullptr;
};

TEST_F(CoverRuns, EachChannelKindReachesTheProgramAndNothingElseOfOurs) {
  // Taken before the first run, so descriptors that the test process itself got from its parent
  // are not held against the application.
  const std::set<int> inheritable = InheritableDescriptors();
  for (const bool named : {false, true}) {
    SCOPED_TRACE(named ? "named" : "anonymous");
    std::filesystem::remove(report_);
    // The file's content is what the child sends through its channel. It names a function the
    // project does not have, so the import's message about it proves that the data arrived.
    const std::string trace = scratch_.Write("t.trc", "V\n20\nX\nno_such_function\n2\n");
    CMvTest* test = AddTest(named ? "n" : "a", named, "one \"t w\" three -trace " + trace);
    Go({test});
    const std::vector<Report> reports = ChildReports();
    ASSERT_EQ(reports.size(), 1u);
    const Report& child = reports[0];
    EXPECT_EQ(WithPrefix(child, "arg "), (Strings{"one", "t w", "three", "-trace", trace}));
    EXPECT_EQ(Value(child, "cwd "), scratch_ / "run");
    EXPECT_EQ(Value(child, "env KVTTYP="), named ? "PIPE_NAMED" : "PIPE_STD");
    // The prefix stops before the equals sign, so "=" means set but empty. An unset variable would
    // read " unset", as in the build test.
    EXPECT_EQ(Value(child, "env LCSAJ"), "=");
    const std::string channel = Value(child, "env KVTTMP=");
    std::set<int> allowed = inheritable;
    allowed.insert({0, 1, 2});
    if (named) {
      // The child saw a fifo in a directory of mode 700 while it ran. The path must be gone once
      // the run is over.
      EXPECT_EQ(Value(child, "channel "), "fifo");
      EXPECT_EQ(Value(child, "directory "), "700");
      EXPECT_NE(channel.find("/cvwk-com"), std::string::npos) << channel;
      EXPECT_FALSE(std::filesystem::exists(channel)) << "removed after the test";
    } else {
      ASSERT_FALSE(channel.empty());
      // An anonymous channel is passed as a decimal descriptor number. Only digits may occur, and
      // that number joins the allowed set, as the child needs this descriptor.
      EXPECT_EQ(channel.find_first_not_of("0123456789"), std::string::npos) << channel;
      allowed.insert(std::stoi(channel));
    }
    // Checks for a subset, not equality: an allowed descriptor may be closed in the child, but no
    // other may be open.
    for (const std::string& fd : WithPrefix(child, "fd "))
      EXPECT_TRUE(allowed.count(std::stoi(fd))) << "descriptor " << fd << " reached the child";
    // The chunk went through the reader into the import, which names the unknown function.
    ASSERT_EQ(ui_.messages.size(), 1u) << testing::PrintToString(ui_.messages);
    EXPECT_NE(ui_.messages[0].find("no_such_function"), std::string::npos) << ui_.messages[0];
    EXPECT_EQ(test->execStatus, 0);
    EXPECT_EQ(nub::ToUtf8(test->execDate).size(), 17u);
    EXPECT_TRUE(app_->TracesSeen());
    EXPECT_EQ(app_->CurrentTest(), nullptr);
    EXPECT_TRUE(file_->IsModified());
  }
}

TEST_F(CoverRuns, ExitStatusesAndSilentPrograms) {
  struct {
    bool named;
    const char* parameters;
    // A program ended by a signal counts as 128 plus the signal's number, as in shells: "-kill"
    // ends with SIGTERM, 15, and gives 143.
    int status;
  } cases[] = {
      {false, "-exit 3", 3},     {true, "-exit 3", 3}, {false, "-kill", 128 + 15},
      {true, "-kill", 128 + 15}, {false, "", 0},       {true, "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.named ? "named " : "anonymous ") + c.parameters);
    CMvTest* test = AddTest("t", c.named, c.parameters);
    Go({test});
    EXPECT_EQ(test->execStatus, c.status);
    // A program that writes nothing gives the end chunk alone: the spy bars are refreshed only
    // when the test ends.
    EXPECT_EQ(ui_.Lines("spy").size(), 1u);
    // Compares the whole list of broadcasts, so an error broadcast such as "broadcast 6" would
    // fail here too.
    EXPECT_EQ(ui_.Lines("broadcast"), Strings{"broadcast 7"});
    EXPECT_EQ(app_->QueuedChunks(), 0u);
  }
}

TEST_F(CoverRuns, TestsRunInSelectionOrderEachAfterTheLastOnesImport) {
  // The sleep gives a second program that was started too early the time to overtake the first,
  // which would show in the order of the reports.
  CMvTest* first = AddTest("first", false, "first -sleep 100");
  CMvTest* second = AddTest("second", true, "second");
  Go({first, second});
  const std::vector<Report> reports = ChildReports();
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(WithPrefix(reports[0], "arg "), (Strings{"first", "-sleep", "100"}));
  EXPECT_EQ(WithPrefix(reports[1], "arg "), Strings{"second"});
  EXPECT_EQ(ui_.Lines("broadcast"), (Strings{"broadcast 7", "broadcast 7"}));
  EXPECT_EQ(first->execStatus, 0);
  EXPECT_EQ(second->execStatus, 0);
  // A test that has run is not run again, and ends a run it is chosen for.
  EXPECT_FALSE(app_->CanGo());
  CMvTest* third = AddTest("third", false, "third");
  Go({first, third});
  // Still the two reports of the first run, as the file is kept between the runs. The third test
  // was never reached and keeps its status of -1.
  EXPECT_EQ(ChildReports().size(), 2u);
  EXPECT_EQ(third->execStatus, -1);
}

TEST_F(CoverRuns, ADynamicFileWhoseTestsAllRanGetsANewTest) {
  CMvTest* old = AddTest("TEST_1", false, "");
  // Marks the test as run without starting a program, so the selected file has no test left to
  // run.
  old->execStatus = 0;
  Go({file_});
  ASSERT_EQ(file_->GetTestCount(), 2);
  MvPosition p = file_->GetFirstTestPosition();
  // GetNextTest moves the position on. This call only steps over TEST_1 so that the next one
  // returns the new test.
  file_->GetNextTest(p);
  CMvTest* made = file_->GetNextTest(p);
  EXPECT_EQ(nub::ToUtf8(made->name), "TEST_2");
  EXPECT_EQ(ui_.Lines("test added").size(), 1u);
  // The project's program with the default parameters, in the project's working directory.
  EXPECT_EQ(made->execStatus, 4);
  const std::vector<Report> reports = ChildReports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(WithPrefix(reports[0], "arg "), (Strings{"-exit", "4"}));
  EXPECT_EQ(Value(reports[0], "cwd "), scratch_ / "run");
}

TEST_F(CoverRuns, AProgramThatCannotStartIsReportedAndTheNextTestRuns) {
  for (const bool named : {false, true}) {
    SCOPED_TRACE(named ? "named" : "anonymous");
    CMvTest* missing = AddTest("missing", named, "", (scratch_ / "no-such-program"));
    CMvTest* next = AddTest("next", named, "-exit 5");
    // Unlike a test that has already run, one that fails to start does not end the run: the next
    // is expected to finish with 5.
    Go({missing, next});
    const Strings errors = ui_.Lines("broadcast 6");
    ASSERT_EQ(errors.size(), 1u);
    // Named: the starter names the program; otherwise the test.
    const std::string first = named ? scratch_ / "no-such-program" : "missing";
    // Only the start of the message is compared; the text after "cannot run" is left open.
    EXPECT_EQ(errors[0].rfind("broadcast 6 " + first + "\nError: cannot run", 0), 0u) << errors[0];
    EXPECT_EQ(missing->execStatus, -1);
    EXPECT_EQ(next->execStatus, 5);
  }
}

TEST_F(CoverRuns, ABadWorkingDirectoryAsks) {
  for (const int answer : {kCoverIdNo, kCoverIdYes}) {
    SCOPED_TRACE(answer == kCoverIdYes ? "yes" : "no");
    std::filesystem::remove(report_);
    CMvTest* lost = AddTest("lost", false, "");
    lost->workingDirectory = SPathName(nub::FromUtf8(scratch_ / "gone"));
    CMvTest* next = AddTest("next", false, "");
    // Queues the reply to the question. No ends the whole run, so the second test does not start
    // either and there are no reports. Yes runs both and gives two, with a single question, since
    // the second test's directory exists.
    ui_.answers = {answer};
    Go({lost, next});
    const Strings boxes = ui_.Lines("box");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "box Cvwk 4 2 " + (scratch_ / "gone") +
                            "\nError: No such file or directory\n\nDo you want to test anyway?");
    EXPECT_EQ(ChildReports().size(), answer == kCoverIdYes ? 2u : 0u);
    EXPECT_EQ(lost->execStatus, answer == kCoverIdYes ? 0 : -1);
    EXPECT_EQ(next->execStatus, answer == kCoverIdYes ? 0 : -1);
  }
}

TEST_F(CoverRuns, DuringARunGoIsDisabledAndBuildRefused) {
  // The sleep keeps the program alive during the checks between OnGo and Pump, which need a run in
  // progress.
  CMvTest* slow = AddTest("slow", false, "-sleep 400");
  CoverBroadcast selection;
  selection.kind = kBroadcastSelection;
  selection.objects = {slow};
  app_->SetSelection(selection);
  EXPECT_TRUE(app_->CanGo());
  EXPECT_TRUE(app_->CanBuild());
  app_->OnGo();
  EXPECT_TRUE(app_->IsRunning());
  EXPECT_FALSE(app_->CanGo());
  EXPECT_FALSE(app_->CanBuild());
  // Called although CanBuild is false, to show that OnBuild refuses by itself and does not rely on
  // a disabled command.
  app_->OnBuild();
  EXPECT_FALSE(app_->IsBuilding());
  ui_.Pump(*app_);
  // The build command is the probe child as well, so a build that had started would have added a
  // second report.
  EXPECT_EQ(ChildReports().size(), 1u);
  EXPECT_FALSE(app_->CanGo()) << "the test has run";
  EXPECT_TRUE(app_->CanBuild());
}

TEST_F(CoverRuns, BuildRunsTheCommandInTheProjectDirectory) {
  struct {
    const char* parameters;
    bool directoryThere;
    Strings arguments;
  } cases[] = {
      {"", true, {}},
      {"all \"x y\"", true, {"all", "x y"}},
      {"", false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.parameters);
    std::filesystem::remove(report_);
    project_->buildArgs = nub::FromUtf8(c.parameters);
    project_->projectDirectory =
        SPathName(nub::FromUtf8(c.directoryThere ? scratch_.Path().string() : scratch_ / "gone"));
    ui_.ClearLog();
    app_->OnBuild();
    ui_.Pump(*app_);
    const std::vector<Report> reports = ChildReports();
    // A missing project directory only brings up a message; the build is still expected to run,
    // unlike a test, where the user is asked.
    ASSERT_EQ(reports.size(), 1u) << "the build runs";
    EXPECT_EQ(WithPrefix(reports[0], "arg "), c.arguments);
    // A build gets no probe channel. The blank is part of the value because the prefix ends at the
    // variable's name.
    EXPECT_EQ(Value(reports[0], "env KVTTYP"), " unset");
    const Strings boxes = ui_.Lines("box");
    if (c.directoryThere) {
      EXPECT_TRUE(boxes.empty());
      EXPECT_EQ(Value(reports[0], "cwd "), scratch_.Path().string());
    } else {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0],
                "box Cvwk 0 2 " + (scratch_ / "gone") + "\nError: No such file or directory");
    }
    EXPECT_FALSE(app_->IsBuilding());
  }
  // The project directory is still the missing one of the last case, so a box may appear here too.
  // Only the error broadcasts are compared.
  project_->buildCmd = nub::FromUtf8(scratch_ / "no-such-make");
  ui_.ClearLog();
  app_->OnBuild();
  ui_.Pump(*app_);
  const Strings errors = ui_.Lines("broadcast 6");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].rfind("broadcast 6 " + (scratch_ / "no-such-make") + "\nError: ", 0), 0u);
}

// The sample project instrumented and run by Go on each channel kind: the import of each run
// holds exactly the DDPs and calls of its probe log.
TEST_F(CoverRuns, GoImportsTheSampleProjectsCoverageOnEachChannel) {
  std::string missing;
  const std::filesystem::path analyzer = mrv::test::InstrumentingAnalyzer(missing);
  if (analyzer.empty()) GTEST_SKIP() << missing;
  mrv::test::ScratchDir build("cover_examples");
  ASSERT_TRUE(mrv::test::BuildInstrumented({"examples", mrv::test::SampleSources(), "", {}}, build,
                                           analyzer, "audit test",
                                           "prop 1 0 \"@MRV:WORKING_DIR\" \".\"\n"
                                           "prop 1 0 \"@MRV:EXE_FILE\" \"\\\"src/inst\\\"\"\n"));
  // Without this reset, MakeApp would create the new application while the old one still exists.
  // From here on the local project counts, as project_ belongs to the application that is gone.
  app_.reset();
  app_ = MakeApp();
  ASSERT_TRUE(app_->InitInstance({build / "demo.wkp"}));
  CMvProject* project = app_->GetProject();
  ASSERT_NE(project, nullptr) << testing::PrintToString(ui_.Log());
  auto* file = new CMvDynamicFile(SPathName(u"runs.dyn"), u"CURRENT_VERSION");
  project->LinkDynamicFile(file);
  // AddTest links into file_, so it has to point at the new project's file before the loop.
  file_ = file;
  for (const bool named : {false, true}) {
    SCOPED_TRACE(named ? "named" : "anonymous");
    // One log per channel kind, so that each import is compared with the calls of its own run
    // only.
    const std::string log = build / (named ? "named.log" : "anonymous.log");
    setenv("KVT_PROBE_LOG", log.c_str(), 1);
    CMvTest* test = AddTest(named ? "named" : "anonymous", named, "", build / "src/inst");
    test->workingDirectory = SPathName(nub::FromUtf8(build.Path().string()));
    Go({test});
    unsetenv("KVT_PROBE_LOG");
    for (const std::string& line : ui_.messages)
      EXPECT_EQ(line.find("ERROR"), std::string::npos) << line;
    mrv::test::ExpectImportedAsLogged(*project, test, mrv::test::ReadFile(log));
    EXPECT_GT(test->GetExecMCDC(), 0);
    EXPECT_GT(project->GetExecDDP(), 0) << "coverage refreshed at the test's end";
  }
}

// A test whose command is the relay: a target on the other side of a TCP connection sends the
// sample project's trace, which Go imports on each channel kind.
TEST_F(CoverRuns, GoThroughTheRelayImportsATargetsTrace) {
  const std::string relay = std::string(MRV_INSTALL_DIR) + "/bin/mvrelay";
  if (!std::filesystem::exists(relay)) GTEST_SKIP() << "no " << relay;
  std::string missing;
  const std::filesystem::path analyzer = mrv::test::InstrumentingAnalyzer(missing);
  if (analyzer.empty()) GTEST_SKIP() << missing;
  mrv::test::ScratchDir build("cover_relay");
  // No program properties are passed, because the instrumented program is run by the shell below
  // and Go starts only the relay.
  ASSERT_TRUE(mrv::test::BuildInstrumented({"examples", mrv::test::SampleSources(), "", {}}, build,
                                           analyzer, "audit test"));
  // The target's run, its trace kept in a file.
  const std::string trace = build / "target.trc";
  const std::string log = build / "target.log";
  // With KVTTMP naming a plain file, the trace ends up on disk. The command's result is not looked
  // at; the check for a non-empty trace stands in for it. Both passes send this one trace, so one
  // log serves for both.
  mrv::test::Shell("cd " + mrv::test::Quoted(build.Path().string()) +
                   " && KVTTMP=" + mrv::test::Quoted(trace) +
                   " KVT_PROBE_LOG=" + mrv::test::Quoted(log) + " src/inst >/dev/null 2>&1");
  const std::string text = mrv::test::ReadFile(trace);
  ASSERT_FALSE(text.empty());

  app_.reset();
  app_ = MakeApp();
  ASSERT_TRUE(app_->InitInstance({build / "demo.wkp"}));
  CMvProject* project = app_->GetProject();
  ASSERT_NE(project, nullptr);
  file_ = new CMvDynamicFile(SPathName(u"relay.dyn"), u"CURRENT_VERSION");
  project->LinkDynamicFile(file_);
  for (const bool named : {false, true}) {
    SCOPED_TRACE(named ? "named" : "anonymous");
    const int port = mrv::test::FreeLoopbackPort();
    CMvTest* test = AddTest(named ? "named" : "anonymous", named,
                            "-tcp -host 127.0.0.1 -port " + std::to_string(port), relay);
    // The target connects once the relay listens, sends its trace and hangs up.
    std::thread target([port, &text] {
      const int s = mrv::test::ConnectLoopback(port);
      if (s < 0) return;
      // A write to a socket may take only part of the data, so the rest is sent in further rounds
      // until all is out or an error ends the loop.
      for (size_t done = 0; done < text.size();) {
        const ssize_t n = write(s, text.data() + done, text.size() - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
      }
      close(s);
    });
    Go({test});
    // A std::thread destroyed without a join ends the process, so no statement that can leave the
    // test early may stand between its start and this line.
    target.join();
    for (const std::string& line : ui_.messages)
      EXPECT_EQ(line.find("ERROR"), std::string::npos) << line;
    EXPECT_TRUE(ui_.Lines("broadcast 6").empty());
    // This is the exit status of the relay, the program Go started, and not that of the target.
    EXPECT_EQ(test->execStatus, 0);
    mrv::test::ExpectImportedAsLogged(*project, test, mrv::test::ReadFile(log));
  }
}

}  // namespace
