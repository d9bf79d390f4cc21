// The build tool in the bench workbench. The program runs from a scratch installation of its
// own (it copies itself there and starts again), so that the cases can write the build action
// (Scripts/build/build.tcl) and the programs of bin/ that the tool starts.
#include "mvplugin/buildtool.h"
#include "mvplugin/tclwndinterp.h"

#include <gtest/gtest.h>
#include <tcl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "benchhost/workbench.h"
#include "hostcommon/launcher.h"
#include "mrv_test/support.h"
#include "mvmake/buildcmn.h"
#include "mvplugin/datamodel.h"
#include "mvplugin/dataserver.h"
#include "mvplugin/tclglue.h"
#include "platform/path.h"
#include "tclbridge/tclbridge.h"
#include "winkit/dialog_driver.h"

namespace fs = std::filesystem;

namespace {

// Empty file at the root of the scratch installation. main looks for it to tell the second start
// from the first; if it were not found there, the program would copy itself and start again
// without end.
constexpr const char* kMarker = "mvplugin_build_tests.scratch";

// Makes the scratch installation around the build's and starts this program again from it.
int RunFromScratchInstallation(char** argv) {
  const fs::path install = MRV_INSTALL_DIR;
  // The process id keeps test programs that run at the same time in separate directories.
  const fs::path scratch =
      fs::temp_directory_path() / ("mvplugin_build_" + std::to_string(getpid()));
  fs::create_directories(scratch / "tests");
  fs::create_directories(scratch / "bin");
  fs::create_directories(scratch / "Scripts" / "build");
  // Every other top-level entry is shared through links. These three are real directories, so that
  // what the cases write stays here and does not go through a link into the build's installation.
  // bin is left empty and holds just the programs that the cases write.
  for (const fs::directory_entry& entry : fs::directory_iterator(install)) {
    const std::string name = entry.path().filename();
    if (name != "tests" && name != "bin" && name != "Scripts")
      fs::create_directory_symlink(entry.path(), scratch / name);
  }
  // The scripts are linked one by one, without "build": a linked directory would let WriteAction
  // overwrite the build action of the real installation.
  for (const fs::directory_entry& entry : fs::directory_iterator(install / "Scripts"))
    if (entry.path().filename() != "build")
      fs::create_symlink(entry.path(), scratch / "Scripts" / entry.path().filename());
  mrv::test::WriteFile(scratch / kMarker, "");
  // The program is copied, not linked, because a resolved link would give its path in the original
  // installation, and the marker would then be looked for there.
  const fs::path self = scratch / "tests" / fs::path(plat::path::ExecutablePath()).filename();
  fs::copy_file(plat::path::ExecutablePath(), self);
  fs::permissions(self, fs::perms::owner_all);
  // On success execv does not return, so the two lines after it are the failure path. The
  // arguments pass through unchanged, which keeps test filters given on the command line.
  execv(self.c_str(), argv);
  perror("execv");
  return 1;
}

// Records every question and answers OK.
class RecordingDialogs : public winkit::DialogDriver {
 public:
  // Nothing waits for a user here. The text kept has the form "name: text", for example "Morvane:
  // careful", and that is what the cases compare.
  winkit::Answer Ask(const winkit::Question& question) override {
    asked.push_back(question.name + ": " + question.text);
    return winkit::Answer::Button(winkit::kIdOk);
  }
  std::vector<std::string> asked;
};

// Borrowed from BenchEnvironment, which owns the workbench; null before its SetUp has succeeded
// and again from the start of its TearDown.
benchhost::CWorkbench* g_bench = nullptr;

// Loads the plugin into one workbench for the whole run. Tabs, the build tool and its interpreter
// therefore outlive a single case, and the fixture has to restore the state that the next case
// relies on.
class BenchEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    bench_ = std::make_unique<benchhost::CWorkbench>(plat::path::InstallDir());
    std::string error;
    ASSERT_TRUE(bench_->LoadExtension(plat::path::InstallDir() + "/lib/libmvplugin.so", error))
        << error;
    g_bench = bench_.get();
  }
  void TearDown() override {
    // The shared pointer is cleared before the workbench goes, so it never points to a destroyed
    // one. After that the plugin must have let go of its build environment as well.
    g_bench = nullptr;
    bench_.reset();
    EXPECT_EQ(CMrvBuild::GetBuildTclEnv(), nullptr);
  }

 private:
  std::unique_ptr<benchhost::CWorkbench> bench_;
};

std::string Install() { return plat::path::InstallDir(); }

// Writes a shell script to bin/ and makes it executable. The file stays after the case and
// replaces one of the same name, so a case writes the programs it depends on itself.
void WriteProgram(const std::string& name, const std::string& body) {
  const fs::path path = fs::path(Install()) / "bin" / name;
  mrv::test::WriteFile(path, "#!/bin/sh\n" + body);
  fs::permissions(path, fs::perms::owner_all);
}

// The build action; "tool" is the path of bin/tool.
void WriteAction(const std::string& body) {
  // The added first line goes one level up from the scripts directory: with ScriptsDirectory at
  // /x/Scripts, $tool becomes /x/bin/tool. Raw bodies such as kReportingAction can use $tool
  // because of it.
  mrv::test::WriteFile(fs::path(Install()) / "Scripts/build/build.tcl",
                       "set tool [file join [file dirname $::ScriptsDirectory] bin tool]\n" + body);
}

// Lines and exit code of a tool, and a script that reports what it is told and ends the build
// with a true flag only for code 0.
constexpr const char* kReportingAction = R"(
proc output {line} { puts "output $line" }
proc errput {line} { puts "errput $line" }
namespace eval exec {}
proc exec::finished {code} {
  puts "finished $code"
  NotifyEnd [expr {$code eq "0"}]
}
exec::redirected $tool ""
)";

// Gives each case the shared tool with the Build tab in front, recorded dialogs and an empty event
// list. TearDown waits for processes, closes the projects and resets the dialog driver and the
// save answer, since all of these belong to the shared workbench.
class BuildTool : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(g_bench, nullptr);
    tool_ = dynamic_cast<CMrvBuild*>(CMrvBuild::GetBuildTclEnv());
    ASSERT_NE(tool_, nullptr);
    // The very first case that runs gets no tab "MRV", so that
    // MessageWritesToTheMrvTabAndBringsItForward can see where text goes without one. Later cases
    // get the tab here.
    if (!first_) bench().AddTab("MRV", "MRV", 0);
    first_ = false;
    bench().ActivateTab(bench().AddTab("Build", "Build", 0));
    // The driver is a member of the fixture while the workbench lives on, so TearDown must take it
    // out again.
    bench().SetDialogDriver(&dialogs_);
    // Drops the events of the set-up itself; the cases compare whole event lists.
    bench().TakeEvents();
  }
  void TearDown() override {
    // Lets launched processes end first, for at most ten seconds, so that their output and end do
    // not arrive during the next case.
    CHostLoop::Instance().RunUntil([] { return CProcessLauncher::GetRunningCount() == 0; },
                                   std::chrono::seconds(10));
    // Closing shortens the list, so the loop asks for it afresh and takes the first project until
    // none is left.
    while (IStdModels* projects = bench().GetProjects()) {
      if (projects->GetCount() == 0) break;
      bench().CloseProject(static_cast<PrjProjectModel*>(projects->Item(0)));
    }
    bench().SetDialogDriver(nullptr);
    bench().SetSaveAnswer(1);
  }
  static benchhost::CWorkbench& bench() { return *g_bench; }

  // A project file with tool properties ("MRV:NAME" value) and source files.
  std::string WriteProject(const std::string& name,
                           const std::vector<std::pair<std::string, std::string>>& props,
                           const std::vector<std::string>& files = {}) {
    // Builds the project file as text. Number 1 is the project, which the "prop 1" lines refer to,
    // and source files count up from 2. The value "audit\nrule" of MRV:MODULES becomes: prop 1 0
    // "@MRV:MODULES" "audit" "rule". Nothing is escaped, so names and values must not contain a
    // double quote.
    const std::string path = dir_ / (name + ".wkp");
    std::string text = "MORVANE PROJECT FILE 1\nproject \"" + path + "\"\n";
    int number = 2;
    for (const std::string& file : files)
      text += "fileref " + std::to_string(number++) + " 0 0 0 \"" + file + "\" \"\"\n";
    for (const auto& [prop, value] : props) {
      // A value's lines are the elements of the property's list.
      std::string words;
      std::istringstream lines(value);
      for (std::string line; std::getline(lines, line);) words += " \"" + line + "\"";
      text += "prop 1 0 \"@" + prop + "\"" + words + "\n";
    }
    return dir_.Write(name + ".wkp", text);
  }
  // Relies on opening to make the project the active one. A failed open is recorded but does not
  // stop the case, which then gets whatever project is active.
  PrjProjectModel* Open(const std::string& path) {
    std::string error;
    EXPECT_TRUE(bench().OpenProject(path, error)) << error;
    return bench().GetActiveProject();
  }
  // Starts a build as the Build command does: its output tab in front.
  int StartBuild(PrjProjectModel* project, bool rebuild) {
    // Script output goes to the front tab, so the cases find it under "Build: " only if that tab
    // is in front when the build starts.
    bench().ActivateTab(bench().AddTab("Build", "Build", 0));
    return tool_->Build(project, rebuild);
  }
  // Runs the loop until the build has ended.
  bool Finish() {
    // A build moves on only while the host loop runs, so a case that starts one has to come here.
    // The tool having no project being built marks the end; false means it was still busy after
    // twenty seconds.
    return CHostLoop::Instance().RunUntil([this] { return !tool_->GetProjectBeingBuilt(); },
                                          std::chrono::seconds(20));
  }
  // The events that start with prefix, without it.
  std::vector<std::string> Lines(const std::string& prefix) {
    // With the prefix "Build: " the event "Build: finished 3" gives "finished 3". Taking the
    // events empties the list, so those with another prefix are lost; a case that needs several
    // kinds calls TakeEvents once and searches the result.
    std::vector<std::string> lines;
    for (const std::string& event : bench().TakeEvents())
      if (event.rfind(prefix, 0) == 0) lines.push_back(event.substr(prefix.size()));
    return lines;
  }

  // Shared by all cases, unlike the other members, which are new for each case.
  static inline bool first_ = true;
  CMrvBuild* tool_ = nullptr;
  RecordingDialogs dialogs_;
  mrv::test::ScratchDir dir_{"mvplugin_build"};
};

TEST_F(BuildTool, MessageWritesToTheMrvTabAndBringsItForward) {
  // The first case of the program runs before any tab "MRV" exists: the front tab gets the text.
  if (bench().FindTab("MRV") == 0) {
    // This part runs only when the case comes first in the program. Under a filter or another
    // order the tab may already exist, and the rest of the case still holds.
    EvalInBuildInterp("Message hello");
    EXPECT_EQ(bench().TakeEvents(), (std::vector<std::string>{"Build: hello"}));
  }
  bench().AddTab("MRV", "MRV", 0);
  EXPECT_EQ(EvalInBuildInterp("Message hello"), 1);
  EXPECT_EQ(EvalInBuildInterp("Message"), 1);
  // MRV is the front tab now: the next output lands there too.
  if (IAteler* ateler = WkxGetAtelerInterface()) ateler->WriteOutput("after", 0);
  // "Message" without a word writes an empty line, hence the entry "MRV: " with nothing behind it.
  EXPECT_EQ(bench().TakeEvents(), (std::vector<std::string>{"MRV: hello", "MRV: ", "MRV: after"}));
  // A word with brackets is text, not a command.
  EvalInBuildInterp("Message {[exit 3]}");
  EXPECT_EQ(bench().TakeEvents(), (std::vector<std::string>{"MRV: [exit 3]"}));
}

TEST_F(BuildTool, ToolAnswersItsFacesAndButtons) {
  // Each successful query hands out a counted reference, which is released after use. The failing
  // query near the end must also reset the pointer, which still holds the previous face at that
  // point.
  void* face = nullptr;
  ASSERT_EQ(tool_->QueryInterface(IID_IStdTclEnv, &face), S_OK);
  EXPECT_EQ(static_cast<IStdTclEnv*>(face)->GetInterp(), GetBuildInterp());
  EXPECT_EQ(static_cast<IStdTclEnv*>(face)->GetParentEnv(), nullptr);
  static_cast<IStdTclEnv*>(face)->Release();
  ASSERT_EQ(tool_->QueryInterface(IID_IStdTool, &face), S_OK);
  EXPECT_STREQ(static_cast<IStdTool*>(face)->GetIdent(), "BUILD FROM MORVANE");
  static_cast<IStdTool*>(face)->Release();
  EXPECT_EQ(tool_->QueryInterface(IID_IStdModel, &face), E_NOINTERFACE);
  EXPECT_EQ(face, nullptr);
  EXPECT_STREQ(tool_->GetName(), "Morvane");
  EXPECT_EQ(fs::path(tool_->GetIcon()).filename(), "129.png");
  EXPECT_EQ(tool_->GetToolButtons(nullptr),
            (std::vector<int>{32787, 32789, 32804, 0, 32788, 32790, 0}));
  // The function is applied to each entry but the last: the 0 in the middle becomes 1, while the
  // closing 0 stays as the end of the list.
  EXPECT_EQ(tool_->GetToolButtons([](int command) { return command + 1; }),
            (std::vector<int>{32788, 32790, 32805, 1, 32789, 32791, 0}));
  // "Settings" appends page namespaces; a wrong count is a usage error.
  Tcl_Interp* interp = GetBuildInterp();
  // The pages are added to the shared tool and stay there after this case, so the exact list below
  // requires that no earlier script has called "Settings".
  EXPECT_EQ(Tcl_Eval(interp, "Settings {general {rules page}}"), TCL_OK);
  EXPECT_EQ(tool_->GetPageNames(), (std::vector<std::string>{"general", "rules page"}));
  EXPECT_EQ(Tcl_Eval(interp, "Settings"), TCL_ERROR);
  EXPECT_STREQ(Tcl_GetStringResult(interp),
               "wrong # args: should be \"Settings <list of page_ns>\"");
  // The widget commands are the tool's, on its environment; they enter the interpreter only
  // when a page binds them.
  ASSERT_NE(tool_->GetWndInterp(), nullptr);
  EXPECT_EQ(tool_->GetWndInterp()->GetEnv(), static_cast<IStdTclEnv*>(tool_));
  EXPECT_EQ(Tcl_Eval(interp, "info commands Edit"), TCL_OK);
  EXPECT_STREQ(Tcl_GetStringResult(interp), "");
}

TEST_F(BuildTool, SettingsPagesAreTheElementsOfTheScriptsList) {
  const struct {
    const char* script;
    std::vector<std::string> pages;
  } rows[] = {
      {"list a {b c}", {"a", "b c"}}, {"return \"a {b\"", {}},  // not a list
  };
  for (const auto& row : rows) {
    // The entry already present shows that pages are appended and the vector is not cleared. A
    // result with an unmatched brace adds nothing, still returns 1 and raises no dialog.
    std::vector<std::string> pages{"kept"};
    EXPECT_EQ(GetSettingsPages(row.script, pages), 1);
    std::vector<std::string> expected{"kept"};
    expected.insert(expected.end(), row.pages.begin(), row.pages.end());
    EXPECT_EQ(pages, expected) << row.script;
  }
  EXPECT_TRUE(dialogs_.asked.empty());
  // The warnings the scripts collected are shown once.
  std::vector<std::string> pages;
  // The script's result is its last command, the list with "p"; the warning is only stored and
  // waits for ShowScriptWarnings.
  GetSettingsPages("warnerr::add careful; list p", pages);
  EXPECT_EQ(pages, (std::vector<std::string>{"p"}));
  ShowScriptWarnings();
  EXPECT_EQ(dialogs_.asked, (std::vector<std::string>{"Morvane: careful"}));
  // The installed settings script names no page yet.
  PrjProjectModel* project = Open(WriteProject("pages", {}));
  EXPECT_TRUE(tool_->GetSettingsPageNames(project).empty());
}

// A model whose Tcl kind says it has no Tcl identity.
class NoTclModel : public TsoModel {
 public:
  int GetTclRtti() const override { return -1; }
};

TEST_F(BuildTool, ModelTclIdentifiers) {
  auto* none = new NoTclModel;  // counted: the creator's reference
  none->AddRef();
  // A model without an identifier gives 0 and must leave the caller's string as it was; the same
  // goes for a null model.
  std::string id = "unchanged";
  EXPECT_EQ(GetModelTclId(none, id), 0);
  EXPECT_EQ(id, "unchanged");
  none->Release();
  EXPECT_EQ(GetModelTclId(nullptr, id), 0);
  PrjProjectModel* project = Open(WriteProject("ids", {}));
  ASSERT_EQ(GetModelTclId(project, id), 1);
  EXPECT_EQ(id.rfind("i.", 0), 0u) << id;
  // The identifier names the project to scripts.
  Tcl_Interp* interp = GetBuildInterp();
  // The object commands must be set up in the interpreter before an identifier can be looked up in
  // it.
  ASSERT_EQ(TclApiInit(interp), TCL_OK);
  void* object = nullptr;
  ASSERT_EQ(TclGetObject(interp, id.c_str(), &object, nullptr, nullptr), TCL_OK);
  // The identifier leads to the object behind the model, not to the model itself.
  EXPECT_EQ(object, project->GetObjectW());
  EXPECT_EQ(GetFirstQualityModelFile(nullptr), nullptr);
  EXPECT_EQ(FindFirstDynamicFile(nullptr, u"x.dyn"), nullptr);
}

TEST_F(BuildTool, ToolLinesAndEndReachTheScripts) {
  WriteAction(kReportingAction);
  // The brackets and the lone brace are special to Tcl. They arrive unchanged only if a line is
  // passed to the output procedure as one word and not pasted into a script.
  WriteProgram("tool", "echo one\necho 'two [x] {y'\necho three >&2\nexit 3\n");
  PrjProjectModel* project = Open(WriteProject("p", {}));
  bench().TakeEvents();
  // The hook that receives script output must be the same after the build as before it, whatever
  // the build does with it in between.
  const TclOutputHook before = pfnTclApiOutput;
  ASSERT_EQ(StartBuild(project, false), 1);
  EXPECT_EQ(tool_->GetProjectBeingBuilt(), project);
  ASSERT_TRUE(Finish());
  std::vector<std::string> lines = Lines("Build: ");
  // Output and error lines interleave as the pipes deliver them; the end comes last.
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "finished 3");
  lines.pop_back();
  // Sorting makes the comparison independent of which pipe was read first; the end line was
  // checked and removed before, as its place is fixed.
  std::sort(lines.begin(), lines.end());
  EXPECT_EQ(lines, (std::vector<std::string>{"errput three", "output one", "output two [x] {y"}));
  EXPECT_EQ(pfnTclApiOutput, before);
  EXPECT_EQ(tool_->GetProjectBeingBuilt(), nullptr);
}

// The Build command: the tab "Build" (made once) brought to the front and cleared, then the
// active project built; the other tabs keep their lines.
TEST_F(BuildTool, BuildCommandClearsTheBuildTabAndBuilds) {
  WriteAction(kReportingAction);
  WriteProgram("tool", "exit 0\n");
  PrjProjectModel* project = Open(WriteProject("p", {}));
  const int tab = bench().FindTab("Build");
  bench().WriteTab(tab, "old line");
  bench().WriteTab(bench().FindTab("MRV"), "kept");
  // Another tab is put in front so that the command itself has to bring the Build tab forward.
  bench().ActivateTab(bench().FindTab("MRV"));
  const int build = bench().FindCommand("Mrv", 32787);
  ASSERT_NE(build, 0);
  // The second run finds the tab already there and must reuse it; the checks below look for the
  // same tab number and for no second "tab Build" in the dump.
  for (int run = 0; run < 2; ++run) {
    ASSERT_EQ(bench().RunCommand(build), 1);
    EXPECT_EQ(tool_->GetProjectBeingBuilt(), project);
    EXPECT_NE(bench().Dump("output").find("  tab Build (front)\n"), std::string::npos);
    ASSERT_TRUE(Finish());
  }
  const std::string output = bench().Dump("output");
  EXPECT_EQ(output.find("old line"), std::string::npos);
  EXPECT_NE(output.find("kept"), std::string::npos);
  EXPECT_EQ(bench().FindTab("Build"), tab);
  EXPECT_EQ(output.find("tab Build", output.find("tab Build") + 1), std::string::npos);
}

TEST_F(BuildTool, StopKillsTheToolAndTheNextBuildReportsCodesAgain) {
  WriteAction(kReportingAction);
  // With exec the shell turns into sleep, so stopping the tool reaches the sleeping process itself
  // and no child stays behind with the output pipes open.
  WriteProgram("tool", "exec sleep 30\n");
  PrjProjectModel* project = Open(WriteProject("p", {}));
  bench().TakeEvents();
  ASSERT_EQ(StartBuild(project, false), 1);
  CHostLoop::Instance().RunOnce(std::chrono::milliseconds(50));
  // Both calls return 0, so the result does not tell whether the build stops: with false it goes
  // on, with true it is cancelled.
  EXPECT_EQ(tool_->Stop(false), 0);
  EXPECT_TRUE(tool_->GetProjectBeingBuilt());
  EXPECT_EQ(tool_->Stop(true), 0);
  ASSERT_TRUE(Finish());
  // A cancelled build hands the word "cancel" to exec::finished in place of an exit code. The
  // action compares the code with "0", so this counts as a false end.
  EXPECT_EQ(Lines("Build: "),
            (std::vector<std::string>{"Build canceled by user.", "finished cancel"}));

  // The cancelled state must not carry over: the next build reports the tool's own code again.
  WriteProgram("tool", "exit 4\n");
  ASSERT_EQ(StartBuild(project, false), 1);
  ASSERT_TRUE(Finish());
  EXPECT_EQ(Lines("Build: "), (std::vector<std::string>{"finished 4"}));
}

TEST_F(BuildTool, BuildWhileOneRunsIsRefused) {
  WriteAction(kReportingAction);
  // The short sleep keeps the first build running while the second is tried.
  WriteProgram("tool", "sleep 0.3\nexit 5\n");
  PrjProjectModel* project = Open(WriteProject("p", {}));
  bench().TakeEvents();
  ASSERT_EQ(StartBuild(project, false), 1);
  CMvBuildCmn* host = CMrvBuild::GetBuildHost();
  // The refusal is the return value 0. The running build keeps its host, and a single end line
  // shows that the second call started nothing.
  EXPECT_EQ(StartBuild(project, true), 0);
  EXPECT_EQ(CMrvBuild::GetBuildHost(), host);
  ASSERT_TRUE(Finish());
  EXPECT_EQ(Lines("Build: "), (std::vector<std::string>{"finished 5"}));
}

TEST_F(BuildTool, FailingActionEndsTheBuild) {
  const struct {
    const char* action;
    const char* error;
  } rows[] = {
      {"error {broken script}", "broken script"},
      // A failure in the end procedure, with no tool left running.
      {"namespace eval exec {}\nproc exec::finished {code} { error \"ended $code\" }\n"
       "exec::redirected $tool \"\"",
       "ended 0"},
      // A tool that cannot start fails exec::redirected.
      {"exec::redirected /nonexistent/tool \"\"", "NONE"},
  };
  WriteProgram("tool", "exit 0\n");
  PrjProjectModel* project = Open(WriteProject("p", {}));
  for (const auto& row : rows) {
    WriteAction(row.action);
    bench().TakeEvents();
    const TclOutputHook before = pfnTclApiOutput;
    // Build returns 1 even when the action fails; the failure shows up as an error line in the tab
    // and as the end of the build. In the second row the end procedure fails before any NotifyEnd,
    // and the build must end all the same.
    ASSERT_EQ(StartBuild(project, false), 1) << row.action;
    ASSERT_TRUE(Finish()) << row.action;
    const std::vector<std::string> events = bench().TakeEvents();
    // For the tool that cannot start the wording is left open, and just the clean-up below is
    // checked.
    if (std::string(row.error) != "NONE") {
      EXPECT_NE(std::find(events.begin(), events.end(), std::string("Build: ") + row.error),
                events.end())
          << row.action;
    }
    // Whichever way the action fails, the closing steps of a build must have run: commands
    // refreshed, documents saved and the output hook put back.
    EXPECT_NE(std::find(events.begin(), events.end(), "commands refreshed"), events.end());
    EXPECT_NE(std::find(events.begin(), events.end(), "save all documents (2): 1"), events.end());
    EXPECT_EQ(pfnTclApiOutput, before);
  }
}

TEST_F(BuildTool, OpenProjectsReachTheHostWithTheBuiltOneActive) {
  // The action starts no tool and calls NotifyEnd itself, so the build ends from within its own
  // script.
  WriteAction(R"(
puts "count [llength $::project]"
puts "first [file tail [tclapi::get [lindex $::project 0] pathname]]"
puts "active [file tail [tclapi::get [lindex $::activeproject 0] pathname]]"
puts "rebuild [info exists ::RebuildAll]"
NotifyEnd 0
)");
  Open(WriteProject("A", {}));
  PrjProjectModel* b = Open(WriteProject("B", {}));
  PrjProjectModel* c = Open(WriteProject("C", {}));
  bench().TakeEvents();
  ASSERT_EQ(StartBuild(c, false), 1);
  ASSERT_TRUE(Finish());
  EXPECT_EQ(Lines("Build: "),
            (std::vector<std::string>{"count 3", "first C.wkp", "active C.wkp", "rebuild 0"}));
  // B was opened before C, yet it must come first and be the active one because it is the project
  // being built. RebuildAll exists only for a rebuild, so the script tests for its existence and
  // not its value.
  ASSERT_EQ(StartBuild(b, true), 1);
  ASSERT_TRUE(Finish());
  EXPECT_EQ(Lines("Build: "),
            (std::vector<std::string>{"count 3", "first B.wkp", "active B.wkp", "rebuild 1"}));
}

TEST_F(BuildTool, SourceWatchAndReloadFollowTheEnd) {
  WriteAction(kReportingAction);
  const std::string source = std::string(MRV_SOURCE_DIR) + "/examples/main.c";
  const std::string header = dir_.Write("notes.txt", "");
  const struct {
    const char* name;
    std::vector<std::pair<std::string, std::string>> props;
    bool watched;
  } rows[] = {
      {"tested", {{"MRV:MODULES", "test"}, {"MRV:LANGUAGE", "c"}, {"MRV:STATE", "ok"}}, true},
      {"audited", {{"MRV:MODULES", "audit"}, {"MRV:LANGUAGE", "c"}, {"MRV:STATE", "ok"}}, false},
      {"ada", {{"MRV:MODULES", "test"}, {"MRV:LANGUAGE", "ada"}, {"MRV:STATE", "ok"}}, false},
  };
  for (const auto& row : rows) {
    PrjProjectModel* project = Open(WriteProject(row.name, row.props, {source, header}));
    // The failing code comes first, so a reload seen for 0 cannot be left over from an earlier
    // true end.
    for (const int code : {3, 0}) {
      WriteProgram("tool", "exit " + std::to_string(code) + "\n");
      bench().TakeEvents();
      ASSERT_EQ(StartBuild(project, false), 1);
      ASSERT_TRUE(Finish());
      std::vector<std::string> log;
      for (const std::string& event : bench().TakeEvents()) {
        if (event == "suspend " + source || event == "resume " + source ||
            event.rfind("MRV: Loading project", 0) == 0 || event.rfind("Build: finished", 0) == 0)
          log.push_back(event);
      }
      // For "tested" with code 0 the order is suspend, finished 0, Loading project, resume; with
      // code 3 the loading line is missing. The rows "audited" and "ada" show that watching is
      // suspended only when both the module is test and the language is c.
      std::vector<std::string> expected;
      if (row.watched) expected.push_back("suspend " + source);
      expected.push_back("Build: finished " + std::to_string(code));
      // Only a true end reloads, before watching resumes.
      if (code == 0)
        expected.push_back("MRV: Loading project \"" + std::string(dir_ / row.name) + ".wkp\":");
      if (row.watched) expected.push_back("resume " + source);
      EXPECT_EQ(log, expected) << row.name << " " << code;
    }
  }
}

TEST_F(BuildTool, ViewerAndCheckerGetTheProjectAsOneArgument) {
  // Writes its own path and then each argument on a line of its own into a file beside it. The
  // directory "a b" would split the project path over two lines if it were not passed as one
  // argument.
  WriteProgram("mvresults", "printf '%s\\n' \"$0\" \"$@\" > \"$0.args\"\n");
  // Leaves no program to start for the coverage checker at the end of this case.
  fs::remove(fs::path(Install()) / "bin/mvcover");
  fs::create_directories(dir_.Path() / "a b");
  const std::string path = dir_ / "a b/p.wkp";
  mrv::test::WriteFile(path, "MORVANE PROJECT FILE 1\nproject \"" + path + "\"\n");
  PrjProjectModel* project = Open(path);
  ASSERT_NE(project, nullptr);
  bench().TakeEvents();
  const std::string args = Install() + "/bin/mvresults.args";
  for (const int saved : {1, 0}) {
    // Without this the file from the first round would satisfy the wait at once, and the second
    // start would not be tested.
    fs::remove(args);
    bench().SetSaveAnswer(saved);
    EXPECT_EQ(tool_->StartViewer(project), 0);
    ASSERT_TRUE(
        CHostLoop::Instance().RunUntil([&] { return fs::exists(args); }, std::chrono::seconds(10)));
    // The shell creates the file before printf fills it, so its content is read only after the
    // process has ended.
    CHostLoop::Instance().RunUntil([] { return CProcessLauncher::GetRunningCount() == 0; },
                                   std::chrono::seconds(10));
    EXPECT_EQ(mrv::test::ReadFile(args), Install() + "/bin/mvresults\n" + path + "\n");
    EXPECT_EQ(Lines("save all documents "),
              (std::vector<std::string>{"(8): " + std::to_string(saved)}));
  }
  // The viewer starts in both rounds; just the one with the save answer 0 adds a warning, so there
  // is one entry for two starts.
  EXPECT_EQ(dialogs_.asked,
            (std::vector<std::string>{"Morvane: Warning: Could not save all documents. Starting "
                                      "Mvresults..."}));
  // A program that cannot start says so in the tab MRV.
  bench().SetSaveAnswer(1);
  // A failed start also returns 0, so the line in the tab is the only sign of it.
  EXPECT_EQ(tool_->StartCoverageChecker(project), 0);
  const std::vector<std::string> lines = Lines("MRV: ");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("Could not start " + Install() + "/bin/mvcover: ", 0), 0u) << lines[0];
}

// The installation's own build action over the examples: the analyzers run, the end is true and
// the results are loaded again.
TEST_F(BuildTool, ShippedBuildOverTheExamples) {
  // Replaces the action that an earlier case may have left in the scratch installation.
  fs::copy_file(std::string(MRV_INSTALL_DIR) + "/Scripts/build/build.tcl",
                fs::path(Install()) / "Scripts/build/build.tcl",
                fs::copy_options::overwrite_existing);
  std::vector<std::string> sources;
  for (const char* name : {"legacy.c", "main.c", "rpn.c", "shapes.c", "text.c"})
    sources.push_back(std::string(MRV_SOURCE_DIR) + "/examples/" + name);
  sources.push_back(std::string(MRV_INSTALL_DIR) + "/ref/default.ref");
  // The tools directory is the one of the build's installation, because the scratch bin has no
  // analyzers.
  const std::string path = WriteProject("examples",
                                        {{"MRV:MODULES", "audit\nrule"},
                                         {"MRV:LANGUAGE", "c"},
                                         {"MRV:DATA_DIR", "data"},
                                         {"MRV:TOOLS_DIR", std::string(MRV_INSTALL_DIR) + "/bin"}},
                                        sources);
  PrjProjectModel* project = Open(path);
  // Never built with the rule module: the conversion is offered (and refused here).
  ASSERT_EQ(dialogs_.asked.size(), 1u);
  EXPECT_NE(dialogs_.asked[0].find("needs to be converted"), std::string::npos);
  bench().TakeEvents();
  ASSERT_EQ(StartBuild(project, false), 1);
  ASSERT_TRUE(Finish());
  const std::vector<std::string> lines = bench().TakeEvents();
  // The Build tab shows each step, the analyzers' own lines and the end.
  const auto build = [&lines](const std::string& start) {
    return std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
      return line.rfind("Build: " + start, 0) == 0;
    });
  };
  // One analyzer run for each of the five C files; the sixth file of the project, default.ref,
  // gets none. The norms program runs once for the whole project.
  EXPECT_EQ(build("\"" + std::string(MRV_INSTALL_DIR) + "/bin/mrv_c\" "), 5)
      << testing::PrintToString(lines);
  EXPECT_GE(build("Analyzing: "), 5);
  EXPECT_EQ(build("\"" + std::string(MRV_INSTALL_DIR) + "/bin/mrv_norms_c\" "), 1);
  EXPECT_EQ(build("build ok"), 1);
  // "LoadMorvane" reloaded the results through the tool, and the true end once more.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "MRV: Project \"" + path + "\" loaded."), 2)
      << testing::PrintToString(lines);
  MrvDataModel* model = MrvDataModel::GetDataModel(project);
  ASSERT_NE(model, nullptr);
  EXPECT_NE(model->GetMrvProject(), nullptr);
  const std::string log = mrv::test::ReadFile(dir_ / "data/build.log");
  EXPECT_NE(log.find("build ok"), std::string::npos) << log;
  EXPECT_TRUE(fs::exists(dir_ / "data/examples.chk"));
  // The built project is in the builder's format: opened again, twice, nothing is asked.
  for (int open = 0; open < 2; ++open) {
    // Closing ends the use of the old pointer, so it is replaced by the newly opened project. The
    // count of questions must stay at the one asked before the build.
    bench().CloseProject(project);
    project = Open(path);
    ASSERT_NE(project, nullptr);
  }
  EXPECT_EQ(dialogs_.asked.size(), 1u) << testing::PrintToString(dialogs_.asked);
}

// A tool that fails: its error line and the end with the log's path reach the Build tab.
TEST_F(BuildTool, ShippedBuildShowsAFailingToolsErrorLine) {
  fs::copy_file(std::string(MRV_INSTALL_DIR) + "/Scripts/build/build.tcl",
                fs::path(Install()) / "Scripts/build/build.tcl",
                fs::copy_options::overwrite_existing);
  // Stands in for the analyzer, as the project's tools directory is the scratch bin here. Its
  // error line is expected back with "error: " in front, and its exit code 2 as "the step ended
  // with 2".
  WriteProgram("mrv_c", "echo \"Analyzing: $3\"\necho \"windows.h: No such file\" >&2\nexit 2\n");
  const std::string source = dir_.Write("main.c", "int main(void) { return 0; }\n");
  const std::string path = WriteProject("failing",
                                        {{"MRV:MODULES", "audit"},
                                         {"MRV:LANGUAGE", "c"},
                                         {"MRV:DATA_DIR", "data"},
                                         {"MRV:TOOLS_DIR", Install() + "/bin"}},
                                        {source});
  PrjProjectModel* project = Open(path);
  bench().TakeEvents();
  ASSERT_EQ(StartBuild(project, false), 1);
  ASSERT_TRUE(Finish());
  const std::vector<std::string> lines = Lines("Build: ");
  // Output and error lines come on two pipes: their order between them is not kept.
  for (const std::string& line :
       {"Analyzing: " + source, std::string("error: windows.h: No such file"),
        std::string("the step ended with 2")})
    EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
  // Guards the step back by two from the end in the next check.
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(std::vector<std::string>(lines.end() - 2, lines.end()),
            (std::vector<std::string>{"build ko", "see " + (dir_ / "data/build.log")}))
      << testing::PrintToString(lines);
}

}  // namespace

int main(int argc, char** argv) {
  // First start: no marker, so the scratch copy is made and takes over this process. Second start:
  // the marker is there and the tests run.
  if (!fs::exists(fs::path(plat::path::InstallDir()) / kMarker))
    return RunFromScratchInstallation(argv);
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new BenchEnvironment);
  const int status = RUN_ALL_TESTS();
  // Reached only with the marker present, so the directory removed is the scratch one. remove_all
  // deletes the links themselves and does not follow them into the build's installation.
  fs::remove_all(plat::path::InstallDir());
  return status;
}
