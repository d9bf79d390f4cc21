// The grammar-description parser: trees printed as S-expressions with their spans, the
// scanner's edge cases, syntax errors and comments.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <treekit/lrengine.h>
#include <treekit/parser.h>
#include <treekit/vtp.h>
#include <treekit/ziror.h>
#include <vmcore/cio.h>

#include "ziror_test_util.h"

namespace {

using ziror_test::Parse;

// (op@line:col-line:col child ...); atoms show their text: op"text"@span.
struct Case {
  const char* input;
  const char* tree;
  std::vector<std::string> errors;
};

class ZirorParse : public ::testing::TestWithParam<Case> {};

TEST_P(ZirorParse, TreeSpansAndErrors) {
  const Case& c = GetParam();
  ziror_test::Result r = Parse(c.input);
  EXPECT_EQ(r.sexp, c.tree) << "input: " << c.input;
  EXPECT_EQ(r.errors, c.errors) << "input: " << c.input;
}

// Columns count from 0; a span ends after its last character.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, ZirorParse,
    ::testing::Values(
        // No zone: one error at "end", the whole input as an error tree.
        Case{"definition of L version 1 is end definition",
             "errortree\"definition of L version 1 is end definition\"@1:0-1:43",
             {"Syntax error at line 1, col 29"}},
        Case{"", "errortree\"\"@1:0-1:0", {"Syntax error at line 1, col 0"}},
        // An abandoned parse drops its pending comments; the error tree keeps their text.
        Case{"definition -- note\nof",
             "errortree\"definition -- note\nof\"@1:0-2:2",
             {"Syntax error at line 2, col 2"}},
        // The last ";" of a rule may be left out; recover with no end gives void.
        Case{"[RULE] recover x ;",
             "(recover@1:0-1:18 non_terminal\"x\"@1:15-1:16 void\"\"@1:16-1:16)",
             {}},
        Case{"[ABSTRACT_DECL] A -> B;",
             "(operator@1:0-1:23 ident\"A\"@1:16-1:17 (idents@1:21-1:22 ident\"B\"@1:21-1:22))",
             {}},
        Case{"[ABSTRACT_DECL] A -> ;",
             "errortree\"[ABSTRACT_DECL] A -> ;\"@1:0-1:22",
             {"Syntax error at line 1, col 21"}},
        // 1a: an integer then an identifier, which no version number takes.
        Case{"[INTEGER] 1a",
             "errortree\"[INTEGER] 1a\"@1:0-1:12",
             {"Syntax error at line 1, col 11"}},
        Case{"[INTEGER] 12", "integer\"12\"@1:0-1:12", {}},
        // "%[LEFT" then the identifier x.
        Case{"[YACC_DEF] %[LEFTx",
             "errortree\"[YACC_DEF] %[LEFTx\"@1:0-1:18",
             {"Syntax error at line 1, col 17"}},
        Case{"[YACC_DEF] %[LEFT 'a' , \"b\" ]%",
             "(left_assoc@1:0-1:30 (tokens@1:18-1:27 keyword\"a\"@1:18-1:21 "
             "terminal\"b\"@1:24-1:27))",
             {}},
        Case{"[YACC_DEF] %[FOO ]%",
             "errortree\"[YACC_DEF] %[FOO ]%\"@1:0-1:19",
             {"Syntax error at line 1, col 11"}},
        // A keyword in another case is an identifier.
        Case{"[IDENT] Rules", "ident\"Rules\"@1:0-1:13", {}},
        Case{"[IDENT] rules",
             "errortree\"[IDENT] rules\"@1:0-1:13",
             {"Syntax error at line 1, col 8"}},
        // Blanks before the marker; the span starts at the marker.
        Case{"  [RULE] x := y ; z",
             "(rule@1:2-1:19 (syntax@1:9-1:15 non_terminal\"x\"@1:9-1:10 "
             "(elems@1:13-1:15 non_terminal\"y\"@1:14-1:15)) non_terminal\"z\"@1:18-1:19)",
             {}},
        // A marker after other text, or one with an unknown name, is no marker.
        Case{"x [RULE]", "errortree\"x [RULE]\"@1:0-1:8", {"Syntax error at line 1, col 0"}},
        Case{"[NOSUCH] x", "errortree\"[NOSUCH] x\"@1:0-1:10", {"Syntax error at line 1, col 0"}},
        // "}}%" does not end a C block.
        Case{"[ACTION] %{ a }}% b }%", "c_code\"{ a }}% b }\"@1:0-1:22", {}},
        // Quotes: doubled quote characters become one; '[X]' is an entry, %X a generic.
        Case{"[ELEMS] 'it''s' \"say \"\"hi\"\"\" '[EXPR]' %IDENT",
             "(elems@1:0-1:44 keyword\"it's\"@1:8-1:15 terminal\"say \"hi\"\"@1:16-1:28 "
             "entry\"EXPR\"@1:29-1:37 generic\"IDENT\"@1:38-1:44)",
             {}},
        Case{"[FACTOR] :op<x.2, :k[%N], y:<.., :s>>",
             "(nodeop@1:0-1:37 ident\"op\"@1:10-1:12 (factors@1:13-1:36 "
             "(dot_non_terminal@1:13-1:16 non_terminal\"x\"@1:13-1:14 integer\"2\"@1:15-1:16) "
             "(atomop@1:18-1:24 ident\"k\"@1:19-1:20 generic\"N\"@1:21-1:23) "
             "(postop@1:26-1:36 non_terminal\"y\"@1:26-1:27 (singop@1:33-1:35 "
             "ident\"s\"@1:34-1:35))))",
             {}},
        Case{"[COMMENT]", "meta\"comment\"@1:0-1:9", {}}));

TEST(ZirorParse, CommentsBecomePrefixAndPostfixAnnotations) {
  ziror_test::Result r = Parse(
      "-- head\n"
      "definition of L version 1 is\n"
      "  abstract syntax A -> B *; -- after\n"
      "end definition\n");
  EXPECT_TRUE(r.errors.empty());
  EXPECT_EQ(r.comments,
            (std::vector<std::string>{"language prefix -- head", "zones postfix -- after"}));
}

TEST(ZirorParse, InitTwiceMakesTheFormalismOnce) {
  VTP_Init();
  RAROD_1_Init();
  VTP_OperatorP rule = RAROD_1_op_rule;
  VTP_FrameP focus = RAROD_1_fr_focus;
  RAROD_1_Init();
  EXPECT_EQ(RAROD_1_op_rule, rule);
  EXPECT_EQ(rule->formalism, VTP_FormalismFind("ZIROR", 1));
  EXPECT_EQ(rule->index, 15);
  // A formalism made elsewhere (loaded from its .ast): the handles bind to it by name.
  RAROD_1_op_rule = nullptr;
  RAROD_1_ph_RULE = nullptr;
  RAROD_1_fr_focus = nullptr;
  RAROD_1_Init();
  EXPECT_EQ(RAROD_1_op_rule, rule);
  EXPECT_NE(RAROD_1_ph_RULE, nullptr);
  EXPECT_EQ(RAROD_1_fr_focus, focus);
}

}  // namespace

extern const LR_TablesS Ziror_ParseTables;

namespace {

// Token codes are part of the parser's interface: entries from 258, keywords from 284.
TEST(ZirorTables, TokenCodesFollowTheTokenList) {
  const LR_TablesS& t = Ziror_ParseTables;
  ASSERT_EQ(t.maxToken, 326);
  const std::pair<int, const char*> anchors[] = {
      {257, "ENTR0"},         {258, "E_ELEM"}, {282, "E_FRAME_CONTROLS"}, {283, "KWRD0"},
      {284, "K_as"},          {289, "K_LEFT"}, {303, "K_CBLOCK_BEGIN"},   {304, "T_CBLOCK"},
      {310, "T_STRING"},      {311, "T_STAR"}, {324, "T_CLOSE"},          {325, "ERROR_TOKEN"},
      {326, "RarodVoidToken"}};
  for (const auto& [code, name] : anchors) {
    ASSERT_NE(t.tokenNames[code], nullptr) << code;
    EXPECT_STREQ(t.tokenNames[code], name) << code;
  }
  EXPECT_EQ(t.finalState, 28);
  EXPECT_EQ(t.tableHigh, 370);
}

// Operator indices key the printing-rule table; phyla keep their declared order.
TEST(ZirorTables, FormalismOrder) {
  VTP_Init();
  RAROD_1_Init();
  VTP_FormalismP f = VTP_FormalismFind("ZIROR", 1);
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(f->operators.count, 51);
  const std::pair<int, VTP_OperatorP> ops[] = {
      {0, RAROD_1_op_meta},          {1, RAROD_1_op_errortree}, {5, RAROD_1_op_language},
      {21, RAROD_1_op_cblock_begin}, {32, RAROD_1_op_operator}, {41, RAROD_1_op_c_code},
      {50, RAROD_1_op_string}};
  for (const auto& [index, op] : ops) EXPECT_EQ(f->operators.items[index], op) << index;
  ASSERT_EQ(f->phyla.count, 31);
  EXPECT_EQ(f->phyla.items[0], RAROD_1_ph_COMMENT);
  EXPECT_EQ(f->phyla.items[1], RAROD_1_ph_EVERY);
  EXPECT_EQ(f->phyla.items[30], RAROD_1_ph_NOEDIT);
  // Every phylum but the last four ends with meta and edited_text; EVERY holds all in order.
  EXPECT_TRUE(VTP_PhylumHasOperator(RAROD_1_ph_ELEM, RAROD_1_op_meta));
  EXPECT_FALSE(VTP_PhylumHasOperator(RAROD_1_ph_VOID, RAROD_1_op_meta));
  EXPECT_EQ(VTP_OperatorAtomType(RAROD_1_op_void), vtp_at_void);
  EXPECT_EQ(VTP_OperatorAtomType(RAROD_1_op_ident), vtp_at_string);
}

}  // namespace
