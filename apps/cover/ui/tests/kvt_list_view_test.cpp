// The results list view base: columns from string numbers, sorting with the direction markers,
// the selection as model objects, the copy of selected rows; and the messages pane's lines.
#include "cover/kvt_list_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "cover/messages_bar.h"
#include "coverage_fixture.h"
#include "list_fixture.h"
#include "nubbase/format.h"
#include "nubbase/strings.h"
#include "winkit/command.h"

namespace cover_list_test {
namespace {

// Events go straight to the target with sendEvent, so the handlers have run by the time this
// returns. A press is followed by its release at the same point; a double click goes alone, with
// no press before it or release after it. The point is in the target's own coordinates.
void Mouse(QWidget* target, QEvent::Type type, QPoint at) {
  QMouseEvent press(type, QPointF(at), QPointF(target->mapToGlobal(at)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &press);
  if (type == QEvent::MouseButtonDblClick) return;
  // Qt reports in buttons() what is still held after the event, so the release names the left
  // button as its cause but passes NoButton as the state.
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), QPointF(target->mapToGlobal(at)),
                      Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &release);
}

// Tests as rows: name, status and comment, sorted by the named column's field.
class TestsView : public CKvtListView {
  WINKIT_DECLARE_DYNAMIC(TestsView)
 public:
  TestsView() {
    // Three titles but only two widths and two formats: the third column is left without entries
    // so that the fallback for short lists is exercised too.
    m_columnTitles = {144, 180, 146};
    m_columnWidths = {90, 60};
    m_columnFormats = {0, 1};
    m_nHelpBase = 123;
    m_pCompare = &Compare;
  }
  // The sign of the result gives the order, and direction turns it round. For status 2 against 0,
  // order is 2: direction 1 gives 1 and the first goes after the second, direction -1 gives -1 and
  // it goes before. Both objects must be CMvTest, which is what Fill inserts.
  static int Compare(CKvtListView&, CMvMapObject* a, CMvMapObject* b, int column, int direction) {
    auto* x = dynamic_cast<CMvTest*>(a);
    auto* y = dynamic_cast<CMvTest*>(b);
    int order = 0;
    if (column == 0) order = x->name.compare(y->name);
    if (column == 1) order = x->execStatus - y->execStatus;
    if (column == 2) order = x->comment.CompareNoCase(y->comment.c_str());
    // Only the sign of order counts, so a large status difference and a small one give the same
    // result, and equal fields give 0 in either direction.
    return order == 0 ? 0 : (order > 0 ? direction : -direction);
  }
  // Rows are appended in the order of the vector, whatever sort is in force, so a caller who wants
  // them sorted calls Resort afterwards. Each row carries its test as the object that Compare and
  // the selection get back.
  void Fill(const std::vector<CMvTest*>& tests) {
    DeleteAllRows();
    for (CMvTest* test : tests) {
      const int row = InsertObjectRow(GetListCtrl().ItemCount(), nub::ToUtf8(test->name), test);
      GetListCtrl().SetItemText(row, 1, std::to_string(test->execStatus));
      GetListCtrl().SetItemText(row, 2, nub::ToUtf8(test->comment));
    }
  }
  // The overrides below only record the rows they are called with, so a test can tell an item
  // click from a mere change of selection.
  void OnItemClicked(int row) override { clicked.push_back(row); }
  void OnItemDoubleClicked(int row) override { doubleClicked.push_back(row); }
  bool IsBusy() const override { return busy; }
  // With no compare function the view has nothing to sort by, the case in which header clicks must
  // be ignored.
  void DropCompare() { m_pCompare = nullptr; }
  std::vector<int> clicked;
  std::vector<int> doubleClicked;
  bool busy = false;
};
WINKIT_IMPLEMENT_DYNCREATE(TestsView, CKvtListView)

class KvtListViewTest : public ListTest {
 protected:
  KvtListViewTest() {
    app_->Classes().Add(TestsView::kClass);
    tests_ = &app_->AddDocTemplate(std::make_unique<winkit::DocTemplate>(
        *app_, 134, "\nTests", ListDocument::kClass, CListFrame::kClass, TestsView::kClass));
    // The three rows stand in a different order under each key: as inserted beta, alpha, gamma; by
    // name alpha, beta, gamma; by status alpha, gamma, beta; by comment gamma, beta, alpha. The
    // mixed case matters as well: a case-sensitive sort would put "C third" before "b second".
    for (const auto& [name, status, comment] :
         std::vector<std::tuple<const char16_t*, int, const char16_t*>>{
             {u"beta", 2, u"b second"}, {u"alpha", 0, u"C third"}, {u"gamma", 1, u"A first"}}) {
      CMvTest* test = model_.Test(name);
      test->execStatus = status;
      test->comment = comment;
      rows_.push_back(test);
    }
  }
  // Each call opens another document with a view of its own, so one test can hold two independent
  // views. The frame is sized and shown and the events are pumped before the rows go in, because
  // the mouse tests need real row rectangles.
  TestsView& OpenTests() {
    winkit::Document* document = tests_->OpenDocumentFile(std::nullopt);
    auto* view = dynamic_cast<TestsView*>(document->Views().front());
    auto* frame = dynamic_cast<CListFrame*>(view->GetParentFrame());
    frame->resize(400, 300);
    frame->show();
    Pump();
    view->Fill(rows_);
    return *view;
  }
  // Reads the cells from the top row down, so the result shows the order on screen and not that of
  // rows_.
  static std::vector<std::string> Column(const TestsView& view, int column) {
    std::vector<std::string> out;
    for (int row = 0; row < view.GetListCtrl().ItemCount(); ++row)
      out.push_back(view.GetListCtrl().ItemText(row, column));
    return out;
  }
  static std::vector<std::string> Headings(const TestsView& view) {
    std::vector<std::string> out;
    for (int c = 0; c < view.GetListCtrl().ColumnCount(); ++c)
      out.push_back(view.GetListCtrl().ColumnText(c));
    return out;
  }

  mrv::test::CoverageModel model_;
  std::vector<CMvTest*> rows_;
  winkit::DocTemplate* tests_ = nullptr;
};

TEST_F(KvtListViewTest, ColumnsComeFromStringNumbersWithTheirWidthsAndFormats) {
  TestsView& view = OpenTests();
  const winkit::ReportList& list = view.GetListCtrl();
  EXPECT_EQ(Headings(view), (std::vector<std::string>{"Test", "Status", "Comment"}));
  EXPECT_EQ(list.ColumnFormat(1), winkit::ReportList::kRight);
  EXPECT_EQ(list.ColumnFormat(2), winkit::ReportList::kLeft);  // no entry: the default
  EXPECT_EQ(view.GetColumnCount(), 3);
  EXPECT_EQ(view.GetSortColumn(), 0);
  // The hit test answers with the view's help base raised by 0x20000, here 131195.
  EXPECT_EQ(view.HelpHitTest(), 123 + 0x20000);
}

TEST_F(KvtListViewTest, HeaderClicksSortWithMarkers) {
  TestsView& view = OpenTests();
  // One header click with the whole state expected after it. The steps build on each other, so
  // moving or dropping one changes what the later ones must expect.
  struct Step {
    int column;
    std::vector<std::string> headings;
    std::vector<std::string> names;
  };
  const std::vector<Step> steps = {
      // Comment without regard to case.
      {2, {"Test", "Status", "Comment  =>"}, {"gamma", "beta", "alpha"}},
      {2, {"Test", "Status", "Comment  <="}, {"alpha", "beta", "gamma"}},
      // Another column drops the first one's marker.
      {1, {"Test", "Status  =>", "Comment"}, {"alpha", "gamma", "beta"}},
      {0, {"Test  =>", "Status", "Comment"}, {"alpha", "beta", "gamma"}},
      {0, {"Test  <=", "Status", "Comment"}, {"gamma", "beta", "alpha"}},
      // The stored direction is kept when the column comes back.
      {2, {"Test", "Status", "Comment  <="}, {"alpha", "beta", "gamma"}},
  };
  for (const Step& step : steps) {
    // A click on the current sort column turns its direction; a click on another column sorts by
    // that one's stored direction. Column 2 goes 1, -1, is left for columns 1 and 0, and comes
    // back still at -1.
    view.OnHeaderClick(step.column);
    EXPECT_EQ(Headings(view), step.headings) << step.column;
    EXPECT_EQ(Column(view, 0), step.names) << step.column;
  }
  // Directions are kept per column: columns 0 and 2 were turned once and stand at -1, while column
  // 1 was clicked a single time and keeps 1.
  EXPECT_EQ(view.GetSortDirection(0), -1);
  EXPECT_EQ(view.GetSortDirection(1), 1);
  EXPECT_EQ(view.GetSortDirection(2), -1);
}

TEST_F(KvtListViewTest, ResortKeepsTheDirectionAndAViewWithoutCompareIgnoresClicks) {
  TestsView& view = OpenTests();
  view.OnHeaderClick(1);
  view.OnHeaderClick(1);  // descending by status
  // Filling again puts the rows back in insertion order, so the order checked below can only come
  // from Resort. Had it turned the direction as a click does, alpha would be first.
  view.Fill(rows_);
  view.Resort();
  EXPECT_EQ(Column(view, 0), (std::vector<std::string>{"beta", "gamma", "alpha"}));
  EXPECT_EQ(Headings(view)[1], "Status  <=");

  // A second document, whose view starts with unmarked headings whatever was clicked in the first.
  TestsView& plain = OpenTests();
  plain.DropCompare();
  plain.OnHeaderClick(0);
  EXPECT_EQ(Headings(plain), (std::vector<std::string>{"Test", "Status", "Comment"}));
  // The insertion order, which is neither ascending nor descending by name, so any sort would
  // show.
  EXPECT_EQ(Column(plain, 0), (std::vector<std::string>{"beta", "alpha", "gamma"}));
  EXPECT_EQ(plain.GetSortColumn(), 0);
}

TEST_F(KvtListViewTest, SelectionIsCollectedAsObjectsAndCopiedAsTabSeparatedLines) {
  TestsView& view = OpenTests();
  winkit::ReportList& list = view.GetListCtrl();
  list.SetItemState(0, winkit::ReportList::kSelected, winkit::ReportList::kSelected);
  list.SetItemState(2, winkit::ReportList::kSelected, winkit::ReportList::kSelected);
  // The getters return what the last collection found, so it has to run after the states are set
  // and before they are read.
  view.CollectSelection();
  EXPECT_EQ(view.GetSelectedRows(), (std::vector<int>{0, 2}));
  EXPECT_EQ(view.GetSelectedObjects(), (std::vector<CMvMapObject*>{rows_[0], rows_[2]}));
  std::string text;
  view.CopySelectedRows(text);
  // Cells are joined by tabs and each row ends with a carriage return and line feed, the last one
  // included. The unselected row 1 leaves no gap.
  EXPECT_EQ(text, "beta\t2\tb second\r\ngamma\t1\tA first\r\n");
}

TEST_F(KvtListViewTest, ClicksAndKeysCollectTheSelectionUnlessBusy) {
  TestsView& view = OpenTests();
  winkit::ReportList& list = view.GetListCtrl();
  // Ten pixels in and three down from the row's corner falls on the text of the first column.
  const QPoint onLabel = list.RowRect(1).topLeft() + QPoint(10, 3);
  Mouse(list.viewport(), QEvent::MouseButtonPress, onLabel);
  EXPECT_EQ(view.GetSelectedObjects(), (std::vector<CMvMapObject*>{rows_[1]}));
  EXPECT_EQ(view.clicked, (std::vector<int>{1}));
  // A click right of the label is no item click, but the selection follows.
  const QPoint offLabel = list.RowRect(2).topLeft() + QPoint(120, 3);
  Mouse(list.viewport(), QEvent::MouseButtonPress, offLabel);
  EXPECT_EQ(view.clicked, (std::vector<int>{1}));
  EXPECT_EQ(view.GetSelectedObjects(), (std::vector<CMvMapObject*>{rows_[2]}));

  // Sent without a preceding press, so the double click is recorded on its own.
  Mouse(list.viewport(), QEvent::MouseButtonDblClick, onLabel);
  EXPECT_EQ(view.doubleClicked, (std::vector<int>{1}));

  // While the view is busy a press neither collects the selection nor reports a click, so both
  // lists must still hold what the earlier clicks left: row 2 and row 1.
  view.busy = true;
  Mouse(list.viewport(), QEvent::MouseButtonPress, list.RowRect(0).topLeft() + QPoint(10, 3));
  EXPECT_EQ(view.GetSelectedObjects(), (std::vector<CMvMapObject*>{rows_[2]}));
  EXPECT_EQ(view.clicked, (std::vector<int>{1}));
}

TEST_F(KvtListViewTest, UpdateWithSelectionToggles) {
  TestsView& view = OpenTests();
  EXPECT_FALSE(view.GetUpdateWithSelection());
  winkit::Command toggle(CKvtListView::kCmdUpdateWithSelection);
  // The command goes through the view's routing instead of a direct call, which also proves that
  // the view handles it. The second toggle uses a fresh command object.
  ASSERT_TRUE(view.RouteCommand(toggle));
  EXPECT_TRUE(view.GetUpdateWithSelection());
  EXPECT_EQ(winkit::QueryCommandState(view, CKvtListView::kCmdUpdateWithSelection).check, 1);
  winkit::Command again(CKvtListView::kCmdUpdateWithSelection);
  view.RouteCommand(again);
  EXPECT_EQ(winkit::QueryCommandState(view, CKvtListView::kCmdUpdateWithSelection).check, 0);
}

// ---- messages pane

TEST_F(KvtListViewTest, MessagesAreListedWithTheirKinds) {
  CMessagesBar bar(*main_, 32829, "Messages");
  // The first three fields go into AddMessage; line and listed are what must come out. The kind
  // passed in and the kind the list box shows are kept apart because a text's beginning can change
  // the latter.
  struct Case {
    unsigned number;
    int16_t kind;
    const char16_t* text;
    std::string line;
    int16_t listed;
  };
  // A plain text starting with "WARNING:" or "ERROR:" is listed as that kind without change, while
  // a warning or error kind puts its own prefix before the text. Prefixes are compared letter by
  // letter. Line feeds are dropped: "one\ntwo\n" becomes "onetwo".
  const std::vector<Case> cases = {
      {0, mvshell::kMessageText, u"WARNING: no trace", "WARNING: no trace",
       mvshell::kMessageWarning},
      {0, mvshell::kMessageText, u"ERROR: bad file", "ERROR: bad file", mvshell::kMessageError},
      {0, mvshell::kMessageError, u"broken", "ERROR :broken", mvshell::kMessageError},
      {0, mvshell::kMessageWarning, u"odd", "WARNINIG :odd", mvshell::kMessageWarning},
      {0, mvshell::kMessageText, u"one\ntwo\n", "onetwo", mvshell::kMessageText},
      // Only the text argument decides the kind: string 61446 itself begins with "ERROR".
      {61446, mvshell::kMessageById, u"", "ERROR :", mvshell::kMessageById},
  };
  for (const Case& c : cases) bar.AddMessage(c.number, c.kind, c.text);
  // Stops the test on a wrong count, since the loop below indexes the lines by case.
  ASSERT_EQ(bar.Lines().size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(bar.Lines()[i], cases[i].line) << i;
    EXPECT_EQ(bar.ListBox().LineKind(static_cast<int>(i)), cases[i].listed) << i;
    EXPECT_EQ(bar.Kinds()[i], cases[i].kind) << i;  // stored as given
  }
  EXPECT_EQ(bar.Codes().back(), 61446U);
  bar.AddMessageId(61447);
  bar.AddMessageText(u"ERROR: last");
  EXPECT_EQ(bar.Lines().back(), "ERROR: last");
  EXPECT_EQ(bar.ListBox().LineKind(7), mvshell::kMessageError);
  EXPECT_EQ(bar.Kinds()[6], mvshell::kMessageById);
  EXPECT_EQ(bar.Kinds()[7], mvshell::kMessageText);
  bar.Clear();
  EXPECT_TRUE(bar.Lines().empty());
  // Codes, kinds and texts run parallel to the lines, so clearing must empty them together or
  // later indexes would no longer match.
  EXPECT_TRUE(bar.Codes().empty() && bar.Kinds().empty() && bar.Texts().empty());
}

TEST_F(KvtListViewTest, TheNewestMessageIsTheTopLine) {
  CMessagesBar bar(*main_, 32829, "Messages");
  bar.resize(300, 120);
  bar.show();
  // Forty lines are far more than a pane 120 pixels high can show, so the list has to scroll.
  for (int i = 0; i < 40; ++i) bar.AddMessageText(nub::FromUtf8("line " + std::to_string(i)));
  Pump();
  winkit::ListBox& list = bar.ListBox().List();
  const QListWidgetItem* top = list.itemAt(QPoint(2, 2));
  ASSERT_NE(top, nullptr);
  // As far as the list can scroll: the last line is on top, or the list is at its end.
  EXPECT_TRUE(top->text() == "line 39" ||
              list.verticalScrollBar()->value() == list.verticalScrollBar()->maximum());
  // Without this the check above could pass on a list that never scrolled, where value and maximum
  // are both 0.
  EXPECT_GT(list.verticalScrollBar()->value(), 0);
}

}  // namespace
}  // namespace cover_list_test
