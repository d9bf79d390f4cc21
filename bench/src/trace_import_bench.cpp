// Reads and imports execution traces into tests of a results project, round by round beside a
// counting script run on the same files (mawk), and prints both median times, their ratio, the
// peak memory of each, and whether the DDP hits counted agree.
//   mrv_trace_import_bench <project.wkp> <rounds> <counter script> <trace>...
// Each trace file is one text; each round imports every file into a test of its own (in a
// dynamic file of its own), so that every round counts first hits anew.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench_project.h"
#include "bench_support.h"
#include "cover/import_messages.h"
#include "cover/trace_import.h"
#include "cover/trace_reader.h"
#include "mvdata/apibase.h"
#include "mvdata/component.h"
#include "mvdata/dynamicfile.h"
#include "mvdata/project.h"
#include "mvdata/statementexec.h"
#include "mvdata/test.h"
#include "nubbase/format.h"

namespace {

using namespace mrv::bench;

class Counted : public CImportMessages {
 public:
  void AddMessageText(const SString& line) override {
    const std::string text = nub::ToUtf8(line);
    (text.rfind("ERROR", 0) == 0 ? errors : warnings)++;
    if (first.empty()) first = text;
  }
  void ShowErrorBox(int, const SString&) override { ++boxes; }
  long errors = 0, warnings = 0, boxes = 0;
  std::string first;
};

// Runs the counter over the traces, its output into out.
Child RunCounter(const std::string& script, const std::vector<std::string>& traces,
                 const std::string& out) {
  std::vector<std::string> words = {"mawk", "-f", script};
  words.insert(words.end(), traces.begin(), traces.end());
  return RunChild(std::move(words), out);
}

long HitsOf(CMvProject& project, const CMvDynamicFile* file) {
  long hits = 0;
  for (MvPosition p = project.GetFirstComponentPosition(); p;) {
    CMvComponent* c = project.GetNextComponent(p);
    if (!c->IsFctComponent()) continue;
    auto* f = static_cast<CMvFctComponent*>(c);
    for (MvPosition e = f->GetFirstStatementExecPosition(); e;) {
      const CMvStatementExec* record = f->GetNextStatementExec(e);
      if (record->GetTest()->GetDynamicFile() != file) continue;
      for (int n : record->GetDDPCounts()) hits += n;
    }
  }
  return hits;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: %s <project.wkp> <rounds> <counter.awk> <trace>...\n", argv[0]);
    return 2;
  }
  const int rounds = std::max(1, std::atoi(argv[2]));
  const std::string script = argv[3];
  const std::vector<std::string> traces(argv + 4, argv + argc);
  CMvApiBase root(nullptr);
  CMvProject* project = LoadBenchProject(root, argv[1]);
  if (!project) return 1;
  std::printf("functions: %d, trace files: %zu\n", project->GetFunctionCount(), traces.size());
  const std::string counted = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
                              "/mrv_trace_counter.out";
  std::vector<double> ours, theirs, ratios;
  double counterPeak = 0;
  long hits = 0;
  size_t bytes = 0;
  Counted messages;
  // The reader lives as long as the program, as in the coverage checker.
  CTraceReader reader(&messages);
  ImportTarget target;
  target.project = project;
  target.messages = &messages;
  CTestTraceImporter importer(target, reader.Entries());
  reader.SetImporter(&importer);
  for (int round = 0; round <= rounds; ++round) {
    const Child counter = RunCounter(script, traces, counted);
    if (!counter.ok) {
      std::fprintf(stderr, "the counter failed\n");
      return 1;
    }
    auto* file = new CMvDynamicFile(SPathName(u"bench.dyn"), u"CURRENT_VERSION");
    project->LinkDynamicFile(file);
    const auto start = Clock::now();
    bytes = 0;
    for (size_t i = 0; i < traces.size(); ++i) {
      std::ifstream in(traces[i], std::ios::binary);
      std::ostringstream whole;
      whole << in.rdbuf();
      const std::string text = whole.str();
      bytes += text.size();
      auto* test = new CMvTest(nub::FromUtf8("run" + std::to_string(i)).c_str());
      file->LinkTest(test);
      target.test = test;
      reader.ReadTraceStream(text);
      target.test = nullptr;
    }
    const double seconds = Seconds(start);
    if (round == 0) {  // warm-up: file cache
      hits = HitsOf(*project, file);
      continue;
    }
    ours.push_back(seconds);
    theirs.push_back(counter.seconds);
    ratios.push_back(seconds / counter.seconds);
    counterPeak = std::max(counterPeak, counter.peakMb);
  }
  long counterHits = -1;
  std::ifstream result(counted);
  for (std::string word; result >> word;)
    if (word == "hits") result >> counterHits;
  std::remove(counted.c_str());
  std::printf("traces: %.1f MB; DDP hits per round: %ld imported, %ld counted%s\n",
              bytes / 1048576.0, hits, counterHits, hits == counterHits ? "" : "  DIFFER");
  std::printf("messages: %ld errors, %ld warnings%s%s\n", messages.errors, messages.warnings,
              messages.first.empty() ? "" : "; first: ", messages.first.c_str());
  std::printf("  %-10s %7.3f s  peak %6.1f MB\n", "mawk", Median(theirs), counterPeak);
  std::printf("  %-10s %7.3f s  peak %6.1f MB  ratio %5.2f  (target <= 1.0)%s\n", "import",
              Median(ours), PeakMegabytes(), Median(ratios), Median(ratios) <= 1.0 ? "" : "  OVER");
  return hits == counterHits && messages.errors == 0 ? 0 : 1;
}
