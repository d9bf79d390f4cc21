// The widget commands: creation on the page named by -parent, the widget's own command reading
// option words left to right against its kind's tables, and Group.
#include <gtest/gtest.h>
#include <tcl.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "command_fixture.h"
#include "mrv_test/support.h"
#include "mvplugin/tcltree.h"

namespace mrvwidgets::test {
namespace {

TEST_F(CommandTest, EditAtItsPlaceSetsItsVariable) {
  const std::string edit = Run("Edit -parent $page -x 10 -y 20 -w 100 -h 12 -variable e");
  ASSERT_NE(Widget(edit), nullptr);
  EXPECT_EQ(edit.rfind("0x", 0), 0u);
  EXPECT_EQ(Run("set e"), edit);
  EXPECT_EQ(Run("$e -x"), "15");  // 10 dialog units of 6-pixel base width
  EXPECT_EQ(Run("$e -y"), std::to_string(MrvDialogUnitsToPixelsY(20)));
  EXPECT_EQ(Run("$e -w"), std::to_string(MrvDialogUnitsToPixelsX(100)));
  EXPECT_EQ(Run("$e -h"), std::to_string(MrvDialogUnitsToPixelsY(12)));
  EXPECT_EQ(Run("$e -variable"), "e");
  EXPECT_EQ(Run("$e -parent"), page->GetHandle());
  // No -variable: the handle alone.
  Run("unset e");
  EXPECT_NE(Widget(Run("Edit -parent $page")), nullptr);
  EXPECT_EQ(Run("info exists e"), "0");
}

TEST_F(CommandTest, ParentThatNamesNoLiveContainerIsRefused) {
  const std::string label = Run("Label -parent $page");
  TestPage other(&env, "other");
  const std::string& gone = other.GetHandle();
  const std::vector<std::string> cases = {
      "Edit",
      "Edit -x 1",
      "Edit -parent",
      "Edit -x 1 -parent",
      "Edit -parent 0",
      "Edit -parent 0x0",
      "Edit -parent 0xdeadbeef",
      "Edit -parent garbage",
      "Edit -parent " + label,
      "Edit -parent " + page->GetHandle() + "z",
  };
  for (const std::string& script : cases) {
    std::string result;
    EXPECT_EQ(Eval(script, result), TCL_ERROR) << script;
    EXPECT_EQ(result, "error: Edit, the adress passed in the -parent option is not valid")
        << script;
  }
  std::string result;
  EXPECT_EQ(Eval("Tree -parent " + gone, result), TCL_OK) << "a live second page takes widgets";
  // Only the first -parent counts.
  EXPECT_EQ(Eval("Button -parent 0xdeadbeef -parent $page", result), TCL_ERROR);
  EXPECT_EQ(page->GetWidgetCount(), 1u) << "nothing made on a refusal";
}

TEST_F(CommandTest, StaleHandlesFindNothing) {
  std::string stale;
  {
    TestPage gone(&env, "gone");
    stale = gone.GetHandle();
    set->Bind(&gone);
    const std::string made = Run("Edit -parent " + stale + " -variable w");
    EXPECT_EQ(Run("set w"), made);
    set->Bind(page.get());
  }
  std::string result;
  EXPECT_EQ(Eval("Edit -parent " + stale, result), TCL_ERROR) << result;
  // The widget died with its page: its command went with it.
  EXPECT_EQ(Eval("$w -x", result), TCL_ERROR);
  EXPECT_NE(result.find("invalid command name"), std::string::npos) << result;
  EXPECT_EQ(Eval("Label -parent $w", result), TCL_ERROR);
  EXPECT_EQ(Widget(Run("set w")), nullptr);
}

TEST_F(CommandTest, ControlIdentifiersCountFromAThousand) {
  CTclWnd* first = Widget(Run("Label -parent $page"));
  CTclWnd* second = Widget(Run("Button -parent $page"));
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->GetControlId(), 1000);
  EXPECT_EQ(second->GetControlId(), 1001);
  EXPECT_EQ(page->GetWidgetCount(), 2u);
}

// Each creation command makes its kind, whose command reads the common options.
TEST_F(CommandTest, EveryKindHasItsCommand) {
  const std::vector<std::string> kinds = {
      "Label",       "GroupBox", "Edit",       "Button",    "CheckBox", "RadioButton", "ComboBox",
      "ObjComboBox", "ListBox",  "ObjListBox", "TreeCheck", "Tree",     "ObjTree",     "Image"};
  size_t count = 0;
  const TclWndCommand* commands = MrvWidgetCommands(count);
  ASSERT_EQ(count, kinds.size());
  for (size_t i = 0; i < count; ++i) {
    EXPECT_EQ(commands[i].name, kinds[i]);
    const std::string handle = Run(kinds[i] + " -parent $page -x 4 -show 0");
    CTclWnd* wnd = Widget(handle);
    ASSERT_NE(wnd, nullptr) << kinds[i];
    EXPECT_EQ(wnd->GetKindName(), kinds[i]);
    EXPECT_EQ(Run(handle + " -x"), "6") << kinds[i];
    EXPECT_EQ(Run(handle + " -show"), "0") << kinds[i];
  }
}

TEST_F(CommandTest, OptionWordsLeftToRight) {
  const std::string b = Run("Button -parent $page");
  EXPECT_EQ(Run(b + " -w"), "50");  // the default rectangle
  EXPECT_EQ(Run(b + " -x 5 -y"), std::to_string(Widget(b)->GetY()));
  EXPECT_EQ(Widget(b)->GetX(), MrvDialogUnitsToPixelsX(5));
  // Unknown words, bad values and an option without value at the end of a setting: TCL_OK.
  std::string result;
  EXPECT_EQ(Eval(b + " -bogus 1 -x notanumber junk -name Go", result), TCL_OK);
  EXPECT_EQ(result, "");
  EXPECT_EQ(Widget(b)->GetX(), MrvDialogUnitsToPixelsX(5));
  EXPECT_EQ(Run(b + " -name"), "Go");
  // A value is the next word, whatever it looks like; -bold has no query.
  EXPECT_EQ(Run(b + " -name -x 2 -name"), "-x");
  EXPECT_EQ(Run(b + " -bold"), "");
  EXPECT_EQ(Run(b + " -state 0 -state"), "0");
  const std::string l = Run("Label -parent $page");
  EXPECT_EQ(Run(l + " -align"), "left");
  EXPECT_EQ(Run(l + " -align right -align"), "right");
  EXPECT_EQ(Run(l + " -align middle -align"), "right");
}

TEST_F(CommandTest, TrueTextOptions) {
  const std::string list = Run("ListBox -parent $page");
  EXPECT_EQ(Run(list + " -sort"), "false");
  Run(list + " -sort true");
  EXPECT_EQ(Run(list + " -sort"), "true");
  Run(list + " -sort 1");  // only the text "true" counts
  EXPECT_EQ(Run(list + " -sort"), "false");
  const std::string combo = Run("ComboBox -parent $page");
  Run(combo + " -edit 1");
  EXPECT_EQ(Run(combo + " -edit"), "false");
  EXPECT_EQ(Widget(combo)->GetStyle() & mrvstyle::kComboTypeMask, mrvstyle::kComboDropDownList);
  Run(combo + " -edit true");
  EXPECT_EQ(Run(combo + " -edit"), "true");
}

TEST_F(CommandTest, GroupStartsAGroupAtTheFirstHandle) {
  const std::string a = Run("CheckBox -parent $page");  // made without the group style
  const std::string b = Run("Button -parent $page");    // made with it
  const std::string c = Run("RadioButton -parent $page");
  EXPECT_EQ(Run("Group nothing " + a + " " + b + " 0xdeadbeef " + c), "");
  EXPECT_NE(Widget(a)->GetStyle() & mrvstyle::kGroup, 0u);
  EXPECT_EQ(Widget(b)->GetStyle() & mrvstyle::kGroup, 0u);
  EXPECT_EQ(Widget(c)->GetStyle() & mrvstyle::kGroup, 0u);
}

// The check tree's -state is read by the common table, then by its own.
TEST_F(CommandTest, CheckTreeStateEnablesAndAnswersChecks) {
  const std::string t = Run("TreeCheck -parent $page -insert {check A} -insert {uncheck A B}");
  EXPECT_EQ(Run(t + " -state 0"), "{checked {A}} {unchecked {A} {B}}");
  EXPECT_FALSE(Widget(t)->GetState());
  EXPECT_EQ(Run(t + " -state 1 -x 4"), "");
  EXPECT_TRUE(Widget(t)->GetState());
  EXPECT_EQ(Widget(t)->GetX(), MrvDialogUnitsToPixelsX(4));
  EXPECT_EQ(Run(t + " -state"), "{checked {A}} {unchecked {A} {B}}");
}

// Outside text reaches nothing but the variable it names.
TEST_F(CommandTest, VariableNameIsNeverEvaluated) {
  const std::string h = Run("Label -parent $page -variable {x; set y 1}");
  EXPECT_EQ(Run("set {x; set y 1}"), h);
  EXPECT_EQ(Run("info exists y"), "0");
  EXPECT_EQ(Run("info exists x"), "0");
  const std::string k = Run("Label -parent $page -variable {a(b c)}");
  EXPECT_EQ(Run("set {a(b c)}"), k);
}

// A page built by a script with one widget of each kind: kind, pixel geometry, text, state and
// the kind's own options.
TEST_F(CommandTest, PageOfEveryKindDump) {
  Run(R"(proc build {page} {
    Label -parent $page -x 4 -y 4 -w 60 -h 10 -name "Name:" -align right
    Edit -parent $page -x 70 -y 4 -w 80 -h 12 -name {a [b] $c}
    Image -parent $page -x 160 -y 4 -w 16 -h 16 -iconfile warning
    GroupBox -parent $page -x 4 -y 20 -w 150 -h 60 -name Choices
    CheckBox -parent $page -x 10 -y 30 -w 60 -h 10 -name Check -check 1
    RadioButton -parent $page -x 10 -y 42 -w 60 -h 10 -name One -variable one
    RadioButton -parent $page -x 10 -y 54 -w 60 -h 10 -name Two -check 1
    Group $one
    Button -parent $page -x 80 -y 30 -w 50 -h 14 -name OK -state 0
    ComboBox -parent $page -x 4 -y 84 -w 70 -h 60 -stringlist {red green blue} -name gr
    ObjComboBox -parent $page -x 80 -y 84 -w 70 -h 60
    ListBox -parent $page -x 4 -y 100 -w 70 -h 30 -sort true -stringlist {b a}
    ObjListBox -parent $page -x 80 -y 100 -w 70 -h 30
    Tree -parent $page -x 160 -y 24 -w 80 -h 60 -headers {{-name Name} {-name Size -w 30}} \
        -insert {{-text src 2} {-parentitem src -text a.c 1}}
    ObjTree -parent $page -x 160 -y 90 -w 80 -h 40 -type linesbetweenitems
    TreeCheck -parent $page -x 160 -y 140 -w 80 -h 35 -insert {check all} -insert {uncheck all one} \
        -expand {expand all}
  })");
  Run("build $page");
  const std::string dump = page->DumpWidgets();
  const std::string golden = std::string(MRV_WIDGET_DATA) + "/commands_page.dump";
  if (const char* update = std::getenv("MRV_UPDATE_GOLDEN"); update && *update)
    mrv::test::WriteFile(golden, dump);
  EXPECT_EQ(dump, mrv::test::ReadFile(golden));
  if (const char* artifacts = std::getenv("WINKIT_ARTIFACTS"); artifacts && *artifacts)
    page->GetParentWnd()->grab().save(
        QString::fromStdString(std::string(artifacts) + "/mvplugin_command_page.png"));
}

}  // namespace
}  // namespace mrvwidgets::test
