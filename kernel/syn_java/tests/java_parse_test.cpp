// JAVA_Parse on the shared engine: trees of the compilation unit, recovery into error trees,
// the abandoned parse, the error handler, the trace and the comments hung on the tree.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <syn_java/java.h>
#include <treekit/parser.h>
#include <vmcore/exception.h>

#include "java_parse_util.h"

namespace {

using java_test::Heard;
using java_test::Parse;
using java_test::Parsed;
using java_test::Record;

const char* const kEmptyUnit = "(comp_unit none (import_stmt_list) (type_decl_list))";

struct Case {
  const char* name;
  std::string text;
  std::string tree;
  std::vector<std::string> heard = {};
};

class ParseCases : public ::testing::TestWithParam<Case> {};

TEST_P(ParseCases, TreeAndErrors) {
  const Case& c = GetParam();
  Heard().clear();
  JAVA_SetErrorHandler(Record);
  const Parsed p = Parse(c.text);
  JAVA_SetErrorHandler(nullptr);
  EXPECT_EQ(p.tree, c.tree);
  EXPECT_EQ(Heard(), c.heard);
  EXPECT_EQ(p.errors, static_cast<int>(c.heard.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Java, ParseCases,
    ::testing::Values(
        Case{"Empty", "", kEmptyUnit}, Case{"Blank", " \n\t\n", kEmptyUnit},
        Case{"Package", "package a.b.c;",
             "(comp_unit (package_stmt (modifier_list) (qualified_id (scope identifier\"a\" "
             "identifier\"b\") identifier\"c\")) (import_stmt_list) (type_decl_list))"},
        Case{"PackageWithModifiers", "public final package p;",
             "(comp_unit (package_stmt (modifier_list public final) identifier\"p\") "
             "(import_stmt_list) (type_decl_list))"},
        Case{"Imports", "import c.d.*; import static e.F; import G; ;;",
             "(comp_unit none (import_stmt_list (import_stmt none (generic_name (scope "
             "identifier\"c\" identifier\"d\"))) (import_stmt static (qualified_id (scope "
             "identifier\"e\") identifier\"F\")) (import_stmt none identifier\"G\")) "
             "(type_decl_list none none))"},
        Case{"PackageImportsTypes", "package p; import q; ;",
             "(comp_unit (package_stmt (modifier_list) identifier\"p\") (import_stmt_list "
             "(import_stmt none identifier\"q\")) (type_decl_list none))"},
        Case{"CommentEntry", " [COMMENT]", "meta\"comment\""},
        Case{"BrokenImport",
             "import a.b; import ; import c.d;",
             "(comp_unit none (import_stmt_list (import_stmt none (qualified_id (scope "
             "identifier\"a\") identifier\"b\")) errortree\"import ;\" (import_stmt none "
             "(qualified_id (scope identifier\"c\") identifier\"d\"))) (type_decl_list))",
             {"-1 1:19"}},
        // The stretch runs to the token the parser resumes at.
        Case{"BrokenPackage",
             "package ; import a;",
             "(comp_unit errortree\"package ; \" (import_stmt_list (import_stmt none "
             "identifier\"a\")) (type_decl_list))",
             {"-1 1:8"}},
        // A class left open at the end of the input: no recovery point takes the end, the
        // parse is abandoned.
        Case{"UnclosedClass", "class A {", "errortree\"class A {\"", {"-1 1:9"}},
        // Nothing may follow the entry marker: the whole input becomes one error tree.
        Case{"Abandoned", "[COMMENT] class", "errortree\"[COMMENT] class\"", {"-1 1:10"}},
        Case{"UnknownEntry",
             "[FOO] import a;",
             "(comp_unit none (import_stmt_list errortree\"[FOO] \" (import_stmt none "
             "identifier\"a\")) (type_decl_list))",
             {"-1 1:0"}}),
    [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(JavaParse, DefaultHandlerPrintsLineAndColumn) {
  JAVA_SetErrorHandler(nullptr);
  const Parsed p = Parse("import a;\nimport b;\n       ]");
  EXPECT_EQ(p.err, "Syntax error at line 3, col 7\n");
  EXPECT_EQ(p.errors, 1);
}

TEST(JavaParse, SetErrorHandlerAnswersTheHandlerGiven) {
  EXPECT_EQ(JAVA_SetErrorHandler(Record), Record);
  EXPECT_EQ(JAVA_SetErrorHandler(nullptr), nullptr);
}

// The trace level comes from YYDEBUG when it begins with a digit, else stays as it was.
TEST(JavaParse, TraceLevelFromYydebug) {
  const std::string firstRead = "yydebug: state 0, reading 0 (";
  unsetenv("YYDEBUG");
  EXPECT_EQ(Parse("").out, "");
  setenv("YYDEBUG", "x", 1);
  EXPECT_EQ(Parse("").out, "");
  setenv("YYDEBUG", "1", 1);
  EXPECT_EQ(Parse("").out.rfind(firstRead, 0), 0u) << Parse("").out;
  setenv("YYDEBUG", "x", 1);
  EXPECT_NE(Parse("").out.find("yydebug: after reduction"), std::string::npos);
  unsetenv("YYDEBUG");
  EXPECT_NE(Parse("").out, "");
  setenv("YYDEBUG", "0", 1);
  EXPECT_EQ(Parse("").out, "");
  unsetenv("YYDEBUG");
}

// A handler's exception ends the parse with its trees and comments dropped and reaches the
// caller; the next parse starts clean.
TEST(JavaParse, ExceptionsPassOnCleanedUp) {
  JAVA_SetErrorHandler([](int, CIO_PositionS*) -> int { _Exception_Raise(&EX_NOMEM, nullptr); });
  VTP_Init();
  JAVA_1_Init();
  CIO_InputP in = StringInput_Create("// c\nimport a; import ;");
  parser_buildCoord = 1;
  bool raised = false;
  Exception_Protect([&] { JAVA_Parse(in); }, [&] { raised = _Exception_Raised(&EX_NOMEM) != 0; });
  parser_buildCoord = 0;
  CIO_InputDestroy(in);
  JAVA_SetErrorHandler(nullptr);
  EXPECT_TRUE(raised);
  EXPECT_EQ(_parser_TreeStackS.count, 0);
  EXPECT_EQ(_parser_AnnotStack.count, 0);
  EXPECT_EQ(Parse("import b;").tree,
            "(comp_unit none (import_stmt_list (import_stmt none identifier\"b\")) "
            "(type_decl_list))");
}

// Comments before the first type of a file without package and imports: those that follow one
// another line by line belong to the file, one after a blank line to the type.
TEST(JavaParse, CommentsBeforeTheFirstType) {
  const Parsed p = Parse("// one\n/* two */\n\n/** three */\n;\n// after\n");
  EXPECT_EQ(p.comments,
            (std::vector<std::string>{"comp_unit prefix // one\n", "comp_unit prefix /* two */",
                                      "comp_unit postfix // after\n", "none prefix /** three */"}));
}

// Through a parse, the comment lists of classes, interfaces and methods span their comments;
// those of other nodes carry no span.
TEST(JavaParse, CommentListsOfDeclarationsSpanTheirComments) {
  const Parsed p = Parse(
      "package p;\n/* a */\n/* b */ class A {\n  /* m */ public void f() { } // after f\n"
      "  /* v */ int x;\n}\n/* i */ interface I { }\n");
  EXPECT_EQ(p.comments,
            (std::vector<std::string>{
                "class_decl prefix /* a */@2:0-3:7", "class_decl prefix /* b */@2:0-3:7",
                "method_decl prefix /* m */@4:2-4:9", "method_decl postfix // after f\n@4:30-5:0",
                "variable_decl prefix /* v */", "interface_decl prefix /* i */@7:0-7:7"}));
}

TEST(JavaParse, CommentsWithoutCoordinatesAreDropped) {
  const Parsed p = Parse("// one\nimport a; /* two */", false);
  EXPECT_TRUE(p.comments.empty());
}

TEST(JavaParse, CommentsInARecoveredStretchAreDropped) {
  Heard().clear();
  JAVA_SetErrorHandler(Record);
  const Parsed p = Parse("import a; import /* lost */ ; import b;");
  JAVA_SetErrorHandler(nullptr);
  EXPECT_TRUE(p.comments.empty()) << p.comments[0];
  EXPECT_EQ(Heard().size(), 1u);
}

// Every byte, in and out of literals and comments, ends in a tree: nothing hangs or reads astray.
TEST(JavaParse, AnyBytesGiveATree) {
  std::string bytes;
  for (int c = 1; c < 256; ++c) bytes += static_cast<char>(c);
  Heard().clear();
  JAVA_SetErrorHandler(Record);
  for (const std::string& text :
       {bytes, "import \"" + bytes, "import '" + bytes, "/*" + bytes, "//" + bytes, "[" + bytes}) {
    const Parsed p = Parse(text);
    EXPECT_FALSE(p.tree.empty());
  }
  // An unclosed comment runs to the end: an empty file.
  EXPECT_EQ(Parse("/*" + bytes).tree, kEmptyUnit);
  JAVA_SetErrorHandler(nullptr);
}

}  // namespace
