/*
 * Builds the model of C statements as the parser reduces its rules. norms_statement_actions picks
 * a builder by production, reads the parts from rhs and leaves the result in value->model for the
 * enclosing rule. The builders create an instruction or label, place it at its leading token and
 * register it with the application. Scopes are pushed at mid-rule points and must be taken off by
 * the block or for case that ends them. Labels are kept in the innermost function scope, so a goto
 * and the label it names share one MLabel whichever comes first.
 */
#include "ccrules/statements.h"

#include <string>

#include "ccfront/productions.h"
#include "ccfront/session.h"
#include "ccrules/actions.h"
#include "ccrules/lifetime.h"
#include "ctutil/msg.h"

namespace {

// Common last step of the instruction builders: it sets the position, registers the instruction
// with the current application if there is one, and returns it so that the caller can fill in the
// links. With a null token the position is left as the constructor set it.
MInstruction* statement(MInstruction* i, const cc_token_value* at) {
  if (at) norms_set_position(i, at);
  // A statement made of an error alternative carries no file: it is placed where the lexer is.
  if (at && !norms_value_file(at) && norms_lex_position.file) {
    // The lexer's line may be negative, in which case 0 is stored.
    i->fileNumber = norms_lex_position.file->fileNumber;
    i->line = static_cast<norms_line_t>(norms_lex_position.line < 0 ? 0 : norms_lex_position.line);
  }
  if (norms_application) norms_app_add_instruction(norms_application, i);
  return i;
}

// The counterpart of statement for case and default labels. Named labels do not pass through here,
// because norms_label_lookup registers them when it creates them.
MLabel* label(MLabel* l, const cc_token_value* at) {
  if (at) norms_set_position(l, at);
  if (norms_application) norms_app_add_label(norms_application, l);
  return l;
}

// A label sits on one statement's tag list only: a name labelled twice keeps its first one.
MInstruction* tag(MInstruction* instruction, MLabel* l) {
  // The label's instruction link shows whether it is already placed. The statement is returned in
  // either case, so the labelled statement goes on to the enclosing rule as its value.
  if (!l || l->instruction) return instruction;
  // With a null statement the link stays null, so the label still counts as unplaced and a later
  // call can attach it.
  l->instruction = instruction;
  if (instruction) norms_instruction_add_tag(instruction, l);
  return instruction;
}

MScope* enclosing_function_scope() {
  if (!norms_scope_stack) return nullptr;
  const auto& scopes = norms_scope_stack->scopes;
  // Searches from the top of the stack down, passing over the block scopes opened inside the
  // function. C labels are visible in the whole function, so this is where they belong, not in the
  // innermost block.
  for (auto it = scopes.rbegin(); it != scopes.rend(); ++it)
    if ((*it)->kind == K_ScopeFunction) return *it;
  return nullptr;
}

// Labels share the scope's symbol list with its other symbols, so the kind is compared as well as
// the name: a variable called end does not match a label end.
MSymbol* match_label(MScope* scope, std::string_view name) {
  for (MSymbol* s = scope->symbolDef; s; s = s->next)
    if (s->kind == K_SymbolLabel && norms_text(s->name) == name) return s;
  return nullptr;
}

// The model pointer of a token value is untyped. These casts are right only for slots that the
// grammar fills with an instruction or an expression; null passes through.
MInstruction* as_instr(const cc_token_value& v) { return static_cast<MInstruction*>(v.model); }
MExpression* as_expr(const cc_token_value& v) { return static_cast<MExpression*>(v.model); }

}  // namespace

MInstruction* norms_instr_if(MExpression* condition, MInstruction* ifTrue, MInstruction* ifFalse,
                             const cc_token_value* at) {
  MInstruction* i = statement(norms_new_InstructionIf(), at);
  i->condition = condition;
  i->ifTrue = ifTrue;
  i->ifFalse = ifFalse;
  return i;
}

// The if is built before its else branch has been parsed, so the branch is added to the existing
// instruction. A value that is null or not an if is returned unchanged.
MInstruction* norms_instr_set_else(MInstruction* ifInstr, MInstruction* instruction) {
  if (ifInstr && ifInstr->kind == K_InstructionIf) ifInstr->ifFalse = instruction;
  return ifInstr;
}

// Shared by the three loops and by switch, which likewise consists of a condition and a body.
static MInstruction* loop(MInstruction* i, MExpression* condition, MInstruction* body,
                          const cc_token_value* at) {
  statement(i, at);
  i->condition = condition;
  i->body = body;
  return i;
}

MInstruction* norms_instr_while(MExpression* c, MInstruction* body, const cc_token_value* at) {
  return loop(norms_new_InstructionWhile(), c, body, at);
}
// The condition comes first among the arguments, as in the other builders, although the body
// precedes it in the source.
MInstruction* norms_instr_do(MExpression* c, MInstruction* body, const cc_token_value* at) {
  return loop(norms_new_InstructionDoWhile(), c, body, at);
}
MInstruction* norms_instr_switch(MExpression* c, MInstruction* body, const cc_token_value* at) {
  return loop(norms_new_InstructionSwitch(), c, body, at);
}

MInstruction* norms_instr_for(MExpression* initialization, MExpression* condition,
                              MExpression* increment, MInstruction* body,
                              const cc_token_value* at) {
  // loop stores the condition and the body; the two clauses that just a for has are added
  // afterwards. Any of the clauses may be null.
  MInstruction* i = loop(norms_new_InstructionFor(), condition, body, at);
  i->initialization = initialization;
  i->increment = increment;
  return i;
}

MInstruction* norms_instr_expr(MExpression* expression, const cc_token_value* at) {
  MInstruction* i = statement(norms_new_InstructionExpression(), at);
  i->expression = expression;
  return i;
}

// The expression is null for a return without a value.
MInstruction* norms_instr_return(MExpression* expression, const cc_token_value* at) {
  MInstruction* i = statement(norms_new_InstructionReturn(), at);
  i->expression = expression;
  return i;
}

MInstruction* norms_instr_break(const cc_token_value* at) {
  return statement(norms_new_InstructionBreak(), at);
}
MInstruction* norms_instr_continue(const cc_token_value* at) {
  return statement(norms_new_InstructionContinue(), at);
}

MInstruction* norms_instr_goto(std::string_view name, const cc_token_value* at) {
  MInstruction* i = statement(norms_new_InstructionGoto(), at);
  // A goto passes no position, because the position of a label is that of its own statement, not
  // of a jump to it.
  i->target = norms_label_lookup(name, nullptr);
  return i;
}

// Finds a label by name or creates it, for a goto (at is null) and for the labelled statement (at
// is its identifier). For goto end; followed by end: the first call creates the symbol and label
// without a position, and the second finds the same pair and gives it one.
MLabel* norms_label_lookup(std::string_view name, const cc_token_value* at) {
  MScope* scope = enclosing_function_scope();
  if (!scope) {
    // The error is reported, and the label is then made in the global scope so that parsing can
    // continue.
    cpp_report("Label outside function.\n", MSG_SOURCE_ERROR);
    scope = norms_global_scope;
  } else if (MSymbol* found = match_label(scope, name); found && found->labelIdent) {
    if (at) {
      norms_set_position(found, at);
      norms_set_position(found->labelIdent, at);
    }
    return found->labelIdent;
  }
  // Without a global scope either, there is nowhere to put the symbol. Callers cope with null: tag
  // ignores it and a goto keeps a null target.
  if (!scope) return nullptr;
  MSymbol* sym = norms_new_SymbolLabel();
  MLabel* l = norms_new_LabelIdent();
  if (at) {
    norms_set_position(sym, at);
    norms_set_position(l, at);
  }
  norms_set_name(&sym->name, name);
  // Symbol and label refer to each other. The search above relies on labelIdent to get from the
  // symbol it finds to the label.
  sym->labelIdent = l;
  l->symbol = sym;
  norms_scope_add_symbol(scope, sym);
  // Done at creation, so a label used by several gotos enters the application's list once.
  if (norms_application) norms_app_add_label(norms_application, l);
  return l;
}

// Creates a new label for each case, with the case expression as its target. In case 1: case 2: x;
// the inner label is reduced first and tags x, then the outer one tags the same x, so both end up
// on one statement.
MInstruction* norms_label_case(MExpression* expression, MInstruction* instruction,
                               const cc_token_value* at) {
  MLabel* l = label(norms_new_LabelCase(), at);
  l->target = expression;
  return tag(instruction, l);
}

MInstruction* norms_label_default(MInstruction* instruction, const cc_token_value* at) {
  return tag(instruction, label(norms_new_LabelDefault(), at));
}

// The lookup gives the label its position and may return one that an earlier goto created. If the
// name already labels a statement, tag leaves it there.
MInstruction* norms_label_ident(std::string_view name, MInstruction* instruction,
                                const cc_token_value* at) {
  return tag(instruction, norms_label_lookup(name, at));
}

// The comments give a rule's right-hand side where its slots matter; [mid] marks a mid-rule
// point, which takes a slot of its own.
void norms_statement_actions(int production, cc_token_value* rhs, int count,
                             cc_token_value* value) {
  (void)count;
  auto empty = [&] { cc_value_clear(value); };
  using enum cc_prod;
  using namespace cc_rhs;
  // Productions that are not listed leave value as it came in.
  switch (static_cast<cc_prod>(production)) {
    case instructions_more_stmt_or_decl:  // instructions [mid] instruction_ou_declaration
      // Statements are reduced left to right, so the list built so far comes first and the new
      // statement is appended to it.
      value->model = norms_chain_append(
          as_instr(rhs[instructions_more_stmt_or_decl::instructions]),
          as_instr(rhs[instructions_more_stmt_or_decl::instruction_ou_declaration]));
      break;
    case instruction_ou_declaration_declaration:  // a declaration among statements is no element of
                                                  // the block
    case instruction_leave_semi:                  // __leave
    case qualificateur_de_type_ou_rien_empty:
    case qualificateur_de_type_ou_rien_based_paren_expr:
    case qualificateur_de_type_ou_rien_based_paren_type_name:
    case for_clause_data:  // the objects declared by a for clause live in its scope
      value->model = nullptr;
      break;
    case instr_erreur_error_semi:
    case expr_paren_error:
    case expr_semicolon_error_semi: empty(); break;
    case instr_bloc_ou_erreur_error_instr_bloc: {  // error start_recovery instr_bloc
      // Taken out before the clear and put back after it, so that the block survives while the
      // rest of the value is emptied.
      void* block = rhs[instr_bloc_ou_erreur_error_instr_bloc::instr_bloc].model;
      empty();
      value->model = block;
      break;
    }
    case instr_bloc_empty:  // open_bracket '}'
    case instr_bloc_error:  // open_bracket error start_recovery '}'
      if (cc_prod_is(production, instr_bloc_error)) empty();
      // The block is made while the scope opened at its brace is still on the stack, and the scope
      // is popped after that. The other block cases keep the same order; without the pop, later
      // declarations would land in a scope that has ended.
      value->model = norms_block_make(nullptr);
      norms_scope_pop();
      break;
    case instr_bloc_declarations:  // open_bracket declarations instructions_ou_rien '}'
      value->model = norms_block_make(as_instr(rhs[instr_bloc_declarations::instructions_ou_rien]));
      norms_scope_pop();
      break;
    case instr_bloc_stmts:  // open_bracket instructions '}'
      value->model = norms_block_make(as_instr(rhs[instr_bloc_stmts::instructions]));
      norms_scope_pop();
      break;
    case open_bracket_brace_at1:  // after '{'
    case instruction_for_at1:     // after FOR: the clauses and the body have a scope of their own
      // Both cases read their token through the FOR slot, which works as long as the brace and FOR
      // hold the same place in their rules.
      norms_block_scope_push(norms_value_file(&rhs[instruction_for::FOR]),
                             rhs[instruction_for::FOR].model_line);
      break;
    case if_sans_else_if:  // IF '(' [mid] expr_paren placeholder [mid] instruction
      // The else branch is null here; if one follows, instruction_if_else fills it in.
      value->model = norms_instr_if(as_expr(rhs[if_sans_else_if::expr_paren]),
                                    as_instr(rhs[if_sans_else_if::instruction]), nullptr,
                                    &rhs[if_sans_else_if::IF]);
      break;
    case instruction_expr:  // expr_semicolon placeholder
      value->model = norms_instr_expr(as_expr(rhs[instruction_expr::expr_semicolon]),
                                      &rhs[instruction_expr::expr_semicolon]);
      break;
    case instruction_asm:
    case instruction_asm_outputs:
    case instruction_asm_inputs:
    case instruction_asm_clobbers:  // asm statements
    case instruction_semi:          // ';'
      // An asm statement is recorded like an empty one, as an expression statement without an
      // expression. The shared slot supplies the position, so the first token of these rules must
      // stay in the same place.
      value->model = norms_instr_expr(nullptr, &rhs[instruction_semi::semicolon]);
      break;
    case instruction_if_else:  // if_sans_else ELSE [mid] instruction
      // No new instruction is made, so the statement keeps the position of its IF.
      value->model = norms_instr_set_else(as_instr(rhs[instruction_if_else::if_sans_else]),
                                          as_instr(rhs[instruction_if_else::instruction]));
      break;
    case instruction_while:  // WHILE [mid] '(' [mid] expr_paren placeholder [mid] instruction
      value->model = norms_instr_while(as_expr(rhs[instruction_while::expr_paren]),
                                       as_instr(rhs[instruction_while::instruction]),
                                       &rhs[instruction_while::WHILE]);
      break;
    case instruction_do_while:  // DO [mid] instruction [mid] WHILE '(' [mid] expr_paren placeholder
                                // [mid] ';'
      value->model = norms_instr_do(as_expr(rhs[instruction_do_while::expr_paren]),
                                    as_instr(rhs[instruction_do_while::instruction]),
                                    &rhs[instruction_do_while::DO]);
      break;
    case instruction_for: {  // FOR [mid] '(' for_clause placeholder [mid] ... [mid] instruction
      MInstruction* f =
          norms_instr_for(as_expr(rhs[instruction_for::for_clause]),
                          as_expr(rhs[instruction_for::expression_ou_rien_1]),
                          as_expr(rhs[instruction_for::expression_ou_rien_2]),
                          as_instr(rhs[instruction_for::instruction]), &rhs[instruction_for::FOR]);
      // Closes the scope pushed at instruction_for_at1, which holds the objects declared in the
      // for clause. The instruction has to exist first, as it is passed to the close, and it
      // records the scope if one is returned.
      if (MScope* s = norms_block_scope_close(f)) f->scopeBlock = s;
      value->model = f;
      break;
    }
    case instruction_switch:  // SWITCH '(' [mid] expr_paren placeholder [mid] instruction
      value->model = norms_instr_switch(as_expr(rhs[instruction_switch::expr_paren]),
                                        as_instr(rhs[instruction_switch::instruction]),
                                        &rhs[instruction_switch::SWITCH]);
      break;
    case instruction_case:  // CASE [mid] expr ':' [mid] instruction
      // The value is the labelled statement itself, not an instruction of its own: case 1: x = 0;
      // hands on the instruction for x = 0.
      value->model = norms_label_case(as_expr(rhs[instruction_case::expr]),
                                      as_instr(rhs[instruction_case::instruction]),
                                      &rhs[instruction_case::CASE]);
      break;
    case instruction_default:  // DEFAULT [mid] ':' [mid] instruction
      value->model = norms_label_default(as_instr(rhs[instruction_default::instruction]),
                                         &rhs[instruction_default::DEFAULT]);
      break;
    case instruction_break_semi:
      value->model = norms_instr_break(&rhs[instruction_break_semi::BREAK]);
      break;
    case instruction_continue_semi:
      value->model = norms_instr_continue(&rhs[instruction_continue_semi::CONTINUE]);
      break;
    case instruction_return_semi:
      value->model = norms_instr_return(nullptr, &rhs[instruction_return_semi::RETURN]);
      break;
    case instruction_return_expr_semi:
      value->model = norms_instr_return(as_expr(rhs[instruction_return_expr_semi::expr]),
                                        &rhs[instruction_return_expr_semi::RETURN]);
      break;
    case instruction_try:      // TRY [mid] instruction: the statement stands for itself
    case instruction_finally:  // FINALLY [mid] instruction
      // Both rules have a keyword and a mid-rule slot before the statement, so one slot name
      // serves for both. File and line are copied along with the model, which places the result at
      // the inner statement and not at the keyword.
      value->model = rhs[instruction_finally::instruction].model;
      value->model_file = rhs[instruction_finally::instruction].model_file;
      value->model_line = rhs[instruction_finally::instruction].model_line;
      break;
    case instruction_except:  // EXCEPT '(' [mid] expr_paren placeholder [mid] instruction
      // The filter expression is not recorded; the handler's statement stands for the whole.
      value->model = rhs[instruction_except::instruction].model;
      break;
    case instruction_goto_ident_semi:  // GOTO identificateur ';'
      // The name is passed as a string_view, which must not be built from a null pointer, so a
      // missing text becomes an empty name.
      value->model = norms_instr_goto(rhs[instruction_goto_ident_semi::identificateur].text
                                          ? rhs[instruction_goto_ident_semi::identificateur].text
                                          : "",
                                      &rhs[instruction_goto_ident_semi::GOTO]);
      break;
    case instruction_label:  // identificateur ':' [mid] instruction_ou_rien
      // The identifier supplies both the name and the position of the label. The statement may be
      // absent, and the value is then null.
      value->model = norms_label_ident(rhs[instruction_label::identificateur].text
                                           ? rhs[instruction_label::identificateur].text
                                           : "",
                                       as_instr(rhs[instruction_label::instruction_ou_rien]),
                                       &rhs[instruction_label::identificateur]);
      break;
    default: break;
  }
}
