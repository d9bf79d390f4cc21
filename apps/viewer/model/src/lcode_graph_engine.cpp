#include "mvviewer/lcode_graph_engine.h"

#include <memory>

#include "mvviewer/builtin_metrics.h"
#include "mvviewer/components.h"

CLCodeGraphEngine::CLCodeGraphEngine(CViewerProject& project) : project_(project) {
  engine_.sourceFiles = &project_.GetSourceFiles();
}

bool CLCodeGraphEngine::SelectFunction(const CFunction& function) {
  // The results project may have been replaced since the last selection.
  if (engine_.project != project_.GetMvProject())
    SetControlGraphProject(engine_, project_.GetMvProject());
  // The viewer function knows its own model function: two functions of one name stay apart.
  CMvFctComponent* model = function.GetMvFunction();
  if (!engine_.project || !model) return false;
  SetControlGraphSource(engine_, std::make_unique<LCodeFunctionSource>(*model));
  return true;
}

bool CLCodeGraphEngine::ComputeMetrics(CFunction& function, CMetricValueTable& table) {
  if (!engine_.source) return false;
  CControlGraphLCode graph(engine_);
  graph.SetElement(&function);
  if (graph.ComputeAll() == 0) return false;
  const CMetricValueTable* computed = graph.GetMetricTable();
  if (!computed) return false;
  for (int index = 0; index < kBuiltinValueCount; ++index) table.Set(index, computed->Get(index));
  return true;
}
