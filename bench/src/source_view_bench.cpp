// Showing a source file in the viewer's source window on screen: the installation's encoding script
// read in an interpreter of its own (get_lines), the lines numbered into the window's list with
// tabs widened, the text column sized, the first line selected and the window painted; beside tclsh
// sourcing the same script and running get_lines alone on the same file, round by round in one
// process.
//   mrv_source_view_bench <installation bin dir> <source file> [rounds (5)]
// Prints both median times, the ratio, and peak memory.
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_support.h"
#include "mvshell/encoding_script.h"
#include "mvviews/source_view.h"
#include "winkit/dialog_driver.h"

using mrv::bench::Clock;
using mrv::bench::Median;
using mrv::bench::Seconds;

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <installation bin dir> <source file> [rounds]\n", argv[0]);
    return 2;
  }
  const std::string bin = std::filesystem::absolute(argv[1]).string();
  const std::string file = std::filesystem::absolute(argv[2]).string();
  const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
  const std::filesystem::path script =
      (std::filesystem::path(bin) / "mvresults").parent_path() / mvshell::kEncodingScript;
  if (!std::filesystem::is_regular_file(script) || !std::filesystem::is_regular_file(file)) {
    std::fprintf(stderr, "no %s or no %s\n", script.c_str(), file.c_str());
    return 2;
  }
  // tclsh's program: the script sourced, get_lines run, its line count printed.
  const std::string peerScript = (std::filesystem::temp_directory_path() /
                                  ("source_view_bench_" + std::to_string(getpid()) + ".tcl"))
                                     .string();
  {
    std::ofstream out(peerScript);
    out << "source [lindex $argv 0]\nputs [llength [get_lines [lindex $argv 1]]]\n";
  }
  const std::string peerOut = peerScript + ".out";

  // tclsh's own peak memory, measured while this process is still small (a child's peak counts
  // its parent's from before the spawn).
  const mrv::bench::Child first =
      mrv::bench::RunChild({"tclsh", peerScript, script.string(), file}, peerOut);
  if (!first.ok) {
    std::fprintf(stderr, "tclsh failed\n");
    return 1;
  }
  const double peerMb = first.peakMb;

  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  winkit::ConsoleDialogDriver dialogs;
  mvviews::CCompSourceView view;
  view.resize(800, 600);
  // On screen, as a user opens it: the rows are laid out and the first page painted.
  view.show();
  QCoreApplication::processEvents();

  std::vector<double> ours;
  std::vector<double> peer;
  std::vector<double> ratios;
  std::vector<double> reads;
  size_t lines = 0;
  bool same = true;
  for (int round = 0; round < rounds; ++round) {
    const Clock::time_point start = Clock::now();
    std::vector<std::string> read;
    if (!mvviews::ReadSourceLines(bin, dialogs, "bench", file, read)) return 1;
    reads.push_back(Seconds(start));
    view.ShowLines(read, 1);
    QCoreApplication::processEvents();
    const double mine = Seconds(start);
    lines = read.size();
    const mrv::bench::Child child =
        mrv::bench::RunChild({"tclsh", peerScript, script.string(), file}, peerOut);
    if (!child.ok) {
      std::fprintf(stderr, "tclsh failed\n");
      return 1;
    }
    std::ifstream counted(peerOut);
    size_t peerLines = 0;
    counted >> peerLines;
    same = same && peerLines == lines && view.GetListCtrl().ItemCount() == static_cast<int>(lines);
    ours.push_back(mine);
    peer.push_back(child.seconds);
    ratios.push_back(mine / child.seconds);
  }
  std::filesystem::remove(peerScript);
  std::filesystem::remove(peerOut);
  std::printf("source window of %zu lines (%s)\n", lines, file.c_str());
  std::printf("  read and show        %7.3f s\n", Median(ours));
  std::printf("    get_lines in Tcl   %7.3f s\n", Median(reads));
  std::printf("  tclsh get_lines      %7.3f s\n", Median(peer));
  std::printf("  ratio                %7.2f  (target <= 2)%s\n", Median(ratios),
              Median(ratios) <= 2 ? "" : "  OVER");
  std::printf("  peak memory          %7.1f MB (tclsh %.1f MB)\n", mrv::bench::PeakMegabytes(),
              peerMb);
  std::printf("  line count           %s\n", same ? "same as tclsh" : "DIFFERS from tclsh");
  return same ? 0 : 1;
}
