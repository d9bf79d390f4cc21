// The places a rule of the shared walk searches (the bodies of the functions a map reports, the
// declarations it reports), told apart from the rest of the tree as the walk goes, so that such
// a rule joins the one walk of the tree instead of walking its places again.
#pragma once

#include <cstddef>
#include <vector>

#include <treekit/vtp.h>

#include "rule_family.h"

namespace qa_c {

class Regions {
 public:
  // Takes the roots of the places, disjoint subtrees of the tree, in the order the rule's own
  // walk searches them. Answers false and keeps none when that is not the order of a walk of
  // the tree (parents first, children in order): the rule then searches them itself.
  bool Reset(VTP_TreeP tree, const std::vector<VTP_TreeP>& roots);

  // The root of the place the node lies in, or null outside them all. Asked of the nodes of the
  // walk in turn, parents first; the walk enters every node outside the places.
  VTP_TreeP At(VTP_TreeP node) {
    if (node == end_) current_ = end_ = nullptr;
    if (next_ < roots_.size() && node == roots_[next_]) {
      current_ = node;
      end_ = ends_[next_++];
    }
    return current_;
  }

 private:
  std::vector<VTP_TreeP> roots_;
  std::vector<VTP_TreeP> ends_;  // the first node the walk meets after each place, or null
  std::size_t next_ = 0;
  VTP_TreeP current_ = nullptr;
  VTP_TreeP end_ = nullptr;
};

// The state of a rule that searches the places a map reports.
struct PlacesState : RuleState {
  Regions places;
};

// Readies such a rule for a walk of the current module: its places are the roots `root` gives
// for what the map reports (null: nothing to search), each kept out of the map's further search.
// When the shared walk cannot follow them, searches each with `search` at once and answers false,
// so that the walk leaves the rule out.
bool StartPlaces(RuleRecord* rule, RuleMapF map, VTP_TreeP (*root)(VTP_TreeP reported),
                 void (*search)(RuleRecord* rule, VTP_TreeP place));

// The root of the rule's place that the node lies in, or null (see Regions::At).
inline VTP_TreeP PlaceOf(RuleRecord* rule, VTP_TreeP node) {
  return static_cast<PlacesState&>(*rule->state).places.At(node);
}

}  // namespace qa_c
