// Expression actions: Halstead operator and operand counts, calls and call records.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "analyzer/actions.h"
#include "analyzer/instrument.h"
#include "analyzer/state.h"
#include "ccfront/productions.h"
#include "ccfront/session.h"
#include "measure.h"

namespace {

using measure::in_component;
using measure::op;

// Counts the pending operand of a primary expression and lets it go.
void count_pending(cc_token_value* v, int flag) { measure::operand(v->operand, flag); }

// Binary operators of expr_simple_plus to expr_simple_caret, in grammar order.
const char* const kBinary[] = {
    "+", "-", "*", "/", "%", "<<", ">>", "<=", ">=", "<", ">", "==", "!=", "&", "|", "^"};

void member(cc_token_value* rhs, cc_token_value* value, const char* joint) {
  cc_token_value& object = rhs[1];
  int in_source = object.in_source && rhs[2].in_source && rhs[3].in_source;
  value->in_source = in_source;
  value->operand = nullptr;
  value->operand_prefix = 0;
  if (in_source && object.operand) {
    std::string chain = std::string(object.operand) + joint + (rhs[3].text ? rhs[3].text : "");
    value->operand = cc_keep_text(chain);
    value->operand_prefix = static_cast<int>(strlen(object.operand));
  }
  // The member's name stays as the expression's name: s.f(x) calls f.
  value->text = rhs[3].text;
}

void call(cc_token_value* rhs, cc_token_value* value) {
  cc_token_value& callee = rhs[1];
  cc_component* record = nullptr;
  if (in_component()) {
    ++cc_file().metrics.CALL;
    if (callee.text) {
      int created = 0;
      record = cc_component_lookup(callee.text, &created);
      if (created) ++cc_file().metrics.UPRO;
    }
    if (cc_store) sta_call_add(cc_store, record, callee.line, callee.in_source);
    if (callee.operand && callee.operand_prefix > 0) {
      std::string object(callee.operand, static_cast<size_t>(callee.operand_prefix));
      measure::operand(object.c_str(), callee.in_source);
    }
  }
  // The call's text runs to its closing parenthesis; the probe wraps all of it.
  value->inst_end = rhs[4].inst_end;
  if (in_component() && cc_front().inst) {
    inst_statement_symbols(rhs, 4);
    inst_emit_call(record, callee.text, callee.stmt_macro, callee.inst_start, &value->inst_end);
    inst_statement_symbols(nullptr, 0);
  }
  value->text = nullptr;
  value->operand = nullptr;
  value->operand_prefix = 0;
  value->line = callee.line;
}

}  // namespace

void cc_expression_actions(int production, cc_token_value* rhs, int count, cc_token_value* value) {
  (void)count;
  using enum cc_prod;
  using namespace cc_rhs;
  switch (static_cast<cc_prod>(production)) {
    case operateurs_unaires_amp: op("& unary", rhs[operateurs_unaires_amp::amp].in_source); break;
    case operateurs_unaires_minus:
      op("- unary", rhs[operateurs_unaires_minus::minus].in_source);
      break;
    case operateurs_unaires_plus:
      op("+ unary", rhs[operateurs_unaires_plus::plus].in_source);
      break;
    case operateurs_unaires_plusplus:
      op("++", rhs[operateurs_unaires_plusplus::PLUSPLUS].in_source);
      break;
    case operateurs_unaires_minusminus:
      op("--", rhs[operateurs_unaires_minusminus::MINUSMINUS].in_source);
      break;
    case operateurs_unaires_tilde: op("~", rhs[operateurs_unaires_tilde::tilde].in_source); break;
    case operateurs_unaires_not: op("!", rhs[operateurs_unaires_not::bang].in_source); break;
    case expr_more_comma_expr_simple:
    case list_expr_pas_vide_more_comma_expr_simple:
    case sizeof_params_more_comma_expr: op(",", rhs[2].in_source); break;
    case expr_unaire_primary:
      count_pending(&rhs[expr_unaire_primary::expr_primaire],
                    rhs[expr_unaire_primary::expr_primaire].in_source);
      value->operand = nullptr;
      value->text = nullptr;
      break;
    case expr_unaire_star_cast: op("* unary", rhs[expr_unaire_star_cast::star].in_source); break;
    case expr_unaire_sizeof_unary:
    case expr_unaire_sizeof_paren_sizeof_params: op("sizeof", rhs[1].in_source); break;
    case expr_unaire_alignof_unary:
    case expr_unaire_alignof_paren_type_name: op("alignof", rhs[1].in_source); break;
    case expr_simple_andand:
      op("&&", rhs[expr_simple_andand::ANDAND].in_source);
      measure::counter(CNT_ANDTHEN, rhs[expr_simple_andand::ANDAND].in_source);
      break;
    case expr_simple_oror:
      op("||", rhs[expr_simple_oror::OROR].in_source);
      measure::counter(CNT_ORELSE, rhs[expr_simple_oror::OROR].in_source);
      break;
    case expr_simple_question_opt_expr_colon:
      op("?:", rhs[expr_simple_question_opt_expr_colon::question].in_source);
      measure::counter(CNT_TERNARY, rhs[expr_simple_question_opt_expr_colon::question].in_source);
      break;
    case expr_simple_assign:
    case expr_simple_assignment: op(rhs[2].text ? rhs[2].text : "=", rhs[2].in_source); break;
    case expr_primaire_identificateur:
    case expr_primaire_midentificateur:
      value->operand = rhs[1].text;
      value->operand_prefix = 0;
      break;
    case expr_primaire_constant:
    case expr_primaire_string:
    case string_string: value->operand_prefix = 0; break;
    case string_more_string: {
      count_pending(&rhs[string_more_string::string], rhs[string_more_string::string].in_source);
      int start = rhs[string_more_string::string].inst_start;
      *value = rhs[string_more_string::STRING];
      value->inst_start = start;
      value->operand_prefix = 0;
      break;
    }
    case expr_primaire_paren_expr_paren:
      op("()", rhs[expr_primaire_paren_expr_paren::lparen].in_source &&
                   rhs[expr_primaire_paren_expr_paren::expr_paren].in_source);
      value->operand = nullptr;
      value->text = nullptr;
      value->line = rhs[expr_primaire_paren_expr_paren::lparen].line;
      break;
    case expr_primaire_paren_error:
      *value = cc_token_value{};
      cnt_line_count_off();
      break;
    case expr_primaire_paren_instr_bloc: value->operand = nullptr; break;
    case expr_primaire_more_paren_list_expr: call(rhs, value); break;
    case expr_primaire_more_bracket_expr:
      op("[]", rhs[expr_primaire_more_bracket_expr::lbracket].in_source &&
                   rhs[expr_primaire_more_bracket_expr::expr].in_source);
      count_pending(&rhs[expr_primaire_more_bracket_expr::expr_primaire],
                    rhs[expr_primaire_more_bracket_expr::expr_primaire].in_source);
      value->operand = nullptr;
      break;
    case expr_primaire_more_dot_ident: member(rhs, value, "."); break;
    case expr_primaire_more_acces_champ_ident: member(rhs, value, "->"); break;
    case expr_primaire_more_plusplus:
    case expr_primaire_more_minusminus:
      op(cc_prod_is(production, expr_primaire_more_plusplus) ? "++" : "--", rhs[2].in_source);
      count_pending(&rhs[1], rhs[1].in_source);
      value->operand = nullptr;
      break;
    case expr_primaire_asm_mcc68k_type:
    case expr_primaire_asm_mcc68k:
      op("asm", rhs[1].in_source);
      value->operand = nullptr;
      break;
    default:
      if (cc_prod_in(production, expr_simple_plus, expr_simple_caret))
        op(kBinary[cc_prod_offset(production, expr_simple_plus)], rhs[2].in_source);
      break;
  }
}
