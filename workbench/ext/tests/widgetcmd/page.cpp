#include "page.h"

#include <QTest>

#include "winkit/test_env.h"

namespace mrvwidgets::test {

[[maybe_unused]] static winkit::test::WidgetEnv* const kEnv =
    winkit::test::WidgetEnv::Register("mvplugin_widgetcmd_tests");

PageTest::PageTest() : bench_(MRV_INSTALL_DIR), window_(std::make_unique<QWidget>()) {
  window_->resize(400, 300);
  window_->show();
  page_ = std::make_unique<TestPage>(&env_, window_.get());
  set_ = std::make_unique<CTclWndInterp>(&env_);
  page_->SetWndInterp(set_.get());
  set_->Bind(page_.get());
  Tcl_SetVar(Interp(), "page", page_->GetHandle().c_str(), TCL_GLOBAL_ONLY);
}

PageTest::~PageTest() {
  page_.reset();
  set_.reset();
  window_.reset();
}

int PageTest::Eval(const std::string& script, std::string& result) {
  const int code = Tcl_EvalEx(Interp(), script.c_str(), -1, TCL_EVAL_GLOBAL);
  result = Tcl_GetStringResult(Interp());
  return code;
}

std::string PageTest::Run(const std::string& script) {
  std::string result;
  EXPECT_EQ(Eval(script, result), TCL_OK) << script << ": " << result;
  return result;
}

}  // namespace mrvwidgets::test
