#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "lcode_rows.h"
#include "mvdata/component.h"
#include "mvdata/metricbase.h"
#include "mvdata/project.h"
#include "mvdata/values.h"
#include "mvviewer/components.h"
#include "mvviewer/control_graph_lcode.h"
#include "mvviewer/structure_codes.h"
#include "strings_env.h"

namespace {

using Row = LCodeRow;

// Statements from rows. Every arc that leaves a decision (an instruction with more than one
// real arc) carries the next DDP number, in list order.
class RowSource : public LCodeSource {
 public:
  explicit RowSource(std::vector<Row> rows, int calls = 0)
      : rows_(std::move(rows)), calls_(calls) {}

  int LoadStatements(LCodeWorkingSet& ws) override {
    AppendRows(ws, rows_);
    return kLoadOk;
  }
  void SetArcDdpNumbers(LCodeWorkingSet& ws) override {
    int ddp = 0;
    for (LCodeInstr* x = ws.head; x; x = x->next) {
      int real = 0;
      for (const LCodeSucc& s : x->successors) real += s.isVirtual ? 0 : 1;
      if (real < 2) continue;
      for (LCodeSucc& s : x->successors) {
        if (!s.isVirtual) s.ddpNumber = ++ddp;
      }
    }
  }
  int AddCallAnnotations(LCodeWorkingSet& ws) override {
    (void)ws;
    return calls_;
  }

 private:
  std::vector<Row> rows_;
  int calls_;
};

std::vector<Row> Repeat(const std::vector<Row>& part, int times) {
  std::vector<Row> out;
  for (int i = 0; i < times; ++i) out.insert(out.end(), part.begin(), part.end());
  return out;
}

std::vector<int> MessageCodes(const CControlGraph& g) {
  std::vector<int> out;
  std::unique_ptr<CIterator<const CErrorRecord*>> it(g.NewMessageIterator());
  while (it->HasNext()) out.push_back(it->Next()->GetCode());
  return out;
}

// "index=value" for the metrics 6 to 35.
std::string Metrics(const CControlGraph& g) {
  std::string out;
  for (int i = 6; i <= 35; ++i) {
    if (i == 34) continue;
    char text[32];
    std::snprintf(text, sizeof text, "%d=%g ", i, static_cast<double>(g.GetMetricTable()->Get(i)));
    out += text;
  }
  return out;
}

struct Fixture {
  LCodeEngine engine;
  CFunction function;
  std::unique_ptr<CControlGraphLCode> graph;

  explicit Fixture(std::vector<Row> rows, int calls = 0) {
    SetControlGraphSource(engine, std::make_unique<RowSource>(std::move(rows), calls));
    graph = std::make_unique<CControlGraphLCode>(engine);
    graph->SetElement(&function);
  }
};

const std::vector<Row> kIfElse = {{L"SI"}, {L"RIEN", L"1"}, {L"SINO"}, {L"RIEN", L"2"}, {L"FISI"}};

TEST(ControlGraphMetrics, ComputeAllFillsTheMetrics) {
  const struct {
    std::vector<Row> rows;
    const char* metrics;
  } cases[] = {
      // No structure: one level, no structure counts, one path.
      {{{L"RIEN", L"3"}},
       "6=2 7=3 8=0 9=1 10=0 11=1 12=2 13=1 14=1 15=1 16=0 17=2 18=0 19=0 20=0 21=0 22=0 23=0 "
       "24=0 25=0 26=0 27=0 28=0 29=0 30=0 31=2 32=1 33=1 35=0 "},
      // A goto: no path count.
      {{{L"SAUT", L"L"}, {L"RIEN", L"1"}, {L"RIEN", L"1", L"L"}},
       "6=4 7=5 8=0 9=1 10=0 11=1 12=3 13=-2 14=1 15=1 16=0 17=3 18=1 19=0 20=0 21=0 22=0 23=0 "
       "24=0 25=0 26=0 27=1 28=0 29=0 30=0 31=2 32=1 33=1 35=0 "},
      // if/else: two paths; the structure holds three entries and four statements.
      {kIfElse,
       "6=7 7=7 8=0 9=2 10=0.142857 11=2 12=3 13=2 14=1 15=1 16=1 17=4 18=0 19=0 20=0 21=3 "
       "22=4 23=0 24=0 25=0 26=0 27=0 28=0 29=0 30=0 31=2 32=1 33=1 35=0 "},
      // Sixteen ifs in a row: 65536 paths overflow the count.
      {Repeat({{L"SI"}, {L"RIEN", L"1"}, {L"FISI"}}, 16),
       "6=65 7=50 8=0 9=17 10=0.32 11=2 12=3 13=-3 14=1 15=1 16=16 17=17 18=0 19=0 20=0 21=1 "
       "22=1 23=0 24=0 25=0 26=0 27=0 28=0 29=0 30=0 31=2 32=1 33=1 35=0 "},
      // A loop left from inside an if: nothing reduces in mode 0, everything in mode 1.
      {{{L"TQUE"}, {L"SI"}, {L"EXTQ"}, {L"FISI"}, {L"RIEN", L"1"}, {L"FITQ"}},
       "6=9 7=8 8=0 9=3 10=0.25 11=3 12=4 13=3 14=1 15=1 16=2 17=2 18=1 19=0 20=0 21=4 22=4 "
       "23=0 24=1 25=0 26=0 27=0 28=1 29=0 30=0 31=2 32=3 33=1 35=0 "},
      // A return is an exit of its own and keeps its if from being reduced.
      {{{L"SI"}, {L"RETU"}, {L"FISI"}, {L"RIEN", L"1"}},
       "6=5 7=6 8=0 9=2 10=0.166667 11=2 12=3 13=2 14=1 15=2 16=1 17=2 18=0 19=0 20=0 21=1 "
       "22=1 23=0 24=0 25=0 26=0 27=0 28=0 29=0 30=1 31=2 32=2 33=2 35=0 "},
      // A second entry: one more input and the paths from it.
      {{{L"RIEN", L"1"}, {L"ENTR"}, {L"RIEN", L"1"}},
       "6=4 7=5 8=0 9=2 10=0.2 11=1 12=3 13=2 14=2 15=1 16=0 17=3 18=0 19=0 20=0 21=0 22=0 23=0 "
       "24=0 25=0 26=0 27=0 28=0 29=0 30=0 31=2 32=2 33=2 35=0 "},
      // A handler block: its end leads on only virtually, its body starts paths of its own.
      {{{L"SI"}, {L"EXCP"}, {L"RIEN", L"1"}, {L"FIEX"}, {L"FISI"}},
       "6=7 7=8 8=1 9=2 10=0.125 11=2 12=3 13=3 14=1 15=1 16=1 17=3 18=0 19=1 20=0 21=4 22=4 "
       "23=0 24=0 25=0 26=0 27=0 28=0 29=0 30=0 31=2 32=2 33=2 35=0 "},
      // A restart in a repeat loop whose end is touched by four arcs.
      {{{L"REPE"}, {L"SI"}, {L"RERE"}, {L"FISI"}, {L"RIEN", L"1"}, {L"UNTI"}},
       "6=9 7=8 8=0 9=3 10=0.25 11=3 12=4 13=6 14=1 15=1 16=2 17=2 18=1 19=0 20=0 21=4 22=4 "
       "23=0 24=1 25=0 26=0 27=0 28=1 29=0 30=0 31=2 32=3 33=1 35=0 "},
      // A raise; the FIN after it is an output.
      {{{L"RADA"}, {L"RIEN", L"1"}, {L"FIN"}, {L"RIEN", L"1"}},
       "6=3 7=6 8=1 9=1 10=0 11=1 12=1 13=1 14=1 15=2 16=0 17=3 18=0 19=0 20=0 21=0 22=0 23=1 "
       "24=0 25=0 26=0 27=0 28=0 29=0 30=0 31=2 32=1 33=1 35=0 "},
      // A FIN right after a return is no output of its own.
      {{{L"RETU"}, {L"FIN"}, {L"RIEN", L"1"}},
       "6=2 7=5 8=1 9=1 10=0 11=1 12=1 13=1 14=1 15=2 16=0 17=2 18=0 19=0 20=0 21=0 22=0 23=0 "
       "24=0 25=0 26=0 27=0 28=0 29=0 30=1 31=2 32=1 33=1 35=0 "},
  };
  for (const auto& c : cases) {
    Fixture f(c.rows, 2);
    ASSERT_EQ(f.graph->ComputeAll(), 1) << c.metrics;
    EXPECT_EQ(Metrics(*f.graph), c.metrics);
    EXPECT_TRUE(MessageCodes(*f.graph).empty()) << c.metrics;
  }
}

// An unreduced graph shows the path count the results hold for its function.
TEST(ControlGraphMetrics, UnreducedPathIsTheFunctionsNpath) {
  CMvProject project(SPathName(u"/prj/p.mpj"));
  auto* base = new CMvMetricBase;
  project.SetMetricBase(base);
  CMvBasicMetric* npath = base->NewBasicMetric(u"1", u"NPATH", u"", u"", 0);
  const int index = base->GetBasicMetricIndex(u"NPATH", 0, true);
  npath->SetValueIndex(index);
  auto* mv = new CMvFunction(u"Function", 10, -1, -1, u"f", 0, u"d", u"", 203, u"");
  mv->LinkProject(&project);
  mv->InitQualityArrayValues();
  mv->GetMetricValues()->AddMetricValueInPosition(42.0f, index);
  LCodeEngine engine;
  SetControlGraphProject(engine, &project);
  SetControlGraphSource(engine, std::make_unique<RowSource>(std::vector<Row>{{L"SAUT", L"L"},
                                                                             {L"RIEN", L"1"},
                                                                             {L"RIEN", L"1", L"L"},
                                                                             {L"SI"},
                                                                             {L"RIEN", L"1"},
                                                                             {L"FISI"}}));
  CFunction function;
  function.SetMvComponent(mv);
  CControlGraphLCode graph(engine);
  graph.SetElement(&function);
  ASSERT_EQ(graph.ComputeAll(), 1);
  EXPECT_EQ(graph.GetMetricTable()->Get(13), 42.0f);
  // A metric base that declares NPATH for a function that holds no value: the graph's count.
  auto* other = new CMvFunction(u"Function", 10, -1, -1, u"g", 0, u"d", u"", 203, u"");
  other->LinkProject(&project);
  CFunction unvalued;
  unvalued.SetMvComponent(other);
  CControlGraphLCode own(engine);
  own.SetElement(&unvalued);
  ASSERT_EQ(own.ComputeAll(), 1);
  EXPECT_EQ(own.GetMetricTable()->Get(13), -2.0f);
  // Once reduced, the graph's own count: a goto is left.
  ASSERT_EQ(graph.ReduceOnce(), 1);
  ASSERT_GT(graph.GetReductionCount(), 0);
  EXPECT_EQ(graph.GetMetricTable()->Get(13), -2.0f);
}

TEST(ControlGraphMetrics, NoBlockGivesANullRate) {
  Fixture f({});
  ASSERT_EQ(f.graph->ComputeAll(), 1);
  EXPECT_EQ(f.graph->GetIBCount(), 0);
  EXPECT_EQ(f.graph->GetMetricTable()->Get(35), 0.0f);
  std::unique_ptr<CIterator<const CErrorRecord*>> it(f.graph->NewMessageIterator());
  ASSERT_TRUE(it->HasNext());
  const CErrorRecord* warning = it->Next();
  EXPECT_EQ(warning->GetKind(), CErrorRecord::kWarning);
  EXPECT_EQ(warning->GetCode(), kCgWarnNullIBRate);
  EXPECT_EQ(Utf8(warning->GetText()), " : " + Utf8(f.function.GetName()));
  EXPECT_FALSE(it->HasNext());
  // Asking for a block of an empty list is an error.
  EXPECT_EQ(f.graph->IsIBCovered(1, nullptr), -2);
  EXPECT_EQ(MessageCodes(*f.graph).back(), kCgErrNoIBList);
}

TEST(ControlGraphMetrics, BlocksCoveredByTheExecutedBranches) {
  Fixture f(kIfElse);
  // DDP 1 is the if's true branch, DDP 2 its false branch.
  f.function.CreateDDPSet(2);
  f.function.SetDDPCovered(1);
  ASSERT_EQ(f.graph->ComputeAll(), 1);
  // Blocks: the then-part, the else, the else-part.
  ASSERT_EQ(f.graph->GetIBCount(), 3);
  EXPECT_NEAR(f.graph->GetMetricTable()->Get(35), 100.0f / 3, 1e-4);
  const struct {
    std::vector<int> executed;  // empty: the function's own results
    int ib;
    int expected;
  } cases[] = {
      {{}, 1, 1},
      {{}, 2, 0},
      {{}, 3, 0},
      // The else branch ran: the else and what follows it in turn.
      {{0, 1}, 1, 0},
      {{0, 1}, 2, 1},
      {{0, 1}, 3, 1},
      // Counts past the function's DDPs are ignored.
      {{0, 0, 1, 1}, 2, 0},
  };
  for (const auto& c : cases) {
    CVectorIterator<int> source(c.executed);
    EXPECT_EQ(f.graph->IsIBCovered(c.ib, c.executed.empty() ? nullptr : &source), c.expected)
        << c.ib;
  }
  EXPECT_TRUE(MessageCodes(*f.graph).empty());
  // Past the last block.
  EXPECT_EQ(f.graph->IsIBCovered(4, nullptr), -1);
  EXPECT_EQ(MessageCodes(*f.graph), std::vector<int>{kCgWarnIBNotFound});
}

// In FORTRAN a loop whose entry was never run does not count its body as run.
TEST(ControlGraphMetrics, FortranLoopsNeedTheirEntry) {
  for (const wchar_t* language : {L"C", L"FORTRAN"}) {
    Fixture f({{L"TQUE"}, {L"RIEN", L"1"}, {L"FITQ"}});
    // DDP 1 leaves the loop, DDP 2 enters its body.
    f.function.CreateDDPSet(2);
    f.function.SetDDPCovered(2);
    ASSERT_EQ(f.graph->ComputeAll(), 1);
    f.graph->SwapIn();
    f.engine.ws.language = language;
    f.graph->SwapOut();
    EXPECT_EQ(f.graph->IsIBCovered(1, nullptr), std::wstring(language) == L"C" ? 1 : 0)
        << Utf8(language);
  }
}

TEST(ControlGraphMetrics, ExecutedDdpOnNoArcMarksNothing) {
  Fixture f(kIfElse);
  f.function.CreateDDPSet(6);
  f.function.SetDDPCovered(5);
  ASSERT_EQ(f.graph->ComputeAll(), 1);
  EXPECT_EQ(f.graph->GetMetricTable()->Get(35), 0.0f);
}

TEST(ControlGraphMetrics, TooManyInstructions) {
  // Labels keep the plain groups apart.
  Fixture f(Repeat({{L"RIEN", L"1", L"L"}}, 4001));
  EXPECT_EQ(f.graph->ComputeAll(), 0);
  EXPECT_EQ(MessageCodes(*f.graph), std::vector<int>{kCgErrMaxInstructions});
  EXPECT_EQ(f.graph->ComputeMetrics(), 0);
  EXPECT_EQ(MessageCodes(*f.graph).back(), kCgErrMaxInstructions);
  EXPECT_EQ(f.graph->Build(), 0);
  EXPECT_EQ(MessageCodes(*f.graph), (std::vector<int>{kCgErrMaxInstructions, kCgErrNoMetrics}));
}

TEST(ControlGraphMetrics, StructuringWarnsAndRecomputes) {
  const struct {
    std::vector<Row> rows;
    std::vector<int> messages;
    int loops;
    float path;
  } cases[] = {
      {{{L"RIEN", L"1", L"L"}, {L"SAUT", L"L"}}, {}, 1, 1},
      // A jump back into an if is left as it is: still a goto.
      {{{L"SI"}, {L"RIEN", L"1", L"L"}, {L"FISI"}, {L"SAUT", L"L"}}, {kCgWarnEndNotFound}, 0, -2},
      {{{L"SAUT", L"nowhere"}, {L"RIEN", L"1"}}, {kCgWarnNotGoto}, 0, -2},
  };
  for (const auto& c : cases) {
    Fixture f(c.rows);
    ASSERT_EQ(f.graph->ComputeAll(), 1);
    EXPECT_EQ(f.graph->Structure(), 1);
    EXPECT_EQ(MessageCodes(*f.graph), c.messages);
    EXPECT_EQ(f.graph->GetLoopCount(), c.loops);
    EXPECT_EQ(f.graph->GetMetricTable()->Get(13), c.path);
  }
}

TEST(ControlGraphMetrics, ReductionsCountAndChangeTheMetrics) {
  Fixture f({{L"SI"}, {L"SI"}, {L"RIEN", L"1"}, {L"FISI"}, {L"FISI"}});
  ASSERT_EQ(f.graph->ComputeAll(), 1);
  EXPECT_EQ(f.graph->GetMetricTable()->Get(9), 3.0f);
  ASSERT_EQ(f.graph->ReduceOnce(), 1);
  EXPECT_EQ(f.graph->GetReductionCount(), 1);
  EXPECT_EQ(f.graph->GetMetricTable()->Get(9), 2.0f);
  ASSERT_EQ(f.graph->ReduceFully(), 1);
  EXPECT_EQ(f.graph->GetReductionCount(), 2);
  EXPECT_EQ(f.graph->GetMetricTable()->Get(9), 1.0f);
  EXPECT_EQ(f.graph->GetMetricTable()->Get(16), 0.0f);
  // A new load starts the counts again.
  ASSERT_EQ(f.graph->ComputeAll(), 1);
  EXPECT_EQ(f.graph->GetReductionCount(), 0);
  EXPECT_EQ(f.graph->GetMetricTable()->Get(9), 3.0f);
}

// Every record of the pool is in the list, in the table alone, or free, and only once.
bool PoolIsSound(const LCodeWorkingSet& ws) {
  std::set<const LCodeInstr*> seen;
  for (const LCodeInstr* x : ws.freeList) {
    if (!seen.insert(x).second) return false;
  }
  for (const LCodeInstr* x = ws.head; x; x = x->next) {
    if (!seen.insert(x).second) return false;
  }
  return seen.size() <= ws.pool.size();
}

// Rewriting the list of a built graph, then building it again: the table and its layout entries
// are let go before the rewriting drops instructions.
TEST(ControlGraphMetrics, RewritesBetweenBuilds) {
  Fixture f({{L"RIEN", L"1", L"L"},
             {L"SI"},
             {L"SI"},
             {L"RIEN", L"1"},
             {L"FISI"},
             {L"SAUT", L"E"},
             {L"FISI"},
             {L"SAUT", L"L"},
             {L"RIEN", L"1", L"E"}});
  ASSERT_EQ(f.graph->ComputeAll(), 1);
  ASSERT_EQ(f.graph->Build(), 1);
  EXPECT_EQ(f.graph->Structure(), 1);
  EXPECT_TRUE(PoolIsSound(f.graph->GetSavedWorkingSet()));
  ASSERT_EQ(f.graph->Build(), 1);
  EXPECT_EQ(f.graph->ReduceOnce(), 1);
  EXPECT_TRUE(PoolIsSound(f.graph->GetSavedWorkingSet()));
  ASSERT_EQ(f.graph->Build(), 1);
  EXPECT_EQ(f.graph->ReduceFully(), 1);
  EXPECT_TRUE(PoolIsSound(f.graph->GetSavedWorkingSet()));
  ASSERT_EQ(f.graph->Build(), 1);
  EXPECT_TRUE(PoolIsSound(f.graph->GetSavedWorkingSet()));
  EXPECT_GT(f.graph->GetReductionCount(), 0);
  EXPECT_TRUE(MessageCodes(*f.graph).empty());
  ASSERT_EQ(f.graph->ComputeAll(), 1);
  EXPECT_EQ(f.graph->GetReductionCount(), 0);
}

TEST(ControlGraphMetrics, GraphsKeepTheirOwnLists) {
  LCodeEngine engine;
  CControlGraphLCode a(engine), b(engine);
  SetControlGraphSource(engine, std::make_unique<RowSource>(kIfElse));
  ASSERT_EQ(a.ComputeAll(), 1);
  SetControlGraphSource(
      engine, std::make_unique<RowSource>(Repeat({{L"SI"}, {L"RIEN", L"1"}, {L"FISI"}}, 3)));
  ASSERT_EQ(b.ComputeAll(), 1);
  ASSERT_EQ(a.ReduceFully(), 1);
  EXPECT_EQ(a.GetMetricTable()->Get(9), 1.0f);
  ASSERT_EQ(b.ComputeMetrics(), 1);
  EXPECT_EQ(b.GetMetricTable()->Get(9), 4.0f);
  EXPECT_EQ(b.GetReductionCount(), 0);
  EXPECT_EQ(a.GetReductionCount(), 1);
}

}  // namespace
