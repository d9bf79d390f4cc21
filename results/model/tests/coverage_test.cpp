// The project's DDP and MC/DC passes: figures at every level, improvement values and gains, and
// that a second pass starts from zero.
#include <gtest/gtest.h>

#include <vector>

#include "coverage_fixture.h"
#include "mvdata/metricbase.h"
#include "mvdata/sourcefile.h"

using mrv::test::CoverageModel;
using mrv::test::Produced;
using mrv::test::Vectors;

namespace {

// The coverage model with its function placed in a source file of the project, a second
// dynamic file and the given number of DDPs.
struct ProjectModel : CoverageModel {
  CMvSourceFile* source = new CMvSourceFile(SPathName(u"/prj/f.c"), 0, u"", 10);
  CMvDynamicFile* second = new CMvDynamicFile;

  // The base constructor has already made function, statement and file. All branches leave that
  // one statement, so ddps is the static total of the function, the source file and the project
  // alike.
  explicit ProjectModel(int ddps) {
    project.LinkSourceFile(source);
    function->LinkSourceFile(source);
    project.LinkDynamicFile(second);
    for (int i = 1; i <= ddps; ++i) (new CMvBranch(i))->LinkSrc(statement);
  }

  // Positions count from 0, so position 0 stands for branch 1. GetStatementExec is also what marks
  // the function as run by the test: FunctionWithoutDDPs calls it for that effect alone.
  void Ran(CMvTest* test, std::initializer_list<int> ddps) {
    for (int i : ddps) function->GetStatementExec(test)->AddDdpValueInPosition(i, 1);
  }
};

// The first improvement is measured against the other tests of the same dynamic file, the second
// against those of the whole project. Exact comparison works because expected figures such as 25
// and 50 have exact binary forms.
struct TestFigures {
  int executed;
  double coverage;
  float first, second;
  bool operator==(const TestFigures&) const = default;
};

TestFigures DDPOf(const CMvTest* t) {
  return {t->GetExecDDP(), t->GetDDPCoverage(), t->GetDDPImprovement(0), t->GetDDPImprovement(1)};
}

TestFigures MCDCOf(const CMvTest* t) {
  return {t->GetExecMCDC(), t->GetMCDCCoverage(), t->GetMCDCImprovement(0),
          t->GetMCDCImprovement(1)};
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TestFigures.
void PrintTo(const TestFigures& f, std::ostream* os) {
  *os << f.executed << " " << f.coverage << " " << f.first << " " << f.second;
}

}  // namespace

TEST(Coverage, FourDDPsTwoTestsInTwoFiles) {
  ProjectModel m(4);
  CMvTest* t1 = m.Test(u"t1");
  CMvTest* t2 = m.Test(u"t2", m.second);
  m.Ran(t1, {0, 1});
  m.Ran(t2, {1, 2});

  for (int pass = 0; pass < 2; ++pass) {  // a second pass must not accumulate
    SCOPED_TRACE(pass);
    // This call runs the pass and returns the number of executed DDPs, not a percentage. The
    // getters below read what it stored, so it has to come first.
    EXPECT_EQ(m.project.GetDDPCoverage(), 3);
    EXPECT_EQ(m.project.GetStaticDDP(), 4);
    EXPECT_EQ(m.project.GetExecDDP(), 3);
    EXPECT_EQ(m.function->GetExecDDP(), 3);
    EXPECT_EQ(m.function->GetDDPCoverage(), 75.0f);
    EXPECT_EQ(m.source->GetStaticDDP(), 4);
    EXPECT_EQ(m.source->GetExecDDP(), 3);
    EXPECT_EQ(m.source->GetDDPCoverage(), 75.0f);
    // t1 ran 2 of 4 DDPs, 50 %. No other test of its file ran them, so the first improvement is 50
    // too; t2 also ran position 1, which leaves 1 of 4, 25 %, across the project.
    EXPECT_EQ(DDPOf(t1), (TestFigures{2, 50.0, 50.0f, 25.0f}));
    EXPECT_EQ(DDPOf(t2), (TestFigures{2, 50.0, 50.0f, 25.0f}));
    for (const CMvDynamicFile* f : {m.file, m.second}) {
      EXPECT_EQ(f->GetExecDDP(), 2);
      EXPECT_EQ(f->GetDDPCoverage(), 50.0f);
      EXPECT_EQ(f->GetDDPGain(), 25.0f);
    }
  }
}

// One DDP run by one test, by two tests of different files, by two tests of one file.
TEST(Coverage, ImprovementValuesOfOneDDP) {
  // Sharing the DDP within a file removes both improvements; sharing it across files removes only
  // the project-wide one.
  struct Case {
    const char* name;
    bool secondInOtherFile;
    TestFigures t1, t2;
  } cases[] = {
      {"alone", false, {1, 100.0, 100.0f, 100.0f}, {0, 0.0, 0.0f, 0.0f}},
      {"two files", true, {1, 100.0, 100.0f, 0.0f}, {1, 100.0, 100.0f, 0.0f}},
      {"one file", false, {1, 100.0, 0.0f, 0.0f}, {1, 100.0, 0.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProjectModel m(1);
    CMvTest* t1 = m.Test(u"t1");
    CMvTest* t2 = m.Test(u"t2", c.secondInOtherFile ? m.second : nullptr);
    m.Ran(t1, {0});
    if (c.t2.executed) m.Ran(t2, {0});
    EXPECT_EQ(m.project.GetDDPCoverage(), 1);
    EXPECT_EQ(DDPOf(t1), c.t1);
    EXPECT_EQ(DDPOf(t2), c.t2);
  }
}

TEST(Coverage, FunctionWithoutDDPs) {
  for (bool executed : {false, true}) {
    SCOPED_TRACE(executed);
    ProjectModel m(0);
    CMvTest* t = m.Test(u"t");
    if (executed) m.function->GetStatementExec(t);
    m.function->SetDDPCoverage(42.0f);  // a stale figure the pass clears
    EXPECT_EQ(m.project.GetDDPCoverage(), 0);
    // With no DDPs to divide by, a function that ran counts as fully covered, while the source
    // file, dynamic file and test figures stay at 0.
    EXPECT_EQ(m.function->GetDDPCoverage(), executed ? 100.0f : 0.0f);
    EXPECT_EQ(m.source->GetDDPCoverage(), 0.0f);
    EXPECT_EQ(m.file->GetDDPCoverage(), 0.0f);
    EXPECT_EQ(DDPOf(t), (TestFigures{0, 0.0, 0.0f, 0.0f}));
  }
}

// Every vector kept (an Ada project keeps them all); t1 of one file produced vectors 0 and 1,
// t2 of the other 1 and 2.
TEST(Coverage, MCDCFiguresAtEveryLevel) {
  ProjectModel m(1);
  CMvLanguage ada(0, u"ADA");
  m.project.SetLanguage(&ada);
  CMvDecision* d = m.Decision({u"11"}, {u"0-", u"10", u"00"});
  std::vector<CMvTestVector*> v = Vectors(d);
  CMvTest* t1 = m.Test(u"t1");
  CMvTest* t2 = m.Test(u"t2", m.second);
  // Vectors puts the true one first: 0 is 11, 1 is 0-, 2 is 10 and 3 is 00. No test produces
  // vector 3, hence 3 of 4, 75 %. Vector 1 is shared, so each test alone adds 1 of 4, 25 %, to the
  // project.
  Produced(t1, v[0]);
  Produced(t1, v[1]);
  Produced(t2, v[1]);
  Produced(t2, v[2]);

  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    m.project.RefreshCoverage();
    EXPECT_EQ(d->GetKeptCount(), 4);
    EXPECT_EQ(d->GetExecutedCount(), 3);
    EXPECT_EQ(d->GetMCDCCoverage(), 75.0f);
    EXPECT_EQ(m.function->GetMinMCDC(), 4);
    EXPECT_EQ(m.function->GetExecMCDC(), 3);
    EXPECT_EQ(m.function->GetMCDCCoverage(), 75.0f);
    EXPECT_EQ(m.source->GetMinMCDC(), 4);
    EXPECT_EQ(m.source->GetMCDCCoverage(), 75.0f);
    EXPECT_EQ(m.project.GetMinMCDC(), 4);
    EXPECT_EQ(m.project.GetExecMCDC(), 3);
    EXPECT_EQ(MCDCOf(t1), (TestFigures{2, 50.0, 50.0f, 25.0f}));
    EXPECT_EQ(MCDCOf(t2), (TestFigures{2, 50.0, 50.0f, 25.0f}));
    for (const CMvDynamicFile* f : {m.file, m.second}) {
      EXPECT_EQ(f->GetExecMCDC(), 2);
      EXPECT_EQ(f->GetMCDCCoverage(), 50.0f);
      EXPECT_EQ(f->GetMCDCGain(), 25.0f);
    }
  }
}

TEST(Coverage, NoKeptVectorGivesZeroNotADivision) {
  ProjectModel m(1);
  CMvDecision* d = m.Decision({}, {});
  CMvTest* t = m.Test(u"t");
  // Runs the MC/DC pass and returns a count. The kept total is 0 at every level here, and a
  // floating-point 0/0 would give NaN, which fails the comparisons with 0.
  EXPECT_EQ(m.project.GetMCDCCoverage(), 0);
  EXPECT_EQ(d->GetKeptCount(), 0);
  EXPECT_EQ(d->GetMCDCCoverage(), 0.0f);
  EXPECT_EQ(m.function->GetMCDCCoverage(), 0.0f);
  EXPECT_EQ(m.file->GetMCDCCoverage(), 0.0f);
  EXPECT_EQ(MCDCOf(t), (TestFigures{0, 0.0, 0.0f, 0.0f}));
}
