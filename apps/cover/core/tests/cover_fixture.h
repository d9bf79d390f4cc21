// A scratch installation's settings and small workbench projects for the application core's
// tests.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "cover/app.h"
#include "instrumented.h"
#include "mrv_test/support.h"
#include "mvdata/apibase.h"
#include "nubbase/format.h"
#include "platform/settings.h"
#include "recording_ui.h"

namespace mrv::test {

class CoverFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // The loading scripts of the built installation.
    CMvApiBase::m_BinPath = SPathName(
        nub::FromUtf8((std::filesystem::path(MRV_INSTALL_DIR) / "bin" / "x").string()).c_str());
    WriteMachineSettings(true, true);
    settings_ =
        std::make_unique<plat::SettingsStore>(scratch_ / "machine.ini", scratch_ / "user.ini");
  }
  void TearDown() override { CMvApiBase::m_BinPath = SPathName(); }

  void WriteMachineSettings(bool metrics, bool renaming) {
    std::string text;
    if (metrics) text += "[Software\\Harlund\\Morvane\\6.6\\Ref]\nMetricsFile=../ref/default.ref\n";
    if (renaming)
      text += "[Software\\Harlund\\Morvane\\6.6\\Compatibilities]\nRenFile=../ref/default.ren\n";
    scratch_.Write("machine.ini", text);
  }

  // A project file of the language (C by default) with an empty data folder, the modules and extra
  // property lines.
  std::string WriteProject(const std::string& name, const std::string& modules,
                           const std::string& extra = "", const std::string& language = "c") {
    const std::string path = scratch_ / name;
    std::filesystem::create_directories(scratch_ / "data");
    scratch_.Write(name, "MORVANE PROJECT FILE 1\nproject \"" + path +
                             "\"\nprop 1 0 \"@MRV:DATA_DIR\" \"data\"\n"
                             "prop 1 0 \"@MRV:LANGUAGE\" \"" +
                             language + "\"\n" + ModulesProperty(modules) + extra);
    return path;
  }

  std::unique_ptr<CCoverApp> MakeApp() {
    return std::make_unique<CCoverApp>(
        ui_, *settings_, (std::filesystem::path(MRV_INSTALL_DIR) / "bin" / "mvcover").string());
  }

  ScratchDir scratch_{"cover_app"};
  std::unique_ptr<plat::SettingsStore> settings_;
  RecordingUi ui_;
};

}  // namespace mrv::test
