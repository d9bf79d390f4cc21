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
  ziror_test::Sexp(t, r.tree);
  VTP_TreeDestroy(t);
  return r;
}

inline std::string PrintText(VTP_TreeP tree, int depth = -1) {
  return pp_test::Print(TRANS_3_PP_Dispatch, tree, depth);
}

}  // namespace zidir_test
