// The layered graph engine: levels with cycles broken where the first pass enters them, the
// marking around a root, positions, the root, selections, clusters and the pools.
#include <gtest/gtest.h>

#include <cwchar>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine_fixture.h"
#include "mvlayout/graph_engine.h"

namespace {

using layered::Node;
using mrv::test::Engine;

// One graph and the levels it must yield. The order of nodes is part of the input: the first two
// cases hold the same arcs, and the node listed first ends on level 2 with the other on level 1.
struct LevelCase {
  const char* what;
  std::vector<std::wstring> nodes;
  std::vector<std::pair<std::wstring, std::wstring>> arcs;
  const wchar_t* root;  // null: none
  // 0 keeps the callers' side, 1 the callees' side and 2 both. It matters without a root too: in
  // the fifth case mode 0 drops S, which lies two calls below P.
  int mode;
  // Compared as a whole map, so a node left out of the drawing still needs its entry, with -1; 0
  // marks a drawn node without arcs.
  std::map<std::wstring, int> levels;
  int maxLevel;
};

TEST(LayeredLevels, CyclesBreakWhereTheFirstPassEntersThem) {
  const LevelCase cases[] = {
      {"a two-node cycle, A first",
       {L"A", L"B"},
       {{L"A", L"B"}, {L"B", L"A"}},
       nullptr,
       2,
       {{L"A", 2}, {L"B", 1}},
       2},
      {"the same cycle, B first",
       {L"B", L"A"},
       {{L"A", L"B"}, {L"B", L"A"}},
       nullptr,
       2,
       {{L"A", 1}, {L"B", 2}},
       2},
      {"a root above a cycle",
       {L"R", L"A", L"B"},
       {{L"R", L"A"}, {L"A", L"B"}, {L"B", L"A"}},
       L"R",
       2,
       {{L"R", 1}, {L"A", 2}, {L"B", 3}},
       3},
      {"isolated nodes on level 0, a node below its deepest caller",
       {L"X", L"P", L"Q", L"S"},
       {{L"P", L"Q"}, {L"Q", L"S"}, {L"P", L"S"}},
       nullptr,
       2,
       {{L"X", 0}, {L"P", 1}, {L"Q", 2}, {L"S", 3}},
       3},
      {"without root, the callers' mode keeps top nodes and their direct callees",
       {L"X", L"P", L"Q", L"S"},
       {{L"P", L"Q"}, {L"Q", L"S"}},
       nullptr,
       0,
       {{L"X", 0}, {L"P", 1}, {L"Q", 2}, {L"S", -1}},
       2},
      {"the callers' side of a root: all callers, the direct callees",
       {L"C", L"R", L"D", L"E", L"U"},
       {{L"C", L"R"}, {L"R", L"D"}, {L"D", L"E"}, {L"U", L"D"}},
       L"R",
       0,
       {{L"C", 1}, {L"R", 2}, {L"D", 3}, {L"E", -1}, {L"U", -1}},
       3},
      {"the callees' side of a root: the direct callers, all callees",
       {L"B", L"C", L"R", L"D", L"E"},
       {{L"B", L"C"}, {L"C", L"R"}, {L"R", L"D"}, {L"D", L"E"}},
       L"R",
       1,
       {{L"B", -1}, {L"C", 1}, {L"R", 2}, {L"D", 3}, {L"E", 4}},
       4},
      {"both sides of a root leave out an unrelated caller of a callee",
       {L"R", L"D", L"U", L"Z"},
       {{L"R", L"D"}, {L"U", L"D"}},
       L"R",
       2,
       {{L"R", 1}, {L"D", 2}, {L"U", -1}, {L"Z", -1}},
       2},
  };
  for (const LevelCase& c : cases) {
    Engine e(c.nodes);
    e.Arcs(c.arcs);
    if (c.root) {
      // An assertion rather than an expectation, because the levels of a case mean nothing without
      // its root. A failure here ends the test, and the later cases do not run.
      ASSERT_EQ(layered::SetRoot(e.graph, c.root), 1) << c.what;
    }
    // SetRoot has already placed the nodes under the mode the graph had then, so the levels must
    // be computed again once the mode is changed.
    e.graph.mode = c.mode;
    layered::ComputeLevels(e.graph);
    EXPECT_EQ(e.Levels(), c.levels) << c.what;
    EXPECT_EQ(e.graph.maxLevel, c.maxLevel) << c.what;
  }
}

TEST(LayeredLevels, ThePendingNodeIsPlacedByTheSecondPass) {
  Engine e({L"R", L"A", L"B"});
  e.Arcs({{L"R", L"A"}, {L"A", L"B"}, {L"B", L"A"}});
  // No ComputeLevels follows: SetRoot leaves the levels and their node lists ready to read.
  layered::SetRoot(e.graph, L"R");
  // Placement order per level: B joins level 3 only in the second pass, after A.
  EXPECT_EQ(layered::LevelNodes(e.graph, 1), std::vector<Node*>{e[L"R"]});
  EXPECT_EQ(layered::LevelNodes(e.graph, 2), std::vector<Node*>{e[L"A"]});
  EXPECT_EQ(layered::LevelNodes(e.graph, 3), std::vector<Node*>{e[L"B"]});
}

TEST(LayeredPositions, LevelsFromOneAreNumberedAndLevelZeroOnlyWhenAlone) {
  {
    // P calls Q and S, which gives levels 1, 2 and 2, while X has no arcs and stays on level 0. As
    // other levels exist, X keeps position 0. Counting restarts on each level, so P and Q are both
    // 1 and S is 2.
    Engine e({L"X", L"P", L"Q", L"S"});
    e.Arcs({{L"P", L"Q"}, {L"P", L"S"}});
    // Positions count within levels, so the levels have to be computed first.
    layered::ComputeLevels(e.graph);
    layered::NumberPositions(e.graph);
    EXPECT_EQ(e[L"X"]->position, 0);
    EXPECT_EQ(e[L"P"]->position, 1);
    EXPECT_EQ(e[L"Q"]->position, 1);
    EXPECT_EQ(e[L"S"]->position, 2);
  }
  {
    // Without arcs all four nodes share level 0, and that level is numbered after all. The second
    // list flags B as external: B is passed over without leaving a gap, so C gets 2 and not 3.
    Engine e({L"A", L"B", L"C", L"D"}, {0, 1, 0, 0});
    layered::ComputeLevels(e.graph);
    layered::NumberPositions(e.graph);
    EXPECT_EQ(e.graph.maxLevel, 0);
    EXPECT_EQ(e[L"A"]->position, 1);
    EXPECT_EQ(e[L"B"]->position, 0);  // external
    EXPECT_EQ(e[L"C"]->position, 2);
    EXPECT_EQ(e[L"D"]->position, 3);
  }
}

TEST(LayeredRoot, UnknownOrInactiveRootsChangeNothing) {
  Engine e({L"A", L"B", L"C"});
  e.Arcs({{L"A", L"B"}});
  ASSERT_EQ(layered::SetRoot(e.graph, L"A"), 1);
  // Taken while A is the root, to show that a refused root leaves the old levels standing as well
  // as the old root.
  const auto levels = e.Levels();
  e[L"C"]->active = 0;
  // Three ways to fail: a name no node has, a number above the highest (3), and a node that exists
  // but is switched off.
  for (const wchar_t* text : {L"nobody", L"99", L"C"}) {
    EXPECT_EQ(layered::SetRoot(e.graph, text), 0);
    EXPECT_EQ(e.graph.root, e[L"A"]);
    EXPECT_EQ(e.Levels(), levels);
  }
  EXPECT_EQ(layered::SetRoot(e.graph, L"2"), 1);  // digits name a number
  EXPECT_EQ(e.graph.root, e[L"B"]);
  // C is still switched off from above and is refused by name, yet "$" picks it by its number, 3.
  EXPECT_EQ(layered::SetRoot(e.graph, L"$"), 1);  // no cluster: the highest number
  EXPECT_EQ(e.graph.root, e[L"C"]);
  // Clearing the root counts as success: the answer is 1 although no root is left.
  EXPECT_EQ(layered::SetRoot(e.graph, L"//"), 1);
  EXPECT_EQ(e.graph.root, nullptr);
}

TEST(LayeredRoot, CheckRootClearsAnInactiveRootAndFlagsAnIsolatedOne) {
  Engine e({L"A", L"B", L"C"});
  e.Arcs({{L"A", L"B"}});
  // Roots are assigned directly here, so that CheckRoot alone judges them.
  e.graph.root = e[L"B"];
  EXPECT_EQ(layered::CheckRoot(e.graph), 1);  // called
  e.graph.root = e[L"C"];
  EXPECT_EQ(layered::CheckRoot(e.graph), 0);  // isolated
  EXPECT_EQ(e.graph.root, e[L"C"]);
  e[L"C"]->active = 0;
  // The answer 1 does not promise a root: it is also given when the root has just been cleared. 0
  // is the answer for a root that is kept but has no arcs.
  EXPECT_EQ(layered::CheckRoot(e.graph), 1);
  EXPECT_EQ(e.graph.root, nullptr);
}

TEST(LayeredSelection, NumbersNamesPatternsAndRanges) {
  Engine e({L"x", L"abc", L"b", L"ax", L"d", L"e", L"f"});  // numbers 1..7
  // Matches are listed in number order. A range of two numbers runs over numbers, one of two names
  // over the alphabet: "b..e" skips ax, number 4, although b is 3 and e is 6. In "d..$" the upper
  // bound is the name of the last node, f, so x stays out. A malformed text selects nothing at
  // all, not even its valid first term, as "b e" shows.
  const struct {
    const wchar_t* text;
    std::vector<std::wstring> names;
  } cases[] = {
      {L"3..$", {L"b", L"ax", L"d", L"e", L"f"}},
      {L"7..3", {}},
      {L"2..4", {L"abc", L"b", L"ax"}},
      {L"a*", {L"abc", L"ax"}},
      {L"x,5", {L"x", L"d"}},
      {L" x ,\t5\n", {L"x", L"d"}},
      {L"$", {L"f"}},
      {L"b..e", {L"b", L"d", L"e"}},
      {L"d..$", {L"d", L"e", L"f"}},
      {L"b e", {}},   // a term must end at "," or the end
      {L",x", {}},    // a term cannot start with a separator
      {L"3..x", {}},  // a range of a number and a name
      {L"", {}},
      {nullptr, {}},
  };
  for (const auto& c : cases) {
    // The failure message needs the null branch, because a std::string cannot be built from a null
    // pointer.
    EXPECT_EQ(e.Matching(c.text), c.names)
        << (c.text ? std::string(c.text, c.text + wcslen(c.text)) : std::string("null"));
  }
  // A null second argument gives false, even though the text names a node of this graph.
  EXPECT_FALSE(layered::MatchSelection(e.graph, nullptr, L"x", 1));
}

TEST(LayeredSelection, WordsOfAnyLengthAndTheirKinds) {
  const std::wstring longWord(300, L'q');
  // The text is a temporary that dies with this statement, while the words are read further down,
  // so the tokens must hold their own copies.
  const layered::Selection tokens = layered::ParseSelection((longWord + L"..$,12,a*,.x").c_str());
  std::string kinds;
  for (const layered::Token& t : tokens) kinds += t.kind;
  EXPECT_EQ(kinds, "S:$,I,P,:0");
  EXPECT_EQ(tokens[0].text, longWord);
  Engine e({longWord, L"other"});
  EXPECT_EQ(e.Matching(longWord.c_str()), std::vector<std::wstring>{longWord});
}

TEST(LayeredClusters, AClusterTakesItsMembersArcsAndGivesThemBack) {
  Engine e({L"A", L"B", L"C", L"D"});
  layered::Arc* ab = e.Arc(L"A", L"B");
  layered::Arc* ac = e.Arc(L"A", L"C");
  layered::Arc* bc = e.Arc(L"B", L"C");
  layered::Arc* cd = e.Arc(L"C", L"D");
  const layered::Selection members = layered::NameSelection({L"B", L"C"});
  // The second argument selects members by name or number, the third by file; null leaves that way
  // of selecting out.
  Node* k = layered::MakeCluster(e.graph, &members, nullptr, L"K");
  ASSERT_NE(k, nullptr);
  // A cluster takes the next free number, here 4 + 1, and is found by name and number like an
  // ordinary node.
  EXPECT_EQ(k->info->number, 5);
  EXPECT_EQ(e.graph.maxNumber, 5);
  EXPECT_EQ(layered::FindNodeByName(e.graph, L"K"), k);
  EXPECT_EQ(layered::FindNodeByNumber(e.graph, 5), k);
  EXPECT_EQ(layered::FindLastNode(e.graph), k);
  EXPECT_FALSE(e[L"B"]->active);
  EXPECT_FALSE(e[L"C"]->active);
  EXPECT_EQ(k->members->node, e[L"C"]);  // latest first
  // A>K twice: the second switched off; B>C became K>K: off.
  EXPECT_EQ(ab->target, k);
  EXPECT_EQ(ac->target, k);
  // The sum leaves open which of the two arcs stays on; it must be exactly one, or A>K would count
  // twice or vanish.
  EXPECT_EQ(ab->active + ac->active, 1);
  EXPECT_EQ(bc->source, k);
  EXPECT_EQ(bc->target, k);
  EXPECT_FALSE(bc->active);
  EXPECT_EQ(cd->source, k);
  EXPECT_TRUE(cd->active);
  layered::ComputeLevels(e.graph);
  // With the members switched off the chain is A>K>D, hence 1, 2 and 3.
  EXPECT_EQ(e.Levels(),
            (std::map<std::wstring, int>{{L"A", 1}, {L"B", -1}, {L"C", -1}, {L"D", 3}, {L"K", 2}}));

  EXPECT_EQ(layered::ExpandMatching(e.graph, L"K", nullptr), 1);
  EXPECT_EQ(layered::FindNodeByName(e.graph, L"K"), nullptr);
  EXPECT_EQ(layered::FirstCluster(e.graph), nullptr);
  // Expanding also switches the duplicate and the inner arc back on, and the checks below show
  // each arc at its former ends. The cluster must therefore remember where an arc it redirects
  // came from.
  for (layered::Arc* a : {ab, ac, bc, cd}) EXPECT_TRUE(a->active);
  EXPECT_EQ(ab->target, e[L"B"]);
  EXPECT_EQ(ac->target, e[L"C"]);
  EXPECT_EQ(bc->source, e[L"B"]);
  EXPECT_EQ(bc->target, e[L"C"]);
  EXPECT_EQ(cd->source, e[L"C"]);
  layered::ComputeLevels(e.graph);
  // C is called by A on level 1 and by B on level 2; the deeper caller decides, so C goes to 3.
  EXPECT_EQ(e.Levels(), (std::map<std::wstring, int>{{L"A", 1}, {L"B", 2}, {L"C", 3}, {L"D", 4}}));
}

TEST(LayeredClusters, NamesMembersExternalsAndEmptySelections) {
  Engine e({L"a1", L"a2", L"b1"}, {1, 1, 0});
  const layered::Selection none = layered::ParseSelection(L"zz*");
  EXPECT_EQ(layered::MakeCluster(e.graph, &none, nullptr, L"K"), nullptr);
  // A selection without matches uses up no number, which is why the next cluster is number 4.
  EXPECT_EQ(e.graph.maxNumber, 3);
  EXPECT_EQ(layered::FindNodeByName(e.graph, L"K"), nullptr);

  const layered::Selection as = layered::ParseSelection(L"a*");
  Node* named = layered::MakeCluster(e.graph, &as, nullptr, L"");
  ASSERT_NE(named, nullptr);
  // With an empty name and no file selection, the cluster's own number becomes its name.
  EXPECT_EQ(named->info->label.name, L"4");
  EXPECT_EQ(named->external, 1);  // all its members are

  // By file: the third text of the label; the cluster is named after the file selection.
  const layered::Selection files = layered::ParseSelection(L"file0.c");
  Node* byFile = layered::MakeCluster(e.graph, nullptr, &files, L"");
  ASSERT_NE(byFile, nullptr);
  EXPECT_EQ(byFile->info->label.name, L"file0.c");
  EXPECT_EQ(byFile->external, 0);
  EXPECT_EQ(byFile->members->node, e[L"b1"]);
  EXPECT_EQ(byFile->members->next, nullptr);

  const std::wstring longName(400, L'k');
  const layered::Selection rest = layered::ParseSelection(L"*");
  Node* outer = layered::MakeCluster(e.graph, &rest, nullptr, longName);  // clusters nest
  ASSERT_NE(outer, nullptr);
  EXPECT_EQ(layered::FindNodeByName(e.graph, longName), outer);
  EXPECT_FALSE(named->active);
  EXPECT_FALSE(byFile->active);
  EXPECT_EQ(layered::ExpandMatching(e.graph, longName.c_str(), nullptr), 1);
  // Expanding undoes one level of nesting: the inner clusters come back as active nodes and stay
  // clusters.
  EXPECT_TRUE(named->active);
  EXPECT_TRUE(byFile->active);
}

TEST(LayeredClusters, ExpandingTheRootClusterMakesItsLatestMemberTheRoot) {
  Engine e({L"A", L"B", L"C", L"Z"});
  e.Arcs({{L"A", L"B"}, {L"B", L"C"}, {L"Z", L"A"}});
  const layered::Selection members = layered::ParseSelection(L"1..3");
  Node* k = layered::MakeCluster(e.graph, &members, nullptr, L"K");
  ASSERT_NE(k, nullptr);
  ASSERT_EQ(layered::SetRoot(e.graph, L"K"), 1);
  // K took number 5, after Z with 4, so "$" means the cluster here.
  ASSERT_EQ(layered::ExpandMatching(e.graph, L"$", nullptr), 1);
  EXPECT_EQ(e.graph.root, e[L"C"]);
  // A root absorbed by a cluster is cleared.
  const layered::Selection c = layered::ParseSelection(L"C");
  layered::MakeCluster(e.graph, &c, nullptr, L"only C");
  EXPECT_EQ(e.graph.root, nullptr);
}

TEST(LayeredClusters, ArcsMadeForAClusterGoWithItAndNestedDuplicatesStayOff) {
  Engine e({L"A", L"B", L"C", L"D"});
  const layered::Selection bc = layered::NameSelection({L"B", L"C"});
  Node* inner = layered::MakeCluster(e.graph, &bc, nullptr, L"IN");
  ASSERT_NE(inner, nullptr);
  // Drawn after clustering: one arc to the cluster itself, two to its members.
  e.Arc(L"A", L"IN");
  e.Arc(L"A", L"B");
  e.Arc(L"D", L"C");
  const layered::Selection in = layered::NameSelection({L"IN", L"D"});
  Node* outer = layered::MakeCluster(e.graph, &in, nullptr, L"OUT");
  ASSERT_NE(outer, nullptr);
  EXPECT_EQ(e.ActiveArcs(), 1);  // A>OUT; OUT>C and A>B end at inactive members
  ASSERT_EQ(layered::ExpandMatching(e.graph, L"OUT", nullptr), 1);
  EXPECT_EQ(e.ActiveArcs(), 1);  // A>IN
  ASSERT_EQ(layered::ExpandMatching(e.graph, L"IN", nullptr), 1);
  // A>IN went with IN; A>B and D>C are the members' own.
  int arcs = 0;
  for (layered::Arc* a = e.graph.arcs; a; a = a->next) {
    ++arcs;
    // A node returned to its pool loses its info, so a null here would reveal an arc still hanging
    // on a freed cluster.
    EXPECT_NE(a->source->info, nullptr);
    EXPECT_TRUE(a->active);
  }
  EXPECT_EQ(arcs, 2);
  // A's list must have lost its entry for the removed A>IN as well, leaving one arc each for A and
  // D.
  for (Node* n : {e[L"A"], e[L"D"]}) EXPECT_EQ(n->outgoing->next, nullptr);
  layered::ComputeLevels(e.graph);
  EXPECT_EQ(e.Levels(), (std::map<std::wstring, int>{{L"A", 1}, {L"B", 2}, {L"C", 2}, {L"D", 1}}));
}

TEST(LayeredPools, FreeingAGraphGivesEveryRecordBackAndReleasesTheMemory) {
  Engine e({L"A", L"B", L"C"});
  e.Arcs({{L"A", L"B"}, {L"B", L"C"}});
  const layered::Selection bc = layered::NameSelection({L"B", L"C"});
  // The cluster and the root bring switched-off members, redirected arcs and level lists into what
  // FreeGraph has to clean up.
  layered::MakeCluster(e.graph, &bc, nullptr, L"K");
  layered::SetRoot(e.graph, L"A");
  // Guards the zero checks below, which would prove nothing if no record had been taken.
  EXPECT_GT(e.graph.pools.nodes.Outstanding(), 0u);
  layered::FreeGraph(e.graph);
  const layered::Pools& p = e.graph.pools;
  // A pool refuses to release its memory while a record is out, so 0 held means that all records
  // were returned first.
  for (std::size_t held :
       {p.nodes.Held(), p.arcs.Held(), p.nodeCells.Held(), p.arcCells.Held(), p.levels.Held()})
    EXPECT_EQ(held, 0u);
  EXPECT_EQ(e.graph.nodes, nullptr);
  EXPECT_EQ(e.graph.maxNumber, 0);
  // Refilled after freeing, as a builder does.
  layered::InitGraph(e.graph, 0);
  auto info = std::make_unique<layered::NodeInfo>();
  info->label.name = L"again";
  layered::PushNode(e.graph, layered::CreateNode(e.graph, std::move(info), 0));
  EXPECT_NE(layered::FindNodeByName(e.graph, L"again"), nullptr);
}

TEST(LayeredPools, RecordsComeBackThroughTheFreeList) {
  layered::RecordPool<layered::Node> pool;
  layered::Node* a = pool.Take();
  a->level = 5;
  a->info = std::make_unique<layered::NodeInfo>();
  pool.Give(a);
  // Reading the record after giving it back works because the pool keeps its memory until Release.
  EXPECT_EQ(a->info, nullptr);  // owned parts go on return
  layered::Node* b = pool.Take();
  EXPECT_EQ(a, b);
  // The 5 written before must not survive reuse: a recycled record looks like a new one.
  EXPECT_EQ(b->level, layered::kLevelNone);
  // A refused release frees nothing, so b can still be given back. After the successful one both a
  // and b dangle.
  EXPECT_FALSE(pool.Release());  // one is out
  pool.Give(b);
  EXPECT_TRUE(pool.Release());
  EXPECT_EQ(pool.Held(), 0u);
}

}  // namespace
