// The model, the work area and the active build joining the attachments, after the user chose
// the supporting files in the confirmation dialog.
#include <QApplication>
#include <fstream>

#include "caseform/helpers.h"
#include "caseform/ids.h"
#include "caseform/main_form.h"
#include "caseform/options_dialog.h"
#include "platform/path.h"
#include "winkit/controls.h"
#include "winkit/dialog_driver.h"

namespace caseform {

namespace {

constexpr char kNotRunning[] = "Cantrel not running.  Please start Cantrel and load a model";
constexpr char kNoModel[] = "No model is currently loaded.  Load a model and try again.";

}  // namespace

COptionsDialog& CCaseMain::OptionsDialog() {
  if (!m_options || m_options->Closed()) m_options = std::make_unique<COptionsDialog>(App(), this);
  return *m_options;
}

CProductProject* CCaseMain::LoadedModel(std::shared_ptr<CProductApp>& product) {
  product = RunningProduct();
  if (!product) {
    Ask("Connection Error", kNotRunning, winkit::kIconStop);
    return nullptr;
  }
  CProductProject* project = product->ActiveProject();
  if (!project) Ask("No model loaded", kNoModel, winkit::kIconStop);
  return project;
}

void CCaseMain::AddModelFiles() {
  std::shared_ptr<CProductApp> product;
  CProductProject* project = LoadedModel(product);
  if (!project) return;
  // Paths keep their case: this system's file names tell it apart.
  const std::string folder = project->CurrentDirectory();
  const std::string name = project->Name();
  const std::string language = product->Property("Language").value_or("");
  const std::string root = product->Property("OMROOT").value_or("");
  COptionsDialog& options = OptionsDialog();
  if (options.Count() == 0) {
    for (const std::string& entry :
         {std::string("Load.log (Model element loading log)"),
          std::string("Store.log (Model element storage log)"),
          name + ".cnw (Cantrel Workspace File)", name + ".vba (Model Specific VBA elements file)",
          name + "_cnx (Trialwarden Files)", std::string("Site.prp (General Customization File)"),
          "Site" + language + ".prp (Environment Specific Customization File)",
          std::string("Cantrel.ini (Configuration File)")})
      options.AddEntry(entry, true);
  }
  if (!crashReport) {
    options.Run();
    if (options.wasCancelled) return;
    SetStatusText("Saving " + name);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    project->Save();
    SetStatusText("");
    QApplication::restoreOverrideCursor();
  }
  const struct {
    int entry;  // -1: always
    std::string item;
    const char* description;
  } items[] = {
      {-1, folder + "/" + name + ".cny", "Cantrel Unit File"},
      {-1, folder + "/" + name + "_cny/*.*", "Cantrel Directory"},
      {0, folder + "/load.log", "Cantrel Model Load Log"},
      {1, folder + "/store.log", "Cantrel Model Save Log"},
      {2, folder + "/" + name + ".cnw", "Cantrel Workspace File"},
      {3, folder + "/" + name + ".vba", "Cantrel Model VBA File"},
      {4, folder + "/" + name + "_cnx/*.*", "Trialwarden Files"},
      {5, root + "/properties/site.prp", "General Customization File"},
      {6, root + "/properties/site" + language + ".prp", "Environment Specific Customization File"},
      {7, WindowsFolder() + "cantrel.ini", "Cantrel Initialization File"},
  };
  for (const auto& i : items) {
    if (entryExists(i.item)) continue;
    if (i.entry >= 0 && !options.Checked(i.entry)) continue;
    AppendItem(i.item, i.description);
  }
  FitListScroll(Attachments());
}

void CCaseMain::AddWorkareaFiles() {
  COptionsDialog& options = OptionsDialog();
  if (options.Count() == 0) {
    options.AddEntry("run_kvnm.bat (Environment Batch File)", true);
    options.AddEntry("pm.dat (Preferences File)", true);
  }
  options.SetMessage(
      "NOTE: The workarea must be manually saved to the hard disk in order to send the latest "
      "changes");
  options.Run();
  if (options.wasCancelled) return;
  AddAttachment(workareaPath + "/*.*", "Kelvane Workarea");
  const std::string batch = kvnmDir + "/bin/run_kvnm.bat";
  if (!entryExists(batch) && options.Checked(0)) {
    AppendItem(batch, "Environment Batch File");
  }
  std::ifstream in(batch);
  if (!in) {
    Ask("File not found", "Could not find pm.dat");
    return;
  }
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() < 14 || UpperCase(line.substr(0, 14)) != "SET PMDB_NAME=") continue;
    const std::string prefs = line.substr(14);
    if (!entryExists(prefs) && options.Checked(1)) {
      AppendItem(prefs, "Preferences File");
    }
    break;
  }
  FitListScroll(Attachments());
}

void CCaseMain::AddActiveComponent() {
  std::shared_ptr<CProductApp> product;
  CProductProject* project = LoadedModel(product);
  if (!project) return;
  const std::optional<CProductConfiguration> configuration = project->ActiveConfiguration();
  const std::string folder = configuration ? configuration->directory : "";
  // The folder's every file, as a full path.
  AddAttachment(plat::path::Absolute(plat::path::Join(folder, "*.*")), "Cantrel Active Build");
}

}  // namespace caseform
