// Parsing and printing ZIDIR text in tests: the tree as an S-expression, the messages printed.
#pragma once

#include <string>
#include <vector>

// The generated header declares with the kit's names: they come first.
#include <stdvm.h>
#include <vtp.h>

#include "Zidir_f.h"

#include <treekit/zidir.h>

#include "pp_print_util.h"
#include "ziror_test_util.h"

namespace zidir_test {

// (op child ...) for nodes; op"text" for string, name and integer atoms, op for void ones.
inline void Print(VTP_TreeP t, std::string& out) {
  if (!t) {
    out += "_";
    return;
  }
  VTP_OperatorP op = VTP_TreeOperator(t);
  if (VTP_OperatorIsAtom(op)) {
    out += op->name;
    VTP_AtomTypeP type = VTP_TreeAtomType(t);
    if (type == vtp_at_string)
      out += "\"" + std::string(static_cast<const char*>(VTP_TreeAtomValue(t))) + "\"";
    else if (type == vtp_at_name || type == vtp_at_integer)
      out += "\"" + std::string(type->toText(VTP_TreeAtomValue(t))) + "\"";
    return;
  }
  out += "(" + std::string(op->name);
  for (int i = 0; i < VTP_TreeLength(t); ++i) {
    out += " ";
    Print(VTP_TreeDown(t, i), out);
  }
  out += ")";
}

inline VTP_TreeP ParseTree(const std::string& text, std::vector<std::string>* messages) {
  VTP_Init();
  TRANS_3_Init();
  return ziror_test::ParseTree(text, messages, TRANS_Parse);
}

struct Result {
  std::string tree;
  std::vector<std::string> messages;
};

inline Result Parse(const std::string& text) {
  Result r;
  VTP_TreeP t = ParseTree(text, &r.messages);
  Print(t, r.tree);
  VTP_TreeDestroy(t);
  return r;
}

inline std::string PrintText(VTP_TreeP tree, int depth = -1) {
  return pp_test::Print(TRANS_3_PP_Dispatch, tree, depth);
}

}  // namespace zidir_test
