// The graph builder over function workspaces: engine nodes per element name, clusters per
// group, the view graph of levels and positions and its arcs, and the metric table of a root.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "function_project.h"
#include "mvlayout/graph_builder.h"
#include "mvviewer/elements.h"
#include "mvviewer/pseudo_code.h"
#include "mvviewer/workspace.h"

namespace {

using mrv::test::FunctionProject;

// Level and position of each view node, by element name.
std::map<std::wstring, std::pair<int, int>> ViewNodes(const CGraphBuilder& builder) {
  // Keyed by name, so the result comes out sorted whatever the order of the view nodes, and two
  // view nodes of one name would show up as a single entry.
  std::map<std::wstring, std::pair<int, int>> out;
  std::unique_ptr<CIterator<CCallNode*>> nodes(builder.NewViewNodeIterator());
  while (nodes->HasNext()) {
    const CCallNode* node = nodes->Next();
    out[node->GetElement()->GetName()] = {node->GetLevel(), node->GetPosition()};
  }
  return out;
}

// "a>b" for each view arc.
std::vector<std::wstring> ViewArcs(const CGraphBuilder& builder) {
  std::vector<std::wstring> out;
  std::unique_ptr<CIterator<CGraphArc*>> arcs(builder.NewViewArcIterator());
  while (arcs->HasNext()) {
    const CGraphArc* arc = arcs->Next();
    out.push_back(arc->GetSource()->GetElement()->GetName() + L">" +
                  arc->GetTarget()->GetElement()->GetName());
  }
  // The iterator's order is not part of what the tests check. Capitals sort before small letters,
  // so an expected list has G>d ahead of a>G.
  std::sort(out.begin(), out.end());
  return out;
}

// Returns the first arc whose ends match the text, in the form a>b, or null. The arc is not owned
// by the iterator, so the result can be used after the iterator is gone.
CGraphArc* FindViewArc(const CGraphBuilder& builder, const std::wstring& text) {
  std::unique_ptr<CIterator<CGraphArc*>> arcs(builder.NewViewArcIterator());
  while (arcs->HasNext()) {
    CGraphArc* arc = arcs->Next();
    if (arc->GetSource()->GetElement()->GetName() + L">" +
            arc->GetTarget()->GetElement()->GetName() ==
        text)
      return arc;
  }
  return nullptr;
}

// Walks the engine's own list rather than the view nodes, so it can be asked before
// BuildViewGraph.
int EngineNodes(CGraphBuilder& builder) {
  int count = 0;
  for (layered::Node* n = builder.GetGraph().nodes; n; n = n->next) ++count;
  return count;
}

class Builder : public ::testing::Test {
 protected:
  std::unique_ptr<CWorkSpace> Over(const std::vector<CComponent*>& components) {
    // The iterator and often the vector behind it are temporaries, so the workspace has to read
    // the components while it is being constructed.
    CVectorIterator<CComponent*> it(components);
    return std::make_unique<CWorkSpace>(&project, &it, kWorkspaceKindFunction);
  }
  // The members must already belong to the workspace, since they are looked up there as elements.
  // The name set here is the one the group's view node shows.
  CDomainElement* Group(CWorkSpace& ws, const std::vector<CComponent*>& members,
                        const wchar_t* name) {
    std::vector<CDomainElement*> elements;
    for (CComponent* c : members) elements.push_back(ws.ElementOfComponent(c));
    CVectorIterator<CDomainElement*> it(elements);
    CDomainElement* group = ws.Group(it);
    group->SetName(name);
    return group;
  }

  // Base inherited by Derived and used by User, in a class workspace.
  std::unique_ptr<CWorkSpace> BaseDerivedUser() {
    CClass* base = project.AddClass(u"Base");
    CClass* derived = project.AddClass(u"Derived");
    CClass* user = project.AddClass(u"User");
    // The first argument is the upper end: the base for an inheritance, the user for a use. The
    // arcs therefore read Base>Derived and User>Base.
    project.Relate<CInheritanceRelation>(base, derived);
    project.Relate<CUseRelation>(user, base);
    std::vector<CComponent*> classes = {base, derived, user};
    CVectorIterator<CComponent*> it(classes);
    return std::make_unique<CWorkSpace>(&project, &it, kWorkspaceKindClass);
  }
  void Calls(const std::vector<std::pair<CComponent*, CComponent*>>& calls) {
    for (const auto& [caller, callee] : calls) project.Call(caller, callee);
  }

  // Declared in the fixture so that it outlives the workspaces and builders, which are locals of
  // the tests and refer to its components.
  FunctionProject project;
};

TEST_F(Builder, TwoElementsOfOneNameMakeOneNodeThatLinksToEitherReach) {
  CFunction* f1 = project.Add(u"f");
  CFunction* f2 = project.Add(u"f");
  CFunction* g = project.Add(u"g");
  CFunction* h = project.Add(u"h");
  // The incoming call goes to one f and the outgoing call leaves the other. The chain g, f, h
  // comes out only if the shared node gathers the relations of both elements.
  project.Call(g, f2);
  project.Call(f1, h);
  auto ws = Over({f1, f2, g, h});
  CGraphBuilder builder;
  builder.Build(*ws);
  EXPECT_EQ(EngineNodes(builder), 3);
  // Looking up the second f leads to the shared node, and that node answers with the first element
  // it was made for.
  EXPECT_EQ(builder.ElementOf(builder.FindNode(ws->ElementOfComponent(f2))),
            ws->ElementOfComponent(f1));
  // Zero says that no node was added, as the name is already in the graph.
  EXPECT_EQ(builder.AddElementNode(ws->ElementOfComponent(f2)), 0);
  builder.BuildViewGraph();
  EXPECT_EQ(ViewNodes(builder), (std::map<std::wstring, std::pair<int, int>>{
                                    {L"g", {1, 1}}, {L"f", {2, 1}}, {L"h", {3, 1}}}));
  EXPECT_EQ(ViewArcs(builder), (std::vector<std::wstring>{L"f>h", L"g>f"}));
}

TEST_F(Builder, GroupsBecomeClustersThatExpandBackIntoTheirMembers) {
  CFunction* a = project.Add(u"a");
  CFunction* b = project.Add(u"b");
  CFunction* c = project.Add(u"c");
  CFunction* d = project.Add(u"d");
  Calls({{a, b}, {b, c}, {c, d}});
  auto ws = Over({a, b, c, d});
  CDomainElement* group = Group(*ws, {b, c}, L"G");
  CGraphBuilder builder;
  builder.Build(*ws);
  // Kept across the expansion below, to check that the old pointer no longer leads to an element.
  layered::Node* cluster = builder.FindNode(group);
  ASSERT_NE(cluster, nullptr);
  // The cluster takes the group's own number, which is how it can be found by number as well as by
  // element.
  EXPECT_EQ(cluster->info->number, group->GetNumber());
  EXPECT_EQ(layered::FindNodeByNumber(builder.GetGraph(), group->GetNumber()), cluster);
  EXPECT_EQ(builder.ElementOf(cluster), group);
  builder.BuildViewGraph();
  // The call b>c lies inside the group and disappears, so four functions in a chain become three
  // levels.
  EXPECT_EQ(ViewNodes(builder), (std::map<std::wstring, std::pair<int, int>>{
                                    {L"a", {1, 1}}, {L"G", {2, 1}}, {L"d", {3, 1}}}));
  EXPECT_EQ(ViewArcs(builder), (std::vector<std::wstring>{L"G>d", L"a>G"}));
  // Building the view graph also writes the level back to the element.
  EXPECT_EQ(group->GetLevel(), 2);

  builder.ExpandGroup(group);
  EXPECT_EQ(builder.FindNode(group), nullptr);
  EXPECT_EQ(builder.ElementOf(cluster), nullptr);
  // Expanding changes the engine graph, and the view has to be built again to show it: d moves
  // from level 3 to level 4.
  builder.BuildViewGraph();
  EXPECT_EQ(ViewNodes(builder),
            (std::map<std::wstring, std::pair<int, int>>{
                {L"a", {1, 1}}, {L"b", {2, 1}}, {L"c", {3, 1}}, {L"d", {4, 1}}}));
  EXPECT_EQ(ViewArcs(builder), (std::vector<std::wstring>{L"a>b", L"b>c", L"c>d"}));
  EXPECT_EQ(ws->ElementOfComponent(c)->GetLevel(), 3);
}

TEST_F(Builder, AGroupWhoseChildrenAreMissingMakesNoCluster) {
  CFunction* a = project.Add(u"a");
  CFunction* b = project.Add(u"b");
  auto ws = Over({a, b});
  CDomainElement* group = Group(*ws, {a, b}, L"G");
  CGraphBuilder builder;
  builder.Reset();  // an engine without the children
  // A group that makes no cluster must not use up a node number either.
  const int before = builder.GetGraph().maxNumber;
  builder.AddGroupNode(group);
  EXPECT_EQ(builder.FindNode(group), nullptr);
  EXPECT_EQ(builder.GetGraph().maxNumber, before);
  EXPECT_EQ(EngineNodes(builder), 0);
}

// The calls form the chain w, a, b, c, d with b as the root, so w and d are each two steps away
// and tell the modes apart. The pair x and y must stay out in every mode, although x calls c,
// which is in the graph.
TEST_F(Builder, AroundARootOnlyItsCallersAndCalleesGetViewNodes) {
  CFunction* w = project.Add(u"w");
  CFunction* a = project.Add(u"a");
  CFunction* b = project.Add(u"b");
  CFunction* c = project.Add(u"c");
  CFunction* d = project.Add(u"d");
  CFunction* x = project.Add(u"x");
  CFunction* y = project.Add(u"y");
  // x calls a callee of b: it is no caller of b.
  Calls({{w, a}, {a, b}, {b, c}, {c, d}, {x, y}, {x, c}});
  auto ws = Over({w, a, b, c, d, x, y});
  const struct {
    int mode;
    std::vector<std::wstring> names;
  } cases[] = {
      {0, {L"a", L"b", L"c", L"w"}},        // every caller, the direct callees
      {1, {L"a", L"b", L"c", L"d"}},        // the direct callers, every callee
      {2, {L"a", L"b", L"c", L"d", L"w"}},  // both
      {7, {L"a", L"b", L"c", L"d", L"w"}},  // any other mode is both
  };
  CGraphBuilder builder;
  for (const auto& row : cases) {
    // One builder serves all the rows, so each call has to replace the previous graph: a w left
    // over from mode 0 would fail the row of mode 1.
    builder.BuildAroundRoot(row.mode, *ws, ws->ElementOfComponent(b));
    builder.BuildViewGraph();
    std::vector<std::wstring> names;
    // The map gives the names in alphabetical order, which is why the expected lists are written
    // that way.
    for (const auto& [name, place] : ViewNodes(builder)) names.push_back(name);
    EXPECT_EQ(names, row.names) << "mode " << row.mode;
  }
}

TEST_F(Builder, IsolatedNodesStayOnLevelZeroAndExternalsUnplaced) {
  CFunction* p = project.Add(u"p");
  CFunction* q = project.Add(u"q");
  // The external function ends up with position 0 and is the one counted as unplaced. It takes no
  // place from the others, which are numbered 1 to 3.
  CFunction* r = project.Add(u"r", true);
  CFunction* s = project.Add(u"s");
  auto ws = Over({p, q, r, s});
  CGraphBuilder builder;
  builder.Build(*ws);
  builder.BuildViewGraph();
  // The node list is newest first: s, r, q, p.
  EXPECT_EQ(ViewNodes(builder),
            (std::map<std::wstring, std::pair<int, int>>{
                {L"s", {0, 1}}, {L"r", {0, 0}}, {L"q", {0, 2}}, {L"p", {0, 3}}}));
  EXPECT_EQ(builder.GetUnplacedCount(), 1);
  // The highest level reads 1 even though all four nodes are on level 0.
  EXPECT_EQ(builder.GetMaxLevel(), 1);
  EXPECT_EQ(builder.GetMaxPosition(0), 3);
  EXPECT_TRUE(ViewArcs(builder).empty());
}

TEST_F(Builder, ViewArcsAnswerTheirDirectionLinkAndCoverage) {
  CFunction* t = project.Add(u"t", false, L"/src/t.c");
  CFunction* a = project.Add(u"a");
  CFunction* b = project.Add(u"b");
  CFunction* c = project.Add(u"c");
  CFunction* d = project.Add(u"d");
  Calls({{t, a}, {t, b}, {t, c}, {t, d}, {a, b}, {a, a}, {b, c}});
  // The calls leaving a were made in the order a>b, a>a, and the set has two entries to match.
  // Marking entry 1 must show on a>b and leave a>a uncovered.
  a->CreatePPPSet(2);
  a->SetPPPCovered(1);  // a>b
  auto ws = Over({t, a, b, c, d});
  CGraphBuilder builder;
  builder.Build(*ws);
  builder.BuildViewGraph();
  // d is placed before a on level 2: the first pass meets d first (the list is newest first).
  ASSERT_EQ(ViewNodes(builder),
            (std::map<std::wstring, std::pair<int, int>>{
                {L"t", {1, 1}}, {L"d", {2, 1}}, {L"a", {2, 2}}, {L"b", {3, 1}}, {L"c", {4, 1}}}));
  // The longest chain decides the level: t calls c directly, but t, a, b, c puts c on level 4.
  EXPECT_EQ(builder.GetMaxLevel(), 4);
  EXPECT_EQ(builder.GetMaxPosition(2), 2);
  EXPECT_EQ(builder.GetMaxPosition(4), 1);
  // A level beyond the highest one answers 0.
  EXPECT_EQ(builder.GetMaxPosition(9), 0);
  // The label keeps the file name without its directory.
  EXPECT_EQ(builder.FindNode(ws->ElementOfComponent(t))->info->label.third, L"t.c");
  const struct {
    const wchar_t* arc;
    // The kind follows from the levels of the two ends: t>a goes from 1 to 2 and is a next-level
    // arc, t>c goes from 1 to 4 and is a long one, and a>a, which does not go down at all, counts
    // as upward.
    bool nextLevel, longDown, upward;
    int covered;
  } rows[] = {
      {L"t>a", true, false, false, 0}, {L"a>b", true, false, false, 1},
      {L"t>c", false, true, false, 0}, {L"a>a", false, false, true, 0},
      {L"b>c", true, false, false, 0},
  };
  for (const auto& row : rows) {
    // The cast gives null both for an arc that was not found and for one of another class, so the
    // check below covers the two cases.
    auto* arc = dynamic_cast<CCallGraphArc*>(FindViewArc(builder, row.arc));
    ASSERT_NE(arc, nullptr);
    EXPECT_EQ(arc->IsNextLevel(), row.nextLevel);
    EXPECT_EQ(arc->IsLongDown(), row.longDown);
    EXPECT_EQ(arc->IsUpward(), row.upward);
    EXPECT_EQ(arc->IsCovered(), row.covered);
    ASSERT_NE(arc->GetLink(), nullptr);
    EXPECT_EQ(arc->GetLink()->GetSource(), arc->GetSource()->GetElement());
    EXPECT_EQ(arc->GetLink()->GetTarget(), arc->GetTarget()->GetElement());
  }
  CGraphArc* ab = FindViewArc(builder, L"a>b");
  // An arc made by hand from b to a, where no such call exists: it finds no link and so reports no
  // coverage.
  CCallGraphArc reversed(ab->GetTarget(), ab->GetSource());
  EXPECT_EQ(reversed.GetLink(), nullptr);
  EXPECT_EQ(reversed.IsCovered(), 0);
}

TEST_F(Builder, EachLevelKeepsItsOwnHighestPosition) {
  CGraphBuilder builder;
  layered::Graph& graph = builder.GetGraph();
  // Makes an engine node with its place already set. No workspace or layout pass is involved, so
  // the order in which MakeViewNode sees the places is fully under the test's control.
  auto node = [&graph](int level, int position) {
    layered::Node* n = layered::CreateNode(graph, std::make_unique<layered::NodeInfo>(), 0);
    layered::PushNode(graph, n);
    n->level = level;
    n->position = position;
    return n;
  };
  // A deep node seen first does not lend its position to the levels above it.
  builder.MakeViewNode(node(3, 4));
  builder.MakeViewNode(node(1, 1));
  // Comes after position 4 on the same level and must not lower it.
  builder.MakeViewNode(node(3, 2));
  EXPECT_EQ(builder.GetMaxPosition(1), 1);
  EXPECT_EQ(builder.GetMaxPosition(2), 0);
  EXPECT_EQ(builder.GetMaxPosition(3), 4);
  // No node is on level 0 here, yet asking for 0 gives 4, the highest position over all the
  // levels.
  EXPECT_EQ(builder.GetMaxPosition(0), 4);
  EXPECT_EQ(builder.GetMaxLevel(), 3);
}

// Three classes with one relation of each kind: whichever kind is drawn, the class that takes part
// only in the other one is left unplaced, User in the first row and Derived in the second.
TEST_F(Builder, AClassWorkspaceDrawsEitherItsInheritancesOrItsUses) {
  std::unique_ptr<CWorkSpace> classes = BaseDerivedUser();
  CWorkSpace& ws = *classes;
  const struct {
    int inheritance;
    std::vector<std::wstring> arcs;
    int unplaced;
  } rows[] = {
      {1, {L"Base>Derived"}, 1},
      {0, {L"User>Base"}, 1},
  };
  for (const auto& row : rows) {
    // The kind of relation is fixed at construction, so each row needs its own builder.
    CGraphBuilder builder(row.inheritance);
    builder.Build(ws);
    builder.BuildViewGraph();
    EXPECT_EQ(ViewArcs(builder), row.arcs) << row.inheritance;
    EXPECT_EQ(builder.GetUnplacedCount(), row.unplaced) << row.inheritance;
    std::unique_ptr<CIterator<CGraphArc*>> arcs(builder.NewViewArcIterator());
    ASSERT_TRUE(arcs->HasNext());
    EXPECT_EQ(dynamic_cast<CCallGraphArc*>(arcs->Next()), nullptr);  // class arcs
  }
}

TEST_F(Builder, TheMetricsOfARootGoToTheirBuiltinIndexes) {
  CFunction* r = project.Add(u"r");
  CFunction* a = project.Add(u"a");
  CFunction* b = project.Add(u"b");
  CFunction* other = project.Add(u"other");
  project.Call(r, a);
  project.Call(r, b);
  auto ws = Over({r, a, b});
  // A second workspace of the same project, whose element the builder's graph has no node for.
  auto elsewhere = Over({other});
  CGraphBuilder builder;
  builder.Build(*ws);
  builder.BuildViewGraph();
  CMetricValueTable* table = builder.ComputeCallGraphMetrics(ws->ElementOfComponent(r));
  // The builder hands out its own table, so this pointer also shows the results of later
  // computations.
  ASSERT_EQ(table, builder.GetMetricTable());
  // In index order from 37 to 44, with testability ahead of entropy. The graph is a root with two
  // leaves: 3 / 2 = 1.5, 2 / 3, then 1 / 12 and an entropy of 1.
  const float expected[] = {3, 2, 2, 2, 1.5f, 2.0f / 3, 1.0f / 12, 1};
  for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(table->Get(37 + i), expected[i]) << 37 + i;
  // A root the graph does not hold: zeros, whatever was there.
  builder.ComputeCallGraphMetrics(elsewhere->ElementOfComponent(other));
  for (int i = 37; i <= 44; ++i) EXPECT_EQ(table->Get(i), 0.0f) << i;

  CLanguagePatterns configuration;
  configuration.testabilityLimit = 1;
  // The builder is given the address of the configuration, which is declared first and so outlives
  // it.
  CGraphBuilder limited(0, &configuration);
  limited.Build(*ws);
  // Build is enough for the metrics; no view graph is needed. With a testability limit of 1 no
  // path counts, hence the infinity at 43 and the zero at 44.
  limited.ComputeCallGraphMetrics(ws->ElementOfComponent(r));
  EXPECT_TRUE(std::isinf(limited.GetMetricTable()->Get(43)));
  EXPECT_EQ(limited.GetMetricTable()->Get(44), 0.0f);
}

}  // namespace

// The shared builders of the views: references, mode changes and rebuilds. A rebuild replaces a
// referenced builder by one of the same mode, and drops an unreferenced one; a mode change keeps
// the references the other views hold.
TEST_F(Builder, SharedBuildersKeepTheirModeAndReferencesAcrossRebuilds) {
  std::unique_ptr<CWorkSpace> classes = BaseDerivedUser();
  CWorkSpace& ws = *classes;
  CGraphBuilderMap builders;
  EXPECT_EQ(builders.Lookup(&ws), nullptr);

  // The shared builder comes back with its view graph already built, so its arcs can be read at
  // once.
  CGraphBuilder* first = builders.GetOrCreate(ws, CGraphBuilderMap::kModeUse);
  EXPECT_EQ(ViewArcs(*first), std::vector<std::wstring>{L"User>Base"});
  // Asking again in the same mode gives the same builder and takes a second reference.
  EXPECT_EQ(builders.GetOrCreate(ws, CGraphBuilderMap::kModeUse), first);
  EXPECT_EQ(builders.GetReferenceCount(&ws), 2);

  builders.Rebuild(&ws);
  // Looked up again because the rebuild replaces the object, after which the pointer in first must
  // not be used.
  CGraphBuilder* rebuilt = builders.Lookup(&ws);
  ASSERT_NE(rebuilt, nullptr);
  EXPECT_EQ(builders.GetMode(&ws), CGraphBuilderMap::kModeUse);
  EXPECT_EQ(ViewArcs(*rebuilt), std::vector<std::wstring>{L"User>Base"});
  EXPECT_EQ(builders.GetReferenceCount(&ws), 2);

  CGraphBuilder* inheritance = builders.GetOrCreate(ws, CGraphBuilderMap::kModeCallOrInheritance);
  EXPECT_EQ(ViewArcs(*inheritance), std::vector<std::wstring>{L"Base>Derived"});
  // The two references taken in the old mode still count, and this request adds one: 2 + 1 = 3.
  EXPECT_EQ(builders.GetReferenceCount(&ws), 3);

  // The count stops at 0 instead of going negative, and the last release does not drop the
  // builder, which stays until the next rebuild.
  for (int i = 0; i < 4; ++i) builders.Release(&ws);  // one more than were taken
  EXPECT_EQ(builders.GetReferenceCount(&ws), 0);
  EXPECT_NE(builders.Lookup(&ws), nullptr);
  // Null names no single workspace, and the unreferenced builder of this one is still dropped.
  builders.Rebuild(nullptr);
  EXPECT_EQ(builders.Lookup(&ws), nullptr);

  builders.GetOrCreate(ws, CGraphBuilderMap::kModeUse);
  // Discard removes the builder although a reference is still held, unlike a rebuild, which would
  // replace it.
  builders.Discard(&ws);
  EXPECT_EQ(builders.Lookup(&ws), nullptr);
  EXPECT_EQ(builders.Size(), 0u);
}
