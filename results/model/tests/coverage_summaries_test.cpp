// The coverage summaries' texts, byte for byte, over a small model.
#include "mvdata/coverage_summaries.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "coverage_fixture.h"
#include "mvdata/component.h"
#include "mvdata/dynamicfile.h"
#include "mvdata/project.h"
#include "mvdata/sourcefile.h"
#include "mvdata/statement.h"
#include "mvdata/statementexec.h"
#include "mvdata/test.h"

namespace {

// A summary without rows is expected to be just this header. The 34 dashes match the width of the
// title.
const std::string kTests =
    "Improvement / Coverage - Test Name\r\n" + std::string(34, '-') + "\r\n\r\n";
const std::string kDdps =
    "Executed DDPs / Nb DDPs - Component Name\r\n" + std::string(40, '-') + "\r\n\r\n";
// The rule stays at 40 dashes although this title has 42 characters, so it can't be derived from
// the title's length.
const std::string kMcdcs =
    "Executed MCDCs / Nb MCDCs - Component Name\r\n" + std::string(40, '-') + "\r\n\r\n";

// f with 8 DDPs and g with 12 in one suite: a runs f's DDPs 1-4 (alone on the first) and g's
// 1-3, b runs f's DDPs 2-4, idle runs nothing.
struct Suite {
  // Declaration order matters: the initializers of f and g use project and those of the tests use
  // file, so each must come after the object it links to.
  CMvProject project;
  CMvFunction* f = Function(u"f", 8);
  CMvFunction* g = Function(u"g", 12);
  CMvDynamicFile* file = new CMvDynamicFile;
  CMvTest* a = Test(u"a");
  CMvTest* b = Test(u"b");
  CMvTest* idle = Test(u"idle");

  Suite() {
    project.LinkDynamicFile(file);
    Exec(a, f, {1, 1, 1, 1, 0, 0, 0, 0});
    // The values are run counts, one per DDP. Counts of 2 and 3 still make one executed DDP each,
    // which gives g 3 of 12.
    Exec(a, g, {1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    Exec(b, f, {0, 1, 1, 1, 0, 0, 0, 0});
  }
  CMvFunction* Function(const char16_t* name, int ddps) {
    auto* function = new CMvFunction(u"Function", 1, -1, -1, name, 0, u"", u"", 203, u"");
    function->LinkProject(&project);
    auto* ctrl = new CMvStmtCtrl(u":SI", 2, -1, -1, 304, 1, u"a");
    ctrl->LinkFctComponent(function);
    for (int n = 1; n <= ddps; ++n) ctrl->LinkDestinationBranch(new CMvBranch(n));
    return function;
  }
  CMvTest* Test(const char16_t* name) {
    auto* test = new CMvTest(name);
    file->LinkTest(test);
    return test;
  }
  static void Exec(CMvTest* test, CMvFctComponent* function, std::initializer_list<int> ddps) {
    auto* exec = new CMvStatementExec;
    exec->LinkTest(test);
    exec->LinkFctComponent(function);
    for (int n : ddps) exec->AddDdpValue(n);
  }
};

TEST(CoverageSummaries, TextsByteForByte) {
  Suite s;
  // The suite summary is expected to print these stored figures, while the function summary works
  // out coverage from the run counts. Test b shows the difference: 100.00 % in the suite, but 3 of
  // 8 DDPs, 37.50 %, for f.
  s.a->SetDDPImprovement(0, 12.5f);
  s.a->SetDDPImprovement(1, 99.0f);  // the overall figure is not the suite's
  s.a->SetDDPCoverage(50.0f);
  s.b->SetDDPCoverage(100.0f);
  s.a->SetMCDCImprovement(0, 0.5f);
  s.a->SetMCDCCoverage(7.25f);
  const struct {
    const char* what;
    std::string text;
    std::string expected;
  } cases[] = {
      {"a's components", TestDdpSummary(*s.a),
       kDdps + "    4 /     8 - f \r\n    3 /    12 - g \r\n"},
      {"a test that ran nothing", TestDdpSummary(*s.idle), kDdps},
      {"no vectors", TestMcdcSummary(*s.a), kMcdcs},
      // a alone ran DDP 1 of 8.
      {"f's tests", FunctionDdpSummary(*s.f),
       kTests + " 12.50 % /  50.00 % - a \r\n  0.00 % /  37.50 % - b \r\n"},
      {"a function no test ran", FunctionDdpSummary(*s.Function(u"h", 2)), kTests},
      {"no MC/DC", FunctionMcdcSummary(*s.f), kTests},
      {"the suite", SuiteDdpSummary(*s.file),
       kTests + " 12.50 % /  50.00 % - a \r\n  0.00 % / 100.00 % - b \r\n  0.00 % /   0.00 % - "
                "idle \r\n"},
      {"the suite's MC/DC", SuiteMcdcSummary(*s.file),
       kTests + "  0.50 % /   7.25 % - a \r\n  0.00 % /   0.00 % - b \r\n  0.00 % /   0.00 % - "
                "idle \r\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.text, c.expected) << c.what;
}

// The first text is compared only after the second call, so text shared or carried over between
// calls would show up in one of the two checks.
TEST(CoverageSummaries, EachCallGivesItsOwnWholeText) {
  Suite s;
  const std::string first = TestDdpSummary(*s.a);
  const std::string second = TestDdpSummary(*s.idle);
  EXPECT_EQ(second, kDdps);
  EXPECT_EQ(first, kDdps + "    4 /     8 - f \r\n    3 /    12 - g \r\n");
}

// This test is linked to no dynamic file, so it leads to no project, and it has no run records
// either; both summaries must cope and give only the header.
TEST(CoverageSummaries, TestOutsideAProjectListsNoVectors) {
  CMvTest test(u"alone");
  EXPECT_EQ(TestMcdcSummary(test), kMcdcs);
  EXPECT_EQ(TestDdpSummary(test), kDdps);
}

// One of the decision's three vectors produced by the test: a quarter of the function's four.
TEST(CoverageSummaries, TestMcdcRowsCountProducedVectors) {
  mrv::test::CoverageModel m;
  auto* source = new CMvSourceFile(SPathName(u"/prj/f.c"), 0, u"", -1);
  m.project.LinkSourceFile(source);
  m.function->LinkSourceFile(source);
  CMvDecision* d = m.Decision({u"TT"}, {u"FX", u"TF"});
  // The 4 is set by hand and differs from the decision's three vectors, which shows that the total
  // comes from the function's figure. The executed 1 comes from the link made by Produced, as this
  // test calls no coverage pass.
  m.function->SetMinMCDC(4);
  CMvTest* t = m.Test(u"t");
  mrv::test::Produced(t, mrv::test::Vectors(d)[0]);
  const std::string text = TestMcdcSummary(*t);
  EXPECT_EQ(text, kMcdcs + "    1 /     4 - f \r\n");
}

}  // namespace
