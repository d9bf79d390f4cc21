// Function components: the statement slots, callers and callees, DDP and MC/DC figures per
// test, and the searches the control-graph loaders use.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "coverage_fixture.h"
#include "model_test_util.h"
#include "mvdata/domain.h"
#include "mvdata/relation.h"
#include "mvdata/test_rows.h"
#include "nubbase/format.h"

using mrv::test::CoverageModel;
using mrv::test::Mapped;
using mrv::test::Produced;
using mrv::test::Vectors;

namespace {

std::string U8(const std::u16string& s) { return nub::ToUtf8(s); }

CMvFunction* NewFunction(const char16_t* name, CMvProject* project) {
  auto* f = new CMvFunction(u"function", 1, -1, -1, name, 0, u"", u"", 0, name);
  f->LinkProject(project);
  return f;
}

// Each number in ddps becomes a branch that starts at the new statement. With an empty list the
// statement has no branch at all, which the search for open control statements treats as a case of
// its own.
CMvStmtCtrl* Ctrl(CMvFctComponent* f, int line, std::vector<int> ddps, int kind = 301,
                  const char16_t* instruction = u"(x)") {
  auto* s = new CMvStmtCtrl(u":SI", line, -1, -1, kind, 0, instruction);
  f->LinkStatement(s);
  for (int n : ddps) (new CMvBranch(n))->LinkSrc(s);
  return s;
}

CMvStatement* Plain(CMvFctComponent* f, int line, int kind = 330) {
  auto* s = new CMvStatement(u":INST", line, -1, -1, kind, 0, u"x;");
  f->LinkStatement(s);
  return s;
}

using FctComponentLifecycle = mrv::test::DeletionLog;

// RemoveStatement empties a slot and does not close the gap: the count stays 3, s[2] keeps index 2
// and slot 1 reads as null. Walks, maps and neighbour searches pass over the empty slot, and a
// removed statement has no neighbours.
TEST_F(FctComponentLifecycle, StatementArrayKeepsSlots) {
  {
    CMvProject project;
    CMvFunction* f = NewFunction(u"f", &project);
    EXPECT_EQ(f->GetFirstStatementPosition(), nullptr);
    CMvStatement* s[3];
    for (int i = 0; i < 3; ++i) {
      s[i] = Plain(f, 10 + i);
      // The user data marks each object, so that the deletion log can tell below which ones were
      // deleted and how often.
      s[i]->SetUserData(static_cast<std::uintptr_t>(i + 1));
      EXPECT_EQ(s[i]->GetIndex(), i);
      EXPECT_EQ(s[i]->GetFctComponent(), f);
    }
    f->RemoveStatement(s[1]);
    EXPECT_EQ(f->GetStatementCount(), 3);
    EXPECT_EQ(f->GetStatementAt(1), nullptr);
    EXPECT_EQ(f->FindStatementIndex(s[1]), -1);
    EXPECT_EQ(f->FindStatementIndex(s[2]), 2);
    EXPECT_EQ(Mapped([&](auto cb, void* d) { return f->MapStatements(cb, d); }),
              (std::vector<CMvMapObject*>{s[0], s[2]}));
    std::vector<CMvStatement*> walked;
    for (MvPosition p = f->GetFirstStatementPosition(); p;)
      walked.push_back(f->GetNextStatement(p));
    EXPECT_EQ(walked, (std::vector<CMvStatement*>{s[0], s[2]}));
    EXPECT_EQ(f->FindNextStatement(s[0]), s[2]);
    EXPECT_EQ(f->FindPrevStatement(s[2]), s[0]);
    EXPECT_EQ(f->FindPrevStatement(s[0]), nullptr);
    EXPECT_EQ(f->FindNextStatement(s[1]), nullptr);
    // Once out of its slot the statement is no longer reached by deleting the function, so it is
    // detached and deleted here by hand.
    s[1]->UnsetFctComponent();
    delete s[1];
    CMvTest test(u"t");
    // No execution exists yet for this test, so GetStatementExec makes one. Deleting the function
    // must delete it once and take it out of the test's list, since the test lives on after the
    // function.
    f->GetStatementExec(&test)->SetUserData(9);
    delete f;
    EXPECT_EQ(Times(1), 1);
    EXPECT_EQ(Times(3), 1);
    EXPECT_EQ(Times(9), 1);
    EXPECT_EQ(test.GetStatementExecCount(), 0);
  }
}

TEST(FctComponents, CallersAndCallees) {
  CMvProject project;
  CMvFunction* f = NewFunction(u"f", &project);
  CMvFunction* g = NewFunction(u"g", &project);
  CMvFunction* h = NewFunction(u"h", &project);
  CMvFunction* k = NewFunction(u"k", &project);
  auto relate = [](CMvRelation* r, CMvComponent* from, CMvComponent* to) {
    r->LinkFrom(from);
    r->LinkTo(to);
  };
  (new CMvCall)->LinkFrom(f);  // no callee yet: neither counted nor numbered
  relate(new CMvCall, f, g);
  relate(new CMvUse, f, k);  // not a call: skipped
  relate(new CMvCall, f, h);
  relate(new CMvCall, k, f);

  // The names read from f's side: "calling" covers the functions f calls, "called" those that call
  // f. So g and h are at calling indexes 0 and 1, k is at called index 0, and f's use of k adds
  // nothing.
  EXPECT_EQ(f->GetCallingCount(), 2);
  EXPECT_EQ(f->GetCalledCount(), 1);
  EXPECT_EQ(f->GetCallingIndex(g), 0);
  EXPECT_EQ(f->GetCallingIndex(h), 1);
  EXPECT_EQ(f->GetCallingAt(0), g);
  EXPECT_EQ(f->GetCallingIndex(k), -1);
  EXPECT_EQ(f->GetCalledIndex(k), 0);
  EXPECT_EQ(f->GetCallingAt(1), h);
  EXPECT_EQ(f->GetCallingAt(2), nullptr);
  EXPECT_EQ(f->GetCallingAt(-1), nullptr);
  std::vector<CMvFctComponent*> callees;
  for (MvPosition p = f->GetFirstCallingPosition(); p;) callees.push_back(f->GetNextCalling(p));
  EXPECT_EQ(callees, (std::vector<CMvFctComponent*>{g, h}));
  MvPosition p = f->GetFirstCalledPosition();
  EXPECT_EQ(f->GetNextCalled(p), k);
  // The position is null after the last element, which is what ends the walking loops.
  EXPECT_EQ(p, nullptr);
  // Kind 48 maps the callees and kind 47 the callers, with the same filter and order as the walks
  // above.
  EXPECT_EQ(Mapped([&](auto cb, void* d) { return f->MapRef(48, cb, d); }),
            (std::vector<CMvMapObject*>{g, h}));
  EXPECT_EQ(Mapped([&](auto cb, void* d) { return f->MapRef(47, cb, d); }),
            (std::vector<CMvMapObject*>{k}));
  int seen = 0;
  // A non-zero value from the callback ends the mapping and becomes its result: the first callee
  // returns 0, the second 7.
  EXPECT_EQ(f->MapCallings(
                [](CMvMapObject*, void* n) { return ++*static_cast<int*>(n) == 2 ? 7 : 0; }, &seen),
            7);

  EXPECT_EQ(f->GetDomainCallingCount(), 2);  // no domain: the plain counts
  auto* domain = new CMvApiDomain(u"d", -1, -1, -1, false);
  domain->LinkProject(&project);
  domain->LinkComponent(f);
  domain->LinkComponent(g);
  // The domain holds f and g. Of f's two callees only g lies inside it, and its single caller k
  // lies outside, so the counts fall from 2 and 1 to 1 and 0.
  EXPECT_EQ(f->GetDomainCallingCount(), 1);
  EXPECT_EQ(f->GetDomainCalledCount(), 0);
  EXPECT_EQ(h->GetDomainCalledCount(), 0);  // outside the domain
  delete domain;
}

TEST(FctComponents, DDPCountLeavesAdaLoopsOutAndIsKept) {
  CoverageModel m;
  for (int i = 1; i <= 2; ++i) (new CMvBranch(i))->LinkSrc(m.statement);
  Ctrl(m.function, 5, {3}, 305, u"[loop]");
  // The loop statement of kind 305 is left out, so two of three branches count. The first call
  // fixes the figure, and a branch linked afterwards no longer changes it, so branches have to be
  // complete before anyone asks.
  EXPECT_EQ(m.function->GetDDPsCount(), 2);
  (new CMvBranch(4))->LinkSrc(m.statement);
  EXPECT_EQ(m.function->GetDDPsCount(), 2);
}

TEST(FctComponents, AFunctionWhoseOnlyBranchIsAnAdaLoop) {
  CoverageModel m;
  // The fixture's own statement is taken out so that the loop is the only control statement left.
  m.function->UnlinkStatement(m.statement);
  delete m.statement;
  Ctrl(m.function, 5, {1}, 305, u"(for I in 1..N loop)");
  CMvTest* t1 = m.Test(u"t1");
  CMvTest* t2 = m.Test(u"t2");
  m.function->GetStatementExec(t1);
  EXPECT_EQ(m.function->GetDDPsCount(), 0);
  // With no DDP to cover, the function's own figure is 0 while the rows below report 100, so the
  // two must not be used in place of each other.
  EXPECT_EQ(m.function->GetDDPCoverage(t1), 0.0);
  MvTestRows one;
  one.ReadDDP(*m.function);
  EXPECT_EQ(one.coverage, (SVector<float>{100.0f}));
  EXPECT_EQ(one.improvement, (SVector<float>{100.0f}));  // its only test
  m.function->GetStatementExec(t2);
  MvTestRows two;
  two.ReadDDP(*m.function);
  EXPECT_EQ(two.coverage, (SVector<float>{100.0f, 100.0f}));
  // With a second test, taking either one away leaves the other at 100 percent, so neither
  // improves anything.
  EXPECT_EQ(two.improvement, (SVector<float>{0.0f, 0.0f}));
}

TEST(FctComponents, DDPCoverageAndImprovementPerTest) {
  CoverageModel m;
  for (int i = 1; i <= 4; ++i) (new CMvBranch(i))->LinkSrc(m.statement);
  auto* other = new CMvDynamicFile;
  m.project.LinkDynamicFile(other);
  CMvTest* t1 = m.Test(u"t1");
  CMvTest* t2 = m.Test(u"t2");
  CMvTest* t3 = m.Test(u"t3", other);
  t1->comment = u"first";
  t2->execStatus = 4;
  m.function->GetStatementExec(t1)->AddDdpValueInPosition(0, 1);
  m.function->GetStatementExec(t1)->AddDdpValueInPosition(1, 3);
  m.function->GetStatementExec(t2)->AddDdpValueInPosition(0, 2);
  m.function->GetStatementExec(t3)->AddDdpValueInPosition(3, 1);  // another file's test

  EXPECT_EQ(m.function->GetExecutedDDPsCount(t1), 2);
  // Asking for one test's count also overwrites the figure stored in the component, so it must be
  // read before another test is asked about.
  EXPECT_EQ(m.function->GetExecDDP(), 2);  // kept as the component's figure
  EXPECT_EQ(m.function->GetExecutedDDPsCount(nullptr), 0);
  EXPECT_EQ(m.function->GetDDPCoverage(t1), 50.0);
  m.function->SetDDPCoverage(12.5f);
  // Without a test the stored figure is returned and nothing is calculated.
  EXPECT_EQ(m.function->GetDDPCoverage(nullptr), 12.5);
  // The number is a position counted from 0. Test t1 ran positions 0 and 1, so 1 is covered and 2
  // is not, and a position beyond the four DDPs counts as not covered.
  EXPECT_TRUE(m.function->GetDDPCovered(1, m.function->GetStatementExec(t1)));
  EXPECT_FALSE(m.function->GetDDPCovered(2, m.function->GetStatementExec(t1)));
  EXPECT_FALSE(m.function->GetDDPCovered(9, m.function->GetStatementExec(t1)));

  SVector<int> counts;
  SVector<CMvTest*> first;
  m.function->GetDDPImprovement(m.file, counts, first);
  // Each entry is the number of tests in this file that ran the DDP, not the number of runs: DDP 2
  // ran three times in t1 and gives 1. DDP 4 ran only in the other file's test and gives 0.
  EXPECT_EQ(counts, (SVector<int>{2, 1, 0, 0}));
  EXPECT_EQ(first, (SVector<CMvTest*>{t1, t1, nullptr, nullptr}));
  // An improvement is the share of DDPs that no other test ran. For t1 that is DDP 2, or 1 of 4;
  // DDP 1 is shared with t2, which therefore adds nothing, and t3 alone has DDP 4.
  EXPECT_EQ(m.function->GetDDPImprovement(t1), 25.0);
  EXPECT_EQ(m.function->GetDDPImprovement(t2), 0.0);
  EXPECT_EQ(m.function->GetDDPImprovement(t3), 25.0);

  MvTestRows rows;
  rows.ReadDDP(*m.function);
  EXPECT_EQ(rows.tests, (SVector<CMvTest*>{t1, t2, t3}));
  EXPECT_EQ(rows.coverage, (SVector<float>{50.0f, 25.0f, 25.0f}));
  EXPECT_EQ(rows.improvement, (SVector<float>{25.0f, 0.0f, 25.0f}));
  EXPECT_EQ(rows.statuses, (SVector<int>{0, 4, 0}));
  EXPECT_EQ(U8(rows.names[1]), "t2");
  EXPECT_EQ(U8(rows.descriptions[0]), "first");
}

TEST(FctComponents, MCDCRowsPerTest) {
  CoverageModel m;
  for (int i = 1; i <= 2; ++i) (new CMvBranch(i))->LinkSrc(m.statement);
  EXPECT_FALSE(m.function->HasMcdc());
  EXPECT_EQ(m.function->GetStaticVectorsCount(), 0);
  CMvDecision* d = m.Decision({u"11"}, {u"0-", u"10"}, 4);
  EXPECT_TRUE(m.function->HasMcdc());
  EXPECT_EQ(m.function->GetDecision(4), d);
  EXPECT_EQ(m.function->GetDecision(5), nullptr);
  auto* other = new CMvDynamicFile;
  m.project.LinkDynamicFile(other);
  std::vector<CMvTestVector*> v = Vectors(d);  // T, F1, F2
  CMvTest* t1 = m.Test(u"t1");
  CMvTest* t2 = m.Test(u"t2", other);
  CMvTest* t3 = m.Test(u"t3");
  Produced(t1, v[0]);
  Produced(t2, v[0]);
  Produced(t2, v[2]);
  m.function->GetStatementExec(t1)->AddDdpValueInPosition(0, 1);
  m.function->GetStatementExec(t2)->AddDdpValueInPosition(0, 1);
  m.function->GetStatementExec(t2)->AddDdpValueInPosition(1, 1);
  // This makes an execution without any counts, so t3 belongs to the function but covers nothing.
  m.function->GetStatementExec(t3);
  d->CalcNewNbKeptVectors();
  EXPECT_EQ(m.function->GetStaticVectorsCount(), 3);
  EXPECT_EQ(m.function->GetExecutedVectorsCount(t2), 2);
  m.function->SetExecMCDC(5);
  EXPECT_EQ(m.function->GetExecutedVectorsCount(nullptr), 5);

  MvTestRows unrated;
  unrated.ReadMCDC(*m.function);
  // Although t3 has an execution, it produced no vector and gets no MC/DC row.
  EXPECT_EQ(unrated.tests, (SVector<CMvTest*>{t1, t2}));
  EXPECT_EQ(unrated.coverage, (SVector<float>{0.0f, 0.0f}));  // no minimum yet: no share
  // The shares are taken of this minimum. With 3, t1's single vector gives one third and t2's two
  // vectors give two thirds; only the second vector of t2 is its own, so its improvement is one
  // third.
  m.function->SetMinMCDC(3);
  MvTestRows rows;
  rows.ReadMCDC(*m.function);
  ASSERT_EQ(rows.tests, (SVector<CMvTest*>{t1, t2}));
  EXPECT_NEAR(rows.coverage[0], 100.0 / 3, 1e-4);
  EXPECT_NEAR(rows.improvement[0], 0.0, 1e-6);  // T was produced by two tests
  EXPECT_NEAR(rows.coverage[1], 200.0 / 3, 1e-4);
  EXPECT_NEAR(rows.improvement[1], 100.0 / 3, 1e-4);
  EXPECT_NEAR(m.function->GetMCDCImprovement(t2), 100.0 / 3, 1e-4);
  EXPECT_EQ(m.function->GetMCDCImprovement(t3), 0.0);

  SVector<float> ddpCoverage, ddpImprovement, mcdcCoverage, mcdcImprovement;
  SVector<SString> names, descriptions;
  SVector<int> statuses;
  SVector<CMvTest*> tests;
  m.function->GetTestsDDPMCDC(names, ddpCoverage, ddpImprovement, mcdcCoverage, mcdcImprovement,
                              statuses, descriptions, tests);
  // Unlike the MC/DC rows, the combined list keeps t3 and fills its figures with zeros, so that
  // all columns have one entry per test.
  EXPECT_EQ(tests, (SVector<CMvTest*>{t1, t2, t3}));
  EXPECT_EQ(ddpCoverage, (SVector<float>{50.0f, 100.0f, 0.0f}));
  EXPECT_EQ(ddpImprovement, (SVector<float>{50.0f, 100.0f, 0.0f}));  // each file alone
  ASSERT_EQ(mcdcCoverage.size(), 3u);
  EXPECT_NEAR(mcdcCoverage[1], 200.0 / 3, 1e-4);
  EXPECT_EQ(mcdcCoverage[2], 0.0f);
  EXPECT_EQ(mcdcImprovement[2], 0.0f);
}

// Statements are given as "line:p" (plain), "line:c:ddp,ddp" (control) or "line:s:count"
// (sequence).
struct Graph {
  // The project comes before f because f's initialiser links the function into it.
  CMvProject project;
  CMvFunction* f = NewFunction(u"f", &project);
  std::vector<CMvStatement*> s;

  Graph(std::vector<std::string> lines, bool known) {
    if (known) {
      f->SetStart(100);
      f->SetLength(20);
    }
    for (const std::string& text : lines) {
      // std::stoi stops at the colon, so the whole text can be passed to get the leading line
      // number.
      const int line = std::stoi(text);
      const char what = text[text.find(':') + 1];
      if (what == 'p') {
        s.push_back(Plain(f, line));
      } else if (what == 's') {
        auto* seq = new CMvStmtSequence(u":SEQ", line, -1, -1, 331, 0, u"",
                                        std::stoi(text.substr(text.rfind(':') + 1)));
        f->LinkStatement(seq);
        s.push_back(seq);
      } else {
        std::vector<int> ddps;
        // For "5:c:1,2" the list starts at index 4. The first pass reads 1 and moves behind the
        // comma to index 6, the second reads 2 and, finding no comma, jumps to the end.
        for (std::size_t at = text.rfind(':') + 1; at < text.size();) {
          ddps.push_back(std::stoi(text.substr(at)));
          const std::size_t comma = text.find(',', at);
          at = comma == std::string::npos ? text.size() : comma + 1;
        }
        s.push_back(Ctrl(f, line, ddps));
      }
    }
  }
  int IndexOf(const CMvStatement* found) const { return found ? found->GetIndex() : -1; }
};

TEST(FctComponents, FindStatementAtLine) {
  struct Case {
    std::vector<std::string> statements;
    bool known;
    int line, numDDP, expected;
  };
  const Case cases[] = {
      {{"8:p", "10:p", "10:p"}, false, 10, 0, 1},
      {{"8:p", "10:p"}, false, 9, 0, 0},
      {{"8:p", "10:p"}, false, 12, 0, 1},
      {{"8:p"}, false, 7, 0, -1},
      {{"5:c:1,2", "9:p"}, false, 6, 2, 0},
      {{"5:c:1,2", "9:p"}, false, 6, 3, -1},
      {{"5:c:1,2", "9:p"}, false, 6, 0, -1},
      {{"5:c:2"}, false, 6, 1, -1},
      {{"5:c:2"}, true, 6, 1, 0},  // a known position also takes the next DDP number
      {{"3:p", "7:c:4"}, false, 5, 4, 1},
      {{"3:p", "7:c:4"}, true, 5, 4, 0},
      {{"3:p", "7:c:4"}, false, 5, 5, -1},
  };
  for (const Case& c : cases) {
    Graph g(c.statements, c.known);
    EXPECT_EQ(g.IndexOf(g.f->FindStatementAtLine(c.line, c.numDDP)), c.expected)
        << c.statements.size() << " statements, line " << c.line << ", DDP " << c.numDDP;
  }
}

TEST(FctComponents, FindStmtCtrlAtLine) {
  Graph g({"4:s:3", "9:p", "12:c:3"}, false);
  const std::tuple<int, int, int> cases[] = {{0, 0, -1}, {5, 0, 0},  {6, 0, 0},   {7, 0, -1},
                                             {9, 0, 1},  {12, 2, 2}, {12, 3, -1}, {4, 9, 0}};
  for (const auto& [line, numDDP, expected] : cases)
    EXPECT_EQ(g.IndexOf(g.f->FindStmtCtrlAtLine(line, numDDP)), expected) << line << " " << numDDP;
}

TEST(FctComponents, SearchesOfTheLoaders) {
  CMvProject project;
  CMvFunction* f = NewFunction(u"f", &project);
  CMvStmtCtrl* a = Ctrl(f, 1, {1, 2}, 310);
  CMvStmtCtrl* b = Ctrl(f, 2, {3}, 310);
  auto* until = new CMvStmtCtrl(u":UNTI", 3, -1, -1, 310, 7, u"(x)");
  f->LinkStatement(until);
  CMvStatement* c = Plain(f, 4, 303);
  CMvStatement* d = Plain(f, 5, 303);

  EXPECT_EQ(f->FindStatement(310, 3), b);
  // The kind has to match as well as the branch: b holds DDP 3 but is of kind 310.
  EXPECT_EQ(f->FindStatement(301, 3), nullptr);
  EXPECT_EQ(f->FindNumStatement(7), until);
  EXPECT_EQ(f->FindStatementException(0, 303), c);
  EXPECT_EQ(f->FindStatementException(4, 303), d);
  EXPECT_EQ(f->FindStatementException(5, 303), nullptr);

  // The branch source is the last open one; ":UNTI" is passed over for kind 310.
  EXPECT_EQ(f->FindBranchSource(310), b);
  // Closing takes the innermost open statement, here b, so the next search falls back to a. Nested
  // constructs are closed from the inside out in this way.
  f->CloseStmtCtrl(310);
  EXPECT_TRUE(b->IsClosed());
  EXPECT_EQ(f->FindBranchSource(310), a);
  EXPECT_EQ(f->FindLastCtrlStatement(310), b);  // the last whose flag is set
  EXPECT_EQ(f->FindLastCtrlStatement(301), nullptr);

  // Open statements of the kind are closed and renamed from the end; the first that has a
  // follower makes it the branch's destination.
  auto* branch = new CMvBranch(9);
  branch->LinkSrc(a);
  // The walk starts at d, which has nothing after it, and goes on to c, whose follower d becomes
  // the destination. Both are closed by then, so the second call below finds nothing open and
  // returns false.
  EXPECT_TRUE(f->FindLastStatement(303, branch, u"end"));
  EXPECT_TRUE(c->IsClosed());
  EXPECT_TRUE(d->IsClosed());
  EXPECT_EQ(U8(c->instruction), "end");
  EXPECT_EQ(U8(d->instruction), "end");
  EXPECT_EQ(branch->GetDestination(), d);
  EXPECT_FALSE(f->FindLastStatement(303, branch, nullptr));
}

TEST(FctComponents, LastControlStatementStillOpen) {
  struct Case {
    int predecessorKind;
    bool found;
  };
  // The branch of x leads to a statement whose predecessor has the given kind. After kinds 305,
  // 306 and 324 x no longer counts as open; after 330 it does.
  for (const Case& c : {Case{305, false}, Case{306, false}, Case{324, false}, Case{330, true}}) {
    CMvProject project;
    CMvFunction* f = NewFunction(u"f", &project);
    CMvStmtCtrl* x = Ctrl(f, 1, {1});
    Plain(f, 2, c.predecessorKind);
    CMvStatement* target = Plain(f, 3);
    MvPosition p = x->GetFirstDestinationBranchPosition();
    x->GetNextDestinationBranch(p)->LinkDestination(target);
    EXPECT_EQ(f->FindLastCtrlStatement(301, nullptr), c.found ? x : nullptr) << c.predecessorKind;
    // A control statement without branches is found whatever the predecessor kind was, and it is
    // taken before x because it comes later.
    CMvStmtCtrl* y = Ctrl(f, 4, {});  // no branch yet: open
    EXPECT_EQ(f->FindLastCtrlStatement(301, nullptr), y);
  }
}

}  // namespace
