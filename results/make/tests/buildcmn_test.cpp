// The build host: its commands' word counts, the tool line it hands back, its directories, the
// evaluation of actions, its callbacks, handle lookup and what deleting it leaves behind.
#include "mvmake/buildcmn.h"

#include <gtest/gtest.h>
#include <tcl.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host_test_util.h"
#include "mrv_test/support.h"
#include "mvdata/apibase.h"
#include "mvdata/modelinterp.h"
#include "mvdata/tclglue.h"
#include "nubbase/strings.h"

namespace {

namespace fs = std::filesystem;

// A borrowed interpreter that outlives the hosts made on it.
struct Interp {
  // Tcl_Init is not run, so the interpreter starts with Tcl's built-in commands, and a command
  // that is gone fails with Tcl's plain "invalid command name".
  Interp() : interp(Tcl_CreateInterp()) {}
  ~Interp() { Tcl_DeleteInterp(interp); }
  Interp(const Interp&) = delete;
  Interp& operator=(const Interp&) = delete;
  Tcl_Interp* interp;
};

using mvmake_test::Call;

// Reads at global level, whatever level is current; "<unset>" tells a variable that does not exist
// from one that holds an empty string.
std::string Var(Tcl_Interp* interp, const char* name) {
  const char* value = Tcl_GetVar(interp, name, TCL_GLOBAL_ONLY);
  return value ? value : "<unset>";
}

// What the run-a-tool callbacks saw; the callbacks take no user data.
std::vector<std::string>& ToolLines() {
  static std::vector<std::string> lines;
  return lines;
}
// What RecordTool answers: nonzero stands for a tool that did not start and makes exec::redirected
// fail. The test that changes it puts it back to 0.
int& ToolAnswer() {
  static int answer = 0;
  return answer;
}
int RecordTool(const char16_t* line) {
  ToolLines().push_back(AString(line));
  return ToolAnswer();
}
int OtherTool(const char16_t* line) {
  ToolLines().push_back("other:" + AString(line));
  return 0;
}

// CommandProc compares the word count, command word included, before it runs anything. The usage
// repeats the command word as the caller wrote it, so the row with the leading "::" expects that
// form in the message too.
TEST(BuildHost, WrongWordCountsGiveTheUsage) {
  CMvBuildCmn host;
  // exec::redirected does not exist before this call; its two rows would otherwise fail as an
  // unknown command, not with a usage.
  host.SetExecProc(&RecordTool);
  struct Row {
    std::vector<std::string> words;
    std::string usage;
  };
  const std::vector<Row> rows = {
      {{"LoadProject"}, " <project_path>"},
      {{"LoadProject", "a", "b"}, " <project_path>"},
      {{"SaveProject"}, " <project_path>"},
      {{"CreateProject", "a"}, " <project_path> <default_configuration_name>"},
      {{"CreateProject", "a", "b", "c"}, " <project_path> <default_configuration_name>"},
      {{"LoadMorvane", "x"}, ""},
      {{"EvalAction"}, " <action>"},
      {{"NotifyEnd"}, " <cancelled>"},
      {{"NotifyEnd", "1", "2"}, " <cancelled>"},
      {{"NotifyProjectModified", "x"}, ""},
      {{"exec::redirected", "tool"}, " <cmd> <args>"},
      {{"::exec::redirected", "a", "b", "c"}, " <cmd> <args>"},
  };
  for (const Row& row : rows) {
    const auto [code, text] = Call(host.GetInterp(), row.words);
    EXPECT_EQ(code, TCL_ERROR) << row.words[0];
    EXPECT_EQ(text, "wrong # args: should be \"" + row.words[0] + row.usage + "\"");
  }
  EXPECT_TRUE(ToolLines().empty());
}

TEST(BuildHost, ExecHandsTheJoinedLine) {
  ToolLines().clear();
  ToolAnswer() = 0;
  CMvBuildCmn host;
  host.SetExecProc(&RecordTool);
  struct Row {
    std::string cmd, args, line;
  };
  // The two words are joined with nothing between them: "tool" and " -o out a.c" give a
  // well-spaced line, "tool" and "-o" give "tool-o". The last row takes a non-ASCII letter through
  // the UTF-16 callback and keeps the quotes as text.
  for (const Row& row : {Row{"tool", " -o out a.c", "tool -o out a.c"}, Row{"tool", "-o", "tool-o"},
                         Row{"t\xc3\xa9", " \"x y\"", "t\xc3\xa9 \"x y\""}}) {
    ToolLines().clear();
    EXPECT_EQ(Call(host.GetInterp(), {"exec::redirected", row.cmd, row.args}).first, TCL_OK);
    EXPECT_EQ(ToolLines(), std::vector<std::string>{row.line});
  }
  // A tool that did not start fails the command, with no message of the host's own.
  ToolAnswer() = 1;
  EXPECT_EQ(Call(host.GetInterp(), {"exec::redirected", "tool", ""}),
            std::make_pair(TCL_ERROR, std::string()));
  ToolAnswer() = 0;
  ToolLines().clear();
  host.SetExecProc(&OtherTool);
  EXPECT_EQ(Call(host.GetInterp(), {"exec::redirected", "a", "b"}).first, TCL_OK);
  EXPECT_EQ(ToolLines(), std::vector<std::string>{"other:ab"});
}

TEST(BuildHost, OwnInterpreterGetsTheInstallationFolders) {
  // The expected folders follow from the test program's own path: for /x/bin/t they are /x/bin and
  // /x/Scripts, since the host resolves "../Scripts" against the program path.
  const fs::path self = fs::read_symlink("/proc/self/exe");
  CMvBuildCmn host;
  EXPECT_EQ(Var(host.GetInterp(), "BinDirectory"), self.parent_path().string());
  EXPECT_EQ(Var(host.GetInterp(), "ScriptsDirectory"),
            (self.parent_path().parent_path() / "Scripts").string());
  EXPECT_EQ(AString(host.GetProgramPath()), self.string());
}

TEST(BuildHost, BorrowedInterpreterKeepsItsFolders) {
  Interp borrowed;
  Tcl_SetVar(borrowed.interp, "ScriptsDirectory", "/opt/s", TCL_GLOBAL_ONLY);
  {
    // BinDirectory is not set yet, so the constructor finds no program path. The host writes the
    // folder variables only into an interpreter of its own.
    CMvBuildCmn host(borrowed.interp);
    EXPECT_EQ(host.GetInterp(), borrowed.interp);
    EXPECT_EQ(Var(borrowed.interp, "ScriptsDirectory"), "/opt/s");
    EXPECT_EQ(Var(borrowed.interp, "BinDirectory"), "<unset>");
    EXPECT_TRUE(host.GetProgramPath().empty());
  }
  Tcl_SetVar(borrowed.interp, "BinDirectory", "/opt/bin", TCL_GLOBAL_ONLY);
  CMvBuildCmn host(borrowed.interp);
  EXPECT_EQ(AString(host.GetProgramPath()), "/opt/bin/benchhost");
  EXPECT_EQ(Var(borrowed.interp, "BinDirectory"), "/opt/bin");
}

class BuildActions : public ::testing::Test {
 protected:
  BuildActions() {
    // Action "build" is looked up as build/build.tcl under ScriptsDirectory. Each evaluation adds
    // one word to ::calls, so the list counts the runs.
    scratch_.Write("Scripts/build/build.tcl", "lappend ::calls build\n");
    Tcl_SetVar(borrowed_.interp, "ScriptsDirectory", (scratch_ / "Scripts").c_str(),
               TCL_GLOBAL_ONLY);
  }
  // The order of these members matters: they are destroyed in reverse, so the host deletes its
  // commands while the interpreter still exists.
  mrv::test::ScratchDir scratch_;
  Interp borrowed_;
  CMvBuildCmn host_{borrowed_.interp};
};

TEST_F(BuildActions, ActionSourcesItsScript) {
  EXPECT_EQ(host_.EvalAction(u"build"), TCL_OK);
  EXPECT_EQ(Call(borrowed_.interp, {"EvalAction", "build"}).first, TCL_OK);
  EXPECT_EQ(Var(borrowed_.interp, "calls"), "build build");
  // Nothing for a null action; a missing script is the evaluation's error, which the command
  // does not report.
  EXPECT_EQ(host_.EvalAction(nullptr), TCL_OK);
  EXPECT_EQ(host_.EvalAction(u"none"), TCL_ERROR);
  EXPECT_EQ(Call(borrowed_.interp, {"EvalAction", "none"}), std::make_pair(TCL_OK, std::string()));
  EXPECT_EQ(Var(borrowed_.interp, "calls"), "build build");
}

// The action reaches Tcl as separate words of "file join", so quotes, brackets and semicolons stay
// part of a file name. Pasted into a script, the first row could end the test process and the
// others could set ::hit; here each just names a file that is not there.
TEST_F(BuildActions, ActionIsNeverScript) {
  for (const char16_t* action :
       {u"x\"]; exit; #", u"x\"]; set ::hit 1; #", u"[set ::hit 1]", u"build\"; set ::hit 1; \""}) {
    EXPECT_NE(host_.EvalAction(action), TCL_OK) << AString(action);
    EXPECT_EQ(Var(borrowed_.interp, "hit"), "<unset>");
  }
  EXPECT_EQ(Var(borrowed_.interp, "calls"), "<unset>");
}

TEST_F(BuildActions, EvaluatesStringsAndFiles) {
  EXPECT_EQ(host_.EvalString(u"set ::v \u00e9t\u00e9"), TCL_OK);
  EXPECT_EQ(Var(borrowed_.interp, "v"), "\xc3\xa9t\xc3\xa9");
  EXPECT_EQ(host_.EvalScript(SString((scratch_ / "Scripts/build/build.tcl").c_str())), TCL_OK);
  EXPECT_EQ(Var(borrowed_.interp, "calls"), "build");
  EXPECT_EQ(host_.EvalString(u"error boom"), TCL_ERROR);
  EXPECT_EQ(host_.EvalScript(SString((scratch_ / "missing.tcl").c_str())), TCL_ERROR);
}

struct Seen {
  std::vector<int> ends;
  int modified = 0;
};
void OnEnd(void* data, int flag) { static_cast<Seen*>(data)->ends.push_back(flag); }
void OnModified(void* data) { ++static_cast<Seen*>(data)->modified; }

TEST(BuildHost, CallbacksReachTheCaller) {
  CMvBuildCmn host;
  Tcl_Interp* interp = host.GetInterp();
  // Null callbacks are not called; without a tool callback no tool starts.
  host.SetExecProc(nullptr);
  EXPECT_EQ(Call(interp, {"NotifyEnd", "1"}).first, TCL_OK);
  EXPECT_EQ(Call(interp, {"NotifyProjectModified"}).first, TCL_OK);
  // SetExecProc creates the command even for a null callback, so this error comes from the host's
  // own check and not from an unknown command.
  EXPECT_EQ(Call(interp, {"exec::redirected", "a", "b"}).first, TCL_ERROR);
  Seen seen;
  host.SetNotifyEndProc(&OnEnd, &seen);
  host.SetNotifyProjectModified(&OnModified, &seen);
  EXPECT_EQ(Call(interp, {"NotifyEnd", "1"}).first, TCL_OK);
  // Tcl's boolean words are accepted, so "no" arrives as 0. "maybe" is no boolean and fails before
  // the callback, which is why ends holds only 1 and 0.
  EXPECT_EQ(Call(interp, {"NotifyEnd", "no"}).first, TCL_OK);
  EXPECT_EQ(Call(interp, {"NotifyEnd", "maybe"}).first, TCL_ERROR);
  EXPECT_EQ(seen.ends, (std::vector<int>{1, 0}));
  EXPECT_EQ(Call(interp, {"NotifyProjectModified"}).first, TCL_OK);
  EXPECT_EQ(seen.modified, 1);
}

TEST(BuildHost, ApiObjectOnlyForLiveHandles) {
  CMvBuildCmn host;
  auto root = std::make_unique<CMvApiBase>(nullptr);
  const char* list = Tcl_GetVar(root->GetTclBridge()->GetInterp(), "morvane", TCL_GLOBAL_ONLY);
  ASSERT_NE(list, nullptr);
  // Copied, because the text is looked up once more after the root is gone.
  const std::string handle = list;
  ASSERT_EQ(handle.rfind("i.", 0), 0u) << handle;
  auto lookup = [&host](const std::string& text) {
    Tcl_Obj* obj = Tcl_NewStringObj(text.c_str(), -1);
    Tcl_IncrRefCount(obj);
    void* object = host.GetApiObject(obj);
    Tcl_DecrRefCount(obj);
    return object;
  };
  EXPECT_EQ(lookup(handle), root.get());
  // Another address in the same form names nothing.
  const std::string kind = handle.substr(0, handle.rfind('.') + 1);
  // The text up to the last dot is kept and a hexadecimal address eight bytes past the root
  // follows: for a root at 0x1000 the forged handle ends in 1008.
  char forged[64];
  std::snprintf(forged, sizeof forged, "%s%lx", kind.c_str(),
                reinterpret_cast<unsigned long>(root.get()) + 8);
  EXPECT_EQ(lookup(forged), nullptr);
  EXPECT_EQ(lookup("not a handle"), nullptr);
  EXPECT_EQ(host.GetApiObject(nullptr), nullptr);
  root.reset();
  EXPECT_EQ(lookup(handle), nullptr);
}

TEST(BuildHost, DeletedHostLeavesBorrowedInterpreterClean) {
  Interp borrowed;
  auto host = std::make_unique<CMvBuildCmn>(borrowed.interp);
  host->SetExecProc(&RecordTool);
  // A renamed command goes too; one a script replaced is the script's and stays.
  ASSERT_EQ(Tcl_Eval(borrowed.interp, "rename NotifyEnd myEnd; proc LoadMorvane {} {return 7}"),
            TCL_OK);
  // The rename keeps the host's token valid, so deleting by token also removes myEnd. Replacing
  // LoadMorvane ran CommandDeleted, which cleared that slot's token, so the destructor passes it
  // over and leaves the script's procedure.
  host.reset();
  for (const std::vector<std::string>& words : {std::vector<std::string>{"LoadProject", "x"},
                                                {"myEnd", "1"},
                                                {"EvalAction", "build"},
                                                {"exec::redirected", "a", "b"},
                                                {"NotifyProjectModified"}}) {
    const auto [code, text] = Call(borrowed.interp, words);
    EXPECT_EQ(code, TCL_ERROR);
    EXPECT_EQ(text, "invalid command name \"" + words[0] + "\"");
  }
  EXPECT_EQ(Call(borrowed.interp, {"LoadMorvane"}), std::make_pair(TCL_OK, std::string("7")));
  // A new host on the same interpreter serves it again.
  CMvBuildCmn again(borrowed.interp);
  EXPECT_EQ(Call(borrowed.interp, {"NotifyEnd", "0"}).first, TCL_OK);
}

void DeleteHost(void* data, int /*flag*/) { delete static_cast<CMvBuildCmn*>(data); }

TEST(BuildHost, EndCallbackMayDeleteTheHost) {
  Interp borrowed;
  // A bare pointer, since the callback does the deleting; a smart pointer here would delete the
  // host a second time.
  auto* host = new CMvBuildCmn(borrowed.interp);
  host->SetNotifyEndProc(&DeleteHost, host);
  // The slot given to CommandProc lies inside the deleted host. RunCommand therefore uses only the
  // interpreter after the callback, and still returns TCL_OK with an empty result.
  EXPECT_EQ(Call(borrowed.interp, {"NotifyEnd", "1"}), std::make_pair(TCL_OK, std::string()));
  EXPECT_EQ(Call(borrowed.interp, {"NotifyEnd", "1"}).first, TCL_ERROR);
}

}  // namespace
