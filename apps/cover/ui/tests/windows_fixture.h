// The application core over the recording windows, beside the window kit's application with
// scripted questions: for the dialogs and sheets the checker shows on its own.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "cover/main_frame.h"
#include "cover_fixture.h"
#include "winkit/dialog_driver.h"
#include "winkit/profile.h"
#include "winkit/test_env.h"

namespace cover_test {

class WindowsTest : public mrv::test::CoverFixture {
 protected:
  void SetUp() override {
    CoverFixture::SetUp();
    profile_ = std::make_unique<winkit::Profile>(*settings_);
    auto& env = winkit::test::WidgetEnv::Get();
    windows_ = std::make_unique<CCoverWinApp>("Coverwise", dialogs_, *profile_, env.Fonts(),
                                              env.Metrics());
    app_ = MakeApp();
    ASSERT_TRUE(app_->InitInstance({}));
  }
  void TearDown() override {
    app_->ExitInstance();
    app_.reset();
    windows_.reset();
    CoverFixture::TearDown();
  }

  winkit::ScriptedDialogDriver dialogs_{
      [](const std::string& name) { ADD_FAILURE() << "unexpected question " << name; }};
  std::unique_ptr<winkit::Profile> profile_;
  std::unique_ptr<CCoverWinApp> windows_;
  std::unique_ptr<CCoverApp> app_;
};

}  // namespace cover_test
