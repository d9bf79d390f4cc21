// The context "dependency_graph": the include dependencies between the application's files,
// written at the end of the run as modules_dependency.graph.
#include <string>

#include <qa/audit.h>
#include <syn_c/c_depgraph.h>
#include <vmcore/path.h>

#include "qa_c/contexts.h"
#include "qa_c/qa_c.h"
#include "views.h"

namespace {

// Registers a context whose last callback turns the include graph into a table and writes it; its
// other two callbacks do nothing. The graph comes from the shared auditC_contents, and is built
// there when absent. A node yields one row per file it includes, so a row carries both node and
// edge.
void Nothing(AuditContextS*) {}

std::string LastPathComponent(const std::string& path) {
  // Either separator counts, so "a/b\c.h" gives "c.h"; a path ending in one gives an empty text.
  std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void WriteDependencyView(AuditContextS*) {
  AuditC_ContentsS& c = auditC_contents;
  if (c.dependencyGraph == nullptr)
    c.dependencyGraph = C_Get_DependencyGraph(&c.applicationFiles, nullptr);
  plat::audit::ViewTable table = qa_c::NewGraphView("Dependency Graph");
  TListS* graph = c.dependencyGraph;
  // A null graph adds no rows, but the view is still written.
  for (int i = 0; graph != nullptr && i < graph->count; ++i) {
    auto* node = static_cast<C_DependencyNodeP>(graph->items[i]);
    std::string path = node->name != nullptr ? node->name : "";
    bool application = node->scanned != 0;
    // File-list names are relative to the application directory already.
    std::string module;
    // The module text stays empty for nodes not marked scanned.
    if (application)
      module = !path.empty() && path[0] == '/' && c.applicationDir != nullptr
                   ? Path_Relname(path.c_str(), c.applicationDir)
                   : path;
    auto row = [&](long node2) {
      table.rows.push_back(
          {qa_c::ViewNumber(node->id), qa_c::ViewText(LastPathComponent(path).c_str()),
           qa_c::ViewNumber(application ? 3 : 0), qa_c::ViewText(module.c_str()),
           qa_c::ViewNumber(0), qa_c::ViewNumber(node->size), qa_c::ViewNumber(node2)});
    };
    for (int k = 0; k < node->included.count; ++k)
      row(static_cast<C_DependencyNodeP>(node->included.items[k])->id);
    // Without this a file including nothing would be absent as a row of its own; including 7 and 9
    // gives two rows, ending in 7 and 9.
    if (node->included.count == 0) row(0);
  }
  qa_c::WriteView("modules_dependency.graph", table);
}

}  // namespace

void AuditCDependency_Declare() {
  // Declared records live for the whole process.
  AuditContext_Declare(new AuditContextS{}, "dependency_graph", AuditCContext_String,
                       AuditCContext_ResetNone, Nothing, Nothing, WriteDependencyView);
}
