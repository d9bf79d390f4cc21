// RIRI's parser (made by the build from riri.zr and riri.scan): descriptions and fragments after
// a selector into trees, the order of trial where an element may begin, recovery, comments.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "riri_test_util.h"

namespace {

const char kPrinter[] = "prettyprinter of C version 1 is ";

TEST(RiriParse, DescriptionsAndFragmentsGiveTheirTrees) {
  struct Case {
    std::string text;
    const char* tree;
  };
  const Case cases[] = {
      {"prettyprinter of C version 1 is end prettyprinter",
       "(pprinter ident\"C\" integer\"1\" void void (zones))"},
      {std::string(kPrinter) +
           "%{ #include <x.h> }%\ndeclare pragma p(a, 1, \"s\"); context c := global;\n"
           "constant n := 4; separator s := <hv 1>;\n"
           "chapter top : x -> \"x\" ; end chapter ;\nend prettyprinter",
       "(pprinter ident\"C\" integer\"1\" code\" #include <x.h> \" "
       "(declarations (pragma ident\"p\" (args ident\"a\" integer\"1\" string\"s\")) "
       "(context_decl ident\"c\" global) (constant_decl ident\"n\" integer\"4\") "
       "(separator_decl ident\"s\" (sep ident\"hv\" (params integer\"1\")))) "
       "(zones (chapter ident\"top\" (zones (rule (filter void void (node void ident\"x\" void "
       "(frames))) (elems string\"x\"))))))"},
      // A rule needs no chapter; a plain "$x" tries the empty contexts first.
      {"[ZONE] : ident -> $x;",
       "(rule (filter void void (node void ident\"ident\" void (frames))) "
       "(elems (context_elem void (reccall void ident\"x\"))))"},
      {"[ELEMS] !1 $x", "(elems (reccall (holoph integer\"1\") ident\"x\"))"},
      {"[ELEMS] # a, -2 $x f(y) [<hv> \"b\"]",
       "(elems (context_elem (contexts ident\"a\" (minus integer\"2\")) (reccall void "
       "ident\"x\")) (funcall ident\"f\" (args ident\"y\")) (box (sep ident\"hv\" (params)) "
       "(elems string\"b\")))"},
      {"[CONTEXT_OR_ELEM] $x", "(context_elem void (reccall void ident\"x\"))"},
      {"[CONTEXT_OR_ELEM] \"s\"", "string\"s\""},
      {"[NODE] x : plus < a, b > ^focus",
       "(node ident\"x\" ident\"plus\" (children ident\"a\" ident\"b\") "
       "(frames (frame ident\"focus\" void)))"},
      {"[NODE] : { a, b } < >", "(node void (enum ident\"a\" ident\"b\") (children) (frames))"},
      {"[NODE] : < l*, *, :c [1] ^f [\"v\"] >",
       "(node void void (children nlist\"l\" ulist (node void ident\"c\" (atom integer\"1\") "
       "(frames (frame ident\"f\" (atom string\"v\"))))) (frames))"},
      {"[FILTER] #+a !b y : x",
       "(filter (contexts (plus ident\"a\")) (holoph ident\"b\") "
       "(node ident\"y\" ident\"x\" void (frames)))"},
      {"[PHYLUM_DEF] { a, b } + c - d",
       "(differ (union (enum ident\"a\" ident\"b\") ident\"c\") ident\"d\")"},
      {"[SEP] <hv>", "(sep ident\"hv\" (params))"},
      {"[SEP] <hv 1, 4>", "(sep ident\"hv\" (params integer\"1\" integer\"4\"))"},
      {"[IDENT] 'it''s'", "xident\"it's\""},
      {"[IDENT] Declare", "ident\"Declare\""},
      {"[IDENT] 'declare'", "xident\"declare\""},
      {"[VALUE] \"say \"\"hi\"\"\"", "string\"say \"hi\"\""},
      {"[ELEM] for l* do $l end for",
       "(loop nlist\"l\" (elems (context_elem void (reccall "
       "void ident\"l\"))))"},
      {"[ELEM] match v with : a -> \"a\"; : -> ; end match",
       "(match ident\"v\" (alternatives (alternative (node void ident\"a\" void (frames)) "
       "(elems string\"a\")) (alternative (node void void void (frames)) (elems))))"},
      // Later clauses in any order; "else" has a void condition.
      {"[ELEM] if (a == b) and (c < d) then \"x\" else \"y\" elsif not (f(1) >= 2) then end if",
       "(if (clause (and (parenth (eq ident\"a\" ident\"b\")) (parenth (lt ident\"c\" "
       "ident\"d\"))) (elems string\"x\")) (clause void (elems string\"y\")) (clause (not "
       "(parenth (ge (funcall ident\"f\" (args integer\"1\")) integer\"2\"))) (elems)))"},
      {"[CLAUSE] else \"z\"", "(clause void (elems string\"z\"))"},
      {"[DECLARATIONS] phylum p := q;", "(phylum_decl ident\"p\" ident\"q\")"},
      {"[DECLARATIONS]", "void"},
      {"[ZONES]", "(zones)"},
      {"[CODE_OPT]", "void"},
      {"[CODE_OPT] %{ a }% ", "code\" a \""},
      {"[CODE_OPT] %{ a }}\n}% ", "code\" a }}\n\""},
      {"[COMMENT]", "meta\"comment\""},
      {"  [LIST] *", "ulist"},
      // "-->" starts a comment.
      {"[ELEMS] $x -->$y", "(elems (context_elem void (reccall void ident\"x\")))"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    riri_test::Result r = riri_test::Parse(c.text);
    EXPECT_EQ(r.tree, c.tree);
    EXPECT_TRUE(r.errors.empty()) << r.errors.front();
    EXPECT_EQ(r.errorCount, 0);
  }
}

TEST(RiriParse, SpansRunOverTheirSymbolsAndFromTheSelector) {
  riri_test::Result r = riri_test::Parse("[ZONE] : ident -> $x;");
  EXPECT_EQ(r.spans,
            "(rule@1:0-1:21 (filter@1:6-1:14 void@1:6-1:6 void@1:6-1:6 (node@1:6-1:14 "
            "void@1:6-1:6 ident\"ident\"@1:9-1:14 void@1:14-1:14 (frames@1:14-1:14))) "
            "(elems@1:17-1:20 (context_elem@1:18-1:20 void@1:18-1:18 (reccall@1:18-1:20 "
            "void@1:18-1:18 ident\"x\"@1:19-1:20))))");
}

// Inputs that no recovery point takes: one syntax error and one errortree of the whole input.
TEST(RiriParse, UnrecoverableInputsBecomeOneErrorTree) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"[NOPE] x", "Syntax error at line 1, col 0"},
      // A comment ends the selector condition: "[", "ZONES" and "]" are ordinary tokens.
      {"-- note\n[ZONES]", "Syntax error at line 2, col 0"},
      // The code block ends at the first "}%"; the "}" after it is a token of its own.
      {"[CODE_OPT] %{ a }% }%", "Syntax error at line 1, col 19"},
      {"[IDENT] declare", "Syntax error at line 1, col 8"},
      {"[BOOL_EXP] a == b and c < d", "Syntax error at line 1, col 18"},
      {"prettyprinter of C is end prettyprinter", "Syntax error at line 1, col 19"},
      {"", "Syntax error at line 1, col 0"},
      // "12ab" is a number then an identifier; a carriage return or a lone "=" is the error token.
      {"[ARGS] 12ab", "Syntax error at line 1, col 9"},
      {"[ELEM] $x\r\n", "Syntax error at line 1, col 9"},
      {"[ELEM] $x = $y", "Syntax error at line 1, col 10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    riri_test::Result r = riri_test::Parse(c.text);
    EXPECT_EQ(r.tree, "errortree\"" + std::string(c.text) + "\"");
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.errors[0], c.error);
    EXPECT_EQ(r.errorCount, 1);
  }
}

// A construct that fails at a recovery point becomes an errortree of its text, with one
// syntax error, and what follows it parses.
TEST(RiriParse, BrokenConstructsBecomeErrorTreesAndTheRestParses) {
  const std::string good =
      "(rule (filter void void (node void ident\"a\" void (frames))) "
      "(elems (context_elem void (reccall void ident\"x\"))))";
  struct Case {
    std::string text;
    const char* error;
    std::string tree;
  };
  const Case cases[] = {
      // The innermost recovery point takes the error: here the element list of a rule (every
      // reading of "$y )" fails, and the error is reported at the ")" that no reading takes).
      {std::string(kPrinter) + "\n: b -> $y );\n: a -> $x;\nend prettyprinter",
       "Syntax error at line 2, col 10",
       "(pprinter ident\"C\" integer\"1\" void void (zones (rule (filter void void (node void "
       "ident\"b\" void (frames))) errortree\" $y )\") " +
           good + "))"},
      // A filter, up to the "->" where parsing resumes.
      {std::string(kPrinter) + ": b < , > -> $y; : a -> $x; end prettyprinter",
       "Syntax error at line 1, col 38",
       "(pprinter ident\"C\" integer\"1\" void void (zones (rule errortree\": b < , > \" (elems "
       "(context_elem void (reccall void ident\"y\")))) " +
           good + "))"},
      // A zone: a chapter that does not end, and a token where no zone begins.
      {std::string(kPrinter) + "chapter k : b -> $y; end ; : a -> $x; end prettyprinter",
       "Syntax error at line 1, col 57",
       "(pprinter ident\"C\" integer\"1\" void void (zones errortree\"chapter k : b -> $y; end ; "
       "\" " +
           good + "))"},
      {std::string(kPrinter) + ": a -> $x; ) : a -> $x; end prettyprinter",
       "Syntax error at line 1, col 43",
       "(pprinter ident\"C\" integer\"1\" void void (zones " + good + " errortree\") \" " + good +
           "))"},
      // A declaration resynchronises at its ";".
      {std::string(kPrinter) +
           "declare phylum p := ; constant n := 1; : a -> $x; end prettyprinter",
       "Syntax error at line 1, col 52",
       "(pprinter ident\"C\" integer\"1\" void (declarations errortree\"phylum p := ;\" "
       "(constant_decl ident\"n\" integer\"1\")) (zones " +
           good + "))"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    riri_test::Result r = riri_test::Parse(c.text);
    EXPECT_EQ(r.errors, std::vector<std::string>{c.error});
    EXPECT_EQ(r.errorCount, 1);
    EXPECT_EQ(r.tree, c.tree);
  }
}

TEST(RiriParse, CommentsHangInPrefixAndPostfixLists) {
  riri_test::Result r = riri_test::Parse(
      std::string(kPrinter) + "\n-- one\n-- two\n: a -> $x; -- after\nend prettyprinter");
  EXPECT_TRUE(r.errors.empty());
  EXPECT_EQ(r.comments, (std::vector<std::string>{"zones postfix -- after", "ident prefix -- one",
                                                  "ident prefix -- two"}));
}

}  // namespace
