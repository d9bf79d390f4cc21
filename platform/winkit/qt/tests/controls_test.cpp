// The tree control and the report list: a refused selection change leaves caret and marks as
// they were, items are named by ids, 10,000 rows sort in the callback's order, and an owner-drawn
// row is drawn through a DC with the list's colours and font.
#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QHelpEvent>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>

#include "kit.h"
#include "winkit/controls.h"
#include "winkit/form.h"
#include "winkit/recording.h"
#include "winkit/tab_ctrl.h"

namespace winkit::test {
namespace {

// Item views take mouse input on their viewport, so the click goes there, and pos is in viewport
// coordinates, the same ones visualItemRect and RowRect answer in.
void ClickAt(QWidget* viewport, QPoint pos) {
  QTest::mouseClick(viewport, Qt::LeftButton, {}, pos);
}

TEST_F(KitTest, TreeRefusedSelectionLeavesCaretAndMarks) {
  TreeCtrl tree;
  tree.resize(300, 200);
  QImage strip(32, 16, QImage::Format_RGB32);
  strip.fill(QColor(255, 0, 255));
  strip.setPixel(3, 3, qRgb(0, 0, 0));
  // The strip is 32 pixels wide and counts as two 16-pixel images, numbered 0 and 1. Magenta is
  // the mask colour, and the one black pixel lies in image 0.
  tree.SetImages(strip, Rgb(255, 0, 255));
  ASSERT_EQ(tree.ImageCount(), 2);
  // The two numbers after the text are the normal image and the one used while selected;
  // ItemImage(a, true) reads the second back as 1 further down.
  TreeItem a = tree.InsertItem("Alpha", 0, 1);
  TreeItem a1 = tree.InsertItem("Alpha one", -1, -1, a);
  TreeItem a2 = tree.InsertItem("Alpha two", -1, -1, a);
  TreeItem b = tree.InsertItem("Beta", 1);
  // No item has the id 999, so nothing is inserted and kTreeRoot comes back. The same value stands
  // for "no such item" when a walk through siblings or visible rows runs out.
  EXPECT_EQ(tree.InsertItem("orphan", -1, -1, 999), kTreeRoot);
  tree.SetItemData(b, 42);
  tree.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));

  // Each question put to the owner is kept as (from, to). The callback refuses just one target, b,
  // so moves to other items go through.
  std::vector<std::pair<TreeItem, TreeItem>> asked;
  tree.onSelChanging = [&](TreeItem from, TreeItem to) {
    asked.emplace_back(from, to);
    return to != b;
  };
  EXPECT_TRUE(tree.SelectItem(a));
  EXPECT_FALSE(tree.SelectItem(b));
  // The second top-level item is Beta. Clicking it takes the user's path to a selection change,
  // where the line before took the program's; the veto has to hold on both.
  QRect beta = tree.visualItemRect(tree.topLevelItem(1));
  ClickAt(tree.viewport(), beta.center());  // refused as well
  EXPECT_EQ(tree.Caret(), a);
  EXPECT_TRUE(tree.IsSelected(a));
  EXPECT_FALSE(tree.IsSelected(b));
  // The last question must still name a as the item being left: had an earlier refusal moved the
  // caret, the pair would start with b. How often the owner was asked is left open.
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked.back(), std::make_pair(a, b));

  // Walking by visible rows depends on expansion. While Alpha is closed its children are skipped
  // and Beta follows; once open, the order is Alpha, Alpha one, Alpha two, Beta.
  EXPECT_EQ(tree.NextVisible(a), b);  // collapsed
  tree.Expand(a, true);
  EXPECT_EQ(tree.NextVisible(a), a1);
  EXPECT_EQ(tree.PrevVisible(b), a2);
  EXPECT_EQ(tree.NextVisible(b), kTreeRoot);
  EXPECT_EQ(tree.ItemData(b), 42u);
  EXPECT_EQ(tree.NextSibling(a1), a2);
  EXPECT_EQ(tree.ItemImage(a, true), 1);
  EXPECT_FALSE(tree.topLevelItem(0)->icon(0).isNull());

  QRect alpha = tree.visualItemRect(tree.topLevelItem(0));
  // The x offsets count from the left of Alpha's item rectangle: 5 falls on the 16-pixel icon, 30
  // is past it on the text, -5 is in the expand button's space, and x 290 is beyond the end of the
  // text.
  EXPECT_EQ(tree.HitTest({alpha.left() + 30, alpha.center().y()}).where,
            TreeCtrl::HitWhere::kLabel);
  EXPECT_EQ(tree.HitTest({alpha.left() + 5, alpha.center().y()}).where, TreeCtrl::HitWhere::kIcon);
  EXPECT_EQ(tree.HitTest({alpha.left() - 5, alpha.center().y()}).where,
            TreeCtrl::HitWhere::kButton);
  EXPECT_EQ(tree.HitTest({290, alpha.center().y()}).where, TreeCtrl::HitWhere::kRight);
  EXPECT_EQ(tree.HitTest({alpha.left() + 30, alpha.center().y()}).item, a);

  // The owner's answer here is no for a2 alone. Dropping a on a1 would get a yes from it, so that
  // refusal must come from the tree itself, which may not put an item under its own child.
  tree.onDrop = [&](TreeItem, TreeItem target) { return target != a2; };
  EXPECT_FALSE(tree.DropOn(a, a1));  // under itself
  EXPECT_FALSE(tree.DropOn(b, a2));  // refused by the owner
  EXPECT_TRUE(tree.DropOn(b, a1));
  EXPECT_EQ(tree.Parent(b), a1);
  // After the accepted drop Beta hangs below Alpha one, so deleting Alpha takes three descendants
  // along. Their ids stay harmless to ask about: Exists gives false and ItemText an empty string.
  EXPECT_TRUE(tree.DeleteItem(a));
  EXPECT_FALSE(tree.Exists(b));
  EXPECT_EQ(tree.ItemText(a1), "");
}

TEST_F(KitTest, ReportListRefusedStateChangeKeepsCaretAndMarks) {
  ReportList list;
  list.resize(300, 200);
  list.InsertColumn(0, "Name", ReportList::kLeft, 100);
  list.InsertColumn(1, "Size", ReportList::kRight, 60);
  // Inserting at index 1 a second time pushes "Size" on to index 2, which is why the rows below
  // write their sizes into column 2.
  list.InsertColumn(1, "Kind", ReportList::kCenter, 50);
  EXPECT_EQ(list.ColumnText(1), "Kind");
  EXPECT_EQ(list.ColumnText(2), "Size");
  for (int r = 0; r < 5; ++r) {
    list.InsertItem(r, "row " + std::to_string(r), 100 + r);
    list.SetItemText(r, 2, std::to_string(r * 10));
  }
  list.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
  // The second argument holds the new bits and the third the mask of bits to change. Row 1 is set
  // up before onItemChanging is installed, so this change is neither recorded nor open to refusal.
  ASSERT_TRUE(list.SetItemState(1, ReportList::kSelected | ReportList::kFocused,
                                ReportList::kSelected | ReportList::kFocused));
  std::vector<std::string> asked;
  list.onItemChanging = [&](int row, uint32_t before, uint32_t after) {
    asked.push_back(std::to_string(row) + ":" + std::to_string(before) + ">" +
                    std::to_string(after));
    return row != 3;
  };
  // A click on row 3 would both select it and release row 1. With row 3 refused neither half may
  // happen, so row 1 has to keep the selection and the focus.
  ClickAt(list.viewport(), list.RowRect(3).center());
  EXPECT_EQ(list.SelectedRows(), std::vector<int>{1});
  EXPECT_EQ(list.ItemState(1, ~0u), ReportList::kSelected | ReportList::kFocused);
  // The owner is asked about other state bits too, not just selection: marking row 3 as cut is
  // refused, and its state stays 0.
  EXPECT_FALSE(list.SetItemState(3, ReportList::kCut, ReportList::kCut));
  EXPECT_EQ(list.ItemState(3, ~0u), 0u);
  // The state image number sits in the bits from 12 upwards, so image 2 is 2 << 12, or 0x2000. The
  // mask must name those bits as well as kCut for both to be written in one call.
  EXPECT_TRUE(list.SetItemState(2, ReportList::kCut | (2u << 12),
                                ReportList::kCut | ReportList::kStateImageMask));
  EXPECT_EQ(list.ItemState(2, ~0u), ReportList::kCut | (2u << 12));
  // Row 4 is not vetoed, so the same kind of click now moves selection and focus there, which
  // shows that the earlier click failed because of the refusal.
  ClickAt(list.viewport(), list.RowRect(4).center());
  EXPECT_EQ(list.SelectedRows(), std::vector<int>{4});
  EXPECT_EQ(list.ItemState(4, ReportList::kFocused), ReportList::kFocused);
  EXPECT_FALSE(asked.empty());
}

TEST_F(KitTest, ReportListSelectingInSingleSelectionLetsTheOtherRowGo) {
  // The same two calls run in both modes, because only single selection has to release the first
  // row when a second one is selected.
  for (const bool single : {true, false}) {
    SCOPED_TRACE(single ? "single" : "extended");
    ReportList list;
    list.setSelectionMode(single ? QAbstractItemView::SingleSelection
                                 : QAbstractItemView::ExtendedSelection);
    list.InsertColumn(0, "Name", ReportList::kLeft, 100);
    for (int r = 0; r < 3; ++r) list.InsertItem(r, "row " + std::to_string(r), r);
    std::vector<std::string> asked;
    list.onItemChanging = [&](int row, uint32_t before, uint32_t after) {
      // An entry reads row:before>after. kSelected has the value 2, so "0:2>0" means that row 0
      // loses its selection.
      asked.push_back(std::to_string(row) + ":" + std::to_string(before) + ">" +
                      std::to_string(after));
      return true;
    };
    ASSERT_TRUE(list.SetItemState(0, ReportList::kSelected, ReportList::kSelected));
    // In single mode this gives two entries in a fixed order: the row gaining the selection comes
    // first ("2:0>2"), then the row losing it ("0:2>0"). In extended mode row 0 stays selected and
    // there is no third entry.
    ASSERT_TRUE(list.SetItemState(2, ReportList::kSelected, ReportList::kSelected));
    // The row let go is told, as a click would tell it.
    EXPECT_EQ(list.SelectedRows(), single ? std::vector<int>{2} : (std::vector<int>{0, 2}));
    EXPECT_EQ(asked, single ? (std::vector<std::string>{"0:0>2", "2:0>2", "0:2>0"})
                            : (std::vector<std::string>{"0:0>2", "2:0>2"}));
  }
}

TEST_F(KitTest, ReportListFittingHeaderTextsWidensOnlyWhatIsCut) {
  ReportList list;
  // Turned on before the columns go in, so the first column is already widened when it is inserted
  // with a width of 20.
  list.SetFitHeaderTexts(true);
  const QFontMetrics metrics(list.header()->font());
  const std::string wide = "% DDP's Improvement";
  list.InsertColumn(0, wide, ReportList::kRight, 20);
  list.InsertColumn(1, "Id", ReportList::kLeft, 200);
  EXPECT_GE(list.columnWidth(0), metrics.horizontalAdvance(QString::fromStdString(wide)));
  // Widening stops at exactly the width the header text needs, with nothing added on top.
  EXPECT_EQ(list.columnWidth(0), list.HeaderTextWidth(0));
  EXPECT_EQ(list.columnWidth(1), 200);  // a text that fits keeps the width asked for
  // The column is first squeezed to 10 so that the new text surely does not fit; changing a
  // header's text has to fit the column again.
  list.setColumnWidth(1, 10);
  list.SetColumnText(1, "Line  =>");
  EXPECT_GE(list.columnWidth(1), metrics.horizontalAdvance("Line  =>"));
  // Off, the widths are those asked for.
  ReportList plain;
  plain.InsertColumn(0, wide, ReportList::kRight, 20);
  EXPECT_EQ(plain.columnWidth(0), 20);
}

// A click on a cell wider than the list, and rows chosen by key past the bottom: the rows scroll,
// the columns stay.
TEST_F(KitTest, ReportListScrollsRowsNotColumnsToShowARow) {
  ReportList list;
  list.InsertColumn(0, "Tested", ReportList::kLeft, 60);
  list.InsertColumn(1, "Boolean expression", ReportList::kLeft, 900);
  for (int r = 0; r < 40; ++r) list.InsertItem(r, "row " + std::to_string(r), r);
  // The columns add up to 960 pixels in a list 300 wide, so there is something to scroll sideways,
  // which the assertion on the scroll bar's maximum makes sure of before the rest is tested.
  list.resize(300, 200);
  list.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
  ASSERT_GT(list.horizontalScrollBar()->maximum(), 0);
  // x 250 falls in the second column, which runs from 60 to 960 and is mostly out of sight.
  // Bringing that whole cell into view would shift the columns, and that is what must not happen.
  QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier,
                    {250, list.RowRect(2).center().y()});
  Pump();
  EXPECT_EQ(list.SelectedRows(), std::vector<int>{2});
  EXPECT_EQ(list.horizontalScrollBar()->value(), 0);
  // The click left row 2 current, so thirty presses of Down end on row 32. That is far below what
  // 200 pixels can show, so the vertical bar has to move.
  for (int i = 0; i < 30; ++i) QTest::keyClick(list.viewport(), Qt::Key_Down);
  Pump();
  EXPECT_EQ(list.SelectedRows(), std::vector<int>{32});
  EXPECT_TRUE(list.viewport()->rect().intersects(list.RowRect(32)));
  EXPECT_GT(list.verticalScrollBar()->value(), 0);
  EXPECT_EQ(list.horizontalScrollBar()->value(), 0);
}

TEST_F(KitTest, TenThousandRowsComeOutInTheCallbacksOrder) {
  ReportList list;
  list.InsertColumn(0, "Value", ReportList::kLeft, 100);
  // Redrawing is held off while the rows are filled and sorted, and must be switched on again
  // afterwards.
  list.SetRedraw(false);
  const int kRows = 10000;
  // 10007 is prime and larger than the row count, so multiplying by 7919 and taking the remainder
  // gives 10,000 different values in scrambled order: 0, 7919, 5831 and so on. The largest
  // product, 9999 * 7919, still fits an int.
  for (int r = 0; r < kRows; ++r)
    list.InsertItem(r, std::to_string(r), static_cast<uint64_t>((r * 7919) % 10007));
  ASSERT_TRUE(list.SetItemState(17, ReportList::kSelected, ReportList::kSelected));
  // Row 17 carries 17 * 7919 % 10007 = 4532. Sorting changes its row number, so the selected row
  // is recognised afterwards by this value, which no other row has.
  const uint64_t picked = list.ItemData(17);
  // The callback receives the data of two rows, not their numbers. Returning 1 when a is smaller
  // puts the larger value first, so the order is descending.
  list.SortItems([](uint64_t a, uint64_t b) { return a < b ? 1 : a > b ? -1 : 0; });
  list.SetRedraw(true);
  ASSERT_EQ(list.ItemCount(), kRows);
  for (int r = 1; r < kRows; ++r) ASSERT_GE(list.ItemData(r - 1), list.ItemData(r)) << r;
  ASSERT_EQ(list.SelectedRows().size(), 1u);
  EXPECT_EQ(list.ItemData(list.SelectedRows().front()), picked);
  list.EnsureVisible(kRows - 1);
}

TEST_F(KitTest, ReportListRowImageStaysWithItsRow) {
  ReportList list;
  list.InsertColumn(0, "Value", ReportList::kLeft, 100);
  for (int r = 0; r < 3; ++r) list.InsertItem(r, std::to_string(r), static_cast<uint64_t>(r));
  EXPECT_EQ(list.ItemImage(0), -1);
  // Image 5 is accepted and read back although the list was given no strip: the number is simply
  // kept with the row.
  ASSERT_TRUE(list.SetItemImage(0, 5));
  // With three rows the last index is 2. Writing to row 3 fails and reading it gives -1, the same
  // answer as for a row without an image.
  EXPECT_FALSE(list.SetItemImage(3, 1));
  EXPECT_EQ(list.ItemImage(3), -1);
  // The data 0, 1, 2 come out as 2, 1, 0, so the former row 0 ends up at index 2 and must bring
  // its image along.
  list.SortItems([](uint64_t a, uint64_t b) { return a < b ? 1 : a > b ? -1 : 0; });
  EXPECT_EQ(list.ItemData(2), 0u);
  EXPECT_EQ(list.ItemImage(2), 5);
  EXPECT_EQ(list.ItemImage(0), -1);
}

TEST_F(KitTest, OwnerDrawnRowIsDrawnThroughADC) {
  // The recorded text is compared with a stored file and the list uses this font by name, so
  // without it the test is skipped rather than failed.
  if (!KitEnv::Get().HasDejaVu()) GTEST_SKIP() << "DejaVu Sans not installed";
  ReportList list;
  list.resize(300, 120);
  // Colours are set explicitly because the drawing callback passes them on into the recording; a
  // desktop theme's own colours would change the result.
  QPalette palette = list.palette();
  palette.setColor(QPalette::Highlight, QColor(0, 0, 128));
  palette.setColor(QPalette::HighlightedText, QColor(255, 255, 255));
  palette.setColor(QPalette::Base, QColor(255, 255, 255));
  palette.setColor(QPalette::Text, QColor(0, 0, 0));
  list.setPalette(palette);
  QFont font("DejaVu Sans");
  font.setPixelSize(12);
  list.setFont(font);
  list.InsertColumn(0, "Message", ReportList::kLeft, 280);
  list.InsertItem(0, "first", 1);
  list.InsertItem(1, "an error", 2);
  list.SetOwnerDraw(
      KitEnv::Get().Fonts(), KitEnv::Get().Metrics(), [&list](DC& dc, const DrawItem& item) {
        dc.FillSolidRect(item.rect, item.backColor);
        dc.SelectFont(item.font);
        // Red is used only for the row with data 2 while it is unselected. "an error" is therefore
        // drawn red, while the selected "first" takes the text colour supplied with the item.
        dc.SetTextColor(list.ItemData(item.row) == 2 && !(item.state & ReportList::kSelected)
                            ? Rgb(255, 0, 0)
                            : item.textColor);
        dc.SetBkColor(item.backColor);
        dc.TextOut({item.rect.left + 2, item.rect.top + 1}, list.ItemText(item.row, 0));
      });
  list.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
  ASSERT_TRUE(list.SetItemState(0, ReportList::kSelected, ReportList::kSelected));
  // The recorder stands in for a screen: DrawRow runs the owner's callback on it directly, and the
  // calls are then compared as text.
  RecordingDC dc(DeviceInfo{}, KitEnv::Get().Metrics());
  list.DrawRow(dc, 0);
  list.DrawRow(dc, 1);
  EXPECT_EQ(dc.Dump(),
            mrv::test::ReadFile(std::string(MRV_TEST_SOURCE_DIR) + "/tests/data/report_row.dump"));
  // PaintRow takes the same row to real pixels. Text starts 2 pixels in and 1 down, so the corner
  // pixel shows the background fill.
  QImage shown = list.PaintRow(1);
  ASSERT_FALSE(shown.isNull());
  EXPECT_EQ(shown.pixelColor(0, 0), QColor(255, 255, 255));
}

}  // namespace
}  // namespace winkit::test

namespace winkit::test {
namespace {

// Text pixels (darker than mid grey) in columns [from, to) of an image.
int DarkPixels(const QImage& image, int from, int to) {
  int dark = 0;
  // Columns past the right side of the image are left out of the count instead of being read, so a
  // range may be wider than the picture.
  for (int y = 0; y < image.height(); ++y)
    for (int x = from; x < to && x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) < 128) ++dark;
  return dark;
}

// A row's image from the owner's strip is drawn before its first column, the mask colour left
// transparent; a row without image and one past the strip draw none.
TEST_F(KitTest, ReportListDrawsRowImages) {
  ReportList list;
  list.resize(200, 120);
  QPalette palette = list.palette();
  palette.setColor(QPalette::Base, Qt::white);
  list.setPalette(palette);
  list.InsertColumn(0, "Name", ReportList::kLeft, 150);
  // The rows have empty texts, so any coloured pixel near the left can only come from an image.
  for (int r = 0; r < 3; ++r) list.InsertItem(r, "", static_cast<uint64_t>(r));
  QImage strip(32, 16, QImage::Format_RGB32);
  strip.fill(QColor(0, 255, 0));  // the mask colour
  // Image 1 covers strip columns 16 to 31. The red part is x 20 to 27 and y 4 to 11, 64 pixels in
  // all, with the mask colour around it.
  for (int y = 4; y < 12; ++y)    // image 1: a red square, green around
    for (int x = 16 + 4; x < 16 + 12; ++x) strip.setPixel(x, y, qRgb(255, 0, 0));
  list.SetImages(strip, Rgb(0, 255, 0));
  // Row 0 gets the red image, row 1 keeps none, and row 2 asks for image 7 of a strip that holds
  // two.
  list.SetItemImage(0, 1);
  list.SetItemImage(2, 7);
  list.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
  const QImage shown = list.viewport()->grab().toImage();
  // Counting is limited to the left 40 pixels of the row. The alpha byte is cut off before
  // comparing, since pixel() returns it along with the colour.
  auto count = [&shown, &list](int row, QRgb colour) {
    const QRect rect = list.RowRect(row).intersected(QRect(0, 0, 40, shown.height()));
    int n = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
      for (int x = rect.left(); x <= rect.right(); ++x)
        n += (shown.pixel(x, y) & 0xffffff) == colour;
    return n;
  };
  const QRgb red = 0xff0000;
  const QRgb green = 0x00ff00;
  EXPECT_GE(count(0, red), 40);  // the 8 x 8 square, scaled no smaller than about that
  EXPECT_EQ(count(0, green), 0);
  EXPECT_EQ(count(1, red), 0);
  EXPECT_EQ(count(2, red), 0);
}

TEST_F(KitTest, ListBoxTabStopsExtentAndOwnerDrawnRows) {
  ListBox list;
  list.resize(200, 120);
  QPalette palette = list.palette();
  palette.setColor(QPalette::Base, Qt::white);
  palette.setColor(QPalette::Text, Qt::black);
  list.setPalette(palette);
  AddListRow(list, "a\tb", 7);
  list.SetTabStops({120, 60});
  list.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
  // "a" and "b" are looked for in separate bands of columns, and the band from 24 to 58 between
  // them must be empty, which shows that the tab was laid out as a gap.
  QImage shown = list.viewport()->grab().toImage();
  EXPECT_GT(DarkPixels(shown, 2, 20), 0);   // "a" at the left
  EXPECT_EQ(DarkPixels(shown, 24, 58), 0);  // nothing up to the first stop
  EXPECT_GT(DarkPixels(shown, 60, 80), 0);  // "b" at the first stop

  // The short row needs no sideways scrolling at first. An extent of 900 in a list 200 wide
  // creates a range, and the zero wait lets pending events run before the bar is read.
  EXPECT_EQ(list.horizontalScrollBar()->maximum(), 0);
  list.SetHorizontalExtent(900);
  QTest::qWait(0);
  EXPECT_GT(list.horizontalScrollBar()->maximum(), 0);

  std::vector<DrawItem> drawn;
  list.SetOwnerDraw(KitEnv::Get().Fonts(), KitEnv::Get().Metrics(),
                    [&](DC&, const DrawItem& item) { drawn.push_back(item); });
  // This callback draws nothing and just keeps a copy of what it was handed, so the test can look
  // at the row, state and colours prepared for an owner.
  list.item(0)->setSelected(true);
  RecordingDC dc(DeviceInfo{}, KitEnv::Get().Metrics());
  list.DrawRow(dc, 0);
  // Exactly one call is expected, so no events may be processed between SetOwnerDraw and here: a
  // repaint of the visible list could add another entry.
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].row, 0);
  EXPECT_TRUE(drawn[0].state & ListBox::kSelected);
  // The test never sets the highlight colour, so the expected value is taken from the palette
  // instead of being written out.
  EXPECT_EQ(drawn[0].backColor,
            Rgb(static_cast<uint8_t>(palette.color(QPalette::Highlight).red()),
                static_cast<uint8_t>(palette.color(QPalette::Highlight).green()),
                static_cast<uint8_t>(palette.color(QPalette::Highlight).blue())));
  EXPECT_EQ(ListRowData(list, 0), 7u);
}

TEST_F(KitTest, OwnerDrawnButtonAndButtonWithAnIcon) {
  OwnerDrawButton button("Demo");
  button.resize(60, 20);
  button.setEnabled(false);
  std::vector<DrawItem> drawn;
  button.SetOwnerDraw(KitEnv::Get().Fonts(), KitEnv::Get().Metrics(),
                      [&](DC& dc, const DrawItem& item) {
                        drawn.push_back(item);
                        dc.FillSolidRect(item.rect, Rgb(0, 128, 0));
                      });
  RecordingDC dc(DeviceInfo{}, KitEnv::Get().Metrics());
  // The button is not shown, so this direct call is the first to reach the callback. The state is
  // compared as a whole: disabled and no other bit.
  button.DrawButton(dc);
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].state, OwnerDrawButton::kDisabled);
  EXPECT_EQ(dc.Dump(), "FillSolidRect 0 0 60 20 0x00008000\n");
  // Grabbing the widget goes through its normal painting and runs the callback again, so the count
  // of one has to be checked before this.
  QImage painted = button.grab().toImage();
  EXPECT_EQ(painted.pixelColor(30, 10), QColor(0, 128, 0));

  QPushButton withIcon("Open");
  QImage image(16, 16, QImage::Format_RGB32);
  image.fill(QColor(192, 192, 192));
  image.setPixel(8, 8, qRgb(0, 0, 0));
  // The grey given as the mask turns transparent and the single black pixel stays opaque, as the
  // alpha values of 0 and 255 show.
  withIcon.setIcon(MaskedIcon(image, Rgb(192, 192, 192)));
  QImage icon = withIcon.icon().pixmap(16, 16).toImage();
  EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0);
  EXPECT_EQ(qAlpha(icon.pixel(8, 8)), 255);
}

}  // namespace
}  // namespace winkit::test

namespace winkit::test {
namespace {

TEST_F(KitTest, TreeToolTipsComeFromTheOwner) {
  TreeCtrl tree;
  tree.resize(200, 100);
  TreeItem a = tree.InsertItem("Alpha");
  tree.InsertItem("Beta");
  tree.toolTipText = [&](TreeItem item) { return item == a ? "the first" : ""; };
  tree.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
  QPoint at = tree.visualItemRect(tree.topLevelItem(0)).center();
  // Sending the help event by hand avoids waiting for the hover delay. It carries the position
  // twice, in the viewport for finding the item and on the screen for placing the tip.
  QHelpEvent help(QEvent::ToolTip, at, tree.viewport()->mapToGlobal(at));
  QApplication::sendEvent(tree.viewport(), &help);
  EXPECT_EQ(QToolTip::text().toStdString(), "the first");
  // The tip is shared by the whole application, so it is taken down here rather than left showing
  // for the tests that follow.
  QToolTip::hideText();
}

}  // namespace
}  // namespace winkit::test

namespace winkit::test {
namespace {

std::vector<std::string> TopTexts(const TreeCtrl& tree) {
  std::vector<std::string> out;
  // kTreeRoot plays two parts: as an argument it names the parent of the top-level items, and as a
  // result it says there are no more. An empty tree thus gives an empty list.
  for (TreeItem i = tree.FirstChild(kTreeRoot); i != kTreeRoot; i = tree.NextSibling(i))
    out.push_back(tree.ItemText(i));
  return out;
}

// A tree narrower than its texts shows each whole (the user scrolls sideways), never shortened:
// the column takes the longest text's width.
TEST_F(KitTest, TreeTextsWiderThanTheTreeAreWholeAndScroll) {
  TreeCtrl tree;
  tree.resize(120, 200);
  const std::string longest = "sqlite3/sqlite3VdbeMemSetRowSet";
  tree.InsertItem("main/main");
  tree.InsertItem(longest);
  tree.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
  // Pending events are run first so that any delayed layout has settled before the column's width
  // is measured.
  QApplication::processEvents();
  EXPECT_GE(tree.columnWidth(0),
            tree.fontMetrics().horizontalAdvance(QString::fromStdString(longest)));
  EXPECT_GT(tree.horizontalScrollBar()->maximum(), 0);
}

TEST_F(KitTest, TreeSortedInsertionColumnsAndSeveralSelected) {
  TreeCtrl tree;
  tree.InsertItemSorted("delta", -1, -1, kTreeRoot);
  TreeItem b = tree.InsertItemSorted("Bravo", -1, -1, kTreeRoot);
  tree.InsertItemSorted("alpha", -1, -1, kTreeRoot);
  tree.InsertItem("zulu");
  // By now the siblings are alpha, Bravo, delta and zulu, so "charlie" belongs between Bravo and
  // delta. Comparing raw characters would have put the capital B ahead of "alpha".
  tree.InsertItemSorted("charlie", -1, -1, kTreeRoot);
  // Sorted among the siblings as they stand, case ignored; "zulu" was appended.
  EXPECT_EQ(TopTexts(tree),
            (std::vector<std::string>{"alpha", "Bravo", "charlie", "delta", "zulu"}));
  EXPECT_EQ(tree.InsertItemSorted("x", -1, -1, 999), kTreeRoot);

  // Column 0 is the item's label. A column that was never written, whether below or beyond the
  // highest one used, reads as an empty string.
  EXPECT_TRUE(tree.SetItemText(b, 2, "two"));
  EXPECT_EQ(tree.ItemText(b, 2), "two");
  EXPECT_EQ(tree.ItemText(b, 1), "");
  EXPECT_EQ(tree.ItemText(b, 7), "");
  EXPECT_EQ(tree.ItemText(b, 0), "Bravo");

  TreeItem top = tree.FirstChild(kTreeRoot);
  // Two steps on from Bravo is delta, as charlie lies between them.
  TreeItem d = tree.NextSibling(tree.NextSibling(b));
  // One at a time while single: a selection other than the caret is refused.
  EXPECT_FALSE(tree.SetSelected(d, true));
  tree.SetMultipleSelection(true);
  EXPECT_TRUE(tree.SetSelected(d, true));
  EXPECT_TRUE(tree.SetSelected(top, true));
  // delta is listed before alpha although alpha stands higher in the tree, so callers cannot count
  // on top-to-bottom order.
  EXPECT_EQ(tree.SelectedItems(), (std::vector<TreeItem>{d, top}));
  tree.ClearSelection();
  EXPECT_TRUE(tree.SelectedItems().empty());

  tree.DeleteAllItems();
  EXPECT_FALSE(tree.Exists(b));
  EXPECT_EQ(tree.FirstChild(kTreeRoot), kTreeRoot);
}

}  // namespace
}  // namespace winkit::test

namespace winkit::test {
namespace {

TEST_F(KitTest, TreeTellsOfSelectionChangesAndDoubleClicks) {
  TreeCtrl tree;
  tree.resize(300, 200);
  const TreeItem a = tree.InsertItem("Alpha");
  const TreeItem b = tree.InsertItem("Beta");
  std::vector<std::pair<TreeItem, TreeItem>> changed;
  std::vector<TreeItem> doubled;
  tree.onSelChanged = [&](TreeItem from, TreeItem to) { changed.emplace_back(from, to); };
  tree.onDblClk = [&](TreeItem item) { doubled.push_back(item); };
  tree.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
  ASSERT_TRUE(tree.SelectItem(a));
  ASSERT_TRUE(tree.SelectItem(b));
  // The first change has kTreeRoot as the item left, since nothing was selected before. The list
  // is compared before the double click, which can itself move the selection.
  EXPECT_EQ(changed, (std::vector<std::pair<TreeItem, TreeItem>>{{kTreeRoot, a}, {a, b}}));
  QTest::mouseDClick(tree.viewport(), Qt::LeftButton, {},
                     tree.visualItemRect(tree.topLevelItem(0)).center());
  EXPECT_EQ(doubled, std::vector<TreeItem>{a});
}

TEST_F(KitTest, TabControlAsksBeforeTheUsersChangeAndNotForItsOwnerS) {
  TabCtrl tabs;
  tabs.resize(300, 200);
  EXPECT_EQ(tabs.CurSel(), -1);
  EXPECT_EQ(tabs.InsertItem(0, "One", 101), 0);
  // An index past the end appends: 9 is asked for, and the position returned is 1.
  EXPECT_EQ(tabs.InsertItem(9, "Two", 102), 1);
  EXPECT_EQ(tabs.ItemData(1), 102u);
  EXPECT_EQ(tabs.ItemData(2), 0u);
  // The first tab inserted became the current one without a call to SetCurSel, and adding the
  // second did not change that.
  EXPECT_EQ(tabs.CurSel(), 0);
  std::vector<std::string> log;
  bool refuse = true;
  // The argument is the tab being left. The log also notes CurSel at that moment, to show that the
  // question comes before the change, when refusing can still keep the old tab.
  tabs.onSelChanging = [&](int leaving) {
    log.push_back("changing " + std::to_string(leaving) + " at " + std::to_string(tabs.CurSel()));
    return refuse;
  };
  tabs.onSelChanged = [&](int now) { log.push_back("changed " + std::to_string(now)); };
  tabs.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&tabs));
  const QPoint second = tabs.Tabs().tabRect(1).center();
  QTest::mouseClick(&tabs.Tabs(), Qt::LeftButton, {}, second);
  // Both the control's own answer and the tab bar below it must stay on the first tab, or the
  // highlighted tab would disagree with the page.
  EXPECT_EQ(tabs.CurSel(), 0);  // refused
  EXPECT_EQ(tabs.Tabs().currentIndex(), 0);
  refuse = false;
  QTest::mouseClick(&tabs.Tabs(), Qt::LeftButton, {}, second);
  EXPECT_EQ(tabs.CurSel(), 1);
  // The refused click leaves a question without a "changed" entry; the accepted one leaves both,
  // in that order.
  EXPECT_EQ(log, (std::vector<std::string>{"changing 0 at 0", "changing 0 at 0", "changed 1"}));
  log.clear();
  // SetCurSel returns the tab that was current before, here 1, or -1 for an index that does not
  // exist. Neither call reaches the owner's callbacks, so the log stays empty.
  EXPECT_EQ(tabs.SetCurSel(0), 1);
  EXPECT_EQ(tabs.SetCurSel(5), -1);
  EXPECT_TRUE(log.empty());
  // The pages' area: below the tabs, inside the frame.
  const QRect display = tabs.DisplayRect();
  EXPECT_EQ(display.top(), tabs.Tabs().sizeHint().height() + 2);
  EXPECT_EQ(display.left(), 2);
  // QRect::right() is the last column inside the rectangle, so a 2-pixel frame on a width of 300
  // gives 297, with 298 and 299 left to the frame.
  EXPECT_EQ(display.right(), tabs.width() - 3);
}

}  // namespace
}  // namespace winkit::test
