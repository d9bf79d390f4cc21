// The component list: what its document opens and its titles, its rows of the application, a
// source file or a test, and its sorting.
#include "cover/res_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "answering_api.h"
#include "cover/list_frame.h"
#include "cover_host.h"
#include "mvdata/sourcefile.h"
#include "mvdata/statement.h"
#include "nubbase/format.h"

namespace {

class ResViewTest : public cover_test::CoverDocTest {
 protected:
  ResViewTest() : CoverDocTest("mvcoverui_resview") {
    template_ = &AddTemplate(131, CResDoc::kClass, CListFrame::kClass, CResView::kClass);
    source_->LinkProject(&model_.project);
    model_.function->LinkSourceFile(source_);
  }
  // The application goes first, while the model its views show still exists. `api_` is a member of
  // this class and dies before the base's `model_`, so the project has to let go of it here.
  ~ResViewTest() override {
    app_.reset();
    model_.project.UnsetApiBase();
  }
  // Call this before opening a view. A source file's list then has three columns instead of two.
  void WithMcdc() {
    api_.bools["api::c::get_mcdc "] = 1;
    model_.project.SetApiBase(&api_);
  }
  // Each call opens another view and gives its document the object. Null is allowed and gives a
  // document about nothing, titled "Component []".
  CResView& Open(CMvMapObject* object) {
    auto& view = OpenView<CResView>(*template_);
    view.GetResDoc()->SetObject(object);
    return view;
  }
  // A function of the source file with its stored DDP coverage.
  CMvFunction* Function(const char16_t* name, float coverage, CMvSourceFile* file = nullptr) {
    auto* f = new CMvFunction(u"function", 1, -1, -1, name, 0, u"", u"", 0, name);
    f->LinkProject(&model_.project);
    f->LinkSourceFile(file ? file : source_);
    f->SetDDPCoverage(coverage);
    return f;
  }
  static std::vector<std::string> Column(const CResView& view, int column) {
    return CoverDocTest::Column(view.GetListCtrl(), column);
  }

  // Created before the constructor's body runs, which links it to the project and gives it the
  // model's function.
  CMvSourceFile* source_ = new CMvSourceFile(SPathName(u"src/main.c"), 0, u"", 10);
  mrv::test::AnsweringApi api_;
  winkit::DocTemplate* template_ = nullptr;
};

TEST_F(ResViewTest, StaticResultsAndProjectFilesAreNotOpened) {
  CResView& view = Open(nullptr);
  CResDoc& doc = *view.GetResDoc();
  // The suffixes are matched without regard to case, as "B.STA" and "p.WKP" show.
  for (const char* path : {"a.sta", "B.STA", "p.avp", "p.WKP"})
    EXPECT_FALSE(doc.OnOpenDocument(path)) << path;
  EXPECT_TRUE(doc.OnOpenDocument(kResShowMarker));
  EXPECT_TRUE(doc.OnOpenDocument("TEST_1"));
  // The document's refusal reaches the caller of the template as a null document.
  EXPECT_EQ(template_->OpenDocumentFile(std::string("other.sta")), nullptr);
}

TEST_F(ResViewTest, TitlesByObject) {
  CResView& view = Open(nullptr);
  CResDoc& doc = *view.GetResDoc();
  EXPECT_EQ(doc.GetTitle(), "Component []");
  doc.SetObject(&model_.project);
  EXPECT_EQ(doc.GetTitle(), "Component [Full Application]");
  doc.SetObject(source_);
  EXPECT_EQ(doc.GetTitle(), "Component [main.c]");
  // "Component [" takes 11 characters and the closing bracket one, so 115 of the 200 letters
  // remain in a title of 127. The name is cut, never the bracket.
  CMvTest* test = model_.Test(std::u16string(200, u't').c_str());
  doc.SetObject(test);
  EXPECT_EQ(doc.GetTitle(), "Component [" + std::string(115, 't') + "]");
}

TEST_F(ResViewTest, RowsOfTheApplicationAndOfAFile) {
  auto* other = new CMvSourceFile(SPathName(u"lib/util.c"), 0, u"", 5);
  other->LinkProject(&model_.project);
  Function(u"g", 40.0F, other);
  model_.function->SetDDPCoverage(12.5F);
  CResView& all = Open(&model_.project);
  // Rows of the application put the file's name before the function's, since functions of several
  // files are mixed. A file's own list below shows the bare name.
  EXPECT_EQ(Column(all, 0), (std::vector<std::string>{"main.c/f", "util.c/g"}));
  EXPECT_EQ(Column(all, 1), (std::vector<std::string>{"12.50 %", "40.00 %"}));
  CResView& file = Open(source_);
  EXPECT_EQ(Column(file, 0), (std::vector<std::string>{"f"}));
  EXPECT_EQ(file.GetListCtrl().ColumnCount(), 2);
}

TEST_F(ResViewTest, ATestListsTheFunctionsItRanWithTheirComputedCoverage) {
  // A test without an execution record gives an empty list, not rows of 0 %.
  CMvTest* idle = model_.Test(u"idle");
  CResView& none = Open(idle);
  EXPECT_EQ(none.GetListCtrl().ItemCount(), 0);

  // Three destination branches of the one statement give the function its three DDPs, which the
  // assertion below confirms before values are stored by position.
  for (int n : {1, 2, 3}) model_.statement->LinkDestinationBranch(new CMvBranch(n));
  CMvTest* ran = model_.Test(u"ran");
  CMvStatementExec* record = model_.function->GetStatementExec(ran);
  record->Init(model_.function);
  ASSERT_EQ(model_.function->GetDDPsCount(), 3);
  // Positions 0 and 2 of three were run, so coverage is 2 / 3 = 66.67 %. The counts 4 and 1 weigh
  // the same; what matters is that they are not zero.
  record->AddDdpValueInPosition(0, 4);
  record->AddDdpValueInPosition(2, 1);
  CResView& view = Open(ran);
  EXPECT_EQ(Column(view, 0), (std::vector<std::string>{"f"}));
  EXPECT_EQ(Column(view, 1), (std::vector<std::string>{"66.67 %"}));
}

TEST_F(ResViewTest, ComponentsWithoutMcdcShowAStarAndSortAfterEveryFigure) {
  WithMcdc();
  model_.Decision({u"TT"}, {u"FF"});  // f has MC/DC data
  model_.function->SetMCDCCoverage(100.0F);
  // This function has no decision, so its third column shows a star, not a figure.
  Function(u"plain", 0.0F);
  CResView& view = Open(source_);
  ASSERT_EQ(view.GetListCtrl().ColumnCount(), 3);
  EXPECT_EQ(Column(view, 0), (std::vector<std::string>{"f", "plain"}));
  EXPECT_EQ(Column(view, 2), (std::vector<std::string>{"100.00 %", "*"}));
  // The first click sorts upwards and the star comes after even 100 %. The second click turns the
  // whole order round, so the star then leads.
  view.OnHeaderClick(2);
  EXPECT_EQ(Column(view, 0), (std::vector<std::string>{"f", "plain"}));
  view.OnHeaderClick(2);
  EXPECT_EQ(Column(view, 0), (std::vector<std::string>{"plain", "f"}));
}

TEST_F(ResViewTest, CoverageComparesByWholePointsForTheApplicationOnly) {
  CMvFunction* a = Function(u"a", 40.2F);
  CMvFunction* b = Function(u"b", 40.9F);
  CMvFunction* c = Function(u"c", 41.5F);
  CResView& all = Open(&model_.project);
  // The fraction is cut off, not rounded: 40.2 and 40.9 both count as 40 and are equal, while 41.5
  // counts as 41 and is greater. The last argument is the direction, and -1 turns the sign.
  EXPECT_EQ(CResView::CompareComponents(all, a, b, 1, 1), 0);
  EXPECT_EQ(CResView::CompareComponents(all, c, a, 1, 1), 1);
  EXPECT_EQ(CResView::CompareComponents(all, c, a, 1, -1), -1);
  CResView& file = Open(source_);
  // In a file's list the same two figures are compared with their fractions, so 40.2 comes before
  // 40.9.
  EXPECT_EQ(CResView::CompareComponents(file, a, b, 1, 1), -1);
}

TEST_F(ResViewTest, CopyPutsTheRowsAsTextAndTheFileCommandsStayOff) {
  CResView& view = Open(source_);
  view.SelectItem(0);
  view.CollectSelection();
  EXPECT_EQ(host_->viewCodes.back(), kViewFunction);
  winkit::Command copy(kCmdEditCopy);
  ASSERT_TRUE(view.RouteCommand(copy));
  // Columns are parted by a tab and the row ends with a carriage return and a line feed.
  EXPECT_EQ(host_->ClipboardText(), "f\t0.00 %\r\n");
  for (uint32_t id : {kCmdNewWindow, kCmdFileSave, kCmdFileSaveAs}) {
    winkit::CmdUI ui(id);
    // Enabled beforehand, so that a disabled state afterwards can only come from the view's
    // update.
    ui.Enable(true);
    view.RouteUpdate(ui);
    EXPECT_FALSE(ui.State().enabled) << id;
  }
  // A drag carries the rows as text only.
  winkit::ClipboardFormats carried;
  // Stands in for the real drag: it keeps a copy of the data for the checks below and reports that
  // nothing was dropped.
  view.doDragDrop = [&](const winkit::ClipboardFormats& data, int allowed) {
    carried = data;
    EXPECT_EQ(allowed, kDropCopy);
    return kDropNone;
  };
  view.OnItemClicked(0);
  EXPECT_FALSE(HasTestFormat(carried));
  EXPECT_EQ(carried.at(std::string(winkit::kUnicodeTextFormat)), "f\t0.00 %\r\n");
}

TEST_F(ResViewTest, FollowingTheSelectionShowsATestOrAFileButNotAFunction) {
  CResView& view = Open(source_);
  // Following is switched on by this command; the selections below count only after it.
  winkit::Command toggle(CKvtListView::kCmdUpdateWithSelection);
  ASSERT_TRUE(view.RouteCommand(toggle));
  CMvTest* test = model_.Test(u"t");
  // The order matters. The function comes first, while the source file is shown, so staying on
  // that file proves it was passed over. The test and the project then each replace what was shown
  // before.
  for (const auto& [object, shown] : std::vector<std::pair<CMvMapObject*, CMvMapObject*>>{
           {model_.function, source_}, {test, test}, {&model_.project, &model_.project}}) {
    // The sender is the fixture, hence anything but the view itself.
    CKvtMsg selection(kBroadcastSelection, KvtSender{this});
    selection.objects = {object};
    view.GetResDoc()->ReceiveKvtMsg(kBroadcastSelection, selection);
    EXPECT_EQ(view.GetResDoc()->GetObject(), shown);
  }
  // Its own selection is not followed.
  CKvtMsg own(kBroadcastSelection, KvtSender{&view});
  // The source file differs from the project shown now, so following this message would be
  // noticed.
  own.objects = {source_};
  view.GetResDoc()->ReceiveKvtMsg(kBroadcastSelection, own);
  EXPECT_EQ(view.GetResDoc()->GetObject(), &model_.project);
}

}  // namespace
