/*
 * Questions outside the script are collected in unexpected while the application runs and become
 * test failures only after its teardown.
 */
#include "scripted_app.h"

#include <QCoreApplication>
#include <QEvent>

#include "winkit/test_env.h"

namespace mvqmodel_test {

ScriptedApp::ScriptedApp(const std::string& settingsFile)
    : dialogs([this](const std::string& what) { unexpected.push_back(what); }),
      store("", settingsFile),
      profile(store),
      app(std::make_unique<winkit::Application>("Editor", dialogs, profile,
                                                winkit::test::WidgetEnv::Get().Fonts(),
                                                winkit::test::WidgetEnv::Get().Metrics())) {}

ScriptedApp::~ScriptedApp() {
  app.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
  // The message is evaluated only when the check fails, so front() is not called on an empty
  // vector.
  EXPECT_TRUE(unexpected.empty()) << unexpected.front();
  EXPECT_TRUE(dialogs.Finished());
}

}  // namespace mvqmodel_test
