// Run time of generated tree-transformation and tree-matching code: operator-set membership
// and deletion or replacement of nodes and runs of list elements.
#pragma once

#include <treekit/vtp.h>

// The elements first .. end - 1 of a list node.
struct Trans_SublistS {
  VTP_TreeP list;
  int first;
  int end;
};
typedef Trans_SublistS* Trans_SublistP;

// An operator set is a null-terminated array of addresses of operator variables: the
// variables are only filled when the formalism is initialised at run time.
typedef VTP_OperatorP* const* Trans_OperatorSetP;

// 1 when one of the set's variables holds op.
int _Trans_PhylumHasOp(Trans_OperatorSetP set, VTP_OperatorP op);
// Takes node out of its (list) parent, destroying it when destroy is non-zero; returns the
// node, or null when it was destroyed. A parentless node is destroyed or returned as it is.
VTP_TreeP _Trans_DeleteTree(VTP_TreeP node, int destroy);
// Stores node at the first rank and fresh copies of it at the following ranks; the elements
// that were there are detached, not destroyed.
void _Trans_ReplaceSublist(Trans_SublistS* sublist, VTP_TreeP node);
// Removes the sublist's elements, destroying them when destroy is non-zero.
void _Trans_DeleteSublist(Trans_SublistS* sublist, int destroy);
