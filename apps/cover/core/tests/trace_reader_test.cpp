// The trace reader: records split anywhere across texts, the version check, dates, the entry
// table, and the mends (saturated numbers, long lines, NUL bytes).
#include "cover/trace_reader.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "trace_log.h"

namespace {

using Texts = std::vector<std::string>;

// Trace texts go into a reader whose importer and message sink are doubles writing to one string,
// so a single comparison checks the records, the messages and their order relative to each other.
// Feed makes one ReadTraceStream call per text, which means a record spread over several texts
// passes only if the reader keeps its state between calls. The tests below apply this to single
// records, to the entry table and to one long trace cut at many sizes; the last one checks the
// number parsing without a reader.
struct Reading {
  std::string log;
  mrv::test::LogImporter importer{log};
  mrv::test::LogMessages messages{log};
  CTraceReader reader{&messages, &importer};

  void Feed(const Texts& texts) {
    for (const std::string& text : texts) reader.ReadTraceStream(text);
  }
};

TEST(TraceReader, RecordsAcrossTexts) {
  // The name is longer than the 65536 byte limit. In the row that cuts it at 40000, neither part
  // exceeds the limit alone, so the length has to be summed across texts.
  const std::string longName(70000, 'a');
  // The end line counts only where a tag is expected: in the cut record "#" becomes the DDP field
  // and reads as 0, giving "count f 0 1". The NUL row passes its length of 8 explicitly, since a
  // plain literal would end at the NUL.
  const struct {
    const char* what;
    Texts texts;
    std::string log;
  } rows[] = {
      {"a record split inside its second field",
       {"E\nf\n1", "2\n03/01/26-10:00:00\n"},
       "hit f 12 03/01/26-10:00:00\n"},
      {"a text ends after a field's text, the next begins with its line feed",
       {"X\nf", "\n3\nX\ng\n4", "\n"},
       "count f 3 1\ncount g 4 1\n"},
      {"a text ends after a tag line", {"P\n", "a\nb\n"}, "call a b 1\n"},
      {"version 10: message 106 once, records read but not imported",
       {"V\n10\nE\nf\n2\n01/01/26-00:00:00\nX\nf\n3\n", "E\nf\n2\nd\nV\n20\nX\ng\n1\n"},
       "box 106 Bad instrumented Dll version : 2.2 or higher required\ncount g 1 1\n"},
      {"an empty version is ignored", {"V\n\nX\nf\n1\n"}, "count f 1 1\n"},
      {"after D, a 1 record of a component alone",
       {"D\n1\nf\nE\ng\n4\n"},
       "hit f 1 JJ/MM/AA-HH:MM:SS\nhit g 4 JJ/MM/AA-HH:MM:SS\n"},
      {"dates on", {"1\nf\n02/02/26-01:02:03\n"}, "hit f 1 02/02/26-01:02:03\n"},
      {"an entry, then a count by its number", {"A\n5\nname\nX\n5\n2\n"}, "count 5 2 1\n"},
      {"an unknown tag line is skipped", {"Q rest\nX\nf\n2\n"}, "count f 2 1\n"},
      {"only the tag line's first character counts", {"Xtra\nf\n2\n"}, "count f 2 1\n"},
      {"# ends the text; the next text is read",
       {"X\nf\n1\n#\nX\ng\n2\n", "X\nh\n3\n"},
       "count f 1 1\ncount h 3 1\n"},
      {"an empty tag line ends the text", {"X\nf\n1\n\nX\ng\n2\n"}, "count f 1 1\n"},
      {"a record cut by the end line takes it as its field",
       {"X\nf\n", "#\n", "X\ng\n1\n"},
       "count f 0 1\ncount g 1 1\n"},
      {"a record with an empty field is dropped", {"X\n\n2\nX\nf\n3\nP\na\n\n"}, "count f 3 1\n"},
      {"calls, vectors; S is read and dropped",
       {"S\nx\ny\nP\na\nb\nC\nf\n3\n1\n10-\nC\nf\n3\n0\n01\n"},
       "call a b 1\nvector f 3 1 10-\nvector f 3 0 01\n"},
      {"a carriage return stays in the line", {"X\nf\r\n2\n"}, "count f\\r 2 1\n"},
      {"numbers as atoi reads them, held at the int range",
       {"X\nf\n  +7z\nX\nf\n99999999999\nX\nf\n-99999999999\nX\nf\nz\n"},
       "count f 7 1\ncount f 2147483647 1\ncount f -2147483648 1\ncount f 0 1\n"},
      {"a NUL byte is an ordinary byte", {std::string("X\nf\0g\n2\n", 8)}, "count f\\0g 2 1\n"},
      {"a line beyond 64 KiB drops its record with an error",
       {"X\n" + longName + "\n2\nX\nf\n3\n"},
       "line ERROR: Trace line longer than 65536 bytes, \"X\" record dropped.\ncount f 3 1\n"},
      {"a long line across texts",
       {"X\n" + longName.substr(0, 40000), longName.substr(40000) + "\n2\nX\nf\n3\n"},
       "line ERROR: Trace line longer than 65536 bytes, \"X\" record dropped.\ncount f 3 1\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    Reading r;
    r.Feed(row.texts);
    EXPECT_EQ(r.log, row.log);
  }
}

TEST(TraceReader, EntryTable) {
  Reading r;
  const CTraceEntries& entries = r.reader.Entries();
  // Nothing is found while no "A" record was read.
  EXPECT_EQ(entries.GetTraceEntry(0), nullptr);
  r.Feed({"A\n0\nzero\nA\n98\nlast\n"});
  // The table grows in steps of 99 entries: number 98 still fits the first step, number 99 below
  // brings it to 198, and 1000000 needs 10102 steps, which is 1000098.
  EXPECT_EQ(entries.GetSize(), 99u);
  ASSERT_NE(entries.GetTraceEntry(0), nullptr);
  EXPECT_EQ(*entries.GetTraceEntry(0), "zero");
  EXPECT_EQ(*entries.GetTraceEntry(98), "last");
  // Number 97 lies inside the table but was never defined, while 99 and -1 lie outside; the three
  // give the same null.
  EXPECT_EQ(entries.GetTraceEntry(97), nullptr);
  EXPECT_EQ(entries.GetTraceEntry(99), nullptr);
  EXPECT_EQ(entries.GetTraceEntry(-1), nullptr);
  r.Feed({"A\n99\nnext\nA\n98\nagain\n"});
  EXPECT_EQ(entries.GetSize(), 198u);
  EXPECT_EQ(*entries.GetTraceEntry(99), "next");
  // A second A record for a number replaces its text.
  EXPECT_EQ(*entries.GetTraceEntry(98), "again");
  // Negative numbers and numbers beyond a million are not stored.
  r.Feed({"A\n-1\nneg\nA\n1000001\nbig\nA\n99999999999999999999\nhuge\nA\n1000000\nmax\n"});
  EXPECT_EQ(entries.GetSize(), 1000098u);
  EXPECT_EQ(*entries.GetTraceEntry(1000000), "max");
  EXPECT_EQ(entries.GetTraceEntry(1000001), nullptr);
  // Numbers that cannot be stored are dropped without a message.
  EXPECT_EQ(r.log, "");
}

TEST(TraceReader, EveryChunkSizeGivesTheLogOfTheWholeText) {
  std::string trace = "V\n20\nA\n1\nmain\nA\n2\nrpn.c/push\n";
  for (int i = 0; i < 40; ++i) {
    const std::string n = std::to_string(i);
    trace += "1\n1\n03/04/26-10:00:0" + std::to_string(i % 10) + "\n";
    // The date field is the entry number 2. Once D has switched dates off, this line and the date
    // of the 1 record are left over and arrive where a tag is expected.
    trace += "E\nrpn.c/push\n" + n + "\n2\n";
    trace += "X\n2\n" + std::to_string(i % 7 + 1) + "\n";
    // S takes two fields, so "skip me" stands in the place of a tag and has to be passed over as
    // an unknown one.
    trace += "P\n1\n" + n + "\nS\none\ntwo\nskip me " + n + "\n";
    trace += "C\nmain\n" + std::to_string(i % 3) + "\n" + std::to_string(i % 2) + "\n1-0\n";
    // Rounds 0 to 20 are read with dates and rounds 21 to 39 without, so the cuts fall in both
    // modes.
    if (i == 20) trace += "D\n";
  }
  trace += "#\n";
  Reading whole;
  whole.Feed({trace});
  // Without this check the comparison below could pass on a log that never reached the part after
  // D.
  ASSERT_NE(whole.log.find("hit 1 1 JJ/MM/AA-HH:MM:SS"), std::string::npos);
  for (size_t size = 1; size <= 511; ++size) {
    Reading cut;
    for (size_t at = 0; at < trace.size(); at += size) cut.Feed({trace.substr(at, size)});
    // The assertion stops at the first size that differs, instead of printing long logs for up to
    // 511 sizes.
    ASSERT_EQ(cut.log, whole.log) << "chunks of " << size;
    ASSERT_EQ(cut.reader.Entries().GetSize(), 99u);
  }
}

// The two functions differ in what may follow the digits: TraceNumber takes the leading number, so
// "12x" gives 12, while an entry number must fill the whole text, so "12x" and "12 " are refused.
// Leading blanks and a sign are fine for both.
TEST(TraceNumbers, AtoiRuleSaturated) {
  const struct {
    const char* text;
    int value;
    bool entry;
  } rows[] = {
      {"12", 12, true},
      {" 12", 12, true},
      {"+3", 3, true},
      {"-4", -4, true},
      {"12x", 12, false},
      {"x12", 0, false},
      {"", 0, false},
      {"12 ", 12, false},
      {"2147483648", INT_MAX, true},
      {"-2147483649", INT_MIN, true},
      {"-", 0, false},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(TraceNumber(row.text), row.value) << row.text;
    long long number = 0;
    EXPECT_EQ(IsTraceEntryNumber(row.text, number), row.entry) << row.text;
  }
}

}  // namespace
