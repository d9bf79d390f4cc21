// Rules on the units of a file and their context clauses: library subprograms without
// parameters (mainpar), a specification and its body in different files (specbod), use clauses
// of authorised packages only (use) and with clauses of no forbidden unit (with).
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

// ---- mainpar -------------------------------------------------------------------------------

// Only the library units are examined; what they hold is not.
void WalkMainpar(AuditStandardS* record, VTP_TreeP node) {
  if (Is(node, ADA_4_op_compilation)) {
    for (int i = 0, n = Length(node); i < n; ++i) WalkMainpar(record, Kid(node, i));
  } else if (Has(node, ADA_4_op_comp_unit, 3)) {
    WalkMainpar(record, Kid(node, 2));
  } else if (Has(node, ADA_4_op_subprogram_body, 2)) {
    VTP_TreeP header = Kid(node, 0);
    if ((Has(header, ADA_4_op_procedure_header, 2) || Has(header, ADA_4_op_function_header, 3)) &&
        IsList(Kid(header, 1)) && Length(Kid(header, 1)) > 0)
      Record(record, header);
  }
}

// ---- specbod -------------------------------------------------------------------------------

// The full names of the specifications and of the bodies met so far in the module.
struct UnitsSeen {
  std::vector<std::string> specifications;
  std::vector<std::string> bodies;

  static bool In(const std::vector<std::string>& names, const std::string& name) {
    for (const std::string& seen : names)
      if (AuditAda_NameEqual(seen.c_str(), name.c_str()) == 0) return true;
    return false;
  }
  // The second of a specification and a body of one name is the violation.
  void Meet(AuditStandardS* record, VTP_TreeP unit, VTP_TreeP name, bool body) {
    std::string full = FullName(name);
    if (In(body ? specifications : bodies, full))
      Record(record, unit);
    else
      (body ? bodies : specifications).push_back(std::move(full));
  }
};

void WalkSpecbod(AuditStandardS* record, VTP_TreeP node, UnitsSeen* seen) {
  if (Is(node, ADA_4_op_compilation)) {
    for (int i = 0, n = Length(node); i < n; ++i) WalkSpecbod(record, Kid(node, i), seen);
  } else if (Has(node, ADA_4_op_comp_unit, 3)) {
    WalkSpecbod(record, Kid(node, 2), seen);
  } else if (Has(node, ADA_4_op_generic_declaration, 2)) {
    WalkSpecbod(record, Kid(node, 1), seen);
  } else if (Has(node, ADA_4_op_package_declaration, 2)) {
    seen->Meet(record, node, Kid(node, 0), false);
  } else if (Has(node, ADA_4_op_package_body, 2) && Is(Kid(node, 1), ADA_4_op_block_statement)) {
    seen->Meet(record, node, Kid(node, 0), true);
  } else if (Has(node, ADA_4_op_subunit, 2)) {
    seen->Meet(record, node, Kid(node, 0), true);
  }
}

void ExamineSpecbod(AuditStandardS* record, VTP_TreeP root) {
  UnitsSeen seen;
  WalkSpecbod(record, root, &seen);
}

// ---- use and with --------------------------------------------------------------------------

// Calls each(clause) for each clause of the context clauses of the compilation's units; use
// clauses of declarative parts are not met.
template <typename Each>
void EachContextItem(VTP_TreeP node, Each each) {
  if (IsAny(node, {ADA_4_op_compilation, ADA_4_op_context_clause})) {
    for (int i = 0, n = Length(node); i < n; ++i) EachContextItem(Kid(node, i), each);
  } else if (Has(node, ADA_4_op_comp_unit, 3)) {
    EachContextItem(Kid(node, 0), each);
  } else {
    each(node);
  }
}

// The first name of each use clause that is not an authorised package.
void ExamineUse(AuditStandardS* record, VTP_TreeP root) {
  EachContextItem(root, [&](VTP_TreeP clause) {
    if (!Is(clause, ADA_4_op_use_package_clause)) return;
    for (int i = 0, n = Length(clause); i < n; ++i) {
      VTP_TreeP name = Kid(clause, i);
      const std::string full = FullName(name);
      if (!full.empty() && !ListedName(TextsOf(record), full.c_str())) {
        Record(record, name);
        return;
      }
    }
  });
}

// Every name of a with clause that is a forbidden unit.
void ExamineWith(AuditStandardS* record, VTP_TreeP root) {
  if (!TextsGiven(record)) return;
  EachContextItem(root, [&](VTP_TreeP clause) {
    if (!Is(clause, ADA_4_op_with_clause)) return;
    for (int i = 0, n = Length(clause); i < n; ++i) {
      const std::string full = FullName(Kid(clause, i));
      if (!full.empty() && ListedName(TextsOf(record), full.c_str()))
        Record(record, Kid(clause, i));
    }
  });
}

}  // namespace

}  // namespace qa_ada

void AuditAdaStandard_Declare_mainpar() {
  qa_ada::DeclareRule("mainpar", qa_ada::WalkMainpar, AuditAdaStandard_ResetNone);
}
void AuditAdaStandard_Declare_specbod() {
  qa_ada::DeclareRule("specbod", qa_ada::ExamineSpecbod, AuditAdaStandard_ResetNone);
}
void AuditAdaStandard_Declare_use() {
  qa_ada::DeclareRule(new qa_ada::TextsRule(), "use", qa_ada::ExamineUse, qa_ada::TextsRuleParam);
}
void AuditAdaStandard_Declare_with() {
  qa_ada::DeclareRule(new qa_ada::TextsRule(), "with", qa_ada::ExamineWith, qa_ada::TextsRuleParam);
}
