// The viewer project's door to control graphs computed from structure codes.
#pragma once

#include "mvviewer/control_graph_lcode.h"
#include "mvviewer/project.h"

class CLCodeGraphEngine : public CControlGraphEngine {
 public:
  // Graphs load the functions of the project's current results project; node source files are
  // looked up in (and made into) the project's registry.
  explicit CLCodeGraphEngine(CViewerProject& project);

  bool SelectFunction(const CFunction& function) override;
  bool ComputeMetrics(CFunction& function, CMetricValueTable& table) override;

  LCodeEngine& Engine() { return engine_; }

 private:
  CViewerProject& project_;
  LCodeEngine engine_;
};
