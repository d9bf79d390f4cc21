#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ccfront/keywords.h"
#include "ccfront/tokens.h"
#include "frontend_fixture.h"

namespace {

struct lex_case {
  const char* dialect;
  const char* text;
  std::vector<int> codes;
  std::vector<std::string> texts;  // empty: not checked
  int errors;                      // source errors expected
};

class LexerTable : public FrontendTest, public ::testing::WithParamInterface<lex_case> {};

}  // namespace

TEST_P(LexerTable, Scans) {
  const lex_case& c = GetParam();
  cc_dialect_reset_for_tests();  // the switches of a selection stay on otherwise
  cc_select_dialect(c.dialect);
  auto tokens = scan(c.text);
  std::vector<int> codes;
  std::vector<std::string> texts;
  for (auto& t : tokens) codes.push_back(t.code), texts.push_back(t.text);
  EXPECT_EQ(codes, c.codes) << c.text;
  if (!c.texts.empty()) {
    EXPECT_EQ(texts, c.texts) << c.text;
  }
  EXPECT_EQ(msg_error_count(), c.errors) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LexerTable,
    ::testing::Values(
        lex_case{"ansi",
                 "a+++b",
                 {IDENTIFICATEUR, PLUSPLUS, '+', IDENTIFICATEUR},
                 {"a", "++", "+", "b"},
                 0},
        lex_case{"ansi", "x>>=1", {IDENTIFICATEUR, ASSIGNMENT, CONSTANT}, {"x", ">>=", "1"}, 0},
        lex_case{"ansi",
                 "a<<=b<=c",
                 {IDENTIFICATEUR, ASSIGNMENT, IDENTIFICATEUR, LOET, IDENTIFICATEUR},
                 {},
                 0},
        lex_case{"ansi",
                 "p->q != r",
                 {IDENTIFICATEUR, ACCES_CHAMP, IDENTIFICATEUR, NEQ, IDENTIFICATEUR},
                 {},
                 0},
        lex_case{"ansi",
                 "0x1p-3 1e+5f 10UL 0b101 .5",
                 {CONSTANT, CONSTANT, CONSTANT, CONSTANT, CONSTANT},
                 {"0x1p-3", "1e+5f", "10UL", "0b101", ".5"},
                 0},
        lex_case{"ansi", "1..2", {CONSTANT}, {"1..2"}, 1},
        lex_case{"ansi", "0x", {CONSTANT}, {"0x"}, 1},
        lex_case{"ansi", "12abc", {CONSTANT}, {"12abc"}, 1},
        lex_case{"ansi", "''", {CONSTANT}, {}, 1},
        lex_case{"ansi", "\"abc", {STRING}, {"\"abc"}, 0},
        lex_case{"ansi", "l\"abc\" L'x'", {STRING, CONSTANT}, {"l\"abc\"", "L'x'"}, 0},
        lex_case{"ansi", "\"a/*b*/c\"", {STRING}, {"\"a/*b*/c\""}, 0},
        lex_case{"ansi", "<% %> <: :> %:", {'{', '}', '[', ']', '%', ':'}, {}, 0},
        lex_case{"ansi", "f(...)", {IDENTIFICATEUR, '(', POINT_POINT_POINT, ')'}, {}, 0},
        lex_case{"ansi", "a..b", {IDENTIFICATEUR, '.', IDENTIFICATEUR}, {}, 1},
        lex_case{"ansi", "a/**/b", {IDENTIFICATEUR, IDENTIFICATEUR}, {}, 0},
        lex_case{"kr78", "a/**/b", {IDENTIFICATEUR}, {"ab"}, 0},
        lex_case{"ansi", "?\?=define X\ny", {IDENTIFICATEUR}, {"y"}, 0},
        lex_case{"kr78", "a ?\?! b", {IDENTIFICATEUR, '?', '?', '!', IDENTIFICATEUR}, {}, 0},
        lex_case{"ansi", "a \\\n b", {IDENTIFICATEUR, IDENTIFICATEUR}, {}, 0},
        lex_case{"ansi", "a \\ b", {IDENTIFICATEUR, '\\', IDENTIFICATEUR}, {}, 1},
        lex_case{"c99",
                 "restrict inline _Bool",
                 {kwRESTRICT, SPECIFICATEUR_DE_STORAGE, SPECIFICATEUR_DE_TYPE},
                 {},
                 0},
        lex_case{"ansi", "restrict inline", {IDENTIFICATEUR, IDENTIFICATEUR}, {}, 0},
        // gcc reads _Bool in every mode.
        lex_case{"ansi", "_Bool", {SPECIFICATEUR_DE_TYPE}, {}, 0},
        lex_case{"gnu", "_Bool", {SPECIFICATEUR_DE_TYPE}, {}, 0},
        lex_case{"kr78", "_Bool", {IDENTIFICATEUR}, {}, 0},
        lex_case{"gnu",
                 "inline __attribute__ typeof",
                 {QUALIFICATEUR_DE_TYPE, ATTRIBUTE, TYPEOF},
                 {},
                 0},
        lex_case{"mcc", "asm inline", {ASM_MCC68K, QUALIFICATEUR_DE_TYPE}, {}, 0},
        lex_case{"msc70", "asm __int64 __try", {IDENTIFICATEUR, SPECIFICATEUR_DE_TYPE, TRY}, {}, 0},
        lex_case{"kr78", "const Int INT", {IDENTIFICATEUR, IDENTIFICATEUR, IDENTIFICATEUR}, {}, 0},
        lex_case{"iar", "int @ x", {SPECIFICATEUR_DE_TYPE, IDENTIFICATEUR}, {}, 0},
        lex_case{"ansi", "a$b", {IDENTIFICATEUR}, {"a$b"}, 0},
        // Names, blanks, literal texts and comments are read in runs: each run stops where a
        // character needs more than being taken as it stands.
        lex_case{"ansi",
                 "ab\x1d"
                 "cd\t \t e",
                 {IDENTIFICATEUR, IDENTIFICATEUR},
                 {"abcd", "e"},
                 0},
        lex_case{"ansi",
                 "\"a\\\"b/c?\" 'x' \"q\\\nr\"",
                 {STRING, CONSTANT, STRING},
                 {"\"a\\\"b/c?\"", "'x'", "\"qr\""},
                 0},
        lex_case{"ansi",
                 "a/* x **/b/*/ */c/*/*/d",
                 {IDENTIFICATEUR, IDENTIFICATEUR, IDENTIFICATEUR, IDENTIFICATEUR},
                 {"a", "b", "c", "d"},
                 0},
        lex_case{"ansi",
                 "#define N abc\nN N1 def",
                 {IDENTIFICATEUR, IDENTIFICATEUR, IDENTIFICATEUR},
                 {"abc", "N1", "def"},
                 0},
        lex_case{"ansi", "#define X 1\nx", {IDENTIFICATEUR}, {"x"}, 0},
        // A macro's own name in its text stays as it is, also after a character that is read
        // past to find a longer operator.
        lex_case{"ansi",
                 "#define A -A\nint c = A;",
                 {SPECIFICATEUR_DE_TYPE, IDENTIFICATEUR, '=', '-', IDENTIFICATEUR, ';'},
                 {"int", "c", "=", "-", "A", ";"},
                 0},
        lex_case{"ansi",
                 "#define B x<B\n#define C (B>C)\nC",
                 {'(', IDENTIFICATEUR, LT, IDENTIFICATEUR, GT, IDENTIFICATEUR, ')'},
                 {"(", "x", "<", "B", ">", "C", ")"},
                 0},
        // GCC's attributes, asm and __thread are read past in any dialect (an instrumented copy
        // gets them back); another compiler's asm and a lone keyword are scanned as before.
        lex_case{"ansi",
                 "struct __attribute__((packed)) s;",
                 {STRUCT, IDENTIFICATEUR, ';'},
                 {"struct", "s", ";"},
                 0},
        lex_case{"gnu",
                 "int f(int) __asm__(\"\" \"g\") __attribute ((x(\")\")));",
                 {SPECIFICATEUR_DE_TYPE, IDENTIFICATEUR, '(', SPECIFICATEUR_DE_TYPE, ')', ';'},
                 {},
                 0},
        lex_case{"gnu",
                 "__asm__ __volatile__ goto\n(\"jmp %l0\" :::: out); __thread int t;",
                 {';', SPECIFICATEUR_DE_TYPE, IDENTIFICATEUR, ';'},
                 {},
                 0},
        lex_case{"gnu", "__asm x;", {IDENTIFICATEUR, IDENTIFICATEUR, ';'}, {"__asm", "x", ";"}, 0},
        // 128-bit types read as the nearest type the grammar takes; their text stays.
        lex_case{"ansi",
                 "unsigned __int128 a; __uint128_t b; _Float128 c;",
                 {SPECIFICATEUR_DE_TYPE, SPECIFICATEUR_DE_TYPE, IDENTIFICATEUR, ';',
                  SPECIFICATEUR_DE_TYPE, IDENTIFICATEUR, ';', SPECIFICATEUR_DE_TYPE, IDENTIFICATEUR,
                  ';'},
                 {"unsigned", "__int128", "a", ";", "__uint128_t", "b", ";", "_Float128", "c", ";"},
                 0}));

// The text skipped by the scan reaches the instrumented copy, in front of the token after it.
namespace {
std::string* g_copied = nullptr;
void copy_text(const char* text, cc_token_value*) {
  if (g_copied) *g_copied += std::string(text) + "|";
}
}  // namespace

TEST_F(FrontendTest, SkippedExtensionsReachTheCopy) {
  std::string copied;
  g_copied = &copied;
  lex_set_inst_routine(copy_text);
  scan("static __thread int t __attribute__((aligned(16)));\nint x;");
  lex_set_inst_routine(nullptr);
  g_copied = nullptr;
  EXPECT_EQ(copied, "\n|static|__thread int|t|__attribute__((aligned(16))) ;|\n|int|x|;|");
}

TEST_F(FrontendTest, KeywordSetSizesAndAttributes) {
  const std::pair<const char*, int> sizes[] = {
      {"KR78", 30}, {"HP", 30},        {"ANSI", 34},         {"HP_ANSI", 33},
      {"C99", 38},  {"SUN", 31},       {"MCC", 38},          {"MCC_STD", 35},
      {"GNU", 47},  {"MICROSOFT", 59}, {"MICROSOFT_15", 66}, {"IAR", 55}};
  for (auto [name, n] : sizes) EXPECT_EQ(kw_set_size(name), n) << name;
  cc_select_dialect("c99");
  EXPECT_EQ(kw_lookup("inline", 6)->attribute, KW_INLINE);
  EXPECT_EQ(kw_lookup("_Complex", 8)->attribute, KW_COMPLEX);
  EXPECT_EQ(kw_lookup("typedef", 7)->attribute, KW_TYPEDEF);
  EXPECT_EQ(kw_lookup("int", 3)->attribute, KW_INT);
  cc_select_dialect("msc60");
  EXPECT_EQ(kw_lookup("__int64", 7)->attribute, 0);
  EXPECT_EQ(kw_lookup("const", 5)->token, kwCONST);
  cc_select_dialect("sun");
  EXPECT_EQ(kw_lookup("const", 5), nullptr);
  EXPECT_EQ(kw_lookup("std_$call", 9)->token, SPECIFICATEUR_DE_STORAGE);
}

// A word is a keyword by its whole given text: not by a part or a longer text of the same start.
TEST_F(FrontendTest, KeywordsAreFoundByTheirWholeText) {
  struct keyword_case {
    const char* set;
    const char* text;
    size_t length;
    bool found;
  };
  const keyword_case cases[] = {
      {"ANSI", "int", 3, true},
      {"ANSI", "intx", 3, true},
      {"ANSI", "in", 2, false},
      {"ANSI", "integer", 7, false},
      {"ANSI", "Int", 3, false},
      {"ANSI", "volatile", 8, true},
      {"ANSI", "volatil", 7, false},
      {"KR78", "const", 5, false},
      {"GNU", "__attribute__", 13, true},
      {"GNU", "__attribute_", 12, false},
      {"MICROSOFT_15", "__saveregs", 10, true},
      {"IAR", "non_banked", 10, true},
      {"IAR", "non_banker", 10, false},
  };
  for (const keyword_case& c : cases) {
    kw_lookup_fn lookup = kw_set_lookup(c.set);
    ASSERT_NE(lookup, nullptr) << c.set;
    EXPECT_EQ(lookup(c.text, c.length) != nullptr, c.found) << c.set << " " << c.text;
  }
}

TEST_F(FrontendTest, DialectSelection) {
  cc_dialect_reset_for_tests();
  EXPECT_EQ(cc_select_dialect("GNU_RHEL_4"), 8);
  EXPECT_STREQ(cc_dialect_name(), "gnu_rhel_4");
  // The upper-case name is a copy: the stored name stays as it was.
  EXPECT_EQ(cc_dialect_name_upper(), "GNU_RHEL_4");
  EXPECT_STREQ(cc_dialect_name(), "gnu_rhel_4");
  EXPECT_TRUE(cpp_gnu_enabled());
  EXPECT_EQ(cc_select_dialect("xyz"), 1);
  EXPECT_STREQ(cc_dialect_name(), "ansi");
  EXPECT_EQ(msg_warning_count(), 1);
  EXPECT_TRUE(cpp_gnu_enabled());  // a switch once set stays set
}

TEST_F(FrontendTest, TypedefNamesFollowTheScopeStack) {
  cc_begin_file();
  scope_declare_type_name("T");
  EXPECT_TRUE(scope_is_type_name("T"));
  scope_push();
  EXPECT_TRUE(scope_is_type_name("T"));
  scope_open_params(name_list_push(nullptr, "T"));  // a parameter named T hides the type
  EXPECT_FALSE(scope_is_type_name("T"));
  scope_declare_type_name("U");
  scope_pop();
  EXPECT_TRUE(scope_is_type_name("T"));
  EXPECT_FALSE(scope_is_type_name("U"));
  scope_pop();
  scope_pop();  // below the file scope: nothing happens
  EXPECT_EQ(scope_depth(), 0);
  EXPECT_TRUE(scope_is_type_name("T"));
  cc_end_file();
}

TEST_F(FrontendTest, ScopeNestingLimit) {
  cc_begin_file();
  for (int i = 0; i < 100; ++i) scope_push();
  EXPECT_EQ(scope_depth(), 100);
  EXPECT_EXIT(
      {
        msg_set_exit_handler([](int status) { _exit(status); });
        scope_push();
      },
      ::testing::ExitedWithCode(2), "Too many nesting");
  cc_end_file();
}

TEST_F(FrontendTest, TypedefShadowedByLocalScansAsIdentifier) {
  std::string path = write_source("typedef int T;\nvoid f(void) { int T; T = 1; }\nT g;\n");
  std::vector<int> codes;
  cc_begin_file();
  cpp_start(path.c_str(), 0);
  int r = cc_parse();
  EXPECT_EQ(r, 0);
  EXPECT_EQ(cc_parse_syntax_errors(), 0);
  cc_end_file();
}

TEST_F(FrontendTest, CommentCounts) {
  // A comment over three lines that starts on a new line adds three comment lines.
  auto tokens = scan("int a;\n/* one\n two\n three */\nint b;\n");
  ASSERT_EQ(tokens.size(), 6u);
  EXPECT_EQ(tokens[3].line, 5);
}

// Letters and digits of comments are counted, wherever a comment's text is cut (a '*', a
// new-line, a stray control byte, the end of a line comment).
TEST_F(FrontendTest, CommentCharactersAreCounted) {
  struct comment_case {
    const char* text;
    int chars;
  };
  const comment_case cases[] = {
      {"/* ab1 */ int a;", 3},
      {"int a; // x-y z\nint b;", 3},
      {"/* a*b **/ int c;", 2},
      {"/*/ x */ int d;", 1},
      {"/* a\x1d"
       "b */ int e;",
       2},
      {"/* one\n two */ int f; /**/ int g;", 6},
      {"int h; // one\\two\nint i;", 6},
  };
  for (const comment_case& c : cases) {
    std::string path = write_source(c.text);
    cc_begin_file();
    ASSERT_EQ(cpp_start(path.c_str(), 0), 1);
    while (lex_scan() != -1) {}
    EXPECT_EQ(cc_front_file().comments.ccob, c.chars) << c.text;
    cc_end_file();
  }
}

// A line longer than the input's buffer is read in parts: names, literals and comments that a
// part's end cuts are still read whole, and the lines after it keep their numbers.
TEST_F(FrontendTest, LinesLongerThanTheBufferAreReadWhole) {
  std::string text = "int";
  for (int i = 0; i < 3000; ++i) text += (i ? ", v" : " v") + std::to_string(i);
  text += "; char* s = \"" + std::string(20000, 'q') + "\"; /* " + std::string(9000, 'c') +
          " */\nint last;";
  auto tokens = scan(text);
  ASSERT_EQ(tokens.size(), 1 + 2 * 3000 + 6 + 3u);
  for (int i = 0; i < 3000; ++i) ASSERT_EQ(tokens[1 + 2 * i].text, "v" + std::to_string(i));
  EXPECT_EQ(tokens[6005].text, "\"" + std::string(20000, 'q') + "\"");
  EXPECT_EQ(tokens[6005].line, 1);
  EXPECT_EQ(tokens[6008].text, "last");
  EXPECT_EQ(tokens[6008].line, 2);
}

TEST_F(FrontendTest, LineMarkersAndMarkerComments) {
  // What full_prepro writes: line markers and "@MRV #" comments.
  std::vector<std::string> uses;
  cpp_set_macro_use_routine(
      [](const char* name, const char* const* args, int count, int from_source) {
        std::string u = name;
        for (int i = 0; i < count; ++i) u += std::string("|") + args[i];
        if (count < 0) u += "|object";
        if (!from_source) u += "|nested";
        extern std::vector<std::string>* g_uses;
        g_uses->push_back(u);
      });
  extern std::vector<std::string>* g_uses;
  g_uses = &uses;
  auto tokens = scan(
      "# 10 \"orig.c\"\n"
      "int /*@MRV #mxxxx MAX(a, (b,c))*/x;\n"
      "/*@MRV #sxxxx N*/\n"
      "/*@MRV #ixxxx \"inc.h\"*/\n"
      "/*@MRV a comment*/ y\n");
  cpp_set_macro_use_routine(nullptr);
  ASSERT_EQ(tokens.size(), 4u);
  EXPECT_EQ(tokens[0].line, 10);
  EXPECT_EQ(tokens[3].text, "y");
  EXPECT_EQ(tokens[3].line, 13);
  ASSERT_EQ(uses.size(), 2u);
  EXPECT_EQ(uses[0], "MAX|a| (b,c)");
  EXPECT_EQ(uses[1], "N|object|nested");
}

std::vector<std::string>* g_uses = nullptr;
