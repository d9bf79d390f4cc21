// The HTML report of a results project after a run, beside genhtml (lcov) writing its HTML
// report of the same program's gcov data with its branches, round by round in one process;
// prints both median times, the median of the rounds' ratios and the peak memory of each.
//   mrv_report_bench <project.wkp> <trace> <template> <lcov tracefile> <rounds>
// The trace is imported into one test of a dynamic file before the rounds; each round writes
// the report of the template anew and runs genhtml into a folder of its own.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench_project.h"
#include "bench_support.h"
#include "cover/import_messages.h"
#include "cover/report.h"
#include "mvdata/apibase.h"
#include "mvdata/dynamicfile.h"
#include "mvdata/project.h"
#include "mvdata/test.h"
#include "nubbase/format.h"
#include "trace_feed.h"

namespace {

using namespace mrv::bench;
namespace fs = std::filesystem;

class Errors : public CImportMessages {
 public:
  void AddMessageText(const SString& line) override {
    const std::string text = nub::ToUtf8(line);
    if (text.rfind("ERROR", 0) != 0) return;
    if (!count++) first = text;
  }
  void ShowErrorBox(int, const SString& text) override {
    if (!count++) first = nub::ToUtf8(text);
  }
  long count = 0;
  std::string first;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: %s <project.wkp> <trace> <template> <tracefile> <rounds>\n",
                 argv[0]);
    return 2;
  }
  const std::string trace = argv[2], tpl = argv[3], info = argv[4];
  const int rounds = std::max(1, std::atoi(argv[5]));
  const fs::path scratch = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp";
  CMvApiBase root(nullptr);
  CMvProject* project = LoadBenchProject(root, argv[1]);
  if (!project) return 1;
  Errors errors;
  {
    auto* file = new CMvDynamicFile(SPathName(u"bench.dyn"), u"CURRENT_VERSION");
    project->LinkDynamicFile(file);
    auto* test = new CMvTest(u"run");
    file->LinkTest(test);
    std::ifstream in(trace, std::ios::binary);
    std::ostringstream whole;
    whole << in.rdbuf();
    mrv::test::TraceFeed(project, &errors).Into(test, whole.str());
  }
  project->RefreshCoverage();
  // The import's own mismatches are its benchmark's business; the report covers what came in.
  if (errors.count)
    std::printf("  import errors: %ld, first: %s\n", errors.count, errors.first.c_str());
  std::printf("functions: %d, DDPs %d of %d executed\n", project->GetFunctionCount(),
              project->GetExecDDP(), project->GetStaticDDP());
  const std::string report = (scratch / "report.htm").string();
  std::vector<double> ours, theirs, ratios;
  double genhtmlPeak = 0;
  for (int round = 0; round <= rounds; ++round) {
    const std::string out = (scratch / ("genhtml" + std::to_string(round))).string();
    const Child genhtml =
        RunChild({"genhtml", "-q", "--branch-coverage", "-o", out, info}, "/dev/null");
    if (!genhtml.ok) {
      std::fprintf(stderr, "genhtml failed\n");
      return 1;
    }
    fs::remove_all(out);
    const auto start = Clock::now();
    if (!GenerateReport(tpl, report, kReportHtml, ReportKeywords(), project)) {
      std::fprintf(stderr, "%s: the report was not written\n", report.c_str());
      return 1;
    }
    const double seconds = Seconds(start);
    if (round == 0) continue;  // warm-up: file cache, the keywords' first use
    ours.push_back(seconds);
    theirs.push_back(genhtml.seconds);
    ratios.push_back(seconds / genhtml.seconds);
    genhtmlPeak = std::max(genhtmlPeak, genhtml.peakMb);
  }
  std::printf("report: %.1f MB of HTML\n", static_cast<double>(fs::file_size(report)) / 1048576.0);
  std::printf("  %-10s %7.3f s  peak %6.1f MB\n", "genhtml", Median(theirs), genhtmlPeak);
  std::printf("  %-10s %7.3f s  peak %6.1f MB  ratio %5.2f  (target <= 1.0)%s\n", "report",
              Median(ours), PeakMegabytes(), Median(ratios), Median(ratios) <= 1.0 ? "" : "  OVER");
  return 0;
}
