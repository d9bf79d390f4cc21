// Times the graph builder over a function workspace of every function of one static archive's
// model: Build, BuildViewGraph and ComputeCallGraphMetrics of a root.
//   mrv_layout_bench <archive.sta> [root function]
// Without a root name, the defined function with the most callees is the root.
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "archive_functions.h"
#include "bench_support.h"
#include "mvlayout/graph_builder.h"
#include "mvviewer/workspace.h"
#include "nubbase/strings.h"

namespace {

using namespace mrv::bench;

// Counts outgoing relations. A component that yields no iterator counts as 0.
int Callees(const CComponent* c) {
  std::unique_ptr<CIterator<CComponentRelation*>> out(c->NewOutgoingRelationIterator());
  return out ? out->Count() : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: %s <archive.sta> [root function]\n", argv[0]);
    return 2;
  }
  mrv::test::FunctionProject project;
  // This first span covers loading, listing the functions and making the workspace. It is printed
  // but kept out of the total below.
  auto start = Clock::now();
  if (!LoadArchiveFunctions(project, argv[1])) return 1;
  std::vector<CComponent*> functions = project.Functions();
  CVectorIterator<CComponent*> all(functions);
  CWorkSpace workspace(&project, &all, kWorkspaceKindFunction);
  std::printf("load and workspace: %.3f s, %zu functions, %d calls\n", Seconds(start),
              functions.size(), project.GetCallRelationCount());

  CComponent* root = nullptr;
  // A given name may pick any function, external ones included, and the last match wins. Without a
  // name only defined functions compete, and the strict comparison keeps the first of equals:
  // counts 4, 7, 7 choose the second function.
  for (CComponent* f : functions) {
    if (argc == 3) {
      if (nub::ToUtf8(f->GetMvComponent()->GetName()) == argv[2]) root = f;
    } else if (!f->IsExternal() && (!root || Callees(f) > Callees(root))) {
      root = f;
    }
  }
  // Reached when no function has the given name or, without one, when the archive defines no
  // function.
  if (!root) {
    std::fprintf(stderr, "no root function\n");
    return 1;
  }

  // All three timed steps share this builder and depend on their order: BuildViewGraph takes no
  // arguments and works on what Build left in it.
  CGraphBuilder builder;
  double total = 0;
  start = Clock::now();
  builder.Build(workspace);
  double s = Seconds(start);
  total += s;
  std::printf("Build: %.3f s\n", s);
  start = Clock::now();
  builder.BuildViewGraph();
  s = Seconds(start);
  total += s;
  std::printf("BuildViewGraph: %.3f s, %d levels\n", s, builder.GetMaxLevel());
  start = Clock::now();
  // The metrics are asked for by workspace element, not by component, so the root is translated
  // first; that lookup is part of the measured time.
  const CMetricValueTable* table =
      builder.ComputeCallGraphMetrics(workspace.ElementOfComponent(root));
  s = Seconds(start);
  total += s;
  // The table is read by metric number, and the labels in the text name what is read. When the
  // builder reports its values as incomplete, the line says that the path walks stopped, so such
  // figures should not be compared with those of a full run.
  std::printf("ComputeCallGraphMetrics of %s: %.3f s, NODES %g IND_CALLS %g LEVELS %g%s\n",
              nub::ToUtf8(root->GetMvComponent()->GetName()).c_str(), s,
              static_cast<double>(table->Get(37)), static_cast<double>(table->Get(38)),
              static_cast<double>(table->Get(40)),
              builder.GetCallGraphValues().complete ? "" : " (path walks stopped)");
  std::printf("total: %.3f s (target: under 1 s)\n", total);
  // The target is only printed: a slow run still exits with 0.
  return 0;
}
