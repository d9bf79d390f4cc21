/*
 * Builds buffers and strings through C-style functions and compares the capacity, length and bytes
 * they leave. Buffers start from MemBuf_Init or as a zeroed record, grow through the append calls
 * and end with MemBuf_Free. Format drives the printf-style formatter through a va_list for a table
 * of cases. The later tests cover owned byte strings, Tcl list quoting and text justification.
 */
#include <gtest/gtest.h>

#include <string>

#include "vmcore/membuf.h"

namespace {

std::string Text(const MemBufS& b) { return std::string(b.data ? b.data : "", b.length); }

// A unit of 0 selects 256. Two bytes stay in reserve behind the text: 254 characters need 256
// bytes and fit, the 255th needs 257 and brings a second unit.
TEST(MemBuf, GrowthByUnit) {
  MemBufS b;
  MemBuf_Init(&b, 0);
  EXPECT_EQ(b.unit, 256u);
  EXPECT_EQ(b.capacity, 256u);
  for (int i = 0; i < 254; ++i) MemBuf_Charcat(&b, 'x');
  EXPECT_EQ(b.capacity, 256u);
  MemBuf_Charcat(&b, 'x');
  EXPECT_EQ(b.capacity, 512u);
  MemBuf_Free(&b);
  EXPECT_EQ(b.data, nullptr);
  EXPECT_EQ(b.unit, 256u);
}

TEST(MemBuf, ZeroFilledBufferNeedsNoInit) {
  MemBufS b{};
  EXPECT_EQ(MemBuf_Strcat(&b, "0123456789"), 10u);
  EXPECT_EQ(b.capacity, 256u);
  EXPECT_EQ(b.data[10], 0);
  // The limit of 5 exceeds the text, so copying stops at its terminator: 10 + 3 gives length 13,
  // with two zero bytes behind it.
  MemBuf_Strncat(&b, "abc", 5);
  EXPECT_EQ(Text(b), "0123456789abc");
  EXPECT_EQ(b.data[13], 0);
  EXPECT_EQ(b.data[14], 0);
  MemBuf_Memcat(&b, "\0z", 2);
  EXPECT_EQ(b.length, 15u);
  MemBuf_Free(&b);
}

// Growing by a fixed 256 bytes would take about 3,900 steps for a million characters, so the limit
// of 30 demands growth in proportion to the size.
TEST(MemBuf, LongTextsGrowGeometrically) {
  MemBufS b{};
  int growths = 0;
  std::size_t last = 0;
  for (int i = 0; i < 1000000; ++i) {
    MemBuf_Charcat(&b, 'a' + i % 26);
    if (b.capacity != last) ++growths, last = b.capacity;
  }
  EXPECT_LT(growths, 30);
  EXPECT_EQ(b.capacity % 256, 0u);
  EXPECT_EQ(b.data[999999], 'a' + 999999 % 26);
  MemBuf_Free(&b);
}

TEST(MemBuf, SetSize) {
  MemBufS b;
  MemBuf_Init(&b, 100);
  MemBuf_Strcat(&b, "hello");
  // Capacity is rounded up to whole units, 350 to 400. A request smaller than the text does not
  // cut it: 0 leaves one unit and "hello" intact.
  MemBuf_SetSize(&b, 350);
  EXPECT_EQ(b.capacity, 400u);
  MemBuf_SetSize(&b, 0);
  EXPECT_EQ(b.capacity, 100u);
  EXPECT_EQ(Text(b), "hello");
  MemBuf_Free(&b);
}

// The text is copied out before the buffer is freed, so the result outlives it.
std::string Format(const char* format, ...) {
  MemBufS b{};
  va_list ap;
  va_start(ap, format);
  MemBuf_Vsprintf(&b, format, &ap);
  va_end(ap);
  std::string s = Text(b);
  MemBuf_Free(&b);
  return s;
}

TEST(MemBuf, FormatterTable) {
  struct Case {
    std::string got, expected;
  };
  const char* null = nullptr;
  // A negative star width means left alignment, as in "%*s|" with -4. The zero flag pads numbers
  // but not characters. An unknown conversion is written back from its parsed parts, so "%-8.3q"
  // returns unchanged while "%#+ -0.0q" loses its zero precision.
  const Case cases[] = {
      {Format("%5d", 42), "   42"},
      {Format("%-5d|", 42), "42   |"},
      {Format("%05d", -42), "-0042"},
      {Format("%+d", 7), "+7"},
      {Format("% d", 7), " 7"},
      {Format("%.3d", 7), "007"},
      {Format("%.0d", 0), ""},
      {Format("%d", 0), "0"},
      {Format("%x", 255), "ff"},
      {Format("%X", 255), "FF"},
      {Format("%#x", 255), "0xff"},
      {Format("%#8x|", 255), "    0xff|"},
      {Format("%#08x", 255), "0x0000ff"},
      {Format("%#o", 8), "010"},
      {Format("%#o", 0), "0"},
      {Format("%+u", 7u), "7"},
      {Format("%o", 8), "10"},
      {Format("%p", static_cast<void*>(nullptr)), "(nil)"},
      {Format("%7p|", static_cast<void*>(nullptr)), "  (nil)|"},
      {Format("%p", reinterpret_cast<void*>(0x1234)), "0x1234"},
      {Format("%s", null), "(null)"},
      {Format("%.3s", null), ""},
      {Format("%.2s", "abcdef"), "ab"},
      {Format("%-4s|", "ab"), "ab  |"},
      {Format("%*s|", -4, "ab"), "ab  |"},
      {Format("%.*s", 3, "abcdef"), "abc"},
      {Format("%3c|", 'z'), "  z|"},
      {Format("%03c", 'z'), "  z"},
      {Format("%hd", 65535), "-1"},
      {Format("%hu", 65536), "0"},
      {Format("%ld", -5000000000L), "-5000000000"},
      {Format("%lu", 5000000000UL), "5000000000"},
      {Format("%5.1f", 3.14159), "  3.1"},
      {Format("%e", 1.5), "1.500000e+00"},
      {Format("%q"), "%q"},
      {Format("%-8.3q"), "%-8.3q"},
      {Format("%#+ -0.0q"), "%#+ -0.q"},
      {Format("100%%"), "100%"},
      {Format("end%"), "end%"},
      {Format("%d%s", 1, "x"), "1x"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST(MemBuf, SprintfAppends) {
  MemBufS b{};
  MemBuf_Sprintf(&b, "a=%d", 1);
  MemBuf_Sprintf(&b, ", b=%s", "two");
  EXPECT_EQ(Text(b), "a=1, b=two");
  MemBuf_Free(&b);
}

TEST(ByteString, CopyCompareDelete) {
  ByteStringS empty;
  ByteString_FromString(&empty, "");
  EXPECT_EQ(empty.length, 0u);
  EXPECT_EQ(empty.data, nullptr);
  ByteStringS other{0, nullptr};
  // Compare returns 1 for equal and 0 for different, unlike strcmp.
  EXPECT_EQ(ByteString_Compare(&empty, &other), 1);

  ByteStringS a;
  ByteString_FromAnything(&a, "a\0b", 3);
  ByteStringP c = ByteString_Copy(&a);
  EXPECT_EQ(ByteString_Compare(&a, c), 1);
  c->data[2] = 'c';
  EXPECT_EQ(ByteString_Compare(&a, c), 0);
  ByteString_Delete(c);
  ByteString_Delete(nullptr);
  // The caller's record owns its data; release it through a record made by ByteString_Copy.
  ByteStringP wrap = ByteString_Copy(&empty);
  // The bytes of a now have two holders; once wrap is deleted, a.data must not be used.
  wrap->length = a.length;
  wrap->data = a.data;
  ByteString_Delete(wrap);
}

// Elements gather in one list between Init and End. A space is protected by braces, but a lone
// brace would unbalance them and takes a backslash.
TEST(TclString, QuotesElements) {
  InitTclString();
  GetTclString("a");
  GetTclString("b c");
  EXPECT_STREQ(GetTclString("{"), "a {b c} \\{");
  EndTclString();
}

TEST(Justify, FillsToWidth) {
  EXPECT_STREQ(VmStr_JustifyText("  one two three", 10, 0), "  one two\n  three");
  EXPECT_STREQ(VmStr_JustifyText("  one two three", 9, 0), "  one\n  two\n  three");
  EXPECT_STREQ(VmStr_JustifyText("abcdefghij", 4, 0), "abcd\nefgh\nij");
  EXPECT_STREQ(VmStr_JustifyText("a\n\nb\n", 4, 0), "a\n\nb");
  // "aa bb cc dd" has 11 characters, so one extra space fills the width of 12.
  std::string j = VmStr_JustifyText("aa bb cc dd ee", 12, 1);
  // The first line is padded to the full width with spaces between its words, the last is not.
  std::string first = j.substr(0, j.find('\n'));
  EXPECT_EQ(first.size(), 12u) << j;
  EXPECT_EQ(first.substr(0, 2), "aa");
  EXPECT_EQ(j.substr(j.find('\n') + 1), "ee");
}

}  // namespace
