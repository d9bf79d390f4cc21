// The call-graph metrics of a root: the rows of small graphs whose figures can be worked out by
// hand, the two limits and where they come from.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "engine_fixture.h"
#include "mvdata/metricbase.h"
#include "mvlayout/call_metrics.h"
#include "mvviewer/pseudo_code.h"

namespace {

using mrv::test::Engine;

// Builds small call graphs by node name, marks one node as the root, runs the metric walk and
// compares the figures that come back. The table-driven test puts rows of this struct through a
// fresh engine each: arcs first, then SetRoot, then the computation, which takes no root argument
// and depends on the one set in the graph. The later tests look at the weights the walk leaves on
// the nodes, at a walk that runs out of steps, at a graph without a root and at the limits read
// from a configuration.
struct MetricCase {
  const char* what;
  std::vector<std::wstring> nodes;  // the first one is the root
  std::vector<std::pair<std::wstring, std::wstring>> arcs;
  layered::CallGraphLimits limits;
  int nodeCount, indirectCalls, edges, levels;
  double hierarchical, structural;
  long long pathLengthTotal;
  double entropy, testability;
};

TEST(CallGraphMetrics, RowsWorkedOutByHand) {
  const double inf = std::numeric_limits<double>::infinity();
  // The complexities are plain ratios: 3 nodes on 2 levels with 2 edges give 3 / 2 = 1.5 and 2 /
  // 3. The path total adds up the nodes along the paths: R A and R B give 2 + 2 = 4, while the
  // cycle's one path R A R gives 3.
  const MetricCase cases[] = {
      {"an isolated root", {L"R", L"X"}, {}, {}, 1, 1, 0, 1, 1.0, 0.0, 1, 0.0, 1.0},
      {"a root with two leaves",
       {L"R", L"A", L"B"},
       {{L"R", L"A"}, {L"R", L"B"}},
       {},
       3,
       2,
       2,
       2,
       1.5,
       2.0 / 3,
       4,
       1.0,
       1.0 / 12},
      {"an access limit above the leaves' share still counts each leaf",
       {L"R", L"A", L"B", L"C", L"D"},
       {{L"R", L"A"}, {L"R", L"B"}, {L"R", L"C"}, {L"R", L"D"}},
       {0.3f, 100.0f},
       5,
       4,
       4,
       2,
       2.5,
       0.8,
       8,
       2.0,
       1.0 / (4 * 4 * 5)},
      {"a testability limit of 1 ends no path",
       {L"R", L"A", L"B"},
       {{L"R", L"A"}, {L"R", L"B"}},
       {0.0f, 1.0f},
       3,
       2,
       2,
       2,
       1.5,
       2.0 / 3,
       0,
       0.0,
       inf},
      {"the callers above the root do not count",
       {L"R", L"P", L"A"},
       {{L"P", L"R"}, {L"R", L"A"}},
       {},
       2,
       1,
       1,
       2,
       1.0,
       0.5,
       2,
       0.0,
       0.5},
      {"a cycle back to the root ends a path one step on",
       {L"R", L"A"},
       {{L"R", L"A"}, {L"A", L"R"}},
       {},
       1,
       1,
       1,
       1,
       1.0,
       1.0,
       3,
       0.0,
       1.0 / 3},
  };
  for (const MetricCase& c : cases) {
    Engine e(c.nodes);
    e.Arcs(c.arcs);
    // A failed ASSERT leaves the whole test, so the figures below are not compared for a graph
    // whose root was not set.
    ASSERT_EQ(layered::SetRoot(e.graph, c.nodes[0]), 1) << c.what;
    const layered::CallGraphValues v = layered::ComputeCallGraphValues(e.graph, c.limits);
    EXPECT_EQ(v.nodes, c.nodeCount) << c.what;
    EXPECT_EQ(v.indirectCalls, c.indirectCalls) << c.what;
    EXPECT_EQ(v.edges, c.edges) << c.what;
    EXPECT_EQ(v.levels, c.levels) << c.what;
    EXPECT_DOUBLE_EQ(v.hierarchicalComplexity, c.hierarchical) << c.what;
    EXPECT_DOUBLE_EQ(v.structuralComplexity, c.structural) << c.what;
    EXPECT_EQ(v.pathLengthTotal, c.pathLengthTotal) << c.what;
    // The tolerance is absolute because several rows expect 0.0, where a comparison in units of
    // the last place leaves almost no room for rounding.
    EXPECT_NEAR(v.entropy, c.entropy, 1e-12) << c.what;
    EXPECT_DOUBLE_EQ(v.testability, c.testability) << c.what;
  }
}

TEST(CallGraphMetrics, WeightsAreTheSharesOfTheWalkAndTheLimitFillsTheUnreached) {
  Engine e({L"R", L"A", L"B", L"C", L"D", L"U"});
  e.Arcs({{L"R", L"A"}, {L"R", L"B"}, {L"R", L"C"}, {L"R", L"D"}, {L"D", L"U"}});
  layered::SetRoot(e.graph, L"R");
  // The returned values are dropped: the weights under test stay on the engine's nodes. R starts
  // with 1 and has four callees, so each gets 1 / 4 = 0.25, which is below the access limit of
  // 0.3.
  layered::ComputeCallGraphValues(e.graph, {0.3f, 100.0f});
  EXPECT_FLOAT_EQ(e[L"R"]->weight, 1.0f);
  EXPECT_FLOAT_EQ(e[L"A"]->weight, 0.25f);
  EXPECT_FLOAT_EQ(e[L"D"]->weight, 0.25f);
  // D weighs less than the limit: the walk stops there and U takes the limit as its weight.
  EXPECT_FLOAT_EQ(e[L"U"]->weight, 0.3f);
}

TEST(CallGraphMetrics, AWalkStopsWhenItsStepsRunOut) {
  // Two paths R A C and R B C: five steps in each walk.
  const struct {
    long long steps;
    bool complete;
    // The complete walk finds two paths to C, so the shared node counts once per path. INT_MAX is
    // the mark of a cut walk.
    int indirectCalls;
  } rows[] = {{5, true, 2}, {4, false, INT_MAX}, {1, false, INT_MAX}};
  for (const auto& row : rows) {
    Engine e({L"R", L"A", L"B", L"C"});
    e.Arcs({{L"R", L"A"}, {L"R", L"B"}, {L"A", L"C"}, {L"B", L"C"}});
    layered::SetRoot(e.graph, L"R");
    layered::CallGraphLimits limits;
    // Only the step count is replaced; the other limits keep their defaults.
    limits.steps = row.steps;
    const layered::CallGraphValues v = layered::ComputeCallGraphValues(e.graph, limits);
    EXPECT_EQ(v.complete, row.complete) << row.steps;
    EXPECT_EQ(v.indirectCalls, row.indirectCalls) << row.steps;
    // Values of a cut walk are marked, not half-computed.
    const bool marked = v.testability == CMvMetricBase::m_fUndefinedValue &&
                        v.entropy == CMvMetricBase::m_fUndefinedValue;
    EXPECT_EQ(marked, !row.complete) << row.steps;
    // The nodes outlive the walk, so one that is cut halfway down a path must still clear the flag
    // on the nodes it was in.
    for (layered::Node* n = e.graph.nodes; n; n = n->next) EXPECT_FALSE(n->onPath);
  }
}

TEST(CallGraphMetrics, NoRootGivesZeros) {
  // SetRoot is left out here. The testability must then be 0, not the infinity of a root whose
  // paths do not count.
  Engine e({L"A", L"B"});
  e.Arcs({{L"A", L"B"}});
  const layered::CallGraphValues v = layered::ComputeCallGraphValues(e.graph, {});
  EXPECT_EQ(v.nodes, 0);
  EXPECT_EQ(v.indirectCalls, 0);
  EXPECT_EQ(v.testability, 0.0);
}

TEST(CallGraphMetrics, TheLimitsComeFromThePseudoCodeConfiguration) {
  const layered::CallGraphLimits defaults = layered::LimitsOf(nullptr);
  EXPECT_EQ(defaults.access, 0.0f);
  EXPECT_EQ(defaults.testability, 100.0f);
  CLanguagePatterns configuration;
  configuration.accessLimit = 0.3;
  configuration.testabilityLimit = 12.5;
  const layered::CallGraphLimits read = layered::LimitsOf(&configuration);
  // An exact comparison holds because 0.3 is rounded to float on both sides.
  EXPECT_EQ(read.access, 0.3f);
  EXPECT_EQ(read.testability, 12.5f);
}

}  // namespace
