// Model side of the grammar's first productions (program to identificateur): translation unit,
// file-level definitions, function definitions and identifiers.
#include "ccrules/actions.h"

#include "ccfront/declarations.h"
#include "ccfront/productions.h"
#include "ccfront/session.h"
#include "ccrules/declarations.h"
#include "ccrules/expressions.h"
#include "ccrules/lifetime.h"
#include "ccrules/statements.h"

void norms_set_position(MHeader* record, const cc_token_value* v) {
  const MFile* f = norms_value_file(v);
  record->fileNumber = f ? f->fileNumber : 0;
  record->line = static_cast<norms_line_t>(v->model_line < 0 ? 0 : v->model_line);
}

namespace {

void definition_reset(bool initType) {
  norms_pending_storage = 0;
  if (initType) norms_init_type = nullptr;
}

void declaration_end(void* specifier, void* declarators) {
  norms_declaration_end(static_cast<MType*>(specifier), static_cast<MInstruction*>(declarators));
}

// Before each file-level definition only the global and unit scopes are open; a definition
// that an error cut short may have left its function, block or structure scopes behind.
void close_left_scopes() {
  while (norms_current_scope && norms_current_scope != norms_unit_scope &&
         norms_current_scope != norms_global_scope)
    norms_scope_pop();
}

// Error productions give their left side the empty value; the driver frees what the right
// side held.
void empty_value(cc_token_value* value) { cc_value_clear(value); }

// At the point after a function definition's declarator: the function's scope opens; the
// point's value holds it.
void function_start(cc_token_value* value, void* specifier, const cc_token_value& declarator) {
  MScope* scope = norms_function_begin(norms_pending_storage, static_cast<MType*>(specifier),
                                       static_cast<MVariable*>(declarator.model));
  cc_decl().static_seen = 0;
  value->model = scope;
  norms_pending_storage = 0;
}

void function_end(const cc_token_value& start) {
  if (start.model) norms_scope_pop();
  norms_pending_storage = 0;
}

}  // namespace

void norms_actions(int production, cc_token_value* rhs, int count, cc_token_value* value) {
  cc_track_declarations(production, rhs, count, value);
  using enum cc_prod;
  using namespace cc_rhs;
  switch (static_cast<cc_prod>(production)) {
    case definition_de_donnee_inits_nt_semi:  // fin_specificateurs declarations_initialisation_nt
                                              // ';'
      declaration_end(
          nullptr, rhs[definition_de_donnee_inits_nt_semi::declarations_initialisation_nt].model);
      definition_reset(true);
      break;
    case definitions_definition_at0:  // before each file-level definition
    case definitions_more_definition_at1: close_left_scopes(); break;
    case definition_de_donnee_modifiers_inits_nt_semi: {  // declaration_avec_modificateur
                                                          // fin_specificateurs
                                                          // declarations_initialisation_nt
                                                          // ';'
      MType* type = norms_type_qualify(
          static_cast<MQualifier*>(
              rhs[definition_de_donnee_modifiers_inits_nt_semi::declaration_avec_modificateur]
                  .model),
          nullptr);
      rhs[definition_de_donnee_modifiers_inits_nt_semi::declaration_avec_modificateur].model = type;
      value->model = type;
      declaration_end(
          type,
          rhs[definition_de_donnee_modifiers_inits_nt_semi::declarations_initialisation_nt].model);
      definition_reset(true);
      break;
    }
    case definition_de_donnee_spec_type_inits_semi:  // specificateurs_de_declaration_type
                                                     // fin_specificateurs
                                                     // declarations_initialisation
                                                     // ';'
      declaration_end(
          rhs[definition_de_donnee_spec_type_inits_semi::specificateurs_de_declaration_type].model,
          rhs[definition_de_donnee_spec_type_inits_semi::declarations_initialisation].model);
      definition_reset(true);
      break;
    case definition_de_donnee_modifiers_semi:  // declaration_avec_modificateur ';'
    case definition_de_donnee_spec_type_semi:  // specificateurs_de_declaration_type ';'
      definition_reset(false);
      break;
    case definition_de_donnee_error_end:  // error start_recovery t_end_of_statement
      empty_value(value);
      break;
    case definition_de_fonction_spec_type_at3:  // specificateurs_de_declaration_type
                                                // fin_specificateurs declarateur
      function_start(
          value, rhs[definition_de_fonction_spec_type::specificateurs_de_declaration_type].model,
          rhs[definition_de_fonction_spec_type::declarateur]);
      break;
    case definition_de_fonction_modifiers_at3:  // declaration_avec_modificateur fin_specificateurs
                                                // declarateur_nt
      // The modifier's qualifiers go to the innermost type, where no open place remains for
      // them to be a base type again.
      rhs[definition_de_fonction_modifiers::declarateur_nt].model =
          norms_type_qualify_declarator_inner(
              static_cast<MQualifier*>(
                  rhs[definition_de_fonction_modifiers::declaration_avec_modificateur].model),
              static_cast<MVariable*>(rhs[definition_de_fonction_modifiers::declarateur_nt].model));
      function_start(value, nullptr, rhs[definition_de_fonction_modifiers::declarateur_nt]);
      break;
    case definition_de_fonction_plain_at2:  // fin_specificateurs declarateur_nt
      function_start(value, rhs[definition_de_fonction_plain::fin_specificateurs].model,
                     rhs[definition_de_fonction_plain::declarateur_nt]);
      break;
    case definition_de_fonction_spec_type:
      function_end(rhs[definition_de_fonction_spec_type::at3]);
      break;
    case definition_de_fonction_modifiers:
      function_end(rhs[definition_de_fonction_modifiers::at3]);
      break;
    case definition_de_fonction_plain: function_end(rhs[definition_de_fonction_plain::at2]); break;
    case definition_de_fonction_modifiers_error:
    case definition_de_fonction_spec_type_error:  // as the other two: a definition in error
                                                  // keeps no storage class
    case definition_de_fonction_plain_error:
      empty_value(value);
      norms_pending_storage = 0;
      break;
    default:
      // The others of these productions: no model action. The identifier's text travels in
      // text, its position in model_file and model_line.
      break;
  }
  // Each family of the grammar has its routine; the rules are grouped by family in grammar.y.
  if (cc_prod_in(production, operateurs_unaires_amp, string_more_string))
    norms_expression_actions(production, rhs, count, value);
  if (cc_prod_in(production, declarations_ou_rien_empty, declarateur_absolu1_bracket) ||
      cc_prod_in(production, list_parametre_params, identificateurs_more_comma_ident))
    norms_declaration_actions(production, rhs, count, value);
  if (cc_prod_in(production, instructions_stmt, clobbers_asm_more_comma_string))
    norms_statement_actions(production, rhs, count, value);
}
