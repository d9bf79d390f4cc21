/*
 * Runs the settings dialog, with one page for the test settings and one for the build settings.
 * OnInitDialog fills both from the project and the application's defaults. In the other direction
 * only the test page writes back, through Store, and only the default parameters and the named
 * pipe choice. The sheet takes ownership of the pages, and test_ and build_ are plain pointers to
 * them.
 */
#include "cover/settings_sheet.h"

#include <QLineEdit>
#include <utility>

#include "cover/app.h"
#include "mvdata/project.h"
#include "nubbase/format.h"
#include "winkit/dialog_driver.h"

namespace {

constexpr uint32_t kBuildTemplate = 119;
constexpr uint32_t kTestTemplate = 120;
constexpr unsigned kTextSettingsCaption = 105;

}  // namespace

// The loop walks the ids of both pages; the cast passes over those for which this page has no line
// edit.
CSettingsPage::CSettingsPage(winkit::Application& app, uint32_t templateId,
                             std::vector<int32_t> fields, std::vector<int32_t> editable)
    : CCoverPropertyPage(app, templateId, std::move(fields), std::move(editable)) {
  // Only the user's typing counts: filling the controls marks nothing.
  for (int32_t id = kSettingsWorkingDir; id <= kSettingsTestParameters; ++id)
    if (auto* edit = dynamic_cast<QLineEdit*>(Control(id)))
      QObject::connect(edit, &QLineEdit::textEdited, this, [this] { SetModified(); });
}

CSettingsBuildPage::CSettingsBuildPage(winkit::Application& app)
    : CSettingsPage(app, kBuildTemplate,
                    {kSettingsBuildCommand, kSettingsBuildParameters, kSettingsSourceDir}) {}

CSettingsDefaultPage::CSettingsDefaultPage(winkit::Application& app)
    : CSettingsPage(app, kTestTemplate,
                    {kSettingsTestCommand, kSettingsTestParameters, kSettingsWorkingDir},
                    {kSettingsTestParameters}) {}

void CSettingsDefaultPage::DoDataExchange(winkit::DataExchange& dx) {
  CSettingsPage::DoDataExchange(dx);
  dx.Check(kSettingsPipe, pipeFlag);
}

void CSettingsDefaultPage::EnablePipeBox() {
  if (QWidget* box = Control(kSettingsPipe)) box->setEnabled(namedPipes_);
}

bool CSettingsDefaultPage::OnSetActive() {
  // Set again each time the page comes up.
  EnablePipeBox();
  return CSettingsPage::OnSetActive();
}

void CSettingsDefaultPage::Store() {
  // Brings the check box into pipeFlag, which is read below.
  UpdateData(true);
  if (!app) return;
  const SString parameters = nub::FromUtf8(Text(kSettingsTestParameters));
  // Unchanged parameters are not set again.
  if (parameters != app->DefaultParameters()) app->SetDefaultParameters(parameters);
  app->SetDefaultNamedPipe(pipeFlag != 0);
}

bool CSettingsDefaultPage::OnApply() {
  Store();
  return CSettingsPage::OnApply();
}

CSettingsSheet::CSettingsSheet(winkit::Application& windows, CCoverApp& app, QWidget* parent)
    : winkit::PropertySheet(windows, nub::ToUtf8(LoadCoverText(kTextSettingsCaption)), parent),
      app_(app) {
  // The test page is added first and so has index 0, on which OnInitDialog relies.
  test_ =
      static_cast<CSettingsDefaultPage*>(&AddPage(std::make_unique<CSettingsDefaultPage>(windows)));
  build_ =
      static_cast<CSettingsBuildPage*>(&AddPage(std::make_unique<CSettingsBuildPage>(windows)));
  test_->app = &app_;
  test_->SetNamedPipes(app_.NtFlag());
}

bool CSettingsSheet::OnInitDialog() {
  if (!project_) return true;
  build_->SetText(kSettingsBuildCommand, nub::ToUtf8(project_->buildCmd));
  build_->SetText(kSettingsBuildParameters, nub::ToUtf8(project_->buildArgs));
  build_->SetText(kSettingsSourceDir, nub::ToUtf8(project_->projectDirectory));
  test_->SetText(kSettingsTestCommand, nub::ToUtf8(project_->binary));
  test_->SetText(kSettingsTestParameters, nub::ToUtf8(app_.DefaultParameters()));
  test_->SetText(kSettingsWorkingDir, nub::ToUtf8(project_->workingDirectory));
  // Ticked only if the default is on and named pipes are available; a default that is on without
  // them shows as unticked.
  test_->pipeFlag = app_.DefaultNamedPipe() && test_->NamedPipes() ? 1 : 0;
  if (ActiveIndex() == 0) test_->EnablePipeBox();
  // Comes after the texts and the flag are set, as it carries them to the controls.
  test_->UpdateData(false);
  build_->UpdateData(false);
  return true;
}

int CSettingsSheet::DoModal() {
  // Fills the pages before the dialog is shown.
  OnInitDialog();
  const int result = winkit::PropertySheet::DoModal();
  // OK applies every page, whether or not one was marked modified.
  if (result == winkit::kIdOk) test_->Store();
  return result;
}
