// The places a rule of the shared walk searches (the bodies of the functions a map reports, the
// declarations it reports), told apart from the rest of the tree as the walk goes, so that such
// a rule joins the one walk of the tree instead of walking its places again.
#pragma once

#include <cstddef>
#include <vector>

#include <treekit/vtp.h>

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

}  // namespace qa_c
