// Rules on variables that may be read before they hold a value: local variables read or left
// without value before a compound statement (lvarinit), a function returning a variable that was
// not set (retinit), variables declared without value (varinit) and variables in the visible
// part of a package specification (specvar).
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <adafront/adafront.h>
#include <qa/audit.h>
#include <qa_c/rule_kit.h>
#include <treekit/vtp.h>
#include <vmcore/list.h>

#include "qa_ada/qa_ada.h"
#include "qa_ada_internal.h"
#include "rules.h"

namespace qa_ada {

namespace {

bool IsVoid(VTP_TreeP node) { return Is(node, ADA_4_op_void); }

// A variable, not a constant: the modifier of an object declaration is none or aliased.
bool VariableDeclaration(VTP_TreeP node) {
  return Has(node, ADA_4_op_object_declaration, 4) &&
         (IsVoid(Kid(node, 1)) || Is(Kid(node, 1), ADA_4_op_aliased));
}

bool SameName(const std::string& a, const char* b) { return AuditAda_NameEqual(a.c_str(), b) == 0; }

// ---- lvarinit ------------------------------------------------------------------------------

// The open scopes, innermost last, each with its variables still without value and the node a
// violation for each is reported at. Only the innermost scope is ever looked into.
struct LocalWalk {
  AuditStandardS* record;
  std::vector<std::vector<std::pair<std::string, VTP_TreeP>>> scopes;

  void Push() { scopes.emplace_back(); }
  void Pop() { scopes.pop_back(); }
  void Add(VTP_TreeP identifier, VTP_TreeP report) {
    if (const char* text = AtomText(identifier); text != nullptr && !scopes.empty())
      scopes.back().emplace_back(text, report);
  }
  // The variable of the innermost scope leaves it; true when it was there.
  bool Take(const char* name) {
    if (name == nullptr || scopes.empty()) return false;
    auto& top = scopes.back();
    auto found = std::find_if(top.begin(), top.end(),
                              [&](const auto& entry) { return SameName(entry.first, name); });
    if (found == top.end()) return false;
    top.erase(found);
    return true;
  }
  void Read(VTP_TreeP identifier) {
    const char* name = AtomText(identifier);
    if (name == nullptr || scopes.empty()) return;
    auto& top = scopes.back();
    for (auto at = top.begin(); at != top.end(); ++at) {
      if (!SameName(at->first, name)) continue;
      Record(record, at->second);
      top.erase(at);
      return;
    }
  }
  // Before a compound statement or block every variable still without value is a violation.
  void Flush() {
    if (scopes.empty()) return;
    for (const auto& entry : scopes.back()) Record(record, entry.second);
    scopes.back().clear();
  }
  // The identifiers of the out parameters of a formal part, each reported at itself.
  void OutParameters(VTP_TreeP formals) {
    for (int i = 0, n = Length(formals); i < n; ++i) {
      VTP_TreeP parameter = Kid(formals, i);
      if (!Has(parameter, ADA_4_op_out_parameter, 2)) continue;
      VTP_TreeP names = Kid(parameter, 0);
      for (int j = 0, m = Length(names); j < m; ++j) Add(Kid(names, j), Kid(names, j));
    }
  }
  void Children(VTP_TreeP node, int from = 0) {
    for (int i = from, n = Length(node); i < n; ++i) Body(Kid(node, i));
  }
  // A scope with the out parameters of the formal part over the block's children.
  void Scoped(VTP_TreeP formals, VTP_TreeP block) {
    Push();
    OutParameters(formals);
    Children(block);
    Pop();
  }

  void Unit(VTP_TreeP node) {
    if (node == nullptr) return;
    if (IsAny(node, {ADA_4_op_package_declaration, ADA_4_op_generic_declaration,
                     ADA_4_op_task_declaration, ADA_4_op_subprogram_declaration}))
      return;
    VTP_TreeP block = Kid(node, 1);
    if (Has(node, ADA_4_op_package_body, 2) && Is(block, ADA_4_op_block_statement) &&
        Length(block) > 0) {
      // The package's own variables are not tracked.
      Unit(Kid(block, 0));
      Push();
      Children(block, 1);
      Pop();
      return;
    }
    if (Has(node, ADA_4_op_task_body, 2) && Is(block, ADA_4_op_block_statement)) {
      Scoped(nullptr, block);
      return;
    }
    VTP_TreeP header = Kid(node, 0);
    if (Has(node, ADA_4_op_subprogram_body, 2) && Is(block, ADA_4_op_block_statement) &&
        (Has(header, ADA_4_op_procedure_header, 2) || Has(header, ADA_4_op_function_header, 3))) {
      Scoped(Kid(header, 1), block);
      return;
    }
    if (Has(node, ADA_4_op_entry_body, 5)) {
      Scoped(Kid(node, 2), Kid(node, 4));
      return;
    }
    if (Has(node, ADA_4_op_subunit, 2)) {
      Unit(Kid(node, 1));
      return;
    }
    if (Has(node, ADA_4_op_comp_unit, 3)) {
      Unit(Kid(node, 2));
      return;
    }
    for (int i = 0, n = Length(node); i < n; ++i) Unit(Kid(node, i));
  }

  void Body(VTP_TreeP node) {
    if (node == nullptr) return;
    if (qa_c::InPhylum(node, ADA_4_ph_SUBUNIT_BODY) ||
        IsAny(node, {ADA_4_op_package_declaration, ADA_4_op_generic_declaration,
                     ADA_4_op_entry_body, ADA_4_op_subunit, ADA_4_op_comp_unit})) {
      Unit(node);  // nested bodies have scopes of their own
      return;
    }
    if (Is(node, ADA_4_op_block_statement) && Length(node) > 0) {
      Flush();
      Push();
      Children(node);
      Pop();
      return;
    }
    if (Has(node, ADA_4_op_accept_statement, 4)) {
      Push();
      OutParameters(Kid(node, 1));
      Body(Kid(node, 2));
      Pop();
      return;
    }
    if (Has(node, ADA_4_op_object_declaration, 4)) {
      if (!IsVoid(Kid(node, 3))) {
        Body(Kid(node, 3));
        return;
      }
      VTP_TreeP names = Kid(node, 0);
      int count = Length(names);
      for (int i = 0; i < count; ++i) Add(Kid(names, i), count == 1 ? node : Kid(names, i));
      return;
    }
    if (Has(node, ADA_4_op_assignment_statement, 2) && Is(Kid(node, 0), ADA_4_op_identifier)) {
      Take(AtomText(Kid(node, 0)));  // set before its expression is read
      Body(Kid(node, 1));
      return;
    }
    if (IsAny(node, {ADA_4_op_loop_statement, ADA_4_op_case_statement, ADA_4_op_if_statement,
                     ADA_4_op_selective_accept, ADA_4_op_exception_alternatives_list}) &&
        Length(node) > 0) {
      Flush();
      Children(node);
      return;
    }
    if (Is(node, ADA_4_op_identifier)) {
      Read(node);
      return;
    }
    Children(node);
  }
};

void WalkLocals(AuditStandardS* record, VTP_TreeP root) {
  LocalWalk walk{record, {}};
  walk.Unit(root);
}

// ---- retinit -------------------------------------------------------------------------------

// Per open scope, the names declared in it and the names that received a value in it.
struct ReturnWalk {
  AuditStandardS* record;
  std::vector<std::vector<std::string>> declared, initialised;

  void Push() {
    declared.emplace_back();
    initialised.emplace_back();
  }
  void Pop() {
    declared.pop_back();
    initialised.pop_back();
  }
  static bool Holds(const std::vector<std::vector<std::string>>& stack, const char* name) {
    for (const auto& scope : stack)
      for (const std::string& n : scope)
        if (SameName(n, name)) return true;
    return false;
  }
  bool Uninitialised(const char* name) const {
    return Holds(declared, name) && !Holds(initialised, name);
  }
  static void Put(std::vector<std::vector<std::string>>& stack, VTP_TreeP identifier) {
    if (const char* text = AtomText(identifier); text != nullptr && !stack.empty())
      stack.back().emplace_back(text);
  }
  void Children(VTP_TreeP node) {
    for (int i = 0, n = Length(node); i < n; ++i) Walk(Kid(node, i));
  }

  void Walk(VTP_TreeP node) {
    if (node == nullptr) return;
    if (IsAny(node, {ADA_4_op_package_declaration, ADA_4_op_generic_declaration,
                     ADA_4_op_task_declaration, ADA_4_op_subprogram_declaration}))
      return;
    if (Has(node, ADA_4_op_package_body, 2) && Is(Kid(node, 1), ADA_4_op_block_statement)) {
      Push();
      Walk(Kid(node, 1));
      Pop();
      return;
    }
    if (Has(node, ADA_4_op_subprogram_body, 2)) {
      VTP_TreeP header = Kid(node, 0);
      if (Has(header, ADA_4_op_function_header, 3) && Is(Kid(node, 1), ADA_4_op_block_statement))
        Function(Kid(header, 1), Kid(node, 1));
      return;  // procedures, and all nested in them, are not examined
    }
    if (Has(node, ADA_4_op_block_statement, 3)) {
      Push();
      Children(node);
      std::vector<std::string> out;
      for (const std::string& name : initialised.back())
        if (std::none_of(declared.back().begin(), declared.back().end(),
                         [&](const std::string& d) { return d == name; }))
          out.push_back(name);
      Pop();
      if (!initialised.empty())
        for (std::string& name : out) initialised.back().push_back(std::move(name));
      return;
    }
    if (IsAny(node, {ADA_4_op_loop_statement, ADA_4_op_alternative, ADA_4_op_exception_alternative,
                     ADA_4_op_conditional_clause, ADA_4_op_accept_alternative,
                     ADA_4_op_delay_alternative}) &&
        Length(node) > 0) {
      Push();
      Children(node);
      Pop();  // what the branch sets stays in it
      return;
    }
    if (Has(node, ADA_4_op_object_declaration, 4)) {
      VTP_TreeP names = Kid(node, 0);
      VTP_TreeP value = Kid(node, 3);
      bool set = !IsVoid(value) && !Is(value, ADA_4_op_renaming);
      for (int i = 0, n = Length(names); i < n; ++i) {
        Put(declared, Kid(names, i));
        if (set) Put(initialised, Kid(names, i));
      }
      return;
    }
    if (Has(node, ADA_4_op_assignment_statement, 2) && Is(Kid(node, 0), ADA_4_op_identifier)) {
      Put(initialised, Kid(node, 0));
      return;
    }
    if (Is(node, ADA_4_op_return_statement)) {
      bool found = false;
      qa_c::Descend(node, [&](VTP_TreeP item) {
        if (found) return false;
        if (const char* name = Is(item, ADA_4_op_identifier) ? AtomText(item) : nullptr;
            name != nullptr && Uninitialised(name))
          found = true;
        return !found;
      });
      if (found) Record(record, node);
      return;
    }
    if (Has(node, ADA_4_op_subunit, 2)) {
      Walk(Kid(node, 1));
      return;
    }
    if (Has(node, ADA_4_op_comp_unit, 3)) {
      Walk(Kid(node, 2));
      return;
    }
    Children(node);
  }

  // The function's in parameters hold their values from the start.
  void Function(VTP_TreeP formals, VTP_TreeP block) {
    Push();
    for (int i = 0, n = Length(formals); i < n; ++i) {
      VTP_TreeP parameter = Kid(formals, i);
      if (!Has(parameter, ADA_4_op_parameter, 3) && !Has(parameter, ADA_4_op_in_parameter, 3))
        continue;
      VTP_TreeP names = Kid(parameter, 0);
      for (int j = 0, m = Length(names); j < m; ++j) {
        Put(declared, Kid(names, j));
        Put(initialised, Kid(names, j));
      }
    }
    Walk(block);
    Pop();
  }
};

void WalkReturns(AuditStandardS* record, VTP_TreeP root) {
  ReturnWalk walk{record, {}, {}};
  walk.Walk(root);
}

// ---- varinit -------------------------------------------------------------------------------

int WithoutValue(VTP_TreeP node, void* violations) {
  if (VariableDeclaration(node) && IsVoid(Kid(node, 3)))
    TList_Append(static_cast<TListS*>(violations), node);
  return 1;
}

void WalkVarinit(AuditStandardS* record, VTP_TreeP root) {
  ADA_MapDeclarations(root, WithoutValue, AuditAda_ItemFirstList(record));
}

// ---- specvar -------------------------------------------------------------------------------

// A generic package is reported as its generic declaration: its package's visible part is
// examined from there.
int VisibleVariables(VTP_TreeP node, void* violations) {
  if (Has(node, ADA_4_op_generic_declaration, 2)) node = Kid(node, 1);
  if (!Has(node, ADA_4_op_package_declaration, 2)) return 1;
  VTP_TreeP specification = Kid(node, 1);
  if (!Has(specification, ADA_4_op_package_specification, 2)) return 1;
  VTP_TreeP visible = Kid(specification, 0);
  for (int i = 0, n = Length(visible); i < n; ++i)
    if (VariableDeclaration(Kid(visible, i)))
      TList_Append(static_cast<TListS*>(violations), Kid(visible, i));
  return 1;
}

void WalkSpecvar(AuditStandardS* record, VTP_TreeP root) {
  ADA_MapFunctions(root, VisibleVariables, AuditAda_ItemFirstList(record));
}

}  // namespace

}  // namespace qa_ada

void AuditAdaStandard_Declare_lvarinit() {
  qa_ada::DeclareRule("lvarinit", qa_ada::WalkLocals, AuditAdaStandard_ResetNone);
}

void AuditAdaStandard_Declare_retinit() {
  qa_ada::DeclareRule("retinit", qa_ada::WalkReturns, AuditAdaStandard_ResetNone);
}

void AuditAdaStandard_Declare_varinit() {
  qa_ada::DeclareRule("varinit", qa_ada::WalkVarinit, AuditAdaStandard_ResetNone);
}

void AuditAdaStandard_Declare_specvar() {
  qa_ada::DeclareRule("specvar", qa_ada::WalkSpecvar, AuditAdaStandard_ResetNone);
}
