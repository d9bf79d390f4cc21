// Control-graph statements: branch order, the tested list, text helpers and who is deleted, once,
// and who is told.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "coverage_fixture.h"
#include "model_test_util.h"
#include "mvdata/callinstance.h"
#include "mvdata/relation.h"
#include "nubbase/format.h"

using mrv::test::CoverageModel;
using mrv::test::Produced;
using mrv::test::Vectors;

namespace {

// Model text is UTF-16 while most expected values here are plain char literals, so it is converted
// before it is compared or printed.
std::string U8(const std::u16string& s) { return nub::ToUtf8(s); }

// Each branch's numDDP is its place of addition (1, 2, ...); the result lists "numDDP:order" in
// list order.
std::string Order(const CMvStmtCtrl& s) {
  std::string out;
  // The position is both cursor and end test: GetNextDestinationBranch returns the branch at p and
  // moves p on, and p becomes null after the last one. Calling it twice in one pass would skip a
  // branch.
  for (MvPosition p = s.GetFirstDestinationBranchPosition(); p;) {
    const CMvBranch* b = s.GetNextDestinationBranch(p);
    out += (out.empty() ? "" : " ") + std::to_string(b->numDDP) + ":" +
           std::to_string(b->GetOrderIndex());
  }
  return out;
}

// The branches come in with a requested index, where -1 means "append". Order then shows both the
// list order and the indexes the source gave out.
TEST(Branches, OrderOfDestinationBranches) {
  struct Case {
    std::vector<int> orders;  // order index of each branch when added
    const char* expected;
  };
  // An explicit index inserts and pushes branches at or after it up by one, 0 included. It may
  // also lie beyond the end and leave a gap. In the last case the branches get 0, then 4, then 2;
  // inserting at 2 shifts the 4 to 5, which gives "1:0 3:2 2:5".
  const Case cases[] = {
      {{-1, -1, -1}, "1:0 2:1 3:2"},
      {{-1, -1, 1}, "1:0 3:1 2:2"},
      {{-1, -1, 0}, "3:0 1:1 2:2"},
      {{-1, 3}, "1:0 2:3"},
      {{5}, "1:5"},
      {{-1, 4, 2}, "1:0 3:2 2:5"},
  };
  for (const Case& c : cases) {
    CMvStmtCtrl s;
    int n = 0;
    for (int order : c.orders) {
      // There is no matching delete, because a control statement frees the branches still linked
      // to it when it goes, here at the end of each pass.
      auto* b = new CMvBranch(++n);
      // The index has to be set before LinkSrc, since linking is what reads it to pick the place
      // in the list.
      b->SetOrderIndex(order);
      b->LinkSrc(&s);
      EXPECT_EQ(b->GetSrc(), &s);
    }
    EXPECT_EQ(Order(s), c.expected);
    EXPECT_EQ(s.GetDestinationBranchCount(), static_cast<int>(c.orders.size()));
  }
}

TEST(Branches, RemovingABranchRenumbersTheLaterOnes) {
  CMvStmtCtrl s;
  // Declared after s, so it is destroyed first. The remaining branch then loses its destination
  // before s deletes it.
  CMvStatement target;
  CMvBranch* b[3];
  for (int i = 0; i < 3; ++i) {
    b[i] = new CMvBranch(i + 1);
    b[i]->LinkSrc(&s);
    b[i]->LinkDestination(&target);
  }
  EXPECT_EQ(s.FindNextBranch(b[0]), b[1]);
  EXPECT_EQ(s.FindNextBranch(b[2]), nullptr);
  // GetDestinationBranchAt reads without moving the position, while GetPrevDestinationBranch
  // returns the current branch and then steps back. That is why b[2] is seen twice before b[1]
  // appears.
  MvPosition last = s.GetLastDestinationBranchPosition();
  EXPECT_EQ(s.GetDestinationBranchAt(last), b[2]);
  EXPECT_EQ(s.GetPrevDestinationBranch(last), b[2]);
  EXPECT_EQ(s.GetPrevDestinationBranch(last), b[1]);

  // Unlinking takes the branch out of the source's list, and with it the source's duty to free it,
  // so the test deletes b[0] itself. The destination link is untouched until that delete, which
  // brings target from three source branches down to two.
  s.UnlinkDestinationBranch(b[0]);
  EXPECT_EQ(Order(s), "2:0 3:1");
  EXPECT_EQ(b[0]->GetSrc(), nullptr);
  EXPECT_EQ(b[0]->GetOrderIndex(), 0);  // the branch keeps its own index
  delete b[0];
  EXPECT_EQ(target.GetSrcBranchCount(), 2);

  delete b[1];  // a deleted branch leaves both ends, renumbering the source's list
  EXPECT_EQ(Order(s), "3:0");
  EXPECT_EQ(target.GetSrcBranchCount(), 1);
  std::vector<CMvMapObject*> mapped;
  // 22 is the number of the destination-branch end of a control statement, the same one the
  // EndsByNumber table uses. The walk must show the one branch left.
  EXPECT_EQ(s.MapRef(22, &mrv::test::Collect, &mapped), 0);
  EXPECT_EQ(mapped, (std::vector<CMvMapObject*>{b[2]}));
}

// Patterns and replacements are semicolon-separated lists paired by position. A missing or null
// replacement counts as empty text.
TEST(Statements, ConditionMultipleReplace) {
  struct Case {
    const char16_t* instruction;
    const char16_t* patterns;
    const char16_t* replacements;
    const char* expected;
  };
  // A pattern matches as a whole word: a letter after it ("ifx") or an underscore before it
  // ("x_if") blocks it. A match also swallows the character on either side, so "if(x)" becomes
  // "x)". In "a and b or c", " and " turns into "&&" and " or ", which has no partner, into
  // nothing, leaving "a&&bc". Blanks at the ends are trimmed even with an empty pattern list.
  const Case cases[] = {
      {u"if (a > b) then", u"if;then", u"", "(a > b)"},
      {u"ifx > 0", u"if", nullptr, "ifx > 0"},
      {u"x_if", u"if", nullptr, "x_if"},
      {u"if(x)", u"if", nullptr, "x)"},
      {u"while (x) loop", u"while;loop", u"", "(x)"},
      {u"a and b or c", u"and;or", u"&&", "a&&bc"},
      {u"if if if", u"if", u"", ""},
      {u"   ", u"if", u"", ""},
      {u"  (x)  ", u"", u"", "(x)"},
      // More than ten patterns, longer than nineteen characters.
      {u"x averyveryverylongconditionname y",
       u"a;b;c;d;e;f;g;h;i;j;k;averyveryverylongconditionname", u";;;;;;;;;;;<=>", "x<=>y"},
  };
  for (const Case& c : cases) {
    CMvStatement s(u":SI", 1, 0, 0, 301, 1, c.instruction);
    EXPECT_EQ(U8(s.ConditionMultipleReplace(c.patterns, c.replacements)), c.expected)
        << U8(c.instruction);
    // The replaced text exists only as the return value, so the same statement can be asked again
    // with other patterns.
    EXPECT_EQ(U8(s.instruction), U8(c.instruction));  // the statement keeps its text
  }
}

TEST(Statements, AdaLoops) {
  // The cases pin down where the word must stand: right before the closing bracket. A blank in
  // between, "loop" without brackets, or "loop" as the start of a longer name all give 0.
  const std::pair<const char16_t*, int> cases[] = {
      {u"[loop]", 1}, {u"(for I in 1..N loop)", 1}, {u"(loop_count := 0)", 0}, {u"", 0},
      {u"loop", 0},   {u"(while x loop )", 0},
  };
  for (const auto& [instruction, expected] : cases) {
    CMvStmtCtrl s(u":POUR", 1, 0, 0, 305, 1, instruction);
    EXPECT_EQ(s.IsAdaLoop(), expected) << U8(instruction);
  }
}

TEST(Statements, LabelsAndSuccessors) {
  CMvStatement s;
  s.AddLabel(u"L1");
  // A null label is stored as an empty one, which is why LabelPresent(u"") answers 1 below.
  // Duplicates are kept too, hence three labels.
  s.AddLabel(nullptr);
  s.AddLabel(u"L1");
  EXPECT_EQ(s.GetLabels().size(), 3u);
  EXPECT_EQ(s.LabelPresent(u"L1"), 1);
  EXPECT_EQ(s.LabelPresent(u""), 1);
  EXPECT_EQ(s.LabelPresent(u"L2"), 0);

  // The return value is the index of the new entry. Adding 4 again makes a second entry at 2
  // instead of reusing 0, and FindSuccesor reports the first match, or -1 if there is none.
  EXPECT_EQ(s.AddSuccesor(4), 0);
  EXPECT_EQ(s.AddSuccesor(7), 1);
  EXPECT_EQ(s.AddSuccesor(4), 2);
  EXPECT_EQ(s.GetSuccesor(1), 7);
  EXPECT_EQ(s.FindSuccesor(4), 0);
  EXPECT_EQ(s.FindSuccesor(5), -1);
}

TEST(Statements, TestedListOfAControlStatement) {
  CoverageModel m;
  for (int i = 1; i <= 2; ++i) (new CMvBranch(i))->LinkSrc(m.statement);
  CMvTest* first = m.Test(u"takes the first branch");
  CMvTest* second = m.Test(u"takes the second branch");
  CMvTest* vectorOnly = m.Test(u"only produced a vector");
  // Positions in the record count from 0 while numDDP counts from 1, so position 0 belongs to
  // branch 1 and position 1 to branch 2. For the control statement itself a hit on the first
  // branch counts; the second test reached branch 2 alone and must stay off the list.
  m.function->GetStatementExec(first)->AddDdpValueInPosition(0, 3);
  m.function->GetStatementExec(second)->AddDdpValueInPosition(1, 1);
  CMvDecision* d = m.Decision({u"1"}, {u"0"});
  Produced(vectorOnly, Vectors(d)[1]);
  // This test now qualifies twice, by its record and by a vector, yet must be listed once. It also
  // comes ahead of vectorOnly, although that one produced its vector earlier.
  Produced(first, Vectors(d)[0]);

  auto listed =
      mrv::test::Mapped([&](auto cb, void* data) { return m.statement->MapTesteds(cb, data); });
  EXPECT_EQ(listed, (std::vector<CMvMapObject*>{first, vectorOnly}));
  EXPECT_TRUE(m.statement->TestedPresent(first));
  EXPECT_FALSE(m.statement->TestedPresent(second));
  // End 46 is the tested list reached by number. Collect appends to the vector, which still holds
  // the two tests from before, so two more make four.
  EXPECT_EQ(m.statement->MapRef(46, &mrv::test::Collect, &listed), 0);
  EXPECT_EQ(listed.size(), 4u);
}

// A plain statement is reached in two ways: through a branch that leads to it, or through a call
// made on its line. One test is set up for each way and one for neither.
TEST(Statements, TestedListOfAPlainStatement) {
  CoverageModel m;
  auto* callee = new CMvFunction(u"function", 1, -1, -1, u"g", 0, u"", u"", 0, u"g()");
  callee->LinkProject(&m.project);
  auto* call = new CMvCall;
  call->LinkFrom(m.function);
  call->LinkTo(callee);
  auto* plain = new CMvStatement(u":INST", 5, -1, -1, 330, 2, u"g();");
  m.function->LinkStatement(plain);
  // This branch has numDDP 2, so its hits are read at position 1 of a test's record. Branch 1 has
  // no destination and serves the test that must not count.
  auto* branch = new CMvBranch(2);
  branch->LinkSrc(m.statement);
  branch->LinkDestination(plain);
  (new CMvBranch(1))->LinkSrc(m.statement);
  auto* site = new CMvCallInstance(m.function->GetNextCallNumber(), 5);
  site->LinkCall(call);
  site->LinkStatement(plain);

  CMvTest* byBranch = m.Test(u"by branch");
  CMvTest* byCall = m.Test(u"by call");
  CMvTest* neither = m.Test(u"neither");
  m.function->GetStatementExec(byBranch)->AddDdpValueInPosition(1, 1);
  m.function->GetStatementExec(byCall)->AddCallValueInPosition(0, 2);
  m.function->GetStatementExec(neither)->AddDdpValueInPosition(0, 1);  // the other branch

  EXPECT_EQ(plain->GetTestedCount(), 2);
  EXPECT_TRUE(plain->TestedPresent(byBranch));
  EXPECT_TRUE(plain->TestedPresent(byCall));
  EXPECT_FALSE(plain->TestedPresent(neither));

  // A call site on another line than its statement does not count.
  site->line = 6;
  auto* other = new CMvStatement(u":INST", 5, -1, -1, 330, 3, u"g();");
  m.function->LinkStatement(other);
  site->LinkStatement(other);
  EXPECT_EQ(other->GetTestedCount(), 0);
}

TEST(Statements, AnUnreachedStatementRebuildsItsTestedListOnEachCall) {
  CoverageModel m;
  (new CMvBranch(1))->LinkSrc(m.statement);
  // Asking here matters: the empty answer must not be remembered, or the test added next would
  // never show up.
  EXPECT_EQ(m.statement->GetTestedCount(), 0);
  CMvTest* late = m.Test(u"late");
  m.function->GetStatementExec(late)->AddDdpValueInPosition(0, 1);
  EXPECT_EQ(m.statement->GetTestedCount(), 1);
  // Once filled, the list is kept.
  CMvTest* later = m.Test(u"later");
  m.function->GetStatementExec(later)->AddDdpValueInPosition(0, 1);
  // The later test has the same kind of hit but is not picked up, so records have to be complete
  // before the first query that finds something.
  EXPECT_EQ(m.statement->GetTestedCount(), 1);
}

// A test that leaves (deleted, or reset) is not held by the lists that named it.
TEST(Statements, TestedListsLetGoOfTestsThatLeave) {
  CoverageModel m;
  (new CMvBranch(1))->LinkSrc(m.statement);
  CMvDecision* d = m.Decision({u"1"}, {u"0"});
  CMvTest* byRecord = m.Test(u"by record");
  CMvTest* byVector = m.Test(u"by vector");
  CMvTest* stays = m.Test(u"stays");
  m.function->GetStatementExec(byRecord)->AddDdpValueInPosition(0, 1);
  m.function->GetStatementExec(stays)->AddDdpValueInPosition(0, 1);
  Produced(byVector, Vectors(d)[0]);
  // Two tests come in by their records and one by a vector, so both kinds of link are covered as
  // the tests leave.
  EXPECT_EQ(m.statement->GetTestedCount(), 3);

  delete byRecord;
  EXPECT_EQ(m.statement->GetTestedCount(), 2);
  // The pointer is dead by now and serves merely as an address to look for; it must not be
  // followed.
  EXPECT_FALSE(m.statement->TestedPresent(byRecord));
  // Reset takes the test off the list while the object lives on. The delete that follows must then
  // cope with a test that is no longer listed.
  byVector->Reset();
  EXPECT_EQ(m.statement->GetTestedCount(), 1);
  delete byVector;
  auto listed =
      mrv::test::Mapped([&](auto cb, void* data) { return m.statement->MapTesteds(cb, data); });
  EXPECT_EQ(listed, (std::vector<CMvMapObject*>{stays}));
}

// The same when what linked the test to the statement goes first: a vector, then a decision.
TEST(Statements, TestedListsLetGoOfVectorsAndDecisionsThatGo) {
  CoverageModel m;
  CMvDecision* first = m.Decision({u"1"}, {u"0"}, 1);
  CMvDecision* second = m.Decision({u"1"}, {u"0"}, 2);
  CMvTest* a = m.Test(u"a");
  CMvTest* b = m.Test(u"b");
  Produced(a, Vectors(first)[0]);
  Produced(b, Vectors(second)[1]);
  EXPECT_EQ(m.statement->GetTestedCount(), 2);

  // The vector was the one link between this test and the statement, so the test leaves the list
  // although it still exists. Deleting the test afterwards must find no stale entry.
  delete Vectors(first)[0];
  EXPECT_EQ(m.statement->GetTestedCount(), 1);
  delete a;
  EXPECT_FALSE(m.statement->TestedPresent(a));
  // A decision takes its vectors with it, so the second test loses its link the same way, one
  // level further up.
  delete second;
  EXPECT_EQ(m.statement->GetTestedCount(), 0);
  delete b;
  EXPECT_EQ(m.statement->GetTestedCount(), 0);
}

using StatementLifecycle = mrv::test::DeletionLog;

// A call instance is held by both its call and its statement, and whichever is deleted first frees
// it and removes it from the other. Tracked gives an object an id, and Times tells how often that
// id was deleted.
TEST_F(StatementLifecycle, CallInstancesAreDeletedOnceWhicheverOwnerGoesFirst) {
  for (bool callFirst : {true, false}) {
    // Both rounds use the ids 10 to 12, so the log has to be emptied or the second round would
    // count the deletions of the first.
    deleted().clear();
    auto* call = new CMvCall;
    auto* statement = new CMvStatement;
    for (int i = 0; i < 3; ++i) {
      auto* instance = Tracked(new CMvCallInstance(i + 1, 10), 10 + i);
      instance->LinkCall(call);
      instance->LinkStatement(statement);
    }
    EXPECT_EQ(statement->GetCallInstanceCount(), 3);
    if (callFirst) {
      delete call;
      // An empty list on the surviving owner shows that nothing is left for it to delete a second
      // time.
      EXPECT_EQ(statement->GetCallInstanceCount(), 0);
      delete statement;
    } else {
      delete statement;
      EXPECT_EQ(call->GetCallInstanceCount(), 0);
      delete call;
    }
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Times(10 + i), 1) << callFirst;
  }
}

TEST_F(StatementLifecycle, DeletingAStatementTellsEveryoneAndFreesWhatItOwns) {
  CMvFunction function;
  CMvStmtCtrl source;
  function.LinkStatement(&source);
  auto* statement = Tracked(new CMvStatement(u":SI", 3, 0, 0, 301, 2, u"x"), 1);
  function.LinkStatement(statement);
  auto* after = new CMvStatement;
  function.LinkStatement(after);
  auto* branch = Tracked(new CMvBranch(1), 2);
  branch->LinkSrc(&source);
  branch->LinkDestination(statement);
  CMvStmtJump jump(u"GOTO", 4, 0, 0, 320, 3, u"goto L", u"L", 0);
  jump.LinkDestination(statement);
  // The statement owns its decision, so the decision must go with it, unlike the branch and the
  // jump, which merely point at the statement and have their destination set to null.
  statement->LinkDecision(Tracked(new CMvDecision(u"x", 3, 0, 0, 0, 1), 3));

  delete statement;
  EXPECT_EQ(Times(1), 1);
  EXPECT_EQ(Times(3), 1);
  EXPECT_EQ(Times(2), 0);  // the branch is its source's
  EXPECT_EQ(branch->GetDestination(), nullptr);
  EXPECT_EQ(jump.GetDestination(), nullptr);
  // Slots do not close up after a deletion, so the statement behind the gap keeps index 2. Code
  // walking the slots must therefore expect null.
  EXPECT_EQ(function.GetStatementCount(), 3);  // the slot stays, empty
  EXPECT_EQ(function.GetStatementAt(1), nullptr);
  EXPECT_EQ(after->GetIndex(), 2);
  jump.ZeroRef();
  // The source statement lives on the stack, so it is taken out of the function, which would
  // otherwise have to treat it as one of its own.
  function.UnlinkStatement(&source);
}

TEST_F(StatementLifecycle, DeletingAControlStatementFreesItsBranchesAndLCSAJs) {
  CMvStatement target;
  auto* ctrl = Tracked(new CMvStmtCtrl, 1);
  for (int i = 0; i < 2; ++i) {
    auto* b = Tracked(new CMvBranch(i + 1), 10 + i);
    b->LinkSrc(ctrl);
    b->LinkDestination(&target);
  }
  auto* lcsaj = Tracked(new CMvLCSAJ, 20);
  // The same object starts and ends at this statement, yet it is counted once and must be deleted
  // once.
  lcsaj->LinkStart(ctrl);
  lcsaj->LinkEnd(ctrl);
  lcsaj->LinkJump(&target);
  EXPECT_EQ(ctrl->GetLCSAJCount(), 1);
  delete ctrl;
  EXPECT_EQ(Times(1), 1);
  EXPECT_EQ(Times(10), 1);
  EXPECT_EQ(Times(11), 1);
  EXPECT_EQ(Times(20), 1);
  // Deleting the branches also removes them from the statement they lead to, which outlives the
  // control statement.
  EXPECT_EQ(target.GetSrcBranchCount(), 0);
}

TEST(Statements, AStatementInAnothersPlaceTakesItsSourceBranches) {
  CMvFunction function;
  auto* ctrl = new CMvStmtCtrl;
  function.LinkStatement(ctrl);
  auto* old = new CMvStatement(u":FISI", 7, 1, 2, 303, 4, u"end if");
  function.LinkStatement(old);
  for (int i = 1; i <= 2; ++i) {
    auto* b = new CMvBranch(i);
    b->LinkSrc(ctrl);
    b->LinkDestination(old);
  }
  // Building a statement from another copies its code, line, kind, number, text and function, but
  // moves the source branches: the old one goes from two to none and each branch is pointed at the
  // new one. It is not given a slot, so the function still counts two statements.
  auto* split = new CMvStatement(old);
  EXPECT_EQ(U8(split->GetCode()), ":FISI");
  EXPECT_EQ(split->GetLine(), 7);
  EXPECT_EQ(split->kind, 303);
  EXPECT_EQ(split->num, 4);
  EXPECT_EQ(U8(split->instruction), "end if");
  EXPECT_EQ(split->GetFctComponent(), &function);
  EXPECT_EQ(function.GetStatementCount(), 2);  // not placed yet
  EXPECT_EQ(split->GetSrcBranchCount(), 2);
  EXPECT_EQ(old->GetSrcBranchCount(), 0);
  MvPosition p = ctrl->GetFirstDestinationBranchPosition();
  EXPECT_EQ(ctrl->GetNextDestinationBranch(p)->GetDestination(), split);

  ASSERT_TRUE(function.SetStatementAt(1, split));  // the split statement takes the old slot
  EXPECT_EQ(split->GetIndex(), 1);
  // Index 5 lies beyond the two slots, so the call is refused and the function does not take the
  // statement. Replacing it in slot 1 had already handed it back to the caller.
  EXPECT_FALSE(function.SetStatementAt(5, old));
  EXPECT_FALSE(function.StatementPresent(old));
  delete old;  // out of the slots, it is the caller's
  EXPECT_EQ(function.GetStatementAt(1), split);
}

}  // namespace

namespace {

TEST(CoverageKinds, EachObjectAnswersItsOwnClassNumber) {
  struct Case {
    int kind;
    // std::function lets lambdas returning different derived pointers share one table, since each
    // result converts to the base pointer.
    std::function<CMvMapObject*()> make;
  };
  const Case cases[] = {
      {9, [] { return new CMvBooleanOperator; }}, {10, [] { return new CMvBranch; }},
      {27, [] { return new CMvDecision; }},       {42, [] { return new CMvLCSAJ; }},
      {65, [] { return new CMvStatement; }},      {66, [] { return new CMvStatementExec; }},
      {68, [] { return new CMvStmtCtrl; }},       {69, [] { return new CMvStmtJump; }},
      {70, [] { return new CMvStmtSequence; }},   {71, [] { return new CMvTest; }},
      {72, [] { return new CMvTestVector; }},     {73, [] { return new CMvTestVectorFalse; }},
      {74, [] { return new CMvTestVectorTrue; }},
  };
  for (const Case& c : cases) {
    // The object is deleted through the base pointer, which relies on a virtual destructor in
    // CMvMapObject.
    std::unique_ptr<CMvMapObject> object(c.make());
    EXPECT_EQ(object->GetKind(), c.kind) << mvkind::kNames[c.kind];
    EXPECT_FALSE(object->UnresolveRef(c.kind));
  }
  CMvStatement plain;
  CMvStmtCtrl ctrl;
  CMvStmtJump jump;
  CMvStmtSequence sequence;
  // A plain statement answers no to all three questions, and each special kind answers yes to its
  // own alone, so callers can use them to choose a cast.
  EXPECT_FALSE(plain.IsStmtCtrl() || plain.IsStmtJump() || plain.IsStmtSequence());
  EXPECT_TRUE(ctrl.IsStmtCtrl() && !ctrl.IsStmtJump() && !ctrl.IsStmtSequence());
  EXPECT_TRUE(jump.IsStmtJump() && !jump.IsStmtCtrl() && !jump.IsStmtSequence());
  EXPECT_TRUE(sequence.IsStmtSequence() && !sequence.IsStmtCtrl() && !sequence.IsStmtJump());
}

// Scripts reach the ends by number: SetRef links both sides, MapRef walks the end, UnsetRef
// unlinks it.
TEST(CoverageKinds, EndsByNumber) {
  struct Case {
    int number;
    std::function<CMvMapObject*()> holder, target;
    int back;  // the number of the end at the target's side, 0 when one-way
  };
  auto statement = [] { return new CMvStatement; };
  auto ctrl = [] { return new CMvStmtCtrl; };
  auto branch = [] { return new CMvBranch(1); };
  auto decision = [] { return new CMvDecision; };
  auto op = [] { return new CMvBooleanOperator; };
  auto test = [] { return new CMvTest; };
  auto record = [] { return new CMvStatementExec; };
  auto function = [] { return new CMvFunction; };
  auto vTrue = [] { return new CMvTestVectorTrue(u"1"); };
  auto vFalse = [] { return new CMvTestVectorFalse(u"0"); };
  // Each row gives the end's number, its holder, its target and the number of the opposite end.
  // Two classes can be joined by more than one end: 173 and 171 both lead from a decision to an
  // operator. In 130 and 129 both sides are decisions, so the number alone tells the direction.
  const Case cases[] = {
      {14, statement, decision, 13},
      {23, statement, branch, 24},
      {37, statement, function, 38},
      {41, statement, [] { return new CMvStmtJump; }, 42},
      {165, statement, [] { return new CMvCallInstance; }, 166},
      {22, ctrl, branch, 21},
      {17, ctrl, [] { return new CMvLCSAJ; }, 18},
      {16, [] { return new CMvLCSAJ; }, statement, 0},
      {20, [] { return new CMvLCSAJ; }, ctrl, 0},
      {164, [] { return new CMvCallInstance; }, [] { return new CMvCall; }, 163},
      {116, decision, vTrue, 115},
      {120, decision, vFalse, 119},
      {130, decision, decision, 129},
      {173, decision, op, 174},
      {171, decision, op, 172},
      {114, test, vTrue, 113},
      {118, test, vFalse, 117},
      {169, test, record, 170},
      {167, function, record, 168},
  };
  for (const Case& c : cases) {
    CMvMapObject* holder = c.holder();
    CMvMapObject* target = c.target();
    holder->SetRef(target, c.number);
    EXPECT_EQ(mrv::test::Mapped([&](auto cb, void* d) { return holder->MapRef(c.number, cb, d); }),
              std::vector<CMvMapObject*>{target})
        << c.number;
    // SetRef was called on the holder alone, so finding the holder from the target proves that the
    // other side was linked as well. One-way ends have no number to ask.
    if (c.back) {
      EXPECT_EQ(mrv::test::Mapped([&](auto cb, void* d) { return target->MapRef(c.back, cb, d); }),
                std::vector<CMvMapObject*>{holder})
          << c.number;
    }
    // After this neither object holds the other, so each can be deleted separately below without
    // being freed twice.
    holder->UnsetRef(target, c.number);
    EXPECT_TRUE(mrv::test::Mapped([&](auto cb, void* d) {
                  return holder->MapRef(c.number, cb, d);
                }).empty())
        << c.number;
    // End 167 leads from a function to the same kind of record but merely unlinks it, so there the
    // target is still deleted here.
    if (c.number != 169) delete target;  // unlinking a test's record deleted it
    delete holder;
  }
}

}  // namespace
