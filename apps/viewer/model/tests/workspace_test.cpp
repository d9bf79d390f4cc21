/*
 * Exercises viewer workspaces (their elements, links, groups, metric values, messages and set
 * operations) and the requests that select from them. A typical test makes components through the
 * fixture, relates them, builds a workspace over them and then compares names, links and message
 * codes. Relations are made before the workspace reads the components, because it mirrors them as
 * links at that moment. Numbers come from the counters in the shared project object, so the order
 * in which components are made decides the numbers expected later. Message codes are compared as a
 * whole list, which also shows which operations drop older records and which add to them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "iterators.h"
#include "mvdata/component.h"
#include "mvdata/domain.h"
#include "mvdata/metricbase.h"
#include "mvdata/project.h"
#include "mvdata/qualitymodel.h"
#include "mvdata/qualitymodelfile.h"
#include "mvdata/relation.h"
#include "mvdata/sourcefile.h"
#include "mvdata/test.h"
#include "mvviewer/components.h"
#include "mvviewer/quality.h"
#include "mvviewer/request.h"
#include "mvviewer/sourcefiles.h"
#include "mvviewer/workspace.h"
#include "strings_env.h"
#include "workspace_fixture.h"

namespace {

using workspace_test::Workspaces;

// Keeps the order of the input, so comparing the result with a list of names checks the order as
// well as the content.
std::vector<std::wstring> Names(const std::vector<CDomainElement*>& elements) {
  std::vector<std::wstring> out;
  for (const CDomainElement* e : elements) out.push_back(e->GetName());
  return out;
}

std::vector<std::wstring> Names(const std::vector<CComponent*>& components) {
  std::vector<std::wstring> out;
  for (const CComponent* c : components) out.push_back(c->GetName());
  return out;
}

// Gives the codes in the order the workspace holds them, so a leftover record from an earlier step
// makes a comparison fail.
std::vector<int> Codes(const CWorkSpace& ws) {
  std::vector<int> out;
  for (const CErrorRecord& r : ws.GetMessages()) out.push_back(r.GetCode());
  return out;
}

// New numbers start above the project's counts, so a group or its links cannot take the number of
// a component or relation. Three named functions and 37 fillers make 40, hence 41 for the next
// element.
TEST_F(Workspaces, ConstructionMirrorsTheRelationsAndNumbersAfterTheProject) {
  CFunction* a = Function(u"a");
  CFunction* b = Function(u"b");
  CFunction* outside = Function(u"outside");
  Relate(a, b);
  Relate(a, outside);
  Relate(b, b);
  for (int i = 0; i < 37; ++i) Function(u"filler");
  // Replaces the 3 that Relate counted, so the next link number must be 12 + 1 = 13, whatever
  // number of links the workspace itself has.
  project.callCount = 12;
  auto ws = Over({a, b});
  EXPECT_EQ(ws->GetName(), L"UNTITLED");
  EXPECT_EQ(ws->GetComponentCount(), 2);
  EXPECT_EQ(ws->GetNextElementNumber(), 41);
  EXPECT_EQ(ws->GetNextLinkNumber(), 13);
  CDomainElement* ea = ws->ElementOfComponent(a);
  CDomainElement* eb = ws->ElementOfComponent(b);
  ASSERT_TRUE(ea && eb);
  EXPECT_EQ(ea->GetNumber(), 1);
  auto out = All(ea->NewOutgoingLinkIterator());
  ASSERT_EQ(out.size(), 1u);  // the call to the function outside the workspace has no link
  EXPECT_EQ(out[0]->GetTarget(), eb);
  // The link carries the number of the relation it mirrors, the first one made.
  EXPECT_EQ(out[0]->GetNumber(), 1);
  EXPECT_EQ(All(eb->NewIncomingLinkIterator()).size(), 2u);  // a's call and its own
  EXPECT_EQ(ws->GetDomain()->GetComponentCount(), 2);
  // The domain carries the address of its workspace as user data, so the workspace can be found
  // again from the domain.
  EXPECT_EQ(ws->GetDomain()->GetUserData(), reinterpret_cast<std::uintptr_t>(ws.get()));
  // The first and last positions agree when the separator occurs no more than once in the date.
  EXPECT_EQ(ws->GetCreationDate().find(L", "), ws->GetCreationDate().rfind(L", "));

  CDomainElement* group = GroupOf(*ws, {ea});
  EXPECT_EQ(group->GetNumber(), 41);
  EXPECT_EQ(ws->GetNextElementNumber(), 42);
  // With a inside the group, its call to b crosses the group's border, so the group gets a link of
  // its own, which takes the next free number.
  auto groupOut = All(group->NewOutgoingLinkIterator());
  ASSERT_EQ(groupOut.size(), 1u);
  EXPECT_EQ(groupOut[0]->GetNumber(), 13);
}

// A run is a series of changes with no metric value read in between. Ten additions count as one
// invalidation, the read that follows adds none, and the two removals after it form a second run,
// giving before + 2.
TEST_F(Workspaces, ARunOfChangesInvalidatesTheDomainOnce) {
  CFunction* first = Function(u"first");
  auto ws = Over({first});
  EXPECT_EQ(ws->GetDomain()->GetInvalidationCount(), 1);  // the construction's run
  CMetricItem* vg = quality->FindMetric(L"VG", kScopeBitFunction);
  ASSERT_NE(vg, nullptr);
  float value = 0;
  // Reading a value ends the run begun by the construction; without it the additions below would
  // belong to that run and the count would not rise.
  ws->GetMetricValue(first, vg, value);
  std::vector<CFunction*> added;
  for (int i = 0; i < 10; ++i) added.push_back(Function(u"f"));
  const int before = ws->GetDomain()->GetInvalidationCount();
  for (CFunction* f : added) ws->AddComponent(f);
  EXPECT_EQ(ws->GetDomain()->GetInvalidationCount(), before + 1);
  ws->GetMetricValue(added[0], vg, value);
  EXPECT_EQ(ws->GetDomain()->GetInvalidationCount(), before + 1);
  ws->RemoveComponent(added[1]);
  ws->RemoveComponent(added[2]);
  EXPECT_EQ(ws->GetDomain()->GetInvalidationCount(), before + 2);
}

// The counter in the project shows when a control graph is really built. The first request for a
// graph metric builds one; later requests, failed ones and those for the external function must
// leave the counter at 1.
TEST_F(Workspaces, GraphMetricsAreComputedOnceAndStored) {
  CFunction* f = Function(u"f");
  CFunction* external = Function(u"ext", nullptr, true);
  auto ws = Over({f, external});
  CMetricItem* ib = quality->FindMetricByIndex(kBuiltinIB);
  CMetricItem* stmt = quality->FindMetric(L"STMT", kScopeBitFunction);
  ASSERT_TRUE(ib && stmt);
  float value = 0;
  EXPECT_TRUE(ws->GetMetricValue(f, ib, value));
  EXPECT_EQ(value, kBuiltinIB + 0.5f);
  EXPECT_EQ(project.graphBuilds, 1);
  EXPECT_TRUE(ws->GetMetricValue(f, ib, value));
  EXPECT_EQ(value, kBuiltinIB + 0.5f);
  EXPECT_EQ(project.graphBuilds, 1);
  // A metric that no analyzer gave and the control graph does not give.
  EXPECT_FALSE(ws->GetMetricValue(f, stmt, value));
  // A failed request still writes the output, replacing the earlier value by the undefined one, so
  // a caller never keeps a stale number.
  EXPECT_EQ(value, CMvMetricBase::m_fUndefinedValue);
  EXPECT_FALSE(ws->GetMetricValue(external, ib, value));
  EXPECT_EQ(value, CMvMetricBase::m_fUndefinedValue);
  EXPECT_EQ(project.graphBuilds, 1);
  // PATH came with the set.
  CMetricItem* path = quality->FindMetric(L"PATH", kScopeBitFunction);
  ASSERT_NE(path, nullptr);
  EXPECT_TRUE(ws->GetMetricValue(f, path, value));
  // 13.5 is index 13 plus the 0.5 the project adds. With the counter still at 1, the value must
  // have been stored by the build that IB caused.
  EXPECT_EQ(value, 13.5f);
  EXPECT_EQ(project.graphBuilds, 1);
}

// Call-graph values belong to the workspace's graph around the function: never a control-graph
// 0, never kept as the function's own value.
TEST_F(Workspaces, CallGraphMetricsComeFromTheCallGraphSourceAndAreNotKept) {
  // Answers twice the index for 37 to 44, so the expected values name their metric: 74 is index 37
  // for NODES and 88 is index 44 for ENTROPY.
  struct Source : CCallGraphMetricSource {
    bool ComputeCallGraphMetrics(CWorkSpace&, const CComponent&,
                                 CMetricValueTable& table) override {
      ++asked;
      for (int index = 37; index <= 44; ++index) table.Set(index, static_cast<float>(index * 2));
      return true;
    }
    int asked = 0;
  } source;
  CFunction* f = Function(u"f");
  auto ws = Over({f});
  CMetricItem* nodes = quality->FindMetric(L"NODES", kScopeBitFunction);
  CMetricItem* entropy = quality->FindMetric(L"ENTROPY", kScopeBitFunction);
  ASSERT_TRUE(nodes && entropy);
  float value = 0;
  // With no source set the request fails and gives the undefined value instead of falling back on
  // the control graph.
  EXPECT_FALSE(ws->GetMetricValue(f, nodes, value));
  EXPECT_EQ(value, CMvMetricBase::m_fUndefinedValue);
  // The workspace gets a plain pointer. The source is declared before the workspace and therefore
  // outlives it.
  ws->SetCallGraphSource(&source);
  for (int round = 0; round < 2; ++round) {
    EXPECT_TRUE(ws->GetMetricValue(f, nodes, value));
    EXPECT_EQ(value, 74.0f);
    EXPECT_TRUE(ws->GetMetricValue(f, entropy, value));
    EXPECT_EQ(value, 88.0f);
  }
  // Two rounds of two metrics make four requests. Each answer fills the whole range, yet the
  // source is asked again every time, because nothing is kept between requests.
  EXPECT_EQ(source.asked, 4);
  EXPECT_EQ(project.graphBuilds, 0);
  // The values must not turn up as the function's own either, since another workspace may have a
  // different call graph around the same function.
  EXPECT_FALSE(IsGlobalMetricValuePresent(f, nodes));
  EXPECT_FALSE(IsGlobalMetricValuePresent(f, entropy));
}

// Neither function has a rank from a category: one is external and the other has no value that
// puts it in one. Both get ranks at the top end of int, so lower ranks compare before them.
TEST_F(Workspaces, RanksOfExternalComponentsAndOfThoseWithoutCategory) {
  auto* criterion = new CMvFunctionCriteria(u"size", u"", -1);
  criterion->LinkCriteriaCategory(new CMvCriteriaCategory(u"good", 10, 20, 2));
  model->LinkCriteria(criterion);
  CCriterionItem* item = quality->CriterionItemOf(criterion);
  CFunction* f = Function(u"f");
  CFunction* external = Function(u"ext", nullptr, true);
  auto ws = Over({f, external});
  // The largest int is for external components; a component without a category gets one less, so
  // the two cases stay distinct and the external one comes last.
  EXPECT_EQ(ws->GetCriteriaRank(external, item), 2147483647);
  EXPECT_EQ(ws->GetCriteriaRank(f, item), 2147483646);
  EXPECT_EQ(ws->GetCriteriaCategory(external, item), nullptr);
}

// Covers lookup by name and file next to three different orders over the same elements: sorted,
// leaves only, and the whole tree.
TEST_F(Workspaces, LookupsAndSortedTopElements) {
  CViewerSourceFile* file = SourceFile(L"/src/one.c");
  CFunction* b = Function(u"b", file);
  CFunction* a = Function(u"a", file);
  CFunction* ext = Function(u"0ext", nullptr, true);
  CFunction* c = Function(u"c", file);
  auto ws = Over({b, a, ext, c});
  CDomainElement* group = GroupOf(*ws, {ws->ElementOfComponent(c)});
  group->SetName(L"g");
  // By characters "0ext" would come first; it is last because external components follow the
  // others. The group g is sorted among the ordinary names.
  EXPECT_EQ(Names(All(ws->NewSortedElementIterator(1))),
            (std::vector<std::wstring>{L"a", L"b", L"g", L"0ext"}));
  // The file is given by its last path part: "one.c" matches the function's file /src/one.c. The
  // wrong file or a different letter case finds nothing.
  EXPECT_EQ(ws->FindElementByName(L"a", L"one.c"), ws->ElementOfComponent(a));
  EXPECT_EQ(ws->FindElementByName(L"a", L"two.c"), nullptr);
  EXPECT_EQ(ws->FindElementByName(L"A", L""), nullptr);
  EXPECT_EQ(ws->FindElementByName(L"g", L""), group);
  EXPECT_EQ(ws->FindElementByName(L"c", L"no file test in groups"), ws->ElementOfComponent(c));
  // c was moved into the group, which stands after the remaining top elements, so c becomes the
  // last leaf.
  EXPECT_EQ(Names(*ws->GetLeafElementList()),
            (std::vector<std::wstring>{L"b", L"a", L"0ext", L"c"}));
  // The tree gives a group before its members, hence g and then c.
  EXPECT_EQ(Names(All(ws->NewElementTreeIterator())),
            (std::vector<std::wstring>{L"b", L"a", L"0ext", L"g", L"c"}));
  EXPECT_EQ(ws->GetExternalComponentCount(), 1);
  auto empty = Over({});
  // An empty workspace answers with null instead of an empty list or iterator, so callers have to
  // test the pointer.
  EXPECT_EQ(empty->GetLeafElementList(), nullptr);
  EXPECT_EQ(empty->NewSortedLeafIterator(1, 0), nullptr);
}

// Only top elements can be grouped. A refused call must raise, leave its messages behind and keep
// the existing group as it was.
TEST_F(Workspaces, GroupingNonRootsLeavesNoGroup) {
  CFunction* a = Function(u"a");
  CFunction* b = Function(u"b");
  auto ws = Over({a, b});
  CDomainElement* ea = ws->ElementOfComponent(a);
  CDomainElement* eb = ws->ElementOfComponent(b);
  GroupOf(*ws, {ea, eb});
  // The exception is caught by hand because the code in its record is checked as well as its type.
  try {
    GroupOf(*ws, {ea, eb});
    FAIL() << "grouping non-roots must raise";
  } catch (const CMrvException& e) {
    EXPECT_EQ(e.GetRecord().GetCode(), 5501);
  }
  // Each element that is not at top level adds a 5015, and the 5501 that is also thrown comes
  // last.
  EXPECT_EQ(Codes(*ws), (std::vector<int>{5015, 5015, 5501}));
  // One record the iterator gave goes, once; the others stay in order.
  std::unique_ptr<CIterator<const CErrorRecord*>> messages(ws->NewMessageIterator());
  ASSERT_TRUE(messages->HasNext());
  messages->Next();
  const CErrorRecord* second = messages->Next();
  // Removal goes by the identity of the record. Both 5015 records have the same code, yet only one
  // leaves, and a record with that code made outside the workspace removes nothing.
  EXPECT_TRUE(ws->RemoveMessage(second));
  EXPECT_EQ(Codes(*ws), (std::vector<int>{5015, 5501}));
  const CErrorRecord elsewhere(CErrorRecord::kError, 5015, L"");
  EXPECT_FALSE(ws->RemoveMessage(&elsewhere));
  EXPECT_EQ(Codes(*ws), (std::vector<int>{5015, 5501}));
  EXPECT_EQ(All(ws->NewGroupIterator()).size(), 1u);
  EXPECT_EQ(ws->GetTopElementCount(), 1);
  CVectorIterator<CDomainElement*> none(std::vector<CDomainElement*>{});
  EXPECT_THROW(ws->Group(none), CMrvException);
  // Only 5500 is left: a new grouping drops the messages of the one before it.
  EXPECT_EQ(Codes(*ws), (std::vector<int>{5500}));
}

// Both calls from c enter the group, so they become one link that holds both relations. The call
// from a to b stays inside the group and gives it no link.
TEST_F(Workspaces, GroupingAggregatesCrossingLinksOnce) {
  CFunction* a = Function(u"a");
  CFunction* b = Function(u"b");
  CFunction* c = Function(u"c");
  CCallRelation* ca = Relate(c, a);
  CCallRelation* cb = Relate(c, b);
  Relate(a, b);
  auto ws = Over({a, b, c});
  CDomainElement* group = GroupOf(*ws, {ws->ElementOfComponent(a), ws->ElementOfComponent(b)});
  auto in = All(group->NewIncomingLinkIterator());
  ASSERT_EQ(in.size(), 1u);
  EXPECT_EQ(in[0]->GetSource(), ws->ElementOfComponent(c));
  EXPECT_EQ(All(in[0]->NewRelationIterator()), (std::vector<CComponentRelation*>{ca, cb}));
  EXPECT_TRUE(All(group->NewOutgoingLinkIterator()).empty());
  // The members keep their own links.
  EXPECT_EQ(All(ws->ElementOfComponent(a)->NewOutgoingLinkIterator()).size(), 1u);
  // Ungrouping puts a and b back beside c, which makes three top elements again.
  ws->Ungroup(group);
  EXPECT_EQ(ws->GetTopElementCount(), 3);
  EXPECT_FALSE(ws->HasGroups());
}

// A link between single classes keeps the kind of its relation, while the links of a class group
// count as inheritance links, even the one that stands for a use relation.
TEST_F(Workspaces, ClassGroupingLinksAreInheritanceLinks) {
  CClass* user = Class(u"User");
  CClass* used = Class(u"Used");
  CClass* base = Class(u"Base");
  Relate<CUseRelation>(user, used);
  Relate<CInheritanceRelation>(used, base);
  auto ws = Over({user, used, base}, kWorkspaceKindClass);
  CDomainElement* eUser = ws->ElementOfComponent(user);
  auto own = All(eUser->NewOutgoingLinkIterator());
  ASSERT_EQ(own.size(), 1u);
  EXPECT_TRUE(own[0]->IsUse());
  // A group of the middle class alone is enough to make both relations cross its border: the use
  // comes in from User and the inheritance goes out to Base.
  CDomainElement* group = GroupOf(*ws, {ws->ElementOfComponent(used)});
  auto links = All(group->NewIncomingLinkIterator());
  auto out = All(group->NewOutgoingLinkIterator());
  links.insert(links.end(), out.begin(), out.end());
  ASSERT_EQ(links.size(), 2u);
  for (CElementLink* link : links) {
    EXPECT_TRUE(link->IsInheritance());
    EXPECT_FALSE(link->IsUse());
  }
}

// The caller is grouped before its callee arrives, so the new element must be linked to the caller
// and also to the group around it.
TEST_F(Workspaces, AddingACalleeOfAGroupedCallerLinksTheGroupToo) {
  CFunction* caller = Function(u"caller");
  CFunction* callee = Function(u"callee");
  CCallRelation* call = Relate(caller, callee);
  auto ws = Over({caller});
  CDomainElement* group = GroupOf(*ws, {ws->ElementOfComponent(caller)});
  CDomainElement* added = ws->AddComponent(callee);
  std::vector<CDomainElement*> sources;
  for (CElementLink* link : All(added->NewIncomingLinkIterator())) {
    sources.push_back(link->GetSource());
    EXPECT_EQ(All(link->NewRelationIterator()), (std::vector<CComponentRelation*>{call}));
  }
  // The caller's own link comes first and the group's second; both hold the same relation object.
  EXPECT_EQ(sources, (std::vector<CDomainElement*>{ws->ElementOfComponent(caller), group}));
  EXPECT_TRUE(ws->IsTopElement(added));
}

// The calls form a chain, d to c to b to a. Seen from a, depth 1 adds b and depth 2 adds c as
// well, while depth 0 sets no limit and reaches d.
TEST_F(Workspaces, CallerTreesFollowTheDepth) {
  CFunction* a = Function(u"a");
  CFunction* b = Function(u"b");
  CFunction* c = Function(u"c");
  CFunction* d = Function(u"d");
  Relate(b, a);
  Relate(c, b);
  Relate(d, c);
  auto ws = Over({a, b, c, d});
  CDomainElement* root = ws->ElementOfComponent(a);
  struct Row {
    int depth;
    std::vector<std::wstring> callers;
  };
  for (const Row& row :
       {Row{1, {L"a", L"b"}}, Row{2, {L"a", L"b", L"c"}}, Row{0, {L"a", L"b", L"c", L"d"}}}) {
    EXPECT_EQ(Names(All(ws->NewCallerTreeIterator(root, row.depth, false))), row.callers)
        << row.depth;
  }
  EXPECT_EQ(Names(All(ws->NewCalleeTreeIterator(ws->ElementOfComponent(d), 0, false))),
            (std::vector<std::wstring>{L"d", L"c", L"b", L"a"}));
  EXPECT_EQ(Names(All(ws->NewCallerTreeIterator(root, 0, true))),
            (std::vector<std::wstring>{L"a"}));
  EXPECT_EQ(Names(All(ws->NewReachableIterator(ws->ElementOfComponent(c)))),
            (std::vector<std::wstring>{L"c", L"b", L"a"}));
  EXPECT_TRUE(Codes(*ws).empty());
  // a calls nothing, so only a itself is reachable. The iterator is still delivered, and the
  // message 5005 names the function in its text.
  EXPECT_EQ(All(ws->NewReachableIterator(root)).size(), 1u);
  ASSERT_EQ(Codes(*ws), (std::vector<int>{5005}));
  EXPECT_EQ(ws->GetMessages()[0].GetText(), L" (a)");
  GroupOf(*ws, {root});
  // Trees start only from top elements; for a grouped root the answer is null.
  EXPECT_EQ(ws->NewCallerTreeIterator(root, 0, false), nullptr);
  EXPECT_EQ(ws->NewReachableIterator(root), nullptr);
  // One 5004 remains after two refused calls and the earlier 5005 is gone, so messages from
  // previous requests do not pile up.
  EXPECT_EQ(Codes(*ws), (std::vector<int>{5004}));
}

// Runs the three operations through one table of member function pointers, then checks the
// variants that take a plain list.
TEST_F(Workspaces, SetOperations) {
  CFunction* a = Function(u"a");
  CFunction* b = Function(u"b");
  CFunction* c = Function(u"c");
  auto ab = Over({a, b});
  auto bc = Over({b, c});
  auto onlyC = Over({c});
  auto empty = Over({});
  using Op = CIterator<CComponent*>* (CWorkSpace::*)(const CWorkSpace&);
  // The null flag is kept apart from the names because both a null result and an empty one would
  // give an empty list of names.
  struct Row {
    const char* name;
    CWorkSpace* ws;
    Op op;
    CWorkSpace* other;
    std::vector<std::wstring> names;
    int code;  // 0: no message
    bool null;
  };
  const Op u = &CWorkSpace::Union;
  const Op i = &CWorkSpace::Intersection;
  const Op d = &CWorkSpace::Difference;
  // The code tells which side was empty. A union with one empty side returns the other, and a
  // difference with an empty second side returns the first, but an empty first side makes a
  // difference null.
  const Row rows[] = {
      {"union", ab.get(), u, bc.get(), {L"a", L"b", L"c"}, 0, false},
      {"union, both empty", empty.get(), u, empty.get(), {}, 5006, true},
      {"union, second empty", ab.get(), u, empty.get(), {L"a", L"b"}, 5007, false},
      {"union, first empty", empty.get(), u, bc.get(), {L"b", L"c"}, 5008, false},
      {"intersection", ab.get(), i, bc.get(), {L"b"}, 0, false},
      {"intersection, disjoint", ab.get(), i, onlyC.get(), {}, 5010, true},
      {"intersection, empty", ab.get(), i, empty.get(), {}, 5009, true},
      {"difference", ab.get(), d, bc.get(), {L"a"}, 0, false},
      {"difference, none left", onlyC.get(), d, bc.get(), {}, 5014, true},
      {"difference, both empty", empty.get(), d, empty.get(), {}, 5011, true},
      {"difference, second empty", ab.get(), d, empty.get(), {L"a", L"b"}, 5012, false},
      {"difference, first empty", empty.get(), d, ab.get(), {}, 5013, true},
  };
  for (const Row& row : rows) {
    CIterator<CComponent*>* result = (row.ws->*row.op)(*row.other);
    EXPECT_EQ(result == nullptr, row.null) << row.name;
    EXPECT_EQ(Names(All(result)), row.names) << row.name;
    // Messages are read from the workspace on the left. ab serves several rows and must show only
    // the code of the latest one, so each operation starts with no old messages.
    EXPECT_EQ(Codes(*row.ws), row.code ? std::vector<int>{row.code} : std::vector<int>{})
        << row.name;
  }
  const std::vector<CComponent*> list{c, b};
  EXPECT_EQ(Names(ab->UnionList(list)), (std::vector<std::wstring>{L"a", L"b", L"c"}));
  // The order of the list is kept: c before b when nothing precedes them, whereas ab's own
  // components come first in the union above.
  EXPECT_EQ(Names(empty->UnionList(list)), (std::vector<std::wstring>{L"c", L"b"}));
  EXPECT_EQ(Names(ab->IntersectionList(list)), (std::vector<std::wstring>{L"b"}));
  // The list variant runs the other way from Difference: it gives the members of the list that the
  // workspace lacks. With ab and the list c, b that is c, not a.
  EXPECT_EQ(Names(ab->DifferenceList(list)), (std::vector<std::wstring>{L"c"}));
  EXPECT_TRUE(ab->DifferenceList({}).empty());
}

// A component inside a group cannot be removed, whether asked for directly or by setting a list
// without it.
TEST_F(Workspaces, RemovalAndSetComponents) {
  CFunction* a = Function(u"a");
  CFunction* b = Function(u"b");
  CFunction* c = Function(u"c");
  CFunction* outside = Function(u"outside");
  Relate(a, b);
  auto ws = Over({a, b, c});
  GroupOf(*ws, {ws->ElementOfComponent(a)});
  ws->RemoveAllMessages();
  ws->RemoveComponent(a);
  ws->RemoveComponent(outside);
  // 5002 is for a, which is grouped, and 5001 for the function that was never in the workspace.
  // RemoveComponent adds to the messages, so both are present.
  EXPECT_EQ(Codes(*ws), (std::vector<int>{5002, 5001}));
  EXPECT_EQ(ws->GetComponentCount(), 3);
  EXPECT_TRUE(ws->ContainsComponent(a));
  ws->RemoveAllMessages();
  ws->RemoveComponent(b);
  EXPECT_TRUE(Codes(*ws).empty());
  EXPECT_FALSE(ws->ContainsComponent(b));
  // The domain must follow the workspace: two components stay in both.
  EXPECT_EQ(ws->GetDomain()->GetComponentCount(), 2);
  // The removed element took its links along.
  EXPECT_TRUE(All(ws->ElementOfComponent(a)->NewOutgoingLinkIterator()).empty());
  // The result says whether anything changed: b comes back here, and the same list given again
  // returns false.
  EXPECT_TRUE(ws->SetComponents({a, c, b}));
  EXPECT_TRUE(ws->ContainsComponent(b));
  EXPECT_FALSE(ws->SetComponents({a, c, b}));
  // a stays (it is grouped): nothing changes.
  EXPECT_FALSE(ws->SetComponents({c, b}));
  EXPECT_EQ(Codes(*ws), (std::vector<int>{5002}));
  EXPECT_TRUE(ws->ContainsComponent(a));
}

// Deleting a group takes its whole tree along. outer holds b and inner, and inner holds a, so only
// c survives.
TEST_F(Workspaces, DeletingAndPuttingBackATree) {
  CFunction* a = Function(u"a");
  CFunction* b = Function(u"b");
  CFunction* c = Function(u"c");
  auto ws = Over({a, b, c});
  CDomainElement* inner = GroupOf(*ws, {ws->ElementOfComponent(a)});
  CDomainElement* outer = GroupOf(*ws, {inner, ws->ElementOfComponent(b)});
  ws->DeleteElement(inner);  // not a top element: nothing happens
  EXPECT_EQ(ws->GetComponentCount(), 3);
  ws->DeleteElement(outer);
  EXPECT_EQ(Names(All(ws->NewComponentIterator())), (std::vector<std::wstring>{L"c"}));
  EXPECT_FALSE(ws->HasGroups());
  EXPECT_EQ(ws->GetDomain()->GetComponentCount(), 1);

  // Put back, then discarded again as an undo stack would.
  auto kept = std::make_unique<CDomainElement>(ws.get());
  kept->SetComponent(b);
  // Released before the insertion because the workspace takes the element over; a unique_ptr still
  // holding it would delete it a second time.
  CDomainElement* element = kept.release();
  ws->InsertElement(element);
  EXPECT_TRUE(ws->ContainsComponent(b));
  EXPECT_TRUE(ws->IsTopElement(element));
  ws->UngroupAll();
  // There are no groups left to dissolve, so c and the reinserted b simply remain.
  EXPECT_EQ(ws->GetTopElementCount(), 2);
}

// A group can be built outside the workspace and inserted later, taking elements that are at top
// level at that time.
TEST_F(Workspaces, InsertingAGroupKeptAside) {
  CFunction* a = Function(u"a");
  CFunction* b = Function(u"b");
  auto ws = Over({a, b});
  CDomainElement* ea = ws->ElementOfComponent(a);
  auto empty = std::make_unique<CDomainElement>(ws.get());
  // Passed without release: an ignored group is not taken over, so the test still has to delete
  // it.
  ws->InsertGroup(empty.get());  // no children: ignored
  EXPECT_FALSE(ws->IsGroup(empty.get()));
  auto kept = std::make_unique<CDomainElement>(ws.get());
  kept->AddChild(ea);
  CDomainElement* group = kept.release();
  // The insertion takes ea off the top level. The element itself is reused, so looking up a still
  // gives the same pointer.
  ws->InsertGroup(group);
  EXPECT_TRUE(ws->IsGroup(group));
  EXPECT_TRUE(ws->IsTopElement(group));
  EXPECT_FALSE(ws->IsTopElement(ea));
  EXPECT_EQ(ws->ElementOfComponent(a), ea);
  EXPECT_EQ(ea->GetParent(), group);
  ws->UngroupAll();
  EXPECT_TRUE(ws->IsTopElement(ea));
  // Dissolving the group clears the parent of its former child, which would otherwise point to a
  // group that has left the workspace.
  EXPECT_EQ(ea->GetParent(), nullptr);
}

// Both ways of grouping collect the matching top elements and skip those already in a group.
TEST_F(Workspaces, GroupingByFileAndByClass) {
  CViewerSourceFile* one = SourceFile(L"/src/one.c");
  CViewerSourceFile* two = SourceFile(L"/src/two.c");
  CFunction* a = Function(u"a", one);
  CFunction* b = Function(u"b", two);
  CFunction* c = Function(u"c", one);
  auto ws = Over({a, b, c});
  CDomainElement* group = ws->GroupBySourceFile(one, L"one.c");
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->GetName(), L"one.c");
  EXPECT_EQ(Names(All(group->NewChildIterator())), (std::vector<std::wstring>{L"a", L"c"}));
  // a and c were the only functions of this file and are grouped now, so nothing is left to group
  // and the result is null.
  EXPECT_EQ(ws->GroupBySourceFile(one, L"again"), nullptr);
  // a and c have no class either, but they already sit in the first group, so the second one holds
  // b alone. That makes two top elements.
  EXPECT_EQ(ws->GroupByClass(nullptr, L"free")->GetName(), L"free");  // b belongs to no class
  EXPECT_EQ(ws->GetTopElementCount(), 2);
}

// Rebinding must carry over the tree, group names, links, request and domain to new objects found
// by name.
TEST_F(Workspaces, RebindToTheSameProjectLoadedAgain) {
  CViewerSourceFile* file = SourceFile(L"/src/one.c");
  CFunction* a = Function(u"a", file);
  CFunction* b = Function(u"b", file);
  CFunction* c = Function(u"c");
  Relate(a, b);
  auto ws = Over({a, b, c});
  CDomainElement* group = GroupOf(*ws, {ws->ElementOfComponent(a), ws->ElementOfComponent(b)});
  group->SetName(L"pair");
  // The request refers to a file object of the first load, so it has to be translated along with
  // the components.
  auto request = std::make_unique<CFunctionRequest>();
  request->AddFile(file);
  ws->SetRequest(std::move(request));
  const std::vector<std::wstring> tree = Names(All(ws->NewElementTreeIterator()));

  // The same project loaded again: new objects of the same names.
  project.components.clear();
  // The project's lookups return the first match, so old entries left in its lists would be found
  // before the new ones.
  project.files.clear();
  CViewerSourceFile* file2 = SourceFile(L"/src/one.c");
  project.files.push_back(file2);
  // The count runs on, so this function is number 4 where the old a was 1; only the name ties the
  // two together.
  CFunction* a2 = Function(u"a", file2);
  CFunction* b2 = Function(u"b", file2);
  Function(u"c");
  Relate(a2, b2);
  EXPECT_EQ(ws->Rebind(&project), 1);
  EXPECT_EQ(Names(All(ws->NewElementTreeIterator())), tree);
  EXPECT_EQ(Names(All(ws->NewComponentIterator())), (std::vector<std::wstring>{L"a", L"b", L"c"}));
  EXPECT_TRUE(ws->ContainsComponent(a2));
  EXPECT_FALSE(ws->ContainsComponent(a));
  auto groups = All(ws->NewGroupIterator());
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups[0]->GetName(), L"pair");
  // The group and its elements must belong to this very workspace after the rebinding, not to a
  // temporary one used to build the tree.
  EXPECT_EQ(groups[0]->GetOwner(), ws.get());
  for (CDomainElement* e : All(ws->NewElementTreeIterator())) EXPECT_EQ(e->GetOwner(), ws.get());
  EXPECT_EQ(All(ws->ElementOfComponent(a2)->NewOutgoingLinkIterator()).size(), 1u);
  auto* rebound = dynamic_cast<CFunctionRequest*>(ws->GetRequest());
  ASSERT_NE(rebound, nullptr);
  // The file in the request is the new object, although both objects have the same path.
  EXPECT_EQ(All(rebound->NewFileIterator()), (std::vector<CViewerSourceFile*>{file2}));
  EXPECT_EQ(ws->GetDomain()->GetComponentCount(), 3);
}

// Requests over the leaves of a function workspace: a 1, b 2, c 3 and the external x 4, with
// their VG values 10, 2, 7 and 50.
class Requests : public Workspaces {
 protected:
  // The order of creation gives the numbers 1 to 4 that the patterns use, and the values are
  // paired with the functions by position.
  Requests() {
    one = SourceFile(L"/src/one.c");
    two = SourceFile(L"/src/two.c");
    a = Function(u"a", one);
    b = Function(u"b", two);
    c = Function(u"c", one);
    x = Function(u"x", nullptr, true);
    vg = quality->FindMetric(L"VG", kScopeBitFunction);
    const float values[] = {10, 2, 7, 50};
    CFunction* all[] = {a, b, c, x};
    for (int i = 0; i < 4; ++i) {
      CMvApiDomain::SetGlobalMetricValue(all[i]->GetMvComponent(), vg->GetMetric(), values[i]);
    }
    ws = Over({a, b, c, x});
  }

  // An empty string leaves that part unset, which is not the same as setting an empty pattern. The
  // checks are EXPECT and not ASSERT because an ASSERT returns without a value and cannot stand in
  // a function that returns one.
  std::unique_ptr<CFunctionRequest> Request(const wchar_t* pattern, const wchar_t* expression) {
    auto request = std::make_unique<CFunctionRequest>();
    if (*pattern) {
      auto p = std::make_unique<CPattern>();
      EXPECT_EQ(p->SetText(pattern), 1) << Utf8(pattern);
      // The request takes over the pattern, as it does the expression below, so the local pointer
      // gives it up.
      request->SetPattern(p.release());
    }
    if (*expression) {
      auto e = std::make_unique<CFunctionExpression>(quality.get());
      EXPECT_EQ(e->SetText(expression), 1) << Utf8(expression);
      request->SetExpression(e.release());
    }
    return request;
  }

  std::vector<std::wstring> Selected(CRequest* request) {
    return Names(All(ws->SelectElements(request)));
  }

  CViewerSourceFile* one;
  CViewerSourceFile* two;
  CFunction *a, *b, *c, *x;
  CMetricItem* vg;
  // A member of the derived fixture, so it is destroyed before the base destructor clears the
  // functions it was built over.
  std::unique_ptr<CWorkSpace> ws;
};

TEST_F(Requests, PatternAndExpressionBothHold) {
  struct Row {
    const wchar_t* pattern;
    const wchar_t* expression;
    std::vector<std::wstring> selected;
  };
  // "a,3" takes a by name and c by number. "b..$" spans numbers 2 to 4, and VG > 5 then drops b
  // with its 2, while the external x cannot pass an expression; c with 7 remains. A request with
  // neither part selects nothing.
  const Row rows[] = {
      {L"a,3", L"", {L"a", L"c"}},
      {L"*", L"", {L"a", L"b", L"c", L"x"}},
      {L"", L"VG > 5", {L"a", L"c"}},  // x is external: never selected by an expression
      {L"", L"VG > 0 | 1", {L"a", L"b", L"c"}},
      {L"b..$", L"VG > 5", {L"c"}},
      {L"$", L"", {L"x"}},
      {L"", L"", {}},
  };
  for (const Row& row : rows) {
    auto request = Request(row.pattern, row.expression);
    EXPECT_EQ(Selected(request.get()), row.selected)
        << Utf8(row.pattern) << " / " << Utf8(row.expression);
    // The texts must come back as they were given, including the empty string for a part that was
    // not set.
    EXPECT_EQ(request->GetPatternText(), row.pattern);
    EXPECT_EQ(request->GetExpressionText(), row.expression);
  }
}

// Leaves the numbers a 1, b 2, c -1 and x 2, so two elements share the highest number.
TEST_F(Requests, ElementsSharingTheHighestNumberBothMatchTheLast) {
  ws->ElementOfComponent(x)->SetNumber(2);
  ws->ElementOfComponent(c)->SetNumber(-1);
  // b is the last element (the first numbered 2); x matches too, having the same number.
  EXPECT_EQ(Selected(Request(L"$", L"").get()), (std::vector<std::wstring>{L"b", L"x"}));
  // The range starts at b and ends at the last element, which is b too, so it stops before x
  // despite the equal number.
  EXPECT_EQ(Selected(Request(L"b..$", L"").get()), (std::vector<std::wstring>{L"b"}));
}

// Files and classes are separate conditions that must both hold when both are set; a condition
// with no entries is not applied.
TEST_F(Requests, FilesAndClassesOfFunctions) {
  CClass* k = Class(u"K");
  // Makes c a member of the class in the results model, from which the viewer learns the class of
  // a function.
  auto* child = new CMvChild;
  child->LinkFrom(c->GetMvComponent());
  child->LinkTo(k->GetMvComponent());
  auto request = std::make_unique<CFunctionRequest>();
  request->AddFile(one);
  EXPECT_EQ(Selected(request.get()), (std::vector<std::wstring>{L"a", L"c"}));
  request->AddClass(k);
  // File one alone gives a and c; adding the class leaves only c, which meets both conditions.
  EXPECT_EQ(Selected(request.get()), (std::vector<std::wstring>{L"c"}));
  request->RemoveAllFiles();
  EXPECT_EQ(Selected(request.get()), (std::vector<std::wstring>{L"c"}));
  request->RemoveClass(k);
  // With its last condition removed the request selects nothing, not everything.
  EXPECT_TRUE(Selected(request.get()).empty());
  // The iterator's membership test is over components.
  request->AddFile(two);
  std::unique_ptr<CIterator<CComponent*>> selection(ws->SelectElements(request.get()));
  EXPECT_TRUE(selection->Contains(b));
  EXPECT_FALSE(selection->Contains(a));
}

// A function request passes over groups even when the pattern names one, while a class request can
// select a group by its number.
TEST_F(Requests, GroupsAreNeverFunctionsButComponentElements) {
  CDomainElement* group = GroupOf(*ws, {ws->ElementOfComponent(a)});
  group->SetName(L"g");
  const int number = group->GetNumber();
  std::unique_ptr<CIterator<CDomainElement*>> tree(ws->NewElementTreeIterator());
  auto function = Request(L"g,a", L"");
  // The same tree iterator serves the next selection too, so a selection must not leave it used
  // up.
  EXPECT_EQ(Names(function->Select(*tree)), (std::vector<std::wstring>{L"a"}));
  CClassRequest byName;
  auto pattern = std::make_unique<CPattern>();
  ASSERT_EQ(pattern->SetText(std::to_wstring(number)), 1);
  byName.SetPattern(pattern.release());
  EXPECT_EQ(Names(byName.Select(*tree)), (std::vector<std::wstring>{L"g"}));
  CVectorIterator<CDomainElement*> none(std::vector<CDomainElement*>{});
  EXPECT_TRUE(function->Select(none).empty());
  // No input still gives an iterator, with a count of 0, and not null.
  std::unique_ptr<CIterator<CComponent*>> empty(function->NewSelectionIterator(none));
  EXPECT_EQ(empty->Count(), 0);
}

// Patterns work on tests as they do on components: "s*" matches the name smoke, "$" is the highest
// number, here 2, and "1..2" covers both.
TEST_F(Requests, TestsAreSelectedByNameAndNumber) {
  CMvTest mv1(u"smoke", u"", false, u"d1", u"", u"", 0);
  CMvTest mv2(u"full", u"", false, u"d2", u"", u"", 0);
  CTest t1(&mv1, 1);
  CTest t2(&mv2, 2);
  std::vector<CTest*> tests{&t1, &t2};
  CVectorIterator<CTest*> it(tests);
  struct Row {
    const wchar_t* pattern;
    std::vector<CTest*> selected;
  };
  for (const Row& row : {Row{L"s*", {&t1}}, Row{L"$", {&t2}}, Row{L"1..2", {&t1, &t2}}}) {
    CTestRequest request;
    auto pattern = std::make_unique<CPattern>();
    ASSERT_EQ(pattern->SetText(row.pattern), 1);
    request.SetPattern(pattern.release());
    EXPECT_EQ(All(request.NewSelectionIterator(it)), row.selected) << Utf8(row.pattern);
  }
  // A test has no metric values: an expression selects none.
  CTestRequest withExpression;
  auto e = std::make_unique<CExpression>();
  // The constant 1 would hold for anything that could be evaluated, so an empty result shows that
  // the tests themselves are refused.
  ASSERT_EQ(e->SetText(L"1"), 1);
  withExpression.SetExpression(e.release());
  EXPECT_TRUE(withExpression.Select(it).empty());
}

}  // namespace
