/*
 * Pins down the tables of the built-in C formalism: its operators, the phyla that group them, and
 * its frames. The numbers, sizes and orders are written out literally, so a change to the tables
 * has to be matched here. Initialisation fills global pointers to operators, phyla and frames, and
 * the tests compare these with what lookups by name, index and version return. The state is shared
 * by the whole suite and set up once.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include <syn_c/c_formalism.h>

#include "c_operator_name.h"

namespace {

class CFormalism : public testing::Test {
 protected:
  // Runs once before the first test of the suite. The general tables are initialised before the C
  // formalism that is built on them.
  static void SetUpTestSuite() {
    VTP_Init();
    C_1_Init();
  }
  // The formalism is reached through one of its operators, so this works only after C_1_Init has
  // set the pointer.
  static VTP_FormalismP F() { return C_1_op_meta->formalism; }
};

// Sorts each operator by arity into atoms, lists and fixed-arity operators, and the totals must
// agree: 75 atoms, 32 lists and 145 fixed ones make 252.
TEST_F(CFormalism, CountsAndKinds) {
  VTP_FormalismP f = F();
  EXPECT_STREQ(f->name, "C");
  EXPECT_EQ(f->version, 1);
  EXPECT_EQ(VTP_FormalismFind("C", 1), f);
  ASSERT_EQ(f->operators.count, 252);
  EXPECT_EQ(f->phyla.count, 114);
  EXPECT_EQ(f->frames.count, 3);

  std::map<std::string, int> atoms;
  std::map<int, int> fixed;
  int list0 = 0, list1 = 0, slots = 0;
  for (int i = 0; i < f->operators.count; ++i) {
    auto* op = static_cast<VTP_OperatorP>(f->operators.items[i]);
    // An operator's index is also its place in the formalism's list.
    EXPECT_EQ(op->index, i);
    if (op->arity == 0) {
      // An ASSERT, because the next line reads the name through this pointer.
      ASSERT_NE(VTP_OperatorAtomType(op), nullptr) << op->name;
      atoms[VTP_OperatorAtomType(op)->name]++;
    } else if (op->arity == VTP_LIST0_ARITY) {
      list0++;
      EXPECT_NE(VTP_OperatorPhylum(op), nullptr) << op->name;
    } else if (op->arity == VTP_LIST1_ARITY) {
      list1++;
      EXPECT_NE(VTP_OperatorPhylum(op), nullptr) << op->name;
    } else {
      // What remains has a fixed number of children, and each child slot must have a phylum of its
      // own, while a list has one phylum for all its elements.
      fixed[op->arity]++;
      slots += op->arity;
      for (int s = 0; s < op->arity; ++s)
        EXPECT_NE(VTP_OperatorNthPhylum(op, s), nullptr) << op->name;
    }
  }
  EXPECT_EQ(atoms, (std::map<std::string, int>{{"void", 57}, {"string", 13}, {"name", 5}}));
  EXPECT_EQ(list0, 22);
  EXPECT_EQ(list1, 10);
  EXPECT_EQ(fixed, (std::map<int, int>{{1, 47}, {2, 81}, {3, 13}, {4, 3}, {5, 1}}));
  // The sum of arity times count: 47 + 2*81 + 3*13 + 4*3 + 5 = 265.
  EXPECT_EQ(slots, 265);
}

// Holds the address of the global pointer, so the operator is read through it when the case is
// checked.
struct Numbered {
  VTP_OperatorP* op;
  const char* name;
  int index;
};

// Samples operators across the whole index range, from 0 to 251. Inserting one in the middle would
// shift the numbers of those after it.
TEST_F(CFormalism, OperatorNamesAndNumbers) {
  const Numbered cases[] = {
      {&C_1_op_meta, "meta", 0},
      {&C_1_op_errortree, "errortree", 1},
      {&C_1_op_comment_s, "comment_s", 4},
      {&C_1_op_program, "program", 5},
      {&C_1_op_decl, "decl", 11},
      {&C_1_op_func_dcltr, "func_dcltr", 19},
      {&C_1_op_fndef, "fndef", 32},
      {&C_1_op_typespec, "typespec", 41},
      {&C_1_op_class, "class", 47},
      {&C_1_op_access_specifier, "access_specifier", 63},
      {&C_1_op_pmap, "pmap", 70},
      {&C_1_op_mul, "mul", 74},
      {&C_1_op_bwand, "bwand", 85},
      {&C_1_op_ass, "ass", 91},
      {&C_1_op_deref, "deref", 104},
      {&C_1_op_integer, "integer", 119},
      {&C_1_op_parenth_expr, "parenth_expr", 127},
      {&C_1_op_call, "call", 128},
      {&C_1_op_expr_stmt, "expr_stmt", 144},
      {&C_1_op_for, "for", 148},
      {&C_1_op_operator, "operator", 159},
      {&C_1_op_op_mult, "op_mult", 160},
      {&C_1_op_op_bwand, "op_bwand", 165},
      {&C_1_op_op_bwor, "op_bwor", 166},
      {&C_1_op_op_delete_array, "op_delete_array", 202},
      {&C_1_op_explicit_instanciation, "explicit_instanciation", 214},
      {&C_1_op_pp_define, "pp_define", 223},
      {&C_1_op_pp_conditional, "pp_conditional", 226},
      {&C_1_op_macro_call, "macro_call", 245},
      {&C_1_op_sql_line, "sql_line", 248},
      {&C_1_op_identifier, "identifier", 249},
      {&C_1_op_none, "none", 250},
      {&C_1_op_qualified_id, "qualified_id", 251},
  };
  for (const Numbered& c : cases) {
    ASSERT_NE(*c.op, nullptr) << c.name;
    EXPECT_STREQ((*c.op)->name, c.name);
    EXPECT_EQ((*c.op)->index, c.index) << c.name;
    // The lookup by name has to return the very object the global points to, not an equal one.
    EXPECT_EQ(VTP_OperatorByName(c.name, F()), *c.op);
  }
  EXPECT_EQ(VTP_OperatorAtomType(C_1_op_identifier), vtp_at_name);
  EXPECT_EQ(VTP_OperatorAtomType(C_1_op_meta), vtp_at_string);
  EXPECT_EQ(VTP_OperatorAtomType(C_1_op_none), vtp_at_void);
  EXPECT_EQ(C_1_op_pp_conditional->arity, 5);
  // Slots count from 0, so this is the second of the five children.
  EXPECT_EQ(VTP_OperatorNthPhylum(C_1_op_pp_conditional, 1), C_1_ph_EVERY);
  EXPECT_EQ(VTP_OperatorNthPhylum(C_1_op_func_dcltr, 3), C_1_ph_EXCEPTION_SPECIFICATION);
  EXPECT_EQ(C_1_op_initdecls->arity, VTP_LIST1_ARITY);
  EXPECT_EQ(VTP_OperatorPhylum(C_1_op_initdecls), C_1_ph_INITDCL);
  EXPECT_EQ(C_1_op_stmts->arity, VTP_LIST0_ARITY);
}

// number is the phylum's place in the formalism, size the count of operators it admits.
struct PhylumCase {
  VTP_PhylumP* ph;
  const char* name;
  int number;
  int size;
};

// VOID and NOEDIT exist as phyla but admit no operator, while EVERY and TOPOP admit all 252.
TEST_F(CFormalism, PhylumNumbersAndSizes) {
  const PhylumCase cases[] = {
      {&C_1_ph_COMMENT, "COMMENT", 0, 3},
      {&C_1_ph_EVERY, "EVERY", 1, 252},
      {&C_1_ph_EXTDEF, "EXTDEF", 3, 23},
      {&C_1_ph_SIMPLE_EXPR, "SIMPLE_EXPR", 58, 86},
      {&C_1_ph_EXPR, "EXPR", 57, 87},
      {&C_1_ph_UNARY_EXPR, "UNARY_EXPR", 60, 50},
      {&C_1_ph_TEMPLATE_ARG, "TEMPLATE_ARG", 81, 86},
      {&C_1_ph_OPER, "OPER", 71, 43},
      {&C_1_ph_PREPROCESSOR, "PREPROCESSOR", 89, 8},
      {&C_1_ph_QUALIFIED_ID, "QUALIFIED_ID", 109, 7},
      {&C_1_ph_VOID, "VOID", 111, 0},
      {&C_1_ph_NOEDIT, "NOEDIT", 112, 0},
      {&C_1_ph_TOPOP, "TOPOP", 113, 252},
  };
  for (const PhylumCase& c : cases) {
    ASSERT_NE(*c.ph, nullptr) << c.name;
    EXPECT_STREQ((*c.ph)->name, c.name);
    EXPECT_EQ((*c.ph)->number, c.number) << c.name;
    EXPECT_EQ((*c.ph)->operators.count, c.size) << c.name;
  }
}

// Returns the operator at a place in the phylum, which follows the order of addition. The place is
// not checked against the count.
VTP_OperatorP At(VTP_PhylumP ph, int i) {
  return static_cast<VTP_OperatorP>(ph->operators.items[i]);
}

TEST_F(CFormalism, PhylumContentsAndOrder) {
  EXPECT_TRUE(VTP_PhylumHasOperator(C_1_ph_EXPR, C_1_op_meta));
  EXPECT_TRUE(VTP_PhylumHasOperator(C_1_ph_EXPR, C_1_op_edited_text));
  EXPECT_TRUE(VTP_PhylumHasOperator(C_1_ph_EXPR, C_1_op_identifier));
  EXPECT_TRUE(VTP_PhylumHasOperator(C_1_ph_EXPR, C_1_op_qualified_id));
  EXPECT_FALSE(VTP_PhylumHasOperator(C_1_ph_EXPR, C_1_op_errortree));
  EXPECT_FALSE(VTP_PhylumHasOperator(C_1_ph_EXPR, C_1_op_comment));
  EXPECT_FALSE(VTP_PhylumHasOperator(C_1_ph_EXPR, C_1_op_expr_stmt));
  // These four phyla admit neither meta nor edited_text, unlike EXPR above.
  for (VTP_PhylumP ph : {C_1_ph_UNARY_EXPR, C_1_ph_PREPROCESSOR, C_1_ph_VOID, C_1_ph_NOEDIT}) {
    EXPECT_FALSE(VTP_PhylumHasOperator(ph, C_1_op_meta)) << ph->name;
    EXPECT_FALSE(VTP_PhylumHasOperator(ph, C_1_op_edited_text)) << ph->name;
  }
  // Order of addition is not index order.
  EXPECT_EQ(At(C_1_ph_OPER, 5), C_1_op_op_bwor);
  // op_bwor has index 166 and op_bwand 165, yet op_bwor takes place 5 and op_bwand place 6.
  EXPECT_EQ(At(C_1_ph_OPER, 6), C_1_op_op_bwand);
  EXPECT_EQ(At(C_1_ph_EXPORT_OPT, 0), C_1_op_export);
  EXPECT_EQ(At(C_1_ph_EXPORT_OPT, 1), C_1_op_none);
  EXPECT_EQ(At(C_1_ph_EXPR_OPT, 0), C_1_op_none);
  EXPECT_EQ(At(C_1_ph_TEMPLATE_ARG, 0), C_1_op_template_name);
  EXPECT_EQ(At(C_1_ph_TEMPLATE_ARG, 1), C_1_op_identifier);
  EXPECT_EQ(At(C_1_ph_TEMPLATE_ARG, 83), C_1_op_operator);
  // TEMPLATE_ARG has 86 operators, so places 84 and 85 are its last two: meta, then edited_text.
  EXPECT_EQ(At(C_1_ph_TEMPLATE_ARG, 84), C_1_op_meta);
  EXPECT_EQ(At(C_1_ph_TEMPLATE_ARG, 85), C_1_op_edited_text);
  for (int i = 0; i < 252; ++i) EXPECT_EQ(At(C_1_ph_EVERY, i)->index, i);

  // errortree only in EVERY and TOPOP; meta/edited_text close exactly 103 phyla.
  int withError = 0, withMeta = 0;
  VTP_FormalismP f = F();
  for (int p = 0; p < f->phyla.count; ++p) {
    auto* ph = static_cast<VTP_PhylumP>(f->phyla.items[p]);
    // Comparing with 0 makes each phylum add exactly 0 or 1, whatever nonzero value the test
    // returns.
    withError += VTP_PhylumHasOperator(ph, C_1_op_errortree) != 0;
    int n = ph->operators.count;
    // The check n >= 2 must come before At, since an empty phylum would otherwise be read at place
    // -2. EVERY and TOPOP are left out of this count.
    if (ph != C_1_ph_EVERY && ph != C_1_ph_TOPOP && n >= 2 && At(ph, n - 2) == C_1_op_meta &&
        At(ph, n - 1) == C_1_op_edited_text)
      withMeta++;
  }
  EXPECT_EQ(withError, 2);
  EXPECT_EQ(withMeta, 103);
  for (const char* name :
       {"EXPR_OPT", "ABSDCLTR", "KR_DECLS", "PP_FILENAME", "OPEN_BLOCK", "MEMBER_NAME"})
    EXPECT_TRUE(VTP_PhylumHasOperator(VTP_PhylumByName(name, f), C_1_op_none)) << name;
}

// The prefix and postfix frames carry trees, the focus frame an integer.
TEST_F(CFormalism, Frames) {
  EXPECT_STREQ(C_1_fr_prefix->name, "prefix");
  EXPECT_EQ(C_1_fr_prefix->atomType, vtp_at_tree);
  EXPECT_EQ(C_1_fr_prefix->controls, 3u);
  EXPECT_EQ(C_1_fr_postfix->atomType, vtp_at_tree);
  EXPECT_EQ(C_1_fr_postfix->controls, 3u);
  EXPECT_EQ(C_1_fr_focus->atomType, vtp_at_integer);
  EXPECT_EQ(C_1_fr_focus->controls, 1u);
  EXPECT_EQ(C_1_fr_focus->phylum, C_1_ph_EVERY);
  EXPECT_EQ(VTP_FrameByName("postfix", F()), C_1_fr_postfix);
}

// The suite's setup has already made the first call. The second must keep the same objects, since
// pointers taken earlier would otherwise no longer match the globals.
TEST_F(CFormalism, InitTwiceChangesNothing) {
  VTP_OperatorP meta = C_1_op_meta;
  VTP_PhylumP top = C_1_ph_TOPOP;
  C_1_Init();
  EXPECT_EQ(C_1_op_meta, meta);
  EXPECT_EQ(C_1_ph_TOPOP, top);
  EXPECT_EQ(F()->operators.count, 252);
  // Asking for version 0 finds the formalism although its own version is 1.
  EXPECT_EQ(VTP_FormalismFind("C", 0), F());
}

// The op_ operators give their C spelling. Others, even plus, give an empty string, and
// EXPECT_STREQ would reject a null in its place.
TEST_F(CFormalism, OperatorSpellings) {
  struct Case {
    VTP_OperatorP* op;
    const char* text;
  } cases[] = {
      {&C_1_op_op_ass, "="},           {&C_1_op_op_cond, "?:"},
      {&C_1_op_op_new_array, "new[]"}, {&C_1_op_op_delete_array, "delete[]"},
      {&C_1_op_op_mult, "*"},          {&C_1_op_op_bwor, "|"},
      {&C_1_op_op_pmap, "->*"},        {&C_1_op_op_croch, "[]"},
      {&C_1_op_identifier, ""},        {&C_1_op_plus, ""},
  };
  for (const Case& c : cases) {
    // The spelling depends on the operator alone, so a tree made without giving any children is
    // enough, even for plus.
    VTP_TreeP t = VTP_TreeMake(*c.op);
    EXPECT_STREQ(C_TreeOperatorName(t), c.text) << (*c.op)->name;
    VTP_TreeDestroy(t);
  }
}

}  // namespace
