// Successor and predecessor lists of statements built in code, and their debug file.
#include <gtest/gtest.h>

#include "metrics_fixture.h"
#include "mrv_test/support.h"

using mrv::test::MetricsModel;
using mrv::test::StmtRow;
using Lists = std::vector<std::vector<int>>;
namespace shapes = mrv::test::shapes;

namespace {

// A loop holding a switch whose cases break, then a break of the loop itself.
const std::vector<StmtRow> kSwitchInLoop = {
    {303},                     // 0
    {309, u":POUR", {2, 10}},  // 1 for: body, exit
    {307, u":SELON", {4, 6}},  // 2 switch: the two case bodies
    {308, u":CAS"},            // 3
    {312, u":SORTIE"},         // 4 break in the switch, before the next case
    {308, u":CAS"},            // 5
    {312, u":SORTIE"},         // 6 break in the last case
    {306, u":FISW"},           // 7 end of the switch
    {312, u":SORTIE"},         // 8 break of the loop
    {306, u"ENDFOR"},          // 9 end of the loop
    {315},                     // 10
};

// A return before the end, inside an if.
const std::vector<StmtRow> kEarlyReturn = {
    {303}, {304, u":SI", {2, 3}}, {320, u":RETOUR"}, {306, u":FISI"}, {320, u":RETOUR"}};

// A goto to a label, a call and the label: the call and the label end their paths.
const std::vector<StmtRow> kCallAndLabel = {
    {303}, {314, u":GOTO", {}, 3}, {319, u":APPEL"}, {318, u"L:"}, {315}};

}  // namespace

TEST(Successors, ShapesGiveTheirLists) {
  struct Case {
    const char* name;
    std::vector<StmtRow> rows;
    Lists successors;
  } cases[] = {
      {"if without else", shapes::kIf, {{1}, {2, 3}, {3}, {4}, {}}},
      // The if's second successor is the else marker; the then part ends at the end of the if.
      {"if with else", shapes::kIfElse, {{1}, {2, 3}, {5}, {4}, {5}, {6}, {}}},
      {"while", shapes::kWhile, {{1}, {2, 3}, {3}, {1, 4}, {}}},
      {"break in a switch in a loop",
       kSwitchInLoop,
       {{1}, {2, 9}, {4, 6}, {}, {7}, {}, {7}, {8}, {10}, {1, 10}, {}}},
      {"return before the end", kEarlyReturn, {{1}, {2, 3}, {4}, {4}, {}}},
      {"call and label", kCallAndLabel, {{1}, {3}, {}, {}, {}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MetricsModel m;
    CMvFunction* f = m.Function(u"f", c.rows);
    EXPECT_EQ(CSuccessorBuilder(f).Build(), 0);
    EXPECT_EQ(mrv::test::Successors(f), c.successors);
  }
}

TEST(Successors, PredecessorsMirrorSuccessorsAndASecondBuildChangesNothing) {
  MetricsModel m;
  CMvFunction* f = m.Function(u"f", shapes::kIfElse);
  CSuccessorBuilder(f).Build();
  const Lists successors = mrv::test::Successors(f);
  const Lists predecessors = mrv::test::Predecessors(f);
  EXPECT_EQ(predecessors, (Lists{{}, {0}, {1}, {1}, {3}, {2, 4}, {5}}));
  CSuccessorBuilder(f).Build();
  EXPECT_EQ(mrv::test::Successors(f), successors);
  EXPECT_EQ(mrv::test::Predecessors(f), predecessors);
}

TEST(Successors, ElseMarkerWithoutLineIsPassedOver) {
  std::vector<StmtRow> rows = shapes::kIfElse;
  rows[3].line = 0;
  MetricsModel m;
  CMvFunction* f = m.Function(u"f", rows);
  CSuccessorBuilder(f).Build();
  const Lists successors = mrv::test::Successors(f);
  EXPECT_EQ(successors[3], std::vector<int>{});   // no fall-through of its own
  EXPECT_EQ(successors[2], std::vector<int>{4});  // control reaches the statement after it
}

TEST(Successors, NoStatementsBuildsNothing) {
  MetricsModel m;
  EXPECT_EQ(CSuccessorBuilder(m.Function(u"f")).Build(), 0);
}

TEST(Successors, FileListsEveryFunctionUnderItsSwitch) {
  mrv::test::ScratchDir dir;
  MetricsModel m(dir / "p.wkp");
  CMvFunction* f = m.Function(u"f(int)", shapes::kIf);
  CMvFunction* g = m.Function(u"g", kCallAndLabel, /*internal=*/false);
  CSuccessorBuilder(f).Build();
  CSuccessorBuilder(g).Build();

  CSuccessorBuilder::WriteSuccessorFile(&m.project);
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "Succesors.txt"));

  mrv::test::SwitchGuard on(kMvSwitchSuccessorDump);
  CSuccessorBuilder::WriteSuccessorFile(&m.project);
  EXPECT_EQ(dir.Read("Succesors.txt"),
            mrv::test::ReadFile(std::string(MRV_METRICS_TEST_DATA) + "/succesors.golden"));
}
