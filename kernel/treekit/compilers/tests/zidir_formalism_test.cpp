// The formalism "ZIDIR" 3 that libtreekit makes: the one zirorc builds from zidir.zr, with its
// operators in the order that indexes the printing rules, its phyla and its frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <treekit/vtp_ast.h>

#include "formalism_test_util.h"
#include "zidir_test_util.h"

namespace {

// Builds the formalism through the kit's init calls, then checks it from two sides: the registry
// must return the same object as the handle, and its content must match the description text in
// ZIDIR_AST. A second init then has to leave the handles where they were. The test sets up its own
// state, so it does not depend on the other test having run first.
TEST(ZidirFormalism, IsTheOneTheCompilerBuildsFromTheDescription) {
  VTP_Init();
  TRANS_3_Init();
  // An ASSERT rather than an EXPECT, because later lines use this pointer; with a null formalism
  // the test stops here instead of going on.
  ASSERT_NE(TRANS_3_formalism, nullptr);
  // The C handles carry the prefix TRANS_3, while the formalism is registered under the name
  // "ZIDIR" with version 3. A lookup by the handle prefix would be asking for a different name.
  EXPECT_EQ(VTP_FormalismFind("ZIDIR", 3), TRANS_3_formalism);
  formalism_test::ExpectWrittenAs(TRANS_3_formalism, ZIDIR_AST);

  // A second call changes nothing.
  VTP_FormalismP made = TRANS_3_formalism;
  // host_code is the operator with the highest index, 77. Saving its handle beside the formalism's
  // covers both ends of the work: an init that ran again and made new objects would show up in one
  // pointer or the other.
  VTP_OperatorP last = TRANS_3_op_host_code;
  TRANS_3_Init();
  EXPECT_EQ(TRANS_3_formalism, made);
  EXPECT_EQ(TRANS_3_op_host_code, last);
}

// Pins the order of the tables as well as their content, since a position in them carries meaning.
// It goes from whole lists to single facts: names of operators and phyla, members of chosen phyla,
// the place of errortree, list arities, atom types, one child's phylum and the frames. The checks
// are EXPECTs, so one run can report several differences.
TEST(ZidirFormalism, OperatorsPhylaAndFramesInTheirOrder) {
  VTP_Init();
  // When both tests run in one process this is one more repeated init, and the handles used below
  // are those made earlier. When this test runs alone, it is the call that sets them.
  TRANS_3_Init();
  // The operator order indexes the printing rules.
  const std::vector<std::string> operators = {"meta",
                                              "errortree",
                                              "edited_text",
                                              "comment",
                                              "comment_s",
                                              "program",
                                              "formalism",
                                              "target_formalism",
                                              "declarations",
                                              "phylum",
                                              "phylum_not",
                                              "phylum_and",
                                              "phylum_add",
                                              "phylum_sub",
                                              "exception_decl",
                                              "constant",
                                              "function",
                                              "parameters",
                                              "parameter",
                                              "public",
                                              "private",
                                              "statements",
                                              "cast",
                                              "assignment",
                                              "raise",
                                              "call_statement",
                                              "arguments",
                                              "recursive_call",
                                              "for_statement",
                                              "while_clause",
                                              "next_clause",
                                              "if_statement",
                                              "clause",
                                              "block_statement",
                                              "declare",
                                              "exception",
                                              "exception_names",
                                              "exception_stat",
                                              "exceptions",
                                              "variable_decl",
                                              "match_statement",
                                              "alternatives",
                                              "alternative",
                                              "filter",
                                              "filter_call",
                                              "filter_call_arguments",
                                              "self",
                                              "operator_filter",
                                              "atom_filter",
                                              "descendants_filter",
                                              "child_filter",
                                              "annotations_filter",
                                              "annotation_filter",
                                              "annotation_negation_filter",
                                              "tree_build",
                                              "tree_modify",
                                              "tree_replace",
                                              "tree_delete",
                                              "tree_remove",
                                              "descendants_build",
                                              "atom_build",
                                              "annotations_build",
                                              "annotation_build",
                                              "annotation_delete",
                                              "operator_assign",
                                              "names_set",
                                              "name",
                                              "extended_name",
                                              "sublist",
                                              "strings_set",
                                              "string",
                                              "void",
                                              "false",
                                              "true",
                                              "number",
                                              "dot",
                                              "two_dot",
                                              "host_code"};
  // Comparing vectors checks length and position together. An operator inserted in the middle
  // fails here even if the names are otherwise right, because each operator after it would move up
  // by one and its index would select another printing rule.
  EXPECT_EQ(formalism_test::Names(TRANS_3_formalism->operators), operators);
  // Ties the handles and their stored index to the list above, at its two ends. The list has 78
  // names counted from 0, so meta must hold 0 and host_code 77; adding an operator changes the
  // second number too.
  EXPECT_EQ(TRANS_3_op_meta->index, 0);
  EXPECT_EQ(TRANS_3_op_host_code->index, 77);
  const std::vector<std::string> phyla = {"COMMENT",
                                          "EVERY",
                                          "TARGET_FORMALISM",
                                          "FORMALISM",
                                          "HEADER",
                                          "DECLARATIONS",
                                          "DECLARATION",
                                          "PHYLUM_EXPRESSION",
                                          "CONSTANT_VALUE",
                                          "PARAMETERS",
                                          "PARAMETER",
                                          "SCOPE",
                                          "RETURN_TYPE",
                                          "EXPRESSION",
                                          "EXPRESSION_VOID",
                                          "STATEMENTS",
                                          "STATEMENT",
                                          "ARGUMENTS",
                                          "WHILE_CLAUSE",
                                          "NEXT_CLAUSE",
                                          "CLAUSE",
                                          "BLOCK_STATEMENT",
                                          "DECLARE",
                                          "EXCEPTION",
                                          "EXCEPTION_STAT",
                                          "EXCEPTION_NAMES",
                                          "EXCEPTIONS",
                                          "VARIABLE_DECL",
                                          "ALTERNATIVES",
                                          "ALTERNATIVE",
                                          "FILTER",
                                          "TREE_FILTER",
                                          "FILTER_CALL_ARGUMENTS",
                                          "EXPRESSION_OR_SELF",
                                          "OPERATOR_FILTER",
                                          "VARIABLE_INSTANCIATION",
                                          "OPERATOR_CONSTRAINT",
                                          "ATOM_OR_DESCENDANT_FILTER",
                                          "ATOM_FILTER",
                                          "TYPE_FILTER",
                                          "VALUE_FILTER",
                                          "CHILD_FILTER",
                                          "CHILD_FILTER_INSTANCIATION",
                                          "ANNOTATIONS_FILTER",
                                          "ANNOTATION_FILTER",
                                          "FRAME_FILTER",
                                          "OPTIONAL_NAME_SUBLIST",
                                          "NAME_SUBLIST",
                                          "TREE_STATEMENT",
                                          "TREE_BUILD",
                                          "TREE_GET",
                                          "OPERATOR_BUILD",
                                          "ATOM_OR_DESCENDANTS_BUILD",
                                          "ATOM_BUILD",
                                          "TYPE_BUILD",
                                          "VALUE_BUILD",
                                          "DESCENDANT_BUILD",
                                          "ANNOTATIONS_BUILD",
                                          "ANNOTATION_BUILD",
                                          "NAMES_SET",
                                          "NAME",
                                          "NAME_OR_SET",
                                          "OPTIONAL_NAME",
                                          "TYPE",
                                          "SUBLIST",
                                          "STR",
                                          "NUMBER",
                                          "TOPOP",
                                          "VOID",
                                          "NOEDIT"};
  // The order of the 70 phyla is compared as strictly as that of the operators, from COMMENT at
  // position 0 to NOEDIT at position 69.
  EXPECT_EQ(formalism_test::Names(TRANS_3_formalism->phyla), phyla);
  // EVERY must hold the full operator list in the same order, errortree included. Here meta and
  // edited_text therefore stand at positions 0 and 2, not at the end as in the phyla sampled
  // below.
  EXPECT_EQ(formalism_test::Names(TRANS_3_ph_EVERY->operators), operators);

  // Members in the order they were added; meta and edited_text come last where they belong.
  struct Members {
    // A copy of the handle, taken when the array below is filled. The array has to stay after
    // TRANS_3_Init; at namespace scope it would copy the handles before that call had set them.
    VTP_PhylumP phylum;
    std::vector<std::string> names;
  };
  // A sample that covers the different shapes: phyla that end with meta and edited_text, phyla of
  // a single operator without those two, such as SUBLIST, and NOEDIT, which must have no members.
  // TREE_STATEMENT shows that a phylum of several operators can lack them as well.
  const Members members[] = {
      {TRANS_3_ph_COMMENT, {"comment", "meta", "edited_text"}},
      {TRANS_3_ph_EXPRESSION_VOID,
       {"void", "sublist", "assignment", "call_statement", "recursive_call", "tree_build", "cast",
        "host_code", "string", "number", "true", "false", "name", "extended_name", "meta",
        "edited_text"}},
      {TRANS_3_ph_VALUE_FILTER, {"string", "strings_set", "void", "filter", "meta", "edited_text"}},
      {TRANS_3_ph_TREE_STATEMENT, {"tree_modify", "tree_replace", "tree_delete", "tree_remove"}},
      {TRANS_3_ph_SUBLIST, {"sublist"}},
      {TRANS_3_ph_TOPOP, {"program"}},
      {TRANS_3_ph_VOID, {"void"}},
      {TRANS_3_ph_NOEDIT, {}},
  };
  for (const Members& m : members) {
    // Puts the phylum's name into a failure message, which would otherwise show two lists of names
    // without saying whose they are.
    SCOPED_TRACE(m.phylum->name);
    EXPECT_EQ(formalism_test::Names(m.phylum->operators), m.names);
  }

  // errortree belongs to EVERY alone.
  for (int i = 0; i < TRANS_3_formalism->phyla.count; ++i) {
    auto ph = static_cast<VTP_PhylumP>(TRANS_3_formalism->phyla.items[i]);
    // Checks both directions in one comparison: EVERY must have errortree and each other phylum
    // must not. The "!= 0" turns the call's result into a bool, so that COMMENT compares false
    // with false and EVERY true with true.
    EXPECT_EQ(VTP_PhylumHasOperator(ph, TRANS_3_op_errortree) != 0, ph == TRANS_3_ph_EVERY)
        << ph->name;
  }

  // Four "+" lists; every other list may be empty.
  std::vector<std::string> nonEmpty;
  // Walks the operators by index, so the names are collected in index order: if_statement at 31,
  // exception_names at 36, names_set at 65 and strings_set at 69. The expected list must keep that
  // order.
  for (int i = 0; i < TRANS_3_formalism->operators.count; ++i) {
    auto op = static_cast<VTP_OperatorP>(TRANS_3_formalism->operators.items[i]);
    if (op->arity == VTP_LIST1_ARITY) nonEmpty.emplace_back(op->name);
  }
  // Changing a list between "+" and "*" in the description changes this result. An operator left
  // out here, such as statements, may have no children: the parser gives "(statements)" for an
  // empty [STATEMENTS] fragment.
  EXPECT_EQ(nonEmpty, (std::vector<std::string>{"if_statement", "exception_names", "names_set",
                                                "strings_set"}));
  EXPECT_EQ(VTP_OperatorAtomType(TRANS_3_op_name), vtp_at_name);
  // A number atom holds an integer, which agrees with the parser's tests, where "5.25" becomes the
  // number 5.
  EXPECT_EQ(VTP_OperatorAtomType(TRANS_3_op_number), vtp_at_integer);
  // self is an atom without a value, so it stands in trees as the bare operator name.
  EXPECT_EQ(VTP_OperatorAtomType(TRANS_3_op_self), vtp_at_void);
  // Positions count from 0, so 2 is the third child, the initial value. Its phylum has to admit
  // void as well as expressions: "a, b : T" gives void there, and "d : T := 1" gives the number 1.
  EXPECT_EQ(VTP_OperatorNthPhylum(TRANS_3_op_variable_decl, 2), TRANS_3_ph_EXPRESSION_VOID);

  // The three handles go in the order prefix, postfix, focus. The parser hangs comment lists on
  // the first two, before and after a node, so swapping them would exchange the two kinds of
  // comment.
  formalism_test::ExpectCommentAndFocusFrames(TRANS_3_formalism, TRANS_3_fr_prefix,
                                              TRANS_3_fr_postfix, TRANS_3_fr_focus);
}

}  // namespace
