// The analyzer's actions of the program, definitions, function definitions and declarations,
// and the dispatch of every reduction to the action areas.
#include "analyzer/actions.h"
#include "analyzer/paths.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "analyzer/control_listing.h"
#include "analyzer/counts.h"
#include "analyzer/instrument.h"
#include "analyzer/session.h"
#include "analyzer/state.h"
#include "analyzer/store.h"
#include "ccfront/declarations.h"
#include "ccfront/input.h"
#include "ccfront/lexer.h"
#include "ccfront/options.h"
#include "ccfront/parser.h"
#include "ccfront/productions.h"
#include "ccfront/session.h"
#include "ctutil/msg.h"

namespace {

// After the declarator of a function definition.
void definition_begins(cc_session& s, cc_token_value& declarator, cc_token_value* value) {
  // The component begins first because cc_component_begin clears the per-component metrics. LVAR
  // restarts at 0 there, so what the function's own declarator added to it is dropped.
  cc_component_begin(s, declarator.text, declarator.line);
  s.file.label_context_stack.push_back(0);
  // The enclosing path counts are saved as integer cells in the order current, return, break,
  // before the three are reset below. definition_ends pops them in the reverse order, so a change
  // to one side needs the same change to the other.
  s.file.path_stack.push_back(cc_path_cell(s.file.paths_current));
  s.file.path_stack.push_back(cc_path_cell(s.file.paths_return));
  s.file.path_stack.push_back(cc_path_cell(s.file.paths_break));
  s.file.paths_current = 1;
  s.file.paths_return = 0;
  s.file.paths_break = 0;
  value->paths = 1;
}

// At the '=' of an initialised declarator: inside a function it is a statement, its '=' an
// operator.
void initialised_declarator(cc_session& s, const cc_token_value& assign) {
  // An initialiser at file scope adds nothing. The same holds in a function whose name is already
  // in the store, since cc_component_begin leaves in_component at 0 for it.
  if (cc_front_file().in_component && s.store) {
    sta_count_add(s.store, STA_COUNT_STATEMENTS, 1);
    occ_count(s, s.store, 5, "=", assign.in_source);
  }
}

// Takes the top cell of the path stack back as a float. An empty stack yields 0, because back() on
// an empty vector is undefined.
float pop_path(cc_session& s) {
  if (s.file.path_stack.empty()) return 0;
  int v = s.file.path_stack.back();
  s.file.path_stack.pop_back();
  return static_cast<float>(v);
}

// Closes what definition_begins opened: works out the path count, ends the component, then
// restores the saved state. The order matters, since paths_return and N_OUT must be read for this
// body before the pops overwrite the first and cc_component_end stores the second.
void definition_ends(cc_session& s, const cc_token_value& body) {
  // A body count of -1 is a marker and is passed on unchanged rather than added to. Otherwise the
  // paths that left through returns join those reaching the end: paths_return 2 and body.paths 3
  // give 5.
  float path = body.paths == -1 ? -1.0f : s.file.paths_return + body.paths;
  // A body with no return still adds one to N_OUT, which cc_component_begin had set to 0. This has
  // to precede cc_component_end, which writes the metric out.
  if (body.returns == 0) ++s.file.metrics.N_OUT;
  cc_component_end(s, cpp_current_line(), path, body.returns);
  cnt_reset_comments();
  if (!s.file.label_context_stack.empty()) s.file.label_context_stack.pop_back();
  // Last pushed, first popped: break, then return, then current.
  s.file.paths_break = pop_path(s);
  s.file.paths_return = pop_path(s);
  s.file.paths_current = pop_path(s);
}

}  // namespace

// Definitions and function definitions.
// Reads: the reduction's records (declarator, body), the comment counts.
// Changes: the session's path stacks and metrics, the component begin and end, line counting.
// Returns: whether the production is one of this area's. On error: none (recovery productions
// only stop the line counting).
bool cc_definition_actions(cc_session& s, int production, cc_token_value* rhs, int count,
                           cc_token_value* value) {
  using enum cc_prod;
  using namespace cc_rhs;
  switch (static_cast<cc_prod>(production)) {
    // The count is cleared after each definition so the next declarator starts from 0. The comment
    // counters need no reset here, as definition_ends has already done it for a function.
    case definition_function: s.file.param_count = 0; break;
    case definition_data:
      s.file.param_count = 0;
      cnt_reset_comments();
      break;
    case definition_asm_paren_string_semi: cnt_reset_comments(); break;
    case definition_de_donnee_error_end:
    case definition_de_fonction_modifiers_error:
    case definition_de_fonction_spec_type_error:
    case definition_de_fonction_plain_error:
    case declarateur_apres_type_star_error_decl_after_type_balanced:
    case declarateur_apres_type_star_error_balanced:
    case declarateur_apres_type_paren_error:
    case declarateur_apres_type_more_paren_error:
    case declarateur_apres_type_more_bracket_error:
    case declarateur_parametre_star_error_param_decl_balanced:
    case declarateur_parametre_star_error_balanced:
    case declarateur_parametre_more_paren_error:
    case declarateur_parametre_more_bracket_error:
    case declarateur_nt_star_error_decl_nt_balanced:
    case declarateur_nt_star_error_balanced:
    case declarateur_nt_paren_error:
    case declarateur_nt_more_paren_error:
    case declarateur_nt_more_bracket_error:
    case initializer_error_end:
    case declaration_champ_error_end:
    case expr_paren_error:
    case expr_semicolon_error_semi:
    case list_parametre_ou_identificateurs_1_error:
    case list_parametre_1_error:
      // Recovery ended: the skipped lines are no longer counted.
      cnt_line_count_off();
      break;
    case start_recovery_empty: cnt_line_count_on(); break;
    // These mid-rule reductions come once the declarator is known and before the body, so
    // everything counted in the body falls inside the component.
    case definition_de_fonction_spec_type_at3:
      definition_begins(s, rhs[definition_de_fonction_spec_type::declarateur], value);
      break;
    case definition_de_fonction_modifiers_at3:
      definition_begins(s, rhs[definition_de_fonction_modifiers::declarateur_nt], value);
      break;
    case definition_de_fonction_plain_at2:
      definition_begins(s, rhs[definition_de_fonction_plain::declarateur_nt], value);
      break;
    // Reached after any old-style parameter declarations and before the body. At this point LVAR
    // holds only what was declared ahead of the body, which cc_take_param_count relies on.
    case definition_de_fonction_spec_type_at5:
    case definition_de_fonction_modifiers_at5:
    case definition_de_fonction_plain_at4: cc_take_param_count(s); break;
    case definition_de_fonction_spec_type:
      definition_ends(s, rhs[definition_de_fonction_spec_type::instr_bloc_ou_erreur]);
      break;
    case definition_de_fonction_modifiers:
      definition_ends(s, rhs[definition_de_fonction_modifiers::instr_bloc_ou_erreur]);
      break;
    case definition_de_fonction_plain:
      definition_ends(s, rhs[definition_de_fonction_plain::instr_bloc_ou_erreur]);
      break;
    case identificateur_ident:
    case identificateur_nom_de_type:
      // The identifier is also the pending operand of a primary expression.
      value->operand = value->text;
      value->operand_prefix = 0;
      break;
    // The result tells run_areas whether this area handles the production. A new case must
    // therefore return true on its first reduction, or the area is not called for that production
    // again.
    default: return false;
  }
  return true;
}

// Handles declarations inside and outside functions: marks finished statements, counts declared
// names in LVAR and builds param_count while a parameter list is reduced. Returns whether the
// production belongs to this area, by the same rule as cc_definition_actions.
bool cc_declaration_actions(cc_session& s, int production, cc_token_value* rhs, int count,
                            cc_token_value* value) {
  (void)count;
  (void)value;
  using enum cc_prod;
  using namespace cc_rhs;
  switch (static_cast<cc_prod>(production)) {
    case declaration_spec_type_inits_semi:
    case declaration_modifiers_inits_nt_semi:
    case declaration_spec_type_semi:
    case declaration_modifiers_semi:
      if (cc_front().inst) inst_flush_line(cc_inst_buffer);
      // A declaration counts as a completed statement for the case label logic, just as an
      // executable statement would.
      s.file.stmt_done = 1;
      break;
    case declaration_ellipsis:
      if (cc_front().inst) inst_flush_line(cc_inst_buffer);
      s.file.stmt_done = 1;
      break;
    case declarateur_apres_type_nom_de_type:
    case declarateur_parametre_nom_de_type:
      // Names introduced by a typedef are types, so they are left out of the variable count.
      if (!cc_decl().declaring_typedef) ++s.file.metrics.LVAR;
      break;
    case declarateur_nt_ident:
      if (!cc_decl().declaring_typedef) ++s.file.metrics.LVAR;
      break;
    case initialisation_declaration_assign_at4:
      initialised_declarator(s, rhs[initialisation_declaration_assign::assign]);
      break;
    case initialisation_declaration_nt_assign_at4:
      initialised_declarator(s, rhs[initialisation_declaration_nt_assign::assign]);
      break;

    // Parameter counting (PARA).
    case declarateur_absolu_empty: s.file.abstract_empty = 1; break;
    case declarateur_absolu_abstract: s.file.abstract_empty = 0; break;
    // A type with an empty abstract declarator, as in f(void), raises the flag. When
    // parametres_param is then reduced it clears the flag without counting, so f(void) leaves
    // param_count at 0.
    case parametre_spec_type_abstract:
      if (s.file.abstract_empty) s.file.skip_first_param = 1;
      break;
    case parametres_param:
      if (s.file.skip_first_param)
        s.file.skip_first_param = 0;
      else
        ++s.file.param_count;
      break;
    // A parameter after a comma is counted whether or not it has a name. The flag is cleared
    // because an unnamed one has just set it, and it must not leak into the next list. For f(int
    // a, char b) the count goes 0, 1, 2.
    case parametres_more_comma_param:
      ++s.file.param_count;
      s.file.skip_first_param = 0;
      break;
    // The trailing ellipsis counts as one parameter, so f(int a, ...) gives 2.
    case list_parametre_2_params_comma_ellipsis: ++s.file.param_count; break;
    // A list made of the ellipsis alone adds nothing to param_count; it is merely warned about,
    // and just in ANSI mode.
    case list_parametre_2_ellipsis:
      if (cpp_ansi_enabled()) cc_warning_here("ANSI C requires formal parameter before \"...\"");
      break;
    // Old-style identifier lists count by name: f(a, b) gives 2 before the types of a and b are
    // declared.
    case identificateurs_ident:
    case identificateurs_more_comma_ident: ++s.file.param_count; break;
    default: return false;
  }
  return true;
}

namespace {

// The areas in the order they act on a reduction.
using area_routine = bool (*)(cc_session& s, int production, cc_token_value* rhs, int count,
                              cc_token_value* value);
// Adapts cc_track_declarations, which takes no session, to the signature the table needs.
bool track_declarations(cc_session&, int production, cc_token_value* rhs, int count,
                        cc_token_value* value) {
  return cc_track_declarations(production, rhs, count, value);
}
// The position in this array is the bit number in the dispatch mask. Declaration tracking comes
// first, so the areas after it see cc_decl() as updated by the same reduction. The mask is a
// std::uint8_t, so the table can grow to eight areas before that type must be widened.
constexpr std::array<area_routine, 5> kAreas{&track_declarations, &cc_definition_actions,
                                             &cc_declaration_actions, &cc_expression_actions,
                                             &cc_statement_actions};

// Which areas act on a production depends on the production alone: its first reduction runs
// every area and remembers, one bit per area, those that took it; later ones run only those.
void run_areas(cc_session& s, int production, cc_token_value* rhs, int count,
               cc_token_value* value) {
  // A production number outside the table has no mask slot, so every area is run and nothing is
  // remembered.
  if (production < 0 || production > cc_prod_last) {
    for (area_routine area : kAreas) area(s, production, rhs, count, value);
    return;
  }
  // This is a reference into the session's table, so the assignment further down is what stores
  // the result for later reductions.
  std::uint8_t& mask = s.dispatch.area_masks[static_cast<std::size_t>(production)];
  if (mask == cc_dispatch_state::kAreasUnknown) {
    std::uint8_t taken = 0;
    // The areas do their real work in this pass too; it is not a dry run. An area whose result
    // depended on anything but the production would be wrongly skipped or kept later on.
    for (std::size_t i = 0; i < kAreas.size(); ++i)
      if (kAreas[i](s, production, rhs, count, value)) taken |= static_cast<std::uint8_t>(1u << i);
    mask = taken;
    return;
  }
  // Visits the set bits from the lowest up, which keeps the array order. With mask 18 (bits 1 and
  // 4), kAreas[1] runs, 18 & 17 leaves 16, kAreas[4] runs, and 16 & 15 leaves 0. A mask of 0 runs
  // nothing.
  for (std::uint8_t left = mask; left != 0; left &= static_cast<std::uint8_t>(left - 1))
    kAreas[static_cast<std::size_t>(std::countr_zero(left))](s, production, rhs, count, value);
}

}  // namespace

// The parser's callback for each reduction. The record must be the cc_session that
// cc_analyzer_parse handed over, as the cast is unchecked.
void cc_analyzer_actions(void* record, int production, cc_token_value* rhs, int count,
                         cc_token_value* value) {
  cc_session& s = *static_cast<cc_session*>(record);
  // Decision texts are built only while a function is measured for condition coverage (the
  // areas may start or end one).
  if (s.file.mcdc_active) mcdc_actions_before(s, production, rhs, count, value);
  run_areas(s, production, rhs, count, value);
  // The flag is read afresh, not kept from the first test: cc_component_end clears it when the
  // reduction ends a function, and then this step is skipped.
  if (s.file.mcdc_active) mcdc_actions_after(s, production, rhs, count, value);
}

// Ties the callback to its session by address, so the session must outlive the parse. The parser's
// result is returned unchanged.
int cc_analyzer_parse(cc_session& session) {
  return cc_parse(cc_parse_session{&cc_analyzer_actions, &session});
}
