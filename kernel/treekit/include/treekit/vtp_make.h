// Making a node with its children in one call, as the parsers' tree actions do for nearly
// every rule.
#pragma once

#include <treekit/vtp.h>

// A list or fixed node of op holding the count children in order: VTP_TreeMake followed by
// VTP_TreeAdopt of each at the end, or VTP_TreeSetChild of each at its rank. Refused before
// anything is made or changed: a child that has a parent raises EX_VTP_TREE_SHARED (value: the
// child); children for an atom operator EX_VTP_TREE_IS_ATOMIC, more children than a fixed
// operator's arity EX_VTP_TREE_RANK (value: the operator).
VTP_TreeP VTP_TreeMakeWith(VTP_OperatorP op, const VTP_TreeP* children, int count);
