// The category list on a criterion of two categories: marks and messages of the row check and
// the problem report, the choices of the drop-down lists, renaming, the Insert and Delete keys,
// read-only mode, the fixed columns, and every change written as one undoable command.
#include "mvqmodel/reflistctrl.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <memory>
#include <string>
#include <vector>

#include "editor_env.h"
#include "mvdata/category.h"
#include "mvdata/qualitymodel.h"
#include "mvdata/qualityobject.h"
#include "mvqmodel/refeditor.h"
#include "nubbase/format.h"

namespace mvqmodel_test {
namespace {

constexpr int kMarker = 77;

// A criterion with A 11-20 above B 0-10 (weights 3 and 1) in a list of four columns.
class CategoryList : public EditorTest {
 protected:
  CategoryList() {
    HelpOwnerInfo().image = kMarker;
    quality_.model->LinkCriteria(criterion);
    criterion->LinkCriteriaCategory(new CMvCriteriaCategory(u"A", 11, 20, 3));
    criterion->LinkCriteriaCategory(new CMvCriteriaCategory(u"B", 0, 10, 1));
    report.resize(300, 200);
    list.Attach(report);
    list.SetKind(kRefCriteriaList);
    for (const char* heading : {"Name", "Min", "Max"}) list.AddColumn(heading, 60);
    list.AddColumn("Weight", -1);
    list.Fill(criterion);
    TakeOutput();
  }
  ~CategoryList() override { HelpOwnerInfo().image = -1; }

  // The rows as "name low high weight marker|".
  std::string Rows() const {
    std::string text;
    for (int i = 0; i < report.ItemCount(); ++i) {
      for (int c = 0; c < 4; ++c) text += report.ItemText(i, c) + " ";
      text += std::to_string(list.markers.at(static_cast<size_t>(i))) + "|";
    }
    return text;
  }
  // The object's categories as "name low high weight|".
  std::string Stored() const {
    std::string text;
    for (MvPosition p = criterion->GetFirstCriteriaCategoryPosition(); p;) {
      const CMvCriteriaCategory* c = criterion->GetNextCriteriaCategory(p);
      text += nub::ToUtf8(c->name) + " " + std::to_string(c->lower) + " " +
              std::to_string(c->upper) + " " + std::to_string(c->score) + "|";
    }
    return text;
  }
  void Press(int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(&report, &press);
  }
  void SelectRow(int row) {
    report.clearSelection();
    report.SetItemState(row, winkit::ReportList::kSelected | winkit::ReportList::kFocused,
                        winkit::ReportList::kSelected | winkit::ReportList::kFocused);
  }

  CMvCriteria* criterion = new CMvFunctionCriteria(u"READ", u"", 0);
  winkit::ReportList report;
  CRefListCtrl list;
};

TEST_F(CategoryList, ChainedRowsHaveNoMarkAndNoMessage) {
  EXPECT_EQ(Rows(), "A 11 20 3 0|B 0 10 1 0|");
  EXPECT_NE(report.ItemImage(0), kMarker);
  list.ReportCategoryProblems();
  EXPECT_TRUE(TakeOutput().empty());
  EXPECT_EQ(list.highestHigh, "20");
  EXPECT_EQ(list.lowestLow, "0");
}

TEST_F(CategoryList, ChangedBoundsAreMarkedReportedAndStoredAsOneUndoStep) {
  const struct {
    int row, column;
    const char* text;
    const char* rows;
    std::vector<std::string> messages;
  } cases[] = {
      {0, 1, "12", "A 12 20 3 1|B 0 10 1 0|", {"Warning: Gap detected between B and  A!"}},
      {0, 1, "10", "A 10 20 3 1|B 0 10 1 0|", {"Error: Min From A = Max from  B!"}},
      {0, 2, "5", "A 11 5 3 1|B 0 10 1 0|", {"Error:Min from A > Max from  A!"}},
      // The last row's own bounds are never compared.
      {1, 2, "-3", "A 11 20 3 1|B 0 -3 1 0|", {"Warning: Gap detected between B and  A!"}},
      {0, 3, "9", "A 11 20 9 0|B 0 10 1 0|", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    list.EndLabelEdit(c.row, c.column, std::string(c.text));
    EXPECT_EQ(Rows(), c.rows);
    EXPECT_EQ(report.ItemImage(0) == kMarker, list.markers[0] == 1);
    EXPECT_EQ(TakeOutput(), c.messages);
    std::string stored;
    for (int i = 0; i < report.ItemCount(); ++i)
      stored += report.ItemText(i, 0) + " " + report.ItemText(i, 1) + " " + report.ItemText(i, 2) +
                " " + report.ItemText(i, 3) + "|";
    EXPECT_EQ(Stored(), stored);
    ASSERT_EQ(bench_.Undo(), 0);
    EXPECT_EQ(Stored(), "A 11 20 3|B 0 10 1|");
    list.Fill(criterion);
    EXPECT_EQ(Rows(), "A 11 20 3 0|B 0 10 1 0|");
  }
}

TEST_F(CategoryList, DropDownChoicesStopAtTheUpperBound) {
  list.upperBound = 13;
  const struct {
    int row, column;
    std::vector<int> choices;
    int selected;
  } cases[] = {
      {0, 1, {10, 11, 12, 13}, 1},  // from the high below
      {0, 2, {11, 12, 13}, 0},      // from the low; 20 is beyond the bound
      {1, 1, {0}, 0},               // the last low: from the lowest low to the current low
      {1, 2, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, 10},
      {0, 3, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 3},
      {0, 0, {}, 0},
  };
  for (const auto& c : cases) {
    int selected = -1;
    EXPECT_EQ(list.Choices(c.row, c.column, &selected), c.choices) << c.row << "," << c.column;
    if (!c.choices.empty()) {
      EXPECT_EQ(selected, c.selected) << c.row << "," << c.column;
    }
  }
  // A low of 5 under a bound of 7 offers 5, 6 and 7 for the high.
  list.upperBound = 7;
  report.SetItemText(0, 1, "5");
  EXPECT_EQ(list.Choices(0, 2, nullptr), (std::vector<int>{5, 6, 7}));
}

TEST_F(CategoryList, AClickOnANumberCellShowsItsDropDownWhichWritesTheChoice) {
  list.upperBound = 30;
  report.show();
  const QRect row = report.RowRect(0);
  const int x = report.header()->sectionViewportPosition(2) + 5;
  list.OnLeftButtonDown({x, row.center().y()});
  CInPlaceList* drop = list.InPlaceList();
  ASSERT_NE(drop, nullptr);
  EXPECT_EQ(drop->count(), 20);  // 11 to 30
  EXPECT_EQ(drop->currentText().toStdString(), "20");
  drop->setCurrentIndex(drop->findText("25"));
  drop->Finish();
  EXPECT_EQ(list.InPlaceList(), nullptr);
  EXPECT_EQ(Stored(), "A 11 25 3|B 0 10 1|");

  // Escape: nothing chosen, the list is still written as it stands.
  list.OnLeftButtonDown({x, row.center().y()});
  drop = list.InPlaceList();
  ASSERT_NE(drop, nullptr);
  drop->setCurrentIndex(0);
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(drop, &escape);
  EXPECT_EQ(Stored(), "A 11 25 3|B 0 10 1|");
  EXPECT_EQ(report.ItemText(0, 2), "25");

  // Read-only: no drop-down.
  list.SetReadOnly(true);
  list.OnLeftButtonDown({x, row.center().y()});
  EXPECT_EQ(list.InPlaceList(), nullptr);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(CategoryList, RenamingRefusesEmptyAndDuplicateNamesInAnyCase) {
  const struct {
    const char* name;
    const char* row1;
    bool refused;
  } cases[] = {
      {"a", "B", true},
      {"", "B", true},
      {"b", "b", false},  // its own name in other letters
      {"Low", "Low", false},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(list.BeginLabelEdit(1));
    list.EndLabelEdit(1, 0, std::string(c.name));
    EXPECT_EQ(report.ItemText(1, 0), c.row1) << c.name;
    const std::vector<std::string> expected =
        c.refused ? std::vector<std::string>{"Error: Duplicate or empty name found!"}
                  : std::vector<std::string>{};
    EXPECT_EQ(TakeOutput(), expected) << c.name;
    report.SetItemText(1, 0, "B");
    list.CommitCategories();
  }
  EXPECT_EQ(Stored(), "A 11 20 3|B 0 10 1|");
  list.SetReadOnly(true);
  EXPECT_FALSE(list.BeginLabelEdit(1));
}

TEST_F(CategoryList, InsertAddsNumberedRowsWhereThereIsRoomAndRefusesOtherwise) {
  // The first row selected: a row above it at the loaded highest high, an overlap.
  SelectRow(0);
  Press(Qt::Key_Insert);
  EXPECT_EQ(Rows(), "Category_1 20 20 0 1|A 11 20 3 0|B 0 10 1 0|");
  EXPECT_EQ(TakeOutput(), std::vector<std::string>{"Error: Min From Category_1 = Max from  A!"});
  EXPECT_EQ(report.SelectedRows(), std::vector<int>{0});
  EXPECT_EQ(Stored(), "Category_1 20 20 0|A 11 20 3|B 0 10 1|");

  // No integer free between 10 and 11.
  SelectRow(2);
  Press(Qt::Key_Insert);
  EXPECT_EQ(TakeOutput(), std::vector<std::string>{"Warning:Cannot insert a Category before B !"});
  EXPECT_EQ(report.ItemCount(), 3);

  // Room between 5 and 11: a row at high + 1 above B, named with a blank.
  report.SetItemText(2, 2, "5");
  SelectRow(2);
  Press(Qt::Key_Insert);
  EXPECT_EQ(report.ItemText(2, 0), "Category_2 ");
  EXPECT_EQ(report.ItemText(2, 1) + "-" + report.ItemText(2, 2), "6-6");
  EXPECT_EQ(report.SelectedRows(), std::vector<int>{2});
  TakeOutput();

  // Every insertion is one undo step.
  ASSERT_EQ(bench_.Undo(), 0);
  EXPECT_EQ(Stored(), "Category_1 20 20 0|A 11 20 3|B 0 10 1|");
  ASSERT_EQ(bench_.Undo(), 0);
  EXPECT_EQ(Stored(), "A 11 20 3|B 0 10 1|");
}

TEST_F(CategoryList, DeleteRemovesTheSelectedRowAndEmptyListsGetTheLoadedBounds) {
  SelectRow(0);
  Press(Qt::Key_Delete);
  EXPECT_EQ(Rows(), "B 0 10 1 0|");
  EXPECT_EQ(report.SelectedRows(), std::vector<int>{0});
  // One row and none selected: nothing happens.
  report.SetItemState(0, 0, winkit::ReportList::kSelected | winkit::ReportList::kFocused);
  Press(Qt::Key_Delete);
  EXPECT_EQ(report.ItemCount(), 1);
  SelectRow(0);
  Press(Qt::Key_Delete);
  EXPECT_EQ(Stored(), "");
  Press(Qt::Key_Insert);
  EXPECT_EQ(Rows(), "Category_1 0 20 0 0|");
  EXPECT_EQ(Stored(), "Category_1 0 20 0|");
  // A newly shown object without categories keeps the highest high and empties the lowest low.
  auto* other = new CMvFunctionCriteria(u"OTHER", u"", 0);
  quality_.model->LinkCriteria(other);
  list.Fill(other);
  EXPECT_EQ(list.highestHigh, "20");
  EXPECT_EQ(list.lowestLow, "");
}

TEST_F(CategoryList, ReadOnlyListsTakeNoKeysAndTurnGrey) {
  const QColor normal = report.palette().color(QPalette::Base);
  list.SetReadOnly(true);
  EXPECT_NE(report.palette().color(QPalette::Base), normal);
  SelectRow(0);
  EXPECT_TRUE(report.SelectedRows().empty());
  Press(Qt::Key_Insert);
  Press(Qt::Key_Delete);
  EXPECT_EQ(report.ItemCount(), 2);
  EXPECT_EQ(Stored(), "A 11 20 3|B 0 10 1|");
  list.SetReadOnly(false);
  EXPECT_EQ(report.palette().color(QPalette::Base), normal);
}

TEST_F(CategoryList, ColumnsCannotBeResizedAndTheBoundWithoutProjectIsTheListLimit) {
  for (int c = 0; c < 4; ++c)
    EXPECT_EQ(report.header()->sectionResizeMode(c), QHeaderView::Fixed) << c;
  EXPECT_EQ(report.columnWidth(3), 60);
  // The quality-model file here belongs to no project.
  EXPECT_EQ(list.ComputeUpperBound(), ListLimit());
}

}  // namespace
}  // namespace mvqmodel_test
