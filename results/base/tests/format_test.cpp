/*
 * Exercises the printf-style formatting of SString along three paths: format text passed in
 * directly, translated text whose placeholders may be renumbered, and text fetched by number from
 * a string resource module. A table pairs a call with its expected text, and separate tests cover
 * calls that must fail with -1. The paths differ on failure: Format leaves the old text alone,
 * while FormatI18nText and FormatI18n empty it. The resource test depends on a guard object that
 * swaps the process-wide resource handle and puts it back.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

#include "nubbase/resource.h"
#include "nubbase/strings.h"

namespace {

// Seeds the string with "before" so that a refused call shows up as unchanged text. The return
// value goes out through result, which lets a caller build the text inside an expression and look
// at the code afterwards.
std::u16string Formatted(int& result, const char16_t* format, auto... args) {
  SString s(u"before");
  result = s.Format(format, args...);
  return s;
}

TEST(Format, WideConventions) {
  const SString name(u"main");
  // UTF-8 bytes for a three-character text. The escape for A9 ends by itself before the t, since t
  // is not a hex digit.
  const AString bytes("\xC3\xA9t\xC3\xA9");
  int r = 0;
  struct Case {
    std::u16string got;
    std::u16string expected;
  };
  // Arguments keep their type, so %s takes wide text, SString and AString alike. Size prefixes cut
  // the value: 65537 is 0x10001, and %hd keeps the low 16 bits, giving 1; 257 under %hhu keeps 8
  // bits, also 1. A negative star width means left-justified, so -3 with 7 gives "7" and two
  // blanks. 2.25 is exact in binary, and the tie at one decimal goes to the even digit, 2.2.
  const Case cases[] = {
      {Formatted(r, u"%s in %s", name, u"file.c"), u"main in file.c"},
      {Formatted(r, u"%S|%s", "8-bit", bytes), u"8-bit|\u00e9t\u00e9"},
      {Formatted(r, u"%ls %hs", u"wide", "narrow"), u"wide narrow"},
      {Formatted(r, u"[%5s|%-5s|%.2s]", u"ab", u"ab", u"abc"), u"[   ab|ab   |ab]"},
      {Formatted(r, u"%s", static_cast<const char16_t*>(nullptr)), u"(null)"},
      {Formatted(r, u"%c%c%C", u'\u00e9', u'x', 'y'), u"\u00e9xy"},
      {Formatted(r, u"%d %i %u", -5, 7, 4000000000u), u"-5 7 4000000000"},
      {Formatted(r, u"[%5d|%-5d|%05d|%+d]", 42, 42, 42, 42), u"[   42|42   |00042|+42]"},
      {Formatted(r, u"%x %X %o %#x", 255, 255, 8, 255), u"ff FF 10 0xff"},
      {Formatted(r, u"%x %u", -1, -1), u"ffffffff 4294967295"},  // the argument's own width
      {Formatted(r, u"%d", 4294967295u), u"-1"},
      {Formatted(r, u"%lld %I64d", INT64_MIN, int64_t{1} << 40),
       u"-9223372036854775808 1099511627776"},
      {Formatted(r, u"%hd %hhu", 65537, 257), u"1 1"},
      {Formatted(r, u"%.2f %e %g", 3.14159, 1500.0, 0.5), u"3.14 1.500000e+03 0.5"},
      {Formatted(r, u"%*d|%-*d|%.*f", 4, 7, 3, 7, 1, 2.25), u"   7|7  |2.2"},
      {Formatted(r, u"%*d", -3, 7), u"7  "},
      {Formatted(r, u"100%% %s", u"done"), u"100% done"},
      {Formatted(r, u"no conversions"), u"no conversions"},
      {Formatted(r, u"%p", static_cast<const void*>(nullptr)), u"0000000000000000"},
      {Formatted(r, u"%d %d", true, u'A'), u"1 65"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << AString(c.expected.c_str());
  SString s;
  // No fixed message buffer: a long text comes through whole.
  const SString longText(std::u16string(5000, u'x'));
  // The result is the length of the new text: 5000 characters plus the two brackets.
  EXPECT_EQ(s.Format(u"<%s>", longText), 5002);
  EXPECT_EQ(s.Format(u"%s=%d", u"n", 12), 4);
  // FormatMessage follows the same rules as Format, and the new text replaces the old instead of
  // being appended.
  EXPECT_EQ(s.FormatMessage(u"%s=%d", u"n", 13), 4);
  EXPECT_EQ(s, u"n=13");
}

TEST(Format, ArgumentsThatDoNotFitAreRefused) {
  int r = 0;
  // Each fails with -1 and leaves the text as it was.
  const auto check = [&](std::u16string got) {
    // Formatted has already run by now, because the argument is built before the body starts, so r
    // holds the code of this very call and not of the one before.
    EXPECT_EQ(r, -1);
    EXPECT_EQ(got, u"before");
  };
  check(Formatted(r, u"%d", u"text"));
  check(Formatted(r, u"%s", 5));
  // The second placeholder has no argument left to take.
  check(Formatted(r, u"%s %s", u"one"));
  // No conversion between integers and floating point takes place: 1 is refused for %f just as 1.5
  // is for %d.
  check(Formatted(r, u"%f", 1));
  check(Formatted(r, u"%d", 1.5));
  check(Formatted(r, u"%n", 0));
  check(Formatted(r, u"%y", 0));
  // A lone percent sign at the end of the text is an error; a literal one has to be doubled.
  check(Formatted(r, u"50%", 0));
  // The star takes its width from the argument list, so that argument must be an integer as well.
  check(Formatted(r, u"%*d", u"w", 1));
  // The width is far above INT_MAX, and is refused instead of wrapping round or asking for a huge
  // text.
  check(Formatted(r, u"%99999999999d", 1));
}

TEST(Format, ReorderedPlaceholders) {
  struct Case {
    const char16_t* text;
    int result;
    const char16_t* expected;
  };
  // The number comes after the dollar sign and counts from 1. A placeholder without a number takes
  // the argument following the last one used: in "%$1s and %s" the second placeholder takes
  // argument 2, giving "file.c and main", 15 characters. After a doubled percent sign the "$2s" is
  // plain text, so the %s behind it still takes argument 1.
  const Case cases[] = {
      {u"%$2s in %$1s", 14, u"main in file.c"},
      {u"%s in %s", 14, u"file.c in main"},
      {u"%$2s, then %s", -1, u""},  // the one after argument 2 is past the arguments
      {u"%$1s and %s", 15, u"file.c and main"},
      {u"%$3s", -1, u""},  // names an argument beyond the placeholders
      {u"%$0s", -1, u""},
      {u"%%$2s %s", 11, u"%$2s file.c"},
      {u"none", 4, u"none"},
  };
  for (const Case& c : cases) {
    // Starts with some text so that the failing cases prove it was emptied, not just left alone.
    SString s(u"old");
    const char16_t* file = u"file.c";
    const SString fn(u"main");
    EXPECT_EQ(s.FormatI18nText(c.text, std::array<nub::FormatArg, 2>{file, fn}), c.result)
        << AString(c.text);
    EXPECT_EQ(s, c.expected) << AString(c.text);
  }
  SString s;
  // Nine arguments are the most that are accepted; the call below differs only in having a tenth
  // and fails.
  EXPECT_EQ(s.FormatI18nText(u"%d%d%d%d%d%d%d%d%d",
                             std::array<nub::FormatArg, 9>{1, 2, 3, 4, 5, 6, 7, 8, 9}),
            9);
  EXPECT_EQ(s.FormatI18nText(u"%d%d%d%d%d%d%d%d%d%d",
                             std::array<nub::FormatArg, 10>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}),
            -1);
}

// Loads the test texts as the resource module for the life of the object.
class TextsModule {
 public:
  // Members are initialised in declaration order, so the module is loaded first and the current
  // handle is noted before the body replaces it. The handle is set even when loading failed, which
  // is why a test asks Loaded first.
  TextsModule()
      : module_(NubLoadLibrary(
            SString((std::string(MRV_TEST_SOURCE_DIR) + "/tests/data/texts.str").c_str()))),
        saved_(NubGetResourceHandle()) {
    NubSetResourceHandle(module_);
  }
  // Puts the old handle back before freeing, so the current handle does not point at a freed
  // module in between.
  ~TextsModule() {
    NubSetResourceHandle(saved_);
    NubFreeLibrary(module_);
  }
  bool Loaded() const { return module_ != nullptr; }

 private:
  NubModule* module_;
  // The handle that was current before, restored at the end so that other tests see their own
  // state.
  NubModule* saved_;
};

TEST(Format, FromStringResources) {
  TextsModule texts;
  ASSERT_TRUE(texts.Loaded());
  SString s(u"keep");
  EXPECT_EQ(s.LoadString(99), 0);  // missing: text unchanged
  EXPECT_EQ(s, u"keep");
  EXPECT_EQ(s.LoadString(15), 0);  // an empty string is a missing one
  EXPECT_EQ(s, u"keep");
  // LoadString reports success as 1 and not a length: this text has three characters.
  EXPECT_EQ(s.LoadString(14), 1);
  EXPECT_EQ(s, u"\u00e9t\u00e9");

  // The arguments go in as file, then function, yet come out the other way round, so the order is
  // set by the resource text.
  EXPECT_EQ(s.FormatI18n(10, u"file.c", u"main"), 14);
  EXPECT_EQ(s, u"main in file.c");
  EXPECT_EQ(s.FormatI18n(11, 5), 2);
  EXPECT_EQ(s, u"5%");
  // A failed FormatI18n empties the string, as the next check shows.
  EXPECT_EQ(s.FormatI18n(12, 1, 2, 3), -1);
  EXPECT_EQ(s, u"");
  EXPECT_EQ(s.FormatI18n(99), -1);

  // The unsigned first argument picks the overload that takes a resource number in place of a
  // format text.
  EXPECT_GE(s.Format(13u, u"a.c", 2), 0);
  EXPECT_EQ(s, u"Cannot open a.c (2)");
  EXPECT_GE(s.FormatMessage(13u, SString(u"b.c"), 3), 0);
  EXPECT_EQ(s, u"Cannot open b.c (3)");
  // With a number that has no text, Format fails and keeps the previous message.
  EXPECT_EQ(s.Format(99u, 1), -1);
  EXPECT_EQ(s, u"Cannot open b.c (3)");
}

}  // namespace
