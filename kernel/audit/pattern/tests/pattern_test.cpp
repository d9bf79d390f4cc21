#include "pattern/pattern.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Compiles, matches once and releases; 1 for a match, 0 for none, -1 when it did not compile.
int Matches(const char* expression, int flags, const char* text) {
  pattern::Regex record{};
  if (pattern::regcomp(&record, expression, flags) != 0) return -1;
  int code = pattern::regexec(&record, text, 0, nullptr, 0);
  pattern::regfree(&record);
  return code == 0 ? 1 : 0;
}

TEST(Pattern, FlagsSelectTheSyntax) {
  constexpr int ext = pattern::kExtended;
  constexpr int yesNo = pattern::kExtended | pattern::kNoSub;
  struct Case {
    const char* expression;
    int flags;
    const char* text;
    int expected;
  } cases[] = {
      {"a.b", yesNo, "a\nb", 1},  // without a newline flag the dot takes line ends too
      {"a.b", yesNo, "ab", 0},
      {"^[a-z_][a-z0-9_]*$", yesNo, "run_count2", 1},
      {"^[a-z_][a-z0-9_]*$", yesNo, "RunCount", 0},
      {"^(get|set)[A-Z]", yesNo, "setValue", 1},
      {"a+", ext, "caaat", 1},
      {"a+", 0, "caaat", 0},  // basic syntax: "+" is an ordinary character
      {"a+", 0, "ca+t", 1},
      {"a\\{2\\}", 0, "caat", 1},
      {"a(", ext, "a(", -1},
      {"[z-a]", ext, "", -1},
      {"x", 1 << 5, "x", -1},  // unknown flag bits
  };
  for (const Case& c : cases)
    EXPECT_EQ(Matches(c.expression, c.flags, c.text), c.expected)
        << c.expression << " flags " << c.flags;
}

// Header comments are checked by matching each pattern after the end of the previous match.
TEST(Pattern, AMatchEndLetsTheNextSearchGoOn) {
  const char* text = "/* File: a.c\n * Author: me\n */";
  std::ptrdiff_t offset = 0;
  for (const char* expression : {"File: [a-z.]+", "Author: [a-z]+", "\\*/"}) {
    pattern::Regex record{};
    ASSERT_EQ(pattern::regcomp(&record, expression, pattern::kExtended), 0) << expression;
    pattern::Match match{};
    ASSERT_EQ(pattern::regexec(&record, text + offset, 1, &match, 0), 0) << expression;
    offset += match.end;
    pattern::regfree(&record);
  }
  EXPECT_EQ(offset, static_cast<std::ptrdiff_t>(std::string(text).size()));

  // The order counts: once past "Author", "File" is not found again.
  pattern::Regex record{};
  ASSERT_EQ(pattern::regcomp(&record, "File", pattern::kExtended), 0);
  EXPECT_NE(pattern::regexec(&record, text + 14, 1, nullptr, 0), 0);
  pattern::regfree(&record);
}

// Newline-sensitive matching: "^" and "$" hold at a line feed, "." and [^...] stop there; the
// match reported is the one on its line.
TEST(Pattern, NewlineAnchorsAtALineFeed) {
  constexpr int ext = pattern::kExtended;
  constexpr int lines = pattern::kExtended | pattern::kNewline;
  struct Case {
    const char* expression;
    int flags;
    int expected;
  } cases[] = {
      {"^Date", lines, 1},      {"^Date", ext, 0},        {"Author: me$", lines, 1},
      {"Author: me$", ext, 0},  {"me.Date", lines, 0},    {"me.Date", ext, 1},
      {"me[^x]Date", lines, 0}, {"^-- Author", lines, 1},
  };
  const char* text = "-- Author: me\nDate: today";
  for (const Case& c : cases)
    EXPECT_EQ(Matches(c.expression, c.flags, text), c.expected)
        << c.expression << " flags " << c.flags;

  pattern::Regex record{};
  ASSERT_EQ(pattern::regcomp(&record, "^D[a-z]+", lines), 0);
  pattern::Match match{};
  ASSERT_EQ(pattern::regexec(&record, text, 1, &match, 0), 0);
  EXPECT_EQ(match.start, 14);
  EXPECT_EQ(match.end, 18);
  pattern::regfree(&record);
}

TEST(Pattern, ErrorsHaveMessagesThatFitTheCallersBuffer) {
  pattern::Regex record{};
  for (auto [expression, flags] : {std::pair{"a(", pattern::kExtended}, {"\\(", 0}, {"x", 64}}) {
    int code = pattern::regcomp(&record, expression, flags);
    ASSERT_NE(code, 0) << expression;
    EXPECT_EQ(record.compiled, nullptr);
    char buffer[256];
    std::size_t needed = pattern::regerror(code, &record, buffer, sizeof buffer);
    EXPECT_GT(needed, 1u);
    EXPECT_LT(std::string(buffer).size(), sizeof buffer);
    EXPECT_FALSE(std::string(buffer).empty()) << expression;
  }
  char tiny[4];
  pattern::regerror(pattern::kBadFlags, nullptr, tiny, sizeof tiny);
  EXPECT_STREQ(tiny, "unk");
}

// A record is reused by the rules' parameter callbacks: compiling again replaces the previous
// expression, and releasing is safe on any state.
TEST(Pattern, RecordsAreReusedAndReleasedSafely) {
  pattern::Regex record{};
  pattern::regfree(&record);
  EXPECT_EQ(pattern::regexec(&record, "a", 0, nullptr, 0), pattern::kNotCompiled);
  ASSERT_EQ(pattern::regcomp(&record, "^a$", pattern::kExtended), 0);
  ASSERT_EQ(pattern::regcomp(&record, "^b$", pattern::kExtended), 0);
  EXPECT_NE(pattern::regexec(&record, "a", 0, nullptr, 0), 0);
  EXPECT_EQ(pattern::regexec(&record, "b", 0, nullptr, 0), 0);
  EXPECT_NE(pattern::regcomp(&record, "(", pattern::kExtended), 0);  // the old one is gone too
  EXPECT_EQ(pattern::regexec(&record, "b", 0, nullptr, 0), pattern::kNotCompiled);
  pattern::regfree(&record);
  pattern::regfree(&record);
}

// With kNoSub no match slot is written, so a caller's slots keep their values.
TEST(Pattern, NoSubLeavesMatchSlotsAlone) {
  pattern::Regex record{};
  ASSERT_EQ(pattern::regcomp(&record, "b+", pattern::kExtended | pattern::kNoSub), 0);
  pattern::Match match{7, 7};
  EXPECT_EQ(pattern::regexec(&record, "abbc", 1, &match, 0), 0);
  EXPECT_EQ(match.start, 7);
  pattern::regfree(&record);
}

}  // namespace
