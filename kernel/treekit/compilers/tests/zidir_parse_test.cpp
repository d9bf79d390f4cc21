// ZIDIR's parser (made by the build from zidir.zr and zidir.scan): programs and fragments after a
// selector into trees, the scanner's texts and numbers, bad tokens and the recovery of a program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Zidir_tokens.h"
#include "zidir_test_util.h"

namespace {

struct Case {
  const char* text;
  const char* tree;
  std::vector<std::string> messages;
};

TEST(ZidirParse, InputsGiveTheirTrees) {
  const Case cases[] = {
      {"[STATEMENT] x := 1", "(assignment name\"x\" number\"1\")", {}},
      // Only line ends may come before a selector; anything else makes the input a program.
      {"\n\n[STATEMENT] x", "name\"x\"", {}},
      {" [STATEMENT] x", "errortree\"[STATEMENT] x\"", {"Syntax error at line 1, col 1"}},
      // A tab inside a quoted text is a bad token.
      {"[STR] \"a\tb\"",
       "errortree\"[STR] \"a\tb\"\"",
       {"Bad token at line 1, col 9", "Syntax error at line 1, col 8"}},
      {"[STATEMENT] x\r",
       "errortree\"[STATEMENT] x\r\"",
       {"Bad token at line 1, col 14", "Syntax error at line 1, col 13"}},
      // A selector that is not in the table is the error token, without a bad-token message.
      {"[FOO] x", "errortree\"[FOO] x\"", {"Syntax error at line 1, col 0"}},
      {"[STATEMENT] $x", "(recursive_call (arguments name\"x\"))", {}},
      {"[STATEMENT] $x*", "(recursive_call (arguments (sublist name\"x\")))", {}},
      {"[STATEMENT] $(a, b)", "(recursive_call (arguments name\"a\" name\"b\"))", {}},
      {"[STATEMENT] $()", "(recursive_call (arguments))", {}},
      {"[SUBLIST] *", "(sublist void)", {}},
      // "-5" is one number token, so a name cannot be followed by it; "-" alone removes.
      {"[STATEMENT] x -5", "errortree\"[STATEMENT] x -5\"", {"Syntax error at line 1, col 14"}},
      {"[STATEMENT] -x", "(tree_remove name\"x\")", {}},
      {"[CONSTANT_VALUE] -5.25", "number\"-5\"", {}},
      // "1..5" scans as "1.", "." and "5".
      {"[NUMBER] 1..5", "errortree\"[NUMBER] 1..5\"", {"Syntax error at line 1, col 11"}},
      {"[NUMBER] 5.25", "number\"5\"", {}},
      {"[DESCENDANT_BUILD] ..", "two_dot", {}},
      // Keywords are lower case.
      {"[NAME] PROGRAM", "name\"PROGRAM\"", {}},
      {"[NAME] program", "errortree\"[NAME] program\"", {"Syntax error at line 1, col 7"}},
      // Quoted texts: no doubling, a backslash pair kept as it stands, a line end kept.
      {"[NAME] 'it''s'", "errortree\"[NAME] 'it''s'\"", {"Syntax error at line 1, col 11"}},
      {"[STR] \"a\\\"b\"", "string\"a\\\"b\"", {}},
      {"[NAME] 'a\"b'", "extended_name\"a\"b\"", {}},
      {"[STR] \"one\ntwo\"", "string\"one\ntwo\"", {}},
      // A code block ends at its first "}%", line ends and braces included.
      {"[STATEMENT] %{ a }}% ", "host_code\" a }\"", {}},
      {"[DECLARATION] %{ f();\n}%", "host_code\" f();\n\"", {}},
      {"[DECLARATION] function f() is begin end;",
       "(function public name\"f\" (parameters) name\"void\" (block_statement (declare) "
       "(statements) (exception_stat void void)))",
       {}},
      {"[DECLARATION] private function f(a : T) return U is begin end;",
       "(function private name\"f\" (parameters (parameter name\"a\" name\"T\")) name\"U\" "
       "(block_statement (declare) (statements) (exception_stat void void)))",
       {}},
      // Later clauses in any order; "else" builds a true condition.
      {"[STATEMENT] if a then x; else y; elsif b then z; else w; end if",
       "(if_statement (clause name\"a\" (statements name\"x\")) (clause true (statements "
       "name\"y\")) (clause name\"b\" (statements name\"z\")) (clause true (statements "
       "name\"w\")))",
       {}},
      {"[DECLARE] declare a, b : T; c*; d : T := 1;",
       "(declare (variable_decl (names_set name\"a\" name\"b\") name\"T\" void) (sublist "
       "name\"c\") (variable_decl (names_set name\"d\") name\"T\" number\"1\"))",
       {}},
      {"[STATEMENT] begin x; exception E when E, F do y; end",
       "(block_statement (declare) (statements name\"x\") (exception_stat name\"E\" (exceptions "
       "(exception (exception_names name\"E\" name\"F\") name\"y\"))))",
       {}},
      {"[FILTER] f(x, $) : n = {a, b} [#name v = \"s\"] !^prefix",
       "(filter (filter_call name\"f\" (filter_call_arguments name\"x\" self)) (operator_filter "
       "name\"n\" (names_set name\"a\" name\"b\")) (atom_filter name\"name\" name\"v\" "
       "string\"s\") (annotations_filter (annotation_negation_filter name\"prefix\" void)))",
       {}},
      {"[FILTER] : <a, b* = :x, :>",
       "(filter void (operator_filter void void) (descendants_filter (child_filter name\"a\" "
       "(filter void void void (annotations_filter))) (child_filter (sublist name\"b\") (filter "
       "void (operator_filter void name\"x\") void (annotations_filter))) (child_filter void "
       "(filter void (operator_filter void void) void (annotations_filter)))) "
       "(annotations_filter))",
       {}},
      {"[TREE_STATEMENT] x* :op= <., .., ~y> ^n[#string \"v\"] -^m",
       "(tree_modify (sublist name\"x\") (tree_build (operator_assign name\"op\") "
       "(descendants_build dot two_dot (tree_delete name\"y\")) (annotations_build "
       "(annotation_build name\"n\" (atom_build name\"string\" string\"v\")) "
       "(annotation_delete name\"m\"))))",
       {}},
      {"[PHYLUM_EXPRESSION] ((a & !{b, c}) - d)",
       "(phylum_sub (phylum_and name\"a\" (phylum_not (names_set name\"b\" name\"c\"))) "
       "name\"d\")",
       {}},
      {"[STATEMENT] x := T :: y := 2",
       "(assignment name\"x\" (cast name\"T\" (assignment name\"y\" number\"2\")))",
       {}},
      {"[COMMENT]", "meta\"comment\"", {}},
      {"[STATEMENTS]", "(statements)", {}},
      {"[TARGET_FORMALISM]", "void", {}},
      // An empty input is a program that fails.
      {"", "errortree\"\"", {"Syntax error at line 1, col 0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const zidir_test::Result r = zidir_test::Parse(c.text);
    EXPECT_EQ(r.tree, c.tree);
    EXPECT_EQ(r.messages, c.messages);
  }
}

TEST(ZidirParse, AProgramWithoutHeaderOrTarget) {
  const zidir_test::Result r = zidir_test::Parse(
      "program p filter F version 2 is\n"
      "  phylum P := {a, b};\n"
      "  constant c := true;\n"
      "  exception E : P;\n"
      "end program\n");
  EXPECT_EQ(r.tree,
            "(program name\"p\" (formalism name\"F\" number\"2\") void void (declarations "
            "(phylum name\"P\" (names_set name\"a\" name\"b\")) (constant name\"c\" true) "
            "(exception_decl public name\"E\" name\"P\")))");
  EXPECT_TRUE(r.messages.empty());
}

// One message, and the program's text from its first token (after the comments and blanks
// before it) to the end of the input, trailing text included.
TEST(ZidirParse, ASyntaxErrorMakesTheProgramOneErrortree) {
  const zidir_test::Result r = zidir_test::Parse(
      "-- lead\n"
      "program p filter F is\n"
      " junk end program trailing");
  EXPECT_EQ(r.tree, "errortree\"program p filter F is\n junk end program trailing\"");
  EXPECT_EQ(r.messages, std::vector<std::string>{"Syntax error at line 3, col 1"});
  const zidir_test::Result trailing =
      zidir_test::Parse("%{ h }% program p filter F is end program end");
  EXPECT_EQ(trailing.tree, "errortree\"%{ h }% program p filter F is end program end\"");
  EXPECT_EQ(trailing.messages, std::vector<std::string>{"Syntax error at line 1, col 42"});
}

// Comments join the prefix or postfix list of their nodes; the selector widens the span.
TEST(ZidirParse, CommentsAndSpans) {
  VTP_TreeP t = zidir_test::ParseTree("[STATEMENTS] -- before\nx; -- after\ny;", nullptr);
  ASSERT_EQ(VTP_TreeLength(t), 2);
  auto prefix =
      static_cast<VTP_TreeP>(VTP_TreeGetAnnotValue(VTP_TreeDown(t, 0), TRANS_3_fr_prefix));
  ASSERT_NE(prefix, nullptr);
  EXPECT_EQ(VTP_TreeOperator(prefix), TRANS_3_op_comment_s);
  EXPECT_STREQ(static_cast<const char*>(VTP_TreeAtomValue(VTP_TreeDown(prefix, 0))), "-- before");
  auto postfix =
      static_cast<VTP_TreeP>(VTP_TreeGetAnnotValue(VTP_TreeDown(t, 0), TRANS_3_fr_postfix));
  ASSERT_NE(postfix, nullptr);
  EXPECT_STREQ(static_cast<const char*>(VTP_TreeAtomValue(VTP_TreeDown(postfix, 0))), "-- after");
  EXPECT_EQ(ziror_test::Span(t), "@1:0-3:2");
  VTP_TreeDestroy(t);
}

// The scanner and the grammar agree on these codes: selectors, then keywords, then the texts,
// then the punctuation, each in the order of its table.
TEST(ZidirParse, TokenCodesFollowTheirTables) {
  namespace tok = Zidir_tokens;
  const int codes[][2] = {
      {tok::ENTR0, 257},  {tok::E_STR, 258},       {tok::E_ATOM_OR_DESCENDANTS_BUILD, 299},
      {tok::KWRD0, 300},  {tok::K_do, 301},        {tok::K_exception, 329},
      {tok::ANAME, 330},  {tok::CODE, 331},        {tok::IDENT, 332},
      {tok::NUMBER, 333}, {tok::STRING, 334},      {tok::T_041, 335},
      {tok::T_176, 361},  {tok::ERROR_TOKEN, 362}, {tok::RarodVoidToken, 363}};
  for (const auto& c : codes) EXPECT_EQ(c[0], c[1]);
}

}  // namespace
