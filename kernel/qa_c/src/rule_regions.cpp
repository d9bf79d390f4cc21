// The places a rule of the shared walk searches: their roots in the walk's order, and where the
// walk leaves each of them.
#include "rule_regions.h"

#include <unordered_set>

#include "qa_c/qa_c.h"

namespace qa_c {

namespace {

// Goes through the children of the nodes that hold a root, in the walk's order: the roots met,
// and for each the next node met after it.
struct Sweep {
  const std::unordered_set<VTP_TreeP>& holders;
  const std::unordered_set<VTP_TreeP>& roots;
  std::vector<VTP_TreeP> order;
  std::vector<VTP_TreeP> ends;

  void Through(VTP_TreeP holder) {
    for (int i = 0, n = VTP_TreeLength(holder); i < n; ++i) {
      VTP_TreeP kid = VTP_TreeDown(holder, i);
      if (kid == nullptr) continue;
      if (ends.size() < order.size()) ends.push_back(kid);
      if (roots.count(kid) != 0)
        order.push_back(kid);
      else if (holders.count(kid) != 0)
        Through(kid);
    }
  }
};

}  // namespace

bool Regions::Reset(VTP_TreeP tree, const std::vector<VTP_TreeP>& roots) {
  roots_.clear();
  ends_.clear();
  next_ = 0;
  current_ = end_ = nullptr;
  if (roots.empty()) return true;
  if (tree == nullptr) return false;
  std::unordered_set<VTP_TreeP> rootSet(roots.begin(), roots.end());
  std::unordered_set<VTP_TreeP> holders;
  for (VTP_TreeP root : roots) {
    if (root == nullptr) return false;
    for (VTP_TreeP up = VTP_TreeUp(root); up != nullptr && holders.insert(up).second;
         up = VTP_TreeUp(up)) {}
  }
  for (VTP_TreeP holder : holders)
    if (rootSet.count(holder) != 0) return false;  // a root below another
  Sweep sweep{holders, rootSet, {}, {}};
  if (rootSet.count(tree) != 0) {
    sweep.order.push_back(tree);
  } else if (holders.count(tree) != 0) {
    sweep.Through(tree);
  }
  if (sweep.order != roots) return false;  // elsewhere than in the tree, twice, or out of order
  sweep.ends.resize(sweep.order.size(), nullptr);
  roots_ = std::move(sweep.order);
  ends_ = std::move(sweep.ends);
  return true;
}

bool StartPlaces(RuleRecord* rule, RuleMapF map, VTP_TreeP (*root)(VTP_TreeP reported),
                 void (*search)(RuleRecord* rule, VTP_TreeP place)) {
  struct Found {
    VTP_TreeP (*root)(VTP_TreeP);
    std::vector<VTP_TreeP> roots;
  } found{root, {}};
  map(
      auditC_contents.tree,
      [](VTP_TreeP node, int, void* client) {
        auto* f = static_cast<Found*>(client);
        if (VTP_TreeP r = f->root(node)) f->roots.push_back(r);
        return 0;
      },
      &found);
  if (static_cast<PlacesState&>(*rule->state).places.Reset(auditC_contents.tree, found.roots))
    return true;
  for (VTP_TreeP place : found.roots) search(rule, place);
  return false;
}

}  // namespace qa_c
