/*
 * Checks how CMvProject keeps, finds and names the things linked to it. Most tests build a project
 * on the stack, hand it heap objects through the Link methods and then ask for them by path or
 * name; a linked object is deleted by hand only where its disappearance is part of the check.
 * Tests that need a language or scripts put a FakeApi beside the project through SetApiBase. The
 * FakeApi is declared first there, so that its interpreter and scripts folder outlive the project
 * that uses them.
 */
#include <gtest/gtest.h>

#include <tcl.h>
#include <chrono>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "mvdata/apiservices.h"
#include "mvdata/component.h"
#include "mvdata/dynamicfile.h"
#include "mvdata/metricbase.h"
#include "mvdata/project.h"
#include "mvdata/rule.h"
#include "mvdata/ruleviolation.h"
#include "mvdata/sourcefile.h"
#include "mvdata/staticfile.h"
#include "mvdata/test.h"
#include "mvdata/testnames.h"
#include "nubbase/format.h"

namespace fs = std::filesystem;

namespace {

std::string U8(const std::u16string& s) { return nub::ToUtf8(s); }

// An API root that answers from a table and offers an interpreter whose scripts directory holds
// the given metric definitions.
class FakeApi : public CMvApiServices {
 public:
  explicit FakeApi(const std::string& definitions) {
    // mkdtemp overwrites the X's inside the buffer it is given, so the pattern has to be a
    // writable string, and dir_ takes it only after the call has filled in the real name.
    std::string pattern = (fs::temp_directory_path() / "mvproject-XXXXXX").string();
    if (mkdtemp(pattern.data())) dir_ = pattern;
    fs::create_directories(dir_ / "environment");
    // The unnamed stream is closed at the end of this statement, so the definitions are complete
    // on disk before anything can ask the interpreter for them.
    std::ofstream(dir_ / "environment" / "metric_base.tcl") << definitions;
    interp_ = Tcl_CreateInterp();
    Tcl_SetVar(interp_, "::ScriptsDirectory", dir_.c_str(), TCL_GLOBAL_ONLY);
  }
  ~FakeApi() override {
    Tcl_DeleteInterp(interp_);
    // With an error_code remove_all reports through it instead of throwing, which would end the
    // program if it happened in this destructor.
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  // A question that is not in the table still returns 0, with an empty text. The lookup uses find,
  // so asking does not add entries, and every question is appended to asked with a "|" behind it.
  int GetProjectStringProp(const char16_t* query, SString& out) override {
    asked += U8(query) + "|";
    auto it = answers.find(U8(query));
    out = SString(nub::FromUtf8(it == answers.end() ? "" : it->second));
    return 0;
  }
  // An unknown question reads as false: operator[] puts an empty answer into the table, and that
  // is not "1".
  int GetProjectBoolProp(const char16_t* query) override { return answers[U8(query)] == "1"; }
  int GetProjectStringListProp(const char16_t*, SVector<SString>&) override { return 0; }
  int ModuleActivated(const char16_t* module) override { return U8(module) == "audit"; }
  Tcl_Interp* GetInterp() override { return interp_; }

  // The key is the whole question, the trailing blank included. The second question carries the
  // answer to the first: "c" gives "api::c::get_readable_language ", which answers "C".
  std::map<std::string, std::string> answers{{"api::get_project_language ", "c"},
                                             {"api::c::get_readable_language ", "C"}};
  std::string asked;

 private:
  fs::path dir_;
  Tcl_Interp* interp_;
};

TEST(Project, ApiRootGivesLanguageMetricBaseAndApplication) {
  FakeApi api("listMetricsCallback C VG Cyclomatic {} 0\n");
  {
    // The inner block ends the project while api still lives, so the last check can call the
    // command in an interpreter that has outlasted the metric base.
    CMvProject project(SPathName(u"/prj/demo.prj"));
    project.SetApiBase(&api);
    ASSERT_NE(project.GetLanguage(), nullptr);
    EXPECT_EQ(U8(project.GetLanguage()->GetName()), "C");
    CMvMetricBase* base = project.GetMetricBase();
    ASSERT_NE(base, nullptr);
    EXPECT_NE(base->FindBasicMetric(u"VG", 0, project.GetLanguage()), nullptr);
    ASSERT_NE(project.GetApplication(), nullptr);
    // The application is entered among the components under the project's own path.
    EXPECT_EQ(project.FindComponent(u"/prj/demo.prj"), project.GetApplication());
    EXPECT_EQ(project.ModuleActivated(u"audit"), 1);
    // The %s of the question below takes the language's short name: "c" turns "api::%s::is_strict
    // " into the key set here. The readable name "C" would miss it.
    api.answers["api::c::is_strict "] = "1";
    EXPECT_EQ(project.GetBoolProp(u"api::%s::is_strict "), 1);
  }
  // The project's metric base is gone with the project: the command left behind refuses.
  EXPECT_NE(Tcl_Eval(api.GetInterp(), "listMetricsCallback C X x {} 0"), TCL_OK);
}

TEST(Project, WithoutApiRootTheLanguageIsEmpty) {
  CMvProject project(SPathName(u"/prj/demo.prj"));
  // Starts out filled, so that an empty text afterwards shows it was cleared and not merely left
  // alone.
  SString language(u"x");
  EXPECT_NE(project.GetLanguageString(language), TCL_OK);
  EXPECT_TRUE(language.IsEmpty());
}

TEST(Project, SourceFilesAreFoundUnderAnotherSpelling) {
  CMvProject project(SPathName(u"/prj/demo.prj"));
  auto* file = new CMvSourceFile(SPathName(u"c:/src/a.c"), 0, u"", 0);
  project.LinkSourceFile(file);
  auto* unix = new CMvSourceFile(SPathName(u"/prj/Src/Main.c"), 0, u"", 0);
  project.LinkSourceFile(unix);
  // Case and the direction of the slashes make no difference: the file was linked as c:/src/a.c.
  EXPECT_EQ(project.FindSourceFile(u"C:\\Src\\A.C"), file);
  EXPECT_EQ(project.FindSourceFile(u"/prj/src/main.C"), unix);
  EXPECT_EQ(project.FindSourceFile(u"/prj/src/other.c"), nullptr);
  // The position after the last file is 0; after the first, the second's.
  EXPECT_EQ(project.GetSourceFilePosition(u"/PRJ/SRC/MAIN.C"), nullptr);
  MvPosition after = project.GetSourceFilePosition(u"C:\\SRC\\A.C");
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(project.GetNextSourceFile(after), unix);
  delete file;  // leaves the project and its table
  EXPECT_EQ(project.FindSourceFile(u"c:/src/a.c"), nullptr);
  EXPECT_EQ(project.GetSourceFileCount(), 1);
}

TEST(Project, OtherFilesAndRules) {
  CMvProject project(SPathName(u"/prj/demo.prj"));
  auto* dyn = new CMvDynamicFile(SPathName(u"c:\\prj\\run.dyn"), u"3");
  project.LinkDynamicFile(dyn);
  EXPECT_EQ(project.FindDynamicFile(u"C:\\PRJ\\RUN.DYN"), dyn);
  EXPECT_EQ(project.FindDynamicFile(u"c:/prj/run.dyn"), nullptr);  // compared as passed
  auto* sta = new CMvStaticFile(SPathName(u"/prj/x.sta"));
  project.LinkStaticFile(sta);
  EXPECT_EQ(project.FindStaticFile(u"/PRJ/./X.STA"), sta);
  auto* rule = new CMvRule(u"R1", u"m", u"CHECKED");
  project.LinkRule(rule);
  EXPECT_EQ(project.FindRule(u"R1"), rule);
  // Rule names, unlike the paths above, are compared with their case.
  EXPECT_EQ(project.FindRule(u"r1"), nullptr);
  // A violation in a file, found by the rule checker: the project deletes both without fault.
  auto* file = new CMvSourceFile(SPathName(u"/prj/a.c"), 0, u"", 0);
  project.LinkSourceFile(file);
  // The violation hangs on the rule and on the file at once, and the project holds both, so
  // tearing the project down reaches it by two ways and must delete it once.
  auto* v = new CMvRuleViolation(u"bad", 1, 0, 0);
  v->LinkRule(rule);
  v->LinkSourceFile(file);
}

// The component list and the name table are separate: the list keeps both components, while the
// table has room for one per name and the later link takes it.
TEST(Project, SameNamedComponentsShareOneTableEntry) {
  CMvProject project(SPathName(u"/prj/demo.prj"));
  auto* first = new CMvModule(u"module", 1, 0, 1, u"m", -1, u"");
  auto* second = new CMvClass(u"class", 2, 0, 1, u"m", 0, u"", u"", u"", 0);
  project.LinkComponent(first);
  project.LinkComponent(second);
  EXPECT_EQ(project.GetComponentCount(), 2);
  EXPECT_EQ(project.FindComponent(u"m"), second);
  EXPECT_EQ(project.GetClassCount(), 1);
  // Deleting first clears the entry for "m" although the entry pointed to second. So second is
  // still counted but no longer found by name.
  delete first;
  EXPECT_EQ(project.FindComponent(u"m"), nullptr);
  EXPECT_EQ(project.GetComponentCount(), 1);
}

TEST(Project, TestNames) {
  CMvProject project(SPathName(u"/prj/demo.prj"));
  auto* dyn = new CMvDynamicFile(SPathName(u"/prj/a.dyn"), u"");
  project.LinkDynamicFile(dyn);
  struct {
    const char* taken;  // names already used, blank-separated
    const char16_t* candidate;
    const char* answer;
  } cases[] = {
      {"", u"run", "run"},     {"RUN", u"run", "run_1"},     {"run run_1", u"run", "run_2"},
      {"", u"run_#", "run_1"}, {"run_1", u"run_#", "run_2"}, {"", u"AB#", "A_1"},
      {"", u"t_", "t_1"},
  };
  // Used names block a candidate whatever their case, and then the lowest free number is appended.
  // A candidate ending in "#" gives up its last two characters for the number: "run_#" becomes
  // "run_1" and "AB#" becomes "A_1". A trailing "_" is used as it is, so "t_" becomes "t_1".
  for (const auto& c : cases) {
    // The first position is fetched anew in each round, because deleting a test takes it out of
    // the list being walked.
    while (dyn->GetTestCount()) {
      MvPosition first = dyn->GetFirstTestPosition();
      delete dyn->GetNextTest(first);
    }
    std::string names = c.taken;
    // The last name has no blank after it, so end becomes the size and at steps past it, which
    // ends the loop. An empty list of names links no test.
    for (size_t at = 0; at < names.size();) {
      size_t end = names.find(' ', at);
      if (end == names.npos) end = names.size();
      dyn->LinkTest(new CMvTest(SString(nub::FromUtf8(names.substr(at, end - at))).c_str()));
      at = end + 1;
    }
    EXPECT_EQ(U8(project.GetTestName(c.candidate)), c.answer)
        << c.taken << " / " << U8(c.candidate);
  }
}

TEST(Project, ManyTestNamesInARow) {
  // A merge names each copy of one test in turn: the numbers others hold (in any case) are
  // passed over, a name only looked at stays free, and 40,000 copies take no time.
  CMvProject project(SPathName(u"/prj/demo.prj"));
  auto* dyn = new CMvDynamicFile(SPathName(u"/prj/a.dyn"), u"");
  project.LinkDynamicFile(dyn);
  for (const char16_t* name : {u"T_2", u"other"}) dyn->LinkTest(new CMvTest(name));
  CMvTestNames names(project);
  // The flag says whether the answer is taken. "t" is kept; "t_1" is only looked at, so "T" may
  // have number 1 next; 2 is held by "T_2", and the following "t" gets 3.
  EXPECT_EQ(U8(names.Free(u"t", true)), "t");
  EXPECT_EQ(U8(names.Free(u"t", false)), "t_1");
  EXPECT_EQ(U8(names.Free(u"T", true)), "T_1");
  EXPECT_EQ(U8(names.Free(u"t", true)), "t_3");
  EXPECT_EQ(U8(names.Free(u"other", true)), "other_1");
  const auto start = std::chrono::steady_clock::now();
  SString last;
  // Number 3 was the last one given, so 40,000 more names run from "t_4" to "t_40003".
  for (int i = 0; i < 40000; ++i) last = names.Free(u"t", true);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(U8(last), "t_40003");
  // Trying the numbers again from 1 for every copy would cost some 800 million tries; the bound
  // holds only if the search goes on from the last number.
  EXPECT_LT(seconds, 2.0);
}

std::string DynNames(const CMvProject& p) {
  std::string out;
  for (MvPosition i = p.GetFirstDynamicFilePosition(); i;)
    out += U8(p.GetNextDynamicFile(i)->GetFileName()) + " ";
  return out;
}

// One source file leaves nothing to sort among the source files; the dynamic files must be ordered
// all the same.
TEST(Project, SortsStillOrderDynamicFilesBesideOneSourceFile) {
  CMvProject project(SPathName(u"/prj/demo.prj"));
  project.LinkSourceFile(new CMvSourceFile(SPathName(u"/prj/a.c"), 0, u"", 0));
  for (const char16_t* n : {u"/prj/b/z.dyn", u"/prj/a/y.dyn", u"/prj/Z.dyn"})
    project.LinkDynamicFile(new CMvDynamicFile(SPathName(n), u""));
  project.SortSourceAndDynamicFile();
  // These are /prj/Z.dyn, /prj/a/y.dyn and /prj/b/z.dyn, the reverse of the order in which they
  // were linked.
  EXPECT_EQ(DynNames(project), "Z.dyn y.dyn z.dyn ");
}

// An empty separator still gives "::" for cpp and "." for java, but the bare name for c. For ada
// the name stays bare even with a separator set, whereas c uses the one it is given.
TEST(Project, ComponentNamesFollowTheLanguage) {
  FakeApi api("");
  CMvProject project(SPathName(u"/prj/demo.prj"));
  project.SetApiBase(&api);
  struct {
    const char* language;
    const char* separator;
    const char* answer;
  } cases[] = {
      {"cpp", "", "S::n"}, {"java", "", "S.n"}, {"ada", ".", "n"},
      {"c", "", "n"},      {"c", "->", "S->n"},
  };
  for (const auto& c : cases) {
    // The same project is asked for every row while the answers change beneath it, so a language
    // or separator remembered from an earlier row would give the wrong name.
    api.answers["api::get_project_language "] = c.language;
    api.answers[std::string("api::") + c.language + "::get_scope_separator "] = c.separator;
    SString out;
    project.MakeComponentName(SString(u"S"), SString(u"n"), out);
    EXPECT_EQ(U8(out), c.answer) << c.language;
  }
}

}  // namespace
