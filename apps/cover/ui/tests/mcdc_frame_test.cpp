/*
 * Opens the two-pane MC/DC frame from a document template and checks its panes, its caption and
 * the pointers and messages that reach the host. The fixture registers the template first, and
 * Open then returns the frame around the new expression view. A test feeds the list either by
 * setting the host's selection before opening or by handing the view a selection message
 * afterwards. Rows flattens the list into strings, so one comparison covers text, tested state and
 * flag colour.
 */
#include "cover/mcdc_frame.h"

#include <gtest/gtest.h>

#include <QSplitter>
#include <string>
#include <vector>

#include "cover/decision_view.h"
#include "coverage_fixture.h"
#include "mvdata/statement.h"
#include "views_fixture.h"
#include "winkit/frame.h"

namespace {

class McdcDocument : public winkit::Document {
  WINKIT_DECLARE_DYNAMIC(McdcDocument)
};
WINKIT_IMPLEMENT_DYNCREATE(McdcDocument, winkit::Document)

class McdcFrameTest : public cover_views_test::ViewsTest {
 protected:
  static constexpr uint32_t kMcdcTemplate = 140;

  McdcFrameTest() {
    for (const winkit::RuntimeClass* c :
         {&McdcDocument::kClass, &CFullMcdcView::kClass, &CExpBoolView::kClass})
      app_->Classes().Add(*c);
    // The template ties the frame class to the expression view, so opening kMcdcTemplate yields
    // both: the view as the result and the frame as its parent.
    app_->AddDocTemplate(
        std::make_unique<winkit::DocTemplate>(*app_, kMcdcTemplate, "\nMC/DC", McdcDocument::kClass,
                                              CFullMcdcView::kClass, CExpBoolView::kClass));
    // The caption tests read this name back between the brackets, as in "Coverage [f]".
    model_.function->SetName(u"f");
  }

  // The base opener returns the view, so the frame is reached through its parent. That parent has
  // to be a CFullMcdcView, because the cast result is dereferenced directly.
  CFullMcdcView& Open() {
    auto& view = ViewsTest::Open<CExpBoolView>(kMcdcTemplate, "");
    return *dynamic_cast<CFullMcdcView*>(view.GetParentFrame());
  }
  // A decision of the function with the given coverage; its DDP number is given too.
  CMvDecision* Decision(const char16_t* text, int line, float coverage, int ddp = 0) {
    // One vector "1" and one vector "0" give each decision two vectors, the count the right pane
    // shows later. The running counter keeps the decisions of a test apart.
    CMvDecision* d = model_.Decision({u"1"}, {u"0"}, ++decisions_);
    d->SetText(text);
    d->SetLine(line);
    d->SetMCDCCoverage(coverage);
    d->SetDDPNumber(ddp);
    for (CMvTestVector* v : mrv::test::Vectors(d)) v->SetKept(true);
    return d;
  }
  // Renders columns 1 to 3 and then two words taken from the item state. Column 0 is left out, so
  // its text is not checked through this helper.
  static std::vector<std::string> Rows(const CExpBoolView& view) {
    std::vector<std::string> out;
    const winkit::ReportList& list = view.GetListCtrl();
    for (int row = 0; row < list.ItemCount(); ++row) {
      // All state bits are fetched at once: the state image, shifted down by 12, tells tested from
      // untested, and the flag bit tells red from black.
      const uint32_t state = list.ItemState(row, 0xFFFFFFFF);
      out.push_back(
          list.ItemText(row, 1) + " " + list.ItemText(row, 2) + " " + list.ItemText(row, 3) +
          (((state & winkit::ReportList::kStateImageMask) >> 12) == kStateTested ? " tested"
                                                                                 : " untested") +
          ((state & kListRowFlagged) ? " red" : " black"));
    }
    return out;
  }

  mrv::test::CoverageModel model_;
  int decisions_ = 0;
};

TEST_F(McdcFrameTest, TwoPanesRegisteredWithTheApplication) {
  CFullMcdcView& frame = Open();
  ASSERT_NE(frame.GetSplitter(), nullptr);
  EXPECT_EQ(frame.GetSplitter()->ColumnCount(), 2);
  EXPECT_EQ(frame.GetSplitter()->Pane(0), frame.GetExpBoolView());
  EXPECT_EQ(frame.GetSplitter()->Pane(1), frame.GetMcdcView());
  EXPECT_EQ(frame.GetActiveView(), frame.GetExpBoolView());
  EXPECT_EQ(host_->mcdcFrame, &frame);
  EXPECT_EQ(host_->expBoolView, frame.GetExpBoolView());
  EXPECT_EQ(host_->mcdcView, frame.GetMcdcView());
  // Four columns once, though a pane is brought up twice.
  EXPECT_EQ(frame.GetExpBoolView()->GetListCtrl().ColumnCount(), 4);
  EXPECT_EQ(frame.GetMcdcView()->GetListCtrl().ColumnCount(), 1);
  // The host keeps plain pointers to the frame and both views, so they must be null once the frame
  // is gone, or a later use would reach a deleted window.
  delete &frame;
  EXPECT_EQ(host_->mcdcFrame, nullptr);
  EXPECT_EQ(host_->expBoolView, nullptr);
  EXPECT_EQ(host_->mcdcView, nullptr);
}

TEST_F(McdcFrameTest, OnlyFunctionsAndMethodsFillTheList) {
  Decision(u"a && b", 2, 100);
  CFullMcdcView& frame = Open();
  CExpBoolView& view = *frame.GetExpBoolView();
  CKvtMsg select(kBroadcastSelection);
  select.objects = {model_.function};
  host_->BroadcastKvtMsg(kBroadcastSelection, select);
  // Taken before the loop: each object that is turned away must leave exactly these rows and this
  // caption.
  const std::vector<std::string> rows = Rows(view);
  const std::string caption = frame.GetMcdcCaption();
  ASSERT_EQ(rows.size(), 1u);
  auto* module = new CMvModule;
  module->LinkProject(&model_.project);
  // The three pointers differ in type, so the vector of base pointers is spelled out to give the
  // loop one element type.
  for (CMvMapObject* object : std::vector<CMvMapObject*>{module, model_.Test(u"t"), model_.file}) {
    CKvtMsg other(kBroadcastSelection);
    other.objects = {object};
    // Fill is called directly for its result of 0, then the same message takes the normal
    // receiving path, which must change nothing either.
    EXPECT_EQ(view.Fill(other), 0);
    view.ReceiveKvtMsg(kBroadcastSelection, other);
    EXPECT_EQ(Rows(view), rows);
    EXPECT_EQ(frame.GetMcdcCaption(), caption);
  }
  CKvtMsg none(kBroadcastSelection);
  EXPECT_EQ(view.Fill(none), 0);
}

TEST_F(McdcFrameTest, AFunctionWithoutMcdcStillNamesItselfAndClearsTheDecision) {
  CFullMcdcView& frame = Open();
  CKvtMsg select(kBroadcastSelection);
  select.objects = {model_.function};
  // Drops whatever opening the frame sent, so that the single message counted below belongs to
  // Fill.
  host_->sent.clear();
  // Fill answers 1 although no row is added: the result says that the function was accepted, not
  // that it has decisions.
  EXPECT_EQ(frame.GetExpBoolView()->Fill(select), 1);
  EXPECT_EQ(frame.GetExpBoolView()->GetListCtrl().ItemCount(), 0);
  EXPECT_EQ(frame.GetMcdcCaption(), "Modified Condition/Decision Coverage [f]");
  EXPECT_EQ(frame.windowTitle().toStdString(), frame.GetMcdcCaption());
  ASSERT_EQ(host_->sent.size(), 1u);
  EXPECT_EQ(host_->sent[0].kind, 14);
  EXPECT_TRUE(host_->sent[0].objects.empty());
}

TEST_F(McdcFrameTest, RowsShowTheCoverageOfEachDecision) {
  // The two marks are independent. 100 gives tested and black, 0 gives untested and red, and 50
  // gives tested but still red.
  Decision(u"a && b", 2, 100);
  Decision(u"c", 4, 0);
  Decision(u"d || e", 6, 50);
  host_->selection = {model_.function};
  CFullMcdcView& frame = Open();
  EXPECT_EQ(Rows(*frame.GetExpBoolView()),
            (std::vector<std::string>{"2 a && b 100.00 % tested black", "4 c 0.00 % untested red",
                                      "6 d || e 50.00 % tested red"}));
  // What the panes draw: the rows' texts, flagged ones in red.
  const std::string left = frame.GetExpBoolView()->RecordDraw();
  EXPECT_NE(left.find("\"100.00 %\""), std::string::npos) << left;
  EXPECT_NE(left.find("\"d || e\""), std::string::npos);
  // A colour value keeps red in its lowest byte, so 0x000000ff is pure red.
  EXPECT_NE(left.find("SetTextColor 0x000000ff"), std::string::npos);
}

TEST_F(McdcFrameTest, TheCaptionIsCutBeforeItsBracket) {
  CFullMcdcView& frame = Open();
  frame.SetMcdcCaption(std::string(200, 'n'));
  const std::string caption = frame.GetMcdcCaption();
  // The text up to and including the opening bracket takes 38 characters, so 88 of the 200 letters
  // remain before the closing bracket: 38 + 88 + 1 = 127.
  EXPECT_EQ(caption.size(), 127u);
  EXPECT_EQ(caption.back(), ']');
  EXPECT_EQ(caption.rfind("Modified Condition/Decision Coverage [nnn", 0), 0u);
  frame.UpdateTitle();
  EXPECT_EQ(frame.windowTitle().toStdString(), caption);
}

TEST_F(McdcFrameTest, AChosenExpressionSelectsItsDdpAndShowsItsVectors) {
  // The DDP view of a function with two DDPs.
  CMvFunction* ddps = Function(u"g", 1);
  auto* s = new CMvStmtCtrl(u":SI", 3, -1, -1, 304, 3, u"if (a) then");
  ddps->LinkStatement(s);
  ddps->LinkStatement(new CMvStatement(u"", 4, -1, -1, 301, 4, u"x;"));
  ddps->LinkStatement(new CMvStatement(u":FISI", 5, -1, -1, 306, 5, u"end if"));
  // Two branches leaving the same control statement give the DDP view its two rows.
  for (int n : {1, 2}) {
    auto* b = new CMvBranch(n);
    b->LinkSrc(s);
    b->LinkDestination(ddps->GetStatementAt(n));
  }
  auto& decisions = ViewsTest::Open<CDecisionView>(kDecisionTemplate, kDecisionShowMarker);
  decisions.ShowFunction(ddps, false);
  // Reversing the order puts DDP 1 at row index 1, so a lookup that assumed ascending rows would
  // pick row 0 and fail below.
  decisions.OnHeaderClick(1);  // rows 2, 1

  CMvDecision* first = Decision(u"a", 3, 50, 1);
  Decision(u"b", 5, 0, 0);
  host_->selection = {model_.function};
  CFullMcdcView& frame = Open();
  decisions.SelectItem(0);  // the user's choice before, let go for the decision's DDP
  host_->sent.clear();
  frame.GetExpBoolView()->SelectItem(0);
  EXPECT_EQ(decisions.GetLastSelected(), 1);
  // Exactly one row: the earlier choice of row 0 has to be dropped, not extended.
  EXPECT_EQ(decisions.GetListCtrl().SelectedRows(), std::vector<int>{1});
  ASSERT_FALSE(host_->sent.empty());
  EXPECT_EQ(host_->sent.back().kind, 14);
  // The kind that goes out empty for a function without decisions carries the chosen decision
  // here.
  EXPECT_EQ(host_->sent.back().objects, (std::vector<CMvMapObject*>{first}));
  EXPECT_EQ(frame.GetMcdcView()->GetDecision(), first);
  EXPECT_EQ(frame.GetMcdcView()->GetListCtrl().ItemCount(), 2);
  const std::string right = frame.GetMcdcView()->RecordDraw();
  // The condition's and the outcome's cells of the true vector, then of the false one, each
  // centred in its column (a column is at least as wide as its heading).
  const winkit::ReportList& vectors = frame.GetMcdcView()->GetListCtrl();
  // A cell's centre is the sum of the widths before it plus half its own width.
  const int condition = vectors.columnWidth(0) + vectors.columnWidth(1) / 2;
  const int outcome = vectors.columnWidth(0) + vectors.columnWidth(1) + vectors.columnWidth(2) / 2;
  const auto cellAt = [](int x, int y, const char* text) {
    return "TextOut " + std::to_string(x) + " " + std::to_string(y) + " \"" + text + "\"";
  };
  // The rows are 14 apart, so the true vector is drawn at 13 and the false one at 27.
  const std::vector<std::string> cells = {cellAt(condition, 13, "T"), cellAt(outcome, 13, "T"),
                                          cellAt(condition, 27, "F")};
  for (const std::string& cell : cells) EXPECT_NE(right.find(cell), std::string::npos) << right;

  // A decision without a DDP number leaves the DDP view as it is.
  frame.GetExpBoolView()->SelectItem(1);
  EXPECT_EQ(decisions.GetLastSelected(), 1);
  EXPECT_EQ(frame.GetMcdcView()->GetListCtrl().ItemCount(), 2);
}

}  // namespace
