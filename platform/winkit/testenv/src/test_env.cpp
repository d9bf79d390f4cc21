/*
 * Register must run before Get; GoogleTest then calls SetUp and TearDown, and Fonts and Metrics
 * are usable only between those two.
 */
#include "winkit/test_env.h"

#include <cstdlib>

namespace winkit::test {

WidgetEnv* WidgetEnv::instance_ = nullptr;

WidgetEnv* WidgetEnv::Register(std::string programName) {
  auto* env = new WidgetEnv(std::move(programName));
  instance_ = env;
  ::testing::AddGlobalTestEnvironment(env);  // GoogleTest owns it
  return env;
}

void WidgetEnv::SetUp() {
  char* argv[] = {name_.data(), nullptr};
  program_ = std::make_unique<QtProgram>(1, argv);
  fonts_ = std::make_unique<QtFonts>();
  metrics_ = std::make_unique<QtFontMetrics>(*fonts_);
  // A failed load does not stop the run; it only leaves HasDejaVu false.
  const char* path = std::getenv("WINKIT_DEJAVU");
  dejavu_ = fonts_->AddFile(path ? path : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
}

void WidgetEnv::TearDown() {
  // Reverse of construction, since the metrics were built on the fonts.
  metrics_.reset();
  fonts_.reset();
  program_.reset();
}

}  // namespace winkit::test
