// Statement, block and label records of the source model.
#pragma once

#include <string_view>

#include "ccfront/value.h"
#include "ccrules/model.h"

// Builders: header from the given position, statements pushed on the Application's
// instruction list, labels on its label list. Expressions are optional.
MInstruction* norms_instr_if(MExpression* condition, MInstruction* ifTrue, MInstruction* ifFalse,
                             const cc_token_value* at);
MInstruction* norms_instr_set_else(MInstruction* ifInstr, MInstruction* instruction);
MInstruction* norms_instr_while(MExpression* condition, MInstruction* body,
                                const cc_token_value* at);
MInstruction* norms_instr_do(MExpression* condition, MInstruction* body, const cc_token_value* at);
MInstruction* norms_instr_switch(MExpression* condition, MInstruction* body,
                                 const cc_token_value* at);
MInstruction* norms_instr_for(MExpression* initialization, MExpression* condition,
                              MExpression* increment, MInstruction* body, const cc_token_value* at);
MInstruction* norms_instr_expr(MExpression* expression, const cc_token_value* at);
MInstruction* norms_instr_return(MExpression* expression, const cc_token_value* at);
MInstruction* norms_instr_break(const cc_token_value* at);
MInstruction* norms_instr_continue(const cc_token_value* at);
MInstruction* norms_instr_goto(std::string_view name, const cc_token_value* at);
// The LabelIdent of a label name in the enclosing function (made when missing); a given
// position moves the label there.
MLabel* norms_label_lookup(std::string_view name, const cc_token_value* at);
// Make the label, tag the instruction with it and give the instruction.
MInstruction* norms_label_case(MExpression* expression, MInstruction* instruction,
                               const cc_token_value* at);
MInstruction* norms_label_default(MInstruction* instruction, const cc_token_value* at);
MInstruction* norms_label_ident(std::string_view name, MInstruction* instruction,
                                const cc_token_value* at);

// Model side of the statement productions (286 to 375).
void norms_statement_actions(int production, cc_token_value* rhs, int count, cc_token_value* value);
