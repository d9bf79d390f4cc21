/* The grammar of formula texts typed in the quality-model editor. The scanner is
   mvqformula::Scanner (formulascanner.cpp); the actions build the tree through the Parse record
   (formulaparser.cpp). There is no error recovery: the first error ends the parse. */

%require "3.8"
%define api.pure full
%define api.prefix {mvqf_}
%define parse.error custom
%parse-param {mvqformula::Parse& parse}
%lex-param {mvqformula::Parse& parse}

/* The grammar has no conflicts; one that a change brings in fails the build. */
%expect 0

%code requires {
#include <string>
class CMvBaseExpr;
namespace mvqformula { struct Parse; }
}

%code provides {
int mvqf_parse(mvqformula::Parse& parse);
}

%code {
#include <new>

#include "formula_internal.h"
#include "mvdata/formula.h"

// The stacks start with 200 entries and double up to 10 000.
#define YYINITDEPTH 200
#define YYMAXDEPTH 10000

// With custom syntax errors only a full stack reaches the plain error report.
static void mvqf_error(mvqformula::Parse& parse, const char* /*message*/) {
  parse.SyntaxError("parser stack overflow");
}
}

%union {
  std::string* text;
  double number;
  CMvBaseExpr* node;
  const char16_t* op;
}

/* Token numbers are part of the editor's interface: keep this order. */
%token <text> TK_IDENT 258
%token <number> TK_NUMBER 259
%token TK_VAL 260 TK_MAX 261 TK_MIN 262 TK_ERROR 263 TK_EXP 264 TK_MOD 265 TK_LOG 266
%token TK_LOG2 267

%type <node> expr_bin
%type <op> operator_bin operator_un

%destructor { delete $$; } <text>
%destructor { delete $$; } <node>

/* Between operands, loosest first; the third level does not chain (a ** b ** c is an error).
   MAX and MIN written between their operands bind as the third level. */
%left '+' '-'
%left '*' '/'
%nonassoc TK_EXP TK_MOD TK_MAX TK_MIN

%%

formula: '=' expr_bin { parse.formula = $2; } ;

expr_bin: '(' expr_bin ')' { $$ = $2; }
        | expr_bin '+' expr_bin { $$ = parse.Binary(u"+", $1, $3); }
        | expr_bin '-' expr_bin { $$ = parse.Binary(u"-", $1, $3); }
        | expr_bin '/' expr_bin { $$ = parse.Binary(u"/", $1, $3); }
        | expr_bin '*' expr_bin { $$ = parse.Binary(u"*", $1, $3); }
        | expr_bin TK_EXP expr_bin { $$ = parse.Binary(u"**", $1, $3); }
        | expr_bin TK_MOD expr_bin { $$ = parse.Binary(u"MOD", $1, $3); }
        | expr_bin TK_MAX expr_bin { $$ = parse.Binary(u"MAX", $1, $3); }
        | expr_bin TK_MIN expr_bin { $$ = parse.Binary(u"MIN", $1, $3); }
        | operator_bin '(' expr_bin ',' expr_bin ')' { $$ = parse.Binary($1, $3, $5); }
        | operator_un '(' expr_bin ')' { $$ = parse.Binary($1, $3, nullptr); }
        | TK_VAL '(' TK_IDENT ')' { $$ = parse.Reference($3, true); if (!$$) YYABORT; }
        | TK_IDENT { $$ = parse.Reference($1, false); if (!$$) YYABORT; }
        | TK_NUMBER { $$ = parse.Constant($1); } ;

operator_bin: '+' { $$ = u"+"; }
            | '-' { $$ = u"-"; }
            | '/' { $$ = u"/"; }
            | '*' { $$ = u"*"; }
            | TK_EXP { $$ = u"**"; }
            | TK_MOD { $$ = u"MOD"; }
            | TK_MAX { $$ = u"MAX"; }
            | TK_MIN { $$ = u"MIN"; } ;

operator_un: TK_LOG { $$ = u"LOG"; } | TK_LOG2 { $$ = u"LOG2"; } ;

%%

int mvqf_lex(MVQF_STYPE* value, mvqformula::Parse& parse) { return parse.scanner->Lex(value); }

// "parse error" alone when five or more tokens could stand here, else the expected tokens, each
// between "`" and "'", joined by " or " (a character token with its quotes, the end as "$").
static int yyreport_syntax_error(const yypcontext_t* context, mvqformula::Parse& parse) {
  constexpr int kListed = 5;
  try {
    std::string text = "parse error";
    yysymbol_kind_t expected[kListed];
    const int count = yypcontext_expected_tokens(context, expected, kListed);
    if (count > 0 && count < kListed) {
      for (int i = 0; i < count; ++i) {
        text += i == 0 ? ", expecting `" : " or `";
        text += expected[i] == YYSYMBOL_YYEOF ? "$" : yysymbol_name(expected[i]);
        text += '\'';
      }
    }
    parse.SyntaxError(text);
  } catch (const std::bad_alloc&) {
    parse.SyntaxError("parse error; also virtual memory exceeded");
  }
  return 0;
}
