// Rules on expressions, handlers, instantiations and jumps: double negations (dblneg), deep
// expressions (exprlevel), the handlers a unit must give (excephand), library instantiations of
// listed generic units (genpack) and jumps to labels not allowed (goto).
#include <algorithm>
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

// Checks syntax trees of Ada sources against coding rules, one walk per rule, and records each
// offending node in the rule's record. The expression rules share EachExpression, which stops at
// the outermost expression, so a nested one counts only as part of the whole. The handler and jump
// rules hand the record as a void pointer to a callback that the ADA_Map functions run, while the
// instantiation rule loops over the tree's children itself. The functions at the end tie each walk
// to its rule name and, where it has one, to the limit or list of texts it reads back from the
// record.
bool IsExpression(VTP_TreeP node) { return qa_c::InPhylum(node, ADA_4_ph_EXP); }

// Each outermost expression of the tree, not entered.
template <class Examine>
void EachExpression(VTP_TreeP tree, Examine&& examine) {
  qa_c::Descend(tree, [&](VTP_TreeP node) {
    // True sends the walk into the children, so expressions inside declarations and statements are
    // found; the false below keeps it out of an expression already examined.
    if (!IsExpression(node)) return true;
    examine(node);
    return false;
  });
}

// ---- dblneg --------------------------------------------------------------------------------

int Negations(VTP_TreeP node) {
  // The sum covers the whole subtree and the two need not be nested: not (not A) gives 2, and so
  // does (not A) and (not B).
  int count = Has(node, ADA_4_op_not, 1) ? 1 : 0;
  for (int i = 0, n = Length(node); i < n; ++i) count += Negations(Kid(node, i));
  return count;
}

void WalkDblneg(AuditStandardS* record, VTP_TreeP tree) {
  EachExpression(tree, [&](VTP_TreeP node) {
    // One record per outermost expression, however many negations it holds.
    if (Negations(node) >= 2) Record(record, node);
  });
}

// ---- exprlevel -----------------------------------------------------------------------------

// The nodes that group the parts of an expression without adding a level of their own.
bool AddsNoLevel(VTP_TreeP node) {
  return IsAny(node,
               {ADA_4_op_parenthesis, ADA_4_op_compound_name, ADA_4_op_named_association,
                ADA_4_op_choices_list, ADA_4_op_identifiers_list, ADA_4_op_qualified_expression,
                ADA_4_op_actual_parameter_part, ADA_4_op_range, ADA_4_op_expressions_list,
                ADA_4_op_selected_component, ADA_4_op_subtype_indication});
}

int Level(VTP_TreeP node) {
  if (IsAtom(node)) return 1;
  int deepest = 0;
  // Only the deepest branch counts. An operator over two atoms has level 2, parentheses around it
  // leave it at 2, and a further operator above makes 3.
  for (int i = 0, n = Length(node); i < n; ++i) deepest = std::max(deepest, Level(Kid(node, i)));
  return AddsNoLevel(node) ? deepest : deepest + 1;
}

void WalkExprlevel(AuditStandardS* record, VTP_TreeP tree) {
  EachExpression(tree, [&](VTP_TreeP node) {
    if (Exceeds(LimitOf(record), Level(node))) Record(record, node);
  });
}

// ---- excephand -----------------------------------------------------------------------------

// The block a unit's handlers belong to; null when the unit is not examined (no block, or a
// body that is the single statement null).
VTP_TreeP HandledBlock(VTP_TreeP unit) {
  VTP_TreeP node = unit;
  // Goes down through the wrappers to the block: a subunit leads to its body, and that body to its
  // second child. A task body is not in the list, so it ends with null below.
  while (Length(node) == 2 &&
         IsAny(node, {ADA_4_op_subunit, ADA_4_op_package_body, ADA_4_op_subprogram_body}))
    node = Kid(node, 1);
  if (!Has(node, ADA_4_op_block_statement, 3)) return nullptr;
  VTP_TreeP statements = Kid(node, 1);
  if (!Is(statements, ADA_4_op_statements_list)) return nullptr;
  if (Length(statements) == 1 && Is(Kid(statements, 0), ADA_4_op_null_statement)) return nullptr;
  return node;
}

// The names the handlers choose, each once ignoring case; expanded names give none.
std::vector<const char*> HandlerNames(VTP_TreeP handlers) {
  // Holds pointers, not copies, so it must not outlive the texts AtomText returned.
  std::vector<const char*> names;
  auto add = [&](const char* name) {
    for (const char* n : names)
      if (AuditAda_NameEqual(n, name) == 0) return;
    names.push_back(name);
  };
  if (!Is(handlers, ADA_4_op_exception_alternatives_list)) return names;
  for (int i = 0, n = Length(handlers); i < n; ++i) {
    VTP_TreeP handler = Kid(handlers, i);
    if (!Has(handler, ADA_4_op_exception_alternative, 3)) continue;
    VTP_TreeP choices = Kid(handler, 1);
    for (int j = 0, m = Length(choices); j < m; ++j) {
      VTP_TreeP choice = Kid(choices, j);
      // The others choice is kept as a plain name, so a required list can ask for it with the word
      // others.
      if (Is(choice, ADA_4_op_others)) add("others");
      if (Is(choice, ADA_4_op_identifier) && AtomText(choice) != nullptr) add(AtomText(choice));
    }
  }
  return names;
}

int MissingHandlers(VTP_TreeP unit, void* data) {
  auto* record = static_cast<AuditStandardS*>(data);
  VTP_TreeP block = HandledBlock(unit);
  if (block == nullptr) return 1;
  std::vector<const char*> names = HandlerNames(Kid(block, 2));
  const TListS& required = TextsOf(record);
  // This value survives only when the required list is empty: the unit then needs at least one
  // handler name of any kind.
  bool missing = names.empty();
  for (int i = 0; i < required.count; ++i) {
    const char* want = static_cast<const char*>(required.items[i]);
    // Each pass overwrites the result, so the break below is needed to keep a miss. A handler for
    // others does not stand in for a named one: with Constraint_Error required and only others
    // handled, the unit is recorded.
    missing = std::none_of(names.begin(), names.end(),
                           [&](const char* n) { return AuditAda_NameEqual(n, want) == 0; });
    if (missing) break;
  }
  if (missing) Record(record, unit);
  return 1;
}

void WalkExcephand(AuditStandardS* record, VTP_TreeP tree) {
  ADA_MapFunctions(tree, MissingHandlers, record);
}

// ---- genpack -------------------------------------------------------------------------------

// A component of the name, from its selector back to its first prefix, is listed.
bool ListedComponent(const TListS& forbidden, VTP_TreeP name) {
  while (Has(name, ADA_4_op_selected_component, 2)) {
    // For A.B.C the tests run on C, then B, and A after the loop. Listing a prefix such as A
    // therefore matches every unit named below it.
    const char* selector = AtomText(Kid(name, 1));
    if (selector != nullptr && ListedName(forbidden, selector)) return true;
    name = Kid(name, 0);
  }
  const char* text = AtomText(name);
  return text != nullptr && ListedName(forbidden, text);
}

void WalkGenpack(AuditStandardS* record, VTP_TreeP tree) {
  for (int i = 0, n = Length(tree); i < n; ++i) {
    VTP_TreeP unit = Kid(tree, i);
    if (!Has(unit, ADA_4_op_comp_unit, 3)) continue;
    VTP_TreeP package = Kid(unit, 2);
    VTP_TreeP instance = Kid(package, 1);
    // Only a compilation unit that is itself a package instantiation is caught; one declared
    // inside another unit is not reached by this loop.
    if (Has(package, ADA_4_op_package_declaration, 2) && Has(instance, ADA_4_op_instantiation, 2) &&
        ListedComponent(TextsOf(record), Kid(instance, 0)))
      Record(record, package);
  }
}

// ---- goto ----------------------------------------------------------------------------------

// Labels are compared exactly, case included.
int ForbiddenJump(VTP_TreeP statement, void* data) {
  auto* record = static_cast<AuditStandardS*>(data);
  VTP_TreeP label = Kid(statement, 0);
  const char* text = AtomText(label);
  // The list holds the labels allowed, so an empty list makes every jump to an identifier a
  // violation, as does a label without text.
  if (Has(statement, ADA_4_op_goto_statement, 1) && Is(label, ADA_4_op_identifier) &&
      (text == nullptr || !qa_c::ListedText(TextsOf(record), text)))
    Record(record, statement);
  return 1;
}

void WalkGoto(AuditStandardS* record, VTP_TreeP tree) {
  ADA_MapStatements(tree, ForbiddenJump, record);
}

}  // namespace

}  // namespace qa_ada

void AuditAdaStandard_Declare_dblneg() {
  qa_ada::DeclareRule("dblneg", qa_ada::WalkDblneg, AuditAdaStandard_ResetNone);
}
void AuditAdaStandard_Declare_exprlevel() {
  qa_ada::DeclareRule(new qa_ada::LimitRule(), "exprlevel", qa_ada::WalkExprlevel,
                      qa_ada::LimitRuleParam);
}
// The same kind of text list serves three rules with different senses: names required here, names
// forbidden in genpack and labels permitted in goto.
void AuditAdaStandard_Declare_excephand() {
  qa_ada::DeclareRule(new qa_ada::TextsRule(), "excephand", qa_ada::WalkExcephand,
                      qa_ada::TextsRuleParam);
}
void AuditAdaStandard_Declare_genpack() {
  qa_ada::DeclareRule(new qa_ada::TextsRule(), "genpack", qa_ada::WalkGenpack,
                      qa_ada::TextsRuleParam);
}
void AuditAdaStandard_Declare_goto() {
  qa_ada::DeclareRule(new qa_ada::TextsRule(), "goto", qa_ada::WalkGoto, qa_ada::TextsRuleParam);
}
