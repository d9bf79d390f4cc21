// Expression actions: Halstead operator and operand counts, calls and call records.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "analyzer/actions.h"
#include "analyzer/instrument.h"
#include "analyzer/session.h"
#include "analyzer/state.h"
#include "ccfront/productions.h"
#include "ccfront/session.h"
#include "measure.h"

namespace {

using measure::in_component;
using measure::op;

// Counts the pending operand of a primary expression and lets it go.
void count_pending(cc_session& session, cc_token_value* v, int flag) {
  // The record keeps its pointer. Where the operand must not be counted again by an enclosing
  // reduction, the caller sets value->operand to null itself.
  measure::operand(session, v->operand, flag);
}

// object '.' name or object '->' name
void member(cc_session& session, cc_token_value* value, const cc_token_value& object,
            const cc_token_value& joint, const cc_token_value& name, const char* joint_text) {
  // One part from outside the source makes the whole access count as outside it.
  int in_source = object.in_source && joint.in_source && name.in_source;
  value->in_source = in_source;
  // Without an object text, for instance when the object is the result of a call, no chain is
  // built and nothing stays pending.
  value->operand = nullptr;
  value->operand_prefix = 0;
  if (in_source && object.operand) {
    // For s.f the chain is "s.f" with prefix 1; a following ->g makes it "s.f->g" with prefix 3.
    // The chain is a local string, so cc_keep_text has to supply text that outlives this function.
    std::string chain = std::string(object.operand) + joint_text + (name.text ? name.text : "");
    value->operand = cc_keep_text(chain);
    value->operand_prefix = static_cast<int>(strlen(object.operand));
  }
  // The member's name stays as the expression's name: s.f(x) calls f.
  value->text = name.text;
}

// callee '(' arguments ')'
void call(cc_session& session, cc_token_value* rhs, cc_token_value* value) {
  namespace place = cc_rhs::expr_primaire_more_paren_list_expr;
  cc_token_value& callee = rhs[place::expr_primaire];
  cc_component* record = nullptr;
  // Calls met outside a component, as in a file-level initializer, touch neither the metrics nor
  // the store.
  if (in_component()) {
    ++session.file.metrics.CALL;
    // A callee in parentheses, as in (*p)(x), has no text. It still adds to CALL and is passed to
    // the store, with a null record.
    if (callee.text) {
      int created = 0;
      record = cc_component_lookup(callee.text, &created);
      // UPRO grows only when the lookup had to create the component, so further calls of a known
      // name leave it alone.
      if (created) ++session.file.metrics.UPRO;
    }
    if (session.store) sta_call_add(session.store, record, callee.line, callee.in_source);
    // In s.f(x) the callee's operand is "s.f" with prefix 1, so "s" is counted as an operand and f
    // only as a call. A plain f(x) has prefix 0 and counts no operand for its name.
    if (callee.operand && callee.operand_prefix > 0) {
      std::string object(callee.operand, static_cast<size_t>(callee.operand_prefix));
      measure::operand(session, object.c_str(), callee.in_source);
    }
  }
  // The call's text runs to its closing parenthesis; the probe wraps all of it.
  value->inst_end = rhs[place::rparen].inst_end;
  if (in_component() && cc_front().inst) {
    // The symbols are set only around the emission and withdrawn right after it, as rhs belongs to
    // this reduction alone. inst_emit_call receives the address of value->inst_end, so that field
    // must already be filled in.
    inst_statement_symbols(session, rhs, place::length);
    inst_emit_call(session, record, callee.text, callee.stmt_macro, callee.inst_start,
                   &value->inst_end);
    inst_statement_symbols(session, nullptr, 0);
  }
  // The result of a call has neither name nor pending operand: in f(x)(y) the second call is
  // nameless, and in f(x).a no member chain forms.
  value->text = nullptr;
  value->operand = nullptr;
  value->operand_prefix = 0;
  value->line = callee.line;
}

// '=' or a compound assignment, whose token holds its spelling.
void assignment(cc_session& session, const cc_token_value& sign) {
  op(session, sign.text ? sign.text : "=", sign.in_source);
}

// operand '++' or operand '--'
void postfix(cc_session& session, cc_token_value* value, const char* sign, cc_token_value& operand,
             const cc_token_value& token) {
  // Sign and operand each follow their own in_source flag, so one can count without the other.
  // Nulling the value's operand afterwards keeps x in x++ from being counted twice.
  op(session, sign, token.in_source);
  count_pending(session, &operand, operand.in_source);
  value->operand = nullptr;
}

}  // namespace

// Expressions: operator and operand occurrences, calls, pending operands.
// Reads: the reduction's records. Changes: the occurrence tables, the session's CALL and UPRO,
// the store's call records, call probes in the instrumented line, the left side's operand.
// Returns: whether the production is one of this area's. On error: none.
bool cc_expression_actions(cc_session& session, int production, cc_token_value* rhs, int count,
                           cc_token_value* value) {
  (void)count;
  using enum cc_prod;
  using namespace cc_rhs;
  // Each production name is both an enumerator and a namespace of positions. Before "::" the
  // language considers only namespaces, types and templates, so rhs[name::part] finds the position
  // while the case label finds the enumerator.
  switch (static_cast<cc_prod>(production)) {
    // The word "unary" is part of the text, so &a and a & b are two different operators in the
    // table. ++ and -- have no such mark, and their prefix and postfix forms share one entry.
    case operateurs_unaires_amp:
      op(session, "& unary", rhs[operateurs_unaires_amp::amp].in_source);
      break;
    case operateurs_unaires_minus:
      op(session, "- unary", rhs[operateurs_unaires_minus::minus].in_source);
      break;
    case operateurs_unaires_plus:
      op(session, "+ unary", rhs[operateurs_unaires_plus::plus].in_source);
      break;
    case operateurs_unaires_plusplus:
      op(session, "++", rhs[operateurs_unaires_plusplus::PLUSPLUS].in_source);
      break;
    case operateurs_unaires_minusminus:
      op(session, "--", rhs[operateurs_unaires_minusminus::MINUSMINUS].in_source);
      break;
    case operateurs_unaires_tilde:
      op(session, "~", rhs[operateurs_unaires_tilde::tilde].in_source);
      break;
    case operateurs_unaires_not:
      op(session, "!", rhs[operateurs_unaires_not::bang].in_source);
      break;
    // Each reduction brings one comma, so a list of three expressions counts two.
    case expr_more_comma_expr_simple:
      op(session, ",", rhs[expr_more_comma_expr_simple::comma].in_source);
      break;
    case list_expr_pas_vide_more_comma_expr_simple:
      op(session, ",", rhs[list_expr_pas_vide_more_comma_expr_simple::comma].in_source);
      break;
    case sizeof_params_more_comma_expr:
      op(session, ",", rhs[sizeof_params_more_comma_expr::comma].in_source);
      break;
    // The primary expression is complete here, so its pending operand is finally counted: a.b.c
    // counts once, as a whole. Operand and text are then nulled, so that no enclosing expression
    // counts it again or takes it for a callee's name.
    case expr_unaire_primary:
      count_pending(session, &rhs[expr_unaire_primary::expr_primaire],
                    rhs[expr_unaire_primary::expr_primaire].in_source);
      value->operand = nullptr;
      value->text = nullptr;
      break;
    case expr_unaire_star_cast:
      op(session, "* unary", rhs[expr_unaire_star_cast::star].in_source);
      break;
    // Both forms of sizeof count under one text, and likewise both forms of alignof below.
    case expr_unaire_sizeof_unary:
      op(session, "sizeof", rhs[expr_unaire_sizeof_unary::SIZEOF].in_source);
      break;
    case expr_unaire_sizeof_paren_sizeof_params:
      op(session, "sizeof", rhs[expr_unaire_sizeof_paren_sizeof_params::SIZEOF].in_source);
      break;
    case expr_unaire_alignof_unary:
      op(session, "alignof", rhs[expr_unaire_alignof_unary::ALIGNOF].in_source);
      break;
    case expr_unaire_alignof_paren_type_name:
      op(session, "alignof", rhs[expr_unaire_alignof_paren_type_name::ALIGNOF].in_source);
      break;
    // From here on only the sign is counted, because the operands on either side were counted when
    // they were reduced to unary expressions.
    case expr_simple_plus: op(session, "+", rhs[expr_simple_plus::plus].in_source); break;
    case expr_simple_minus: op(session, "-", rhs[expr_simple_minus::minus].in_source); break;
    case expr_simple_star: op(session, "*", rhs[expr_simple_star::star].in_source); break;
    case expr_simple_slash: op(session, "/", rhs[expr_simple_slash::slash].in_source); break;
    case expr_simple_percent: op(session, "%", rhs[expr_simple_percent::percent].in_source); break;
    case expr_simple_lshift: op(session, "<<", rhs[expr_simple_lshift::LSHIFT].in_source); break;
    case expr_simple_rshift: op(session, ">>", rhs[expr_simple_rshift::RSHIFT].in_source); break;
    case expr_simple_loet: op(session, "<=", rhs[expr_simple_loet::LOET].in_source); break;
    case expr_simple_goet: op(session, ">=", rhs[expr_simple_goet::GOET].in_source); break;
    case expr_simple_lt: op(session, "<", rhs[expr_simple_lt::LT].in_source); break;
    case expr_simple_gt: op(session, ">", rhs[expr_simple_gt::GT].in_source); break;
    case expr_simple_eq: op(session, "==", rhs[expr_simple_eq::EQ].in_source); break;
    case expr_simple_neq: op(session, "!=", rhs[expr_simple_neq::NEQ].in_source); break;
    case expr_simple_amp: op(session, "&", rhs[expr_simple_amp::amp].in_source); break;
    case expr_simple_pipe: op(session, "|", rhs[expr_simple_pipe::bar].in_source); break;
    case expr_simple_caret: op(session, "^", rhs[expr_simple_caret::caret].in_source); break;
    // The short-circuit operators count twice over: as an operator text and in a counter of their
    // own, from which the ct_andthen and ct_orelse metrics come.
    case expr_simple_andand:
      op(session, "&&", rhs[expr_simple_andand::ANDAND].in_source);
      measure::counter(session, CNT_ANDTHEN, rhs[expr_simple_andand::ANDAND].in_source);
      break;
    case expr_simple_oror:
      op(session, "||", rhs[expr_simple_oror::OROR].in_source);
      measure::counter(session, CNT_ORELSE, rhs[expr_simple_oror::OROR].in_source);
      break;
    // The two signs form one operator, and the flag of the question mark alone decides whether it
    // counts.
    case expr_simple_question_opt_expr_colon:
      op(session, "?:", rhs[expr_simple_question_opt_expr_colon::question].in_source);
      measure::counter(session, CNT_TERNARY,
                       rhs[expr_simple_question_opt_expr_colon::question].in_source);
      break;
    // Plain and compound assignments meet in one helper, so "=" and "+=" are separate operators,
    // each under its own spelling.
    case expr_simple_assign: assignment(session, rhs[expr_simple_assign::assign]); break;
    case expr_simple_assignment:
      assignment(session, rhs[expr_simple_assignment::ASSIGNMENT]);
      break;
    // The name is only noted, not counted, because what follows decides its part: in f(x) it is a
    // callee, in s.f the start of a chain, and otherwise an operand.
    case expr_primaire_identificateur:
      value->operand = rhs[expr_primaire_identificateur::IDENTIFICATEUR].text;
      value->operand_prefix = 0;
      break;
    case expr_primaire_midentificateur:
      value->operand = rhs[expr_primaire_midentificateur::MIDENTIFICATEUR].text;
      value->operand_prefix = 0;
      break;
    // Only the prefix is reset, so an operand already in the value stays pending until the
    // expression is complete.
    case expr_primaire_constant:
    case expr_primaire_string:
    case string_string: value->operand_prefix = 0; break;
    // For adjacent literals the earlier one is counted now and the new one becomes the pending
    // operand, so "a" "b" counts two operands.
    case string_more_string: {
      count_pending(session, &rhs[string_more_string::string],
                    rhs[string_more_string::string].in_source);
      // The copy of the whole record brings the second literal's start with it. The first one's is
      // saved and put back, so the joined string still begins at its first piece.
      int start = rhs[string_more_string::string].inst_start;
      *value = rhs[string_more_string::STRING];
      value->inst_start = start;
      value->operand_prefix = 0;
      break;
    }
    case expr_primaire_paren_expr_paren:
      // The contents were counted by their own reductions, so only the pair of parentheses is
      // added. Clearing the text makes a call such as (f)(x) nameless.
      op(session, "()",
         rhs[expr_primaire_paren_expr_paren::lparen].in_source &&
             rhs[expr_primaire_paren_expr_paren::expr_paren].in_source);
      value->operand = nullptr;
      value->text = nullptr;
      value->line = rhs[expr_primaire_paren_expr_paren::lparen].line;
      break;
    // After a syntax error the value is cleared, so that enclosing reductions do not pick up an
    // operand or name from the broken expression.
    case expr_primaire_paren_error:
      cc_value_clear(value);
      cnt_line_count_off();
      break;
    case expr_primaire_paren_instr_bloc: value->operand = nullptr; break;
    case expr_primaire_more_paren_list_expr: call(session, rhs, value); break;
    // In a[i] the index was counted as an expression of its own, which leaves the operator and a
    // to count here. With the operand nulled, a[i].b builds no chain.
    case expr_primaire_more_bracket_expr:
      op(session, "[]",
         rhs[expr_primaire_more_bracket_expr::lbracket].in_source &&
             rhs[expr_primaire_more_bracket_expr::expr].in_source);
      count_pending(session, &rhs[expr_primaire_more_bracket_expr::expr_primaire],
                    rhs[expr_primaire_more_bracket_expr::expr_primaire].in_source);
      value->operand = nullptr;
      break;
    case expr_primaire_more_dot_ident: {
      namespace place = expr_primaire_more_dot_ident;
      member(session, value, rhs[place::expr_primaire], rhs[place::dot], rhs[place::identificateur],
             ".");
      break;
    }
    case expr_primaire_more_acces_champ_ident: {
      namespace place = expr_primaire_more_acces_champ_ident;
      member(session, value, rhs[place::expr_primaire], rhs[place::ACCES_CHAMP],
             rhs[place::identificateur], "->");
      break;
    }
    // The operator text is passed in by hand and equals that of the prefix form, so x++ and ++x
    // add to the same entry.
    case expr_primaire_more_plusplus:
      postfix(session, value, "++", rhs[expr_primaire_more_plusplus::expr_primaire],
              rhs[expr_primaire_more_plusplus::PLUSPLUS]);
      break;
    case expr_primaire_more_minusminus:
      postfix(session, value, "--", rhs[expr_primaire_more_minusminus::expr_primaire],
              rhs[expr_primaire_more_minusminus::MINUSMINUS]);
      break;
    case expr_primaire_asm_mcc68k_type:
      op(session, "asm", rhs[expr_primaire_asm_mcc68k_type::ASM_MCC68K].in_source);
      value->operand = nullptr;
      break;
    case expr_primaire_asm_mcc68k:
      op(session, "asm", rhs[expr_primaire_asm_mcc68k::ASM_MCC68K].in_source);
      value->operand = nullptr;
      break;
    // Productions outside this area leave the value and all counts untouched, and false tells the
    // caller so.
    default: return false;
  }
  return true;
}
