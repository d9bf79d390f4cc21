// Times the computed-metric engines over the model of one static archive: successor lists,
// ct_path of every function, the class sums and the two graph passes.
//   mrv_metric_bench <archive.sta>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unordered_map>

#include "bench_support.h"
#include "mvdata/component.h"
#include "mvdata/metricbase.h"
#include "mvdata/metricengine.h"
#include "mvdata/project.h"
#include "mvdata/stafile.h"
#include "nubbase/strings.h"

namespace {

using namespace mrv::bench;

// The slowest component of a step that is timed per component.
struct Slowest {
  double seconds = 0;
  std::string name;
  void Note(double s, const CMvComponent* c) {
    // The strict test keeps the first of equal times. A time of exactly 0 is never noted, so the
    // name stays empty if no step took longer than that.
    if (s <= seconds) return;
    seconds = s;
    name = nub::ToUtf8(c->GetName());
  }
};

// The metric base the engines read and write through: every computed metric at its scope and
// what those computations read.
void DefineMetrics(CMvMetricBase* base) {
  // Numbers the metrics in the order they are defined: the first call of define makes number 1 and
  // text "1", the second "2", over the table and both lists below.
  int id = 0;
  auto define = [&](const char16_t* mnemonic, int scope) {
    const std::string number = std::to_string(++id);
    // Decimal digits are plain ASCII, so widening them one by one gives valid UTF-16.
    const std::u16string text(number.begin(), number.end());
    CMvBasicMetric* metric = base->NewBasicMetric(text.c_str(), mnemonic, u"", u"", scope);
    metric->SetValueIndex(base->GetBasicMetricIndex(mnemonic, scope, true));
  };
  base->NewLanguage(u"1", u"C");
  // The table has no count; a row with a null mnemonic ends it.
  for (const ComputedMetricEntry* row = ComputedMetricTable; row->mnemonic; ++row)
    define(row->mnemonic, row->scope);
  for (const char16_t* m : {u"ct_vg", u"ct_cyclo"}) define(m, 0);
  for (const char16_t* m : {u"LMPI", u"LMPO", u"LMPU"}) define(m, 1);
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<std::filesystem::path> argument = ArchiveArgument(argc, argv);
  if (!argument) return 2;
  const std::filesystem::path& archivePath = *argument;

  CMvProject project(SPathName((archivePath.parent_path() / "bench.mpj").c_str()));
  auto* base = new CMvMetricBase;
  DefineMetrics(base);
  project.SetMetricBase(base);
  (new CMvApplication(u"Application", 0, 0, 0, u"app", 0, u""))->LinkProject(&project);

  Clock::time_point start = Clock::now();
  {
    // The block ends the archive's life before the time is taken, so the load time includes its
    // destruction as well as RemoveAsnFile.
    CStaFile archive(SPathName(archivePath.c_str()));
    archive.SetProject(&project);
    const int status = archive.Load();
    archive.RemoveAsnFile();
    if (status != 0) {
      std::fprintf(stderr, "%s: cannot be loaded (status %d)\n", archivePath.c_str(), status);
      return 1;
    }
  }
  const double loadSeconds = Seconds(start);

  // The counts differ in reach: external functions are left out of functions, but their statements
  // are added to statements. This walk also readies each component's quality values, outside every
  // timed step.
  int functions = 0, classes = 0;
  long statements = 0;
  for (MvPosition p = project.GetFirstComponentPosition(); p;) {
    CMvComponent* c = project.GetNextComponent(p);
    c->InitQualityArrayValues();
    functions += c->IsFctComponent() && !c->IsExternal();
    if (c->IsFctComponent()) statements += static_cast<CMvFctComponent*>(c)->GetStatementCount();
    classes += c->IsClass();
  }

  // Successor lists, one function at a time.
  Slowest slowSucc;
  // Filled by the successor pass and added to by the path pass, so that a function's two costs can
  // be judged as one.
  std::unordered_map<const CMvComponent*, double> perFunction;  // lists + ct_path
  start = Clock::now();
  for (MvPosition p = project.GetFirstComponentPosition(); p;) {
    CMvComponent* c = project.GetNextComponent(p);
    // External functions get their lists built here but are skipped by the path pass. Their time
    // is in succSeconds and may be named in slowSucc, yet it never reaches slowFunction.
    if (!c->IsFctComponent()) continue;
    const Clock::time_point one = Clock::now();
    CSuccessorBuilder(static_cast<CMvFctComponent*>(c)).Build();
    const double s = Seconds(one);
    slowSucc.Note(s, c);
    perFunction[c] = s;
  }
  const double succSeconds = Seconds(start);

  // Engines and bindings only; the lists are built already, so this pass leaves them as they are.
  MvMetricEngineSetup setup;
  setup.language = u"c";
  setup.engineLanguage = u"c";
  RunMetricEngineInit(&project, setup);
  // A C project has no inheritance engine of its own; the pass is timed all the same.
  if (!GetInheritanceGraphMetrics(&project)) LinkInheritanceGraphMetrics(&project);
  CControlGraphMetrics* control = CControlGraphMetrics::GetCtrlGraphMetrics(&project);

  Slowest slowPath, slowFunction;
  int undefinedPaths = 0;
  double highestPath = 0;
  start = Clock::now();
  for (MvPosition p = project.GetFirstComponentPosition(); p;) {
    CMvComponent* c = project.GetNextComponent(p);
    if (!c->IsFctComponent() || c->IsExternal()) continue;
    const Clock::time_point one = Clock::now();
    const double path = control->CalculatePATH(c);
    const double s = Seconds(one);
    slowPath.Note(s, c);
    // The entry exists already, since the successor pass visited every function. The addition
    // yields the new sum, so 0.010 s for the lists and 0.025 s for the path are noted as 0.035 s.
    slowFunction.Note(perFunction[c] += s, c);
    // Paths of 12, -1 and 1e10 count two as undefined or negative and leave the highest at 12:
    // 1e10 fails the test below, and -1 loses to the starting 0.
    undefinedPaths += path >= 1e10 || path < 0;
    if (path < 1e10) highestPath = std::max(highestPath, path);
  }
  // Covers the whole walk, including the notes' name conversions, so it can exceed the sum of the
  // single times.
  const double pathSeconds = Seconds(start);

  start = Clock::now();
  control->CalculateOtherNPath();
  const double classSeconds = Seconds(start);

  start = Clock::now();
  GetInheritanceGraphMetrics(&project)->ComputeApplicationMetrics(CGraphMetrics::kInheritance);
  const double inheritanceSeconds = Seconds(start);
  start = Clock::now();
  GetCallGraphMetrics(&project)->ComputeApplicationMetrics(CGraphMetrics::kCallGraph);
  const double callSeconds = Seconds(start);
  start = Clock::now();
  ComputeDrctCalls(&project);
  const double dcCallsSeconds = Seconds(start);

  // Archive load, engine setup and dc_calls belong to neither this total nor the graph total; load
  // and dc_calls are printed only on their own lines.
  const double first = succSeconds + pathSeconds + classSeconds;
  const double graphs = inheritanceSeconds + callSeconds;
  std::printf("functions %d, classes %d, statements %ld\n", functions, classes, statements);
  std::printf("archive load:           %.3f s\n", loadSeconds);
  std::printf("successor lists:        %.3f s (slowest %s: %.4f s)\n", succSeconds,
              slowSucc.name.c_str(), slowSucc.seconds);
  std::printf(
      "ct_path:                %.3f s (slowest %s: %.4f s; %d undefined or negative; highest %g)\n",
      pathSeconds, slowPath.name.c_str(), slowPath.seconds, undefinedPaths, highestPath);
  std::printf("class sums:             %.3f s\n", classSeconds);
  std::printf("inheritance graph pass: %.3f s\n", inheritanceSeconds);
  std::printf("call graph pass:        %.3f s\n", callSeconds);
  std::printf("dc_calls:               %.3f s\n", dcCallsSeconds);
  std::printf("total (lists, paths, sums): %.3f s   (target < 2)\n", first);
  std::printf("slowest function:           %.4f s, %s   (target <= 0.3)\n", slowFunction.seconds,
              slowFunction.name.c_str());
  std::printf("graph passes:               %.3f s   (target < 3)\n", graphs);
  std::printf("peak memory:                %.1f MB\n", PeakMegabytes());
  // A missed target does not change the exit status; the targets are only printed beside the
  // times.
  return 0;
}
