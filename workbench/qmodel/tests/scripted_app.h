// The window kit's application of the editor's window tests: its questions go to a script, and
// a question the script did not expect fails the test when the application ends.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/settings.h"
#include "winkit/app.h"
#include "winkit/dialog_driver.h"
#include "winkit/profile.h"

namespace mvqmodel_test {

class ScriptedApp {
 public:
  // The user settings live in settingsFile.
  explicit ScriptedApp(const std::string& settingsFile);
  // Ends the application and its deferred deletes, then checks the script.
  ~ScriptedApp();
  ScriptedApp(const ScriptedApp&) = delete;
  ScriptedApp& operator=(const ScriptedApp&) = delete;

  std::vector<std::string> unexpected;
  winkit::ScriptedDialogDriver dialogs;
  plat::SettingsStore store;
  winkit::Profile profile;
  std::unique_ptr<winkit::Application> app;
};

}  // namespace mvqmodel_test
