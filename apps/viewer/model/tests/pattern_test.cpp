/*
 * Checks how a comma-separated selection text is parsed into name and number patterns, and which
 * elements it then selects. CPattern::SetText builds the sub-patterns, and Match tries an
 * element's name and number against them, using the last element's name and number to resolve "$".
 * One table covers parsing and matching together, further tests look at the sub-patterns
 * themselves and at long tokens, and MatchWildcard is tested directly at the end.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "mvviewer/pattern.h"
#include "strings_env.h"

namespace {

// The number is tested by number patterns and the name by name patterns; a hit on either side
// selects the element.
struct Element {
  const wchar_t* name;
  int number;
};

// Each row: a pattern text, whether it parses, the last element (name or none, number) and the
// elements it must and must not match.
TEST(Patterns, ParseAndMatch) {
  // No last name is passed as a null pointer, which is different from a last element with an empty
  // name.
  const wchar_t* kNone = nullptr;
  const struct {
    // At the start of a token, '@' takes the next character literally: "@*x" is the name "*x", not
    // a mask. A backslash switches the case of the letter after it, so "\A" matches "a"; before a
    // digit it stays as text.
    const wchar_t* text;
    bool parses;
    // The last element closes a range ending in "$". With last number 7, "3..$" takes 3 to 7;
    // without one it has no upper end and takes 100000 too. Name ranges compare as text: "b..$"
    // with last name "d" takes "cz" but not "da".
    const wchar_t* lastName;
    int lastNumber;
    std::vector<Element> matches;
    std::vector<Element> misses;
  } rows[] = {
      {L"", true, L"z", 9, {}, {{L"", 0}, {L"a", 1}, {L"z", 9}}},
      {L"a,", true, kNone, kNoLastNumber, {{L"a", 5}}, {{L"b", 5}, {L"A", 5}}},
      {L",a", false, kNone, kNoLastNumber, {}, {{L"a", 1}}},
      {L"a,,b", false, kNone, kNoLastNumber, {}, {{L"a", 1}}},
      {L"a b", false, kNone, kNoLastNumber, {}, {{L"a", 1}}},
      {L"$..3", false, kNone, 7, {}, {{L"a", 3}}},
      {L"a..2", false, kNone, kNoLastNumber, {}, {{L"a", 1}}},
      {L"a*..b", false, kNone, kNoLastNumber, {}, {{L"a", 1}}},
      {L"1..a", false, kNone, kNoLastNumber, {}, {}},
      {L"3..$", true, L"g", 7, {{L"x", 3}, {L"x", 7}}, {{L"x", 2}, {L"x", 8}}},
      {L"3..$", true, kNone, kNoLastNumber, {{L"x", 3}, {L"x", 100000}}, {{L"x", 2}}},
      {L"$", true, L"g", 7, {{L"x", 7}}, {{L"x", 6}, {L"g", 8}}},
      {L"$", true, kNone, kNoLastNumber, {}, {{L"x", kNoLastNumber}, {L"x", 0}}},
      {L"b..$",
       true,
       L"d",
       4,
       {{L"b", 0}, {L"c", 0}, {L"cz", 0}, {L"d", 0}},
       {{L"da", 0}, {L"a", 0}}},
      {L"b..$", true, kNone, kNoLastNumber, {{L"b", 0}, {L"zzz", 0}}, {{L"az", 0}}},
      {L"b..d", true, kNone, kNoLastNumber, {{L"c", 0}}, {{L"da", 0}}},
      {L"d..b", true, kNone, kNoLastNumber, {}, {{L"c", 0}}},
      {L"@*x", true, kNone, kNoLastNumber, {{L"*x", 0}}, {{L"ax", 0}}},
      {L"@@", true, kNone, kNoLastNumber, {{L"@", 0}}, {}},
      {L"\\A", true, kNone, kNoLastNumber, {{L"a", 0}}, {{L"A", 0}}},
      {L"\\a\\1", true, kNone, kNoLastNumber, {{L"A\\1", 0}}, {}},
      {L"@", true, kNone, kNoLastNumber, {{L"@", 0}}, {}},
      {L"12ab", true, kNone, kNoLastNumber, {{L"12ab", 0}}, {{L"x", 12}}},
      {L"1.5", true, kNone, kNoLastNumber, {{L"1.5", 0}}, {{L"x", 1}, {L"x", 5}}},
      {L"1..5", true, kNone, kNoLastNumber, {{L"x", 1}, {L"x", 5}}, {{L"1..5", 0}, {L"x", 6}}},
      {L" 2 , 4 ..6 ,", true, kNone, kNoLastNumber, {{L"x", 2}, {L"x", 5}}, {{L"x", 3}}},
      {L"5..1", true, kNone, kNoLastNumber, {}, {{L"x", 3}}},
      {L"get*", true, kNone, kNoLastNumber, {{L"get", 0}, {L"getValue", 0}}, {{L"ge", 0}}},
      {L"*Value", true, kNone, kNoLastNumber, {{L"getValue", 0}}, {{L"Values", 0}}},
      {L"a**b", true, kNone, kNoLastNumber, {}, {{L"ab", 0}, {L"axb", 0}}},
      {L"*a b*", false, kNone, kNoLastNumber, {}, {{L"a b", 0}}},  // a blank ends the mask
      {L"x@,y", true, kNone, kNoLastNumber, {{L"x", 0}, {L"y", 0}}, {{L"x,y", 0}}},
      {L"@,x", true, kNone, kNoLastNumber, {{L",x", 0}}, {{L"x", 0}}},
      {L"12@,", true, kNone, kNoLastNumber, {{L"12,", 0}}, {{L"x", 12}}},
      {L"@ a", true, kNone, kNoLastNumber, {{L" a", 0}}, {}},
      // Elements numbered -1 are matched by name only.
      {L"f,1..$", true, L"z", 3, {{L"f", -1}, {L"g", 2}}, {{L"g", -1}}},
      // Numbers beyond 32 bits make the text invalid; as part of a name they are text.
      {L"2147483647", true, kNone, kNoLastNumber, {{L"x", 2147483647}}, {}},
      {L"2147483648", false, kNone, kNoLastNumber, {}, {{L"x", 0}}},
      {L"1..99999999999", false, kNone, kNoLastNumber, {}, {{L"x", 1}}},
      {L"99999999999x", true, kNone, kNoLastNumber, {{L"99999999999x", 0}}, {}},
  };
  for (const auto& row : rows) {
    CPattern pattern;
    SCOPED_TRACE(Utf8(row.text));
    EXPECT_EQ(pattern.SetText(row.text), row.parses ? 1 : 0);
    // The text is kept as given even when it did not parse.
    EXPECT_EQ(pattern.GetText(), row.text);
    const std::wstring last = row.lastName ? row.lastName : L"";
    // Match receives a pointer to the local string, so the string is declared beside it and
    // outlives the calls below.
    const std::wstring* lastName = row.lastName ? &last : nullptr;
    for (const Element& e : row.matches) {
      EXPECT_EQ(pattern.Match(e.name, e.number, lastName, row.lastNumber), 1)
          << Utf8(e.name) << " " << e.number;
    }
    // For a text that failed to parse, these elements show that no part of it stays active: "a,,b"
    // does not match "a".
    for (const Element& e : row.misses) {
      EXPECT_EQ(pattern.Match(e.name, e.number, lastName, row.lastNumber), 0)
          << Utf8(e.name) << " " << e.number;
    }
  }
}

// Names and numbers are kept in two separate lists, each in the order of the text, so this text
// gives three of each.
TEST(Patterns, SubPatternsOfAText) {
  CPattern pattern;
  ASSERT_EQ(pattern.SetText(L"a, b..c, d*, 3, 4..$, $"), 1);
  std::unique_ptr<CIterator<CNamePattern*>> names(pattern.NewNamePatternIterator());
  ASSERT_EQ(names->Count(), 3);
  EXPECT_EQ(names->Next()->GetName(), L"a");
  // The iterator yields the base type; the cast checks that "b..c" became a range and not a plain
  // name.
  auto* range = dynamic_cast<CRangeNamePattern*>(names->Next());
  ASSERT_NE(range, nullptr);
  EXPECT_EQ(range->GetHigh(), L"c");
  auto* mask = dynamic_cast<CMaskNamePattern*>(names->Next());
  ASSERT_NE(mask, nullptr);
  EXPECT_EQ(mask->GetName(), std::wstring(L"d") + kWildcardMark);
  std::unique_ptr<CIterator<CNumPattern*>> numbers(pattern.NewNumPatternIterator());
  ASSERT_EQ(numbers->Count(), 3);
  EXPECT_EQ(numbers->Next()->GetNumber(), 3);
  auto* open = dynamic_cast<CRangeNumPattern*>(numbers->Next());
  ASSERT_NE(open, nullptr);
  // An open end is stored as -1, and so is the number of a lone "$"; the real value is supplied
  // only when matching.
  EXPECT_EQ(open->GetHigh(), -1);
  EXPECT_EQ(numbers->Next()->GetNumber(), -1);
  // A failed text leaves nothing behind; the text is kept.
  EXPECT_EQ(pattern.SetText(L"a,,"), 0);
  // The caller owns the iterator, so even this one-off count is wrapped.
  EXPECT_EQ(std::unique_ptr<CIterator<CNamePattern*>>(pattern.NewNamePatternIterator())->Count(),
            0);
  EXPECT_EQ(pattern.GetText(), L"a,,");
  // A removed sub-pattern is handed back, not deleted.
  ASSERT_EQ(pattern.SetText(L"x"), 1);
  std::unique_ptr<CIterator<CNamePattern*>> again(pattern.NewNamePatternIterator());
  // Until RemoveNamePattern runs, both this pointer and the pattern hold the object, so the
  // removal must come before either one is destroyed.
  std::unique_ptr<CNamePattern> taken(again->Next());
  pattern.RemoveNamePattern(taken.get());
  EXPECT_EQ(pattern.Match(L"x", 0, nullptr, kNoLastNumber), 0);
  EXPECT_TRUE(taken->Match(L"x", nullptr));
}

// Two tokens of 1000 and 1002 characters must survive uncut. If names were shortened to 255
// characters, the prefix tested below would match.
TEST(Patterns, LongTokensAreWhole) {
  const std::wstring name(1000, L'n');
  CPattern pattern;
  ASSERT_EQ(pattern.SetText(name + L"," + name + L"x*"), 1);
  EXPECT_EQ(pattern.Match(name, 0, nullptr, kNoLastNumber), 1);
  EXPECT_EQ(pattern.Match(name.substr(0, 255), 0, nullptr, kNoLastNumber), 0);
  EXPECT_EQ(pattern.Match(name + L"xyz", 0, nullptr, kNoLastNumber), 1);
}

// The mask must account for the whole name, and '*' may stand for nothing. A literal after '*' is
// searched for again after a partial hit: "*ab*" on "aab" fails at the first 'a' and succeeds at
// the second. With blanks this has a limit: in "a  b xa b" the first run of blanks decides, and
// the exact "a b" further on is not reached.
TEST(Wildcards, MatchWildcard) {
  const struct {
    const wchar_t* mask;
    const wchar_t* name;
    int match;
  } rows[] = {
      {L"*", L"", 1},
      {L"*", L"abc", 1},
      {L"a*", L"a", 1},
      {L"a*", L"abc", 1},
      {L"a*", L"ba", 0},
      {L"*c", L"abc", 1},
      {L"*c", L"abcd", 0},
      {L"*b*", L"abc", 1},
      {L"*b*", L"ac", 0},
      {L"ab", L"ab", 1},
      {L"ab", L"abc", 0},
      {L"ab", L"a", 0},
      {L"", L"", 1},
      {L"", L"a", 0},
      {L"a*c", L"ac", 1},
      {L"a*c", L"abbc", 1},
      {L"a*bc", L"abc", 1},
      {L"*a*c", L"xaxc", 1},
      {L"a**", L"abc", 1},
      {L"**", L"x", 1},
      {L"*b*d", L"abcd", 1},
      {L"*b*d", L"acd", 0},
      {L"*ab*", L"aab", 1},
      {L"*a b*", L"xa*b", 0},
      // A blank of the literal finds a run of blanks, but the literal itself must then match.
      {L"*a b*", L"a b", 1},
      {L"*a b*", L"a  b xa b", 0},
      {L"*a b*", L"xa bc", 1},
  };
  for (const auto& row : rows) {
    // The name goes first and the mask second, the reverse of the column order in the table.
    EXPECT_EQ(MatchWildcard(row.name, row.mask), row.match)
        << Utf8(row.mask) << " ~ " << Utf8(row.name);
  }
}

}  // namespace
