// Decision texts of declarations, declaration specifiers, type names and parameters: the
// closings of the decisions their operands hold and the texts they build, as mcdc_texts.cpp does
// for expressions.
#include <string>

#include "analyzer/instrument.h"
#include "analyzer/session.h"
#include "ccfront/action_family.h"
#include "ccfront/productions.h"
#include "ccfront/value.h"
#include "mcdc_rewrite.h"

namespace mcdc_rewrite {

namespace {

// ------------------------------------------------------------------ declarations and type names
// Closings inside declaration specifiers, qualifiers, type names and parameters.
// Reads: the reduction's records (session.rewrite.reduced) and the decision-text state.
// Changes: closes the decisions its operands hold (description entries, probes in the pending
// line, positions moved). Returns: whether the production is one of its own. On error: a
// decision whose text no longer stands at its positions is left as it is.
bool specifier_closings(int p, cc_session& session) {
  // rhs points at the records of the right-hand symbols of the production being reduced. The two
  // using lines let one name serve twice: bare, as in a case label, it is an enumerator of
  // cc_prod; in front of :: C++ looks for namespaces and types and passes over enumerators, so
  // there it is the namespace of cc_rhs that holds the symbols' places in rhs. Take a place from
  // the namespace of the same production as the case, since a symbol may stand elsewhere in
  // another production.
  cc_token_value* rhs = session.rewrite.reduced.rhs;
  using enum cc_prod;
  using namespace cc_rhs;
  // A production without a case here falls to default and gets false with nothing closed, which
  // leaves it to the other routines of the family. No production has a case in two of the three
  // closings routines, so their order in kDeclarationClosings does not change which one answers.
  switch (static_cast<cc_prod>(p)) {
    // The type word and the reserved words behind it are the two operands, passed in source order.
    // specifier_texts later joins the same two records in the same order, and by then takes their
    // trees away, so the decisions in them have to be closed in this earlier pass.
    case specificateurs_de_declaration_type_type_spec_reserved:
      join_close(session,
                 rhs[specificateurs_de_declaration_type_type_spec_reserved::specificateur_de_type],
                 rhs[specificateurs_de_declaration_type_type_spec_reserved::
                         specificateurs_de_declaration_reserve]);
      break;
    // A left-recursive list: the first operand is the list reduced so far, the second the word
    // just added. In int long unsigned const, the words long and unsigned each come through this
    // case in a reduction of their own, and const comes through the qualifier case below.
    case specificateurs_de_declaration_reserve_more_reserved_spec:
      join_close(
          session,
          rhs[specificateurs_de_declaration_reserve_more_reserved_spec::
                  specificateurs_de_declaration_reserve],
          rhs[specificateurs_de_declaration_reserve_more_reserved_spec::reserve_spec_de_type]);
      break;
    case specificateurs_de_declaration_reserve_more_reserved_qual:
      join_close(
          session,
          rhs[specificateurs_de_declaration_reserve_more_reserved_qual::
                  specificateurs_de_declaration_reserve],
          rhs[specificateurs_de_declaration_reserve_more_reserved_qual::reserve_qual_de_type]);
      break;
    // This list holds what stands before the type word, such as storage words and qualifiers,
    // while specificateurs_de_declaration_reserve above holds what follows it. The case for
    // modifiers, type word and reserved words further down brings the two together.
    case declaration_avec_modificateur_more_qual:
      join_close(session,
                 rhs[declaration_avec_modificateur_more_qual::declaration_avec_modificateur],
                 rhs[declaration_avec_modificateur_more_qual::kw_qualificateur_de_type]);
      break;
    // Type names and struct members build on this symbol instead of
    // specificateurs_de_declaration_type. Its list spec_qual_de_type_reserve has a case for a type
    // word and one for a qualifier, but none for a storage word, unlike
    // specificateurs_de_declaration_reserve.
    case specificateurs_de_type_type_type_spec_reserved:
      join_close(session,
                 rhs[specificateurs_de_type_type_type_spec_reserved::specificateur_de_type],
                 rhs[specificateurs_de_type_type_type_spec_reserved::spec_qual_de_type_reserve]);
      break;
    case spec_qual_de_type_reserve_more_reserved_spec:
      join_close(session,
                 rhs[spec_qual_de_type_reserve_more_reserved_spec::spec_qual_de_type_reserve],
                 rhs[spec_qual_de_type_reserve_more_reserved_spec::reserve_spec_de_type]);
      break;
    case spec_qual_de_type_reserve_more_reserved_qual:
      join_close(session,
                 rhs[spec_qual_de_type_reserve_more_reserved_qual::spec_qual_de_type_reserve],
                 rhs[spec_qual_de_type_reserve_more_reserved_qual::reserve_qual_de_type]);
      break;
    // A type name is a specifier part followed by an abstract declarator, which may be empty. In
    // int[a && b] the array bound belongs to the second operand; in typeof(a && b) the expression
    // belongs to the first.
    case nom_de_type_spec_type_abstract:
      join_close(session, rhs[nom_de_type_spec_type_abstract::specificateurs_de_type_type],
                 rhs[nom_de_type_spec_type_abstract::declarateur_absolu]);
      break;
    case nom_de_type_quals_abstract:
      join_close(session, rhs[nom_de_type_quals_abstract::qualificateur_de_type_non_vide],
                 rhs[nom_de_type_quals_abstract::declarateur_absolu]);
      break;
    // The list that holds at least one qualifier and the one that may be empty, just below, are
    // separate symbols with separate cases. A change to how a qualifier is added belongs in both.
    case qualificateur_de_type_non_vide_more_qual:
      join_close(session,
                 rhs[qualificateur_de_type_non_vide_more_qual::qualificateur_de_type_non_vide],
                 rhs[qualificateur_de_type_non_vide_more_qual::kw_qualificateur_de_type]);
      break;
    case qualificateurs_de_type_more_qual:
      join_close(session, rhs[qualificateurs_de_type_more_qual::qualificateurs_de_type],
                 rhs[qualificateurs_de_type_more_qual::kw_qualificateur_de_type]);
      break;
    // A parameter has five forms: specifiers with a type word followed by one of three kinds of
    // declarator, or modifiers alone followed by one of two. The last two cover a parameter with
    // no type word, such as register x, and differ from the others just in their first operand.
    case parametre_spec_type_param_decl:
      join_close(session, rhs[parametre_spec_type_param_decl::specificateurs_de_declaration_type],
                 rhs[parametre_spec_type_param_decl::declarateur_parametre]);
      break;
    case parametre_spec_type_decl_nt:
      join_close(session, rhs[parametre_spec_type_decl_nt::specificateurs_de_declaration_type],
                 rhs[parametre_spec_type_decl_nt::declarateur_nt]);
      break;
    case parametre_spec_type_abstract:
      join_close(session, rhs[parametre_spec_type_abstract::specificateurs_de_declaration_type],
                 rhs[parametre_spec_type_abstract::declarateur_absolu]);
      break;
    case parametre_modifiers_decl_nt:
      join_close(session, rhs[parametre_modifiers_decl_nt::declaration_avec_modificateur],
                 rhs[parametre_modifiers_decl_nt::declarateur_nt]);
      break;
    case parametre_modifiers_abstract:
      join_close(session, rhs[parametre_modifiers_abstract::declaration_avec_modificateur],
                 rhs[parametre_modifiers_abstract::declarateur_absolu]);
      break;
    // The added storage word is a token whose record is not passed on, so the list in front of it
    // gets a plain close rather than a join_close. specifier_texts spells the word from its token
    // when the text is built.
    case specificateurs_de_declaration_reserve_more_storage:
      close(session, rhs[specificateurs_de_declaration_reserve_more_storage::
                             specificateurs_de_declaration_reserve]);
      break;
    case declaration_avec_modificateur_more_storage:
      close(session,
            rhs[declaration_avec_modificateur_more_storage::declaration_avec_modificateur]);
      break;
    // The operands are closed from the right: the type word with its reserved words, then the
    // modifiers in front of them. qualified_type_text groups them the same way: for const int long
    // it is int with long first, and const is put before the result.
    case specificateurs_de_declaration_type_modifiers_type_spec_reserved:
      join_close(session,
                 rhs[specificateurs_de_declaration_type_modifiers_type_spec_reserved::
                         specificateur_de_type],
                 rhs[specificateurs_de_declaration_type_modifiers_type_spec_reserved::
                         specificateurs_de_declaration_reserve]);
      close(session, rhs[specificateurs_de_declaration_type_modifiers_type_spec_reserved::
                             declaration_avec_modificateur]);
      break;
    case specificateurs_de_type_type_quals_type_spec_reserved:
      join_close(
          session, rhs[specificateurs_de_type_type_quals_type_spec_reserved::specificateur_de_type],
          rhs[specificateurs_de_type_type_quals_type_spec_reserved::spec_qual_de_type_reserve]);
      close(session, rhs[specificateurs_de_type_type_quals_type_spec_reserved::
                             qualificateur_de_type_non_vide]);
      break;
    // The expression between the brackets can itself be a decision, as in based(a && b). It is the
    // sole operand to close; the word and the brackets around it contribute no record.
    case declaration_avec_modificateur_based_paren_expr:
      close(session, rhs[declaration_avec_modificateur_based_paren_expr::expr]);
      break;
    case reserve_qual_de_type_based_paren_expr:
      close(session, rhs[reserve_qual_de_type_based_paren_expr::expr]);
      break;
    case qualificateur_de_type_non_vide_based_paren_expr:
      close(session, rhs[qualificateur_de_type_non_vide_based_paren_expr::expr]);
      break;
    case qualificateurs_de_type_based_paren_expr:
      close(session, rhs[qualificateurs_de_type_based_paren_expr::expr]);
      break;
    // A type name between the brackets is closed just like an expression, because it can carry
    // expressions of its own: an array bound comes in through its abstract declarator, an operand
    // of typeof through its specifiers.
    case declaration_avec_modificateur_based_paren_type_name:
      close(session, rhs[declaration_avec_modificateur_based_paren_type_name::nom_de_type]);
      break;
    case reserve_qual_de_type_based_paren_type_name:
      close(session, rhs[reserve_qual_de_type_based_paren_type_name::nom_de_type]);
      break;
    case qualificateur_de_type_non_vide_based_paren_type_name:
      close(session, rhs[qualificateur_de_type_non_vide_based_paren_type_name::nom_de_type]);
      break;
    case qualificateurs_de_type_based_paren_type_name:
      close(session, rhs[qualificateurs_de_type_based_paren_type_name::nom_de_type]);
      break;
    // The form with brackets has an expression to close. The bare interrupt word has no such
    // operand, so it has a case in qualifier_texts and none here.
    case kw_qualificateur_de_type_interrupt_bracket_expr:
      close(session, rhs[kw_qualificateur_de_type_interrupt_bracket_expr::expr]);
      break;
    // For typeof(a && b) x the decision a && b ends with this reduction and is closed here. In the
    // second pass qualifier_texts takes the same expression's tree into the typeof text of the
    // declaration.
    case specificateur_de_type_typeof_paren_expr:
      close(session, rhs[specificateur_de_type_typeof_paren_expr::expr]);
      break;
    case specificateur_de_type_typeof_paren_type_name:
      close(session, rhs[specificateur_de_type_typeof_paren_type_name::nom_de_type]);
      break;
    // The expression stands last in the source and is closed first, then the modifiers before it.
    // A close can put probes in the pending line and move positions; text put in on the right
    // leaves whatever stands to its left where it was, so work from right to left when adding
    // operands here.
    case declaration_avec_modificateur_more_based_paren_expr:
      close(session, rhs[declaration_avec_modificateur_more_based_paren_expr::expr]);
      close(
          session,
          rhs[declaration_avec_modificateur_more_based_paren_expr::declaration_avec_modificateur]);
      break;
    case declaration_avec_modificateur_more_based_paren_type_name:
      close(session, rhs[declaration_avec_modificateur_more_based_paren_type_name::nom_de_type]);
      close(session, rhs[declaration_avec_modificateur_more_based_paren_type_name::
                             declaration_avec_modificateur]);
      break;
    default: return false;
  }
  // true says that the production has a case above, not that a decision was found. Operands that
  // hold no decision give the same answer.
  return true;
}

// Closings inside declarators.
// Reads: the reduction's records (session.rewrite.reduced) and the decision-text state.
// Changes: closes the decisions its operands hold (description entries, probes in the pending
// line, positions moved). Returns: whether the production is one of its own. On error: a
// decision whose text no longer stands at its positions is left as it is.
bool declarator_closings(int p, cc_session& session) {
  // The same shapes recur for declarateur_apres_type, declarateur_parametre, declarateur_nt and
  // declarateur_absolu1: star, parameter list, array bound, brackets around a declarator. They are
  // separate productions of the grammar, so a change to one shape has to be repeated in the cases
  // of its siblings. declarateur_parametre has no case for the shape in round brackets.
  cc_token_value* rhs = session.rewrite.reduced.rhs;
  using enum cc_prod;
  using namespace cc_rhs;
  switch (static_cast<cc_prod>(p)) {
    // The brackets contribute no record, so the inner declarator is the one operand. Whatever
    // decision it can hold comes from deeper down, for example from an array bound as in (*v[a &&
    // b]).
    case declarateur_apres_type_paren_decl_after_type:
      close(session, rhs[declarateur_apres_type_paren_decl_after_type::declarateur_apres_type]);
      break;
    case declarateur_nt_paren_decl_nt:
      close(session, rhs[declarateur_nt_paren_decl_nt::declarateur_nt]);
      break;
    case declarateur_absolu1_paren_abstract:
      close(session, rhs[declarateur_absolu1_paren_abstract::declarateur_absolu1]);
      break;
    // A star with nothing but qualifiers behind it, as in the type name int *const. The qualifier
    // list may also be the empty one, as in int *, and then it holds no decision to close.
    case declarateur_absolu1_star_quals:
      close(session, rhs[declarateur_absolu1_star_quals::qualificateurs_de_type]);
      break;
    // Qualifiers inside the round brackets give a second operand, so the qualifier list and the
    // declarator are passed together in source order. The forms without qualifiers above have just
    // the declarator.
    case declarateur_apres_type_paren_quals_decl_after_type:
      join_close(
          session,
          rhs[declarateur_apres_type_paren_quals_decl_after_type::qualificateur_de_type_non_vide],
          rhs[declarateur_apres_type_paren_quals_decl_after_type::declarateur_apres_type]);
      break;
    case declarateur_nt_paren_quals_decl_nt:
      join_close(session, rhs[declarateur_nt_paren_quals_decl_nt::qualificateur_de_type_non_vide],
                 rhs[declarateur_nt_paren_quals_decl_nt::declarateur_nt]);
      break;
    case declarateur_absolu1_paren_quals_abstract:
      join_close(session,
                 rhs[declarateur_absolu1_paren_quals_abstract::qualificateur_de_type_non_vide],
                 rhs[declarateur_absolu1_paren_quals_abstract::declarateur_absolu1]);
      break;
    // The star is a token, so the operands are the qualifier list and the declarator behind it:
    // for *const v[a && b] these are const and v[a && b]. The parser reduces from the inside out,
    // so the bound a && b has already had its own turn in the case for a declarator with a bound
    // before this star is reached.
    case declarateur_apres_type_star_quals_decl_after_type:
      join_close(session,
                 rhs[declarateur_apres_type_star_quals_decl_after_type::qualificateurs_de_type],
                 rhs[declarateur_apres_type_star_quals_decl_after_type::declarateur_apres_type]);
      break;
    case declarateur_parametre_star_quals_param_decl:
      join_close(session, rhs[declarateur_parametre_star_quals_param_decl::qualificateurs_de_type],
                 rhs[declarateur_parametre_star_quals_param_decl::declarateur_parametre]);
      break;
    case declarateur_nt_star_quals_decl_nt:
      join_close(session, rhs[declarateur_nt_star_quals_decl_nt::qualificateurs_de_type],
                 rhs[declarateur_nt_star_quals_decl_nt::declarateur_nt]);
      break;
    case declarateur_absolu1_star_quals_abstract:
      join_close(session, rhs[declarateur_absolu1_star_quals_abstract::qualificateurs_de_type],
                 rhs[declarateur_absolu1_star_quals_abstract::declarateur_absolu1]);
      break;
    // In f(int v[a && b]) the first operand is f and the second is the parameter list. The
    // parameters were reduced, and their own closings run, before the closing bracket lets this
    // production be reduced.
    case declarateur_apres_type_more_paren_params:
      join_close(session, rhs[declarateur_apres_type_more_paren_params::declarateur_apres_type],
                 rhs[declarateur_apres_type_more_paren_params::list_parametre_ou_identificateurs]);
      break;
    case declarateur_parametre_more_paren_params:
      join_close(session, rhs[declarateur_parametre_more_paren_params::declarateur_parametre],
                 rhs[declarateur_parametre_more_paren_params::list_parametre_ou_identificateurs]);
      break;
    case declarateur_nt_more_paren_params:
      join_close(session, rhs[declarateur_nt_more_paren_params::declarateur_nt],
                 rhs[declarateur_nt_more_paren_params::list_parametre_ou_identificateurs]);
      break;
    // The abstract form takes its second operand from list_parametre, while its three siblings
    // above use list_parametre_ou_identificateurs, which also admits a list of bare names. The
    // place name therefore differs and cannot be copied from one case to another.
    case declarateur_absolu1_more_paren_params:
      join_close(session, rhs[declarateur_absolu1_more_paren_params::declarateur_absolu1],
                 rhs[declarateur_absolu1_more_paren_params::list_parametre]);
      break;
    // For v[a && b] the declarator v and the bound a && b are passed together. The nesting value
    // stays as it is in this case and its three siblings; the cases for empty brackets below
    // overwrite it first.
    case declarateur_apres_type_more_bracket_expr:
      join_close(session, rhs[declarateur_apres_type_more_bracket_expr::declarateur_apres_type],
                 rhs[declarateur_apres_type_more_bracket_expr::expr]);
      break;
    case declarateur_parametre_more_bracket_expr:
      join_close(session, rhs[declarateur_parametre_more_bracket_expr::declarateur_parametre],
                 rhs[declarateur_parametre_more_bracket_expr::expr]);
      break;
    case declarateur_nt_more_bracket_expr:
      join_close(session, rhs[declarateur_nt_more_bracket_expr::declarateur_nt],
                 rhs[declarateur_nt_more_bracket_expr::expr]);
      break;
    case declarateur_absolu1_more_bracket_expr:
      join_close(session, rhs[declarateur_absolu1_more_bracket_expr::declarateur_absolu1],
                 rhs[declarateur_absolu1_more_bracket_expr::expr]);
      break;
    // Empty brackets leave just the declarator to close. The nesting value is set to -1 before the
    // call, so the close starts from that value and not from what earlier expressions left behind.
    // The productions that end a declaration in member_and_declaration_texts store the same value.
    case declarateur_apres_type_more_bracket:
      session.inst.mcdc.nesting = -1;
      close(session, rhs[declarateur_apres_type_more_bracket::declarateur_apres_type]);
      break;
    case declarateur_parametre_more_bracket:
      session.inst.mcdc.nesting = -1;
      close(session, rhs[declarateur_parametre_more_bracket::declarateur_parametre]);
      break;
    case declarateur_nt_more_bracket:
      session.inst.mcdc.nesting = -1;
      close(session, rhs[declarateur_nt_more_bracket::declarateur_nt]);
      break;
    case declarateur_absolu1_more_bracket:
      session.inst.mcdc.nesting = -1;
      close(session, rhs[declarateur_absolu1_more_bracket::declarateur_absolu1]);
      break;
    // An array bound with no declarator in front of it, as in the type name int[n]. The bound is
    // the sole operand, and unlike the four cases with a declarator and a bound above, this one
    // sets the nesting value to -1 before the close.
    case declarateur_absolu1_bracket_expr:
      session.inst.mcdc.nesting = -1;
      close(session, rhs[declarateur_absolu1_bracket_expr::expr]);
      break;
    default: return false;
  }
  return true;
}

// Closings inside struct, union and enum bodies, attributes, lists and initialisers.
// Reads: the reduction's records (session.rewrite.reduced) and the decision-text state.
// Changes: closes the decisions its operands hold (description entries, probes in the pending
// line, positions moved). Returns: whether the production is one of its own. On error: a
// decision whose text no longer stands at its positions is left as it is.
bool member_and_list_closings(int p, cc_session& session) {
  // Most cases here are lists that grow by one element per reduction. Separators and brackets are
  // tokens that are not passed on, so a case has at most the list so far and the new element to
  // close.
  cc_token_value* rhs = session.rewrite.reduced.rhs;
  using enum cc_prod;
  using namespace cc_rhs;
  switch (static_cast<cc_prod>(p)) {
    // The last member of a body written without its semicolon. In struct { int a; int b } the
    // member int a goes through list_declaration_champ2_more_field_semi below, and int b comes
    // here with the list of the members before it as first operand.
    case list_declaration_champ_fields_field:
      join_close(session, rhs[list_declaration_champ_fields_field::list_declaration_champ2],
                 rhs[list_declaration_champ_fields_field::declaration_champ]);
      break;
    // The attribute part may be empty, yet it is still an operand with a record of its own, so
    // this production is closed as a pair whether or not attributes were written.
    case declarateur_de_champ_decl_attrs:
      join_close(session, rhs[declarateur_de_champ_decl_attrs::declarateur],
                 rhs[declarateur_de_champ_decl_attrs::attribut_ou_rien]);
      break;
    // The first operand is the specifier part that the members of the line share, the second the
    // comma list of their declarators. That list may be empty, since champs has an empty
    // production.
    case declaration_champ_spec_type_champs:
      join_close(session, rhs[declaration_champ_spec_type_champs::specificateurs_de_type_type],
                 rhs[declaration_champ_spec_type_champs::champs]);
      break;
    case declaration_champ_quals_champs:
      join_close(session, rhs[declaration_champ_quals_champs::qualificateur_de_type_non_vide],
                 rhs[declaration_champ_quals_champs::champs]);
      break;
    // The two ways to write attributes differ in the text that list_and_attribute_texts builds for
    // them. For the closings they are alike, because the list between the brackets is the one
    // operand in both.
    case attribut_ou_rien_attribute_paren_paren_attrs:
      close(session, rhs[attribut_ou_rien_attribute_paren_paren_attrs::list_attributs]);
      break;
    case attribut_ou_rien_hash_attribute_bracket_attrs:
      close(session, rhs[attribut_ou_rien_hash_attribute_bracket_attrs::list_attributs]);
      break;
    // The first of the comma lists. The operands are the list so far and the element behind the
    // comma: for a, b, c there is one reduction with a and b, then one with a, b and c.
    case list_attributs_more_comma_attribut:
      join_close(session, rhs[list_attributs_more_comma_attribut::list_attributs],
                 rhs[list_attributs_more_comma_attribut::attribut]);
      break;
    // A constant among the parameters of an attribute is passed with the record of its token, in
    // contrast to a storage word, whose record is left out. The case for an identifier below
    // differs just in where the second operand comes from.
    case liste_param_attributs_more_comma_constant:
      join_close(session, rhs[liste_param_attributs_more_comma_constant::liste_param_attributs],
                 rhs[liste_param_attributs_more_comma_constant::CONSTANT]);
      break;
    case liste_param_attributs_more_comma_ident:
      join_close(session, rhs[liste_param_attributs_more_comma_ident::liste_param_attributs],
                 rhs[liste_param_attributs_more_comma_ident::lex_identificateur]);
      break;
    case initializer_list_more_comma_item:
      join_close(session, rhs[initializer_list_more_comma_item::initializer_list],
                 rhs[initializer_list_more_comma_item::designation_initializer]);
      break;
    case champs_more_comma_field_decl:
      join_close(session, rhs[champs_more_comma_field_decl::champs],
                 rhs[champs_more_comma_field_decl::declarateur_de_champ]);
      break;
    // The operands are whole parameters, specifiers and declarator together. Decisions in their
    // array bounds met the declarator cases first, as those reductions lie deeper in the tree.
    case parametres_more_comma_param:
      join_close(session, rhs[parametres_more_comma_param::parametres],
                 rhs[parametres_more_comma_param::parametre]);
      break;
    case identificateurs_more_comma_ident:
      join_close(session, rhs[identificateurs_more_comma_ident::identificateurs],
                 rhs[identificateurs_more_comma_ident::lex_identificateur]);
      break;
    // An attribute with parameters, such as aligned(8): the name and the list between the brackets
    // are the operands, in source order.
    case attribut_ident_paren_params:
      join_close(session, rhs[attribut_ident_paren_params::lex_identificateur],
                 rhs[attribut_ident_paren_params::liste_param_attributs]);
      break;
    // With or without a trailing comma the list is the one operand, so this case and the next do
    // the same work and should change together.
    case initializer_brace_items:
      close(session, rhs[initializer_brace_items::initializer_list]);
      break;
    case initializer_brace_items_comma:
      close(session, rhs[initializer_brace_items_comma::initializer_list]);
      break;
    // The member list stands last and is closed first, then the keyword with the tag in front of
    // it. The keyword can take part because keyword_text has already written a text into its
    // record at the mid-rule point before the body.
    case specificateur_de_structure_struct_ident_body:
      close(session, rhs[specificateur_de_structure_struct_ident_body::list_declaration_champ]);
      join_close(session, rhs[specificateur_de_structure_struct_ident_body::STRUCT],
                 rhs[specificateur_de_structure_struct_ident_body::identificateur]);
      break;
    case specificateur_de_structure_union_ident_body:
      close(session, rhs[specificateur_de_structure_union_ident_body::list_declaration_champ]);
      join_close(session, rhs[specificateur_de_structure_union_ident_body::UNION],
                 rhs[specificateur_de_structure_union_ident_body::identificateur]);
      break;
    // With no tag there is no pair to join in front of the body, so the member list alone is
    // closed.
    case specificateur_de_structure_struct_body:
      close(session, rhs[specificateur_de_structure_struct_body::list_declaration_champ]);
      break;
    case specificateur_de_structure_union_body:
      close(session, rhs[specificateur_de_structure_union_body::list_declaration_champ]);
      break;
    // A reference to a tag without a body. The tag is the operand that is closed; the keyword's
    // record is not passed, and tag_text later discards the tree it holds.
    case specificateur_de_structure_struct_ident:
      close(session, rhs[specificateur_de_structure_struct_ident::identificateur]);
      break;
    case specificateur_de_structure_union_ident:
      close(session, rhs[specificateur_de_structure_union_ident::identificateur]);
      break;
    case specificateur_de_structure_enum_ident:
      close(session, rhs[specificateur_de_structure_enum_ident::identificateur]);
      break;
    // The enumerators are closed before the tag, from right to left as for struct and union, but
    // with two separate calls and without the keyword. An enumerator's value is a constant
    // expression in C, so a list such as { A = 1 && 0 } can bring a decision with it.
    case specificateur_de_structure_enum_ident_body:
      close(session, rhs[specificateur_de_structure_enum_ident_body::list_enum]);
      close(session, rhs[specificateur_de_structure_enum_ident_body::identificateur]);
      break;
    case specificateur_de_structure_enum_body:
      close(session, rhs[specificateur_de_structure_enum_body::list_enum]);
      break;
    // A member with its semicolon joins the list here. The first reduction of a body finds the
    // list from the empty production as its first operand, so there is a record for it even before
    // the first member.
    case list_declaration_champ2_more_field_semi:
      join_close(session, rhs[list_declaration_champ2_more_field_semi::list_declaration_champ2],
                 rhs[list_declaration_champ2_more_field_semi::declaration_champ]);
      break;
    // A lone semicolon between members brings no operand, so just the list so far is closed.
    case list_declaration_champ2_more_semi:
      close(session, rhs[list_declaration_champ2_more_semi::list_declaration_champ2]);
      break;
    case declarateur_de_champ_decl_colon_expr_simple_attrs:
      join_close(session, rhs[declarateur_de_champ_decl_colon_expr_simple_attrs::expr_simple],
                 rhs[declarateur_de_champ_decl_colon_expr_simple_attrs::attribut_ou_rien]);
      break;
    // A bit-field without a name, as in : 3, has its width as the one operand. The width is an
    // expression, so it can hold a decision like an array bound.
    case declarateur_de_champ_colon_expr_simple:
      close(session, rhs[declarateur_de_champ_colon_expr_simple::expr_simple]);
      break;
    // The ellipsis is a token, so the parameters before the comma are the one operand.
    case list_parametre_2_params_comma_ellipsis:
      close(session, rhs[list_parametre_2_params_comma_ellipsis::parametres]);
      break;
    // A decision in an initialiser, as in int x = a && b, is closed here. It has to happen in this
    // pass, because the second pass gives this production no text that could carry the decision
    // on.
    case initialisation_declaration_assign:
      close(session, rhs[initialisation_declaration_assign::initializer]);
      break;
    case initialisation_declaration_nt_assign:
      close(session, rhs[initialisation_declaration_nt_assign::initializer]);
      break;
    default: return false;
  }
  return true;
}

// Two passes over the same productions: before the other actions only the closings happen (in
// the order of the rules); after them the closings find nothing left and the texts are built.
constexpr cc_action_family kDeclarationClosings(&specifier_closings, &declarator_closings,
                                                &member_and_list_closings);
}  // namespace

// Runs the closings of production p; call it before declaration_texts for the same reduction,
// since building the texts empties the operands' records. The family remembers its choice in a
// slot of its own in session.dispatch, as the choice differs between the two passes: for typeof
// with an expression it is the first routine here, specifier_closings, and the second one there,
// qualifier_texts. A production that no routine knows changes nothing.
void declaration_closings(cc_session& session, int p) {
  kDeclarationClosings.run_with(session.dispatch.declaration_closings, p, session);
}

namespace {

// Texts of qualifiers and type specifiers.
// Reads: the reduction's records (session.rewrite.reduced). Changes: the left side's written and
// expanded trees, taken from its symbols' (which lose them). Returns: whether the production
// is one of its own. On error: a symbol without a text leaves the left side without one.
bool qualifier_texts(int p, cc_session& session) {
  // Trees are moved, not copied: taking one empties the operand's record, and the tree built from
  // it becomes the left side's text through set_declaration. An operand can therefore go into one
  // place of the new text, and a second take of the same record would find nothing.
  cc_token_value* rhs = session.rewrite.reduced.rhs;
  using enum cc_prod;
  using namespace cc_rhs;
  switch (static_cast<cc_prod>(p)) {
    // For const volatile the first operand is const and the second volatile, joined with one
    // space. The blank comes from the separator given here and not from the source, so extra
    // blanks or line breaks between the words do not reach the text.
    case qualificateur_de_type_non_vide_more_qual:
      set_declaration(
          session,
          J(session, rhs[qualificateur_de_type_non_vide_more_qual::qualificateur_de_type_non_vide],
            rhs[qualificateur_de_type_non_vide_more_qual::kw_qualificateur_de_type], " "));
      break;
    case qualificateurs_de_type_more_qual:
      set_declaration(session,
                      J(session, rhs[qualificateurs_de_type_more_qual::qualificateurs_de_type],
                        rhs[qualificateurs_de_type_more_qual::kw_qualificateur_de_type], " "));
      break;
    // A qualifier is a single token, so its text is a leaf with the token's spelling. These leaves
    // are what the list cases above later take and join.
    case kw_qualificateur_de_type_qualifier:
      set_declaration(
          session,
          leaf(spell(session, rhs[kw_qualificateur_de_type_qualifier::QUALIFICATEUR_DE_TYPE])));
      break;
    case kw_qualificateur_de_type_kwrestrict:
      set_declaration(session,
                      leaf(spell(session, rhs[kw_qualificateur_de_type_kwrestrict::kwRESTRICT])));
      break;
    case kw_qualificateur_de_type_kwconst:
      set_declaration(session,
                      leaf(spell(session, rhs[kw_qualificateur_de_type_kwconst::kwCONST])));
      break;
    case kw_qualificateur_de_type_volatile:
      set_declaration(session,
                      leaf(spell(session, rhs[kw_qualificateur_de_type_volatile::VOLATILE])));
      break;
    case kw_qualificateur_de_type_interrupt:
      set_declaration(session,
                      leaf(spell(session, rhs[kw_qualificateur_de_type_interrupt::INTERRUPT])));
      break;
    // The same keyword symbol reaches this point in two roles: here as the type word itself, in
    // the next case as one of the reserved words behind it. The text is built alike; the left side
    // tells the roles apart.
    case specificateur_de_type_kw_type:
      set_declaration(
          session,
          leaf(spell(session, rhs[specificateur_de_type_kw_type::kw_specificateur_de_type])));
      break;
    case reserve_spec_de_type_kw_type:
      set_declaration(
          session,
          leaf(spell(session, rhs[reserve_spec_de_type_kw_type::kw_specificateur_de_type])));
      break;
    // The name of a typedef is read with token_text, as the identifiers in
    // list_and_attribute_texts are, whereas the keywords around this case go through spell.
    case specificateur_de_type_nom_de_type:
      set_declaration(
          session, leaf(token_text(session, rhs[specificateur_de_type_nom_de_type::NOM_DE_TYPE])));
      break;
    // cond_join4 gets the part in front, the opening bracket, the part inside and the closing
    // bracket. The word is a fixed leaf and not read from the token, so an operand p gives
    // based(p). The six cases of this kind in this routine differ in their left side and in
    // whether the operand is an expression or a type name.
    case reserve_qual_de_type_based_paren_expr:
      set_declaration(
          session,
          cond_join4(leaf("based"), "(",
                     take(session, rhs[reserve_qual_de_type_based_paren_expr::expr]), ")"));
      break;
    case qualificateur_de_type_non_vide_based_paren_expr:
      set_declaration(
          session,
          cond_join4(leaf("based"), "(",
                     take(session, rhs[qualificateur_de_type_non_vide_based_paren_expr::expr]),
                     ")"));
      break;
    case qualificateurs_de_type_based_paren_expr:
      set_declaration(
          session,
          cond_join4(leaf("based"), "(",
                     take(session, rhs[qualificateurs_de_type_based_paren_expr::expr]), ")"));
      break;
    case reserve_qual_de_type_based_paren_type_name:
      set_declaration(
          session,
          cond_join4(leaf("based"), "(",
                     take(session, rhs[reserve_qual_de_type_based_paren_type_name::nom_de_type]),
                     ")"));
      break;
    case qualificateur_de_type_non_vide_based_paren_type_name:
      set_declaration(
          session,
          cond_join4(
              leaf("based"), "(",
              take(session, rhs[qualificateur_de_type_non_vide_based_paren_type_name::nom_de_type]),
              ")"));
      break;
    case qualificateurs_de_type_based_paren_type_name:
      set_declaration(
          session,
          cond_join4(leaf("based"), "(",
                     take(session, rhs[qualificateurs_de_type_based_paren_type_name::nom_de_type]),
                     ")"));
      break;
    // The same four parts with square brackets: an operand n gives interrupt[n]. The word is a
    // fixed leaf here, while the bare form above takes its spelling from the token.
    case kw_qualificateur_de_type_interrupt_bracket_expr:
      set_declaration(
          session,
          cond_join4(leaf("interrupt"), "[",
                     take(session, rhs[kw_qualificateur_de_type_interrupt_bracket_expr::expr]),
                     "]"));
      break;
    // The first argument already carries the opening bracket, in contrast to the cond_join4 calls,
    // where both brackets are arguments of their own.
    case specificateur_de_type_typeof_paren_expr:
      set_declaration(
          session,
          cond_call_text("typeof(",
                         take(session, rhs[specificateur_de_type_typeof_paren_expr::expr])));
      break;
    case specificateur_de_type_typeof_paren_type_name:
      set_declaration(
          session,
          cond_call_text(
              "typeof(",
              take(session, rhs[specificateur_de_type_typeof_paren_type_name::nom_de_type])));
      break;
    default: return false;
  }
  return true;
}

// qualifiers type reserved-words
void qualified_type_text(cc_session& session, cc_token_value& qualifiers, cc_token_value& type,
                         cc_token_value& reserved) {
  // For const int long this line makes int long, and the next puts const in front. Having its own
  // statement, this join takes its two operands before the qualifiers are taken; inside one call
  // C++ would leave the order of the arguments open.
  cond_node* second = J(session, type, reserved, " ");
  set_declaration(session, cond_join(take(session, qualifiers), second, " "));
}

// Texts of declaration specifiers.
// Reads: the reduction's records (session.rewrite.reduced). Changes: the left side's written and
// expanded trees, taken from its symbols' (which lose them). Returns: whether the production
// is one of its own. On error: a symbol without a text leaves the left side without one.
bool specifier_texts(int p, cc_session& session) {
  // The words keep the order in which they were written and are not sorted: const static int and
  // static const int declare the same type but give two different texts. Comparing texts is
  // therefore not a comparison of types.
  cc_token_value* rhs = session.rewrite.reduced.rhs;
  using enum cc_prod;
  using namespace cc_rhs;
  switch (static_cast<cc_prod>(p)) {
    // In int long const the word int is the first operand and long const the second. The second is
    // present even when nothing follows the type word, because its empty production below gives it
    // an empty text.
    case specificateurs_de_declaration_type_type_spec_reserved:
      set_declaration(
          session,
          J(session,
            rhs[specificateurs_de_declaration_type_type_spec_reserved::specificateur_de_type],
            rhs[specificateurs_de_declaration_type_type_spec_reserved::
                    specificateurs_de_declaration_reserve],
            " "));
      break;
    // The list grows from left to right. For long const behind a type word it starts from the
    // empty text, takes up long here and const in the next case, one word per reduction.
    case specificateurs_de_declaration_reserve_more_reserved_spec:
      set_declaration(
          session,
          J(session,
            rhs[specificateurs_de_declaration_reserve_more_reserved_spec::
                    specificateurs_de_declaration_reserve],
            rhs[specificateurs_de_declaration_reserve_more_reserved_spec::reserve_spec_de_type],
            " "));
      break;
    case specificateurs_de_declaration_reserve_more_reserved_qual:
      set_declaration(
          session,
          J(session,
            rhs[specificateurs_de_declaration_reserve_more_reserved_qual::
                    specificateurs_de_declaration_reserve],
            rhs[specificateurs_de_declaration_reserve_more_reserved_qual::reserve_qual_de_type],
            " "));
      break;
    case declaration_avec_modificateur_more_qual:
      set_declaration(
          session,
          J(session, rhs[declaration_avec_modificateur_more_qual::declaration_avec_modificateur],
            rhs[declaration_avec_modificateur_more_qual::kw_qualificateur_de_type], " "));
      break;
    case specificateurs_de_type_type_type_spec_reserved:
      set_declaration(
          session,
          J(session, rhs[specificateurs_de_type_type_type_spec_reserved::specificateur_de_type],
            rhs[specificateurs_de_type_type_type_spec_reserved::spec_qual_de_type_reserve], " "));
      break;
    case spec_qual_de_type_reserve_more_reserved_spec:
      set_declaration(
          session,
          J(session, rhs[spec_qual_de_type_reserve_more_reserved_spec::spec_qual_de_type_reserve],
            rhs[spec_qual_de_type_reserve_more_reserved_spec::reserve_spec_de_type], " "));
      break;
    case spec_qual_de_type_reserve_more_reserved_qual:
      set_declaration(
          session,
          J(session, rhs[spec_qual_de_type_reserve_more_reserved_qual::spec_qual_de_type_reserve],
            rhs[spec_qual_de_type_reserve_more_reserved_qual::reserve_qual_de_type], " "));
      break;
    // The storage word is a bare token, so its leaf is made on the spot and joined behind the
    // list, whereas the type words and qualifiers arrive as symbols that already have a text.
    case specificateurs_de_declaration_reserve_more_storage:
      set_declaration(
          session,
          J(session,
            rhs[specificateurs_de_declaration_reserve_more_storage::
                    specificateurs_de_declaration_reserve],
            leaf(spell(
                session,
                rhs[specificateurs_de_declaration_reserve_more_storage::SPECIFICATEUR_DE_STORAGE])),
            " "));
      break;
    case declaration_avec_modificateur_more_storage:
      set_declaration(
          session,
          J(session, rhs[declaration_avec_modificateur_more_storage::declaration_avec_modificateur],
            leaf(spell(session,
                       rhs[declaration_avec_modificateur_more_storage::SPECIFICATEUR_DE_STORAGE])),
            " "));
      break;
    // The braces give the short name place a scope of its own. Without them the next case with
    // such a block would bind the same name to another namespace in the same scope, which C++
    // rejects.
    case specificateurs_de_declaration_type_modifiers_type_spec_reserved: {
      namespace place = specificateurs_de_declaration_type_modifiers_type_spec_reserved;
      qualified_type_text(session, rhs[place::declaration_avec_modificateur],
                          rhs[place::specificateur_de_type],
                          rhs[place::specificateurs_de_declaration_reserve]);
      break;
    }
    case specificateurs_de_type_type_quals_type_spec_reserved: {
      namespace place = specificateurs_de_type_type_quals_type_spec_reserved;
      qualified_type_text(session, rhs[place::qualificateur_de_type_non_vide],
                          rhs[place::specificateur_de_type], rhs[place::spec_qual_de_type_reserve]);
      break;
    }
    // Productions without words still get a text, the empty one, and not a missing one. A symbol
    // without a text leaves the production above it without one, so with a null here a plain int
    // would lose its text just because its list of reserved words is empty. The error productions
    // are treated alike, so the construct around them can still be given a text.
    case specificateurs_de_declaration_reserve_empty:
    case spec_qual_de_type_reserve_empty:
    case attribut_ou_rien_empty:
    case list_declaration_champ2_empty:
    case champs_empty:
    case declarateur_absolu_empty:
    case qualificateurs_de_type_empty:
    case list_parametre_2_empty:
    case initializer_error_end:
    case declaration_champ_error_end:
    case list_parametre_ou_identificateurs_1_error:
    case list_parametre_1_error: set_declaration(session, leaf("")); break;
    // One of the starting points of the modifier list: a single storage word becomes the first
    // text, and the cases for a further qualifier, storage word or based( ) append to it.
    case declaration_avec_modificateur_storage:
      set_declaration(
          session,
          leaf(spell(session,
                     rhs[declaration_avec_modificateur_storage::SPECIFICATEUR_DE_STORAGE])));
      break;
    // Also a starting point of the modifier list, this time with based( ) in place of a storage
    // word; nothing stands in front of it, so the four parts are the whole text.
    case declaration_avec_modificateur_based_paren_expr:
      set_declaration(
          session,
          cond_join4(leaf("based"), "(",
                     take(session, rhs[declaration_avec_modificateur_based_paren_expr::expr]),
                     ")"));
      break;
    case declaration_avec_modificateur_based_paren_type_name:
      set_declaration(
          session,
          cond_join4(
              leaf("based"), "(",
              take(session, rhs[declaration_avec_modificateur_based_paren_type_name::nom_de_type]),
              ")"));
      break;
    // The based( ) part is built as a tree of its own and then joined behind the modifiers that
    // were there: static and an operand p give static based(p).
    case declaration_avec_modificateur_more_based_paren_expr:
      set_declaration(
          session,
          J(session,
            rhs[declaration_avec_modificateur_more_based_paren_expr::declaration_avec_modificateur],
            cond_join4(
                leaf("based"), "(",
                take(session, rhs[declaration_avec_modificateur_more_based_paren_expr::expr]), ")"),
            " "));
      break;
    case declaration_avec_modificateur_more_based_paren_type_name:
      set_declaration(
          session,
          J(session,
            rhs[declaration_avec_modificateur_more_based_paren_type_name::
                    declaration_avec_modificateur],
            cond_join4(
                leaf("based"), "(",
                take(session,
                     rhs[declaration_avec_modificateur_more_based_paren_type_name::nom_de_type]),
                ")"),
            " "));
      break;
    default: return false;
  }
  return true;
}

// Texts of type names, parameters, members, attributes and initialiser braces.
// Reads: the reduction's records (session.rewrite.reduced). Changes: the left side's written and
// expanded trees, taken from its symbols' (which lose them). Returns: whether the production
// is one of its own. On error: a symbol without a text leaves the left side without one.
bool list_and_attribute_texts(int p, cc_session& session) {
  // The separators fix the layout: a space between a specifier part and its declarator, a comma
  // and a space between list elements. Source texts that differ just in blanks, such as int a,b
  // and int a, b, come out alike.
  cc_token_value* rhs = session.rewrite.reduced.rhs;
  using enum cc_prod;
  using namespace cc_rhs;
  switch (static_cast<cc_prod>(p)) {
    // The specifier part comes first and the abstract declarator behind it. When there is no
    // declarator, the empty text from declarateur_absolu_empty stands in as second operand, so a
    // bare int is still a complete type name.
    case nom_de_type_spec_type_abstract:
      set_declaration(session,
                      J(session, rhs[nom_de_type_spec_type_abstract::specificateurs_de_type_type],
                        rhs[nom_de_type_spec_type_abstract::declarateur_absolu], " "));
      break;
    case nom_de_type_quals_abstract:
      set_declaration(session,
                      J(session, rhs[nom_de_type_quals_abstract::qualificateur_de_type_non_vide],
                        rhs[nom_de_type_quals_abstract::declarateur_absolu], " "));
      break;
    // The five parameter forms follow the five cases in specifier_closings. For int v[n] the first
    // operand is int and the second v[n], whose brackets declarator_texts has already added.
    case parametre_spec_type_param_decl:
      set_declaration(
          session,
          J(session, rhs[parametre_spec_type_param_decl::specificateurs_de_declaration_type],
            rhs[parametre_spec_type_param_decl::declarateur_parametre], " "));
      break;
    case parametre_spec_type_decl_nt:
      set_declaration(
          session, J(session, rhs[parametre_spec_type_decl_nt::specificateurs_de_declaration_type],
                     rhs[parametre_spec_type_decl_nt::declarateur_nt], " "));
      break;
    case parametre_spec_type_abstract:
      set_declaration(
          session, J(session, rhs[parametre_spec_type_abstract::specificateurs_de_declaration_type],
                     rhs[parametre_spec_type_abstract::declarateur_absolu], " "));
      break;
    case parametre_modifiers_decl_nt:
      set_declaration(session,
                      J(session, rhs[parametre_modifiers_decl_nt::declaration_avec_modificateur],
                        rhs[parametre_modifiers_decl_nt::declarateur_nt], " "));
      break;
    case parametre_modifiers_abstract:
      set_declaration(session,
                      J(session, rhs[parametre_modifiers_abstract::declaration_avec_modificateur],
                        rhs[parametre_modifiers_abstract::declarateur_absolu], " "));
      break;
    // No semicolon is added, because the last member was written without one: int a; and int b
    // give int a; int b. list_declaration_champ2_more_field_semi is the case that adds it.
    case list_declaration_champ_fields_field:
      set_declaration(session,
                      J(session, rhs[list_declaration_champ_fields_field::list_declaration_champ2],
                        rhs[list_declaration_champ_fields_field::declaration_champ], " "));
      break;
    case declarateur_de_champ_decl_attrs:
      set_declaration(session, J(session, rhs[declarateur_de_champ_decl_attrs::declarateur],
                                 rhs[declarateur_de_champ_decl_attrs::attribut_ou_rien], " "));
      break;
    // The specifiers appear once in front of the whole list of declarators: int and a, b give int
    // a, b. The list arrives already joined by the champs case below.
    case declaration_champ_spec_type_champs:
      set_declaration(
          session, J(session, rhs[declaration_champ_spec_type_champs::specificateurs_de_type_type],
                     rhs[declaration_champ_spec_type_champs::champs], " "));
      break;
    case declaration_champ_quals_champs:
      set_declaration(
          session, J(session, rhs[declaration_champ_quals_champs::qualificateur_de_type_non_vide],
                     rhs[declaration_champ_quals_champs::champs], " "));
      break;
    // C lets an inner scope reuse the name of a typedef for something else, and the token then is
    // still that of a type name. Its text is made as for a plain identifier, so the declarator
    // built around it does not depend on which token the name had.
    case declarateur_apres_type_nom_de_type:
      set_declaration(
          session, leaf(token_text(session, rhs[declarateur_apres_type_nom_de_type::NOM_DE_TYPE])));
      break;
    case declarateur_parametre_nom_de_type:
      set_declaration(
          session, leaf(token_text(session, rhs[declarateur_parametre_nom_de_type::NOM_DE_TYPE])));
      break;
    // The two identifier tokens have a production each but end in the same kind of leaf, so the
    // lists that use lex_identificateur need not tell them apart.
    case lex_identificateur_identificateur:
      set_declaration(
          session,
          leaf(token_text(session, rhs[lex_identificateur_identificateur::IDENTIFICATEUR])));
      break;
    case lex_identificateur_midentificateur:
      set_declaration(
          session,
          leaf(token_text(session, rhs[lex_identificateur_midentificateur::MIDENTIFICATEUR])));
      break;
    // The double brackets come from two places: cond_paren puts the inner pair around the list,
    // cond_join4 adds the outer pair behind the word. A list noreturn becomes (noreturn) and then
    // attribute((noreturn)). The word is fixed and does not follow the token's spelling.
    case attribut_ou_rien_attribute_paren_paren_attrs:
      set_declaration(
          session,
          cond_join4(
              leaf("attribute"), "(",
              cond_paren(
                  take(session, rhs[attribut_ou_rien_attribute_paren_paren_attrs::list_attributs])),
              ")"));
      break;
    // Here the word gets a # in front and the list one pair of square brackets, with no inner
    // pair: a list x gives #attribute[x]. The two notations thus keep different texts even for
    // equal lists.
    case attribut_ou_rien_hash_attribute_bracket_attrs:
      set_declaration(
          session,
          cond_join4(
              cond_prefix("#", leaf("attribute")), "[",
              take(session, rhs[attribut_ou_rien_hash_attribute_bracket_attrs::list_attributs]),
              "]"));
      break;
    case list_attributs_more_comma_attribut:
      set_declaration(session, J(session, rhs[list_attributs_more_comma_attribut::list_attributs],
                                 rhs[list_attributs_more_comma_attribut::attribut], ", "));
      break;
    // The constant's record is used directly, with neither spell nor token_text, so its token must
    // already carry a text when it gets here. The next case gets its text from lex_identificateur
    // instead.
    case liste_param_attributs_more_comma_constant:
      set_declaration(
          session, J(session, rhs[liste_param_attributs_more_comma_constant::liste_param_attributs],
                     rhs[liste_param_attributs_more_comma_constant::CONSTANT], ", "));
      break;
    case liste_param_attributs_more_comma_ident:
      set_declaration(session,
                      J(session, rhs[liste_param_attributs_more_comma_ident::liste_param_attributs],
                        rhs[liste_param_attributs_more_comma_ident::lex_identificateur], ", "));
      break;
    case initializer_list_more_comma_item:
      set_declaration(session,
                      J(session, rhs[initializer_list_more_comma_item::initializer_list],
                        rhs[initializer_list_more_comma_item::designation_initializer], ", "));
      break;
    case champs_more_comma_field_decl:
      set_declaration(session, J(session, rhs[champs_more_comma_field_decl::champs],
                                 rhs[champs_more_comma_field_decl::declarateur_de_champ], ", "));
      break;
    // For int a, int b the list so far is int a and the new element int b. The first parameter has
    // no case here, as this production needs a comma.
    case parametres_more_comma_param:
      set_declaration(session, J(session, rhs[parametres_more_comma_param::parametres],
                                 rhs[parametres_more_comma_param::parametre], ", "));
      break;
    case identificateurs_more_comma_ident:
      set_declaration(session, J(session, rhs[identificateurs_more_comma_ident::identificateurs],
                                 rhs[identificateurs_more_comma_ident::lex_identificateur], ", "));
      break;
    // The name in front is the operand's own tree and not a fixed word: aligned and 8 give
    // aligned(8).
    case attribut_ident_paren_params:
      set_declaration(
          session,
          cond_join4(take(session, rhs[attribut_ident_paren_params::lex_identificateur]), "(",
                     take(session, rhs[attribut_ident_paren_params::liste_param_attributs]), ")"));
      break;
    // Empty braces have no list to take, so their text is a ready leaf. No closings routine has a
    // case for this production either, since there is no operand.
    case initializer_brace: set_declaration(session, leaf("{}")); break;
    case initializer_brace_items:
      set_declaration(session,
                      cond_brace(take(session, rhs[initializer_brace_items::initializer_list])));
      break;
    // The trailing comma leaves no trace: the lists 1, 2 and 1, 2, get the same text, since both
    // cases wrap just the list's tree in braces.
    case initializer_brace_items_comma:
      set_declaration(
          session, cond_brace(take(session, rhs[initializer_brace_items_comma::initializer_list])));
      break;
    default: return false;
  }
  return true;
}

// '(' declarator ')': an operator tree inside stays as it is (the parentheses are in its span).
void paren_declarator_text(cc_session& session, cc_token_value& inner) {
  // Both trees are taken out of the inner record, because the first branch below hands both of
  // them on. The other cases of the declarators pass one tree to set_declaration.
  cond_node* w = take(session, inner);
  cond_node* x = take_expanded(session, inner);
  // Both trees have to be operator trees for the short way. They are then stored on the left side
  // directly, without set_declaration and without a pair of brackets. If just one is an operator
  // tree, the two are not kept as they are and the else branch applies.
  if (is_op(w) && is_op(x)) {
    session.rewrite.reduced.value->cond_text = w;
    session.rewrite.reduced.value->cond_text_expanded = x;
  } else {
    // The new text is built from the written tree alone, so the expanded one has no owner left and
    // is freed here; without this line it would leak. For a plain declarator p the result is (p).
    cond_tree_free(x);
    set_declaration(session, cond_paren(w));
  }
}

// Texts of declarators.
// Reads: the reduction's records (session.rewrite.reduced). Changes: the left side's written and
// expanded trees, taken from its symbols' (which lose them). Returns: whether the production
// is one of its own. On error: a symbol without a text leaves the left side without one.
bool declarator_texts(int p, cc_session& session) {
  // Brackets and stars are put around the inner text step by step, following the reductions from
  // the inside out. For (*f)(int) that is f, then the star, then the round brackets, then the
  // parameter list.
  cc_token_value* rhs = session.rewrite.reduced.rhs;
  using enum cc_prod;
  using namespace cc_rhs;
  switch (static_cast<cc_prod>(p)) {
    // The three forms without qualifiers inside the brackets share one helper, which treats an
    // operator tree differently from other texts. The three forms with qualifiers below do not use
    // it: their text is a join of two parts, so the brackets are added outright.
    case declarateur_apres_type_paren_decl_after_type:
      paren_declarator_text(
          session, rhs[declarateur_apres_type_paren_decl_after_type::declarateur_apres_type]);
      break;
    case declarateur_nt_paren_decl_nt:
      paren_declarator_text(session, rhs[declarateur_nt_paren_decl_nt::declarateur_nt]);
      break;
    case declarateur_absolu1_paren_abstract:
      paren_declarator_text(session, rhs[declarateur_absolu1_paren_abstract::declarateur_absolu1]);
      break;
    case declarateur_apres_type_paren_quals_decl_after_type:
      set_declaration(
          session,
          cond_paren(
              J(session,
                rhs[declarateur_apres_type_paren_quals_decl_after_type::
                        qualificateur_de_type_non_vide],
                rhs[declarateur_apres_type_paren_quals_decl_after_type::declarateur_apres_type],
                " ")));
      break;
    case declarateur_nt_paren_quals_decl_nt:
      set_declaration(
          session,
          cond_paren(J(session,
                       rhs[declarateur_nt_paren_quals_decl_nt::qualificateur_de_type_non_vide],
                       rhs[declarateur_nt_paren_quals_decl_nt::declarateur_nt], " ")));
      break;
    case declarateur_absolu1_paren_quals_abstract:
      set_declaration(
          session,
          cond_paren(
              J(session,
                rhs[declarateur_absolu1_paren_quals_abstract::qualificateur_de_type_non_vide],
                rhs[declarateur_absolu1_paren_quals_abstract::declarateur_absolu1], " ")));
      break;
    // The star goes in front of the joined pair, so it comes before the qualifiers as in the
    // source: const and p give const p and then *const p. Put in front of the declarator alone, it
    // would move the qualifier to the other side of the star and change the type.
    case declarateur_apres_type_star_quals_decl_after_type:
      set_declaration(
          session,
          cond_prefix(
              "*", J(session,
                     rhs[declarateur_apres_type_star_quals_decl_after_type::qualificateurs_de_type],
                     rhs[declarateur_apres_type_star_quals_decl_after_type::declarateur_apres_type],
                     " ")));
      break;
    case declarateur_parametre_star_quals_param_decl:
      set_declaration(
          session,
          cond_prefix(
              "*",
              J(session, rhs[declarateur_parametre_star_quals_param_decl::qualificateurs_de_type],
                rhs[declarateur_parametre_star_quals_param_decl::declarateur_parametre], " ")));
      break;
    case declarateur_nt_star_quals_decl_nt:
      set_declaration(
          session,
          cond_prefix("*",
                      J(session, rhs[declarateur_nt_star_quals_decl_nt::qualificateurs_de_type],
                        rhs[declarateur_nt_star_quals_decl_nt::declarateur_nt], " ")));
      break;
    case declarateur_absolu1_star_quals_abstract:
      set_declaration(
          session,
          cond_prefix(
              "*", J(session, rhs[declarateur_absolu1_star_quals_abstract::qualificateurs_de_type],
                     rhs[declarateur_absolu1_star_quals_abstract::declarateur_absolu1], " ")));
      break;
    // With nothing behind the qualifiers there is no join, and the star goes in front of the list
    // itself: const gives *const. For a bare star the list is the empty text, which still is a
    // text to put the star before.
    case declarateur_absolu1_star_quals:
      set_declaration(
          session,
          cond_prefix("*",
                      take(session, rhs[declarateur_absolu1_star_quals::qualificateurs_de_type])));
      break;
    // The declarator is the part in front and the parameter list the part inside: f and int a, int
    // b give f(int a, int b). An empty parameter list has the empty text rather than none, so f()
    // can be built too.
    case declarateur_apres_type_more_paren_params:
      set_declaration(
          session,
          cond_join4(
              take(session, rhs[declarateur_apres_type_more_paren_params::declarateur_apres_type]),
              "(",
              take(
                  session,
                  rhs[declarateur_apres_type_more_paren_params::list_parametre_ou_identificateurs]),
              ")"));
      break;
    case declarateur_parametre_more_paren_params:
      set_declaration(
          session,
          cond_join4(
              take(session, rhs[declarateur_parametre_more_paren_params::declarateur_parametre]),
              "(",
              take(session,
                   rhs[declarateur_parametre_more_paren_params::list_parametre_ou_identificateurs]),
              ")"));
      break;
    case declarateur_nt_more_paren_params:
      set_declaration(
          session,
          cond_join4(take(session, rhs[declarateur_nt_more_paren_params::declarateur_nt]), "(",
                     take(session,
                          rhs[declarateur_nt_more_paren_params::list_parametre_ou_identificateurs]),
                     ")"));
      break;
    // The same text as for the named declarators, but the list is a list_parametre, so the place
    // name differs from that of the three cases above.
    case declarateur_absolu1_more_paren_params:
      set_declaration(
          session,
          cond_join4(take(session, rhs[declarateur_absolu1_more_paren_params::declarateur_absolu1]),
                     "(", take(session, rhs[declarateur_absolu1_more_paren_params::list_parametre]),
                     ")"));
      break;
    // The bound goes between square brackets as written: v and n + 1 give v[n + 1]. A second
    // dimension comes through this case again, with v[n + 1] as the part in front.
    case declarateur_apres_type_more_bracket_expr:
      set_declaration(
          session,
          cond_join4(
              take(session, rhs[declarateur_apres_type_more_bracket_expr::declarateur_apres_type]),
              "[", take(session, rhs[declarateur_apres_type_more_bracket_expr::expr]), "]"));
      break;
    case declarateur_parametre_more_bracket_expr:
      set_declaration(
          session,
          cond_join4(
              take(session, rhs[declarateur_parametre_more_bracket_expr::declarateur_parametre]),
              "[", take(session, rhs[declarateur_parametre_more_bracket_expr::expr]), "]"));
      break;
    case declarateur_nt_more_bracket_expr:
      set_declaration(
          session,
          cond_join4(take(session, rhs[declarateur_nt_more_bracket_expr::declarateur_nt]), "[",
                     take(session, rhs[declarateur_nt_more_bracket_expr::expr]), "]"));
      break;
    case declarateur_absolu1_more_bracket_expr:
      set_declaration(
          session,
          cond_join4(take(session, rhs[declarateur_absolu1_more_bracket_expr::declarateur_absolu1]),
                     "[", take(session, rhs[declarateur_absolu1_more_bracket_expr::expr]), "]"));
      break;
    // No expression stands between the brackets, so a null takes the place of the inner tree; the
    // brackets themselves are still passed.
    case declarateur_apres_type_more_bracket:
      set_declaration(
          session,
          cond_join4(
              take(session, rhs[declarateur_apres_type_more_bracket::declarateur_apres_type]), "[",
              nullptr, "]"));
      break;
    case declarateur_parametre_more_bracket:
      set_declaration(
          session,
          cond_join4(take(session, rhs[declarateur_parametre_more_bracket::declarateur_parametre]),
                     "[", nullptr, "]"));
      break;
    case declarateur_nt_more_bracket:
      set_declaration(
          session, cond_join4(take(session, rhs[declarateur_nt_more_bracket::declarateur_nt]), "[",
                              nullptr, "]"));
      break;
    case declarateur_absolu1_more_bracket:
      set_declaration(
          session,
          cond_join4(take(session, rhs[declarateur_absolu1_more_bracket::declarateur_absolu1]), "[",
                     nullptr, "]"));
      break;
    // A bound without a declarator: here the part in front is null and the expression is the part
    // inside.
    case declarateur_absolu1_bracket_expr:
      set_declaration(session,
                      cond_join4(nullptr, "[",
                                 take(session, rhs[declarateur_absolu1_bracket_expr::expr]), "]"));
      break;
    // With neither declarator nor bound there is no tree to take, so the text is a ready leaf. The
    // production has no case in declarator_closings for the same reason.
    case declarateur_absolu1_bracket: set_declaration(session, leaf("[]")); break;
    default: return false;
  }
  return true;
}

// A mid-rule point after struct or union: the keyword's record below it gets its text.
void keyword_text(cc_session& session, cc_token_value& keyword, const char* word) {
  // The record may already hold trees. They are freed before the pointers are overwritten, as
  // nothing else here would release them afterwards. The result goes into the keyword's own record
  // and not to the left side of the reduction.
  cond_tree_free(keyword.cond_text);
  cond_tree_free(keyword.cond_text_expanded);
  // Two leaves are made, one for each pointer, because the two trees are released separately, as
  // the lines above show. One leaf shared by both would be freed twice.
  keyword.cond_text = leaf(word);
  keyword.cond_text_expanded = leaf(word);
}

// STRUCT|UNION tag '{' members '}'
void named_body_text(cc_session& session, cc_token_value& keyword, cc_token_value& tag,
                     cc_token_value& members) {
  // The members are taken and put in braces first, then the keyword and the tag are joined: for
  // struct s with a member int a; the body holds int a; and the head in front of it is struct s.
  // The keyword's text is the one keyword_text left in its record at the mid-rule point, so that
  // reduction must come before this one.
  cond_node* body = cond_brace(take(session, members));
  set_declaration(session, cond_join(J(session, keyword, tag, " "), body, " "));
}

// STRUCT|UNION '{' members '}'
void body_text(cc_session& session, cc_token_value& keyword, cc_token_value& members) {
  // As in named_body_text, but the keyword alone stands in front of the braces. It too relies on
  // the text that keyword_text wrote earlier.
  cond_node* body = cond_brace(take(session, members));
  set_declaration(session, cond_join(take(session, keyword), body, " "));
}

// STRUCT|UNION|ENUM tag: the keyword's own text is replaced by the word.
void tag_text(cc_session& session, cc_token_value& keyword, const char* word, cc_token_value& tag) {
  // No mid-rule point has written the keyword's text in these forms, so whatever tree its record
  // holds is taken out and discarded, and the word passed by the caller stands in its place. The
  // take also leaves the record without a tree that might be used later.
  drop(take(session, keyword));
  set_declaration(session, cond_join(leaf(word), take(session, tag), " "));
}

// Texts of struct, union and enum specifiers.
// Reads: the reduction's records (session.rewrite.reduced). Changes: the left side's written and
// expanded trees, taken from its symbols' (which lose them). Returns: whether the production
// is one of its own. On error: a symbol without a text leaves the left side without one.
bool tagged_type_texts(int p, cc_session& session) {
  cc_token_value* rhs = session.rewrite.reduced.rhs;
  using enum cc_prod;
  using namespace cc_rhs;
  switch (static_cast<cc_prod>(p)) {
    // The place comes from the full production and not from the mid-rule one, so rhs has to start
    // at the first symbol of the full rule here as well. The word goes to the struct's record and
    // waits there, while the members are parsed, until the full production takes it.
    case specificateur_de_structure_struct_ident_body_at3:
      keyword_text(session, rhs[specificateur_de_structure_struct_ident_body::STRUCT], "struct");
      break;
    case specificateur_de_structure_struct_body_at2:
      keyword_text(session, rhs[specificateur_de_structure_struct_body::STRUCT], "struct");
      break;
    case specificateur_de_structure_union_ident_body_at3:
      keyword_text(session, rhs[specificateur_de_structure_union_ident_body::UNION], "union");
      break;
    case specificateur_de_structure_union_body_at2:
      keyword_text(session, rhs[specificateur_de_structure_union_body::UNION], "union");
      break;
    // Reached when the closing brace completes the production that was begun at the mid-rule point
    // above. The keyword goes in without a word argument, because its record already holds the
    // word.
    case specificateur_de_structure_struct_ident_body: {
      namespace place = specificateur_de_structure_struct_ident_body;
      named_body_text(session, rhs[place::STRUCT], rhs[place::identificateur],
                      rhs[place::list_declaration_champ]);
      break;
    }
    case specificateur_de_structure_union_ident_body: {
      namespace place = specificateur_de_structure_union_ident_body;
      named_body_text(session, rhs[place::UNION], rhs[place::identificateur],
                      rhs[place::list_declaration_champ]);
      break;
    }
    case specificateur_de_structure_struct_body:
      body_text(session, rhs[specificateur_de_structure_struct_body::STRUCT],
                rhs[specificateur_de_structure_struct_body::list_declaration_champ]);
      break;
    case specificateur_de_structure_union_body:
      body_text(session, rhs[specificateur_de_structure_union_body::UNION],
                rhs[specificateur_de_structure_union_body::list_declaration_champ]);
      break;
    // Without a body there is no mid-rule point, so tag_text gets the word as an argument: struct
    // and the tag s give struct s. The union and enum forms of this kind work alike.
    case specificateur_de_structure_struct_ident:
      tag_text(session, rhs[specificateur_de_structure_struct_ident::STRUCT], "struct",
               rhs[specificateur_de_structure_struct_ident::identificateur]);
      break;
    case specificateur_de_structure_union_ident:
      tag_text(session, rhs[specificateur_de_structure_union_ident::UNION], "union",
               rhs[specificateur_de_structure_union_ident::identificateur]);
      break;
    case specificateur_de_structure_enum_ident_body: {
      namespace place = specificateur_de_structure_enum_ident_body;
      // Unlike struct and union, enum has no mid-rule case in this routine that would give its
      // keyword a text. The tree in the record is discarded and a fixed leaf takes its place, as
      // tag_text does it. With the tag e and the list A, B the head is enum e, and the braces
      // around A, B follow after a space.
      drop(take(session, rhs[place::ENUM]));
      cond_node* body = cond_brace(take(session, rhs[place::list_enum]));
      cond_node* head = cond_join(leaf("enum"), take(session, rhs[place::identificateur]), " ");
      set_declaration(session, cond_join(head, body, " "));
      break;
    }
    case specificateur_de_structure_enum_body: {
      // The same without a tag: the keyword's tree is discarded and the fixed word stands directly
      // before the braces.
      drop(take(session, rhs[specificateur_de_structure_enum_body::ENUM]));
      cond_node* body =
          cond_brace(take(session, rhs[specificateur_de_structure_enum_body::list_enum]));
      set_declaration(session, cond_join(leaf("enum"), body, " "));
      break;
    }
    case specificateur_de_structure_enum_ident:
      tag_text(session, rhs[specificateur_de_structure_enum_ident::ENUM], "enum",
               rhs[specificateur_de_structure_enum_ident::identificateur]);
      break;
    default: return false;
  }
  return true;
}

// Texts of members, parameter lists and whole declarations.
bool member_and_declaration_texts(int p, cc_session& session) {
  cc_token_value* rhs = session.rewrite.reduced.rhs;
  using enum cc_prod;
  using namespace cc_rhs;
  switch (static_cast<cc_prod>(p)) {
    // Two joins: the new member goes behind the list with a space, then the semicolon goes on with
    // an empty separator. From int a; and int b the first gives int a; int b and the second int a;
    // int b; which is the list for the next member.
    case list_declaration_champ2_more_field_semi:
      set_declaration(
          session,
          cond_join(
              J(session, rhs[list_declaration_champ2_more_field_semi::list_declaration_champ2],
                rhs[list_declaration_champ2_more_field_semi::declaration_champ], " "),
              leaf(";"), ""));
      break;
    // An extra semicolon is kept in the text, put straight behind the list with no space.
    case list_declaration_champ2_more_semi:
      set_declaration(
          session,
          cond_join(take(session, rhs[list_declaration_champ2_more_semi::list_declaration_champ2]),
                    leaf(";"), ""));
      break;
    // The width and the attributes behind it are joined first, so that the colon separates the
    // name from both of them. A member flags with width 3 gives flags: 3, the colon and the space
    // both coming from the separator.
    case declarateur_de_champ_decl_colon_expr_simple_attrs: {
      cond_node* width =
          J(session, rhs[declarateur_de_champ_decl_colon_expr_simple_attrs::expr_simple],
            rhs[declarateur_de_champ_decl_colon_expr_simple_attrs::attribut_ou_rien], " ");
      set_declaration(
          session,
          cond_join(
              take(session, rhs[declarateur_de_champ_decl_colon_expr_simple_attrs::declarateur]),
              width, ": "));
      break;
    }
    // No name stands before the colon, so it is put in front of the width as a prefix with no
    // blank: a width of 3 gives :3.
    case declarateur_de_champ_colon_expr_simple:
      set_declaration(
          session,
          cond_prefix(":",
                      take(session, rhs[declarateur_de_champ_colon_expr_simple::expr_simple])));
      break;
    // The ellipsis is added like one more list element: int a gives int a, ... with the same
    // separator as between parameters.
    case list_parametre_2_params_comma_ellipsis:
      set_declaration(
          session, cond_join(take(session, rhs[list_parametre_2_params_comma_ellipsis::parametres]),
                             leaf("..."), ", "));
      break;
    // A declarator with an initialiser gets no text at all, a null and not an empty leaf.
    // Decisions in the initialiser lose nothing by it, as member_and_list_closings deals with them
    // in the first pass.
    case initialisation_declaration_assign:
    case initialisation_declaration_nt_assign: set_declaration(session, nullptr); break;
    // These productions end a whole declaration or data definition. No text is kept for it, and
    // the nesting value goes back to -1, so a value set by expressions inside this declaration
    // does not carry over to what follows it.
    case definition_de_donnee_inits_nt_semi:
    case definition_de_donnee_modifiers_inits_nt_semi:
    case definition_de_donnee_spec_type_inits_semi:
    case definition_de_donnee_modifiers_semi:
    case definition_de_donnee_spec_type_semi:
    case declaration_spec_type_inits_semi:
    case declaration_modifiers_inits_nt_semi:
    case declaration_spec_type_semi:
    case declaration_modifiers_semi:
      set_declaration(session, nullptr);
      session.inst.mcdc.nesting = -1;
      break;
    default: return false;
  }
  return true;
}

// Which routine handles a production is found once and remembered.
constexpr cc_action_family kDeclarationTexts(&specifier_texts, &qualifier_texts,
                                             &list_and_attribute_texts, &declarator_texts,
                                             &tagged_type_texts, &member_and_declaration_texts);

// The texts of a declaration production, by the kind of declaration it belongs to.
}  // namespace

// Builds the text of production p in the second pass, after declaration_closings has run on the
// same operands and while their records still hold their trees. No production has a case in two of
// the six routines of the family, so their order does not affect the result. A production outside
// all six leaves the left side untouched here.
void declaration_texts(cc_session& session, int p) {
  kDeclarationTexts.run_with(session.dispatch.declaration_texts, p, session);
}

// Whether the production builds a declaration or type-name text.
// Reads: the production alone. Changes: nothing. Returns: true for those productions. On
// error: none.
bool declaration_text_production(cc_session& session, int p) {
  using enum cc_prod;
  using namespace cc_rhs;
  // The labels are the same set of productions that have a case in the six text routines behind
  // declaration_texts. Nothing ties the two together, so a production added to or removed from one
  // of those routines has to be changed here by hand too. Each production with a case in the
  // closings routines is on the list as well, but not the other way round: the empty productions,
  // for example, have a text and nothing to close.
  switch (static_cast<cc_prod>(p)) {
    case specificateurs_de_declaration_type_type_spec_reserved:
    case specificateurs_de_declaration_type_modifiers_type_spec_reserved:
    case specificateurs_de_declaration_reserve_empty:
    case specificateurs_de_declaration_reserve_more_reserved_spec:
    case specificateurs_de_declaration_reserve_more_reserved_qual:
    case specificateurs_de_declaration_reserve_more_storage:
    case declaration_avec_modificateur_storage:
    case declaration_avec_modificateur_based_paren_expr:
    case declaration_avec_modificateur_based_paren_type_name:
    case declaration_avec_modificateur_more_qual:
    case declaration_avec_modificateur_more_storage:
    case declaration_avec_modificateur_more_based_paren_expr:
    case declaration_avec_modificateur_more_based_paren_type_name:
    case specificateurs_de_type_type_type_spec_reserved:
    case specificateurs_de_type_type_quals_type_spec_reserved:
    case spec_qual_de_type_reserve_empty:
    case spec_qual_de_type_reserve_more_reserved_spec:
    case spec_qual_de_type_reserve_more_reserved_qual:
    case kw_qualificateur_de_type_qualifier:
    case kw_qualificateur_de_type_kwrestrict:
    case kw_qualificateur_de_type_kwconst:
    case kw_qualificateur_de_type_volatile:
    case kw_qualificateur_de_type_interrupt:
    case kw_qualificateur_de_type_interrupt_bracket_expr:
    case specificateur_de_type_kw_type:
    case specificateur_de_type_nom_de_type:
    case specificateur_de_type_typeof_paren_expr:
    case specificateur_de_type_typeof_paren_type_name:
    case reserve_spec_de_type_kw_type:
    case reserve_qual_de_type_based_paren_expr:
    case reserve_qual_de_type_based_paren_type_name:
    case initialisation_declaration_assign:
    case initialisation_declaration_nt_assign:
    case attribut_ou_rien_empty:
    case attribut_ou_rien_attribute_paren_paren_attrs:
    case attribut_ou_rien_hash_attribute_bracket_attrs:
    case list_attributs_more_comma_attribut:
    case attribut_ident_paren_params:
    case liste_param_attributs_more_comma_constant:
    case liste_param_attributs_more_comma_ident:
    case initializer_brace:
    case initializer_brace_items:
    case initializer_brace_items_comma:
    case initializer_error_end:
    case initializer_list_more_comma_item:
    case declarateur_apres_type_paren_decl_after_type:
    case declarateur_apres_type_paren_quals_decl_after_type:
    case declarateur_apres_type_more_paren_params:
    case declarateur_apres_type_more_bracket_expr:
    case declarateur_apres_type_more_bracket:
    case declarateur_apres_type_star_quals_decl_after_type:
    case declarateur_apres_type_nom_de_type:
    case declarateur_parametre_more_paren_params:
    case declarateur_parametre_more_bracket_expr:
    case declarateur_parametre_more_bracket:
    case declarateur_parametre_star_quals_param_decl:
    case declarateur_parametre_nom_de_type:
    case declarateur_nt_more_paren_params:
    case declarateur_nt_paren_quals_decl_nt:
    case declarateur_nt_paren_decl_nt:
    case declarateur_nt_star_quals_decl_nt:
    case declarateur_nt_more_bracket_expr:
    case declarateur_nt_more_bracket:
    case specificateur_de_structure_struct_ident_body:
    case specificateur_de_structure_struct_body:
    case specificateur_de_structure_struct_ident:
    case specificateur_de_structure_union_ident_body:
    case specificateur_de_structure_union_body:
    case specificateur_de_structure_union_ident:
    case specificateur_de_structure_enum_ident_body:
    case specificateur_de_structure_enum_body:
    case specificateur_de_structure_enum_ident:
    case list_declaration_champ_fields_field:
    case list_declaration_champ2_empty:
    case list_declaration_champ2_more_field_semi:
    case list_declaration_champ2_more_semi:
    case declaration_champ_spec_type_champs:
    case declaration_champ_quals_champs:
    case declaration_champ_error_end:
    case champs_empty:
    case champs_more_comma_field_decl:
    case declarateur_de_champ_decl_attrs:
    case declarateur_de_champ_decl_colon_expr_simple_attrs:
    case declarateur_de_champ_colon_expr_simple:
    case nom_de_type_spec_type_abstract:
    case nom_de_type_quals_abstract:
    case declarateur_absolu_empty:
    case qualificateur_de_type_non_vide_more_qual:
    case qualificateur_de_type_non_vide_based_paren_expr:
    case qualificateur_de_type_non_vide_based_paren_type_name:
    case qualificateurs_de_type_empty:
    case qualificateurs_de_type_more_qual:
    case qualificateurs_de_type_based_paren_expr:
    case qualificateurs_de_type_based_paren_type_name:
    case declarateur_absolu1_paren_abstract:
    case declarateur_absolu1_paren_quals_abstract:
    case declarateur_absolu1_star_quals_abstract:
    case declarateur_absolu1_star_quals:
    case declarateur_absolu1_more_paren_params:
    case declarateur_absolu1_more_bracket_expr:
    case declarateur_absolu1_more_bracket:
    case declarateur_absolu1_bracket_expr:
    case declarateur_absolu1_bracket:
    case list_parametre_ou_identificateurs_1_error:
    case list_parametre_1_error:
    case list_parametre_2_empty:
    case list_parametre_2_params_comma_ellipsis:
    case parametres_more_comma_param:
    case parametre_spec_type_param_decl:
    case parametre_spec_type_decl_nt:
    case parametre_spec_type_abstract:
    case parametre_modifiers_decl_nt:
    case parametre_modifiers_abstract:
    case identificateurs_more_comma_ident:
    case lex_identificateur_identificateur:
    case lex_identificateur_midentificateur:
    // The mid-rule points count as well, although their text goes to the keyword's record and not
    // to the left side.
    case specificateur_de_structure_struct_ident_body_at3:
    case specificateur_de_structure_struct_body_at2:
    case specificateur_de_structure_union_ident_body_at3:
    case specificateur_de_structure_union_body_at2:
    // The productions that end a declaration are listed too, although the text they set is null;
    // for them the answer is true because declaration_texts has work to do, clearing the text and
    // resetting the nesting value.
    case definition_de_donnee_inits_nt_semi:
    case definition_de_donnee_modifiers_inits_nt_semi:
    case definition_de_donnee_spec_type_inits_semi:
    case definition_de_donnee_modifiers_semi:
    case definition_de_donnee_spec_type_semi:
    case declaration_spec_type_inits_semi:
    case declaration_modifiers_inits_nt_semi:
    case declaration_spec_type_semi:
    case declaration_modifiers_semi: return true;
    default: return false;
  }
}

}  // namespace mcdc_rewrite
