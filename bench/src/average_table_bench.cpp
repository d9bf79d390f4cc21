// The Average table's statistics of a function workspace of every function of a results
// project, over every function metric of its quality model (the table's "<all>" rows), beside
// GNU datamash computing mean, pstdev, min and max per column of the same values exported as
// text, round by round in one process. The first round also fills the workspace's kept values
// (control graphs); it is timed apart.
//   mrv_average_table_bench <project.wkp> <ref file> <program dir> <work dir> [rounds (5)]
// Prints both median times, the ratio, peak memory, and whether the figures agree; the values
// stay in <work dir>/values.tsv.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench_support.h"
#include "hostproj/project.h"
#include "mvdata/apibase.h"
#include "mvdata/project.h"
#include "mvviewer/errors.h"
#include "mvviewer/project.h"
#include "mvviewer/quality.h"
#include "mvviewer/text.h"
#include "mvviewer/workspace.h"
#include "mvviews/metric_table.h"
#include "nubbase/error.h"
#include "nubbase/strings.h"

namespace {

using namespace mrv::bench;

class BenchEnvironment : public CEnvironment {
 public:
  BenchEnvironment(std::wstring reference, std::string programDir)
      : reference_(std::move(reference)), programDir_(std::move(programDir)) {}
  std::wstring GetReferenceFile() const override { return reference_; }
  std::wstring ChooseResultVersion(const std::vector<std::wstring>& v) override {
    return v.empty() ? std::wstring() : v.back();
  }
  std::wstring ChooseTestSuiteVersion(const std::vector<std::wstring>& v) override {
    return v.empty() ? std::wstring() : v.front();
  }
  void ShowMessageBox(const std::wstring& text) override { AddMessageLine(text); }
  void AddMessageLine(const std::wstring& line) override {
    std::fprintf(stderr, "%s\n", nub::ToUtf8(std::u16string(line.begin(), line.end())).c_str());
  }
  std::string GetProgramDirectory() const override { return programDir_; }

 private:
  std::wstring reference_;
  std::string programDir_;
};

std::wstring WideOf(const char* text) {
  const std::u16string wide = nub::FromUtf8(text);
  return {wide.begin(), wide.end()};
}

std::string Narrow(const std::wstring& text) {
  return nub::ToUtf8(std::u16string(text.begin(), text.end()));
}

// One round of the table's work: every row's statistics and its eight cells.
std::vector<std::string> Rows(CWorkSpace& workspace, const std::vector<CComponent*>& components,
                              const std::vector<CMetricItem*>& metrics) {
  std::vector<std::string> rows;
  rows.reserve(metrics.size());
  for (CMetricItem* metric : metrics) {
    const mvviews::CMetricStatistics s =
        mvviews::ComputeMetricStatistics(workspace, components, *metric);
    std::string row = Narrow(metric->GetShortName()) + "\t" + Narrow(metric->GetName());
    if (s.count > 0) {
      for (const float v : {s.mean, static_cast<float>(s.deviation), s.minimum, s.maximum,
                            s.acceptedPercent, s.undefinedPercent})
        row += "\t" + Narrow(mvviewer::FormatMetricValue(v, true));
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5 && argc != 6) {
    std::fprintf(stderr, "usage: %s <project.wkp> <ref file> <program dir> <work dir> [rounds]\n",
                 argv[0]);
    return 2;
  }
  const int rounds = argc == 6 ? std::max(1, std::atoi(argv[5])) : 5;
  const std::string work = argv[4];
  CBufferErrorContext reports;
  _VgxCurrentErrorCtx = &reports;
  CMvApiBase root(nullptr);
  CMvProject* results = root.LoadProject(SString(nub::FromUtf8(argv[1])).c_str());
  if (!results) {
    std::fprintf(stderr, "%s: not loaded\n", argv[1]);
    return 1;
  }
  BenchEnvironment environment(WideOf(argv[2]), argv[3]);
  std::unique_ptr<CEnvProject> project =
      environment.OpenProject(WideOf(argv[1]), results, &root, std::make_unique<CProjectBase>());
  if (!project || !project->GetQualityModel()) {
    std::fprintf(stderr, "%s: not opened, or no quality model\n", argv[1]);
    return 1;
  }
  std::unique_ptr<CIterator<CFunction*>> functions(project->NewFunctionIterator());
  std::vector<CComponent*> all;
  while (functions && functions->HasNext()) all.push_back(functions->Next());
  CVectorIterator<CComponent*> over(all);
  CWorkSpace workspace(project.get(), &over, kWorkspaceKindFunction);
  std::vector<CComponent*> components;
  for (CComponent* c : all)
    if (!c->IsExternal()) components.push_back(c);
  const std::vector<CMetricItem*> metrics =
      DrainNewIterator(project->GetQualityModel()->NewMetricIterator(kScopeBitFunction));

  // The first round computes what the workspace keeps (control graphs among them).
  auto start = Clock::now();
  const std::vector<std::string> first = Rows(workspace, components, metrics);
  const double cold = Seconds(start);

  // The same values as datamash reads them: one line per component, "NA" for no value.
  const std::string values = work + "/values.tsv";
  {
    std::ofstream out(values);
    for (CComponent* c : components) {
      for (std::size_t m = 0; m < metrics.size(); ++m) {
        float v = 0;
        out << (m ? "\t" : "");
        if (workspace.GetMetricValue(c, metrics[m], v)) {
          char text[32];
          std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
          out << text;
        } else {
          out << "NA";
        }
      }
      out << "\n";
    }
  }
  std::vector<std::string> words = {"datamash", "--narm"};
  for (std::size_t m = 1; m <= metrics.size(); ++m)
    for (const char* op : {"mean", "pstdev", "min", "max"}) {
      words.push_back(op);
      words.push_back(std::to_string(m));
    }
  std::vector<double> ours, theirs;
  bool peerOk = true;
  std::vector<std::string> rows;
  for (int r = 0; r < rounds; ++r) {
    start = Clock::now();
    rows = Rows(workspace, components, metrics);
    ours.push_back(Seconds(start));
    const Child peer = RunChild(words, work + "/datamash.out", values);
    theirs.push_back(peer.seconds);
    peerOk = peerOk && peer.ok;
  }
  // The figures agree: datamash's mean and deviation of each valued metric against the table's.
  std::ifstream peerOut(work + "/datamash.out");
  std::vector<double> peerFigures;
  for (std::string field; peerOut >> field;)
    peerFigures.push_back(std::strtod(field.c_str(), nullptr));
  int agreeing = 0, valued = 0;
  for (std::size_t m = 0; m < metrics.size(); ++m) {
    const mvviews::CMetricStatistics s =
        mvviews::ComputeMetricStatistics(workspace, components, *metrics[m]);
    if (s.count == 0 || peerFigures.size() < 4 * (m + 1)) continue;
    ++valued;
    const double mean = peerFigures[4 * m];
    const double deviation = peerFigures[4 * m + 1];
    const auto near = [](double a, double b) {
      return std::fabs(a - b) <= 1e-3 * std::max(1.0, std::fabs(b));
    };
    if (near(s.mean, mean) && near(s.deviation, deviation)) ++agreeing;
  }
  (void)first;
  const double mine = Median(ours);
  const double peer = Median(theirs);
  std::printf("functions: %zu (not external), metrics: %zu, reports: %d\n", components.size(),
              metrics.size(), reports.GetErrorCount());
  std::printf("first fill (values computed and kept): %.3f s\n", cold);
  std::printf("Average table, median of %d: %.4f s\n", rounds, mine);
  std::printf("datamash --narm (mean pstdev min max per column), median: %.4f s%s\n", peer,
              peerOk ? "" : "  (datamash failed)");
  std::printf("figures agreeing with datamash: %d of %d valued metrics\n", agreeing, valued);
  std::printf("ratio: %.2f  (target <= 3)\n", peer > 0 ? mine / peer : 0.0);
  // A spawned child's own peak reads as the parent's here: the script measures datamash's apart.
  std::printf("peak memory: %.1f MB\n", PeakMegabytes());
  _VgxCurrentErrorCtx = nullptr;
  return peerOk ? 0 : 1;
}
