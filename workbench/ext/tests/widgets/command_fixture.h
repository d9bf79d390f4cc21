// The widget tests' page with the widget command set bound to it: the page window shown
// offscreen, its handle in the global variable "page".
#pragma once

#include <gtest/gtest.h>
#include <tcl.h>

#include <memory>
#include <string>

#include "mvplugin/tclwndinterp.h"
#include "widget_fixture.h"

namespace mrvwidgets::test {

class CommandTest : public WidgetTest {
 protected:
  CommandTest() : set(std::make_unique<CTclWndInterp>(&env)) {
    page->Window()->show();
    page->SetWndInterp(set.get());
    set->Bind(page.get());
    Tcl_SetVar(Interp(), "page", page->GetHandle().c_str(), TCL_GLOBAL_ONLY);
  }
  ~CommandTest() override {
    page.reset();
    set.reset();
  }

  Tcl_Interp* Interp() { return env.GetInterp(); }
  // Evaluates the script at global level; its code, the result in `result`.
  int Eval(const std::string& script, std::string& result) {
    const int code = Tcl_EvalEx(Interp(), script.c_str(), -1, TCL_EVAL_GLOBAL);
    result = Tcl_GetStringResult(Interp());
    return code;
  }
  // A script that must succeed; its result.
  std::string Run(const std::string& script) {
    std::string result;
    EXPECT_EQ(Eval(script, result), TCL_OK) << script << ": " << result;
    return result;
  }
  CTclWnd* Widget(const std::string& handle) { return CTclWnd::FromHandle(handle); }

  std::unique_ptr<CTclWndInterp> set;
};

}  // namespace mrvwidgets::test
