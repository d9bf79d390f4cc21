// Traces merged without a project: the function table the records build, the archive made from
// it (its coverage block as the writer writes it), the cut of long lines, and the reading of
// each trace with a reader of its own.
#include "merge/trace.h"

#include <gtest/gtest.h>

#include <string>

#include "merge/archive.h"
#include "mvdata/test.h"
#include "nubbase/format.h"

namespace {

constexpr const char* kDate = "03/01/26-10:00:00";

std::string Hit(const std::string& component, int ddp) {
  return "E\n" + component + "\n" + std::to_string(ddp) + "\n" + kDate + "\n";
}

std::string Vector(const std::string& component, int decision, int outcome,
                   const std::string& text) {
  return "C\n" + component + "\n" + std::to_string(decision) + "\n" + std::to_string(outcome) +
         "\n" + text + "\n";
}

// The coverage block of the archive made from the trace, "*MO*" to "*FI*" left out.
std::string Block(const std::string& trace) {
  CTraceComponentTable table;
  CMergeImportLog log;
  auto* test = new CMvTest(u"TEST");
  test->execDate = u"01/02/26-12:00:00";
  ReadTraceRecords(trace, *test, nullptr, table, log);
  const std::string text = BuildArchiveFromTrace(SPathName(u"t.trc"), *test, table)->Text();
  test->Destroy();
  const size_t from = text.find("*MO*\n");
  const size_t to = text.find("*FI*\n");
  if (from == std::string::npos || to == std::string::npos) return text;
  return text.substr(from + 5, to - from - 5);
}

std::string Sections(const std::string& nm, const std::string& cc, const std::string& mc,
                     const std::string& ca) {
  return "TEST 01/02/26-12:00:00\n.NM.\n" + nm + ".CC.\n" + cc + ".SC.\n.MC.\n" + mc + ".CA.\n" +
         ca + ".SA.\n";
}

TEST(MergeTrace, ArchiveOfATrace) {
  std::string forty;
  for (int ddp = 1; ddp <= 40; ++ddp) forty += Hit("f", ddp);
  const std::string nmF = std::string("1 f ") + kDate + "\n";
  std::string firstPiece = "1";
  for (int i = 0; i < 38; ++i) firstPiece += " 1";
  const struct {
    const char* what;
    std::string trace;
    std::string block;
  } rows[] = {
      {"no record: the test alone", "", Sections("", "", "", "")},
      {"DDP 5 first: four zeros before it", Hit("f", 5), Sections(nmF, "1 0 0 0 0 1\n", "", "")},
      {"X and E add up; a component without entry keeps no date",
       Hit("f", 2) + "X\nf\n2\nX\ng\n1\n",
       Sections(nmF + "2 g JJ/MM/AA-HH:MM:SS\n", "1 0 2\n2 1\n", "", "")},
      {"a call to an unseen function adds it; the count sits at its position",
       "P\nf\ng\nP\nf\ng\nP\ng\nf\n",
       Sections("1 f JJ/MM/AA-HH:MM:SS\n2 g JJ/MM/AA-HH:MM:SS\n", "1\n2\n", "", "1 2 2 2 1 1\n")},
      {"one vector twice is held once; true and false vectors",
       Vector("f", 4, 1, "11") + Vector("f", 4, 1, "11") + Vector("f", 4, 1, "10") +
           Vector("f", 4, 0, "0-"),
       Sections("1 f JJ/MM/AA-HH:MM:SS\n", "", "1 2 1110 1 0- 4\n", "")},
      {"decision 3 beside 5, in index order; only false vectors",
       Vector("f", 5, 1, "1") + Vector("f", 3, 0, "0"),
       Sections("1 f JJ/MM/AA-HH:MM:SS\n", "", "1 0 1 0 3\n1 1 1 0 5\n", "")},
      {"entry numbers resolve names and dates",
       "A\n7\nf\nA\n8\n" + std::string(kDate) + "\nE\n7\n1\n8\n", Sections(nmF, "1 1\n", "", "")},
      // 81 characters: cut at the blank at 77, the rest "1 1".
      {"40 DDPs: the CC line is cut", forty, Sections(nmF, firstPiece + "  \\\n1 1\n", "", "")},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(Block(row.trace), row.block);
  }
}

TEST(MergeTrace, LongLinesAreCut) {
  std::string ddps = "12";
  for (int i = 0; i < 60; ++i) ddps += " " + std::to_string(i % 10 == 9 ? 100 : i);
  std::string vectors = "3 5 ";
  for (int i = 0; i < 5; ++i) vectors += std::string(30, i % 2 ? '1' : '0');
  vectors += " 0 7";
  const struct {
    const char* what;
    std::string line;
  } rows[] = {
      {"counts", ddps},
      {"a run of vector texts with no blank in its first 79 characters", vectors},
      {"exactly 80 characters", std::string(78, '1') + " 2"},
      {"no blank at all", std::string(100, '1')},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    const std::vector<SString> pieces = CutArchiveLine(SString(nub::FromUtf8(row.line)));
    std::string joined;
    for (size_t i = 0; i < pieces.size(); ++i) {
      std::string piece = nub::ToUtf8(pieces[i]);
      if (i + 1 < pieces.size()) {
        // Every piece but the last: text, two blanks and a backslash.
        ASSERT_GE(piece.size(), 3u);
        EXPECT_EQ(piece.substr(piece.size() - 3), "  \\");
        piece.resize(piece.size() - 3);
        // Longer only when cut at the first blank after the first 79 characters.
        if (piece.find(' ') != std::string::npos) {
          EXPECT_LE(piece.size(), 78u) << piece;
        }
        joined += piece + " ";
      } else {
        EXPECT_LE(piece.size(), row.line.find(' ') == std::string::npos ? 100u : 80u);
        joined += piece;
      }
      EXPECT_NE(piece.front(), ' ');
    }
    // No token is split: the pieces join back into the line.
    EXPECT_EQ(joined, row.line);
  }
  // "3 5", the run of texts whole, "0 7".
  EXPECT_EQ(CutArchiveLine(SString(nub::FromUtf8(vectors))).size(), 3u);
}

TEST(MergeTrace, EachTraceIsReadAfresh) {
  CTraceComponentTable table;
  CMergeImportLog log;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  std::string blocks;
  // Two old traces, then one cut inside a record and one whole: the cut record does not join
  // the next file's, and the entry table of one file is not the next one's.
  for (const std::string& trace :
       {std::string("V\n10\n") + Hit("f", 1), std::string("V\n10\n") + Hit("f", 1),
        std::string("A\n7\ng\n") + Hit("f", 1) + "E\nf\n",
        std::string(Hit("h", 2)) + "X\n7\n1\n"}) {
    auto* test = new CMvTest(u"TEST");
    ReadTraceRecords(trace, *test, nullptr, table, log);
    const std::string text = BuildArchiveFromTrace(SPathName(u"t.trc"), *test, table)->Text();
    blocks += text.substr(text.find(".NM."), text.find(".SC.") - text.find(".NM.")) + "--\n";
    test->Destroy();
  }
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Wrong library version\n");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "WARNING: Unable to find entry <7>, ddp <1> is ignored\n");
  EXPECT_EQ(blocks, ".NM.\n.CC.\n--\n.NM.\n.CC.\n--\n.NM.\n1 f " + std::string(kDate) +
                        "\n.CC.\n1 1\n--\n.NM.\n1 h " + std::string(kDate) + "\n.CC.\n1 0 1\n--\n");
}

TEST(MergeTrace, DdpNumbersOutsideTheRange) {
  CTraceComponentTable table;
  CMergeImportLog log;
  testing::internal::CaptureStderr();
  auto* test = new CMvTest(u"TEST");
  ReadTraceRecords(Hit("f", 0) + "X\nf\n-3\nX\nf\n2000000\n" + Hit("f", 1), *test, nullptr, table,
                   log);
  const std::string text = BuildArchiveFromTrace(SPathName(u"t.trc"), *test, table)->Text();
  test->Destroy();
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "ERROR: Ddp <0> does not exist for component \"f\".\n"
            "ERROR: Ddp <-3> does not exist for component \"f\".\n"
            "ERROR: Ddp <2000000> does not exist for component \"f\".\n");
  EXPECT_NE(text.find(".CC.\n1 1\n.SC."), std::string::npos) << text;
}

}  // namespace
