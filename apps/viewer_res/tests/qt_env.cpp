#include "qt_env.h"

#include <QCoreApplication>
#include <QEvent>
#include <cstdlib>

namespace mvresults_test {

std::unique_ptr<winkit::QtProgram> QtEnv::program_;
std::unique_ptr<winkit::QtFonts> QtEnv::fonts_;
std::unique_ptr<winkit::QtFontMetrics> QtEnv::metrics_;
[[maybe_unused]] ::testing::Environment* const kQt = ::testing::AddGlobalTestEnvironment(new QtEnv);

void QtEnv::SetUp() {
  char name[] = "mvresults_res_tests";
  char* argv[] = {name, nullptr};
  program_ = std::make_unique<winkit::QtProgram>(1, argv);
  fonts_ = std::make_unique<winkit::QtFonts>();
  metrics_ = std::make_unique<winkit::QtFontMetrics>(*fonts_);
  const char* path = std::getenv("WINKIT_DEJAVU");
  fonts_->AddFile(path ? path : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
}

void QtEnv::TearDown() {
  metrics_.reset();
  fonts_.reset();
  program_.reset();
}

ViewerAppTest::ViewerAppTest()
    : scratch_("mvresults_res"),
      dialogs_([this](const std::string& what) { unexpected_.push_back(what); }),
      store_("", scratch_ / "user.ini"),
      profile_(store_),
      app_(std::make_unique<winkit::Application>("Viewer", dialogs_, profile_, QtEnv::Fonts(),
                                                 QtEnv::Metrics())) {}

ViewerAppTest::~ViewerAppTest() {
  app_.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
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
