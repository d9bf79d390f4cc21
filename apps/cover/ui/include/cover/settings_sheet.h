// The settings sheet: how the open project is built and how its tests run, read-only as the
// workbench keeps them, and the checker's own defaults for new tests (their parameters and
// whether they use a named pipe as probe channel), which Apply stores in the application.
#pragma once

#include <cstdint>

#include "cover/property_pages.h"
#include "winkit/sheet.h"

class CCoverApp;
class CMvProject;

// Fields of the settings pages, by control number.
enum SettingsField : int32_t {
  kSettingsWorkingDir = 1021,
  kSettingsBuildCommand = 1022,
  kSettingsSourceDir = 1023,
  kSettingsBuildParameters = 1024,  // Build page
  kSettingsTestCommand = 1024,      // Test page
  kSettingsTestParameters = 1025,
  kSettingsPipe = 1092,
};

// A page whose user edits in the edit fields 1021 to 1025 mark it modified (Apply enabled).
class CSettingsPage : public CCoverPropertyPage {
 public:
  CSettingsPage(winkit::Application& app, uint32_t templateId, std::vector<int32_t> fields,
                std::vector<int32_t> editable = {});
};

class CSettingsBuildPage : public CSettingsPage {
 public:
  explicit CSettingsBuildPage(winkit::Application& app);
};

class CSettingsDefaultPage : public CSettingsPage {
 public:
  explicit CSettingsDefaultPage(winkit::Application& app);
  // Whether the system offers named pipes: the box can be used only then.
  void SetNamedPipes(bool offered) { namedPipes_ = offered; }
  bool NamedPipes() const { return namedPipes_; }
  bool OnSetActive() override;
  bool OnApply() override;
  void EnablePipeBox();
  // The controls read back; the parameters, when changed, and the box's state become the
  // application's defaults.
  void Store();

  int pipeFlag = 0;
  // Set by the sheet: where Apply stores the defaults.
  CCoverApp* app = nullptr;

 protected:
  void DoDataExchange(winkit::DataExchange& dx) override;

 private:
  bool namedPipes_ = true;
};

class CSettingsSheet : public winkit::PropertySheet {
 public:
  // The Test page first, then the Build page; caption string 105.
  CSettingsSheet(winkit::Application& windows, CCoverApp& app, QWidget* parent = nullptr);

  void SetProject(CMvProject* project) { project_ = project; }
  // The NT flag: whether named pipes are offered (the application's unless set).
  void SetNamedPipes(bool offered) { test_->SetNamedPipes(offered); }
  // Fills the pages from the project and the application's defaults.
  bool OnInitDialog();
  // Runs the sheet modally: 1 OK, 2 Cancel.
  int DoModal();

  CSettingsDefaultPage& TestPage() const { return *test_; }
  CSettingsBuildPage& BuildPage() const { return *build_; }

 private:
  CCoverApp& app_;
  CMvProject* project_ = nullptr;
  CSettingsDefaultPage* test_;
  CSettingsBuildPage* build_;
};
