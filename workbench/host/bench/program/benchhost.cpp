// benchhost: the bench workbench. Loads the extensions named, plays a scenario against them and
// writes the transcript (standard output unless --transcript names a file).
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QEventLoop>

#include "benchhost/scenario.h"
#include "benchhost/windows.h"
#include "benchhost/workbench.h"
#include "hostcommon/launcher.h"
#include "platform/file.h"
#include "platform/path.h"
#include "platform/settings.h"
#include "winkit/app.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: benchhost [--transcript FILE] [--extension LIBRARY]... SCENARIO\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> extensions;
  std::string transcript, scenario;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if ((arg == "--extension" || arg == "--transcript") && i + 1 < argc) {
      (arg == "--extension" ? extensions.emplace_back() : transcript) = argv[++i];
    } else if (!arg.empty() && arg[0] == '-') {
      return Usage();
    } else if (scenario.empty()) {
      scenario = arg;
    } else {
      return Usage();
    }
  }
  if (scenario.empty()) return Usage();

  // Windows of extensions render offscreen when there is no display; their events run on the
  // workbench's loop.
  winkit::QtProgram program(argc, argv);
  CHostLoop::Instance().SetPump([] {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return false;
  });

  // The extensions' document windows open in the main frame; it outlives the workbench, whose
  // end unloads the libraries that close their windows.
  winkit::QtFonts fonts;
  winkit::QtFontMetrics metrics(fonts);
  winkit::Profile profile(plat::SettingsStore::Instance());
  benchhost::CWindows windows(fonts, metrics, profile);

  std::ostringstream out;
  int rc = 0;
  {
    benchhost::CWorkbench bench(plat::path::InstallDir());
    bench.SetWindowApplication(&windows.App());
    for (const std::string& library : extensions) {
      std::string error;
      if (!bench.LoadExtension(library, error)) {
        std::fprintf(stderr, "benchhost: cannot load %s: %s\n", library.c_str(), error.c_str());
        return 1;
      }
    }
    benchhost::CScenarioPlayer player(bench, out);
    rc = player.Play(scenario);
  }
  if (transcript.empty()) {
    std::cout << out.str();
  } else if (!plat::WriteFileAtomically(transcript, out.str())) {
    std::fprintf(stderr, "benchhost: cannot write %s\n", transcript.c_str());
    return 1;
  }
  if (rc != 0) std::fprintf(stderr, "benchhost: the scenario stopped (see the transcript)\n");
  return rc;
}
