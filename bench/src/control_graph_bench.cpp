// Times the viewer's control graphs over the model of one static archive: ComputeAll and Build
// of every function, as the component views run them.
//   mrv_control_graph_bench <archive.sta>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "bench_support.h"
#include "mvdata/component.h"
#include "mvdata/metricbase.h"
#include "mvdata/project.h"
#include "mvdata/stafile.h"
#include "mvviewer/control_graph_lcode.h"
#include "nubbase/strings.h"

namespace {

using namespace mrv::bench;

// The codes of the error records of the graph's last operation.
std::string Errors(const CControlGraph& graph) {
  // Each code is preceded by a space, so two errors give " 12 34" and the caller prints the string
  // directly after "error:". Records of other kinds are skipped, and no errors give an empty
  // string.
  std::string out;
  std::unique_ptr<CIterator<const CErrorRecord*>> it(graph.NewMessageIterator());
  while (it->HasNext()) {
    const CErrorRecord* r = it->Next();
    if (r->GetKind() == CErrorRecord::kError) out += " " + std::to_string(r->GetCode());
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<std::filesystem::path> argument = ArchiveArgument(argc, argv);
  if (!argument) return 2;
  const std::filesystem::path& archivePath = *argument;
  // The project path is only derived from the archive's folder: /x/lib.sta gives /x/bench.mpj.
  CMvProject project(SPathName((archivePath.parent_path() / "bench.mpj").c_str()));
  auto* base = new CMvMetricBase;
  base->NewLanguage(u"1", u"C");
  project.SetMetricBase(base);
  (new CMvApplication(u"Application", 0, 0, 0, u"app", 0, u""))->LinkProject(&project);
  if (const int status = MvLoadStaticArchive(SPathName(archivePath.c_str()), &project);
      status != 0) {
    std::fprintf(stderr, "%s: cannot be loaded (status %d)\n", archivePath.c_str(), status);
    return 1;
  }

  LCodeEngine engine;
  SetControlGraphProject(engine, &project);
  int functions = 0, tooLarge = 0, failed = 0;
  double total = 0, slowest = 0, slowestOk = 0;
  std::string slowestName, slowestOkName;
  // The loop has no step of its own: GetNextComponent returns the current component and moves p
  // on, so the continue below cannot stall it.
  for (MvPosition p = project.GetFirstComponentPosition(); p;) {
    CMvComponent* c = project.GetNextComponent(p);
    // Only functions defined in the archive are measured; externals are left out of the count as
    // well.
    if (!c->IsFctComponent() || c->IsExternal()) continue;
    ++functions;
    // One engine serves all functions, so its source must be replaced before each graph is made.
    // This happens before the clock starts and is not part of the measured time.
    SetControlGraphSource(engine,
                          std::make_unique<LCodeFunctionSource>(*static_cast<CMvFctComponent*>(c)));
    const Clock::time_point one = Clock::now();
    CControlGraphLCode graph(engine);
    const int computed = graph.ComputeAll();
    // Read before Build runs, because the graph's records cover its last operation only; a single
    // read at the end would miss what ComputeAll reported.
    std::string errors = Errors(graph);
    // Runs even when ComputeAll returned 0, so the time and the error list cover both steps for
    // each function.
    const int built = graph.Build();
    errors += Errors(graph);
    const double s = Seconds(one);
    total += s;
    const std::string name = nub::ToUtf8(c->GetName());
    // A function past the table's room ends in its error; it counts apart.
    const bool large = errors.find(std::to_string(kCgErrMaxInstructions)) != std::string::npos;
    // Tested before the return values, so a function that is too large never counts as failed and
    // does not affect the exit status.
    if (large) {
      ++tooLarge;
    } else if (!computed || !built) {
      ++failed;
      std::printf("error:%s in %s\n", errors.c_str(), name.c_str());
    }
    // The comma keeps time and name together under one condition. The second pair leaves out the
    // too large functions: with 0.5 s for a large one and 0.3 s for another, slowest is 0.5 and
    // slowestOk is 0.3.
    if (s > slowest) slowest = s, slowestName = name;
    if (!large && s > slowestOk) slowestOk = s, slowestOkName = name;
  }
  std::printf("functions %d (%d past the table's room, %d with other errors)\n", functions,
              tooLarge, failed);
  std::printf("ComputeAll and Build: %.3f s   (target < 10)\n", total);
  std::printf("slowest function:     %.4f s, %s   (target <= 2, or its 10511)\n", slowestOk,
              slowestOkName.c_str());
  std::printf("slowest of all:       %.4f s, %s\n", slowest, slowestName.c_str());
  std::printf("peak memory:          %.1f MB\n", PeakMegabytes());
  // Only errors other than the table's room make the run fail; a missed time target is just
  // printed.
  return failed == 0 ? 0 : 1;
}
