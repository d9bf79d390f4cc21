// The checker's list view: rows drawn with flagged rows red, images, texts shortened with "..."
// and aligned; the selection hook; the printed page's frame, grid and the tested-row marks; a
// whole job on a PDF file.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <variant>
#include <vector>

#include "list_fixture.h"
#include "winkit/print.h"

namespace cover_list_test {
namespace {

using winkit::ReportList;

constexpr uint32_t kLeft = winkit::kTaLeft | winkit::kTaBottom;
constexpr uint32_t kRight = winkit::kTaRight | winkit::kTaBottom;
constexpr uint32_t kCenter = winkit::kTaCenter | winkit::kTaBottom;

winkit::Font TenPixels() { return winkit::Font{-10, 0, 0, 400, false, false, 0, "Sans"}; }

// Images of w x h in one colour each, on a white ground at the top-left pixel.
winkit::Bitmap Strip(int count, int w, int h, std::vector<winkit::Color> colors) {
  winkit::Bitmap strip;
  strip.width = count * w;
  strip.height = h;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < strip.width; ++x)
      strip.pixels.push_back(x % w == 0 && y == 0 ? winkit::Rgb(255, 255, 255)
                                                  : colors[static_cast<size_t>(x / w)]);
  return strip;
}

// The images drawn transparent (exclusive-or, mask, exclusive-or): "x,y:colour of their second
// pixel".
std::vector<std::string> Bitmaps(const std::vector<winkit::Call>& calls) {
  std::vector<std::string> out;
  const winkit::DrawBitmapArgs* image = nullptr;
  for (const winkit::Call& call : calls) {
    const auto* b = std::get_if<winkit::DrawBitmapArgs>(&call.args);
    if (!b) continue;
    if (b->rop == winkit::kRopAnd && image)
      out.push_back(std::to_string(image->pt.x) + "," + std::to_string(image->pt.y) + ":" +
                    std::to_string(image->bitmap.pixels.at(1)));
    image = b->rop == winkit::kRopXor ? b : nullptr;
  }
  return out;
}

std::vector<winkit::Rect> Fills(const std::vector<winkit::Call>& calls) {
  std::vector<winkit::Rect> out;
  for (const winkit::Call& call : calls)
    if (const auto* f = std::get_if<winkit::FillSolidRectArgs>(&call.args)) out.push_back(f->rect);
  return out;
}

class ListViewTest : public ListTest {
 protected:
  RowsView& Rows() {
    RowsView& view = Open();
    view.Fill({{"Name"},
               {"Count", ReportList::kRight},
               {"Mid", ReportList::kCenter},
               {"Narrow", ReportList::kLeft, 30}},
              {{"Function", "42", "ab", "Wide text"}, {"FunctionLonger", "1234567890", "", "x"}});
    return view;
  }
  std::vector<winkit::Call> Draw(RowsView& view, int row, uint32_t state) {
    winkit::RecordingDC dc(winkit::DeviceInfo{}, metrics_);
    view.DrawItem(dc, ItemOf(view, row, state));
    EXPECT_EQ(dc.State().textColor, winkit::DcState{}.textColor);  // restored
    return dc.TakeCalls();
  }
};

TEST_F(ListViewTest, FlaggedRowsAreRedUnlessShownSelected) {
  RowsView& view = Rows();
  const winkit::Color text = view.GetTextColor();
  const winkit::Color red = winkit::Rgb(255, 0, 0);
  const winkit::Color selectedText = PaletteColor(QPalette::HighlightedText);
  const winkit::Color highlight = PaletteColor(QPalette::Highlight);
  struct Case {
    uint32_t state;
    bool showAlways;
    winkit::Color color;
    winkit::Color fill;
  } cases[] = {
      {0, false, text, view.GetTextBkColor()},
      {kListRowFlagged, false, red, view.GetTextBkColor()},
      {kListRowFlagged | ReportList::kSelected, true, selectedText, highlight},
      // Without the focus a selection shows only when the view shows it always.
      {kListRowFlagged | ReportList::kSelected, false, red, view.GetTextBkColor()},
      {kListRowFlagged | ReportList::kDropHighlighted, false, selectedText, highlight},
  };
  view.GetListCtrl().clearFocus();
  view.clearFocus();
  ASSERT_FALSE(view.GetListCtrl().hasFocus());
  ASSERT_FALSE(view.hasFocus());
  for (const Case& c : cases) {
    view.SetShowSelectionAlways(c.showAlways);
    const std::vector<winkit::Call> calls = Draw(view, 0, c.state);
    const std::string colour = "=" + std::to_string(c.color);
    for (const std::string& drawn : TextColors(calls))
      EXPECT_TRUE(drawn.ends_with(colour)) << drawn << " state " << c.state << " want " << colour;
    const std::vector<winkit::Rect> fills = Fills(calls);
    ASSERT_EQ(fills.size(), 1u);
    bool filled = false;
    for (const winkit::Call& call : calls)
      if (const auto* f = std::get_if<winkit::FillSolidRectArgs>(&call.args))
        filled = f->color == c.fill;
    EXPECT_TRUE(filled) << c.state;
  }
}

// Character width 6: the label keeps 4 pixels in reserve and draws 2 in, the other columns 12
// and 6; a shortened text is left-aligned whatever its column's format.
TEST_F(ListViewTest, TextsAreShortenedAndAlignedPerColumn) {
  RowsView& view = Rows();
  const QRect r0 = view.GetListCtrl().RowRect(0);
  const QRect r1 = view.GetListCtrl().RowRect(1);
  const auto at = [](const std::string& text, int x, const QRect& r, uint32_t align) {
    return text + "@" + std::to_string(x) + "," +
           std::to_string((10 + r.top() + r.bottom() + 1) / 2) + "/" + std::to_string(align);
  };
  EXPECT_EQ(Texts(Draw(view, 0, 0)),
            (std::vector<std::string>{at("Function", 2, r0, kLeft), at("42", 114, r0, kRight),
                                      at("ab", 150, r0, kCenter), at("W...", 186, r0, kLeft)}));
  // The empty cell is passed over.
  EXPECT_EQ(Texts(Draw(view, 1, 0)),
            (std::vector<std::string>{at("Functi...", 2, r1, kLeft), at("12345...", 66, r1, kLeft),
                                      at("x", 186, r1, kLeft)}));
}

TEST_F(ListViewTest, ShorteningKeepsAtLeastTheFirstCharacter) {
  winkit::RecordingDC dc(winkit::DeviceInfo{}, metrics_);
  dc.SelectFont(TenPixels());
  struct Case {
    const char* text;
    int width;
    int reserve;
    const char* shown;
  } cases[] = {
      {"", 0, 12, ""},
      {"abcd", 28, 4, "abcd"},        // 24 + 4 fits exactly
      {"abcde", 28, 4, "a..."},       // 6 + 4 + 18 = 28
      {"abcdefgh", 40, 4, "abc..."},  // the longest prefix that fits
      {"abcdefgh", 5, 12, "a..."},    // nothing fits: the first character
      {"äöü", 10, 4, "ä..."},         // whole characters
  };
  for (const Case& c : cases)
    EXPECT_EQ(ShortenListText(dc, c.text, c.width, c.reserve), c.shown) << c.text << c.width;
}

TEST_F(ListViewTest, HighlightReachesTheClientWidthWhileAsked) {
  RowsView& view = Rows();
  view.SetShowSelectionAlways(true);
  ASSERT_GT(view.GetClientWidth(), 210);
  ASSERT_EQ(Fills(Draw(view, 0, ReportList::kSelected)).size(), 1u);
  EXPECT_EQ(Fills(Draw(view, 0, ReportList::kSelected))[0].right, view.GetClientWidth());
  view.SetClientWidthSelection(false);
  EXPECT_EQ(Fills(Draw(view, 0, ReportList::kSelected))[0].right, 210);
}

// State images (8 wide) at the row's corner, the row's small image after them, both drawn
// transparent; the label starts after the icon and ends 8 short of the first column's edge.
TEST_F(ListViewTest, StateAndSmallImagesWithTheirStyles) {
  RowsView& view = Rows();
  const winkit::Color green = winkit::Rgb(0, 200, 0);
  const winkit::Color blue = winkit::Rgb(0, 0, 200);
  view.SetStateImageList(CListImageList(Strip(2, 8, 8, {green, blue}), 8));
  EXPECT_EQ(view.GetStateImageOffset(), 8);
  CListImageList small(Strip(2, 16, 16, {green, blue}), 16);
  ASSERT_TRUE(small.SetOverlayImage(0, 1));
  view.SetSmallImageList(small);
  EXPECT_EQ(view.GetStateImageOffset(), 8);  // other lists leave the offset
  view.SetItemImage(0, 1);
  const int top = view.GetListCtrl().RowRect(0).top();
  const std::string corner = "0," + std::to_string(top) + ":";
  const std::string icon = "8," + std::to_string(top) + ":";

  const std::vector<winkit::Call> plain = Draw(view, 0, 2u << 12);
  EXPECT_EQ(Bitmaps(plain),
            (std::vector<std::string>{corner + std::to_string(blue), icon + std::to_string(blue)}));
  const std::vector<std::string> texts = Texts(plain);
  ASSERT_FALSE(texts.empty());
  EXPECT_TRUE(texts[0].starts_with("F...@26,")) << texts[0];  // label 24 to 52

  // Cut: blended with the background; selected: with the highlight; the overlay drawn over.
  const winkit::Color back = view.GetBkColor();
  const winkit::Color highlight = PaletteColor(QPalette::Highlight);
  const auto half = [](winkit::Color a, winkit::Color b) {
    return ((a & 0xFEFEFEu) >> 1) + ((b & 0xFEFEFEu) >> 1);
  };
  EXPECT_EQ(Bitmaps(Draw(view, 0, ReportList::kCut)),
            (std::vector<std::string>{icon + std::to_string(half(blue, back))}));
  view.SetShowSelectionAlways(true);
  EXPECT_EQ(Bitmaps(Draw(view, 0, ReportList::kSelected | (1u << 8))),
            (std::vector<std::string>{icon + std::to_string(half(blue, highlight)),
                                      icon + std::to_string(half(green, highlight))}));
}

TEST_F(ListViewTest, SelectingARowCallsTheHookAndFocusesIt) {
  RowsView& view = Rows();
  view.Fill({{"Name"}}, {{"a"}, {"b"}, {"c"}, {"d"}});
  view.SelectItem(3);
  EXPECT_EQ(view.selected, std::vector<int>{3});
  const uint32_t both = ReportList::kSelected | ReportList::kFocused;
  EXPECT_EQ(view.GetListCtrl().ItemState(3, both), both);
  view.SelectItem(1, true);
  EXPECT_EQ(view.selected, (std::vector<int>{3, 1}));
  // Focus changes repaint the focused row and the other selected rows, unless the selection
  // always shows.
  const std::vector<winkit::Rect> rects = view.FocusRepaintRects();
  ASSERT_EQ(rects.size(), 2u);
  EXPECT_EQ(rects[0].top, view.GetListCtrl().RowRect(3).top());
  EXPECT_EQ(rects[1].top, view.GetListCtrl().RowRect(1).top());
  view.SetShowSelectionAlways(true);
  EXPECT_EQ(view.FocusRepaintRects().size(), 1u);
}

TEST_F(ListViewTest, FooterTextsLoseTheirMiddleStepByStep) {
  winkit::RecordingDC dc(winkit::DeviceInfo{}, metrics_);
  dc.SelectFont(TenPixels());
  struct Case {
    const char* text;
    int width;
    const char* shown;
  } cases[] = {
      {"Project  : /a/b", 90, "Project  : /a/b"},
      // 26 characters in 150 pixels: one step takes out six and puts in five.
      {"abcdefghijKLMNOPqrstuvwxyz", 150, "abcdefghij ... qrstuvwxyz"},
      {"abcdefghijKLMNOPqrstuvwxyz", 144, "abcdefghij ... rstuvwxyz"},
      // What can shorten no more stays as it is.
      {"abcdefghijKLMNOPqrstuvwxyz", 0, "abcdefghij ... "},
      {"short", 0, "short"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ShortenFooterText(dc, c.text, c.width), c.shown) << c.text << " " << c.width;
}

winkit::DeviceInfo Printer() {
  winkit::DeviceInfo info;
  info.horzRes = 1000;
  info.vertRes = 1400;
  info.printing = true;
  return info;
}

// On the page 1000 x 1400 in the default font (16 high, 10 wide): margin 7, inner (7, 7)-(993,
// 1393), unit 9, band 3 x 9 + 2 x 16 = 59.
TEST_F(ListViewTest, PageFrameGeometry) {
  winkit::RecordingDC dc(Printer(), metrics_);
  const CListPageFrame frame = ListPageFrame(dc, "Coverwise");
  EXPECT_EQ(frame.margin, 7);
  EXPECT_EQ(frame.unit, 9);
  EXPECT_EQ(frame.band, 59);
  EXPECT_EQ(frame.inner.left, 7);
  EXPECT_EQ(frame.inner.bottom, 1393);
  EXPECT_EQ(frame.drawRect.left, 21);
  EXPECT_EQ(frame.drawRect.top, 21);
  EXPECT_EQ(frame.drawRect.right, 979);
  EXPECT_EQ(frame.drawRect.bottom, 1393 - 59 - 14);
}

// The middle cell is the inner width less 4 units, the page text and the caption and date
// cells: 654 here, so both lines show; a longer caption leaves it narrower than a third (both
// go), or nothing (only the page text).
TEST_F(ListViewTest, FooterCellsAndWhatFitsInThem) {
  winkit::RecordingDC dc(Printer(), metrics_);
  CListPageTexts texts{"Coverwise", "Project  : /home/user/projects/demo/demo.wkp",
                       "Tests of a project whose title is longer than sixty-five characters",
                       "19/12/2026", "Page: 1"};
  DrawListPageFrame(dc, ListPageFrame(dc, texts.caption), texts);
  EXPECT_EQ(
      dc.Dump(),
      "Rectangle 0 0 1000 1400\n"
      "Rectangle 7 7 993 1393\n"
      "MoveTo 7 1334\nLineTo 993 1334\n"
      "MoveTo 115 1334\nLineTo 115 1393\n"
      "MoveTo 787 1334\nLineTo 787 1393\n"
      "MoveTo 905 1334\nLineTo 905 1393\n"
      "SetTextAlign 0x00000000\n"
      "TextOut 16 1343 \"Coverwise\"\n"
      "TextOut 124 1343 \"Project  : /home/user/projects/demo/demo.wkp\"\n"
      "TextOut 124 1368 \"Tests of a ... t whose title is longer than sixty-five characters\"\n"
      "TextOut 796 1343 \"19/12/2026\"\n"
      "TextOut 914 1343 \"Page: 1\"\n"
      "SetTextAlign 0x00000000\n");

  const auto drawn = [&](const std::string& caption) {
    winkit::RecordingDC page(Printer(), metrics_);
    CListPageTexts t = texts;
    t.caption = caption;
    DrawListPageFrame(page, ListPageFrame(page, t.caption), t);
    std::vector<std::string> out;
    for (const std::string& text : Texts(page.Calls())) out.push_back(text.substr(0, 4));
    return out;
  };
  EXPECT_EQ(drawn(std::string(50, 'C')), (std::vector<std::string>{"CCCC", "19/1", "Page"}));
  EXPECT_EQ(drawn(std::string(90, 'C')), (std::vector<std::string>{"Page"}));
}

// Two columns of a table: the grid under the header and left of the second column, header texts
// a margin higher and cells a margin lower than the plain list printer puts them.
struct TwoColumns : mvshell::CListPrintSource {
  int GetPrintRowCount() const override { return 2; }
  bool HasPrintColumn(int column) const override { return column >= 0 && column < 2; }
  std::string GetPrintHeading(int column) const override { return column ? "Count" : "Name"; }
  std::string GetPrintCellText(int row, int column) const override {
    return std::string(column ? "n" : "f") + std::to_string(row + 1);
  }
  int GetPrintAlignment(int /*column*/) const override { return -1; }
};

TEST_F(ListViewTest, PagePrinterDrawsTheGridAndMovesTheTexts) {
  const TwoColumns table;
  const winkit::Rect area{21, 21, 979, 1320};
  winkit::RecordingDC plainDc(Printer(), metrics_);
  mvshell::CListPrinter plain(table, plainDc, area);
  ASSERT_EQ(plain.Paginate(false), 1);
  plain.PrintPage(1);
  winkit::RecordingDC dc(Printer(), metrics_);
  CListPagePrinter printer(table, dc, area, 7);
  ASSERT_EQ(printer.Paginate(false), 1);
  printer.PrintPage(1);

  std::vector<std::string> moved;
  for (const winkit::Call& call : plainDc.Calls())
    if (const auto* t = std::get_if<winkit::TextOutArgs>(&call.args))
      moved.push_back(t->text + "@" + std::to_string(t->pt.x) + "," +
                      std::to_string(t->pt.y + (t->text[0] >= 'a' ? 7 : -7)));
  std::vector<std::string> printed;
  for (const winkit::Call& call : dc.Calls())
    if (const auto* t = std::get_if<winkit::TextOutArgs>(&call.args))
      printed.push_back(t->text + "@" + std::to_string(t->pt.x) + "," + std::to_string(t->pt.y));
  EXPECT_EQ(printed, moved);
  const int second = 21 + printer.GetColumns()[1].x - 14;
  const std::string dump = dc.Dump();
  EXPECT_NE(dump.find("MoveTo 7 " + std::to_string(21 + printer.GetHeaderHeight()) +
                      "\nLineTo 993 " + std::to_string(21 + printer.GetHeaderHeight())),
            std::string::npos)
      << dump;
  EXPECT_NE(dump.find("MoveTo " + std::to_string(second) + " 7\nLineTo " + std::to_string(second) +
                      " 1334"),
            std::string::npos)
      << dump;
}

TEST_F(ListViewTest, TestedRowsPrintAnXInTheFirstColumn) {
  RowsView& view = Rows();
  view.Fill({{"Name"}, {"Count", ReportList::kRight}}, {{"f", "1"}, {"g", "2"}, {"h", "3"}});
  ReportList& list = view.GetListCtrl();
  list.SetItemState(0, 2u << 12, ReportList::kStateImageMask);
  list.SetItemState(1, 1u << 12, ReportList::kStateImageMask);
  list.SetItemState(2, 3u << 12, ReportList::kStateImageMask);
  EXPECT_EQ(view.GetPrintCellText(0, 0), "x");
  EXPECT_EQ(view.GetPrintCellText(1, 0), "");
  EXPECT_EQ(view.GetPrintCellText(2, 0), "x");
  EXPECT_EQ(view.GetPrintCellText(2, 1), "3");
  view.printsFirstColumn = true;  // a results list view prints the texts
  EXPECT_EQ(view.GetPrintCellText(1, 0), "g");
  EXPECT_EQ(view.GetPrintAlignment(1), winkit::kTaRight);
  view.SetColumnTextAlign(winkit::kTaCenter);
  EXPECT_EQ(view.GetPrintAlignment(0), winkit::kTaCenter);
  EXPECT_EQ(view.GetPrintAlignment(1), winkit::kTaCenter);
}

// Two columns too wide to share a page and rows for more than two pages: the job's pages are
// the column slices times the row pages.
TEST_F(ListViewTest, APrintJobOnAPdfFile) {
  RowsView& view = Rows();
  std::vector<std::vector<std::string>> rows;
  for (int r = 0; r < 150; ++r)
    rows.push_back({std::string(120, 'a') + std::to_string(r), std::string(120, 'b')});
  view.Fill({{"Name"}, {"Other"}}, rows);
  const std::string path = (scratch_.Path() / "list.pdf").string();
  std::string error;
  int pages = 0;
  ASSERT_TRUE(winkit::PrintToPdf(view, path, winkit::PageSetup{}, 100, error, &pages)) << error;
  EXPECT_EQ(view.slices, 2);
  EXPECT_GE(view.rowPages, 2);
  EXPECT_EQ(pages, view.slices * view.rowPages);
  EXPECT_EQ(view.GetPageLayout(), nullptr);  // gone with the job
  if (std::system("command -v pdfinfo >/dev/null 2>&1") != 0) GTEST_SKIP() << "no pdfinfo";
  const std::string info = (scratch_.Path() / "info.txt").string();
  ASSERT_EQ(std::system(("pdfinfo '" + path + "' > '" + info + "'").c_str()), 0);
  EXPECT_TRUE(std::regex_search(mrv::test::ReadFile(info),
                                std::regex("Pages:\\s+" + std::to_string(pages) + "\n")));
}

}  // namespace
}  // namespace cover_list_test
