// Rules on parameters, calls and raised exceptions: parameters with default values (parinit),
// calls that mix named and positional associations (parname), the order of the parameter modes
// of procedures (parord) and raises of exceptions the package's specification does not declare
// (raisedef, on the table of the exception context).
#include <string>
#include <string_view>
#include <unordered_set>

#include <adafront/adafront.h>
#include <qa/audit.h>
#include <qa_c/batch.h>
#include <qa_c/rule_kit.h>
#include <treekit/vtp.h>
#include <vmcore/list.h>

#include "qa_ada/qa_ada.h"
#include "qa_ada_internal.h"
#include "rules.h"

namespace qa_ada {

namespace {

bool HasDefault(VTP_TreeP parameter) {
  return Length(parameter) == 3 && !Is(Kid(parameter, 2), ADA_4_op_void);
}

// ---- parinit -------------------------------------------------------------------------------

void WalkParinit(AuditStandardS* record, VTP_TreeP node) {
  if (IsAny(node, {ADA_4_op_access_parameter, ADA_4_op_parameter, ADA_4_op_in_parameter}) &&
      HasDefault(node)) {
    Record(record, node);
    return;
  }
  for (int i = 0, n = Length(node); i < n; ++i) WalkParinit(record, Kid(node, i));
}

// ---- parname -------------------------------------------------------------------------------

// A call is examined once: the calls nested in its name or arguments are not.
void WalkParname(AuditStandardS* record, VTP_TreeP node) {
  if (IsAny(node, {ADA_4_op_indexed_component_or_function_call,
                   ADA_4_op_procedure_or_entry_call_statement, ADA_4_op_function_call}) &&
      Length(node) == 2 && IsList(Kid(node, 1))) {
    VTP_TreeP associations = Kid(node, 1);
    const bool named = Is(Kid(associations, 0), ADA_4_op_named_association);
    for (int i = 1, n = Length(associations); i < n; ++i)
      if (Is(Kid(associations, i), ADA_4_op_named_association) != named) {
        Record(record, node);
        break;
      }
    return;
  }
  for (int i = 0, n = Length(node); i < n; ++i) WalkParname(record, Kid(node, i));
}

// ---- parord --------------------------------------------------------------------------------

constexpr int kModes = 3;

// The order of the modes, current and default; null words until a value is set.
struct ParordRule : RuleRecord {
  VTP_OperatorP current[kModes + 1]{};  // ends in a null word
  VTP_OperatorP byDefault[kModes]{};
  bool told = false;  // that no order is given, once per run
};

VTP_OperatorP ModeOf(void* typed) {
  if (!qa_c::TypedIs(typed, "STRING")) return nullptr;
  const std::string_view text = qa_c::TypedText(typed);
  if (text == "in") return ADA_4_op_in_parameter;
  if (text == "out") return ADA_4_op_out_parameter;
  if (text == "in out") return ADA_4_op_in_out_parameter;
  return nullptr;
}

// A value is taken whole or not at all: an item that names no mode refuses it and the order
// stays as it was.
int ParordParam(AuditStandardS* record, TListS* value, int phase) {
  auto* rule = static_cast<ParordRule*>(record);
  rule->told = false;
  if (phase == 2) {
    for (int i = 0; i < kModes; ++i) rule->current[i] = rule->byDefault[i];
    return 0;
  }
  // Selected without a value: no order, as at load; the check says so.
  if (value != nullptr && value->count == 1) return 0;
  if (AuditAda_CheckOneParam(&value, "LIST") != 0 || value->count != kModes + 1) return 1;
  VTP_OperatorP modes[kModes];
  for (int i = 0; i < kModes; ++i) {
    modes[i] = ModeOf(value->items[i + 1]);
    if (modes[i] == nullptr) return 1;
  }
  for (int i = 0; i < kModes; ++i) {
    rule->current[i] = modes[i];
    if (phase == 0) rule->byDefault[i] = modes[i];
  }
  return 0;
}

// The parameters come grouped by mode in the order (a parameter without a mode is an in
// parameter); one with a default value may stand after the last group.
bool InOrder(const ParordRule& rule, VTP_TreeP formals) {
  int rank = 0;
  // Without an order every procedure with parameters is out of order.
  if (rule.current[0] == nullptr) return false;
  for (int i = 0, n = Length(formals); i < n; ++i) {
    VTP_TreeP parameter = Kid(formals, i);
    for (;;) {
      VTP_OperatorP expected = rule.current[rank];
      const bool further = rank + 1 < kModes && rule.current[rank + 1] != nullptr;
      if (Is(parameter, expected) ||
          (Is(parameter, ADA_4_op_parameter) && expected == ADA_4_op_in_parameter))
        break;
      if (IsAny(parameter, {ADA_4_op_parameter, ADA_4_op_in_parameter}) && HasDefault(parameter) &&
          !further)
        break;
      if (!further) return false;
      ++rank;
    }
  }
  return true;
}

struct ParordWalk {
  AuditStandardS* record;
  std::unordered_set<VTP_TreeP> examined;  // a header reached as a unit and inside another
};

void ExamineHeader(ParordWalk& walk, VTP_TreeP header) {
  if (!Has(header, ADA_4_op_procedure_header, 2) || !walk.examined.insert(header).second) return;
  VTP_TreeP formals = Kid(header, 1);
  if (Length(formals) > 0 && !InOrder(*static_cast<ParordRule*>(walk.record), formals))
    Record(walk.record, header);
}

void ExamineUnit(ParordWalk& walk, VTP_TreeP unit) {
  while (Has(unit, ADA_4_op_subunit, 2)) unit = Kid(unit, 1);
  if (IsAny(unit, {ADA_4_op_subprogram_declaration, ADA_4_op_subprogram_body}) &&
      Length(unit) == 2) {
    ExamineHeader(walk, Kid(unit, 0));
  } else if (Has(unit, ADA_4_op_generic_declaration, 2) && IsList(Kid(unit, 0))) {
    VTP_TreeP formals = Kid(unit, 0);
    for (int i = 0, n = Length(formals); i < n; ++i) ExamineUnit(walk, Kid(formals, i));
    VTP_TreeP declaration = Kid(unit, 1);
    if (Has(declaration, ADA_4_op_subprogram_declaration, 2))
      ExamineHeader(walk, Kid(declaration, 0));
  }
}

int ParordUnit(VTP_TreeP unit, void* data) {
  ExamineUnit(*static_cast<ParordWalk*>(data), unit);
  return 1;
}

void WalkParord(AuditStandardS* record, VTP_TreeP tree) {
  auto* rule = static_cast<ParordRule*>(record);
  if (rule->current[0] == nullptr && !rule->told) {
    rule->told = true;
    History("audit_ada:Parord_No_Order", {});
    AuditC_ShowMessage("audit_ada", "Parord_No_Order", nullptr);
  }
  ParordWalk walk{record, {}};
  ADA_MapFunctions(tree, ParordUnit, &walk);
}

// ---- raisedef ------------------------------------------------------------------------------

// The path of the enclosing package bodies, ".OUTER.INNER".
struct RaisedefRule : RuleRecord {
  ScopeName path{false};
};

void ResetPath(RuleRecord* rule) { static_cast<RaisedefRule*>(rule)->path = ScopeName(false); }

int RaisedefParam(AuditStandardS* record, TListS*, int) {
  ResetPath(static_cast<RuleRecord*>(record));
  return 0;
}

// A raise of a simple name the package of the path does not declare; selected names and
// re-raises are not examined.
void ExamineRaises(AuditStandardS* record, VTP_TreeP node, const std::string& path) {
  if (Has(node, ADA_4_op_raise_statement, 1)) {
    VTP_TreeP name = Kid(node, 0);
    if (Is(name, ADA_4_op_identifier) && !DeclaredException(path.c_str(), FullName(name).c_str()))
      Record(record, node);
    return;
  }
  for (int i = 0, n = Length(node); i < n; ++i) ExamineRaises(record, Kid(node, i), path);
}

// The subprogram bodies of a package body, nested ones included; the package's own statements
// and the nested package bodies are not its to examine.
void SearchBodies(AuditStandardS* record, VTP_TreeP node, const std::string& path) {
  if (Is(node, ADA_4_op_package_body)) return;
  VTP_TreeP block = Kid(node, 1);
  if (Has(node, ADA_4_op_subprogram_body, 2) && Has(block, ADA_4_op_block_statement, 3)) {
    ExamineRaises(record, Kid(block, 1), path);
    ExamineRaises(record, Kid(block, 2), path);
    SearchBodies(record, Kid(block, 0), path);
    return;
  }
  for (int i = 0, n = Length(node); i < n; ++i) SearchBodies(record, Kid(node, i), path);
}

// The parent's name of a child subprogram body (procedure P.S or function P.S), "" for another.
std::string ChildBodyParent(VTP_TreeP node) {
  if (!Has(node, ADA_4_op_subprogram_body, 2)) return "";
  VTP_TreeP header = Kid(node, 0);
  if (!Has(header, ADA_4_op_procedure_header, 2) && !Has(header, ADA_4_op_function_header, 3))
    return "";
  VTP_TreeP name = Kid(header, 0);
  if (!Has(name, ADA_4_op_compound_name, 2) || !Is(Kid(name, 0), ADA_4_op_identifier) ||
      !Is(Kid(name, 1), ADA_4_op_identifier))
    return "";
  return FullName(Kid(name, 0));
}

void WalkPackages(RaisedefRule* rule, VTP_TreeP node) {
  if (Has(node, ADA_4_op_package_body, 2)) {
    rule->path.Push(FullName(Kid(node, 0)));
    SearchBodies(rule, Kid(node, 1), rule->path.text);
    WalkPackages(rule, Kid(node, 1));
    rule->path.Pop();
    return;
  }
  if (const std::string parent = ChildBodyParent(node); !parent.empty()) {
    ExamineRaises(rule, Kid(node, 1), "." + parent);
    return;
  }
  for (int i = 0, n = Length(node); i < n; ++i) WalkPackages(rule, Kid(node, i));
}

void WalkRaisedef(AuditStandardS* record, VTP_TreeP tree) {
  auto* rule = static_cast<RaisedefRule*>(record);
  ResetPath(rule);
  WalkPackages(rule, tree);
}

}  // namespace

}  // namespace qa_ada

void AuditAdaStandard_Declare_parinit() {
  qa_ada::DeclareRule("parinit", qa_ada::WalkParinit, AuditAdaStandard_ResetNone);
}
void AuditAdaStandard_Declare_parname() {
  qa_ada::DeclareRule("parname", qa_ada::WalkParname, AuditAdaStandard_ResetNone);
}
void AuditAdaStandard_Declare_parord() {
  qa_ada::DeclareRule(new qa_ada::ParordRule(), "parord", qa_ada::WalkParord, qa_ada::ParordParam);
}
void AuditAdaStandard_Declare_raisedef() {
  auto* rule = new qa_ada::RaisedefRule();
  rule->clear = qa_ada::ResetPath;
  qa_ada::DeclareRule(rule, "raisedef", qa_ada::WalkRaisedef, qa_ada::RaisedefParam);
}
