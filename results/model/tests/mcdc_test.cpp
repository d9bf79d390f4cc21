// Decisions: their chains of conditions, and the MC/DC reduction that keeps the vectors tests
// executed plus the fewest others that pair every condition.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "coverage_fixture.h"
#include "model_test_util.h"
#include "mvdata/metricbase.h"
#include "nubbase/format.h"

using mrv::test::CoverageModel;
using mrv::test::Produced;
using mrv::test::Vectors;

namespace {

// Exercises the decision model: which vectors the MC/DC reduction keeps, how dashes are narrowed,
// how condition chains count and delete themselves, and how runs are counted per test file. The
// reduction tests build a decision, link tests to some of its vectors, run CalcNewNbKeptVectors
// and then read the kept and executed marks it leaves. Expectations index vectors by their place
// in the decision, true ones before false ones, so the order of linking matters.
std::string U8(const std::u16string& s) { return nub::ToUtf8(s); }

// "k" for a kept vector, "." for one left out, in the decision's numbering (true ones first).
std::string KeptMap(const CMvDecision* d) {
  std::string out;
  for (const CMvTestVector* v : Vectors(d)) out += v->IsKept() ? 'k' : '.';
  return out;
}

TEST(Mcdc, WorkedExampleAAndB) {
  CoverageModel m;
  CMvDecision* d = m.Decision({u"11"}, {u"0-", u"10"});
  std::vector<CMvTestVector*> v = Vectors(d);  // T, F1, F2
  CMvTest* test = m.Test(u"t1");
  Produced(test, v[0]);

  // The result is the number of vectors newly kept, not the total, so the first call gives 3 and a
  // repeated call gives 0.
  EXPECT_EQ(d->CalcNewNbKeptVectors(), 3);
  EXPECT_EQ(d->GetKeptCount(), 3);
  EXPECT_EQ(d->GetExecutedCount(), 1);
  EXPECT_TRUE(v[0]->IsExec());
  EXPECT_FALSE(v[1]->IsExec());
  EXPECT_EQ(KeptMap(d), "kkk");
  // Narrowing made F1 concrete where T pairs it.
  EXPECT_EQ(U8(v[1]->GetMCDCVector()), "01");
  // F2 has no dash to narrow. It differs from T (11) in the second condition alone, as 01 does in
  // the first, so T serves both pairs.
  EXPECT_EQ(U8(v[2]->GetMCDCVector()), "10");
  EXPECT_EQ(U8(v[0]->GetMCDCVector()), "11");

  EXPECT_EQ(m.function->GetStaticVectorsCount(), 3);
  EXPECT_EQ(m.function->GetExecutedVectorsCount(test), 1);
  EXPECT_NEAR(m.function->GetMCDCCoverage(test), 100.0 / 3, 1e-9);

  // Nothing new ran: the kept count does not change.
  EXPECT_EQ(d->CalcNewNbKeptVectors(), 0);
  EXPECT_EQ(d->GetKeptCount(), 3);
}

TEST(Mcdc, Reductions) {
  struct Case {
    const char* name;
    std::vector<const char16_t*> trues, falses;
    std::vector<int> executed;  // vector numbers, true ones first
    const char* kept;
    int executedCount;
  };
  // In the fourth case 11 pairs with 01 for the first condition and with 10 for the second, which
  // leaves 00 without a purpose. The fifth case runs that same 00, and it is then kept although no
  // pair uses it.
  const Case cases[] = {
      {"and, nothing run", {u"11"}, {u"0-", u"10"}, {}, "kkk", 0},
      {"and, every vector run", {u"11"}, {u"0-", u"10"}, {0, 1, 2}, "kkk", 3},
      // Both pairs go through 00; the redundant evaluation of "and" is left out.
      {"or", {u"1-", u"01"}, {u"00"}, {}, "kkk", 0},
      {"and in full, 00 not needed", {u"11"}, {u"01", u"10", u"00"}, {}, "kkk.", 0},
      // An executed vector is always kept, needed or not.
      {"and in full, 00 run", {u"11"}, {u"01", u"10", u"00"}, {3}, "kkkk", 1},
      // Without a partner no condition is covered: only what ran stays.
      {"true vectors only", {u"1"}, {}, {}, ".", 0},
      {"true vectors only, run", {u"1"}, {}, {0}, "k", 1},
      {"empty vectors", {u""}, {u""}, {}, "..", 0},
      {"no vectors", {}, {}, {}, "", 0},
  };
  for (const Case& c : cases) {
    CoverageModel m;
    CMvDecision* d = m.Decision({}, {});
    // The decision takes over these raw vectors and deletes them with itself. All true ones are
    // linked before the false ones, matching the numbers used in the table.
    for (const char16_t* t : c.trues) d->LinkTestTrue(new CMvTestVectorTrue(t));
    for (const char16_t* f : c.falses) d->LinkTestFalse(new CMvTestVectorFalse(f));
    CMvTest* test = m.Test(u"t");
    std::vector<CMvTestVector*> v = Vectors(d);
    for (int k : c.executed) Produced(test, v[static_cast<std::size_t>(k)]);
    d->CalcNewNbKeptVectors();
    EXPECT_EQ(KeptMap(d), c.kept) << c.name;
    EXPECT_EQ(d->GetExecutedCount(), c.executedCount) << c.name;
    const std::string kept(c.kept);
    EXPECT_EQ(d->GetKeptCount(), std::count(kept.begin(), kept.end(), 'k')) << c.name;
  }
}

// With C-style reduction 00 would be dropped, since 11, 01 and 10 already cover both conditions.
// Under this language all four stay, though none has run.
TEST(Mcdc, AnAdaProjectKeepsEveryVector) {
  CoverageModel m;
  CMvLanguage ada(0, u"ADA");
  m.project.SetLanguage(&ada);
  CMvDecision* d = m.Decision({u"11"}, {u"0-", u"10", u"00"});
  EXPECT_EQ(d->CalcNewNbKeptVectors(), 4);
  EXPECT_EQ(KeptMap(d), "kkkk");
  EXPECT_EQ(d->GetExecutedCount(), 0);
}

// Only tests of the project's dynamic files count as having run a vector.
TEST(Mcdc, ATestOutsideTheProjectRunsNothing) {
  CoverageModel m;
  CMvDecision* d = m.Decision({u"11"}, {u"01", u"10", u"00"});
  CMvTest stray(u"stray");
  Produced(&stray, Vectors(d)[3]);
  d->CalcNewNbKeptVectors();
  EXPECT_EQ(KeptMap(d), "kkk.");
  EXPECT_EQ(d->GetExecutedCount(), 0);
  // Vector 3 is a false one because a single true vector precedes it, so the cast holds. The link
  // is taken off while both ends still exist: stray, declared after the model, is destroyed before
  // it.
  stray.UnlinkTestFalse(static_cast<CMvTestVectorFalse*>(Vectors(d)[3]));
}

TEST(Mcdc, NarrowingPicksTheVectorWithFewestDashes) {
  struct Case {
    const char* name;
    std::vector<const char16_t*> trues, falses;
    std::vector<int> used;
    int expected;  // vector number, -1 for none
  };
  // In the second case 00 has no dash while 1- and -1 have one each, so number 2 wins. In the last
  // case 00 is still unused, yet nothing is returned, because the only true vector is taken.
  const Case cases[] = {
      {"ties go to the earlier true vector", {u"1-", u"-1"}, {u"0-"}, {}, 0},
      {"a false vector with fewer dashes replaces it", {u"1-", u"-1"}, {u"00"}, {}, 2},
      {"a false vector is not taken after a concrete true one", {u"11"}, {u"00"}, {}, 0},
      {"none once every true vector is used", {u"11"}, {u"00"}, {0}, -1},
  };
  for (const Case& c : cases) {
    CoverageModel m;
    CMvDecision* d = m.Decision({}, {});
    for (const char16_t* t : c.trues) d->LinkTestTrue(new CMvTestVectorTrue(t));
    for (const char16_t* f : c.falses) d->LinkTestFalse(new CMvTestVectorFalse(f));
    // The pick is tested apart from the whole reduction, so this preparation is called by hand,
    // after every vector is linked and before the used marks are set.
    d->InitMcdc();
    std::vector<CMvTestVector*> v = Vectors(d);
    for (int k : c.used) v[static_cast<std::size_t>(k)]->SetUsed(true);
    // Picking has a side effect: the vector returned is already marked used, so a second call
    // would not start from the same state.
    CMvTestVector* taken = d->GetVectorDashMinim();
    EXPECT_EQ(taken, c.expected < 0 ? nullptr : v[static_cast<std::size_t>(c.expected)]) << c.name;
    if (taken) {
      EXPECT_TRUE(taken->IsUsed()) << c.name;
    }
  }
}

TEST(TestVectors, MatchingAreaAndCompatibility) {
  struct Case {
    const char16_t* working;
    const char16_t* other;
    const char* area;
    int compatible;
  };
  // A dash takes the other side's value, so 1-0 against 110 gives 110. A position where the two
  // conflict is left out: 1-0 against 000 loses its first place, giving 00 and no compatibility.
  // Where the other text is shorter, the rest of the working one stays, as in 1- against 1.
  const Case cases[] = {
      {u"1-0", u"110", "110", 1}, {u"1-0", u"100", "100", 1}, {u"1-0", u"000", "00", 0},
      {u"1-0", u"0-0", "-0", 0},  {u"", u"101", "", 1},       {u"1-", u"1", "1-", 1},
  };
  for (const Case& c : cases) {
    CMvTestVectorTrue v(c.working);
    // The working vector is assigned through the returned reference.
    v.GetMCDCVector() = c.working;
    const SString other(c.other);
    EXPECT_EQ(U8(v.GetMatchingArea(&other)), c.area) << U8(c.working) << " " << U8(c.other);
    EXPECT_EQ(v.CmpVec(&other), c.compatible) << U8(c.working) << " " << U8(c.other);
  }
}

// 'A and (B or C)': a chain of two decisions whose second stands for a sub-chain.
using DecisionLifecycle = mrv::test::DeletionLog;

TEST_F(DecisionLifecycle, ConditionChainAndItsDeletion) {
  auto* a = new CMvDecision(u"A", 1, -1, -1, 0, 1);
  auto* bc = new CMvDecision(u"(B or C)", 1, -1, -1, 0, 2);
  auto* b = new CMvDecision(u"B", 1, -1, -1, 0, 3);
  auto* c = new CMvDecision(u"C", 1, -1, -1, 0, 4);
  auto* andOp = new CMvBooleanOperator(0);
  auto* orOp = new CMvBooleanOperator(1);
  a->LinkNext(andOp);
  andOp->LinkNext(bc);
  bc->LinkDown(b);
  b->LinkNext(orOp);
  orOp->LinkNext(c);
  EXPECT_EQ(b->GetUp(), bc);
  EXPECT_EQ(bc->GetPrevious(), andOp);

  // A decision with a sub-chain counts as the conditions below it, not as one itself: A gives 1
  // and the second decision gives 2.
  EXPECT_EQ(a->condCount(), 3);
  EXPECT_EQ(bc->condCount(), 2);
  SVector<SString> conditions;
  a->GetConditions(conditions);
  ASSERT_EQ(conditions.size(), 3u);
  EXPECT_EQ(U8(conditions[0]), "A");
  EXPECT_EQ(U8(conditions[1]), "B");
  EXPECT_EQ(U8(conditions[2]), "C");

  std::uintptr_t id = 1;
  // Ids 1 to 6 follow this list's order and the vector gets 7, so a failure below names the object
  // by its id.
  for (CMvMapObject* o : std::vector<CMvMapObject*>{a, bc, b, c, andOp, orOp}) o->SetUserData(id++);
  auto* vector = new CMvTestVectorTrue(u"1-");
  vector->SetUserData(7);
  bc->LinkTestTrue(vector);
  delete a;  // the chain after it goes with it
  // Exactly one deletion each: zero would be a leak, two a double delete.
  for (std::uintptr_t i = 1; i <= 7; ++i) EXPECT_EQ(Times(i), 1) << i;
}

TEST(Decisions, DeletingAMiddleDecisionCutsTheChainCleanly) {
  auto* a = new CMvDecision(u"A", 1, -1, -1, 0, 1);
  auto* op = new CMvBooleanOperator(0);
  auto* b = new CMvDecision(u"B", 1, -1, -1, 0, 2);
  a->LinkNext(op);
  op->LinkNext(b);
  delete b;  // its operator goes with it
  EXPECT_EQ(a->GetNext(), nullptr);
  EXPECT_EQ(a->condCount(), 1);
  delete a;
}

TEST(Decisions, GainCountsTheTestsOfOneFilePerVector) {
  CoverageModel m;
  auto* other = new CMvDynamicFile;
  m.project.LinkDynamicFile(other);
  CMvDecision* d = m.Decision({u"11"}, {u"0-", u"10"});
  std::vector<CMvTestVector*> v = Vectors(d);
  CMvTest* t1 = m.Test(u"t1");
  CMvTest* t2 = m.Test(u"t2");
  CMvTest* elsewhere = m.Test(u"t3", other);
  Produced(t1, v[0]);
  Produced(t2, v[0]);
  Produced(t2, v[2]);
  Produced(elsewhere, v[1]);

  SVector<int> counts{9};  // entries already there move behind the decision's
  SVector<SVector<CMvTest*>> tests(1);
  // Only tests of m.file count. Vector 0 has t1 and t2, vector 1 was run just by the other file's
  // test, and vector 2 has t2, so 2 + 0 + 1 = 3, with t2 counted once for each vector it ran.
  EXPECT_EQ(d->GetMCDCGain(&m.project, m.file, &counts, &tests), 3);
  EXPECT_EQ(counts, (SVector<int>{2, 0, 1, 9}));
  EXPECT_EQ(tests[0], (SVector<CMvTest*>{t1, t2}));
  EXPECT_TRUE(tests[1].empty());
  EXPECT_EQ(tests[2], (SVector<CMvTest*>{t2}));
}

}  // namespace
