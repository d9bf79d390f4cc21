// Decision texts of expressions and statements, built from the reductions (those of declarations
// and type names: mcdc_declarations.cpp); each decision closes with its condition probe in the
// pending instrumented line (mcdc_probes.cpp).
//
// Every symbol carries two trees: the written one (texts joined by the grammar's rules) feeds
// the MC/DC description, the expanded one feeds the probe. The expanded leaves hold the
// instrumented text the symbol covers, so a probe always reproduces what the compiler would
// have read.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "analyzer/control_listing.h"
#include "analyzer/instrument.h"
#include "analyzer/session.h"
#include "analyzer/state.h"
#include "ccfront/action_family.h"
#include "ccfront/declarations.h"
#include "ccfront/options.h"
#include "ccfront/parser.h"
#include "ccfront/productions.h"
#include "ccfront/session.h"
#include "ccfront/value.h"
#include "ctutil/text.h"
#include "mcdc_rewrite.h"

using namespace mcdc_rewrite;

namespace {

// The front end frees the trees left on its value records through this routine.
struct release_hook {
  release_hook() { cc_set_cond_release(cond_tree_free); }
};
const release_hook g_release_hook;

}  // namespace

// What the declarations' texts share with the expressions' (mcdc_rewrite.h).
namespace mcdc_rewrite {

bool has_span(cc_session& session, const cc_token_value& v) {
  return cc_inst_buffer && v.inst_start >= 0 && v.inst_end > v.inst_start &&
         static_cast<size_t>(v.inst_end) <= tbuf_length(cc_inst_buffer);
}

// The instrumented text a symbol covers, without the blank after its last token; valid until
// the pending buffer changes.
std::string_view span_view(cc_session& session, const cc_token_value& v) {
  if (!has_span(session, v)) return {};
  std::string_view s(tbuf_text(cc_inst_buffer) + v.inst_start,
                     static_cast<size_t>(v.inst_end - v.inst_start));
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}
std::string span_text(cc_session& session, const cc_token_value& v) {
  return std::string(span_view(session, v));
}

// Takes a tree of a symbol's record (the written or the expanded one) out of the records: the
// driver no longer frees it.
cond_node* take_field(cc_session& session, cc_token_value& v, cond_node* cc_token_value::*field) {
  cond_node* t = v.*field;
  if (session.rewrite.reduced.value->*field == t) session.rewrite.reduced.value->*field = nullptr;
  v.*field = nullptr;
  return t;
}
cond_node* take(cc_session& session, cc_token_value& v) {
  return take_field(session, v, &cc_token_value::cond_text);
}
cond_node* take_expanded(cc_session& session, cc_token_value& v) {
  return take_field(session, v, &cc_token_value::cond_text_expanded);
}

bool has_text(cc_session& session, const cc_token_value& v) { return v.cond_text != nullptr; }

// The closing part of joining neighbours a and b.
void join_close(cc_session& session, cc_token_value& a, cc_token_value& b) {
  if (!has_text(session, a) || !has_text(session, b)) return;
  close(session, a);
  close(session, b);
}
cond_node* J(cc_session& session, cc_token_value& a, cc_token_value& b, const char* sep) {
  join_close(session, a, b);
  return cond_join(take(session, a), take(session, b), sep);
}
// J with a right part already built (a leaf, never to be closed).
cond_node* J(cc_session& session, cc_token_value& a, cond_node* right, const char* sep) {
  if (has_text(session, a) && right) close(session, a);
  return cond_join(take(session, a), right, sep);
}

std::string spell(cc_session& session, const cc_token_value& v) { return span_text(session, v); }
std::string token_text(cc_session& session, const cc_token_value& v) {
  if (v.text) return v.text;
  if (v.operand) return v.operand;
  return spell(session, v);
}

// A declaration's probe side is never read as text (a type name inside an expression is covered
// by the expression's own text), so only its operator trees are kept.
void set_declaration(cc_session& session, cond_node* written) {
  session.rewrite.reduced.value->cond_text = written;
  session.rewrite.reduced.value->cond_text_expanded = nullptr;
}

}  // namespace mcdc_rewrite

namespace {

// The left side's positions: from its first symbol that covers text to the furthest end.
void cover(cc_session& session, cc_token_value* value) {
  // The left side may already start before its first symbol (a call probe put in front of the
  // callee moves the callee's positions but not the call's start).
  int start = value->inst_end > value->inst_start ? value->inst_start : -1, end = value->inst_end;
  for (int i = 1; i <= session.rewrite.reduced.count; ++i) {
    const cc_token_value& v = session.rewrite.reduced.rhs[i];
    if (v.inst_end <= v.inst_start) continue;
    start = start < 0 ? v.inst_start : std::min(start, v.inst_start);
    end = std::max(end, v.inst_end);
  }
  if (start >= 0) {
    value->inst_start = start;
    value->inst_end = end;
  }
}

// Sets the left side's two trees; the expanded one of a leaf is the text the symbol covers.
void set_expression(cc_session& session, cond_node* written) {
  cc_token_value* value = session.rewrite.reduced.value;
  value->cond_text = written;
  value->cond_text_expanded =
      has_span(session, *value) ? leaf(span_view(session, *value)) : nullptr;
}

// Both trees of a symbol as one operand of a logical operator: a part whose probe side was
// already rewritten counts as one condition on both sides.
bool operand(cc_session& session, cc_token_value& v, cond_node** w, cond_node** x) {
  *w = take(session, v);
  *x = take_expanded(session, v);
  if (*w && *x && is_op(*w) && !is_op(*x)) {
    cond_node* flat = leaf(text_of(*w));
    cond_tree_free(*w);
    *w = flat;
  }
  return *w && *x;
}

// left and right (none for a negation) under a logical operator.
void logical(cc_session& session, int kind, cc_token_value& left, cc_token_value* right) {
  cond_node *lw, *lx, *rw = nullptr, *rx = nullptr;
  bool ok = operand(session, left, &lw, &lx);
  if (right) ok = operand(session, *right, &rw, &rx) && ok;
  if (!ok) {
    drop(lw, lx);
    drop(rw, rx);
    set_expression(session, nullptr);
    return;
  }
  cc_token_value* value = session.rewrite.reduced.value;
  value->cond_text = cond_op(kind, lw, rw);
  value->cond_text_expanded = cond_op(kind, lx, rx);
  value->cond_text_expanded->span.assign(span_view(session, *value));
  if (kind != COND_NOT) ++session.rewrite.logical;
}

bool expression_production(cc_session& session, int p) {
  return cc_prod_in(p, cc_prod::identificateur_ident, cc_prod::string_more_string) ||
         cc_prod_is(p, cc_prod::expr_paren_expr);
}

// ------------------------------------------------------------------ expressions
// Before the other actions of an expression production: the decisions of its operands close.
// Reads: the reduction's records (session.rewrite.reduced), the pending prefix operators.
// Changes: closes those decisions (description entries, probes in the pending line).
// Returns: nothing. On error: a decision whose text no longer stands at its positions is left.
void expression_closings(cc_session& session, int p) {
  cc_token_value* rhs = session.rewrite.reduced.rhs;
  using enum cc_prod;
  using namespace cc_rhs;
  switch (static_cast<cc_prod>(p)) {
    case expr_unaire_star_cast: close(session, rhs[expr_unaire_star_cast::expr_castee]); break;
    case expr_unaire_sizeof_unary:
      close(session, rhs[expr_unaire_sizeof_unary::expr_unaire]);
      break;
    case expr_unaire_alignof_unary:
      close(session, rhs[expr_unaire_alignof_unary::expr_unaire]);
      break;
    case expr_unaire_unary_op_cast:
      if (session.rewrite.unary.empty() || session.rewrite.unary.back() != "!")
        close(session, rhs[expr_unaire_unary_op_cast::expr_castee]);
      break;
    case expr_unaire_sizeof_paren_sizeof_params:
      close(session, rhs[expr_unaire_sizeof_paren_sizeof_params::sizeof_params]);
      break;
    case expr_castee_paren_type_name_cast:
      close(session, rhs[expr_castee_paren_type_name_cast::nom_de_type]);
      close(session, rhs[expr_castee_paren_type_name_cast::expr_castee]);
      break;
    case expr_castee_compound_literal:
      close(session, rhs[expr_castee_compound_literal::nom_de_type]);
      close(session, rhs[expr_castee_compound_literal::initializer_list]);
      break;
    case expr_more_comma_expr_simple:
      close(session, rhs[expr_more_comma_expr_simple::expr]);
      close(session, rhs[expr_more_comma_expr_simple::expr_simple]);
      break;
    case list_expr_pas_vide_more_comma_expr_simple:
      close(session, rhs[list_expr_pas_vide_more_comma_expr_simple::list_expr_pas_vide]);
      close(session, rhs[list_expr_pas_vide_more_comma_expr_simple::expr_simple]);
      break;
    case sizeof_params_more_comma_expr:
      close(session, rhs[sizeof_params_more_comma_expr::sizeof_params]);
      close(session, rhs[sizeof_params_more_comma_expr::expr]);
      break;
    case expr_simple_assign:
      close(session, rhs[expr_simple_assign::expr_simple_1]);
      close(session, rhs[expr_simple_assign::expr_simple_2]);
      break;
    case expr_simple_assignment:
      close(session, rhs[expr_simple_assignment::expr_simple_1]);
      close(session, rhs[expr_simple_assignment::expr_simple_2]);
      break;
    case expr_primaire_more_paren_list_expr:
      close(session, rhs[expr_primaire_more_paren_list_expr::expr_primaire]);
      close(session, rhs[expr_primaire_more_paren_list_expr::list_expr]);
      break;
    case expr_primaire_more_bracket_expr:
      close(session, rhs[expr_primaire_more_bracket_expr::expr_primaire]);
      close(session, rhs[expr_primaire_more_bracket_expr::expr]);
      break;
    case expr_primaire_asm_mcc68k_type:
      close(session, rhs[expr_primaire_asm_mcc68k_type::list_expr]);
      break;
    case expr_primaire_asm_mcc68k: close(session, rhs[expr_primaire_asm_mcc68k::list_expr]); break;
    case expr_simple_question_opt_expr_colon:
      close(session, rhs[expr_simple_question_opt_expr_colon::expr_simple_1]);
      close(session, rhs[expr_simple_question_opt_expr_colon::expression_ou_rien]);
      close(session, rhs[expr_simple_question_opt_expr_colon::expr_simple_2]);
      break;
    case expr_primaire_more_dot_ident:
      close(session, rhs[expr_primaire_more_dot_ident::expr_primaire]);
      break;
    case expr_primaire_more_acces_champ_ident:
      close(session, rhs[expr_primaire_more_acces_champ_ident::expr_primaire]);
      break;
    case expr_primaire_more_plusplus:
      close(session, rhs[expr_primaire_more_plusplus::expr_primaire]);
      break;
    case expr_primaire_more_minusminus:
      close(session, rhs[expr_primaire_more_minusminus::expr_primaire]);
      break;
    case expr_simple_plus:
      close(session, rhs[expr_simple_plus::expr_simple_1]);
      close(session, rhs[expr_simple_plus::expr_simple_2]);
      break;
    case expr_simple_minus:
      close(session, rhs[expr_simple_minus::expr_simple_1]);
      close(session, rhs[expr_simple_minus::expr_simple_2]);
      break;
    case expr_simple_star:
      close(session, rhs[expr_simple_star::expr_simple_1]);
      close(session, rhs[expr_simple_star::expr_simple_2]);
      break;
    case expr_simple_slash:
      close(session, rhs[expr_simple_slash::expr_simple_1]);
      close(session, rhs[expr_simple_slash::expr_simple_2]);
      break;
    case expr_simple_percent:
      close(session, rhs[expr_simple_percent::expr_simple_1]);
      close(session, rhs[expr_simple_percent::expr_simple_2]);
      break;
    case expr_simple_lshift:
      close(session, rhs[expr_simple_lshift::expr_simple_1]);
      close(session, rhs[expr_simple_lshift::expr_simple_2]);
      break;
    case expr_simple_rshift:
      close(session, rhs[expr_simple_rshift::expr_simple_1]);
      close(session, rhs[expr_simple_rshift::expr_simple_2]);
      break;
    case expr_simple_loet:
      close(session, rhs[expr_simple_loet::expr_simple_1]);
      close(session, rhs[expr_simple_loet::expr_simple_2]);
      break;
    case expr_simple_goet:
      close(session, rhs[expr_simple_goet::expr_simple_1]);
      close(session, rhs[expr_simple_goet::expr_simple_2]);
      break;
    case expr_simple_lt:
      close(session, rhs[expr_simple_lt::expr_simple_1]);
      close(session, rhs[expr_simple_lt::expr_simple_2]);
      break;
    case expr_simple_gt:
      close(session, rhs[expr_simple_gt::expr_simple_1]);
      close(session, rhs[expr_simple_gt::expr_simple_2]);
      break;
    case expr_simple_eq:
      close(session, rhs[expr_simple_eq::expr_simple_1]);
      close(session, rhs[expr_simple_eq::expr_simple_2]);
      break;
    case expr_simple_neq:
      close(session, rhs[expr_simple_neq::expr_simple_1]);
      close(session, rhs[expr_simple_neq::expr_simple_2]);
      break;
    case expr_simple_amp:
      close(session, rhs[expr_simple_amp::expr_simple_1]);
      close(session, rhs[expr_simple_amp::expr_simple_2]);
      break;
    case expr_simple_pipe:
      close(session, rhs[expr_simple_pipe::expr_simple_1]);
      close(session, rhs[expr_simple_pipe::expr_simple_2]);
      break;
    case expr_simple_caret:
      close(session, rhs[expr_simple_caret::expr_simple_1]);
      close(session, rhs[expr_simple_caret::expr_simple_2]);
      break;
    default: break;
  }
}

// Texts of identifiers, constants, strings, unary, sizeof and cast expressions.
// Reads: the reduction's records (session.rewrite.reduced). Changes: the left side's written and
// expanded trees, taken from its symbols' (which lose them). Returns: whether the production
// is one of its own. On error: a symbol without a text leaves the left side without one.
bool operand_texts(int p, cc_session& session) {
  cc_token_value* rhs = session.rewrite.reduced.rhs;
  using enum cc_prod;
  using namespace cc_rhs;
  switch (static_cast<cc_prod>(p)) {
    case identificateur_ident:
      set_expression(session,
                     leaf(token_text(session, rhs[identificateur_ident::lex_identificateur])));
      break;
    case identificateur_nom_de_type:
      set_expression(session,
                     leaf(token_text(session, rhs[identificateur_nom_de_type::NOM_DE_TYPE])));
      break;
    case expr_primaire_identificateur:
      set_expression(session,
                     leaf(token_text(session, rhs[expr_primaire_identificateur::IDENTIFICATEUR])));
      break;
    case expr_primaire_midentificateur:
      set_expression(
          session, leaf(token_text(session, rhs[expr_primaire_midentificateur::MIDENTIFICATEUR])));
      break;
    case expr_primaire_constant:
      set_expression(session, leaf(token_text(session, rhs[expr_primaire_constant::CONSTANT])));
      break;
    case string_string:
      set_expression(session, leaf(token_text(session, rhs[string_string::STRING])));
      break;
    case string_more_string:
      set_expression(session,
                     cond_join(take(session, rhs[string_more_string::string]),
                               leaf(token_text(session, rhs[string_more_string::STRING])), " "));
      break;
    case operateurs_unaires_amp:
      session.rewrite.unary.push_back(spell(session, rhs[operateurs_unaires_amp::amp]));
      break;
    case operateurs_unaires_minus:
      session.rewrite.unary.push_back(spell(session, rhs[operateurs_unaires_minus::minus]));
      break;
    case operateurs_unaires_plus:
      session.rewrite.unary.push_back(spell(session, rhs[operateurs_unaires_plus::plus]));
      break;
    case operateurs_unaires_plusplus:
      session.rewrite.unary.push_back(spell(session, rhs[operateurs_unaires_plusplus::PLUSPLUS]));
      break;
    case operateurs_unaires_minusminus:
      session.rewrite.unary.push_back(
          spell(session, rhs[operateurs_unaires_minusminus::MINUSMINUS]));
      break;
    case operateurs_unaires_tilde:
      session.rewrite.unary.push_back(spell(session, rhs[operateurs_unaires_tilde::tilde]));
      break;
    case operateurs_unaires_not:
      session.rewrite.unary.push_back(spell(session, rhs[operateurs_unaires_not::bang]));
      break;
    case expr_unaire_unary_op_cast: {
      std::string op = session.rewrite.unary.empty() ? "" : session.rewrite.unary.back();
      if (!session.rewrite.unary.empty()) session.rewrite.unary.pop_back();
      if (op == "!")
        logical(session, COND_NOT, rhs[expr_unaire_unary_op_cast::expr_castee], nullptr);
      else
        set_expression(
            session,
            cond_prefix(op.c_str(), take(session, rhs[expr_unaire_unary_op_cast::expr_castee])));
      break;
    }
    case expr_unaire_star_cast:
      set_expression(session,
                     cond_prefix("*", take(session, rhs[expr_unaire_star_cast::expr_castee])));
      break;
    case expr_unaire_sizeof_unary:
      set_expression(
          session,
          cond_prefix((spell(session, rhs[expr_unaire_sizeof_unary::SIZEOF]) + " ").c_str(),
                      take(session, rhs[expr_unaire_sizeof_unary::expr_unaire])));
      break;
    case expr_unaire_alignof_unary:
      set_expression(
          session,
          cond_prefix((spell(session, rhs[expr_unaire_alignof_unary::ALIGNOF]) + " ").c_str(),
                      take(session, rhs[expr_unaire_alignof_unary::expr_unaire])));
      break;
    case expr_unaire_sizeof_paren_sizeof_params:
      set_expression(
          session,
          cond_call_text(
              (spell(session, rhs[expr_unaire_sizeof_paren_sizeof_params::SIZEOF]) + "(").c_str(),
              take(session, rhs[expr_unaire_sizeof_paren_sizeof_params::sizeof_params])));
      break;
    case expr_unaire_alignof_paren_type_name:
      set_expression(
          session,
          cond_call_text(
              (spell(session, rhs[expr_unaire_alignof_paren_type_name::ALIGNOF]) + "(").c_str(),
              take(session, rhs[expr_unaire_alignof_paren_type_name::nom_de_type])));
      break;
    case expr_castee_paren_type_name_cast:
      set_expression(
          session,
          cond_join4(
              cond_prefix("(", take(session, rhs[expr_castee_paren_type_name_cast::nom_de_type])),
              ")", take(session, rhs[expr_castee_paren_type_name_cast::expr_castee]), ""));
      break;
    case expr_castee_compound_literal:
      set_expression(
          session,
          cond_join4(
              cond_prefix("(", take(session, rhs[expr_castee_compound_literal::nom_de_type])), "){",
              take(session, rhs[expr_castee_compound_literal::initializer_list]), "}"));
      break;
    default: return false;
  }
  return true;
}

// Texts of lists, binary, conditional and assignment expressions.
// Reads: the reduction's records (session.rewrite.reduced). Changes: the left side's written and
// expanded trees, taken from its symbols' (which lose them). Returns: whether the production
// is one of its own. On error: a symbol without a text leaves the left side without one.
bool operator_texts(int p, cc_session& session) {
  cc_token_value* rhs = session.rewrite.reduced.rhs;
  cc_token_value* value = session.rewrite.reduced.value;
  using enum cc_prod;
  using namespace cc_rhs;
  switch (static_cast<cc_prod>(p)) {
    case list_expr_empty: session.inst.mcdc.nesting = -1; break;
    case expr_more_comma_expr_simple:
      // A list is never an operand of a logical operator: its probe side stays none (a long
      // argument list would otherwise copy its growing text at every item).
      value->cond_text = J(session, rhs[expr_more_comma_expr_simple::expr],
                           rhs[expr_more_comma_expr_simple::expr_simple], ", ");
      break;
    case list_expr_pas_vide_more_comma_expr_simple:
      // A list is never an operand of a logical operator: its probe side stays none (a long
      // argument list would otherwise copy its growing text at every item).
      value->cond_text =
          J(session, rhs[list_expr_pas_vide_more_comma_expr_simple::list_expr_pas_vide],
            rhs[list_expr_pas_vide_more_comma_expr_simple::expr_simple], ", ");
      break;
    case sizeof_params_more_comma_expr:
      // A list is never an operand of a logical operator: its probe side stays none (a long
      // argument list would otherwise copy its growing text at every item).
      value->cond_text = J(session, rhs[sizeof_params_more_comma_expr::sizeof_params],
                           rhs[sizeof_params_more_comma_expr::expr], ", ");
      break;
    case expr_simple_andand:
      logical(session, COND_AND, rhs[expr_simple_andand::expr_simple_1],
              &rhs[expr_simple_andand::expr_simple_2]);
      break;
    case expr_simple_oror:
      logical(session, COND_OR, rhs[expr_simple_oror::expr_simple_1],
              &rhs[expr_simple_oror::expr_simple_2]);
      break;
    case expr_simple_question_opt_expr_colon: {
      cond_node* test = take(session, rhs[expr_simple_question_opt_expr_colon::expr_simple_1]);
      cond_node* then = take(session, rhs[expr_simple_question_opt_expr_colon::expression_ou_rien]);
      cond_node* other = take(session, rhs[expr_simple_question_opt_expr_colon::expr_simple_2]);
      if (!test || !other) {
        drop(test, then);
        drop(other);
        set_expression(session, nullptr);
      } else {
        set_expression(session, cond_join(cond_join4(test, " ? ", then, " : "), other, ""));
      }
      break;
    }
    case expr_simple_assign:
      set_expression(session,
                     cond_join_spaced(take(session, rhs[expr_simple_assign::expr_simple_1]),
                                      token_text(session, rhs[expr_simple_assign::assign]).c_str(),
                                      take(session, rhs[expr_simple_assign::expr_simple_2])));
      break;
    case expr_simple_assignment:
      set_expression(
          session,
          cond_join_spaced(take(session, rhs[expr_simple_assignment::expr_simple_1]),
                           token_text(session, rhs[expr_simple_assignment::ASSIGNMENT]).c_str(),
                           take(session, rhs[expr_simple_assignment::expr_simple_2])));
      break;
    case expr_simple_plus:
      set_expression(session,
                     cond_join_spaced(take(session, rhs[expr_simple_plus::expr_simple_1]), "+",
                                      take(session, rhs[expr_simple_plus::expr_simple_2])));
      break;
    case expr_simple_minus:
      set_expression(session,
                     cond_join_spaced(take(session, rhs[expr_simple_minus::expr_simple_1]), "-",
                                      take(session, rhs[expr_simple_minus::expr_simple_2])));
      break;
    case expr_simple_star:
      set_expression(session,
                     cond_join_spaced(take(session, rhs[expr_simple_star::expr_simple_1]), "*",
                                      take(session, rhs[expr_simple_star::expr_simple_2])));
      break;
    case expr_simple_slash:
      set_expression(session,
                     cond_join_spaced(take(session, rhs[expr_simple_slash::expr_simple_1]), "/",
                                      take(session, rhs[expr_simple_slash::expr_simple_2])));
      break;
    case expr_simple_percent:
      set_expression(session,
                     cond_join_spaced(take(session, rhs[expr_simple_percent::expr_simple_1]), "%",
                                      take(session, rhs[expr_simple_percent::expr_simple_2])));
      break;
    case expr_simple_lshift:
      set_expression(session,
                     cond_join_spaced(take(session, rhs[expr_simple_lshift::expr_simple_1]), "<<",
                                      take(session, rhs[expr_simple_lshift::expr_simple_2])));
      break;
    case expr_simple_rshift:
      set_expression(session,
                     cond_join_spaced(take(session, rhs[expr_simple_rshift::expr_simple_1]), ">>",
                                      take(session, rhs[expr_simple_rshift::expr_simple_2])));
      break;
    case expr_simple_loet:
      set_expression(session,
                     cond_join_spaced(take(session, rhs[expr_simple_loet::expr_simple_1]),
                                      "<=", take(session, rhs[expr_simple_loet::expr_simple_2])));
      break;
    case expr_simple_goet:
      set_expression(session,
                     cond_join_spaced(take(session, rhs[expr_simple_goet::expr_simple_1]),
                                      ">=", take(session, rhs[expr_simple_goet::expr_simple_2])));
      break;
    case expr_simple_lt:
      set_expression(session,
                     cond_join_spaced(take(session, rhs[expr_simple_lt::expr_simple_1]), "<",
                                      take(session, rhs[expr_simple_lt::expr_simple_2])));
      break;
    case expr_simple_gt:
      set_expression(session,
                     cond_join_spaced(take(session, rhs[expr_simple_gt::expr_simple_1]), ">",
                                      take(session, rhs[expr_simple_gt::expr_simple_2])));
      break;
    case expr_simple_eq:
      set_expression(session,
                     cond_join_spaced(take(session, rhs[expr_simple_eq::expr_simple_1]),
                                      "==", take(session, rhs[expr_simple_eq::expr_simple_2])));
      break;
    case expr_simple_neq:
      set_expression(session,
                     cond_join_spaced(take(session, rhs[expr_simple_neq::expr_simple_1]),
                                      "!=", take(session, rhs[expr_simple_neq::expr_simple_2])));
      break;
    case expr_simple_amp:
      set_expression(session,
                     cond_join_spaced(take(session, rhs[expr_simple_amp::expr_simple_1]), "&",
                                      take(session, rhs[expr_simple_amp::expr_simple_2])));
      break;
    case expr_simple_pipe:
      set_expression(session,
                     cond_join_spaced(take(session, rhs[expr_simple_pipe::expr_simple_1]), "|",
                                      take(session, rhs[expr_simple_pipe::expr_simple_2])));
      break;
    case expr_simple_caret:
      set_expression(session,
                     cond_join_spaced(take(session, rhs[expr_simple_caret::expr_simple_1]), "^",
                                      take(session, rhs[expr_simple_caret::expr_simple_2])));
      break;
    default: return false;
  }
  return true;
}

// Texts of parenthesised, postfix and asm expressions.
// Reads: the reduction's records (session.rewrite.reduced). Changes: the left side's written and
// expanded trees, taken from its symbols' (which lose them). Returns: whether the production
// is one of its own. On error: a symbol without a text leaves the left side without one.
bool postfix_texts(int p, cc_session& session) {
  cc_token_value* rhs = session.rewrite.reduced.rhs;
  cc_token_value* value = session.rewrite.reduced.value;
  using enum cc_prod;
  using namespace cc_rhs;
  switch (static_cast<cc_prod>(p)) {
    case expr_primaire_paren_expr_paren: {
      cond_node* w = take(session, rhs[expr_primaire_paren_expr_paren::expr_paren]);
      cond_node* x = take_expanded(session, rhs[expr_primaire_paren_expr_paren::expr_paren]);
      if (is_op(w) && is_op(x)) {
        value->cond_text = w;
        value->cond_text_expanded = x;
        x->span.assign(span_view(session, *value));
      } else {
        cond_tree_free(x);
        set_expression(session, cond_paren(w));
      }
      break;
    }
    case expr_primaire_asm_mcc68k_type:
      set_expression(
          session,
          cond_pair_text(
              (spell(session, rhs[expr_primaire_asm_mcc68k_type::ASM_MCC68K]) + "(").c_str(),
              take(session, rhs[expr_primaire_asm_mcc68k_type::nom_de_type]),
              take(session, rhs[expr_primaire_asm_mcc68k_type::list_expr])));
      break;
    case expr_primaire_asm_mcc68k:
      set_expression(
          session,
          cond_call_text((spell(session, rhs[expr_primaire_asm_mcc68k::ASM_MCC68K]) + "(").c_str(),
                         take(session, rhs[expr_primaire_asm_mcc68k::list_expr])));
      break;
    case expr_primaire_more_constant:
      set_expression(
          session,
          cond_join(take(session, rhs[expr_primaire_more_constant::expr_primaire]),
                    leaf(token_text(session, rhs[expr_primaire_more_constant::CONSTANT])), " "));
      break;
    case expr_primaire_more_dot_constant:
      set_expression(
          session,
          cond_join(take(session, rhs[expr_primaire_more_dot_constant::expr_primaire]),
                    leaf(token_text(session, rhs[expr_primaire_more_dot_constant::CONSTANT])),
                    "."));
      break;
    case expr_primaire_paren_instr_bloc: set_expression(session, nullptr); break;
    case expr_primaire_more_paren_list_expr:
      set_expression(
          session,
          cond_join4(take(session, rhs[expr_primaire_more_paren_list_expr::expr_primaire]), "(",
                     take(session, rhs[expr_primaire_more_paren_list_expr::list_expr]), ")"));
      break;
    case expr_primaire_more_bracket_expr:
      set_expression(
          session, cond_join4(take(session, rhs[expr_primaire_more_bracket_expr::expr_primaire]),
                              "[", take(session, rhs[expr_primaire_more_bracket_expr::expr]), "]"));
      break;
    case expr_primaire_more_dot_ident:
      set_expression(
          session,
          cond_join(take(session, rhs[expr_primaire_more_dot_ident::expr_primaire]),
                    take(session, rhs[expr_primaire_more_dot_ident::identificateur]), "."));
      break;
    case expr_primaire_more_acces_champ_ident:
      set_expression(
          session,
          cond_join(take(session, rhs[expr_primaire_more_acces_champ_ident::expr_primaire]),
                    take(session, rhs[expr_primaire_more_acces_champ_ident::identificateur]),
                    "->"));
      break;
    case expr_primaire_more_plusplus:
      set_expression(
          session,
          cond_suffix(take(session, rhs[expr_primaire_more_plusplus::expr_primaire]), "++ "));
      break;
    case expr_primaire_more_minusminus:
      set_expression(
          session,
          cond_suffix(take(session, rhs[expr_primaire_more_minusminus::expr_primaire]), "-- "));
      break;
    default: return false;
  }
  return true;
}

constexpr cc_action_family kExpressionTexts(&operand_texts, &operator_texts, &postfix_texts);
void expression_texts(cc_session& session, int p) {
  kExpressionTexts.run_with(session.dispatch.expression_texts, p, session);
}

// ------------------------------------------------------------------ statements
// The decisions of statements: a statement's start clears the decision-text state, its
// condition or expression is decided at its end.
// Reads: the reduction's records, the listing number. Changes: the decision-text state (pending
// operators, listing, constant context), the nesting index, the decisions closed.
// Returns: nothing. On error: none.
void statement_decisions(cc_session& session, int p) {
  cc_token_value* rhs = session.rewrite.reduced.rhs;
  int next = cc_front_file().in_component ? ctl_line_number(session) : 0;
  using enum cc_prod;
  using namespace cc_rhs;
  switch (static_cast<cc_prod>(p)) {
    case open_bracket_brace_at1:
    case instruction_while_at1:
    case instruction_do_while_at1:
    case instruction_for_at1:
    case instruction_switch_at2:
    case instruction_case_at1:
      // A statement starts (a condition left by a syntax error carries nothing over).
      session.rewrite.logical = 0;
      session.rewrite.listing = 0;
      session.rewrite.struct_depth = 0;
      session.rewrite.in_case = cc_prod_is(p, instruction_case_at1);
      session.rewrite.unary.clear();
      session.inst.mcdc.nesting = -1;
      break;
    case if_sans_else_if_at2:
    case instruction_while_at3:
    case instruction_do_while_at6: session.inst.mcdc.nesting = -1; break;
    case if_sans_else_if_at5:
      decide(session, rhs[if_sans_else_if::expr_paren], next);
      session.rewrite.listing = 0;
      break;
    case instruction_while_at6:
      decide(session, rhs[instruction_while::expr_paren], next);
      session.rewrite.listing = 0;
      break;
    case instruction_do_while_at9:
      decide(session, rhs[instruction_do_while::expr_paren], next);
      session.rewrite.listing = 0;
      break;
    case instruction_for_at5: decide(session, rhs[instruction_for::for_clause], 0); break;
    case instruction_for_at8:
      decide(session, rhs[instruction_for::expression_ou_rien_1], next);
      session.rewrite.listing = 0;
      break;
    case instruction_for_at11:
      decide(session, rhs[instruction_for::expression_ou_rien_2], 0);
      break;
    case instruction_switch_at5: decide(session, rhs[instruction_switch::expr_paren], 0); break;
    case instruction_except_at5: decide(session, rhs[instruction_except::expr_paren], 0); break;
    case instruction_case_at4:
      decide(session, rhs[instruction_case::expr], 0);  // a constant: left as it is
      session.rewrite.in_case = false;
      break;
    case specificateur_de_structure_struct_ident_body_at3:
    case specificateur_de_structure_struct_body_at2:
    case specificateur_de_structure_union_ident_body_at3:
    case specificateur_de_structure_union_body_at2: ++session.rewrite.struct_depth; break;
    case specificateur_de_structure_struct_ident_body:
    case specificateur_de_structure_struct_body:
    case specificateur_de_structure_union_ident_body:
    case specificateur_de_structure_union_body:
      if (session.rewrite.struct_depth > 0) --session.rewrite.struct_depth;
      break;
    case declaration_spec_type_inits_semi:
    case declaration_modifiers_inits_nt_semi:
    case declaration_spec_type_semi:
    case declaration_modifiers_semi: session.rewrite.struct_depth = 0; break;
    case instruction_expr: decide(session, rhs[instruction_expr::expr_semicolon], 0); break;
    case instruction_return_expr_semi:
      decide(session, rhs[instruction_return_expr_semi::expr], 0);
      break;
    case operande_asm_string_paren_expr:
      decide(session, rhs[operande_asm_string_paren_expr::expr], 0);
      break;
    default: break;
  }
}

}  // namespace

bool mcdc_constant_context(cc_session& session) { return constant_context(session); }

// ------------------------------------------------------------------ text operations
// A leaf on the left grows in place: long lists (initialisers, arguments, members) are joined one
// item at a time, and copying the whole text at every item would make them quadratic.
namespace {
cond_node* append(cond_node* a, std::initializer_list<const std::string*> parts) {
  if (!a || a->kind != COND_LEAF) {
    std::string s = text_of(a);
    drop(a);
    a = leaf(std::move(s));
  }
  for (const std::string* p : parts) a->text += *p;
  return a;
}
}  // namespace

cond_node* cond_join(cond_node* a, cond_node* b, const char* sep) {
  if (!a || !b) {
    drop(a, b);
    return nullptr;
  }
  std::string middle = sep ? sep : "", right = text_of(b);
  drop(b);
  return append(a, {&middle, &right});
}

cond_node* cond_join4(cond_node* a, const char* t1, cond_node* b, const char* t2) {
  std::string first = t1 ? t1 : "", right = text_of(b), last = t2 ? t2 : "";
  drop(b);
  return append(a, {&first, &right, &last});
}

cond_node* cond_prefix(const char* prefix, cond_node* a) {
  if (!a) return leaf("");
  std::string s = std::string(prefix ? prefix : "") + text_of(a);
  drop(a);
  return leaf(std::move(s));
}

cond_node* cond_suffix(cond_node* a, const char* suffix) {
  if (!a) return leaf("");
  std::string last = suffix ? suffix : "";
  return append(a, {&last});
}

cond_node* cond_brace(cond_node* a) {
  if (!a) return leaf("");
  std::string s = "{" + text_of(a) + "}";
  drop(a);
  return leaf(std::move(s));
}

cond_node* cond_paren(cond_node* a) {
  if (!a || is_op(a)) return a;
  std::string s = "(" + a->text + ")";
  drop(a);
  return leaf(std::move(s));
}

cond_node* cond_join_spaced(cond_node* a, const char* op, cond_node* b) {
  return cond_join(a, b, (" " + std::string(op ? op : "") + " ").c_str());
}

cond_node* cond_pair_text(const char* text, cond_node* a, cond_node* b) {
  if (!a || !b) {
    drop(a, b);
    return nullptr;
  }
  std::string s = std::string(text ? text : "") + text_of(a) + ", " + text_of(b) + ")";
  drop(a, b);
  return leaf(std::move(s));
}

cond_node* cond_call_text(const char* text, cond_node* a) {
  if (!a) return leaf("");
  std::string s = std::string(text ? text : "") + text_of(a) + ")";
  drop(a);
  return leaf(std::move(s));
}

// ------------------------------------------------------------------ actions
void mcdc_begin_file(cc_session& session) {
  session.inst.descriptions.clear();
  session.rewrite.struct_depth = 0;
  session.rewrite.in_case = false;
  session.rewrite.logical = 0;
  session.rewrite.listing = 0;
  session.rewrite.unary.clear();
}

void mcdc_actions_before(cc_session& session, int production, cc_token_value* rhs, int count,
                         cc_token_value* value) {
  if (!session.file.mcdc_active || !cc_front().inst) return;
  session.rewrite.reduced = reduction{rhs, count, value};
  statement_decisions(session, production);
  if (expression_production(session, production))
    expression_closings(session, production);
  else if (declaration_text_production(session, production))
    declaration_closings(session, production);
  session.rewrite.reduced = reduction{};
}

void mcdc_actions_after(cc_session& session, int production, cc_token_value* rhs, int count,
                        cc_token_value* value) {
  if (!session.file.mcdc_active || !cc_front().inst) return;
  session.rewrite.reduced = reduction{rhs, count, value};
  using enum cc_prod;
  using namespace cc_rhs;
  if (cc_prod_is(production, if_sans_else_if_at2) ||
      cc_prod_is(production, instruction_while_at3) ||
      cc_prod_is(production, instruction_do_while_at6) ||
      cc_prod_is(production, instruction_for_at5)) {
    // A condition starts: the decisions inside it carry the number its listing line will get
    // (the statement's own actions may just have written the "Begin" line).
    session.rewrite.listing = cc_front_file().in_component ? ctl_line_number(session) : 0;
  } else if (cc_prod_is(production, expression_ou_rien_empty)) {
    // An empty clause: empty texts, never a decision.
    value->cond_text = leaf("");
    value->cond_text_expanded = leaf("");
  } else if (cc_prod_is(production, expr_paren_expr)) {
    // The parenthesised expression ends with its ')'.
    value->inst_start = rhs[expr_paren_expr::expr].inst_start;
    value->inst_end = rhs[expr_paren_expr::rparen].inst_end;
  } else if (expression_production(session, production) ||
             declaration_text_production(session, production)) {
    bool keeps_first = false;
    using enum cc_prod;
    using namespace cc_rhs;
    switch (static_cast<cc_prod>(production)) {
      // Productions whose value stays that of their first symbol.
      case expr_expr_simple:
      case list_expr_exprs:
      case list_expr_pas_vide_expr_simple:
      case sizeof_params_type_name:
      case expr_unaire_primary:
      case expr_castee_unary:
      case expr_simple_cast:
      case expr_primaire_string:
      case expr_primaire_paren_error: keeps_first = true; break;
      default: break;
    }
    const bool unary_operator =
        cc_prod_in(production, operateurs_unaires_amp, operateurs_unaires_not);
    if (!keeps_first && !unary_operator) {
      if (!cc_prod_is(production, string_more_string)) cover(session, value);
      value->cond_text = nullptr;
      value->cond_text_expanded = nullptr;
      if (expression_production(session, production))
        expression_texts(session, production);
      else
        declaration_texts(session, production);
    } else if (unary_operator) {
      expression_texts(session, production);
    }
  }
  session.rewrite.reduced = reduction{};
}
