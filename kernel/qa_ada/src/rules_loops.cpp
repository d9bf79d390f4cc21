// The rules on loops, returns and alternatives: loopexit, loopname, return, slret, noabort and
// others.
#include <string>
#include <vector>

#include <adafront/adafront.h>
#include <qa/audit.h>
#include <treekit/vtp.h>

#include "qa_ada/qa_ada.h"
#include "qa_ada_internal.h"
#include "rules.h"

namespace qa_ada {

namespace {

bool IsLoop(VTP_TreeP node) { return Has(node, ADA_4_op_loop_statement, 2); }

// The node is the last child of its parent (a root is).
bool IsLast(VTP_TreeP node) {
  VTP_TreeP parent = VTP_TreeUp(node);
  return parent == nullptr || VTP_TreeRank(node) == Length(parent) - 1;
}

// ---- loopexit: one conditional exit per loop, not first in its body ----

void ExamineLoopBody(AuditStandardS* record, VTP_TreeP body) {
  int exits = 0;
  qa_c::Descend(body, [&](VTP_TreeP node) {
    if (Has(node, ADA_4_op_exit_statement, 2)) {
      ++exits;
      VTP_TreeP parent = VTP_TreeUp(node);
      const bool first = Is(parent, ADA_4_op_statements_list) &&
                         Is(VTP_TreeUp(parent), ADA_4_op_loop_statement) && VTP_TreeRank(node) == 0;
      if (exits > 1 || (exits == 1 && (Is(Kid(node, 1), ADA_4_op_void) || first)))
        Record(record, node);
      return false;
    }
    if (IsLoop(node)) {
      // A nested loop counts its own exits, whatever loop they name.
      ExamineLoopBody(record, Kid(node, 1));
      return false;
    }
    return true;
  });
}

int LoopexitStatement(VTP_TreeP statement, void* data) {
  if (!IsLoop(statement)) return 1;
  ExamineLoopBody(static_cast<AuditStandardS*>(data), Kid(statement, 1));
  return 0;
}

void ExamineLoopexit(AuditStandardS* record, VTP_TreeP root) {
  ADA_MapStatements(root, LoopexitStatement, record);
}

// ---- loopname: every loop named, the names of one scope unique ----

enum LoopnameMode { kUnitScopes = 0, kSubprogramScopes = 1 };
WordSetting& LoopnameSetting() {
  static WordSetting setting;
  return setting;
}

int ParamLoopname(AuditStandardS*, TListS* value, int phase) {
  return WordParam(&LoopnameSetting(), value, phase, {"unit", "subprogram"});
}

// The examination of one scope: the loop names met so far in it, copied, compared without
// regard to case.
struct NameScope {
  AuditStandardS* record;
  std::vector<std::string> names;

  void Examine(VTP_TreeP node) {
    if (Has(node, ADA_4_op_named_statement, 2) &&
        IsAny(Kid(node, 0), {ADA_4_op_identifier, ADA_4_op_operator}) && IsLoop(Kid(node, 1))) {
      const char* text = AtomText(Kid(node, 0));
      if (Known(text))
        Record(record, node);
      else
        names.emplace_back(text != nullptr ? text : "");
      Examine(Kid(Kid(node, 1), 1));
      return;
    }
    if (Has(node, ADA_4_op_named_statement, 2)) {
      // A named block: its name is not recorded.
      Examine(Kid(node, 1));
      return;
    }
    if (IsLoop(node)) {
      Record(record, node);
      Examine(Kid(node, 1));
      return;
    }
    for (int i = 0, n = Length(node); i < n; ++i) Examine(Kid(node, i));
  }

  bool Known(const char* text) const {
    for (const std::string& seen : names)
      if (AuditAda_NameEqual(seen.c_str(), text) == 0) return true;
    return false;
  }
};

void ExamineScope(AuditStandardS* record, VTP_TreeP scope) {
  NameScope examination{record, {}};
  examination.Examine(scope);
}

// The walk that finds the scopes of a compilation.
void WalkNameScopes(AuditStandardS* record, VTP_TreeP node, int mode) {
  if (IsAny(node, {ADA_4_op_package_declaration, ADA_4_op_subprogram_declaration,
                   ADA_4_op_generic_declaration, ADA_4_op_pragma}))
    return;
  if (Has(node, ADA_4_op_comp_unit, 3)) {
    WalkNameScopes(record, Kid(node, 2), mode);
  } else if (Has(node, ADA_4_op_subunit, 2)) {
    WalkNameScopes(record, Kid(node, 1), mode);
  } else if (Has(node, ADA_4_op_package_body, 2)) {
    if (mode == kUnitScopes)
      ExamineScope(record, Kid(node, 1));
    else
      WalkNameScopes(record, Kid(node, 1), mode);
  } else if (mode == kSubprogramScopes && Has(node, ADA_4_op_block_statement, 3)) {
    WalkNameScopes(record, Kid(node, 0), mode);
    ExamineScope(record, Kid(node, 1));
    ExamineScope(record, Kid(node, 2));
  } else if (Has(node, ADA_4_op_subprogram_body, 2) || Has(node, ADA_4_op_task_body, 2)) {
    ExamineScope(record, Kid(node, 1));
  } else {
    for (int i = 0, n = Length(node); i < n; ++i) WalkNameScopes(record, Kid(node, i), mode);
  }
}

void ExamineLoopname(AuditStandardS* record, VTP_TreeP root) {
  WalkNameScopes(record, root, LoopnameSetting().current);
}

// ---- return: a return statement ends its statement list ----

int ReturnStatement(VTP_TreeP statement, void* data) {
  if (!Is(statement, ADA_4_op_return_statement)) return 1;
  VTP_TreeP considered = statement;
  if (Is(VTP_TreeUp(statement), ADA_4_op_labeled_statement)) considered = VTP_TreeUp(statement);
  if (!IsLast(considered)) Record(static_cast<AuditStandardS*>(data), statement);
  return 1;
}

void ExamineReturn(AuditStandardS* record, VTP_TreeP root) {
  ADA_MapStatements(root, ReturnStatement, record);
}

// ---- slret: one exit per subprogram ----

void CountReturns(AuditStandardS* record, VTP_TreeP node, int* exits) {
  if (Is(node, ADA_4_op_subprogram_body)) return;
  if (Is(node, ADA_4_op_return_statement) && ++*exits > 1) Record(record, node);
  for (int i = 0, n = Length(node); i < n; ++i) CountReturns(record, Kid(node, i), exits);
}

int SlretUnit(VTP_TreeP unit, void* data) {
  // A separate body is examined through its subunit, which the walk reports first.
  if (Is(VTP_TreeUp(unit), ADA_4_op_subunit)) return 1;
  while (Has(unit, ADA_4_op_subunit, 2)) unit = Kid(unit, 1);
  if (!Has(unit, ADA_4_op_subprogram_body, 2)) return 1;
  VTP_TreeP header = Kid(unit, 0);
  VTP_TreeP block = Kid(unit, 1);
  if (!Is(block, ADA_4_op_block_statement)) return 1;
  int exits = 0;
  if (Is(header, ADA_4_op_procedure_header)) {
    // The end of a procedure is its exit unless its statements end with a return.
    VTP_TreeP statements = Kid(block, 1);
    const bool endsInReturn =
        Length(block) == 3 && Is(statements, ADA_4_op_statements_list) &&
        Is(Kid(statements, Length(statements) - 1), ADA_4_op_return_statement);
    exits = endsInReturn ? 0 : 1;
  } else if (!Is(header, ADA_4_op_function_header)) {
    return 1;
  }
  for (int i = 0, n = Length(block); i < n; ++i)
    CountReturns(static_cast<AuditStandardS*>(data), Kid(block, i), &exits);
  return 1;
}

void ExamineSlret(AuditStandardS* record, VTP_TreeP root) {
  ADA_MapFunctions(root, SlretUnit, record);
}

// ---- noabort: no abort statement ----

int AbortStatement(VTP_TreeP statement, void* data) {
  if (Is(statement, ADA_4_op_abort_statement))
    Record(static_cast<AuditStandardS*>(data), statement);
  return 1;
}

void ExamineNoabort(AuditStandardS* record, VTP_TreeP root) {
  ADA_MapStatements(root, AbortStatement, record);
}

// ---- others: no others choice in case alternatives, variants and handlers ----

void ExamineOthers(AuditStandardS* record, VTP_TreeP root) {
  qa_c::Descend(root, [&](VTP_TreeP node) {
    VTP_TreeP choices = nullptr;
    if (Has(node, ADA_4_op_alternative, 2) || Has(node, ADA_4_op_variant, 2))
      choices = Kid(node, 0);
    else if (Has(node, ADA_4_op_exception_alternative, 3))
      choices = Kid(node, 1);
    else
      return true;
    // Each others choice found makes the alternative a violation; what the alternative holds is
    // not examined.
    qa_c::Descend(choices, [&](VTP_TreeP choice) {
      if (Is(choice, ADA_4_op_others)) Record(record, node);
      return true;
    });
    return false;
  });
}

}  // namespace

}  // namespace qa_ada

using namespace qa_ada;

void AuditAdaStandard_Declare_loopexit() {
  DeclareRule("loopexit", ExamineLoopexit, AuditAdaStandard_ResetNone);
}

void AuditAdaStandard_Declare_loopname() {
  DeclareRule("loopname", ExamineLoopname, ParamLoopname);
}

void AuditAdaStandard_Declare_return() {
  DeclareRule("return", ExamineReturn, AuditAdaStandard_ResetNone);
}

void AuditAdaStandard_Declare_slret() {
  DeclareRule("slret", ExamineSlret, AuditAdaStandard_ResetNone);
}

void AuditAdaStandard_Declare_noabort() {
  DeclareRule("noabort", ExamineNoabort, AuditAdaStandard_ResetNone);
}

void AuditAdaStandard_Declare_others() {
  DeclareRule("others", ExamineOthers, AuditAdaStandard_ResetNone);
}
