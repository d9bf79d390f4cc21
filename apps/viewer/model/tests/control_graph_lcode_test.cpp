/*
 * Feeds hand-written instruction rows, small hand-built projects and analyzed example sources to
 * the control graph and checks what comes out. A source is put into an LCodeEngine, a
 * CControlGraphLCode on that engine loads instructions from it, and Build turns them into nodes
 * and arcs. Load has to come before Build, and a source has to be in place before Load. Most
 * layout checks compare the text that Dump makes of the finished graph, while others look into the
 * working set the graph saves. Message codes are compared as lists, so their order counts too.
 */
#include "mvviewer/control_graph_lcode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "iterators.h"
#include "mrv_test/support.h"
#include "mvdata/callinstance.h"
#include "mvdata/component.h"
#include "mvdata/metricbase.h"
#include "mvdata/project.h"
#include "mvdata/relation.h"
#include "mvdata/sourcefile.h"
#include "mvdata/stafile.h"
#include "mvdata/statement.h"
#include "mvviewer/sourcefiles.h"
#include "mvviewer/structure_codes.h"
#include "strings_env.h"

namespace {

// One instruction to be made. A null operand or label is not pushed at all, which differs from
// pushing an empty text. The load puts a first RIEN before the rows and an FFFF after them, so row
// 0 becomes table entry 2: TQUE, ETIQ, FITQ take entries 2, 3 and 4, and FFFF takes 5.
struct Row {
  const wchar_t* code;
  const wchar_t* operand = nullptr;
  const wchar_t* label = nullptr;
};

// Instructions straight from rows, one after the first RIEN per row.
class RowSource : public LCodeSource {
 public:
  // With a result other than kLoadOk the rows are ignored and that result is what the load gets.
  explicit RowSource(std::vector<Row> rows, int result = kLoadOk)
      : rows_(std::move(rows)), result_(result) {}

  bool IsExternal() const override { return result_ == kLoadExternal; }
  int LoadStatements(LCodeWorkingSet& ws) override {
    if (result_ != kLoadOk) return result_;
    int line = 10;
    for (const Row& r : rows_) {
      LCodeInstr* x = AppendInstr(ws);
      SetCode(*x, StructureCodeFromName(r.code));
      if (r.operand) PushOperand(*x, r.operand);
      if (r.label) PushLabel(*x, r.label);
      x->sourceLine = line++;
      x->sourcePath = L"src/f.c";
    }
    return kLoadOk;
  }
  void SetArcDdpNumbers(LCodeWorkingSet& ws) override {
    // An empty std::function throws when called, so a hook that was not set is skipped.
    if (ddp) ddp(ws);
  }
  void AttachConditionTexts(LCodeWorkingSet& ws) override {
    if (texts) texts(ws);
  }

  // Hooks that let a test change the working set during a load. They are set through the reference
  // Use returns, before Load is called. By the time ddp runs the arcs between the instructions
  // exist, so it can number them or add one.
  std::function<void(LCodeWorkingSet&)> ddp;
  std::function<void(LCodeWorkingSet&)> texts;

 private:
  std::vector<Row> rows_;
  int result_;
};

// Hands the engine a source made from rows. The reference is taken before the pointer is moved
// away, and it stays good only while the engine keeps this source; a further Use on the same
// engine replaces it.
RowSource& Use(LCodeEngine& engine, std::vector<Row> rows, int result = kLoadOk) {
  auto source = std::make_unique<RowSource>(std::move(rows), result);
  RowSource& ref = *source;
  SetControlGraphSource(engine, std::move(source));
  return ref;
}

// A bend point is tested first, since it stands for no instruction and has no code name to show. A
// real node with code 0 reads "-".
std::string CodeOf(const CControlNode* node) {
  if (node->dummy) return "*";
  if (node->code == 0) return "-";
  return Utf8(std::wstring(StructureCodeName(node->code)));
}

// Nodes as "CODE level.column sSTRUCTURE" ("*" a bend point), then arcs between node positions
// (1-based) with "dN" for a DDP number, "c" covered and "L" loop back.
std::string Dump(const CControlGraph& graph) {
  const std::vector<CControlNode*> nodes = All(graph.NewNodeIterator());
  // Positions follow the node iterator, where bend points come after the instructions. An arc end
  // that is not among the graph's nodes shows as "?" instead of stopping the dump.
  auto position = [&](const CControlNode* n) {
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      if (nodes[i] == n) return std::to_string(i + 1);
    }
    return std::string("?");
  };
  std::string out;
  for (const CControlNode* n : nodes) {
    out += CodeOf(n) + " " + std::to_string(n->level) + "." + std::to_string(n->column);
    // Zero numbers are left out, so a node without " s" belongs to no numbered structure.
    if (n->structureNumber) out += " s" + std::to_string(n->structureNumber);
    if (n->ibNumber) out += " ib" + std::to_string(n->ibNumber);
    out += "; ";
  }
  out += "|";
  for (const CControlArc* a : All(graph.NewArcIterator())) {
    out += " " + position(a->GetFrom()) + ">" + position(a->GetTo());
    if (a->ddpNumber) out += "d" + std::to_string(a->ddpNumber);
    if (a->covered) out += "c";
    if (a->loopBack) out += "L";
  }
  return out;
}

// Takes records of every kind in the order the iterator gives them, so an empty result means the
// graph holds no message at all.
std::vector<int> Codes(const CControlGraph& graph) {
  std::vector<int> out;
  for (const CErrorRecord* r : All(graph.NewMessageIterator())) out.push_back(r->GetCode());
  return out;
}

// Loads the engine's current source into the graph and builds it.
int LoadAndBuild(CControlGraphLCode& graph) {
  graph.Load();
  return graph.Build();
}

// In "while" the arc that leaves the loop runs from TQUE at 2.2 to FFFF at 5.1 with a bend at 4.2.
// The column changes there, so it is drawn in two pieces, 2>6 and 6>5, position 6 being the bend.
// In "long arc" SI, bend and FISI share column 1 and the arc stays whole as 2>6.
TEST(ControlGraphLCode, GoldenLayouts) {
  const struct {
    const char* name;
    std::vector<Row> rows;
    const char* expected;
  } cases[] = {
      {"no structure", {{L"RIEN", L"3"}}, "RIEN 1.1; RIEN 2.1; FFFF 3.1; | 1>2 2>3"},
      {"only first and terminal", {}, "RIEN 1.1; FFFF 2.1; | 1>2"},
      // The jump's target is reached by falling through as well: the jump is drawn apart.
      {"goto",
       {{L"SAUT", L"L"}, {L"ETIQ"}, {L"RIEN", L"1", L"L"}},
       "RIEN 1.1; SAUT 2.1; ETIQ 3.1; RIEN 4.1; FFFF 5.1; | 1>2 3>4 4>5 2>4L"},
      // SI on level 2 to FISI on level 6: a bend point on level 5, straight below the SI, so
      // the arc is drawn whole.
      {"long arc",
       {{L"SI"}, {L"ENAD"}, {L"ENAD"}, {L"ENAD"}, {L"FISI"}},
       "RIEN 1.1; SI 2.1 s1; ENAD 3.2; ENAD 4.2; ENAD 5.2; FISI 6.1 s1; FFFF 7.1; * 5.1; | 1>2 "
       "2>6 2>3 3>4 4>5 5>6 6>7"},
      // The arc back from FITQ to TQUE never runs down the levels.
      {"while",
       {{L"TQUE"}, {L"ETIQ"}, {L"FITQ"}},
       "RIEN 1.1; TQUE 2.2 s1; ETIQ 3.2; FITQ 4.2 s1; FFFF 5.1; * 4.2; | 1>2 2>6 6>5 2>3 3>4 "
       "4>2L"},
      // The else is drawn on its if; the branch into it is counted on the arc that leaves it.
      {"if else",
       {{L"SI"}, {L"ETIQ"}, {L"SINO"}, {L"ETIQ"}, {L"FISI"}},
       "RIEN 1.1; SI 2.1 s1; ETIQ 3.1; SINO 2.1 s1; ETIQ 4.2; FISI 5.1 s1; FFFF 6.1; * 4.1; | "
       "1>2 2>3 2>4 3>6 4>5 5>6 6>7"},
  };
  for (const auto& c : cases) {
    LCodeEngine engine;
    Use(engine, c.rows);
    CControlGraphLCode graph(engine);
    // A failed build ends the test, as there would be no graph to dump. A wrong dump lets the
    // remaining cases run, with the case's name in the output.
    ASSERT_EQ(LoadAndBuild(graph), 1) << c.name;
    EXPECT_EQ(Dump(graph), c.expected) << c.name;
    EXPECT_EQ(Codes(graph), std::vector<int>{}) << c.name;
  }
}

// Every arc of the table runs down the levels, every opener sits in its closer's column and no
// cycle is left in the layered drawing.
TEST(ControlGraphLCode, LayoutInvariants) {
  // The fifth fixture crosses a forward jump to B with a backward jump to A, both from inside an
  // if, so the levels cannot simply follow the order of the rows.
  const std::vector<std::vector<Row>> fixtures = {
      {{L"TQUE"}, {L"ETIQ"}, {L"FITQ"}},
      {{L"POUR"}, {L"SI"}, {L"ETIQ"}, {L"SINO"}, {L"ENAD"}, {L"FISI"}, {L"FIPO"}},
      {{L"REPE"}, {L"ETIQ"}, {L"UNTI"}, {L"ETIQ"}},
      {{L"LOOP"}, {L"ETIQ"}, {L"SI"}, {L"EXLO"}, {L"FISI"}, {L"FILO"}},
      {{L"ETIQ", nullptr, L"A"},
       {L"SI"},
       {L"SAUT", L"B"},
       {L"FISI"},
       {L"ENAD"},
       {L"SI"},
       {L"SAUT", L"A"},
       {L"FISI"},
       {L"ETIQ", nullptr, L"B"}},
      {{L"SWCH"},
       {L"ETIQ", nullptr, L"*SD*"},
       {L"SI"},
       {L"ENAD"},
       {L"ENAD"},
       {L"FISI"},
       {L"ETIQ", nullptr, L"*SD*"},
       {L"FISW"}},
  };
  for (std::size_t f = 0; f < fixtures.size(); ++f) {
    LCodeEngine engine;
    Use(engine, fixtures[f]);
    CControlGraphLCode graph(engine);
    ASSERT_EQ(LoadAndBuild(graph), 1) << f;
    const LCodeWorkingSet& ws = graph.GetSavedWorkingSet();
    // Entries count from 1. Those up to count are instructions; the ones after that, up to
    // lastEntry, are bend points and have to obey the same level rule.
    for (int i = 1; i <= ws.lastEntry; ++i) {
      const LCodeInstr* x = ws.table[static_cast<std::size_t>(i)];
      EXPECT_GT(x->level, 0) << f << " entry " << i;
      for (const LCodeSucc& s : x->tableSuccessors) {
        // A negative index marks an arc that was reversed for the layout. Its absolute value is
        // the entry it leads to, and the reversed arc has to run downward like the others.
        const LCodeInstr* t = ws.table[static_cast<std::size_t>(std::abs(s.tableIndex))];
        // An else takes its if's place when the nodes are made.
        if (!IsAlternativeCode(t->code)) {
          EXPECT_GT(t->level, x->level) << f << " entry " << i;
        }
      }
      // The closer is looked up for instructions alone, since a bend point opens no structure.
      if (i <= ws.count && IsStructureOpener(x->code)) {
        const int c = TableCloser(ws, i);
        ASSERT_GT(c, 0) << f;
        EXPECT_EQ(x->column, ws.table[static_cast<std::size_t>(c)]->column) << f << " entry " << i;
      }
    }
  }
}

// A while loop whose only arc is into its body gets its drawn-apart return back, reversed, and
// its body moves one column right.
TEST(ControlGraphLCode, LoopTakesBackItsReturn) {
  // Works on a bare working set, without engine or graph, so the steps are called by hand in their
  // order: LoadInstructions fills the list, BuildTable numbers it, LayoutTable places it. The
  // state between the last two can then be altered.
  LCodeWorkingSet ws;
  RowSource rows({{L"TQUE"}, {L"ETIQ"}, {L"FITQ"}});
  ASSERT_EQ(LoadInstructions(ws, [&](LCodeWorkingSet& w) { return rows.LoadStatements(w); }),
            kLoadOk);
  ASSERT_EQ(BuildTable(ws), 0);
  // Entry 1 is the first RIEN, so TQUE is entry 2, its body ETIQ is 3 and FITQ is 4.
  LCodeInstr* loop = ws.table[2];
  LCodeInstr* end = ws.table[4];
  ASSERT_EQ(loop->code, StructureCodeFromName(L"TQUE"));
  // Only the arc into the body stays at the TQUE; the return is already apart.
  std::erase_if(loop->tableSuccessors, [](const LCodeSucc& s) { return s.tableIndex != 3; });
  auto back = std::find_if(end->tableSuccessors.begin(), end->tableSuccessors.end(),
                           [](const LCodeSucc& s) { return s.tableIndex == 2; });
  ASSERT_NE(back, end->tableSuccessors.end());
  // A number that can be recognized: the layout has to give the arc back with 0, so it must not
  // carry the 9 along.
  back->ddpNumber = 9;
  // The arc is copied into loopArcs, together with the entry it leaves, before the erase below
  // makes the iterator invalid.
  ws.loopArcs.push_back({4, *back});
  end->tableSuccessors.erase(back);
  ASSERT_EQ(LayoutTable(ws), 0);
  EXPECT_TRUE(ws.loopArcs.empty());
  ASSERT_EQ(loop->tableSuccessors.size(), 2u);
  // The return ran from 4 to 2. Reversed, it leaves the TQUE and leads to entry 4, with the minus
  // sign marking the reversal.
  EXPECT_EQ(loop->tableSuccessors.back().tableIndex, -4);
  EXPECT_EQ(loop->tableSuccessors.back().ddpNumber, 0);
  EXPECT_EQ(ws.table[3]->column, loop->column + 1);
  EXPECT_EQ(end->column, loop->column);
  // No graph owns this working set, so the test gives up its table itself.
  FreeTable(ws);
}

// An if with an else and a second if nested in it has only forward branches. No arc may then be
// set apart as a return or drawn as a loop back.
TEST(ControlGraphLCode, NoLoopArcsWithoutLoopsAndJumps) {
  LCodeEngine engine;
  Use(engine, {{L"SI"}, {L"ETIQ"}, {L"SINO"}, {L"SI"}, {L"ENAD"}, {L"FISI"}, {L"FISI"}});
  CControlGraphLCode graph(engine);
  ASSERT_EQ(LoadAndBuild(graph), 1);
  EXPECT_TRUE(graph.GetSavedWorkingSet().loopArcs.empty());
  for (const CControlArc* a : All(graph.NewArcIterator())) EXPECT_EQ(a->loopBack, 0);
}

// The deepest graph the table holds: one column, a level per instruction.
TEST(ControlGraphLCode, LongestStraightFunction) {
  LCodeEngine engine;
  // With the first RIEN and the FFFF, 3998 rows make exactly 4000 entries, joined by 3999 arcs.
  // ETIQ rows are used because a run of RIEN rows would be merged into one instruction.
  Use(engine, std::vector<Row>(3998, Row{L"ETIQ"}));
  CControlGraphLCode graph(engine);
  ASSERT_EQ(LoadAndBuild(graph), 1);
  EXPECT_EQ(graph.GetMaxLevel(), 4000);
  EXPECT_EQ(graph.GetMaxColumn(), 1);
  EXPECT_EQ(All(graph.NewArcIterator()).size(), 3999u);
}

TEST(ControlGraphLCode, TableFailures) {
  // The rows alone exceed the limit, before the first and the terminal instruction are added.
  std::vector<Row> tooMany(4001, Row{L"ETIQ"});
  // Each SI-FISI pair needs a bend point: 3200 instructions and 800 bend points.
  std::vector<Row> tooManyBends;
  // The first RIEN and the FFFF bring the instructions to 3202, which still fits. With one bend
  // point for each SI to FISI arc the table would need 4002 entries, so the failure comes from the
  // bend points and not from the instructions.
  for (int i = 0; i < 800; ++i) {
    for (const wchar_t* code : {L"SI", L"ETIQ", L"ENAD", L"FISI"}) tooManyBends.push_back({code});
  }
  const struct {
    const char* name;
    std::vector<Row> rows;
    bool jumpToFirst;
    std::vector<int> expected;
  } cases[] = {
      {"over 4000 instructions", tooMany, false, {kCgErrMaxInstructions, kCgErrNoMetrics}},
      {"over 4000 entries with bend points", tooManyBends, false, {kCgErrTableSize}},
      // Nothing may lead back to the first instruction.
      {"arc into the first", {{L"ETIQ"}}, true, {kCgErrInvalidGraph, kCgErrNoMetrics}},
  };
  for (const auto& c : cases) {
    LCodeEngine engine;
    RowSource& source = Use(engine, c.rows);
    CControlGraphLCode graph(engine);
    if (c.jumpToFirst) {
      // head is the first RIEN and head->next the single ETIQ row. Adding the arc in the hook
      // gives a graph that no combination of rows and labels here spells out, since the first RIEN
      // is not a row and has no label to jump to.
      source.ddp = [](LCodeWorkingSet& ws) {
        LCodeSucc back;
        back.target = ws.head;
        back.jump = true;
        ws.head->next->successors.push_back(back);
      };
    }
    // Load raises nothing even for too many rows; these failures are reported by Build through its
    // result and the messages.
    graph.Load();
    EXPECT_EQ(graph.Build(), 0) << c.name;
    EXPECT_EQ(Codes(graph), c.expected) << c.name;
    // A failed build must not leave part of a drawing behind, not even when it fails as late as
    // the bend points.
    EXPECT_EQ(All(graph.NewNodeIterator()).size(), 0u) << c.name;
    EXPECT_EQ(All(graph.NewArcIterator()).size(), 0u) << c.name;
  }
}

// The cases are a source that reports no statements, a RIEN without its operand, a FISI that
// closes nothing, and an external function. In the first and the last the rows are never read,
// because the source returns its result before making instructions.
TEST(ControlGraphLCode, LoadResults) {
  const struct {
    std::vector<Row> rows;
    int result;
    int expected;  // 0: nothing raised
  } cases[] = {
      {{{L"RIEN", L"1"}}, kLoadNoStatements, kCgErrNoStatements},
      {{{L"ETIQ"}, {L"RIEN"}}, kLoadOk, kCgErrOperandMissing},
      {{{L"FISI"}}, kLoadOk, kCgErrNesting},
      {{{L"ETIQ"}}, kLoadExternal, 0},
  };
  for (const auto& c : cases) {
    LCodeEngine engine;
    CControlGraphLCode graph(engine);
    // A good list is loaded first, so that the external case has something to keep and the others
    // fail on a graph that is already filled.
    Use(engine, {{L"ENAD"}});
    graph.Load();
    Use(engine, c.rows, c.result);
    // Stays 0 when Load returns normally, which is how the table writes a case that raises
    // nothing.
    int raised = 0;
    try {
      graph.Load();
    } catch (const CMrvException& e) {
      raised = e.GetRecord().GetCode();
    }
    EXPECT_EQ(raised, c.expected);
    if (c.expected == 0) {
      // An external function loads nothing: the graph keeps its list.
      ASSERT_EQ(graph.Build(), 1);
      EXPECT_EQ(Dump(graph), "RIEN 1.1; ENAD 2.1; FFFF 3.1; | 1>2 2>3");
    }
  }
  LCodeEngine engine;
  CControlGraphLCode graph(engine);
  try {
    // This engine was given no source. Load has to raise kCgErrLoad, and the line after it is
    // reached only if it does not.
    graph.Load();
    ADD_FAILURE() << "no function to load";
  } catch (const CMrvException& e) {
    EXPECT_EQ(e.GetRecord().GetCode(), kCgErrLoad);
  }
}

TEST(ControlGraphLCode, BuildStartsWithNoMessages) {
  LCodeEngine engine;
  Use(engine, std::vector<Row>(4001, Row{L"ETIQ"}));
  CControlGraphLCode graph(engine);
  graph.Load();
  EXPECT_EQ(graph.Build(), 0);
  EXPECT_FALSE(Codes(graph).empty());
  // The same graph is loaded again with a row that fits. The messages of the failed build have to
  // be gone, or the list compared below would not be empty.
  Use(engine, {{L"ETIQ"}});
  graph.Load();
  EXPECT_EQ(graph.Build(), 1);
  EXPECT_EQ(Codes(graph), std::vector<int>{});
}

// Nothing loaded, or everything cleared: Build reports an invalid graph and makes nothing.
TEST(ControlGraphLCode, BuildWithoutInstructions) {
  LCodeEngine engine;
  Use(engine, {{L"ETIQ"}});
  CControlGraphLCode graph(engine);
  // The engine has a source, but Build does not load from it by itself: without a Load the graph
  // has no instructions.
  EXPECT_EQ(graph.Build(), 0);
  EXPECT_EQ(Codes(graph), (std::vector<int>{kCgErrInvalidGraph, kCgErrNoMetrics}));
  ASSERT_EQ(LoadAndBuild(graph), 1);
  EXPECT_FALSE(All(graph.NewNodeIterator()).empty());
  // Clear takes the instructions as well as the nodes and arcs, so the Build after it fails just
  // like one before the first Load.
  graph.Clear();
  EXPECT_TRUE(All(graph.NewNodeIterator()).empty());
  EXPECT_TRUE(All(graph.NewArcIterator()).empty());
  EXPECT_EQ(graph.GetSavedWorkingSet().head, nullptr);
  EXPECT_EQ(graph.Build(), 0);
  EXPECT_TRUE(All(graph.NewNodeIterator()).empty());
}

TEST(ControlGraphLCode, GraphsBuiltInTurnKeepTheirOwn) {
  LCodeEngine engine;
  CControlGraphLCode first(engine);
  CControlGraphLCode second(engine);
  // Both graphs share one engine and a source is read at Load, so the source is exchanged between
  // the two loads.
  Use(engine, {{L"TQUE"}, {L"ETIQ"}, {L"FITQ"}});
  ASSERT_EQ(LoadAndBuild(first), 1);
  const std::string firstDump = Dump(first);
  Use(engine, {{L"SI"}, {L"ENAD"}, {L"FISI"}, {L"RIEN", L"4"}});
  ASSERT_EQ(LoadAndBuild(second), 1);
  const std::string secondDump = Dump(second);
  EXPECT_NE(firstDump, secondDump);
  // Between operations the engine holds no one's working set.
  EXPECT_EQ(engine.holder, nullptr);
  EXPECT_EQ(engine.ws.head, nullptr);
  // Rebuilt without a Load while the engine still has the second graph's source. The result can
  // match the first dump only if the graph builds from its own saved instructions.
  ASSERT_EQ(first.Build(), 1);
  EXPECT_EQ(Dump(first), firstDump);
  EXPECT_EQ(Dump(second), secondDump);
  ASSERT_EQ(second.Build(), 1);
  EXPECT_EQ(Dump(second), secondDump);
}

// Loads and builds take their records, bend points included, from the graph's own pool.
TEST(ControlGraphLCode, ReloadingReusesTheRecords) {
  LCodeEngine engine;
  // Both the arc from SI to FISI and the one that leaves the TQUE need a bend point, so the pool
  // has to serve table entries that a load alone does not make.
  Use(engine,
      {{L"SI"}, {L"ENAD"}, {L"ENAD"}, {L"ENAD"}, {L"FISI"}, {L"TQUE"}, {L"ETIQ"}, {L"FITQ"}});
  CControlGraphLCode graph(engine);
  ASSERT_EQ(LoadAndBuild(graph), 1);
  // Measured after a full load and build, when the pool has reached the size this source needs. A
  // round that failed to give back its records would make it grow.
  const std::size_t records = graph.GetSavedWorkingSet().pool.size();
  const std::string dump = Dump(graph);
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(LoadAndBuild(graph), 1);
    EXPECT_EQ(graph.GetSavedWorkingSet().pool.size(), records);
    EXPECT_EQ(Dump(graph), dump);
  }
}

// Plain single-entry runs fold into one instruction, with the same count on every build.
TEST(ControlGraphLCode, ChainsMergeOnceAcrossBuilds) {
  const struct {
    std::vector<Row> rows;
    // Counted from 0 as an index into the nodes, unlike the positions in a dump, which start at 1.
    int merged;  // node position of the run
    const char* count;
    const char* expected;
  } cases[] = {
      {{{L"ETIQ"}, {L"RIEN", L"2", L"A"}, {L"RIEN", L"3", L"B"}, {L"ETIQ"}},
       2,
       "5",
       "RIEN 1.1; ETIQ 2.1; RIEN 3.1; ETIQ 4.1; FFFF 5.1; | 1>2 2>3 3>4 4>5"},
      // A run of three inside an if: the arcs past it keep their targets.
      {{{L"SI"},
        {L"RIEN", L"1", L"A"},
        {L"RIEN", L"2", L"B"},
        {L"RIEN", L"3", L"C"},
        {L"FISI"},
        {L"ETIQ"}},
       2,
       "6",
       "RIEN 1.1; SI 2.1 s1; RIEN 3.2; FISI 4.1 s1; ETIQ 5.1; FFFF 6.1; * 3.1; | 1>2 2>4 2>3 3>4 "
       "4>5 5>6"},
  };
  for (const auto& c : cases) {
    LCodeEngine engine;
    Use(engine, c.rows);
    CControlGraphLCode graph(engine);
    graph.Load();
    // One load and two builds. The run's operands add up to 2 + 3 = 5 in the first case and 1 + 2
    // + 3 = 6 in the second; a build that merged again from an already merged count would show
    // more.
    for (int build = 0; build < 2; ++build) {
      ASSERT_EQ(graph.Build(), 1);
      EXPECT_EQ(Dump(graph), c.expected);
      const std::vector<CControlNode*> nodes = All(graph.NewNodeIterator());
      EXPECT_EQ(Utf8(graph.GetOperandText(nodes[static_cast<std::size_t>(c.merged)])), c.count);
      // The merged instruction keeps the label of the first row of the run; B and C do not show.
      EXPECT_EQ(Utf8(graph.GetLabelText(nodes[static_cast<std::size_t>(c.merged)])), "A");
    }
  }
}

// Numbers are given in the order the structures open, and a closer repeats its opener's number. In
// the first case SI has 1 while ELSI and FISI both have 2. The 0 at either end belongs to the
// first RIEN and the FFFF.
TEST(ControlGraphLCode, StructureNumbers) {
  const struct {
    std::vector<Row> rows;
    std::vector<int> expected;  // per node
  } cases[] = {
      // An else-if takes the end of its if.
      {{{L"SI"}, {L"ETIQ"}, {L"ELSI"}, {L"ETIQ"}, {L"FISI"}}, {0, 1, 0, 2, 0, 2, 0}},
      // Alternatives of a case carry its number times 1000, not those of a case inside.
      {{{L"CAS"},
        {L"ETIQ", nullptr, L"*CD*"},
        {L"CAS"},
        {L"ETIQ", nullptr, L"*CD*"},
        {L"FICA"},
        {L"ETIQ", nullptr, L"*CD*"},
        {L"FICA"}},
       {0, 1, 1000, 2, 2000, 2, 1000, 1, 0}},
      {{{L"TQUE"}, {L"POUR"}, {L"ETIQ"}, {L"FIPO"}, {L"FITQ"}}, {0, 1, 2, 0, 2, 1, 0}},
  };
  for (const auto& c : cases) {
    LCodeEngine engine;
    Use(engine, c.rows);
    CControlGraphLCode graph(engine);
    ASSERT_EQ(LoadAndBuild(graph), 1);
    std::vector<int> numbers;
    for (const CControlNode* n : All(graph.NewNodeIterator())) {
      // Bend points are left out, so the list lines up with the rows plus the two added
      // instructions.
      if (!n->dummy) numbers.push_back(n->structureNumber);
    }
    EXPECT_EQ(numbers, c.expected);
  }
}

TEST(ControlGraphLCode, StructureNodeIterator) {
  LCodeEngine engine;
  Use(engine, {{L"CAS"},
               {L"ETIQ", nullptr, L"*CD*"},
               {L"CAS"},
               {L"ETIQ", nullptr, L"*CD*"},
               {L"FICA"},
               {L"ETIQ", nullptr, L"*CD*"},
               {L"FICA"}});
  CControlGraphLCode graph(engine);
  ASSERT_EQ(LoadAndBuild(graph), 1);
  const std::vector<CControlNode*> nodes = All(graph.NewNodeIterator());
  // Turns the nodes the iterator selects into indexes from 0, so they can be compared with plain
  // lists. The order is the iterator's.
  auto selected = [&](const CControlNode* node, int mode) {
    std::vector<int> out;
    for (const CControlNode* n : All(graph.NewStructureNodeIterator(node, mode))) {
      for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i] == n) out.push_back(static_cast<int>(i));
      }
    }
    return out;
  };
  // Nodes: 0 RIEN, 1 CAS, 2 alt, 3 CAS, 4 inner alt, 5 FICA, 6 alt, 7 FICA, 8 FFFF.
  EXPECT_EQ(selected(nodes[1], 0), (std::vector<int>{2, 6, 7}));
  EXPECT_EQ(selected(nodes[3], 0), (std::vector<int>{4, 5}));
  // From an alternative: mode 1 gives its case's own nodes, mode 0 nothing of the case.
  EXPECT_EQ(selected(nodes[2], 1), (std::vector<int>{1, 6, 7}));
  EXPECT_EQ(selected(nodes[2], 0), (std::vector<int>{}));
  EXPECT_EQ(selected(nodes[2], 2), (std::vector<int>{1, 6, 7}));
  EXPECT_EQ(selected(nodes[1], 3), (std::vector<int>{}));
}

TEST(ControlGraphLCode, NodeTexts) {
  LCodeEngine engine;
  RowSource& source =
      Use(engine, {{L"SI"}, {L"RIEN", L"12"}, {L"SINO"}, {L"RIEN", L"0"}, {L"FISI"}});
  source.texts = [](LCodeWorkingSet& ws) {
    // head is the first RIEN, so head->next is the SI made from the first row.
    LCodeInstr* si = ws.head->next;
    si->texts = {L"x > 0", L"case 1"};
  };
  CControlGraphLCode graph(engine);
  ASSERT_EQ(LoadAndBuild(graph), 1);
  const std::vector<CControlNode*> nodes = All(graph.NewNodeIterator());
  ASSERT_EQ(CodeOf(nodes[1]), "SI");
  EXPECT_EQ(Utf8(graph.GetConditionText(nodes[1], 0)), "x > 0");
  EXPECT_EQ(Utf8(graph.GetConditionText(nodes[1], 1)), "case 1");
  // A node without texts gives an empty string, and so does the missing operand of the SI further
  // down.
  EXPECT_EQ(Utf8(graph.GetConditionText(nodes[2], 0)), "");
  EXPECT_EQ(Utf8(graph.GetOperandText(nodes[2])), "12");
  ASSERT_EQ(CodeOf(nodes[4]), "RIEN");
  // An operand of "0" is shown as "void", while other counts such as "12" are shown as they are.
  EXPECT_EQ(Utf8(graph.GetOperandText(nodes[4])), "void");
  EXPECT_EQ(Utf8(graph.GetOperandText(nodes[1])), "");
  // A condition rewritten by structuring reads negated.
  graph.InstrOfNode(nodes[1])->rewritten = true;
  EXPECT_EQ(Utf8(graph.GetConditionText(nodes[1], 0)), " not x > 0");
  // A node of another graph has no texts here.
  CControlGraphLCode other(engine);
  EXPECT_EQ(Utf8(other.GetConditionText(nodes[1], 0)), "");
  EXPECT_EQ(Utf8(other.GetOperandText(nodes[2])), "");
  EXPECT_EQ(Utf8(other.GetLabelText(nodes[2])), "");
}

TEST(ControlGraphLCode, ArcsCarryDdpNumbersAndCoverage) {
  LCodeEngine engine;
  RowSource& source = Use(engine, {{L"SI"}, {L"ETIQ"}, {L"SINO"}, {L"ETIQ"}, {L"FISI"}});
  // Gives the branch into the SINO number 7 and the other one number 6, and marks the latter as
  // covered through its flags. The dump shows 6 on 2>3 with a "c", while the 7 does not appear on
  // 2>4 but on 4>5, the arc that leaves the else.
  source.ddp = [](LCodeWorkingSet& ws) {
    LCodeInstr* si = ws.head->next;
    for (LCodeSucc& s : si->successors) {
      s.ddpNumber = s.target->code == StructureCodeFromName(L"SINO") ? 7 : 6;
      if (s.ddpNumber == 6) s.flags = 1;
    }
  };
  CControlGraphLCode graph(engine);
  ASSERT_EQ(LoadAndBuild(graph), 1);
  EXPECT_EQ(Dump(graph),
            "RIEN 1.1; SI 2.1 s1; ETIQ 3.1; SINO 2.1 s1; ETIQ 4.2; FISI 5.1 s1; FFFF 6.1; * 4.1; | "
            "1>2 2>3d6c 2>4 3>6 4>5d7 5>6 6>7");
}

TEST(ControlGraphLCode, SelectsAFunctionOfTheProject) {
  CMvProject project;
  auto* file = new CMvSourceFile(SPathName(u"src/f.c"), 0, u"", 0);
  project.LinkSourceFile(file);
  auto* f = new CMvFunction(u"function", 1, -1, -1, u"f", 0, u"", u"", 0, u"f()");
  f->LinkProject(&project);
  f->LinkSourceFile(file);
  // The statement's text is stored with quotes and the whole "if (...)"; the condition read from
  // the graph further down is just "x > 0".
  auto* branch = new CMvStmtCtrl(u":SI", 3, -1, -1, 304, 3, u"\"if (x > 0)\"");
  auto* body = new CMvStmtSequence(u":RIEN", 4, -1, -1, 315, 4, u"\"x++;\"", 2);
  auto* end = new CMvStmtCtrl(u":FISI", 5, -1, -1, 306, 5, u"\"\"");
  for (CMvStatement* st : std::vector<CMvStatement*>{branch, body, end}) f->LinkStatement(st);

  // A function of the same name in another file, entered later: the project's "f".
  auto* other = new CMvSourceFile(SPathName(u"src/g.c"), 0, u"", 0);
  project.LinkSourceFile(other);
  auto* g = new CMvFunction(u"function", 1, -1, -1, u"f", 0, u"", u"", 0, u"f()");
  g->LinkProject(&project);
  g->LinkSourceFile(other);
  g->LinkStatement(new CMvStmtSequence(u":RIEN", 2, -1, -1, 315, 2, u"\"y++;\"", 1));
  // The file cases below rest on this: a lookup by name alone finds g, so reaching f proves that
  // the file was taken into account.
  ASSERT_EQ(project.FindComponent(u"f"), g);

  LCodeEngine engine;
  CSourceFileRegistry registry;
  engine.sourceFiles = &registry;
  EXPECT_FALSE(SelectControlGraphFunction(engine, L"f", L"")) << "no project yet";
  SetControlGraphProject(engine, &project);
  const struct {
    const wchar_t* name;
    const wchar_t* file;
    const CMvFctComponent* expected;
  } cases[] = {{L"f", L"src/f.c", f},
               {L"f", L"src/g.c", g},
               {L"f", L"", g},
               {L"f", L"other.c", g},
               {L"h", L"src/f.c", nullptr}};
  for (const auto& c : cases) {
    EXPECT_EQ(SelectControlGraphFunction(engine, c.name, c.file), c.expected != nullptr)
        << Utf8(c.file);
    // The last case follows one that chose g, so the null expected there shows that a failed
    // selection does not leave the former function in place. dynamic_cast gives null for an empty
    // source as well.
    const auto* chosen = dynamic_cast<const LCodeFunctionSource*>(engine.source.get());
    EXPECT_EQ(chosen ? &chosen->GetFunction() : nullptr, c.expected) << Utf8(c.file);
  }
  // Selected again because the last case above left the engine without a function.
  ASSERT_TRUE(SelectControlGraphFunction(engine, L"f", L"src/f.c"));
  {
    // The inner scope ends the graph before the project is taken from the engine.
    CControlGraphLCode graph(engine);
    ASSERT_EQ(LoadAndBuild(graph), 1);
    EXPECT_EQ(Dump(graph),
              "RIEN 1.1; SI 2.1 s1; RIEN 3.2; FISI 4.1 s1; FFFF 5.1; * 3.1; | 1>2 2>4 2>3 3>4 4>5");
    const std::vector<CControlNode*> nodes = All(graph.NewNodeIterator());
    EXPECT_EQ(Utf8(graph.GetConditionText(nodes[1], 0)), "x > 0");
    ASSERT_NE(nodes[1]->GetSourceFile(), nullptr);
    // The node and the registry have to name the same file object, not two objects for one path.
    EXPECT_EQ(registry.FindSourceFile(L"src/f.c"), nodes[1]->GetSourceFile());
    EXPECT_EQ(nodes[1]->sourceLine, 3);
  }
  // The source refers to a function of the project, so it has to go when the project does.
  SetControlGraphProject(engine, nullptr);
  EXPECT_EQ(engine.source, nullptr);
  // The registry is declared after the engine and is therefore destroyed before it. The files the
  // engine made are released here, while the registry still exists.
  engine.madeSourceFiles.clear();
}

// Plain statements in a row make one instruction, whether the load or the table merges them:
// the calls of the later ones are counted on it, and no record given back keeps them.
TEST(ControlGraphLCode, CallsOfMergedStatementsStayWithTheirInstruction) {
  // Two row lengths, so that the merge is tried with a single later statement and with more than
  // one.
  for (int statements : {2, 3}) {
    CMvProject project;
    auto* f = new CMvFunction(u"function", 1, -1, -1, u"f", 0, u"", u"", 0, u"f()");
    auto* g = new CMvFunction(u"function", 1, -1, -1, u"g", 0, u"", u"", 0, u"g()");
    for (CMvFunction* x : {f, g}) x->LinkProject(&project);
    auto* file = new CMvSourceFile(SPathName(u"src/f.c"), 0, u"", 0);
    project.LinkSourceFile(file);
    f->LinkSourceFile(file);
    CMvStatement* last = nullptr;
    // last ends as the final statement of the run. The call is hung on that one, which disappears
    // into the first when the run is merged.
    for (int line = 2; line < 2 + statements; ++line) {
      last = new CMvStmtSequence(u":RIEN", line, -1, -1, 315, line, u"\"x++;\"", 1);
      f->LinkStatement(last);
    }
    auto* call = new CMvCall;
    f->LinkTo(call);
    call->LinkTo(g);
    auto* instance = new CMvCallInstance(0, 1);
    instance->LinkCall(call);
    instance->LinkStatement(last);

    LCodeEngine engine;
    SetControlGraphProject(engine, &project);
    ASSERT_TRUE(SelectControlGraphFunction(engine, L"f", L""));
    CControlGraphLCode graph(engine);
    // The second round loads into records given back by the first. A call left on one of them
    // would show up in the counts below.
    for (int load = 0; load < 2; ++load) {
      ASSERT_EQ(LoadAndBuild(graph), 1);
      EXPECT_EQ(Dump(graph), "RIEN 1.1; RIEN 2.1; FFFF 3.1; | 1>2 2>3");
      const std::vector<CControlNode*> nodes = All(graph.NewNodeIterator());
      // Each statement counts 1, so the merged instruction's operand is the number of statements.
      EXPECT_EQ(Utf8(graph.GetOperandText(nodes[1])), std::to_string(statements));
      EXPECT_EQ(nodes[1]->hasCalls, 1) << statements;
      EXPECT_EQ(Utf8(graph.GetConditionText(nodes[1], 0)), "x++;");
      EXPECT_EQ(graph.GetSavedWorkingSet().callRelations, 1);
      // Records given back must be empty of calls and texts, since a later load takes them for
      // other instructions.
      for (const LCodeInstr* free : graph.GetSavedWorkingSet().freeList) {
        EXPECT_TRUE(free->calls.empty()) << statements;
        EXPECT_TRUE(free->texts.empty()) << statements;
      }
    }
  }
}

// Every function the C analyzer writes for the examples builds without a message.
TEST(ControlGraphLCode, BuildsEveryFunctionOfTheExamples) {
  namespace fs = std::filesystem;
  const fs::path analyzer = fs::path(MRV_INSTALL_DIR) / "bin" / "mrv_c";
  const fs::path examples = fs::path(MRV_SOURCE_DIR) / "examples";
  // Without an installed analyzer there are no archives to read, so the test is skipped and not
  // failed.
  if (!fs::exists(analyzer)) GTEST_SKIP() << "no " << analyzer;
  mrv::test::ScratchDir dir("mrv_cgraph");
  std::vector<std::string> sources;
  for (const auto& entry : fs::directory_iterator(examples)) {
    const auto extension = entry.path().extension();
    if (extension != ".c" && extension != ".h") continue;
    fs::copy_file(entry.path(), dir.Path() / entry.path().filename());
    if (extension == ".c") sources.push_back(entry.path().stem().string());
  }
  int built = 0;
  for (const std::string& name : sources) {
    const std::string command = "cd '" + dir.Path().string() + "' && '" + analyzer.string() +
                                "' -nodate -cond -inst '" + name + ".c' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    CMvProject project{SPathName(u"/prj/sample.mpj")};
    auto* base = new CMvMetricBase;
    base->NewLanguage(u"1", u"C");
    project.SetMetricBase(base);
    (new CMvApplication(u"Application", 0, 0, 0, u"app", 0, u""))->LinkProject(&project);
    ASSERT_EQ(MvLoadStaticArchive(SPathName((dir / (name + ".sta")).c_str()), &project), 0);
    // One engine serves all functions of a source here. Selecting the next function replaces the
    // source, and each graph ends with its turn of the loop.
    LCodeEngine engine;
    SetControlGraphProject(engine, &project);
    for (MvPosition p = project.GetFirstComponentPosition(); p;) {
      CMvComponent* c = project.GetNextComponent(p);
      if (!c->IsFctComponent() || c->IsExternal()) continue;
      const std::wstring function = mvviewer::FromModel(c->GetName());
      // The file is left empty, so the function is found by its name in the project, which holds
      // the archive of one source only.
      ASSERT_TRUE(SelectControlGraphFunction(engine, function, L"")) << Utf8(function);
      CControlGraphLCode graph(engine);
      try {
        graph.Load();
      } catch (const CMrvException& e) {
        // A load that raises is recorded as a failure with its code, and the loop goes on, so one
        // run names every function that cannot be loaded.
        ADD_FAILURE() << name << " " << Utf8(function) << ": " << e.GetRecord().GetCode();
        continue;
      }
      EXPECT_EQ(graph.Build(), 1) << name << " " << Utf8(function);
      EXPECT_EQ(Codes(graph), std::vector<int>{}) << name << " " << Utf8(function);
      ++built;
    }
  }
  // Guards against a run that finds no sources or no functions and so checks nothing.
  EXPECT_GT(built, 10);
}

}  // namespace
