// The rule family pattern: declaration, the check that walks a module once, shared walks and
// the parameter families.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <vmcore/exception.h>

#include <syn_c/c_query.h>

#include "qa_c/qa_c.h"
#include "qa_c_internal.h"
#include "rule_family.h"

namespace qa_c {

namespace {

void Check(AuditStandardS* record);
void MakeCalls(RuleGroup* group, VTP_TreeP tree);
template <bool kFramed>
void MappedWalkOf(RuleGroup* group, VTP_TreeP tree, std::uint64_t only);

// Whether the member is among those of the mask (a mask of all bits holds every member).
bool Among(std::uint64_t mask, std::size_t member) {
  return member < 64 ? ((mask >> member) & 1u) != 0 : mask == ~std::uint64_t{0};
}

// Readies the group's members (those its walk makes) and makes its walk, once per module.
void WalkGroup(RuleGroup* group, VTP_TreeP tree) {
  group->walked = true;
  for (std::size_t i = 0; i < group->members.size(); ++i) {
    if (!Among(group->only, i)) continue;
    RuleRecord* member = group->members[i];
    if (member->release != nullptr) member->release(member);
    member->violations.count = 0;
    member->raised = nullptr;
  }
  group->walk(group, tree);
}

// A rule that this module is still to check, as the engine selected it.
RuleRecord* Pending(void* item) {
  auto* record = static_cast<AuditStandardS*>(item);
  if (record == nullptr || record->check != Check || !record->selected) return nullptr;
  RuleRecord* rule = AsRule(record);
  return rule->computed ? nullptr : rule;
}

bool Large(VTP_TreeP tree) {
  int first = 0, last = 0;
  AuditC_TreeCoords(tree, &first, &last);
  return last > first && static_cast<std::size_t>(last - first) >= ConcurrentFloor();
}

// A rule whose walk may run on a worker thread: what it releases, it settles after the walk.
bool MayRunApart(const RuleRecord* rule) {
  return rule->concurrent && (rule->release == nullptr || rule->settle != nullptr);
}

// The members of the group that a worker thread may walk for.
std::uint64_t ConcurrentMembers(const RuleGroup* group) {
  if (group->threadWalk == nullptr || group->members.size() > 64) return 0;
  std::uint64_t mask = 0;
  for (std::size_t i = 0; i < group->members.size(); ++i)
    if (MayRunApart(group->members[i])) mask |= std::uint64_t{1} << i;
  return mask;
}

// The concurrent members of a group split between worker threads, one walk each. The visit walk
// of many members costs more than the rest of the rules together, but each walk of the tree
// costs about as much as ten light members, and threads walking the tree at once slow each other
// (a third one gained no time on the amalgamation): two threads at most share the members, the
// heaviest first, each to the least loaded (the first of equals), so that the split is the same
// in every run.
std::vector<std::uint64_t> Lanes(const RuleGroup* group, std::uint64_t concurrent) {
  constexpr int kWalkWeight = 10;
  constexpr int kMostLanes = 2;
  if (group->walk != WalkVisitRules) return {concurrent};
  std::vector<std::pair<int, int>> members;  // weight, member
  int total = 0;
  for (std::uint64_t rest = concurrent; rest != 0; rest &= rest - 1) {
    int member = std::countr_zero(rest);
    members.emplace_back(group->members[static_cast<std::size_t>(member)]->weight, member);
    total += members.back().first;
  }
  int count = std::clamp((total + 2 * kWalkWeight - 1) / (2 * kWalkWeight), 1, kMostLanes);
  if (count == 1) return {concurrent};
  std::stable_sort(members.begin(), members.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<std::uint64_t> lanes(static_cast<std::size_t>(count), 0);
  std::vector<int> loads(lanes.size(), 0);
  for (auto [weight, member] : members) {
    std::size_t least =
        static_cast<std::size_t>(std::min_element(loads.begin(), loads.end()) - loads.begin());
    lanes[least] |= std::uint64_t{1} << member;
    loads[least] += weight;
  }
  return lanes;
}

// The concurrent rules and shared-walk members still to check in a large module, on worker
// threads, while this thread makes the shared walks (or their parts) the other rules still need,
// so that they overlap: a walk that raises here is left to its members' own checks, which make it
// again and raise as before. The threads are joined before the reports, gathered in lists of their
// own, join the kernel's.
void CheckConcurrently(VTP_TreeP tree) {
  static const unsigned cores = std::thread::hardware_concurrency();
  if (cores < 2 || !Large(tree)) return;
  struct Job {
    std::vector<std::pair<RuleGroup*, std::uint64_t>> walks;  // shared walks for these members
    std::vector<RuleRecord*> own;                             // rules of their own walks
    std::vector<RuleRecord*> reporting;                       // the members and rules
    std::vector<std::vector<VTP_TreeP>> found;                // by reporting rule
    void Add(RuleGroup* group, std::uint64_t members) {
      walks.emplace_back(group, members);
      for (std::size_t k = 0; k < group->members.size(); ++k)
        if (Among(members, k)) reporting.push_back(group->members[k]);
    }
    void Run(VTP_TreeP root) const {
      for (auto [group, members] : walks) group->threadWalk(group, root, members);
      for (RuleRecord* rule : own) rule->walk(rule, root);
    }
  };
  // The concurrent rules of their own share one thread, the light shared walks another: together
  // they took longer than any lane of the visit walk.
  std::vector<Job> jobs(2);              // the lanes follow: no reference into it is kept
  std::vector<RuleGroup*> seen, groups;  // groups: this thread's walks
  for (int i = 0; i < audit_Standards.count; ++i) {
    RuleRecord* rule = Pending(audit_Standards.items[i]);
    if (rule == nullptr) continue;
    RuleGroup* group = rule->group;
    if (group == nullptr) {
      if (MayRunApart(rule) && rule->startWalk == nullptr) {
        jobs[0].own.push_back(rule);
        jobs[0].reporting.push_back(rule);
      }
      continue;
    }
    if (group->walked || std::find(seen.begin(), seen.end(), group) != seen.end()) continue;
    seen.push_back(group);
    std::uint64_t concurrent = ConcurrentMembers(group);
    std::uint64_t all = group->members.size() >= 64
                            ? ~std::uint64_t{0}
                            : (std::uint64_t{1} << group->members.size()) - 1;
    if (concurrent != 0) {
      group->only = ~concurrent;
      if (group->light) {
        jobs[1].Add(group, concurrent);
      } else {
        for (std::uint64_t lane : Lanes(group, concurrent)) jobs.emplace_back().Add(group, lane);
      }
    }
    if (concurrent != all) groups.push_back(group);
  }
  std::erase_if(jobs, [](const Job& job) { return job.reporting.empty(); });
  if (jobs.empty()) return;
  // What the walks read and make on first use is made here, not in a walk: the operator facts
  // that names are read through, the spellings of operator functions (made at the first name
  // asked of one), the calls of the visit walks.
  C_TreeName(tree);
  if (VTP_TreeP oper = VTP_TreeMake(C_1_op_op_plus)) {
    C_TreeName(oper);
    VTP_TreeDestroy(oper);
  }
  for (Job& job : jobs) {
    for (RuleRecord* rule : job.own) rule->computed = 1;
    for (auto [group, members] : job.walks) {
      group->walked = true;
      if (group->walk == WalkVisitRules) MakeCalls(group, tree);
    }
    job.found.resize(job.reporting.size());
    for (std::size_t k = 0; k < job.reporting.size(); ++k) {
      RuleRecord* member = job.reporting[k];
      if (member->release != nullptr) member->release(member);
      member->violations.count = 0;
      member->raised = nullptr;
      member->found = &job.found[k];
    }
  }
  {
    std::vector<std::jthread> threads;
    threads.reserve(jobs.size());
    std::size_t started = 0;
    try {
      for (; started < jobs.size(); ++started)
        threads.emplace_back([job = &jobs[started], tree] { job->Run(tree); });
    } catch (const std::system_error&) {
      // No more threads to be had: the rest walk here.
    }
    for (RuleGroup* group : groups)
      if (!Exception_Protect([&] { WalkGroup(group, tree); }, [] {})) group->walked = false;
    for (; started < jobs.size(); ++started) jobs[started].Run(tree);
  }
  for (Job& job : jobs) {
    for (auto [group, members] : job.walks) group->only = ~std::uint64_t{0};
    for (std::size_t k = 0; k < job.reporting.size(); ++k) {
      RuleRecord* member = job.reporting[k];
      member->found = nullptr;
      if (member->settle != nullptr)
        member->settle(member, job.found[k]);
      else
        for (VTP_TreeP node : job.found[k]) TList_Append(&member->violations, node);
    }
  }
}

// Every rule's check: the first call in a module walks the tree, later calls add nothing, so
// that a violation is reported once however often the engine asks.
void Check(AuditStandardS* record) {
  RuleRecord* rule = AsRule(record);
  if (rule->computed) return;
  VTP_TreeP tree = auditC_contents.tree;
  if (tree != nullptr) CheckConcurrently(tree);
  if (rule->computed) return;
  rule->computed = 1;
  if (tree == nullptr) return;
  RuleGroup* group = rule->group;
  if (group == nullptr) {
    if (rule->release != nullptr) rule->release(rule);
    rule->violations.count = 0;
    if (rule->startWalk == nullptr || rule->startWalk(rule)) rule->walk(rule, tree);
    return;
  }
  if (!group->walked) WalkGroup(group, tree);
  if (rule->raised != nullptr) {
    const Exception_ObjectS* raised = rule->raised;
    rule->raised = nullptr;
    _Exception_Raise(raised, rule->raisedValue);
  }
}

// The group that rules declared with a visit join; a full one (a walk tracks 64) starts another.
RuleGroup* sharedGroup = nullptr;
// The groups that rules declared with a map join, one per map.
std::vector<MappedRules*> mappedGroups;

// Readies a member for a shared walk: false when it has nothing to report in the module, or
// when its start raised (the exception is kept for its check).
bool Starts(RuleRecord* member, bool* raised) {
  *raised = false;
  if (member->startWalk == nullptr) return true;
  bool starts = false;
  if (!Exception_Protect([&] { starts = member->startWalk(member); },
                         [&] {
                           member->raised = _exception_Raised;
                           member->raisedValue = _exception_Value;
                         }))
    *raised = true;
  return starts && !*raised;
}

// The members of a mapped walk: which of them have not raised, which are inside the current
// place, and the places whose nested parts a member stays out of (innermost last).
struct MappedWalk {
  const std::vector<RuleRecord*>* members;
  std::vector<bool> live;
  std::vector<unsigned char> inside;  // bytes, not bits: read for every member at every place
  std::vector<std::pair<VTP_TreeP, std::size_t>> pruned;
  std::size_t current = 0;
};

// A map walks a place's nested parts right after the place and nowhere else, so a member that
// answered 0 comes back at the first place that is not below the one it answered 0 to.
int VisitMapped(VTP_TreeP node, int depth, void* client) {
  auto* walk = static_cast<MappedWalk*>(client);
  while (!walk->pruned.empty() && !Below(node, walk->pruned.back().first)) {
    walk->inside[walk->pruned.back().second] = true;
    walk->pruned.pop_back();
  }
  int enter = 0;
  for (std::size_t i = 0; i < walk->inside.size(); ++i) {
    if (!walk->inside[i]) continue;
    walk->current = i;
    RuleRecord* member = (*walk->members)[i];
    if (member->mapVisit == nullptr) {
      member->mapReport(node, depth, member);
      enter = 1;
    } else if (member->mapVisit(node, depth, member) != 0) {
      enter = 1;
    } else {
      walk->inside[i] = false;
      walk->pruned.emplace_back(node, i);
    }
  }
  return enter;
}

}  // namespace

RuleRecord* LibraryRule(AuditStandardS* record) {
  return record != nullptr && record->check == Check ? AsRule(record) : nullptr;
}

void FreeRule(AuditStandardS* record) {
  AuditCStandard_Free(record);
  if (AsRule(record)->group != nullptr) AsRule(record)->group->walked = false;
}

namespace {

RuleRecord* Declare(RuleRecord* rule, const char* name, RuleWalkF walk, RuleGroup* group,
                    AuditStandard_ParameterF parameter) {
  rule->walk = walk;
  rule->group = group;
  if (group != nullptr) group->members.push_back(rule);
  AuditStandard_Declare(rule, name, AuditCStandard_String, parameter, Check, FreeRule,
                        AuditCStandard_New, nullptr);
  return rule;
}

const char* Text(void* item) { return static_cast<const char*>(item); }

// The text of a one-"STRING" value, or null.
const char* OneString(TListS* value) {
  if (AuditC_CheckOneParam(&value, "STRING") != 0 || value->count != 2) return nullptr;
  return Text(value->items[1]) != nullptr ? Text(value->items[1]) : "";
}

bool KeywordFlag(RuleRecord* rule, const char* text) {
  return (std::strcmp(text, rule->keyword) == 0) != rule->inverted;
}

}  // namespace

namespace {

// The members of the visit walk to call at a node, by operator index of the tree's formalism
// (members without triggers everywhere), made by the first walk of that formalism's trees with
// these members.
void MakeCalls(RuleGroup* group, VTP_TreeP tree) {
  const std::vector<RuleRecord*>& members = group->members;
  VTP_FormalismP formalism = tree != nullptr ? tree->op->formalism : nullptr;
  if (formalism == nullptr ||
      (group->callsFormalism == formalism && group->callsMembers == members.size()))
    return;
  group->calls.assign(static_cast<std::size_t>(formalism->operators.count), 0);
  for (int k = 0; k < formalism->operators.count; ++k) {
    auto* op = static_cast<VTP_OperatorP>(formalism->operators.items[k]);
    if (op == nullptr || op->index >= group->calls.size()) continue;
    for (std::size_t i = 0; i < members.size(); ++i)
      if (members[i]->triggers == nullptr || members[i]->triggers(op))
        group->calls[op->index] |= std::uint64_t{1} << i;
  }
  group->callsFormalism = formalism;
  group->callsMembers = members.size();
}

// The walk of the rules that visit nodes (those of the mask): pre-order, each node offered to
// every member still inside it, in declaration order. Framed, the pending nodes live outside the
// exception frame, so that a member that raises leaves the walk and the others go on from where
// they were; unframed (on a worker thread, whose members raise nothing) the kernel's frames are
// not touched.
template <bool kFramed>
void VisitWalk(RuleGroup* group, VTP_TreeP tree, std::uint64_t only) {
  const std::vector<RuleRecord*>& members = group->members;
  struct Pending {
    VTP_TreeP node;
    std::uint64_t inside;  // members whose walk enters the node
  };
  std::vector<Pending> pending;
  std::uint64_t starting = 0;
  for (std::size_t i = 0; i < members.size(); ++i) {
    if (!Among(only, i)) continue;
    bool raised = false;
    bool starts = false;
    if constexpr (kFramed)
      starts = Starts(members[i], &raised);
    else
      starts = members[i]->startWalk == nullptr || members[i]->startWalk(members[i]);
    if (starts) starting |= std::uint64_t{1} << i;
  }
  if (tree != nullptr && starting != 0) pending.push_back({tree, starting});
  const std::uint64_t everyone = ~std::uint64_t{0};
  VTP_FormalismP formalism = tree != nullptr ? tree->op->formalism : nullptr;
  MakeCalls(group, tree);
  const std::vector<std::uint64_t>& calls = group->calls;
  auto callsAt = [&](VTP_TreeP n) {
    unsigned index = n->op->index;
    return n->op->formalism == formalism && index < calls.size() ? calls[index] : everyone;
  };
  VTP_TreeP node = nullptr;
  std::uint64_t toVisit = 0;  // members still to see the node
  std::uint64_t enter = 0;    // members that go on below it
  int current = 0;
  auto walk = [&] {
    for (;;) {
      while (toVisit != 0) {
        current = std::countr_zero(toVisit);
        toVisit &= toVisit - 1;
        RuleRecord* member = members[current];
        if (!member->visit(member, node)) enter &= ~(std::uint64_t{1} << current);
      }
      // An atom that none of the members inside calls for is passed over. The children are
      // read from their slots at once: the walk does this for every node of the module.
      if (node != nullptr && enter != 0 && !IsAtom(node)) {
        VTP_TreeP* kids = nullptr;
        int n = 0;
        if (VTP_OperatorIsList(node->op)) {
          TListS& sons = reinterpret_cast<VTP_ListTreeS*>(node)->sons;
          kids = reinterpret_cast<VTP_TreeP*>(sons.items);
          n = sons.count;
        } else {
          kids = VTP_FixSons(node);
          n = node->op->arity;
        }
        for (int i = n; i-- > 0;)
          if (VTP_TreeP kid = kids[i])
            if (!IsAtom(kid) || (enter & callsAt(kid)) != 0) pending.push_back({kid, enter});
      }
      if (pending.empty()) return;
      node = pending.back().node;
      enter = pending.back().inside;
      toVisit = enter & callsAt(node);
      pending.pop_back();
    }
  };
  if constexpr (!kFramed) {
    walk();
  } else {
    for (;;) {
      Exception_Frame frame;
      try {
        walk();
        return;
      } catch (const Exception_Unwind& unwind) {
        frame.Catch(unwind);
        RuleRecord* failed = members[current];
        failed->raised = unwind.object;
        failed->raisedValue = unwind.value;
        std::uint64_t out = ~(std::uint64_t{1} << current);
        enter &= out;
        for (Pending& p : pending) p.inside &= out;
      }
    }
  }
}

}  // namespace

void WalkVisitRules(RuleGroup* group, VTP_TreeP tree) { VisitWalk<true>(group, tree, group->only); }

RuleRecord* DeclareRule(const char* name, RuleWalkF walk, AuditStandard_ParameterF parameter) {
  return Declare(new RuleRecord{}, name, walk, nullptr, parameter);
}

RuleRecord* DeclareRule(RuleRecord* record, const char* name, RuleWalkF walk,
                        AuditStandard_ParameterF parameter) {
  return Declare(record, name, walk, nullptr, parameter);
}

RuleRecord* DeclareConcurrentRule(const char* name, RuleWalkF walk,
                                  AuditStandard_ParameterF parameter) {
  RuleRecord* rule = Declare(new RuleRecord{}, name, walk, nullptr, parameter);
  rule->concurrent = true;
  return rule;
}

std::size_t& ConcurrentFloor() {
  // About 1,500 lines of code: a walk of fewer nodes takes less than starting a thread.
  static std::size_t floor = 64 * 1024;
  return floor;
}

bool ConcurrentModule(VTP_TreeP tree) {
  static const unsigned cores = std::thread::hardware_concurrency();
  return cores >= 2 && tree != nullptr && Large(tree);
}

RuleRecord* DeclareGroupRule(const char* name, RuleGroup* group,
                             AuditStandard_ParameterF parameter) {
  return Declare(new RuleRecord{}, name, nullptr, group, parameter);
}

RuleRecord* DeclareVisitRule(const char* name, RuleVisitF visit,
                             AuditStandard_ParameterF parameter) {
  return DeclareVisitRule(new RuleRecord{}, name, visit, parameter);
}

RuleRecord* DeclareVisitRule(RuleRecord* record, const char* name, RuleVisitF visit,
                             AuditStandard_ParameterF parameter) {
  if (sharedGroup == nullptr || sharedGroup->members.size() == 64) {
    sharedGroup = new RuleGroup{};  // lives for the process, as its members do
    sharedGroup->walk = WalkVisitRules;
    sharedGroup->threadWalk = VisitWalk<false>;
  }
  record->visit = visit;
  return Declare(record, name, nullptr, sharedGroup, parameter);
}

RuleRecord* DeclareConcurrentVisitRule(const char* name, RuleVisitF visit,
                                       AuditStandard_ParameterF parameter) {
  RuleRecord* rule = DeclareVisitRule(name, visit, parameter);
  rule->concurrent = true;
  return rule;
}

namespace {

// The group of the map's rules, made by the first of them.
MappedRules* MappedGroup(RuleMapF map) {
  MappedRules* group = nullptr;
  for (MappedRules* g : mappedGroups)
    if (g->map == map) group = g;
  if (group == nullptr) {
    group = new MappedRules{};  // lives for the process, as its members do
    group->walk = WalkMappedRules;
    group->threadWalk = MappedWalkOf<false>;
    group->map = map;
    group->light =
        map == MapModuleFunctions || map == MapClassDeclarations || map == C_MapDeclarations;
    mappedGroups.push_back(group);
  }
  return group;
}

}  // namespace

RuleRecord* DeclareMappedRule(const char* name, RuleMapF map, C_DescentF visit,
                              AuditStandard_ParameterF parameter) {
  return DeclareMappedRule(new RuleRecord{}, name, map, visit, parameter);
}

RuleRecord* DeclareMappedRule(RuleRecord* record, const char* name, RuleMapF map, C_DescentF visit,
                              AuditStandard_ParameterF parameter) {
  record->mapVisit = visit;
  return Declare(record, name, nullptr, MappedGroup(map), parameter);
}

RuleRecord* DeclareMappedRule(const char* name, RuleMapF map, C_ReportF visit,
                              AuditStandard_ParameterF parameter) {
  auto* record = new RuleRecord{};
  record->mapReport = visit;
  return Declare(record, name, nullptr, MappedGroup(map), parameter);
}

RuleRecord* DeclareConcurrentMappedRule(const char* name, RuleMapF map, C_DescentF visit,
                                        AuditStandard_ParameterF parameter) {
  RuleRecord* rule = DeclareMappedRule(name, map, visit, parameter);
  rule->concurrent = true;
  return rule;
}

int MapClassDeclarations(VTP_TreeP tree, C_DescentF fn, void* client) {
  struct Target {
    C_DescentF fn;
    void* client;
  } target{fn, client};
  MapModuleClasses(
      tree,
      [](VTP_TreeP node, int value, void* t) {
        auto* to = static_cast<Target*>(t);
        to->fn(node, value, to->client);
      },
      &target);
  return 0;
}

// The walk goes on through the C library, so a raise cannot resume it: the member that raised
// keeps what it reported, and the walk starts again for the others (their visits only report).
namespace {

// The walk of a map's rules; framed as WalkVisitRules is, or (on a worker thread, whose members
// raise nothing) without the kernel's frames.
template <bool kFramed>
void MappedWalkOf(RuleGroup* group, VTP_TreeP tree, std::uint64_t only) {
  RuleMapF map = static_cast<MappedRules*>(group)->map;
  std::size_t count = group->members.size();
  MappedWalk walk{
      &group->members, std::vector<bool>(count, true), std::vector<unsigned char>(count), {}, 0};
  for (std::size_t i = 0; i < count; ++i) walk.live[i] = Among(only, i);
  if constexpr (!kFramed) {
    bool any = false;
    for (std::size_t i = 0; i < count; ++i) {
      RuleRecord* member = group->members[i];
      walk.inside[i] = walk.live[i] && (member->startWalk == nullptr || member->startWalk(member));
      any = any || walk.inside[i];
    }
    if (any) map(tree, VisitMapped, &walk);
  } else {
    for (;;) {
      bool any = false;
      for (std::size_t i = 0; i < count; ++i) {
        bool raised = false;
        walk.inside[i] = walk.live[i] && Starts(group->members[i], &raised);
        if (raised) walk.live[i] = false;
        any = any || walk.inside[i];
      }
      walk.pruned.clear();
      if (!any) return;
      Exception_Frame frame;
      try {
        map(tree, VisitMapped, &walk);
        return;
      } catch (const Exception_Unwind& unwind) {
        frame.Catch(unwind);
        RuleRecord* failed = group->members[walk.current];
        failed->raised = unwind.object;
        failed->raisedValue = unwind.value;
        walk.live[walk.current] = false;
        for (std::size_t i = 0; i < walk.live.size(); ++i)
          if (walk.live[i]) group->members[i]->violations.count = 0;
      }
    }
  }
}

}  // namespace

void WalkMappedRules(RuleGroup* group, VTP_TreeP tree) {
  MappedWalkOf<true>(group, tree, group->only);
}

void StartSharedWalk() {
  sharedGroup = nullptr;
  mappedGroups.clear();
}

int RuleParamNone(AuditStandardS*, TListS*, int) { return 0; }

int RuleParamKeyword(AuditStandardS* record, TListS* value, int phase) {
  RuleRecord* rule = AsRule(record);
  if (phase == 2) {
    rule->current = rule->byDefault;
    return 0;
  }
  const char* text = OneString(value);
  if (text == nullptr) {
    rule->current = rule->inverted ? 1 : 0;
    return 1;
  }
  rule->current = KeywordFlag(rule, text) ? 1 : 0;
  if (phase == 0) rule->byDefault = rule->current;
  return 0;
}

int RuleParamKeywordNoDefault(AuditStandardS* record, TListS* value, int phase) {
  RuleRecord* rule = AsRule(record);
  rule->current = 0;
  if (phase == 2) return 0;
  const char* text = OneString(value);
  if (text == nullptr) return 1;
  rule->current = KeywordFlag(rule, text) ? 1 : 0;
  return 0;
}

int RuleParamKeywordChoice(AuditStandardS* record, TListS* value, int phase) {
  RuleRecord* rule = AsRule(record);
  if (phase == 2) {
    rule->current = rule->byDefault;
    return 0;
  }
  const char* text = OneString(value);
  if (text == nullptr) return 1;
  for (int k = 0; k < rule->keywordCount; ++k)
    if (std::strcmp(text, rule->keywords[k]) == 0) {
      rule->current = k;
      if (phase == 0) rule->byDefault = k;
      return 0;
    }
  return 1;
}

int RuleParamKeywordSet(AuditStandardS* record, TListS* value, int phase) {
  RuleRecord* rule = AsRule(record);
  if (phase == 2) {
    rule->current = rule->byDefault;
    return 0;
  }
  rule->current = 0;
  if (phase == 0) rule->byDefault = 0;
  if (value == nullptr || value->count > 2) return 1;
  if (value->count < 2) return 0;
  auto* typed = static_cast<TListS*>(value->items[1]);
  if (!TypedIs(typed, "LIST")) return 1;
  for (int i = 1; i < typed->count; ++i) {
    auto* element = static_cast<TListS*>(typed->items[i]);
    if (!TypedIs(element, "STRING")) return 1;
    const char* text = element->count > 1 && Text(element->items[1]) ? Text(element->items[1]) : "";
    for (int k = 0; k < rule->keywordCount; ++k)
      if (std::strcmp(text, rule->keywords[k]) == 0) {
        rule->current |= 1 << k;
        if (phase == 0) rule->byDefault |= 1 << k;
      }
  }
  return 0;
}

int RuleParamStrictList(AuditStandardS* record, TListS* value, int phase) {
  RuleRecord* rule = AsRule(record);
  return StringListParam(value, phase, true, &rule->texts, &rule->defaultTexts);
}

int RuleParamLenientList(AuditStandardS* record, TListS* value, int phase) {
  RuleRecord* rule = AsRule(record);
  return StringListParam(value, phase, false, &rule->texts, &rule->defaultTexts);
}

int RuleParamNonEmptyList(AuditStandardS* record, TListS* value, int phase) {
  if (phase != 2) {
    TListS* typed = value;
    if (AuditC_CheckOneParam(&typed, "LIST") != 0 || typed->count < 2) return 1;
  }
  return RuleParamLenientList(record, value, phase);
}

int RuleParamLimit(AuditStandardS* record, TListS* value, int phase) {
  RuleRecord* rule = AsRule(record);
  if (phase == 2) {
    rule->current = rule->byDefault;
    return 0;
  }
  if (AuditC_CheckOneParam(&value, "MINMAX") != 0 || value->count != 3) return 1;
  float high = Audit_ItemFloat(value->items[2]);
  // A limit that an int cannot hold is refused rather than converted without meaning.
  if (!(std::fabs(high) < 2147483648.0f)) return 1;
  rule->current = static_cast<int>(high);
  if (phase == 0) rule->byDefault = rule->current;
  return 0;
}

void RotateReports(RuleRecord* rule, int first, int middle) {
  if (rule->found != nullptr) {
    std::rotate(rule->found->begin() + first, rule->found->begin() + middle, rule->found->end());
    return;
  }
  void** items = rule->violations.items;
  std::rotate(items + first, items + middle, items + rule->violations.count);
}

VTP_TreeP FunctionParametersOrNull(VTP_TreeP node) {
  // C_FunctionParameters's steps: its children are those of fixed nodes only.
  auto kid = [](VTP_TreeP t, int rank) {
    return t != nullptr && VTP_OperatorIsFixed(t->op) && rank < t->op->arity ? VTP_FixSons(t)[rank]
                                                                             : nullptr;
  };
  auto innerRank = [](VTP_TreeP t) {
    if (Is(t, C_1_op_func_dcltr) || Is(t, C_1_op_parenth_dcltr) || Is(t, C_1_op_array_dcltr) ||
        Is(t, C_1_op_dcltr_noinit) || Is(t, C_1_op_dcltr_affinit) || Is(t, C_1_op_dcltr_callinit))
      return 0;
    if (Is(t, C_1_op_ptr_dcltr) || Is(t, C_1_op_ref_dcltr)) return 1;
    return Is(t, C_1_op_memptr_dcltr) ? 2 : -1;
  };
  for (VTP_TreeP t = node; t != nullptr;) {
    if (Is(t, C_1_op_fndef)) {
      VTP_TreeP kr = kid(t, 2);
      if (Is(kr, C_1_op_var_kr_arglist) || Is(kr, C_1_op_kr_arglist)) return kr;
      t = kid(t, 1);
    } else if (Is(t, C_1_op_subfndef)) {
      t = kid(t, 1);
    } else if (Is(t, C_1_op_func_dcltr)) {
      VTP_TreeP inner = kid(t, 0);
      if (C_IsDeclaratorName(inner)) return kid(t, 1);
      t = inner;
    } else {
      int rank = innerRank(t);
      if (rank < 0) return nullptr;
      t = kid(t, rank);
    }
  }
  return nullptr;
}

const char* NameOf(VTP_TreeP node) {
  const char* name = node != nullptr ? C_TreeName(node) : nullptr;
  return name != nullptr ? name : "";
}

// The function's name is an operator with a type: a conversion operator.
bool IsConversionOperatorDecl(VTP_TreeP node) {
  VTP_TreeP d = node;
  while (d != nullptr && !IsFixed(d, C_1_op_func_dcltr, 4)) {
    if (Is(d, C_1_op_fndef) || Is(d, C_1_op_subfndef))
      d = Kid(d, 1);
    else if (Is(d, C_1_op_dcltr_noinit) || Is(d, C_1_op_dcltr_affinit) ||
             Is(d, C_1_op_dcltr_callinit))
      d = Kid(d, 0);
    else
      return false;
  }
  VTP_TreeP name = Kid(d, 0);
  if (IsFixed(name, C_1_op_qualified_id, 2)) name = Kid(name, 1);
  return IsFixed(name, C_1_op_operator, 1) && Is(Kid(name, 0), C_1_op_type_id);
}

bool InTexts(const TListS& texts, const char* text) {
  for (int i = 0; i < texts.count; ++i)
    if (std::strcmp(Text(texts.items[i]), text) == 0) return true;
  return false;
}

}  // namespace qa_c

int AuditC_StandardConfigured(AuditStandardS* record) {
  qa_c::RuleRecord* rule = qa_c::LibraryRule(record);
  return rule == nullptr || rule->configured == nullptr || rule->configured(rule) ? 1 : 0;
}
