// Parsing RIRI text in tests: the tree as an S-expression, the syntax errors printed and the
// comments found in the prefix/postfix annotations.
#pragma once

#include <string>
#include <vector>

// The generated header declares with the kit's names: they come first.
#include <stdvm.h>
#include <vtp.h>

#include "Riri_f.h"

#include <treekit/riri.h>

#include "ziror_test_util.h"

namespace riri_test {

// "<node operator> <frame> <comment>" for each comment, in tree order.
inline void Comments(VTP_TreeP t, std::vector<std::string>& out) {
  if (!t) return;
  for (VTP_FrameP fr : {RIRI_1_fr_prefix, RIRI_1_fr_postfix}) {
    auto list = static_cast<VTP_TreeP>(VTP_TreeGetAnnotValue(t, fr));
    if (!list) continue;
    EXPECT_EQ(VTP_TreeOperator(list), RIRI_1_op_comment_s);
    for (int i = 0; i < VTP_TreeLength(list); ++i) {
      VTP_TreeP c = VTP_TreeDown(list, i);
      EXPECT_EQ(VTP_TreeOperator(c), RIRI_1_op_comment);
      out.push_back(std::string(VTP_TreeOperator(t)->name) + " " + fr->name + " " +
                    static_cast<const char*>(VTP_TreeAtomValue(c)));
    }
  }
  if (VTP_OperatorIsAtom(VTP_TreeOperator(t))) return;
  for (int i = 0; i < VTP_TreeLength(t); ++i) Comments(VTP_TreeDown(t, i), out);
}

struct Result {
  std::string tree;
  std::string spans;
  std::vector<std::string> errors;
  std::vector<std::string> comments;
  int errorCount = 0;
};

inline Result Parse(const std::string& text) {
  Result r;
  VTP_TreeP t = ziror_test::ParseTree(text, &r.errors, RIRI_Parse);
  r.errorCount = parser_NbrError;
  ziror_test::Sexp(t, r.tree);
  ziror_test::Sexp(t, r.spans, true);
  Comments(t, r.comments);
  VTP_TreeDestroy(t);
  return r;
}

}  // namespace riri_test
