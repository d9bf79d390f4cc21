/*
 * Works out the call-graph figures for the root: nodes, edges, levels, path count, testability and
 * entropy. ComputeCallGraphValues levels and marks the graph, then walks it twice from the root.
 * CountPaths spreads a share of 1 down the calls and leaves a weight on the nodes it reaches;
 * PathSums then divides by those weights, so the order of the two walks matters. Both use onPath
 * to stop at cycles and a step budget to bound the work, and a spent budget marks the result as
 * incomplete.
 */
#include "mvlayout/call_metrics.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "mvdata/metricbase.h"
#include "mvviewer/pseudo_code.h"

namespace layered {

namespace {

// An arc the metrics follow: active and marked, to an active marked node.
bool Counts(const Arc* arc) {
  return arc->active && arc->marked && arc->target->active && arc->target->marked;
}

bool HasCountingArc(const Node* node) {
  for (ArcCell* c = node->outgoing; c; c = c->next) {
    if (Counts(c->arc)) return true;
  }
  return false;
}

double Log2(double x) { return std::log(x) / std::log(2.0); }

// Sums over the ended paths. Two paths of 2 nodes each give length 4 and lengthLog 2*1 + 2*1 = 4.
struct PathTotals {
  long long length = 0;
  double lengthLog = 0;
  double inverseWeights = 0;

  void EndPath(long long depth, double accumulated) {
    length += depth;
    lengthLog += static_cast<double>(depth) * Log2(static_cast<double>(depth));
    inverseWeights += accumulated;
  }
};

// accumulated and depth are passed by value, so the callees of a node start from the same totals
// unless a cycle has moved them on. A node that still has calls at the depth limit ends no path
// and adds nothing.
void PathSums(Node* node, double accumulated, long long depth, float limit, PathTotals& totals,
              PathWalk& walk) {
  if (!walk.Step()) return;
  accumulated += 1.0 / static_cast<double>(node->weight);
  ++depth;
  if (!HasCountingArc(node)) {
    totals.EndPath(depth, accumulated);
    return;
  }
  node->onPath = true;
  if (static_cast<double>(depth) < static_cast<double>(limit)) {
    for (ArcCell* c = node->outgoing; c && !walk.Exhausted(); c = c->next) {
      if (!Counts(c->arc)) continue;
      Node* target = c->arc->target;
      if (target->onPath) {
        // A cycle ends the path one step further on; the step stays taken for the next arcs.
        ++depth;
        accumulated += 1.0 / static_cast<double>(target->weight);
        totals.EndPath(depth, accumulated);
      } else {
        PathSums(target, accumulated, depth, limit, totals, walk);
      }
    }
  }
  node->onPath = false;
}

}  // namespace

CallGraphLimits LimitsOf(const CLanguagePatterns* configuration) {
  CallGraphLimits limits;
  if (configuration) {
    limits.access = static_cast<float>(configuration->accessLimit);
    limits.testability = static_cast<float>(configuration->testabilityLimit);
  }
  return limits;
}

// Returns the number of paths below the node; a call back into the current path counts as one.
// Each visit adds its share to the weight: if the root calls A and B and both call C, A and B get
// 0.5 each and C gets 0.5 + 0.5 = 1.
int CountPaths(Node* node, float share, float limit, PathWalk& walk) {
  if (node->onPath) return 1;
  if (!walk.Step()) return 0;
  node->weight += share;
  node->onPath = true;
  int callees = 0;
  for (ArcCell* c = node->outgoing; c; c = c->next) {
    if (Counts(c->arc)) ++callees;
  }
  long long paths = 0;
  if (callees == 0)
    paths = 1;
  else
    share /= static_cast<float>(callees);
  // The limit is tested on the weight gathered over the visits so far, so a later visit may go
  // deeper than the first. A node under the limit that has callees yields 0 paths.
  if (node->weight >= limit) {
    for (ArcCell* c = node->outgoing; c && paths < INT_MAX && !walk.Exhausted(); c = c->next) {
      if (Counts(c->arc)) paths += CountPaths(c->arc->target, share, limit, walk);
    }
  }
  node->onPath = false;
  return paths < INT_MAX ? static_cast<int>(paths) : INT_MAX;
}

CallGraphValues ComputeCallGraphValues(Graph& graph, const CallGraphLimits& limits) {
  CallGraphValues v;
  Node* root = graph.root;
  if (!root) return v;
  ComputeLevels(graph);
  for (Arc* a = graph.arcs; a; a = a->next) a->marked = 0;
  // The visited flags left by ComputeLevels would make both marking calls return at once. The
  // levels it set are kept.
  for (Node* n = graph.nodes; n; n = n->next) {
    n->visitedUp = false;
    n->visitedDown = false;
    n->marked = 0;
  }
  MarkAncestors(root, -1, 0);
  MarkDescendants(root, -1, 0);

  for (Node* n = graph.nodes; n; n = n->next) n->weight = 0;
  PathWalk count{limits.steps};
  v.indirectCalls = CountPaths(root, 1.0f, limits.access, count);
  if (count.Exhausted()) {
    v.complete = false;
    v.indirectCalls = INT_MAX;
  }
  if (v.indirectCalls == 0) v.indirectCalls = 1;
  // A node the walk did not reach still has weight 0, which PathSums would divide by.
  if (limits.access != 0.0f) {
    for (Node* n = graph.nodes; n; n = n->next) {
      if (n->weight == 0.0f) n->weight = limits.access;
    }
  }
  // With maxLevel 4 and the root on level 2 this gives 3.
  v.levels = graph.maxLevel - std::max(root->level, 0) + 1;

  for (Node* n = graph.nodes; n; n = n->next) {
    if (n->active && n->marked) ++v.nodes;
  }
  for (Arc* a = graph.arcs; a; a = a->next) {
    if (a->active && a->marked) ++v.edges;
  }
  // The nodes placed above the root's level do not count. The walk stops at the root's own level
  // too, so that a root placed after another node of its level cannot count itself away.
  int above = 0;
  LevelEntry* entry = graph.levels ? graph.levels->next : nullptr;
  for (int level = 1; entry && level < root->level; ++level, entry = entry->next) {
    if (entry->head && entry->head->node == root) break;
    for (NodeCell* c = entry->head; c; c = c->next) ++above;
  }
  v.nodes -= above;
  v.edges -= above;

  v.hierarchicalComplexity =
      v.levels != 0 ? static_cast<double>(v.nodes) / v.levels : kRatioWithoutDivisor;
  v.structuralComplexity =
      v.nodes != 0 ? static_cast<double>(v.edges) / v.nodes : kRatioWithoutDivisor;

  PathTotals totals;
  PathWalk sums{limits.steps};
  PathSums(root, 0.0, 0, limits.testability, totals, sums);
  if (sums.Exhausted()) v.complete = false;
  v.pathLengthTotal = totals.length;
  v.lengthLogSum = totals.lengthLog;
  v.inverseWeightSum = totals.inverseWeights;
  v.testability = 1.0 / (static_cast<double>(v.indirectCalls) * totals.inverseWeights);
  if (totals.length > 0) {
    const double l = static_cast<double>(totals.length);
    // Two paths of length 2 give (4*2 - 4) / 4 = 1, and a single path gives 0. The test below
    // turns NaN into 0 as well as negative rounding errors.
    v.entropy = (l * Log2(l) - totals.lengthLog) / l;
    if (!(v.entropy > 0)) v.entropy = 0;
  }
  if (!v.complete) {
    // Sums over part of the paths measure nothing: these two are marked as not computed.
    v.testability = CMvMetricBase::m_fUndefinedValue;
    v.entropy = CMvMetricBase::m_fUndefinedValue;
  }
  return v;
}

}  // namespace layered
