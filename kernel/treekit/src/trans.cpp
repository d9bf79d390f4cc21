// Run time of generated transformations: operator sets and sublist edits.
#include <treekit/trans.h>

int _Trans_PhylumHasOp(Trans_OperatorSetP set, VTP_OperatorP op) {
  for (; *set != nullptr; ++set)
    if (**set == op) return 1;
  return 0;
}

VTP_TreeP _Trans_DeleteTree(VTP_TreeP node, int destroy) {
  VTP_TreeP parent = VTP_TreeUp(node);
  if (parent == nullptr) {
    if (!destroy) return node;
    VTP_TreeDestroy(node);
    return nullptr;
  }
  // Only a list parent can give up a child without leaving a hole.
  int rank = VTP_TreeRank(node);
  if (!VTP_OperatorIsList(VTP_TreeOperator(parent)))
    _Exception_Raise(&EX_VTP_TREE_NOT_LIST, parent);
  if (destroy) {
    VTP_TreeDestroyChild(parent, rank);
    return nullptr;
  }
  return VTP_TreeDisown(parent, rank);
}

void _Trans_ReplaceSublist(Trans_SublistS* sublist, VTP_TreeP node) {
  if (sublist->end <= sublist->first) return;
  VTP_TreeSetChild(sublist->list, node, sublist->first);
  for (int rank = sublist->first + 1; rank < sublist->end; ++rank)
    VTP_TreeSetChild(sublist->list, VTP_TreeCopy(node), rank);
}

void _Trans_DeleteSublist(Trans_SublistS* sublist, int destroy) {
  for (int n = sublist->end - sublist->first; n > 0; --n) {
    if (destroy)
      VTP_TreeDestroyChild(sublist->list, sublist->first);
    else
      VTP_TreeDisown(sublist->list, sublist->first);
  }
}
