// mvcover: the coverage checker. Starts the application core over its main window; without a
// display it runs on Qt's offscreen platform, its questions answered on the error stream.
#include <clocale>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "cover/app.h"
#include "cover/main_frame.h"
#include "platform/path.h"
#include "platform/settings.h"
#include "winkit/app.h"
#include "winkit/dialog_driver.h"
#include "winkit/profile.h"
#include "winkit/qt_dc.h"

int main(int argc, char** argv) {
  // No console input: nothing the checker runs may wait on it.
  if (!std::freopen("/dev/null", "r", stdin)) std::clearerr(stdin);
  const std::vector<std::string> args(argv + 1, argv + argc);
  const std::filesystem::path bin = std::filesystem::path(plat::path::InstallDir()) / "bin";

  winkit::QtProgram program(argc, argv);
  winkit::QtFonts fonts;
  winkit::QtFontMetrics metrics(fonts);
  winkit::QtDialogDriver shown;
  winkit::ConsoleDialogDriver console;
  winkit::DialogDriver& dialogs =
      program.Offscreen() ? static_cast<winkit::DialogDriver&>(console) : shown;
  plat::SettingsStore& settings = plat::SettingsStore::Instance();
  winkit::Profile profile(settings);
  CCoverWinApp windows("Coverwise", dialogs, profile, fonts, metrics);
  windows.profileKey = kCoverProfileKey;

  auto made = std::make_unique<CMainFrame>(windows, bin.string());
  CMainFrame& frame = *made;
  windows.SetMainFrame(std::move(made));
  shown.SetParent(&frame);
  CCoverApp app(frame, settings, (bin / "mvcover").string());
  frame.Attach(app);
  if (!app.InitInstance(args)) {
    std::fprintf(stderr, "mvcover: the main window could not be made\n");
    app.ExitInstance();
    return 1;
  }
  windows.EnableIdleProcessing();
  program.Qt().exec();
  return app.ExitInstance();
}
