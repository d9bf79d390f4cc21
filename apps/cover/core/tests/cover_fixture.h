// A scratch installation's settings and small workbench projects for the application core's
// tests.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "cover/app.h"
#include "instrumented.h"
#include "mrv_test/support.h"
#include "mvdata/apibase.h"
#include "mvdata/component.h"
#include "mvdata/dynamicfile.h"
#include "mvdata/project.h"
#include "mvdata/statementexec.h"
#include "mvdata/test.h"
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
  void TearDown() override {
    app_.reset();
    CMvApiBase::m_BinPath = SPathName();
  }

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

  // A project of the language over the sources (below the scratch folder) with the modules audit,
  // rule and test, built by mvbuild as its user builds it: analysed into data/, instrumented into
  // inst/. On failure the build's log.
  ::testing::AssertionResult BuildTestProject(const std::string& name, const std::string& language,
                                              const std::vector<std::string>& sources) {
    std::string text = "MORVANE PROJECT FILE 1\nproject \"" + (scratch_ / name) + "\"\n";
    int ref = 2;
    for (const std::string& source : sources)
      text += "fileref " + std::to_string(ref++) + " 0 0 0 \"" + source + "\" \"\"\n";
    text +=
        "prop 1 0 \"@MRV:DATA_DIR\" \"data\"\n"
        "prop 1 0 \"@MRV:LANGUAGE\" \"" +
        language +
        "\"\n"
        "prop 1 0 \"@MRV:MODULES\" \"audit rule test\"\n"
        "prop 1 0 \"@MRV:TEST_DIR\" \"inst\"\n";
    scratch_.Write(name, text);
    const std::string dir = scratch_.Path().string();
    const std::string mvbuild =
        (std::filesystem::path(MRV_INSTALL_DIR) / "bin" / "mvbuild").string();
    if (Shell("'" + mvbuild + "' '" + dir + "/" + name + "' >'" + dir + "/build.log' 2>&1"))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << ReadFile(dir + "/build.log");
  }

  std::unique_ptr<CCoverApp> MakeApp() {
    return std::make_unique<CCoverApp>(
        ui_, *settings_, (std::filesystem::path(MRV_INSTALL_DIR) / "bin" / "mvcover").string());
  }

  // Opens the project in a core of the fixture's own and imports the trace into a new test of a
  // new dynamic file, as the user's import does; null when the project does not open.
  CMvTest* ImportRun(const std::string& project, const std::filesystem::path& trace) {
    app_ = MakeApp();
    if (!app_->InitInstance({project}) || !app_->GetProject()) return nullptr;
    auto* file = new CMvDynamicFile(SPathName(u"runs.dyn"), u"CURRENT_VERSION");
    app_->GetProject()->LinkDynamicFile(file);
    auto* test = new CMvTest(u"t");
    file->LinkTest(test);
    app_->ImportTraceFile(test, trace);
    return test;
  }

  // The messages without their line ends and without the date warnings: a Java or C++ function
  // is dated by its analysis, a trace by its source, so those dates never agree.
  std::vector<std::string> MessagesBesideDates() const {
    std::vector<std::string> got;
    for (std::string line : ui_.messages) {
      while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
      if (!line.starts_with("WARNING: Date mismatch for component ")) got.push_back(line);
    }
    return got;
  }

  // The counts the test gave each DDP the project has for the function of that name; empty when
  // the project has no such function or the test did not run it.
  std::vector<int> DdpCounts(CMvTest* test, const char16_t* name) const {
    CMvComponent* component = app_->GetProject()->FindComponent(name);
    if (!component || !component->IsFctComponent()) return {};
    auto* function = static_cast<CMvFctComponent*>(component);
    const CMvStatementExec* exec = function->FindStatementExec(test);
    if (!exec) return {};
    std::vector<int> counts;
    for (int i = 0; i < function->GetDDPsCount(); ++i) counts.push_back(exec->GetDDPValue(i));
    return counts;
  }

  ScratchDir scratch_{"cover_app"};
  std::unique_ptr<plat::SettingsStore> settings_;
  RecordingUi ui_;
  std::unique_ptr<CCoverApp> app_;
};

}  // namespace mrv::test
