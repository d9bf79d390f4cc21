// The form of definitions and declarations: functions with a variable number of arguments,
// variables of an anonymous (or, on request, any C) structure type, and destructors whose body
// does not begin with a try block.
#include <syn_c/c_query.h>
#include <syn_c/c_walk.h>

#include "qa_c/qa_c.h"
#include "qa_c/rules.h"
#include "qa_c/tree_helpers.h"
#include "qa_c_internal.h"
#include "rule_family.h"

namespace qa_c {
namespace {

// IsAtom is tested first, so operator and name are compared only on a leaf.
bool IsNamed(VTP_TreeP node, VTP_OperatorP op, const char* name) {
  return IsAtom(node) && Is(node, op) && SameName(node, name);
}

// Old-style variable arguments: va_alist as the parameter's name or as its only specifier.
bool IsVaAlistParameter(VTP_TreeP p) {
  // The third child must be empty, so a va_alist parameter that carries anything there is not
  // matched.
  if (!IsFixed(p, C_1_op_parm_decl, 3) || !Is(Kid(p, 2), C_1_op_none)) return false;
  if (IsNamed(Kid(p, 1), C_1_op_identifier, "va_alist")) return true;
  VTP_TreeP specifiers = Kid(p, 0);
  // In `f(va_alist)` the word can be parsed as a type without a declarator. It is then the sole
  // specifier, followed by an abstract declarator, and the name test above does not find it.
  return Is(specifiers, C_1_op_declaration_specifiers) && Length(specifiers) == 1 &&
         IsNamed(Kid(specifiers, 0), C_1_op_identifier, "va_alist") &&
         Is(Kid(p, 1), C_1_op_absdcltr);
}

void VarargParameters(RuleRecord* rule, VTP_TreeP definition, VTP_TreeP list) {
  // Tested before the atom check, so a var_parmlist counts whatever it holds. The finding is
  // placed on the whole definition, not on the parameter.
  if (Is(list, C_1_op_var_parmlist)) return Report(rule, definition);
  if (IsAtom(list)) return;
  if (Is(list, C_1_op_parmlist)) {
    for (int i = 0, n = Length(list); i < n; ++i)
      if (IsVaAlistParameter(Kid(list, i))) Report(rule, definition);
  } else if (Is(list, C_1_op_identifiers)) {
    for (int i = 0, n = Length(list); i < n; ++i)
      if (IsNamed(Kid(list, i), C_1_op_identifier, "va_alist")) Report(rule, definition);
  } else if (Is(list, C_1_op_kr_arglist)) {
    // Old-style parameter declarations: the macro call va_dcl stands where a declaration has its
    // specifiers. The first one found ends the search.
    for (int i = 0, n = Length(list); i < n; ++i) {
      VTP_TreeP decl = Kid(list, i);
      VTP_TreeP first = Kid(decl, 0);
      if (IsFixed(decl, C_1_op_decl, 2) && IsAtom(first) && Is(first, C_1_op_macro_call) &&
          SameName(first, "va_dcl"))
        return Report(rule, definition);
    }
  }
}

int VarargVisit(VTP_TreeP node, int, void* client) {
  VTP_TreeP list = FunctionParametersOrNull(node);
  if (list != nullptr) VarargParameters(static_cast<RuleRecord*>(client), node, list);
  return 1;
}

// The declaration's only specifier is a structure or union type the rule reports.
bool ReportedAggregate(VTP_TreeP s, bool named) {
  // In this form `named` is not consulted: a struct or union head is reported only when it has no
  // name, and a head with another keyword, such as `class`, never is.
  if (IsFixed(s, C_1_op_class, 2)) {
    VTP_TreeP head = Kid(s, 0);
    return IsFixed(head, C_1_op_class_head, 3) &&
           (Is(Kid(head, 0), C_1_op_struct_kw) || Is(Kid(head, 0), C_1_op_union_kw)) &&
           Is(Kid(head, 1), C_1_op_none);
  }
  // An anonymous type is reported in either mode, one with an identifier only when `named` is set.
  if (IsFixed(s, C_1_op_struct, 2) || IsFixed(s, C_1_op_union, 2))
    return Is(Kid(s, 0), C_1_op_none) || (named && Is(Kid(s, 0), C_1_op_identifier));
  return false;
}

int VarstructVisit(VTP_TreeP node, int, void* client) {
  auto* rule = static_cast<RuleRecord*>(client);
  bool declaration = IsFixed(node, C_1_op_decl, 2) || IsFixed(node, C_1_op_member_decl, 2) ||
                     IsFixed(node, C_1_op_extdecl, 2);
  VTP_TreeP specifiers = Kid(node, 0);
  // A second specifier beside the type, or a second child that is not an initdecls list, keeps the
  // declaration from being reported. rule->current carries the keyword setting.
  if (declaration && Is(specifiers, C_1_op_declaration_specifiers) && Length(specifiers) == 1 &&
      Is(Kid(node, 1), C_1_op_initdecls) && ReportedAggregate(Kid(specifiers, 0), rule->current))
    Report(rule, node);
  return 1;
}

// The body's first statement is a try block.
bool BeginsWithTry(VTP_TreeP body) {
  if (!Is(body, C_1_op_compound) || Length(body) < 1) return false;
  VTP_TreeP list = Kid(body, 0);
  // Only the first statement counts. An empty list answers false, so a destructor with an empty
  // body is reported too.
  return Is(list, C_1_op_stmts) && Length(list) > 0 && Is(Kid(list, 0), C_1_op_try_block);
}

int TrydestrVisit(VTP_TreeP node, int, void* client) {
  // IsFixed comes first because child 3, the body, exists only in a four-part definition.
  if (IsFixed(node, C_1_op_fndef, 4) && AuditC_IsDestructorDecl(node) &&
      !BeginsWithTry(Kid(node, 3)))
    Report(static_cast<RuleRecord*>(client), node);
  return 1;
}

}  // namespace
}  // namespace qa_c

using namespace qa_c;

void AuditCStandard_Declare_vararg() {
  DeclareConcurrentMappedRule("vararg", MapModuleFunctions, VarargVisit, RuleParamNone);
}

void AuditCStandard_Declare_varstruct() {
  // With "nostruct" the C form `struct S x;` is reported as well as `struct { int a; } x;`.
  DeclareConcurrentMappedRule("varstruct", C_MapDeclarations, VarstructVisit, RuleParamKeyword)
      ->keyword = "nostruct";
}

void AuditCStandard_Declare_trydestr() {
  DeclareConcurrentMappedRule("trydestr", MapModuleFunctions, TrydestrVisit,
                              AuditCStandard_ResetNone);
}
