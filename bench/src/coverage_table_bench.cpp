// The DDP coverage table of one function with many DDPs over many tests of a project's test
// workspace (counts gathered from the tests' execution records, per-test and total rates, every
// cell's text), beside awk summing the same counts per column from a text file, round by round
// in one process.
//   mrv_coverage_table_bench <work dir> [DDPs (2000)] [tests (1000)] [rounds (5)]
// Prints both median times, the ratio, the peak memory and whether the totals agree; the
// counts stay in <work dir>/counts.txt.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"
#include "mvdata/component.h"
#include "mvdata/dynamicfile.h"
#include "mvdata/project.h"
#include "mvdata/statementexec.h"
#include "mvdata/test.h"
#include "mvviewer/errors.h"
#include "mvviewer/project.h"
#include "mvviews/coverage_views.h"

namespace {

using namespace mrv::bench;

class BenchEnvironment : public CEnvironment {
 public:
  std::wstring GetReferenceFile() const override { return {}; }
  std::wstring ChooseResultVersion(const std::vector<std::wstring>& v) override {
    return v.empty() ? std::wstring() : v.back();
  }
  std::wstring ChooseTestSuiteVersion(const std::vector<std::wstring>& v) override {
    return v.empty() ? std::wstring() : v.front();
  }
  void ShowMessageBox(const std::wstring&) override {}
  void AddMessageLine(const std::wstring&) override {}
  std::string GetProgramDirectory() const override { return "."; }
};

// A count that varies with the test and the DDP, 0 for about a third of the cells.
int CountOf(int test, int ddp) {
  const unsigned mixed =
      static_cast<unsigned>(test) * 2654435761u ^ static_cast<unsigned>(ddp) * 40503u;
  return mixed % 3 == 0 ? 0 : static_cast<int>(mixed % 100000);
}

// One round of the table's work: the computation and every cell's text.
std::size_t Table(mvviews::CDDPCoverageMatrix& matrix, CViewerProject& project,
                  CFunction& function) {
  matrix.Compute(nullptr, &project, &function);
  std::size_t characters = 0;
  for (int r = -1; r < matrix.GetRowCount(); ++r)
    for (int c = -1; c < matrix.GetColumnCount(); ++c)
      characters += matrix.GetCellText(r, c).size();
  return characters;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 5) {
    std::fprintf(stderr, "usage: %s <work dir> [DDPs] [tests] [rounds]\n", argv[0]);
    return 2;
  }
  const std::string work = argv[1];
  const int ddps = argc > 2 ? std::max(1, std::atoi(argv[2])) : 2000;
  const int testCount = argc > 3 ? std::max(1, std::atoi(argv[3])) : 1000;
  const int rounds = argc > 4 ? std::max(1, std::atoi(argv[4])) : 5;

  BenchEnvironment environment;
  CEnvProject project(environment, L"/bench/p.avp");
  auto* results = new CMvProject(SPathName(u"/bench/p.wkp"));
  project.SetMvProject(results);
  auto* dynamic = new CMvDynamicFile(SPathName(u"/bench/run.dyn"), u"2");
  results->LinkDynamicFile(dynamic);
  auto* mv = new CMvFunction(u"function", 1, 0, 1, u"f", 0, u"", u"", 0, u"");
  results->LinkComponent(mv);
  auto* function = new CFunction;
  function->SetMvComponent(mv);
  function->CreateDDPSet(static_cast<unsigned>(ddps));
  project.AddFunction(function);

  const std::string countsPath = work + "/counts.txt";
  std::vector<uint64_t> totals(static_cast<std::size_t>(ddps), 0);
  {
    std::ofstream out(countsPath);
    std::vector<CTest*> tests;
    for (int t = 0; t < testCount; ++t) {
      const std::string text = "t" + std::to_string(t + 1);
      const std::u16string name(text.begin(), text.end());
      auto* test = new CMvTest(name.c_str(), u"", false, u"today", u"", u"", 0);
      dynamic->LinkTest(test);
      auto* viewerTest = new CTest(test, t + 1);
      project.AddTest(viewerTest);
      tests.push_back(viewerTest);
      auto& counts = mv->GetStatementExec(test)->GetDDPCounts();
      for (int d = 0; d < ddps; ++d) {
        const int count = CountOf(t, d);
        counts.push_back(count);
        totals[static_cast<std::size_t>(d)] += static_cast<uint64_t>(count);
        out << (d ? " " : "") << count;
      }
      out << "\n";
    }
    project.SetActiveTests(tests);
  }
  const std::vector<std::string> awk = {
      "awk",
      "{ for (i = 1; i <= NF; i++) s[i] += $i } "
      "END { for (i = 1; i <= NF; i++) printf \"%.0f \", s[i]; print \"\" }"};

  mvviews::CDDPCoverageMatrix matrix;
  std::vector<double> ours, theirs;
  bool peerOk = true;
  std::size_t characters = 0;
  for (int r = 0; r < rounds; ++r) {
    const auto start = Clock::now();
    characters = Table(matrix, project, *function);
    ours.push_back(Seconds(start));
    const Child peer = RunChild(awk, work + "/awk.out", countsPath);
    theirs.push_back(peer.seconds);
    peerOk = peerOk && peer.ok;
  }
  // The totals agree: awk's sums against the table's total row.
  std::ifstream peerOut(work + "/awk.out");
  int agreeing = 0;
  const int total = matrix.GetRowCount() - 1;
  for (int d = 0; d < ddps; ++d) {
    unsigned long long sum = 0;
    if (!(peerOut >> sum)) break;
    if (sum == matrix.GetCount(total, d) && sum == totals[static_cast<std::size_t>(d)]) ++agreeing;
  }
  const double mine = Median(ours);
  const double peer = Median(theirs);
  std::printf("DDPs: %d, tests: %d, cells' text: %zu characters\n", ddps, testCount, characters);
  std::printf("DDP coverage table, median of %d: %.4f s\n", rounds, mine);
  std::printf("awk summing the columns, median: %.4f s%s\n", peer, peerOk ? "" : "  (awk failed)");
  std::printf("totals agreeing with awk: %d of %d\n", agreeing, ddps);
  std::printf("ratio: %.2f  (target <= 3)\n", peer > 0 ? mine / peer : 0.0);
  // A spawned child's own peak reads as the parent's here: awk's is measured apart.
  std::printf("peak memory: %.1f MB\n", PeakMegabytes());
  return peerOk && agreeing == ddps ? 0 : 1;
}
