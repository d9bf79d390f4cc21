// The report keywords of the process's table over model objects built here: project and source
// file figures, titles, the cursors of the Start keywords, the DDP, MC/DC and test tables, and
// what each family yields without a current object.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "answering_api.h"
#include "cover/report.h"
#include "coverage_fixture.h"
#include "mvdata/sourcefile.h"

namespace {

using mrv::test::CoverageModel;

// One report in memory over the process's keywords.
class Keywords {
 public:
  explicit Keywords(CMvProject* project, int kind = kReportText)
      : run_(out_, kind, ReportKeywords(), project) {}

  const ReportKeyword& Get(const char* name) {
    const ReportKeyword* k = FindReportKeyword(name);
    EXPECT_NE(k, nullptr) << name;
    static const ValueKeyword none("", [](ReportRun&, ReportWords) { return AString(); });
    return k ? *k : none;
  }
  // What a call of the keyword writes.
  std::string Value(const char* name) {
    out_.Clear();
    Get(name).Begin(run_, nullptr);
    return out_.Text();
  }
  int Begin(const char* name) { return Get(name).Begin(run_, nullptr); }
  // A loop keyword's pass count.
  int Count(const char* name) { return static_cast<const LoopKeyword&>(Get(name)).Count(run_); }
  // A loop head and its first pass: the engine passes over the body once without output and
  // steps at its "endloop" before the first pass.
  void Loop(const char* name) {
    Begin(name);
    Step(name);
  }
  // Ends the current pass of a loop keyword, as the engine does at "endloop".
  void Step(const char* name) { Get(name).Step(run_); }
  // The value table a table keyword fills under a sample of that many columns.
  std::vector<std::vector<std::string>> Table(const char* name, int columns) {
    run_.PublishColumns(columns);
    const int rows = Begin(name);
    std::vector<std::vector<std::string>> table;
    for (int r = 0; r < rows; ++r) {
      table.emplace_back();
      for (int c = 0; c < run_.Table().ColumnCount(); ++c)
        table.back().push_back(run_.Table().Cell(r, c));
    }
    return table;
  }
  ReportContext& Context() { return run_.Context(); }

 private:
  StringReportOutput out_;
  ReportRun run_;
};

using Rows = std::vector<std::vector<std::string>>;

// Each keyword's value, as a table of name and expected text.
void ExpectValues(Keywords& k, std::initializer_list<std::pair<const char*, const char*>> values) {
  for (const auto& [name, expected] : values) EXPECT_EQ(k.Value(name), expected) << name;
}

// The coverage model's function placed in a source file of the project, with DDPs 1 to ddps.
struct FileModel : CoverageModel {
  CMvSourceFile* source;

  explicit FileModel(int ddps, const char16_t* path = u"/prj/f.c")
      : source(new CMvSourceFile(SPathName(path), 0, u"", 10)) {
    project.LinkSourceFile(source);
    function->LinkSourceFile(source);
    for (int i = 1; i <= ddps; ++i) (new CMvBranch(i))->LinkSrc(statement);
  }
  // The test's record of the function with the DDPs (from 0) executed once.
  void Ran(CMvTest* test, std::initializer_list<int> ddps, CMvFctComponent* f = nullptr) {
    CMvStatementExec* record = (f ? f : function)->GetStatementExec(test);
    for (int i : ddps) record->AddDdpValueInPosition(i, 1);
  }
};

TEST(ReportKeywords, EveryKeywordOnceWithItsKind) {
  const struct {
    const char* name;
    ReportKeywordKind kind;
  } samples[] = {
      {"start_document", ReportKeywordKind::kValue},
      {"SourceFile", ReportKeywordKind::kLoop},
      {"UntestedComponentExist", ReportKeywordKind::kCondition},
      {"ConditionTableArray", ReportKeywordKind::kTable},
      {"TestWorkingDir", ReportKeywordKind::kValue},
  };
  EXPECT_EQ(ReportKeywords().Size(), 73u);
  for (const auto& s : samples) {
    const ReportKeyword* k = FindReportKeyword(s.name);
    ASSERT_NE(k, nullptr) << s.name;
    EXPECT_EQ(k->Kind(), s.kind) << s.name;
  }
  EXPECT_EQ(FindReportKeyword("projectname"), nullptr);
}

TEST(ReportKeywords, ProjectFigures) {
  FileModel m(60);
  CMvTest* t = m.Test(u"t");
  std::initializer_list<int> forty = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,
                                      14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27,
                                      28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39};
  m.Ran(t, forty);
  m.project.RefreshCoverage();
  Keywords k(&m.project);
  ExpectValues(k, {{"ProjectCoverage", "66.67 %"},
                   {"ProjectDDP", "60"},
                   {"ProjectExecDDP", "40"},
                   {"ProjectNbComponent", "1"}});

  CMvProject empty;
  Keywords none(&empty);
  EXPECT_EQ(none.Value("ProjectCoverage"), "0.00 %");
  EXPECT_EQ(none.Value("ProjectMcDcCoverage"), "0.00 %");
}

TEST(ReportKeywords, ProjectNameAndDate) {
  CMvProject named(SPathName(u"/prj/demo.v2.wkp"));
  EXPECT_EQ(Keywords(&named).Value("ProjectName"), "DEMO");
  EXPECT_EQ(Keywords(nullptr).Value("ProjectName"), "UNNAMED");
  // A project without a file takes the "Application" fall-back.
  CMvProject unnamed;
  EXPECT_EQ(Keywords(&unnamed).Value("ProjectName"), "APPLICATION");

  FileModel m(1);
  auto* later = new CMvFunction(u"function", 5, -1, -1, u"g", 0, u"", u"", 0, u"g()");
  later->LinkProject(&m.project);
  later->LinkSourceFile(m.source);
  m.function->SetDate(u"2026-01-02");
  EXPECT_EQ(Keywords(&m.project).Value("ProjectDate"), "2026-01-02");
  later->SetDate(u"2026-03-04");
  EXPECT_EQ(Keywords(&m.project).Value("ProjectDate"), "2026-03-04");
}

TEST(ReportKeywords, PathsDoubleTheirBackslashesBeforeEscaping) {
  FileModel m(1, u"C:\\src\\a.c");
  for (const auto& [kind, path] :
       {std::pair{kReportText, "C:\\\\src\\\\a.c"}, std::pair{kReportHtml, "C:\\\\src\\\\a.c"},
        std::pair{kReportRtf, "C:\\\\\\\\src\\\\\\\\a.c"}}) {
    Keywords k(&m.project, kind);
    k.Value("StartSourceFile");
    EXPECT_EQ(k.Value("SourcePathName"), path) << kind;
    EXPECT_EQ(k.Value("SourceName"), "a.c") << kind;
  }
}

TEST(ReportKeywords, TitleCounters) {
  Keywords k(nullptr);
  EXPECT_EQ(k.Value("get_nb_title3"), "0.0.1.");
  std::string titles;
  for (const char* name : {"get_nb_title1", "get_nb_title2", "get_nb_title2", "get_nb_title3",
                           "get_nb_title1", "get_nb_title3"})
    titles += k.Value(name) + " ";
  EXPECT_EQ(titles, "1. 1.1. 1.2. 1.2.1. 2. 2.0.1. ");
  k.Value("start_document");
  EXPECT_EQ(k.Value("get_nb_title2"), "0.1.");
}

TEST(ReportKeywords, StartSourceFileSkipsFilesWithoutFunctions) {
  FileModel m(1);
  auto* empty = new CMvSourceFile(SPathName(u"/prj/e.h"), 0, u"", 3);
  auto* second = new CMvSourceFile(SPathName(u"/prj/g.c"), 0, u"", 3);
  m.project.LinkSourceFile(empty);
  m.project.LinkSourceFile(second);
  auto* g = new CMvFunction(u"function", 1, -1, -1, u"g", 0, u"", u"", 0, u"g()");
  g->LinkProject(&m.project);
  g->LinkSourceFile(second);
  Keywords k(&m.project);
  k.Loop("SourceFile");
  std::string walked;
  for (int pass = 0; pass < 3; ++pass) {
    k.Value("StartSourceFile");
    walked += k.Value("SourceName") + ";";
    k.Step("SourceFile");
  }
  // The file's order, without e.h; past the last file there is none.
  EXPECT_EQ(walked, "f.c;g.c;;");

  CMvProject bare;
  bare.LinkSourceFile(new CMvSourceFile(SPathName(u"/prj/e.h"), 0, u"", 3));
  EXPECT_EQ(Keywords(&bare).Count("SourceFile"), 0);
}

TEST(ReportKeywords, ComponentsOfTheCurrentFile) {
  FileModel m(5);
  auto* untested = new CMvFunction(u"function", 9, -1, -1, u"g", 0, u"", u"", 0, u"g()");
  untested->LinkProject(&m.project);
  untested->LinkSourceFile(m.source);
  CMvTest* t = m.Test(u"t");
  m.Ran(t, {0, 2, 4});
  m.project.RefreshCoverage();
  Keywords k(&m.project);
  k.Value("StartSourceFile");
  EXPECT_EQ(k.Table("SourceArray", 5),
            (Rows{{"1", "f", "3", "5", "60.00 %"}, {"2", "g", "0", "0", "0.00 %"}}));
  EXPECT_EQ(k.Begin("UntestedComponentExist"), 1);
  EXPECT_EQ(k.Table("UntestedComponentArray", 3), (Rows{{"1", "g", "9"}}));

  EXPECT_EQ(k.Count("Component"), 2);
  k.Loop("Component");
  k.Value("StartComponent");
  ExpectValues(k, {{"ComponentName", "f"},
                   {"ComponentLine", "1"},
                   {"ComponentCdd", "5"},
                   {"ComponentExecCdd", "3"},
                   {"ComponentCoverage", "60.00 %"}});
  EXPECT_EQ(k.Begin("ComponentTested"), 1);
  // Under a five-column sample the four columns get "???" in the fifth.
  EXPECT_EQ(k.Table("ComponentArray", 5), (Rows{{"1", "t", "60.00 %", "60.00 %", "???"}}));
  EXPECT_EQ(k.Begin("ExistUnsatisfiedDdp"), 1);
  const Rows ddps = k.Table("DdpArray", 3);
  ASSERT_EQ(ddps.size(), 5u);
  std::string marks;
  for (const auto& row : ddps) marks += row[0] + row[2];
  EXPECT_EQ(marks, "1*2 3*4 5*");
  // Filled row after row, each with its own DDP number.
  const Rows unsatisfied = k.Table("UnsatisfiedDdpArray", 3);
  ASSERT_EQ(unsatisfied.size(), 2u);
  EXPECT_EQ(unsatisfied[0][0], "2");
  EXPECT_EQ(unsatisfied[1][0], "4");

  k.Step("Component");
  k.Value("StartComponent");
  EXPECT_EQ(k.Value("ComponentName"), "g");
  EXPECT_EQ(k.Begin("ComponentTested"), 0);
  EXPECT_EQ(k.Table("ComponentArray", 4), (Rows{{"???", "???", "???", "???"}}));
  // No MC/DC data: no row, so one row of "???".
  EXPECT_EQ(k.Begin("McdcExist"), 0);
  EXPECT_EQ(k.Table("McdcArray", 2), (Rows{{"???", "???"}}));
}

// a && b: a chain of two conditions.
CMvDecision* Chain(CMvStatement* statement, int number) {
  auto* a = new CMvDecision(u"a", 2, -1, -1, 0, number);
  auto* op = new CMvBooleanOperator(0);
  a->LinkNext(op);
  op->LinkNext(new CMvDecision(u"b", 2, -1, -1, 0, number + 100));
  statement->LinkDecision(a);
  return a;
}

CMvTestVector* Vector(CMvDecision* d, bool outcome, const char16_t* text, bool kept, bool exec) {
  CMvTestVector* v = nullptr;
  if (outcome) {
    auto* t = new CMvTestVectorTrue(text);
    d->LinkTestTrue(t);
    v = t;
  } else {
    auto* f = new CMvTestVectorFalse(text);
    d->LinkTestFalse(f);
    v = f;
  }
  v->SetKept(kept);
  v->SetExec(exec);
  return v;
}

TEST(ReportKeywords, McdcDecisionsAndTheirTruthTables) {
  FileModel m(2);
  CMvDecision* first = Chain(m.statement, 1);
  Vector(first, true, u"11", true, true);
  Vector(first, true, u"1-", false, false);
  Vector(first, false, u"0-", true, false);
  // A second statement on the same line and a third on a line of its own.
  auto* same = new CMvStmtCtrl(u":SI", 2, -1, -1, 301, 2, u"(!(a))");
  auto* alone = new CMvStmtCtrl(u":SI", 7, -1, -1, 301, 3, u"(d)");
  m.function->LinkStatement(same);
  m.function->LinkStatement(alone);
  CMvDecision* negated = new CMvDecision(u"!(a)", 2, -1, -1, 0, 2);
  same->LinkDecision(negated);
  Vector(negated, true, u"1", true, true);
  Vector(negated, false, u"0", true, true);
  auto* lone = new CMvDecision(u"d", 7, -1, -1, 0, 3);
  alone->LinkDecision(lone);
  Vector(lone, true, u"1", false, true);

  Keywords k(&m.project);
  k.Value("StartSourceFile");
  k.Value("StartComponent");
  EXPECT_EQ(k.Begin("McdcExist"), 1);
  EXPECT_EQ(k.Count("Mcdc"), 3);
  EXPECT_EQ(k.Table("McdcArray", 5), (Rows{{"1", "2", "1", "a", " 50.00 %"},
                                           {"2", "2", "2", "!(a)", "100.00 %"},
                                           {"3", "7", "-", "d", "  0.00 %"}}));
  k.Loop("Mcdc");
  k.Value("StartMcdc");
  EXPECT_EQ(k.Value("McdcNumber"), "1");
  EXPECT_EQ(k.Table("ConditionListArray", 2), (Rows{{"1", "a"}, {"2", "b"}}));
  EXPECT_EQ(k.Table("ConditionTableArray", 3), (Rows{{"Tested", " . 1 . 2 . ", "Result"},
                                                     {"T", " . T . T . ", "T"},
                                                     {"", "", ""},
                                                     {"-", " . F . - . ", "F"}}));
  k.Step("Mcdc");
  k.Value("StartMcdc");
  EXPECT_EQ(k.Value("McdcNumber"), "2");
  // A lone condition loses its parentheses, negations and blanks.
  EXPECT_EQ(k.Table("ConditionListArray", 2), (Rows{{"1", "a"}}));
  k.Step("Mcdc");
  k.Value("StartMcdc");
  EXPECT_EQ(k.Value("McdcNumber"), "3");
  k.Step("Mcdc");
  k.Value("StartMcdc");
  EXPECT_EQ(k.Value("McdcNumber"), "");
  // Pass 0 starts again at the first decision.
  k.Loop("Mcdc");
  k.Value("StartMcdc");
  EXPECT_EQ(k.Value("McdcNumber"), "1");
}

TEST(ReportKeywords, SuitesAndTests) {
  FileModel m(8);
  auto* other = new CMvFunction(u"function", 20, -1, -1, u"h", 0, u"", u"", 0, u"h()");
  other->LinkProject(&m.project);
  other->LinkSourceFile(m.source);
  m.file->pathName = SPathName(u"/prj/data/suite.dyn");
  m.file->date = u"2026-12-01";
  auto* empty = new CMvDynamicFile(SPathName(u"/prj/data/empty.dyn"), u"CURRENT_VERSION");
  m.project.LinkDynamicFile(empty);
  CMvTest* t = m.Test(u"t1");
  t->comment = u"first";
  t->execCmd = u"./prog";
  t->execParam = u"-x";
  t->workingDirectory = SPathName(u"/prj/run");
  m.Ran(t, {0, 3, 5});
  m.Ran(t, {}, other);
  m.Test(u"t2");
  m.project.RefreshCoverage();

  Keywords k(&m.project);
  EXPECT_EQ(k.Count("TestSuites"), 2);
  k.Loop("TestSuites");
  k.Value("StartTestSuites");
  ExpectValues(k, {{"TestSuiteName", "suite.dyn"},
                   {"TestSuitePathName", "/prj/data/suite.dyn"},
                   {"TestSuiteDate", "2026-12-01"},
                   {"TestSuiteDDP", "8"},
                   {"TestSuiteExecDDP", "3"},
                   {"TestSuiteCoverage", "37.50 %"}});
  EXPECT_EQ(k.Table("TestSuiteArray", 5),
            (Rows{{"1", "t1", "3", "37.50 %", "37.50 %"}, {"2", "t2", "0", "0.00 %", "0.00 %"}}));
  EXPECT_EQ(k.Count("Tests"), 2);
  k.Loop("Tests");
  k.Value("StartTests");
  ExpectValues(k, {{"TestName", "t1"},
                   {"TestDescription", "first"},
                   {"TestCommand", "./prog"},
                   {"TestParameters", "-x"},
                   {"TestWorkingDir", "/prj/run"},
                   {"TestCoverage", "37.50 %"}});
  // Six columns under a five-column sample: the sixth is left out.
  EXPECT_EQ(k.Table("TestArray", 5),
            (Rows{{"1", "f", "3", "8", "37.50 %"}, {"2", "h", "0", "0", "100.00 %"}}));
  k.Step("Tests");
  k.Value("StartTests");
  EXPECT_EQ(k.Value("TestName"), "t2");
  EXPECT_EQ(k.Table("TestArray", 6), (Rows{{"-", "NONE", "-", "-", "-", "-"}}));

  k.Step("TestSuites");
  k.Value("StartTestSuites");
  EXPECT_EQ(k.Value("TestSuiteName"), "empty.dyn");
  EXPECT_EQ(k.Count("Tests"), 0);
  EXPECT_EQ(k.Table("TestSuiteArray", 5), (Rows{{"-", "NONE", "-", "-", "-"}}));
}

// After start_document nothing is current: values are empty ("NA" for the component figures),
// conditions 0, loops run no pass and tables fill no row.
TEST(ReportKeywords, NothingCurrent) {
  FileModel m(3);
  m.Test(u"t");
  Keywords k(&m.project);
  k.Value("StartSourceFile");
  k.Value("StartComponent");
  k.Value("start_document");
  for (const char* name :
       {"SourceName", "SourcePathName", "SourceDDP", "SourceCoverage", "SourceNbComponent",
        "ComponentName", "ComponentParsingDate", "McdcNumber", "TestSuiteName", "TestSuiteDDP",
        "TestSuiteCoverage", "TestName", "TestWorkingDir", "TestCoverage"})
    EXPECT_EQ(k.Value(name), "") << name;
  for (const char* name :
       {"ComponentLine", "ComponentCdd", "ComponentExecCdd", "ComponentCoverage"})
    EXPECT_EQ(k.Value(name), "NA") << name;
  for (const char* name :
       {"UntestedComponentExist", "ComponentTested", "ExistUnsatisfiedDdp", "McdcExist"})
    EXPECT_EQ(k.Begin(name), 0) << name;
  for (const char* name : {"Component", "Mcdc", "Tests"}) EXPECT_EQ(k.Count(name), 0) << name;
  for (const char* name : {"SourceArray", "UntestedComponentArray", "ComponentArray", "DdpArray",
                           "UnsatisfiedDdpArray", "McdcArray", "ConditionListArray",
                           "ConditionTableArray", "TestSuiteArray", "TestArray"})
    EXPECT_EQ(k.Table(name, 2), (Rows{{"???", "???"}})) << name;
}

// if (x > 0) then ... end if, never run: an Ada project lists its DDPs by control kind with the
// condition texts, any other by statement code with the source texts.
TEST(ReportKeywords, AdaProjectsUseTheAdaDdpList) {
  for (const auto& [language, elseText] :
       {std::pair{"ada", "Else not((x > 0))"}, std::pair{"c", "Else end if"}}) {
    mrv::test::AnsweringApi api(language);
    CMvProject project;
    project.SetApiBase(&api);
    auto* source = new CMvSourceFile(SPathName(u"/prj/p.adb"), 0, u"", 10);
    project.LinkSourceFile(source);
    auto* f = new CMvFunction(u"function", 1, -1, -1, u"p", 0, u"", u"", 0, u"p()");
    f->LinkProject(&project);
    f->LinkSourceFile(source);
    auto* head = new CMvStmtCtrl(u":SI", 3, -1, -1, 304, 3, u"if (x > 0) then");
    f->LinkStatement(head);
    f->LinkStatement(new CMvStatement(u"", 4, -1, -1, 301, 4, u"y = 1;"));
    f->LinkStatement(new CMvStatement(u":FISI", 5, -1, -1, 306, 5, u"end if"));
    for (int n = 1; n <= 2; ++n) {
      auto* b = new CMvBranch(n);
      b->LinkSrc(head);
      b->LinkDestination(f->GetStatementAt(n));
    }
    Keywords k(&project);
    k.Value("StartSourceFile");
    k.Value("StartComponent");
    const Rows rows = k.Table("UnsatisfiedDdpArray", 3);
    ASSERT_EQ(rows.size(), 2u) << language;
    EXPECT_EQ(rows[1], (std::vector<std::string>{"2", "5", elseText})) << language;
    project.UnsetApiBase();
  }
}

}  // namespace
