// Syntax errors, empty sources, comments and coordinates of ADA_Parse.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ada_test_util.h"
#include "mrv_test/support.h"

namespace {

std::vector<std::string> CommentsOf(const std::string& text) {
  ada_test::Parsed p = ada_test::Parse(text);
  std::vector<std::string> out;
  EXPECT_FALSE(p.error);
  if (p.tree == nullptr) return out;
  ada_test::Comments(p.tree, out);
  VTP_TreeDestroy(p.tree);
  return out;
}

TEST(AdaErrors, FirstSyntaxErrorRaisesWithTheBadTokensPosition) {
  struct Case {
    const char* text;
    int line;
    int column;
  };
  const Case cases[] = {
      {"procedure P is\nbegin\n   X := ;\nend P;\n", 3, 8},
      {"package P is\n   X : Integer\nend P;\n", 3, 0},
      {"procedure P is begin null; end P; garbage", 1, 34},
      {"procedure P is begin\n   if X then null; end loop;\nend;", 2, 23},
      {"with A\n-- a comment\nprocedure P;", 3, 0},
      {"procedure P is begin X := 1 $ 2; end;", 1, 28},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ada_test::Parsed p = ada_test::Parse(c.text);
    EXPECT_TRUE(p.error);
    EXPECT_EQ(p.tree, nullptr);
    EXPECT_EQ(p.where.line, c.line);
    EXPECT_EQ(p.where.column, c.column);
  }
}

// A parse that failed leaves neither trees nor comments for the next one.
TEST(AdaErrors, NothingLeftBehindByAFailedParse) {
  ada_test::Parsed bad = ada_test::Parse("-- left over\nprocedure P is begin X := ; end;");
  ASSERT_TRUE(bad.error);
  EXPECT_EQ(CommentsOf("procedure Q is begin null; end;"), std::vector<std::string>{});
  EXPECT_EQ(ada_test::ParseSexp("procedure Q;"),
            "(compilation (comp_unit (context_clause) void (subprogram_declaration "
            "(procedure_header identifier\"Q\" (procedure_formal_part)) void)))");
}

TEST(AdaErrors, EmptySourcesGiveAnEmptyCompilation) {
  for (const char* text : {"", "\n\n  \t\n", "-- only a comment\n"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(ada_test::ParseSexp(text), "(compilation)");
  }
}

TEST(AdaErrors, CommentsBeforeAUnitAndAfterItsLastStatementAreAttached) {
  const std::vector<std::string> found = CommentsOf(ada_test::kCommentedUnit);
  const std::vector<std::string> expected = {
      "comp_unit prefix -- Header of P",
      "statements_list postfix -- after the last statement",
      "assignment_statement postfix -- after the assignment",
  };
  EXPECT_EQ(found, expected);
}

// With coordinates asked for, every node made from the source has them, in source order.
TEST(AdaErrors, EveryNodeFromTheSourceCarriesCoordinates) {
  ada_test::Parsed p = ada_test::Parse(
      "with Ada.Text_IO;\n"
      "package body P is\n"
      "   type R is record X : Integer := 0; end record;\n"
      "   function F (A : R) return Boolean is\n"
      "   begin\n"
      "      return A.X'Size > 3 and then T'(1, 2) /= (others => 0);\n"
      "   end F;\n"
      "   generic type T is private; procedure G (X : T);\n"
      "   generic procedure H renames Q.G;\n"
      "   procedure S renames Q.S;\n"
      "   E : exception renames Q.E;\n"
      "begin\n"
      "   for I in 1 .. 3 loop Put (I); end loop;\n"
      "   if A then null; elsif B then null; else null; end if;\n"
      "end P;\n");
  ASSERT_FALSE(p.error);
  int missing = 0;
  int nodes = 0;
  std::function<void(VTP_TreeP)> walk = [&](VTP_TreeP t) {
    ++nodes;
    VTP_OperatorP op = VTP_TreeOperator(t);
    // Absent parts and empty lists have no source text.
    const bool empty = op == ADA_4_op_void || (VTP_OperatorIsList(op) && VTP_TreeLength(t) == 0);
    if (!empty && VTP_TreeCoord(t) == nullptr) {
      ++missing;
      ADD_FAILURE() << op->name << " has no coordinates";
    }
    for (int i = 0; i < VTP_TreeLength(t); ++i) walk(VTP_TreeDown(t, i));
  };
  walk(p.tree);
  EXPECT_EQ(missing, 0);
  EXPECT_GT(nodes, 60);
  VTP_TreeDestroy(p.tree);
}

// Each clause of an if statement starts at its keyword, an else on a line of its own too.
TEST(AdaErrors, IfClausesStartAtTheirKeywords) {
  ada_test::Parsed p = ada_test::Parse(
      "procedure P is\n"
      "begin\n"
      "   if A then\n"
      "      null;\n"
      "   elsif B then\n"
      "      null;\n"
      "   else\n"
      "      null;\n"
      "   end if;\n"
      "end P;\n");
  ASSERT_FALSE(p.error);
  VTP_TreeP body = VTP_TreeDown(VTP_TreeDown(p.tree, 0), 2);
  VTP_TreeP statement = VTP_TreeDown(VTP_TreeDown(VTP_TreeDown(body, 1), 1), 0);
  ASSERT_EQ(VTP_TreeOperator(statement), ADA_4_op_if_statement);
  ASSERT_EQ(VTP_TreeLength(statement), 3);
  const int lines[] = {3, 5, 7};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(VTP_TreeGetStartLine(VTP_TreeDown(statement, i)), lines[i]) << i;
    EXPECT_EQ(VTP_TreeGetEndLine(VTP_TreeDown(statement, i)), lines[i] + 1) << i;
  }
  EXPECT_EQ(VTP_TreeGetStartLine(statement), 3);
  EXPECT_EQ(VTP_TreeGetEndLine(statement), 9);
  VTP_TreeDestroy(p.tree);
}

// Identifiers may hold Latin-1 letters, as Latin-1 bytes or as UTF-8, kept as written; a
// Latin-1 sign that is no letter is no identifier.
TEST(AdaErrors, IdentifiersWithLatin1Letters) {
  const struct {
    const char* name;
    bool letters;
  } cases[] = {
      {"Gr\303\266\303\237e", true},  // UTF-8
      {"K\344se_\300\377", true},     // Latin-1
      {"\351t\351", true},            // a letter first
      {"A\327B", false},              // the multiplication sign
      {"A\303\227B", false},          // the same in UTF-8
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text =
        std::string("procedure ") + c.name + " is begin null; end " + c.name + ";";
    ada_test::Parsed p = ada_test::Parse(text.c_str());
    EXPECT_EQ(!p.error, c.letters);
    if (p.error) continue;
    VTP_TreeP header = VTP_TreeDown(VTP_TreeDown(VTP_TreeDown(p.tree, 0), 2), 0);
    EXPECT_STREQ(static_cast<const char*>(VTP_TreeAtomValue(VTP_TreeDown(header, 0))), c.name);
    VTP_TreeDestroy(p.tree);
  }
}

// Atoms keep the source text: identifiers with their spelling, literals as written.
TEST(AdaErrors, AtomsKeepTheSourceText) {
  EXPECT_EQ(ada_test::ParseSexp("PROCEDURE Mixed_Case IS BEGIN X := \"a\"\"b\" & 'q' & 16#7F#; "
                                "END;"),
            "(compilation (comp_unit (context_clause) void (subprogram_body (procedure_header "
            "identifier\"Mixed_Case\" (procedure_formal_part)) (block_statement (declarative_part) "
            "(statements_list (assignment_statement identifier\"X\" (concatenation (concatenation "
            "string_literal\"\"a\"\"b\"\" character_literal\"'q'\") numeric_literal\"16#7F#\"))) "
            "void))))");
}

}  // namespace

namespace {

// Text that is no Ada at all ends in EX_PARSER, never in a crash or a tree; a NUL byte does not
// end a file early.
TEST(AdaErrors, GarbageRaisesAnError) {
  const std::string cases[] = {
      std::string("\x01\x02\x03", 3),
      std::string("procedure P is begin X := \"unterminated; end;"),
      std::string("'"),
      std::string("procedure P is begin X := 'ab'; end;"),
      std::string("package P is X : Integer := 16#FF; end;"),
      std::string("procedure P is begin null; end;\0with X;", 39),
      std::string(5000, '('),
      std::string("end;"),
  };
  mrv::test::ScratchDir dir("adafront");
  for (const std::string& text : cases) {
    SCOPED_TRACE(text.substr(0, 40));
    ada_test::Parsed p =
        ada_test::ParseInput(TextFileInput_Open(dir.Write("bad.adb", text).c_str()));
    EXPECT_TRUE(p.error);
    EXPECT_EQ(p.tree, nullptr);
  }
}

}  // namespace

namespace {

// A loop without an iteration scheme starts at its keyword, so that a comment after the last
// statement of a block inside it hangs on that block's statements, not before the loop.
TEST(AdaErrors, ALoopWithoutSchemeStartsAtItsKeyword) {
  ada_test::Parsed p = ada_test::Parse(
      "procedure P is\n"
      "begin\n"
      "   loop\n"
      "      declare\n"
      "      begin\n"
      "         X := 1;  -- after X\n"
      "      end;\n"
      "   end loop;\n"
      "end P;\n");
  ASSERT_FALSE(p.error);
  // compilation > comp_unit > subprogram_body > block > statements_list > loop_statement
  VTP_TreeP loop = p.tree;
  for (int rank : {0, 2, 1, 1, 0}) loop = VTP_TreeDown(loop, rank);
  ASSERT_EQ(VTP_TreeOperator(loop), ADA_4_op_loop_statement);
  CIO_PositionS start, end;
  ASSERT_EQ(VTP_TreeGetCoord(loop, &start, &end), 0);
  EXPECT_EQ(start.line, 3);
  EXPECT_EQ(start.column, 3);
  EXPECT_EQ(end.line, 8);
  std::vector<std::string> comments;
  ada_test::Comments(p.tree, comments);
  EXPECT_EQ(comments, std::vector<std::string>{"statements_list postfix -- after X"});
  VTP_TreeDestroy(p.tree);
}

}  // namespace
