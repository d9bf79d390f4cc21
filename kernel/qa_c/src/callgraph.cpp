// The context "call_graph" of C: for every function definition of the application the functions
// it calls by name, resolved over all modules at the end and written as functions_call.graph.
#include <memory>
#include <string>
#include <vector>

#include <qa/audit.h>
#include <syn_c/c_formalism.h>
#include <syn_c/c_query.h>
#include <syn_c/c_walk.h>

#include "context_parts.h"
#include "qa_c/contexts.h"
#include "qa_c/qa_c.h"
#include "qa_c_internal.h"
#include "views.h"

using namespace qa_c;

namespace {

struct Function;

struct Call {
  std::string name;
  Function* resolved = nullptr;
};

// A function definition (kind 1 static, 2 other) or a function called but defined nowhere
// (kind 0, no module).
struct Function {
  int number;
  std::string name;
  int kind;
  std::string module;
  int start;
  int end;
  std::vector<Call> calls;
  std::vector<std::string> nested;  // definitions nested in the body
};

struct Module {
  std::string name;
  std::vector<std::unique_ptr<Function>> globals;  // kind 2, in the order met
  std::vector<std::unique_ptr<Function>> statics;  // kind 1
};

struct CallGraph {
  int counter = 1;  // modules, functions and external functions draw from it alike
  std::vector<std::unique_ptr<Module>> modules;
  std::vector<std::unique_ptr<Function>> externals;
};

CallGraph& Graph() {
  static CallGraph graph;
  return graph;
}

void AddCall(Function& f, const char* name) {
  for (const Call& call : f.calls)
    if (call.name == name) return;
  f.calls.push_back({name});
}

void WalkCalls(VTP_TreeP node, Function& f) {
  for (;;) {
    if (Is(node, C_1_op_subfndef) && Length(node) >= 1) {
      if (const char* name = C_TreeName(node)) f.nested.emplace_back(name);
      node = Kid(node, Length(node) - 1);
    } else if (Is(node, C_1_op_call) && Length(node) == 2 && Is(Kid(node, 0), C_1_op_identifier)) {
      std::string name = qa_c::AtomText(Kid(node, 0));
      AddCall(f, name.c_str());
      node = Kid(node, 1);
    } else {
      break;
    }
  }
  for (int i = 0; i < Length(node); ++i) WalkCalls(Kid(node, i), f);
}

int FunctionDefinition(VTP_TreeP definition, int, void* client) {
  auto* module = static_cast<Module*>(client);
  int kind = C_HasStorageClass(definition, "static") ? 1 : 2;
  auto& list = kind == 1 ? module->statics : module->globals;
  std::string name = AuditC_FunctionName(definition);
  Function* f = nullptr;
  for (auto& known : list)
    if (known->name == name) f = known.get();
  if (f == nullptr) {
    int start = 0, end = 0;
    AuditC_TreeCoords(definition, &start, &end);
    list.push_back(std::make_unique<Function>(
        Function{Graph().counter++, name, kind, module->name, start, end, {}, {}}));
    f = list.back().get();
  }
  VTP_TreeP body = definition;
  while ((Is(body, C_1_op_fndef) || Is(body, C_1_op_subfndef)) && Length(body) > 0 &&
         VTP_PhylumHasOperator(C_1_ph_COMPOUND, Kid(body, Length(body) - 1)->op))
    body = Kid(body, Length(body) - 1);
  VTP_TreeP statements = nullptr;
  if (Is(body, C_1_op_compound) && Length(body) == 1 && Is(Kid(body, 0), C_1_op_stmts))
    statements = Kid(body, 0);
  else if (Is(body, C_1_op_block) && Length(body) == 3 && Is(Kid(body, 1), C_1_op_stmts))
    statements = Kid(body, 1);
  for (int i = 0; i < Length(statements); ++i) WalkCalls(Kid(statements, i), *f);
  return 0;
}

Function* Resolve(CallGraph& g, const Module& caller, const Function& f, const std::string& name) {
  for (const std::string& nested : f.nested)
    if (nested == name) return nullptr;
  // A static function of the caller's own module hides a global one of another module.
  for (const auto& s : caller.statics)
    if (s->name == name) return s.get();
  for (const auto& e : g.externals)
    if (e->name == name) return e.get();
  for (const auto& m : g.modules)
    for (const auto& global : m->globals)
      if (global->name == name) return global.get();
  g.externals.push_back(
      std::make_unique<Function>(Function{g.counter++, name, 0, "", 0, 0, {}, {}}));
  return g.externals.back().get();
}

void Rows(plat::audit::ViewTable& table, const Function& f) {
  std::string name = !f.name.empty() && f.name[0] == '.' ? f.name.substr(1) : f.name;
  auto row = [&](long node2) {
    table.rows.push_back({qa_c::ViewNumber(f.number), qa_c::ViewText(name.c_str()),
                          qa_c::ViewNumber(f.kind), qa_c::ViewText(f.module.c_str()),
                          qa_c::ViewNumber(f.start), qa_c::ViewNumber(f.end),
                          qa_c::ViewNumber(node2)});
  };
  if (f.calls.empty()) row(0);
  for (const Call& call : f.calls)
    if (call.resolved != nullptr) row(call.resolved->number);
}

void Start(AuditContextS*) { Graph() = CallGraph{}; }

void Compute(AuditContextS*) {
  CallGraph& g = Graph();
  std::string name = auditC_contents.moduleName != nullptr ? auditC_contents.moduleName : "";
  Module* module = nullptr;
  for (auto& m : g.modules)
    if (m->name == name) module = m.get();
  if (module == nullptr) {
    ++g.counter;  // module nodes take a number but never appear as rows
    g.modules.push_back(std::make_unique<Module>(Module{name, {}, {}}));
    module = g.modules.back().get();
  }
  qa_c::MapModuleFunctions(auditC_contents.tree, FunctionDefinition, module);
}

void End(AuditContextS*) {
  CallGraph& g = Graph();
  // Resolved once, over the whole application, so that the module order does not matter.
  for (auto& m : g.modules)
    for (auto* list : {&m->globals, &m->statics})
      for (auto& f : *list)
        for (Call& call : f->calls) call.resolved = Resolve(g, *m, *f, call.name);
  plat::audit::ViewTable table = qa_c::NewGraphView("Functions Call Graph");
  for (auto& m : g.modules)
    for (auto* list : {&m->globals, &m->statics})
      for (auto& f : *list) Rows(table, *f);
  for (auto& e : g.externals) Rows(table, *e);
  qa_c::WriteView("functions_call.graph", table);
  g = CallGraph{};
}

}  // namespace

void AuditCCallGraph_Declare() {
  // Declared records live for the whole process.
  AuditContext_Declare(new AuditContextS{}, "call_graph", AuditCContext_String,
                       AuditCContext_ResetNone, Start, Compute, End);
}
