// Tables printed as text: row pages and column bands, the page frame around them, and a whole
// job written to a PDF file.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "mrv_test/support.h"
#include "mvshell/app.h"
#include "mvshell/list_printer.h"
#include "mvshell/list_view.h"
#include "mvshell/view_context.h"
#include "shell_env.h"
#include "winkit/print.h"
#include "winkit/recording.h"

namespace mvshell_test {

using namespace mvshell;

// A table of fixed texts: column j's heading, and its cells "<prefix of j><row>".
struct Table : CListPrintSource {
  int GetPrintRowCount() const override { return rows; }
  bool HasPrintColumn(int column) const override {
    return column >= 0 && column < static_cast<int>(headings.size());
  }
  std::string GetPrintHeading(int column) const override {
    return headings[static_cast<std::size_t>(column)];
  }
  std::string GetPrintCellText(int row, int column) const override {
    return std::string(1, static_cast<char>('a' + column)) + std::to_string(row + 1);
  }
  int GetPrintAlignment(int column) const override {
    return column < static_cast<int>(alignments.size())
               ? alignments[static_cast<std::size_t>(column)]
               : -1;
  }
  int rows = 1;
  std::vector<std::string> headings;
  std::vector<int> alignments;
};

// A result table that tells what its print job found: the rows a page holds, the area's width
// and a digit's width on the printer.
class PrintedTable : public CMrvListView {
  WINKIT_DECLARE_DYNAMIC(PrintedTable)
 public:
  // Column j's heading, and cells "<letter of j><row from 1>".
  void FillWith(const std::vector<std::string>& headings, int rows, int secondFormat = 0) {
    DeleteAllItemsAndColumns();
    for (std::size_t c = 0; c < headings.size(); ++c) {
      CListColumnDesc column;
      column.mask = CListColumnDesc::kFormat | CListColumnDesc::kWidth | CListColumnDesc::kText |
                    CListColumnDesc::kSubItem;
      column.format = c == 1 ? secondFormat : kColumnFormatLeft;
      column.width = 50;
      column.text = headings[c];
      column.subItem = static_cast<int>(c);
      InsertColumn(static_cast<int>(c), column);
    }
    for (int r = 0; r < rows; ++r) {
      for (std::size_t c = 0; c < headings.size(); ++c) {
        CListItem cell;
        cell.mask = CListItem::kText;
        cell.item = r;
        cell.subItem = static_cast<int>(c);
        cell.text = std::string(1, static_cast<char>('a' + c)) + std::to_string(r + 1);
        if (c == 0)
          InsertItem(cell);
        else
          SetItem(cell);
      }
    }
  }
  int rowsPerPage = 0;
  int areaWidth = 0;
  int digitWidth = 0;

 protected:
  struct Job : CListPrinter {
    Job(PrintedTable& view, winkit::DC& dc, const winkit::Rect& area)
        : CListPrinter(view, dc, area), view(view) {}
    ~Job() override { view.rowsPerPage = GetRowsPerPage(); }
    PrintedTable& view;
  };
  std::unique_ptr<CListPrintJob> NewPrintJob(winkit::DC& dc, const winkit::Rect& area) override {
    areaWidth = static_cast<int>(area.Width());
    digitWidth = dc.GetTextExtent("0").cx;
    return std::make_unique<Job>(*this, dc, area);
  }
};

WINKIT_IMPLEMENT_DYNCREATE(PrintedTable, CMrvListView)

namespace {

// The fixed metrics on a printer: the default font is 16 high, 10 wide a character, no leading,
// so a line is 16 and the gap between columns 10.
winkit::DeviceInfo Printer() {
  winkit::DeviceInfo info;
  info.horzRes = 1000;
  info.vertRes = 1400;
  info.printing = true;
  return info;
}

// What a page drew: "text@x,y" for each text, with " [l t r b]" when clipped.
std::vector<std::string> Texts(const std::vector<winkit::Call>& calls) {
  std::vector<std::string> out;
  for (const winkit::Call& call : calls) {
    if (const auto* t = std::get_if<winkit::TextOutArgs>(&call.args)) {
      out.push_back(t->text + "@" + std::to_string(t->pt.x) + "," + std::to_string(t->pt.y));
    } else if (const auto* e = std::get_if<winkit::ExtTextOutArgs>(&call.args)) {
      out.push_back(e->text + "@" + std::to_string(e->pt.x) + "," + std::to_string(e->pt.y) + " [" +
                    std::to_string(e->clip.left) + " " + std::to_string(e->clip.top) + " " +
                    std::to_string(e->clip.right) + " " + std::to_string(e->clip.bottom) + "]");
    }
  }
  return out;
}

class ListPrinterTest : public ::testing::Test {
 protected:
  winkit::FixedFontMetrics metrics_;
  winkit::RecordingDC dc_{Printer(), metrics_};
};

// 25 rows in an area of a heading and 10 rows, two columns that need a band each.
TEST_F(ListPrinterTest, RowPagesRunThroughTheBandsOfEachRowPage) {
  Table table;
  table.rows = 25;
  table.headings = {"Heading1", "Heading2"};  // 80 wide each
  CListPrinter printer(table, dc_, {5, 7, 105, 7 + 16 + 10 * 16});
  ASSERT_EQ(printer.Paginate(false), 6);
  EXPECT_EQ(printer.GetRowsPerPage(), 10);
  std::vector<std::pair<int, int>> pages;
  for (const CListPrinter::Range& r : printer.GetRowPages()) pages.emplace_back(r.first, r.end);
  EXPECT_EQ(pages, (std::vector<std::pair<int, int>>{{0, 10}, {10, 20}, {20, 25}}));
  ASSERT_EQ(printer.GetBands().size(), 2u);

  // Page 3: the first band of rows 11 to 20, text bottoms one line below each top.
  dc_.TakeCalls();
  printer.PrintPage(3);
  std::vector<std::string> expected = {"Heading1@5,23"};
  for (int i = 0; i < 10; ++i)
    expected.push_back("a" + std::to_string(11 + i) + "@5," + std::to_string(7 + 32 + 16 * i));
  EXPECT_EQ(Texts(dc_.TakeCalls()), expected);
  // Page 6: the second band of the last 5 rows.
  printer.PrintPage(6);
  expected = {"Heading2@5,23"};
  for (int i = 0; i < 5; ++i)
    expected.push_back("b" + std::to_string(21 + i) + "@5," + std::to_string(7 + 32 + 16 * i));
  EXPECT_EQ(Texts(dc_.TakeCalls()), expected);
  // Pages outside the job print nothing.
  printer.PrintPage(0);
  printer.PrintPage(7);
  EXPECT_TRUE(dc_.Calls().empty());
}

TEST_F(ListPrinterTest, ColumnsAreCutIntoBands) {
  struct Case {
    const char* what;
    std::vector<std::string> headings;
    bool oneBand;
    std::string columns;  // x,width and "c" when clipped, per printed column
    std::string bands;
  };
  const std::vector<Case> cases = {
      // Width 100, gap 10.
      {"all fit", {"AA", "BB"}, false, "0,20 30,20", "0-2"},
      {"fits only without its gap", {"AAAAA", "BBBB", "CCC"}, false, "0,50 60,40 0,30", "0-2 2-3"},
      {"wider than the page",
       {"AAA", "BBBBBBBBBBBBBBB", "CC"},
       false,
       "0,30 0,100c 0,20",
       "0-1 1-2 2-3"},
      {"one band clips the last",
       {"AAAA", "BBB", "CCCC", "DDDD"},
       true,
       "0,40 50,30 90,10c",
       "0-3"},
      {"one band gives the rest", {"AAAA", "BB", "CC"}, true, "0,40 50,20 80,20", "0-3"},
  };
  for (const Case& c : cases) {
    Table table;
    table.headings = c.headings;
    CListPrinter printer(table, dc_, {0, 0, 100, 100});
    const int bands =
        static_cast<int>(printer.Paginate(c.oneBand) > 0 ? printer.GetBands().size() : 0);
    std::string columns;
    for (const CListPrinter::Column& column : printer.GetColumns()) {
      if (!columns.empty()) columns += " ";
      columns += std::to_string(column.x) + "," + std::to_string(column.width) +
                 (column.clipped ? "c" : "");
    }
    std::string ranges;
    for (const CListPrinter::Range& r : printer.GetBands()) {
      if (!ranges.empty()) ranges += " ";
      ranges += std::to_string(r.first) + "-" + std::to_string(r.end);
    }
    EXPECT_EQ(columns, c.columns) << c.what;
    EXPECT_EQ(ranges, c.bands) << c.what;
    EXPECT_EQ(printer.GetPageCount(), bands) << c.what;
  }
}

// A clipped column draws its heading and cells clipped to their cells; right and centred columns
// place their texts at the right edge and the middle.
TEST_F(ListPrinterTest, ClippingAndAlignment) {
  Table table;
  table.rows = 1;
  table.headings = {"AAAA", "BBB", "CCCCCC"};
  table.alignments = {-1, 2, 6};
  CListPrinter printer(table, dc_, {10, 20, 110, 120});
  ASSERT_EQ(printer.Paginate(true), 1);
  dc_.TakeCalls();
  printer.PrintPage(1);
  EXPECT_EQ(Texts(dc_.Calls()), (std::vector<std::string>{
                                    "AAAA@10,36", "a1@10,52", "BBB@90,36", "b1@90,52",
                                    "CCCCCC@105,36 [100 20 110 36]", "c1@105,52 [100 36 110 52]"}));
  std::vector<uint32_t> aligns;
  for (const winkit::Call& call : dc_.Calls())
    if (const auto* a = std::get_if<winkit::SetTextAlignArgs>(&call.args))
      aligns.push_back(a->align);
  EXPECT_EQ(aligns, (std::vector<uint32_t>{8, 8, 10, 14, 0}));
}

TEST_F(ListPrinterTest, NothingToPrint) {
  Table table;
  table.headings = {"A"};
  table.rows = 0;
  EXPECT_EQ(CListPrinter(table, dc_, {0, 0, 100, 100}).Paginate(false), 0);
  table.rows = 3;
  // Lower than a heading and a row.
  CListPrinter low(table, dc_, {0, 0, 100, 31});
  EXPECT_EQ(low.Paginate(false), 0);
  dc_.TakeCalls();
  low.PrintPage(1);
  EXPECT_TRUE(dc_.Calls().empty());
  EXPECT_EQ(CListPrinter(table, dc_, {0, 0, 100, 32}).Paginate(false), 3);
}

class PageFrameTest : public ShellTest {
 protected:
  PrintedTable& OpenTable() { return OpenFunctionWorkspaceView<PrintedTable>(); }
};

// The page 1000 x 1400: border 7, inner (7, 7)-(993, 1393), footer 69 high.
TEST_F(PageFrameTest, FrameAreaAndFooter) {
  PrintedTable& view = OpenTable();
  view.GetDocument()->SetTitleText("A workspace title longer than thirty");
  winkit::FixedFontMetrics metrics;
  winkit::RecordingDC dc(Printer(), metrics);
  winkit::PrintInfo info;
  info.currentPage = 4;
  CViewContext::PrintPageFrame(dc, info, nullptr);
  EXPECT_EQ(info.drawRect.left, 21);
  EXPECT_EQ(info.drawRect.top, 21);
  EXPECT_EQ(info.drawRect.right, 979);
  EXPECT_EQ(info.drawRect.bottom, 1393 - 69 - 14);
  EXPECT_TRUE(dc.Calls().empty());  // the preparation draws nothing

  CViewContext::PrintPageFrame(dc, info, &view);
  const std::string dump = dc.Dump();
  EXPECT_NE(dump.find("Rectangle 0 0 1000 1400\nRectangle 7 7 993 1393\n"), std::string::npos)
      << dump;
  EXPECT_NE(dump.find("SelectFont 20 0 0 0 0 0 0 \"Courier New\""), std::string::npos) << dump;
  EXPECT_NE(dump.find("MoveTo 7 1324\nLineTo 993 1324\n"), std::string::npos) << dump;
  for (const char* line : {"253 1324", "746 1324", "887 1324"})
    EXPECT_NE(dump.find(std::string("MoveTo ") + line), std::string::npos) << line;
  const std::vector<std::string> texts = Texts(dc.Calls());
  ASSERT_EQ(texts.size(), 5u);
  EXPECT_EQ(texts[0], "Morvane Viewer@16,1359");
  EXPECT_EQ(texts[1], "Project  : @262,1332");
  // A portrait page shortens the title: first 12, "...", last 15.
  EXPECT_EQ(texts[2], "Workspace: A workspace ...ger than thirty@262,1359");
  EXPECT_TRUE(std::regex_match(texts[3], std::regex(R"(\d\d/\d\d/\d{4}@755,1359)"))) << texts[3];
  EXPECT_EQ(texts[4], "Page: 4@896,1359");
}

// What a table view prints: column 0 aligned as the first column, the others by their formats.
TEST_F(PageFrameTest, ATableViewPrintsItsListAsItShowsIt) {
  PrintedTable& view = OpenTable();
  view.FillWith({"One", "Two"}, 2, kColumnFormatRight);
  EXPECT_EQ(view.GetPrintRowCount(), 2);
  EXPECT_TRUE(view.HasPrintColumn(1));
  EXPECT_FALSE(view.HasPrintColumn(2));
  EXPECT_EQ(view.GetPrintHeading(1), "Two");
  EXPECT_EQ(view.GetPrintCellText(1, 1), "b2");
  EXPECT_EQ(view.GetPrintAlignment(1), 2);
  view.SetFirstColumnAlignment(6);
  EXPECT_EQ(view.GetPrintAlignment(0), 6);
}

// The whole job of a table view on a PDF file: two and a half pages of rows and two bands give
// 6 pages.
TEST_F(PageFrameTest, ATableJobOnAPdfFile) {
  PrintedTable& view = OpenTable();
  std::string error;
  const winkit::PageSetup page;
  const std::string path = (scratch_.Path() / "table.pdf").string();
  // A first job tells the rows a page holds and the width of a digit on the PDF page.
  view.FillWith({"0"}, 1);
  ASSERT_TRUE(winkit::PrintToPdf(view, path, page, 100, error)) << error;
  ASSERT_GT(view.rowsPerPage, 1);
  ASSERT_GT(view.digitWidth, 0);
  // Rows for two and a half pages; two columns of 60 % of the width each.
  const std::string wide(static_cast<std::size_t>(view.areaWidth * 6 / 10 / view.digitWidth), '0');
  view.FillWith({wide, wide}, 2 * view.rowsPerPage + view.rowsPerPage / 2);
  int pages = 0;
  ASSERT_TRUE(winkit::PrintToPdf(view, path, page, 100, error, &pages)) << error;
  EXPECT_EQ(pages, 6);
  if (std::system("command -v pdfinfo >/dev/null 2>&1") != 0) GTEST_SKIP() << "no pdfinfo";
  const std::string info = (scratch_.Path() / "info.txt").string();
  ASSERT_EQ(std::system(("pdfinfo '" + path + "' > '" + info + "'").c_str()), 0);
  EXPECT_TRUE(std::regex_search(mrv::test::ReadFile(info), std::regex(R"(Pages:\s+6\n)")));
}

}  // namespace
}  // namespace mvshell_test
