// Pointers and the addresses functions hand out: local pointers are initialised where they are
// declared, no function returns the address of one of its local variables, and no member
// function hands out a writable way into its class's data.
#include <initializer_list>
#include <string>
#include <vector>

#include <syn_c/c_query.h>
#include <syn_c/c_walk.h>

#include "qa_c/contexts.h"
#include "qa_c/rules.h"
#include "qa_c_internal.h"
#include "rule_family.h"

namespace qa_c {
namespace {

// ---- ptrinit -------------------------------------------------------------------------------

void PtrinitDeclarator(VTP_TreeP declarator, int value, void* client) {
  if (value != 1 || !IsFixed(declarator, C_1_op_dcltr_noinit, 1)) return;
  VTP_TreeP inner = Kid(declarator, 0);
  if (C_IsPointer(inner) != 0) Report(static_cast<RuleRecord*>(client), inner);
}

int PtrinitDeclaration(VTP_TreeP declaration, int, void* client) {
  bool automatic =
      C_HasStorageClass(declaration, "auto") ||
      (!C_HasStorageClass(declaration, "static") && !C_HasStorageClass(declaration, "register") &&
       !C_HasStorageClass(declaration, "extern"));
  if (automatic) C_MapDeclarators(declaration, PtrinitDeclarator, client);
  return 1;
}

void PtrinitPart(RuleRecord* rule, VTP_TreeP part) {
  if (part != nullptr) C_MapDeclarations(part, PtrinitDeclaration, rule);
}

// The handlers of a try block: the statement part of each one's body.
void PtrinitHandlers(RuleRecord* rule, VTP_TreeP handlers) {
  for (int i = 0, n = Length(handlers); i < n; ++i) {
    VTP_TreeP handler = Kid(handlers, i);
    if (Length(handler) == 2) PtrinitPart(rule, BlockStatements(Kid(handler, 1)));
  }
}

// The declaration walk over a body also reaches definitions nested in it (members of local
// classes), so the walk of functions does not enter bodies: each declaration is seen once.
int PtrinitFunction(VTP_TreeP node, int, void* client) {
  auto* rule = static_cast<RuleRecord*>(client);
  if (!IsFixed(node, C_1_op_fndef, 4)) return 0;
  VTP_TreeP body = Kid(node, 3);
  if (VTP_TreeP part = BlockStatements(body)) {
    PtrinitPart(rule, part);
  } else if (Is(body, C_1_op_ctor_initializer) && Length(body) > 0) {
    PtrinitPart(rule, BlockStatements(Kid(body, Length(body) - 1)));
  } else if (Is(body, C_1_op_try_block) && IsFixed(Kid(body, 0), C_1_op_compound, 1)) {
    PtrinitPart(rule, BlockStatements(Kid(body, 0)));
    for (int i = 1, n = Length(body); i < n; ++i) {
      VTP_TreeP handler = Kid(body, i);
      if (Is(handler, C_1_op_try_handlers))
        PtrinitHandlers(rule, handler);
      else if (Length(handler) == 2)
        PtrinitPart(rule, BlockStatements(Kid(handler, 1)));
    }
  } else if (IsFixed(body, C_1_op_try_block, 2) && Is(Kid(body, 1), C_1_op_try_handlers)) {
    VTP_TreeP block = Kid(body, 0);
    if (IsFixed(block, C_1_op_block, 3) || IsFixed(block, C_1_op_loop, 3)) {
      PtrinitPart(rule, Kid(block, 1));
      PtrinitHandlers(rule, Kid(body, 1));
    }
  }
  return 0;
}

// ---- rtnlocptr -----------------------------------------------------------------------------

// The local names a block declares, with the blocks around it.
struct Scope {
  std::vector<std::string> names;
  const Scope* outer = nullptr;

  bool Holds(const char* name) const {
    for (const Scope* s = this; s != nullptr; s = s->outer)
      for (const std::string& n : s->names)
        if (n == name) return true;
    return false;
  }
};

// The returned expression without its parentheses and casts.
VTP_TreeP Stripped(VTP_TreeP e) {
  for (;;) {
    if (IsFixed(e, C_1_op_parenth_expr, 1))
      e = Kid(e, 0);
    else if (IsFixed(e, C_1_op_cast, 2))
      e = Kid(e, 1);
    else
      return e;
  }
}

// The variable whose address (or whose member's address) the expression takes, or null.
VTP_TreeP AddressedVariable(VTP_TreeP e) {
  if (!IsFixed(e, C_1_op_addr, 1)) return nullptr;
  VTP_TreeP operand = Kid(e, 0);
  if (IsFixed(operand, C_1_op_dot, 2)) operand = Kid(operand, 0);
  return IsAtom(operand) && Is(operand, C_1_op_identifier) ? operand : nullptr;
}

// The name a local declarator records: a plain name, a pointer to one or an array of them.
VTP_TreeP RecordedName(VTP_TreeP declarator) {
  bool noinit = IsFixed(declarator, C_1_op_dcltr_noinit, 1);
  bool affinit = IsFixed(declarator, C_1_op_dcltr_affinit, 2);
  if (!noinit && !affinit && !IsFixed(declarator, C_1_op_dcltr_callinit, 2)) return nullptr;
  VTP_TreeP d = Kid(declarator, 0);
  if (Is(d, C_1_op_identifier)) return d;
  if (IsFixed(d, C_1_op_ptr_dcltr, 2) && Is(Kid(d, 1), C_1_op_identifier)) return Kid(d, 1);
  if ((noinit || affinit) && IsFixed(d, C_1_op_array_dcltr, 2) && Is(Kid(d, 0), C_1_op_identifier))
    return Kid(d, 0);
  return nullptr;
}

bool IsStaticDecl(VTP_TreeP decl) {
  VTP_TreeP first = Kid(Kid(decl, 0), 0);
  return Is(first, C_1_op_storage_class) && SameName(first, "static");
}

void RtnlocptrSearch(RuleRecord* rule, VTP_TreeP node, Scope& current);

// The kids of a nested block, in one scope of their own.
void RtnlocptrNested(RuleRecord* rule, VTP_TreeP node, const Scope& current,
                     std::initializer_list<int> kids) {
  Scope inner{{}, &current};
  for (int k : kids) RtnlocptrSearch(rule, Kid(node, k), inner);
}

void RtnlocptrSearch(RuleRecord* rule, VTP_TreeP node, Scope& current) {
  if (node == nullptr || IsAtom(node)) return;
  if (IsFixed(node, C_1_op_return, 1)) {
    VTP_TreeP e = Stripped(Kid(node, 0));
    VTP_TreeP x = AddressedVariable(e);
    if (x != nullptr && current.Holds(NameOf(x))) Report(rule, e);
    return;
  }
  if (IsFixed(node, C_1_op_decl, 2)) {
    if (IsStaticDecl(node)) return;
    if (Is(Kid(node, 1), C_1_op_initdecls)) {
      VTP_TreeP list = Kid(node, 1);
      for (int i = 0, n = Length(list); i < n; ++i)
        if (VTP_TreeP name = RecordedName(Kid(list, i))) current.names.emplace_back(NameOf(name));
      return;
    }
  }
  if (IsFixed(node, C_1_op_compound, 1)) return RtnlocptrNested(rule, node, current, {0});
  // The condition and the step declare nothing a return could see.
  if (IsFixed(node, C_1_op_for, 4)) return RtnlocptrNested(rule, node, current, {0, 3});
  if (IsFixed(node, C_1_op_while, 2)) return RtnlocptrSearch(rule, Kid(node, 1), current);
  if (IsFixed(node, C_1_op_do, 2)) return RtnlocptrSearch(rule, Kid(node, 0), current);
  for (int i = 0, n = Length(node); i < n; ++i) RtnlocptrSearch(rule, Kid(node, i), current);
}

bool RtnlocptrVisit(RuleRecord* rule, VTP_TreeP node) {
  if (!IsFixed(node, C_1_op_fndef, 4)) return true;
  Scope body;
  RtnlocptrSearch(rule, Kid(node, 3), body);
  return false;
}

// ---- pmfrtn -------------------------------------------------------------------------------

enum class Result { kOther, kPointer, kReference };

// A result declared const (the specifiers are exactly "const T") hands out nothing writable.
bool ConstResult(VTP_TreeP fndef) {
  VTP_TreeP specifiers = Kid(fndef, 0);
  if (!IsFixed(specifiers, C_1_op_declaration_specifiers, 2)) return false;
  VTP_TreeP first = Kid(specifiers, 0);
  return IsAtom(first) && Is(first, C_1_op_type_qualifier) && SameName(first, "const");
}

Result ResultOf(VTP_TreeP fndef) {
  VTP_TreeP declarator = Kid(fndef, 1);
  if (Is(declarator, C_1_op_ptr_dcltr)) return Result::kPointer;
  if (Is(declarator, C_1_op_ref_dcltr)) return Result::kReference;
  return Result::kOther;
}

// The class X of a definition written X::f, or "". The first such scope is the function's own:
// qualified parameter types come after it.
const char* ScopeClass(VTP_TreeP declarator) {
  const char* name = "";
  Descend(declarator, [&](VTP_TreeP node) {
    if (*name != '\0') return false;
    if (IsFixed(node, C_1_op_scope, 1) && IsAtom(Kid(node, 0)) &&
        Is(Kid(node, 0), C_1_op_identifier)) {
      name = NameOf(Kid(node, 0));
      return false;
    }
    return true;
  });
  return name;
}

// The data member a returned expression hands out, or null: m or m.x for a reference result,
// &m or &m.x for either kind.
VTP_TreeP HandedOutMember(VTP_TreeP e, Result kind) {
  bool address = IsFixed(e, C_1_op_addr, 1);
  if (address)
    e = Kid(e, 0);
  else if (kind != Result::kReference)
    return nullptr;
  if (IsFixed(e, C_1_op_dot, 2)) e = Kid(e, 0);
  return IsAtom(e) && Is(e, C_1_op_identifier) ? e : nullptr;
}

void PmfrtnBody(RuleRecord* rule, VTP_TreeP body, const char* cls, Result kind) {
  auto* members = auditC_classdata == nullptr || *cls == '\0'
                      ? nullptr
                      : static_cast<TListS*>(Hash_GetDefault(cls, auditC_classdata, nullptr));
  if (members == nullptr) return;
  Descend(body, [&](VTP_TreeP node) {
    if (!IsFixed(node, C_1_op_return, 1)) return !IsAtom(node);
    VTP_TreeP e = Stripped(Kid(node, 0));
    VTP_TreeP m = HandedOutMember(e, kind);
    if (m != nullptr && InTexts(*members, NameOf(m))) Report(rule, e);
    return false;
  });
}

// A function definition: examined when its result is a writable pointer or reference. cls is
// the enclosing class, or null to take it from the definition's X::f. True when handled (the
// walk does not enter it).
bool PmfrtnFunction(RuleRecord* rule, VTP_TreeP node, const char* cls) {
  if (!IsFixed(node, C_1_op_fndef, 4)) return false;
  if (ConstResult(node)) return true;
  Result kind = ResultOf(node);
  if (kind == Result::kOther) return false;
  PmfrtnBody(rule, Kid(node, 3), cls != nullptr ? cls : ScopeClass(Kid(node, 1)), kind);
  return true;
}

// The class specifier's name when it is a class (not a structure or union) named by one
// identifier, else null.
const char* ClassName(VTP_TreeP node) {
  if (!IsFixed(node, C_1_op_class, 2)) return nullptr;
  VTP_TreeP head = Kid(node, 0);
  if (!IsFixed(head, C_1_op_class_head, 3) || !Is(Kid(head, 0), C_1_op_class_kw) ||
      !IsAtom(Kid(head, 1)) || !Is(Kid(head, 1), C_1_op_identifier))
    return nullptr;
  return NameOf(Kid(head, 1));
}

bool PmfrtnVisit(RuleRecord* rule, VTP_TreeP node) {
  if (IsAtom(node)) return false;
  if (const char* cls = ClassName(node)) {
    // Nested classes are examined under the outer class's name.
    Descend(Kid(node, 1), [&](VTP_TreeP member) {
      return !IsAtom(member) && !PmfrtnFunction(rule, member, cls);
    });
    return false;
  }
  return !PmfrtnFunction(rule, node, nullptr);
}

}  // namespace
}  // namespace qa_c

using namespace qa_c;

void AuditCStandard_Declare_pmfrtn() {
  DeclareConcurrentVisitRule("pmfrtn", PmfrtnVisit, RuleParamNone)->triggers =
      AtOperators<&C_1_op_class, &C_1_op_fndef>;
}

void AuditCStandard_Declare_ptrinit() {
  DeclareConcurrentMappedRule("ptrinit", MapModuleFunctions, PtrinitFunction, RuleParamNone);
}
void AuditCStandard_Declare_rtnlocptr() {
  RuleRecord* rule = DeclareConcurrentVisitRule("rtnlocptr", RtnlocptrVisit, RuleParamNone);
  rule->weight = 5;  // searches each function whole
  rule->triggers = AtOperators<&C_1_op_fndef>;
}
