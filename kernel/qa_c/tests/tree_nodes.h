// The nodes of a parsed tree, for the language libraries' tests.
#pragma once

#include <vector>

#include <treekit/vtp.h>

namespace qa_c_test {

// Every node of that operator in the tree, in text order.
inline std::vector<VTP_TreeP> AllNodes(VTP_TreeP tree, VTP_OperatorP op) {
  std::vector<VTP_TreeP> found, stack{tree};
  while (!stack.empty()) {
    VTP_TreeP n = stack.back();
    stack.pop_back();
    if (n == nullptr) continue;
    if (n->op == op) found.push_back(n);
    if (!VTP_OperatorIsAtom(n->op))
      for (int i = VTP_TreeLength(n) - 1; i >= 0; --i) stack.push_back(VTP_TreeDown(n, i));
  }
  return found;
}

}  // namespace qa_c_test
