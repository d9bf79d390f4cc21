// Tests and their execution records: copy, merge, reset, and who frees what.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "coverage_fixture.h"
#include "model_test_util.h"
#include "mvdata/sourcefile.h"
#include "nubbase/format.h"

using mrv::test::CoverageModel;
using mrv::test::Produced;
using mrv::test::TestCount;
using mrv::test::Vectors;

namespace {

std::string U8(const std::u16string& s) { return nub::ToUtf8(s); }

// Objects marked with SetUserData(n) are counted when they are deleted: Times(n) equal to 1 means
// freed once, neither leaked nor freed twice.
class TestRecords : public mrv::test::DeletionLog {
 protected:
  // A second function with one control statement of two branches, in the model's project.
  static CMvFunction* SecondFunction(CoverageModel& m) {
    auto* g = new CMvFunction(u"function", 9, -1, -1, u"g", 0, u"", u"", 0, u"g()");
    g->LinkProject(&m.project);
    auto* s = new CMvStmtCtrl(u":SI", 10, -1, -1, 301, 1, u"(c)");
    g->LinkStatement(s);
    // Two branches give the records of g two DDP counters, as the copy test relies on.
    for (int i = 1; i <= 2; ++i) (new CMvBranch(i))->LinkSrc(s);
    return g;
  }
};

TEST_F(TestRecords, ARecordIsSizedForItsFunctionAndIgnoresPositionsOutside) {
  CoverageModel m;
  // The branches are linked before the record is asked for, since the record takes its number of
  // counters from them: three branches, {0, 0, 0}.
  for (int i = 1; i <= 3; ++i) (new CMvBranch(i))->LinkSrc(m.statement);
  CMvStatementExec* record = m.function->GetStatementExec(m.Test(u"t"));
  EXPECT_EQ(record->GetDDPCounts(), (SVector<int>{0, 0, 0}));
  EXPECT_TRUE(record->GetCallCounts().empty());  // no callee: left as it was
  // The cases run in order on one record, so each expectation includes the earlier additions.
  // Positions -1 and 3 lie outside 0..2 and change nothing; position 0 gives {7, 0, 0}, then
  // position 2 gives {7, 0, 7}.
  const std::pair<int, SVector<int>> cases[] = {
      {-1, {0, 0, 0}}, {3, {0, 0, 0}}, {0, {7, 0, 0}}, {2, {7, 0, 7}}};
  for (const auto& [index, expected] : cases) {
    record->AddDdpValueInPosition(index, 7);
    EXPECT_EQ(record->GetDDPCounts(), expected) << index;
  }
  // With no call counters even position 0 is outside, and the list must not grow to make room for
  // it.
  record->AddCallValueInPosition(0, 1);
  EXPECT_TRUE(record->GetCallCounts().empty());
  // Without a position the value is appended: the three counters become four, with 4 at index 3.
  // Reading index 4, one past the end, answers 0.
  record->AddDdpValue(4);
  EXPECT_EQ(record->GetDDPValue(3), 4);
  EXPECT_EQ(record->GetDDPValue(4), 0);
}

TEST_F(TestRecords, GetStatementExecKeepsOneRecordPerTest) {
  CoverageModel m;
  CMvTest* t = m.Test(u"t");
  // The first request creates the record and links it to both the function and the test; the
  // second must find it, so both counts stay at 1.
  CMvStatementExec* record = m.function->GetStatementExec(t);
  EXPECT_EQ(m.function->GetStatementExec(t), record);
  EXPECT_EQ(m.function->GetStatementExecCount(), 1);
  EXPECT_EQ(t->GetStatementExecCount(), 1);
  EXPECT_EQ(record->GetTest(), t);
  EXPECT_EQ(record->GetFctComponent(), m.function);
}

TEST_F(TestRecords, UnlinkingARecordFromItsTestDeletesIt) {
  CoverageModel m;
  CMvTest* t = m.Test(u"t");
  CMvStatementExec* record = m.function->GetStatementExec(t);
  record->SetUserData(1);
  // Unlinking from the test is enough to end the record, and the function loses it too. The
  // pointer dangles from here on, so what follows looks at counts alone.
  t->UnlinkStatementExec(record);
  EXPECT_EQ(Times(1), 1);
  EXPECT_EQ(t->GetStatementExecCount(), 0);
  EXPECT_EQ(m.function->GetStatementExecCount(), 0);
}

TEST_F(TestRecords, DeletingATestFreesItsRecordsAndLeavesItsVectorsAndFile) {
  CoverageModel m;
  CMvDecision* d = m.Decision({u"1"}, {u"0"});
  auto* t = m.Test(u"t");
  // Vectors(d) lists the true vector first, then the false one; the other tests index it the same
  // way.
  Produced(t, Vectors(d)[0]);
  Produced(t, Vectors(d)[1]);
  m.function->GetStatementExec(t)->SetUserData(1);
  delete t;
  EXPECT_EQ(Times(1), 1);
  EXPECT_EQ(m.function->GetStatementExecCount(), 0);
  EXPECT_EQ(m.file->GetTestCount(), 0);
  // The vectors outlive the test, but must no longer count it among those that produced them.
  for (CMvTestVector* v : Vectors(d)) EXPECT_EQ(TestCount(v), 0);

  // A deleted vector leaves the tests that produced it.
  auto* u = m.Test(u"u");
  Produced(u, Vectors(d)[0]);
  delete Vectors(d)[0];
  EXPECT_EQ(u->GetTestTrueCount(), 0);
  EXPECT_EQ(d->GetTestTrueCount(), 0);
}

TEST_F(TestRecords, ResetEmptiesTheTestButKeepsItInItsFile) {
  CoverageModel m;
  CMvDecision* d = m.Decision({u"1"}, {u"0"});
  CMvTest* t = m.Test(u"t");
  // Each of these is moved off its cleared value first, so that Reset has something to undo.
  t->execStatus = 3;
  t->IncExecDDP();
  t->IncExecMCDC();
  t->IncDDPGlobalGain();
  t->SetMCDCCoverage(50);
  m.function->GetStatementExec(t)->SetUserData(1);
  Produced(t, Vectors(d)[0]);
  t->Reset();
  EXPECT_EQ(Times(1), 1);
  EXPECT_EQ(t->GetStatementExecCount(), 0);
  EXPECT_EQ(m.function->GetStatementExecCount(), 0);
  EXPECT_EQ(t->GetTestTrueCount(), 0);
  EXPECT_EQ(TestCount(Vectors(d)[0]), 0);
  // The cleared status is -1, not 0, unlike the counters below.
  EXPECT_EQ(t->execStatus, -1);
  EXPECT_EQ(t->GetExecDDP(), 0);
  EXPECT_EQ(t->GetExecMCDC(), 0);
  EXPECT_EQ(t->GetDDPImprovement(1), 0.0f);
  EXPECT_EQ(t->GetMCDCCoverage(), 0.0);
  // Unlike deletion, Reset leaves the link to the file in place.
  EXPECT_EQ(t->GetDynamicFile(), m.file);
}

TEST_F(TestRecords, CopyMakesNewRecordsForTheSameFunctions) {
  CoverageModel m;
  for (int i = 1; i <= 2; ++i) (new CMvBranch(i))->LinkSrc(m.statement);
  CMvFunction* g = SecondFunction(m);
  CMvDecision* d = m.Decision({u"1"}, {u"0"});
  CMvTest* t = m.Test(u"t");
  t->comment = u"what it checks";
  t->execCmd = u"prog";
  t->execParam = u"-x";
  t->execStatus = 2;
  t->execDate = u"today";
  t->workingDirectory = SPathName(u"/work");
  // The two functions get different values at different positions, so a copy that mixed up their
  // records or counters would show: {0, 5} against {2, 0}.
  m.function->GetStatementExec(t)->AddDdpValueInPosition(1, 5);
  g->GetStatementExec(t)->AddDdpValueInPosition(0, 2);
  Produced(t, Vectors(d)[1]);

  CMvTest* copy = t->Copy();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(U8(copy->name), "t");
  EXPECT_EQ(U8(copy->comment), "what it checks");
  EXPECT_EQ(U8(copy->execCmd), "prog");
  EXPECT_EQ(U8(copy->execParam), "-x");
  EXPECT_EQ(U8(copy->execDate), "today");
  EXPECT_EQ(copy->execStatus, 2);
  EXPECT_EQ(copy->workingDirectory, t->workingDirectory);
  // The copy belongs to no file, which is why this test deletes it itself below.
  EXPECT_EQ(copy->GetDynamicFile(), nullptr);
  ASSERT_EQ(copy->GetStatementExecCount(), 2);
  EXPECT_EQ(t->GetStatementExecCount(), 2);
  // Each function now holds two records, the original's and the copy's; the copy shares none with
  // t.
  EXPECT_EQ(m.function->GetStatementExecCount(), 2);
  EXPECT_EQ(g->GetStatementExecCount(), 2);
  // The position moves on with each call, and the copied records come in the order in which t got
  // its own: first m.function, then g.
  MvPosition p = copy->GetFirstStatementExecPosition();
  CMvStatementExec* first = copy->GetNextStatementExec(p);
  CMvStatementExec* second = copy->GetNextStatementExec(p);
  EXPECT_EQ(first->GetFctComponent(), m.function);
  EXPECT_EQ(first->GetDDPCounts(), (SVector<int>{0, 5}));
  EXPECT_EQ(second->GetFctComponent(), g);
  EXPECT_EQ(second->GetDDPCounts(), (SVector<int>{2, 0}));
  EXPECT_NE(first, m.function->GetStatementExec(t));
  EXPECT_TRUE(static_cast<CMvTestVectorFalse*>(Vectors(d)[1])->TestPresent(copy));
  delete copy;
  // Deleting the copy takes away its own records and leaves those of t.
  EXPECT_EQ(m.function->GetStatementExecCount(), 1);
  EXPECT_FALSE(static_cast<CMvTestVectorFalse*>(Vectors(d)[1])->TestPresent(copy));
}

// Merged records change test, so deleting both tests frees each record once; the vectors learn
// of the test they now belong to.
TEST_F(TestRecords, MergeThenDeleteBothTestsFreesEachRecordOnce) {
  CoverageModel m;
  (new CMvBranch(1))->LinkSrc(m.statement);
  CMvFunction* g = SecondFunction(m);
  CMvDecision* d = m.Decision({u"1"}, {u"0"});
  CMvTest* a = m.Test(u"a");
  CMvTest* b = m.Test(u"b");
  // Ids 1 to 3 mark the three records, one of a and two of b, so that each can be followed through
  // the merge and both deletions.
  m.function->GetStatementExec(a)->SetUserData(1);
  m.function->GetStatementExec(b)->SetUserData(2);
  g->GetStatementExec(b)->SetUserData(3);
  Produced(a, Vectors(d)[0]);
  Produced(b, Vectors(d)[0]);
  Produced(b, Vectors(d)[1]);

  a->TestMerge(b);
  // One record plus two makes three: the two records for m.function stay separate and their counts
  // are not combined.
  EXPECT_EQ(a->GetStatementExecCount(), 3);
  EXPECT_EQ(b->GetStatementExecCount(), 0);
  for (MvPosition p = a->GetFirstStatementExecPosition(); p;)
    EXPECT_EQ(a->GetNextStatementExec(p)->GetTest(), a);
  EXPECT_EQ(a->GetTestTrueCount(), 1);  // already there: counted once
  EXPECT_EQ(a->GetTestFalseCount(), 1);
  EXPECT_TRUE(static_cast<CMvTestVectorFalse*>(Vectors(d)[1])->TestPresent(a));
  // The vector gains a without losing b, so deleting b later still has a link to clear.
  EXPECT_TRUE(static_cast<CMvTestVectorFalse*>(Vectors(d)[1])->TestPresent(b));
  // One true and one false vector make 2; the true one, produced by both tests, is not counted
  // twice.
  EXPECT_EQ(m.function->GetExecutedVectorsCount(a), 2);

  // By now b has no records, so its deletion must free none of the three; they go with a.
  delete b;
  delete a;
  for (std::uintptr_t id = 1; id <= 3; ++id) EXPECT_EQ(Times(id), 1) << id;
  EXPECT_EQ(m.function->GetStatementExecCount(), 0);
  EXPECT_EQ(g->GetStatementExecCount(), 0);
  for (CMvTestVector* v : Vectors(d)) EXPECT_EQ(TestCount(v), 0);
}

TEST_F(TestRecords, DestroyFreesTheRecordsAndTheTest) {
  CoverageModel m;
  CMvTest* t = m.Test(u"t");
  // Id 1 marks the test itself and id 2 its record, so both deletions can be told apart.
  t->SetUserData(1);
  m.function->GetStatementExec(t)->SetUserData(2);
  t->Destroy();
  EXPECT_EQ(Times(1), 1);
  EXPECT_EQ(Times(2), 1);
  EXPECT_EQ(m.file->GetTestCount(), 0);
}

TEST_F(TestRecords, MCDCRowsOfATest) {
  CoverageModel m;
  auto* source = new CMvSourceFile(SPathName(u"/src/a.c"), 0, u"", 10);
  m.project.LinkSourceFile(source);
  m.function->LinkSourceFile(source);
  // One true and two false vectors make three static vectors. Only the first is produced by t,
  // hence 1 covered out of 3, or 33.3 percent.
  CMvDecision* d = m.Decision({u"11"}, {u"0-", u"10"});
  CMvTest* t = m.Test(u"t");
  CMvTest* idle = m.Test(u"idle");
  Produced(t, Vectors(d)[0]);
  d->CalcNewNbKeptVectors();
  // The minimum is set by hand to the static count, 3, which is the value expected back in the
  // minimum column.
  m.function->SetMinMCDC(m.function->GetStaticVectorsCount());

  SVector<float> coverage;
  SVector<int> covered, minimum;
  SVector<SString> names;
  t->GetComponentsMCDC(&m.project, coverage, covered, minimum, names);
  ASSERT_EQ(coverage.size(), 1u);
  EXPECT_NEAR(coverage[0], 100.0f / 3, 1e-4);
  EXPECT_EQ(covered, (SVector<int>{1}));
  EXPECT_EQ(minimum, (SVector<int>{3}));
  EXPECT_EQ(U8(names[0]), "f");
  // The lists are passed on uncleared; after asking for a test that produced nothing there must
  // still be one row.
  idle->GetComponentsMCDC(&m.project, coverage, covered, minimum, names);
  EXPECT_EQ(coverage.size(), 1u);
}

}  // namespace
