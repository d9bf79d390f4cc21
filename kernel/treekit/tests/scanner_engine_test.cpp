#include "treekit/scanner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "kltest.h"
#include "kltest2.h"

namespace {

// A minimal character source with the push-back a dispatcher needs.
std::string src;
size_t cursor;

int ReadSrc() { return cursor < src.size() ? static_cast<unsigned char>(src[cursor++]) : 0; }

void Reset(const std::string& text, int start) {
  src = text;
  cursor = 0;
  yylstart = start;
  yyprevious = 10;
  yylflags = 0;
}

// One step of a rule dispatcher: scan, give back what was read beyond the match, end the text.
int Step(const unsigned short* words = kltest_words, const unsigned char* classes = kltest_classes,
         const unsigned short* actions = kltest_actions) {
  int rule = RovazArida(words, classes, ReadSrc);
  while (yyetext - 1 >= yytext + yyleng) {
    --yyetext;
    if (*yyetext != 0) --cursor;
  }
  yytext[yyleng] = 0;
  return rule > 0 ? actions[rule] : rule;
}

struct Match {
  int action;
  std::string text;
};

std::vector<Match> ScanAll(const std::string& text, int start) {
  Reset(text, start);
  std::vector<Match> out;
  for (int guard = 0; guard < 1000; ++guard) {
    int a = Step();
    if (a == 0) break;
    out.push_back({a, std::string(yytext, yyleng)});
  }
  return out;
}

struct Case {
  const char* name;
  int start;
  std::string input;
  std::vector<Match> expect;
};

class EngineCases : public ::testing::TestWithParam<Case> {};

TEST_P(EngineCases, TokenStream) {
  const Case& c = GetParam();
  auto got = ScanAll(c.input, c.start);
  ASSERT_EQ(got.size(), c.expect.size()) << c.name;
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].action, c.expect[i].action) << c.name << " #" << i;
    EXPECT_EQ(got[i].text, c.expect[i].text) << c.name << " #" << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Klean, EngineCases,
    ::testing::Values(Case{"longest_match_over_keyword",
                           KLTEST_SC_MAIN,
                           "iffy if",
                           {{KLTEST_IDENT, "iffy"}, {KLTEST_BLANK, " "}, {KLTEST_IF, "if"}}},
                      Case{"earlier_rule_wins_a_tie", KLTEST_SC_MAIN, "if", {{KLTEST_IF, "if"}}},
                      Case{"unmatched_character",
                           KLTEST_SC_MAIN,
                           "a?b",
                           {{KLTEST_IDENT, "a"}, {-1, "?"}, {KLTEST_IDENT, "b"}}},
                      Case{"empty_input", KLTEST_SC_MAIN, "", {}},
                      Case{"trailing_context_completed",
                           KLTEST_SC_TRAIL,
                           "abcd",
                           {{KLTEST_AB_BEFORE_CD, "ab"}, {-1, "c"}, {-1, "d"}}},
                      Case{"trailing_context_missing",
                           KLTEST_SC_TRAIL,
                           "abce",
                           {{KLTEST_A, "a"}, {-1, "b"}, {-1, "c"}, {-1, "e"}}},
                      Case{"variable_head_and_tail",
                           KLTEST_SC_TRAIL,
                           "xxyyz",
                           {{KLTEST_XS_BEFORE_YZ, "xx"},
                            {KLTEST_XYZ_CHAR, "y"},
                            {KLTEST_XYZ_CHAR, "y"},
                            {KLTEST_XYZ_CHAR, "z"}}},
                      Case{"begin_of_line_rule",
                           KLTEST_SC_LINE,
                           "#a#\n#",
                           {{KLTEST_HASH_AT_LINE_START, "#"},
                            {KLTEST_OTHER, "a"},
                            {KLTEST_HASH, "#"},
                            {KLTEST_OTHER, "\n"},
                            {KLTEST_HASH_AT_LINE_START, "#"}}},
                      Case{"high_characters",
                           KLTEST_SC_BIG,
                           "ab\xe9\xe9z",
                           {{KLTEST_WORD, "ab"}, {KLTEST_HIGH, "\xe9\xe9"}, {KLTEST_WORD, "z"}}},
                      Case{"word_longer_than_the_text_buffer",
                           KLTEST_SC_BIG,
                           std::string(700, 'q') + " r",
                           {{KLTEST_WORD, std::string(700, 'q')}, {-1, " "}, {KLTEST_WORD, "r"}}},
                      Case{"lines",
                           KLTEST_SC_MAIN,
                           "ab\n\ncd if\n",
                           {{KLTEST_IDENT, "ab"},
                            {KLTEST_BLANK, "\n\n"},
                            {KLTEST_IDENT, "cd"},
                            {KLTEST_BLANK, " "},
                            {KLTEST_IF, "if"},
                            {KLTEST_BLANK, "\n"}}}),
    [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

// The same cases read from a character input, which the engine scans where the input has read
// ahead: the same matches, and after each the input stands right after it, its line and column
// counted over what was matched.
TEST_P(EngineCases, SameMatchesFromAnInput) {
  const Case& c = GetParam();
  Reset("", c.start);
  CIO_InputP in = StringInput_Create(c.input.c_str());
  yystream = in;
  std::string consumed;
  for (const Match& m : c.expect) {
    int rule = RovazArida(kltest_words, kltest_classes, Klean_ReadStream);
    while (yyetext - 1 >= yytext + yyleng) {
      --yyetext;
      CIO_InputUnput(in, *yyetext);
    }
    yytext[yyleng] = 0;
    ASSERT_EQ(rule > 0 ? kltest_actions[rule] : rule, m.action) << consumed.size();
    ASSERT_EQ(std::string(yytext, yyleng), m.text);
    consumed += m.text;
    const auto lineEnd = consumed.rfind('\n');
    EXPECT_EQ(in->pos.offset, static_cast<long>(consumed.size()));
    EXPECT_EQ(in->pos.line,
              1 + static_cast<int>(std::count(consumed.begin(), consumed.end(), '\n')));
    EXPECT_EQ(in->pos.column,
              static_cast<int>(lineEnd == std::string::npos ? consumed.size()
                                                            : consumed.size() - lineEnd - 1));
  }
  EXPECT_EQ(RovazArida(kltest_words, kltest_classes, Klean_ReadStream), 0);
  yystream = nullptr;
  CIO_InputDestroy(in);
}

// Two scanners used by turns in one process each follow their own tables: the second one's
// rules take "ab12" as letters and a number, the first one's take the letters as one word.
TEST(Klean, ScannersUsedByTurnsKeepTheirOwnTables) {
  struct Turn {
    bool second;
    int action;
    const char* text;
  };
  const Turn turns[] = {
      {true, KLTEST2_LETTER, "a"},  {false, KLTEST_WORD, "b"},
      {true, KLTEST2_NUMBER, "12"}, {true, KLTEST2_SPACE, " "},
      {false, KLTEST_WORD, "cd"},   {true, KLTEST2_SPACE, " "},
      {true, KLTEST2_LETTER, "e"},  {false, -1, "3"},
      {true, KLTEST2_NUMBER, "4"},  {false, 0, ""},
  };
  for (int round = 0; round < 2; ++round) {  // the second round runs on rows already made
    Reset("ab12 cd e34", KLTEST_SC_BIG);
    for (const Turn& t : turns) {
      yylstart = t.second ? static_cast<int>(KLTEST2_SC_MAIN) : static_cast<int>(KLTEST_SC_BIG);
      const int got = t.second ? Step(kltest2_words, kltest2_classes, kltest2_actions) : Step();
      EXPECT_EQ(got, t.action) << "round " << round << " at " << t.text;
      EXPECT_EQ(std::string(yytext, yyleng), t.text) << "round " << round;
    }
  }
}

TEST(Klean, RejectReturnsNextBestMatch) {
  Reset("xyz", KLTEST_SC_REJECT);
  EXPECT_EQ(Step(), KLTEST_XYZ);
  EXPECT_EQ(yyleng, 3);
  yylflags = KLEAN_REJECT;
  EXPECT_EQ(Step(), KLTEST_X);
  EXPECT_EQ(yyleng, 1);
  EXPECT_STREQ(yytext, "x");
  // The rest is scanned again from after the shorter match.
  EXPECT_EQ(Step(), -1);
  EXPECT_STREQ(yytext, "y");
}

// A state that accepts two rules gives the second on a reject, then the shorter match.
TEST(Klean, RejectWalksOneStatesRulesThenShorterMatches) {
  Reset("if", KLTEST_SC_MAIN);
  EXPECT_EQ(Step(), KLTEST_IF);
  const struct {
    int action;
    int length;
  } rejects[] = {{KLTEST_IDENT, 2}, {KLTEST_IDENT, 1}, {-1, 1}};
  for (const auto& r : rejects) {
    yylflags = KLEAN_REJECT;
    EXPECT_EQ(Step(), r.action);
    EXPECT_EQ(yyleng, r.length);
  }
}

// Rejects after a match read from a character input, where a state that keeps itself over a
// run of characters stands for its matches at every length of the run: the same matches, in the
// same order, as from a reading function.
TEST(Klean, RejectsFromAnInputWalkTheSameShorterMatches) {
  const struct {
    const char* text;
    int start;
  } cases[] = {
      {"ifabcde", KLTEST_SC_MAIN}, {"abc def", KLTEST_SC_MAIN}, {"qqqqq\xe9", KLTEST_SC_BIG}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<std::pair<int, int>> expected, got;
    Reset(c.text, c.start);
    for (int a = Step(); a > 0; a = Step()) {
      expected.emplace_back(a, yyleng);
      yylflags = KLEAN_REJECT;
    }
    Reset("", c.start);
    CIO_InputP in = StringInput_Create(c.text);
    yystream = in;
    for (int rule = RovazArida(kltest_words, kltest_classes, Klean_ReadStream); rule > 0;
         rule = RovazArida(kltest_words, kltest_classes, Klean_ReadStream)) {
      got.emplace_back(kltest_actions[rule], yyleng);
      yylflags = KLEAN_REJECT;
    }
    yystream = nullptr;
    CIO_InputDestroy(in);
    EXPECT_GT(expected.size(), 2u);
    EXPECT_EQ(got, expected);
  }
}

TEST(Klean, MoreAppendsNextMatch) {
  Reset("abxy", KLTEST_SC_MORE);
  EXPECT_EQ(Step(), KLTEST_AB);
  yylflags = KLEAN_MORE;
  EXPECT_EQ(Step(), KLTEST_XY);
  EXPECT_EQ(yyleng, 4);
  EXPECT_STREQ(yytext, "abxy");
  EXPECT_EQ(Step(), 0);
}

TEST(Klean, MoreThenUnmatchedKeepsText) {
  Reset("ab?", KLTEST_SC_MORE);
  EXPECT_EQ(Step(), KLTEST_AB);
  yylflags = KLEAN_MORE;
  EXPECT_EQ(Step(), -1);
  EXPECT_EQ(yyleng, 3);
  EXPECT_STREQ(yytext, "ab?");
  EXPECT_EQ(Step(), 0);
}

TEST(Klean, LongTokenGrowsText) {
  std::string word(1000, 'q');
  auto got = ScanAll(word + " ", KLTEST_SC_BIG);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].text, word);
  EXPECT_EQ(got[1].action, -1);
}

TEST(Klean, PreviousCharacterFollowsMatches) {
  Reset("ab\n", KLTEST_SC_LINE);
  Step();
  EXPECT_EQ(yyprevious, 'a');
  Step();
  Step();
  EXPECT_EQ(yyprevious, '\n');
}

TEST(Klean, TraceOfKleanDParse) {
  Reset("ab", KLTEST_SC_MORE);
  kleanDebug = 1;
  testing::internal::CaptureStdout();
  KleanDParse(kltest_words, kltest_classes, ReadSrc);
  yylflags = KLEAN_REJECT;
  KleanDParse(kltest_words, kltest_classes, ReadSrc);
  std::string out = testing::internal::GetCapturedStdout();
  kleanDebug = 0;
  EXPECT_EQ(out, "<ab> matches the rule " + std::to_string(KLTEST_RULE_COUNT - 3) +
                     "\nReject the rule\n");
}

// ---------------------------------------------------------------- keyword tables

const char* const kTexts[] = {"", "doif", "for", "caseelseenumgoto", "breakunionwhile"};
const int kFirst[] = {0, 265, 267, 268, 272};
const char* const kUpper[] = {"", "", "", "", "BREAKUNIONWHILE"};

struct Kw {
  const char* text;
  bool ignoreCase;
  int code;
};

class KeywordCases : public ::testing::TestWithParam<Kw> {};

TEST_P(KeywordCases, Lookup) {
  const Kw& k = GetParam();
  std::string buf = k.text;
  Reset(buf, KLTEST_SC_BIG);
  Step();  // make yytext exist
  std::snprintf(yytext, 64, "%s", k.text);
  yyleng = static_cast<int>(std::string(k.text).size());
  int got =
      k.ignoreCase ? Parser_SearchITable(kUpper, kFirst, 5) : Parser_SearchTable(kTexts, kFirst, 5);
  EXPECT_EQ(got, k.code) << k.text;
}

INSTANTIATE_TEST_SUITE_P(
    Klean, KeywordCases,
    ::testing::Values(Kw{"do", false, 266}, Kw{"if", false, 267}, Kw{"for", false, 268},
                      Kw{"goto", false, 272}, Kw{"while", false, 275}, Kw{"union", false, 274},
                      Kw{"whilex", false, -1}, Kw{"a", false, -1}, Kw{"bbb", false, -1},
                      Kw{"While", false, -1}, Kw{"while", true, 275}, Kw{"While", true, 275},
                      Kw{"WHILE", true, 275}, Kw{"wHiLe", true, 275}, Kw{"whale", true, -1}));

// ---------------------------------------------------------------- text edits

struct Edit {
  const char* name;
  const char* before;
  void (*edit)();
  const char* after;
};

class EditCases : public ::testing::TestWithParam<Edit> {};

TEST_P(EditCases, InPlace) {
  const Edit& e = GetParam();
  Reset("a", KLTEST_SC_BIG);
  Step();
  std::snprintf(yytext, 64, "%s", e.before);
  yyleng = static_cast<int>(std::string(e.before).size());
  e.edit();
  EXPECT_EQ(std::string(yytext, yyleng), e.after) << e.name;
  EXPECT_EQ(yytext[yyleng], 0) << e.name;
}

INSTANTIATE_TEST_SUITE_P(
    Klean, EditCases,
    ::testing::Values(Edit{"DelLeft", "<name>", [] { Parser_DelLeft(1); }, "name>"},
                      Edit{"DelLeftAll", "ab", [] { Parser_DelLeft(5); }, ""},
                      Edit{"DelRight", "<name>", [] { Parser_DelRight(1); }, "<name"},
                      Edit{"DelFirstHit", "Lx", [] { Parser_DelFirst('L'); }, "x"},
                      Edit{"DelFirstMiss", "xL", [] { Parser_DelFirst('L'); }, "xL"},
                      Edit{"DelChar", "a_b_c", [] { Parser_DelChar('_'); }, "abc"},
                      Edit{"SubstChar", "a-b-c", [] { Parser_SubstChar('-', '+'); }, "a+b+c"},
                      Edit{"AdjustDoubledQuote", "\"a\"\"b\"", [] { Parser_AdjustChar('"'); },
                           "a\"b"},
                      Edit{"AdjustLoneAtEnd", "'ab''", [] { Parser_AdjustChar('\''); }, "ab"},
                      Edit{"Upper", "aZ9b", [] { Parser_UpperCase(); }, "AZ9B"},
                      Edit{"Lower", "aZ9B", [] { Parser_LowerCase(); }, "az9b"}),
    [](const ::testing::TestParamInfo<Edit>& i) { return std::string(i.param.name); });

}  // namespace
