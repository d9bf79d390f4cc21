// Syntax errors in the three description languages, which share one parse engine: where each
// language's recovery points take an error, the construct becomes an errortree of its text and
// the rest parses; where none does, the whole input becomes one errortree. One message per error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <treekit/riri.h>
#include <treekit/zidir.h>

#include "ziror_test_util.h"

namespace {

struct Language {
  const char* name;
  void (*init)();
  ziror_test::ParseF parse;
};

void NoInit() {}
const Language kZiror{"ZIROR", NoInit, RAROD_Parse};
const Language kRiri{"RIRI", RIRI_1_Init, RIRI_Parse};
const Language kZidir{"ZIDIR", TRANS_3_Init, TRANS_Parse};

struct Case {
  const Language& language;
  std::string input;
  std::string tree;  // without spans
  std::vector<std::string> messages;
};

constexpr char kPrinter[] = "prettyprinter of C version 1 is ";
const std::string kRule =
    "(rule (filter void void (node void ident\"a\" void (frames))) "
    "(elems (context_elem void (reccall void ident\"x\"))))";

TEST(DescriptionRecovery, ErrorsBecomeErrorTreesWhereTheGrammarSaysSo) {
  const Case cases[] = {
      // An empty input: one error at its end, an errortree of no text.
      {kZiror, "", "errortree\"\"", {"Syntax error at line 1, col 0"}},
      {kRiri, "", "errortree\"\"", {"Syntax error at line 1, col 0"}},
      {kZidir, "", "errortree\"\"", {"Syntax error at line 1, col 0"}},
      // A selector that is not in the entry table, and one that does not begin the input.
      {kZiror, "[NOSUCH] x", "errortree\"[NOSUCH] x\"", {"Syntax error at line 1, col 0"}},
      {kRiri, "[NOPE] x", "errortree\"[NOPE] x\"", {"Syntax error at line 1, col 0"}},
      {kZidir, "[FOO] x", "errortree\"[FOO] x\"", {"Syntax error at line 1, col 0"}},
      {kZiror, "x [RULE]", "errortree\"x [RULE]\"", {"Syntax error at line 1, col 0"}},
      // ZIROR has no recovery point: any error gives up on the whole input, whose text keeps the
      // comments that the abandoned parse dropped.
      {kZiror,
       "definition -- note\nof",
       "errortree\"definition -- note\nof\"",
       {"Syntax error at line 2, col 2"}},
      // RIRI: an error before any recovery point (in the heading) gives up; inside a rule body,
      // a filter, a zone or a declaration, that construct alone becomes the errortree.
      {kRiri,
       "prettyprinter of C is end prettyprinter",
       "errortree\"prettyprinter of C is end prettyprinter\"",
       {"Syntax error at line 1, col 19"}},
      {kRiri,
       std::string(kPrinter) + ": b -> $y ); : a -> $x; end prettyprinter",
       "(pprinter ident\"C\" integer\"1\" void void (zones (rule (filter void void (node void "
       "ident\"b\" void (frames))) errortree\" $y )\") " +
           kRule + "))",
       {"Syntax error at line 1, col 42"}},
      {kRiri,
       std::string(kPrinter) + ": b < , > -> $y; : a -> $x; end prettyprinter",
       "(pprinter ident\"C\" integer\"1\" void void (zones (rule errortree\": b < , > \" (elems "
       "(context_elem void (reccall void ident\"y\")))) " +
           kRule + "))",
       {"Syntax error at line 1, col 38"}},
      {kRiri,
       std::string(kPrinter) + ": a -> $x; ) : a -> $x; end prettyprinter",
       "(pprinter ident\"C\" integer\"1\" void void (zones " + kRule + " errortree\") \" " + kRule +
           "))",
       {"Syntax error at line 1, col 43"}},
      {kRiri,
       std::string(kPrinter) +
           "declare phylum p := ; constant n := 1; : a -> $x; end prettyprinter",
       "(pprinter ident\"C\" integer\"1\" void (declarations errortree\"phylum p := ;\" "
       "(constant_decl ident\"n\" integer\"1\")) (zones " +
           kRule + "))",
       {"Syntax error at line 1, col 52"}},
      // A broken element inside a match alternative: that alternative's elements alone, though
      // the error lies inside a trial (each element of a list is a conflict); the message names
      // the token at which it is met.
      {kRiri,
       std::string(kPrinter) +
           ": a -> match x with : b -> $y ) ; : c -> $z ; end match ; : a -> $x; end prettyprinter",
       "(pprinter ident\"C\" integer\"1\" void void (zones (rule (filter void void (node void "
       "ident\"a\" void (frames))) (elems (match ident\"x\" (alternatives (alternative (node void "
       "ident\"b\" void (frames)) errortree\"$y ) \") (alternative (node void ident\"c\" void "
       "(frames)) (elems (context_elem void (reccall void ident\"z\")))))))) " +
           kRule + "))",
       {"Syntax error at line 1, col 62"}},
      // A fragment's element list is a recovery point too.
      {kRiri, "[ELEMS] $x ) )", "errortree\" $x ) )\"", {"Syntax error at line 1, col 11"}},
      // After the error token was shifted, another error at the same token drops that token, up to
      // the rule's ";" here, and up to the end of the input there, which ends the parse.
      {kRiri,
       std::string(kPrinter) + ": a -> $x ) ) ; end prettyprinter",
       "(pprinter ident\"C\" integer\"1\" void void (zones (rule (filter void void (node void "
       "ident\"a\" void (frames))) errortree\" $x ) ) \")))",
       {"Syntax error at line 1, col 42"}},
      {kRiri,
       std::string(kPrinter) + ": a -> $x ; )",
       "errortree\"" + std::string(kPrinter) + ": a -> $x ; )\"",
       {"Syntax error at line 1, col 44"}},
      // ZIDIR: the program is the one recovery point, from its first token to the end of the
      // input; an error in a fragment after a selector gives up on the whole input.
      {kZidir,
       "-- lead\nprogram p filter F is\n junk end program trailing",
       "errortree\"program p filter F is\n junk end program trailing\"",
       {"Syntax error at line 3, col 1"}},
      {kZidir,
       "program p filter F is junk",
       "errortree\"program p filter F is junk\"",
       {"Syntax error at line 1, col 22"}},
      {kZidir,
       "[STATEMENT] x -5",
       "errortree\"[STATEMENT] x -5\"",
       {"Syntax error at line 1, col 14"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.language.name) + ": " + c.input);
    VTP_Init();
    c.language.init();
    std::vector<std::string> messages;
    VTP_TreeP tree = ziror_test::ParseTree(c.input, &messages, c.language.parse);
    std::string text;
    ziror_test::Sexp(tree, text);
    VTP_TreeDestroy(tree);
    EXPECT_EQ(text, c.tree);
    EXPECT_EQ(messages, c.messages);
    EXPECT_EQ(parser_NbrError, static_cast<int>(c.messages.size()));
  }
}

}  // namespace
