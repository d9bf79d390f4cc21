// Times loading a results project from a project file through the API root, then the rating
// of its components against the quality model; prints each step and the peak memory.
//   mrv_load_bench <project.wkp>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "mvdata/apibase.h"
#include "mvdata/project.h"
#include "nubbase/error.h"
#include "nubbase/strings.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

long PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <project.wkp>\n", argv[0]);
    return 2;
  }
  // The loaders' reports are printed after the load, outside the times.
  CBufferErrorContext reports;
  _VgxCurrentErrorCtx = &reports;
  int status = 0;
  {
    CMvApiBase root(nullptr);
    const auto start = Clock::now();
    CMvProject* project = root.LoadProject(SString(nub::FromUtf8(argv[1])).c_str());
    const double load = Seconds(start);
    if (!project) {
      std::fprintf(stderr, "%s: not loaded\n", argv[1]);
      status = 1;
    } else {
      const auto rate = Clock::now();
      root.EvaluateQualityModel();
      const double evaluate = Seconds(rate);
      std::printf("functions: %d, quality model: %s, reports: %d\n", project->GetFunctionCount(),
                  project->GetQualityModel() ? "yes" : "no", reports.GetErrorCount());
      for (void* p = reports.GetFirstErrorPosition(); p;)
        std::fputs(nub::ToUtf8(reports.GetNextError(p)->GetText()).c_str(), stdout);
      std::printf("LoadProject: %.2f s\nEvaluateQualityModel: %.2f s\ntotal: %.2f s\n", load,
                  evaluate, load + evaluate);
    }
  }
  std::printf("peak memory: %ld MB\n", PeakMegabytes());
  _VgxCurrentErrorCtx = nullptr;
  return status;
}
