// The printer riric writes from calc.rr: its rules chosen by operator, atom value and child
// shape, its boxes and separators, and the default rule where no rule fits.
#include <gtest/gtest.h>

#include <string>

// The generated headers declare with the kit's names: they come first.
#include <stdvm.h>
#include <vtp.h>

#include "Calc_f.h"

#include <treekit/ppmlrt.h>

#include "pp_print_util.h"

// The printer's header names the print protocol's types, which come first.
#include "Calc_pp.h"

namespace {

VTP_TreeP Atom(VTP_OperatorP op, const char* text) {
  VTP_TreeP t = VTP_TreeMake(op);
  VTP_TreeSetAtomValue(t, vtp_at_string->fromText(text));
  return t;
}

VTP_TreeP Num(const char* text) { return Atom(CALC_1_op_num, text); }
VTP_TreeP Name(const char* text) { return Atom(CALC_1_op_name, text); }

VTP_TreeP Node(VTP_OperatorP op, std::initializer_list<VTP_TreeP> kids) {
  VTP_TreeP t = VTP_TreeMake(op);
  int i = 0;
  for (VTP_TreeP k : kids) {
    if (VTP_OperatorIsList(op))
      VTP_TreeAdopt(t, k, -1);
    else
      VTP_TreeSetChild(t, k, i++);
  }
  return t;
}

std::string Print(VTP_TreeP tree) {
  std::string text = pp_test::Print(CALC_1_PP_Dispatch, tree, -1);
  VTP_TreeDestroy(tree);
  return text;
}

class CalcPrint : public ::testing::Test {
 protected:
  void SetUp() override {
    VTP_Init();
    CALC_1_Init();
  }
};

TEST_F(CalcPrint, RulesChosenByOperatorAtomAndShape) {
  const struct {
    VTP_TreeP tree;
    const char* text;
  } cases[] = {
      // The atom pattern ["0"] matches the number whose text is 0 only.
      {Num("0"), "zero"},
      {Num("7"), "7"},
      {Node(CALC_1_op_plus, {Num("1"), Name("x")}), "1 + x"},
      // A child pattern with an operator: a sum under a product is parenthesised.
      {Node(CALC_1_op_times, {Node(CALC_1_op_plus, {Num("1"), Num("2")}), Name("y")}),
       "(1 + 2) * y"},
      {Node(CALC_1_op_times, {Name("a"), Node(CALC_1_op_plus, {Num("0"), Num("2")})}),
       "a * zero + 2"},
      // The alternatives of a match are tried in order.
      {Node(CALC_1_op_cast, {Name("t"), Num("1")}), "(t)one"},
      {Node(CALC_1_op_cast, {Name("t"), Num("5")}), "(t)5"},
      {Node(CALC_1_op_cast, {Name("t"), Node(CALC_1_op_plus, {Num("5"), Num("0")})}),
       "(t)(5 + zero)"},
      {Node(CALC_1_op_stmts,
            {Node(CALC_1_op_let, {Name("x"), Num("0")}),
             Node(CALC_1_op_let, {Name("y"), Node(CALC_1_op_plus, {Name("x"), Num("1")})})}),
       "let x = zero;\nlet y = x + 1;"},
  };
  for (const auto& c : cases) EXPECT_EQ(Print(c.tree), c.text);
}

}  // namespace
