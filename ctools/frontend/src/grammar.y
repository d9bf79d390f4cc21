/* The C grammar shared by mrv_c and mrv_norms_c.
 *
 * The rules are written in production-number order: bison numbers a rule after every rule
 * above it and a mid-rule action just before the rule that holds it, so the number that each
 * action passes (P for a rule, M for a mid-rule point) is also bison's own rule number. The
 * parse driver checks the two against each other on every reduction. Adding, removing or
 * moving a rule renumbers everything below it: the programs' action tables key on these
 * numbers.
 *
 * P(n): rule n, whose right-hand side bison has on the stack.
 * M(n, k): mid-rule point n, reached after k symbols of the enclosing rule.
 * E(n): rule n, which also ends an error recovery (the parser's error state is cleared).
 */
%code requires {
#include "ccfront/value.h"
}
%code {
#include "parser_internal.h"
#define P(n) cc_driver_reduce((n), yyn, yyvsp - yylen, yylen, &yyval)
#define M(n, k) cc_driver_midrule((n), yyn, yyvsp - (k), (k), &yyval)
#define E(n) do { P(n); yyerrok; } while (0)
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
  : %empty { P(2); }
  | definitions { P(3); }
  ;

definitions
  : { M(4, 0); } definition { P(5); }
  | definitions { M(6, 1); } definition { P(7); }
  ;

definition
  : definition_de_fonction { P(8); }
  | definition_de_donnee { P(9); }
  | ASM '(' string ')' ';' { P(10); }
  | string ';' { P(11); }
  ;

definition_de_donnee
  : fin_specificateurs declarations_initialisation_nt ';' { P(12); }
  | declaration_avec_modificateur fin_specificateurs declarations_initialisation_nt ';' { P(13); }
  | specificateurs_de_declaration_type fin_specificateurs declarations_initialisation ';' { P(14); }
  | declaration_avec_modificateur ';' { P(15); }
  | specificateurs_de_declaration_type ';' { P(16); }
  | error start_recovery t_end_of_statement { E(17); }
  | ';' { P(18); }
  ;

t_end_of_statement
  : ';' { P(19); }
  | '}' { P(20); }
  ;

definition_de_fonction
  : specificateurs_de_declaration_type fin_specificateurs declarateur { M(21, 3); }
    declarations_ou_rien { M(22, 5); } instr_bloc_ou_erreur { P(23); }
  | declaration_avec_modificateur fin_specificateurs declarateur_nt { M(24, 3); }
    declarations_ou_rien { M(25, 5); } instr_bloc_ou_erreur { P(26); }
  | fin_specificateurs declarateur_nt { M(27, 2); }
    declarations_ou_rien { M(28, 4); } instr_bloc_ou_erreur { P(29); }
  | declaration_avec_modificateur fin_specificateurs declarateur_nt error start_recovery t_balanced_s { E(30); }
  | specificateurs_de_declaration_type fin_specificateurs declarateur error start_recovery t_balanced_s { E(31); }
  | fin_specificateurs declarateur_nt error start_recovery t_balanced_s { E(32); }
  ;

identificateur
  : lex_identificateur { P(33); }
  | NOM_DE_TYPE { P(34); }
  ;

operateurs_unaires
  : '&' { P(35); }
  | '-' { P(36); }
  | '+' { P(37); }
  | PLUSPLUS { P(38); }
  | MINUSMINUS { P(39); }
  | '~' { P(40); }
  | '!' { P(41); }
  ;

expr
  : expr_simple { P(42); }
  | expr ',' expr_simple { P(43); }
  ;

list_expr
  : %empty { P(44); }
  | list_expr_pas_vide { P(45); }
  ;

list_expr_pas_vide
  : expr_simple { P(46); }
  | list_expr_pas_vide ',' expr_simple { P(47); }
  ;

sizeof_params
  : nom_de_type { P(48); }
  | sizeof_params ',' expr { P(49); }
  ;

expr_unaire
  : expr_primaire { P(50); }
  | '*' expr_castee { P(51); }
  | operateurs_unaires expr_castee { P(52); }
  | SIZEOF expr_unaire { P(53); }
  | SIZEOF '(' sizeof_params ')' { P(54); }
  | ALIGNOF expr_unaire { P(55); }
  | ALIGNOF '(' nom_de_type ')' { P(56); }
  ;

expr_castee
  : expr_unaire { P(57); }
  | '(' nom_de_type ')' expr_castee { P(58); }
  | '(' nom_de_type ')' '{' { M(59, 4); } initializer.. maybecomma '}' { P(60); }
  ;

expr_simple
  : expr_castee { P(61); }
  | expr_simple '+' expr_simple { P(62); }
  | expr_simple '-' expr_simple { P(63); }
  | expr_simple '*' expr_simple { P(64); }
  | expr_simple '/' expr_simple { P(65); }
  | expr_simple '%' expr_simple { P(66); }
  | expr_simple LSHIFT expr_simple { P(67); }
  | expr_simple RSHIFT expr_simple { P(68); }
  | expr_simple LOET expr_simple { P(69); }
  | expr_simple GOET expr_simple { P(70); }
  | expr_simple LT expr_simple { P(71); }
  | expr_simple GT expr_simple { P(72); }
  | expr_simple EQ expr_simple { P(73); }
  | expr_simple NEQ expr_simple { P(74); }
  | expr_simple '&' expr_simple { P(75); }
  | expr_simple '|' expr_simple { P(76); }
  | expr_simple '^' expr_simple { P(77); }
  | expr_simple ANDAND expr_simple { P(78); }
  | expr_simple OROR expr_simple { P(79); }
  | expr_simple '?' expression_ou_rien ':' expr_simple { P(80); }
  | expr_simple '=' expr_simple { P(81); }
  | expr_simple ASSIGNMENT expr_simple { P(82); }
  ;

expr_primaire
  : IDENTIFICATEUR { P(83); }
  | MIDENTIFICATEUR { P(84); }
  | CONSTANT { P(85); }
  | string { P(86); }
  | '(' expr_paren placeholder { P(87); }
  | '(' error start_recovery ')' { P(88); }
  | '(' instr_bloc ')' { P(89); }
  | expr_primaire '(' list_expr ')' { P(90); }
  | expr_primaire '[' expr ']' { P(91); }
  | expr_primaire '.' identificateur { P(92); }
  | expr_primaire CONSTANT { P(93); }
  | expr_primaire '.' CONSTANT { P(94); }
  | expr_primaire ACCES_CHAMP identificateur { P(95); }
  | expr_primaire PLUSPLUS { P(96); }
  | expr_primaire MINUSMINUS { P(97); }
  | ASM_MCC68K '(' nom_de_type ',' list_expr ')' { P(98); }
  | ASM_MCC68K '(' list_expr ')' { P(99); }
  ;

string
  : STRING { P(100); }
  | string STRING { P(101); }
  ;

declarations_ou_rien
  : %empty { P(102); }
  | declarations { P(103); }
  ;

declarations
  : declaration { P(104); }
  | instr_erreur { P(105); }
  | declarations declaration { P(106); }
  | declaration instr_erreur { P(107); }
  ;

fin_specificateurs
  : %empty { P(108); }
  ;

declaration
  : specificateurs_de_declaration_type fin_specificateurs declarations_initialisation ';' { P(109); }
  | declaration_avec_modificateur fin_specificateurs declarations_initialisation_nt ';' { P(110); }
  | specificateurs_de_declaration_type ';' { P(111); }
  | declaration_avec_modificateur ';' { P(112); }
  | POINT_POINT_POINT { P(113); }
  ;

specificateurs_de_declaration_type
  : specificateur_de_type specificateurs_de_declaration_reserve { P(114); }
  | declaration_avec_modificateur specificateur_de_type specificateurs_de_declaration_reserve { P(115); }
  ;

specificateurs_de_declaration_reserve
  : %empty { P(116); }
  | specificateurs_de_declaration_reserve reserve_spec_de_type { P(117); }
  | specificateurs_de_declaration_reserve reserve_qual_de_type { P(118); }
  | specificateurs_de_declaration_reserve SPECIFICATEUR_DE_STORAGE { P(119); }
  ;

declaration_avec_modificateur
  : kw_qualificateur_de_type { P(120); }
  | SPECIFICATEUR_DE_STORAGE { P(121); }
  | BASED '(' expr ')' { P(122); }
  | BASED '(' nom_de_type ')' { P(123); }
  | declaration_avec_modificateur kw_qualificateur_de_type { P(124); }
  | declaration_avec_modificateur SPECIFICATEUR_DE_STORAGE { P(125); }
  | declaration_avec_modificateur BASED '(' expr ')' { P(126); }
  | declaration_avec_modificateur BASED '(' nom_de_type ')' { P(127); }
  ;

specificateurs_de_type_type
  : specificateur_de_type spec_qual_de_type_reserve { P(128); }
  | qualificateur_de_type_non_vide specificateur_de_type spec_qual_de_type_reserve { P(129); }
  ;

spec_qual_de_type_reserve
  : %empty { P(130); }
  | spec_qual_de_type_reserve reserve_spec_de_type { P(131); }
  | spec_qual_de_type_reserve reserve_qual_de_type { P(132); }
  ;

kw_qualificateur_de_type
  : QUALIFICATEUR_DE_TYPE { P(133); }
  | kwRESTRICT { P(134); }
  | kwCONST { P(135); }
  | VOLATILE { P(136); }
  | INTERRUPT { P(137); }
  | INTERRUPT '[' expr ']' { P(138); }
  ;

kw_specificateur_de_type
  : SPECIFICATEUR_DE_TYPE { P(139); }
  ;

specificateur_de_type
  : kw_specificateur_de_type { P(140); }
  | specificateur_de_structure attribut_ou_rien { P(141); }
  | NOM_DE_TYPE { P(142); }
  | TYPEOF '(' expr ')' { P(143); }
  | TYPEOF '(' nom_de_type ')' { P(144); }
  ;

reserve_spec_de_type
  : kw_specificateur_de_type { P(145); }
  | specificateur_de_structure attribut_ou_rien { P(146); }
  ;

reserve_qual_de_type
  : kw_qualificateur_de_type { P(147); }
  | BASED '(' expr ')' { P(148); }
  | BASED '(' nom_de_type ')' { P(149); }
  ;

declarations_initialisation
  : initialisation_declaration { P(150); }
  | declarations_initialisation ',' initialisation_declaration { P(151); }
  ;

declarations_initialisation_nt
  : initialisation_declaration_nt { P(152); }
  | declarations_initialisation_nt ',' initialisation_declaration { P(153); }
  ;

asm_ou_rien
  : %empty { P(154); }
  | ASM '(' string ')' { P(155); }
  ;

initialisation_declaration
  : declarateur asm_ou_rien attribut_ou_rien '=' { M(156, 4); } initializer { P(157); }
  | declarateur asm_ou_rien attribut_ou_rien .initializer { P(158); }
  ;

.initializer
  : %empty { P(159); }
  | initializer { P(160); }
  ;

initialisation_declaration_nt
  : declarateur_nt asm_ou_rien attribut_ou_rien '=' { M(161, 4); } initializer { P(162); }
  | declarateur_nt asm_ou_rien attribut_ou_rien { P(163); }
  ;

attribut_ou_rien
  : %empty { P(164); }
  | ATTRIBUTE '(' '(' list_attributs ')' ')' { P(165); }
  | '#' ATTRIBUTE '[' list_attributs ']' { P(166); }
  ;

list_attributs
  : attribut { P(167); }
  | list_attributs ',' attribut { P(168); }
  ;

attribut
  : lex_identificateur { P(169); }
  | kwCONST { P(170); }
  | lex_identificateur '(' liste_param_attributs ')' { P(171); }
  ;

liste_param_attributs
  : CONSTANT { P(172); }
  | lex_identificateur { P(173); }
  | liste_param_attributs ',' CONSTANT { P(174); }
  | liste_param_attributs ',' lex_identificateur { P(175); }
  ;

initializer
  : expr_simple { P(176); }
  | '{' '}' { P(177); }
  | '{' initializer.. '}' { P(178); }
  | '{' initializer.. ',' '}' { P(179); }
  | error start_recovery t_end_of_statement { P(180); }
  ;

initializer..
  : designation_initializer { P(181); }
  | initializer.. ',' designation_initializer { P(182); }
  ;

designation_initializer
  : initializer { P(183); }
  | designator.. '=' initializer { P(184); }
  ;

designator..
  : designator { P(185); }
  | designator.. designator { P(186); }
  ;

designator
  : '[' expr ']' { P(187); }
  | '.' identificateur { P(188); }
  ;

declarateur
  : declarateur_apres_type { P(189); }
  | declarateur_nt { P(190); }
  ;

declarateur_apres_type
  : '(' declarateur_apres_type ')' { P(191); }
  | '(' qualificateur_de_type_non_vide declarateur_apres_type ')' { P(192); }
  | declarateur_apres_type '(' { M(193, 2); } list_parametre_ou_identificateurs { P(194); }
  | declarateur_apres_type '[' expr ']' { P(195); }
  | declarateur_apres_type '[' ']' { P(196); }
  | '*' qualificateurs_de_type declarateur_apres_type { P(197); }
  | NOM_DE_TYPE { P(198); }
  | '*' error start_recovery declarateur_apres_type t_balanced_s { E(199); }
  | '*' error start_recovery t_balanced_s { E(200); }
  | '(' error start_recovery ')' { E(201); }
  | declarateur_apres_type '(' error start_recovery ')' { E(202); }
  | declarateur_apres_type '[' error start_recovery ']' { E(203); }
  ;

declarateur_parametre
  : declarateur_parametre '(' { M(204, 2); } list_parametre_ou_identificateurs { P(205); }
  | declarateur_parametre '[' expr ']' { P(206); }
  | declarateur_parametre '[' ']' { P(207); }
  | '*' qualificateurs_de_type declarateur_parametre { P(208); }
  | NOM_DE_TYPE { P(209); }
  | '*' error start_recovery declarateur_parametre t_balanced_s { E(210); }
  | '*' error start_recovery t_balanced_s { E(211); }
  | declarateur_parametre '(' error start_recovery ')' { E(212); }
  | declarateur_parametre '[' error start_recovery ']' { E(213); }
  ;

declarateur_nt
  : declarateur_nt '(' { M(214, 2); } list_parametre_ou_identificateurs { P(215); }
  | '(' qualificateur_de_type_non_vide declarateur_nt ')' { P(216); }
  | '(' declarateur_nt ')' { P(217); }
  | '*' qualificateurs_de_type declarateur_nt { P(218); }
  | declarateur_nt '[' expr ']' { P(219); }
  | declarateur_nt '[' ']' { P(220); }
  | lex_identificateur { P(221); }
  | '*' error start_recovery declarateur_nt t_balanced_s { E(222); }
  | '*' error start_recovery t_balanced_s { E(223); }
  | '(' error start_recovery ')' { E(224); }
  | declarateur_nt '(' error start_recovery ')' { E(225); }
  | declarateur_nt '[' error start_recovery ']' { E(226); }
  ;

specificateur_de_structure
  : STRUCT identificateur '{' { M(227, 3); } list_declaration_champ '}' { P(228); }
  | STRUCT '{' { M(229, 2); } list_declaration_champ '}' { P(230); }
  | STRUCT identificateur { P(231); }
  | UNION identificateur '{' { M(232, 3); } list_declaration_champ '}' { P(233); }
  | UNION '{' { M(234, 2); } list_declaration_champ '}' { P(235); }
  | UNION identificateur { P(236); }
  | ENUM identificateur '{' list_enum maybecomma_warn '}' { P(237); }
  | ENUM '{' list_enum maybecomma_warn '}' { P(238); }
  | ENUM identificateur { P(239); }
  ;

maybecomma
  : %empty { P(240); }
  | ',' { P(241); }
  ;

maybecomma_warn
  : %empty { P(242); }
  | ',' { P(243); }
  ;

list_declaration_champ
  : list_declaration_champ2 { P(244); }
  | list_declaration_champ2 declaration_champ { P(245); }
  ;

list_declaration_champ2
  : %empty { P(246); }
  | list_declaration_champ2 declaration_champ ';' { P(247); }
  | list_declaration_champ2 ';' { P(248); }
  ;

declaration_champ
  : specificateurs_de_type_type fin_specificateurs champs { P(249); }
  | qualificateur_de_type_non_vide fin_specificateurs champs { P(250); }
  | error start_recovery t_end_of_statement { P(251); }
  ;

champs
  : %empty { P(252); }
  | declarateur_de_champ { P(253); }
  | champs ',' declarateur_de_champ { P(254); }
  ;

declarateur_de_champ
  : declarateur attribut_ou_rien { P(255); }
  | declarateur ':' expr_simple attribut_ou_rien { P(256); }
  | ':' expr_simple { P(257); }
  ;

list_enum
  : enumerateur { P(258); }
  | list_enum ',' enumerateur { P(259); }
  ;

enumerateur
  : identificateur { P(260); }
  | identificateur '=' expr_simple { P(261); }
  ;

nom_de_type
  : specificateurs_de_type_type declarateur_absolu { P(262); }
  | qualificateur_de_type_non_vide declarateur_absolu { P(263); }
  ;

declarateur_absolu
  : %empty { P(264); }
  | declarateur_absolu1 { P(265); }
  ;

qualificateur_de_type_non_vide
  : kw_qualificateur_de_type { P(266); }
  | qualificateur_de_type_non_vide kw_qualificateur_de_type { P(267); }
  | BASED '(' expr ')' { P(268); }
  | BASED '(' nom_de_type ')' { P(269); }
  ;

qualificateurs_de_type
  : %empty { P(270); }
  | qualificateurs_de_type kw_qualificateur_de_type { P(271); }
  | BASED '(' expr ')' { P(272); }
  | BASED '(' nom_de_type ')' { P(273); }
  ;

declarateur_absolu1
  : '(' declarateur_absolu1 ')' { P(274); }
  | '(' qualificateur_de_type_non_vide declarateur_absolu1 ')' { P(275); }
  | '*' qualificateurs_de_type declarateur_absolu1 { P(276); }
  | '*' qualificateurs_de_type { P(277); }
  | declarateur_absolu1 '(' { M(278, 2); } list_parametre { P(279); }
  | declarateur_absolu1 '[' expr ']' { P(280); }
  | declarateur_absolu1 '[' ']' { P(281); }
  | '(' { M(282, 1); } list_parametre { P(283); }
  | '[' expr ']' { P(284); }
  | '[' ']' { P(285); }
  ;

instructions
  : instruction { P(286); }
  | instructions { M(287, 1); } instruction_ou_declaration { P(288); }
  | instructions instr_erreur { P(289); }
  ;

instruction_ou_declaration
  : instruction { P(290); }
  | declaration { P(291); }
  ;

instructions_ou_rien
  : %empty { P(292); }
  | instructions { P(293); }
  ;

instruction_ou_rien
  : %empty { P(294); }
  | instruction { P(295); }
  ;

instr_erreur
  : error start_recovery ';' { P(296); }
  ;

pushlevel
  : %empty { P(297); }
  ;

instr_bloc_ou_erreur
  : instr_bloc { P(298); }
  | error start_recovery instr_bloc { P(299); }
  ;

instr_bloc
  : open_bracket '}' { P(300); }
  | open_bracket declarations instructions_ou_rien '}' { P(301); }
  | open_bracket error start_recovery '}' { P(302); }
  | open_bracket instructions '}' { P(303); }
  ;

open_bracket
  : '{' { M(304, 1); } pushlevel { P(305); }
  ;

expr_paren
  : expr ')' { P(306); }
  | error start_recovery ')' { E(307); }
  ;

expr_semicolon
  : expr ';' { P(308); }
  | error start_recovery ';' { E(309); }
  ;

if_sans_else
  : IF '(' { M(310, 2); } expr_paren placeholder { M(311, 5); } instruction { P(312); }
  ;

instruction
  : instr_bloc { P(313); }
  | expr_semicolon placeholder { P(314); }
  | if_sans_else ELSE { M(315, 2); } instruction { P(316); }
  | if_sans_else { P(317); }
  | WHILE { M(318, 1); } '(' { M(319, 3); } expr_paren placeholder { M(320, 6); } instruction { P(321); }
  | DO { M(322, 1); } instruction { M(323, 3); } WHILE '(' { M(324, 6); } expr_paren placeholder { M(325, 9); } ';' { P(326); }
  | FOR { M(327, 1); } '(' for_clause placeholder { M(328, 5); } expression_ou_rien ';' { M(329, 8); }
    expression_ou_rien ')' { M(330, 11); } instruction { P(331); }
  | SWITCH '(' { M(332, 2); } expr_paren placeholder { M(333, 5); } instruction { P(334); }
  | CASE { M(335, 1); } expr ':' { M(336, 4); } instruction { P(337); }
  | DEFAULT { M(338, 1); } ':' { M(339, 3); } instruction { P(340); }
  | BREAK ';' { P(341); }
  | CONTINUE ';' { P(342); }
  | RETURN ';' { P(343); }
  | RETURN expr ';' { P(344); }
  | TRY { M(345, 1); } instruction { P(346); }
  | FINALLY { M(347, 1); } instruction { P(348); }
  | LEAVE ';' { P(349); }
  | EXCEPT '(' { M(350, 2); } expr_paren placeholder { M(351, 5); } instruction { P(352); }
  | ASM qualificateur_de_type_ou_rien '(' string ')' ';' { P(353); }
  | ASM qualificateur_de_type_ou_rien '(' string ':' operandes_asm ')' ';' { P(354); }
  | ASM qualificateur_de_type_ou_rien '(' string ':' operandes_asm ':' operandes_asm ')' ';' { P(355); }
  | ASM qualificateur_de_type_ou_rien '(' string ':' operandes_asm ':' operandes_asm ':' clobbers_asm ')' ';' { P(356); }
  | GOTO identificateur ';' { P(357); }
  | identificateur ':' { M(358, 2); } instruction_ou_rien { P(359); }
  | ';' { P(360); }
  ;

qualificateur_de_type_ou_rien
  : %empty { P(361); }
  | kw_qualificateur_de_type { P(362); }
  | BASED '(' expr ')' { P(363); }
  | BASED '(' nom_de_type ')' { P(364); }
  ;

for_clause
  : expression_ou_rien ';' { P(365); }
  | definition_de_donnee { P(366); }
  ;

expression_ou_rien
  : %empty { P(367); }
  | expr { P(368); }
  ;

operandes_asm
  : %empty { P(369); }
  | operandes_asm_pas_vide { P(370); }
  ;

operandes_asm_pas_vide
  : operande_asm { P(371); }
  | operandes_asm_pas_vide ',' operande_asm { P(372); }
  ;

operande_asm
  : STRING '(' expr ')' { P(373); }
  ;

clobbers_asm
  : string { P(374); }
  | clobbers_asm ',' string { P(375); }
  ;

list_parametre
  : list_parametre_1 { P(376); }
  ;

list_parametre_ou_identificateurs
  : list_parametre_ou_identificateurs_1 { P(377); }
  ;

list_parametre_ou_identificateurs_1
  : list_parametre_2 ')' { P(378); }
  | identificateurs ')' { P(379); }
  | error start_recovery ')' { P(380); }
  ;

list_parametre_1
  : list_parametre_2 ')' { P(381); }
  | error start_recovery ')' { P(382); }
  ;

list_parametre_2
  : %empty { P(383); }
  | parametres { P(384); }
  | parametres ',' POINT_POINT_POINT { P(385); }
  | POINT_POINT_POINT { P(386); }
  ;

parametres
  : parametre { P(387); }
  | parametres ',' parametre { P(388); }
  ;

parametre
  : specificateurs_de_declaration_type declarateur_parametre { P(389); }
  | specificateurs_de_declaration_type declarateur_nt { P(390); }
  | specificateurs_de_declaration_type declarateur_absolu { P(391); }
  | declaration_avec_modificateur declarateur_nt { P(392); }
  | declaration_avec_modificateur declarateur_absolu { P(393); }
  ;

identificateurs
  : lex_identificateur { P(394); }
  | identificateurs ',' lex_identificateur { P(395); }
  ;

lex_identificateur
  : IDENTIFICATEUR { P(396); }
  | MIDENTIFICATEUR { P(397); }
  ;

t_balanced_s
  : t_balanced { P(398); }
  | t_balanced_s t_balanced { P(399); }
  ;

t_non_bracket_s
  : t_non_bracket { P(400); }
  | t_non_bracket_s t_non_bracket { P(401); }
  ;

t_balanced
  : '(' t_balanced ')' { P(402); }
  | '{' t_balanced '}' { P(403); }
  | '[' t_balanced ']' { P(404); }
  | t_non_bracket_s { P(405); }
  ;

t_non_bracket
  : t_non_bracket_non_semicolon { P(406); }
  | ';' { P(407); }
  ;

t_non_bracket_non_semicolon
  : IDENTIFICATEUR { P(408); }
  | MIDENTIFICATEUR { P(409); }
  | BASED { P(410); }
  | TRY { P(411); }
  | FINALLY { P(412); }
  | EXCEPT { P(413); }
  | LEAVE { P(414); }
  | NOM_DE_TYPE { P(415); }
  | SPECIFICATEUR_DE_STORAGE { P(416); }
  | SPECIFICATEUR_DE_TYPE { P(417); }
  | QUALIFICATEUR_DE_TYPE { P(418); }
  | CONSTANT { P(419); }
  | STRING { P(420); }
  | POINT_POINT_POINT { P(421); }
  | SIZEOF { P(422); }
  | ENUM { P(423); }
  | STRUCT { P(424); }
  | UNION { P(425); }
  | IF { P(426); }
  | ELSE { P(427); }
  | WHILE { P(428); }
  | DO { P(429); }
  | FOR { P(430); }
  | SWITCH { P(431); }
  | CASE { P(432); }
  | DEFAULT { P(433); }
  | BREAK { P(434); }
  | CONTINUE { P(435); }
  | RETURN { P(436); }
  | GOTO { P(437); }
  | ASM { P(438); }
  | TYPEOF { P(439); }
  | ALIGNOF { P(440); }
  | ATTRIBUTE { P(441); }
  | ASM_MCC68K { P(442); }
  | kwRESTRICT { P(443); }
  | kwCONST { P(444); }
  | VOLATILE { P(445); }
  | INTERRUPT { P(446); }
  | ASSIGNMENT { P(447); }
  | OROR { P(448); }
  | ANDAND { P(449); }
  | NEQ { P(450); }
  | EQ { P(451); }
  | GT { P(452); }
  | LT { P(453); }
  | GOET { P(454); }
  | LOET { P(455); }
  | RSHIFT { P(456); }
  | LSHIFT { P(457); }
  | MINUSMINUS { P(458); }
  | PLUSPLUS { P(459); }
  | UNARY { P(460); }
  | GESTION_PRIORITE { P(461); }
  | ACCES_CHAMP { P(462); }
  | '!' { P(463); }
  | '#' { P(464); }
  | '%' { P(465); }
  | '&' { P(466); }
  | '*' { P(467); }
  | '+' { P(468); }
  | ',' { P(469); }
  | '-' { P(470); }
  | '.' { P(471); }
  | '/' { P(472); }
  | ':' { P(473); }
  | '=' { P(474); }
  | '?' { P(475); }
  | '^' { P(476); }
  | '|' { P(477); }
  | '~' { P(478); }
  ;

start_recovery
  : %empty { cc_driver_start_recovery(yyvsp); P(479); }
  ;

placeholder
  : %empty { P(480); }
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
