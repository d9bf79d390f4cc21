// The C parser: sources and the trees they give, errors, traces and real code.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <platform/process.h>

#include "c_parse_fixture.h"
#include "mrv_test/support.h"
#include "parser_engines.h"

using namespace cparse;
namespace fs = std::filesystem;

namespace {

// Runs C sources through the parser and compares the printed trees, the error positions and the
// trace output with what is expected. Two tables drive most cases: one of sources that parse
// without errors, one of sources with a single mistake. ParseText and ParseFile from the fixture
// clear the collected errors before they parse, so Errors() describes the latest of these parses
// only. The last tests take real code, the examples directory and preprocessed SQLite, where no
// syntax error may appear and the parser's bounds must stay unused.
struct TreeCase {
  const char* source;
  // Written as Sexp prints it: atoms by name, other nodes in parentheses. The word none is the
  // name of an operator, while a null child would print as "_".
  const char* tree;
};

// Trees before anything else runs on them (the statement rewrite does apply).
const TreeCase kTrees[] = {
    {"", "(program (extdefs))"},
    {"foo bar;",
     "(program (extdefs (extdecl (declaration_specifiers identifier) (initdecls (dcltr_noinit "
     "identifier)))))"},
    {"int f() {}",
     "(program (extdefs (fndef (declaration_specifiers typespec) (func_dcltr identifier (parmlist) "
     "none none) none "
     "(compound (stmts)))))"},
    {"static const char *p[3], (*q)(int, ...);",
     "(program (extdefs (extdecl (declaration_specifiers storage_class type_qualifier typespec) "
     "(initdecls "
     "(dcltr_noinit (ptr_dcltr none (array_dcltr identifier integer))) (dcltr_noinit (func_dcltr "
     "(parenth_dcltr "
     "(ptr_dcltr none identifier)) (var_parmlist (parmlist (parm_decl (declaration_specifiers "
     "typespec) absdcltr "
     "none))) none none))))))"},
    {"struct s;",
     "(program (extdefs (extdecl (declaration_specifiers (struct identifier none)) none)))"},
    {"struct s { int a : 3; } v;",
     "(program (extdefs (extdecl (declaration_specifiers (struct identifier (struct_decls "
     "(struct_decl "
     "(type_specifiers typespec) (members (bit_field identifier integer)))))) (initdecls "
     "(dcltr_noinit identifier)))))"},
    {"enum e { A, B = 2, };",
     "(program (extdefs (extdecl (declaration_specifiers (enum identifier (enumlist (enumerator "
     "identifier none) "
     "(enumerator identifier integer)))) none)))"},
    {"int x = 1 + 2 * 3, y = a = b = c, z = a ? b : c ? d : e;",
     "(program (extdefs (extdecl (declaration_specifiers typespec) (initdecls (dcltr_affinit "
     "identifier (plus integer "
     "(mul integer integer))) (dcltr_affinit identifier (ass identifier (ass identifier "
     "identifier))) (dcltr_affinit "
     "identifier (cond identifier identifier (cond identifier identifier identifier)))))))"},
    {"int a[] = { 1, { 2 } };",
     "(program (extdefs (extdecl (declaration_specifiers typespec) (initdecls (dcltr_affinit "
     "(array_dcltr identifier "
     "none) (initializer_list integer (initializer_list integer)))))))"},
    // Casts against calls: the type-name tables decide.
    {"typedef int T; void f() { (T)(x); (g)(x); }",
     "(program (extdefs (extdecl (declaration_specifiers storage_class typespec) (initdecls "
     "(dcltr_noinit identifier))) "
     "(fndef (declaration_specifiers typespec) (func_dcltr identifier (parmlist) none none) none "
     "(compound (stmts "
     "(expr_stmt (cast (type_id (type_specifiers identifier) absdcltr) (parenth_expr identifier))) "
     "(expr_stmt (call "
     "(parenth_expr identifier) (exprlist identifier))))))))"},
    {"void f() { if (a) b(); else { c = 1, d; } while (x--) ; }",
     "(program (extdefs (fndef (declaration_specifiers typespec) (func_dcltr identifier (parmlist) "
     "none none) none "
     "(compound (stmts (if identifier (stmts (expr_stmt (call identifier (exprlist)))) (stmts "
     "(compound (stmts "
     "(expr_stmt (expr (ass identifier integer) identifier)))))) (while (post_decr identifier) "
     "(stmts "
     "empty_stmt)))))))"},
    {"void f() { int a; lbl: for (;;) break; return a; }",
     "(program (extdefs (fndef (declaration_specifiers typespec) (func_dcltr identifier (parmlist) "
     "none none) none "
     "(compound (stmts (decl (declaration_specifiers typespec) (initdecls (dcltr_noinit "
     "identifier))) (label "
     "identifier) (for none none none (stmts break)) (return identifier))))))"},
    {"#if X\nint a;\n#endif\n",
     "(program (extdefs (pp_conditional (pp_if (pp_text pp_text_line)) (extdefs (extdecl "
     "(declaration_specifiers "
     "typespec) (initdecls (dcltr_noinit identifier)))) none none (pp_endif (pp_text "
     "pp_text_line)))))"},
    // A linkage block that C++ headers split over two conditionals: two empty branches.
    {"#ifdef __cplusplus\nextern \"C\" {\n#endif\nint a;\n#ifdef __cplusplus\n}\n#endif\n",
     "(program (extdefs (pp_conditional (pp_ifdef identifier (pp_text pp_text_line)) (extdefs) "
     "none none (pp_endif (pp_text pp_text_line))) (extdecl (declaration_specifiers typespec) "
     "(initdecls (dcltr_noinit identifier))) (pp_conditional (pp_ifdef identifier (pp_text "
     "pp_text_line)) (extdefs) none none (pp_endif (pp_text pp_text_line)))))"},
    // A branch that ends with "else" before the statement after the conditional (inside a
    // loop, with statements before it, and as the last of a chain): the if has no else.
    {"void f() { do {\n#ifndef Q\n  x;\n  if (a) { b; } else\n#endif\n  { c; }\n} while (d); }\n"
     "void g() {}",
     "(program (extdefs (fndef (declaration_specifiers typespec) (func_dcltr identifier (parmlist) "
     "none none) none (compound (stmts (do (stmts (compound (stmts (pp_conditional (pp_ifndef "
     "identifier (pp_text pp_text_line)) (stmts (expr_stmt identifier) (if identifier (stmts "
     "(compound (stmts (expr_stmt identifier)))) none)) none none (pp_endif (pp_text "
     "pp_text_line))) (compound (stmts (expr_stmt identifier)))))) identifier)))) (fndef "
     "(declaration_specifiers typespec) (func_dcltr identifier (parmlist) none none) none "
     "(compound (stmts)))))"},
    // A branch that ends with an if's condition, whose statement follows the conditional
    // (SQLite's tokenizer): the function ends at its own brace.
    {"void f() {\n#ifndef Q\n  if (!d(z))\n#endif\n  { t; }\n}\nvoid g() {}",
     "(program (extdefs (fndef (declaration_specifiers typespec) (func_dcltr identifier "
     "(parmlist) none none) none (compound (stmts (pp_conditional (pp_ifndef identifier "
     "(pp_text pp_text_line)) (stmts (if (not (call identifier (exprlist identifier))) "
     "(stmts) none)) none none (pp_endif (pp_text pp_text_line))) (compound (stmts (expr_stmt "
     "identifier)))))) (fndef (declaration_specifiers typespec) (func_dcltr identifier "
     "(parmlist) none none) none (compound (stmts)))))"},
    // A branch whose last if has no else keeps its plain reading.
    {"void f() {\n#ifdef Q\n  x;\n  if (a) b;\n#endif\n  e;\n}",
     "(program (extdefs (fndef (declaration_specifiers typespec) (func_dcltr identifier (parmlist) "
     "none none) none (compound (stmts (pp_conditional (pp_ifdef identifier (pp_text "
     "pp_text_line)) (stmts (expr_stmt identifier) (if identifier (stmts (expr_stmt identifier)) "
     "none)) none none (pp_endif (pp_text pp_text_line))) (expr_stmt identifier))))))"},
    {"void f() {\n#ifdef Q\n  if (a) b; else if (c) d; else\n#endif\n  e;\n}",
     "(program (extdefs (fndef (declaration_specifiers typespec) (func_dcltr identifier (parmlist) "
     "none none) none (compound (stmts (pp_conditional (pp_ifdef identifier (pp_text "
     "pp_text_line)) (stmts (if identifier (stmts (expr_stmt identifier)) (stmts (if identifier "
     "(stmts (expr_stmt identifier)) none)))) none none (pp_endif (pp_text pp_text_line))) "
     "(expr_stmt identifier))))))"},
    // Parameter declarations after a function declarator.
    {"char *f(a, b) char *a; int b; { return a; }",
     "(program (extdefs (fndef (declaration_specifiers typespec) (ptr_dcltr none (func_dcltr "
     "identifier (identifiers identifier identifier) none none)) (kr_arglist (decl "
     "(declaration_specifiers typespec) (initdecls (dcltr_noinit (ptr_dcltr none identifier)))) "
     "(decl (declaration_specifiers typespec) (initdecls (dcltr_noinit identifier)))) (compound "
     "(stmts (return identifier))))))"},
    {"[COMMENT]", "meta"},
    {"[EXPR] x", "identifier"},
};

class CParseTrees : public ::testing::TestWithParam<TreeCase> {};

// An empty source still gives "(program (extdefs))", whereas a source that starts with a marker
// such as [EXPR] gives the bare construct without a program around it.
TEST_P(CParseTrees, GivesTheTree) {
  // ParseSexp destroys the tree but leaves Errors() as the parse filled it, so the next line can
  // still check that nothing was reported.
  EXPECT_EQ(ParseSexp(GetParam().source), GetParam().tree) << GetParam().source;
  EXPECT_TRUE(Errors().empty()) << GetParam().source;
}
// Every row becomes a test of its own, so one wrong tree does not hide the others.
INSTANTIATE_TEST_SUITE_P(Table, CParseTrees, ::testing::ValuesIn(kTrees));

bool HasError(VTP_TreeP t) {
  if (!t) return false;
  // This must come before the atom check: an error node has no children and prints as a bare
  // errortree, so the atom exit would answer false for it.
  if (VTP_TreeOperator(t) == C_1_op_errortree) return true;
  if (VTP_OperatorIsAtom(VTP_TreeOperator(t))) return false;
  for (int i = 0; i < VTP_TreeLength(t); ++i)
    if (HasError(VTP_TreeDown(t, i))) return true;
  return false;
}

TEST(CParseErrors, DefaultHandlerPrintsOneLineAndTheTreeHoldsAnErrorNode) {
  // ParseText cannot be used here, as it would install the collecting handler. The set-up it does
  // is therefore repeated by hand.
  InitOnce();
  C_SetCurrentConf(C_PredefConfs[1]);
  C_SetErrorHandler(nullptr);  // back to the default handler
  // Capturing starts before the parse, because the handler prints while the parser runs.
  testing::internal::CaptureStderr();
  CIO_InputP in = StringInput_Create("int f( {");
  VTP_TreeP t = C_Parse(in, nullptr);
  CIO_InputDestroy(in);
  const std::string err = testing::internal::GetCapturedStderr();
  // Columns count from 0: in "int f( {" the brace that cannot follow the parenthesis is at 7.
  EXPECT_EQ(err, "Syntax error at line 1, col 7\n");
  EXPECT_EQ(parser_NbrError, 1);
  // A syntax error does not cost the caller the tree. One is still returned, with the error node
  // in it, and has to be destroyed as usual.
  EXPECT_TRUE(HasError(t));
  VTP_TreeDestroy(t);
}

TEST(CParseErrors, AnErrorInsideParenthesesIsAbsorbedThere) {
  VTP_TreeP t = ParseText("int g() { return (1 +); return 0; }");
  // An assertion rather than an expectation, since the lines below read the first element.
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_EQ(Errors()[0].line, 1);
  // Counted from 0, the opening parenthesis is at 17, the 1 at 18, the plus at 20 and the closing
  // one at 21, where an operand was due.
  EXPECT_EQ(Errors()[0].column, 21);  // the ")"
  const std::string s = Sexp(t);
  // The error node replaces only the inside of the parentheses. The return around it survives, and
  // the next check finds the second return with its integer.
  EXPECT_NE(s.find("(return (parenth_expr errortree))"), std::string::npos) << s;
  EXPECT_NE(s.find("(return integer)"), std::string::npos) << s;
  VTP_TreeDestroy(t);
}

TEST(CParseErrors, ParsingGoesOnAfterABrokenDeclaration) {
  VTP_TreeP t = ParseText("int a = ;\nint b;\n");
  // One mistake must give one report: recovery may not stumble again over the rest of the line or
  // over the next declaration.
  EXPECT_EQ(Errors().size(), 1u);
  const std::string s = Sexp(t);
  EXPECT_TRUE(HasError(t)) << s;
  // The declaration of b on the second line has to come out whole, with its specifiers and its
  // declarator.
  EXPECT_NE(
      s.find("(extdecl (declaration_specifiers typespec) (initdecls (dcltr_noinit identifier)))"),
      std::string::npos)
      << s;
  VTP_TreeDestroy(t);
}

TEST(CParseErrors, AStrayTokenBetweenExternalDeclarationsIsRecovered) {
  // The list state after a definition has not opened the next element's context yet: the
  // recovery must open it instead of giving up the whole text.
  const std::string s = ParseSexp("int f() { } ) int y;");
  // The stray parenthesis becomes an errortree element of the list, between the function and the
  // declaration of y, and both neighbours keep their full trees.
  EXPECT_EQ(s,
            "(program (extdefs (fndef (declaration_specifiers typespec) (func_dcltr identifier "
            "(parmlist) none none) "
            "none (compound (stmts))) errortree (extdecl (declaration_specifiers typespec) "
            "(initdecls (dcltr_noinit "
            "identifier)))))");
  EXPECT_EQ(Errors().size(), 1u);
}

// Columns count from 0. In "int a; int x y; int b;" the second declaration starts at 7, x is at
// 11, and the error is reported at 13, on the y that cannot follow it.
struct RecoveryCase {
  const char* source;
  const char* tree;
  int column;  // of the one error reported, on line 1
};

// The error tree takes the place of the innermost recoverable construct around the error and
// nothing more: the declarations and statements around it keep their trees.
const RecoveryCase kRecoveries[] = {
    // One bad external declaration: not the start of a function's parameter declarations.
    {"int a; int x y; int b;",
     "(program (extdefs (extdecl (declaration_specifiers typespec) (initdecls (dcltr_noinit "
     "identifier))) errortree (extdecl (declaration_specifiers typespec) (initdecls (dcltr_noinit "
     "identifier)))))",
     13},
    {"int a; int *x y z; int b;",
     "(program (extdefs (extdecl (declaration_specifiers typespec) (initdecls (dcltr_noinit "
     "identifier))) errortree (extdecl (declaration_specifiers typespec) (initdecls (dcltr_noinit "
     "identifier)))))",
     14},
    // The same when the declaration starts with a name, read in a trial first.
    {"foo x y; bar z; int w;",
     "(program (extdefs errortree (extdecl (declaration_specifiers identifier) (initdecls "
     "(dcltr_noinit identifier))) (extdecl (declaration_specifiers typespec) (initdecls "
     "(dcltr_noinit identifier)))))",
     4},
    // One bad declaration among statements.
    {"void f() { int a; int x y; int b; }",
     "(program (extdefs (fndef (declaration_specifiers typespec) (func_dcltr identifier (parmlist) "
     "none none) none (compound (stmts (decl (declaration_specifiers typespec) (initdecls "
     "(dcltr_noinit identifier))) errortree (decl (declaration_specifiers typespec) (initdecls "
     "(dcltr_noinit identifier))))))))",
     24},
    // Inside an expression list: the element after a comma, or the whole list.
    {"int f() { return g(1, 2 +); }",
     "(program (extdefs (fndef (declaration_specifiers typespec) (func_dcltr identifier (parmlist) "
     "none none) none (compound (stmts (return (call identifier (exprlist integer "
     "errortree))))))))",
     25},
    {"int f() { return g(1 +, 2); }",
     "(program (extdefs (fndef (declaration_specifiers typespec) (func_dcltr identifier (parmlist) "
     "none none) none (compound (stmts (return (call identifier errortree)))))))",
     22},
    // Inside a type name in parentheses: the parenthesized part, and the text goes on.
    {"int n = sizeof(int [); int k;",
     "(program (extdefs (extdecl (declaration_specifiers typespec) (initdecls (dcltr_affinit "
     "identifier (sizeof (parenth_expr errortree))))) (extdecl (declaration_specifiers typespec) "
     "(initdecls (dcltr_noinit identifier)))))",
     20},
    {"int f() { return (int [)x; }",
     "(program (extdefs (fndef (declaration_specifiers typespec) (func_dcltr identifier (parmlist) "
     "none none) none (compound (stmts (return (cast errortree identifier)))))))",
     23},
};

class CParseRecovery : public ::testing::TestWithParam<RecoveryCase> {};

TEST_P(CParseRecovery, SpoilsOnlyTheBrokenConstruct) {
  // Comparing the whole tree, and not just looking for an errortree, shows that the recovery
  // swallowed nothing around the error.
  EXPECT_EQ(ParseSexp(GetParam().source), GetParam().tree) << GetParam().source;
  // Stops the test when the count is wrong, because the next lines read the first error. A second
  // entry would mean that the parser reported the same mistake again after recovering.
  ASSERT_EQ(Errors().size(), 1u) << GetParam().source;
  EXPECT_EQ(Errors()[0].line, 1);
  EXPECT_EQ(Errors()[0].column, GetParam().column) << GetParam().source;
}
INSTANTIATE_TEST_SUITE_P(Table, CParseRecovery, ::testing::ValuesIn(kRecoveries));

TEST(CParseTrace, YydebugPrintsTheDriversSteps) {
  // The variable is read when a parse starts, so it has to be set before ParseSexp is called.
  setenv("YYDEBUG", "1", 1);
  testing::internal::CaptureStdout();
  std::string tree = ParseSexp("foo bar;");
  const std::string out = testing::internal::GetCapturedStdout();
  setenv("YYDEBUG", "x", 1);  // not a digit: the level stays as it was
  unsetenv("YYDEBUG");
  // The source starts with a plain identifier, so the parser cannot tell at once what it is
  // reading. That is why the trace shows a trial parse, its success and the return to the saved
  // state before the real reductions.
  EXPECT_NE(out.find("yydebug: state 0, reading 291 (IDENT)\n"), std::string::npos);
  EXPECT_NE(out.find(", starting trial parse\n"), std::string::npos);
  EXPECT_NE(out.find("yydebug: trial successful, backtracking to state"), std::string::npos);
  EXPECT_NE(out.find("reducing by rule"), std::string::npos);
  // Trace level 0 again: nothing printed.
  setenv("YYDEBUG", "0", 1);
  // This parse does two jobs: it shows that level 0 prints nothing, and it makes the engine take
  // that level. Unsetting the variable alone would leave tracing on for the tests that follow.
  testing::internal::CaptureStdout();
  ParseSexp("int x;");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  unsetenv("YYDEBUG");
}

// 5000 open parentheses are pending when the 1 is read, so the parser must hold that many
// unfinished levels at once. HasError then recurses through the same nesting.
TEST(CParseDepth, DeepNestingGrowsTheStacks) {
  std::string src = "int x = ";
  for (int i = 0; i < 5000; ++i) src += "(";
  src += "1";
  for (int i = 0; i < 5000; ++i) src += ")";
  src += ";";
  VTP_TreeP t = ParseText(src);
  EXPECT_TRUE(Errors().empty());
  EXPECT_FALSE(HasError(t));
  VTP_TreeDestroy(t);
}

TEST(CParseRealCode, ExamplesParseWithoutSyntaxError) {
  // Taken from the source directory fixed at build time, so the test does not depend on where it
  // is started.
  const fs::path dir = fs::path(MRV_SOURCE_DIR) / "examples";
  int files = 0;
  for (const auto& e : fs::directory_iterator(dir)) {
    const auto ext = e.path().extension();
    // Only files directly in this directory are looked at, and only C sources and headers among
    // them.
    if (ext != ".c" && ext != ".h") continue;
    // Parsed with the GNU dialect instead of the ANSI C one that ParseText selects.
    ParseFile(e.path().string(), GnuConf());
    EXPECT_TRUE(Errors().empty()) << e.path() << " line "
                                  << (Errors().empty() ? 0 : Errors()[0].line);
    // The bounds on backtracking and on error reductions are for runaway input only.
    EXPECT_EQ(C_ParserEngine().Bounds().trialBudget, 0) << e.path();
    // The check is made after each file, so a failure names the file that hit the bound.
    EXPECT_EQ(C_ParserEngine().Bounds().errorReductions, 0) << e.path();
    ++files;
  }
  // An empty directory, or one without C files, would otherwise pass without a single parse.
  EXPECT_GT(files, 0);
}

// The SQLite amalgamation (scripts/fetch-sqlite.sh keeps it in the user's cache), preprocessed by
// the C compiler into a scratch directory that goes when the program ends.
std::string PreprocessedSqlite() {
  // Static, so the directory lives until the program ends and the path handed out stays valid for
  // both tests that use it.
  static mrv::test::ScratchDir work("cparse_sqlite");
  // Only a success is remembered. After a failure it stays empty, and the next caller runs the
  // script again.
  static std::string cached;
  if (!cached.empty()) return cached;
  plat::SpawnOptions o;
  // The script prints the path of the source on its standard output, which is caught in a file and
  // read back below.
  o.stdoutFile = work / "sqlite.path";
  o.stderrFile = work / "fetch.err";
  if (!plat::RunProcess({"bash", std::string(MRV_SOURCE_DIR) + "/scripts/fetch-sqlite.sh"}, o).Ok())
    return "";
  // The path comes with a line end, which has to go before it can be passed to the compiler as an
  // argument.
  std::string src = mrv::test::ReadFile(work / "sqlite.path");
  while (!src.empty() && src.back() == '\n') src.pop_back();
  // Fresh options, so that the compiler does not inherit the redirection into sqlite.path.
  o = plat::SpawnOptions();
  o.stderrFile = work / "cc.err";
  const std::string out = work / "sqlite3.i";
  // -E stops after preprocessing and -P leaves out the line markers, so an error position reported
  // later refers to a line of sqlite3.i and not of the original source.
  if (!plat::RunProcess({"cc", "-E", "-P", "-o", out, src}, o).Ok()) return "";
  cached = out;
  return cached;
}

TEST(CParseRealCode, PreprocessedSqliteParsesWithoutSyntaxError) {
  const std::string file = PreprocessedSqlite();
  // An empty path means that the script or the compiler failed. That says nothing about the
  // parser, so the test is skipped rather than failed.
  if (file.empty()) GTEST_SKIP() << "the SQLite amalgamation cannot be had";
  ParseFile(file, GnuConf());
  // The message is only built when the expectation fails, and then there is at least one error, so
  // reading the first element is in order.
  EXPECT_TRUE(Errors().empty()) << "first error at line " << Errors()[0].line << ", col "
                                << Errors()[0].column;
  // Valid code of this size must get through without the parser giving up on a trial or on error
  // recovery, so both bounds have to read 0.
  EXPECT_EQ(C_ParserEngine().Bounds().trialBudget, 0);
  EXPECT_EQ(C_ParserEngine().Bounds().errorReductions, 0);
}

// Benchmark: lines of preprocessed SQLite parsed per second (printed; no bound under sanitizers).
TEST(CParseBench, PreprocessedSqlite) {
  // Uses the file that the previous test may already have made. Run alone, this test fetches and
  // preprocesses it first, outside the timed part.
  const std::string file = PreprocessedSqlite();
  if (file.empty()) GTEST_SKIP() << "the SQLite amalgamation cannot be had";
  std::ifstream in(file);
  long lines = 0;
  // Counts the lines of the preprocessed file, which is the text the parser reads, not those of
  // the original source.
  for (std::string l; std::getline(in, l);) ++lines;
  ParseFile(file, GnuConf());  // warm-up
  // The clock starts after the warm-up, so the first parse is not measured.
  const auto t0 = std::chrono::steady_clock::now();
  const int rounds = 3;
  for (int i = 0; i < rounds; ++i) ParseFile(file, GnuConf());
  const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  // The rate covers all rounds: 200000 lines parsed 3 times in 2 s would print 300000 lines/s. The
  // division is done in floating point because secs is a double.
  std::printf("C parser: %ld lines x %d rounds in %.2f s: %.0f lines/s\n", lines, rounds, secs,
              lines * rounds / secs);
  // ParseFile clears the errors each time, so this looks at the last round only.
  EXPECT_TRUE(Errors().empty());
}

}  // namespace
