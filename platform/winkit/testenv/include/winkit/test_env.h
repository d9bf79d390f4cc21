// The application that the widget tests of a program share: one QApplication (offscreen unless
// a display is named) with DejaVu Sans loaded by file for every face, so that forms lay out and
// paint the same on every machine. It is a GoogleTest environment, living from before the first
// test to after the last, not to the exit handlers, which run after Qt's thread storage is gone.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "winkit/app.h"
#include "winkit/qt_dc.h"

namespace winkit::test {

class WidgetEnv : public ::testing::Environment {
 public:
  // The environment of the test program, added to GoogleTest's by Register.
  static WidgetEnv& Get() { return *instance_; }
  static WidgetEnv* Register(std::string programName);

  const QtFonts& Fonts() const { return *fonts_; }
  const FontMetrics& Metrics() const { return *metrics_; }
  bool HasDejaVu() const { return dejavu_; }

  void SetUp() override;
  void TearDown() override;

 private:
  explicit WidgetEnv(std::string programName) : name_(std::move(programName)) {}
  static WidgetEnv* instance_;
  std::string name_;
  std::unique_ptr<QtProgram> program_;
  std::unique_ptr<QtFonts> fonts_;
  std::unique_ptr<QtFontMetrics> metrics_;
  bool dejavu_ = false;
};

}  // namespace winkit::test
