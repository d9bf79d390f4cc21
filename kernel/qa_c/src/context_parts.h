// What the context sources share: node tests by operator and child count, and the class
// table's records.
#pragma once

#include <vector>

#include <treekit/vtp.h>

#include "qa_c/contexts.h"

namespace qa_c {

inline bool Is(VTP_TreeP node, VTP_OperatorP op) { return node != nullptr && node->op == op; }

// The number of children; 0 for atoms and null.
inline int Length(VTP_TreeP node) {
  return node != nullptr && !VTP_OperatorIsAtom(node->op) ? VTP_TreeLength(node) : 0;
}

inline bool IsFixed(VTP_TreeP node, VTP_OperatorP op, int count) {
  return Is(node, op) && Length(node) == count;
}

// A child, or null when there is none of that rank.
inline VTP_TreeP Kid(VTP_TreeP node, int rank) {
  return rank >= 0 && rank < Length(node) ? VTP_TreeDown(node, rank) : nullptr;
}

inline VTP_TreeP Up(VTP_TreeP node, int times) {
  for (int i = 0; i < times && node != nullptr; ++i) node = VTP_TreeUp(node);
  return node;
}

// The records of the class table, taken out before the table changes under them.
std::vector<AuditCClassS*> ClassRecords();

}  // namespace qa_c
