// The places a map hands over: found by one search of the map, asked about lazily or followed
// as the shared walk goes.
#include "rule_regions.h"

#include <memory>
#include <utility>

#include "qa_c/qa_c.h"

namespace qa_c {

namespace {

// Goes through the children of the nodes that hold a root, in the walk's order: the roots met,
// and for each the next node met after it.
struct Sweep {
  // Both sets are references to locals of Follow, so a Sweep must not outlive that call.
  const std::unordered_set<VTP_TreeP>& holders;
  const std::unordered_set<VTP_TreeP>& roots;
  std::vector<VTP_TreeP> order;
  std::vector<VTP_TreeP> ends;

  void Through(VTP_TreeP holder) {
    for (int i = 0, n = VTP_TreeLength(holder); i < n; ++i) {
      VTP_TreeP kid = VTP_TreeDown(holder, i);
      if (kid == nullptr) continue;
      // ends is one shorter than order only while the last root still lacks its successor. This
      // test comes before the push below, or a root would become its own end. With children A, R1,
      // R2, B and the roots R1 and R2, order becomes R1, R2 and ends becomes R2, B.
      if (ends.size() < order.size()) ends.push_back(kid);
      // A root is not entered, so the next child met lies after its whole subtree. A child that is
      // neither root nor holder has no root below it and is passed over.
      if (roots.count(kid) != 0)
        order.push_back(kid);
      else if (holders.count(kid) != 0)
        Through(kid);
    }
  }
};

}  // namespace

void MapPlaces::Reset() {
  tree_ = nullptr;
  roots_.clear();
  rootSet_.clear();
  order_.clear();
  ends_.clear();
  next_ = 0;
  current_ = end_ = nullptr;
}

void MapPlaces::Collect(VTP_TreeP tree) {
  Reset();
  tree_ = tree;
  map_(
      tree,
      [](VTP_TreeP node, int, void* client) {
        auto* self = static_cast<MapPlaces*>(client);
        VTP_TreeP root = self->root_ != nullptr ? self->root_(node) : node;
        if (root != nullptr) self->roots_.push_back(root);
        return 0;
      },
      this);
  rootSet_.insert(roots_.begin(), roots_.end());
}

bool MapPlaces::Covers(VTP_TreeP tree, VTP_TreeP node) {
  // A null tree matches the state Reset leaves, so it is answered from the empty set without
  // running the map.
  if (tree_ != tree) Collect(tree);
  for (VTP_TreeP up = node; up != nullptr; up = VTP_TreeUp(up))
    if (rootSet_.count(up) != 0) return true;
  return false;
}

bool MapPlaces::Follow(VTP_TreeP tree) {
  Collect(tree);
  // The overload leaves roots_ alone, so Roots() still lists the places after an answer of false.
  return Follow(tree, roots_);
}

bool MapPlaces::Follow(VTP_TreeP tree, const std::vector<VTP_TreeP>& roots) {
  order_.clear();
  ends_.clear();
  next_ = 0;
  current_ = end_ = nullptr;
  // With no roots there is nothing to follow, whatever the tree: At then answers null at every
  // node.
  if (roots.empty()) return true;
  if (tree == nullptr) return false;
  std::unordered_set<VTP_TreeP> rootSet(roots.begin(), roots.end());
  std::unordered_set<VTP_TreeP> holders;
  for (VTP_TreeP root : roots) {
    if (root == nullptr) return false;
    // The climb stops at the first ancestor already recorded, because everything above that one
    // was recorded with it.
    for (VTP_TreeP up = VTP_TreeUp(root); up != nullptr && holders.insert(up).second;
         up = VTP_TreeUp(up)) {}
  }
  for (VTP_TreeP holder : holders)
    if (rootSet.count(holder) != 0) return false;  // a root below another
  Sweep sweep{holders, rootSet, {}, {}};
  // If the tree is neither a root nor a holder, the order stays empty and fails the comparison
  // below.
  if (rootSet.count(tree) != 0) {
    sweep.order.push_back(tree);
  } else if (holders.count(tree) != 0) {
    sweep.Through(tree);
  }
  if (sweep.order != roots) return false;  // elsewhere than in the tree, twice, or out of order
  // Only the last root can lack a successor. Its null end matches no node of the walk, so At keeps
  // that place open until the walk is over.
  sweep.ends.resize(sweep.order.size(), nullptr);
  // The members are filled only on success: after a refusal At finds no place at all.
  order_ = std::move(sweep.order);
  ends_ = std::move(sweep.ends);
  return true;
}

RuleRecord* DeclareMapPlacesRule(const char* name, RuleMapF map, RuleVisitF visit,
                                 AuditStandard_ParameterF parameter) {
  RuleRecord* rule = DeclareVisitRule(name, visit, parameter);
  rule->state = std::make_unique<PlacesState>(map);
  rule->startWalk = [](RuleRecord* r) {
    // Only forgets the old places. The map runs at the first InMapPlaces question, so a module
    // that raises none never pays for it.
    static_cast<PlacesState&>(*r->state).places.Reset();
    return true;
  };
  return rule;
}

bool InMapPlaces(RuleRecord* rule, VTP_TreeP node) {
  // The cast holds only for rules declared through DeclareMapPlacesRule, which puts a PlacesState
  // in place.
  return static_cast<PlacesState&>(*rule->state).places.Covers(auditC_contents.tree, node);
}

RuleRecord* DeclareMapPlacesRule(const char* name, RuleMapF map, MapPlaces::RootF root,
                                 void (*search)(RuleRecord* rule, VTP_TreeP place),
                                 RuleVisitF visit, AuditStandard_ParameterF parameter) {
  RuleRecord* rule = DeclareVisitRule(name, visit, parameter);
  auto state = std::make_unique<PlacesState>(map, root);
  state->search = search;
  rule->state = std::move(state);
  rule->startWalk = [](RuleRecord* r) {
    auto& s = static_cast<PlacesState&>(*r->state);
    // Here the map runs at the start of every module, since At needs its places before the first
    // node.
    if (s.places.Follow(auditC_contents.tree)) return true;
    for (VTP_TreeP place : s.places.Roots()) s.search(r, place);
    return false;
  };
  return rule;
}

}  // namespace qa_c
