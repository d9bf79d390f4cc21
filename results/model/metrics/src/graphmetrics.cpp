// Call-graph and inheritance-graph metrics of a project: application counts, per-function
// measures of the part of the call graph a function reaches, and their application passes.
#include <algorithm>
#include <cmath>
#include <deque>
#include <unordered_map>
#include <utility>
#include <vector>

#include "mvdata/component.h"
#include "mvdata/domain.h"
#include "mvdata/metricbase.h"
#include "mvdata/metricengine.h"
#include "mvdata/project.h"
#include "mvdata/relation.h"
#include "mvdata/values.h"
#include "nubbase/format.h"

namespace {

// Marks a value that is not computed yet. The caching code takes anything else it reads from the
// store as final, including -1.0.
constexpr double kUndefined = kMvUndefinedValue;
// Used twice: CountIndirect does not go below a function whose weight is smaller, and a function
// left with weight 0 gets this value, so that its inverse is 1000 and not a division by zero.
constexpr float kWeightThreshold = 0.001f;
constexpr int kIndirectStop = 32767;
// Longest path, in functions, that the testability walks follow. It also sizes the memo of
// AcyclicTestabilityWalk, which is indexed by depth 0 to 9.
constexpr int kDepthLimit = 10;
constexpr double kNoDivisor = 1e9;

// A stored value as an int; what does not fit (the undefined value) gives fallback.
int ToInt(double value, int fallback) {
  // The range is tested on the double because converting an out-of-range double to int is
  // undefined behaviour. A NaN fails both comparisons and gives the fallback too.
  return value >= -2147483648.0 && value <= 2147483647.0 ? static_cast<int>(value) : fallback;
}

bool Is(const char16_t* mnemonic, const char16_t* other) {
  return std::u16string_view(mnemonic) == other;
}

CMvComponent* FirstApplication(const CMvProject* project) {
  for (MvPosition p = project->GetFirstComponentPosition(); p;) {
    CMvComponent* c = project->GetNextComponent(p);
    if (c->IsApplication()) return c;
  }
  return nullptr;
}

}  // namespace

// Totals over the path ends found by a testability walk. ComputeFunctionCallMetrics derives the
// entropy from n and s and the testability from r.
struct CGraphMetrics::Walk {
  int n = 0;     // sum of path depths
  double s = 0;  // sum of depth times log2 of depth
  double r = 0;  // sum of accumulated inverse weights
  void Leaf(int depth, double acc) {
    n += depth;
    s += depth * std::log2(static_cast<double>(depth));
    r += acc;
  }
};

// An inheritance engine enters its classes in m_marks up front, unmarked; LevelSearch later clears
// whatever keys it finds there. The early return also keeps a null project away from ForEachClass,
// which dereferences it.
CGraphMetrics::CGraphMetrics(CMvProject* project, int graphKind) : CMvMetricEngine(project) {
  if (graphKind != kInheritance || !project) return;
  ForEachClass([&](CMvComponent* c) { m_marks.SetAt(c, false); });
}

// While a snapshot is held, the functions come from its list, which was filled in project order.
// Keep that order: the levels given to functions in a cycle depend on which one is visited first.
template <class F>
void CGraphMetrics::ForEachFunction(F f) const {
  if (m_appLevels.application) {
    for (const auto& entry : m_appLevels.levels) f(entry.first);
    return;
  }
  for (MvPosition p = m_pProject->GetFirstComponentPosition(); p;) {
    CMvComponent* c = m_pProject->GetNextComponent(p);
    if (c->IsFctComponent()) f(static_cast<CMvFctComponent*>(c));
  }
}

template <class F>
void CGraphMetrics::ForEachClass(F f) const {
  for (MvPosition p = m_pProject->GetFirstComponentPosition(); p;) {
    CMvComponent* c = m_pProject->GetNextComponent(p);
    if (c->IsClass()) f(c);
  }
}

// Returns the stored value or computes and stores it. The result is read back from the store, so
// the first call returns the same float-rounded number as later ones.
template <class F>
double CGraphMetrics::OnDemand(CMvComponent* component, const char16_t* mnemonic, int scope,
                               F compute) {
  const double stored = GetValues(component, mnemonic, scope);
  if (stored != kUndefined) return stored;
  SetValues(component, mnemonic, compute(), scope);
  return GetValues(component, mnemonic, scope);
}

// ---- values without walks

double CGraphMetrics::ApFunc(CMvComponent* component) {
  if (!component || !component->IsApplication()) return kUndefined;
  return OnDemand(component, u"ap_func", 2,
                  [&] { return static_cast<double>(m_pProject->GetFunctionCount()); });
}

double CGraphMetrics::ApClas(CMvComponent* component) {
  if (!component || !component->IsApplication()) return kUndefined;
  return OnDemand(component, u"ap_clas", 2,
                  [&] { return static_cast<double>(m_pProject->GetClassCount()); });
}

// Sums the ct_vg values already stored and computes none itself. The sum is then kept, so the
// functions' values have to be in place before the first request.
double CGraphMetrics::ApVg(CMvComponent* component) {
  if (!component || !component->IsApplication()) return kUndefined;
  return OnDemand(component, u"ap_vg", 2, [&] {
    double sum = 0;
    ForEachFunction([&](CMvFctComponent* f) {
      bool present = false;
      const double v = GetValues(f, u"ct_vg", 0, present);
      // -1 without presence: no values, or no ct_vg in the base.
      if (v != kUndefined && !(v == -1.0 && !present)) sum += v;
    });
    return sum;
  });
}

double CGraphMetrics::DcCalling(CMvComponent* component) {
  if (!component || !component->IsFctComponent()) return kUndefined;
  return OnDemand(component, u"dc_calling", 0, [&] {
    // In this interface "Called" counts and positions concern the callers of a function and
    // "Calling" ones its callees, so dc_calling holds the number of callers in the domain.
    return static_cast<double>(static_cast<CMvFctComponent*>(component)->GetDomainCalledCount());
  });
}

double CGraphMetrics::ApplicationValue(CMvComponent* component, const char16_t* mnemonic) {
  if (!component || !component->IsApplication()) return kUndefined;
  // Only the two graph prefixes are handled here; ap_func, ap_clas and ap_vg have their own
  // methods and give the undefined value on this path.
  const std::u16string_view m(mnemonic);
  if (m.starts_with(u"ap_cg_")) return CallApplicationValue(component, mnemonic);
  if (m.starts_with(u"ap_inhg_")) return InheritanceApplicationValue(component, mnemonic);
  return kUndefined;
}

// ---- call levels

bool CGraphMetrics::TakesPart(CMvComponent* function) const {
  // A null domain lets every function in, which is how ComputeCallLevels covers the whole project
  // for an application.
  return !m_pDomain || m_pDomain->ComponentPresent(function);
}

// Visits the callers from the snapshot when it knows f, otherwise from the project's relations.
// Null entries are skipped in the second case and were never copied into the snapshot.
template <class F>
void CGraphMetrics::ForEachCaller(CMvFctComponent* f, F visit) const {
  if (m_appLevels.application) {
    const auto known = m_appLevels.calls.find(f);
    if (known != m_appLevels.calls.end()) {
      for (CMvFctComponent* caller : known->second.callers) visit(caller);
      return;
    }
  }
  for (MvPosition p = f->GetFirstCalledPosition(); p;)
    if (CMvFctComponent* caller = f->GetNextCalled(p)) visit(caller);
}

int CGraphMetrics::DomainCallees(CMvFctComponent* f) const {
  if (m_appLevels.application) {
    const auto known = m_appLevels.calls.find(f);
    if (known != m_appLevels.calls.end()) return known->second.domainCallees;
  }
  return f->GetDomainCallingCount();
}

// The level is one more than the highest level among the callers. If main calls a and b, and a
// calls b, then main gets 1, a gets 2 and b gets max(1, 2) + 1 = 3. In the scratch, -1 means not
// computed, 0 in progress or isolated, and -2 left for CycleLevel.
int CGraphMetrics::Level(CMvFctComponent* f) {
  // The max turns -2 into 0, so a caller on a cycle counts as having no level yet.
  if (f->GraphScratch().level != -1) return std::max(f->GraphScratch().level, 0);
  // Set before the recursion: a function met again through its own callers then returns 0, which
  // ends the recursion on a cycle.
  f->GraphScratch().level = 0;  // in progress
  int highest = 0;
  int callers = 0;
  ForEachCaller(f, [&](CMvFctComponent* u) {
    if (!TakesPart(u) || !u->GraphScratch().reached) return;
    ++callers;
    highest = std::max(highest, Level(u));
  });
  int& level = f->GraphScratch().level;
  level = highest + 1;
  // No caller contributed a level. Without callers f is a root and keeps level 1, unless it has no
  // callees either. With callers it lies on a cycle or is reached only from one, and is left for
  // the second pass.
  if (highest == 0) {
    if (callers != 0) {
      level = -2;  // every caller is in progress: a cycle
      return 0;
    }
    if (DomainCallees(f) == 0) level = 0;  // isolated
  }
  return level;
}

// Second pass, for functions that Level left at -2. If a and b only call each other and a is
// visited first, a is set to 0, b sees that 0 and gets 1, then a gets 2. The other order swaps the
// two levels.
int CGraphMetrics::CycleLevel(CMvFctComponent* f) {
  if (f->GraphScratch().level != -2) return std::max(f->GraphScratch().level, 0);
  f->GraphScratch().level = 0;
  int highest = 0;
  ForEachCaller(f, [&](CMvFctComponent* u) {
    if (TakesPart(u) && u->GraphScratch().reached) highest = std::max(highest, CycleLevel(u));
  });
  f->GraphScratch().level = highest + 1;
  return highest + 1;
}

// Marks f and its direct and indirect callers. Reached together with level -1 is the visited sign
// that ends the recursion on cycles, so no function may be in that state on entry, or its callers
// are left out.
void CGraphMetrics::MarkCallers(CMvFctComponent* f) {
  f->GraphScratch().level = -1;
  f->GraphScratch().reached = 1;
  ForEachCaller(f, [&](CMvFctComponent* r) {
    if (!(r->GraphScratch().reached && r->GraphScratch().level == -1)) MarkCallers(r);
  });
}

// With an application or null it levels the whole project and restores m_pDomain afterwards. With
// a function it levels the functions already flagged as reached plus that function's callers,
// within the current domain, and m_pDomain stays set to that domain.
int CGraphMetrics::ComputeCallLevels(CMvComponent* x) {
  const bool forApplication = !x || !x->IsFctComponent();
  CMvApiDomain* saved = m_pDomain;
  if (forApplication) {
    ForEachFunction([](CMvFctComponent* f) { f->GraphScratch().level = -1; });
    for (MvPosition p = m_pProject->GetFirstComponentPosition(); p;)
      m_pProject->GetNextComponent(p)->GraphScratch().reached = 1;
    m_pDomain = nullptr;
  } else {
    m_pDomain = m_pProject->GetCrtDomain();
    MarkCallers(static_cast<CMvFctComponent*>(x));
    // MarkCallers reset only the callers. Functions that an earlier CountIndirect reached below x
    // still hold application levels and must be reset as well.
    ForEachFunction([&](CMvFctComponent* f) {
      if (TakesPart(f) && f->GraphScratch().reached) f->GraphScratch().level = -1;
    });
  }
  int highest = 0;
  ForEachFunction([&](CMvFctComponent* f) {
    if (f->GraphScratch().reached && TakesPart(f)) highest = std::max(highest, Level(f));
  });
  // Runs after the first pass is complete, so that functions on cycles can build on the final
  // levels of callers outside them.
  ForEachFunction([&](CMvFctComponent* f) {
    if (f->GraphScratch().reached && TakesPart(f) && f->GraphScratch().level == -2)
      highest = std::max(highest, CycleLevel(f));
  });
  // The highest level is kept in the scratch of x itself; the cg_levels computation and the
  // snapshot read it from there.
  if (x) x->GraphScratch().maxLevel = highest;
  if (forApplication) m_pDomain = saved;
  return highest;
}

// Brings back the application's levels before and after a function's own levelling has overwritten
// them. With a snapshot this is a copy and not a new walk over the graph.
void CGraphMetrics::LevelApplication(CMvComponent* application) {
  if (!application || application != m_appLevels.application) {
    ComputeCallLevels(application);
    return;
  }
  // What ComputeCallLevels(application) leaves: every component reached, the functions'
  // levels and the application's highest level.
  SetReached(1);
  for (const auto& [f, level] : m_appLevels.levels) f->GraphScratch().level = level;
  application->GraphScratch().maxLevel = m_appLevels.maxLevel;
}

void CGraphMetrics::SetReached(int reached) {
  // With a snapshot only functions are touched. That is enough during the pass, because the walks
  // reach nothing but functions.
  if (m_appLevels.application) {
    for (const auto& entry : m_appLevels.levels) entry.first->GraphScratch().reached = reached;
    return;
  }
  for (MvPosition p = m_pProject->GetFirstComponentPosition(); p;)
    m_pProject->GetNextComponent(p)->GraphScratch().reached = reached;
}

// ---- per-function measures

int CGraphMetrics::CountIndirect(CMvFctComponent* f, float share) {
  MvGraphScratch& g = f->GraphScratch();
  g.reached = 1;
  // Back on the current path: the cycle counts as one path end, and no weight is added a second
  // time.
  if (g.visiting) return 1;
  g.visiting = true;
  g.weight += share;
  const int callees = DomainCallees(f);
  int result = callees == 0 ? 1 : 0;
  if (callees != 0) share /= static_cast<float>(callees);
  // The accumulated weight is tested, not the share of this visit. A function with callees that
  // stays under the threshold contributes 0, but a later visit may lift it over and expand it
  // then.
  if (g.weight >= kWeightThreshold) {
    for (MvPosition p = f->GetFirstCallingPosition(); p;) {
      CMvFctComponent* callee = f->GetNextCalling(p);
      if (!callee || !TakesPart(callee)) continue;
      // Calls that lead to a lower application level are not marked and so do not count as edges.
      // This needs the levels from LevelApplication.
      if (callee->GraphScratch().level >= g.level) {
        for (MvPosition r = f->GetFirstToPosition(); r;) {
          CMvRelation* call = f->GetNextTo(r);
          if (call->IsCall() && call->GetTo() == callee) {
            call->SetGraphMark(1);
            // One relation per caller and callee is enough; parallel calls between the same two
            // functions count as one edge.
            break;
          }
        }
      }
      // Tested before the next callee is added, so the result can end above the limit. The edge to
      // the callee that is not walked is already marked.
      if (result > kIndirectStop) break;
      result += CountIndirect(callee, share);
    }
  }
  g.visiting = false;
  return result;
}

// Follows the paths below f one by one, adding up the inverse weights on the way. A function
// shared by several paths is walked again for each. Weights must not be zero here.
void CGraphMetrics::TestabilityWalk(CMvFctComponent* f, double acc, int depth, Walk& walk) {
  ++depth;
  double a = acc + 1.0 / f->GraphScratch().weight;
  if (DomainCallees(f) == 0) {
    walk.Leaf(depth, a);
    return;
  }
  f->GraphScratch().visiting = true;
  // A path still going at the limit adds nothing to the sums; only leaves and cycles count as path
  // ends.
  if (depth < kDepthLimit) {
    for (MvPosition p = f->GetFirstCallingPosition(); p;) {
      CMvFctComponent* callee = f->GetNextCalling(p);
      if (!callee || !TakesPart(callee)) continue;
      if (!callee->GraphScratch().visiting) {
        TestabilityWalk(callee, a, depth, walk);
        continue;
      }
      // A cycle: it ends a path here, and what follows starts from the callee's weight.
      ++depth;
      walk.n += depth;
      walk.s += depth * std::log2(static_cast<double>(depth));
      // The raised depth and the replaced sum stay in force for the remaining callees of f, so the
      // callees' order affects the result.
      a = 1.0 / callee->GraphScratch().weight;
      walk.r = static_cast<float>(walk.r + a);
    }
  }
  f->GraphScratch().visiting = false;
}

// Decides which testability walk applies. The memo of the acyclic one requires that the result
// below a function does not depend on the path above it, and a cycle breaks that. The explicit
// stack keeps long call chains off the program stack.
bool CGraphMetrics::ReachesCycle(CMvFctComponent* f) const {
  // Depth-first over the callees that take part: 1 on the current path, 2 done.
  std::unordered_map<CMvFctComponent*, char> state;
  std::vector<std::pair<CMvFctComponent*, MvPosition>> stack;
  state[f] = 1;
  stack.emplace_back(f, f->GetFirstCallingPosition());
  while (!stack.empty()) {
    // The references point into the stack: reading the next callee advances the stored position in
    // place. They are invalid after pop_back, and may be after emplace_back, so neither is used
    // again in that round.
    auto& [g, position] = stack.back();
    if (!position) {
      state[g] = 2;
      stack.pop_back();
      continue;
    }
    CMvFctComponent* callee = g->GetNextCalling(position);
    if (!callee || !TakesPart(callee)) continue;
    // A new entry starts as 0, meaning not seen. The reference stays valid, since nothing is
    // inserted into the map before its last use.
    char& seen = state[callee];
    if (seen == 1) return true;
    if (seen == 0) {
      seen = 1;
      stack.emplace_back(callee, callee->GetFirstCallingPosition());
    }
  }
  return false;
}

// Below a function entered at depth d, the leaves give the same depths whatever the path above,
// and each adds the inverse weights accumulated above it: the sums per (function, depth) are a
// leaf count, N, S and the inverse weights from the function down.
void CGraphMetrics::AcyclicTestabilityWalk(CMvFctComponent* f, Walk& walk) {
  // Leaf counts multiply along shared functions, so the sums are kept as doubles.
  struct Sums {
    double leaves = 0, n = 0, s = 0, r = 0;
  };
  // One map for each depth, because the same function entered deeper has longer paths and meets
  // the depth limit sooner. The recursion passes only depths below kDepthLimit, which keeps the
  // index in range.
  std::unordered_map<CMvFctComponent*, Sums> memo[kDepthLimit];
  auto sums = [&](auto& self, CMvFctComponent* g, int depth) -> Sums {
    const auto known = memo[depth].find(g);
    if (known != memo[depth].end()) return known->second;
    Sums out;
    const int d = depth + 1;
    const double inverse = 1.0 / g->GraphScratch().weight;
    if (DomainCallees(g) == 0) {
      out = {1, static_cast<double>(d), d * std::log2(static_cast<double>(d)), inverse};
    } else if (d < kDepthLimit) {
      for (MvPosition p = g->GetFirstCallingPosition(); p;) {
        CMvFctComponent* callee = g->GetNextCalling(p);
        if (!callee || !TakesPart(callee)) continue;
        const Sums below = self(self, callee, d);
        out.leaves += below.leaves;
        out.n += below.n;
        out.s += below.s;
        // The inverse weight of g lies on the path to each leaf below it, so it is added once per
        // leaf. With f calling a and b, both calling d, a adds 1 * 2 + 1 = 3, b the same, and f
        // ends with (1 + 3) + (1 + 3) = 8.
        out.r += below.leaves * inverse + below.r;
      }
    }
    memo[depth][g] = out;
    return out;
  };
  const Sums all = sums(sums, f, 0);
  walk.n += all.n;
  walk.s += all.s;
  walk.r += all.r;
}

// Computes and stores the call metrics of f together and returns the one asked for. The steps
// share the scratch fields, so their order matters: application levels, cleared weights and flags,
// CountIndirect, the testability walk, the node and edge count, and last the levelling around f.
double CGraphMetrics::ComputeFunctionCallMetrics(CMvFctComponent* f, const char16_t* which) {
  m_pDomain = m_pProject->GetCrtDomain();
  LevelApplication(FirstApplication(m_pProject));
  ForEachFunction([](CMvFctComponent* g) { g->GraphScratch().weight = 0; });
  // Must follow LevelApplication, which leaves the functions flagged as reached; otherwise NODES
  // would count the whole graph.
  SetReached(0);

  const int indirect = CountIndirect(f, 1.0f);
  // The count is 0 when no path end was found, for instance when no callee takes part. It becomes
  // 1 because it is a divisor in the testability.
  const double indCalls = indirect == 0 ? 1 : indirect;
  SetValues(f, u"IND_CALLS", indCalls, 0);

  // The testability walks do not stop at small weights as CountIndirect does, so they can meet
  // functions that never received any.
  ForEachFunction([](CMvFctComponent* g) {
    if (g->GraphScratch().weight == 0) g->GraphScratch().weight = kWeightThreshold;
  });

  Walk walk;
  if (ReachesCycle(f))
    TestabilityWalk(f, 0, 0, walk);
  else
    AcyclicTestabilityWalk(f, walk);
  // For f calling a and b, both calling d: two path ends and an inverse sum of 8 give 1 / (2 * 8)
  // = 0.0625.
  const double testab = 1.0 / (static_cast<int>(indCalls) * walk.r);
  double entropy = 0;
  if (walk.n > 0) {
    // The entropy of the path depths. Two paths of depth 3 give n = 6 and s = 2 * 3 * log2(3) =
    // 9.51, so (6 * 2.585 - 9.51) / 6 = 1. A single path gives 0, and the check below removes a
    // negative rounding remainder.
    entropy = (walk.n * std::log2(walk.n) - walk.s) / walk.n;
    if (entropy <= 0) entropy = 0;
  }
  SetValues(f, u"cg_testab", testab, 0);
  SetValues(f, u"cg_entropy", entropy, 0);

  // Counted before ComputeCallLevels(f), which also flags the callers of f as reached and would
  // raise the number of nodes.
  int nodes = 0;
  int edges = 0;
  // Only functions are reached by the walks.
  ForEachFunction([&](CMvFctComponent* c) {
    if (!c->GraphScratch().reached || !TakesPart(c)) return;
    ++nodes;
    for (MvPosition r = c->GetFirstToPosition(); r;) {
      CMvRelation* relation = c->GetNextTo(r);
      if (relation->GetGraphMark()) {
        ++edges;
        // Marks live on the relations, so they are cleared here for the next function's count.
        relation->SetGraphMark(0);
      }
    }
  });
  SetValues(f, u"NODES", nodes, 0);
  SetValues(f, u"EDGES", edges, 0);

  ComputeCallLevels(f);
  // Counts the levels from f down to the deepest one. If f is on level 2 below a caller and the
  // highest level is 4, the span is 4 - 2 + 1 = 3.
  const int span = f->GraphScratch().maxLevel - f->GraphScratch().level + 1;
  const double levels = span == 0 ? 1 : span;
  SetValues(f, u"cg_levels", levels, 0);
  // Nodes per level, and below it edges per node. Four functions on three levels with four calls
  // give 1.33 and 1.
  const double hier = levels == 0 ? kNoDivisor : nodes / levels;
  const double stru = nodes == 0 ? kNoDivisor : static_cast<double>(edges) / nodes;
  SetValues(f, u"cg_hiercpx", hier, 0);
  SetValues(f, u"cg_strucpx", stru, 0);

  if (Is(which, u"IND_CALLS")) return indCalls;
  if (Is(which, u"NODES")) return nodes;
  if (Is(which, u"EDGES")) return edges;
  if (Is(which, u"cg_levels")) return levels;
  if (Is(which, u"cg_hiercpx")) return hier;
  if (Is(which, u"cg_strucpx")) return stru;
  if (Is(which, u"cg_testab")) return testab;
  if (Is(which, u"cg_entropy")) return entropy;
  // An unlisted mnemonic ends here, although the values above have been stored.
  return kUndefined;
}

double CGraphMetrics::FunctionValue(CMvComponent* component, const char16_t* mnemonic) {
  if (!component || !component->IsFctComponent()) return kUndefined;
  // The levels of the whole graph start from the application: without one there are none.
  if (!FirstApplication(m_pProject)) return kUndefined;
  const double stored = GetValues(component, mnemonic, 0);
  // The walks depend on the domain, so a stored value is used only while m_pDomain is the
  // project's current domain; otherwise the function is computed again.
  if (stored != kUndefined && m_pDomain == m_pProject->GetCrtDomain()) return stored;
  return ComputeFunctionCallMetrics(static_cast<CMvFctComponent*>(component), mnemonic);
}

// ---- call-graph application values

void CGraphMetrics::ComputeCallCounts(CMvComponent* application) {
  int nodes = 0, leaves = 0, roots = 0, maxIn = 0, maxOut = 0, maxDeg = 0;
  // One loop fills six values, whichever was asked for. A function with neither callers nor
  // callees counts both as leaf and as root.
  ForEachFunction([&](CMvFctComponent* f) {
    const int callees = f->GetCallingCount();
    const int callers = f->GetCalledCount();
    ++nodes;
    leaves += callees == 0;
    roots += callers == 0;
    maxIn = std::max(maxIn, callers);
    maxOut = std::max(maxOut, callees);
    maxDeg = std::max(maxDeg, callers + callees);
  });
  SetValues(application, u"ap_cg_node", nodes, 2);
  SetValues(application, u"ap_cg_leaf", leaves, 2);
  SetValues(application, u"ap_cg_root", roots, 2);
  SetValues(application, u"ap_cg_maxin", maxIn, 2);
  SetValues(application, u"ap_cg_maxout", maxOut, 2);
  SetValues(application, u"ap_cg_maxdeg", maxDeg, 2);
}

double CGraphMetrics::CallApplicationValue(CMvComponent* app, const char16_t* mnemonic) {
  const double stored = GetValues(app, mnemonic, 2);
  if (stored != kUndefined) return stored;
  if (Is(mnemonic, u"ap_cg_levl"))
    return OnDemand(app, mnemonic, 2, [&] {
      const int levels = ComputeCallLevels(app);
      // The highest level is 0 when there are only isolated functions or none; that is reported as
      // one level.
      return levels == 0 ? 1.0 : levels;
    });
  if (Is(mnemonic, u"ap_cg_edge"))
    return OnDemand(app, mnemonic, 2, [&] {
      int edges = 0;
      ForEachFunction([&](CMvFctComponent* f) {
        for (MvPosition p = f->GetFirstToPosition(); p;) edges += f->GetNextTo(p)->IsCall();
      });
      return static_cast<double>(edges);
    });
  if (Is(mnemonic, u"ap_cg_cycle"))
    return OnDemand(app, mnemonic, 2, [&] {
      // The scratch may hold levels from a single function's computation, so the application's
      // levels are set again first.
      ComputeCallLevels(app);
      int back = 0;
      ForEachFunction([&](CMvFctComponent* f) {
        if (f->IsExternal()) return;
        for (MvPosition p = f->GetFirstCallingPosition(); p;) {
          CMvFctComponent* callee = f->GetNextCalling(p);
          // Counts calls to the function itself and calls to a lower level. For a and b calling
          // each other, with levels 2 and 1, only the call from a to b counts, which gives 1.
          if (callee && (callee == f || callee->GraphScratch().level < f->GraphScratch().level))
            ++back;
        }
      });
      return static_cast<double>(back);
    });
  for (const char16_t* counted : {u"ap_cg_node", u"ap_cg_leaf", u"ap_cg_root", u"ap_cg_maxin",
                                  u"ap_cg_maxout", u"ap_cg_maxdeg"})
    if (Is(mnemonic, counted)) {
      ComputeCallCounts(app);
      return GetValues(app, mnemonic, 2);
    }
  return kUndefined;
}

// ---- inheritance graph

void CGraphMetrics::ComputeInheritanceLevels() {
  // Resets the levels so that classes no search reaches keep -1. Roots with children start a
  // search at level 1, and a class with neither parents nor children gets 0.
  ForEachClass([](CMvComponent* c) { c->GraphScratch().level = -1; });
  ForEachClass([&](CMvComponent* c) {
    auto* cls = static_cast<CMvClass*>(c);
    if (cls->GetParentCount() != 0) return;
    if (cls->GetChildCount() != 0)
      LevelSearch(cls);
    else
      cls->GraphScratch().level = 0;
  });
}

// Breadth first from a root; a class reachable from several roots is levelled again by each
// search, from its parents' levels of that moment.
void CGraphMetrics::LevelSearch(CMvComponent* root) {
  for (void* p = m_marks.GetStartPosition(); p;) {
    CMvComponent* key;
    bool mark;
    m_marks.GetNextAssoc(p, key, mark);
    m_marks.SetAt(key, false);
  }
  if (!root->IsClass()) return;
  const std::size_t capacity = static_cast<std::size_t>(m_pProject->GetComponentCount());
  std::deque<CMvComponent*> queue;
  auto push = [&](CMvComponent* c) {
    // A push beyond the number of components in the project is dropped silently.
    if (queue.size() < capacity) queue.push_back(c);
  };
  m_marks.SetAt(root, true);
  root->GraphScratch().level = 1;
  push(root);
  while (!queue.empty()) {
    CMvComponent* q = queue.front();
    queue.pop_front();
    // A child that is not a class is given a level but has no children to follow.
    if (!q->IsClass()) continue;
    auto* cls = static_cast<CMvClass*>(q);
    for (MvPosition p = cls->GetFirstChildPosition(); p;) {
      CMvComponent* child = cls->GetNextChild(p);
      bool marked = false;
      // Within one search a child is levelled when first met and not revisited, even if one of its
      // parents gets a level later.
      if (!child || (m_marks.Lookup(child, marked) && marked)) continue;
      int highest = 0;
      if (child->IsClass()) {
        auto* c = static_cast<CMvClass*>(child);
        for (MvPosition r = c->GetFirstParentPosition(); r;)
          if (CMvComponent* parent = c->GetNextParent(r))
            highest = std::max(highest, parent->GraphScratch().level);
      }
      child->GraphScratch().level = 1 + highest;
      m_marks.SetAt(child, true);
      push(child);
    }
  }
}

// Gives -1 when there is no class or none received a level, and 0 when the best are classes
// without any inheritance.
int CGraphMetrics::MaxClassLevel() {
  int highest = -1;
  ForEachClass([&](CMvComponent* c) { highest = std::max(highest, c->GraphScratch().level); });
  return highest;
}

double CGraphMetrics::InheritanceLevels(CMvComponent* app) {
  return OnDemand(app, u"ap_inhg_levl", 2, [&] {
    ComputeInheritanceLevels();
    const int highest = MaxClassLevel();
    if (highest != 0) return static_cast<double>(highest);
    // Classes without any inheritance: each is a level of its own.
    const double classes = m_pProject->GetClassCount();
    SetValues(app, u"ap_inhg_node", classes, 2);
    SetValues(app, u"ap_inhg_root", classes, 2);
    SetValues(app, u"ap_inhg_leaf", classes, 2);
    return 1.0;
  });
}

void CGraphMetrics::ComputeInheritanceCounts(CMvComponent* app) {
  double levels = GetValues(app, u"ap_inhg_levl", 2);
  // The request also fills the class levels in the scratch. When the value is already stored, the
  // loop below relies on the levels that an earlier computation left there.
  if (levels == kUndefined) levels = InheritanceLevels(app);
  const int top = ToInt(levels, -1);
  int nodes = 0, roots = 0, leaves = 0, maxIn = 0, maxOut = 0, maxDeg = 0;
  ForEachClass([&](CMvComponent* c) {
    auto* cls = static_cast<CMvClass*>(c);
    const int children = cls->GetChildCount();
    const int parents = cls->GetParentCount();
    // A child's inheritance relation leads to its parent, so children count as incoming and
    // parents as outgoing. The maxima cover every class, also those the level test below leaves
    // out of the node count.
    maxIn = std::max(maxIn, children);
    maxOut = std::max(maxOut, parents);
    maxDeg = std::max(maxDeg, children + parents);
    const int level = c->GraphScratch().level;
    if (levels == 1 || level < 1 || level > top) return;
    ++nodes;
    roots += parents == 0;
    leaves += children == 0;
  });
  SetValues(app, u"ap_inhg_maxin", maxIn, 2);
  SetValues(app, u"ap_inhg_maxout", maxOut, 2);
  SetValues(app, u"ap_inhg_maxdeg", maxDeg, 2);
  if (levels == 1) return;  // the level computation stored them
  SetValues(app, u"ap_inhg_node", nodes, 2);
  SetValues(app, u"ap_inhg_root", roots, 2);
  SetValues(app, u"ap_inhg_leaf", leaves, 2);
}

void CGraphMetrics::CountPathsUp(CMvComponent* k) {
  auto* cls = k->IsClass() ? static_cast<CMvClass*>(k) : nullptr;
  MvGraphScratch& s = k->GraphScratch();
  if (s.visiting || !cls || cls->GetParentCount() == 0) {
    s.pathCount = 1;
    return;
  }
  for (MvPosition p = cls->GetFirstParentPosition(); p;) {
    CMvComponent* parent = cls->GetNextParent(p);
    if (!parent) continue;
    s.visiting = true;
    if (parent->GraphScratch().pathCount == 0) {
      CountPathsUp(parent);
      s.visiting = false;
    } else {
      parent->GraphScratch().pathCount += 1;
    }
  }
}

double CGraphMetrics::InheritanceApplicationValue(CMvComponent* app, const char16_t* mnemonic) {
  const double stored = GetValues(app, mnemonic, 2);
  if (stored != kUndefined) return stored;
  if (Is(mnemonic, u"ap_inhg_levl")) return InheritanceLevels(app);
  if (Is(mnemonic, u"ap_inhg_edge"))
    return OnDemand(app, mnemonic, 2, [&] {
      int edges = 0;
      ForEachClass([&](CMvComponent* c) {
        for (MvPosition p = c->GetFirstToPosition(); p;) edges += c->GetNextTo(p)->IsInheritance();
      });
      return static_cast<double>(edges);
    });
  if (Is(mnemonic, u"ap_inhg_cpx"))
    return OnDemand(app, mnemonic, 2, [&] {
      double levels = GetValues(app, u"ap_inhg_levl", 2);
      if (levels == kUndefined) {
        ComputeInheritanceLevels();
        const int highest = MaxClassLevel();
        // Here the level count is only used locally and not stored, so ap_inhg_levl stays open for
        // its own computation.
        levels = highest == 0 ? 1 : highest;
      }
      const int top = ToInt(levels, -1);
      double weighted = 0;
      int counted = 0;
      if (levels >= 1)
        ForEachClass([&](CMvComponent* c) {
          const int level = c->GraphScratch().level;
          if (level < 1 || level > top) return;
          weighted += level;
          ++counted;
        });
      if (counted == 0) return levels == 1 ? 1.0 : -1.0;
      // The average level of the classes that have one: a root on level 1 with two children on
      // level 2 gives 5 / 3 = 1.67.
      return weighted / counted;
    });
  if (Is(mnemonic, u"ap_inhg_pc"))
    return OnDemand(app, mnemonic, 2, [&] {
      // Only read, not computed, so ap_inhg_levl has to be requested first. If it is undefined,
      // the factor becomes -1.
      const int levels = ToInt(GetValues(app, u"ap_inhg_levl", 2), -1);
      int highest = 0;
      int total = 0;
      ForEachClass([&](CMvComponent* c) {
        if (c->IsExternal()) return;
        int methods = 0;
        // An undefined count reads as one that cannot be read.
        for (const char16_t* m : {u"LMPI", u"LMPO", u"LMPU"})
          methods += ToInt(GetValues(c, m, 1), -1);
        highest = std::max(highest, methods);
        total += methods;
      });
      if (total == 0) return -1.0;
      // Integer arithmetic throughout: the share is 0 unless one class holds every method.
      const int share = highest / total * levels;
      return static_cast<double>(share);
    });
  if (Is(mnemonic, u"ap_inhg_uri"))
    return OnDemand(app, mnemonic, 2, [&] {
      int repeated = 0;
      ForEachClass([&](CMvComponent* leaf) {
        if (static_cast<CMvClass*>(leaf)->GetChildCount() != 0) return;
        // The counts belong to one leaf, so they start from 0 for each.
        ForEachClass([](CMvComponent* c) { c->GraphScratch().pathCount = 0; });
        CountPathsUp(leaf);
        ForEachClass([&](CMvComponent* c) {
          const int b = c->GraphScratch().pathCount;
          // The number of pairs of paths that meet in c. For a leaf under B and C, both under A,
          // the walk arrives at A twice, and 2 * 1 / 2 = 1 is added; a single arrival adds 0.
          if (b != 0) repeated += b * (b - 1) / 2;
        });
      });
      return static_cast<double>(repeated);
    });
  for (const char16_t* counted : {u"ap_inhg_node", u"ap_inhg_root", u"ap_inhg_leaf",
                                  u"ap_inhg_maxin", u"ap_inhg_maxout", u"ap_inhg_maxdeg"})
    if (Is(mnemonic, counted)) {
      ComputeInheritanceCounts(app);
      return GetValues(app, mnemonic, 2);
    }
  return kUndefined;
}

// ---- passes

void CGraphMetrics::ComputeApplicationMetrics(int graphKind) {
  CMvComponent* app = m_pProject ? FirstApplication(m_pProject) : nullptr;
  if (!app) return;
  MvDebugFile file;
  if (MetricSwitchOn(kMvSwitchGraphDump))
    file = OpenDebugFile(m_pProject, u"ApplicationMetrics.txt", "at");
  // The results are not needed here; the calls store ap_func and ap_vg for the application. A
  // project without an application has left already, with nothing stored.
  ApFunc(app);
  ApVg(app);
  auto value = [&](const char16_t* m) { return ApplicationValue(app, m); };
  if (graphKind == kCallGraph) {
    const double levl = value(u"ap_cg_levl"), node = value(u"ap_cg_node"),
                 edge = value(u"ap_cg_edge"), leaf = value(u"ap_cg_leaf"),
                 root = value(u"ap_cg_root"), maxIn = value(u"ap_cg_maxin"),
                 maxOut = value(u"ap_cg_maxout"), maxDeg = value(u"ap_cg_maxdeg"),
                 cycle = value(u"ap_cg_cycle");
    {
      // The values above may have come from the store without any levelling, so the levels are
      // computed again before they are copied.
      ComputeCallLevels(app);
      LevelSnapshot snapshot{app, app->GraphScratch().maxLevel, {}, {}};
      ForEachFunction([&](CMvFctComponent* f) {
        snapshot.levels.emplace_back(f, f->GraphScratch().level);
        LevelSnapshot::Calls& calls = snapshot.calls[f];
        // m_appLevels is still empty at this point, so this reads the project's own relations.
        ForEachCaller(f, [&](CMvFctComponent* caller) { calls.callers.push_back(caller); });
        calls.domainCallees = f->GetDomainCallingCount();
      });
      // Installed only when complete: from here on the iterations, caller lists and callee counts
      // are served from the snapshot.
      m_appLevels = std::move(snapshot);
      // The snapshot holds only while this pass runs; then every component is reached, as
      // after the application's levelling.
      struct Drop {
        CGraphMetrics& engine;
        ~Drop() {
          // The snapshot goes first, so that SetReached walks the project's full component list.
          // As a destructor this also runs when the pass is left by an exception.
          engine.m_appLevels = {};
          engine.SetReached(1);
        }
      } drop{*this};
      ForEachFunction([&](CMvFctComponent* f) {
        // External functions get no call metrics of their own, but remain part of the graph the
        // others are measured in.
        if (f->IsExternal()) return;
        ComputeFunctionCallMetrics(f, u"");
        // The computation has overwritten levels around f. Restoring them here leaves the
        // application's levels in place after the last function too.
        LevelApplication(app);
      });
    }
    ForEachFunction([&](CMvFctComponent* f) { DcCalling(f); });
    if (file)
      std::fprintf(file.get(),
                   "GA_NODE = %g\nGA_NSS=%g\nGA_NSP=%g\nGA_MAX_IN=%g\nGA_MAX_OUT=%g\n"
                   "GA_MAX_DEG=%g\nGA_EDGE=%g\nGA_LEVL=%g\nGA_CYCLE=%g\n",
                   node, leaf, root, maxIn, maxOut, maxDeg, edge, levl, cycle);
  } else {
    ApClas(app);
    // The level count is requested first because the node counts, cpx and pc below read it from
    // the store.
    const double levl = value(u"ap_inhg_levl"), node = value(u"ap_inhg_node"),
                 edge = value(u"ap_inhg_edge"), root = value(u"ap_inhg_root"),
                 leaf = value(u"ap_inhg_leaf"), maxIn = value(u"ap_inhg_maxin"),
                 maxOut = value(u"ap_inhg_maxout"), maxDeg = value(u"ap_inhg_maxdeg"),
                 cpx = value(u"ap_inhg_cpx"), pc = value(u"ap_inhg_pc");
    // Computed for the store only; the dump does not include it.
    value(u"ap_inhg_uri");
    ForEachFunction([&](CMvFctComponent* f) { DcCalling(f); });
    if (file)
      std::fprintf(file.get(),
                   "GH_NODE = %g\nGH_NSS=%g\nGH_NSP=%g\nGH_MAX_IN=%g\nGH_MAX_OUT=%g\n"
                   "GH_MAX_DEG=%g\nGH_EDGE=%g\nGH_LEVL=%g\nGH_CPX=%g\nGH_PC=%g\n",
                   node, root, leaf, maxIn, maxOut, maxDeg, edge, levl, cpx, pc);
  }
}

void CGraphMetrics::WriteCallMetricsFile() {
  if (!MetricSwitchOn(kMvSwitchCallMetricsDump)) return;
  MvDebugFile file = OpenDebugFile(m_pProject, u"CallMetrics.txt", "wt");
  if (!file) return;
  // Reads without computing, so a metric that was never stored shows as -1 and the dump changes no
  // values.
  auto stored = [&](CMvComponent* f, const char16_t* m) {
    bool present = false;
    const double v = GetValues(f, m, 0, present);
    return present ? v : -1.0;
  };
  ForEachFunction([&](CMvFctComponent* f) {
    if (f->IsExternal()) return;
    std::fprintf(file.get(),
                 "Component %s\t \tIND_CALLS = %g\tTESTBTY = %g\tENTROPY = %g\tNBCALLING = %g"
                 "\tLEVELS = %g\tHIER_CPX = %g\t STRU_CPX = %g\n",
                 nub::ToUtf8(f->GetName()).c_str(), stored(f, u"IND_CALLS"),
                 stored(f, u"cg_testab"), stored(f, u"cg_entropy"), stored(f, u"dc_calling"),
                 stored(f, u"cg_levels"), stored(f, u"cg_hiercpx"), stored(f, u"cg_strucpx"));
  });
}
