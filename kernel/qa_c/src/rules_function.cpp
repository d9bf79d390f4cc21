// How functions are declared: prototype style, an explicit return type, no pointers to
// functions, and functions that must not be declared or called.
#include <syn_c/c_query.h>
#include <syn_c/c_walk.h>

#include "qa_c/rules.h"
#include "qa_c/tree_helpers.h"
#include "qa_c_internal.h"
#include "rule_family.h"

namespace qa_c {
namespace {

// The two settings are separate bits of rule->current, so both can be on at once, giving 3.
constexpr int kNamed = 1;    // "name": every parameter is named
constexpr int kNoEmpty = 2;  // "void": no empty parameter list

// The order follows the bits: "name" belongs to 1, "void" to 2. Reordering the words would break
// that pairing.
const char* const kAnsiKeywords[] = {"name", "void"};

// The specifiers are exactly the type specifier void.
bool OnlyVoid(VTP_TreeP specifiers) {
  // A second specifier, as in `const void`, makes this false.
  if (Length(specifiers) != 1) return false;
  VTP_TreeP only = Kid(specifiers, 0);
  return Is(only, C_1_op_typespec) && AtomText(only) == "void";
}

bool ParametersPass(RuleRecord* rule, VTP_TreeP declarator) {
  // Where C_FunctionParameters makes a fresh node for a shape without parameters, this answers
  // null: the declaration fails.
  VTP_TreeP parameters = FunctionParametersOrNull(declarator);
  bool pass = true;
  if (parameters == nullptr) {
    // With "void" set, `f()` fails while `f(void)` has one parameter and passes this test.
    pass = false;
  } else if ((rule->current & kNoEmpty) != 0 && Length(parameters) == 0) {
    // Without "name" a list that got this far has nothing more to satisfy.
    pass = false;
  } else if ((rule->current & kNamed) == 0) {
    pass = true;
  } else {
    VTP_TreeP list = parameters;
    // A variable parameter list with one child wraps the ordinary list; unwrapping it lets the
    // parameters before the ellipsis be checked for names.
    if (Is(list, C_1_op_var_parmlist) && Length(list) == 1) list = Kid(list, 0);
    if (Is(list, C_1_op_parmlist)) {
      VTP_TreeP only = Kid(list, 0);
      // The one unnamed parameter allowed under "name" is the lone `void` of `f(void)`, which
      // declares no parameter at all.
      bool voidList = Length(list) == 1 && IsFixed(only, C_1_op_parm_decl, 3) &&
                      OnlyVoid(Kid(only, 0)) && Is(Kid(only, 1), C_1_op_absdcltr);
      for (int i = 0, n = Length(list); i < n && !voidList; ++i) {
        VTP_TreeP parameter = Kid(list, i);
        // NameOf gives an empty string for a parameter without a name: `f(int a, char *)` fails at
        // its second parameter.
        if (IsFixed(parameter, C_1_op_parm_decl, 3) && *NameOf(Kid(parameter, 1)) == '\0')
          pass = false;
      }
    } else if (Is(list, C_1_op_identifiers)) {
      // A bare identifier list is old style and never satisfies "name".
      pass = false;
    }
  }
  return pass;
}

int AnsiVisit(VTP_TreeP node, int, void* client) {
  auto* rule = static_cast<RuleRecord*>(client);
  // With neither keyword set, only old-style definitions are reported and declarations are left
  // alone.
  bool strict = (rule->current & (kNamed | kNoEmpty)) != 0;
  if (IsFixed(node, C_1_op_fndef, 4)) {
    // Child 2 holds the old-style parameter declarations between declarator and body, so anything
    // there is a finding in each mode.
    if (!Is(Kid(node, 2), C_1_op_none))
      Report(rule, node);
    else if (strict && !ParametersPass(rule, Kid(node, 1)))
      Report(rule, node);
  } else if (strict &&
             (IsFixed(node, C_1_op_extdecl, 2) || IsFixed(node, C_1_op_member_decl, 2) ||
              IsFixed(node, C_1_op_decl, 2)) &&
             Is(Kid(node, 1), C_1_op_initdecls)) {
    VTP_TreeP list = Kid(node, 1);
    // Each declarator is judged and reported by itself: in `int f(), x;` only f is a function and
    // can be a finding.
    for (int i = 0, n = Length(list); i < n; ++i) {
      VTP_TreeP declarator = Kid(list, i);
      if (C_IsFunction(declarator) == 1 && !ParametersPass(rule, declarator))
        Report(rule, declarator);
    }
  } else if (strict && IsFixed(node, C_1_op_subfndef, 3) && !ParametersPass(rule, Kid(node, 1))) {
    Report(rule, Kid(node, 1));
  }
  return 1;
}

bool HasTypeSpecifier(VTP_TreeP specifiers) {
  // Names count as types here, since a typedef or class name appears among the specifiers as an
  // identifier.
  static const OperatorSet types{&C_1_op_struct,     &C_1_op_union,       &C_1_op_enum,
                                 &C_1_op_class,      &C_1_op_typename_id, &C_1_op_qualified_id,
                                 &C_1_op_destructor, &C_1_op_operator,    &C_1_op_template_name,
                                 &C_1_op_identifier, &C_1_op_meta,        &C_1_op_edited_text,
                                 &C_1_op_typespec};
  bool found = false;
  Descend(specifiers, [&](VTP_TreeP node) {
    if (types.Has(node)) found = true;
    // Once a type is found there is no need to go deeper.
    return !found;
  });
  return found;
}

void FntypeTest(RuleRecord* rule, VTP_TreeP node) {
  // These three have no return type by the rules of C++, so its absence is no finding.
  if (!AuditC_IsConstructorDecl(node) && !AuditC_IsDestructorDecl(node) &&
      !IsConversionOperatorDecl(node))
    Report(rule, node);
}

// Declared ahead because FntypeVisit and Fntype call each other.
void Fntype(RuleRecord* rule, VTP_TreeP tree);

bool FntypeVisit(RuleRecord* rule, VTP_TreeP node) {
  if ((Is(node, C_1_op_fndef) || Is(node, C_1_op_subfndef)) && Length(node) >= 2 &&
      !HasTypeSpecifier(Kid(node, 0))) {
    FntypeTest(rule, node);
    // Returning false stops the walk here, so the parts after the declarator, the body among them,
    // are searched by hand to find functions nested inside.
    for (int i = 2, n = Length(node); i < n; ++i) Fntype(rule, Kid(node, i));
    return false;
  }
  if (IsFixed(node, C_1_op_extdecl, 2) && Is(Kid(node, 1), C_1_op_initdecls)) {
    VTP_TreeP specifiers = Kid(node, 0);
    if (Length(specifiers) == 0 || !HasTypeSpecifier(specifiers)) {
      VTP_TreeP list = Kid(node, 1);
      // Without any specifier the whole declaration is reported. With some but no type, as in
      // `extern f();`, the finding is on the declarator.
      for (int i = 0, n = Length(list); i < n; ++i)
        if (Is(Kid(Kid(list, i), 0), C_1_op_func_dcltr))
          FntypeTest(rule, Length(specifiers) == 0 ? node : Kid(list, i));
      return false;
    }
  }
  return true;
}

void Fntype(RuleRecord* rule, VTP_TreeP tree) {
  Descend(tree, [&](VTP_TreeP node) { return FntypeVisit(rule, node); });
}

bool FuncptrVisit(RuleRecord* rule, VTP_TreeP node) {
  VTP_TreeP inner = Kid(node, 0);
  VTP_TreeP pointer = Kid(inner, 0);
  // Matches `void (*p)(int)`: a function declarator around a parenthesised pointer declarator.
  // Both inner nodes are fetched before any shape is known, so this relies on Kid accepting nodes
  // that lack the child.
  if (IsFixed(node, C_1_op_func_dcltr, 4) && IsFixed(inner, C_1_op_parenth_dcltr, 1) &&
      IsFixed(pointer, C_1_op_ptr_dcltr, 2) && Is(Kid(pointer, 0), C_1_op_none)) {
    Report(rule, node);
    return false;
  }
  return true;
}

void Funcres(RuleRecord* rule, VTP_TreeP tree);

bool FuncresVisit(RuleRecord* rule, VTP_TreeP node) {
  if (IsFixed(node, C_1_op_func_dcltr, 4)) {
    if (InTexts(rule->texts, NameOf(Kid(node, 0)))) Report(rule, Kid(node, 0));
    return false;
  }
  if (Is(node, C_1_op_ptr_dcltr)) {
    // For a function returning a pointer, as in `char **f()`, the function declarator lies below
    // one or more pointer declarators, which are skipped here.
    VTP_TreeP d = node;
    while (IsFixed(d, C_1_op_ptr_dcltr, 2)) d = Kid(d, 1);
    if (IsFixed(d, C_1_op_func_dcltr, 4) && InTexts(rule->texts, NameOf(Kid(d, 0))))
      Report(rule, node);
    // Going on below would meet the same function declarator and report it a second time.
    return false;
  }
  if (IsFixed(node, C_1_op_call, 2)) {
    if (InTexts(rule->texts, NameOf(Kid(node, 0)))) Report(rule, Kid(node, 0));
    // Since the walk stops at this call, its arguments are searched here: in `f(g(x))` both names
    // are looked up.
    Funcres(rule, Kid(node, 1));
    return false;
  }
  return true;
}

void Funcres(RuleRecord* rule, VTP_TreeP tree) {
  Descend(tree, [&](VTP_TreeP node) { return FuncresVisit(rule, node); });
}

}  // namespace
}  // namespace qa_c

using namespace qa_c;

void AuditCStandard_Declare_ansi() {
  RuleRecord* rule =
      DeclareConcurrentMappedRule("ansi", C_MapDeclarations, AnsiVisit, RuleParamKeywordSet);
  rule->keywords = kAnsiKeywords;
  // Must equal the length of kAnsiKeywords.
  rule->keywordCount = 2;
}

void AuditCStandard_Declare_fntype() {
  // The three operators FntypeVisit tests for.
  DeclareConcurrentVisitRule("fntype", FntypeVisit, RuleParamNone)->triggers =
      AtOperators<&C_1_op_fndef, &C_1_op_subfndef, &C_1_op_extdecl>;
}
void AuditCStandard_Declare_funcptr() {
  DeclareConcurrentVisitRule("funcptr", FuncptrVisit, RuleParamNone)->triggers =
      AtOperators<&C_1_op_func_dcltr>;
}
void AuditCStandard_Declare_funcres() {
  // Without reserved names there is nothing to find.
  RuleRecord* rule = DeclareConcurrentVisitRule("funcres", FuncresVisit, RuleParamStrictList);
  rule->startWalk = [](RuleRecord* r) { return r->texts.count > 0; };
  // Copies the function set on the line above, so it has to come after it.
  rule->configured = rule->startWalk;
  rule->triggers = AtOperators<&C_1_op_func_dcltr, &C_1_op_ptr_dcltr, &C_1_op_call>;
}
