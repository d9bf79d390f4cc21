// Reading the text part of dynamic results archives: what is accepted, what is kept, and the
// reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "merge/archive.h"
#include "merge_test_util.h"
#include "mrv_test/support.h"

namespace {

using mrv::test::LoadMergeArchive;
using mrv::test::ScratchDir;

constexpr const char* kHead = "<archive VD2.0>\n*NA*\nApp\n*CV*\nS\n*CM*\nS\nT1 d1\nT2 d2\n";
// The end of each syntax report, after the line number in brackets.
constexpr const char* kSyntax = ":\"parse error\": Syntax error in dynamic file\n\n";

std::string Block(const std::string& line, const std::string& body = "") {
  return "*MO*\n" + line + "\n.NM.\n1 f d\n.CC.\n" + body + ".SC.\n.MC.\n.CA.\n.SA.\n";
}

// An archive text with the result its load must give, 0 when accepted and -1 when refused, and the
// exact report, which is empty for an accepted text.
struct Case {
  const char* name;
  std::string text;
  int result;
  std::string report;  // what the standard output gets
};

class DynReadTest : public ::testing::TestWithParam<Case> {};

TEST_P(DynReadTest, ResultAndReport) {
  const Case& c = GetParam();
  ScratchDir dir;
  const std::string path = dir.Write("x.dyn", c.text);
  // These reports go to the standard output, unlike those of the description part, which go to the
  // standard error.
  testing::internal::CaptureStdout();
  int result = 0;
  LoadMergeArchive(path, &result);
  // The report names the file without its folder, so the expected text can say "x.dyn" wherever
  // the scratch folder is.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), c.report);
  EXPECT_EQ(result, c.result);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, DynReadTest,
    ::testing::Values(
        Case{"Accepted", std::string(kHead) + Block("T1 d1", "1 2 3\n") + "*FI*\n", 0, ""},
        Case{"EmptyLinesAnywhere",
             "\n<archive VD2.0>\n\n*NA*\n\nApp\n*CV*\n\nS\n*CM*\n\nS\n\nT1 d\n\n*MO*\n\nT1 d\n"
             ".NM.\n\n.CC.\n.SC.\n\n.MC.\n.CA.\n\n1 2 3\n\n.SA.\n\n*FI*",
             0, ""},
        Case{"NoApplicationLine", "<archive VD2.0>\n*NA*\n*CV*\n*CM*\n*FI*\n", 0, ""},
        Case{"CountLineOfOneNumber", std::string(kHead) + Block("T1 d1", "1 4\n17\n") + "*FI*\n",
             -1, std::string("ERROR(507) x.dyn [16] ") + kSyntax},
        Case{
            "FourIntegersOfCalls",
            std::string(kHead) + "*MO*\nT1 d1\n.NM.\n.CC.\n.SC.\n.MC.\n.CA.\n1 2 3 4\n.SA.\n*FI*\n",
            -1, std::string("ERROR(507) x.dyn [17] ") + kSyntax},
        Case{"TwoWordApplication", "<archive VD2.0>\n*NA*\nMy App\n*CV*\n*CM*\n*FI*\n", -1,
             std::string("ERROR(507) x.dyn [3] ") + kSyntax},
        Case{"NameLineOfOneWord", std::string(kHead) + "*MO*\nT1 d1\n.NM.\nf\n", -1,
             std::string("ERROR(507) x.dyn [13] ") + kSyntax},
        Case{"VersionWithoutDot", "<archive VD2>\n*NA*\n*CV*\n*CM*\n*FI*\n", -1,
             std::string("ERROR(507) x.dyn [1] ") + kSyntax},
        Case{"SectionsOutOfOrder",
             std::string(kHead) + "*MO*\nT1 d1\n.NM.\n.SC.\n.CC.\n.MC.\n.CA.\n.SA.\n*FI*\n", -1,
             std::string("ERROR(507) x.dyn [13] ") + kSyntax},
        Case{"NoEnd", std::string(kHead) + Block("T1 d1"), -1,
             std::string("ERROR(507) x.dyn [19] ") + kSyntax},
        Case{"CallsOnlyInVectorState", std::string(kHead) + ".CA.\n*FI*\n", -1,
             std::string("ERROR(507) x.dyn [10] ") + kSyntax}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DynReadTest, MissingFile) {
  ScratchDir dir;
  const std::string path = dir / "none.dyn";
  testing::internal::CaptureStdout();
  int result = 0;
  LoadMergeArchive(path, &result);
  // No line was read, so the place of the line number stays blank. The file is named twice, first
  // without its folder and then by its full path.
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "ERROR(506) none.dyn  :Dynamic file " + path + " not found\n\n");
  EXPECT_EQ(result, -1);
}

// Lines kept as they stand, a repeated test line taken once, an unmatched block read into the
// test before it, tests before any suite in no suite.
TEST(DynReadTest, WhatIsKept) {
  ScratchDir dir;
  int result = -1;
  // The line ends are "\r\n" here, and none of the expected values below holds a "\r". The second
  // block names T9, which "*CM*" does not list.
  auto archive = LoadMergeArchive(
      dir.Write("k.dyn",
                "<archive VD2.0>\r\n*NA*\r\nApp\r\n*CV*\r\nS\r\nU\r\n*CM*\r\nT0 d0\r\nS\r\n"
                "T1 d1\r\nT1 d1\r\nT2 d2\r\n"
                "*MO*\r\nT1 d1\r\n.NM.\r\n1  f(int a)  d\r\n.CC.\r\n1 2 3 \r\n.SC.\r\n1 1\r\n"
                ".MC.\r\n1 1 10 0 1\r\n.CA.\r\n1 1 2 \\\r\n1 2 5\r\n.SA.\r\n"
                "*MO*\r\nT9 d9\r\n.NM.\r\n2 g d\r\n.CC.\r\n.SC.\r\n.MC.\r\n.CA.\r\n.SA.\r\n"
                "*FI*\r\n"),
      &result);
  ASSERT_EQ(result, 0);
  EXPECT_EQ(archive->m_version, u"VD2.0");
  EXPECT_EQ(archive->m_application, u"App");
  EXPECT_EQ(archive->m_suites.GetCount(), 2);
  // T0, T1 and T2. The second "T1 d1" adds nothing, and the unmatched T9 makes no test.
  EXPECT_EQ(archive->m_tests.GetCount(), 3);
  CMergeSuite* suite = archive->FindSuite(SString(u"S"));
  ASSERT_NE(suite, nullptr);
  EXPECT_EQ(suite->m_tests.GetCount(), 2);
  CMergeTest* test = nullptr;
  EXPECT_FALSE(suite->m_tests.Lookup(SString(u"T0"), test));
  // The table of the archive is keyed by the whole test line, date included, while m_name holds
  // only its first word.
  ASSERT_TRUE(archive->m_tests.Lookup(SString(u"T1 d1"), test));
  EXPECT_EQ(test->m_name, u"T1");
  // "2 g d" comes from the T9 block. The double blanks inside the first line must stay, as lines
  // are not split and joined again.
  EXPECT_EQ(test->m_nmLines, (std::vector<SString>{SString(u"1  f(int a)  d"), SString(u"2 g d")}));
  // Only the line end is removed: the blank after the 3 is still there.
  EXPECT_EQ(test->m_ccLines, std::vector<SString>{SString(u"1 2 3 ")});
  // The block does have a line in ".SC.", but it is read and not kept.
  EXPECT_TRUE(test->m_scLines.empty());
  EXPECT_EQ(test->m_mcLines, std::vector<SString>{SString(u"1 1 10 0 1")});
  // Calls are the exception to lines kept as text: they are split into groups of three numbers,
  // and the fold between the two groups leaves no trace.
  EXPECT_EQ(test->m_calls, (std::vector<std::array<int, 3>>{{1, 1, 2}, {1, 2, 5}}));
}

// A description part after folded call lines is found on the line after "*FI*"; an archive
// without blocks still gets its described tests.
TEST(DynReadTest, DescriptionPartAfterFoldedCalls) {
  // T1 is described by name alone and has status 3; "new" matches no test line and has status -1.
  const std::string descriptions =
      "Entities_Definitions DEFINITIONS ::= BEGIN\n"
      "test_description ::= SEQUENCE OF { SEQUENCE { key integer, name string, command string, "
      "parameters string, description string, working_dir string, exec_status integer, "
      "exec_16bits boolean } }\n"
      "test_description ::= { {1, \"T1\", \"cmd\", \"\", \"\", \"\", 3, f}, "
      "{2, \"new\", \"c\", \"\", \"\", \"\", -1, f} }\nEND\n";
  ScratchDir dir;
  int result = -1;
  // The three call lines are joined into one by their backslashes. The description part must still
  // be found by its real place in the file, not by a count of joined lines.
  auto archive = LoadMergeArchive(
      dir.Write("f.dyn", std::string(kHead) +
                             "*MO*\nT1 d1\n.NM.\n.CC.\n.SC.\n.MC.\n.CA.\n1 1 1\\\n1 1 2\\\n"
                             "1 1 3\n.SA.\n*FI*\n" +
                             descriptions),
      &result);
  ASSERT_EQ(result, 0);
  CMergeTest* test = nullptr;
  // The description says only "T1", yet it reaches the test whose line is "T1 d1": the match is by
  // name, without the date.
  ASSERT_TRUE(archive->m_tests.Lookup(SString(u"T1 d1"), test));
  EXPECT_EQ(test->m_calls.size(), 3U);
  EXPECT_EQ(test->m_command, u"cmd");
  EXPECT_EQ(test->m_execStatus, 3);
  ASSERT_TRUE(archive->m_tests.Lookup(SString(u"new"), test));
  EXPECT_EQ(test->m_line, u"new");

  auto bare = LoadMergeArchive(
      dir.Write("b.dyn", "<archive VD2.0>\n*NA*\n*CV*\n*CM*\n*FI*\n" + descriptions), &result);
  ASSERT_EQ(result, 0);
  // Only "new" is added. T1 has no test line in this archive and its status is 3, not -1, so its
  // description is dropped.
  EXPECT_EQ(bare->m_tests.GetCount(), 1);
  EXPECT_TRUE(bare->m_tests.Lookup(SString(u"new"), test));
}

// Coverage lines folded with a backslash, as the merger writes them from traces ("  \\" before
// the line end) and as the coverage checker saves them (" \\"), read as one line each, whatever
// their last piece holds, and the lines after them keep their numbers.
TEST(DynReadTest, FoldedCoverageLinesReadAsOne) {
  // A count line of one number is a syntax error by itself, so a last piece such as "3" is
  // accepted only if it is joined to the piece before it.
  const struct {
    const char* what;
    std::string cc;
    std::string mc;
  } rows[] = {
      {"merger, a last piece of one number", "1 1 1  \\\n1", "1 1 10 0 1  \\\n7"},
      {"coverage checker, a last piece of one number", "1 2 \\\n3", "1 1 10 \\\n0"},
      {"three pieces", "1 0 \\\n0 \\\n4 5", "1 1 10 0 1"},
      {"a piece of one word", "2 \\\nx y", "1 0 0 1  \\\n01 3"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    ScratchDir dir;
    // Laid out just as the merger writes it, since the text is compared byte for byte further
    // down.
    const std::string text =
        "<archive VD2.0>\n*NA*\nApp\n*CV*\nS\n*CM*\nS\nT1 d1\n"
        "*MO*\nT1 d1\n.NM.\n1 f d\n.CC.\n" +
        row.cc + "\n.SC.\n.MC.\n" + row.mc + "\n.CA.\n.SA.\n*FI*\n";
    int result = -1;
    auto archive = LoadMergeArchive(dir.Write("f.dyn", text), &result);
    ASSERT_EQ(result, 0);
    CMergeTest* test = nullptr;
    ASSERT_TRUE(archive->m_tests.Lookup(SString(u"T1 d1"), test));
    // The folded line is one entry that still holds its backslashes and line breaks, which is why
    // the text can be written back unchanged.
    EXPECT_EQ(test->m_ccLines, std::vector<SString>{SString(nub::FromUtf8(row.cc))});
    EXPECT_EQ(test->m_mcLines, std::vector<SString>{SString(nub::FromUtf8(row.mc))});
    // Written back, the text part is the same bytes.
    CMergeArchive output(SPathName(u"/out.dyn"));
    output.Merge({archive.get()});
    const std::string again = output.Text();
    // The 5 is the length of "*FI*\n", so the comparison takes in that line and leaves out the
    // description part after it.
    EXPECT_EQ(again.substr(0, again.find("*FI*\n") + 5), text);
    // A syntax error after the folded lines names its own line.
    const std::string broken = std::string(kHead) + "*MO*\nT1 d1\n.NM.\n.CC.\n" + row.cc +
                               "\n17\n.SC.\n.MC.\n.CA.\n.SA.\n*FI*\n";
    const int line = 15 + static_cast<int>(std::count(row.cc.begin(), row.cc.end(), '\n'));
    testing::internal::CaptureStdout();
    LoadMergeArchive(dir.Write("b.dyn", broken), &result);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "ERROR(507) b.dyn [" + std::to_string(line) + "] " + kSyntax);
    EXPECT_EQ(result, -1);
  }
}

// A token longer than the scanner's buffer ends the process with status 2.
TEST(DynReadDeathTest, TokenLongerThanTheBuffer) {
  ScratchDir dir;
  const std::string path =
      dir.Write("long.dyn", std::string(kHead) + "*MO*\nT1 " + std::string(20000, 'x') + "\n");
  // The load runs in a child process, so the exit does not end the test program, and the file that
  // fits can still be read afterwards.
  EXPECT_EXIT(LoadMergeArchive(path), ::testing::ExitedWithCode(2),
              "input buffer overflow, can't enlarge buffer because scanner uses REJECT\n");
  // One that fits is read.
  const std::string fits = dir.Write(
      "fits.dyn", "<archive VD2.0>\n*NA*\n" + std::string(16384, 'a') + "\n*CV*\n*CM*\n*FI*\n");
  int result = -1;
  EXPECT_EQ(LoadMergeArchive(fits, &result)->m_application.size(), 16384U);
  EXPECT_EQ(result, 0);
}

}  // namespace
