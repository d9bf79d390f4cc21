// Rules on declarations, aggregates and literals: address clauses on local objects (address),
// anonymous array types (arraytyp), mixed aggregates (aggregate), literals outside constants
// (const), the COUNT attribute (count) and long enumerations (enum).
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

// ---- address -------------------------------------------------------------------------------

// The open scopes, innermost last, each with the names of its objects and parameters (texts of
// the tree's atoms, compared without regard to case).
struct AddressWalk {
  AuditStandardS* record;
  std::vector<std::vector<const char*>> scopes;

  // Each Open needs its Close on every path, or names leak into the units walked next. Add writes
  // to the innermost scope and so needs one open.
  void Open() { scopes.emplace_back(); }
  void Close() { scopes.pop_back(); }
  void Add(VTP_TreeP identifier) {
    if (const char* text = AtomText(identifier)) scopes.back().push_back(text);
  }
  // Each parameter name of a formal part, in the innermost scope.
  void AddParameters(VTP_TreeP formals) {
    for (int i = 0, n = Length(formals); i < n; ++i) {
      VTP_TreeP names = Kid(Kid(formals, i), 0);
      if (!Is(names, ADA_4_op_identifiers_list)) continue;
      for (int j = 0, m = Length(names); j < m; ++j) Add(Kid(names, j));
    }
  }
  // All open scopes count, not just the innermost, so an object of an enclosing subprogram is
  // local too. Anything but a plain identifier, such as a selected name, is not.
  bool Local(VTP_TreeP name) const {
    const char* text = Is(name, ADA_4_op_identifier) ? AtomText(name) : nullptr;
    if (text == nullptr) return false;
    for (const auto& scope : scopes)
      for (const char* n : scope)
        if (AuditAda_NameEqual(n, text) == 0) return true;
    return false;
  }

  // Outside any scope: the objects met are not local.
  void Outer(VTP_TreeP node) {
    // The package's declarations are walked by Outer, which adds no names and tests no clauses, so
    // its own objects do not become local; subprograms among them are still reached by the loop at
    // the end. Only the other two parts of the block get a scope.
    if (Has(node, ADA_4_op_package_body, 2) && Has(Kid(node, 1), ADA_4_op_block_statement, 3)) {
      VTP_TreeP block = Kid(node, 1);
      Outer(Kid(block, 0));
      Open();
      Inner(Kid(block, 1));
      Inner(Kid(block, 2));
      Close();
      return;
    }
    if (Has(node, ADA_4_op_task_body, 2)) {
      Open();
      Inner(Kid(node, 1));
      Close();
      return;
    }
    VTP_TreeP header = Kid(node, 0);
    if (Has(node, ADA_4_op_subprogram_body, 2) &&
        (Has(header, ADA_4_op_procedure_header, 2) || Has(header, ADA_4_op_function_header, 3))) {
      Scoped(Kid(header, 1), Kid(node, 1));
      return;
    }
    if (Has(node, ADA_4_op_entry_body, 5)) {
      Scoped(Kid(node, 2), Kid(node, 4));
      return;
    }
    // Any other node is just passed through in search of bodies.
    for (int i = 0, n = Length(node); i < n; ++i) Outer(Kid(node, i));
  }

  // A scope holding the parameters, over the body.
  void Scoped(VTP_TreeP formals, VTP_TreeP body) {
    // For a procedure with parameter P and local object X, the scopes are {P} and then {X}, the
    // second opened by the body's block. Both names are local inside the body and gone after
    // Close.
    Open();
    AddParameters(formals);
    Inner(body);
    Close();
  }

  // Inside at least one scope.
  void Inner(VTP_TreeP node) {
    if (node == nullptr) return;
    // Nested units go back to Outer, which decides anew whether their objects count. The scopes
    // already open stay open, so names of the enclosing body are still found there.
    if (qa_c::InPhylum(node, ADA_4_ph_SUBUNIT_BODY) ||
        IsAny(node, {ADA_4_op_package_declaration, ADA_4_op_generic_declaration, ADA_4_op_subunit,
                     ADA_4_op_entry_body})) {
      Outer(node);
      return;
    }
    // Children are walked in order, so an object's name is in the scope by the time a later clause
    // refers to it.
    if (Is(node, ADA_4_op_block_statement)) {
      Open();
      for (int i = 0, n = Length(node); i < n; ++i) Inner(Kid(node, i));
      Close();
      return;
    }
    if (Has(node, ADA_4_op_accept_statement, 4)) {
      Scoped(Kid(node, 1), Kid(node, 2));
      return;
    }
    if (Has(node, ADA_4_op_object_declaration, 4)) {
      VTP_TreeP names = Kid(node, 0);
      for (int i = 0, n = Length(names); i < n; ++i) Add(Kid(names, i));
      return;
    }
    if (Has(node, ADA_4_op_attribute_definition_clause, 2)) {
      VTP_TreeP attribute = Kid(node, 0);
      VTP_TreeP designator = Kid(attribute, 1);
      // With X in an open scope, for X'Address use ... is recorded, while for X'Size use ... is
      // not.
      if (Has(attribute, ADA_4_op_attribute, 3) && Is(designator, ADA_4_op_identifier) &&
          AuditAda_NameEqual(AtomText(designator), "ADDRESS") == 0 && Local(Kid(attribute, 0)))
        Record(record, node);
      return;
    }
    // The older form of the clause, for X use at ..., names the object directly.
    if (Has(node, ADA_4_op_at_clause, 2)) {
      if (Local(Kid(node, 0))) Record(record, node);
      return;
    }
    for (int i = 0, n = Length(node); i < n; ++i) Inner(Kid(node, i));
  }
};

// The walk starts in Outer with no scope open, so objects declared at library level are not local.
void WalkAddress(AuditStandardS* record, VTP_TreeP tree) {
  AddressWalk walk{record, {}};
  walk.Outer(tree);
}

// ---- arraytyp ------------------------------------------------------------------------------

int AnonymousArray(VTP_TreeP node, void* violations) {
  // Child 2 is the object's type: an array definition there means the type was written in place,
  // as in V : array (1 .. 3) of Integer.
  if (Has(node, ADA_4_op_object_declaration, 4) && Is(Kid(node, 2), ADA_4_op_array))
    TList_Append(static_cast<TListS*>(violations), node);
  return 1;
}

// The callback is handed the violation list itself rather than the record, which is what its cast
// relies on.
void WalkArraytyp(AuditStandardS* record, VTP_TreeP tree) {
  ADA_MapDeclarations(tree, AnonymousArray, AuditAda_ItemFirstList(record));
}

// ---- aggregate -----------------------------------------------------------------------------

// A named association whose choices are more than others.
bool Named(VTP_TreeP element) {
  // (A => 1) is named, (others => 0) is not; a positional element is no association at all and
  // gives false as well.
  if (!Has(element, ADA_4_op_named_association, 2)) return false;
  VTP_TreeP choices = Kid(element, 0);
  for (int i = 0, n = Length(choices); i < n; ++i)
    if (!Is(Kid(choices, i), ADA_4_op_others)) return true;
  return false;
}

bool OthersOnly(VTP_TreeP element) {
  return Has(element, ADA_4_op_named_association, 2) && !Named(element);
}

// An association with others alone fits both styles and is skipped. (1, 2, others => 0) stays
// positional and passes; (1, B => 2) goes from positional to named and is mixed.
bool Mixed(VTP_TreeP aggregate) {
  enum { kUndecided, kPositional, kNamed } state = kUndecided;
  for (int i = 0, n = Length(aggregate); i < n; ++i) {
    VTP_TreeP element = Kid(aggregate, i);
    if (OthersOnly(element)) continue;
    auto now = Named(element) ? kNamed : kPositional;
    if (state != kUndecided && state != now) return true;
    state = now;
  }
  return false;
}

// Returning false keeps the walk out of the aggregate's elements, so an aggregate nested in
// another is not tested by itself.
void WalkAggregate(AuditStandardS* record, VTP_TreeP tree) {
  qa_c::Descend(tree, [&](VTP_TreeP node) {
    if (!Is(node, ADA_4_op_record_or_array_aggregate)) return true;
    if (Mixed(node)) Record(record, node);
    return false;
  });
}

// ---- const ---------------------------------------------------------------------------------

// The literal's text is one of the current list, exactly.
bool AllowedLiteral(AuditStandardS* record, VTP_TreeP literal) {
  // The comparison is on the spelling, not the value: listing 0 does not allow 0.0. With an empty
  // list no literal is allowed.
  const char* text = AtomText(literal);
  return text != nullptr && qa_c::ListedText(TextsOf(record), text);
}

// The current list is the one the last phase 1 or 2 left, which applying the value again would
// give back: the walk reads it as it stands.
void WalkConst(AuditStandardS* record, VTP_TreeP tree) {
  qa_c::Descend(tree, [&](VTP_TreeP node) {
    if (Is(node, ADA_4_op_enumeration_type_definition) || Is(node, ADA_4_op_number_declaration))
      return false;
    // C : constant Integer := 5 is skipped whole, whereas the 5 in X : Integer := 5 is recorded
    // unless listed.
    if (Has(node, ADA_4_op_object_declaration, 4) &&
        IsAny(Kid(node, 1), {ADA_4_op_constant, ADA_4_op_aliased_constant}))
      return false;
    // Only the prefix is walked, as it may hold expressions, such as the index in A (3).B; the
    // selector is left out.
    if (Has(node, ADA_4_op_selected_component, 2)) {
      WalkConst(record, Kid(node, 0));
      return false;
    }
    if (IsAny(node,
              {ADA_4_op_numeric_literal, ADA_4_op_string_literal, ADA_4_op_character_literal}) &&
        !AllowedLiteral(record, node))
      Record(record, node);
    return true;
  });
}

// ---- count ---------------------------------------------------------------------------------

void WalkCount(AuditStandardS* record, VTP_TreeP tree) {
  qa_c::Descend(tree, [&](VTP_TreeP node) {
    // Child 1 is the attribute's designator, as in E'Count. Attributes with another identifier
    // there end the descent too, so their prefixes are not searched.
    VTP_TreeP designator = Kid(node, 1);
    if (!Has(node, ADA_4_op_attribute, 3) || !Is(designator, ADA_4_op_identifier)) return true;
    if (AuditAda_NameEqual(AtomText(designator), "COUNT") == 0) Record(record, node);
    return false;
  });
}

// ---- enum ----------------------------------------------------------------------------------

void WalkEnum(AuditStandardS* record, VTP_TreeP tree) {
  qa_c::Descend(tree, [&](VTP_TreeP node) {
    VTP_TreeP definition = Kid(node, 2);
    if (!Has(node, ADA_4_op_type_declaration, 3) ||
        !Is(definition, ADA_4_op_enumeration_type_definition))
      return true;
    // The length is the number of enumeration literals: with a limit of 5, a type of five passes
    // and one of six is recorded.
    if (Exceeds(LimitOf(record), Length(definition))) Record(record, node);
    return false;
  });
}

}  // namespace

}  // namespace qa_ada

void AuditAdaStandard_Declare_address() {
  qa_ada::DeclareRule("address", qa_ada::WalkAddress, AuditAdaStandard_ResetNone);
}
void AuditAdaStandard_Declare_arraytyp() {
  qa_ada::DeclareRule("arraytyp", qa_ada::WalkArraytyp, AuditAdaStandard_ResetNone);
}
void AuditAdaStandard_Declare_aggregate() {
  qa_ada::DeclareRule("aggregate", qa_ada::WalkAggregate, AuditAdaStandard_ResetNone);
}
// WalkConst reads its list through TextsOf and TextsRuleParam fills it, so both need a TextsRule.
void AuditAdaStandard_Declare_const() {
  qa_ada::DeclareRule(new qa_ada::TextsRule(), "const", qa_ada::WalkConst, qa_ada::TextsRuleParam);
}
void AuditAdaStandard_Declare_count() {
  qa_ada::DeclareRule("count", qa_ada::WalkCount, AuditAdaStandard_ResetNone);
}
// WalkEnum and LimitRuleParam both cast to LimitRule, so the plain overload of DeclareRule would
// not do.
void AuditAdaStandard_Declare_enum() {
  qa_ada::DeclareRule(new qa_ada::LimitRule(), "enum", qa_ada::WalkEnum, qa_ada::LimitRuleParam);
}
