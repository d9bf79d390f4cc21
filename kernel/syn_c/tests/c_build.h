// Hand-built trees of the C formalism for the query, walker and type-table tests.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>

#include <syn_c/c_conf.h>
#include <syn_c/c_formalism.h>
#include <syn_c/c_query.h>
#include <treekit/vtp.h>

namespace cbuild {

// Has to run before any builder is used, since they all make nodes from the operators of the C
// formalism.
inline void Init() {
  VTP_Init();
  C_1_Init();
  C_InitQueryTables();
  C_InitConf();
}

// A fixed node with its children in slot order.
inline VTP_TreeP N(VTP_OperatorP op, std::initializer_list<VTP_TreeP> children) {
  // Nothing here compares the number of children with what the operator expects. The walkers read
  // children by slot number, so a wrong order or a missing child changes the shape they see.
  VTP_TreeP t = VTP_TreeMake(op);
  int i = 0;
  for (VTP_TreeP c : children) VTP_TreeSetChild(t, c, i++);
  return t;
}

// A list node.
inline VTP_TreeP L(VTP_OperatorP op, std::initializer_list<VTP_TreeP> elements = {}) {
  VTP_TreeP t = VTP_TreeMake(op);
  // Position -1 appends, so the elements keep the order in which they were given.
  for (VTP_TreeP e : elements) VTP_TreeAdopt(t, e, -1);
  return t;
}

// An atom node whose value is made from text by the operator's atom type.
inline VTP_TreeP A(VTP_OperatorP op, const char* text = "") {
  VTP_TreeP t = VTP_TreeMake(op);
  VTP_AtomTypeP type = VTP_OperatorAtomType(op);
  // Without an atom type or a fromText function the node stays without a value and text is
  // ignored.
  if (type != nullptr && type->fromText != nullptr) VTP_TreeSetAtomValue(t, type->fromText(text));
  return t;
}

inline VTP_TreeP Id(const char* name) { return A(C_1_op_identifier, name); }
// Fills a slot that has nothing to hold, so that the children after it keep their slot numbers.
inline VTP_TreeP None() { return A(C_1_op_none); }
inline VTP_TreeP Spec(const char* name) { return A(C_1_op_typespec, name); }
inline VTP_TreeP Storage(const char* name) { return A(C_1_op_storage_class, name); }
inline VTP_TreeP Qual(const char* name) { return A(C_1_op_type_qualifier, name); }
inline VTP_TreeP Quals(std::initializer_list<const char*> names) {
  VTP_TreeP t = VTP_TreeMake(C_1_op_type_qualifiers);
  for (const char* n : names) VTP_TreeAdopt(t, Qual(n), -1);
  return t;
}
inline VTP_TreeP Specs(std::initializer_list<VTP_TreeP> elements) {
  return L(C_1_op_declaration_specifiers, elements);
}

// Declarator shapes.
inline VTP_TreeP Ptr(VTP_TreeP inner, VTP_TreeP quals = nullptr) {
  // inner stays in slot 1 whether or not qualifiers are given.
  return N(C_1_op_ptr_dcltr, {quals != nullptr ? quals : None(), inner});
}
inline VTP_TreeP Ref(VTP_TreeP inner) { return N(C_1_op_ref_dcltr, {None(), inner}); }
inline VTP_TreeP Paren(VTP_TreeP inner) { return N(C_1_op_parenth_dcltr, {inner}); }
inline VTP_TreeP Func(VTP_TreeP inner, VTP_TreeP params = nullptr) {
  // Without params the list is present but empty, so slot 1 is a parmlist by default.
  return N(C_1_op_func_dcltr,
           {inner, params != nullptr ? params : L(C_1_op_parmlist), None(), None()});
}
inline VTP_TreeP Array(VTP_TreeP inner) {
  return N(C_1_op_array_dcltr, {inner, A(C_1_op_integer, "3")});
}
inline VTP_TreeP NoInit(VTP_TreeP d) { return N(C_1_op_dcltr_noinit, {d}); }
inline VTP_TreeP AffInit(VTP_TreeP d) {
  return N(C_1_op_dcltr_affinit, {d, A(C_1_op_integer, "0")});
}

// Qualified names: scope elements given as identifiers.
inline VTP_TreeP Qualified(std::initializer_list<const char*> scope, VTP_TreeP last,
                           bool global = false) {
  // Qualified({"A", "B"}, Id("f")) stands for A::B::f; with global set it stands for ::A::B::f,
  // told apart by the scope operator alone.
  VTP_TreeP s = VTP_TreeMake(global ? C_1_op_global_scope : C_1_op_scope);
  for (const char* n : scope) VTP_TreeAdopt(s, Id(n), -1);
  return N(C_1_op_qualified_id, {s, last});
}

// A declaration of the given operator (extdecl, decl, member_decl) with declarators.
inline VTP_TreeP Decl(VTP_OperatorP op, VTP_TreeP specs,
                      std::initializer_list<VTP_TreeP> declarators) {
  // With no declarators slot 1 is a none node, not an empty list, which EachDeclarator skips.
  // Otherwise the list is an initdecls whatever op is.
  VTP_TreeP d = declarators.size() == 0 ? None() : L(C_1_op_initdecls, declarators);
  return N(op, {specs, d});
}

inline VTP_TreeP Stmts(std::initializer_list<VTP_TreeP> elements = {}) {
  return L(C_1_op_stmts, elements);
}
inline VTP_TreeP ExprStmt(const char* name) { return N(C_1_op_expr_stmt, {Id(name)}); }
inline VTP_TreeP Compound(std::initializer_list<VTP_TreeP> statements) {
  // The stmts list is there even for an empty body, as StatementParts requires it in slot 0 of a
  // compound.
  return N(C_1_op_compound, {Stmts(statements)});
}
// int name(void) { body }
inline VTP_TreeP FnDef(const char* name, VTP_TreeP body, VTP_TreeP specs = nullptr) {
  // The body lies in slot 3, where DeclarationParts and Classes look for it; the none node in slot
  // 2 keeps it there.
  return N(C_1_op_fndef,
           {specs != nullptr ? specs : Specs({Spec("int")}), Func(Id(name)), None(), body});
}

// Owns a tree for the length of a test.
struct Tree {
  VTP_TreeP t;
  // Takes over the whole tree, so the node passed in must not also belong to another parent or
  // Tree.
  explicit Tree(VTP_TreeP tree) : t(tree) {}
  ~Tree() { VTP_TreeDestroy(t); }
  // A copy would hold the same pointer, and the tree would be destroyed twice.
  Tree(const Tree&) = delete;
  Tree& operator=(const Tree&) = delete;
  // Lends the pointer to functions that take a VTP_TreeP; the tree still dies with this object.
  operator VTP_TreeP() const { return t; }
};

}  // namespace cbuild
