// The front end's own reduction actions: the scope tables of type names (so that the lexer tells
// typedef names from identifiers), the names and parameter names that declarators carry up to a
// function definition, and the empty values of the recovery productions. The programs' actions
// add their measures and models on top (they call cc_track_declarations first).
//
// At a function definition's declarator (the mid-rule points after it) static_seen is left set:
// the program's component begin reads and clears it.
#include <cstdlib>
#include <cstring>

#include "ccfront/action_family.h"
#include "ccfront/declarations.h"
#include "ccfront/keywords.h"
#include "ccfront/parser.h"
#include "ccfront/productions.h"
#include "ccfront/session.h"

// Each reduction arrives as a production number with the values of its right-hand side, and one of
// four switches, for declarations, declarators, struct bodies and parameter lists, updates the
// result value and the shared state in cc_decl(). Names travel upwards in text and name_list,
// while flags such as typedef_seen and declaring_typedef carry what the specifiers said on to the
// declarators. Mid-rule points save flags in their own value before a nested construct, and the
// closing production restores them from there. This makes the order of reductions essential: a
// point must run before the production that reads it.
void cc_declarations_reset() { cc_decl() = cc_declaration_state{}; }

namespace {

// Only sets flags, so the order of the specifiers does not matter. inline counts like static. The
// ends of declarations clear the flags again.
void storage_class(int attribute) {
  if (attribute == KW_STATIC || attribute == KW_INLINE) cc_decl().static_seen = 1;
  if (attribute == KW_TYPEDEF) cc_decl().typedef_seen = 1;
}

// Points before a parameter list.
void save_for_list(cc_token_value* value) {
  // The flags are kept in the point's own value, so nested lists each have their copy. In typedef
  // int F(int A), declaring_typedef is 1 here; left set, it would make A a type name as well. It
  // is zeroed for the list and set back to 1 afterwards, for any declarator that follows.
  value->saved_typedef = cc_decl().declaring_typedef;
  value->saved_declare = cc_decl().declare_in_scope;
  cc_decl().declaring_typedef = 0;
  cc_decl().declare_in_scope = 0;
}

void restore_after_list(const cc_token_value& point) {
  cc_decl().declaring_typedef = point.saved_typedef;
  cc_decl().declare_in_scope = point.saved_declare;
}

// Points after the '{' of a struct or union body.
void save_for_body(cc_token_value* value) {
  // Saves typedef_seen, not declaring_typedef as for a list: a body stands among the specifiers,
  // before fin_specificateurs_empty has turned the one into the other. In typedef struct { int x;
  // } T; the flag must be off for x and on again for T.
  value->saved_typedef = cc_decl().typedef_seen;
  value->saved_declare = cc_decl().declare_in_scope;
  cc_decl().typedef_seen = 0;
  cc_decl().declare_in_scope = 0;
}

void restore_after_body(const cc_token_value& point) {
  cc_decl().typedef_seen = point.saved_typedef;
  cc_decl().declare_in_scope = point.saved_declare;
}

// A null tag clears the earlier one, so that it is not taken for the current declaration's.
void set_pending_tag(const char* tag) {
  if (tag)
    cc_decl().pending_tag = tag;
  else
    cc_decl().pending_tag.reset();
}

// The line survives the clearing, so a value made by recovery still has its position.
void empty_value(cc_token_value* value) {
  int line = value->line;
  cc_value_clear(value);
  value->line = line;
}

// At a function definition's body: its declarator's parameter names become a scope.
void open_parameters(cc_token_value& declarator) {
  // The list is handed to the new scope, and the declarator lets go of it so that it is not used a
  // second time.
  scope_open_params(declarator.name_list);
  declarator.name_list = nullptr;
}

// A declarator around another passes the inner one's name and parameter names on.
void carry_declarator(cc_token_value* value, const cc_token_value& inner) {
  value->text = inner.text;
  value->name_list = inner.name_list;
}

// declarator '(' [point] parameters: the innermost parameter list is the one kept.
void function_declarator_ends(cc_token_value* value, const cc_token_value& inner,
                              const cc_token_value& point, const cc_token_value& params) {
  restore_after_list(point);
  // In int (*f(int a))(int b), the inner declarator f(int a) already carries the list with a when
  // the outer list with b ends. The inner list is kept, as a is the parameter that the body of f
  // can use.
  if (!inner.name_list) value->name_list = params.name_list;
}

// A parameter's name is its declarator's.
void named_parameter(cc_token_value* value, const cc_token_value& declarator) {
  value->text = declarator.text;
  // A parameter such as int cb(int x) has a list of its own; x must not pass for a parameter of
  // the function being declared.
  value->name_list = nullptr;
}

// Makes the state ready for the next file-level declaration. typedef_seen is not touched; the case
// without declarators clears it itself.
void end_of_file_level_declaration() {
  cc_decl().declare_in_scope = 1;
  cc_decl().declaring_typedef = 0;
  cc_decl().static_seen = 0;
}

}  // namespace

namespace {

// Declarations: the end of a file-level declaration, typedef names.
bool declarations_track(int production, cc_token_value* rhs, int /*count*/, cc_token_value* value) {
  using enum cc_prod;
  using namespace cc_rhs;
  switch (static_cast<cc_prod>(production)) {
    case definition_de_donnee_inits_nt_semi:
    case definition_de_donnee_modifiers_inits_nt_semi:
    case definition_de_donnee_spec_type_inits_semi:
    case definition_de_donnee_modifiers_semi: end_of_file_level_declaration(); break;
    case definition_de_donnee_spec_type_semi:
      end_of_file_level_declaration();
      // With no declarator to take the typedef, the flag could still be set and would turn the
      // next declaration into one.
      cc_decl().typedef_seen = 0;
      break;
    case definition_de_donnee_error_end: empty_value(value); break;
    // The parameters become a scope before the body is read, so that inside it a parameter can
    // hide a type name. The production for the whole definition closes that scope.
    case definition_de_fonction_spec_type_at3:
      open_parameters(rhs[definition_de_fonction_spec_type::declarateur]);
      break;
    case definition_de_fonction_modifiers_at3:
      open_parameters(rhs[definition_de_fonction_modifiers::declarateur_nt]);
      break;
    case definition_de_fonction_plain_at2:
      open_parameters(rhs[definition_de_fonction_plain::declarateur_nt]);
      break;
    case definition_de_fonction_spec_type:
    case definition_de_fonction_modifiers:
    case definition_de_fonction_plain: scope_close(); break;
    // Recovery also closes the scope, as the normal ends do, and leaves only the line in the
    // value.
    case definition_de_fonction_modifiers_error:
    case definition_de_fonction_spec_type_error:
    case definition_de_fonction_plain_error:
      empty_value(value);
      scope_close();
      break;

    // From here on the declarators know that they name types. For typedef int A, B; typedef_seen
    // becomes declaring_typedef, which stays set for both names until the declaration ends.
    // typedef_seen is cleared at once so that it does not reach a later declaration.
    case fin_specificateurs_empty:
      if (cc_decl().typedef_seen) cc_decl().declaring_typedef = 1;
      cc_decl().typedef_seen = 0;
      break;
    case declaration_spec_type_inits_semi:
    case declaration_modifiers_inits_nt_semi:
      cc_decl().declaring_typedef = 0;
      cc_decl().static_seen = 0;
      cc_decl().declare_in_scope = 1;
      break;
    case declaration_spec_type_semi:
      cc_decl().static_seen = 0;
      cc_decl().declare_in_scope = 1;
      // typedef struct tag; has no declarator, so the tag kept by set_pending_tag is what becomes
      // the type name.
      if (cc_decl().typedef_seen) {
        if (cc_decl().pending_tag) {
          scope_declare_type_name(cc_decl().pending_tag->c_str());
          cc_decl().pending_tag.reset();
        }
        cc_decl().typedef_seen = 0;
      }
      break;
    case declaration_modifiers_semi: cc_decl().declare_in_scope = 1; break;
    case declaration_ellipsis:
      cc_decl().static_seen = 0;
      cc_decl().declare_in_scope = 0;
      if (!cpp_gnu_enabled())
        cc_warning_here("\"...\" is not authorized in non ANSI parameter declaration");
      break;
    case specificateurs_de_declaration_reserve_more_storage:
      storage_class(
          rhs[specificateurs_de_declaration_reserve_more_storage::SPECIFICATEUR_DE_STORAGE]
              .keyword_attribute);
      break;
    case declaration_avec_modificateur_more_storage:
      storage_class(rhs[declaration_avec_modificateur_more_storage::SPECIFICATEUR_DE_STORAGE]
                        .keyword_attribute);
      break;
    case declaration_avec_modificateur_storage:
      storage_class(
          rhs[declaration_avec_modificateur_storage::SPECIFICATEUR_DE_STORAGE].keyword_attribute);
      break;

    case declarations_initialisation_init:
    case declarations_initialisation_nt_init_nt:
      // The declarator's name is not needed beyond its declaration.
      value->text = nullptr;
      value->name_list = nullptr;
      break;
    // Only the parameter names are dropped here; text still holds the declared name, until the
    // declaration list clears it above.
    case initialisation_declaration_assign:
    case initialisation_declaration_opt_initializer:
    case initialisation_declaration_nt_assign:
    case initialisation_declaration_nt_plain: value->name_list = nullptr; break;

    // False tells the family that the production is not one of this routine's, so that another can
    // take it.
    default: return false;
  }
  return true;
}

// Declarators: the declared name and the innermost function declarator's parameter names.
bool declarators_track(int production, cc_token_value* rhs, int /*count*/, cc_token_value* value) {
  using enum cc_prod;
  using namespace cc_rhs;
  switch (static_cast<cc_prod>(production)) {
    // Parentheses, qualifiers and stars change the type but not the name: for *p or (p) the result
    // is still p, with the parameter names found so far.
    case declarateur_apres_type_paren_decl_after_type:
      carry_declarator(value,
                       rhs[declarateur_apres_type_paren_decl_after_type::declarateur_apres_type]);
      break;
    case declarateur_nt_paren_decl_nt:
      carry_declarator(value, rhs[declarateur_nt_paren_decl_nt::declarateur_nt]);
      break;
    case declarateur_apres_type_paren_quals_decl_after_type:
      carry_declarator(
          value, rhs[declarateur_apres_type_paren_quals_decl_after_type::declarateur_apres_type]);
      break;
    case declarateur_nt_paren_quals_decl_nt:
      carry_declarator(value, rhs[declarateur_nt_paren_quals_decl_nt::declarateur_nt]);
      break;
    case declarateur_apres_type_star_quals_decl_after_type:
      carry_declarator(
          value, rhs[declarateur_apres_type_star_quals_decl_after_type::declarateur_apres_type]);
      break;
    case declarateur_parametre_star_quals_param_decl:
      carry_declarator(value,
                       rhs[declarateur_parametre_star_quals_param_decl::declarateur_parametre]);
      break;
    case declarateur_nt_star_quals_decl_nt:
      carry_declarator(value, rhs[declarateur_nt_star_quals_decl_nt::declarateur_nt]);
      break;
    case declarateur_apres_type_more_paren_params_at2:
    case declarateur_parametre_more_paren_params_at2:
    case declarateur_absolu1_more_paren_params_at2: save_for_list(value); break;
    case declarateur_nt_more_paren_params_at2:
      save_for_list(value);
      // The name is recorded as soon as its parameter list opens, while static_seen still reflects
      // the specifiers in front of it. A declarator without a name is passed over.
      if (cc_decl().static_seen && rhs[declarateur_nt_more_paren_params::declarateur_nt].text)
        cc_static_names_add(rhs[declarateur_nt_more_paren_params::declarateur_nt].text);
      break;
    case declarateur_absolu1_paren_params_at1: save_for_list(value); break;
    case declarateur_apres_type_more_paren_params: {
      namespace place = declarateur_apres_type_more_paren_params;
      function_declarator_ends(value, rhs[place::declarateur_apres_type], rhs[place::at2],
                               rhs[place::list_parametre_ou_identificateurs]);
      break;
    }
    case declarateur_nt_more_paren_params: {
      namespace place = declarateur_nt_more_paren_params;
      function_declarator_ends(value, rhs[place::declarateur_nt], rhs[place::at2],
                               rhs[place::list_parametre_ou_identificateurs]);
      break;
    }
    // The names of this list are not taken over, since named_parameter drops them in any case;
    // only the flags have to come back.
    case declarateur_parametre_more_paren_params:
      restore_after_list(rhs[declarateur_parametre_more_paren_params::at2]);
      break;
    case declarateur_absolu1_more_paren_params:
      restore_after_list(rhs[declarateur_absolu1_more_paren_params::at2]);
      break;
    case declarateur_absolu1_paren_params:
      restore_after_list(rhs[declarateur_absolu1_paren_params::at1]);
      value->name_list = nullptr;
      break;
    case declarateur_apres_type_nom_de_type:
    case declarateur_parametre_nom_de_type:
      // A known type name is being declared again as an ordinary identifier, which hides the type
      // in this scope. Inside parameter lists and struct bodies declare_in_scope is 0, so a member
      // that shares its name with a type hides nothing.
      if (!cc_decl().declaring_typedef && cc_decl().declare_in_scope) scope_declare_identifier();
      break;
    case declarateur_nt_ident:
      // The name is entered as soon as it is read, so the lexer knows it for the rest of the same
      // declaration. The list starts out null here, and the first parameter list around the name
      // fills it.
      if (cc_decl().declaring_typedef)
        scope_declare_type_name(rhs[declarateur_nt_ident::lex_identificateur].text);
      value->name_list = nullptr;
      break;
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
    case declarateur_nt_more_bracket_error: empty_value(value); break;

    default: return false;
  }
  return true;
}

// Struct and union bodies; tags kept for `typedef struct tag;`.
bool struct_bodies_track(int production, cc_token_value* rhs, int /*count*/,
                         cc_token_value* value) {
  using enum cc_prod;
  using namespace cc_rhs;
  switch (static_cast<cc_prod>(production)) {
    // The tag is noted before the body is read, and the flags are put back when the body ends.
    case specificateur_de_structure_struct_ident_body_at3:
      save_for_body(value);
      set_pending_tag(rhs[specificateur_de_structure_struct_ident_body::identificateur].text);
      break;
    case specificateur_de_structure_union_ident_body_at3:
      save_for_body(value);
      set_pending_tag(rhs[specificateur_de_structure_union_ident_body::identificateur].text);
      break;
    case specificateur_de_structure_struct_body_at2:
    case specificateur_de_structure_union_body_at2: save_for_body(value); break;
    case specificateur_de_structure_struct_ident_body:
      restore_after_body(rhs[specificateur_de_structure_struct_ident_body::at3]);
      break;
    case specificateur_de_structure_union_ident_body:
      restore_after_body(rhs[specificateur_de_structure_union_ident_body::at3]);
      break;
    case specificateur_de_structure_struct_body:
      restore_after_body(rhs[specificateur_de_structure_struct_body::at2]);
      break;
    case specificateur_de_structure_union_body:
      restore_after_body(rhs[specificateur_de_structure_union_body::at2]);
      break;
    case specificateur_de_structure_struct_ident:
      set_pending_tag(rhs[specificateur_de_structure_struct_ident::identificateur].text);
      break;
    case specificateur_de_structure_union_ident:
      set_pending_tag(rhs[specificateur_de_structure_union_ident::identificateur].text);
      break;

    // A member's name must not travel further up, where it could pass for the name of the
    // declarator around it.
    case declarateur_de_champ_decl_attrs:
    case declarateur_de_champ_decl_colon_expr_simple_attrs:
      value->text = nullptr;
      value->name_list = nullptr;
      break;
    case enumerateur_ident:
    case enumerateur_ident_assign_expr_simple: value->text = nullptr; break;

    // Every way out of a block, recovery included, pops the scope that open_bracket_brace_at1
    // pushed; a missed pop would leave the block's names visible after it.
    case instr_bloc_empty:
    case instr_bloc_declarations:
    case instr_bloc_stmts: scope_pop(); break;
    case instr_bloc_error:
      scope_pop();
      empty_value(value);
      break;
    case open_bracket_brace_at1: scope_push(); break;

    default: return false;
  }
  return true;
}

// Parameter lists.
bool parameter_lists_track(int production, cc_token_value* rhs, int /*count*/,
                           cc_token_value* value) {
  using enum cc_prod;
  using namespace cc_rhs;
  switch (static_cast<cc_prod>(production)) {
    case list_parametre_ou_identificateurs_1_idents:
    case list_parametre_2_empty:
    // These lists supply no parameter names, so the marker takes their place. Old-style
    // identifiers come here too: for f(a, b) the names are not collected.
    case list_parametre_2_ellipsis: value->name_list = cc_name_list_marker(); break;
    case list_parametre_ou_identificateurs_1_error:
    case list_parametre_1_error:
      empty_value(value);
      // Set after the clearing, which would otherwise remove it.
      value->name_list = cc_name_list_marker();
      break;
    case parametres_param:
      // A null list starts a new one. For f(int a, char *b), a is pushed on null here and b on
      // that list in the next case. An unnamed parameter is pushed with a null name and so keeps
      // its place.
      value->name_list = name_list_push(nullptr, rhs[parametres_param::parametre].text);
      value->text = nullptr;
      break;
    case parametres_more_comma_param:
      value->name_list = name_list_push(rhs[parametres_more_comma_param::parametres].name_list,
                                        rhs[parametres_more_comma_param::parametre].text);
      // The list now belongs to the result, so the old value gives it up and there is one holder.
      rhs[parametres_more_comma_param::parametres].name_list = nullptr;
      break;
    case parametre_spec_type_param_decl:
      named_parameter(value, rhs[parametre_spec_type_param_decl::declarateur_parametre]);
      break;
    case parametre_spec_type_decl_nt:
      named_parameter(value, rhs[parametre_spec_type_decl_nt::declarateur_nt]);
      break;
    case parametre_modifiers_decl_nt:
      named_parameter(value, rhs[parametre_modifiers_decl_nt::declarateur_nt]);
      break;
    // A parameter without a name must say so with null, or parametres would push whatever text the
    // value held.
    case parametre_spec_type_abstract:
    case parametre_modifiers_abstract:
      value->text = nullptr;
      value->name_list = nullptr;
      break;
    case identificateurs_ident:
    case identificateurs_more_comma_ident: value->text = nullptr; break;
    default: return false;
  }
  return true;
}

// Which routine handles a production is found once and remembered.
constinit cc_action_family g_tracked_kinds(&declarations_track, &declarators_track,
                                           &struct_bodies_track, &parameter_lists_track);

}  // namespace

// Returns false when none of the four routines knows the production. As the routine found is
// remembered, each must decide by the production number alone, never by the current state, and a
// production belongs in one switch only.
bool cc_track_declarations(int production, cc_token_value* rhs, int count, cc_token_value* value) {
  return g_tracked_kinds.run(production, rhs, count, value);
}
