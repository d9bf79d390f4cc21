// The call-graph metrics of a root laid out by the layered graph engine: reachable nodes,
// indirect calls (root-to-leaf paths), arcs, levels, the two complexity ratios, testability and
// the entropy of the path lengths.
#pragma once

#include "mvlayout/graph_engine.h"

class CLanguagePatterns;

namespace layered {

// The steps (node visits) each of the two path walks may take. Both walks follow every path
// from the root, and a call graph with recursion can hold more paths than can be walked (SQLite's
// entry points do); past this many steps a walk stops instead of running for hours.
inline constexpr long long kPathWalkSteps = 20000000;

// The two limits of the pseudo-code configuration the computation reads, and the walks' budget.
struct CallGraphLimits {
  float access = 0.0f;         // a node weighing less stops the path count below it
  float testability = 100.0f;  // the depth at which the path sums stop
  long long steps = kPathWalkSteps;
};

// The steps a walk has left.
struct PathWalk {
  long long left = kPathWalkSteps;
  bool Exhausted() const { return left < 0; }
  // Takes one step; false when none is left.
  bool Step() { return --left >= 0; }
};

// The configuration's limits; the defaults without one.
CallGraphLimits LimitsOf(const CLanguagePatterns* configuration);

struct CallGraphValues {
  int nodes = 0;
  int indirectCalls = 0;
  int edges = 0;
  int levels = 0;
  double hierarchicalComplexity = 0;
  double structuralComplexity = 0;
  double testability = 0;
  double entropy = 0;
  // False when a walk ran out of steps: IND_CALLS then reads INT_MAX ("more than can be
  // counted"), and the testability and entropy, which would come from part of the paths, read
  // the undefined metric value.
  bool complete = true;
  // What the testability pass summed.
  long long pathLengthTotal = 0;
  double lengthLogSum = 0;
  double inverseWeightSum = 0;
};

// The value the two ratios take when their divisor is 0.
inline constexpr double kRatioWithoutDivisor = 1000000000.0;

// With the graph's root set: levels in the current mode, then the metrics of the part above
// and below the root. The weights stay on the nodes. All zero without a root.
CallGraphValues ComputeCallGraphValues(Graph& graph, const CallGraphLimits& limits);

// Spreads share from the node down the counting arcs; answers the root-to-leaf paths counted
// (held at INT_MAX), until the walk runs out of steps.
int CountPaths(Node* node, float share, float limit, PathWalk& walk);

}  // namespace layered
