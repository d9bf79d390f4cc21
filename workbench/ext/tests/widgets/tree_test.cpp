// The tree widgets: columns, items given as Tcl lists and answered children first, the check
// tree's paths, states and scripts, and outside text that is shown, never run.
#include <gtest/gtest.h>
#include <tcl.h>

#include <QTest>
#include <filesystem>
#include <string>
#include <vector>

#include "command_fixture.h"
#include "mrv_test/support.h"
#include "mvplugin/tcltree.h"

namespace mrvwidgets::test {
namespace {

using TreeTest = CommandTest;

CTclTree* TreeOf(CTclWnd* wnd) { return dynamic_cast<CTclTree*>(wnd); }
CTclTreeCheck* CheckOf(CTclWnd* wnd) { return dynamic_cast<CTclTreeCheck*>(wnd); }

// Clicks an item's label.
void ClickItem(winkit::TreeCtrl& tree, winkit::TreeItem item) {
  for (QTreeWidgetItem* q : tree.findItems(QString::fromStdString(tree.ItemText(item)),
                                           Qt::MatchExactly | Qt::MatchRecursive)) {
    tree.scrollToItem(q);
    QRect rect = tree.visualItemRect(q);
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {},
                      QPoint(rect.left() + 24, rect.center().y()));
    return;
  }
  ADD_FAILURE() << "no item " << tree.ItemText(item);
}

TEST(TreeLogic, BracedWordsReadBackAsTheirText) {
  const std::vector<std::string> texts = {"A",    "a b",      "",     "x}y", "{",
                                          "a\\b", "[exec x]", "{ok}", "$f"};
  for (const std::string& text : texts) {
    const std::string word = MrvBracedWord(text);
    Tcl_Obj* list = Tcl_NewStringObj(word.c_str(), -1);
    Tcl_IncrRefCount(list);
    int count = 0;
    Tcl_Obj** items = nullptr;
    ASSERT_EQ(Tcl_ListObjGetElements(nullptr, list, &count, &items), TCL_OK) << word;
    ASSERT_EQ(count, 1) << word;
    EXPECT_EQ(Tcl_GetString(items[0]), text) << word;
    Tcl_DecrRefCount(list);
  }
  EXPECT_EQ(MrvBracedWord("A"), "{A}");
  EXPECT_EQ(MrvBracedWord("a b"), "{a b}");
}

TEST(TreeLogic, ColumnSpecifications) {
  struct Case {
    const char* element;
    int index;
    CTclTreeColumn want;
  };
  const Case cases[] = {
      {"-name A", 0, {0, "A", 50, 0}},
      {"-name {B C} -w 80 -align 2", 3, {3, "B C", 80, 2}},
      {"-w 12abc -align x", 1, {1, "", 12, 0}},   // numbers as atoi reads them
      {"-col 7 -name Z -w", 2, {7, "Z", 50, 0}},  // an option without value is ignored
  };
  for (const Case& c : cases) {
    Tcl_Obj* element = Tcl_NewStringObj(c.element, -1);
    Tcl_IncrRefCount(element);
    CTclTreeColumn got;
    ASSERT_TRUE(MrvReadTreeColumn(element, c.index, got)) << c.element;
    EXPECT_EQ(got.col, c.want.col) << c.element;
    EXPECT_EQ(got.name, c.want.name) << c.element;
    EXPECT_EQ(got.width, c.want.width) << c.element;
    EXPECT_EQ(got.align, c.want.align) << c.element;
    Tcl_DecrRefCount(element);
  }
  Tcl_Obj* bad = Tcl_NewStringObj("-name {A", -1);
  Tcl_IncrRefCount(bad);
  CTclTreeColumn got;
  EXPECT_FALSE(MrvReadTreeColumn(bad, 0, got));
  Tcl_DecrRefCount(bad);
}

TEST_F(TreeTest, HeadersGiveColumnsAndHiddenTreesAnswerNone) {
  const std::string t = Run("Tree -parent $page -headers {{-name A} {-name B}}");
  winkit::TreeCtrl* tree = TreeOf(Widget(t))->GetTree();
  ASSERT_NE(tree, nullptr);
  EXPECT_FALSE(tree->isHeaderHidden());
  ASSERT_EQ(tree->columnCount(), 2);
  EXPECT_EQ(tree->headerItem()->text(0).toStdString(), "A");
  EXPECT_EQ(tree->headerItem()->text(1).toStdString(), "B");
  EXPECT_EQ(tree->columnWidth(1), 50);
  EXPECT_EQ(Run(t + " -headers"), "{-name A -w 50 -align 0} {-name B -w 50 -align 0}");
  Run(t + " -headers {{-name {First col} -w 70 -align 2}}");
  EXPECT_EQ(Run(t + " -headers"), "{-name {First col} -w 70 -align 2} {-name B -w 50 -align 0}");
  // What the query answers gives the same columns again.
  const std::string again = Run("Tree -parent $page -headers [" + t + " -headers]");
  EXPECT_EQ(Run(again + " -headers"), Run(t + " -headers"));
  Run(t + " -show 0");
  EXPECT_EQ(Run(t + " -headers"), "");
  // Elements are read as lists: no command is left behind for them.
  Run(t + " -insert {{-text a}}");
  EXPECT_EQ(Run("info commands *TempCmd"), "");
}

TEST_F(TreeTest, InsertedItemsAnswerChildrenFirst) {
  const std::string t = Run("Tree -parent $page");
  Run(t + " -insert {{-text X 1 2} {-parentitem X -text Y}}");
  winkit::TreeCtrl* tree = TreeOf(Widget(t))->GetTree();
  winkit::TreeItem x = tree->FirstChild(winkit::kTreeRoot);
  ASSERT_NE(x, winkit::kTreeRoot);
  winkit::TreeItem y = tree->FirstChild(x);
  EXPECT_EQ(tree->ItemText(y), "Y");
  EXPECT_EQ(tree->ItemText(y, 1), "");
  EXPECT_EQ(tree->ItemText(x, 2), "2");
  EXPECT_EQ(Run(t + " -insert"), "{-text X 1 2} {-parentitem X -text Y}");
  // Later siblings before earlier ones; every item before its descendants; an unknown parent
  // and options after -text are ignored.
  Run(t +
      " -insert {{-text Z} {-parentitem nobody -text W -parentitem X} {-parentitem Y -text V}}");
  EXPECT_EQ(Run(t + " -insert"),
            "{-text W -parentitem X} {-text Z} {-text X 1 2} {-parentitem X -text Y} "
            "{-parentitem Y -text V}");
  // A -parentitem search is children first: the deepest V wins over a later top-level one.
  Run(t + " -insert {{-text V} {-parentitem V -text U}}");
  EXPECT_NE(Run(t + " -insert").find("{-parentitem V -text U}"), std::string::npos);
  EXPECT_EQ(tree->ItemText(tree->Parent(tree->Parent(
                MrvTreeFind(*tree, winkit::kTreeRoot,
                            [&](winkit::TreeItem i) { return tree->ItemText(i) == "U"; })))),
            "Y");
  Run(t + " -insert {}");
  EXPECT_EQ(Run(t + " -insert"), "");
  EXPECT_EQ(tree->FirstChild(winkit::kTreeRoot), winkit::kTreeRoot);
}

TEST_F(TreeTest, SortSelectTypeAndImages) {
  const std::string t = Run("Tree -parent $page -sort true");
  EXPECT_EQ(Run(t + " -sort"), "true");
  Run(t + " -insert {{-text c} {-text a} {-text B}}");
  EXPECT_EQ(Run(t + " -insert"), "{-text c} {-text B} {-text a}");
  Run(t + " -sort 1 -insert {{-text 0}}");
  EXPECT_EQ(Run(t + " -sort"), "false");
  EXPECT_EQ(Run(t + " -insert"), "{-text 0} {-text c} {-text B} {-text a}");

  Run(t + " -selected B");
  EXPECT_EQ(Run(t + " -selected"), "B");
  Run(t + " -selected nothing");
  EXPECT_EQ(Run(t + " -selected"), "");

  EXPECT_EQ(Run(t + " -type"), "linesatroot ");  // the tree's own style
  const std::string o = Run("ObjTree -parent $page");
  EXPECT_EQ(Run(o + " -type"), "");
  Run(o + " -type {linesbetweenitems linesbetweencolumns bogus}");
  EXPECT_EQ(Run(o + " -type"), "linesbetweenitems linesbetweencolumns ");
  Run(o + " -type linesatroot");
  EXPECT_EQ(Run(o + " -type"), "linesatroot linesbetweenitems linesbetweencolumns ");

  mrv::test::ScratchDir dir("mvplugin_tree");
  QImage picture(16, 16, QImage::Format_RGB32);
  picture.fill(QColor(0, 0, 255));
  const std::string file = (dir.Path() / "one.png").string();
  ASSERT_TRUE(picture.save(QString::fromStdString(file)));
  Tcl_SetVar(Interp(), "files", "", TCL_GLOBAL_ONLY);
  Tcl_SetVar(Interp(), "files", file.c_str(),
             TCL_GLOBAL_ONLY | TCL_LIST_ELEMENT | TCL_APPEND_VALUE);
  Tcl_SetVar(Interp(), "files", (dir.Path() / "missing.png").string().c_str(),
             TCL_GLOBAL_ONLY | TCL_LIST_ELEMENT | TCL_APPEND_VALUE);
  EXPECT_EQ(Run(t + " -imagelist $files"), "");
  EXPECT_EQ(TreeOf(Widget(t))->GetTree()->ImageCount(), 1);  // the missing file adds none
  EXPECT_EQ(Run(t + " -imagelist"), "");
}

TEST_F(TreeTest, CheckTreePathsStatesAndScripts) {
  Run("set calls {}; proc p {args} { lappend ::calls $args }");
  const std::string t =
      Run("TreeCheck -parent $page -w 100 -h 80 -insert {check A} -insert {check A B}");
  CTclTreeCheck* check = CheckOf(Widget(t));
  winkit::TreeCtrl* tree = check->GetTree();
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(Run(t + " -state"), "{checked {A}} {checked {A} {B}}");
  winkit::TreeItem b = check->FindPath({"A", "B"});
  ASSERT_NE(b, winkit::kTreeRoot);
  EXPECT_EQ(check->FindPath({"A", "b"}), winkit::kTreeRoot);  // case matters
  EXPECT_EQ(tree->ItemImage(b, false), 1);
  EXPECT_EQ(tree->ItemImage(b, true), 1);

  // Toggling without a prefix runs nothing.
  Run(t + " -expand {expand A}");
  ClickItem(*tree, b);
  EXPECT_EQ(Run("set calls"), "");
  EXPECT_FALSE(check->IsChecked(b));
  ClickItem(*tree, b);
  Run(t + " -checkcmd p");
  ClickItem(*tree, b);
  EXPECT_EQ(Run("set calls"), "{unchecked {{A} {B}}}");
  // p's words: the state, then the path as a list of one-element words.
  EXPECT_EQ(Run("lindex $calls 0 1"), "{A} {B}");
  EXPECT_EQ(Run("llength [lindex $calls 0 1]"), "2");

  // Insert under a path not found: top level; a one-element list: an empty text at top level.
  Run(t + " -insert {uncheck nowhere C} -insert {check}");
  EXPECT_EQ(Run(t + " -state"), "{checked {A}} {unchecked {A} {B}} {unchecked {C}} {checked {}}");
  // -toggle node flips; any other mode gives the descendants the item's state.
  Run(t + " -toggle {node A B}");
  EXPECT_TRUE(check->IsChecked(b));
  Run(t + " -toggle {node A} -toggle {all A}");
  EXPECT_FALSE(check->IsChecked(b));
  Run(t + " -toggle {node nowhere}");
  Run(t + " -expand {collapse A}");
  EXPECT_FALSE(tree->IsExpanded(check->FindPath({"A"})));
  EXPECT_EQ(Run("llength $calls"), "1") << "no script from the widget's own changes";

  // The space key flips the selected item and runs the script.
  Run(t + " -selchangecmd {lappend ::sel}");
  Run("set sel {}");
  tree->setFocus();
  ASSERT_TRUE(tree->SelectItem(check->FindPath({"C"})));
  EXPECT_EQ(tree->Caret(), check->FindPath({"C"}));
  EXPECT_EQ(Run("set sel"), "{{C}}");
  QTest::keyClick(tree, Qt::Key_Space);
  EXPECT_EQ(Run("lindex $calls end"), "checked {{C}}");
  Run(t + " -insert {}");
  EXPECT_EQ(Run(t + " -state"), "");
}

// Item texts are shown as they stand: never evaluated, and scripts get them as list words.
TEST_F(TreeTest, HostileItemTextsStayText) {
  mrv::test::ScratchDir dir("mvplugin_tree");
  const std::string f = (dir.Path() / "made").string();
  Tcl_SetVar(Interp(), "f", f.c_str(), TCL_GLOBAL_ONLY);
  Run("set calls {}; proc p {args} { lappend ::calls $args }");
  const std::string t = Run("Tree -parent $page -headers {{-name {[exec touch $f]}}}");
  Run(t + " -insert {{-text {[exec touch $f]} {$f}} {-parentitem {[exec touch $f]} -text {x}}}");
  winkit::TreeCtrl* tree = TreeOf(Widget(t))->GetTree();
  EXPECT_EQ(tree->ItemText(tree->FirstChild(winkit::kTreeRoot)), "[exec touch $f]");
  EXPECT_EQ(tree->ItemText(tree->FirstChild(winkit::kTreeRoot), 1), "$f");
  // The answer is a list whose elements read back as the same items.
  EXPECT_EQ(Run("lindex [" + t + " -insert] 0 1"), "[exec touch $f]");
  EXPECT_EQ(Run("lindex [" + t + " -insert] 1 1"), "[exec touch $f]");
  EXPECT_EQ(Run("lindex [" + t + " -headers] 0 1"), "[exec touch $f]");

  const std::string c = Run("TreeCheck -parent $page -w 100 -h 80 -checkcmd p");
  // A text with a closing brace, as a word the page's script holds.
  Tcl_SetVar(Interp(), "bad", "[exec touch $f] }", TCL_GLOBAL_ONLY);
  Run(c + " -insert {check a} -insert [list check a $bad]");
  CTclTreeCheck* check = CheckOf(Widget(c));
  winkit::TreeItem item = check->FindPath({"a", "[exec touch $f] }"});
  ASSERT_NE(item, winkit::kTreeRoot);
  ClickItem(*check->GetTree(), item);
  EXPECT_EQ(Run("lindex $calls 0 0"), "unchecked");
  EXPECT_EQ(Run("lindex $calls 0 1 1"), "[exec touch $f] }");
  EXPECT_EQ(Run("llength [lindex $calls 0 1]"), "2");
  // The states read back as lists of the same texts.
  const std::string states = Run(c + " -state");
  EXPECT_EQ(Run("lindex [lindex [" + c + " -state] 1] 2"), "[exec touch $f] }") << states;
  EXPECT_FALSE(std::filesystem::exists(f)) << "a text was evaluated";
}

// The user's selection runs the tree's script as it stands; the widget's own does not.
TEST_F(TreeTest, SelectionScriptOfTheTextTree) {
  const std::string t =
      Run("Tree -parent $page -w 100 -h 80 -insert {{-text a} {-text b}} "
          "-selchangecmd {incr ::changes}");
  Run("set changes 0");
  Run(t + " -selected b");
  EXPECT_EQ(Run("set changes"), "0");
  winkit::TreeCtrl* tree = TreeOf(Widget(t))->GetTree();
  ClickItem(*tree, tree->FirstChild(winkit::kTreeRoot));
  EXPECT_EQ(Run("set changes"), "1");
  EXPECT_EQ(Run(t + " -selected"), "a");
}

class ModelTreeTest : public CommandTest {
 protected:
  ModelTreeTest() {
    for (TestModel* m : {folder, leaf, plain}) m->AddRef();
    Tcl_SetVar(Interp(), "folder", server->HandleOf(folder).c_str(), TCL_GLOBAL_ONLY);
    Tcl_SetVar(Interp(), "leaf", server->HandleOf(leaf).c_str(), TCL_GLOBAL_ONLY);
    Tcl_SetVar(Interp(), "plain", server->HandleOf(plain).c_str(), TCL_GLOBAL_ONLY);
  }
  ~ModelTreeTest() override {
    page.reset();
    for (TestModel* m : {folder, leaf, plain}) m->Release();
  }
  TestModel* folder = new TestModel(L"Folder", 4, server);
  TestModel* leaf = new TestModel(L"leaf", 7, server);
  TestModel* plain = new TestModel(L"plain", -1, server);
};

TEST_F(ModelTreeTest, ModelItemsImagesSelectionAndReferences) {
  const unsigned long held = leaf->GetRefCount();
  const std::string t = Run("ObjTree -parent $page");
  Run(t +
      " -insertmodel [list [list -modelitem $folder] {-modelitem i.9.dead} "
      "[list -parentmodel $folder -modelitem $leaf] [list -parentmodel nothing -modelitem "
      "$plain] [list -parentmodel $folder]]");
  auto* tree = dynamic_cast<CTclObjTree*>(Widget(t));
  ASSERT_NE(tree, nullptr);
  winkit::TreeCtrl* ctrl = tree->GetTree();
  const std::string f = server->HandleOf(folder);
  const std::string l = server->HandleOf(leaf);
  const std::string p = server->HandleOf(plain);
  EXPECT_EQ(Run(t + " -insertmodel"), "{-modelitem " + p + "} {-modelitem " + f + "} {-parent " +
                                          f + " -modelitem " + l + "}");
  EXPECT_EQ(leaf->GetRefCount(), held + 1);
  winkit::TreeItem fi = ctrl->FirstChild(winkit::kTreeRoot);
  winkit::TreeItem li = ctrl->FirstChild(fi);
  EXPECT_EQ(ctrl->ItemText(fi), "Folder");
  EXPECT_EQ(tree->ModelOf(li), leaf);
  // Folder images follow the expansion; -1 shows image 0; others as they are.
  EXPECT_EQ(ctrl->ItemImage(fi, false), 5);
  ctrl->Expand(fi, true);
  EXPECT_EQ(ctrl->ItemImage(fi, false), 4);
  ctrl->Expand(fi, false);
  EXPECT_EQ(ctrl->ItemImage(fi, false), 5);
  EXPECT_EQ(ctrl->ItemImage(li, false), 7);
  EXPECT_EQ(ctrl->ItemImage(ctrl->NextSibling(fi), false), 0);
  // An empty list changes nothing.
  Run(t + " -insertmodel {}");
  EXPECT_EQ(tree->ModelOf(li), leaf);

  Run(t + " -selected [list $leaf]");
  Run(t + " -selected [list $plain i.9.dead]");
  EXPECT_EQ(Run(t + " -selected"), l + " " + p);
  page.reset();
  EXPECT_EQ(leaf->GetRefCount(), held);
}

}  // namespace
}  // namespace mrvwidgets::test
