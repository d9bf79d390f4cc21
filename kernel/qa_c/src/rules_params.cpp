// Assignment operators and parameter declarations: operator= returns *this and tests for
// self-assignment first; parameters begin with a mode word; parameters of an application class
// are passed by reference or by pointer to const.
#include <memory>
#include <string>

#include <syn_c/c_query.h>
#include <syn_c/c_walk.h>

#include "class_sections.h"
#include "qa_c/contexts.h"
#include "qa_c/qa_c.h"
#include "qa_c/rules.h"
#include "qa_c_internal.h"
#include "rule_family.h"
#include "rule_regions.h"

namespace qa_c {
namespace {

// ---- assignthis and returnthis -------------------------------------------------------------

struct AssignGroup : RuleGroup {
  // One walk serves both rules: AssignStatement reports to returnthis, AssignDefinition to
  // assignthis.
  RuleRecord* returnthis = nullptr;
  RuleRecord* assignthis = nullptr;
};

// Both declare functions fetch the same object here, so it does not matter which of them runs
// first.
AssignGroup& Assigns() {
  static AssignGroup group;
  return group;
}

// Takes the plain name as well as the qualified one of a definition outside its class,
// X::operator=.
bool IsOperatorAss(VTP_TreeP name) {
  if (IsFixed(name, C_1_op_qualified_id, 2)) name = Kid(name, 1);
  return IsFixed(name, C_1_op_operator, 1) && Is(Kid(name, 0), C_1_op_op_ass);
}

// The parameter list of an operator= declarator, or null.
VTP_TreeP AssignmentParameters(VTP_TreeP d) {
  // Peels the declarators wrapped around the function, whose inner declarator sits at a different
  // kid in each kind. X& operator=(const X& p) is a reference declarator whose second kid is the
  // function declarator. A function with another name ends in null as well.
  for (;;) {
    if (IsFixed(d, C_1_op_parenth_dcltr, 1) || IsFixed(d, C_1_op_array_dcltr, 2))
      d = Kid(d, 0);
    else if (IsFixed(d, C_1_op_ptr_dcltr, 2) || IsFixed(d, C_1_op_ref_dcltr, 2))
      d = Kid(d, 1);
    else if (IsFixed(d, C_1_op_memptr_dcltr, 3))
      d = Kid(d, 2);
    else
      return IsFixed(d, C_1_op_func_dcltr, 4) && IsOperatorAss(Kid(d, 0)) ? Kid(d, 1) : nullptr;
  }
}

bool IsDerefThis(VTP_TreeP node) {
  return IsFixed(node, C_1_op_deref, 1) && Is(Kid(node, 0), C_1_op_this);
}

// return *this; or return (*this);
bool ReturnsThis(VTP_TreeP node) {
  if (!IsFixed(node, C_1_op_return, 1)) return false;
  VTP_TreeP value = Kid(node, 0);
  if (IsFixed(value, C_1_op_parenth_expr, 1)) value = Kid(value, 0);
  return IsDerefThis(value);
}

// Only the first statement counts, either directly or as the first one inside braces. A branch {
// log(); return *this; } does not qualify.
bool BeginsWithReturnThis(VTP_TreeP branch) {
  if (!Is(branch, C_1_op_stmts)) return false;
  VTP_TreeP first = Kid(branch, 0);
  if (IsFixed(first, C_1_op_compound, 1)) {
    VTP_TreeP inner = Kid(first, 0);
    return Is(inner, C_1_op_stmts) && ReturnsThis(Kid(inner, 0));
  }
  return ReturnsThis(first);
}

bool NamesParameter(VTP_TreeP node, const std::string& parameter) {
  const char* name = node != nullptr ? C_TreeName(node) : nullptr;
  return name != nullptr && parameter == name;
}

// Knows two forms, *this against p and this against &p. The order of x and y matters, so
// IsSelfTest calls it both ways round.
bool SelfComparison(VTP_TreeP x, VTP_TreeP y, const std::string& parameter) {
  if (IsDerefThis(x) && NamesParameter(y, parameter)) return true;
  return Is(x, C_1_op_this) && IsFixed(y, C_1_op_addr, 1) && NamesParameter(Kid(y, 0), parameter);
}

// if (this == &p) return *this; or if (this != &p) ... else return *this;
bool IsSelfTest(VTP_TreeP node, const std::string& parameter) {
  if (!IsFixed(node, C_1_op_if, 3)) return false;
  VTP_TreeP condition = Kid(node, 0), branch = nullptr;
  // Picks the branch that runs on self-assignment: the first one for ==, the else part for !=. If
  // that part is not a statement list, as when there is no else to hold one, BeginsWithReturnThis
  // answers false.
  if (IsFixed(condition, C_1_op_eq, 2))
    branch = Kid(node, 1);
  else if (IsFixed(condition, C_1_op_neq, 2))
    branch = Kid(node, 2);
  else
    return false;
  VTP_TreeP a = Kid(condition, 0), b = Kid(condition, 1);
  return (SelfComparison(a, b, parameter) || SelfComparison(b, a, parameter)) &&
         BeginsWithReturnThis(branch);
}

struct Definition {
  AssignGroup& group;
  std::string parameter;  // empty: no named first parameter
  bool selfTest = false;
};

int AssignStatement(VTP_TreeP node, int, void* client) {
  auto& d = *static_cast<Definition*>(client);
  if (Is(node, C_1_op_return)) {
    // Every return statement is judged by itself, so a body with two returns of other values gets
    // two reports.
    if (!ReturnsThis(node)) Report(d.group.returnthis, node);
  } else if (Is(node, C_1_op_if) && !d.parameter.empty() && !d.selfTest) {
    // Once an if has passed, the flag stays set and later ones are not examined.
    d.selfTest = IsSelfTest(node, d.parameter);
  }
  return 1;
}

int AssignDefinition(VTP_TreeP node, int, void* client) {
  auto& group = *static_cast<AssignGroup*>(client);
  VTP_TreeP body = nullptr;
  // The two kinds of definition keep the body at different kids, 3 and 2, but the declarator at
  // kid 1 in both.
  if (IsFixed(node, C_1_op_fndef, 4))
    body = Kid(node, 3);
  else if (IsFixed(node, C_1_op_subfndef, 3))
    body = Kid(node, 2);
  else
    return 0;
  VTP_TreeP parameters = AssignmentParameters(Kid(node, 1));
  if (parameters == nullptr) return 0;
  Definition d{group, ""};
  VTP_TreeP first = Kid(parameters, 0);
  // The name has to be known before the body is walked, since the self-test is matched against it.
  // With no name, as in operator=(const X&), no if can pass and the definition is reported for
  // assignthis.
  if (Length(first) >= 2) {
    const char* name = C_TreeName(Kid(first, 1));
    d.parameter = name != nullptr ? name : "";
  }
  C_MapStatements(body, AssignStatement, &d);
  // Decided only after the whole body has been walked, and at most once per definition.
  if (!d.selfTest) Report(group.assignthis, node);
  return 0;
}

void AssignWalk(RuleGroup* group, VTP_TreeP tree) {
  // The cast to AssignGroup comes before the conversion to void*, because AssignDefinition casts
  // the client straight back to that type.
  MapModuleFunctions(tree, AssignDefinition, static_cast<AssignGroup*>(group));
}

// ---- parammode -----------------------------------------------------------------------------

void CheckParameter(RuleRecord* rule, VTP_TreeP p) {
  VTP_TreeP specifiers = Kid(p, 0);
  if (IsFixed(p, C_1_op_parm_decl, 3) && Is(specifiers, C_1_op_declaration_specifiers)) {
    // A lone type without a name is accepted only when it is void, as in f(void); f(int) is
    // reported.
    if (Length(specifiers) == 1 && Is(Kid(specifiers, 0), C_1_op_typespec) &&
        Is(Kid(p, 1), C_1_op_absdcltr)) {
      if (AtomText(Kid(specifiers, 0)) != "void") Report(rule, p);
      return;
    }
    // With two or more specifiers the first must be a configured mode word. If IN is configured,
    // IN int x passes and const int x is reported.
    if (Length(specifiers) >= 2) {
      const char* mode = C_TreeName(Kid(specifiers, 0));
      if (mode == nullptr || !InTexts(rule->texts, mode)) Report(rule, p);
      return;
    }
  }
  // Reached by what fits neither case, such as int x, whose single specifier leaves no room for a
  // mode word.
  Report(rule, p);
}

void CheckParameters(RuleRecord* rule, VTP_TreeP list) {
  if (!Is(list, C_1_op_parmlist)) return;
  for (int i = 0; i < Length(list); ++i) CheckParameter(rule, Kid(list, i));
}

void Prototypes(RuleRecord* rule, VTP_TreeP node) {
  // Definitions are left out because Parammode has already checked their parameters through
  // MapModuleFunctions; entering them would report the same parameter twice.
  if (node == nullptr || IsAtom(node) || Is(node, C_1_op_fndef)) return;
  if (IsFixed(node, C_1_op_func_dcltr, 4) && Is(Kid(node, 1), C_1_op_parmlist)) {
    CheckParameters(rule, Kid(node, 1));
    // The parameter list is not searched further, so the parameters of a function pointer passed
    // as a parameter are not checked on their own.
    return;
  }
  for (int i = 0; i < Length(node); ++i) Prototypes(rule, Kid(node, i));
}

void Parammode(RuleRecord* rule, VTP_TreeP tree) {
  MapModuleFunctions(
      tree,
      [](VTP_TreeP definition, int, void* client) {
        CheckParameters(static_cast<RuleRecord*>(client), FunctionParametersOrNull(definition));
        return 0;
      },
      rule);
  Prototypes(rule, tree);
}

// ---- refclass ------------------------------------------------------------------------------

void ClassParameters(RuleRecord* rule, VTP_TreeP node) {
  if (node == nullptr || IsAtom(node)) return;
  if (Is(node, C_1_op_parm_decl) && Length(node) >= 2 &&
      Is(Kid(node, 0), C_1_op_declaration_specifiers)) {
    VTP_TreeP specifiers = Kid(node, 0), type = nullptr;
    bool isConst = false;
    // The scan ends at the type name, so isConst tells of a const written ahead of it.
    for (int i = 0; i < Length(specifiers) && type == nullptr; ++i) {
      VTP_TreeP s = Kid(specifiers, i);
      if (InPhylum(s, C_1_ph_QUALIFIED_ID))
        type = s;
      else if (Is(s, C_1_op_type_qualifier) && AtomText(s) == "const")
        isConst = true;
    }
    // Types that are not in the class table, such as built-in ones, may be passed in whatever way.
    if (type == nullptr || AuditC_GetClass(C_TreeName(type)) == nullptr) return;
    VTP_TreeP declarator = Kid(node, 1);
    // For a known class X, X& p and const X* p pass, while X p and X* p are reported at the type
    // name.
    if (!Is(declarator, C_1_op_ref_dcltr) && !(isConst && Is(declarator, C_1_op_ptr_dcltr)))
      Report(rule, type);
    return;
  }
  for (int i = 0; i < Length(node); ++i) ClassParameters(rule, Kid(node, i));
}

// The declarations of the module, each searched whole.
VTP_TreeP Declaration(VTP_TreeP node) { return node; }

bool RefclassVisit(RuleRecord* rule, VTP_TreeP node) {
  // A node without a place is not judged, but the walk still goes on into its kids.
  if (PlaceOf(rule, node) == nullptr) return true;
  if (IsAtom(node)) return false;
  if (Is(node, C_1_op_parm_decl) && Length(node) >= 2 &&
      Is(Kid(node, 0), C_1_op_declaration_specifiers)) {
    ClassParameters(rule, node);
    // ClassParameters has dealt with the whole parameter, so the walk stays out of it. The
    // condition above matches the one there, which makes it judge this very node and not search
    // its kids.
    return false;
  }
  return true;
}

}  // namespace
}  // namespace qa_c

using namespace qa_c;

void AuditCStandard_Declare_assignthis() {
  AssignGroup& group = Assigns();
  // Each declare function sets the walk, so the group works even if only one of the two rules is
  // declared.
  group.walk = AssignWalk;
  group.assignthis = DeclareGroupRule("assignthis", &group, AuditCStandard_ResetNone);
}

void AuditCStandard_Declare_returnthis() {
  AssignGroup& group = Assigns();
  group.walk = AssignWalk;
  group.returnthis = DeclareGroupRule("returnthis", &group, AuditCStandard_ResetNone);
}

void AuditCStandard_Declare_parammode() {
  // The list given as the rule's parameter holds the mode words that CheckParameter looks up in
  // rule->texts.
  DeclareConcurrentRule("parammode", Parammode, RuleParamStrictList);
}

void AuditCStandard_Declare_refclass() {
  // Called at every node, after a walk of the declarations.
  Concurrently(DeclareMapPlacesRule("refclass", C_MapDeclarations, Declaration, ClassParameters,
                                    RefclassVisit, ResetNoneWithBrowser))
      ->weight = 6;
}
