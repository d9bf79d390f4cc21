/*
 * Tests the list of a function's DDPs and the table of a decision's MC/DC vectors. The decision
 * view runs in a document and frame with a fake host: tests set the host's selection before
 * opening it or send messages to the document, then read the list back as strings. The MC/DC view
 * is made alone and is driven by messages of kind 14 given straight to it. Both fixtures turn
 * state images and row flags into the words "tested" and "red", so that one comparison covers text
 * and marking.
 */
#include "cover/decision_view.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPixmap>

#include <string>
#include <vector>

#include "answering_api.h"
#include "coverage_fixture.h"
#include "mvdata/statement.h"
#include "mvdata/statementexec.h"
#include "mvdata/test.h"
#include "views_fixture.h"

namespace {

// Notes the DDP shown.
struct DdpSink : CKvtReceiver {
  int ReceiveKvtMsg(int kind, CKvtMsg& message) override {
    if (const auto* ddp = dynamic_cast<const CDdpShowMsg*>(&message); ddp && kind == 11)
      shown.push_back(std::to_string(ddp->line) + "/" + ddp->number);
    return 0;
  }
  std::vector<std::string> shown;
};

class DecisionViewTest : public cover_views_test::ViewsTest {
 protected:
  // Two ifs: DDPs 1 and 2 on lines 3 and 5, DDPs 3 and 4 on lines 5 and 7; DDP 1 run twice.
  DecisionViewTest() {
    f_ = Function(u"f", 1);
    // The position of a row here is the statement index the edges below refer to, counted from 0.
    const struct {
      const char16_t* code;
      int kind;
      bool control;
      int line;
      const char16_t* text;
    } rows[] = {{u":SI", 304, true, 3, u"if (x > 0) then"},
                {u"", 301, false, 4, u"y = 1;"},
                {u":FISI", 306, false, 5, u"end if"},
                {u":SI", 304, true, 5, u"if (z) then"},
                {u"", 301, false, 6, u"w = 1;"},
                {u":FISI", 306, false, 7, u"end if"}};
    for (const auto& r : rows)
      f_->LinkStatement(r.control
                            ? new CMvStmtCtrl(r.code, r.line, -1, -1, r.kind, r.line, r.text)
                            : new CMvStatement(r.code, r.line, -1, -1, r.kind, r.line, r.text));
    // Each edge names source statement, DDP number and target statement. The sources 0 and 3 must
    // be control rows, because the cast below is not checked.
    const struct { int from, number, to; } edges[] = {{0, 1, 1}, {0, 2, 2}, {3, 3, 4}, {3, 4, 5}};
    for (const auto& e : edges) {
      auto* b = new CMvBranch(e.number);
      b->LinkSrc(static_cast<CMvStmtCtrl*>(f_->GetStatementAt(e.from)));
      b->LinkDestination(f_->GetStatementAt(e.to));
    }
    auto* dyn = new CMvDynamicFile;
    project_.LinkDynamicFile(dyn);
    test_ = new CMvTest(u"t");
    dyn->LinkTest(test_);
    // Positions count from 0 while DDP numbers count from 1, so position 0 with a count of 2 is
    // DDP 1 run twice.
    f_->GetStatementExec(test_)->AddDdpValueInPosition(0, 2);
  }
  // One test gives the project an API object that lives in its own body and is gone by now, so the
  // pointer is dropped before the base fixture is torn down.
  ~DecisionViewTest() override { project_.UnsetApiBase(); }

  CDecisionView& Open() {
    return ViewsTest::Open<CDecisionView>(kDecisionTemplate, kDecisionShowMarker);
  }
  // Per row: number, line, the DDP text, "tested" or "red".
  static std::vector<std::string> Rows(const CDecisionView& view) {
    // Builds entries such as "2@5 Else end if red" from columns 2, 1 and 3. The state image index
    // is stored from bit 12 upwards, hence the mask and shift before comparing it with
    // kStateTested.
    std::vector<std::string> out;
    const winkit::ReportList& list = view.GetListCtrl();
    for (int row = 0; row < list.ItemCount(); ++row) {
      const uint32_t state = list.ItemState(row, 0xFFFFFFFF);
      const bool tested = ((state & winkit::ReportList::kStateImageMask) >> 12) == kStateTested;
      const bool red = (state & kListRowFlagged) != 0;
      out.push_back(list.ItemText(row, 2) + "@" + list.ItemText(row, 1) + " " +
                    list.ItemText(row, 3) + (tested ? " tested" : "") + (red ? " red" : ""));
    }
    return out;
  }
  // The DDP numbers alone, enough to check the order of the rows.
  static std::vector<std::string> Numbers(const CDecisionView& view) {
    std::vector<std::string> out;
    for (int row = 0; row < view.GetListCtrl().ItemCount(); ++row)
      out.push_back(view.GetListCtrl().ItemText(row, 2));
    return out;
  }
  static std::vector<std::string> Headers(const CDecisionView& view) {
    std::vector<std::string> out;
    for (int c = 0; c < view.GetListCtrl().ColumnCount(); ++c)
      out.push_back(view.GetColumnHeading(c));
    return out;
  }

  CMvFunction* f_ = nullptr;
  CMvTest* test_ = nullptr;
};

TEST_F(DecisionViewTest, ListsTheDdpsOfTheSelectedFunction) {
  // Set before opening, as the view fills itself from the host's selection when it opens.
  host_->selection = {f_};
  CDecisionView& view = Open();
  EXPECT_EQ(Headers(view), (std::vector<std::string>{"Tested", "Line  =>", "# of DDP", "DDP"}));
  EXPECT_EQ(Rows(view),
            (std::vector<std::string>{"1@3 If if (x > 0) then tested", "2@5 Else end if red",
                                      "3@5 If if (z) then red", "4@7 Else end if red"}));
  EXPECT_EQ(view.GetDocument()->GetTitle(), "DDP Coverage [f]");
  EXPECT_EQ(host_->decisionView, &view);
  // The view must not be touched after this call; only what the host noted is checked.
  view.GetDocument()->OnCloseDocument();
  EXPECT_EQ(host_->decisionClosed, 1);
  EXPECT_EQ(host_->decisionView, nullptr);
}

// The state images as a user tells them apart: a tick on the tested row, an empty box on the
// others.
TEST_F(DecisionViewTest, TestedRowsShowATickAndTheOthersAnEmptyBox) {
  host_->selection = {f_};
  CDecisionView& view = Open();
  winkit::ReportList& list = view.GetListCtrl();
  // Gives the list room for its rows, since only what lies in the viewport can be grabbed.
  list.resize(400, 200);
  const QImage image = list.viewport()->grab().toImage();
  // The pixels of the row's state image that are green (the tick) or grey (the box's frame).
  auto count = [&](int row, QColor colour) {
    const QRect r = list.RowRect(row);
    int n = 0;
    // Looks at a square of 16 pixels at the row's left edge, cut off at the row's bottom so the
    // next row is not counted.
    for (int y = r.top(); y < r.top() + 16 && y <= r.bottom(); ++y)
      for (int x = r.left(); x < r.left() + 16; ++x)
        if (image.pixelColor(x, y) == colour) ++n;
    return n;
  };
  const QColor tick(0, 160, 0);
  const QColor frame(128, 128, 128);
  // Lower bounds instead of exact counts leave the shape of the images free. Only pixels of
  // exactly the given colour count, so blended edges do not add to the numbers.
  EXPECT_GT(count(0, tick), 5);
  EXPECT_GT(count(0, frame), 20);
  // The frame must be there on every row, but a single green pixel on an untested one fails.
  for (int row = 1; row < list.ItemCount(); ++row) {
    EXPECT_EQ(count(row, tick), 0) << row;
    EXPECT_GT(count(row, frame), 20) << row;
  }
}

TEST_F(DecisionViewTest, NewWindowAndSavingAreDisabledInBothLists) {
  CDecisionView& view = Open();
  // Has neither document nor host here, so it must answer the commands by itself.
  CMcdcView mcdc;
  for (winkit::CommandTarget* target : std::vector<winkit::CommandTarget*>{&view, &mcdc})
    for (uint32_t id : {57648u, 57603u, 57604u}) {
      winkit::CmdUI ui(id);
      // Checked apart from the disabling: a command that no one takes would fail here.
      EXPECT_TRUE(target->RouteUpdate(ui)) << id;
      EXPECT_FALSE(ui.State().enabled) << id;
    }
}

TEST_F(DecisionViewTest, AdaTakesTheControlKindsAndCleanedConditions) {
  mrv::test::AnsweringApi api("ada");
  // Set before the view opens, so the rows are built for this language. "If if (x > 0) then"
  // shortens to "If (x > 0)", while the tested mark stays.
  project_.SetApiBase(&api);
  host_->selection = {f_};
  CDecisionView& view = Open();
  EXPECT_EQ(Rows(view).front(), "1@3 If (x > 0) tested");
}

TEST_F(DecisionViewTest, AFunctionWithoutDdpsIsAnEmptyListTitledWithItsName) {
  // Opened without a selection, the document has a title with empty brackets.
  CDecisionView& view = Open();
  EXPECT_EQ(view.GetDocument()->GetTitle(), "DDP Coverage []");
  view.ShowFunction(Function(u"empty", 9), false);
  EXPECT_EQ(view.GetListCtrl().ItemCount(), 0);
  EXPECT_EQ(view.GetDocument()->GetTitle(), "DDP Coverage [empty]");
}

TEST_F(DecisionViewTest, HeaderClicksSortByLineOrNumber) {
  host_->selection = {f_};
  CDecisionView& view = Open();
  struct Step {
    int column;
    std::vector<std::string> headers;
    std::vector<std::string> numbers;
  };
  // All steps run on one view, each starting where the last ended. The list opens with Line
  // ascending, so the first click turns it round. A click on the sorted column flips its
  // direction; a click on the other one only switches to it, with the direction that column had.
  const Step steps[] = {
      // Equal lines (DDPs 2 and 3) follow the direction of the lines.
      {1, {"Tested", "Line  <=", "# of DDP", "DDP"}, {"4", "3", "2", "1"}},
      {1, {"Tested", "Line  =>", "# of DDP", "DDP"}, {"1", "2", "3", "4"}},
      {1, {"Tested", "Line  <=", "# of DDP", "DDP"}, {"4", "3", "2", "1"}},
      {2, {"Tested", "Line", "# of DDP  =>", "DDP"}, {"1", "2", "3", "4"}},
      {2, {"Tested", "Line", "# of DDP  <=", "DDP"}, {"4", "3", "2", "1"}},
      // Back to Line: its own direction is kept.
      {1, {"Tested", "Line  <=", "# of DDP", "DDP"}, {"4", "3", "2", "1"}},
      // Tested and DDP do nothing.
      {0, {"Tested", "Line  <=", "# of DDP", "DDP"}, {"4", "3", "2", "1"}},
      {3, {"Tested", "Line  <=", "# of DDP", "DDP"}, {"4", "3", "2", "1"}},
  };
  for (const Step& s : steps) {
    view.OnHeaderClick(s.column);
    EXPECT_EQ(Headers(view), s.headers) << s.column;
    EXPECT_EQ(Numbers(view), s.numbers) << s.column;
  }
}

TEST_F(DecisionViewTest, AChosenRowShowsItsDdpInTheSource) {
  DdpSink sink;
  host_->sourceView = &sink;
  host_->selection = {f_};
  CDecisionView& view = Open();
  view.OnHeaderClick(1);  // 4, 3, 2, 1
  // Row 1 of the reversed list holds DDP 3, so a view that took the row for the number would be
  // caught.
  view.SelectItem(1);
  EXPECT_EQ(sink.shown, (std::vector<std::string>{"5/3"}));
  EXPECT_EQ(view.GetLastSelected(), 1);
  ASSERT_FALSE(host_->sent.empty());
  // The choice is also sent out through the host, with the function as the message's object.
  EXPECT_EQ(host_->sent.back().kind, 11);
  EXPECT_EQ(host_->sent.back().objects, (std::vector<CMvMapObject*>{f_}));
  // The sink is a local and dies before the fixture does, so the host must let go of it.
  host_->sourceView = nullptr;
}

TEST_F(DecisionViewTest, FollowsSelectionsAndRefreshes) {
  CDecisionView& view = Open();
  auto& document = *dynamic_cast<CDecisionDocument*>(view.GetDocument());
  CKvtMsg module(kBroadcastSelection);
  // The project is not a function, so this selection leaves the list empty.
  module.objects = {&project_};
  document.ReceiveKvtMsg(kBroadcastSelection, module);
  EXPECT_EQ(view.GetListCtrl().ItemCount(), 0);
  CKvtMsg select(kBroadcastSelection);
  select.objects = {f_};
  document.ReceiveKvtMsg(kBroadcastSelection, select);
  EXPECT_EQ(view.GetListCtrl().ItemCount(), 4);
  // A new run: kind 7 reads the counts again.
  f_->GetStatementExec(test_)->AddDdpValueInPosition(3, 1);
  CKvtMsg refresh(kBroadcastRefresh);
  document.ReceiveKvtMsg(kBroadcastRefresh, refresh);
  // Position 3 is DDP 4, red until now; its first run makes it tested after the refresh.
  EXPECT_EQ(Rows(view).back(), "4@7 Else end if tested");
}

// ---- the MC/DC view

class McdcViewTest : public cover_views_test::ViewsTest {
 protected:
  // Entry 0 is the header line, so list row 0 is entry 1. Column 0 is left out of the rows and
  // appears as the word "tested" at the end instead.
  static std::vector<std::string> Table(const CMcdcView& view) {
    std::vector<std::string> out;
    const winkit::ReportList& list = view.GetListCtrl();
    std::string header;
    for (int c = 0; c < list.ColumnCount(); ++c) header += list.ColumnText(c) + "|";
    out.push_back(header);
    for (int row = 0; row < list.ItemCount(); ++row) {
      std::string line;
      for (int c = 1; c < list.ColumnCount(); ++c) line += list.ItemText(row, c) + "|";
      const uint32_t state = list.ItemState(row, 0xFFFFFFFF);
      line +=
          ((state & winkit::ReportList::kStateImageMask) >> 12) == kStateTested ? " tested" : "";
      line += (state & kListRowFlagged) ? " red" : "";
      out.push_back(line);
    }
    return out;
  }
  // No frame creates this view, so the initial update that a frame would bring is called by hand.
  CMcdcView& Make() {
    view_ = std::make_unique<CMcdcView>();
    view_->OnInitialUpdate();
    return *view_;
  }
  std::unique_ptr<CMcdcView> view_;
  mrv::test::CoverageModel model_;
};

TEST_F(McdcViewTest, ShowsTheKeptVectorsOfTheDecision) {
  CMcdcView& view = Make();
  // The first list holds the vectors with a true result, the second those with a false one. In the
  // order 11, 1-, 0-, 10 the indexes 0, 2 and 3 are kept, so 1- has no row, and 10 reads T, F with
  // the result F.
  CMvDecision* d = model_.Decision({u"11", u"1-"}, {u"0-", u"10"});
  const std::vector<CMvTestVector*> v = mrv::test::Vectors(d);
  for (int i : {0, 2, 3}) v[static_cast<size_t>(i)]->SetKept(true);
  // Only a vector that was executed counts as tested; the two other kept ones are red.
  v[0]->SetExec(true);
  d->SetText(u"a");
  // Chains condition, operator and condition. The conditions become the columns "a" and "(b)", and
  // the operator gets none.
  auto* op = new CMvBooleanOperator(0);
  d->LinkNext(op);
  op->LinkNext(new CMvDecision(u"(b)", 2, -1, -1, 0, 2));
  CKvtMsg show(14);
  show.objects = {d};
  view.ReceiveKvtMsg(14, show);
  const std::vector<std::string> table = Table(view);
  ASSERT_EQ(table.size(), 4u);
  EXPECT_EQ(table[1], "T|T|T| tested");
  EXPECT_EQ(table[2], "F|-|F| red");
  EXPECT_EQ(table[3], "T|F|F| red");
  // With two conditions their texts stay as they are.
  EXPECT_EQ(table[0], "Tested|a|(b)|Result|");
}

TEST_F(McdcViewTest, OneConditionLosesItsParenthesesNegationsAndBlanks) {
  CMcdcView& view = Make();
  // The vector has three signs but the decision only one condition, so only the first sign has a
  // column.
  CMvDecision* d = model_.Decision({u"1-0"}, {});
  mrv::test::Vectors(d).front()->SetKept(true);
  // Standing alone, "(! a )" is reduced to "a" in the heading.
  d->SetText(u"(! a )");
  CKvtMsg show(14);
  show.objects = {d};
  view.ReceiveKvtMsg(14, show);
  const std::vector<std::string> table = Table(view);
  EXPECT_EQ(table[0], "Tested|a|Result|");
  // A vector 1, -, 0 reads T, -, F as far as there are conditions.
  EXPECT_EQ(table[1].substr(0, 1), "T");
}

TEST_F(McdcViewTest, OtherKindsAreIgnoredAndAnEmptyShowClears) {
  CMcdcView& view = Make();
  CMvDecision* d = model_.Decision({u"1"}, {u"0"});
  for (CMvTestVector* v : mrv::test::Vectors(d)) v->SetKept(true);
  CKvtMsg show(14);
  show.objects = {d};
  view.ReceiveKvtMsg(14, show);
  EXPECT_EQ(view.GetListCtrl().ItemCount(), 2);
  // A message of another kind must leave both the decision and the rows as they were, even though
  // it carries an object.
  CKvtMsg other(4);
  other.objects = {model_.function};
  view.ReceiveKvtMsg(4, other);
  EXPECT_EQ(view.GetDecision(), d);
  EXPECT_EQ(view.GetListCtrl().ItemCount(), 2);
  // The right kind without objects clears the view: no decision, no rows and a single column left.
  CKvtMsg none(14);
  view.ReceiveKvtMsg(14, none);
  EXPECT_EQ(view.GetDecision(), nullptr);
  EXPECT_EQ(view.GetListCtrl().ItemCount(), 0);
  EXPECT_EQ(view.GetListCtrl().ColumnCount(), 1);
}

}  // namespace
