// The ZIROR compiler: definition checks with their reports, the formalism it builds, the grammar
// and scanner fragment it writes, and the formalism code.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include <treekit/rarodc.h>
#include <treekit/vtp_ast.h>
#include <treekit/ziror.h>

#include "../../tests/vtp_ast_compare.h"
#include "mrv_test/support.h"
#include "ziror_test_util.h"

namespace {

// The owner of a parsed description.
struct Tree {
  // The tree is destroyed exactly once, when the owner goes out of scope, including when an ASSERT
  // returns early from the test. It has to outlive any call that is handed the raw pointer.
  VTP_TreeP tree;
  explicit Tree(VTP_TreeP t) : tree(t) {}
  ~Tree() { VTP_TreeDestroy(tree); }
  // Copying is ruled out because two owners of one pointer would each destroy it.
  Tree(const Tree&) = delete;
  Tree& operator=(const Tree&) = delete;
  // The implicit conversion lets an owner be passed straight to the RarodC_ functions, which take
  // the raw pointer; ownership stays here.
  operator VTP_TreeP() const { return tree; }
};

// A language definition of one rules zone, one abstract syntax zone and optional frames.
std::string Language(const std::string& rules, const std::string& abs,
                     const std::string& frames = "", const std::string& head = "") {
  std::string text =
      "definition of L version 1 is\n" + head + "  rules\n" + rules + "  abstract syntax\n" + abs;
  // Without frames the keyword is left out too, so the default text has no empty frames zone.
  if (!frames.empty()) text += "  frames\n" + frames;
  return text + "end definition\n";
}

const char* const kAbs =
    "    leaf -> implemented as void ;\n"
    "    pair -> S S ;\n"
    "    S := leaf pair ;\n";

// After a run that raised nothing, report is empty and formalism is set. After a failure,
// formalism may still be set, if the exception came later than the syntax step.
struct Outcome {
  bool ok = false;
  std::string report;                  // of EX_RAROD_C
  VTP_FormalismP formalism = nullptr;  // made, and forgotten again
};

// Runs the compiler over a description the way zirorc does, writing under base. The formalism
// made is forgotten again, so that cases do not see each other's.
Outcome Compile(const std::string& text, const std::string& base, const char* dll = nullptr) {
  // Syntax errors in the description are collected here and fail the test by themselves; they are
  // kept apart from report, which holds what the compiler raises.
  std::vector<std::string> errors;
  Tree tree(ziror_test::ParseTree(text, &errors));
  EXPECT_TRUE(errors.empty()) << text;
  Outcome out;
  VTP_FormalismP made = nullptr;
  // Exception_Protect runs the first function and, if something is raised in it, the second; its
  // result tells the two outcomes apart. The four compiler steps build on each other, so the first
  // one that raises ends the run.
  out.ok = Exception_Protect(
      [&] {
        // An extension of an existing language is loaded, a full definition is created. No
        // description path is passed for the extension, so one compiled through here ends in the
        // NEED_AST report.
        VTP_FormalismP f = RarodC_DefinitionType(tree) == 1
                               ? RarodC_LoadSyntax(tree, nullptr)
                               : RarodC_CreateSyntax(tree, base.c_str());
        // Copied out at once, because f is lost when a later step raises and the formalism would
        // then stay registered for the following cases.
        made = f;
        RarodC_SearchAxiom(tree, f);
        RarodC_CreateParser(tree, f, base.c_str());
        ASTC_CreateCode(f, base.c_str(), dll);
      },
      [&] {
        // The value is read as text for EX_RAROD_C alone. For another exception its type is not
        // known here, so the name is reported instead, as in "exception EX_VTP_FILE".
        out.report = _Exception_Raised(&EX_RAROD_C)
                         ? static_cast<const char*>(_exception_Value)
                         : std::string("exception ") + _exception_Raised->name;
      });
  // Dropping takes the formalism out of the lookup by name and version. Callers still read it
  // through Outcome::formalism afterwards, so they count on the pointer staying usable.
  if (made != nullptr) VTP_FormalismDrop(made);
  out.formalism = made;
  return out;
}

// The text between the first line starting with from and the next line starting with to.
std::string Between(const std::string& text, const std::string& from, const std::string& to) {
  size_t a = text.find(from);
  // A missing start gives a marker text instead of an empty one, so the failed comparison shows
  // what was looked for.
  if (a == std::string::npos) return "<" + from + " missing>";
  // The newline in the search ties the end to the start of a line. It is kept in the result, hence
  // the b + 1 below, while the end text itself is left out. With no end found the result runs to
  // the end of the text.
  size_t b = text.find("\n" + to, a);
  return text.substr(a, b == std::string::npos ? std::string::npos : b + 1 - a);
}

TEST(ZirorCompile, ErrorsReportTheirCodeTheirNameAndWhere) {
  struct Case {
    const char* name;
    std::string text;
    const char* message;
    int line;  // of the node reported, 0 when the report has no position line
  };
  const std::string ok = "    s := 'do' ; :leaf ;\n";
  const Case cases[] = {
      {"phylum EVERY redeclared", Language(ok, std::string(kAbs) + "    EVERY := leaf ;\n"),
       "PH_REDEF EVERY\n", 8},
      {"child phylum missing", Language(ok, std::string(kAbs) + "    bad -> S T ;\n"),
       "PH_UNDEF T\n", 8},
      {"phylum member missing", Language(ok, std::string(kAbs) + "    T := leaf nothing ;\n"),
       "OP_UNDEF nothing\n", 8},
      {"action operator missing", Language("    s := 'do' ; :nothing ;\n", kAbs),
       "OP_UNDEF nothing\n", 3},
      {"built-in operator redeclared",
       Language(ok, std::string(kAbs) + "    meta -> implemented as string ;\n"), "OP_REDEF meta\n",
       8},
      {"inclusion cycle",
       Language(ok, std::string(kAbs) + "    A := leaf B ;\n    B := pair A ;\n"),
       "PH_CIRCULAR A\n", 8},
      {"unknown frame control",
       Language(ok, kAbs, "    note -> implemented as string ; controls copy often ;\n"),
       "CT_UNDEF often\n", 9},
      {"frame declared twice",
       Language(ok, kAbs,
                "    note -> implemented as string ; controls copy ;\n"
                "    note -> implemented as string ; controls copy ;\n"),
       "FR_REDEF note\n", 10},
      {"variable used twice", Language("    s := s 'do' s ; :pair<s, s> ;\n", kAbs),
       "VAR_REUSED s\n", 3},
      {"occurrence missing", Language("    s := s 'do' s ; :pair<s, s.2> ;\n", kAbs),
       "VAR_UNDEF s\n", 3},
      {"generic missing",
       Language("    s := 'do' ; :name[%ID] ;\n",
                std::string(kAbs) + "    name -> implemented as string ;\n"),
       "VAR_UNDEF ID\n", 3},
      {"recover of an unused non-terminal", Language(ok + "    recover nope ;\n", kAbs),
       "RU_UNDEF nope\n", 4},
      {"recover end token unused", Language(ok + "    recover s ';' ;\n", kAbs), "RU_UNDEF ;\n", 4},
      {"wrong child count", Language("    s := s 'do' ; :pair<s> ;\n", kAbs), "OP_ARITY pair\n", 3},
      {"singop of a string atom",
       Language("    s := 'do' ; :name ;\n",
                std::string(kAbs) + "    name -> implemented as string ;\n"),
       "OP_ARITY name\n", 3},
  };
  mrv::test::ScratchDir dir;
  // The whole report has to match: one position line and one message line. Just the starting line
  // number is captured for comparison; columns and the end position may change freely.
  const std::regex position(
      R"(Error from line (\d+), col \d+, pos \d+ to line \d+, col \d+, pos \d+\n(.*\n))");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Outcome out = Compile(c.text, dir / "out");
    ASSERT_FALSE(out.ok);
    // The match results point into out.report, so that string must stay alive and unchanged while
    // m is read.
    std::smatch m;
    ASSERT_TRUE(std::regex_match(out.report, m, position)) << out.report;
    EXPECT_EQ(m[2].str(), c.message);
    EXPECT_EQ(std::stoi(m[1].str()), c.line);
    // Nothing half-done: no output but the description a passed check saved, and no formalism
    // left to be found.
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
      // Some mistakes are found before the description is saved and some after it, so out.ast may
      // or may not be there. Any other file, such as a grammar, fails the case.
      EXPECT_EQ(entry.path().filename(), "out.ast");
      // The directory serves every case in the loop, so it is emptied here; a file left by one
      // case would otherwise be blamed on the next.
      std::filesystem::remove(entry.path());
    }
    // Every case uses the name L and version 1, so a formalism that stayed registered would also
    // be in the way of the next case.
    EXPECT_EQ(VTP_FormalismFind("L", 1), nullptr);
  }
}

TEST(ZirorCompile, RootsAreToldApartAndCheckedByEachEntry) {
  Tree language(ziror_test::ParseTree(Language("    s := 'do' ; :leaf ;\n", kAbs), nullptr));
  Tree extension(ziror_test::ParseTree(
      "rules definition of L version 1 is rules s := 'do' ; :leaf ; end definition", nullptr));
  EXPECT_EQ(RarodC_DefinitionType(language), 0);
  EXPECT_EQ(RarodC_DefinitionType(extension), 1);

  mrv::test::ScratchDir dir;
  // Returns the text of the exception, or an empty string when the body raises nothing. It reads
  // the value as text without asking which exception it was, so it suits bodies that raise the
  // compiler's own.
  auto report = [](auto&& body) {
    std::string text;
    Exception_Protect(body, [&] { text = static_cast<const char*>(_exception_Value); });
    return text;
  };
  const std::string base = dir / "x";
  const std::string bad = report([&] { RarodC_CreateSyntax(extension, base.c_str()); });
  EXPECT_EQ(bad.rfind("Error from line 1, col 0, pos 0 to line 1, col ", 0), 0u) << bad;
  EXPECT_EQ(bad.substr(bad.find('\n') + 1), "BAD_ROOT\n");
  // "Error from " is 11 characters long; this checks that the report has a position, not which
  // one.
  EXPECT_EQ(report([&] { RarodC_LoadSyntax(language, base.c_str()); }).substr(0, 11),
            "Error from ");
  // This report is compared whole: a missing description path is told without a position line.
  EXPECT_EQ(report([&] { RarodC_LoadSyntax(extension, nullptr); }), "NEED_AST\n");
}

TEST(ZirorCompile, ExtensionLoadsTheFormalismItExtends) {
  mrv::test::ScratchDir dir;
  const std::string lang = dir / "lang";
  // This run is needed for the lang.ast it writes. Its formalism is dropped again, so the cases
  // below depend on that file.
  ASSERT_TRUE(Compile(Language("    s := 'do' ; :leaf ;\n", kAbs), lang).ok);
  struct Case {
    const char* text;
    const char* report;  // second line; "" when the load succeeds
  };
  // The first case loads well and fails later, in the rules: one s on the right side leaves no
  // s.1. The next two ask for a version and a name other than those in the file. The last one must
  // go through.
  const Case cases[] = {
      {"rules definition of L version 1 is rules s := 'if' s ; :pair<s, s.1> ; end definition",
       "VAR_UNDEF s\n"},
      {"rules definition of L version 2 is rules s := 'if' ; :leaf ; end definition",
       "BAD_FORM L\n"},
      {"rules definition of M version 1 is rules s := 'if' ; :leaf ; end definition",
       "BAD_FORM M\n"},
      {"rules definition of L version 1 is rules s := 'if' ; :leaf ; end definition", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Tree tree(ziror_test::ParseTree(c.text, nullptr));
    const std::string ast = lang + ".ast";
    const std::string base = dir / "ext";
    std::string report;
    VTP_FormalismP f = nullptr;
    Exception_Protect(
        [&] {
          f = RarodC_LoadSyntax(tree, ast.c_str());
          RarodC_SearchAxiom(tree, f);
          RarodC_CreateParser(tree, f, base.c_str());
        },
        [&] { report = static_cast<const char*>(_exception_Value); });
    // f is set when the load worked, even if a later step raised. It must be dropped before the
    // next case loads L version 1 again.
    if (f != nullptr) VTP_FormalismDrop(f);
    if (*c.report == 0) {
      EXPECT_EQ(report, "");
      // Symbols of non-terminals carry a number before the name and keywords start with K_, so the
      // rule for s with 'if' becomes "N0_s : K_if".
      EXPECT_NE(mrv::test::ReadFile(base + ".y").find("N0_s : K_if\n"), std::string::npos);
    } else {
      // Skips the position line. If the report has no newline, find gives npos, npos + 1 wraps to
      // 0, and the whole report is compared.
      EXPECT_EQ(report.substr(report.find('\n') + 1), c.report);
    }
  }
  Tree tree(ziror_test::ParseTree(
      "rules definition of L version 1 is rules s := 'if' ; :leaf ; end definition", nullptr));
  // The compiler writes descriptions headed "(AST 1)". This header makes the file unreadable as
  // one, which is reported as NO_FORM, while a readable file for another language gives BAD_FORM.
  const std::string bad = dir.Write("bad.ast", "(AST 2)\n");
  std::string report;
  ::testing::internal::CaptureStderr();
  Exception_Protect([&] { RarodC_LoadSyntax(tree, bad.c_str()); },
                    [&] { report = static_cast<const char*>(_exception_Value); });
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(report.substr(report.find('\n') + 1), "NO_FORM L\n");
}

TEST(ZirorCompile, FormalismHasTheBuiltInsThenTheDeclarationsInOrder) {
  mrv::test::ScratchDir dir;
  // The declarations refer to names that come later, B before C and the operators after the
  // phylums that list them, so the compiler cannot resolve names in one pass over the text.
  const std::string abs =
      "    VOID := leaf ;\n"
      "    A := B pair ;\n"
      "    B := C ;\n"
      "    C := leaf ;\n"
      "    leaf -> implemented as void ;\n"
      "    pair -> C A ;\n"
      "    many -> A * ;\n"
      "    num -> implemented as NUMBER ;\n"
      "    A := leaf ;\n";
  // A phylum declared twice is caught first: the last line is only there for that case.
  Outcome twice = Compile(Language("    s := 'do' ; :leaf ;\n", abs), dir / "x");
  EXPECT_NE(twice.report.find("PH_REDEF A\n"), std::string::npos);

  // Cuts off the second declaration of A, which is the last line; the rest is a correct
  // definition.
  std::string good = abs.substr(0, abs.rfind("    A := leaf ;\n"));
  ASSERT_TRUE(Compile(Language("    s := 'do' ; :leaf ;\n", good,
                               "    note -> implemented as string ; controls copy equal ;\n"
                               "    all -> implemented as tree ; controls save equal copy ;\n"),
                      dir / "f")
                  .ok);
  // A starts as "B pair" and B as "C". C gives leaf to B, then B gives leaf to A, so A becomes
  // "pair leaf". A and C, which occur as children of operators, also carry meta and edited_text; B
  // and VOID do not. In the frames, "copy equal" is 5 and adding save makes 7, so save counts 2.
  EXPECT_EQ(mrv::test::ReadFile(dir / "f.ast"),
            "(AST 1)\n(FORMALISM L 1)\n(OPERATORS\n"
            " (meta 0 string)\n (errortree 0 string)\n (edited_text 0 string)\n"
            " (comment 0 string)\n (comment_s * COMMENT)\n (leaf 0 void)\n (pair 2 C A)\n"
            " (many * A)\n (num 0 NUMBER)\n)\n(PHYLUMS\n"
            " (COMMENT comment meta edited_text)\n"
            " (EVERY meta errortree edited_text comment comment_s leaf pair many num)\n"
            // VOID stays as declared; C is merged into B before B into A.
            " (VOID leaf)\n (A pair leaf meta edited_text)\n (B leaf)\n"
            " (C leaf meta edited_text)\n (NOEDIT)\n"
            " (TOPOP meta errortree edited_text comment comment_s leaf pair many num)\n)\n"
            "(FRAMES\n (note string 5)\n (all tree 7)\n)\n");
  // The type name NUMBER comes from the declaration of num; it must be known to the kit once the
  // description is compiled.
  EXPECT_NE(VTP_AtomTypeByName("NUMBER"), nullptr);
}

TEST(ZirorCompile, EdgesOfTheDefinition) {
  mrv::test::ScratchDir dir;
  // A name that is both an operator and a phylum makes its phylum get the operator.
  ASSERT_TRUE(Compile(Language("    s := 'do' ; :leaf ;\n",
                               "    leaf -> implemented as void ;\n"
                               "    leaf := leaf ;\n"
                               "    P := leaf ;\n"),
                      dir / "both")
                  .ok);
  EXPECT_NE(mrv::test::ReadFile(dir / "both.ast").find(" (leaf leaf)\n (P leaf)\n"),
            std::string::npos);

  // Without rules there is no axiom.
  Tree noRules(ziror_test::ParseTree(
      "definition of N version 1 is abstract syntax leaf -> implemented as void ; end definition",
      nullptr));
  VTP_FormalismP f = RarodC_CreateSyntax(noRules, (dir / "norules").c_str());
  // A null axiom is the regular answer here and raises nothing.
  EXPECT_EQ(RarodC_SearchAxiom(noRules, f), nullptr);
  VTP_FormalismDrop(f);

  // A recover-as target that is no non-terminal is only warned about.
  Tree warned(ziror_test::ParseTree(
      Language("    s := 'do' ; :leaf ;\n    recover s as t ;\n", kAbs), nullptr));
  const std::string base = dir / "warned";
  ::testing::internal::CaptureStderr();
  const bool ok = Exception_Protect(
      [&] {
        f = RarodC_CreateSyntax(warned, base.c_str());
        RarodC_SearchAxiom(warned, f);
        RarodC_CreateParser(warned, f, base.c_str());
      },
      [] {});
  // The comparison is with everything written to the error stream, so an additional message fails
  // the test as well.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Unable to recover s as : t\n");
  EXPECT_TRUE(ok);
  VTP_FormalismDrop(f);
  // Although t is unknown, s still gets the entry rule of the "recover as" form, so rules that use
  // s through EN0_s have a definition to refer to.
  EXPECT_NE(mrv::test::ReadFile(base + ".y").find("EN0_s : N0_s RarodPushContext"),
            std::string::npos);
}

TEST(ZirorCompile, ExtensionOfAFormalismWithoutMetaStopsAtTheCommentRule) {
  mrv::test::ScratchDir dir;
  // A hand-written description with one operator and no built-ins. It is readable and loads; the
  // failure comes when the comment rule needs the operator meta.
  const std::string ast = dir.Write(
      "bare.ast",
      "(AST 1)\n(FORMALISM B 1)\n(OPERATORS\n (leaf 0 void)\n)\n(PHYLUMS\n)\n(FRAMES\n)\n");
  Tree tree(ziror_test::ParseTree(
      "rules definition of B version 1 is rules s := 'if' ; :leaf ; end definition", nullptr));
  std::string report;
  VTP_FormalismP f = nullptr;
  Exception_Protect(
      [&] {
        f = RarodC_LoadSyntax(tree, ast.c_str());
        RarodC_SearchAxiom(tree, f);
        RarodC_CreateParser(tree, f, (dir / "bare").c_str());
      },
      [&] { report = static_cast<const char*>(_exception_Value); });
  if (f != nullptr) VTP_FormalismDrop(f);
  // The comment rule is made by the compiler: its node has no coordinates, reported as zeros.
  EXPECT_EQ(report, "Error from line 0, col 0, pos 0 to line 0, col 0, pos 0\nOP_UNDEF meta\n");
  // The failure must leave no grammar file behind that could be taken for a finished one.
  EXPECT_FALSE(std::filesystem::exists(dir / "bare.y"));
}

TEST(ZirorCompile, KeywordTablesGroupTextsByLength) {
  mrv::test::ScratchDir dir;
  ASSERT_TRUE(
      Compile(Language("    s := 'for' 'do' 'else' 'if' 'int' 'do' ; :leaf ;\n", kAbs), dir / "k")
          .ok);
  const std::string y = mrv::test::ReadFile(dir / "k.y");
  // Entry n - 1 of both tables belongs to keywords of length n. Texts of one length are joined
  // without separators, and keywdind counts the shorter keywords before them: none before "doif",
  // 2 before "forint", 4 before "else". The second 'do' adds nothing.
  EXPECT_EQ(Between(y, "static char *keywdtab", "#define"),
            "static char *keywdtab[] = {\n"
            "   \"\",\n   \"doif\",\n   \"forint\",\n   \"else\"};\n\n"
            "static int keywdind[] = {\n0,0,2,4};\n\n"
            "static int keywdmax = 4;\n\n\n");
  // The tokens follow KWRD0 in table order, so position and token number go together: "for" has 2
  // keywords before its group and is first in it, which makes it the third token after KWRD0.
  EXPECT_NE(y.find("%token KWRD0\n%token K_do /* do */\n%token K_if /* if */\n"
                   "%token K_for /* for */\n%token K_int /* int */\n%token K_else /* else */\n"),
            std::string::npos);

  ASSERT_TRUE(Compile(Language("    s := \"<=\" %ID ; :leaf ;\n", kAbs), dir / "n").ok);
  const std::string none = mrv::test::ReadFile(dir / "n.y");
  // Without keywords the tables keep one empty entry each, so the arrays are still valid C, and
  // the maximum length is 0.
  EXPECT_NE(none.find("static char *keywdtab[] = {\n   \"\"};\n\n"
                      "static int keywdind[] = {\n0};\n\n"
                      "static int keywdmax = 0;\n"),
            std::string::npos);
  // Bytes other than letters and "_" become octal digits in symbols.
  EXPECT_NE(none.find("N0_s : T_074075 ID\n"), std::string::npos);
  // A text in double quotes goes to the scanner fragment, one in single quotes to the keyword
  // table. In octal "<" is 074 and "=" is 075, hence T_074075.
  EXPECT_EQ(mrv::test::ReadFile(dir / "n2.l"), "<INITIAL>\"<=\" return(T_074075);\n\n");
}

TEST(ZirorCompile, LongKeywordGroupsContinueOnTheNextLine) {
  mrv::test::ScratchDir dir;
  std::string rule = "    s :=";
  // Each keyword is "kw" and eight equal letters, so the 26 of them have the same length and form
  // one group of 260 characters, too long for a line.
  for (char c = 'a'; c <= 'z'; ++c) rule += std::string(" '") + "kw" + std::string(8, c) + "'";
  ASSERT_TRUE(Compile(Language(rule + " ; :leaf ;\n", kAbs), dir / "k").ok);
  const std::string y = mrv::test::ReadFile(dir / "k.y");
  // Ten-character keywords: 4 + 10 * 7 fills a line, the eighth goes on after a backslash.
  const std::string line = Between(y, "   \"kwaaaaaaaa", "static int");
  // The prefix is three blanks and a quote, then come seven keywords of ten; the last 2 characters
  // are the backslash and the newline. An eighth keyword would have brought the line to 84.
  EXPECT_EQ(line.substr(0, 4 + 70 + 2),
            "   \"kwaaaaaaaakwbbbbbbbbkwcccccccckwddddddddkweeeeeeee"
            "kwffffffffkwgggggggg\\\n");
}

TEST(ZirorCompile, RuleActionsPopBuildSetCoordinatesAndPush) {
  mrv::test::ScratchDir dir;
  // A rule is written as its elements, then ";" and the action. Between them the actions cover a
  // built node, a node passed on, an atom, nested nodes with a list, an empty list, one of two
  // nodes kept, and C code.
  const std::string rules =
      "    expr := expr \"+\" expr ; :plus<expr, expr.1> ;\n"
      "    expr := expr ; expr ;\n"
      "    expr := %{ code(); }% ; :leaf ;\n"
      "    expr := 'a' expr %N 'b' list ; :pair<:num[%N], list:<expr, ..>> ;\n"
      "    list := ; :many<> ;\n"
      "    expr := expr ';' expr ; expr.1 ;\n"
      "    expr := '(' %[CBLOCK_BEGIN ]% expr %[CBLOCK_END ]% ')' ; %{ $$ = $3; }% ;\n";
  const std::string abs =
      "    leaf -> implemented as void ;\n"
      "    plus -> S S ;\n"
      "    pair -> S S ;\n"
      "    num -> implemented as string ;\n"
      "    many -> S * ;\n"
      "    S := leaf plus pair num many ;\n";
  ASSERT_TRUE(Compile(Language(rules, abs), dir / "r").ok);
  const std::string y = mrv::test::ReadFile(dir / "r.y");
  // The nodes lie on a stack with the rightmost on top, so x1 is popped before x0. NN says the
  // coordinates run from one node to another. The token given to Parser_PopUntilToken is the first
  // one in the rule, here $2, because $1 is a non-terminal.
  EXPECT_EQ(Between(y, "N0_expr : N0_expr T_053 N0_expr\n", "N0_expr : N0_expr\n"),
            "N0_expr : N0_expr T_053 N0_expr\n"
            "{\n"
            "VTP_TreeP x1 = Parser_Pop();\n"
            "VTP_TreeP x0 = Parser_Pop();\n"
            "VTP_TreeP y0 = VTP_TreeMake(L_1_op_plus);\n"
            "VTP_TreeSetChild(y0, x0, 0);\n"
            "VTP_TreeSetChild(y0, x1, 1);\n"
            "Parser_SetCoordNN(y0, x0, x1);\n"
            "Parser_PopUntilToken($2);\n"
            "Parser_Push(y0);\n"
            "}\n\n");
  // The node would be popped and pushed back unchanged, so the action is an empty statement.
  EXPECT_NE(y.find("N0_expr : N0_expr\n;\n\n"), std::string::npos);
  EXPECT_NE(y.find("N0_expr : { code(); }\n"
                   "{\n"
                   "VTP_TreeP y0 = Parser_AtomTreeCreate(L_1_op_leaf, vtp_at_void, \"\");\n"
                   "Parser_SetCoordYY(y0);\n;\n"
                   "Parser_Push(y0);\n}\n\n"),
            std::string::npos);
  // Nested nodes first; the generic is no popped variable; the unused expr is destroyed.
  EXPECT_NE(y.find("N0_expr : K_a N0_expr N K_b N1_list\n"
                   "{\n"
                   "VTP_TreeP x2 = Parser_Pop();\n"
                   "VTP_TreeP x0 = Parser_Pop();\n"
                   "VTP_TreeP y0 = Parser_AtomTreeCreate(L_1_op_num, vtp_at_string, "
                   "Parser_GetGeneric($3));\n"
                   "VTP_TreeP y1 = Parser_Pre(x2, x0);\n"
                   "VTP_TreeP y2 = VTP_TreeMake(L_1_op_pair);\n"
                   "VTP_TreeSetChild(y2, y0, 0);\n"
                   "VTP_TreeSetChild(y2, y1, 1);\n"
                   "Parser_SetCoordTN(y2, $1, x2);\n"
                   "Parser_PopUntilToken($1);\n"
                   "Parser_Push(y2);\n}\n\n"),
            std::string::npos)
      << y;
  // With no elements there is nothing to take coordinates from, hence YY. With no token either,
  // the place of Parser_PopUntilToken holds a lone ";".
  EXPECT_NE(y.find("N1_list :\n{\nVTP_TreeP y0 = VTP_TreeMake(L_1_op_many);\n"
                   "Parser_SetCoordYY(y0);\n;\nParser_Push(y0);\n}\n\n"),
            std::string::npos);
  // C code given in the rule replaces the whole generated action, pops and push included. The two
  // conflict markers take up positions, which makes the inner expr $3.
  EXPECT_NE(y.find("N0_expr : K_050 RarodConflictStart N0_expr RarodConflictEnd K_051\n"
                   "{ $$ = $3; }\n\n"),
            std::string::npos);
  // The order matters: x0 is dropped from the result but its coordinates still mark the start of
  // x1, so it may be destroyed only after Parser_SetCoordNN has read them.
  EXPECT_NE(y.find("N0_expr : N0_expr K_073 N0_expr\n{\nVTP_TreeP x1 = Parser_Pop();\n"
                   "VTP_TreeP x0 = Parser_Pop();\nParser_SetCoordNN(x1, x0, x1);\n"
                   "Parser_PopUntilToken($2);\nParser_Push(x1);\nVTP_TreeDestroy(x0);\n}\n\n"),
            std::string::npos);
  // The marker rules close the file, so the comparison is made from its end.
  const std::string markers =
      "RarodConflictStart : [ YY_CONFLICT_START(); ]"
      "RarodConflictEnd : [ YY_CONFLICT_END(); ]%%\n";
  EXPECT_EQ(y.substr(y.size() - markers.size()), markers);
  // The comment rule comes first, on the axiom.
  EXPECT_NE(y.find("%start N0_expr\n%%\nN0_expr : E_COMMENT\n{\n"
                   "VTP_TreeP y0 = Parser_AtomTreeCreate(L_1_op_meta, vtp_at_string, "
                   "\"comment\");\n"),
            std::string::npos);
}

TEST(ZirorCompile, ElementsOfTwoHundredPositionsKeepTheirNumbers) {
  mrv::test::ScratchDir dir;
  std::string rule = "    s :=";
  // The 200 keywords push the generic to position 201. A position kept in a signed byte would come
  // out as -55.
  for (int i = 0; i < 200; ++i) rule += " 'k'";
  rule += " %ID ; :num[%ID] ;\n";
  ASSERT_TRUE(
      Compile(Language(rule, std::string(kAbs) + "    num -> implemented as string ;\n"), dir / "w")
          .ok);
  const std::string y = mrv::test::ReadFile(dir / "w.y");
  EXPECT_NE(y.find("Parser_GetGeneric($201)"), std::string::npos);
  EXPECT_NE(y.find("Parser_SetCoordTT(y0, $1, $201);\n"), std::string::npos);
}

TEST(ZirorCompile, RecoveryRulesFollowTheDeclarations) {
  mrv::test::ScratchDir dir;
  const std::string rules =
      "    s := s 'do' e ; :pair<s, e> ;\n"
      "    s := e ; e ;\n"
      "    e := 'x' ; :leaf ;\n"
      "    l := s ; s ;\n"
      "    recover e ;\n"
      "    recover s 'do' ;\n"
      "    recover l as s ;\n";
  ASSERT_TRUE(Compile(Language(rules, kAbs), dir / "r").ok);
  const std::string y = mrv::test::ReadFile(dir / "r.y");
  // Inside rule bodies a non-terminal with a recover declaration is replaced by its EN form, while
  // the left side keeps its plain name.
  EXPECT_NE(y.find("N0_s : EN0_s K_do EN1_e\n"), std::string::npos);
  EXPECT_NE(y.find("N2_l : EEN2_l\n"), std::string::npos);
  EXPECT_NE(y.find("%token RarodVoidToken /* dummy token */\n"), std::string::npos);
  // The groups come in the order of the recover declarations, e, s, l, not by number. Each pushes
  // a context first; success pops it and an error calls Parser_Recover. With an end token, the
  // error rule waits for K_do; with "as", l is tried as an s through EN0_s.
  EXPECT_EQ(Between(y, "  /******** ERROR RECOVERY", "%%"),
            "  /******** ERROR RECOVERY ********/\n"
            "RarodPushContext : { Parser_PushContext(); } \n"
            "EN1_e : RarodPushContext EEN1_e\n"
            "EEN1_e : N1_e { Parser_PopContext(); }\n"
            "EEN1_e : N1_e RarodVoidToken\n"
            "EEN1_e : error RarodVoidToken\n"
            "EEN1_e : error { Parser_Recover(); }\n"
            "EN0_s : RarodPushContext EEN0_s\n"
            "EEN0_s : N0_s { Parser_PopContext(); }\n"
            "EEN0_s : error K_do { Parser_Recover(); }\n"
            "EN2_l : N2_l RarodPushContext { Parser_PopContext(); }\n"
            "EEN2_l : RarodPushContext EN0_s { Parser_PopContext(); }\n"
            "EEN2_l : RarodPushContext error RarodVoidToken\n"
            "EEN2_l : RarodPushContext error { Parser_Recover(); }\n");
}

// A formalism made directly, for the code writer's splits and control numbers.
VTP_FormalismP MadeFormalism(const char* name, int operators, int members, unsigned controls) {
  // Called here because a test that starts with this function has not used the kit before.
  VTP_Init();
  VTP_FormalismP f = VTP_FormalismMake(name, 1);
  for (int i = 0; i < operators; ++i)
    VTP_OperatorSetAtomType(VTP_OperatorMakeAtom(("op" + std::to_string(i)).c_str(), f),
                            vtp_at_string);
  VTP_PhylumP all = VTP_PhylumMake("ALL", f);
  // The second bound keeps the index inside the operators just made when more members than
  // operators are asked for.
  for (int i = 0; i < members && i < operators; ++i)
    VTP_PhylumAddOperator(all, static_cast<VTP_OperatorP>(f->operators.items[i]));
  VTP_FrameP frame = VTP_FrameMake("mark", f);
  VTP_FrameSetAtomType(frame, vtp_at_integer);
  VTP_FrameSetControls(frame, controls);
  // Dropped before it is returned, so the same name can be made again by the next case. The code
  // writer works from the pointer and needs no registered name.
  VTP_FormalismDrop(f);
  return f;
}

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  // The search goes on one character further, so overlapping matches count separately.
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(ZirorCompile, CodeWriterSplitsLongFunctionsAtHundreds) {
  struct Case {
    int operators, members;
    std::vector<int> perOperatorFunction;
    int phylumFunctions;
  };
  // The breaks come before operators number 100 and 200, counted from 1. For 250 this gives 1 to
  // 99, 100 to 199 and 200 to 250, that is 99, 100 and 51. A phylum without members still needs
  // one function.
  const Case cases[] = {
      {99, 0, {99}, 1},
      {100, 0, {99, 1}, 1},
      {250, 249, {99, 100, 51}, 3},
  };
  mrv::test::ScratchDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operators);
    VTP_FormalismP f = MadeFormalism("SPLIT", c.operators, c.members, 1);
    const std::string base = dir / ("s" + std::to_string(c.operators));
    ASSERT_EQ(ASTC_CreateCode(f, base.c_str(), nullptr), 0);
    const std::string code = mrv::test::ReadFile(base + "_f.c");
    for (size_t k = 0; k < c.perOperatorFunction.size(); ++k) {
      const std::string head = "static void InitOperators" + std::to_string(k) + "()\n{\n";
      // The body ends at the first line that starts with "}", so the operators of the next
      // function are not counted.
      std::string body = Between(code, head, "}");
      EXPECT_EQ(Count(body, "VTP_OperatorMakeAtom"), c.perOperatorFunction[k]) << k;
      // The leading newline and the closing ";" limit the count to the call; the definition has
      // "static void" before the name and no semicolon.
      EXPECT_EQ(Count(code, "\nInitOperators" + std::to_string(k) + "();\n"), 1);
      EXPECT_EQ(Count(code, "\nInitFillOperators" + std::to_string(k) + "();\n"), 1);
    }
    EXPECT_EQ(Count(code, "static void InitOperators"),
              static_cast<int>(c.perOperatorFunction.size()));
    EXPECT_EQ(Count(code, "static void InitPhylums"), c.phylumFunctions);
    EXPECT_EQ(Count(code, "static void InitFillOperators"),
              static_cast<int>(c.perOperatorFunction.size()));
  }
}

TEST(ZirorCompile, FrameControlsAreWrittenAsCReadsThem) {
  struct Case {
    unsigned bits;
    const char* written;
  };
  // A value above 7 gets a leading zero and octal digits: 13 is 1 * 8 + 5, written 015. Written as
  // 15 it would be read as fifteen. Up to 7 the two notations agree.
  const Case cases[] = {{5, "5"}, {7, "7"}, {0, "0"}, {8, "010"}, {13, "015"}};
  mrv::test::ScratchDir dir;
  for (const Case& c : cases) {
    VTP_FormalismP f = MadeFormalism("CONTROLS", 1, 1, c.bits);
    ASSERT_EQ(ASTC_CreateCode(f, (dir / "c").c_str(), nullptr), 0);
    EXPECT_NE(
        mrv::test::ReadFile(dir / "c_f.c")
            .find(std::string("VTP_FrameSetControls(CONTROLS_1_fr_mark, ") + c.written + ");\n"),
        std::string::npos)
        << c.bits;
  }
}

TEST(ZirorCompile, LibraryMacroMarksExportsAndImports) {
  mrv::test::ScratchDir dir;
  VTP_FormalismP f = MadeFormalism("LIB", 2, 2, 3);
  // The prefix is a global setting. It changes the generated symbols to LX_1_, while the formalism
  // is still looked up as "LIB".
  RarodC_SetCPrefix("LX");
  ASSERT_EQ(ASTC_CreateCode(f, (dir / "plain").c_str(), nullptr), 0);
  ASSERT_EQ(ASTC_CreateCode(f, (dir / "lib").c_str(), "LIBDLL"), 0);
  // Reset before the checks, because a prefix left set would change the symbols that other tests
  // in this process expect.
  RarodC_SetCPrefix(nullptr);
  for (const char* file : {"plain_f.c", "plain_f.h"})
    for (const char* word : {"EXPORT", "IMPORT", "FAST_H_DLL"})
      EXPECT_EQ(mrv::test::ReadFile(dir / file).find(word), std::string::npos) << file << word;
  const std::string code = mrv::test::ReadFile(dir / "lib_f.c");
  // rfind with position 0 can match at the start alone, so this tests how the file begins. The
  // macro has to be defined ahead of the includes.
  EXPECT_EQ(code.rfind("#define LIBDLL 1\n#include <stdvm.h>\n#include <vtp.h>\n\n"
                       "GLOBALDEF VTP_FormalismP LX_1_formalism;\n",
                       0),
            0u);
  EXPECT_NE(code.find("EXPORT GLOBALDEF VTP_OperatorP LX_1_op_op1;\n"), std::string::npos);
  EXPECT_NE(code.find("EXPORT void LX_1_Init()\n{\n"), std::string::npos);
  EXPECT_NE(code.find("VTP_FormalismFind(\"LIB\", 1)"), std::string::npos);
  // The header is compared whole, which also fixes what goes without IMPORT: the Init function and
  // the formalism variable.
  EXPECT_EQ(mrv::test::ReadFile(dir / "lib_f.h"),
            "#include <stdvm.h>\n#undef FAST_H_DLL\n#define FAST_H_DLL LIBDLL\n"
            "#include <fastdll.h>\n"
            "void LX_1_Init();\n\nGLOBALREF VTP_FormalismP LX_1_formalism;\n\n"
            "IMPORT GLOBALREF VTP_OperatorP LX_1_op_op0;\n"
            "IMPORT GLOBALREF VTP_OperatorP LX_1_op_op1;\n\n"
            "IMPORT GLOBALREF VTP_PhylumP LX_1_ph_ALL;\n\n"
            "IMPORT GLOBALREF VTP_FrameP LX_1_fr_mark;\n\n");
}

TEST(ZirorCompile, UnwritableOutputsAreReported) {
  mrv::test::ScratchDir dir;
  const std::string missing = dir / "no/such/dir/x";
  Outcome out = Compile(Language("    s := 'do' ; :leaf ;\n", kAbs), missing);
  // The description file goes first and raises the kit's file exception; the writers report.
  EXPECT_EQ(out.report, "exception EX_VTP_FILE");
  // The code writer is called directly, since a full compile into this directory already stops at
  // the description file.
  VTP_FormalismP f = MadeFormalism("NOWHERE", 1, 1, 1);
  std::string report;
  Exception_Protect([&] { ASTC_CreateCode(f, missing.c_str(), nullptr); },
                    [&] { report = static_cast<const char*>(_exception_Value); });
  EXPECT_EQ(report, "cannot open " + missing + "_f.c\n");
}

TEST(ZirorCompile, ZirorDescribedInZirorGivesTheBuiltFormalism) {
  mrv::test::ScratchDir dir;
  const std::string text =
      mrv::test::ReadFile(std::string(MRV_TEST_SOURCE_DIR) + "/src/ziror/ziror.zr");
  // The generated symbols get their own prefix here; the name in the description, and so the
  // formalism's, stays ZIROR.
  RarodC_SetCPrefix("ZIRORX");
  Outcome out = Compile(text, dir / "ziror");
  RarodC_SetCPrefix(nullptr);
  ASSERT_TRUE(out.ok) << out.report;
  // The compiled formalism has the same name and version, but Compile has dropped it, so the
  // lookup gives the one built into the kit.
  VTP_FormalismP built = VTP_FormalismFind("ZIROR", 1);
  EXPECT_EQ(VtpAstDifference(out.formalism, built), "");
  VTP_FormalismSave(built, (dir / "built.ast").c_str());
  // Comparing the saved files byte for byte also catches a difference in the order of operators,
  // phylums or members.
  EXPECT_EQ(mrv::test::ReadFile(dir / "ziror.ast"), mrv::test::ReadFile(dir / "built.ast"));
  const std::string y = mrv::test::ReadFile(dir / "ziror.y");
  EXPECT_NE(y.find("static int entryind[] = {\n0,0,0,0,4,9,14,17,19,21,21,22,23,24};\n"),
            std::string::npos);
  // Two equal neighbours mark a length without keywords: the entries for lengths 4 and 5 are both
  // 4, so no keyword has four letters.
  EXPECT_NE(y.find("static int keywdind[] = {\n0,0,3,4,4,5,9,13,15,15,17,18,19,19};\n"),
            std::string::npos);
  EXPECT_NE(y.find("#define PARSER_ERROR_OP ZIRORX_1_op_errortree\n"), std::string::npos);
}

}  // namespace
