// Role walks, role gets and attribute getters, referenced by the meta-model table.
#pragma once

#include "ccrules/meta.h"

namespace norms_roles {

// The walk of a list given by its links (see meta_role): the next record is read before the
// visit so that the visitor may unlink the visited one.
template <norms_link_fn First, norms_link_fn Next>
int w_list(MRecord* r, norms_visitor visit, void* data) {
  // First and Next are template arguments, so each pair yields an ordinary function with the same
  // signature as the w_ walks, for example w_list<l_app_expression, l_expr_next_app>. If First
  // gives null, the list is empty and the result is 0.
  for (MRecord* e = First(r); e;) {
    MRecord* n = Next(e);
    // The visitor steers the walk: 0 goes on to the next record, anything else stops it and is
    // handed back unchanged.
    if (int x = visit(e, data)) return x;
    e = n;
  }
  return 0;
}

// Links of the application's lists of expressions, instructions and labels.
MRecord* l_app_expression(MRecord* r);
// A next link must be paired with the head of the same kind of record, since each casts its
// argument without a check: this one treats the record as an MExpression.
MRecord* l_expr_next_app(MRecord* r);
MRecord* l_app_instruction(MRecord* r);
MRecord* l_instr_next_app(MRecord* r);
MRecord* l_app_label(MRecord* r);
MRecord* l_label_next_app(MRecord* r);

// Common contract of the w_ functions: r is the record that owns the role, v is called with each
// element and with d passed through untouched, and an answer from v other than 0 ends the walk and
// is returned. Elements may be unlinked while they are visited.
int w_app_comment(MRecord* r, norms_visitor v, void* d);
int w_app_file(MRecord* r, norms_visitor v, void* d);
int w_app_inclusion(MRecord* r, norms_visitor v, void* d);
int w_app_type(MRecord* r, norms_visitor v, void* d);
int w_app_relay(MRecord* r, norms_visitor v, void* d);
// This walk and the next three cover the whole scope tree, inner scopes before outer ones, and are
// empty when there is no global scope.
int w_app_scope(MRecord* r, norms_visitor v, void* d);
int w_app_symbol(MRecord* r, norms_visitor v, void* d);
int w_app_function(MRecord* r, norms_visitor v, void* d);
int w_app_variable(MRecord* r, norms_visitor v, void* d);
MRecord* g_app_global(MRecord* r);
// Works on any record with an MHeader: the header stores a file number, which is looked up to find
// the file.
MRecord* g_file(MRecord* r);
int w_file_comment(MRecord* r, norms_visitor v, void* d);
MRecord* g_incl_included(MRecord* r);
MRecord* g_enum_symbol(MRecord* r);
MRecord* g_enum_type(MRecord* r);
MRecord* g_enum_value(MRecord* r);
int w_expr_operand(MRecord* r, norms_visitor v, void* d);
int w_expr_sub(MRecord* r, norms_visitor v, void* d);
// The expression itself is included, after its operands.
int w_expr_all(MRecord* r, norms_visitor v, void* d);
MRecord* g_expr_function(MRecord* r);
MRecord* g_expr_type(MRecord* r);
MRecord* g_expr_instruction(MRecord* r);
MRecord* g_expr_symbol(MRecord* r);
MRecord* g_fn_definedIn(MRecord* r);
MRecord* g_fn_scopeFunction(MRecord* r);
MRecord* g_fn_typeFunction(MRecord* r);
int w_fn_symbol(MRecord* r, norms_visitor v, void* d);
int w_fn_variable(MRecord* r, norms_visitor v, void* d);
int w_instr_tag(MRecord* r, norms_visitor v, void* d);
int w_block_sequence(MRecord* r, norms_visitor v, void* d);
int w_instr_expression(MRecord* r, norms_visitor v, void* d);
int w_instr_sub(MRecord* r, norms_visitor v, void* d);
int w_instr_all(MRecord* r, norms_visitor v, void* d);
// Visits the other instructions linked to r through same, leaving out r itself.
int w_instr_same(MRecord* r, norms_visitor v, void* d);
MRecord* g_instr_scopeBlock(MRecord* r);
MRecord* g_instr_definedIn(MRecord* r);
MRecord* g_instr_symbol(MRecord* r);
MRecord* g_instr_initialization(MRecord* r);
MRecord* g_instr_body(MRecord* r);
MRecord* g_instr_condition(MRecord* r);
MRecord* g_instr_expression(MRecord* r);
MRecord* g_instr_increment(MRecord* r);
MRecord* g_instr_target(MRecord* r);
MRecord* g_instr_ifFalse(MRecord* r);
MRecord* g_instr_ifTrue(MRecord* r);
MRecord* g_label_instruction(MRecord* r);
MRecord* g_label_target(MRecord* r);
MRecord* g_label_symbol(MRecord* r);
// Includes r, as the last scope visited; the three walks below look at the lists of r alone,
// without its nested scopes.
int w_scope_all(MRecord* r, norms_visitor v, void* d);
int w_scope_functions(MRecord* r, norms_visitor v, void* d);
int w_scope_variables(MRecord* r, norms_visitor v, void* d);
int w_scope_symbols(MRecord* r, norms_visitor v, void* d);
int w_scope_instructions(MRecord* r, norms_visitor v, void* d);
int w_scope_subscopes(MRecord* r, norms_visitor v, void* d);
MRecord* g_scope_super(MRecord* r);
MRecord* g_scope_instruction(MRecord* r);
MRecord* g_scope_function(MRecord* r);
MRecord* g_scope_application(MRecord* r);
MRecord* g_scope_typeStructured(MRecord* r);
MRecord* g_sym_definedIn(MRecord* r);
MRecord* g_sym_enumValue(MRecord* r);
MRecord* g_sym_typeField(MRecord* r);
MRecord* g_sym_function(MRecord* r);
MRecord* g_sym_variable(MRecord* r);
MRecord* g_sym_labelIdent(MRecord* r);
MRecord* g_sym_typeTagged(MRecord* r);
// Null when the symbol is merely declared or tentatively defined.
MRecord* g_sym_definition(MRecord* r);
int w_sym_instruction(MRecord* r, norms_visitor v, void* d);
int w_sym_declaration(MRecord* r, norms_visitor v, void* d);
int w_sym_tentative(MRecord* r, norms_visitor v, void* d);
int w_sym_typeSymbol(MRecord* r, norms_visitor v, void* d);
int w_type_qualifier(MRecord* r, norms_visitor v, void* d);
int w_type_parameter(MRecord* r, norms_visitor v, void* d);
// Fields and enumerators are read from the type a relay stands for, so r must not be null.
int w_type_field(MRecord* r, norms_visitor v, void* d);
int w_type_enumValue(MRecord* r, norms_visitor v, void* d);
MRecord* g_type_size(MRecord* r);
MRecord* g_type_type(MRecord* r);
MRecord* g_type_tag(MRecord* r);
MRecord* g_type_scopeStructure(MRecord* r);
MRecord* g_type_ancestor(MRecord* r);
MRecord* g_type_symbol(MRecord* r);
MRecord* g_type_expression(MRecord* r);
MRecord* g_tf_symbol(MRecord* r);
MRecord* g_tf_type(MRecord* r);
MRecord* g_tf_typeStructured(MRecord* r);
MRecord* g_tf_length(MRecord* r);
MRecord* g_var_definedIn(MRecord* r);
MRecord* g_var_type(MRecord* r);
int w_var_symbol(MRecord* r, norms_visitor v, void* d);
// Null for a variable that has no definition or whose definition lies outside any function.
MRecord* g_var_function(MRecord* r);
// The a_ getters differ in ownership: some return an object kept in the record, others a new one
// without references, so take a reference before holding on to a result.
Tcl_Obj* a_line(MRecord* r);
Tcl_Obj* a_lineCount(MRecord* r);
Tcl_Obj* a_parenCount(MRecord* r);
Tcl_Obj* a_value(MRecord* r);
Tcl_Obj* a_pathname(MRecord* r);
Tcl_Obj* a_name(MRecord* r);
Tcl_Obj* a_storage(MRecord* r);
Tcl_Obj* a_implicit(MRecord* r);
Tcl_Obj* a_arity(MRecord* r);
Tcl_Obj* a_persistent(MRecord* r);

}  // namespace norms_roles
