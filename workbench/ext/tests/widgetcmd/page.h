// A Tcl page for the widget command tests: the bench workbench (EnterEnv / LeaveEnv, images),
// an interpreter of its own, a page window (shown offscreen) and its container, with the widget
// command set bound to it and the container's handle in the variable "page".
#pragma once

#include <gtest/gtest.h>
#include <tcl.h>

#include <QWidget>
#include <memory>
#include <string>

#include "benchhost/workbench.h"
#include "hostcommon/interfaces.h"
#include "mvplugin/tclexec.h"
#include "mvplugin/tclwidgets.h"
#include "mvplugin/tclwndinterp.h"

namespace mrvwidgets::test {

class TestEnv : public IStdTclEnv {
 public:
  TestEnv() : interp_(Tcl_CreateInterp()) {}
  TestEnv(const TestEnv&) = delete;
  TestEnv& operator=(const TestEnv&) = delete;
  ~TestEnv() override { Tcl_DeleteInterp(interp_); }
  HRESULT QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  unsigned long AddRef() override { return 1; }
  unsigned long Release() override { return 1; }
  IStdTclEnv* GetParentEnv() override { return nullptr; }
  Tcl_Interp* GetInterp() override { return interp_; }

 private:
  Tcl_Interp* interp_;
};

class TestPage : public CScriptContainer {
 public:
  TestPage(IStdTclEnv* env, QWidget* window) : CScriptContainer(env, "page"), window_(window) {}
  QWidget* GetParentWnd() override { return window_; }

 private:
  QWidget* window_;
};

class PageTest : public ::testing::Test {
 protected:
  PageTest();
  ~PageTest() override;

  // Evaluates the script at global level; its result in `result`.
  int Eval(const std::string& script, std::string& result);
  // Evaluates a script that must succeed; its result.
  std::string Run(const std::string& script);
  Tcl_Interp* Interp() { return env_.GetInterp(); }
  CTclWnd* Widget(const std::string& handle) { return CTclWnd::FromHandle(handle); }

  benchhost::CWorkbench bench_;
  TestEnv env_;
  std::unique_ptr<QWidget> window_;
  std::unique_ptr<TestPage> page_;
  std::unique_ptr<CTclWndInterp> set_;
};

}  // namespace mrvwidgets::test
