// The places one of the C library's maps hands over (the statements, the declarations, the
// bodies of the functions it reports), for a rule of the shared walk that reports only inside
// them instead of walking each place again. Such a rule either asks, lazily, of the few nodes
// it would report whether they lie in a place, or follows the places as the walk goes.
#pragma once

#include <cstddef>
#include <unordered_set>
#include <vector>

#include <treekit/vtp.h>

#include "rule_family.h"

namespace qa_c {

class MapPlaces {
 public:
  // The root of the place for a node the map reports (null: nothing to search there).
  typedef VTP_TreeP (*RootF)(VTP_TreeP reported);

  // Without root, the places are what the map reports, each kept out of the map's further
  // search (every visit answers 0, so the map goes no deeper than they are).
  explicit MapPlaces(RuleMapF map, RootF root = nullptr) : map_(map), root_(root) {}

  // Before each walk of a module: the tree may be a new one at an old address.
  void Reset();

  // Asked of a few nodes only: the node is one of the places, or below one, in the tree. The
  // places are found (by one walk of the map) at the first question about a tree.
  bool Covers(VTP_TreeP tree, VTP_TreeP node);

  // Finds the places of the tree now and readies At for a walk of it. Answers false when the
  // walk cannot follow them (see Follow below): the rule then searches Roots() itself.
  bool Follow(VTP_TreeP tree);
  // The same with the roots given, disjoint subtrees of the tree, in the order the rule's own
  // walk searches them. Answers false when that is not the order of a walk of the tree (parents
  // first, children in order).
  bool Follow(VTP_TreeP tree, const std::vector<VTP_TreeP>& roots);
  // The roots of the places last found, in the map's order.
  const std::vector<VTP_TreeP>& Roots() const { return roots_; }

  // After Follow: the root of the place the node lies in, or null outside them all. Asked of
  // the nodes of the walk in turn, parents first; the walk enters every node outside the places.
  VTP_TreeP At(VTP_TreeP node) {
    if (node == end_) current_ = end_ = nullptr;
    if (next_ < order_.size() && node == order_[next_]) {
      current_ = node;
      end_ = ends_[next_++];
    }
    return current_;
  }

 private:
  // The one search of the map for the roots of its places in the tree.
  void Collect(VTP_TreeP tree);

  RuleMapF map_;
  RootF root_;
  VTP_TreeP tree_ = nullptr;  // the tree roots_ belong to, null before a search
  std::vector<VTP_TreeP> roots_;
  std::unordered_set<VTP_TreeP> rootSet_;
  // What At follows: the roots in the walk's order, and the first node the walk meets after
  // each of them (or null).
  std::vector<VTP_TreeP> order_;
  std::vector<VTP_TreeP> ends_;
  std::size_t next_ = 0;
  VTP_TreeP current_ = nullptr;
  VTP_TreeP end_ = nullptr;
};

// The state of a rule that reports only in a map's places.
struct PlacesState : RuleState {
  explicit PlacesState(RuleMapF map, MapPlaces::RootF root = nullptr) : places(map, root) {}
  MapPlaces places;
  void (*search)(RuleRecord* rule, VTP_TreeP place) = nullptr;  // when the walk cannot follow
};

// A rule of the shared walk that reports only in the places of the map and asks InMapPlaces of
// a node it would report: no cost at the other nodes.
RuleRecord* DeclareMapPlacesRule(const char* name, RuleMapF map, RuleVisitF visit,
                                 AuditStandard_ParameterF parameter);
// The node is in one of the places of the map the rule was declared with, in the current
// module's tree.
bool InMapPlaces(RuleRecord* rule, VTP_TreeP node);

// A rule of the shared walk whose visit asks PlaceOf at every node, its places being the roots
// `root` gives for what the map reports. When the walk cannot follow them in a module, the rule
// searches each with `search` at its start and stays out of that walk.
RuleRecord* DeclareMapPlacesRule(const char* name, RuleMapF map, MapPlaces::RootF root,
                                 void (*search)(RuleRecord* rule, VTP_TreeP place),
                                 RuleVisitF visit, AuditStandard_ParameterF parameter);
// The root of the rule's place that the node lies in, or null (see MapPlaces::At).
inline VTP_TreeP PlaceOf(RuleRecord* rule, VTP_TreeP node) {
  return static_cast<PlacesState&>(*rule->state).places.At(node);
}

}  // namespace qa_c
