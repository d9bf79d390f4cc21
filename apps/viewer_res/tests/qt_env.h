// The window kit's offscreen test application, and an application of the window kit over a
// scripted DialogDriver for each test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "mrv_test/support.h"
#include "platform/settings.h"
#include "winkit/app.h"
#include "winkit/dialog_driver.h"
#include "winkit/profile.h"
#include "winkit/qt_dc.h"
#include "winkit/test_env.h"

namespace mvresults_test {

// The program's shared offscreen application (the window kit's test environment).
struct QtEnv {
  static const winkit::QtFonts& Fonts() { return winkit::test::WidgetEnv::Get().Fonts(); }
  static const winkit::FontMetrics& Metrics() { return winkit::test::WidgetEnv::Get().Metrics(); }
};

// A viewer-like application whose questions are answered by `dialogs`; a question it was not
// told to expect fails the test.
class ViewerAppTest : public ::testing::Test {
 protected:
  ViewerAppTest();
  ~ViewerAppTest() override;
  // Where pictures and dumps are kept: $WINKIT_ARTIFACTS, else the scratch folder.
  std::filesystem::path ArtifactDir() const;

  mrv::test::ScratchDir scratch_;
  std::vector<std::string> unexpected_;
  winkit::ScriptedDialogDriver dialogs_;
  plat::SettingsStore store_;
  winkit::Profile profile_;
  std::unique_ptr<winkit::Application> app_;
};

}  // namespace mvresults_test
