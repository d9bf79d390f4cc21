#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "nubbase/strings.h"

namespace {

TEST(Strings, NullTextsAreEmpty) {
  EXPECT_TRUE(SString(static_cast<const char16_t*>(nullptr)).empty());
  EXPECT_TRUE(SString(static_cast<const char*>(nullptr)).empty());
  EXPECT_TRUE(WString(static_cast<const char*>(nullptr)).empty());
  EXPECT_TRUE(AString(static_cast<const char16_t*>(nullptr)).empty());
  SString s(u"x");
  s = static_cast<const char*>(nullptr);
  EXPECT_EQ(s.IsEmpty(), 1);
  EXPECT_STREQ(static_cast<const char*>(AString()), "");
}

TEST(Strings, Utf8ConversionBothWays) {
  struct Case {
    std::u16string wide;
    std::string utf8;
  };
  const Case cases[] = {
      {u"", ""},
      {u"plain", "plain"},
      {u"\u00e9", "\xC3\xA9"},
      {u"\u20ac1",
       "\xE2\x82\xAC"
       "1"},
      {u"\U0001F600", "\xF0\x9F\x98\x80"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(std::string(AString(c.wide.c_str())), c.utf8);
    EXPECT_EQ(std::u16string(SString(c.utf8.c_str())), c.wide);
    EXPECT_EQ(std::u16string(WString(c.utf8.c_str())), c.wide);
  }
}

TEST(Strings, InvalidInputBecomesReplacementCharacters) {
  struct Case {
    std::string utf8;
    std::u16string wide;
  };
  const Case cases[] = {
      {"a\xFF"
       "b",
       u"a\uFFFDb"},
      {"\xC3", u"\uFFFD"},                      // cut short at the end
      {"\xC0\xAF", u"\uFFFD\uFFFD"},            // overlong form
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // encoded surrogate
      {"\xE2\x82x", u"\uFFFDx"},                // cut short before a plain character
  };
  for (const Case& c : cases) EXPECT_EQ(nub::FromUtf8(c.utf8), c.wide) << c.utf8;
  // A lone surrogate has no UTF-8 form.
  EXPECT_EQ(nub::ToUtf8(u"\xD800x"), "\xEF\xBF\xBDx");
  EXPECT_EQ(nub::ToUtf8(u"x\xDC00"), "x\xEF\xBF\xBD");
}

// Wide strings hold code points: a surrogate pair is one, a lone surrogate stays as it is.
TEST(Strings, WideTexts) {
  struct Case {
    std::u16string utf16;
    std::wstring wide;
  };
  const Case cases[] = {
      {u"ab", L"ab"},
      {u"\xD83D\xDE00!", std::wstring{static_cast<wchar_t>(0x1F600), L'!'}},
      {u"x\xD800", std::wstring{L'x', static_cast<wchar_t>(0xD800)}},
      {u"", L""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(nub::ToWide(c.utf16), c.wide) << AString(c.utf16);
    EXPECT_EQ(nub::FromWide(c.wide), c.utf16) << AString(c.utf16);
  }
  EXPECT_EQ(nub::FromWide(std::wstring{static_cast<wchar_t>(0x110000)}), u"\uFFFD");
}

TEST(Strings, Find) {
  struct Case {
    const char16_t* text;
    const char16_t* what;
    int at;
  };
  const Case cases[] = {
      {u"abc", u"", 0},   {u"", u"b", -1},      {u"abcb", u"b", 1},
      {u"a", u"abc", -1}, {u"abc", nullptr, 0}, {u"abcabc", u"ca", 2},
  };
  for (const Case& c : cases) EXPECT_EQ(SString(c.text).Find(c.what), c.at) << AString(c.text);
}

TEST(Strings, InsertAndItsBounds) {
  SString s(u"ab");
  EXPECT_EQ(s.Insert(0, u'x'), 3);
  EXPECT_EQ(s, u"xab");
  EXPECT_EQ(s.Insert(3, u"yz"), 5);
  EXPECT_EQ(s, u"xabyz");
  EXPECT_EQ(s.Insert(1, nullptr), 5);
  SString t(u"ab");
  EXPECT_THROW(t.Insert(3, u'x'), std::out_of_range);
  EXPECT_THROW(t.Insert(-1, u"x"), std::out_of_range);
  EXPECT_EQ(t, u"ab");
}

TEST(Strings, CompareAndCase) {
  EXPECT_LT(SString(u"B").Compare(u"a"), 0);  // ordinal: 'B' < 'a'
  EXPECT_EQ(SString(u"abc").Compare(u"abc"), 0);
  EXPECT_GT(SString(u"abc").Compare(nullptr), 0);
  EXPECT_EQ(SString(u"ABC").CompareNoCase(u"abc"), 0);
  EXPECT_GT(SString(u"B").CompareNoCase(u"a"), 0);
  EXPECT_LT(SString(u"ab").CompareNoCase(u"AbC"), 0);
  EXPECT_EQ(SString(u"\u00C9t\u00E9").CompareNoCase(u"\u00E9T\u00C9"), 0);

  SString s(u"Main \u00e9t\u00e9 1.c");
  s.MakeUpper();
  EXPECT_EQ(s, u"MAIN \u00c9T\u00c9 1.C");
  s.MakeLower();
  EXPECT_EQ(s, u"main \u00e9t\u00e9 1.c");
}

TEST(Strings, HashKey) {
  struct Case {
    const char16_t* key;
    int size;
    unsigned bucket;
  };
  const Case cases[] = {
      {u"abc", 31, 1},
      {u"abc", 7, 4},
      {u"Abc", 31, 28},  // the hash distinguishes case
      {u"main", 31, 30},
      {u"", 31, 0},
      {u"", 1, 0},
      {u"", 2011, 0},
      // long enough for h * 33 to wrap around 32 bits many times
      {u"long name with spaces and more text", 31, 20},
      {u"abc", 0, 0},  // no buckets: no division by zero
  };
  for (const Case& c : cases)
    EXPECT_EQ(HashKey(SString(c.key), c.size), c.bucket) << AString(c.key) << " " << c.size;
}

TEST(Buffer, Growth) {
  CBuffer four(4);
  EXPECT_EQ(four.GetCapacity(), 3u);
  four += u"abcd";  // 4 + 0 >= 3: capacity + step + length
  EXPECT_EQ(four.GetCapacity(), 11u);
  EXPECT_TRUE(four == u"abcd");

  CBuffer full(4);
  full += u'a';
  full += u'b';
  EXPECT_EQ(full.GetCapacity(), 3u);
  full += u"c";  // 1 + 2 >= 3 grows already
  EXPECT_EQ(full.GetCapacity(), 3u + 4u + 1u);

  CBuffer chars(4);
  for (char16_t c : std::u16string(u"abc")) chars += c;
  EXPECT_EQ(chars.GetCapacity(), 3u);
  chars += u'd';  // full: one growth step
  EXPECT_EQ(chars.GetCapacity(), 7u);
  EXPECT_TRUE(chars == u"abcd");
  EXPECT_EQ(chars.GetLength(), 4u);

  EXPECT_EQ(CBuffer().GetCapacity(), 511u);
  CBuffer tiny(0);  // no empty block: one character and its terminator
  tiny += u"xyz";
  EXPECT_TRUE(tiny == u"xyz");
}

TEST(Buffer, AppendsAndCompares) {
  CBuffer b;
  EXPECT_TRUE(b.IsEmpty());
  b += true;
  b += 12;
  b += u'x';
  b += u"";
  b += static_cast<const char16_t*>(nullptr);
  EXPECT_EQ(std::u16string(b), u"true12x");
  b.Empty();
  b += -2147483647 - 1;
  b += false;
  EXPECT_EQ(std::u16string(b), u"-2147483648false");

  CBuffer ab(8);
  ab += u"ab";
  EXPECT_TRUE(ab == u"ab");
  EXPECT_FALSE(ab == u"abc");
  EXPECT_FALSE(ab == u"a");
  EXPECT_EQ(ab[1], u'b');
}

TEST(Buffer, CopiesAreIndependentAndSelfAppendWorks) {
  CBuffer a(2);
  a += u"xy";
  CBuffer b(a);
  b += u"z";
  EXPECT_EQ(std::u16string(a), u"xy");
  EXPECT_EQ(std::u16string(b), u"xyz");
  EXPECT_EQ(a.GetCapacity(), 5u);  // 1 + step 2 + length 2
  EXPECT_EQ(b.GetCapacity(), 5u);
  a = b;
  b.Empty();
  EXPECT_EQ(std::u16string(a), u"xyz");
  // Appending a buffer to itself grows the block it reads from.
  a += a;
  a += a;
  EXPECT_EQ(std::u16string(a), u"xyzxyzxyzxyz");
}

}  // namespace
