/*
 * Registers one shared environment before the tests run, then builds the Qt application, fonts and
 * metrics in that order and takes them down in reverse.
 */
#include "qt_env.h"

#include <cstdlib>

namespace winkit::test {

QtEnv* QtEnv::instance_ = nullptr;

// GoogleTest owns the environment.
[[maybe_unused]] static ::testing::Environment* const kQtEnv =
    ::testing::AddGlobalTestEnvironment(new QtEnv);

void QtEnv::SetUp() {
  instance_ = this;
  app_ = std::make_unique<QGuiApplication>(argc_, argv_);
  fonts_ = std::make_unique<QtFonts>();
  metrics_ = std::make_unique<QtFontMetrics>(*fonts_);
  const char* path = std::getenv("WINKIT_DEJAVU");
  dejavu_ = fonts_->AddFile(path ? path : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
}

void QtEnv::TearDown() {
  // The metrics were built on the fonts, so they go first.
  metrics_.reset();
  fonts_.reset();
  app_.reset();
}

}  // namespace winkit::test
