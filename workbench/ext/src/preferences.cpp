/*
 * Declares the Morvane report and metric-limit options, shows them on option pages and carries a
 * changed path limit into the loaded projects. The manager registers the static category tree and
 * answers for stored values, with the tree's own defaults as fallbacks. The pages move values
 * between the options and their dialog controls, either on a sheet filled through the option
 * server or in the modal dialog. The option server also holds an observer, which finds the manager
 * by the name u"Reports" when options change, so that string must match the one the manager gives
 * itself.
 */
#include "mvplugin/preferences.h"

#include "hostcommon/ateler.h"
#include "mvdata/apibase.h"
#include "mvdata/metricbase.h"
#include "mvdata/project.h"
#include "mvplugin/datamodel.h"
#include "mvplugin/dataserver.h"
#include "mvplugin/extension.h"
#include "platform/format.h"
#include "platform/settings.h"
#include "winkit/dialog_driver.h"

namespace {

// The options' category tree: Morvane / Preferences / HTMLReports (two options) and
// MetricLimits (one).
const COption kHtmlOptions[] = {
    {u"DisplayRep", OptText, u"java", nullptr, nullptr},
    {u"LeftFrame", OptBoolean, u"true", nullptr, nullptr},
};
const COption kLimitOptions[] = {
    {u"PATH", OptInteger, u"32767", nullptr, nullptr},
};
// The counts in these sets and categories are written by hand and must equal the lengths of the
// arrays beside them, so an added option or child category needs its count raised too.
const COptionSet kHtmlSet = {u"HTMLReports", kHtmlOptions, 2, nullptr};
const COptionSet kLimitSet = {u"MetricLimits", kLimitOptions, 1, nullptr};
const CCategory kHtmlCategory = {u"HTMLReports", nullptr, 0, &kHtmlSet};
const CCategory kLimitCategory = {u"MetricLimits", nullptr, 0, &kLimitSet};
const CCategory* const kPreferenceChildren[] = {&kHtmlCategory, &kLimitCategory};
const CCategory kPreferences = {u"Preferences", kPreferenceChildren, 2, nullptr};
const CCategory* const kMorvaneChildren[] = {&kPreferences};
const CCategory kMorvane = {u"Morvane", kMorvaneChildren, 1, nullptr};

// The representations by radio index (the buttons' order: 1028 Java applets, 1029 HTML tables).
const char* const kRepresentations[] = {"java", "html"};

}  // namespace

// ---- CMorvanePreferencesManager

CMorvanePreferencesManager::CMorvanePreferencesManager() {
  GetOM()->AddCategory(&kMorvane);
  GetOM()->SetName(u"Reports");
}

SString CMorvanePreferencesManager::GetDisplayRep() {
  return GetOM()->GetStrValue(kMrvHtmlReports, u"DisplayRep", u"java");
}

int CMorvanePreferencesManager::GetLeftFrame() {
  return GetOM()->GetBoolValue(kMrvHtmlReports, u"LeftFrame", 1);
}

// The fallback comes from the same text as the default in kLimitOptions; a change to one default
// has to be made to the other as well.
int CMorvanePreferencesManager::GetPathLimit() {
  return GetOM()->GetIntValue(kMrvMetricLimits, u"PATH", LeadingInt(u"32767"));
}

// ---- pages

void CPageOptions::DoDataExchange(TsoDataExchange& dx) {
  IStdModel* project = GetProjectModel();
  // Both exchangers come before the controls because m_strDisplay must hold the stored text when
  // the loop below reads it. On saving, the radio's text is assigned while they are still in
  // scope.
  CStringOptionExchanger display(dx, project, kMrvHtmlReports, u"DisplayRep", m_strDisplay);
  CBoolOptionExchanger frame(dx, project, kMrvHtmlReports, u"LeftFrame", m_nLeftFrame);
  if (!dx.Saving()) {
    // Another text, in any case, leaves the selection as it was.
    SString lower(m_strDisplay.c_str());
    // A stored "HTML" becomes "html", matches index 1 and so selects the second button.
    lower.MakeLower();
    for (int i = 0; i < 2; ++i)
      if (lower == SString(kRepresentations[i])) m_nRadio = i;
  }
  dx.Radio(1028, m_nRadio);
  dx.Check(1055, m_nLeftFrame);
  // No button checked keeps the stored text.
  if (dx.Saving() && m_nRadio >= 0 && m_nRadio < 2) m_strDisplay = kRepresentations[m_nRadio];
}

void CMetricLimitsOption::DoDataExchange(TsoDataExchange& dx) {
  CIntOptionExchanger limit(dx, GetProjectModel(), kMrvMetricLimits, u"PATH", m_nLimit);
  dx.Int(1054, m_nLimit);
}

// ---- CMrvOptionObserver

CMrvOptionObserver::CMrvOptionObserver() { WkxAddAtelerObserver(this); }

CMrvOptionObserver::~CMrvOptionObserver() { WkxRemoveAtelerObserver(this); }

void CMrvOptionObserver::OnUpdate(IStdModel* model, IStdMessage* message) {
  if (model != WkxGetAtelerModel() || !message || message->GetType() != kTsoOptionsChanged) return;
  CMrvDataServer* server = GetMrvDataServer();
  CMrvOptionServer* options = server ? server->GetOptionServer() : nullptr;
  // Without a server or an option server the cast gets null and yields null, so the test below
  // ends the update.
  auto* reports = dynamic_cast<CMorvanePreferencesManager*>(
      options ? options->GetOptionManager(u"Reports", model) : nullptr);
  if (!reports) return;
  // A change list about other options is none of these options' business.
  if (const auto* changed = dynamic_cast<TsoOptionsChanged*>(message);
      changed && changed->GetChanges() &&
      !changed->GetChanges()->IsCompatibleWith(reports->GetOM()))
    return;
  // Read once and applied to all loaded data. The integer is widened to double, so 32767 goes to
  // the settings store as "32767.000000".
  const double bound = reports->GetPathLimit();
  for (MrvDataModel* data : server->GetLoaded()) {
    CMvApiBase* root = data->GetApiRoot();
    if (!root) continue;
    for (MvPosition position = root->GetFirstProjectPosition(); position;) {
      // GetNextProject moves position on before any test, so the continue below skips a project
      // without a PATH metric and does not stall the loop.
      CMvProject* project = root->GetNextProject(position);
      CMvMetricBase* metrics = project ? project->GetMetricBase() : nullptr;
      CMvBasicMetric* path = metrics ? metrics->FindMetric(u"PATH") : nullptr;
      if (!path) continue;
      path->m_dLimit = bound;
      // A settings file that cannot be written is not reported.
      plat::SettingsStore::Instance().Set(kMrvOptionsKey, "PATH", plat::Format("%f", bound));
    }
  }
}

// ---- CMrvOptionServer

CMrvOptionServer::CMrvOptionServer(IStdExtension* extension)
    : TsoOptionServer(extension, "Morvane"), m_pObserver(new CMrvOptionObserver) {
  // This is the server's own reference to the observer; the destructor gives it back.
  m_pObserver->AddRef();
}

CMrvOptionServer::~CMrvOptionServer() { m_pObserver->Release(); }

int CMrvOptionServer::AddPages(IStdModel* projectModel, IStdPageCollector* collector) {
  TsoOptionManagers* managers = GetOptionManagers(projectModel);
  if (!collector || !managers || managers->GetCount() == 0) return 0;
  auto* options = new CPageOptions;
  auto* limits = new CMetricLimitsOption;
  for (TsoOptionPage* page :
       {static_cast<TsoOptionPage*>(options), static_cast<TsoOptionPage*>(limits)}) {
    page->SetInstance(MrvInstance());
    page->SetProjectModel(projectModel);
  }
  collector->AddPage(static_cast<IStdOptionPage*>(options));
  // The result is the collector's answer for the second page; the answer for the first is dropped.
  return collector->AddPage(static_cast<IStdOptionPage*>(limits));
}

int RunOptionsDialog(IStdModel* projectModel) {
  winkit::DialogDriver* dialogs = WkxGetDialogDriver();
  if (!dialogs) return winkit::kIdCancel;
  auto* page = new CPageOptions;
  // The reference taken here keeps the page alive through Destroy until the matching Release.
  page->AddRef();
  page->SetInstance(MrvInstance());
  page->SetProjectModel(projectModel);
  // A page that cannot be created or activated leaves this value in place, so the caller sees a
  // cancel.
  int answer = winkit::kIdCancel;
  if (page->Create() && page->OnSetActive()) {
    answer =
        dialogs->Ask(winkit::Question::Of(winkit::QuestionKind::kModal, page->GetCaption())).button;
    // Applied before Destroy, while the controls that hold the user's input still exist.
    if (answer == winkit::kIdOk) page->OnApply();
  }
  page->Destroy();
  page->Release();
  return answer;
}
