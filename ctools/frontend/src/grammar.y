/* The C grammar shared by mrv_c and mrv_norms_c.
 *
 * The rules are written in production-number order: bison numbers a rule after every rule
 * above it and a mid-rule action just before the rule that holds it, so the number that each
 * action passes (P for a rule, M for a mid-rule point) is also bison's own rule number. The
 * parse driver checks the two against each other on every reduction. Adding, removing or
 * moving a rule renumbers everything below it.
 *
 * The programs' actions switch on names, not numbers: the build writes ccfront/productions.h
 * from this file (cmake/productions.tcl), naming rule n <left side>_<tag> and a mid-rule point
 * of it <left side>_<tag>_at<k>, each valued by its number.
 *
 * P(n, tag): rule n, whose right-hand side bison has on the stack.
 * M(n, k): mid-rule point n, reached after k symbols of the enclosing rule.
 * E(n, tag): rule n, which also ends an error recovery (the parser's error state is cleared).
 */
%code requires {
#include "ccfront/value.h"
}
%code {
#include "parser_internal.h"
#define P(n, tag) cc_driver_reduce((n), yyn, yyvsp - yylen, yylen, &yyval)
#define M(n, k) cc_driver_midrule((n), yyn, yyvsp - (k), (k), &yyval)
#define E(n, tag) do { P(n, tag); yyerrok; } while (0)
}

%define api.value.type {cc_token_value}
%define api.prefix {ccyy}
%define parse.error simple
%token-table

%token IDENTIFICATEUR 258
%token MIDENTIFICATEUR 259
%token BASED 260
%token TRY 261
%token FINALLY 262
%token EXCEPT 263
%token LEAVE 264
%token NOM_DE_TYPE 265
%token SPECIFICATEUR_DE_STORAGE 266
%token SPECIFICATEUR_DE_TYPE 267
%token QUALIFICATEUR_DE_TYPE 268
%token CONSTANT 269
%token STRING 270
%token POINT_POINT_POINT 271
%token SIZEOF 272
%token ENUM 273
%token STRUCT 274
%token UNION 275
%token IF 276
%token ELSE 277
%token WHILE 278
%token DO 279
%token FOR 280
%token SWITCH 281
%token CASE 282
%token DEFAULT 283
%token BREAK 284
%token CONTINUE 285
%token RETURN 286
%token GOTO 287
%token ASM 288
%token TYPEOF 289
%token ALIGNOF 290
%token ATTRIBUTE 291
%token ASM_MCC68K 292
%token kwCONST 293
%token kwRESTRICT 294
%token VOLATILE 295
%token INTERRUPT 296
%token ASSIGNMENT 297
%token OROR 298
%token ANDAND 299
%token NEQ 300
%token EQ 301
%token GT 302
%token LT 303
%token GOET 304
%token LOET 305
%token RSHIFT 306
%token LSHIFT 307
%token MINUSMINUS 308
%token PLUSPLUS 309
%token UNARY 310
%token GESTION_PRIORITE 311
%token ACCES_CHAMP 312

/* Lowest to highest. */
%right '=' ASSIGNMENT
%right '?' ':'
%left OROR
%left ANDAND
%left '|'
%left '^'
%left '&'
%left EQ NEQ
%left LT GT LOET GOET
%left LSHIFT RSHIFT
%left '+' '-'
%left '*' '/' '%'

%destructor { cc_value_release(&$$); } <>

%start program

%%

program
  : %empty { P(2, empty); }
  | definitions { P(3, definitions); }
  ;

definitions
  : { M(4, 0); } definition { P(5, definition); }
  | definitions { M(6, 1); } definition { P(7, more_definition); }
  ;

definition
  : definition_de_fonction { P(8, function); }
  | definition_de_donnee { P(9, data); }
  | ASM '(' string ')' ';' { P(10, asm_paren_string_semi); }
  | string ';' { P(11, string_semi); }
  ;

definition_de_donnee
  : fin_specificateurs declarations_initialisation_nt ';' { P(12, inits_nt_semi); }
  | declaration_avec_modificateur fin_specificateurs declarations_initialisation_nt ';' { P(13, modifiers_inits_nt_semi); }
  | specificateurs_de_declaration_type fin_specificateurs declarations_initialisation ';' { P(14, spec_type_inits_semi); }
  | declaration_avec_modificateur ';' { P(15, modifiers_semi); }
  | specificateurs_de_declaration_type ';' { P(16, spec_type_semi); }
  | error start_recovery t_end_of_statement { E(17, error_end); }
  | ';' { P(18, semi); }
  ;

t_end_of_statement
  : ';' { P(19, semi); }
  | '}' { P(20, brace); }
  ;

definition_de_fonction
  : specificateurs_de_declaration_type fin_specificateurs declarateur { M(21, 3); }
    declarations_ou_rien { M(22, 5); } instr_bloc_ou_erreur { P(23, spec_type); }
  | declaration_avec_modificateur fin_specificateurs declarateur_nt { M(24, 3); }
    declarations_ou_rien { M(25, 5); } instr_bloc_ou_erreur { P(26, modifiers); }
  | fin_specificateurs declarateur_nt { M(27, 2); }
    declarations_ou_rien { M(28, 4); } instr_bloc_ou_erreur { P(29, plain); }
  | declaration_avec_modificateur fin_specificateurs declarateur_nt error start_recovery t_balanced_s { E(30, modifiers_error); }
  | specificateurs_de_declaration_type fin_specificateurs declarateur error start_recovery t_balanced_s { E(31, spec_type_error); }
  | fin_specificateurs declarateur_nt error start_recovery t_balanced_s { E(32, plain_error); }
  ;

identificateur
  : lex_identificateur { P(33, ident); }
  | NOM_DE_TYPE { P(34, nom_de_type); }
  ;

operateurs_unaires
  : '&' { P(35, amp); }
  | '-' { P(36, minus); }
  | '+' { P(37, plus); }
  | PLUSPLUS { P(38, plusplus); }
  | MINUSMINUS { P(39, minusminus); }
  | '~' { P(40, tilde); }
  | '!' { P(41, not); }
  ;

expr
  : expr_simple { P(42, expr_simple); }
  | expr ',' expr_simple { P(43, more_comma_expr_simple); }
  ;

list_expr
  : %empty { P(44, empty); }
  | list_expr_pas_vide { P(45, exprs); }
  ;

list_expr_pas_vide
  : expr_simple { P(46, expr_simple); }
  | list_expr_pas_vide ',' expr_simple { P(47, more_comma_expr_simple); }
  ;

sizeof_params
  : nom_de_type { P(48, type_name); }
  | sizeof_params ',' expr { P(49, more_comma_expr); }
  ;

expr_unaire
  : expr_primaire { P(50, primary); }
  | '*' expr_castee { P(51, star_cast); }
  | operateurs_unaires expr_castee { P(52, unary_op_cast); }
  | SIZEOF expr_unaire { P(53, sizeof_unary); }
  | SIZEOF '(' sizeof_params ')' { P(54, sizeof_paren_sizeof_params); }
  | ALIGNOF expr_unaire { P(55, alignof_unary); }
  | ALIGNOF '(' nom_de_type ')' { P(56, alignof_paren_type_name); }
  ;

expr_castee
  : expr_unaire { P(57, unary); }
  | '(' nom_de_type ')' expr_castee { P(58, paren_type_name_cast); }
  | '(' nom_de_type ')' '{' { M(59, 4); } initializer.. maybecomma '}' { P(60, compound_literal); }
  ;

expr_simple
  : expr_castee { P(61, cast); }
  | expr_simple '+' expr_simple { P(62, plus); }
  | expr_simple '-' expr_simple { P(63, minus); }
  | expr_simple '*' expr_simple { P(64, star); }
  | expr_simple '/' expr_simple { P(65, slash); }
  | expr_simple '%' expr_simple { P(66, percent); }
  | expr_simple LSHIFT expr_simple { P(67, lshift); }
  | expr_simple RSHIFT expr_simple { P(68, rshift); }
  | expr_simple LOET expr_simple { P(69, loet); }
  | expr_simple GOET expr_simple { P(70, goet); }
  | expr_simple LT expr_simple { P(71, lt); }
  | expr_simple GT expr_simple { P(72, gt); }
  | expr_simple EQ expr_simple { P(73, eq); }
  | expr_simple NEQ expr_simple { P(74, neq); }
  | expr_simple '&' expr_simple { P(75, amp); }
  | expr_simple '|' expr_simple { P(76, pipe); }
  | expr_simple '^' expr_simple { P(77, caret); }
  | expr_simple ANDAND expr_simple { P(78, andand); }
  | expr_simple OROR expr_simple { P(79, oror); }
  | expr_simple '?' expression_ou_rien ':' expr_simple { P(80, question_opt_expr_colon); }
  | expr_simple '=' expr_simple { P(81, assign); }
  | expr_simple ASSIGNMENT expr_simple { P(82, assignment); }
  ;

expr_primaire
  : IDENTIFICATEUR { P(83, identificateur); }
  | MIDENTIFICATEUR { P(84, midentificateur); }
  | CONSTANT { P(85, constant); }
  | string { P(86, string); }
  | '(' expr_paren placeholder { P(87, paren_expr_paren); }
  | '(' error start_recovery ')' { P(88, paren_error); }
  | '(' instr_bloc ')' { P(89, paren_instr_bloc); }
  | expr_primaire '(' list_expr ')' { P(90, more_paren_list_expr); }
  | expr_primaire '[' expr ']' { P(91, more_bracket_expr); }
  | expr_primaire '.' identificateur { P(92, more_dot_ident); }
  | expr_primaire CONSTANT { P(93, more_constant); }
  | expr_primaire '.' CONSTANT { P(94, more_dot_constant); }
  | expr_primaire ACCES_CHAMP identificateur { P(95, more_acces_champ_ident); }
  | expr_primaire PLUSPLUS { P(96, more_plusplus); }
  | expr_primaire MINUSMINUS { P(97, more_minusminus); }
  | ASM_MCC68K '(' nom_de_type ',' list_expr ')' { P(98, asm_mcc68k_type); }
  | ASM_MCC68K '(' list_expr ')' { P(99, asm_mcc68k); }
  ;

string
  : STRING { P(100, string); }
  | string STRING { P(101, more_string); }
  ;

declarations_ou_rien
  : %empty { P(102, empty); }
  | declarations { P(103, declarations); }
  ;

declarations
  : declaration { P(104, declaration); }
  | instr_erreur { P(105, instr_erreur); }
  | declarations declaration { P(106, more_declaration); }
  | declaration instr_erreur { P(107, declaration_instr_erreur); }
  ;

fin_specificateurs
  : %empty { P(108, empty); }
  ;

declaration
  : specificateurs_de_declaration_type fin_specificateurs declarations_initialisation ';' { P(109, spec_type_inits_semi); }
  | declaration_avec_modificateur fin_specificateurs declarations_initialisation_nt ';' { P(110, modifiers_inits_nt_semi); }
  | specificateurs_de_declaration_type ';' { P(111, spec_type_semi); }
  | declaration_avec_modificateur ';' { P(112, modifiers_semi); }
  | POINT_POINT_POINT { P(113, ellipsis); }
  ;

specificateurs_de_declaration_type
  : specificateur_de_type specificateurs_de_declaration_reserve { P(114, type_spec_reserved); }
  | declaration_avec_modificateur specificateur_de_type specificateurs_de_declaration_reserve { P(115, modifiers_type_spec_reserved); }
  ;

specificateurs_de_declaration_reserve
  : %empty { P(116, empty); }
  | specificateurs_de_declaration_reserve reserve_spec_de_type { P(117, more_reserved_spec); }
  | specificateurs_de_declaration_reserve reserve_qual_de_type { P(118, more_reserved_qual); }
  | specificateurs_de_declaration_reserve SPECIFICATEUR_DE_STORAGE { P(119, more_storage); }
  ;

declaration_avec_modificateur
  : kw_qualificateur_de_type { P(120, qual); }
  | SPECIFICATEUR_DE_STORAGE { P(121, storage); }
  | BASED '(' expr ')' { P(122, based_paren_expr); }
  | BASED '(' nom_de_type ')' { P(123, based_paren_type_name); }
  | declaration_avec_modificateur kw_qualificateur_de_type { P(124, more_qual); }
  | declaration_avec_modificateur SPECIFICATEUR_DE_STORAGE { P(125, more_storage); }
  | declaration_avec_modificateur BASED '(' expr ')' { P(126, more_based_paren_expr); }
  | declaration_avec_modificateur BASED '(' nom_de_type ')' { P(127, more_based_paren_type_name); }
  ;

specificateurs_de_type_type
  : specificateur_de_type spec_qual_de_type_reserve { P(128, type_spec_reserved); }
  | qualificateur_de_type_non_vide specificateur_de_type spec_qual_de_type_reserve { P(129, quals_type_spec_reserved); }
  ;

spec_qual_de_type_reserve
  : %empty { P(130, empty); }
  | spec_qual_de_type_reserve reserve_spec_de_type { P(131, more_reserved_spec); }
  | spec_qual_de_type_reserve reserve_qual_de_type { P(132, more_reserved_qual); }
  ;

kw_qualificateur_de_type
  : QUALIFICATEUR_DE_TYPE { P(133, qualifier); }
  | kwRESTRICT { P(134, kwrestrict); }
  | kwCONST { P(135, kwconst); }
  | VOLATILE { P(136, volatile); }
  | INTERRUPT { P(137, interrupt); }
  | INTERRUPT '[' expr ']' { P(138, interrupt_bracket_expr); }
  ;

kw_specificateur_de_type
  : SPECIFICATEUR_DE_TYPE { P(139, type_keyword); }
  ;

specificateur_de_type
  : kw_specificateur_de_type { P(140, kw_type); }
  | specificateur_de_structure attribut_ou_rien { P(141, struct_spec_attrs); }
  | NOM_DE_TYPE { P(142, nom_de_type); }
  | TYPEOF '(' expr ')' { P(143, typeof_paren_expr); }
  | TYPEOF '(' nom_de_type ')' { P(144, typeof_paren_type_name); }
  ;

reserve_spec_de_type
  : kw_specificateur_de_type { P(145, kw_type); }
  | specificateur_de_structure attribut_ou_rien { P(146, struct_spec_attrs); }
  ;

reserve_qual_de_type
  : kw_qualificateur_de_type { P(147, qual); }
  | BASED '(' expr ')' { P(148, based_paren_expr); }
  | BASED '(' nom_de_type ')' { P(149, based_paren_type_name); }
  ;

declarations_initialisation
  : initialisation_declaration { P(150, init); }
  | declarations_initialisation ',' initialisation_declaration { P(151, more_comma_init); }
  ;

declarations_initialisation_nt
  : initialisation_declaration_nt { P(152, init_nt); }
  | declarations_initialisation_nt ',' initialisation_declaration { P(153, more_comma_init); }
  ;

asm_ou_rien
  : %empty { P(154, empty); }
  | ASM '(' string ')' { P(155, asm_paren_string); }
  ;

initialisation_declaration
  : declarateur asm_ou_rien attribut_ou_rien '=' { M(156, 4); } initializer { P(157, assign); }
  | declarateur asm_ou_rien attribut_ou_rien .initializer { P(158, opt_initializer); }
  ;

.initializer
  : %empty { P(159, empty); }
  | initializer { P(160, initializer); }
  ;

initialisation_declaration_nt
  : declarateur_nt asm_ou_rien attribut_ou_rien '=' { M(161, 4); } initializer { P(162, assign); }
  | declarateur_nt asm_ou_rien attribut_ou_rien { P(163, plain); }
  ;

attribut_ou_rien
  : %empty { P(164, empty); }
  | ATTRIBUTE '(' '(' list_attributs ')' ')' { P(165, attribute_paren_paren_attrs); }
  | '#' ATTRIBUTE '[' list_attributs ']' { P(166, hash_attribute_bracket_attrs); }
  ;

list_attributs
  : attribut { P(167, attribut); }
  | list_attributs ',' attribut { P(168, more_comma_attribut); }
  ;

attribut
  : lex_identificateur { P(169, ident); }
  | kwCONST { P(170, kwconst); }
  | lex_identificateur '(' liste_param_attributs ')' { P(171, ident_paren_params); }
  ;

liste_param_attributs
  : CONSTANT { P(172, constant); }
  | lex_identificateur { P(173, ident); }
  | liste_param_attributs ',' CONSTANT { P(174, more_comma_constant); }
  | liste_param_attributs ',' lex_identificateur { P(175, more_comma_ident); }
  ;

initializer
  : expr_simple { P(176, expr_simple); }
  | '{' '}' { P(177, brace); }
  | '{' initializer.. '}' { P(178, brace_items); }
  | '{' initializer.. ',' '}' { P(179, brace_items_comma); }
  | error start_recovery t_end_of_statement { P(180, error_end); }
  ;

initializer..
  : designation_initializer { P(181, item); }
  | initializer.. ',' designation_initializer { P(182, more_comma_item); }
  ;

designation_initializer
  : initializer { P(183, initializer); }
  | designator.. '=' initializer { P(184, designators_assign_initializer); }
  ;

designator..
  : designator { P(185, designator); }
  | designator.. designator { P(186, more_designator); }
  ;

designator
  : '[' expr ']' { P(187, bracket_expr); }
  | '.' identificateur { P(188, dot_ident); }
  ;

declarateur
  : declarateur_apres_type { P(189, decl_after_type); }
  | declarateur_nt { P(190, decl_nt); }
  ;

declarateur_apres_type
  : '(' declarateur_apres_type ')' { P(191, paren_decl_after_type); }
  | '(' qualificateur_de_type_non_vide declarateur_apres_type ')' { P(192, paren_quals_decl_after_type); }
  | declarateur_apres_type '(' { M(193, 2); } list_parametre_ou_identificateurs { P(194, more_paren_params); }
  | declarateur_apres_type '[' expr ']' { P(195, more_bracket_expr); }
  | declarateur_apres_type '[' ']' { P(196, more_bracket); }
  | '*' qualificateurs_de_type declarateur_apres_type { P(197, star_quals_decl_after_type); }
  | NOM_DE_TYPE { P(198, nom_de_type); }
  | '*' error start_recovery declarateur_apres_type t_balanced_s { E(199, star_error_decl_after_type_balanced); }
  | '*' error start_recovery t_balanced_s { E(200, star_error_balanced); }
  | '(' error start_recovery ')' { E(201, paren_error); }
  | declarateur_apres_type '(' error start_recovery ')' { E(202, more_paren_error); }
  | declarateur_apres_type '[' error start_recovery ']' { E(203, more_bracket_error); }
  ;

declarateur_parametre
  : declarateur_parametre '(' { M(204, 2); } list_parametre_ou_identificateurs { P(205, more_paren_params); }
  | declarateur_parametre '[' expr ']' { P(206, more_bracket_expr); }
  | declarateur_parametre '[' ']' { P(207, more_bracket); }
  | '*' qualificateurs_de_type declarateur_parametre { P(208, star_quals_param_decl); }
  | NOM_DE_TYPE { P(209, nom_de_type); }
  | '*' error start_recovery declarateur_parametre t_balanced_s { E(210, star_error_param_decl_balanced); }
  | '*' error start_recovery t_balanced_s { E(211, star_error_balanced); }
  | declarateur_parametre '(' error start_recovery ')' { E(212, more_paren_error); }
  | declarateur_parametre '[' error start_recovery ']' { E(213, more_bracket_error); }
  ;

declarateur_nt
  : declarateur_nt '(' { M(214, 2); } list_parametre_ou_identificateurs { P(215, more_paren_params); }
  | '(' qualificateur_de_type_non_vide declarateur_nt ')' { P(216, paren_quals_decl_nt); }
  | '(' declarateur_nt ')' { P(217, paren_decl_nt); }
  | '*' qualificateurs_de_type declarateur_nt { P(218, star_quals_decl_nt); }
  | declarateur_nt '[' expr ']' { P(219, more_bracket_expr); }
  | declarateur_nt '[' ']' { P(220, more_bracket); }
  | lex_identificateur { P(221, ident); }
  | '*' error start_recovery declarateur_nt t_balanced_s { E(222, star_error_decl_nt_balanced); }
  | '*' error start_recovery t_balanced_s { E(223, star_error_balanced); }
  | '(' error start_recovery ')' { E(224, paren_error); }
  | declarateur_nt '(' error start_recovery ')' { E(225, more_paren_error); }
  | declarateur_nt '[' error start_recovery ']' { E(226, more_bracket_error); }
  ;

specificateur_de_structure
  : STRUCT identificateur '{' { M(227, 3); } list_declaration_champ '}' { P(228, struct_ident_body); }
  | STRUCT '{' { M(229, 2); } list_declaration_champ '}' { P(230, struct_body); }
  | STRUCT identificateur { P(231, struct_ident); }
  | UNION identificateur '{' { M(232, 3); } list_declaration_champ '}' { P(233, union_ident_body); }
  | UNION '{' { M(234, 2); } list_declaration_champ '}' { P(235, union_body); }
  | UNION identificateur { P(236, union_ident); }
  | ENUM identificateur '{' list_enum maybecomma_warn '}' { P(237, enum_ident_body); }
  | ENUM '{' list_enum maybecomma_warn '}' { P(238, enum_body); }
  | ENUM identificateur { P(239, enum_ident); }
  ;

maybecomma
  : %empty { P(240, empty); }
  | ',' { P(241, comma); }
  ;

maybecomma_warn
  : %empty { P(242, empty); }
  | ',' { P(243, comma); }
  ;

list_declaration_champ
  : list_declaration_champ2 { P(244, fields); }
  | list_declaration_champ2 declaration_champ { P(245, fields_field); }
  ;

list_declaration_champ2
  : %empty { P(246, empty); }
  | list_declaration_champ2 declaration_champ ';' { P(247, more_field_semi); }
  | list_declaration_champ2 ';' { P(248, more_semi); }
  ;

declaration_champ
  : specificateurs_de_type_type fin_specificateurs champs { P(249, spec_type_champs); }
  | qualificateur_de_type_non_vide fin_specificateurs champs { P(250, quals_champs); }
  | error start_recovery t_end_of_statement { P(251, error_end); }
  ;

champs
  : %empty { P(252, empty); }
  | declarateur_de_champ { P(253, field_decl); }
  | champs ',' declarateur_de_champ { P(254, more_comma_field_decl); }
  ;

declarateur_de_champ
  : declarateur attribut_ou_rien { P(255, decl_attrs); }
  | declarateur ':' expr_simple attribut_ou_rien { P(256, decl_colon_expr_simple_attrs); }
  | ':' expr_simple { P(257, colon_expr_simple); }
  ;

list_enum
  : enumerateur { P(258, enumerator); }
  | list_enum ',' enumerateur { P(259, more_comma_enumerator); }
  ;

enumerateur
  : identificateur { P(260, ident); }
  | identificateur '=' expr_simple { P(261, ident_assign_expr_simple); }
  ;

nom_de_type
  : specificateurs_de_type_type declarateur_absolu { P(262, spec_type_abstract); }
  | qualificateur_de_type_non_vide declarateur_absolu { P(263, quals_abstract); }
  ;

declarateur_absolu
  : %empty { P(264, empty); }
  | declarateur_absolu1 { P(265, abstract); }
  ;

qualificateur_de_type_non_vide
  : kw_qualificateur_de_type { P(266, qual); }
  | qualificateur_de_type_non_vide kw_qualificateur_de_type { P(267, more_qual); }
  | BASED '(' expr ')' { P(268, based_paren_expr); }
  | BASED '(' nom_de_type ')' { P(269, based_paren_type_name); }
  ;

qualificateurs_de_type
  : %empty { P(270, empty); }
  | qualificateurs_de_type kw_qualificateur_de_type { P(271, more_qual); }
  | BASED '(' expr ')' { P(272, based_paren_expr); }
  | BASED '(' nom_de_type ')' { P(273, based_paren_type_name); }
  ;

declarateur_absolu1
  : '(' declarateur_absolu1 ')' { P(274, paren_abstract); }
  | '(' qualificateur_de_type_non_vide declarateur_absolu1 ')' { P(275, paren_quals_abstract); }
  | '*' qualificateurs_de_type declarateur_absolu1 { P(276, star_quals_abstract); }
  | '*' qualificateurs_de_type { P(277, star_quals); }
  | declarateur_absolu1 '(' { M(278, 2); } list_parametre { P(279, more_paren_params); }
  | declarateur_absolu1 '[' expr ']' { P(280, more_bracket_expr); }
  | declarateur_absolu1 '[' ']' { P(281, more_bracket); }
  | '(' { M(282, 1); } list_parametre { P(283, paren_params); }
  | '[' expr ']' { P(284, bracket_expr); }
  | '[' ']' { P(285, bracket); }
  ;

instructions
  : instruction { P(286, stmt); }
  | instructions { M(287, 1); } instruction_ou_declaration { P(288, more_stmt_or_decl); }
  | instructions instr_erreur { P(289, more_instr_erreur); }
  ;

instruction_ou_declaration
  : instruction { P(290, stmt); }
  | declaration { P(291, declaration); }
  ;

instructions_ou_rien
  : %empty { P(292, empty); }
  | instructions { P(293, stmts); }
  ;

instruction_ou_rien
  : %empty { P(294, empty); }
  | instruction { P(295, stmt); }
  ;

instr_erreur
  : error start_recovery ';' { P(296, error_semi); }
  ;

pushlevel
  : %empty { P(297, empty); }
  ;

instr_bloc_ou_erreur
  : instr_bloc { P(298, instr_bloc); }
  | error start_recovery instr_bloc { P(299, error_instr_bloc); }
  ;

instr_bloc
  : open_bracket '}' { P(300, empty); }
  | open_bracket declarations instructions_ou_rien '}' { P(301, declarations); }
  | open_bracket error start_recovery '}' { P(302, error); }
  | open_bracket instructions '}' { P(303, stmts); }
  ;

open_bracket
  : '{' { M(304, 1); } pushlevel { P(305, brace); }
  ;

expr_paren
  : expr ')' { P(306, expr); }
  | error start_recovery ')' { E(307, error); }
  ;

expr_semicolon
  : expr ';' { P(308, expr_semi); }
  | error start_recovery ';' { E(309, error_semi); }
  ;

if_sans_else
  : IF '(' { M(310, 2); } expr_paren placeholder { M(311, 5); } instruction { P(312, if); }
  ;

instruction
  : instr_bloc { P(313, instr_bloc); }
  | expr_semicolon placeholder { P(314, expr); }
  | if_sans_else ELSE { M(315, 2); } instruction { P(316, if_else); }
  | if_sans_else { P(317, if); }
  | WHILE { M(318, 1); } '(' { M(319, 3); } expr_paren placeholder { M(320, 6); } instruction { P(321, while); }
  | DO { M(322, 1); } instruction { M(323, 3); } WHILE '(' { M(324, 6); } expr_paren placeholder { M(325, 9); } ';' { P(326, do_while); }
  | FOR { M(327, 1); } '(' for_clause placeholder { M(328, 5); } expression_ou_rien ';' { M(329, 8); }
    expression_ou_rien ')' { M(330, 11); } instruction { P(331, for); }
  | SWITCH '(' { M(332, 2); } expr_paren placeholder { M(333, 5); } instruction { P(334, switch); }
  | CASE { M(335, 1); } expr ':' { M(336, 4); } instruction { P(337, case); }
  | DEFAULT { M(338, 1); } ':' { M(339, 3); } instruction { P(340, default); }
  | BREAK ';' { P(341, break_semi); }
  | CONTINUE ';' { P(342, continue_semi); }
  | RETURN ';' { P(343, return_semi); }
  | RETURN expr ';' { P(344, return_expr_semi); }
  | TRY { M(345, 1); } instruction { P(346, try); }
  | FINALLY { M(347, 1); } instruction { P(348, finally); }
  | LEAVE ';' { P(349, leave_semi); }
  | EXCEPT '(' { M(350, 2); } expr_paren placeholder { M(351, 5); } instruction { P(352, except); }
  | ASM qualificateur_de_type_ou_rien '(' string ')' ';' { P(353, asm); }
  | ASM qualificateur_de_type_ou_rien '(' string ':' operandes_asm ')' ';' { P(354, asm_outputs); }
  | ASM qualificateur_de_type_ou_rien '(' string ':' operandes_asm ':' operandes_asm ')' ';' { P(355, asm_inputs); }
  | ASM qualificateur_de_type_ou_rien '(' string ':' operandes_asm ':' operandes_asm ':' clobbers_asm ')' ';' { P(356, asm_clobbers); }
  | GOTO identificateur ';' { P(357, goto_ident_semi); }
  | identificateur ':' { M(358, 2); } instruction_ou_rien { P(359, label); }
  | ';' { P(360, semi); }
  ;

qualificateur_de_type_ou_rien
  : %empty { P(361, empty); }
  | kw_qualificateur_de_type { P(362, qual); }
  | BASED '(' expr ')' { P(363, based_paren_expr); }
  | BASED '(' nom_de_type ')' { P(364, based_paren_type_name); }
  ;

for_clause
  : expression_ou_rien ';' { P(365, opt_expr_semi); }
  | definition_de_donnee { P(366, data); }
  ;

expression_ou_rien
  : %empty { P(367, empty); }
  | expr { P(368, expr); }
  ;

operandes_asm
  : %empty { P(369, empty); }
  | operandes_asm_pas_vide { P(370, operands); }
  ;

operandes_asm_pas_vide
  : operande_asm { P(371, operand); }
  | operandes_asm_pas_vide ',' operande_asm { P(372, more_comma_operand); }
  ;

operande_asm
  : STRING '(' expr ')' { P(373, string_paren_expr); }
  ;

clobbers_asm
  : string { P(374, string); }
  | clobbers_asm ',' string { P(375, more_comma_string); }
  ;

list_parametre
  : list_parametre_1 { P(376, params); }
  ;

list_parametre_ou_identificateurs
  : list_parametre_ou_identificateurs_1 { P(377, params); }
  ;

list_parametre_ou_identificateurs_1
  : list_parametre_2 ')' { P(378, params); }
  | identificateurs ')' { P(379, idents); }
  | error start_recovery ')' { P(380, error); }
  ;

list_parametre_1
  : list_parametre_2 ')' { P(381, params); }
  | error start_recovery ')' { P(382, error); }
  ;

list_parametre_2
  : %empty { P(383, empty); }
  | parametres { P(384, params); }
  | parametres ',' POINT_POINT_POINT { P(385, params_comma_ellipsis); }
  | POINT_POINT_POINT { P(386, ellipsis); }
  ;

parametres
  : parametre { P(387, param); }
  | parametres ',' parametre { P(388, more_comma_param); }
  ;

parametre
  : specificateurs_de_declaration_type declarateur_parametre { P(389, spec_type_param_decl); }
  | specificateurs_de_declaration_type declarateur_nt { P(390, spec_type_decl_nt); }
  | specificateurs_de_declaration_type declarateur_absolu { P(391, spec_type_abstract); }
  | declaration_avec_modificateur declarateur_nt { P(392, modifiers_decl_nt); }
  | declaration_avec_modificateur declarateur_absolu { P(393, modifiers_abstract); }
  ;

identificateurs
  : lex_identificateur { P(394, ident); }
  | identificateurs ',' lex_identificateur { P(395, more_comma_ident); }
  ;

lex_identificateur
  : IDENTIFICATEUR { P(396, identificateur); }
  | MIDENTIFICATEUR { P(397, midentificateur); }
  ;

t_balanced_s
  : t_balanced { P(398, t_balanced); }
  | t_balanced_s t_balanced { P(399, more_t_balanced); }
  ;

t_non_bracket_s
  : t_non_bracket { P(400, t_non_bracket); }
  | t_non_bracket_s t_non_bracket { P(401, more_t_non_bracket); }
  ;

t_balanced
  : '(' t_balanced ')' { P(402, paren_t_balanced); }
  | '{' t_balanced '}' { P(403, brace_t_balanced); }
  | '[' t_balanced ']' { P(404, bracket_t_balanced); }
  | t_non_bracket_s { P(405, t_non_bracket_s); }
  ;

t_non_bracket
  : t_non_bracket_non_semicolon { P(406, t_non_bracket_non_semicolon); }
  | ';' { P(407, semi); }
  ;

t_non_bracket_non_semicolon
  : IDENTIFICATEUR { P(408, identificateur); }
  | MIDENTIFICATEUR { P(409, midentificateur); }
  | BASED { P(410, based); }
  | TRY { P(411, try); }
  | FINALLY { P(412, finally); }
  | EXCEPT { P(413, except); }
  | LEAVE { P(414, leave); }
  | NOM_DE_TYPE { P(415, nom_de_type); }
  | SPECIFICATEUR_DE_STORAGE { P(416, storage); }
  | SPECIFICATEUR_DE_TYPE { P(417, type_keyword); }
  | QUALIFICATEUR_DE_TYPE { P(418, qualifier); }
  | CONSTANT { P(419, constant); }
  | STRING { P(420, string); }
  | POINT_POINT_POINT { P(421, ellipsis); }
  | SIZEOF { P(422, sizeof); }
  | ENUM { P(423, enum); }
  | STRUCT { P(424, struct); }
  | UNION { P(425, union); }
  | IF { P(426, if); }
  | ELSE { P(427, else); }
  | WHILE { P(428, while); }
  | DO { P(429, do); }
  | FOR { P(430, for); }
  | SWITCH { P(431, switch); }
  | CASE { P(432, case); }
  | DEFAULT { P(433, default); }
  | BREAK { P(434, break); }
  | CONTINUE { P(435, continue); }
  | RETURN { P(436, return); }
  | GOTO { P(437, goto); }
  | ASM { P(438, asm); }
  | TYPEOF { P(439, typeof); }
  | ALIGNOF { P(440, alignof); }
  | ATTRIBUTE { P(441, attribute); }
  | ASM_MCC68K { P(442, asm_mcc68k); }
  | kwRESTRICT { P(443, kwrestrict); }
  | kwCONST { P(444, kwconst); }
  | VOLATILE { P(445, volatile); }
  | INTERRUPT { P(446, interrupt); }
  | ASSIGNMENT { P(447, assignment); }
  | OROR { P(448, oror); }
  | ANDAND { P(449, andand); }
  | NEQ { P(450, neq); }
  | EQ { P(451, eq); }
  | GT { P(452, gt); }
  | LT { P(453, lt); }
  | GOET { P(454, goet); }
  | LOET { P(455, loet); }
  | RSHIFT { P(456, rshift); }
  | LSHIFT { P(457, lshift); }
  | MINUSMINUS { P(458, minusminus); }
  | PLUSPLUS { P(459, plusplus); }
  | UNARY { P(460, unary); }
  | GESTION_PRIORITE { P(461, gestion_priorite); }
  | ACCES_CHAMP { P(462, acces_champ); }
  | '!' { P(463, not); }
  | '#' { P(464, hash); }
  | '%' { P(465, percent); }
  | '&' { P(466, amp); }
  | '*' { P(467, star); }
  | '+' { P(468, plus); }
  | ',' { P(469, comma); }
  | '-' { P(470, minus); }
  | '.' { P(471, dot); }
  | '/' { P(472, slash); }
  | ':' { P(473, colon); }
  | '=' { P(474, assign); }
  | '?' { P(475, question); }
  | '^' { P(476, caret); }
  | '|' { P(477, pipe); }
  | '~' { P(478, tilde); }
  ;

start_recovery
  : %empty { cc_driver_start_recovery(yyvsp); P(479, empty); }
  ;

placeholder
  : %empty { P(480, empty); }
  ;

%%

int cc_production_length(int production) {
  if (production < 1 || production > YYNRULES) return -1;
  return yyr2[production];
}

const char* cc_production_lhs(int production) {
  if (production < 1 || production > YYNRULES) return nullptr;
  return yytname[yyr1[production]];
}

const char* cc_token_name(int code) {
  int symbol = code <= 0 ? 0 : YYTRANSLATE(code);
  if (symbol == YYSYMBOL_YYEOF) return "$end";
  if (symbol == YYSYMBOL_YYUNDEF) return "$undefined";
  return yytname[symbol];
}
