/*
 * Drives a paragraph reader over small scratch files and checks what each kind of read returns and
 * where it leaves the position. Reading sets up the file, the reader and the line counter; the
 * tests then mix reads of words, numbers, characters and whole lines on that one position, so the
 * order of calls within a test matters. The read and search calls answer 1 on success and 0
 * otherwise, with the result fetched afterwards through GetToken, GetInt or GetLine.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "mrv_test/support.h"
#include "mvviewer/paragraph_reader.h"
#include "strings_env.h"

namespace {

// A reader over a scratch file with the given content, its line counter and its file.
class Reading {
 public:
  explicit Reading(std::string_view content) : scratch_("paragraphs") {
    const std::string path = scratch_.Write("f.res", content);
    // Each byte becomes one wide character, which fits a plain ASCII path. The path must be set
    // before Open.
    reader.SetPath(std::wstring(path.begin(), path.end()));
    file_ = reader.Open();
    // The reader gets only raw pointers here, so file_ and lines have to live as long as reading
    // goes on.
    reader.BeginRead(file_.get(), &lines);
  }

  CParagraphReader reader;
  int lines = 0;

 private:
  // Members are destroyed in reverse order, so file_ goes first, before the scratch directory that
  // holds the file.
  mrv::test::ScratchDir scratch_;
  CReaderFile file_;
};

TEST(ParagraphReader, MissingFileThrowsWithItsPath) {
  CParagraphReader reader(L"/nonexistent/dir/x.res");
  try {
    reader.Open();
    FAIL() << "no exception";
  } catch (const CMrvException& error) {
    EXPECT_EQ(error.GetRecord().GetCode(), 6503);
    EXPECT_EQ(error.GetRecord().GetText(), L" /nonexistent/dir/x.res");
  }
}

// At a marker line both token reads answer 0 and do not move, so SkipToParagraph still finds
// ".DC." as the current line. SkipRestOfLine must step over the marker before words can be read
// again.
TEST(ParagraphReader, NoTokenStartsAParagraph) {
  Reading r("word\n.DC.\nnext\n");
  ASSERT_EQ(r.reader.ReadWord(), 1);
  EXPECT_EQ(r.reader.GetToken(), "word");
  EXPECT_EQ(r.lines, 1);
  EXPECT_EQ(r.reader.ReadWord(), 0);
  EXPECT_EQ(r.reader.ReadItem(), 0);
  ASSERT_EQ(r.reader.SkipToParagraph(), 1);
  EXPECT_EQ(r.reader.GetLine(), ".DC.\n");
  r.reader.SkipRestOfLine();
  ASSERT_EQ(r.reader.ReadWord(), 1);
  EXPECT_EQ(r.reader.GetToken(), "next");
}

// After a number, one '.' or a run of blanks is swallowed, but a comma or line end is left for the
// next read. A failed read, whether from a letter or from a value outside 32 bits, consumes
// nothing: "2147483648" still yields '2'.
TEST(ParagraphReader, Integers) {
  const struct {
    const char* text;
    int read;
    int value;
    int next;  // the character read after the number
  } rows[] = {{"12.x\n", 1, 12, 'x'},        {"12,x\n", 1, 12, ','},
              {"-7  y\n", 1, -7, 'y'},       {"x12\n", 0, 0, 'x'},
              {"  42\n", 1, 42, '\n'},       {"2147483647 z\n", 1, 2147483647, 'z'},
              {"2147483648 z\n", 0, 0, '2'}, {"-2147483649\n", 0, 0, '-'}};
  for (const auto& row : rows) {
    Reading r(row.text);
    EXPECT_EQ(r.reader.ReadInt(), row.read) << row.text;
    if (row.read) {
      EXPECT_EQ(r.reader.GetInt(), row.value) << row.text;
    }
    EXPECT_EQ(r.reader.GetChar(), row.next) << row.text;
  }
}

// With joining on, the backslash and line end read as one blank; with it off they vanish. The line
// counter advances in both cases.
TEST(ParagraphReader, BackslashJoinsLines) {
  for (const bool join : {true, false}) {
    Reading r("AB\\\nCD\n");
    r.reader.SetJoinLines(join);
    std::string text;
    // GetChar gives 0 at the end of the file, which also ends the loop.
    for (int c = r.reader.GetChar(); c != '\n' && c != 0; c = r.reader.GetChar()) {
      text += static_cast<char>(c);
    }
    EXPECT_EQ(text, join ? "AB CD" : "ABCD");
    // The joined line end and the final one.
    EXPECT_EQ(r.lines, 2);
  }
  // The blank made by joining separates words, so AB and CD are two tokens.
  Reading r("AB\\\nCD\n");
  r.reader.SetJoinLines(true);
  ASSERT_EQ(r.reader.ReadWord(), 1);
  EXPECT_EQ(r.reader.GetToken(), "AB");
  EXPECT_EQ(r.lines, 1);
  ASSERT_EQ(r.reader.ReadWord(), 1);
  EXPECT_EQ(r.reader.GetToken(), "CD");
}

// A marker must be a known name filling the whole line and closed by "\n" or "\r\n"; a trailing
// blank or a lone "\r" disqualifies it.
TEST(ParagraphReader, MarkerLines) {
  const struct {
    const char* text;
    bool marker;
  } rows[] = {{".DC.\n", true},   {"*FI*\n", true},   {".DC.", false},
              {".CD.\r\n", true}, {".CD.\r", false},  {".DC. \n", false},
              {".XX.\n", false},  {"*CV*x\n", false}, {"", false}};
  for (const auto& row : rows) {
    EXPECT_EQ(CParagraphReader::IsParagraphMarker(row.text), row.marker) << row.text;
  }
  // A marker at the end of the file without its newline starts nothing.
  Reading r("a\n.EF.");
  EXPECT_EQ(r.reader.SkipToParagraph(), 0);
}

// IsLine only compares. MatchLine moves on when it matches and stays put when it does not, which
// is why "one" can still be matched after "two" failed. The failed FindLine runs to the end,
// bringing the count to 4.
TEST(ParagraphReader, LineSearches) {
  Reading r("one\n/stop\nTWO\nthree\n");
  EXPECT_EQ(r.reader.IsLine("one"), 1);
  EXPECT_EQ(r.reader.MatchLine("two"), 0);
  EXPECT_EQ(r.reader.MatchLine("one"), 1);
  EXPECT_EQ(r.reader.GetLine(), "/stop\n");
  // A line beginning with '/' stands in for the line searched.
  EXPECT_EQ(r.reader.FindLineBeforeSlash("three"), 1);
  EXPECT_EQ(r.reader.GetLine(), "/stop\n");
  EXPECT_EQ(r.reader.SkipPastLine("TWO"), 1);
  EXPECT_EQ(r.reader.GetLine(), "three\n");
  EXPECT_EQ(r.reader.FindLine("missing"), 0);
  EXPECT_EQ(r.lines, 4);
}

TEST(ParagraphReader, TokensAndQuotes) {
  Reading r("a,b#c  word'quoted text' rest\n  next\n");
  ASSERT_EQ(r.reader.ReadItem(), 1);
  EXPECT_EQ(r.reader.GetToken(), "a");
  EXPECT_EQ(r.reader.GetChar(), ',');
  ASSERT_EQ(r.reader.ReadItem2(), 1);
  EXPECT_EQ(r.reader.GetToken(), "b");
  EXPECT_EQ(r.reader.FindCharInLine('#'), 1);
  ASSERT_EQ(r.reader.ReadWordToQuote(), 1);
  EXPECT_EQ(r.reader.GetToken(), "c");
  ASSERT_EQ(r.reader.ReadWordToQuote(), 1);
  EXPECT_EQ(r.reader.GetToken(), "word");
  // The reader has to be moved past the opening quote first, as ReadWordToQuote stops in front of
  // it.
  EXPECT_EQ(r.reader.FindCharInLine('\''), 1);
  ASSERT_EQ(r.reader.ReadQuoted(), 1);
  EXPECT_EQ(r.reader.GetToken(), "quoted text");
  EXPECT_EQ(r.reader.GetStopChar(), '\'');
  // By now the text after the closing quote has been passed over, so the token is "next" and not
  // "rest".
  ASSERT_EQ(r.reader.ReadWordAndSkipLine(), 1);
  EXPECT_EQ(r.reader.GetToken(), "next");
  EXPECT_EQ(r.reader.ReadWord(), 0);
  EXPECT_EQ(r.reader.GetChar(), 0);
  EXPECT_EQ(r.lines, 2);
}

// A long line is seen by the line searches as pieces; characters run on across them.
TEST(ParagraphReader, LongLinesInPieces) {
  // The first piece is exactly full, so "tail" begins the second one. Both pieces still count as a
  // single line.
  const std::string first(CParagraphReader::kPieceLength, 'x');
  Reading r(first + "tail\nend\n");
  EXPECT_EQ(r.reader.SkipPastLine(first), 1);
  EXPECT_EQ(r.reader.GetLine(), "tail\n");
  EXPECT_EQ(r.lines, 1);
  Reading chars(first + "tail\n");
  ASSERT_EQ(chars.reader.ReadWord(), 1);
  EXPECT_EQ(chars.reader.GetToken(), first);  // a token is cut at the piece length
  EXPECT_EQ(chars.lines, 1);
}

TEST(ParagraphReader, UnreadLineReadsTheRestAgain) {
  Reading r("skip *CV*\n");
  ASSERT_EQ(r.reader.ReadWord(), 1);
  // The rest of the line, after the word and its blank, becomes the current line, so a whole-line
  // comparison with "*CV*" succeeds.
  r.reader.UnreadLine();
  EXPECT_EQ(r.reader.IsLine("*CV*"), 1);
}

// Walking the messages leaves them in the reader; TakeMessages hands them over and empties it. The
// caller owns the iterators.
TEST(ParagraphReader, MessagesAreHandedOver) {
  CParagraphReader reader(L"p");
  reader.AddWarning(6503, L"x");
  reader.AddMessage(CErrorRecord(CErrorRecord::kError, 7502, L"y"));
  std::unique_ptr<CIterator<const CErrorRecord*>> it(reader.NewMessageIterator());
  ASSERT_EQ(it->Count(), 2);
  EXPECT_EQ(it->Next()->GetKind(), CErrorRecord::kWarning);
  it.reset();
  EXPECT_EQ(reader.TakeMessages().size(), 2u);
  std::unique_ptr<CIterator<const CErrorRecord*>> empty(reader.NewMessageIterator());
  EXPECT_EQ(empty->Count(), 0);
}

}  // namespace
