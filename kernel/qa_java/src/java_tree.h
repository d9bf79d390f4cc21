// Shape tests over Java trees that the library's walks share; all are pure and take null.
#pragma once

#include <syn_java/java.h>
#include <treekit/vtp.h>

namespace qa_java {

inline bool Is(VTP_TreeP node, VTP_OperatorP op) { return node != nullptr && node->op == op; }

// The number of children; 0 for an atom or null.
inline int Sons(VTP_TreeP node) {
  return node != nullptr && !VTP_OperatorIsAtom(node->op) ? VTP_TreeLength(node) : 0;
}

// The child of that rank, or null when there is none.
inline VTP_TreeP Kid(VTP_TreeP node, int rank) {
  return rank >= 0 && rank < Sons(node) ? VTP_TreeDown(node, rank) : nullptr;
}

inline bool InPhylum(VTP_TreeP node, VTP_PhylumP phylum) {
  return node != nullptr && VTP_PhylumHasOperator(phylum, node->op);
}

inline bool IsClass(VTP_TreeP node) {
  return Is(node, JAVA_1_op_class_decl) || Is(node, JAVA_1_op_interface_decl);
}

}  // namespace qa_java
