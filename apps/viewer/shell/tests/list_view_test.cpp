// The report list views: rows drawn on any DC (alignment, shortening, clipping, highlight and
// focus only on screen), selection hooks and selection by data, the own selection mode, sorting
// by header click, the tab-separated export; and filling a list column by column under nested
// redraw locks.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QScrollBar>
#include <QSplitter>
#include <QTest>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "mvshell/list_fill.h"
#include "mvshell/list_view.h"
#include "shell_env.h"
#include "winkit/frame.h"
#include "winkit/print.h"
#include "winkit/recording.h"

namespace mvshell_test {
namespace {

using namespace mvshell;

// A row object holding a number, as a table holds its workspace elements.
struct Row : CObject {
  explicit Row(int v) : value(v) {}
  // The sort key: TestListView::CompareItems orders rows by this number, whatever the cell texts
  // say.
  int value;
};

// Counts the hooks; sorts by the rows' values; own selection mode when asked.
class TestListView : public CMrvListView {
 public:
  void OnSelectionChanged(CObject*, bool) override { ++selectionCalls; }
  void OnFocusChanged(CObject*) override { ++focusCalls; }
  // 1 leaves selection to the list control, 0 turns on the view's own mode, in which clicks follow
  // the rules listed in OwnSelectionModeClicks.
  int UsesListSelection() const override { return ownMode ? 0 : 1; }
  // Returning 0 turns the sort down before any rows are compared. Columns count from 0, so the
  // default refusedColumn of -1 refuses none.
  int PrepareSort(int column) override { return column == refusedColumn ? 0 : 1; }
  // Both items must carry the data of a Row, as Fill stores it, because the casts are dereferenced
  // unchecked. Only the sign of the difference matters: values 3 and 1 give 2, so the row with 1
  // goes first.
  int CompareItems(uint64_t a, uint64_t b, int) override {
    const auto* ra = dynamic_cast<Row*>(GetItemObject(a));
    const auto* rb = dynamic_cast<Row*>(GetItemObject(b));
    return ra->value - rb->value;
  }
  // Records the call and still passes it on, so a test can check both the sequence of calls and
  // the real state of the window.
  void SetRedraw(bool on) override {
    redraws.push_back(on);
    CMrvListView::SetRedraw(on);
  }
  int selectionCalls = 0;
  int focusCalls = 0;
  bool ownMode = false;
  int refusedColumn = -1;
  std::vector<bool> redraws;
};

// The mask names exactly the four fields set here. subItem is the column's position in the list,
// which may differ from the order in which columns are added to a batch.
CListColumnDesc Column(const std::string& text, int format, int width, int subItem) {
  CListColumnDesc c;
  c.mask = CListColumnDesc::kFormat | CListColumnDesc::kWidth | CListColumnDesc::kText |
           CListColumnDesc::kSubItem;
  c.format = format;
  c.width = width;
  c.text = text;
  c.subItem = subItem;
  return c;
}

// A param of 0 stands for "no data": kParam then stays out of the mask. The cell is left in its
// default sub-item, so a caller aiming at another column sets subItem afterwards.
CListItem Cell(int row, const std::string& text, uint64_t param = 0) {
  CListItem cell;
  cell.mask = CListItem::kText | (param ? CListItem::kParam : 0u);
  cell.item = row;
  cell.text = text;
  cell.param = param;
  return cell;
}

// Rows of texts with their objects, column 0 first.
void Fill(TestListView& view, std::vector<std::unique_ptr<Row>>& rows,
          const std::vector<CListColumnDesc>& columns,
          const std::vector<std::vector<std::string>>& cells) {
  // Held until Fill returns, so deleting and inserting happen under one lock.
  CListRedrawLock lock(&view);
  view.DeleteAllItemsAndColumns();
  CListColumnBatch batch;
  for (size_t c = 0; c < columns.size(); ++c) {
    auto info = std::make_unique<CListColumnInfo>(columns[c], static_cast<int>(cells.size()));
    for (size_t r = 0; r < cells.size(); ++r) {
      uint64_t data = 0;
      // Row data hangs on position 0 only, so one Row is made per list row, even if that column is
      // not the first in the vector. Its value is the number at the start of the text: "3" gives
      // 3, while "ab" gives 0.
      if (columns[c].subItem == 0) {
        rows.push_back(std::make_unique<Row>(std::atoi(cells[r][c].c_str())));
        data = view.HoldItemData(rows.back().get());
      }
      info->SetCell(Cell(static_cast<int>(r), cells[r][c], data));
    }
    batch.Add(std::move(info));
  }
  // The columns have to exist before the cells are put into them.
  batch.InsertColumns(view);
  batch.InsertCells(view);
}

// The lines of a dump that place text.
std::string TextLines(const std::string& dump) {
  std::istringstream in(dump);
  std::string line;
  std::string out;
  // rfind with position 0 matches only at the start of the line, making it a prefix test.
  // "ExtTextOut" needs a test of its own, since it does not start with "TextOut".
  while (std::getline(in, line))
    if (line.rfind("SetTextAlign", 0) == 0 || line.rfind("TextOut", 0) == 0 ||
        line.rfind("ExtTextOut", 0) == 0)
      out += line + "\n";
  return out;
}

// The rectangle gives the row's place and height. The cells take their widths from the list's
// columns, so they can end before or after its right edge of 200.
winkit::DrawItem RowItem(int row, uint32_t state) {
  winkit::DrawItem item;
  item.row = row;
  item.rect = {0, 0, 200, 20};
  item.state = state;
  item.font.height = -10;  // fixed metrics: 6 pixels a character, text 10 high
  return item;
}

class ListViewTest : public ::testing::Test {
 protected:
  TestListView view_;
  std::vector<std::unique_ptr<Row>> rows_;
  winkit::FixedFontMetrics metrics_;
};

// Column 1's text "12345" is 30 pixels; a cell leaves its width less 12 for it (column 0: less
// 4). Text bottoms sit at (10 + 0 + 20) / 2.
TEST_F(ListViewTest, CellsKeepTheirAlignmentUntilShortened) {
  struct Case {
    const char* what;
    // Passed to SetFirstColumnAlignment. With -1 the left-formatted column draws with 0x8; 2 gives
    // 0xa and 6 gives 0xe.
    int firstAlign;
    int width0;
    const char* text0;
    int width1;
    const char* expected;
  };
  // Column 1 starts where column 0 ends and keeps 6 pixels on each side. At width 42, 42 - 12 = 30
  // just holds "12345", with its right edge at 100 + 42 - 6 = 136. At 41 only 29 are left, so
  // "1..." (24 pixels) starts at 100 + 6 = 106. At 20 only 8 are left; even "1..." is too wide and
  // is clipped to 100..120.
  const Case cases[] = {
      {"fits exactly: right-aligned", -1, 100, "ab", 42,
       "SetTextAlign 0x00000008\nTextOut 2 15 \"ab\"\n"
       "SetTextAlign 0x0000000a\nTextOut 136 15 \"12345\"\n"},
      {"one pixel too wide: shortened, left-aligned", -1, 100, "ab", 41,
       "SetTextAlign 0x00000008\nTextOut 2 15 \"ab\"\n"
       "SetTextAlign 0x00000008\nTextOut 106 15 \"1...\"\n"},
      {"column 0 right-aligned stays so when shortened", 2, 30, "abcdef", 42,
       "SetTextAlign 0x0000000a\nTextOut 28 15 \"a...\"\n"
       "SetTextAlign 0x0000000a\nTextOut 66 15 \"12345\"\n"},
      {"down to one character: clipped to the cell", 6, 100, "ab", 20,
       "SetTextAlign 0x0000000e\nTextOut 50 15 \"ab\"\n"
       "SetTextAlign 0x00000008\nExtTextOut 106 15 0x00000004 100 0 120 20 \"1...\"\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rows_.clear();
    // Inserting a column adds 15 pixels to its width, so 15 is taken off here to end up with
    // exactly width0 and width1 in the list.
    Fill(view_, rows_,
         {Column("Name", kColumnFormatLeft, c.width0 - 15, 0),
          Column("Value", kColumnFormatRight, c.width1 - 15, 1)},
         {{c.text0, "12345"}});
    // Has to follow Fill, because inserting column 0 sets this alignment from the column's format
    // and would overwrite it.
    view_.SetFirstColumnAlignment(c.firstAlign);
    winkit::RecordingDC dc(winkit::DeviceInfo{}, metrics_);
    view_.DrawItem(dc, RowItem(0, 0));
    // The DC's alignment is given back at the end.
    EXPECT_EQ(TextLines(dc.Dump()), std::string(c.expected) + "SetTextAlign 0x00000000\n");
  }
}

TEST_F(ListViewTest, HighlightAndFocusOnlyOnScreen) {
  Fill(view_, rows_, {Column("Name", kColumnFormatLeft, 100, 0)}, {{"1"}});
  const uint32_t marked = winkit::ReportList::kSelected | winkit::ReportList::kFocused;
  // Three different components make the fill recognisable in the dump: red is the lowest byte, so
  // this colour prints as 0x00030201.
  view_.SetTextBkColor(winkit::Rgb(1, 2, 3));
  // Makes the fill reach the client edge at 300 rather than stop at the item rectangle's 200. The
  // view therefore needs its final size before anything is drawn.
  view_.SetClientWidthHighlight(true);
  view_.resize(300, 100);
  view_.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view_));
  for (const bool printing : {false, true}) {
    SCOPED_TRACE(printing ? "printing" : "screen");
    winkit::DeviceInfo info;
    info.printing = printing;
    winkit::RecordingDC dc(info, metrics_);
    // The same marked row is drawn in both passes, so any difference in the dump comes from the
    // printing flag alone.
    view_.DrawItem(dc, RowItem(0, marked));
    const std::string dump = dc.Dump();
    EXPECT_EQ(dump.find("DrawFocusRect") != std::string::npos, !printing) << dump;
    // On paper the row is filled with the text background, up to the client width.
    EXPECT_EQ(dump.find("FillSolidRect 0 0 300 20 0x00030201") != std::string::npos, printing)
        << dump;
  }
}

TEST_F(ListViewTest, SelectionByDataCallsNoHook) {
  Fill(view_, rows_, {Column("Name", kColumnFormatLeft, 100, 0)}, {{"1"}, {"2"}, {"3"}});
  view_.SelectItemByData(rows_[1].get(), true);
  view_.FocusItemByData(rows_[2].get());
  // Replaces the selection instead of adding to it: row 1, selected above, is no longer selected
  // afterwards. The focus set on row 2 stays.
  view_.SelectItemsByData({rows_[0].get(), rows_[2].get()});
  EXPECT_EQ(view_.selectionCalls, 0);
  EXPECT_EQ(view_.focusCalls, 0);
  EXPECT_EQ(view_.GetListCtrl().SelectedRows(), (std::vector<int>{0, 2}));
  EXPECT_EQ(view_.GetFocusedItem(), 2);
  // A change made by the list reaches the hooks.
  view_.SelectItem(1, true);
  // The focus really moves here, from row 2 to row 0, and that is the one call focusCalls counts.
  view_.SetFocusItem(0);
  EXPECT_EQ(view_.selectionCalls, 1);
  EXPECT_EQ(view_.focusCalls, 1);
  EXPECT_EQ(view_.FindItemByData(rows_[1].get()), 1);
  // Null data is answered with -1, the "not found" result, not with a row.
  EXPECT_EQ(view_.FindItemByData(nullptr), -1);
}

TEST_F(ListViewTest, OwnSelectionModeClicks) {
  struct Case {
    const char* what;
    Qt::KeyboardModifiers modifiers;
    std::vector<int> selected;
    int focus;
  };
  // Row 1 starts selected, row 0 focused; the click is on row 1.
  const Case cases[] = {
      {"plain: deselects and focuses", Qt::NoModifier, {}, 1},
      {"ctrl: focus only", Qt::ControlModifier, {1}, 1},
      {"shift: toggles, focus stays", Qt::ShiftModifier, {}, 0},
  };
  view_.ownMode = true;
  view_.resize(300, 200);
  view_.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view_));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rows_.clear();
    Fill(view_, rows_, {Column("Name", kColumnFormatLeft, 100, 0)}, {{"1"}, {"2"}, {"3"}});
    // Row 2 is selected and later deselected again, so each case begins with row 1 alone selected
    // and the focus on row 0, whatever the case before left behind.
    view_.SelectItem(2, true);
    view_.SelectItem(1, true);
    view_.SetFocusItem(0);
    view_.SelectItem(2, false);
    winkit::ReportList& list = view_.GetListCtrl();
    // Row rectangles are in viewport coordinates, which is why the click goes to the viewport and
    // not to the list widget.
    const QRect row1 = list.RowRect(1);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, c.modifiers, row1.center());
    EXPECT_EQ(list.SelectedRows(), c.selected);
    EXPECT_EQ(view_.GetFocusedItem(), c.focus);
  }
  // Keys move only the focus.
  view_.SelectItem(0, true);
  // The last case left nothing selected and the focus on row 0. With row 0 now selected, the final
  // check can tell a key that selects from one that only moves the focus.
  QTest::keyClick(&view_.GetListCtrl(), Qt::Key_End);
  EXPECT_EQ(view_.GetFocusedItem(), 2);
  QTest::keyClick(&view_.GetListCtrl(), Qt::Key_Up);
  EXPECT_EQ(view_.GetFocusedItem(), 1);
  QTest::keyClick(&view_.GetListCtrl(), Qt::Key_Home);
  EXPECT_EQ(view_.GetFocusedItem(), 0);
  // Already at the top row: the focus stays at 0 and does not wrap round to the last row.
  QTest::keyClick(&view_.GetListCtrl(), Qt::Key_Up);
  EXPECT_EQ(view_.GetFocusedItem(), 0);
  EXPECT_EQ(view_.GetListCtrl().SelectedRows(), (std::vector<int>{0}));
}

TEST_F(ListViewTest, HeaderClickSortsThroughTheHooks) {
  Fill(view_, rows_,
       {Column("N", kColumnFormatRight, 40, 0), Column("Text", kColumnFormatLeft, 60, 1)},
       {{"3", "c"}, {"1", "a"}, {"2", "b"}});
  view_.resize(300, 200);
  view_.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view_));
  // Reads column 1 from top to bottom, so the row order becomes one short string: "cab" as filled,
  // "abc" when sorted by the numbers 3, 1, 2.
  auto order = [&] {
    std::string texts;
    for (int r = 0; r < view_.GetListCtrl().ItemCount(); ++r)
      texts += view_.GetListCtrl().ItemText(r, 1);
    return texts;
  };
  QHeaderView& header = *view_.GetListCtrl().header();
  auto clickHeader = [&](int section) {
    QTest::mouseClick(header.viewport(), Qt::LeftButton, Qt::NoModifier,
                      {header.sectionViewportPosition(section) + 5, header.height() / 2});
  };
  // PrepareSort returns 0 for this column, so the click must leave the rows as they were filled.
  view_.refusedColumn = 1;
  clickHeader(1);
  EXPECT_EQ(order(), "cab");
  // Column 0 would be accepted by PrepareSort, so an unchanged order here is due to this switch
  // alone.
  view_.SetSortOnColumnClick(false);
  clickHeader(0);
  EXPECT_EQ(order(), "cab");
  view_.SetSortOnColumnClick(true);
  clickHeader(0);
  EXPECT_EQ(order(), "abc");
}

TEST_F(ListViewTest, ExportIsTabSeparatedWithCellBreaksAsBlanks) {
  std::string text;
  // With no columns at all, asking for the headings yields neither a separator nor a line end.
  EXPECT_EQ(view_.GetContentsAsText(text, true), 0u);
  EXPECT_EQ(text, "");
  Fill(view_, rows_,
       {Column("Heading 1", kColumnFormatLeft, 60, 0),
        Column("Heading 2", kColumnFormatLeft, 60, 1)},
       {{"7", "cell 2"}});
  // The count covers separators and line ends: 9 + 1 + 9 + 2 = 21 for the headings and 1 + 1 + 6 +
  // 2 = 10 for the row. The next call, without headings, returns just those 10.
  EXPECT_EQ(view_.GetContentsAsText(text, true), 31u);
  EXPECT_EQ(text, "Heading 1\tHeading 2\r\n7\tcell 2\r\n");
  EXPECT_EQ(view_.GetContentsAsText(text, false), 10u);
  EXPECT_EQ(text, "7\tcell 2\r\n");

  // A tab, carriage return or line feed in a cell would split the row.
  view_.SetItem(Cell(0, "a\tb\r\nc", 0));
  CListItem second = Cell(0, "d\te");
  second.subItem = 1;
  view_.SetItem(second);
  // Every breaking character becomes a blank of its own, so "\r\n" turns into two and the text
  // keeps its length.
  view_.GetContentsAsText(text, false);
  EXPECT_EQ(text, "a b  c\td e\r\n");

  // Cells of any length are written whole.
  const std::string longCell(300, 'x');
  second.text = longCell;
  view_.SetItem(second);
  view_.GetContentsAsText(text, false);
  EXPECT_EQ(text, "a b  c\t" + longCell + "\r\n");
  // Puts the short text back, since the clipboard check below expects it.
  second.text = "d\te";
  view_.SetItem(second);

  winkit::Clipboard clipboard;
  // The copied text includes the heading line, like an export called with true.
  ASSERT_TRUE(view_.CopyView(clipboard));
  ASSERT_TRUE(clipboard.Open(1));
  EXPECT_EQ(clipboard.Get(1, winkit::kUnicodeTextFormat),
            "Heading 1\tHeading 2\r\na b  c\td e\r\n");
  clipboard.Close(1);
}

// The print job the printing steps drive: its pages, the band mode asked for, its end.
struct LoggingJob : CListPrintJob {
  explicit LoggingJob(std::string& log) : log(log) {}
  // Logs the moment the job is released, so the expected log also proves that it ends after its
  // last page. The log string must outlive the job.
  ~LoggingJob() override { log += "end;"; }
  // The 3 pages reported here decide how many times PrintPage is called, numbered from 1, and are
  // what RunPrintSteps returns.
  int Paginate(bool oneBand) override {
    log += oneBand ? "one band;" : "bands;";
    return 3;
  }
  void PrintPage(int page) override { log += "page " + std::to_string(page) + ";"; }
  std::string& log;
};

class PrintingListView : public TestListView {
 public:
  // Logs the area even when it then returns null, the answer that makes RunPrintSteps return 0.
  std::unique_ptr<CListPrintJob> NewPrintJob(winkit::DC&, const winkit::Rect& area) override {
    log += "area " + std::to_string(area.right) + ";";
    return withJob ? std::make_unique<LoggingJob>(log) : nullptr;
  }
  bool withJob = true;
  std::string log;
};

TEST_F(ListViewTest, PrintingStepsRunOneJobOverItsPages) {
  PrintingListView view;
  // Arrives at the job as oneBand in Paginate and shows up as "one band;" in the log.
  view.m_bPrintInOneBand = 1;
  winkit::DeviceInfo device;
  device.printing = true;
  winkit::RecordingDC dc(device, metrics_);
  winkit::PrintInfo info;
  // Deliberately unlike the page: the logged right edge of 791 shows that the job's area is not
  // taken from this 500 wide rectangle.
  info.drawRect = {0, 0, 500, 700};
  EXPECT_EQ(winkit::RunPrintSteps(
                view, dc, info, [] { return true; }, [] {}),
            3);
  // The area inside the page frame of an 800 x 600 page (border 3, footer 29).
  EXPECT_EQ(view.log, "area 791;one band;page 1;page 2;page 3;end;");
  // Without a job nothing is printed.
  view.withJob = false;
  view.log.clear();
  winkit::PrintInfo again;
  EXPECT_EQ(winkit::RunPrintSteps(
                view, dc, again, [] { return true; }, [] {}),
            0);
}

TEST_F(ListViewTest, SplitterSharedBarFollowsTheListAndTakesArrowKeys) {
  // Declared before the splitter that refers to it, so it is destroyed after it.
  winkit::ChildFrame frame;
  winkit::Splitter splitter(frame, nullptr);
  auto* view = new TestListView;  // the splitter's column owns it
  splitter.Columns().addWidget(view);
  std::vector<CListColumnDesc> columns;
  // Eight columns of 100 + 15 pixels make 920, far more than the splitter's 250, so there is
  // something to scroll.
  for (int c = 0; c < 8; ++c) columns.push_back(Column("C" + std::to_string(c), 0, 100, c));
  Fill(*view, rows_, columns, {{"1", "2", "3", "4", "5", "6", "7", "8"}});
  splitter.resize(250, 150);
  splitter.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&splitter));
  view->SyncSplitterScrollBar();
  QScrollBar& shared = splitter.SharedScrollBar();
  QScrollBar& own = *view->GetListCtrl().horizontalScrollBar();
  ASSERT_GT(own.maximum(), 0);
  EXPECT_EQ(shared.maximum(), own.maximum());
  // The list's own bar is hidden but still holds the scroll position, so both bars have to show
  // the same value after every step.
  EXPECT_EQ(view->GetListCtrl().horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  QTest::keyClick(&view->GetListCtrl(), Qt::Key_Right);
  EXPECT_EQ(shared.value(), shared.singleStep());
  EXPECT_EQ(own.value(), shared.value());
  QTest::keyClick(&view->GetListCtrl(), Qt::Key_Right, Qt::ControlModifier);
  // Ctrl+Right moves by a page on top of the earlier single step. The sum may pass the end of the
  // range, where the bar stops, hence the minimum.
  EXPECT_EQ(shared.value(), std::min(shared.maximum(), shared.singleStep() + shared.pageStep()));
  EXPECT_EQ(own.value(), shared.value());
  // Scrolling the list itself moves the shared bar.
  own.setValue(0);
  EXPECT_EQ(shared.value(), 0);
}

// ---- filling in batches

TEST_F(ListViewTest, ColumnsBeforePositionZeroFindNoRows) {
  // Columns are filled in batch order, and only the cells at position 0 create rows. "Late" comes
  // before them and loses its cells, while "After" finds both rows in place.
  Fill(view_, rows_,
       {Column("Late", kColumnFormatLeft, 50, 1), Column("First", kColumnFormatRight, 50, 0),
        Column("After", kColumnFormatLeft, 50, 2)},
       {{"x", "1", "y"}, {"x", "2", "y"}});
  const winkit::ReportList& list = view_.GetListCtrl();
  ASSERT_EQ(list.ItemCount(), 2);
  EXPECT_EQ(list.ColumnText(0), "First");
  EXPECT_EQ(list.ColumnText(1), "Late");
  for (int r = 0; r < 2; ++r) {
    EXPECT_EQ(list.ItemText(r, 0), std::to_string(r + 1));
    EXPECT_EQ(list.ItemText(r, 1), "");
    EXPECT_EQ(list.ItemText(r, 2), "y");
  }
  // Column 0's format sets the first column alignment.
  EXPECT_EQ(view_.GetFirstColumnAlignment(), 2);
}

TEST_F(ListViewTest, NestedLocksRedrawOnceAtTheOuterRelease) {
  {
    CListRedrawLock outer(&view_);
    {
      CListRedrawLock inner(&view_);
      // The width change must not end the lock early, although it happens inside the inner one.
      view_.SetColumnWidth(0, 10);  // held: redrawing is switched off again
    }
    // Still a single entry: neither the inner lock, its release nor the width change went through
    // SetRedraw. Only the outermost lock does, once at each end.
    EXPECT_EQ(view_.redraws, (std::vector<bool>{false}));
    EXPECT_FALSE(view_.GetListCtrl().updatesEnabled());
  }
  EXPECT_EQ(view_.redraws, (std::vector<bool>{false, true}));
  EXPECT_TRUE(view_.GetListCtrl().updatesEnabled());
  // A window that is no list view is not locked.
  QWidget other;
  CListRedrawLock none(&other);
}

TEST_F(ListViewTest, CellSetTwiceKeepsTheLast) {
  CListColumnInfo column(Column("Name", kColumnFormatLeft, 50, 0), 2);
  EXPECT_TRUE(column.SetCell(Cell(1, "first", 5)));
  // The second cell replaces the first as a whole and is not merged into it: with no param of its
  // own, it also drops the earlier 5 and the kParam bit.
  EXPECT_TRUE(column.SetCell(Cell(1, "last")));
  // The column was made for 2 rows, so 0 and 1 are valid; row 2 is refused and nothing is stored.
  EXPECT_FALSE(column.SetCell(Cell(2, "outside")));
  EXPECT_EQ(column.GetCell(1).text, "last");
  EXPECT_EQ(column.GetCell(1).mask, CListItem::kText);
  EXPECT_EQ(column.GetCell(1).param, 0u);

  // A row whose first cell is never set still gets its place.
  CListColumnBatch batch;
  // The batch owns the column from here on. The returned reference allows its cells to be set
  // after the hand-over, as long as the batch lives and before InsertCells runs.
  CListColumnInfo& first =
      batch.Add(std::make_unique<CListColumnInfo>(Column("Name", kColumnFormatLeft, 50, 0), 3));
  first.SetCell(Cell(0, "a"));
  first.SetCell(Cell(2, "c"));
  batch.InsertColumns(view_);
  batch.InsertCells(view_);
  // The row count comes from the column's size of 3, not from the two cells that were set.
  ASSERT_EQ(view_.GetListCtrl().ItemCount(), 3);
  EXPECT_EQ(view_.GetListCtrl().ItemText(0, 0), "a");
  EXPECT_EQ(view_.GetListCtrl().ItemText(1, 0), "");
  EXPECT_EQ(view_.GetListCtrl().ItemText(2, 0), "c");
}

TEST_F(ListViewTest, MeasuredWidthsComeFromTheLongestCellOrTheHeader) {
  struct Case {
    const char* what;
    std::vector<std::string> cells;
    std::string sample;
  };
  // The header "No." has 3 characters: a cell counts with more than 6.
  const Case cases[] = {
      {"short cells: the header and WW", {"1", "123456"}, "No.WW"},
      {"a long cell, the first of equal ones", {"1", "1234567", "abcdefg"}, "1234567"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Removes the column of the case before, so that each one is inserted into an empty list.
    view_.DeleteAllItemsAndColumns();
    CListColumnInfo column(Column("No.", kColumnFormatLeft, -1, 0),
                           static_cast<int>(c.cells.size()));
    for (size_t r = 0; r < c.cells.size(); ++r)
      column.SetCell(Cell(static_cast<int>(r), c.cells[r]));
    // The cells only need to be set in the column object by now: its width is measured from them
    // although they are never inserted into the list.
    column.InsertInto(view_, 0);
    const int measured = view_.GetStringWidth(c.sample);
    // A tenth is added with integer division, then 15 pixels: a sample of 42 pixels gives 42 + 4 +
    // 15 = 61.
    EXPECT_EQ(view_.GetListCtrl().columnWidth(0), measured + measured / 10 + 15);
    // The measured width is not written back, so the column still asks to be measured if it is
    // inserted again.
    EXPECT_EQ(column.GetColumn().width, -1);
  }
}

}  // namespace
}  // namespace mvshell_test
