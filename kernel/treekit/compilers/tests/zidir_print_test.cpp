// ZIDIR trees printed back as ZIDIR text through TRANS_3_PP_Dispatch, the printer riric writes
// from zidir.rr.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "mrv_test/support.h"
#include "zidir_test_util.h"

namespace {

const std::string kData = std::string(MRV_TEST_SOURCE_DIR) + "/tests/data/";

std::string Printed(const std::string& text, int depth = -1) {
  std::vector<std::string> messages;
  VTP_TreeP t = zidir_test::ParseTree(text, &messages);
  EXPECT_TRUE(messages.empty()) << text << ": " << messages.front();
  const std::string printed = zidir_test::PrintText(t, depth);
  VTP_TreeDestroy(t);
  return printed;
}

TEST(ZidirPrint, EveryFixtureReadsBackIntoAnEqualTree) {
  int seen = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kData)) {
    if (entry.path().extension() != ".zd") continue;
    ++seen;
    SCOPED_TRACE(entry.path().string());
    std::vector<std::string> messages;
    VTP_TreeP tree = zidir_test::ParseTree(mrv::test::ReadFile(entry.path()), &messages);
    ASSERT_TRUE(messages.empty()) << messages.front();
    ASSERT_NE(VTP_TreeOperator(tree), TRANS_3_op_errortree);
    const std::string printed = zidir_test::PrintText(tree);
    VTP_TreeP again = zidir_test::ParseTree(printed, &messages);
    EXPECT_TRUE(messages.empty()) << printed;
    EXPECT_TRUE(VTP_TreeEqual(tree, again)) << printed;
    VTP_TreeDestroy(tree);
    VTP_TreeDestroy(again);
  }
  EXPECT_GE(seen, 2);
}

// The whole layout of a program that uses every statement, filter and build, and the same at
// depth 2 (each declaration one "#").
TEST(ZidirPrint, GoldenPrinting) {
  const std::string text = mrv::test::ReadFile(kData + "rename.zd");
  EXPECT_EQ(Printed(text), mrv::test::ReadFile(kData + "rename.printed"));
  EXPECT_EQ(Printed(text, 2),
            "%{ #include \"names.h\" }%\nprogram\n  #\n  rename\n  filter C version 1 build C2 "
            "is\n\n# # # # # # # # # #\n\nend program");
}

TEST(ZidirPrint, Layouts) {
  const struct {
    const char* text;
    const char* printed;
  } cases[] = {
      // The first clause says "if" even when its condition is true; later ones "else" or
      // "elsif"; a clause printed alone is a later one.
      {"[STATEMENT] if true then x; else y; elsif z then w; end if",
       "if true then\n  x;\nelse\n  y;\nelsif z then\n  w;\nend if"},
      {"[CLAUSE] if true then x;", "else\n  x;"},
      // Inside a declaration list names go without braces and a sublist takes its ";".
      {"[DECLARE] declare a, b : T; c*; d : T := 1;", "declare\n  a, b : T;\n  c*;\n  d : T := 1;"},
      {"[NAMES_SET] {a, b}", "{a, b}"},
      {"[SUBLIST] x*", "x*"},
      // "$" alone, with one argument, with several.
      {"[STATEMENT] $()", "$"},
      {"[STATEMENT] $x*", "$x*"},
      {"[STATEMENT] $(a, b)", "$(a, b)"},
      // A type is marked with "#" and followed by a blank; none is printed when absent.
      {"[FILTER] : [#name n]", ":[#name n]"},
      {"[FILTER] : [#{a, b} n = \"v\"]", ":[#{a, b} n=\"v\"]"},
      {"[FILTER] : [\"v\"]", ":[\"v\"]"},
      {"[ATOM_BUILD] [#name x]", "[#name x]"},
      {"[ATOM_BUILD] [x]", "[x]"},
      {"[FILTER] : <a, b = :c, :>", ":<a, b=:c, :>"},
      {"[FILTER] : <>", ":<>"},
      // The defaults the parser puts in a function print as written forms.
      {"[DECLARATION] function f() is begin end;",
       "public\nfunction f () return void is\nbegin\nend;"},
      {"[STR] \"a\\\"b\"", "\"a\\\"b\""},
      {"[NAME] 'a b'", "'a b'"},
      {"[STATEMENT] match t with : x begin end; end match",
       "match t with\n:x\n  begin\n  end;\nend match"},
      {"[STATEMENT] for x do end for", "for x do end for"},
      {"[STATEMENT] raise E with x", "raise E with x"},
      {"[PHYLUM_EXPRESSION] (a & !{b, c})", "(a & !{b, c})"},
      {"[CONSTANT_VALUE] -5.25", "-5"},
      {"[STATEMENTS] -- before\nx; -- after\n", "-- before\nx;   -- after\n"},
      {"[COMMENT]", "$comment"},
      // An exception part naming an exception, or with handlers, goes through the default rule.
      {"[STATEMENT] begin x; exception E when E do y; end",
       "begin\n  x;\n<<< exception_stat E <<< exceptions when E do\n"
       "                                      y; >>> >>>\nend"},
      {"[STATEMENT] begin exception when E do y; end",
       "begin\nexception\n  <<< exceptions when E do\n                   y; >>>\nend"},
      {"[STATEMENT] begin exception end", "begin\nexception\nend"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Printed(c.text), c.printed);
  }
}

// At depth 0 a node shows "#", a list "..."; names, numbers and sublists are printed whole.
TEST(ZidirPrint, DepthElidesButAtoms) {
  const struct {
    const char* text;
    int depth;
    const char* printed;
  } cases[] = {
      {"program p filter F is end program", 0, "#"},
      {"[DECLARATIONS] constant c := 1;", 0, "..."},
      {"[DECLARATIONS] constant c := 1; constant d := 2;", 1, "# #"},
      {"[DECLARATIONS] phylum P := !Q;", 2, "phylum P := #;"},
      {"[NAME] x", 0, "x"},
      {"[SUBLIST] x*", 0, "x*"},
      {"[STATEMENT] for x do end for", 1, "for x # # do ... end for"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Printed(c.text, c.depth), c.printed);
  }
}

// A focused node is printed one level deeper than its neighbours, once.
TEST(ZidirPrint, FocusGivesOneLevelMore) {
  VTP_TreeP tree = zidir_test::ParseTree("[ARGUMENTS] (f(a), g(b))", nullptr);
  VTP_TreeAddAnnot(VTP_TreeDown(tree, 1), VTP_AnnotMake(TRANS_3_fr_focus, nullptr));
  EXPECT_EQ(zidir_test::PrintText(tree, 2), "(f..., g(b))");
  VTP_TreeDestroy(tree);
}

}  // namespace
