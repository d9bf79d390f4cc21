#include "cover/source_pager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "winkit/recording.h"

namespace {

class Lines : public CSourceLines {
 public:
  explicit Lines(std::vector<std::string> lines) : lines_(std::move(lines)) {}
  int GetLineCount() const override { return static_cast<int>(lines_.size()); }
  std::string GetLine(int k) const override { return lines_[static_cast<size_t>(k)]; }

 private:
  std::vector<std::string> lines_;
};

// 800 x 600 at 96 dpi: the margin is 3, the 12-point face 16 high and 10 wide a character.
class PagerTest : public ::testing::Test {
 protected:
  // A rectangle whose text is chars characters wide (margins of 3 on both sides).
  static int RightFor(int chars) { return 6 + chars * 10 + 5; }

  std::vector<std::string> Paginate(const std::vector<std::string>& text, int chars,
                                    int bottom = 600) {
    Lines lines(text);
    CSourcePager pager(lines, dc_, 0, 0, RightFor(chars), bottom);
    pages_ = pager.Paginate();
    charsPerLine_ = pager.GetCharsPerLine();
    std::vector<std::string> out;
    for (int p = 1; p <= pages_; ++p)
      for (const std::string& line : pager.GetPageLines(p)) out.push_back(line);
    return out;
  }

  winkit::FixedFontMetrics metrics_;
  winkit::RecordingDC dc_{winkit::DeviceInfo{}, metrics_};
  int pages_ = 0;
  int charsPerLine_ = 0;
};

TEST_F(PagerTest, AnEmptyTextPrintsItsNumberAndABlank) {
  Lines lines({""});
  CSourcePager pager(lines, dc_, 10, 20, 400, 500);
  ASSERT_EQ(pager.Paginate(), 1);
  dc_.TakeCalls();
  pager.PrintPage(1);
  EXPECT_EQ(dc_.Dump(),
            "SelectFont -16 0 0 400 0 0 49 \"Courier New\"\n"
            "SetTextAlign 0x00000000\n"
            "TextOut 13 23 \"1 \"\n"
            "SetTextAlign 0x00000000\n"
            "SelectFont 16 0 0 700 0 0 34 \"System\"\n");
}

TEST_F(PagerTest, NumbersAreRightAlignedInTheWidthOfTheLast) {
  const std::vector<std::string> nine(9, "x");
  const std::vector<std::string> printed9 = Paginate(nine, 40);
  EXPECT_EQ(printed9.front(), "1 x");
  EXPECT_EQ(printed9.back(), "9 x");
  const std::vector<std::string> ten(10, "x");
  const std::vector<std::string> printed10 = Paginate(ten, 40);
  EXPECT_EQ(printed10.front(), " 1 x");
  EXPECT_EQ(printed10[8], " 9 x");
  EXPECT_EQ(printed10.back(), "10 x");
}

TEST_F(PagerTest, LinesAreCutAtTheWidthAndContinueAfterTheNumber) {
  struct Case {
    std::string text;
    int chars;
    std::vector<std::string> printed;
  };
  const Case cases[] = {
      {"abcdefghijklmnopqrstu", 10, {"1 abcdefgh", "  ijklmnop", "  qrstu"}},
      // A remainder of exactly the continuation width takes no further line.
      {"abcdefghijklmnop", 10, {"1 abcdefgh", "  ijklmnop"}},
      {"\tx", 20, {"1         x"}},
      {"a\tb\r\n", 20, {"1 a        b"}},
      // Narrower than the number and a character: one character a line, nothing lost.
      {"ab", 1, {"1", " ", "a", "b"}},
      {"abc", 2, {"1 ", "ab", "c"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Paginate({c.text}, c.chars), c.printed) << c.text << " in " << c.chars;
    EXPECT_EQ(charsPerLine_, c.chars);
  }
}

TEST_F(PagerTest, AWidePageTakesAtMost1022Characters) {
  Lines lines({std::string(1500, 'x')});
  CSourcePager pager(lines, dc_, 0, 0, 100000, 600);
  pager.Paginate();
  EXPECT_EQ(pager.GetCharsPerLine(), CSourcePager::kMaxCharsPerLine);
  // Read with room for 1024 characters: "1 " and 1022, then the last two.
  EXPECT_EQ(pager.GetPageLines(1).size(), 2u);
  EXPECT_EQ(pager.GetPageLines(1)[1], "  xxxx");
}

TEST_F(PagerTest, ANewPageStartsWhenTheNextLineWouldPassTheBottom) {
  // y0 = 3 and 16 a line: a line goes on while y + 3 stays within the bottom.
  struct Case {
    int lines;
    int bottom;
    int pages;
  };
  const Case cases[] = {{1, 100, 1}, {5, 100, 1},  {6, 100, 1},
                        {7, 100, 2}, {12, 100, 2}, {13, 100, 3}};
  for (const Case& c : cases) {
    Paginate(std::vector<std::string>(static_cast<size_t>(c.lines), "x"), 20, c.bottom);
    EXPECT_EQ(pages_, c.pages) << c.lines << " lines";
  }
}

TEST_F(PagerTest, APageIsDrawnLineByLineFromTheTopOfTheRectangle) {
  Lines lines({"a", "b", "c"});
  // After two lines y is 35: the third starts page 2.
  CSourcePager pager(lines, dc_, 0, 0, RightFor(20), 37);
  ASSERT_EQ(pager.Paginate(), 2);
  dc_.TakeCalls();
  pager.PrintPage(2);
  pager.PrintPage(3);  // none: nothing drawn
  const std::string dump = dc_.Dump();
  EXPECT_NE(dump.find("TextOut 3 3 \"3 c\"\n"), std::string::npos) << dump;
  EXPECT_EQ(dump.find("\"1 a\""), std::string::npos);
}

}  // namespace
