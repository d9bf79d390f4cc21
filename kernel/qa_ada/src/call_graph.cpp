// The context "call_graph": the application's units, subprograms, tasks and entries with the
// calls between them, written as functions.graph when the application ends.
#include <string>

#include <qa/audit.h>
#include <qa_c/language.h>

#include "call_model.h"
#include "qa_ada/qa_ada.h"
#include "qa_ada_internal.h"

namespace qa_ada {

namespace {

// One model shared by the start, module and end handlers below; it is made on first use.
CallModel& State() {
  static CallModel model;
  return model;
}

void WriteNode(plat::audit::ViewTableWriter& out, const CallModel& m, const CallNode& node) {
  const bool joining = CallModelIsJoining(node);
  if (joining && node.mark == 0) return;
  if (node.calls.empty() && node.mark == 0) return;
  std::string name = WrittenName(node.name, true);
  if (joining) name += '*';
  const std::string& module = node.module >= 0 ? m.modules[node.module] : std::string();
  auto row = [&](int kind, int line, const CallNode* target) {
    out.Number(node.id);
    out.Text(name);
    out.Number(kind);
    out.Text(module);
    out.Number(node.start);
    out.Number(node.end);
    out.Number(line);
    out.Number(target != nullptr ? target->id : 0);
    out.EndRow();
  };
  for (const CallRecord& call : node.calls) row(node.kind, call.line, call.target);
  if (node.calls.empty()) row(node.kind, 0, nullptr);
}

void WriteCallGraphView(CallModel& m) {
  // Callees that resolution had to make stand in no unit's list, so they are hung under an extra
  // unit first; without it their ids would appear as targets with no row of their own.
  CallModelHoldNowhere(&m);
  const plat::audit::ViewTable header =
      AuditC_LanguageView(LanguageModule(), ViewTitle("Functions"),
                          {{"node1", "integer"},
                           {"name", "string"},
                           {"type", "integer"},
                           {"module", "string"},
                           {"start", "integer"},
                           {"stop", "integer"},
                           {"call_line", "integer"},
                           {"node2", "integer"}});
  AuditC_WriteLanguageView(
      LanguageModule(), "functions.graph", header, [&](plat::audit::ViewTableWriter& out) {
        CallModelEachNumbered(m, [&](const CallNode& node) { WriteNode(out, m, node); });
      });
}

}  // namespace

}  // namespace qa_ada

using namespace qa_ada;

void AuditAdaCallGraph_Start(AuditContextS*) { State() = CallModel{}; }

void AuditAdaCallGraph_Module(AuditContextS*) {
  const AuditAdaContents& c = auditAda_contents;
  CallModelWalk(&State(), c.moduleName, c.moduleTree);
}

void AuditAdaCallGraph_End(AuditContextS*) {
  AuditAda_WriteCallGraphView();
  State() = CallModel{};
}

// Works on the model in place and in this order: resolving sets targets and marks, numbering then
// reads both. It adds calls and a unit as it goes, so run it once per model; the end handler
// resets the model afterwards.
void AuditAda_WriteCallGraphView() {
  CallModel& m = State();
  CallModelResolve(&m);
  CallModelNumber(&m);
  WriteCallGraphView(m);
}

void AuditAdaContext_Declare_call_graph() {
  // Declared records live for the whole process.
  AuditContext_Declare(new AuditContextS{}, "call_graph", AuditAdaContext_String,
                       AuditAdaContext_ResetNone, AuditAdaCallGraph_Start, AuditAdaCallGraph_Module,
                       AuditAdaCallGraph_End);
}
