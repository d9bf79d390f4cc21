// Merging archives: renaming of colliding tests, tests known only from their descriptions, the
// text written and its round trip.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "merge/archive.h"
#include "merge_test_util.h"
#include "mrv_test/support.h"

namespace {

using mrv::test::LoadMergeArchive;
using mrv::test::MergedText;
using mrv::test::MergeFixture;
using mrv::test::ReadFile;
using mrv::test::ScratchDir;

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// a holds T1 and, in another suite, T1_2; b and c hold T1 again. b's T1 becomes T1_1; c's
// becomes T1_2 by its counter and, T1_2 being taken, T1_2_1. Every block is written; suites
// and tests come in table order, version and application from a.
TEST(MergeTest, RenamesCollidingTestsAndWritesEveryBlock) {
  const std::string text =
      MergedText({MergeFixture("a.dyn"), MergeFixture("b.dyn"), MergeFixture("c.dyn")});
  EXPECT_EQ(text, ReadFile(MergeFixture("abc.golden")));
  EXPECT_EQ(Count(text, "*MO*\n"), 4);
  for (const char* line : {"\nT1 01/12/26-09:00:00\n", "\nT1_1 02/12/26-10:00:00\n",
                           "\nT1_2 01/12/26-09:30:00\n", "\nT1_2_1 03/12/26-11:00:00\n"})
    EXPECT_EQ(Count(text, line), 2) << line;  // in *CM* and after *MO*
  EXPECT_EQ(text.substr(0, 32), "<archive VD2.0>\n*NA*\nFirst_app\n*");

  // Without a T1_2 taken, the third T1 is T1_2.
  const std::string plain =
      MergedText({MergeFixture("c.dyn"), MergeFixture("b.dyn"), MergeFixture("b.dyn")});
  EXPECT_EQ(Count(plain, "\nT1 03/12/26-11:00:00\n"), 2);
  EXPECT_EQ(Count(plain, "\nT1_1 02/12/26-10:00:00\n"), 2);
  EXPECT_EQ(Count(plain, "\nT1_2 02/12/26-10:00:00\n"), 2);
  EXPECT_EQ(Count(plain, "*MO*\n"), 3);
}

// "planned" (status -1, no block) is only in the description part; "ghost" (status 0, no
// test) is dropped; descriptions follow their tests.
TEST(MergeTest, DescriptionOnlyTestsAndDroppedRecords) {
  const std::string text = MergedText({MergeFixture("a.dyn")});
  const std::string descriptions = text.substr(text.find("*FI*\n"));
  EXPECT_EQ(Count(text, "planned"), 1);
  EXPECT_NE(descriptions.find("\"planned\", \"later\", \"-p\", \"not yet\", \"/p\", -1, f}"),
            std::string::npos);
  EXPECT_EQ(text.find("ghost"), std::string::npos);
  EXPECT_NE(descriptions.find("\"T1\", \"run\", \"-a\", \"first run\", \"/w\", 0, f}"),
            std::string::npos);
}

TEST(MergeTest, ThirteenCallsFoldAfterTwelve) {
  const std::string text = MergedText({MergeFixture("b.dyn")});
  EXPECT_NE(text.find(".CA.\n1 1 1 1 1 2 1 1 3 1 1 4 1 1 5 1 1 6 1 1 7 1 1 8 1 1 9 1 1 10 1 1 "
                      "11 1 1 12\\\n1 1 13\n.SA.\n"),
            std::string::npos)
      << text;
}

// The same inputs give the same bytes; what is written reads back with the same tests.
TEST(MergeTest, MergingIsRepeatableAndWrittenFilesReadBack) {
  const std::vector<std::string> inputs = {MergeFixture("a.dyn"), MergeFixture("b.dyn"),
                                           MergeFixture("c.dyn")};
  const std::string once = MergedText(inputs);
  EXPECT_EQ(MergedText(inputs), once);
  ScratchDir dir;
  int result = -1;
  auto again = LoadMergeArchive(dir.Write("merged.dyn", once), &result);
  ASSERT_EQ(result, 0);
  std::vector<std::unique_ptr<CMergeArchive>> loaded;
  std::vector<CMergeArchive*> list;
  for (const std::string& path : inputs) {
    loaded.push_back(LoadMergeArchive(path));
    list.push_back(loaded.back().get());
  }
  CMergeArchive output(SPathName(u"/out.dyn"));
  output.Merge(list);
  EXPECT_EQ(again->m_tests.GetCount(), output.m_tests.GetCount());
  for (void* t = output.m_tests.GetStartPosition(); t;) {
    SString name;
    CMergeTest* test = nullptr;
    output.m_tests.GetNextAssoc(t, name, test);
    CMergeTest* read = nullptr;
    ASSERT_TRUE(again->m_tests.Lookup(test->m_line, read)) << nub::ToUtf8(test->m_line);
    EXPECT_EQ(read->m_nmLines, test->m_nmLines);
    EXPECT_EQ(read->m_ccLines, test->m_ccLines);
    EXPECT_EQ(read->m_mcLines, test->m_mcLines);
    EXPECT_EQ(read->m_calls, test->m_calls);
    EXPECT_EQ(read->m_command, test->m_command);
    EXPECT_EQ(read->m_description, test->m_description);
    EXPECT_EQ(read->m_execStatus, test->m_execStatus);
  }
}

TEST(MergeTest, CommentsSurviveARoundTrip) {
  ScratchDir dir;
  const std::string path = dir.Write("c.dyn",
                                     "<archive VD2.0>\n*NA*\nA\n*CV*\nS\n*CM*\nS\nT1 d\n*FI*\n"
                                     "Entities_Definitions DEFINITIONS ::= BEGIN\n"
                                     "test_description ::= SEQUENCE OF { SEQUENCE {\n"
                                     "key integer, name string, command string,\n"
                                     "parameters string, description string,\n"
                                     "working_dir string, exec_status integer,\n"
                                     "exec_16bits boolean } }\n"
                                     "test_description ::= {\n"
                                     "{1, \"T1\", \"\", \"\", \"a\\nb\\tc\\\"d\\\\\", \"\", 0, f}\n"
                                     "}\nEND\n");
  int result = -1;
  auto first = LoadMergeArchive(path, &result);
  ASSERT_EQ(result, 0);
  CMergeTest* test = nullptr;
  ASSERT_TRUE(first->m_tests.Lookup(SString(u"T1 d"), test));
  const SString comment(u"a\nb\tc\"d\\");
  EXPECT_EQ(test->m_description, comment);
  CMergeArchive output(SPathName(u"/out.dyn"));
  output.Merge({first.get()});
  const std::string again = dir / "again.dyn";
  ASSERT_EQ(output.Write(SPathName(again.c_str())), 0);
  auto second = LoadMergeArchive(again, &result);
  ASSERT_EQ(result, 0);
  ASSERT_TRUE(second->m_tests.Lookup(SString(u"T1 d"), test));
  EXPECT_EQ(test->m_description, comment);
}

// The coverage lines of every test, sorted: what a merge must carry, whatever the names.
std::vector<std::string> CoverageLines(const CMergeArchive& archive) {
  std::vector<std::string> lines;
  for (void* t = archive.m_tests.GetStartPosition(); t;) {
    SString key;
    CMergeTest* test = nullptr;
    archive.m_tests.GetNextAssoc(t, key, test);
    for (const auto* list : {&test->m_ccLines, &test->m_mcLines})
      for (const SString& line : *list) lines.push_back(nub::ToUtf8(line));
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

// Archives with folded coverage lines merge in two stages as in one: the merger reads what it
// wrote.
TEST(MergeTest, TwoStagesGiveWhatOneGives) {
  ScratchDir dir;
  std::vector<std::string> inputs;
  for (int i = 1; i <= 3; ++i) {
    const std::string n = std::to_string(i);
    inputs.push_back(dir.Write(
        "x" + n + ".dyn",
        "<archive VD2.0>\n*NA*\nApp\n*CV*\nCURRENT_SUITE\n*CM*\nCURRENT_SUITE\nT1 d" + n +
            "\n*MO*\nT1 d" + n + "\n.NM.\n1 f d\n.CC.\n1 " + n + " 0 " + n + "  \\\n" + n +
            "\n.SC.\n.MC.\n1 1 10 0 " + n + "  \\\n1\n.CA.\n1 1 " + n + "\n.SA.\n*FI*\n"));
  }
  int result = -1;
  auto once = LoadMergeArchive(dir.Write("once.dyn", MergedText(inputs)), &result);
  ASSERT_EQ(result, 0);
  const std::string first = dir.Write("first.dyn", MergedText({inputs[0], inputs[1]}));
  auto twice = LoadMergeArchive(dir.Write("twice.dyn", MergedText({first, inputs[2]})), &result);
  ASSERT_EQ(result, 0);
  EXPECT_EQ(twice->m_tests.GetCount(), 3);
  EXPECT_EQ(CoverageLines(*twice), CoverageLines(*once));
  EXPECT_EQ(CoverageLines(*once).size(), 6U);
}

// An empty list gives an archive of the merger's own defaults, which reads back.
TEST(MergeTest, AnEmptyListReadsBack) {
  ScratchDir dir;
  CMergeArchive output(SPathName(u"/out.dyn"));
  output.Merge({});
  const std::string text = output.Text();
  EXPECT_EQ(text.substr(0, 42), "<archive VD2.0>\n*NA*\nApplication_courante\n");
  int result = -1;
  auto again = LoadMergeArchive(dir.Write("empty.dyn", text), &result);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(again->m_tests.GetCount(), 0);
}

TEST(MergeTest, AFailedWriteLeavesNothing) {
  ScratchDir dir;
  CMergeArchive output(SPathName(u"/out.dyn"));
  const std::string path = dir / "no/such/folder/out.dyn";
  EXPECT_EQ(output.Write(SPathName(path.c_str())), -1);
  EXPECT_FALSE(std::filesystem::exists(dir / "no"));
}

}  // namespace
