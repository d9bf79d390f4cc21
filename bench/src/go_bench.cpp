// Go over a program under test with live import, beside socat copying the same program's
// standard-pipe channel into a file, round by round in one process; prints both median times,
// the median of the rounds' ratios, and the checker's peak memory (a spawned child's own peak
// cannot be told from ours: it starts as a copy of our address space).
//   mrv_go_bench <installation> <project.wkp> <program> <runs per round> <rounds>
// Each round runs the program that many times on each side: as tests of a dynamic file of its own
// (anonymous channel, chunks imported on the main thread as they come), and with socat reading
// the channel into a file.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_support.h"
#include "cover/app.h"
#include "mvdata/apibase.h"
#include "mvdata/dynamicfile.h"
#include "mvdata/project.h"
#include "mvdata/test.h"
#include "nubbase/format.h"
#include "platform/process.h"
#include "recording_ui.h"

namespace {

using namespace mrv::bench;
namespace fs = std::filesystem;

// One run with socat copying the channel into out; false when either fails.
bool SocatRun(const std::string& program, const std::string& directory, const std::string& out) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return false;
  plat::SpawnOptions target;
  target.workingDirectory = directory;
  target.extraEnv = {"KVTTMP=" + std::to_string(ends[1]), "KVTTYP=PIPE_STD", "LCSAJ="};
  target.keepDescriptors = {ends[1]};
  target.stdoutFile = "/dev/null";
  plat::SpawnOptions copier;
  copier.keepDescriptors = {ends[0]};
  plat::Process socat;
  plat::Process run;
  const bool started =
      socat.Start({"socat", "-u", "FD:" + std::to_string(ends[0]), "CREATE:" + out},
                  plat::Process::kNone, copier) &&
      run.Start({program}, plat::Process::kNone, target);
  close(ends[0]);
  close(ends[1]);
  const bool ran = started && run.Wait().Ok();
  return socat.Wait().Ok() && ran;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: %s <installation> <project.wkp> <program> <runs> <rounds>\n",
                 argv[0]);
    return 2;
  }
  const fs::path installation = fs::absolute(argv[1]);
  const std::string project = fs::absolute(argv[2]).string();
  const std::string program = fs::absolute(argv[3]).string();
  const int runs = std::max(1, std::atoi(argv[4]));
  const int rounds = std::max(1, std::atoi(argv[5]));
  const std::string directory = fs::path(project).parent_path().string();
  CMvApiBase::m_BinPath = SPathName(nub::FromUtf8((installation / "bin" / "x").string()).c_str());
  plat::SettingsStore settings((installation / "etc" / "settings.ini").string(),
                               directory + "/user.ini");
  mrv::test::RecordingUi ui;
  CCoverApp app(ui, settings, (installation / "bin" / "mvcover").string());
  if (!app.InitInstance({project}) || !app.GetProject()) {
    std::fprintf(stderr, "the project does not load\n");
    return 1;
  }
  // The load's own lines; what is left after the rounds came from the import.
  ui.messages.clear();
  std::vector<double> ours, theirs, ratios;
  for (int round = 0; round < rounds; ++round) {
    auto* file = new CMvDynamicFile(SPathName(u"bench.dyn"), u"CURRENT_VERSION");
    app.GetProject()->LinkDynamicFile(file);
    CoverBroadcast selection;
    selection.kind = kBroadcastSelection;
    for (int n = 0; n < runs; ++n) {
      auto* test = new CMvTest(nub::FromUtf8("run" + std::to_string(n)).c_str(), u"", false, u"",
                               nub::FromUtf8(program).c_str(), u"", -1);
      test->workingDirectory = SPathName(nub::FromUtf8(directory));
      file->LinkTest(test);
      selection.objects.push_back(test);
    }
    app.SetSelection(selection);
    const Clock::time_point go = Clock::now();
    app.OnGo();
    ui.Pump(app);
    ours.push_back(Seconds(go));
    ui.ClearLog();
    for (CMvMapObject* object : selection.objects)
      if (static_cast<CMvTest*>(object)->execStatus != 0) {
        std::fprintf(stderr, "a run under Go failed\n");
        return 1;
      }
    const Clock::time_point copy = Clock::now();
    for (int n = 0; n < runs; ++n)
      if (!SocatRun(program, directory, directory + "/copy" + std::to_string(n) + ".trc")) {
        std::fprintf(stderr, "a run under socat failed\n");
        return 1;
      }
    theirs.push_back(Seconds(copy));
    ratios.push_back(ours.back() / theirs.back());
  }
  if (!ui.messages.empty())
    std::printf("  import messages: %zu, first: %s\n", ui.messages.size(),
                ui.messages.front().c_str());
  std::printf("  %-10s %7.3f s\n", "socat", Median(theirs));
  std::printf("  %-10s %7.3f s  peak %6.1f MB  ratio %.2f%s\n", "Go", Median(ours), PeakMegabytes(),
              Median(ratios), Median(ratios) <= 1.5 ? "" : "  OVER");
  app.ExitInstance();
  return 0;
}
