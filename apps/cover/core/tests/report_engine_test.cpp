// The template engine over small templates with keywords of the test's own: directives, loops
// and their levels, conditions, calls, tables and the limits of the directive buffer.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "cover/report.h"
#include "mrv_test/support.h"
#include "nubbase/format.h"

namespace {

// The keywords the cases use. Values that show what the engine handed over.
int g_testsCount = 3;

AString Name(ReportRun&, ReportWords) { return "NAME"; }
AString Echo(ReportRun&, ReportWords words) {
  AString out = std::to_string(words.size());
  for (std::string_view w : words) out += "[" + std::string(w) + "]";
  return out;
}
AString TestsIndex(ReportRun& run, ReportWords) {
  return ReportNumber(run.LoopIndex("Tests")) + (run.StartsAgain("Tests") ? "s" : "m");
}
int Yes(ReportRun&) { return 1; }
int No(ReportRun&) { return 0; }
int TestsCount(ReportRun&) { return g_testsCount; }
// Three rows of two columns: "r<row>c<column>".
void Grid(ReportRun& run, ReportWords) {
  ReportCell cell(run.Table());
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 2; ++c) cell.At(r, c).Format("r%dc%d", r, c);
}
// Ten columns in one row: the value table widens past its eight.
void Wide(ReportRun& run, ReportWords) {
  for (int c = 0; c < 10; ++c) run.Table().SetCell(0, c, std::to_string(c));
}
void Quoted(ReportRun& run, ReportWords) { run.Table().SetCell(0, 0, "<\"q\">"); }

constexpr ReportKeywordEntry kTestKeywords[] = {
    ReportValue("ProjectName", Name), ReportValue("Echo", Echo), ReportValue("Index", TestsIndex),
    ReportCondition("Yes", Yes),      ReportCondition("No", No), ReportLoop("Tests", TestsCount),
    ReportTable("Grid", Grid),        ReportTable("Wide", Wide), ReportTable("Quoted", Quoted),
};

const ReportKeywordRegistry& TestKeywords() {
  static const ReportKeywordRegistry registry = [] {
    ReportKeywordRegistry r;
    r.RegisterTable(kTestKeywords);
    return r;
  }();
  return registry;
}

// The report of the template text, of the kind, through the files.
std::string Report(const std::string& text, int kind = kReportText) {
  const mrv::test::ScratchDir dir("report");
  const std::string in = dir.Write("t.txt", text);
  EXPECT_TRUE(GenerateReport(in, dir / "out", kind, TestKeywords(), nullptr));
  return dir.Read("out");
}

std::string Repeat(const std::string& text, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += text;
  return out;
}

TEST(ReportEngine, DirectiveTable) {
  const struct {
    const char* text;
    const char* out;
  } rows[] = {
      {"a^loop 3^b^endloop^c", "abbbc"},
      {"a^loop 0^b^endloop^c", "ac"},
      {"a^loop -1^b^endloop^c", "ac"},
      {"^loop x^b^endloop^", ""},
      {"^loop 2^[^loop 3^*^endloop^]^endloop^", "[***][***]"},
      {"^if 1^A^else^B^endif^", "A"},
      {"^if 0^A^else^B^endif^", "B"},
      {"^if 0^A^if 1^X^endif^Y^endif^Z", "Z"},
      {"^if 1^A^if 0^X^else^Y^endif^B^else^C^endif^D", "AYBD"},
      // A lone "else" skips to the next "endif" or "else" of its depth.
      {"a^else^b^endif^c", "ac"},
      {"a^else^b^if 1^x^endif^c^else^d", "ad"},
      {"^endif^", ""},
      {"^foo bar^", ""},
      {"^r1c0^", ""},
      {"^^x", "x"},
      {"abc^call ProjectName", "abc"},
      {"abc^call ProjectName^", "abcNAME"},
      {"^call Nothing^", ""},
      {"^call  Echo  a  b c ^", "3[a][b][c]"},
      {"^call Echo^", "0"},
      // Names compare exactly: a trailing blank names no keyword, and the count reads as 0.
      {"^loop Tests ^b^endloop^", ""},
      {"^loop Tests^b^endloop^", "bbb"},
      {"^loop Tests^^call Index^,^endloop^", "0s,1m,2m,"},
      {"^loop 2^^loop Tests^^call Index^^endloop^;^endloop^", "0s1m2m;0s1m2m;"},
      {"^if Yes^y^else^n^endif^^if No^y^else^n^endif^", "yn"},
      // A value keyword as a condition writes its value and counts as true.
      {"^if ProjectName^t^endif^", "NAMEt"},
      {"^if 3x^t^endif^", "t"},
      // "endloop" outside every loop is dropped, also after a loop ended.
      {"a^endloop^b", "ab"},
      {"^loop 2^x^endloop^^endloop^y", "xxy"},
      // An unclosed loop or table at the end is dropped.
      {"a^loop 2^b", "a"},
      {"a^r0c0^b^r0c1^", "a"},
      {"< { } \\ \"", "< { } \\ \""},
      {"line\r\nnext\rend\n", "line\nnext\rend\n"},
  };
  for (const auto& row : rows) EXPECT_EQ(Report(row.text), row.out) << row.text;
  // A NUL byte ends the template.
  EXPECT_EQ(Report(std::string("ab\0cd", 5)), "ab");
}

TEST(ReportEngine, LoopKeywordCounts) {
  const struct {
    int count;
    const char* out;
  } rows[] = {{0, ""}, {1, "0s."}, {3, "0s.1m.2m."}, {-2, ""}};
  for (const auto& row : rows) {
    g_testsCount = row.count;
    EXPECT_EQ(Report("^loop Tests^^call Index^.^endloop^"), row.out) << row.count;
  }
  g_testsCount = 3;
}

TEST(ReportEngine, NestingBeyondTheLevelRecords) {
  // Level 0 and 19 loops fit; the 20th nested loop runs no pass, and the loops around it go on.
  const auto nest = [](int depth, const std::string& inner) {
    std::string text = "^loop 2^";
    for (int i = 1; i < depth; ++i) text += "^loop 1^";
    text += inner;
    for (int i = 0; i < depth; ++i) text += "^endloop^";
    return text + "!";
  };
  EXPECT_EQ(Report(nest(19, "X")), "XX!");
  EXPECT_EQ(Report(nest(19, "Y^loop 1^X^endloop^Z")), "YZYZ!");
  EXPECT_EQ(Report(nest(19, "Y^loop 3^X^loop 2^W^endloop^^endloop^Z")), "YZYZ!");
}

// A sample of three rows: row 0's cell texts "|", the last one a new line; rows 1 and 2 "x";
// after the last cell directive the text that closes the table.
std::string Sample(const std::string& head, int columns, const std::string& after = "END") {
  std::string text = "^r0c0 " + head + "^";
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < columns; ++c) {
      if (r || c) text += "^r" + std::to_string(r) + "c" + std::to_string(c) + "^";
      if (r < 2 || c < columns - 1) text += r == 0 ? (c == columns - 1 ? "\n" : "|") : "x";
    }
  return text + after;
}

TEST(ReportEngine, Tables) {
  // Without a keyword: 9 rows of placeholders with the row-0 separators.
  std::string placeholders;
  for (int r = 1; r <= 9; ++r) {
    char line[64];
    std::snprintf(line, sizeof line, "L%02dC01|L%02dC02%s", r, r, r == 9 ? "" : "\n");
    placeholders += line;
  }
  EXPECT_EQ(Report("<" + Sample("NoSuchTable", 2)), "<" + placeholders + "END");
  EXPECT_EQ(Report(Sample("Grid", 2)), "r0c0|r0c1\nr1c0|r1c1\nr2c0|r2c1END");
  // A keyword that fills fewer columns than the sample is padded; more are not read.
  EXPECT_EQ(Report(Sample("Grid", 3)), "r0c0|r0c1|???\nr1c0|r1c1|???\nr2c0|r2c1|???END");
  EXPECT_EQ(Report(Sample("Grid", 1)), "r0c0\nr1c0\nr2c0END");
  // A value keyword at a table head writes its value and gives one row of empty cells.
  EXPECT_EQ(Report(Sample("ProjectName", 2)), "NAME|END");
  // Ten columns: the sample's limit, and the value table widened.
  EXPECT_EQ(Report(Sample("Wide", 10)), "0|1|2|3|4|5|6|7|8|9END");
  // Values are escaped, separators are template text.
  EXPECT_EQ(Report("<td>^r0c0 Quoted^</td>^r1c0^^r2c0^", kReportHtml), "<td>&lt;&quot;q&quot;&gt;");
  // One column: the table ends at r2c0.
  EXPECT_EQ(Report("^r0c0 Grid^,^r1c0^^r2c0^."), "r0c0,r1c0,r2c0.");
}

TEST(ReportEngine, BrokenTableSamples) {
  const struct {
    std::string text;
    const char* out;
  } rows[] = {
      // A skipped column, a row that does not start at column 0, a row skipped, another
      // directive: the sample is abandoned and the text goes on after that directive.
      {"a^r0c0 Grid^b^r0c2^c", "ac"},       {"a^r0c0 Grid^b^r1c1^c", "ac"},
      {"a^r0c0 Grid^b^r2c0^c", "ac"},       {"a^r0c0 Grid^b^call ProjectName^c", "ac"},
      {"a^r0c0 Grid^b^r0c1^^r0c0^c", "ac"},
  };
  for (const auto& row : rows) EXPECT_EQ(Report(row.text), row.out) << row.text;
  // Eleven columns are more than a sample row holds: the table is abandoned at "r0c10", and
  // what follows is ordinary text (its cell directives dropped).
  EXPECT_EQ(Report("a" + Sample("Grid", 11, "z")), "a\n" + std::string(21, 'x') + "z");
}

TEST(ReportEngine, TheDirectiveBufferHoldsTenThousandBytes) {
  // A call of 9,990 bytes fits: its words arrive.
  const std::string words = Repeat("w ", 4990);
  EXPECT_EQ(Report("a^call Echo " + words + "^b"), "a4990" + Repeat("[w]", 4990) + "b");
  // One past the buffer: the directive is dropped whole, in every state.
  const std::string longCall = "call Echo " + std::string(10000, 'w');
  EXPECT_EQ(Report("a^" + longCall + "^b"), "ab");
  EXPECT_EQ(Report("^loop 2^a^loop " + std::string(10000, '1') + "^b^endloop^c"), "ababc");
  EXPECT_EQ(Report("^if 0^a^if " + std::string(10000, '1') + "^b^endif^c^endif^d"), "cd");
  // A table sample past the buffer is dropped; the text after its last cell stays.
  const std::string big(10000, 'x');
  EXPECT_EQ(Report("a^r0c0 Grid^" + big + "^r1c0^^r2c0^b"), "ab");
  EXPECT_EQ(Report("a^r0c0 Grid^,^r1c0^" + big + "^r2c0^b"), "ab");
  EXPECT_EQ(Report("a^r0c0 Grid^" + std::string(9000, ',') + "^r1c0^^r2c0^b"),
            "ar0c0" + std::string(9000, ',') + "r1c0" + std::string(9000, ',') + "r2c0b");
}

TEST(ReportEngine, LoopBodiesLongerThanTheReadBuffer) {
  // The reader keeps 64 KiB: a body beyond it is read again from the file, and a line end split
  // across two reads is still one.
  const std::string body(100000, 'b');
  EXPECT_EQ(Report("^loop 2^" + body + "^endloop^."), body + body + ".");
  const std::string head(65535, 'a');
  EXPECT_EQ(Report(head + "\r\nz"), head + "\nz");
  EXPECT_EQ(Report("^loop 2^" + head + "\r\nz^endloop^"), head + "\nz" + head + "\nz");
}

TEST(ReportEngine, FilesThatCannotBeOpened) {
  const mrv::test::ScratchDir dir("report");
  // No template: an empty output.
  EXPECT_TRUE(
      GenerateReport(dir / "missing.txt", dir / "out", kReportHtml, TestKeywords(), nullptr));
  EXPECT_EQ(dir.Read("out"), "");
  // No output: nothing written, and an old output stays as it was.
  const std::string in = dir.Write("t.txt", "text");
  EXPECT_FALSE(GenerateReport(in, dir / "no/dir/out", kReportText, TestKeywords(), nullptr));
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "no"));
  // Wide paths over the process's keywords.
  EXPECT_TRUE(GenerateReport(nub::FromUtf8(in).c_str(), nub::FromUtf8(dir / "w").c_str(), 1));
  EXPECT_EQ(dir.Read("w"), "text");
  // What became of each, for callers that say so.
  EXPECT_EQ(WriteReport(dir / "missing.txt", dir / "out", kReportText, TestKeywords(), nullptr),
            ReportOutcome::kNoTemplate);
  EXPECT_EQ(WriteReport(in, dir / "no/dir/out", kReportText, TestKeywords(), nullptr),
            ReportOutcome::kNoOutput);
  EXPECT_EQ(WriteReport(in, dir / "out", kReportText, TestKeywords(), nullptr),
            ReportOutcome::kWritten);
}

TEST(ReportEngine, CellDirectivesReadAsTheCLibraryDoes) {
  const struct {
    const char* text;
    bool ok;
    int row, column;
  } rows[] = {
      {"r0c0", true, 0, 0},    {"r0c0 SourceArray", true, 0, 0},
      {"r12c3x", true, 12, 3}, {"r 1c -2", true, 1, -2},
      {"r+1c+0", true, 1, 0},  {"rc0", false, 0, 0},
      {"r1", false, 0, 0},     {"r1c", false, 0, 0},
      {"R0c0", false, 0, 0},   {" r0c0", false, 0, 0},
      {"", false, 0, 0},
  };
  for (const auto& row : rows) {
    int r = -9;
    int c = -9;
    EXPECT_EQ(ParseCellDirective(row.text, r, c), row.ok) << row.text;
    if (row.ok) {
      EXPECT_EQ(std::make_pair(r, c), std::make_pair(row.row, row.column)) << row.text;
    }
  }
}

}  // namespace
