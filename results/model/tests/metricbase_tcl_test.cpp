/*
 * Checks how a metric base takes metrics, rules and aliases from a Tcl script. Most tests go
 * through Prepared, which writes the script to a scratch directory, points an interpreter at it
 * and lets PrepareTcl run it. The callback commands stay in that interpreter, so a test can call
 * them again through Eval and look at both the answer and the base. The last test uses LoadTcl
 * instead, which takes a directory and a language and needs no interpreter from the caller.
 */
#include <gtest/gtest.h>
#include <tcl.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "diag_capture.h"
#include "mvdata/metricbase.h"

namespace fs = std::filesystem;

namespace {

// A scripts directory of our own holding environment/metric_base.tcl with the given text.
class ScriptDir {
 public:
  explicit ScriptDir(const std::string& script) {
    std::string pattern = (fs::temp_directory_path() / "mvdata-XXXXXX").string();
    // mkdtemp rewrites the six X's in place, hence the writable buffer. If it fails, root_ stays
    // empty and the destructor has nothing to remove.
    if (!mkdtemp(pattern.data())) return;
    root_ = pattern;
    fs::create_directories(root_ / "Scripts" / "environment");
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // anything reads the script.
    std::ofstream(root_ / "Scripts" / "environment" / "metric_base.tcl") << script;
    fs::create_directories(root_ / "bin");
  }
  ~ScriptDir() {
    // With an error code passed in, remove_all reports a failed removal there instead of throwing
    // a filesystem error out of the destructor.
    std::error_code ignored;
    if (!root_.empty()) fs::remove_all(root_, ignored);
  }
  fs::path Scripts() const { return root_ / "Scripts"; }
  fs::path Bin() const { return root_ / "bin"; }

 private:
  fs::path root_;
};

// Runs the script through PrepareTcl on an interpreter of the test's own.
struct Prepared {
  explicit Prepared(const std::string& script) : dir(script) {
    // The languages must exist before PrepareTcl runs the script, because the callbacks look up
    // the language they are given.
    base.NewLanguage(u"1", u"C");
    base.NewLanguage(u"2", u"Ada");
    interp = Tcl_CreateInterp();
    // PrepareTcl finds environment/metric_base.tcl through this variable, so it has to be set
    // first.
    Tcl_SetVar(interp, "::ScriptsDirectory", dir.Scripts().c_str(), TCL_GLOBAL_ONLY);
    base.PrepareTcl(interp);
  }
  // The body of a destructor runs before the members are destroyed, so the interpreter goes while
  // the base its commands fill still exists.
  ~Prepared() { Tcl_DeleteInterp(interp); }
  std::string Eval(const char* script) {
    const int status = Tcl_Eval(interp, script);
    // The result is copied into a string because the interpreter replaces it at the next
    // evaluation.
    return (status == TCL_OK ? "ok: " : "error: ") + std::string(Tcl_GetStringResult(interp));
  }
  mrv::test::CapturedErrors errors;
  ScriptDir dir;
  CMvMetricBase base;
  Tcl_Interp* interp;
};

TEST(MetricBaseTcl, SameMnemonicForTwoScopesWarnsAndKeepsBoth) {
  Prepared p(
      "listMetricsCallback C VG Cyclomatic {} 0\n"
      "listMetricsCallback c VG Cyclomatic {} 3\n");
  EXPECT_EQ(p.errors.Text(),
            ": Warning [0]: Conflict for VG. Defined for module and functions\n\n");
  CMvLanguage* c = p.base.FindLanguage(u"C");
  ASSERT_NE(p.base.FindBasicMetric(u"VG", 0, c), nullptr);
  ASSERT_NE(p.base.FindBasicMetric(u"VG", 3, c), nullptr);
  // Columns are counted per scope, so the first metric of scope 3 gets column 0 although scope 0
  // has a VG in its own column 0.
  EXPECT_EQ(p.base.FindBasicMetric(u"VG", 3, c)->GetValueIndex(), 0);
}

// Each refused call must leave the base as it was. Java appears in the usage text, yet it fails
// here because this base holds only C and Ada. An alias needs its target in the same scope: VG
// exists in scope 0, so scope 3 is refused and scope 0 accepted.
TEST(MetricBaseTcl, WrongCallsAreScriptErrors) {
  Prepared p("listMetricsCallback C VG Cyclomatic {} 0\n");
  const std::string metrics =
      "error: wrong args: should be \"listMetricsCallback (C|C++|ADA|JAVA) mnemonic name "
      "description scope\"";
  const std::string rules =
      "error: wrong args: should be \"listRulesCallback (C|C++|ADA|JAVA) mnemonic name "
      "description level\"";
  const std::string alias =
      "error: wrong args: should be \"listAliasCallback language mnemonic dst-mnemonic scope\"";
  const struct {
    const char* script;
    std::string answer;
  } cases[] = {
      {"listMetricsCallback Java X n d 0", metrics},
      {"listMetricsCallback C X n d", metrics},
      {"listMetricsCallback C X n d zero", "error: expected integer but got \"zero\""},
      {"listRulesCallback Cobol R n d high", rules},
      {"listAliasCallback C CC VG 3", alias},
      {"listAliasCallback C CC NOPE 0", alias},
      {"listAliasCallback C CC VG 0", "ok: "},
      {"listRulesCallback ada R1 {Rule one} {} high", "ok: "},
  };
  for (const auto& c : cases) EXPECT_EQ(p.Eval(c.script), c.answer) << c.script;
  EXPECT_EQ(p.base.GetBasicMetricCount(), 1);
  EXPECT_EQ(p.base.GetAliasMetricCount(), 1);
  EXPECT_EQ(p.base.FindBasicMetric(u"CC", 0, nullptr), p.base.FindMetric(u"VG"));
  CMvBasicRule* rule = p.base.FindBasicRule(u"R1", p.base.FindLanguage(u"Ada"));
  ASSERT_NE(rule, nullptr);
  EXPECT_EQ(nub::ToUtf8(rule->GetLevel()), "high");
  // Wrong calls answer through the interpreter's result only; nothing goes to the diagnostics.
  EXPECT_EQ(p.errors.Text(), "");
}

TEST(MetricBaseTcl, OneMnemonicOneScopeSharesItsColumnAcrossLanguages) {
  Prepared p(
      "listMetricsCallback C STMT s {} 0\n"
      "listMetricsCallback C LVAR l {} 0\n"
      "listMetricsCallback Ada LVAR l {} 0\n");
  // STMT takes column 0 and LVAR column 1 for C. Ada's LVAR reuses column 1, where counting per
  // language would have given 0.
  EXPECT_EQ(p.base.FindBasicMetric(u"LVAR", 0, p.base.FindLanguage(u"ada"))->GetValueIndex(), 1);
  EXPECT_EQ(p.base.FindBasicMetric(u"LVAR", 0, p.base.FindLanguage(u"c"))->GetValueIndex(), 1);
}

TEST(MetricBaseTcl, ScriptFailureIsReported) {
  Prepared p("error {no definitions}\n");
  EXPECT_EQ(p.errors.Text(), "no definitions\n");
}

TEST(MetricBaseTcl, LoadRunsTheScriptForOneLanguageGivenAsOneWord) {
  // The language is echoed back as a metric name: braces and brackets must arrive untouched.
  ScriptDir dir(
      "proc listRulesAndMetrics {language} {\n"
      "  listMetricsCallback C X $language {} 0\n"
      "  if {[info commands listAliasCallback] ne {}} {"
      "    listMetricsCallback C ALIAS_OFFERED {} {} 0 }\n"
      "}\n");
  mrv::test::CapturedErrors errors;
  CMvMetricBase base;
  base.NewLanguage(u"1", u"C");
  // Pasted into a script unquoted, this text would close a brace and run exit, ending the test
  // program.
  const char16_t* odd = u"C} [exit 3] {";
  // No language has this name, so the answer is null, but the script still ran and added X under
  // C.
  EXPECT_EQ(base.LoadTcl(SPathName(dir.Bin().c_str()), odd), nullptr);
  CMvBasicMetric* x = base.FindMetric(u"X");
  ASSERT_NE(x, nullptr) << errors.Text();
  EXPECT_EQ(nub::ToUtf8(x->GetName()), "C} [exit 3] {");
  // The script adds this metric only if listAliasCallback exists, so its absence shows that
  // LoadTcl does not offer that command.
  EXPECT_EQ(base.FindMetric(u"ALIAS_OFFERED"), nullptr);
  EXPECT_EQ(base.LoadTcl(SPathName(dir.Bin().c_str()), u"c"), base.FindLanguage(u"C"));
}

}  // namespace
