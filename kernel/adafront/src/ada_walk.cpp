// The walkers over Ada trees: program units, statements and declarations, depth-first in source
// order. The walk keeps its own stack, so a long operator chain (a concatenation of a thousand
// strings) costs no recursion.
#include <initializer_list>
#include <vector>

#include "adafront/adafront.h"

namespace {

bool OneOf(VTP_OperatorP op, std::initializer_list<VTP_OperatorP> ops) {
  for (VTP_OperatorP o : ops)
    if (o == op) return true;
  return false;
}

// Calls visit(node, parent) for each node below and including tree, before its children; a
// false answer keeps the walk out of the node's children. A child count is read again after each
// child, so a callback may add elements behind the one it is given.
template <typename Visit>
void Walk(VTP_TreeP tree, Visit visit) {
  if (tree == nullptr) return;
  struct Frame {
    VTP_TreeP node;
    int next;
  };
  std::vector<Frame> stack;
  if (!visit(tree, nullptr) || VTP_OperatorIsAtom(VTP_TreeOperator(tree))) return;
  stack.push_back({tree, 0});
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (top.next >= VTP_TreeLength(top.node)) {
      stack.pop_back();
      continue;
    }
    VTP_TreeP parent = top.node;
    VTP_TreeP child = VTP_TreeDown(parent, top.next++);
    if (child == nullptr) continue;
    if (visit(child, parent) && !VTP_OperatorIsAtom(VTP_TreeOperator(child)))
      stack.push_back({child, 0});
  }
}

bool IsUnit(VTP_OperatorP op) {
  return OneOf(
      op, {ADA_4_op_subprogram_declaration, ADA_4_op_subprogram_body, ADA_4_op_package_declaration,
           ADA_4_op_package_body, ADA_4_op_task_declaration, ADA_4_op_task_body,
           ADA_4_op_protected_body, ADA_4_op_generic_declaration, ADA_4_op_subunit});
}

bool IsStatement(VTP_OperatorP op) {
  return OneOf(op, {ADA_4_op_assignment_statement,   ADA_4_op_procedure_or_entry_call_statement,
                    ADA_4_op_assembly_code,          ADA_4_op_exit_statement,
                    ADA_4_op_goto_statement,         ADA_4_op_return_statement,
                    ADA_4_op_raise_statement,        ADA_4_op_requeue_statement,
                    ADA_4_op_abort_statement,        ADA_4_op_delay_relative_statement,
                    ADA_4_op_delay_until_statement,  ADA_4_op_if_statement,
                    ADA_4_op_case_statement,         ADA_4_op_loop_statement,
                    ADA_4_op_block_statement,        ADA_4_op_accept_statement,
                    ADA_4_op_selective_accept,       ADA_4_op_timed_entry_call,
                    ADA_4_op_conditional_entry_call, ADA_4_op_asynchronous_select,
                    ADA_4_op_labeled_statement,      ADA_4_op_named_statement});
}

bool IsDeclarationList(VTP_OperatorP op) {
  return OneOf(op, {ADA_4_op_declarative_part, ADA_4_op_basic_declarative_part,
                    ADA_4_op_task_items_list, ADA_4_op_protected_element_declarations_list,
                    ADA_4_op_protected_operation_items_list, ADA_4_op_generic_formal_part});
}

// The block of a body is no statement: the units nested in it stay within the walk's reach.
bool IsBodyBlock(VTP_TreeP node, VTP_TreeP parent) {
  return parent != nullptr && VTP_TreeOperator(node) == ADA_4_op_block_statement &&
         OneOf(VTP_TreeOperator(parent), {ADA_4_op_subprogram_body, ADA_4_op_package_body,
                                          ADA_4_op_task_body, ADA_4_op_entry_body});
}

// A generic unit's declaration and a subunit's proper body are the unit already reported as the
// generic declaration or the subunit: the walk goes through them without reporting them again.
bool IsInnerOfReported(VTP_TreeP node, VTP_TreeP parent) {
  if (parent == nullptr || VTP_TreeLength(parent) != 2 || VTP_TreeDown(parent, 1) != node)
    return false;
  VTP_OperatorP op = VTP_TreeOperator(parent);
  return op == ADA_4_op_generic_declaration || op == ADA_4_op_subunit;
}

}  // namespace

void ADA_MapFunctions(VTP_TreeP tree, ADA_WalkF callback, void* data) {
  Walk(tree, [&](VTP_TreeP node, VTP_TreeP parent) {
    if (IsUnit(VTP_TreeOperator(node)) && !IsInnerOfReported(node, parent)) callback(node, data);
    return true;
  });
}

void ADA_MapStatements(VTP_TreeP tree, ADA_WalkF callback, void* data) {
  Walk(tree, [&](VTP_TreeP node, VTP_TreeP parent) {
    const bool inList = parent != nullptr && VTP_TreeOperator(parent) == ADA_4_op_statements_list;
    if (!inList && (!IsStatement(VTP_TreeOperator(node)) || IsBodyBlock(node, parent))) return true;
    return callback(node, data) != 0;
  });
}

void ADA_MapDeclarations(VTP_TreeP tree, ADA_WalkF callback, void* data) {
  Walk(tree, [&](VTP_TreeP node, VTP_TreeP parent) {
    if (parent == nullptr) return true;
    VTP_OperatorP op = VTP_TreeOperator(parent);
    const bool unit = op == ADA_4_op_comp_unit && VTP_TreeDown(parent, 2) == node &&
                      VTP_TreeOperator(node) != ADA_4_op_void;
    if (IsDeclarationList(op) || unit) callback(node, data);
    return true;
  });
}
