// The results viewer started on a project file as a user starts it: the session made, the main
// window built and shown, the project opened with its modules' data, its default workspace shown
// and every line of the Messages bar laid out, round by round in one process.
//   mrv_open_project_bench <installation bin dir> <project.wkp> [rounds (3)]
// Prints the median time, the peak memory, the Messages bar's line count and how many of its
// lines are warnings.
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_support.h"
#include "mvshell/app.h"
#include "mvshell/main_frame.h"
#include "mvshell/message_bar.h"
#include "mvviewer/text.h"
#include "mvviews/session.h"
#include "nubbase/resource.h"
#include "platform/settings.h"
#include "winkit/dialog_driver.h"
#include "winkit/profile.h"
#include "winkit/qt_dc.h"

using mrv::bench::Clock;
using mrv::bench::Median;
using mrv::bench::Seconds;

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <installation bin dir> <project.wkp> [rounds]\n", argv[0]);
    return 2;
  }
  const std::filesystem::path bin = std::filesystem::absolute(argv[1]);
  const std::string project = std::filesystem::absolute(argv[2]).string();
  const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
  const std::filesystem::path machine = bin.parent_path() / "etc" / "settings.ini";
  if (!std::filesystem::is_regular_file(machine) || !std::filesystem::is_regular_file(project)) {
    std::fprintf(stderr, "no %s or no %s\n", machine.c_str(), project.c_str());
    return 2;
  }
  // The user's settings start empty each round: no window places or recent lists of a former run.
  const std::filesystem::path user = std::filesystem::temp_directory_path() /
                                     ("open_project_bench_" + std::to_string(getpid()) + ".ini");

  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  winkit::QtProgram program(argc, argv);
  winkit::QtFonts fonts;
  winkit::QtFontMetrics metrics(fonts);
  NubModule* strings = mvviewer::LoadViewerStrings();
  if (!strings) {
    std::fprintf(stderr, "the viewer's string table cannot be loaded\n");
    return 1;
  }
  NubSetResourceHandle(strings);
  winkit::ConsoleDialogDriver dialogs;

  std::vector<double> times;
  int lines = 0;
  int warnings = 0;
  for (int round = 0; round < rounds; ++round) {
    std::filesystem::remove(user);
    plat::SettingsStore store(machine.string(), user.string());
    winkit::Profile profile(store);
    mvshell::CViewerApp app("Viewer", dialogs, profile, fonts, metrics, bin.string());
    app.sessionSetup = [](mvshell::CEnvironment& env) { mvviews::InstallResultViews(env); };
    const Clock::time_point start = Clock::now();
    if (app.InitInstance({project}) != mvshell::StartResult::kRunning) {
      std::fprintf(stderr, "the viewer did not start: %s\n", app.StartupMessage().c_str());
      return 1;
    }
    // What the opening queued (layouts, the Messages bar's batch, the first painting).
    for (int pass = 0; pass < 3; ++pass) QCoreApplication::processEvents();
    times.push_back(Seconds(start));
    auto* frame = dynamic_cast<mvshell::CMrvMainFrame*>(app.MainFrame());
    const mvshell::CMessageListBox& messages = frame->GetMessageBar()->ListBox();
    lines = messages.Count();
    warnings = 0;
    for (int row = 0; row < lines; ++row)
      if (messages.LineText(row).find(": Warning [") != std::string::npos) ++warnings;
    app.SaveAndCloseAllDocuments(true);
    app.ExitInstance();
  }
  std::filesystem::remove(user);
  NubFreeLibrary(strings);
  std::printf("viewer started on %s\n", project.c_str());
  std::printf("  start and open       %7.3f s (target < 10 s)%s\n", Median(times),
              Median(times) < 10 ? "" : "  OVER");
  std::printf("  peak memory          %7.1f MB\n", mrv::bench::PeakMegabytes());
  std::printf("  Messages bar         %d lines, %d warnings\n", lines, warnings);
  return 0;
}
