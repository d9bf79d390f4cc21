/*
 * Builds a window kit application over a scripted dialog driver for each test, then tears it down
 * and fails the test if an unexpected question came or the driver is not finished.
 */
#include "qt_env.h"

#include <QCoreApplication>
#include <QEvent>
#include <cstdlib>

namespace mvresults_test {

[[maybe_unused]] winkit::test::WidgetEnv* const kQt =
    winkit::test::WidgetEnv::Register("mvresults_res_tests");

ViewerAppTest::ViewerAppTest()
    : scratch_("mvresults_res"),
      dialogs_([this](const std::string& what) { unexpected_.push_back(what); }),
      store_("", scratch_ / "user.ini"),
      profile_(store_),
      app_(std::make_unique<winkit::Application>("Viewer", dialogs_, profile_, QtEnv::Fonts(),
                                                 QtEnv::Metrics())) {}

ViewerAppTest::~ViewerAppTest() {
  app_.reset();
  // processEvents alone leaves DeferredDelete events pending when no event loop runs, so they are
  // sent by name.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
  // front() is evaluated only on failure, when the list is not empty.
  EXPECT_TRUE(unexpected_.empty()) << unexpected_.front();
  EXPECT_TRUE(dialogs_.Finished());
}

std::filesystem::path ViewerAppTest::ArtifactDir() const {
  const char* env = std::getenv("WINKIT_ARTIFACTS");
  std::filesystem::path dir = env && *env ? std::filesystem::path(env) : scratch_.Path();
  std::filesystem::create_directories(dir);
  return dir;
}

}  // namespace mvresults_test
