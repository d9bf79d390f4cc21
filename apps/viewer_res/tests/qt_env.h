// One offscreen QApplication for the test program, with every face drawn in DejaVu Sans, and an
// application of the window kit over a scripted DialogDriver for each test.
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

namespace mvresults_test {

class QtEnv : public ::testing::Environment {
 public:
  void SetUp() override;
  void TearDown() override;
  static const winkit::QtFonts& Fonts() { return *fonts_; }
  static const winkit::QtFontMetrics& Metrics() { return *metrics_; }

 private:
  static std::unique_ptr<winkit::QtProgram> program_;
  static std::unique_ptr<winkit::QtFonts> fonts_;
  static std::unique_ptr<winkit::QtFontMetrics> metrics_;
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
