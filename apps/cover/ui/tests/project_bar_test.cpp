// The project bar offscreen over the small coverage model: its trees from the broadcasts, the
// selection and view requests it sends, its test commands (copy, cut, paste, delete) and the
// drags of tests between dynamic files.
#include "cover/project_bar.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <string>
#include <vector>

#include "cover/rex_view.h"
#include "cover/test_drag.h"
#include "cover_host.h"
#include "hostproj/project.h"
#include "mvdata/component.h"
#include "mvdata/dynamicfile.h"
#include "mvdata/project.h"
#include "mvdata/sourcefile.h"
#include "mvdata/test.h"
#include "nubbase/format.h"

namespace {

using winkit::kTreeRoot;
using winkit::TreeCtrl;
using winkit::TreeItem;

std::string Utf8(const SString& text) { return nub::ToUtf8(text); }

// The tree as indented lines: two blanks a level, "+" before an expanded item with children.
std::string Outline(const TreeCtrl& tree, TreeItem parent = kTreeRoot, int depth = 0) {
  std::string out;
  // kTreeRoot has two roles: as a parent it asks for the top-level items, as a result it marks the
  // end of the siblings.
  for (TreeItem item = tree.FirstChild(parent); item != kTreeRoot; item = tree.NextSibling(item)) {
    out += std::string(static_cast<size_t>(depth) * 2, ' ');
    // An expanded item without children gets no plus. Collapsed children are still printed, so the
    // outline shows the whole tree and not just what is visible.
    if (tree.FirstChild(item) != kTreeRoot && tree.IsExpanded(item)) out += "+";
    out += tree.ItemText(item) + "\n";
    out += Outline(tree, item, depth + 1);
  }
  return out;
}

// The test names in file order. GetNextTest moves the position on while returning the test, so the
// loop header has no step, and a file without tests gives an empty list.
std::vector<std::string> Names(const CMvDynamicFile* file) {
  std::vector<std::string> out;
  for (MvPosition p = file->GetFirstTestPosition(); p;)
    out.push_back(Utf8(file->GetNextTest(p)->name));
  return out;
}

// Shows a project bar inside the test host over one small model and loads it by broadcast, as the
// application would. The host records what is broadcast in lists that the tests read by position,
// so a test calls Clear before the step it wants to observe.
class ProjectBarTest : public cover_test::CoverDocTest {
 protected:
  ProjectBarTest() : CoverDocTest("mvcoverui_projectbar") {
    // Components: /prj/src/f.c with two functions, a header without any.
    auto* source = new CMvSourceFile(SPathName(u"/prj/src/f.c"), 0, u"", 10);
    model_.project.LinkSourceFile(source);
    model_.function->LinkSourceFile(source);
    auto* g = new CMvFunction(u"g", 2, -1, -1, u"g", 0, u"", u"", 0, u"g()");
    g->LinkProject(&model_.project);
    g->LinkSourceFile(source);
    // No function is linked to the header, and the Components tree is expected to leave it out.
    model_.project.LinkSourceFile(new CMvSourceFile(SPathName(u"/prj/src/e.h"), 0, u"", 3));
    // Tests: first.dyn with a and b, /runs/second.dyn with c, and a file without a name.
    model_.file->pathName = SPathName(u"/runs/first.dyn");
    // Without a file argument the model puts a new test into model_.file, so a and b land in
    // first.dyn.
    a_ = model_.Test(u"a");
    b_ = model_.Test(u"b");
    second_ = File(u"/runs/second.dyn");
    c_ = model_.Test(u"c", second_);
    unnamed_ = File(u"");
    host_->resize(400, 500);
    host_->show();
    bar_ = new CProjectBar(*host_);
    EXPECT_EQ(bar_->Create(), 1);
    // As a child widget the bar is deleted by the host, so the fixture never deletes it.
    bar_->setParent(host_);
    bar_->setGeometry(0, 0, 200, 400);
    bar_->show();
    // The bar must be listed before the load broadcast below, which is what fills its trees.
    host_->receivers.push_back(bar_);
    CKvtMsg loaded(kBroadcastProjectLoaded);
    host_->BroadcastKvtMsg(kBroadcastProjectLoaded, loaded);
    EXPECT_TRUE(loaded.handled);
    // The load was recorded too, so the lists are emptied and every test starts from nothing.
    Clear();
  }
  // The list holds a plain pointer to the bar, so it is emptied before the base fixture takes the
  // host down.
  ~ProjectBarTest() override { host_->receivers.clear(); }

  // The lists are cleared together so that their positions keep matching: items[2] belongs to
  // kinds[2]. The host's selection, clipboard and refresh count are left as they are.
  void Clear() {
    host_->kinds.clear();
    host_->objects.clear();
    host_->items.clear();
    host_->viewCodes.clear();
    host_->senders.clear();
  }
  TreeCtrl& Tests() { return *bar_->TestsTree(); }
  TreeCtrl& Components() { return *bar_->ComponentsTree(); }
  // The item of the Tests tree showing the object.
  TreeItem ItemOf(CMvMapObject* object) { return static_cast<TreeItem>(object->GetUserData()); }
  // Setting the tab by code is followed by swapping the trees by hand, so that the visible tree
  // agrees with the selected tab.
  void ShowTests() {
    bar_->TabControl()->SetCurSel(CProjectBar::kTestsTab);
    Components().hide();
    Tests().show();
  }
  // The point of the item in the tree's viewport.
  QPoint At(TreeCtrl& tree, TreeItem item) {
    tree.scrollToItem(nullptr);
    // Finds the item by handle among the visible ones, then repeats the walk while stepping the Qt
    // rows alongside. The third visible item is thus reached by two steps down from the top row.
    for (TreeItem i = tree.FirstChild(kTreeRoot); i; i = tree.NextVisible(i)) {
      if (i != item) continue;
      QTreeWidgetItem* row = tree.itemAt(0, 0);
      for (TreeItem j = tree.FirstChild(kTreeRoot); j != item; j = tree.NextVisible(j))
        row = tree.itemBelow(row);
      return tree.visualItemRect(row).center();
    }
    // Reached for an item under a collapsed parent. The failure is recorded without ending the
    // test, hence the null point.
    ADD_FAILURE() << "item not shown";
    return {};
  }

  CMvTest* a_ = nullptr;
  CMvTest* b_ = nullptr;
  // The only test of second.dyn; the deletion test needs it to have no sibling.
  CMvTest* c_ = nullptr;
  CMvDynamicFile* second_ = nullptr;
  CMvDynamicFile* unnamed_ = nullptr;
  CProjectBar* bar_ = nullptr;
};

TEST_F(ProjectBarTest, TreesFromTheProjectWithTheirTabsAndRoots) {
  EXPECT_EQ(bar_->windowTitle().toStdString(), "Project");
  EXPECT_EQ(bar_->TabControl()->ItemText(0), "Components");
  EXPECT_EQ(bar_->TabControl()->ItemText(1), "Tests");
  // The file is collapsed, so it has no plus, but its functions are already in the tree.
  EXPECT_EQ(Outline(Components()), "+Application\n  f.c\n    f\n    g\n");
  EXPECT_EQ(Outline(Tests()),
            "+Test Suite\n  first.dyn\n    a\n    b\n  second.dyn\n    c\n  Unnamed\n");
  EXPECT_EQ(Tests().Caret(), Tests().FirstChild(kTreeRoot));
  // Items name their objects; the objects keep their items.
  EXPECT_EQ(bar_->ItemObject(Tests(), ItemOf(c_)), c_);
  EXPECT_EQ(Tests().ItemText(ItemOf(second_)), "second.dyn");
  EXPECT_EQ(bar_->ItemObject(Components(), Components().FirstChild(kTreeRoot)), &model_.project);
  // Closing empties both trees and sends no selection.
  CKvtMsg closed(kBroadcastProjectClosed);
  host_->BroadcastKvtMsg(kBroadcastProjectClosed, closed);
  EXPECT_EQ(Outline(Components()), "");
  EXPECT_EQ(Outline(Tests()), "");
  // A selection sent while the items vanish would show up here as a second kind.
  EXPECT_EQ(host_->kinds, std::vector<int>{kBroadcastProjectClosed});
  // Whatever handle the test still carries after closing, the lookup must answer null.
  EXPECT_EQ(bar_->ItemObject(Tests(), ItemOf(a_)), nullptr);
}

TEST_F(ProjectBarTest, NewObjectsAndRetitlesReachTheTestsTree) {
  auto* third = File(u"/runs/third.dyn");
  model_.Test(u"d", third);
  model_.Test(u"b2");  // into first.dyn
  // The message names no objects, so the bar has to work out by itself what the model holds and
  // the tree lacks.
  CKvtMsg added(kBroadcastObjectsAdded);
  host_->BroadcastKvtMsg(kBroadcastObjectsAdded, added);
  EXPECT_TRUE(added.handled);
  // The new test goes below its own file after b, while the new file goes to the end. The root
  // stays expanded.
  EXPECT_EQ(Outline(Tests()),
            "+Test Suite\n  first.dyn\n    a\n    b\n    b2\n  second.dyn\n"
            "    c\n  Unnamed\n  third.dyn\n    d\n");
  // Saved under a new name: the item follows; a test renamed too.
  second_->pathName = SPathName(u"/elsewhere/renamed.dyn");
  c_->name = u"c_new";
  CKvtMsg refresh(kBroadcastRefresh);
  // The function has no item in the Tests tree; it is mixed in to show that it does not disturb
  // the other two.
  refresh.objects = {second_, c_, model_.function};
  host_->BroadcastKvtMsg(kBroadcastRefresh, refresh);
  EXPECT_TRUE(refresh.handled);
  EXPECT_EQ(Tests().ItemText(ItemOf(second_)), "renamed.dyn");
  EXPECT_EQ(Tests().ItemText(ItemOf(c_)), "c_new");
  // Other kinds are not taken in.
  CKvtMsg saving(kBroadcastSaving);
  host_->BroadcastKvtMsg(kBroadcastSaving, saving);
  EXPECT_FALSE(saving.handled);
}

TEST_F(ProjectBarTest, ExpandsTheActiveTreeToALevel) {
  ShowTests();
  const auto expand = [&](std::uintptr_t level) {
    CKvtMsg message(kBroadcastExpand);
    // The level travels as a number in the place of an object pointer, so a receiver must turn it
    // back into an integer and not dereference it.
    message.objects.push_back(reinterpret_cast<CMvMapObject*>(level));
    host_->BroadcastKvtMsg(kBroadcastExpand, message);
  };
  // Level 3 opens the root and the files, and level 1 closes the files again but leaves the root
  // open. Unnamed has no children and so never gets a plus.
  expand(3);
  EXPECT_EQ(Outline(Tests()),
            "+Test Suite\n  +first.dyn\n    a\n    b\n  +second.dyn\n    c\n  Unnamed\n");
  expand(1);
  EXPECT_EQ(Outline(Tests()),
            "+Test Suite\n  first.dyn\n    a\n    b\n  second.dyn\n    c\n  Unnamed\n");
  // The hidden tree is not the active one, so neither level touched it.
  EXPECT_EQ(Outline(Components()), "+Application\n  f.c\n    f\n    g\n");
}

TEST_F(ProjectBarTest, SelectionsAndViewRequestsCarryTheirViewCodes) {
  ShowTests();
  // The two codes of an item differ just for the roots: both select with kViewTreeRoot, but each
  // opens with a code of its own.
  struct Case {
    TreeCtrl* tree;
    TreeItem item;
    int selectCode;
    int openCode;
    CMvMapObject* object;
  };
  const TreeItem suite = Tests().FirstChild(kTreeRoot);
  const TreeItem application = Components().FirstChild(kTreeRoot);
  const TreeItem source = Components().FirstChild(application);
  const TreeItem function = Components().FirstChild(source);
  const Case cases[] = {
      {&Tests(), suite, kViewTreeRoot, kViewTests, &model_.project},
      {&Tests(), ItemOf(second_), kViewFile, kViewFile, second_},
      {&Tests(), ItemOf(c_), kViewTest, kViewTest, c_},
      {&Components(), application, kViewTreeRoot, kViewComponents, &model_.project},
      {&Components(), source, kViewFile, kViewFile, nullptr},
      {&Components(), function, kViewFunction, kViewFunction, model_.function},
  };
  for (const Case& c : cases) {
    Clear();
    // The handlers are called directly, so the tree's own selection does not change and no kind 3
    // message appears among the recorded ones.
    bar_->OnItemSelected(*c.tree, c.item);
    bar_->OnItemDblClk(*c.tree, c.item);
    ASSERT_EQ(host_->kinds, (std::vector<int>{kBroadcastSelection, kBroadcastOpenView}));
    EXPECT_EQ(host_->viewCodes, (std::vector<int>{c.selectCode, c.openCode}));
    EXPECT_EQ(host_->senders.front(), bar_);
    // The source file's case has a null object, because the fixture keeps no pointer to that file;
    // its object is not compared.
    if (c.object) {
      EXPECT_EQ(host_->objects.front(), std::vector<CMvMapObject*>{c.object});
    }
  }
  // The selection leaving an item is told as kind 3 and allowed.
  Clear();
  // A real change of selection sends a pair, first kind 3 for the item being left and then the
  // selection of the new one.
  ASSERT_TRUE(Tests().SelectItem(ItemOf(a_)));
  ASSERT_TRUE(Tests().SelectItem(ItemOf(b_)));
  EXPECT_EQ(host_->kinds, (std::vector<int>{3, kBroadcastSelection, 3, kBroadcastSelection}));
  EXPECT_EQ(host_->objects.back(), std::vector<CMvMapObject*>{b_});
  // A double click toggles the item.
  const bool open = Tests().IsExpanded(ItemOf(second_));
  bar_->OnItemDblClk(Tests(), ItemOf(second_));
  EXPECT_NE(Tests().IsExpanded(ItemOf(second_)), open);
}

TEST_F(ProjectBarTest, CommandsAreEnabledByTheSelection) {
  // New Test depends on the project's default command; the end of the test empties the binary to
  // see it disabled.
  model_.project.binary = u"prog";
  model_.project.workingDirectory = SPathName(u"/prj");
  struct Case {
    std::vector<CMvMapObject*> selection;
    bool clipboardFull;
    bool busy;
    std::vector<uint32_t> enabled;
  };
  const std::vector<uint32_t> all = {kCmdEditCopy,   kCmdEditCut,   kCmdEditPaste,
                                     kCmdDeleteTest, kCmdResetTest, kCmdNewTest};
  // Copy, cut and reset need a selection of tests alone, so a test with a file leaves just delete.
  // Paste and New Test need a single file, and paste a filled clipboard as well. While the host is
  // busy nothing is enabled.
  const Case cases[] = {
      {{}, false, false, {}},
      {{a_, b_}, false, false, {kCmdEditCopy, kCmdEditCut, kCmdDeleteTest, kCmdResetTest}},
      {{a_, second_}, false, false, {kCmdDeleteTest}},
      {{second_}, false, false, {kCmdDeleteTest, kCmdNewTest}},
      {{second_}, true, false, {kCmdEditPaste, kCmdDeleteTest, kCmdNewTest}},
      {{second_, model_.file}, true, false, {kCmdDeleteTest}},
      {{model_.function}, true, false, {}},
      {{a_}, true, true, {}},
  };
  for (const Case& c : cases) {
    host_->selection = c.selection;
    host_->busy = c.busy;
    // The clipboard gets a copy, so a_ itself stays in its file through all the cases.
    host_->clipboard.Refill(c.clipboardFull ? std::vector<CMvTest*>{a_->Copy()}
                                            : std::vector<CMvTest*>{});
    std::vector<uint32_t> enabled;
    for (uint32_t id : all)
      if (bar_->CommandEnabled(id)) enabled.push_back(id);
    // The streamed values identify the case: the selection's size, then whether the clipboard was
    // full and the host busy.
    EXPECT_EQ(enabled, c.enabled) << c.selection.size() << c.clipboardFull << c.busy;
  }
  // Without a default command New Test waits.
  host_->busy = false;
  host_->selection = {second_};
  model_.project.binary = u"";
  EXPECT_FALSE(bar_->CommandEnabled(kCmdNewTest));
}

TEST_F(ProjectBarTest, CopyPutsTheNamesJoinedAsTextAndCopiesTheTests) {
  host_->selection = {a_, b_};
  bar_->OnCopy();
  // The names are joined without a separator, so a and b become "ab".
  EXPECT_EQ(host_->ClipboardText(), "ab");
  ASSERT_EQ(host_->clipboard.Tests().size(), 2u);
  // A different pointer with the same name proves a copy, and the file keeps both originals.
  EXPECT_NE(host_->clipboard.Tests()[0], a_);
  EXPECT_EQ(Utf8(host_->clipboard.Tests()[1]->name), "b");
  EXPECT_EQ(Names(model_.file), (std::vector<std::string>{"a", "b"}));
}

// Cut tests come back with their names when pasted into the file they left.
TEST_F(ProjectBarTest, PastingIntoTheFileTheTestsWereCutFromRestoresTheirNames) {
  host_->selection = {a_, b_};
  // The handles are fetched before the cut, since the tests leave the tree with it. They are plain
  // values and can still be compared and looked up afterwards.
  const TreeItem aItem = ItemOf(a_);
  const TreeItem bItem = ItemOf(b_);
  bar_->OnCut();
  EXPECT_EQ(host_->ClipboardText(), "");
  EXPECT_TRUE(Names(model_.file).empty());
  EXPECT_TRUE(model_.file->IsModified());
  EXPECT_TRUE(host_->selection.empty());
  ASSERT_EQ(host_->kinds, (std::vector<int>{kBroadcastItemsRemoved, kBroadcastSelection}));
  EXPECT_EQ(host_->items.front(), (std::vector<std::uintptr_t>{aItem, bItem}));
  EXPECT_EQ(host_->viewCodes.back(), kViewTest);
  // The cut tests were the selection, so the closing selection message carries no object.
  EXPECT_TRUE(host_->objects.back().empty());
  EXPECT_FALSE(Tests().Exists(aItem));
  EXPECT_FALSE(Tests().Exists(bItem));

  Clear();
  // The selected file is the target of the paste.
  host_->selection = {model_.file};
  bar_->OnPaste();
  // The cut freed both names in this file, so no suffix is added.
  EXPECT_EQ(Names(model_.file), (std::vector<std::string>{"a", "b"}));
  ASSERT_EQ(host_->selection.size(), 2u);
  ASSERT_EQ(host_->kinds, (std::vector<int>{kBroadcastObjectsAdded, kBroadcastSelection}));
  EXPECT_EQ(host_->objects.front(), host_->selection);
  EXPECT_EQ(Outline(Tests()),
            "+Test Suite\n  first.dyn\n    a\n    b\n  second.dyn\n    c\n  Unnamed\n");
  // Pasted again: the names are taken now.
  host_->selection = {model_.file};
  // The clipboard survives a paste, so the same tests can be pasted again; with a and b taken they
  // become a_1 and b_1.
  bar_->OnPaste();
  EXPECT_EQ(Names(model_.file), (std::vector<std::string>{"a", "b", "a_1", "b_1"}));
}

TEST_F(ProjectBarTest, DeletingTheLastItemSelectsThePreviousAnOnlyChildNothing) {
  ShowTests();
  // Holds the keyboard focus while tests are deleted: the caret may move in the tree, but the
  // focus must stay here.
  QLineEdit elsewhere(host_);
  elsewhere.show();
  struct Case {
    CMvTest* deleted;
    CMvTest* selectedAfter;
  };
  // b_ has a_ before it to fall back on, while c_ is alone in its file.
  const Case cases[] = {{b_, a_}, {c_, nullptr}};
  for (const Case& c : cases) {
    ASSERT_TRUE(Tests().SelectItem(ItemOf(c.deleted)));
    // The focus is moved after the tree selection, and the pending events are handled, so that it
    // has settled before the deletion.
    elsewhere.setFocus();
    QApplication::processEvents();
    // The command works on the host's selection, so that is set in addition to the tree's caret.
    host_->selection = {c.deleted};
    // Fetched beforehand, as the test cannot be asked for its file once it is deleted.
    CMvDynamicFile* file = c.deleted->GetDynamicFile();
    Clear();
    bar_->OnDelete();
    EXPECT_TRUE(file->IsModified());
    EXPECT_EQ(host_->kinds.front(), kBroadcastRemoving);
    if (c.selectedAfter) {
      EXPECT_EQ(Tests().Caret(), ItemOf(c.selectedAfter));
      EXPECT_EQ(host_->kinds.back(), kBroadcastSelection);
      EXPECT_EQ(host_->objects.back(), std::vector<CMvMapObject*>{c.selectedAfter});
    }
    EXPECT_EQ(QApplication::focusWidget(), &elsewhere);
  }
  // Selecting a test inside first.dyn has opened it. second.dyn has no child left, and the outline
  // then prints no plus whether it is expanded or not.
  EXPECT_EQ(Outline(Tests()), "+Test Suite\n  +first.dyn\n    a\n  second.dyn\n  Unnamed\n");
  // The only child gone, nothing of its level is selected.
  const TreeItem caret = Tests().Caret();
  // Where the caret goes after an only child is left open: no item, or one that still has an
  // object.
  EXPECT_TRUE(caret == kTreeRoot || bar_->ItemObject(Tests(), caret) != nullptr);
  EXPECT_NE(bar_->ItemObject(Tests(), caret), c_);
}

TEST_F(ProjectBarTest, DeletingAFileAndATestRemovesEachOnceAndItsWorkbenchReference) {
  CProjectBase workbench;
  auto* tree = new CProject(u"p");
  workbench.AddEntity(tree);
  auto* folder = new CFolder(u"Dynamic Files");
  folder->SetExtensions(u"*.dyn");
  workbench.AddEntity(folder);
  tree->LinkRoot(folder);
  auto* ref = new CFileRef(u"/runs/second.dyn");
  workbench.AddEntity(ref);
  ref->LinkFolder(folder);
  host_->workbench = &workbench;
  // A real file in the scratch directory, so that the end of the test can tell removing it from
  // the project apart from deleting it on disk.
  const std::filesystem::path disk = scratch_ / "second.dyn";
  mrv::test::WriteFile(disk, "<archive VD2.0>\n");
  second_->pathName = SPathName(nub::FromUtf8(disk.string()));
  // The reference gets the same path as the dynamic file, since the path is what connects the two.
  ref->SetPathName(nub::FromUtf8(disk.string()).c_str());

  const TreeItem fileItem = ItemOf(second_);
  const TreeItem testItem = ItemOf(a_);
  // The file, a test of it listed after it, and a test of another file.
  host_->selection = {second_, c_, a_};
  bar_->OnDelete();
  // Three objects are selected but two removals are announced, because c_ goes along with its
  // file. One message then lists the removed items together, and a selection message closes the
  // sequence.
  EXPECT_EQ(host_->kinds, (std::vector<int>{kBroadcastRemoving, kBroadcastRemoving,
                                            kBroadcastItemsRemoved, kBroadcastSelection}));
  EXPECT_EQ(host_->objects[0], std::vector<CMvMapObject*>{second_});
  EXPECT_EQ(host_->objects[1], std::vector<CMvMapObject*>{a_});
  // Again two handles and not three: the item of c_ disappears with its parent and is not listed.
  EXPECT_EQ(host_->items[2], (std::vector<std::uintptr_t>{fileItem, testItem}));
  EXPECT_FALSE(Tests().Exists(fileItem));
  EXPECT_FALSE(Tests().Exists(testItem));
  EXPECT_EQ(model_.project.FindDynamicFile(SString(nub::FromUtf8(disk.string())).c_str()), nullptr);
  EXPECT_EQ(Outline(Tests()), "+Test Suite\n  first.dyn\n    b\n  Unnamed\n");
  EXPECT_TRUE(model_.project.IsModified());  // the file was recorded in the workbench project
  // The workbench folder has lost its reference, while the file on disk remains.
  EXPECT_EQ(folder->GetElementCount(), 0);
  EXPECT_TRUE(std::filesystem::exists(disk));
  EXPECT_GE(host_->refreshes, 1);
}

TEST_F(ProjectBarTest, DragEffectsAndDropsOnDynamicFilesOnly) {
  ShowTests();
  // Both files are opened because At finds visible items only, and the tests inside them serve as
  // drop points.
  Tests().Expand(ItemOf(model_.file), true);
  Tests().Expand(ItemOf(second_), true);
  QApplication::processEvents();
  const winkit::ClipboardFormats data = MakeTestData({a_}, "a");
  struct Case {
    CMvMapObject* over;
    bool ctrl;
    int effect;
  };
  const Case cases[] = {
      {model_.file, false, kDropNone},  // its own file
      {b_, false, kDropNone},           // a test of its own file
      {second_, false, kDropMove},
      {second_, true, kDropCopy},
      {c_, false, kDropMove},  // a test of another file: that file
      {&model_.project, false, kDropNone},
  };
  for (const Case& c : cases) {
    // The project is the object of both trees' roots, so the Tests root is taken from the tree
    // itself and not from the object.
    const TreeItem item =
        c.over == &model_.project ? Tests().FirstChild(kTreeRoot) : ItemOf(c.over);
    EXPECT_EQ(bar_->OnDragEnter(data, c.ctrl, At(Tests(), item)), c.effect);
    // OnDragOver is given no data, so it has to answer from what OnDragEnter took in before.
    EXPECT_EQ(bar_->OnDragOver(c.ctrl, At(Tests(), item)), c.effect);
  }
  // The dragged tests stay remembered between pointer moves; a drop or leaving the bar empties
  // them.
  EXPECT_EQ(DraggedTests(), std::vector<CMvTest*>{a_});
  // A drop on a test item does nothing, although the pointer offered a move there.
  Clear();
  EXPECT_FALSE(bar_->OnDrop(kDropMove, At(Tests(), ItemOf(c_))));
  EXPECT_EQ(Names(second_), std::vector<std::string>{"c"});
  EXPECT_TRUE(host_->kinds.empty());
  // On the file: moved, keeping its free name; one kind-1 broadcast a test.
  bar_->OnDragEnter(MakeTestData({a_, b_}, "ab"), false, At(Tests(), ItemOf(second_)));
  EXPECT_TRUE(bar_->OnDrop(kDropMove, At(Tests(), ItemOf(second_))));
  // Moved tests are appended after c in the order in which they were dragged.
  EXPECT_EQ(Names(second_), (std::vector<std::string>{"c", "a", "b"}));
  EXPECT_TRUE(Names(model_.file).empty());
  EXPECT_EQ(host_->kinds, (std::vector<int>{kBroadcastObjectsAdded, kBroadcastObjectsAdded}));
  EXPECT_TRUE(DraggedTests().empty());
  // first.dyn was expanded but is empty now, so its plus is gone.
  EXPECT_EQ(Outline(Tests()),
            "+Test Suite\n  first.dyn\n  +second.dyn\n    c\n    a\n    b\n"
            "  Unnamed\n");
  // Copied back: new names beside the originals' names.
  bar_->OnDragEnter(MakeTestData({c_}, "c"), true, At(Tests(), ItemOf(model_.file)));
  EXPECT_TRUE(bar_->OnDrop(kDropCopy, At(Tests(), ItemOf(model_.file))));
  // The copy becomes c_1 although first.dyn is empty at this point, because the original still
  // uses the name c.
  EXPECT_EQ(Names(model_.file), std::vector<std::string>{"c_1"});
  // Data of another process carries no tests.
  winkit::ClipboardFormats foreign = MakeTestData({c_}, "c");
  // The formats and their lengths stay and only the bytes are overwritten, so it is the content
  // that must give the foreign data away. The plain text is kept, which alone is not enough for a
  // drop.
  for (auto& [format, bytes] : foreign)
    if (format != winkit::kUnicodeTextFormat) bytes.assign(bytes.size(), '\x7f');
  EXPECT_EQ(bar_->OnDragEnter(foreign, false, At(Tests(), ItemOf(model_.file))), kDropNone);
  bar_->OnDragLeave();
  EXPECT_TRUE(DraggedTests().empty());
}

TEST_F(ProjectBarTest, DraggingAFunctionCarriesOnlyItsName) {
  struct Drag {
    winkit::ClipboardFormats data;
    // The value -1 means that no drag was started, since the hook below overwrites it whenever it
    // is called.
    int allowed = -1;
  } drag;
  // Takes the place of the real drag, which would wait for the mouse. It records what is offered
  // and reports that nothing was dropped.
  bar_->doDragDrop = [&](const winkit::ClipboardFormats& data, int allowed) {
    drag = {data, allowed};
    return kDropNone;
  };
  const TreeItem source = Components().FirstChild(Components().FirstChild(kTreeRoot));
  bar_->BeginDrag(Components().FirstChild(source));
  EXPECT_EQ(drag.allowed, kDropCopy);
  EXPECT_FALSE(HasTestFormat(drag.data));
  EXPECT_EQ(drag.data[std::string(winkit::kUnicodeTextFormat)], "f");
  // A test: copy or move, the test with it.
  ShowTests();
  bar_->BeginDrag(ItemOf(c_));
  // The allowed effects are combined bit by bit, so a test offers both at once where a function
  // offers a copy alone.
  EXPECT_EQ(drag.allowed, kDropCopy | kDropMove);
  EXPECT_TRUE(HasTestFormat(drag.data));
  // Reading the data back yields the very test of the project, not a copy of it.
  EXPECT_EQ(TestsOfData(drag.data, model_.project), std::vector<CMvTest*>{c_});
  // A file or a root starts nothing.
  drag.allowed = -1;
  bar_->BeginDrag(ItemOf(second_));
  EXPECT_EQ(drag.allowed, -1);
}

}  // namespace

namespace {

// The texts a dump draws, in order.
std::vector<std::string> DrawnTexts(const std::string& dump) {
  std::vector<std::string> out;
  size_t at = 0;
  while ((at = dump.find("TextOut", at)) != std::string::npos) {
    // Takes what lies between the next two quotes, so TextOut 11 10 "Components" yields
    // Components. The search resumes at the closing quote, and a drawn text must not contain a
    // quote itself.
    const size_t open = dump.find('"', at);
    const size_t close = dump.find('"', open + 1);
    out.push_back(dump.substr(open + 1, close - open - 1));
    at = close;
  }
  return out;
}

TEST_F(ProjectBarTest, RecordedDrawingOfBothTabs) {
  QApplication::processEvents();
  // The bar is laid out explicitly for its current size, so that the tabs and trees have their
  // places before they are recorded.
  bar_->OnSize(bar_->widget()->width(), bar_->widget()->height());
  const std::string components = bar_->RecordDraw();
  // The functions are missing because their file is collapsed; the drawing, unlike Outline, holds
  // visible rows only.
  EXPECT_EQ(DrawnTexts(components),
            (std::vector<std::string>{"Components", "Tests", "Application", "f.c"}));
  // The selected root drawn highlighted, before its text; the file's box shows a plus.
  const size_t root = components.find("\"Application\"");
  // Searches backwards from the root's text, so the fill must have been recorded before it, or it
  // would be painted over the text.
  EXPECT_NE(components.rfind("FillSolidRect", root), std::string::npos);
  EXPECT_NE(components.find("DrawSunkenEdge"), std::string::npos);
  ShowTests();
  Tests().Expand(ItemOf(second_), true);
  const std::string tests = bar_->RecordDraw();
  EXPECT_EQ(DrawnTexts(tests),
            (std::vector<std::string>{"Components", "Tests", "Test Suite", "first.dyn",
                                      "second.dyn", "c", "Unnamed"}));
  // In the recording below a box with one line is a minus and one with two crossing lines a plus.
  // The rows are 14 apart, with texts at 37, 51, 65, 79 and 93, and each level moves the text 20
  // to the right: 30, 50, 70.
  EXPECT_NE(tests, components);
  // The whole drawing: the selected Tests tab, the sunken pages' area, the root highlighted, a
  // plus on the collapsed file, a minus on the open ones.
  EXPECT_EQ(tests,
            "SetBkMode 1\n"
            "FrameRect 5 7 105 33 0 0x00000000 0\n"
            "TextOut 11 10 \"Components\"\n"
            "FillSolidRect 105 7 159 33 0x00ffffff\n"
            "FrameRect 105 7 159 33 0 0x00000000 0\n"
            "TextOut 111 10 \"Tests\"\n"
            "DrawSunkenEdge 7 35 193 372\n"
            "FrameRect 14 39 23 48 0 0x00000000 0\n"
            "MoveTo 16 43\nLineTo 21 43\n"
            "FillSolidRect 28 36 132 50 0x00c68c30\n"
            "SetTextColor 0x00ffffff\n"
            "TextOut 30 37 \"Test Suite\"\n"
            "FrameRect 34 53 43 62 0 0x00000000 0\n"
            "MoveTo 36 57\nLineTo 41 57\nMoveTo 38 55\nLineTo 38 60\n"
            "SetTextColor 0x00000000\n"
            "TextOut 50 51 \"first.dyn\"\n"
            "FrameRect 34 67 43 76 0 0x00000000 0\n"
            "MoveTo 36 71\nLineTo 41 71\n"
            "SetTextColor 0x00000000\n"
            "TextOut 50 65 \"second.dyn\"\n"
            "SetTextColor 0x00000000\n"
            "TextOut 70 79 \"c\"\n"
            "SetTextColor 0x00000000\n"
            "TextOut 50 93 \"Unnamed\"\n");
}

}  // namespace
