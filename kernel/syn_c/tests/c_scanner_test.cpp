/*
 * Runs the C and C++ scanners over short texts and compares the codes, texts and positions of the
 * tokens they hand out. A test begins a scanner on an input, asks for tokens until code 0, then
 * ends the parse and destroys the input. The word kinds a dialect would configure come from one
 * process-wide map, which the scanner reads through C_CurrentConfGetType, so a test that fills it
 * must empty it again. Later tests look at what scanning leaves on the parser's stacks, compare
 * two ways of reading tokens, and measure speed on system headers.
 */
#include "syn_c/c_scanner.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <syn_c/c_formalism.h>
#include <treekit/parser.h>

#include "mrv_test/support.h"

// The dialect configuration of these tests: word -> kind.
static std::map<std::string, int>& Kinds() {
  // Built on the first call, so the map is ready however early the scanner asks for a word.
  static std::map<std::string, int> kinds;
  return kinds;
}
// Answers the scanner from the map. The lookup uses find, so asking for a word does not add it,
// and an unlisted word gets 0, meaning no configured kind: "static" is C_STORAGECLASS in the case
// that lists it with kind 1.
int C_CurrentConfGetType(const char* word) {
  auto it = Kinds().find(word);
  return it == Kinds().end() ? 0 : it->second;
}

namespace {

// Token codes are the parsers': spot checks along both lists.
static_assert(C_ENTR0 == 257 && C_KWRD0 == 265 && C_K_do == 266 && C_IDENT == 291 &&
              C_PPMACRONAME == 310 && C_STRING == 320 && C_T_176 == 372 && C_ERROR_TOKEN == 373 &&
              C_RarodVoidToken == 374);
// The two lists share their first keyword code, 265, and then part: an identifier is 291 in C but
// 314 in C++. Expectations for a C++ scan must therefore use the Cxx_ names.
static_assert(Cxx_KWRD0 == 265 && Cxx_K_reinterpret_cast == 304 && Cxx_IDENT == 314 &&
              Cxx_T_041 == 351 && Cxx_ERROR_TOKEN == 400 && Cxx_RarodVoidToken == 401);

// What the table cases compare: code and text, no position. Positions have tests of their own
// below.
struct Tok {
  int code;
  std::string text;
  bool operator==(const Tok& o) const { return code == o.code && text == o.text; }
};
// Lets a failed comparison print the tokens readably; it has to stay in the namespace of Tok to be
// found.
std::ostream& operator<<(std::ostream& os, const Tok& t) {
  return os << "{" << t.code << ", \"" << t.text << "\"}";
}

// Scans the whole text with one of the two scanners. Token texts are copied into strings while the
// parse is still open, so the result does not depend on the parser's token storage afterwards.
std::vector<Tok> Scan(const std::string& text, bool cxx = false) {
  CIO_InputP in = StringInput_Create(text.c_str());
  cxx ? Cxx_ScannerBegin(in) : C_ScannerBegin(in);
  std::vector<Tok> out;
  // The bound turns a scanner that fails to reach the end into a failed comparison instead of a
  // hang.
  for (int guard = 0; guard < 10000; ++guard) {
    int index;
    int code = cxx ? Cxx_ScannerToken(&index) : C_ScannerToken(&index);
    if (code == 0) break;
    out.push_back({code, Parser_GetToken(index)->text});
  }
  // Ends the parse before its input goes away, so that nothing pending is carried into the next
  // scan.
  Parser_Abort();
  CIO_InputDestroy(in);
  return out;
}

// One row of the table. The last two members have defaults, so a plain C case stops after the
// expected tokens, while a C++ case without kinds writes an empty {} to reach the flag.
struct Case {
  const char* name;
  std::string text;
  std::vector<Tok> expect;
  std::map<std::string, int> kinds = {};
  bool cxx = false;
};

class ScannerCases : public ::testing::TestWithParam<Case> {};

// Assigning replaces the whole map, so a case sees its own kinds alone. The comparison is an
// EXPECT, which lets the clearing below run after a mismatch too.
TEST_P(ScannerCases, Tokens) {
  const Case& c = GetParam();
  Kinds() = c.kinds;
  EXPECT_EQ(Scan(c.text, c.cxx), c.expect);
  Kinds().clear();
}

// The case name becomes part of the test name, so it must be unique and made of letters, digits
// and underscores. Trigraphs are written with an escaped question mark to keep the compiler from
// replacing them. Neighbouring cases mark a boundary: in "#define F(a,b) a+b" the parenthesis
// touches the name and opens parameter tokens, while in "#define F (a) a" the blank sends " (a) a"
// into the text line. A function macro runs to its matching parenthesis, so "M(a, (b))" is one
// token, and a parenthesis inside a string does not count.
INSTANTIATE_TEST_SUITE_P(
    CScanner, ScannerCases,
    ::testing::Values(
        Case{"define_function_like",
             "#define F(a,b) a+b\nx",
             {{C_PPDEFINE, "define"},
              {C_PPMACRONAME, "F"},
              {C_PPDEBARGS, "("},
              {C_IDENT, "a"},
              {C_T_054, ","},
              {C_IDENT, "b"},
              {C_PPENDARGS, ")"},
              {C_PPTEXTLINE, " a+b"},
              {C_IDENT, "x"}}},
        Case{"define_blank_before_paren",
             "#define F (a) a\n",
             {{C_PPDEFINE, "define"}, {C_PPMACRONAME, "F"}, {C_PPTEXTLINE, " (a) a"}}},
        Case{"alternative_spellings",
             "a and b or not c bitand d xor_eq e compl f",
             {{C_IDENT, "a"},
              {C_T_046046, "and"},
              {C_IDENT, "b"},
              {C_T_174174, "or"},
              {C_T_041, "not"},
              {C_IDENT, "c"},
              {C_T_046, "bitand"},
              {C_IDENT, "d"},
              {C_T_136075, "xor_eq"},
              {C_IDENT, "e"},
              {C_T_176, "compl"},
              {C_IDENT, "f"}}},
        Case{"alternative_spelling_prefix_is_identifier",
             "andy notable",
             {{C_IDENT, "andy"}, {C_IDENT, "notable"}}},
        Case{"trigraphs_and_digraphs",
             "a ?\?! b ?\?( <% %> <: :> ?\?!?\?!",
             {{C_IDENT, "a"},
              {C_T_174, "?\?!"},
              {C_IDENT, "b"},
              {C_T_133, "?\?("},
              {C_T_173, "<%"},
              {C_T_175, "%>"},
              {C_T_133, "<:"},
              {C_T_135, ":>"},
              {C_T_174174, "?\?!?\?!"}}},
        Case{"entry_prefix",
             "[EXPR] a+1",
             {{C_E_EXPR, "EXPR"}, {C_IDENT, "a"}, {C_T_053, "+"}, {C_INTEGER, "1"}}},
        Case{"entry_prefix_after_blanks", "\n  [MEMBERS]", {{C_E_MEMBERS, "MEMBERS"}}},
        Case{"unknown_entry_prefix", "[NOPE] a", {{C_ERROR_TOKEN, "NOPE"}, {C_IDENT, "a"}}},
        Case{"bracket_later_is_punctuator",
             "x [EXPR]",
             {{C_IDENT, "x"}, {C_T_133, "["}, {C_IDENT, "EXPR"}, {C_T_135, "]"}}},
        Case{"cxx_entry_prefix", "[CLASS_DECLS]", {{Cxx_E_CLASS_DECLS, "CLASS_DECLS"}}, {}, true},
        Case{"include_angle",
             "#include <stdio.h>\n",
             {{C_PPINCLUDE, "include"}, {C_PPEXTFILE, "stdio.h"}, {C_PPTEXTLINE, ""}}},
        Case{"include_quoted",
             "# include \"a b.h\"\n",
             {{C_PPINCLUDE, "include"}, {C_PPLOCFILE, "a b.h"}, {C_PPTEXTLINE, ""}}},
        Case{"continued_directive",
             "#if A \\\n B\nx",
             {{C_PPIF, "if"}, {C_PPTEXTLINE, " A "}, {C_PPTEXTLINE, " B"}, {C_IDENT, "x"}}},
        Case{
            "block_comment_keeps_directive",
            "#if A /* c\n d */ B\nx",
            {{C_PPIF, "if"}, {C_PPTEXTLINE, " A /* c"}, {C_PPTEXTLINE, " d */ B"}, {C_IDENT, "x"}}},
        Case{"line_splice_outside_a_directive",
             "f(1 \\\n, 2)\\\r\n;",
             {{C_IDENT, "f"},
              {C_T_050, "("},
              {C_INTEGER, "1"},
              {C_T_054, ","},
              {C_INTEGER, "2"},
              {C_T_051, ")"},
              {C_T_073, ";"}}},
        Case{"unknown_directive", "#foo bar\n", {{C_PPNONE, ""}, {C_PPTEXTLINE, "foo bar"}}},
        Case{"ifdef",
             "#ifdef X\n#endif\n",
             {{C_PPIFDEF, "ifdef"},
              {C_PPIFDEFIDENT, "X"},
              {C_PPTEXTLINE, ""},
              {C_PPENDIF, "endif"},
              {C_PPTEXTLINE, ""}}},
        Case{"hash_after_blanks_at_line_start",
             "x;\n  %: define Y 1\n",
             {{C_IDENT, "x"},
              {C_T_073, ";"},
              {C_PPDEFINE, "define"},
              {C_PPMACRONAME, "Y"},
              {C_PPTEXTLINE, " 1"}}},
        Case{"hash_inside_a_line", "x # y", {{C_IDENT, "x"}, {C_ERROR_TOKEN, "#"}, {C_IDENT, "y"}}},
        Case{"configured_directive_is_comment",
             "#pragma once\nx",
             {{C_IDENT, "x"}},
             {{"#pragma", 1}}},
        Case{"literals",
             "L\"x\\\"y\" 'a' '\\n' 1.5e3f 0x1FuL 017 .5 1e-2 7",
             {{C_STRING, "L\"x\\\"y\""},
              {C_CHARACTER, "'a'"},
              {C_CHARACTER, "'\\n'"},
              {C_FLOAT, "1.5e3f"},
              {C_INTEGER, "0x1FuL"},
              {C_INTEGER, "017"},
              {C_FLOAT, ".5"},
              {C_FLOAT, "1e-2"},
              {C_INTEGER, "7"}}},
        Case{"comments_are_not_tokens",
             "a /* x */ b // y\nc",
             {{C_IDENT, "a"}, {C_IDENT, "b"}, {C_IDENT, "c"}}},
        Case{"keywords_keep_their_case",
             "while While sizeof",
             {{C_K_while, "while"}, {C_IDENT, "While"}, {C_K_sizeof, "sizeof"}}},
        Case{"cxx_keywords_and_scope",
             "class A::B",
             {{Cxx_K_class, "class"}, {Cxx_IDENT, "A"}, {Cxx_T_072072, "::"}, {Cxx_IDENT, "B"}},
             {},
             true},
        Case{"c_has_no_scope_token",
             "class A::B",
             {{C_IDENT, "class"}, {C_IDENT, "A"}, {C_T_072, ":"}, {C_T_072, ":"}, {C_IDENT, "B"}}},
        Case{"cxx_member_pointers",
             "a->*b .*c",
             {{Cxx_IDENT, "a"},
              {Cxx_T_055076052, "->*"},
              {Cxx_IDENT, "b"},
              {Cxx_T_056052, ".*"},
              {Cxx_IDENT, "c"}},
             {},
             true},
        Case{"configured_kinds",
             "static int const T",
             {{C_STORAGECLASS, "static"},
              {C_TYPESPEC, "int"},
              {C_TYPEQUAL, "const"},
              {C_TYPENAME, "T"}},
             {{"static", 1}, {"int", 2}, {"const", 3}, {"T", 4}}},
        Case{"function_macro_is_one_token",
             "M(a, (b)) x",
             {{C_IDENT, "M(a, (b))"}, {C_IDENT, "x"}},
             {{"M", 21}}},
        Case{"statement_function_macro",
             "S (\")\", 1);",
             {{C_STMTMACRO, "S (\")\", 1)"}, {C_T_073, ";"}},
             {{"S", 18}}},
        Case{"function_macro_without_args",
             "M x",
             {{C_ERROR_TOKEN, "M"}, {C_IDENT, "x"}},
             {{"M", 21}}},
        Case{"comment_macros",
             "C1 a C2(x) b",
             {{C_IDENT, "a"}, {C_IDENT, "b"}},
             {{"C1", 26}, {"C2", 27}}},
        Case{"sql_statement",
             "EXEC SQL select a\n from b;\nx",
             {{C_SQLSTART, "EXEC"},
              {C_SQLMACRO, "SQL"},
              {C_SQLLINE, " select a"},
              {C_SQLLINE, " from b"},
              {C_T_073, ";"},
              {C_IDENT, "x"}},
             {{"EXEC", 29}, {"SQL", 30}}},
        Case{"sql_semicolon_in_quotes",
             "EXEC SQL x ';' y;",
             {{C_SQLSTART, "EXEC"}, {C_SQLMACRO, "SQL"}, {C_SQLLINE, " x ';' y"}, {C_T_073, ";"}},
             {{"EXEC", 29}, {"SQL", 30}}},
        Case{"sql_type_without_start",
             "SQL x",
             {{C_IDENT, "SQL"}, {C_IDENT, "x"}},
             {{"EXEC", 29}, {"SQL", 30}}},
        Case{"high_characters_are_skipped",
             "a \xc3\xa9 b",
             {{C_IDENT, "a"}, {C_ERROR_TOKEN, "\xc3"}, {C_ERROR_TOKEN, "\xa9"}, {C_IDENT, "b"}}}),
    [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

// The kind given to SQL takes effect after EXEC has opened a statement. A second parse with the
// same kinds must start outside any statement.
TEST(CScanner, SqlStateDoesNotOutliveTheParse) {
  Kinds() = {{"EXEC", 29}, {"SQL", 30}};
  // The tokens are dropped here; what matters is the state this scan might leave behind.
  Scan("EXEC SQL a;");
  EXPECT_EQ(Scan("SQL a"), (std::vector<Tok>{{C_IDENT, "SQL"}, {C_IDENT, "a"}}));
  Kinds().clear();
}

// Lines count from 1, columns and offsets from 0, and an end lies one past the last character. In
// this text "bc" fills offsets 4 and 5, the comment 7 to 13, and "d" stands at 15.
TEST(CScanner, TokenPositions) {
  CIO_InputP in = StringInput_Create("a\n  bc /* k */ d");
  C_ScannerBegin(in);
  int i;
  C_ScannerToken(&i);
  C_ScannerToken(&i);
  // The second call has overwritten the index of "a", so this is the token "bc".
  Parser_TokenP t = Parser_GetToken(i);
  EXPECT_STREQ(t->text, "bc");
  EXPECT_EQ(t->start.line, 2);
  EXPECT_EQ(t->start.column, 2);
  EXPECT_EQ(t->start.offset, 4);
  EXPECT_EQ(t->end.offset, 6);
  C_ScannerToken(&i);
  EXPECT_EQ(Parser_GetToken(i)->start.offset, 15);
  EXPECT_EQ(yytoken.scanStart.offset, 6);  // the scan for d began after bc
  // The comment was not returned as a token. Scanning on to "d" left it on the annotation stack
  // with its own text and range, where it waits to be attached to a tree.
  ASSERT_EQ(_parser_AnnotStack.count, 1);
  auto* a = static_cast<Parser_AnnotP>(_parser_AnnotStack.items[0]);
  EXPECT_STREQ(static_cast<char*>(a->data), "/* k */");
  EXPECT_EQ(a->start.offset, 7);
  EXPECT_EQ(a->end.offset, 14);
  Parser_Abort();
  CIO_InputDestroy(in);
}

// What a scan reads beyond its match is given back; the positions of what follows must not move,
// whether the read-ahead held one character, several, or a line end.
TEST(CScanner, PositionsAfterWhatIsGivenBack) {
  // The expected text and start of one token.
  struct Want {
    const char* text;
    int line, column;
    long offset;
  };
  const struct {
    const char* source;
    std::vector<Want> tokens;
  } cases[] = {
      {"0x\ny", {{"0", 1, 0, 0}, {"x", 1, 1, 1}, {"y", 2, 0, 3}}},
      {"a\n\n    b;", {{"a", 1, 0, 0}, {"b", 3, 4, 7}, {";", 3, 5, 8}}},
      {"1.e\n+", {{"1.", 1, 0, 0}, {"e", 1, 2, 2}, {"+", 2, 0, 4}}},
      {"a \\\n  b", {{"a", 1, 0, 0}, {"b", 2, 2, 6}}},
      {"a\xe9"
       "b c",
       {{"a", 1, 0, 0}, {"\xe9", 1, 1, 1}, {"b", 1, 2, 2}, {"c", 1, 4, 4}}},
  };
  for (const auto& c : cases) {
    CIO_InputP in = StringInput_Create(c.source);
    C_ScannerBegin(in);
    for (const Want& w : c.tokens) {
      int i = -1;
      // An early end stops the test here, since there would be no token to look up.
      ASSERT_NE(C_ScannerToken(&i), 0) << c.source;
      Parser_TokenP t = Parser_GetToken(i);
      EXPECT_STREQ(t->text, w.text) << c.source;
      EXPECT_EQ(t->start.line, w.line) << c.source << " " << w.text;
      EXPECT_EQ(t->start.column, w.column) << c.source << " " << w.text;
      EXPECT_EQ(t->start.offset, w.offset) << c.source << " " << w.text;
    }
    // The input must be used up after the listed tokens, so a surplus token fails as well.
    int i = -1;
    EXPECT_EQ(C_ScannerToken(&i), 0) << c.source;
    Parser_Abort();
    CIO_InputDestroy(in);
  }
}

// A token as the scan that found it left it: code, text and where it lies.
struct Scanned {
  int code;
  std::string text;
  long start, end;
  int line, column, endLine, endColumn;
  // Compares all members, so a field added later takes part by itself; the printing below has to
  // be extended by hand.
  bool operator==(const Scanned&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Scanned& t) {
  return os << "{" << t.code << ", \"" << t.text << "\", " << t.start << "-" << t.end << ", "
            << t.line << ":" << t.column << "-" << t.endLine << ":" << t.endColumn << "}";
}

// The tokens of the token function, and the same tokens read by calling the action routine scan
// by scan, each token starting where the scan that found it began.
std::vector<Scanned> TokensOf(CIO_InputP in, bool byActions) {
  // Both ways start alike. The input stays the caller's, which destroys it after the call.
  C_ScannerBegin(in);
  std::vector<Scanned> out;
  for (int guard = 0; guard < 10000; ++guard) {
    int code;
    CIO_PositionS start{}, end{};
    std::string text;
    if (byActions) {
      // A negative code means the scan matched something that is not a token, such as blanks or a
      // comment. The start is taken anew before each scan, so the one kept belongs to the scan
      // that found the token.
      do {
        start = yystream->pos;
        code = C_ScannerAction();
      } while (code < 0);
      // The match is taken by its length from the scanner's buffer before the next scan can change
      // it.
      text.assign(yytext, yyleng);
      end = yystream->pos;
    } else {
      int index;
      code = C_ScannerToken(&index);
      Parser_TokenP t = Parser_GetToken(index);
      text = t->text;
      start = t->start;
      end = t->end;
    }
    // The end is recorded too, before the loop stops, so both ways must also agree on where the
    // input ends.
    out.push_back(
        {code, text, start.offset, end.offset, start.line, start.column, end.line, end.column});
    if (code == 0) break;
  }
  Parser_Abort();
  return out;
}

// Blanks and line ends between tokens may be passed over without the tables; the tokens, their
// positions and the directive lines told by what begins a line stay as the rules make them.
TEST(CScanner, BlanksPassedOverAsTheRulesSkipThem) {
  // Several lines begin, after blanks, with a character that may or may not open a directive: #,
  // %: and the trigraph for # do, while %> does not. Others put # or % in the middle of a line, or
  // mix line ends, form feeds and comments into the blanks.
  const char* const sources[] = {
      "int a;\n  int b ;\n\n\t\tc = d  +  e;\n",
      "a\n  #define X 1\n  b\n",
      "a\n  %:define X 1\n  b\n",
      "a\n  ?\?=define X 1\n  b ? c : d\n",
      "a   # b\n",
      "a\r\n\f\r\n   b\r\n",
      "a \n /* c */ \n b // d\n   e",
      "  \n  \n",
      "x = 1 % 2;\n  %> y",
  };
  mrv::test::ScratchDir dir;
  for (const char* source : sources) {
    // Scanning uses up an input, so each way of reading gets its own over the same text.
    CIO_InputP a = StringInput_Create(source);
    CIO_InputP b = StringInput_Create(source);
    EXPECT_EQ(TokensOf(a, false), TokensOf(b, true)) << source;
    CIO_InputDestroy(a);
    CIO_InputDestroy(b);
    // The same text is read again from a file, so that the comparison covers the file input as
    // well as the string input.
    const std::string path = dir / "blanks.c";
    mrv::test::WriteFile(path, source);
    CIO_InputP f = TextFileInput_Open(path.c_str());
    CIO_InputP g = TextFileInput_Open(path.c_str());
    EXPECT_EQ(TokensOf(f, false), TokensOf(g, true)) << "file: " << source;
    CIO_InputDestroy(f);
    CIO_InputDestroy(g);
  }
}

// Plays the grammar's part by hand: one token is scanned, a function tree is pushed, and ending
// the parse must hang the pending comment on that tree.
TEST(CScanner, CommentAttachedAsPrefixList) {
  VTP_Init();
  C_1_Init();
  CIO_InputP in = StringInput_Create("/* c */ f(){}");
  C_ScannerBegin(in);
  int i;
  C_ScannerToken(&i);  // f: the comment before it is pending
  VTP_TreeP fn = VTP_TreeMake(C_1_op_fndef);
  // Line, column and offset of "f(){}": it starts at 8, after the seven characters of the comment
  // and a blank, and ends at 13.
  CIO_PositionS s{1, 8, 8}, e{1, 13, 13};
  VTP_TreeSetCoord(fn, &s, &e);
  TList_Append(&_parser_TreeStackS, fn);
  // A global switch, set just around the end of the parse and put back so that other tests find it
  // off.
  parser_buildCoord = 1;
  Parser_TerminateParsing();
  parser_buildCoord = 0;
  ASSERT_EQ(_parser_TreeStackS.count, 1);
  // Takes the tree off the stack without destroying it; the test still reads it and destroys it
  // below.
  --_parser_TreeStackS.count;
  auto list = static_cast<VTP_TreeP>(VTP_TreeGetAnnotValue(fn, C_1_fr_prefix));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(VTP_TreeOperator(list), C_1_op_comment_s);
  ASSERT_EQ(VTP_TreeLength(list), 1);
  VTP_TreeP c = VTP_TreeDown(list, 0);
  EXPECT_EQ(VTP_TreeOperator(c), C_1_op_comment);
  EXPECT_STREQ(static_cast<char*>(VTP_TreeAtomValue(c)), "/* c */");
  CIO_PositionS ls, le;
  ASSERT_EQ(VTP_TreeGetCoord(list, &ls, &le), 0);  // a function's comment list has coordinates
  EXPECT_EQ(ls.offset, 0);
  EXPECT_EQ(le.offset, 7);
  // The comment stands before the function, so nothing may appear on the postfix side.
  EXPECT_EQ(VTP_TreeGetAnnotValue(fn, C_1_fr_postfix), nullptr);
  VTP_TreeDestroy(fn);
  CIO_InputDestroy(in);
}

// Real C from the system headers, a few thousand lines.
std::string SystemC(int wantLines, int* lines) {
  std::string text;
  *lines = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/usr/include")) {
    if (entry.path().extension() != ".h") continue;
    std::ifstream f(entry.path());
    std::string line;
    while (std::getline(f, line)) {
      text += line;
      text += '\n';
      ++*lines;
    }
    // Tested between files, so no header is cut short and the count may exceed what was asked for.
    if (*lines >= wantLines) break;
  }
  return text;
}

TEST(CScannerBench, MillionLinesPerSecond) {
  int lines = 0;
  std::string text = SystemC(4000, &lines);
  // With too little text the rate would say little, so the test is skipped instead of failing.
  if (lines < 1000) GTEST_SKIP() << "no system headers to read";
  using Clock = std::chrono::steady_clock;
  const int rounds = 20;
  long tokens = 0;
  auto t0 = Clock::now();
  for (int r = -1; r < rounds; ++r) {  // round -1 warms the buffers up
    // Clock and token count restart together, which keeps the warm-up round out of both figures.
    if (r == 0) t0 = Clock::now(), tokens = 0;
    CIO_InputP in = StringInput_Create(text.c_str());
    C_ScannerBegin(in);
    int i;
    while (C_ScannerToken(&i) != 0) {
      ++tokens;
      // Releases the token just read, so the token stack does not grow with the length of the
      // text.
      _Parser_PopUntilToken(i, -1, nullptr, nullptr);  // as grammar actions do
    }
    Parser_Abort();
    CIO_InputDestroy(in);
  }
  double secs = std::chrono::duration<double>(Clock::now() - t0).count();
  double rate = lines * rounds / secs;
  std::printf("scanned %d lines x %d (%ld tokens) at %.0f lines/s\n", lines, rounds, tokens, rate);
  // Shows that real scanning took place; tokens covers all twenty rounds, lines a single one.
  EXPECT_GT(tokens, lines);
#if !defined(__SANITIZE_ADDRESS__)
  // Left out under the address sanitizer, which slows the code down. For 4000 lines, twenty rounds
  // make 80000 lines, which must take less than 0.16 seconds.
  EXPECT_GT(rate, 5e5);  // a guard against slowdowns; the figure itself is printed above
#endif
}

}  // namespace
