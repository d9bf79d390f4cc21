// Queries on trees of the C formalism.
#include <syn_c/c_query.h>

#include <cstring>
#include <initializer_list>

#include <syn_c/c_formalism.h>
#include <vmcore/mem.h>
#include <vmcore/membuf.h>

#include "c_op_facts.h"
#include "c_operator_name.h"
#include "c_tree.h"

using namespace syn_c;

// These tables hold addresses of the operator variables, not their values, so an entry follows its
// variable when that is assigned later; MarkSet reads through both levels when the facts are
// built. Each array has one slot more than its operators, for the null that ends a scan.
// C_StatementOps[44], for instance, takes the 15 declaration operators, 28 further ones and the
// null. An operator added in C_InitQueryTables needs its array enlarged too, because Fill checks
// no bounds.
VTP_OperatorP* C_DeclaratorNameOps[9];
VTP_OperatorP* C_NamedSpecifierOps[13];
VTP_OperatorP* C_AggregateOps[4];
VTP_OperatorP* C_TemplateTargetOps[6];
VTP_OperatorP* C_DeclarationOps[16];
VTP_OperatorP* C_StatementOps[44];

namespace {

// Both atoms are null until C_InitQueryTables makes them, and NameAtomEquals answers false for a
// null name, so tests made before that simply fail.
VTP_AtomP nameTypedef = nullptr;
VTP_AtomP nameConst = nullptr;

// One scratch buffer serves C_CString and C_StrCat3, and through the latter C_StrCat2 and every
// joined name. Each use starts by dropping the text of the one before.
MemBufS shared = {};

// The set must have room for the operators plus the closing null.
void Fill(VTP_OperatorP** set, std::initializer_list<VTP_OperatorP*> ops) {
  int i = 0;
  for (VTP_OperatorP* op : ops) set[i++] = op;
  set[i] = nullptr;
}

// Only the length is reset; the storage is kept and reused. A pointer got earlier from Terminated
// therefore sees its text overwritten.
void ResetShared() {
  if (shared.data == nullptr) MemBuf_Init(&shared, 0);
  shared.length = 0;
}

// Room for one more byte is asked for before data is read, since growing a buffer may move it. The
// result points into the shared buffer and holds until the next use of that buffer.
const char* Terminated() {
  if (shared.data == nullptr) MemBuf_Init(&shared, 0);
  MemBuf_SetSize(&shared, shared.length + 1);
  shared.data[shared.length] = 0;
  return shared.data;
}

// C_DeclNameType uses this as its last test, to decide whether the node it has reached is a name
// to hand to C_DeclQualifiedName.
bool IsQualifiedIdPhylum(VTP_TreeP t) {
  return Is(t, C_1_op_qualified_id) || Is(t, C_1_op_destructor) || Is(t, C_1_op_operator) ||
         Is(t, C_1_op_template_name) || Is(t, C_1_op_identifier) || Is(t, C_1_op_meta) ||
         Is(t, C_1_op_edited_text);
}

// The phylum handle is tested as well as the tree, so the answer is false while the formalism's
// handles are not set.
bool IsOper(VTP_TreeP t) {
  return t != nullptr && C_1_ph_OPER != nullptr && VTP_PhylumHasOperator(C_1_ph_OPER, t->op);
}

// One "const" qualifier and nothing else.
bool IsOnlyConst(VTP_TreeP q) {
  // The length test rejects combinations: "const" passes, "const volatile" does not.
  if (!Is(q, C_1_op_type_qualifiers) || VTP_TreeLength(q) != 1) return false;
  return NameAtomEquals(VTP_TreeDown(q, 0), C_1_op_type_qualifier, nameConst);
}

// The specifier list of a declaration-like node, or null.
VTP_TreeP SpecifierList(VTP_TreeP t) {
  // In these node kinds the specifiers are child 0. Anything else found in that place gives null,
  // so callers may scan the result as a list without testing it again.
  if (Is(t, C_1_op_extdecl) || Is(t, C_1_op_decl) || Is(t, C_1_op_struct_decl) ||
      Is(t, C_1_op_member_decl) || Is(t, C_1_op_fndef) || Is(t, C_1_op_subfndef) ||
      Is(t, C_1_op_parm_decl)) {
    VTP_TreeP s = Kid(t, 0);
    return Is(s, C_1_op_declaration_specifiers) ? s : nullptr;
  }
  return nullptr;
}

// Declaration whose declarator list holds exactly one element: that element.
VTP_TreeP SingleDeclarator(VTP_TreeP t) {
  // Ordinary declarations keep their declarators in an initdecls list, struct_decl in a members
  // list, hence the two branches. "int a;" gives the declarator of a, while "int a, b;" gives null
  // because no single one stands for the declaration.
  if (Is(t, C_1_op_extdecl) || Is(t, C_1_op_decl) || Is(t, C_1_op_member_decl)) {
    VTP_TreeP d = Kid(t, 1);
    if (Is(d, C_1_op_initdecls) && VTP_TreeLength(d) == 1) return VTP_TreeDown(d, 0);
    return nullptr;
  }
  if (Is(t, C_1_op_struct_decl)) {
    VTP_TreeP m = Kid(t, 1);
    if (Is(m, C_1_op_members) && VTP_TreeLength(m) == 1) return VTP_TreeDown(m, 0);
  }
  return nullptr;
}

// From a definition to its declarator, a function declarator to the declared one, a
// declaration to its single declarator. False when t is none of these.
bool DeclaratorStep(VTP_TreeP* t) {
  // True means that a step was taken, not that something was found: *t may now be null, which ends
  // the callers' loops. On false *t is unchanged, so the caller can still test the same node as an
  // atom.
  if (Is(*t, C_1_op_fndef)) {
    *t = Kid(*t, 1);
  } else if (Is(*t, C_1_op_func_dcltr)) {
    *t = Kid(*t, 0);
  } else if (Is(*t, C_1_op_extdecl) || Is(*t, C_1_op_decl) || Is(*t, C_1_op_member_decl) ||
             Is(*t, C_1_op_struct_decl)) {
    *t = SingleDeclarator(*t);
  } else {
    return false;
  }
  return true;
}

// extdecl/decl/member_decl(s, none) or type_id(s, ...) with s not an atom: s, else null.
VTP_TreeP BareSpecifiers(VTP_TreeP t, bool withDecl) {
  // This is the case of a declaration that declares no variable, such as "struct S { int a; };",
  // where the name has to come from the specifiers. C_TreeId and C_TreeName pass withDecl as true;
  // C_DeclNameType passes false and so does not look into a decl.
  if (Is(t, C_1_op_extdecl) || (withDecl && Is(t, C_1_op_decl)) || Is(t, C_1_op_member_decl)) {
    VTP_TreeP s = Kid(t, 0);
    if (s != nullptr && !IsAtom(s) && Is(Kid(t, 1), C_1_op_none)) return s;
    return nullptr;
  }
  if (Is(t, C_1_op_type_id)) {
    VTP_TreeP s = Kid(t, 0);
    if (s != nullptr && !IsAtom(s)) return s;
  }
  return nullptr;
}

// Declarator wrappers and the child holding their inner declarator; -1 for other nodes.
int InnerRank(VTP_TreeP t) { return Facts(t).innerRank; }

// Qualified names of a scope list's elements joined with "::"; global: each preceded by "::".
char* JoinScope(VTP_TreeP scope, bool global, char* (*nameOf)(VTP_TreeP)) {
  // Starting from an empty text instead of null is what puts "::" before the first element: for A
  // and B the result is "::A::B" when global and "A::B" otherwise. An empty list gives an empty
  // text or null respectively. The caller owns the result.
  char* text = global ? C_CopyText("") : nullptr;
  int n = VTP_TreeLength(scope);
  for (int i = 0; i < n; ++i) {
    char* part = nameOf(VTP_TreeDown(scope, i));
    if (text == nullptr) {
      text = part;
      continue;
    }
    // C_StrCat3 returns a new copy, so both inputs can be freed once it is back.
    char* joined = C_StrCat3(text, "::", part);
    C_FreeText(text);
    C_FreeText(part);
    text = joined;
  }
  return text;
}

// QualifiedNameOf and JoinScope call each other through a one-argument function pointer. These two
// wrappers fix the flag, so that scope elements are named by the same rule as the whole.
char* QualifiedNameOf(VTP_TreeP t, bool declaration);
char* DeclQualified(VTP_TreeP t) { return QualifiedNameOf(t, true); }
char* PlainQualified(VTP_TreeP t) { return QualifiedNameOf(t, false); }

// Returns a text the caller frees with C_FreeText, or null for a node it has no name for. A
// template name contributes just its identifier, so its arguments are left out. The flag matters
// for operators alone: in a declaration a conversion operator becomes plain "operator", whereas
// otherwise C_TreeName supplies the name.
char* QualifiedNameOf(VTP_TreeP t, bool declaration) {
  auto nameOf = declaration ? DeclQualified : PlainQualified;
  if (Is(t, C_1_op_identifier)) return C_CopyText(NameText(t));
  if (Is(t, C_1_op_qualified_id)) {
    VTP_TreeP scope = Kid(t, 0);
    bool global = Is(scope, C_1_op_global_scope);
    if (!global && !Is(scope, C_1_op_scope)) return nullptr;
    // C_StrCat3 skips null parts, and that makes the forms come out right: scope A, B with x gives
    // "A::B::x", while an empty global scope yields an empty text and so "::x".
    char* text = JoinScope(scope, global, nameOf);
    char* last = nameOf(Kid(t, 1));
    char* result = C_StrCat3(text, "::", last);
    C_FreeText(text);
    C_FreeText(last);
    return result;
  }
  if (Is(t, C_1_op_template_name) || Is(t, C_1_op_destructor)) {
    VTP_TreeP id = Kid(t, 0);
    return Is(id, C_1_op_identifier) ? C_CopyText(NameText(id)) : nullptr;
  }
  if (Is(t, C_1_op_operator)) {
    if (declaration) {
      VTP_TreeP x = Kid(t, 0);
      if (Is(x, C_1_op_type_id)) return C_CopyText("operator");
      return C_CopyText(C_TreeOperatorName(x));
    }
    const char* name = C_TreeName(t);
    return name != nullptr ? C_CopyText(name) : nullptr;
  }
  return nullptr;
}

// Texts made by C_ClassFullName: nobody frees them, so they are kept for the run.
TListS classNames = {};

}  // namespace

void C_InitQueryTables() {
  Fill(C_DeclaratorNameOps,
       {&C_1_op_qualified_id, &C_1_op_destructor, &C_1_op_operator, &C_1_op_template_name,
        &C_1_op_identifier, &C_1_op_meta, &C_1_op_edited_text, &C_1_op_absdcltr});
  Fill(C_NamedSpecifierOps,
       {&C_1_op_struct, &C_1_op_union, &C_1_op_enum, &C_1_op_class, &C_1_op_qualified_id,
        &C_1_op_destructor, &C_1_op_operator, &C_1_op_template_name, &C_1_op_identifier,
        &C_1_op_meta, &C_1_op_edited_text, &C_1_op_typespec});
  Fill(C_AggregateOps, {&C_1_op_struct, &C_1_op_union, &C_1_op_class});
  Fill(C_TemplateTargetOps, {&C_1_op_fndef, &C_1_op_extdecl, &C_1_op_template_def,
                             &C_1_op_explicit_instanciation, &C_1_op_explicit_specialization});
  // The statement set begins with the declaration set, in the same order.
  std::initializer_list<VTP_OperatorP*> declarations = {&C_1_op_fndef,
                                                        &C_1_op_subfndef,
                                                        &C_1_op_extdecl,
                                                        &C_1_op_decl,
                                                        &C_1_op_struct_decl,
                                                        &C_1_op_member_decl,
                                                        &C_1_op_template_def,
                                                        &C_1_op_explicit_instanciation,
                                                        &C_1_op_explicit_specialization,
                                                        &C_1_op_namespace_def,
                                                        &C_1_op_using_declaration,
                                                        &C_1_op_using_directive,
                                                        &C_1_op_extern_def,
                                                        &C_1_op_pp_define,
                                                        &C_1_op_pp_include};
  Fill(C_DeclarationOps, declarations);
  std::initializer_list<VTP_OperatorP*> statements = {&C_1_op_expr_stmt, &C_1_op_if,
                                                      &C_1_op_while,     &C_1_op_do,
                                                      &C_1_op_for,       &C_1_op_loop,
                                                      &C_1_op_switch,    &C_1_op_break,
                                                      &C_1_op_continue,  &C_1_op_return,
                                                      &C_1_op_goto,      &C_1_op_empty_stmt,
                                                      &C_1_op_case,      &C_1_op_default,
                                                      &C_1_op_label,     &C_1_op_macro_call,
                                                      &C_1_op_asm,       &C_1_op_compound,
                                                      &C_1_op_block,     &C_1_op_pp_none,
                                                      &C_1_op_pp_undef,  &C_1_op_pp_conditional,
                                                      &C_1_op_pp_line,   &C_1_op_pp_error,
                                                      &C_1_op_pp_pragma, &C_1_op_sql_stmt,
                                                      &C_1_op_meta,      &C_1_op_edited_text};
  // The index runs on across both loops, so the statements follow the declarations directly, and
  // the null is written once at the end.
  int i = 0;
  for (VTP_OperatorP* op : declarations) C_StatementOps[i++] = op;
  for (VTP_OperatorP* op : statements) C_StatementOps[i++] = op;
  C_StatementOps[i] = nullptr;

  // The function may be called again: the atoms of the earlier call are released before new ones
  // are made.
  if (nameTypedef != nullptr) vtp_at_name->free(nameTypedef);
  if (nameConst != nullptr) vtp_at_name->free(nameConst);
  nameTypedef = vtp_at_name->fromText("typedef");
  nameConst = vtp_at_name->fromText("const");
  // The operator handles may differ from those the facts were built with, so the table is marked
  // stale here and the next OpFactsSlow builds it again.
  OpFactsReset();
}

namespace syn_c {

// The table is indexed by an operator's index in its formalism. It is filled on demand by
// OpFactsSlow and counts as unbuilt while its formalism is null.
OpFactsTable opFactsTable;

namespace {

// The facts of an operator of the table's formalism, else null.
OpFacts* FactsOf(VTP_OperatorP op) {
  // Null operators, operators of another formalism and indexes beyond the table all give null.
  // Mark, MarkSet, Step and inner skip these, so a handle that is not set does no harm to the
  // build.
  OpFactsTable& table = opFactsTable;
  if (op == nullptr || op->formalism != table.formalism || op->index >= table.facts.size())
    return nullptr;
  return &table.facts[op->index];
}

// Flags are added with "or", so one operator can collect flags from several calls and the order of
// those calls does not matter.
void Mark(std::initializer_list<VTP_OperatorP> ops, std::uint16_t flag) {
  for (VTP_OperatorP op : ops)
    if (OpFacts* f = FactsOf(op)) f->flags |= flag;
}

void MarkSet(VTP_OperatorP* const* set, std::uint16_t flag) {
  for (; *set != nullptr; ++set)
    if (OpFacts* f = FactsOf(**set)) f->flags |= flag;
}

// An operator's step is the one of the first test that matched it.
void Step(NameStep OpFacts::*which, std::initializer_list<VTP_OperatorP> ops, NameStep step) {
  // Only an entry still at kStop is changed, so with Step, unlike Mark, the order of calls counts:
  // a later list cannot override an earlier one.
  for (VTP_OperatorP op : ops)
    if (OpFacts* f = FactsOf(op); f != nullptr && f->*which == NameStep::kStop) f->*which = step;
}

void MakeFacts(VTP_FormalismP formalism) {
  OpFactsTable& table = opFactsTable;
  // The formalism and the table's size must be set before the first Mark, since FactsOf checks
  // both and would otherwise return null for every operator. The assign also clears what an
  // earlier build left.
  table.formalism = formalism;
  table.program = C_1_op_program;
  table.facts.assign(static_cast<std::size_t>(formalism->operators.count), OpFacts{});
  MarkSet(C_AggregateOps, kAggregateOp);
  MarkSet(C_TemplateTargetOps, kTemplateTargetOp);
  MarkSet(C_DeclarationOps, kDeclarationOp);
  MarkSet(C_StatementOps, kStatementOp);
  MarkSet(C_DeclaratorNameOps, kDeclaratorNameOp);
  MarkSet(C_NamedSpecifierOps, kNamedSpecifierOp);
  Mark({C_1_op_stmts, C_1_op_compound, C_1_op_block, C_1_op_if, C_1_op_for, C_1_op_do, C_1_op_while,
        C_1_op_switch, C_1_op_try_block, C_1_op_ctor_initializer},
       kStatementPartsOp | kDeclarationsWalkOp | kClassesWalkOp);
  // Every operator a walk tests a node for; a node of any other operator ends that walk's
  // descent at once.
  Mark({C_1_op_program, C_1_op_extdefs, C_1_op_class_decls, C_1_op_namespace_def, C_1_op_extern_def,
        C_1_op_pp_conditional, C_1_op_template_def, C_1_op_explicit_instanciation,
        C_1_op_explicit_specialization, C_1_op_extdecl, C_1_op_struct_decl, C_1_op_member_decl,
        C_1_op_decl, C_1_op_class_decls_section, C_1_op_fndef, C_1_op_subfndef},
       kDeclarationsWalkOp | kClassesWalkOp | kFunctionsWalkOp);
  Mark({C_1_op_extdecl, C_1_op_struct_decl, C_1_op_member_decl, C_1_op_decl,
        C_1_op_class_decls_section, C_1_op_fndef, C_1_op_subfndef},
       kDeclarationPartsOp);
  Mark({C_1_op_struct_decls, C_1_op_declaration_specifiers}, kDeclarationsWalkOp);
  MarkSet(C_AggregateOps, kDeclarationsWalkOp);
  MarkSet(C_DeclarationOps, kDeclarationsWalkOp);
  Mark({C_1_op_class, C_1_op_compound, C_1_op_block}, kFunctionsWalkOp);

  // C_TreeName's and C_TreeId's steps, as their tests decide them (no operator is in two of
  // the lists). A definition and a function declarator have no bare specifiers: their
  // declarator step is a child.
  for (NameStep OpFacts::*which : {&OpFacts::nameStep, &OpFacts::idStep}) {
    Step(which, {C_1_op_fndef}, NameStep::kKid1);
    Step(which, {C_1_op_func_dcltr}, NameStep::kKid0);
    Step(which,
         {C_1_op_extdecl, C_1_op_decl, C_1_op_member_decl, C_1_op_type_id, C_1_op_struct_decl},
         NameStep::kDeclaration);
    Step(which, {C_1_op_extern_def, C_1_op_ptr_dcltr, C_1_op_ref_dcltr}, NameStep::kKid1);
    Step(which,
         {C_1_op_parenth_dcltr,
          C_1_op_dcltr_noinit,
          C_1_op_parenth_type,
          C_1_op_label,
          C_1_op_using_declaration,
          C_1_op_using_directive,
          C_1_op_template_id,
          C_1_op_explicit_instanciation,
          C_1_op_explicit_specialization,
          C_1_op_dcltr_affinit,
          C_1_op_dcltr_callinit,
          C_1_op_array_dcltr,
          C_1_op_bit_field,
          C_1_op_struct,
          C_1_op_union,
          C_1_op_enum,
          C_1_op_class,
          C_1_op_enumerator,
          C_1_op_namespace_def,
          C_1_op_pp_include,
          C_1_op_pp_define},
         NameStep::kKid0);
    Step(which, {C_1_op_memptr_dcltr, C_1_op_template_def}, NameStep::kKid2);
    Step(which, {C_1_op_class_head, C_1_op_subfndef, C_1_op_parm_decl}, NameStep::kKid1);
  }
  // A name goes on through qualified names, destructors, operators and template names; C_TreeId
  // answers them.
  Step(&OpFacts::nameStep, {C_1_op_qualified_id}, NameStep::kKid1);
  Step(&OpFacts::nameStep, {C_1_op_destructor, C_1_op_operator, C_1_op_template_name},
       NameStep::kKid0);
  // The identifier is listed here but gets no name step: C_TreeName has to stop on it and read the
  // text of its atom, whereas C_TreeId returns the node itself.
  Step(&OpFacts::idStep,
       {C_1_op_qualified_id, C_1_op_identifier, C_1_op_destructor, C_1_op_operator,
        C_1_op_template_name},
       NameStep::kAnswer);

  auto inner = [](std::initializer_list<VTP_OperatorP> ops, std::int8_t rank) {
    for (VTP_OperatorP op : ops)
      if (OpFacts* f = FactsOf(op)) f->innerRank = rank;
  };
  // These ranks must agree with the position of the inner declarator in each node: 0 where it
  // comes first, 1 after the qualifiers of a pointer or reference, 2 in a member pointer.
  inner({C_1_op_func_dcltr, C_1_op_parenth_dcltr, C_1_op_array_dcltr, C_1_op_dcltr_noinit,
         C_1_op_dcltr_affinit, C_1_op_dcltr_callinit},
        0);
  inner({C_1_op_ptr_dcltr, C_1_op_ref_dcltr}, 1);
  inner({C_1_op_memptr_dcltr}, 2);
}

}  // namespace

// Clearing the formalism is enough, because MakeFacts reassigns all the entries. The old ones stay
// in memory until then.
void OpFactsReset() { opFactsTable.formalism = nullptr; }

// Needs a non-null t. Each call with a node of the current formalism builds the whole table anew.
// The reference returned points into the table, so it should not be kept across a later build,
// which may move the entries.
const OpFacts& OpFactsSlow(VTP_TreeP t) {
  static constexpr OpFacts none{};
  // Only the current C formalism has facts: its handles are what every test compares with.
  if (C_1_op_program == nullptr || t->op->formalism != C_1_op_program->formalism) return none;
  MakeFacts(t->op->formalism);
  return t->op->index < opFactsTable.facts.size() ? opFactsTable.facts[t->op->index] : none;
}

}  // namespace syn_c

namespace syn_c {

VTP_AtomP NameTypedef() { return nameTypedef; }
VTP_AtomP NameConst() { return nameConst; }

bool NameAtomEquals(VTP_TreeP t, VTP_OperatorP op, VTP_AtomP name) {
  // The atom type is checked before the value is compared, because equal belongs to vtp_at_name
  // and can only be given values of that type.
  if (!Is(t, op) || name == nullptr || VTP_TreeAtomType(t) != vtp_at_name) return false;
  return vtp_at_name->equal(VTP_TreeAtomValue(t), name) != 0;
}

}  // namespace syn_c

// Parentheses around a name are looked through, but no other wrapper is: "(f)" counts as a name,
// "(*f)" does not. C_IsFunction and C_FunctionParameters rely on this to tell a function from a
// pointer to one.
int C_IsDeclaratorName(VTP_TreeP t) {
  if (t == nullptr) return 0;
  if (Has(t, kDeclaratorNameOp)) return 1;
  while (Is(t, C_1_op_parenth_dcltr)) {
    VTP_TreeP child = Kid(t, 0);
    if (Has(child, kDeclaratorNameOp)) return 1;
    t = child;
  }
  // In "operator new[]" the brackets are held as an array declarator around the operator, yet the
  // whole is a name. Without this case such a function would not be recognised by C_IsFunction.
  if (Is(t, C_1_op_array_dcltr)) {
    VTP_TreeP x = Kid(t, 0);
    if (Is(x, C_1_op_operator)) {
      VTP_TreeP o = Kid(x, 0);
      if (Is(o, C_1_op_op_new) || Is(o, C_1_op_op_delete)) return 1;
    }
  }
  return 0;
}

// The innermost function declarator, the one directly on the name, decides. For "int *f(int)" the
// walk passes the pointer and finds f under the function declarator: 1. For "int (*f)(int)" the
// function declarator holds a parenthesised pointer, the walk goes on down to f and the answer is
// 0.
int C_IsFunction(VTP_TreeP d) {
  while (d != nullptr) {
    if (Is(d, C_1_op_func_dcltr)) {
      VTP_TreeP x = Kid(d, 0);
      if (C_IsDeclaratorName(x)) return 1;
      d = x;
      continue;
    }
    int rank = InnerRank(d);
    if (rank < 0) return 0;
    d = Kid(d, rank);
  }
  return 0;
}

// Returns 1 for a pointer, 2 for a reference, 3 for a member pointer and 0 otherwise, judged by
// the wrapper directly on the name. "int (*a)[3]" gives 1, since the pointer holds a; "int *a[3]"
// gives 0, since the array does. An absdcltr counts as a name, so unnamed declarators are covered
// as well.
int C_IsPointer(VTP_TreeP d) {
  while (d != nullptr) {
    if (Is(d, C_1_op_ptr_dcltr) && Has(Kid(d, 1), kDeclaratorNameOp)) return 1;
    if (Is(d, C_1_op_ref_dcltr) && Has(Kid(d, 1), kDeclaratorNameOp)) return 2;
    if (Is(d, C_1_op_memptr_dcltr) && Has(Kid(d, 2), kDeclaratorNameOp)) return 3;
    int rank = InnerRank(d);
    if (rank < 0) return 0;
    d = Kid(d, rank);
  }
  return 0;
}

// Works like C_IsPointer, with the opposite answers for its examples: "int *a[3]" gives 1 and "int
// (*a)[3]" gives 0. For "a[2][3]" the inner of the two array nodes holds the name and gives the 1.
int C_IsArray(VTP_TreeP d) {
  while (d != nullptr) {
    if (Is(d, C_1_op_array_dcltr) && Has(Kid(d, 0), kDeclaratorNameOp)) return 1;
    int rank = InnerRank(d);
    if (rank < 0) return 0;
    d = Kid(d, rank);
  }
  return 0;
}

// Asks whether the declared thing itself is const, not what it points to. The first written star
// is the outermost node, so "int ** const p" passes an unqualified pointer and then finds the
// const one: 1.
int C_IsCstPointer(VTP_TreeP d) {
  while (d != nullptr) {
    if (Is(d, C_1_op_dcltr_affinit) || Is(d, C_1_op_dcltr_noinit)) {
      d = Kid(d, 0);
      continue;
    }
    if (Is(d, C_1_op_ptr_dcltr) || Is(d, C_1_op_ref_dcltr)) {
      VTP_TreeP q = Kid(d, 0);
      VTP_TreeP x = Kid(d, 1);
      if (Is(q, C_1_op_none)) {
        d = x;
        continue;
      }
      // A const here counts only if no further plain pointer sits on the name. In "int * const *
      // p" the const belongs to the outer node, C_IsPointer of the rest is 1, and the answer is 0
      // because p itself can change.
      if (IsOnlyConst(q) && C_IsPointer(x) != 1) return 1;
    }
    return 0;
  }
  return 0;
}

// Pointers and references are passed whatever their qualifiers, unlike in C_IsCstPointer, since
// only the const of the member pointer itself matters. The qualifiers are its child 1 and the
// declarator its child 2.
int C_IsCstPtrToMember(VTP_TreeP d) {
  while (d != nullptr) {
    if (Is(d, C_1_op_dcltr_noinit)) {
      d = Kid(d, 0);
      continue;
    }
    if (Is(d, C_1_op_ref_dcltr) || Is(d, C_1_op_ptr_dcltr)) {
      d = Kid(d, 1);
      continue;
    }
    if (Is(d, C_1_op_memptr_dcltr) && IsOnlyConst(Kid(d, 1)) && C_IsPointer(Kid(d, 2)) != 1)
      return 1;
    return 0;
  }
  return 0;
}

// For "int (*f(int a))(char)" the outer function declarator does not hold the name, so the walk
// goes on inwards and returns the list with a, not the one with char.
VTP_TreeP C_FunctionParameters(VTP_TreeP t) {
  while (t != nullptr) {
    if (Is(t, C_1_op_fndef)) {
      // An old-style definition declares its parameters in a list of its own, which is preferred
      // to the bare names in the declarator.
      VTP_TreeP kr = Kid(t, 2);
      if (Is(kr, C_1_op_var_kr_arglist) || Is(kr, C_1_op_kr_arglist)) return kr;
      t = Kid(t, 1);
      continue;
    }
    if (Is(t, C_1_op_subfndef)) {
      t = Kid(t, 1);
      continue;
    }
    if (Is(t, C_1_op_func_dcltr)) {
      VTP_TreeP x = Kid(t, 0);
      if (C_IsDeclaratorName(x)) return Kid(t, 1);
      t = x;
      continue;
    }
    int rank = InnerRank(t);
    if (rank < 0) break;
    t = Kid(t, rank);
  }
  // The result is not null when there are no parameters: callers get a newly made none tree
  // instead. Found lists are parts of the tree passed in, this one is not.
  VTP_TreeP none = VTP_TreeMake(C_1_op_none);
  VTP_TreeSetAtomValue(none, vtp_at_void->fromText(""));
  return none;
}

// Returns the node that names t, a part of the tree and not a copy. Inside the switch, continue
// takes another turn of the loop with the new t, while break falls to the atom test below, which
// accepts string and name atoms.
VTP_TreeP C_TreeId(VTP_TreeP t) {
  while (t != nullptr) {
    switch (Facts(t).idStep) {
      case NameStep::kDeclaration:
        if (VTP_TreeP s = BareSpecifiers(t, true)) {
          int n = VTP_TreeLength(s);
          if (n == 0) return nullptr;
          // With no declarator the last specifier decides. In "struct S { int a; };" it is the
          // struct, which is not a name itself, so the walk goes on into it and reaches S.
          VTP_TreeP last = VTP_TreeDown(s, n - 1);
          if (Is(last, C_1_op_qualified_id) || Is(last, C_1_op_destructor) ||
              Is(last, C_1_op_operator) || Is(last, C_1_op_template_name) ||
              Is(last, C_1_op_identifier) || Is(last, C_1_op_meta) ||
              Is(last, C_1_op_edited_text) || Is(last, C_1_op_typespec))
            return last;
          t = last;
          continue;
        }
        if (DeclaratorStep(&t)) continue;
        break;
      case NameStep::kKid0: t = Kid(t, 0); continue;
      case NameStep::kKid1: t = Kid(t, 1); continue;
      case NameStep::kKid2: t = Kid(t, 2); continue;
      case NameStep::kAnswer: return t;
      case NameStep::kStop: break;
    }
    if (IsAtom(t) && (VTP_TreeAtomType(t) == vtp_at_string || VTP_TreeAtomType(t) == vtp_at_name))
      return t;
    return nullptr;
  }
  return nullptr;
}

// Unlike the texts of C_QualifiedName, an atom's text is returned without copying and must not go
// to C_FreeText. The walk is that of C_TreeId, but it goes on through qualified names to the last
// part: A::x gives "x".
const char* C_TreeName(VTP_TreeP t) {
  while (t != nullptr) {
    switch (Facts(t).nameStep) {
      case NameStep::kDeclaration:
        if (VTP_TreeP s = BareSpecifiers(t, true)) {
          const char* answer = nullptr;
          int n = VTP_TreeLength(s);
          for (int i = 0; i < n; ++i) {
            VTP_TreeP child = VTP_TreeDown(s, i);
            // The last specifier of the set wins, even if its name is null. Others, such as
            // storage classes, are passed over.
            if (Has(child, kNamedSpecifierOp)) answer = C_TreeName(child);
          }
          return answer;
        }
        if (DeclaratorStep(&t)) continue;
        break;
      case NameStep::kKid0: t = Kid(t, 0); continue;
      case NameStep::kKid1: t = Kid(t, 1); continue;
      case NameStep::kKid2: t = Kid(t, 2); continue;
      case NameStep::kAnswer:
      case NameStep::kStop: break;
    }
    if (IsOper(t)) return C_TreeOperatorName(t);
    if (IsAtom(t)) {
      if (VTP_TreeAtomType(t) == vtp_at_string)
        return static_cast<const char*>(VTP_TreeAtomValue(t));
      if (VTP_TreeAtomType(t) == vtp_at_name) return NameText(t);
    }
    return nullptr;
  }
  return nullptr;
}

// Callers need not free the result: it is either the identifier's own text or a joined one kept in
// classNames. Only identifiers and names qualified by a scope list are handled; a leading global
// scope gives null.
const char* C_ClassFullName(VTP_TreeP t) {
  if (!Is(t, C_1_op_class)) return nullptr;
  VTP_TreeP head = Kid(t, 0);
  if (!Is(head, C_1_op_class_head)) return nullptr;
  VTP_TreeP name = Kid(head, 1);
  if (Is(name, C_1_op_identifier)) return NameText(name);
  if (!Is(name, C_1_op_qualified_id) || !Is(Kid(name, 0), C_1_op_scope)) return nullptr;
  VTP_TreeP scope = Kid(name, 0);
  char* joined = nullptr;
  int n = VTP_TreeLength(scope);
  for (int i = 0; i < n; ++i) {
    VTP_TreeP e = VTP_TreeDown(scope, i);
    if (!Is(e, C_1_op_identifier)) continue;
    if (joined == nullptr) {
      joined = C_CopyText(NameText(e));
      continue;
    }
    char* next = C_StrCat3(joined, "::", NameText(e));
    C_FreeText(joined);
    joined = next;
  }
  VTP_TreeP last = Kid(name, 1);
  if (Is(last, C_1_op_identifier)) {
    char* next = C_StrCat3(joined, "::", NameText(last));
    C_FreeText(joined);
    joined = next;
  }
  if (joined != nullptr) TList_Append(&classNames, joined);
  return joined;
}

// The name is returned and also stored in *name, as a copy the caller frees with C_FreeText.
// Neither *name nor *kind is written on every path, so the caller must set both beforehand.
char* C_DeclNameType(VTP_TreeP t, char** name, const char** kind) {
  while (t != nullptr) {
    if (VTP_TreeP s = BareSpecifiers(t, false)) {
      int n = VTP_TreeLength(s);
      for (int i = 0; i < n; ++i) {
        VTP_TreeP child = VTP_TreeDown(s, i);
        // The result of the nested call is dropped and null is returned below, so for a
        // declaration without declarator the answer comes through *name and *kind alone.
        if (Has(child, kNamedSpecifierOp)) C_DeclNameType(child, name, kind);
      }
      return nullptr;
    }
    VTP_OperatorP op = t->op;
    const char* after = nullptr;
    int rank = -1;
    if (op == C_1_op_fndef) {
      rank = 1;
      after = "func_def";
    } else if (op == C_1_op_func_dcltr) {
      rank = 0;
      after = "func_decl";
    } else if (op == C_1_op_class) {
      rank = 0;
      after = "class";
    } else if (op == C_1_op_pp_define) {
      rank = 0;
      after = "pp_define";
    }
    if (after != nullptr) {
      // The kind is stored after the recursion, so the outermost construct wins: in a function
      // definition the inner function declarator first sets "func_decl", then the definition
      // replaces it by "func_def". It is set even when no name was found, as for a class without
      // one.
      char* answer = C_DeclNameType(Kid(t, rank), name, kind);
      *kind = after;
      return answer;
    }
    if (op == C_1_op_extdecl || op == C_1_op_member_decl || op == C_1_op_struct_decl) {
      t = SingleDeclarator(t);
      continue;
    }
    if (op == C_1_op_extern_def || op == C_1_op_ptr_dcltr || op == C_1_op_ref_dcltr) {
      t = Kid(t, 1);
      continue;
    }
    if (op == C_1_op_parenth_dcltr || op == C_1_op_dcltr_noinit || op == C_1_op_parenth_type ||
        op == C_1_op_label || op == C_1_op_using_declaration || op == C_1_op_using_directive ||
        op == C_1_op_template_id || op == C_1_op_explicit_instanciation ||
        op == C_1_op_explicit_specialization || op == C_1_op_dcltr_affinit ||
        op == C_1_op_dcltr_callinit || op == C_1_op_array_dcltr || op == C_1_op_bit_field ||
        op == C_1_op_template_name || op == C_1_op_struct || op == C_1_op_union ||
        op == C_1_op_enum || op == C_1_op_enumerator || op == C_1_op_namespace_def) {
      t = Kid(t, 0);
      continue;
    }
    if (op == C_1_op_memptr_dcltr || op == C_1_op_template_def) {
      t = Kid(t, 2);
      continue;
    }
    if (op == C_1_op_class_head || op == C_1_op_subfndef) {
      t = Kid(t, 1);
      continue;
    }
    if (IsQualifiedIdPhylum(t)) {
      *name = C_DeclQualifiedName(t);
      return *name;
    }
    return nullptr;
  }
  return nullptr;
}

char* C_DeclQualifiedName(VTP_TreeP t) { return QualifiedNameOf(t, true); }

char* C_QualifiedName(VTP_TreeP t) { return QualifiedNameOf(t, false); }

// Gives the scope without the last name, as a text the caller frees: "A::B::x" gives "A::B",
// "::A::x" gives "::A", and an unqualified x gives "::". For "::x" the scope list is empty and the
// result is null.
char* C_QualifiedScope(VTP_TreeP t) {
  if (Is(t, C_1_op_identifier) || Is(t, C_1_op_template_name) || Is(t, C_1_op_destructor) ||
      Is(t, C_1_op_operator))
    return C_CopyText("::");
  if (Is(t, C_1_op_qualified_id)) {
    VTP_TreeP scope = Kid(t, 0);
    if (Is(scope, C_1_op_scope)) return JoinScope(scope, false, PlainQualified);
    if (Is(scope, C_1_op_global_scope)) {
      if (VTP_TreeLength(scope) == 0) return nullptr;
      return JoinScope(scope, true, PlainQualified);
    }
  }
  return nullptr;
}

// Null means that h is no class head or has no base_classes node. Otherwise the caller receives a
// new list, in the order of declaration, whose texts are copies made by C_QualifiedName.
TListS* C_BaseClassNames(VTP_TreeP h) {
  if (!Is(h, C_1_op_class_head)) return nullptr;
  VTP_TreeP bases = Kid(h, 2);
  if (!Is(bases, C_1_op_base_classes)) return nullptr;
  auto* list = static_cast<TListS*>(Mem_AllocSizeSpace(sizeof(TListS), _mem_space));
  int n = VTP_TreeLength(bases);
  for (int i = 0; i < n; ++i) {
    VTP_TreeP b = VTP_TreeDown(bases, i);
    if (Is(b, C_1_op_base_class)) TList_Append(list, C_QualifiedName(Kid(b, 1)));
  }
  return list;
}

namespace {

// Scans a specifier list for an atom of op whose name text equals text.
int ScanFor(VTP_TreeP list, VTP_OperatorP op, const char* text) {
  int n = VTP_TreeLength(list);
  for (int i = 0; i < n; ++i) {
    VTP_TreeP e = VTP_TreeDown(list, i);
    if (Is(e, op) && VTP_TreeAtomType(e) == vtp_at_name && std::strcmp(NameText(e), text) == 0)
      return 1;
  }
  return 0;
}

}  // namespace

// Takes either a specifier list or a declaration that holds one; anything else gives 0.
int C_HasStorageClass(VTP_TreeP t, const char* text) {
  if (t == nullptr || text == nullptr) return 0;
  VTP_TreeP list = Is(t, C_1_op_declaration_specifiers) ? t : SpecifierList(t);
  if (list == nullptr) return 0;
  return ScanFor(list, C_1_op_storage_class, text);
}

// Only the list itself is searched, not the declarators: the const of "const int *p" is found,
// that of "int * const p" is not, and C_IsCstPointer answers for that one.
int C_HasQualifier(VTP_TreeP t, const char* text) {
  if (t == nullptr || text == nullptr) return 0;
  VTP_TreeP list = (Is(t, C_1_op_type_specifiers) || Is(t, C_1_op_declaration_specifiers) ||
                    Is(t, C_1_op_type_qualifiers))
                       ? t
                       : SpecifierList(t);
  if (list == nullptr) return 0;
  return ScanFor(list, C_1_op_type_qualifier, text);
}

int C_GetTypes(VTP_TreeP t, TListS* out) {
  // The count is reset before the null test, so the caller gets an empty list on each path that
  // returns 0. The entries are nodes of the tree, in source order, and are not copies.
  out->count = 0;
  if (t == nullptr) return 0;
  VTP_TreeP list = (Is(t, C_1_op_type_specifiers) || Is(t, C_1_op_declaration_specifiers))
                       ? t
                       : SpecifierList(t);
  if (list == nullptr) return 0;
  int n = VTP_TreeLength(list);
  int added = 0;
  for (int i = 0; i < n; ++i) {
    VTP_TreeP e = VTP_TreeDown(list, i);
    if (Is(e, C_1_op_typespec) || Is(e, C_1_op_struct) || Is(e, C_1_op_union) ||
        Is(e, C_1_op_enum) || Is(e, C_1_op_class) || Is(e, C_1_op_qualified_id) ||
        Is(e, C_1_op_identifier) || Is(e, C_1_op_typename_id) || Is(e, C_1_op_typeof)) {
      TList_Append(out, e);
      ++added;
    }
  }
  return added;
}

// Produces the body of a C string literal without the outer quotes: a, quote, newline becomes
// a\"\n. Null is treated as an empty text. The result lies in the shared buffer, so copy it with
// C_CopyText before the next call here or to a C_StrCat function.
const char* C_CString(const char* text) {
  ResetShared();
  for (const char* p = text != nullptr ? text : ""; *p; ++p) {
    char escape = 0;
    switch (*p) {
      // The numbers 7 to 13 are the ASCII control characters that C has letter escapes for. Other
      // control characters are copied unchanged.
      case 7: escape = 'a'; break;
      case 8: escape = 'b'; break;
      case 9: escape = 't'; break;
      case 10: escape = 'n'; break;
      case 11: escape = 'v'; break;
      case 12: escape = 'f'; break;
      case 13: escape = 'r'; break;
      case '"': escape = '"'; break;
      case '\'': escape = '\''; break;
      // An escaped question mark keeps two in a row from starting a trigraph.
      case '?': escape = '?'; break;
      case '\\': escape = '\\'; break;
      default: break;
    }
    if (escape != 0) {
      MemBuf_Charcat(&shared, '\\');
      MemBuf_Charcat(&shared, escape);
    } else {
      MemBuf_Charcat(&shared, static_cast<unsigned char>(*p));
    }
  }
  return Terminated();
}

char* C_StrCat2(const char* a, const char* b) { return C_StrCat3(a, b, nullptr); }

// Null parts are skipped, which C_StrCat2 uses for its missing third one. No part may be a result
// of C_CString: the buffer is emptied before the parts are read. The result is a separate copy
// owned by the caller.
char* C_StrCat3(const char* a, const char* b, const char* c) {
  ResetShared();
  for (const char* part : {a, b, c})
    if (part != nullptr) MemBuf_Strcat(&shared, part);
  return C_CopyText(Terminated());
}

// The block's size is worked out from the text, 4 bytes for "abc", so a text must reach here with
// the length it had when C_CopyText allocated it. Null is accepted.
void C_FreeText(char* text) {
  if (text != nullptr) Mem_FreeSizeSpace(text, std::strlen(text) + 1, _mem_space);
}

// Null gives null, so the name functions can pass on a missing text. The block takes strlen + 1
// bytes, the size C_FreeText later computes.
char* C_CopyText(const char* text) {
  if (text == nullptr) return nullptr;
  std::size_t n = std::strlen(text);
  auto* copy = static_cast<char*>(Mem_AllocSizeSpace(n + 1, _mem_space));
  std::memcpy(copy, text, n);
  return copy;
}
