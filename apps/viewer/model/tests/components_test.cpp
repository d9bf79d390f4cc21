/*
 * Tests the viewer's wrappers around results-model objects: coverage sets, metric tables, sorted
 * cursors, relations between components, and the condition texts built for a function's branches.
 * A wrapper is bound with SetMvComponent, or through the constructor for a test, and is then found
 * again from the object it wraps. On destruction it clears that link, so the tests destroy
 * wrappers before the results-model objects they wrap. Several tests delete objects by hand
 * because the order of deletion is what they check.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "mvdata/component.h"
#include "mvdata/domain.h"
#include "mvdata/metricbase.h"
#include "mvdata/project.h"
#include "mvdata/qualitymodel.h"
#include "mvdata/qualitymodelfile.h"
#include "mvdata/relation.h"
#include "mvdata/sourcefile.h"
#include "mvdata/statement.h"
#include "mvdata/test.h"
#include "mvviewer/components.h"
#include "mvviewer/quality.h"
#include "strings_env.h"

namespace {

// Numbers start at 1 and fill each word from its highest bit: number k sits in word (k - 1) / 32
// at bit 31 - (k - 1) % 32. So 33 is the top bit of word 1, 1 the top bit of word 0 and 32 its
// lowest bit. Set returns the mask it used, or 0 when the number is out of range.
TEST(CoverageSet, WordsAndBits) {
  CCoverageSet set(33);
  EXPECT_EQ(set.GetWordCount(), 2u);
  EXPECT_EQ(set.Set(33), 0x80000000u);
  EXPECT_EQ(set.GetWord(1), 0x80000000u);
  EXPECT_EQ(set.GetWord(0), 0u);
  EXPECT_EQ(set.Set(1), 0x80000000u);
  EXPECT_EQ(set.Set(32), 1u);
  EXPECT_EQ(set.GetWord(0), 0x80000001u);
  EXPECT_EQ(set.Count(), 3u);
  EXPECT_FLOAT_EQ(set.Percent(), 300.0f / 33.0f);
  // Numbers outside 1..size change nothing (a stale ".dyn" may name more paths than there are).
  EXPECT_EQ(set.Set(34), 0u);
  EXPECT_EQ(set.Set(0), 0u);
  EXPECT_FALSE(set.IsSet(34));
  EXPECT_EQ(set.Count(), 3u);
  set.Clear();
  EXPECT_EQ(set.Count(), 0u);
  EXPECT_FALSE(set.IsSet(33));

  const struct {
    unsigned size;
    std::size_t words;
  } sizes[] = {{0, 1}, {1, 1}, {32, 1}, {33, 2}, {64, 3}, {65, 3}};
  for (const auto& s : sizes) EXPECT_EQ(CCoverageSet(s.size).GetWordCount(), s.words) << s.size;
  // An empty set has to give 0 percent rather than divide by its size.
  EXPECT_EQ(CCoverageSet(0).Percent(), 0.0f);
  CCoverageSet full(4);
  for (unsigned k = 1; k <= 4; ++k) full.Set(k);
  EXPECT_EQ(full.Percent(), 100.0f);
}

// Valid indexes run from 0 to 59. Set and Add hand the index back even when they ignore it, so
// their result does not tell whether anything was stored; Get gives 0 for such an index.
TEST(MetricValueTable, IndexesOutsideTheTableAreIgnored) {
  CMetricValueTable table;
  EXPECT_EQ(table.Set(59, 2.5f), 59);
  EXPECT_EQ(table.Add(59, 1.0f), 59);
  EXPECT_EQ(table.Get(59), 3.5f);
  EXPECT_EQ(table.Get(0), 0.0f);
  for (int index : {-1, 60, 1000}) {
    EXPECT_EQ(table.Set(index, 7.0f), index);
    EXPECT_EQ(table.Add(index, 7.0f), index);
    EXPECT_EQ(table.Get(index), 0.0f);
  }
}

// The caller owns the returned function, while mv stays with whoever made it and has to outlive
// the wrapper.
CFunction* NewFunction(CMvFctComponent* mv) {
  auto* f = new CFunction;
  f->SetMvComponent(mv);
  return f;
}

TEST(ViewerComponents, CompareByName) {
  // The results-model objects are declared before their wrappers, so they are destroyed after
  // them. Comparison looks at names alone: a and a2 differ in their second argument and still
  // count as equal.
  CMvFunction a(u"function", 1, 0, 1, u"alpha", 0, u"", u"", 0, u"");
  CMvFunction a2(u"function", 2, 0, 1, u"alpha", 0, u"", u"", 0, u"");
  CMvFunction b(u"function", 3, 0, 1, u"beta", 0, u"", u"", 0, u"");
  std::unique_ptr<CFunction> fa(NewFunction(&a)), fa2(NewFunction(&a2)), fb(NewFunction(&b));
  EXPECT_TRUE(fa->IsEqual(fa2.get()));
  EXPECT_FALSE(fa->IsLess(fa2.get()));
  EXPECT_FALSE(fa->IsGreater(fa2.get()));
  EXPECT_TRUE(fa->IsLess(fb.get()));
  EXPECT_TRUE(fb->IsGreater(fa.get()));
  EXPECT_FALSE(fa->IsEqual(fb.get()));
  CFunction unbound;
  // A function without a results-model object still answers with a placeholder name.
  EXPECT_EQ(unbound.GetName(), L"xx");
  EXPECT_EQ(unbound.GetKind(), kComponentKindFunction);
  EXPECT_EQ(CClass().GetKind(), kComponentKindClass);
}

// Names sort ascending; equal names end up next to each other, in an order the partition decides.
TEST(ViewerComponents, QuicksortOfSnapshots) {
  const std::vector<std::vector<std::u16string>> tables = {
      {},
      {u"a"},
      {u"b", u"a"},
      {u"c", u"a", u"b", u"a", u"c"},
      {u"e", u"d", u"c", u"b", u"a"},
      {u"x", u"x", u"x"},
      {u"m", u"B", u"a", u"Z", u"b", u"m", u"a"},
  };
  for (const auto& names : tables) {
    // Declared before the wrappers in owned, so that it is destroyed after them.
    std::vector<std::unique_ptr<CMvFunction>> mv;
    std::vector<std::unique_ptr<CFunction>> owned;
    std::vector<CComponent*> list;
    for (const auto& n : names) {
      mv.push_back(
          std::make_unique<CMvFunction>(u"function", 1, 0, 1, n.c_str(), 0, u"", u"", 0, u""));
      owned.emplace_back(NewFunction(mv.back().get()));
      list.push_back(owned.back().get());
    }
    CSortedListCursor<CComponent> cursor(list);
    std::vector<std::u16string> expected = names;
    // This sorts by code unit, so capitals come before small letters: the last table gives B, Z,
    // a, a, b, m, m. The cursor has to agree.
    std::sort(expected.begin(), expected.end());
    std::vector<std::u16string> got;
    while (cursor.HasNext()) got.push_back(mvviewer::ToModel(cursor.Next()->GetName()));
    // Names are compared, not pointers, since the order among components of equal name is not
    // fixed.
    EXPECT_EQ(got, expected);
    EXPECT_EQ(cursor.Count(), static_cast<int>(names.size()));
    for (CComponent* c : list) EXPECT_TRUE(cursor.Contains(c));
    EXPECT_EQ(cursor.Next(), nullptr);
    cursor.Reset();
    // After Reset the cursor starts again from the first element, so only an empty list has
    // nothing next.
    EXPECT_EQ(cursor.HasNext(), !names.empty());
  }
}

TEST(ViewerComponents, RelationsAndTheirEnds) {
  CMvFunction mvCaller(u"function", 1, 0, 1, u"caller", 0, u"", u"", 0, u"");
  CMvFunction mvCallee(u"function", 2, 0, 1, u"callee", 0, u"", u"", 0, u"");
  // Plain pointers, because the caller has to be deleted before the callee further down.
  auto* caller = NewFunction(&mvCaller);
  auto* callee = NewFunction(&mvCallee);
  EXPECT_EQ(GetViewerComponent(&mvCaller), caller);
  EXPECT_EQ(GetViewerComponent(nullptr), nullptr);

  auto* known = new CCallRelation;
  // The outgoing side owns a relation; the incoming side only refers to it. Adding it to both
  // lists is what gives it both an upper and a lower end.
  caller->AddOutgoingRelation(known);
  callee->AddIncomingRelation(known);
  auto* outside = new CCallRelation;  // the callee is not in the project
  caller->AddOutgoingRelation(outside);
  EXPECT_EQ(known->GetUpper(), caller);
  EXPECT_EQ(known->GetLower(), callee);
  EXPECT_FALSE(known->IsUse());
  EXPECT_FALSE(known->IsInheritance());
  EXPECT_TRUE(CUseRelation().IsUse());
  EXPECT_TRUE(CInheritanceRelation().IsInheritance());

  std::unique_ptr<CIterator<CComponent*>> lower(caller->NewLowerComponentIterator());
  // Both calls are counted, though the second has no lower component. A null from Next therefore
  // need not mark the end; HasNext tells that.
  EXPECT_EQ(lower->Count(), 2);
  EXPECT_EQ(lower->Next(), callee);
  EXPECT_EQ(lower->Next(), nullptr);
  EXPECT_FALSE(lower->HasNext());
  std::unique_ptr<CIterator<CComponent*>> upper(callee->NewUpperComponentIterator());
  ASSERT_TRUE(upper->HasNext());
  EXPECT_EQ(upper->Next(), caller);

  // Call coverage is the caller's PPP at the call's place among its outgoing calls.
  caller->CreatePPPSet(2);
  EXPECT_EQ(outside->IsCovered(), 0);
  caller->SetPPPCovered(2);
  EXPECT_EQ(outside->IsCovered(), 1);
  EXPECT_EQ(known->IsCovered(), 0);
  EXPECT_EQ(CCallRelation().IsCovered(), 0);

  // The caller goes first: the callee forgets the relation it owned.
  delete caller;
  std::unique_ptr<CIterator<CComponentRelation*>> incoming(callee->NewIncomingRelationIterator());
  EXPECT_EQ(incoming->Count(), 0);
  // Had the word kept its value, a later lookup from mvCaller would give a pointer to the deleted
  // function.
  EXPECT_EQ(mvCaller.GetUserData(), 0u);
  delete callee;
}

// The caller owns the call, so deleting the callee must leave the relation alive and only empty
// its lower end.
TEST(ViewerComponents, CalleeDeletedBeforeItsCaller) {
  CFunction* caller = new CFunction;
  CFunction* callee = new CFunction;
  auto* call = new CCallRelation;
  caller->AddOutgoingRelation(call);
  callee->AddIncomingRelation(call);
  // This relation is in both lists of one component, so deleting the caller meets it twice but may
  // free it only once.
  auto* self = new CCallRelation;  // recursion
  caller->AddOutgoingRelation(self);
  caller->AddIncomingRelation(self);
  delete callee;
  EXPECT_EQ(call->GetLower(), nullptr);
  delete caller;  // ASan checks that nothing freed is touched
}

// Before a set is created, reads give false and writes are dropped, so callers need not check for
// one.
TEST(ViewerComponents, DDPAndPPPSets) {
  CFunction f;
  EXPECT_FALSE(f.IsDDPCovered(1));  // no set yet
  f.SetDDPCovered(1);
  EXPECT_EQ(f.GetDDPCount(), 0u);
  f.CreateDDPSet(3);
  f.CreatePPPSet(1);
  f.SetDDPCovered(3);
  f.SetDDPCovered(4);  // beyond the set: ignored
  f.SetPPPCovered(1);
  EXPECT_TRUE(f.IsDDPCovered(3));
  EXPECT_FALSE(f.IsDDPCovered(4));
  EXPECT_TRUE(f.IsPPPCovered(1));
  // The count is the size the set was created with, not the number covered: 3 here, though neither
  // the write before creation nor the one beyond the end added anything.
  EXPECT_EQ(f.GetDDPCount(), 3u);
  EXPECT_EQ(f.GetPPPCount(), 1u);
  f.ClearCoverage();
  EXPECT_FALSE(f.IsDDPCovered(3));
  EXPECT_FALSE(f.IsPPPCovered(1));
}

// The member's first relation is a call and its second the child relation, so the lookup must
// choose by the kind of relation and not take the first. The free function has only the incoming
// call and so no class. An external member reports no class even though its relation still exists.
TEST(ViewerComponents, OwnerClassThroughTheChildRelation) {
  auto* cls = new CMvClass(u"class", 1, 0, 1, u"K", 0, u"", u"", u"", 0);
  auto* other = new CMvFunction(u"function", 1, 0, 1, u"free", 0, u"", u"", 0, u"");
  auto* member = new CMvMethod(u"method", 2, 0, 1, u"K::m", 0, u"", u"", 0, u"", 12);
  auto* call = new CMvCall;
  call->LinkFrom(member);
  call->LinkTo(other);
  auto* child = new CMvChild;
  child->LinkFrom(member);
  child->LinkTo(cls);
  auto viewerClass = std::make_unique<CClass>();
  viewerClass->SetMvComponent(cls);
  std::unique_ptr<CFunction> viewerMember(NewFunction(member));
  std::unique_ptr<CFunction> viewerOther(NewFunction(other));
  EXPECT_EQ(viewerMember->GetOwnerClass(), viewerClass.get());
  EXPECT_EQ(viewerOther->GetOwnerClass(), nullptr);
  viewerMember->SetExternal(1);
  EXPECT_EQ(viewerMember->GetOwnerClass(), nullptr);
  // Viewer objects go before the results model's.
  viewerMember.reset();
  viewerOther.reset();
  viewerClass.reset();
  delete member;  // its relations go with it
  delete other;
  delete cls;
}

TEST(ViewerComponents, TestsAreFoundThroughTheResultsModelTest) {
  CMvTest mv(u"t1", u"comment", false, u"2024-01-02", u"", u"", 0);
  {
    // The inner scope ends the wrapper's life before mv's, so the check after it can see that the
    // link was cleared.
    CTest test(&mv, 3);
    EXPECT_EQ(GetViewerTest(&mv), &test);
    EXPECT_EQ(test.GetName(), L"t1");
    EXPECT_EQ(test.GetText(), L"2024-01-02");
    EXPECT_EQ(test.GetNumber(), 3);
  }
  EXPECT_EQ(mv.GetUserData(), 0u);
}

// A function of a project with a quality model, wrapped by the viewer.
class ViewerMetrics : public ::testing::Test {
 protected:
  // Builds the chain a metric lookup needs: a language from the metric base, a quality model
  // linked to that language and to a file of the project, and a function linked to project and
  // source file. The built-in metrics are set up from the finished model. The value table starts
  // with nothing written.
  ViewerMetrics() {
    auto* base = new CMvMetricBase;
    project.SetMetricBase(base);
    CMvLanguage* c = base->NewLanguage(u"1", u"C");
    project.SetLanguage(c);
    auto* file = new CMvQualityModelFile(SPathName(u"/q/quality.ref"), u"h");
    project.LinkQualityModelFile(file);
    model = new CMvQualityModel;
    model->LinkLanguage(c);
    file->LinkQualityModel(model);
    builtins.Init(model);
    function = new CMvFunction(u"function", 1, 0, 1, u"f", 0, u"", u"", 0, u"");
    project.LinkComponent(function);
    auto* source = new CMvSourceFile(SPathName(u"/q/a.c"), 0, u"", 0);
    project.LinkSourceFile(source);
    function->LinkSourceFile(source);
    function->InitQualityArrayValues();
    viewer = std::make_unique<CFunction>();
    viewer->SetMvComponent(function);
    viewer->SetValueTable(std::make_unique<CMetricValueTable>());
  }

  // Reads a metric that is expected to exist. If it has no value the test fails here with the
  // mnemonic, while the test itself goes on.
  float Value(const char16_t* mnemonic) {
    CMvMetric* metric = model->FindFunctionMetric(mnemonic);
    float v = -1;
    EXPECT_TRUE(CMvApiDomain::GlobalMetricValuePresent(function, metric, &v))
        << nub::ToUtf8(mnemonic);
    return v;
  }

  // Members are destroyed in reverse order, so viewer, the last one, goes while project is still
  // there.
  CMvProject project{SPathName(u"/q/p.prj")};
  CMvQualityModel* model;
  CBuiltinMetrics builtins;
  CMvFunction* function;
  std::unique_ptr<CFunction> viewer;
};

TEST_F(ViewerMetrics, ComputeMetricsFillsOnlyWhatTheResultsModelLacks) {
  CViewerQualityModel quality(model, builtins);
  // Written before ComputeMetrics runs, so the 5 in the table must not replace this 8.
  CMvApiDomain::SetGlobalMetricValue(function, model->FindFunctionMetric(u"N1"), 8.0f);
  CMetricValueTable* table = viewer->GetValueTable();
  table->Set(0, 11.0f);  // STMT: copied
  table->Set(2, 0.0f);   // N2: a written 0 is a value
  table->Set(4, 5.0f);   // N1: the results model has one
  table->Set(9, 3.0f);   // VG: not one of the copied metrics
  viewer->CreateDDPSet(4);
  viewer->SetDDPCovered(1);
  // A set of size 0 still gives PPP a defined value of 0, unlike a metric for which nothing was
  // supplied.
  viewer->CreatePPPSet(0);
  viewer->ComputeMetrics(quality);
  EXPECT_EQ(Value(u"STMT"), 11.0f);
  EXPECT_EQ(Value(u"N1"), 8.0f);
  EXPECT_EQ(Value(u"N2"), 0.0f);
  // Nothing wrote N_COM into the table: its 0 is no value and the metric stays undefined.
  EXPECT_FALSE(
      CMvApiDomain::GlobalMetricValuePresent(function, model->FindFunctionMetric(u"N_COM")));
  EXPECT_FALSE(CMvApiDomain::GlobalMetricValuePresent(function, model->FindFunctionMetric(u"VG")));
  // One of four DDPs is covered: 100 * 1 / 4 = 25.
  EXPECT_EQ(Value(u"DDP"), 25.0f);
  EXPECT_EQ(Value(u"PPP"), 0.0f);
  EXPECT_FALSE(CMvApiDomain::GlobalMetricValuePresent(function, model->FindFunctionMetric(u"IB")));
}

// One row of a function body. Rows are linked in order, so a row's place in the list is the index
// the edges use. The control flag selects the class to create.
struct Stmt {
  bool control;
  const char16_t* code;
  int kind;
  const char16_t* instruction;
};

// A branch from one row to another, by index from 0, with its DDP number, which counts from 1. The
// from row has to be a control statement.
struct Edge {
  int from, numDDP, to;
};

// BuildConditionTexts over small functions: statements by rows, branches by edges.
TEST(ConditionTexts, PerDDP) {
  // In the if with else, DDP 1 leaves the opening row, whose text is left empty; DDP 2 is the
  // first branch of the if and takes its condition; DDP 3 leads to row 3 and takes row 2, "x = 1".
  // Without an else both branches lead to row 1: the first still gets the condition, the second
  // the end marker's own text.
  const struct {
    std::vector<Stmt> statements;
    std::vector<Edge> edges;
    unsigned ddps;
    std::vector<std::string> texts;
  } cases[] = {
      // if with else: the first branch's condition is the if's, the second has the statement
      // before the else marker.
      {{{true, u":DEBUT", 303, u"f"},
        {true, u":SI", 304, u"\"a > 0\""},
        {false, u":", 315, u"\"x = 1\""},
        {true, u":SINON", 305, u"else"},
        {false, u":FISI", 306, u""}},
       {{0, 1, 1}, {1, 2, 2}, {1, 3, 3}},
       3,
       {"", "\"a > 0\"", "\"x = 1\""}},
      // if without else: the branch to the end marker takes the end marker.
      {{{true, u":SI", 304, u"\"b\""}, {false, u":FISI", 306, u"endif"}},
       {{0, 1, 1}, {0, 2, 1}},
       2,
       {"\"b\"", "endif"}},
      // repeat ... until: the negated condition.
      {{{true, u":UNTI", 310, u"\"done\""}, {false, u":", 315, u"\"y\""}},
       {{0, 1, 1}},
       1,
       {"not(\"done\")"}},
      // a switch: every branch takes the statement before its destination; a branch to the first
      // statement has no source; DDP numbers outside the function's count are left out.
      {{{true, u":CAS", 307, u"\"k\""},
        {false, u":", 308, u"\"case 1\""},
        {false, u":", 315, u"\"z\""}},
       {{0, 1, 2}, {0, 2, 0}, {0, 7, 1}},
       2,
       {"\"case 1\"", ""}},
  };
  for (const auto& c : cases) {
    CMvProject project;
    auto* mv = new CMvFunction(u"function", 1, -1, -1, u"f", 0, u"", u"", 0, u"f()");
    mv->LinkProject(&project);
    for (const Stmt& s : c.statements) {
      mv->LinkStatement(s.control ? new CMvStmtCtrl(s.code, 1, -1, -1, s.kind, 1, s.instruction)
                                  : new CMvStatement(s.code, 1, -1, -1, s.kind, 1, s.instruction));
    }
    // Edges come after all statements are linked, because they look up both ends by index.
    for (const Edge& e : c.edges) {
      auto* b = new CMvBranch(e.numDDP);
      // The cast is unchecked, so a from index naming a plain statement would be undefined
      // behaviour.
      b->LinkSrc(static_cast<CMvStmtCtrl*>(mv->GetStatementAt(e.from)));
      b->LinkDestination(mv->GetStatementAt(e.to));
    }
    CFunction f;
    f.SetMvComponent(mv);
    // The size of this set bounds the result: with 2 DDPs the switch gives two texts, and its edge
    // numbered 7 is dropped.
    f.CreateDDPSet(c.ddps);
    // Starts with an old entry to show that the call replaces the list and does not append to it.
    std::vector<std::wstring> texts = {L"stale"};
    EXPECT_EQ(BuildConditionTexts(&f, texts), 1);
    std::vector<std::string> got;
    for (const auto& t : texts) got.push_back(Utf8(t));
    EXPECT_EQ(got, c.texts);
    // An external function gives 0 even though its statements are still linked, and so does a null
    // function below.
    f.SetExternal(1);
    EXPECT_EQ(BuildConditionTexts(&f, texts), 0);
  }
  std::vector<std::wstring> texts;
  EXPECT_EQ(BuildConditionTexts(nullptr, texts), 0);
}

}  // namespace
