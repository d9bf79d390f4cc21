#include <gtest/gtest.h>
#include <tcl.h>

#include <string>
#include <vector>

#include "mvplugin/tclexec.h"
#include "mvplugin/tclwidgets.h"
#include "widget_fixture.h"

namespace mrvwidgets::test {
namespace {

using Executor = WidgetTest;

TEST_F(Executor, MemberNames) {
  const struct {
    int member;
    const char* name;
  } cases[] = {{kScriptName, "page::name"},
               {kScriptBuild, "page::build"},
               {kScriptFinish, "page::finish"},
               {kScriptCancel, "page::cancel"},
               {kScriptContext, "page::context"},
               {kScriptTimer, "page::timer"},
               {18, "page"},
               {22, "page"},
               {-1, "page"}};
  for (const auto& c : cases) EXPECT_EQ(page->GetScriptVarName(c.member), c.name) << c.member;
  CTclEnvExecutor bare;
  EXPECT_EQ(bare.GetScriptVarName(kScriptName), "::name");
  EXPECT_EQ(bare.GetInterp(), nullptr);
  EXPECT_EQ(bare.Eval("set x 1"), TCL_ERROR);
}

TEST_F(Executor, ResultsAsTextListBooleanAndInteger) {
  env.Eval("namespace eval page { proc name {} { return {Page A} } }");
  std::string text = "stale";
  EXPECT_EQ(page->EvalScript(page->GetScriptVarName(kScriptName), text), TCL_OK);
  EXPECT_EQ(text, "Page A");
  text = "stale";
  EXPECT_EQ(page->EvalScript("error boom", text), TCL_ERROR);
  EXPECT_EQ(text, "");
  EXPECT_EQ(std::string(Tcl_GetStringResult(env.GetInterp())), "boom");

  std::vector<std::string> list{"stale"};
  EXPECT_EQ(page->EvalList("list a {b c} {}", list), TCL_OK);
  EXPECT_EQ(list, (std::vector<std::string>{"a", "b c", ""}));
  EXPECT_EQ(page->EvalList("return {a {b}c}", list), TCL_OK);  // no list
  EXPECT_TRUE(list.empty());
  list = {"stale"};
  EXPECT_EQ(page->EvalList("error no", list), TCL_ERROR);
  EXPECT_TRUE(list.empty());

  const struct {
    const char* script;
    bool boolean;  // EvalBool, else EvalInt
    int code;
    int value;
  } cases[] = {{"return yes", true, TCL_OK, 1},       {"return 0", true, TCL_OK, 0},
               {"return maybe", true, TCL_ERROR, 0},  {"error x", true, TCL_ERROR, 0},
               {"return 0x10", false, TCL_OK, 16},    {"return 12", false, TCL_OK, 12},
               {"return twelve", false, TCL_ERROR, 0}};
  for (const auto& c : cases) {
    int value = 99;
    const int code = c.boolean ? page->EvalBool(c.script, value) : page->EvalInt(c.script, value);
    EXPECT_EQ(code, c.code) << c.script;
    EXPECT_EQ(value, c.value) << c.script;
  }
}

TEST_F(Executor, EnterAndLeaveReachTheWorkbench) {
  page->EnterEnv(0);
  EXPECT_NE(bench.Dump("envs").find("entered 1"), std::string::npos) << bench.Dump("envs");
  page->LeaveEnv();
  EXPECT_NE(bench.Dump("envs").find("entered 0"), std::string::npos) << bench.Dump("envs");
}

TEST_F(Executor, ControlIdentifiersAndWidgetsInCreationOrder) {
  CTclWnd* first = Make<CTclEdit>();
  CTclWnd* second = Make<CTclButton>();
  EXPECT_EQ(first->GetControlId(), 1000);
  EXPECT_EQ(second->GetControlId(), 1001);
  EXPECT_EQ(page->GetNextControlId(), 1002);
  ASSERT_EQ(page->GetWidgetCount(), 2u);
  EXPECT_EQ(page->GetWidget(0), first);
  EXPECT_EQ(page->GetWidget(1), second);
  EXPECT_EQ(page->GetWidget(2), nullptr);
  EXPECT_EQ(first->GetWnd()->parentWidget(), page->GetParentWnd());
}

// Handles are serials of live objects: nothing else resolves.
TEST_F(Executor, HandlesResolveOnlyToLiveObjectsOfTheirKind) {
  const std::string handle = page->GetHandle();
  ASSERT_EQ(handle.rfind("0x", 0), 0u);
  EXPECT_EQ(handle.find_first_not_of("0123456789abcdefx"), std::string::npos) << handle;
  EXPECT_EQ(CScriptContainer::FromHandle(handle), page.get());
  EXPECT_EQ(CScriptContainer::FromHandle(handle.substr(2)), page.get());  // "0x" optional
  CTclWnd* widget = Make<CTclStatic>();
  const std::string address = "0x" + [&] {
    char text[32];
    snprintf(text, sizeof text, "%lx", reinterpret_cast<unsigned long>(page.get()));
    return std::string(text);
  }();
  for (const std::string& bad :
       {std::string("0"), std::string("0x0"), std::string(""), std::string("0xdeadbeef"),
        handle + " ", handle + "z", std::string("-1"), widget->GetHandle(), address})
    EXPECT_EQ(CScriptContainer::FromHandle(bad), nullptr) << bad;
  EXPECT_EQ(CTclWnd::FromHandle(widget->GetHandle()), widget);
  EXPECT_EQ(CTclWnd::FromHandle(handle), nullptr);

  const std::string widgetHandle = widget->GetHandle();
  page.reset();
  EXPECT_EQ(CScriptContainer::FromHandle(handle), nullptr);
  EXPECT_EQ(CTclWnd::FromHandle(widgetHandle), nullptr);
  TestPage next(&env, "next");
  EXPECT_NE(next.GetHandle(), handle);  // never reused
}

// A widget's command goes with the widget, and the widgets with their page window.
TEST_F(Executor, WidgetsAndTheirCommandsGoWithThePageWindow) {
  for (int i = 0; i < 2; ++i) {
    CTclWnd* widget = Make<CTclEdit>();
    Tcl_Command command = Tcl_CreateObjCommand(
        env.GetInterp(), widget->GetHandle().c_str(),
        [](ClientData, Tcl_Interp*, int, Tcl_Obj* const[]) { return TCL_OK; }, widget,
        [](ClientData data) { static_cast<CTclWnd*>(data)->ForgetCommand(); });
    widget->SetCommand(env.GetInterp(), command);
  }
  const std::string handle = page->GetWidget(0)->GetHandle();
  EXPECT_EQ(env.Eval("llength [info commands 0x*]"), "2");
  page->Window().reset();
  EXPECT_EQ(page->GetWidgetCount(), 0u);
  EXPECT_EQ(env.Eval("llength [info commands 0x*]"), "0");
  EXPECT_EQ(CTclWnd::FromHandle(handle), nullptr);
  page.reset();  // nothing left to delete twice (ASan)
}

}  // namespace
}  // namespace mrvwidgets::test
