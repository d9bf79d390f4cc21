// mvresults: the results viewer. Loads its resource library from the installation, starts the
// application, and hands a file to an instance already running.
#include <dlfcn.h>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <clocale>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "mvauto/automation.h"
#include "mvauto/server_item.h"
#include "mvshell/app.h"
#include "mvviews/session.h"
#include "platform/path.h"
#include "platform/settings.h"
#include "resource_library.h"
#include "winkit/app.h"
#include "winkit/dialog_driver.h"
#include "winkit/instance.h"
#include "winkit/profile.h"
#include "winkit/qt_dc.h"

namespace {

// Keys and clicks reach the splash window first.
class SplashFilter : public QObject {
 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    return mvshell::CStartupSplash::PreTranslateAppMessage(event);
  }
};

}  // namespace

int main(int argc, char** argv) {
  // No console input: nothing the viewer runs may wait on it.
  if (!std::freopen("/dev/null", "r", stdin)) std::clearerr(stdin);
  // The user's locale, with numbers written the one way the result files read them; character
  // classes stay the user's (UTF-8), which Tcl and file names depend on.
  std::setlocale(LC_ALL, "");
  std::setlocale(LC_NUMERIC, "C");

  std::vector<std::string> args(argv + 1, argv + argc);
  const std::string install = plat::path::InstallDir();
  const std::string bin = (std::filesystem::path(install) / "bin").string();
  const std::string library =
      (std::filesystem::path(install) / "lib" / "libmvresults_res.so").string();

  winkit::QtProgram program(argc, argv);
  const mvresults_program::ResourceLibrary resources(library);
  if (!resources.Loaded()) {
    std::fprintf(stderr, "mvresults: cannot load the resource library %s: %s\n", library.c_str(),
                 dlerror());
    return 1;
  }

  const mvshell::CommandLine line = mvshell::ParseCommandLine(args);
  winkit::SingleInstance instance(winkit::InstanceSocketPath("mvresults"));
  if (!line.registration && !line.embedding && !line.automation) {
    std::optional<std::string> handed;
    // The hand-over makes the path absolute; an empty name names nothing to hand over.
    if (line.file && !line.file->empty()) handed = *line.file;
    if (const std::optional<int> status = winkit::HandOverIfRunning(instance, handed))
      return *status;
  }

  winkit::QtFonts fonts;
  winkit::QtFontMetrics metrics(fonts);
  winkit::QtDialogDriver dialogs;
  winkit::Profile profile(plat::SettingsStore::Instance());
  mvshell::CViewerApp app("Viewer", dialogs, profile, fonts, metrics, bin);
  app.sessionSetup = [](mvshell::CEnvironment& env) {
    mvviews::InstallResultViews(env);
    mvauto::InstallAutomation(env);
    mvauto::InstallCopyAsObject(env);
  };
  mvresults_program::UseAboutDialog(resources, app);
  SplashFilter splash;
  program.Qt().installEventFilter(&splash);
  const mvshell::StartResult started = app.InitInstance(args);
  if (started == mvshell::StartResult::kEnded) {
    if (!app.StartupMessage().empty())
      std::fprintf(stderr, "mvresults: %s\n", app.StartupMessage().c_str());
    const int status = app.ExitStatus();
    app.ExitInstance();
    return status;
  }
  if (app.MainFrame()) dialogs.SetParent(app.MainFrame());
  if (started == mvshell::StartResult::kHidden && line.automation && line.file) {
    // A script drives the hidden viewer; it goes on running only when the script showed it.
    bool viewerRuns = false;
    const int status = mvauto::RunAutomationScript(app, *line.file, line.arguments, viewerRuns);
    if (!viewerRuns) {
      app.ExitInstance();
      return status;
    }
  }
  // "/Embedding file": the stored object reopens its view, or the program ends saying why.
  if (started == mvshell::StartResult::kHidden && line.embedding && !line.automation && line.file) {
    std::string error;
    if (!mvauto::OpenEmbeddedObjectFile(*app.GetEnvironment(), *line.file, error)) {
      std::fprintf(stderr, "mvresults: %s\n", error.c_str());
      app.ExitInstance();
      return 1;
    }
  }
  // The shell's "open": a second start hands its file over.
  instance.Listen([&app](const std::string& path) { app.OpenDocumentFile(path); });
  app.EnableIdleProcessing();
  program.Qt().exec();
  return app.ExitInstance();
}
