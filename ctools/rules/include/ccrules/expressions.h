// Expression records of the source model and the resolution of names and member names to
// their symbols.
#pragma once

#include <cstdint>
#include <string_view>

#include "ccfront/value.h"
#include "ccrules/model.h"

// A source position: file number and line.
struct norms_pos {
  uint16_t file = 0;
  norms_line_t line = 0;
};
// The position of a grammar symbol: its model_file's number and model_line.
norms_pos norms_pos_of(const cc_token_value& v);
norms_pos norms_pos_of(const MHeader* h);
void norms_put(MHeader* record, norms_pos p);

// ---- expression builders: header from the position, pushed on the Application's list.
MExpression* norms_expr_apply(MFunction* function, MExpression* a, MExpression* b, MExpression* c,
                              norms_pos p);
// The chain is newest first (norms_chain_append); the operands come in source order.
MExpression* norms_expr_apply_list(MFunction* function, MExpression* chain, norms_pos p);
MExpression* norms_expr_init_list(MExpression* chain, norms_pos p);
// A call: on the callee's function record when the callee names a function of the sources or
// a function-like macro (the callee's record then leaves the model), else FunctionCall with
// the callee as first operand.
MExpression* norms_expr_call(MExpression* callee, MExpression* chain, norms_pos p);
MExpression* norms_expr_type(MType* type, norms_pos p);
MExpression* norms_expr_constant(MType* type, norms_pos p, const char* text);
MExpression* norms_expr_string(norms_pos p);
MExpression* norms_expr_instruction(MInstruction* block, norms_pos p);
MExpression* norms_expr_add_operand(MExpression* e, MExpression* x);
void norms_paren_count_inc(MExpression* e);

// ---- names
enum class norms_filter { Ordinary, Label, Tag, TypeName, Variable, Function, Macro };
bool norms_filter_accepts(norms_filter f, const MSymbol* s);
// The first symbol of one scope that the filter accepts under the name.
MSymbol* norms_scope_find(const MScope* scope, norms_filter filter, std::string_view name);
// The ExpressionSymbol of an identifier; a name that resolves to nothing is declared
// implicitly (a function of the global scope, or __func__ in the function body's block).
MExpression* norms_expr_ident(std::string_view name, bool isMacro, norms_pos p);
MExpression* norms_expr_member(MExpression* left, std::string_view name, norms_pos p);
MExpression* norms_expr_member_of_type(MType* type, std::string_view name, norms_pos p);
MScope* norms_struct_of_expr(const MExpression* e);
MScope* norms_struct_of_type(const MType* t);
MScope* norms_struct_of_complex(const MExpression* e);

// Model side of the expression productions (35 to 101).
void norms_expression_actions(int production, cc_token_value* rhs, int count,
                              cc_token_value* value);
