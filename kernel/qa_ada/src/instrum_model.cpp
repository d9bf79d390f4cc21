// The instrumenter's first pass and numbering: the Boolean names of each module, the call model
// with the instrumenter's flags, and the numbering tables filled from the resolved model.
#include <strings.h>

#include <string>

#include <adafront/adafront.h>

#include "instrum.h"
#include "qa_ada/qa_ada.h"
#include "qa_ada_internal.h"

namespace qa_ada {

// Gathers, over the trees of a run, what the probe pass needs: Boolean names with the scope that
// declares them, the call model, and one record per numbered subprogram with its call sites. The
// collecting and adding functions take one tree at a time and accumulate in the run. InstrumNumber
// has to follow the last added module, since it resolves the model as a whole and then fills the
// tables that the probes take their numbers from. Find gives null for an unknown key, while Take
// creates the entry and lists its key in order of creation.
SubprogramRecord* NumberingTable::Find(const std::string& key) {
  auto found = records.find(key);
  return found != records.end() ? &found->second : nullptr;
}

// A key met again keeps the number, mark and module flag of its first use: the later arguments are
// ignored and the key is not listed twice.
SubprogramRecord& NumberingTable::Take(const std::string& key, int number, int mark,
                                       bool inModule) {
  auto [at, made] = records.try_emplace(key);
  if (made) {
    keys.push_back(key);
    at->second.number = number;
    at->second.mark = mark;
    at->second.inModule = inModule;
  }
  return at->second;
}

NumberingTable* Numbering::Find(const std::string& module) {
  auto found = tables.find(module);
  return found != tables.end() ? &found->second : nullptr;
}

NumberingTable& Numbering::Take(const std::string& module) {
  auto [at, made] = tables.try_emplace(module);
  if (made) modules.push_back(module);
  return at->second;
}

InstrumRun::InstrumRun() {
  // Tasks and entries come only from task bodies and accept statements; a reference is a call
  // only by the function names themselves, and goes among the calls where it stands.
  model.flags.taskDeclarations = false;
  model.flags.unitQualifier = false;
  model.flags.callsByCoordinates = true;
}

namespace {

// ---- Boolean names ----

bool IsBooleanMark(VTP_TreeP node) {
  // Only a bare identifier can match, in any letter case since Ada names ignore it; a mark of any
  // other shape gives false.
  const char* text = Is(node, ADA_4_op_identifier) ? AtomText(node) : nullptr;
  return text != nullptr && strcasecmp(text, "Boolean") == 0;
}

struct BooleanCollector {
  InstrumRun& run;
  ScopeName scope{false};

  void Register(VTP_TreeP names) {
    if (Is(names, ADA_4_op_identifier)) {
      // The same name may be registered under several scopes; BooleanNamed chooses among them by
      // the scope text stored here.
      run.booleanNames.emplace(FullName(names), scope.text);
      return;
    }
    if (IsAny(names, {ADA_4_op_identifiers_list, ADA_4_op_compound_name}))
      for (int i = 0; i < Length(names); ++i)
        if (Is(Kid(names, i), ADA_4_op_identifier))
          run.booleanNames.emplace(FullName(Kid(names, i)), scope.text);
  }

  void Scoped(VTP_TreeP name, VTP_TreeP body) {
    scope.Push(FullName(name));
    Walk(body);
    scope.Pop();
  }

  void WalkParts(VTP_TreeP node) {
    for (int i = 0; i < Length(node); ++i) Walk(Kid(node, i));
  }

  void Walk(VTP_TreeP node) {
    if (node == nullptr || IsAtom(node)) return;
    const int n = Length(node);
    VTP_TreeP header = Kid(node, 0);
    if (n == 2 && IsAny(node, {ADA_4_op_package_body, ADA_4_op_protected_body, ADA_4_op_task_body,
                               ADA_4_op_package_declaration, ADA_4_op_protected_declaration})) {
      Scoped(Kid(node, 0), Kid(node, 1));
    } else if (Has(node, ADA_4_op_subunit, 2)) {
      Scoped(Kid(node, 0), Kid(node, 1));
    } else if (Has(node, ADA_4_op_subprogram_body, 2) && Is(header, ADA_4_op_procedure_header)) {
      // The header is walked inside the pushed scope, so that Boolean parameters are registered
      // under the procedure's own name.
      scope.Push(FullName(header));
      Walk(header);
      Walk(Kid(node, 1));
      scope.Pop();
    } else if (Has(node, ADA_4_op_subprogram_body, 2) && Is(header, ADA_4_op_function_header)) {
      // A Boolean function's own name belongs to the enclosing scope.
      Walk(header);
      // For a Boolean function the header walk above stops at the name, so the parameters are
      // walked here, under the function's scope.
      scope.Push(FullName(header));
      Walk(Kid(header, 1));
      Walk(Kid(node, 1));
      scope.Pop();
    } else if (Has(node, ADA_4_op_accept_statement, 4)) {
      scope.Push(FullName(Kid(node, 0)));
      Walk(Kid(node, 2));
      scope.Pop();
    } else if (Is(node, ADA_4_op_object_declaration) && n >= 3) {
      // The type is counted from the end: with four children it is child 2, and the loop below
      // registers child 0 alone.
      VTP_TreeP type = Kid(node, n - 2);
      if (Has(type, ADA_4_op_subtype_indication, 2)) type = Kid(type, 0);
      if (IsBooleanMark(type))
        for (int i = 0; i < n - 3; ++i) Register(Kid(node, i));
      else
        WalkParts(node);
    } else if (Has(node, ADA_4_op_function_header, 3) && IsBooleanMark(Kid(node, 2))) {
      Register(Kid(node, 0));
    } else if (IsAny(node,
                     {ADA_4_op_parameter, ADA_4_op_in_parameter, ADA_4_op_access_parameter}) &&
               n >= 2 && IsBooleanMark(Kid(node, n - 2))) {
      // The type is followed by the default value here, so the names end two places before the
      // end; the out modes below end with the type itself.
      for (int i = 0; i < n - 2; ++i) Register(Kid(node, i));
    } else if (IsAny(node, {ADA_4_op_out_parameter, ADA_4_op_in_out_parameter}) && n >= 1 &&
               IsBooleanMark(Kid(node, n - 1))) {
      for (int i = 0; i < n - 1; ++i) Register(Kid(node, i));
    } else {
      WalkParts(node);
    }
  }
};

// The key of a node in its module's table: its name without the leading "." and its empty
// parameter lists, "*" after a joining node's; "" for a node without a name.
std::string NodeKey(const CallNode& node) {
  const char* name = node.name.c_str();
  if (*name == '.') ++name;
  if (*name == '\0') return "";
  std::string key = AuditAda_StripEmptyParams(name);
  // The star keeps a joining node's record apart from that of an ordinary node of the same name;
  // the second pass looks for both.
  if (CallModelIsJoining(node)) key += '*';
  return key;
}

void Enter(InstrumRun& run, const CallNode& node) {
  if (CallModelIsJoining(node) && node.mark == 0) return;
  const std::string key = NodeKey(node);
  if (key.empty()) return;
  const std::string module = node.module >= 0 ? run.model.modules[node.module] : std::string();
  // The table is taken before the next test may return, so a module has one even without records.
  // InstrumModule gives up on a module without a table, and would then miss the joining records
  // kept under the empty module.
  NumberingTable& table = run.numbering.Take(module);
  if (node.calls.empty() && (node.kind == 1 || node.kind == 19) && node.mark == 0) return;
  SubprogramRecord& record = table.Take(key, node.id, node.mark, !module.empty());
  // A call without a target is kept with callee 0, which still gets a probe later. Nodes that
  // share a key add their sites to the same record.
  for (const CallRecord& call : node.calls)
    record.sites.push_back({call.start, call.end, call.target != nullptr ? call.target->id : 0});
}

}  // namespace

void InstrumCollectBooleanNames(InstrumRun* run, VTP_TreeP tree) {
  BooleanCollector collector{*run};
  collector.Walk(tree);
}

void InstrumAddModule(InstrumRun* run, const char* moduleName, VTP_TreeP tree) {
  CallModelWalk(&run->model, moduleName, tree);
}

void InstrumNumber(InstrumRun* run) {
  CallModel& m = run->model;
  CallModelResolve(&m);
  CallModelHoldNowhere(&m);
  CallModelNumber(&m);
  // Enter copies the ids of nodes and of call targets, so the numbering has to be over before it
  // runs.
  CallModelEachNumbered(m, [&](const CallNode& node) { Enter(*run, node); });
}

}  // namespace qa_ada
