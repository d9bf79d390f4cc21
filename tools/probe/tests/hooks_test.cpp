// The hook interface: the words each procedure receives, the linked variables, the check of the
// required procedures and the error report.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "mrv_test/support.h"
#include "probe/hooks.h"

namespace {

// Most procedures join the words they receive with '|', which makes the word boundaries visible in
// the result. ClassEnd fails on purpose, FunctionReturn writes Language and FunctionEnd tries to
// write OrigFile. Each procedure stands on one line, because RequiredProcedures removes one by
// cutting up to the line feed.
constexpr const char* kProcedures = R"(
proc FileBeforeOpen {} {}
proc FileAfterClose {} {}
proc FileBeginning {} { return "date=$::InstrDate" }
proc FileEnd {} { return [list $::InstrFile $::OrigFile $::Language] }
proc FunctionBeginning {args} { return [join $args |] }
proc FunctionReturn {} { set ::Language 2; return "" }
proc FunctionEnd {} { set ::OrigFile changed }
proc ClassBeginning {args} { return [join $args |] }
proc ClassEnd {} { error "class end failed" }
proc Condition {args} { return [join $args |] }
proc DecisionPath {args} { return [join $args |] }
proc Exception {args} { return [join $args |] }
proc SwitchBeginning {args} { return [join $args |] }
proc AddStaDDP {args} { return [join $args |] }
proc AddStaPseudocode {word} { set ::last $word }
)";

// A Tcl file in a scratch directory removed at the end.
class HookFile {
 public:
  explicit HookFile(const std::string& text) : path_(dir_.Write("hooks.tcl", text)) {}
  const std::string& Path() const { return path_; }

 private:
  // Must be declared before path_, whose initializer writes the file into this directory.
  mrv::test::ScratchDir dir_{"mvprobe_hooks"};
  std::string path_;
};

// The error stream of the hooks, read back.
class Captured {
 public:
  Captured() : f_(tmpfile()) {}
  ~Captured() { fclose(f_); }
  FILE* Stream() { return f_; }
  // Reads from the start, so each call returns everything written so far, and leaves the position
  // at the end, where later messages continue.
  std::string Text() {
    fflush(f_);
    rewind(f_);
    std::string s;
    char buf[512];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f_)) > 0) s.append(buf, n);
    return s;
  }

 private:
  FILE* f_;
};

TEST(Hooks, BracedWordValue) {
  EXPECT_EQ(probe::BracedWordValue("a{b}c"), "a\\{b\\}c");
  // Unescaped, the first '}' would end a braced word early and leave the bracketed command outside
  // it.
  EXPECT_EQ(probe::BracedWordValue("} [exec touch x] {"), "\\} [exec touch x] \\{");
  // Only braces are escaped; a backslash and a '$' pass unchanged.
  EXPECT_EQ(probe::BracedWordValue("x\\y $v"), "x\\y $v");
}

TEST(Hooks, WordsReceived) {
  HookFile file(kProcedures);
  // Declared before the hooks, so the stream is still open when they are destroyed.
  Captured err;
  int language = 1;
  probe::Hooks hooks("mvprobe", file.Path(), &language, err.Stream());
  ASSERT_TRUE(hooks.StartHookInterpreter());
  struct Call {
    std::string name, scope, expected;
  };
  // With an empty scope the name is split at its last "::", so "A::B::f" arrives as "f" with scope
  // "A::B", and "::f" with an empty scope. A given scope is passed on as it is and the name stays
  // whole, as in "A::f" with "X".
  const Call calls[] = {
      {"A::f", "", "f|7|A|  "},
      {"A::f", "X", "A::f|7|X|  "},
      {"::f", "", "f|7||  "},
      {"A::B::f", "", "f|7|A::B|  "},
      {"g{x}", "", "g\\{x\\}|7||  "},
      {"} [exec touch x] {", "$y", "\\} [exec touch x] \\{|7|$y|  "},
  };
  for (const Call& c : calls)
    EXPECT_EQ(hooks.CallFunctionBeginning(c.name, 7, c.scope, "  ").value_or("?"), c.expected)
        << c.name;
  // The class name is split in the same way, but its scope arrives as the last word.
  EXPECT_EQ(hooks.CallClassBeginning("N::C", 3, "").value_or("?"), "C|3|N");
  EXPECT_EQ(hooks.CallCondition(4, "If", "Else", 2, 3, "a{").value_or("?"), "4|If|Else|2|3|a\\{");
  EXPECT_EQ(hooks.CallDecisionPath(5, "Case", 2, "1 || 2", " ", 1).value_or("?"),
            "5|Case|2|1 || 2| |1");
  EXPECT_EQ(hooks.CallException(6, "Exception", 4, "E e").value_or("?"), "6|Exception|4|E e");
  EXPECT_EQ(hooks.CallSwitchBeginning(2).value_or("?"), "2");
  EXPECT_EQ(hooks.CallAddStaDDP(3, "Else", 9, "x"), TCL_OK);
  EXPECT_EQ(hooks.CallAddStaPseudocode("!$lbl [x]"), TCL_OK);
  // Tcl's set returns the value it stored, so this shows that '$' and the brackets arrived without
  // substitution.
  EXPECT_EQ(hooks.Result(), "!$lbl [x]");
  // The file "x" would exist in the working directory if the bracketed text in the last name above
  // had run as a command.
  EXPECT_EQ(access("x", F_OK), -1);
  // The optional procedure is missing here: an evaluation error like any other.
  EXPECT_FALSE(hooks.CallJavaFor15Ddp(1, "For-Loop", 2, "x").has_value());
}

TEST(Hooks, LinkedVariables) {
  HookFile file(kProcedures);
  Captured err;
  int language = 0;
  probe::Hooks hooks("mvprobe", file.Path(), &language, err.Stream());
  hooks.SetDate("mm/dd/yy-00:00:00");
  hooks.SetFiles("out/a.inst.c", "a.c");
  ASSERT_TRUE(hooks.StartHookInterpreter());
  EXPECT_EQ(hooks.CallFileBeginning().value_or("?"), "date=mm/dd/yy-00:00:00");
  // Changing the date after the start shows that the procedures see the current value, not a copy
  // taken when the interpreter started.
  hooks.SetDate("01/02/03-04:05:06");
  EXPECT_EQ(hooks.CallFileBeginning().value_or("?"), "date=01/02/03-04:05:06");
  EXPECT_EQ(hooks.CallFileEnd().value_or("?"), "out/a.inst.c a.c 0");
  // Language is the run's own setting; the file names are read-only.
  EXPECT_TRUE(hooks.CallFunctionReturn().has_value());
  // The procedure's assignment reaches the C++ variable through the pointer given to the
  // constructor.
  EXPECT_EQ(language, 2);
  // Writing a read-only variable is an error inside the procedure, so the call has no value. The
  // last check below shows that the file name kept its old value while Language stayed at 2.
  EXPECT_FALSE(hooks.CallFunctionEnd().has_value());
  EXPECT_NE(err.Text().find("read-only"), std::string::npos);
  EXPECT_EQ(hooks.CallFileEnd().value_or("?"), "out/a.inst.c a.c 2");
}

TEST(Hooks, ErrorReport) {
  HookFile file(kProcedures);
  Captured err;
  int language = 1;
  probe::Hooks hooks("mvprobe", file.Path(), &language, err.Stream());
  ASSERT_TRUE(hooks.StartHookInterpreter());
  EXPECT_FALSE(hooks.CallClassEnd().has_value());
  std::string text = err.Text();
  // rfind with position 0 matches only at the start, which makes this a prefix test. The rest of
  // the report is Tcl's own trace.
  EXPECT_EQ(text.rfind("Error during tcl evaluation\n\"" + file.Path() + "\", line 1: ", 0), 0u)
      << text;
  EXPECT_NE(text.find("class end failed\n    while executing"), std::string::npos) << text;
}

TEST(Hooks, RequiredProcedures) {
  struct Case {
    std::string drop;
    std::string message;
  };
  const Case cases[] = {
      {"proc AddStaDDP", "No TCL command \"AddStaDDP\" available for instrumentation\n"},
      {"proc FileEnd", "No TCL command \"FileEnd\" available for instrumentation\n"},
  };
  for (const Case& c : cases) {
    std::string text = kProcedures;
    size_t at = text.find(c.drop);
    // Removes the whole definition but leaves its line feed, so the other procedures stay intact.
    text.erase(at, text.find('\n', at) - at);
    HookFile file(text);
    Captured err;
    int language = 1;
    probe::Hooks hooks("mvprobe", file.Path(), &language, err.Stream());
    EXPECT_FALSE(hooks.StartHookInterpreter());
    // The comparison is exact: the missing procedure is the one thing reported.
    EXPECT_EQ(err.Text(), c.message);
  }
  // The unclosed brace makes the evaluation of the file itself fail, so the Tcl error is reported
  // and not a missing procedure.
  HookFile broken("proc FileBeginning {} {\n");
  Captured err;
  int language = 1;
  probe::Hooks hooks("mvprobe", broken.Path(), &language, err.Stream());
  EXPECT_FALSE(hooks.StartHookInterpreter());
  EXPECT_EQ(err.Text().rfind("Error during tcl evaluation\n", 0), 0u);
}

}  // namespace
