// The helpers the result-file readers share: positioned diagnostics, file dates, type texts, and
// the bounds of the quality-model file reader.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>

#include <ctime>
#include <limits>
#include <memory>

#include "diag_capture.h"
#include "mrv_test/support.h"
#include "mvdata/diagnostics.h"
#include "mvdata/limitbound.h"
#include "mvdata/readerhelpers.h"

namespace {

// A line or column of -1 is left out. A column counts only together with a line: line -1 with
// column 5 prints just the file name, while 3 and 9 print "(3,9)".
TEST(ReportDiagnosticAt, PositionAndSeverity) {
  const struct {
    int severity, line, column;
    const char* expected;
  } rows[] = {
      {MV_DIAG_ERROR, 12, -1, "a.c(12): Error(7): text\n"},
      {MV_DIAG_WARNING, -1, 5, "a.c: Warning(7): text\n"},
      {MV_DIAG_INFO, 3, 9, "a.c(3,9): Info(7): text\n"},
      {MV_DIAG_INFO, -1, -1, "a.c: Info(7): text\n"},
  };
  SetDiagnosticsSwitch(false);  // positioned diagnostics print whatever the switch says
  for (const auto& row : rows) {
    // A new capture for each row, so that the text compared is that row's message alone.
    mrv::test::CapturedErrors errors;
    ReportDiagnosticAt(row.severity, 7, u"a.c", row.line, row.column, u"text");
    EXPECT_EQ(errors.Text(), row.expected);
  }
}

TEST(GetFileDateString, LocalTimeOfTheLastWrite) {
  mrv::test::ScratchDir dir;
  const std::string path = dir.Write("dated.c", "x");
  // The fields of tm count years from 1900 and months from 0: 107 and 2 mean March 2007, which is
  // printed as 05/03/07, day first.
  std::tm when{};
  when.tm_year = 107;
  when.tm_mon = 2;
  when.tm_mday = 5;
  when.tm_hour = 9;
  when.tm_min = 4;
  when.tm_sec = 3;
  // With -1 mktime works out itself whether summer time applies, so the hour read back in local
  // time is 9 in whatever zone the test runs.
  when.tm_isdst = -1;
  const timeval times[2] = {{std::mktime(&when), 0}, {std::mktime(&when), 0}};
  ASSERT_EQ(::utimes(path.c_str(), times), 0);
  SString out;
  // The text is returned and also left in out; both ways of using it are checked.
  EXPECT_EQ(std::u16string(GetFileDateString(nub::FromUtf8(path).c_str(), out)),
            u"05/03/07-09:04:03");
  EXPECT_EQ(std::u16string(out), u"05/03/07-09:04:03");
  // A file that cannot be found and a folder both give the placeholder, which is as long as a real
  // date.
  const std::u16string missing = nub::FromUtf8(dir / "missing.c");
  EXPECT_EQ(std::u16string(GetFileDateString(missing.c_str(), out)), u"JJ/MM/AA-HH:MM:SS");
  EXPECT_EQ(std::u16string(GetFileDateString(nub::FromUtf8(dir.Path().string()).c_str(), out)),
            u"JJ/MM/AA-HH:MM:SS");
}

// Leading blanks are skipped and reading stops at the first character that is no digit, so "  -7x"
// is -7. Without digits the result is 0, and a number too large for int stops at the nearest
// limit.
TEST(ReadIntField, LeadingIntegerHeldToIntsRange) {
  const struct {
    const char16_t* text;
    int value;
  } cases[] = {
      {u"12", 12},
      {u"  -7x", -7},
      {u"", 0},
      {u"x", 0},
      {u"99999999999", std::numeric_limits<int>::max()},
      {u"-99999999999", std::numeric_limits<int>::min()},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadIntField(SString(c.text)), c.value);
}

// A blank stays if at least one of its neighbours belongs to a word, and a run of blanks or tabs
// counts as one. In "f ( ) , g" the blanks after f and before g stay and those between the signs
// go, giving "f (), g".
TEST(CompactTypeText, BlanksStayOnlyBesideWords) {
  const struct {
    const char16_t* text;
    const char16_t* expected;
  } rows[] = {
      {u"  word \t\n", u"word"},
      {u"f ( ) , g", u"f (), g"},
      {u"vector < int >", u"vector < int >"},
      {u"unsigned   long\tint", u"unsigned long int"},
      {u"char * * , int &", u"char **, int &"},
      {u"", u""},
      {u" \t ", u""},
  };
  for (const auto& row : rows) {
    // The text is changed in place, so each row works on its own copy.
    WString text(row.text);
    CompactTypeText(text);
    EXPECT_EQ(std::u16string(text), row.expected) << nub::ToUtf8(row.text);
  }
}

TEST(LimitBound, LeftOutBoundsSpanEveryValue) {
  const std::unique_ptr<CLimitBound> low(NewLimitBound()), high(NewLimitBound());
  ASSERT_TRUE(low && high);
  EXPECT_EQ(low->given, 0);
  EXPECT_EQ(low->Lower(), -std::numeric_limits<double>::infinity());
  EXPECT_EQ(high->Upper(), std::numeric_limits<double>::infinity());
  // A bound that was given answers its value as lower and as upper limit alike; the infinities
  // stand in only when given is 0.
  const std::unique_ptr<CLimitBound> given(NewLimitBound(-3.5, 1));
  EXPECT_EQ(given->given, 1);
  EXPECT_EQ(given->Lower(), -3.5);
  EXPECT_EQ(given->Upper(), -3.5);
}

}  // namespace
