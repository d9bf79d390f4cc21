// The Qt application and fonts the painting tests share: one QGuiApplication for the program (on
// the offscreen platform, set by CTest) and DejaVu loaded by file for every face. It lives from
// before the first test to after the last (a GoogleTest environment), not to the exit handlers,
// which run after Qt's thread storage is gone.
#pragma once

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <memory>
#include <string>

#include "winkit/qt_dc.h"

namespace winkit::test {

class QtEnv : public ::testing::Environment {
 public:
  static QtEnv& Get() { return *instance_; }
  // False (with the test skipped by the caller) when DejaVu cannot be had.
  bool HasDejaVu() const { return dejavu_; }
  const QtFonts& Fonts() const { return *fonts_; }
  const FontMetrics& Metrics() const { return *metrics_; }

  void SetUp() override;
  void TearDown() override;

 private:
  static QtEnv* instance_;
  int argc_ = 1;
  char name_[16] = "winkit_tests";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QGuiApplication> app_;
  std::unique_ptr<QtFonts> fonts_;
  std::unique_ptr<QtFontMetrics> metrics_;
  bool dejavu_ = false;
};

}  // namespace winkit::test

#define WINKIT_NEED_DEJAVU()                                              \
  do {                                                                    \
    if (!::winkit::test::QtEnv::Get().HasDejaVu())                        \
      GTEST_SKIP() << "DejaVu Sans (fonts-dejavu-core) is not installed"; \
  } while (0)
