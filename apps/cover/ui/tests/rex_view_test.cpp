// The test list: its columns with and without MC/DC data, its rows per mode, its sorting, its
// commands, and tests dragged between lists (as ids of live tests).
#include "cover/rex_view.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "answering_api.h"
#include "cover/app.h"
#include "cover/list_frame.h"
#include "cover_host.h"
#include "list_fixture.h"
#include "nubbase/format.h"
#include "winkit/recording.h"

namespace {

using cover_test::CoverDocTest;

std::string Utf8(const SString& text) { return nub::ToUtf8(text); }

// Rows come from the shared model, so a test builds its files and tests first, opens a view on one
// of them and then reads the list control as text.
class RexViewTest : public CoverDocTest {
 protected:
  RexViewTest() : CoverDocTest("mvcoverui_rexview") {
    template_ = &AddTemplate(129, CRexDoc::kClass, CListFrame::kClass, CRexView::kClass);
    host_->passOn = true;
  }
  // The project holds a plain pointer to api_, which is destroyed before the base fixture's
  // model_. The pointer is therefore taken back here, after the application has gone and while
  // both ends still exist.
  ~RexViewTest() override {
    app_.reset();
    model_.project.UnsetApiBase();
  }
  // Call this before opening the view that should have the MC/DC columns; the tests compare it
  // with a view opened earlier.
  void WithMcdc() {
    api_.bools["api::c::get_mcdc "] = 1;
    model_.project.SetApiBase(&api_);
  }
  // A document on the object in a shown list frame.
  CRexView& Open(CMvMapObject* object) {
    auto& view = OpenView<CRexView>(*template_);
    // Setting the object fills the list, so tests created before this point have rows. A test
    // added later gets its row when a broadcast reaches the document.
    view.GetRexDoc()->SetObject(object);
    return view;
  }
  // Without a file the test goes to the model's own file, model_.file.
  CMvTest* Test(const char16_t* name, int status, const char16_t* comment,
                CMvDynamicFile* file = nullptr) {
    CMvTest* test = model_.Test(name, file);
    test->execStatus = status;
    test->comment = comment;
    return test;
  }
  static std::vector<std::string> Column(const CRexView& view, int column) {
    // The qualifier is needed because this overload hides the base one, which takes the list
    // control instead of the view.
    return CoverDocTest::Column(view.GetListCtrl(), column);
  }
  // The texts are taken as displayed, so the sort marker "=>" is part of the heading of the sorted
  // column.
  static std::vector<std::string> Headings(const CRexView& view) {
    std::vector<std::string> out;
    for (int c = 0; c < view.GetListCtrl().ColumnCount(); ++c)
      out.push_back(view.GetListCtrl().ColumnText(c));
    return out;
  }
  static std::vector<int> Selected(const CRexView& view) {
    return view.GetListCtrl().SelectedRows();
  }

  mrv::test::AnsweringApi api_;
  winkit::DocTemplate* template_ = nullptr;
};

TEST_F(RexViewTest, ColumnsWithAndWithoutMcdcData) {
  CRexView& plain = Open(model_.file);
  // Filled and sorted by the first column.
  EXPECT_EQ(Headings(plain),
            (std::vector<std::string>{"Test  =>", "% DDP's Coverage", "% DDP's Improvement",
                                      "Status", "Comment"}));
  EXPECT_EQ(plain.HelpHitTest(), 123 + 0x20000);
  WithMcdc();
  // The two MC/DC columns go in before Status, which moves from index 3 to 5, and Comment moves
  // from 4 to 6. Code that addresses columns by number must allow for both layouts.
  CRexView& mcdc = Open(model_.file);
  EXPECT_EQ(Headings(mcdc), (std::vector<std::string>{
                                "Test  =>", "% DDP's Coverage", "% DDP's Improvement",
                                "% MCDC's Coverage", "% MCDC's Improvement", "Status", "Comment"}));
  // Index 4 is now an MC/DC percentage and right-aligned; in the plain layout the same index is
  // the comment.
  EXPECT_EQ(mcdc.GetListCtrl().ColumnFormat(4), winkit::ReportList::kRight);
  EXPECT_EQ(mcdc.GetListCtrl().ColumnFormat(6), winkit::ReportList::kLeft);
}

TEST_F(RexViewTest, RowsOfAFileShowTheTestsOwnFigures) {
  CMvTest* test = Test(u"t1", -1, u"one\ttwo\r\nthree");
  test->SetDDPCoverage(12.5F);
  test->SetDDPImprovement(0, 3.25F);
  test->SetDDPImprovement(1, 99.0F);  // the project-wide figure is not shown
  CRexView& view = Open(model_.file);
  ASSERT_EQ(view.GetListCtrl().ItemCount(), 1);
  EXPECT_EQ(view.GetListCtrl().ItemText(0, 0), "t1");
  EXPECT_EQ(view.GetListCtrl().ItemText(0, 1), "12.50 %");
  EXPECT_EQ(view.GetListCtrl().ItemText(0, 2), "3.25 %");
  EXPECT_EQ(view.GetListCtrl().ItemText(0, 3), "-1");
  // The tab and both characters of the line end become one blank apiece, hence two blanks before
  // "three". Tabs and line ends also separate the cells and rows of copied text, so a comment must
  // not bring its own.
  EXPECT_EQ(view.GetListCtrl().ItemText(0, 4), "one two  three");
  EXPECT_EQ(view.RowObject(0), test);
}

TEST_F(RexViewTest, AllTestsRowsNameTheFileAndTheTest) {
  CMvDynamicFile* second = File(u"c:\\runs\\second.dyn");
  Test(u"a", 0, u"");
  Test(u"b", 0, u"", second);
  CRexView& view = Open(&model_.project);
  // Tests of different files may share a name, so the project's rows put the file name in front,
  // without its directory.
  EXPECT_EQ(Column(view, 0), (std::vector<std::string>{"first.dyn/a", "second.dyn/b"}));
}

TEST_F(RexViewTest, FunctionRowsAreTheTestsThatRanIt) {
  CMvTest* ran = Test(u"ran", 0, u"");
  Test(u"idle", 0, u"");
  // Called for its side effect: asking for the statement record of this test is what makes the
  // function count it as having run. The idle test has no such record and gets no row.
  model_.function->GetStatementExec(ran);
  CRexView& view = Open(model_.function);
  EXPECT_EQ(Column(view, 0), (std::vector<std::string>{"ran"}));
  EXPECT_EQ(view.GetRexDoc()->GetTitle(), "Test [f]");
}

TEST_F(RexViewTest, SortingWithoutMcdcStillComparesStatusesAndComments) {
  // The names, statuses and comments all sort differently from one another and from the order of
  // creation, so a click that sorted by the wrong column would show.
  Test(u"b", 2, u"b second");
  Test(u"a", 0, u"C third");
  Test(u"c", 1, u"A first");
  CRexView& view = Open(model_.file);
  EXPECT_EQ(Column(view, 0), (std::vector<std::string>{"a", "b", "c"}));
  struct Step {
    int column;
    std::vector<std::string> names;
  };
  // Statuses are a=0, c=1, b=2, which gives a, c, b and reversed b, c, a. Comments ignoring case
  // run "A first", "b second", "C third", so c, b, a; a comparison by character code would put "C
  // third" before "b second" and give c, a, b.
  const std::vector<Step> steps = {
      {3, {"a", "c", "b"}},  // Status
      {3, {"b", "c", "a"}},  // again: descending
      {4, {"c", "b", "a"}},  // Comment, without regard to case
      {0, {"a", "b", "c"}},
  };
  // The steps share one view and build on each other: a second click on the same column reverses
  // it, while a click on another column starts ascending again, even after a descending sort.
  for (const Step& step : steps) {
    view.OnHeaderClick(step.column);
    EXPECT_EQ(Column(view, 0), step.names) << step.column;
  }
}

TEST_F(RexViewTest, OnlyOtherSendersRefillOnKindOne) {
  Test(u"a", 0, u"");
  CRexView& view = Open(model_.file);
  CRexDoc* doc = view.GetRexDoc();
  Test(u"b", 0, u"");
  // The message names the document itself as sender, so it is taken as the echo of its own change
  // and the list stays at one row although the file now has two tests.
  CKvtMsg own(kBroadcastObjectsAdded, KvtSender{doc});
  doc->ReceiveKvtMsg(kBroadcastObjectsAdded, own);
  EXPECT_EQ(view.GetListCtrl().ItemCount(), 1);
  CKvtMsg other(kBroadcastObjectsAdded, KvtSender{this});
  doc->ReceiveKvtMsg(kBroadcastObjectsAdded, other);
  EXPECT_EQ(view.GetListCtrl().ItemCount(), 2);
}

TEST_F(RexViewTest, DeletingSelectsTheRowAtItsPlaceOrTheOneBefore) {
  struct Case {
    std::vector<const char16_t*> names;
    int row;  // the row deleted
    std::vector<std::string> left;
    std::vector<int> selected;
  };
  // With a, b, c and row 1 deleted, c moves up into row 1 and that row is selected. With row 2
  // deleted no row 2 is left, so the selection falls back to row 1.
  const std::vector<Case> cases = {
      {{u"a", u"b", u"c"}, 1, {"a", "c"}, {1}},
      {{u"a", u"b", u"c"}, 2, {"a", "b"}, {1}},  // the last row: the one before
      {{u"a"}, 0, {}, {}},                       // one row: nothing
  };
  for (const Case& c : cases) {
    CMvDynamicFile* file = File(u"c:\\runs\\case.dyn");
    for (const char16_t* name : c.names) Test(name, 0, u"", file);
    CRexView& view = Open(file);
    view.SelectItem(c.row);
    // The host's selection is set by hand here, apart from the row selection, and both must name
    // the same test.
    host_->selection = {view.RowObject(c.row)};
    // Kinds recorded while opening and selecting are dropped, so the check below sees what the
    // delete itself sent.
    host_->kinds.clear();
    view.OnDelete();
    EXPECT_EQ(Column(view, 0), c.left);
    EXPECT_EQ(Selected(view), c.selected);
    // With no row left there is no index to look up: selected[0] would read from an empty vector.
    if (!c.selected.empty()) {
      EXPECT_EQ(host_->kinds.back(), kBroadcastSelection);
      EXPECT_EQ(host_->objects.back(), (std::vector<CMvMapObject*>{view.RowObject(c.selected[0])}));
    }
    view.GetRexDoc()->OnCloseDocument();
  }
}

TEST_F(RexViewTest, CopyAndCutPutTheRowsOnTheClipboard) {
  CMvTest* test = Test(u"a", 0, u"x");
  CRexView& view = Open(model_.file);
  view.SelectItem(0);
  view.CollectSelection();
  EXPECT_EQ(host_->viewCodes.back(), kViewTest);
  host_->selection = {test};
  view.OnCopy();
  EXPECT_EQ(host_->ClipboardText(), "a\t0.00 %\t0.00 %\t0\tx\r\n");
  ASSERT_EQ(host_->clipboard.Tests().size(), 1U);
  // Copying puts a duplicate on the clipboard, so the original stays in its file and can change
  // without affecting what is pasted.
  EXPECT_NE(host_->clipboard.Tests().front(), test);

  // The removal broadcast identifies items by their user data, not by pointer; 77 is recognised
  // again in the items below.
  test->SetUserData(77);
  host_->kinds.clear();
  host_->items.clear();
  view.OnCut();
  EXPECT_TRUE(host_->selection.empty());
  // Unlike a copy, a cut hands over the test object itself, so the pointers are equal.
  EXPECT_EQ(host_->clipboard.Tests(), (std::vector<CMvTest*>{test}));
  // The order matters to listeners: they first hear that the item is gone, then that the selection
  // is empty.
  ASSERT_EQ(host_->kinds, (std::vector<int>{kBroadcastItemsRemoved, kBroadcastSelection}));
  EXPECT_EQ(host_->items.front(), (std::vector<std::uintptr_t>{77}));
  EXPECT_TRUE(host_->objects.back().empty());
  EXPECT_EQ(view.GetListCtrl().ItemCount(), 0);
}

TEST_F(RexViewTest, FollowingTheSelectionShowsAFunctionOrFile) {
  CRexView& view = Open(model_.file);
  CKvtMsg selection(kBroadcastSelection, KvtSender{this});
  selection.objects = {model_.function};
  view.GetRexDoc()->ReceiveKvtMsg(kBroadcastSelection, selection);
  EXPECT_EQ(view.GetRexDoc()->GetObject(), model_.file);  // the setting is off
  // The command toggles the setting, so the very same message that had no effect before now
  // changes the object.
  winkit::Command toggle(CKvtListView::kCmdUpdateWithSelection);
  ASSERT_TRUE(view.RouteCommand(toggle));
  view.GetRexDoc()->ReceiveKvtMsg(kBroadcastSelection, selection);
  EXPECT_EQ(view.GetRexDoc()->GetObject(), model_.function);
  // A test is not followed.
  CMvTest* test = Test(u"t", 0, u"");
  selection.objects = {test};
  view.GetRexDoc()->ReceiveKvtMsg(kBroadcastSelection, selection);
  EXPECT_EQ(view.GetRexDoc()->GetObject(), model_.function);
}

// ---- drags

class RexDragTest : public RexViewTest {
 protected:
  RexDragTest() {
    target_ = File(u"c:\\runs\\target.dyn");
    moved_ = Test(u"moved", 0, u"");
  }
  // A drag from the source view's first row that ends on target with the Ctrl key as given.
  int DragFirstRow(CRexView& source, CRexView& target, bool ctrl) {
    // Stands in for the system's drag loop: the click calls doDragDrop, which plays enter and drop
    // on the target at once. The result is the effect granted on entering, whatever the drop then
    // returns.
    int entered = kDropNone;
    // The function refers to locals and arguments of this call, so a further drag from the same
    // source must install a new one first, as this helper does.
    source.doDragDrop = [&](const winkit::ClipboardFormats& data, int allowed) {
      allowed_ = allowed;
      entered = target.OnDragEnter(data, ctrl);
      if (entered == kDropNone) return kDropNone;
      return target.OnDrop(entered) ? entered : kDropNone;
    };
    // The row is selected and the selection collected before the click, because the click starts
    // the drag with what is selected at that time.
    source.SelectItem(0);
    source.CollectSelection();
    source.OnItemClicked(0);
    return entered;
  }
  CMvDynamicFile* target_ = nullptr;
  CMvTest* moved_ = nullptr;
  // Stays -1 until a drag has reported the effects its source allows.
  int allowed_ = -1;
};

TEST_F(RexDragTest, AMoveKeepsTheNameAndACopyGetsASuffix) {
  CRexView& source = Open(model_.file);
  CRexView& target = Open(target_);
  EXPECT_EQ(DragFirstRow(source, target, true), kDropCopy);
  EXPECT_EQ(allowed_, kDropCopy | kDropMove);
  // The copy is renamed even though the target list was empty, which leaves the plain name free
  // for the move that follows.
  EXPECT_EQ(Column(target, 0), (std::vector<std::string>{"moved_1"}));
  EXPECT_EQ(Column(source, 0), (std::vector<std::string>{"moved"}));
  EXPECT_EQ(DragFirstRow(source, target, false), kDropMove);
  EXPECT_EQ(Column(target, 0), (std::vector<std::string>{"moved", "moved_1"}));
  EXPECT_TRUE(Column(source, 0).empty());
  // The move relinks the same object to the other file; no new test is made.
  EXPECT_EQ(moved_->GetDynamicFile(), target_);
}

TEST_F(RexDragTest, DropsTheTargetRefuses) {
  CRexView& source = Open(model_.file);
  CRexView& allTests = Open(&model_.project);
  EXPECT_EQ(DragFirstRow(source, allTests, false), kDropNone);
  CRexView& function = Open(model_.function);
  EXPECT_EQ(DragFirstRow(source, function, false), kDropNone);
  // Onto the file the tests come from: nothing to drop.
  CRexView& same = Open(model_.file);
  EXPECT_EQ(DragFirstRow(source, same, false), kDropNone);
  // From All Tests a drag only copies.
  CRexView& target = Open(target_);
  // Records the effects on offer and refuses the drop, so the model stays as it was.
  allTests.doDragDrop = [&](const winkit::ClipboardFormats&, int allowed) {
    allowed_ = allowed;
    return kDropNone;
  };
  allTests.SelectItem(0);
  allTests.CollectSelection();
  allTests.OnItemClicked(0);
  EXPECT_EQ(allowed_, kDropCopy);
  EXPECT_EQ(target.GetListCtrl().ItemCount(), 0);
}

TEST_F(RexDragTest, DataOfAnotherProcessOrOfADeletedTestDropsNothing) {
  CRexView& target = Open(target_);
  winkit::ClipboardFormats data = MakeTestData({moved_}, "moved");
  // The same ids under another process's token.
  winkit::ClipboardFormats foreign = data;
  std::string& bytes = foreign.at(kTestClipboardFormat);
  // The text starts with the process token, followed by a blank and the rest. Replacing what
  // stands before the first blank leaves the ids intact, so the refusal can only come from the
  // token.
  bytes = std::to_string(CLiveTests::Process().Token() + 1) + bytes.substr(bytes.find(' '));
  EXPECT_EQ(target.OnDragEnter(foreign, false), kDropNone);
  // Text alone carries no tests.
  EXPECT_EQ(target.OnDragEnter(MakeTestData({}, "moved"), false), kDropNone);
  // The test goes while the drag is over the list: the drop skips it.
  EXPECT_EQ(target.OnDragEnter(data, false), kDropMove);
  // Unlinked from its file before it is destroyed, so the file keeps no pointer to it. From here
  // on moved_ must not be dereferenced.
  model_.file->UnlinkTest(moved_);
  moved_->Destroy();
  // The drop finds its tests by id again instead of keeping pointers from the enter, so the
  // destroyed one is left out and nothing remains to drop.
  EXPECT_FALSE(target.OnDrop(kDropMove));
  EXPECT_EQ(target.GetListCtrl().ItemCount(), 0);
  EXPECT_TRUE(DraggedTestsOfView().empty());
  // Its id no longer resolves either.
  EXPECT_EQ(target.OnDragEnter(data, false), kDropNone);
}

// ---- saving

TEST_F(RexViewTest, AFailedSaveAsGivesTheFlagsBack) {
  CRexView& view = Open(model_.file);
  model_.file->SetModified();
  // The answer has to be queued before the save, which asks its question while it runs.
  dialogs_.Expect(winkit::QuestionKind::kSaveFile, "Save As",
                  winkit::Answer::Button(winkit::kIdCancel));
  EXPECT_FALSE(view.OnSave(true));
  EXPECT_TRUE(model_.file->IsModified());
  EXPECT_FALSE(model_.file->HasPseudoName());
  // Chosen: the unchanged file follows its new name without a workbench project.
  const std::string path = scratch_ / "renamed.dyn";
  dialogs_.Expect(winkit::QuestionKind::kSaveFile, "Save As", winkit::Answer::Path(path));
  // Clearing the flag shows that Save As still renames a file that has no changes to write.
  model_.file->ResetModified();
  EXPECT_TRUE(view.OnSave(true));
  EXPECT_EQ(Utf8(SString(model_.file->GetPathName())), path);
  EXPECT_FALSE(model_.file->HasPseudoName() || model_.file->IsModified());
  EXPECT_FALSE(view.GetRexDoc()->IsModified());
}

// ---- drawing

TEST_F(RexViewTest, RowsDrawnWithAndWithoutMcdcColumns) {
  CMvTest* test = Test(u"t", 3, u"c");
  test->SetMCDCCoverage(50.0F);
  // Collects the text calls of one drawn row in drawing order and skips other calls, so changes to
  // lines or colours do not matter here.
  const auto drawn = [&](CRexView& view) {
    winkit::RecordingDC dc(winkit::DeviceInfo{}, metrics_);
    view.GetListCtrl().DrawRow(dc, 0);
    std::vector<std::string> texts;
    for (const winkit::Call& call : dc.Calls())
      if (const auto* t = std::get_if<winkit::TextOutArgs>(&call.args)) texts.push_back(t->text);
    return texts;
  };
  CRexView& plain = Open(model_.file);
  EXPECT_EQ(drawn(plain), (std::vector<std::string>{"t", "0.00 %", "0.00 %", "3", "c"}));
  WithMcdc();
  CRexView& mcdc = Open(model_.file);
  // The 50 % was already set when the plain view was drawn, but it appears only now that its
  // column exists.
  EXPECT_EQ(drawn(mcdc),
            (std::vector<std::string>{"t", "0.00 %", "0.00 %", "50.00 %", "0.00 %", "3", "c"}));
}

TEST_F(RexViewTest, CommandsWaitForRunsAndTheHelpOpensAtTheViewsContext) {
  Test(u"a", 0, u"");
  CRexView& view = Open(model_.file);
  host_->selection = {view.RowObject(0)};
  winkit::CmdUI copy(kCmdEditCopy);
  view.RouteUpdate(copy);
  EXPECT_TRUE(copy.State().enabled);
  host_->busy = true;
  // A fresh CmdUI for every query, so that no state from the previous answer can pass for the new
  // one.
  winkit::CmdUI busy(kCmdEditCopy);
  view.RouteUpdate(busy);
  EXPECT_FALSE(busy.State().enabled);
  // Set back to idle, so that New Test is disabled for want of program and directory and not
  // because of a run.
  host_->busy = false;
  // New Test needs the project's program and directory.
  winkit::CmdUI newTest(kCmdNewTest);
  view.RouteUpdate(newTest);
  EXPECT_FALSE(newTest.State().enabled);
  model_.project.binary = u"prog";
  model_.project.workingDirectory = SPathName(u"/tmp");
  winkit::CmdUI ready(kCmdNewTest);
  view.RouteUpdate(ready);
  EXPECT_TRUE(ready.State().enabled);
  winkit::Command help(CKvtListView::kCmdHelp);
  EXPECT_TRUE(view.RouteCommand(help));
  // The same context number that HelpHitTest gives for this view: 123 + 131072 = 131195.
  EXPECT_EQ(host_->helps, (std::vector<int>{123 + 0x20000}));
}

}  // namespace
