/* The grammar of quality-model files (".ref"). The scanner is Reader::Lex (refscanner.cpp); the
   actions hand every record to the Reader (refreader.cpp), which builds nothing once a syntax
   error was found. */

%require "3.8"
%define api.pure full
%define api.prefix {mvref_}
%locations
%parse-param {mvref::Reader& reader}
%lex-param {mvref::Reader& reader}

/* The grammar has no conflicts; one that a change brings in fails the build. */
%expect 0

%code requires {
#include <string>
class CMvBaseExpr;
class CLimitBound;
namespace mvref { class Reader; }
}

%code provides {
int mvref_lex(MVREF_STYPE* value, MVREF_LTYPE* location, mvref::Reader& reader);
void mvref_error(MVREF_LTYPE* location, mvref::Reader& reader, const char* message);
int mvref_parse(mvref::Reader& reader);
}

%code {
#include "mvdata/limitbound.h"
#include "refreader_internal.h"

#include <new>

// The stack starts with 200 entries and doubles up to 10 000.
#define YYINITDEPTH 200
#define YYMAXDEPTH 10000
}

%union {
  std::string* text;
  double number;
  CMvBaseExpr* node;
  CLimitBound* bound;
}

%token <text> HEADER LANGUAGE NAME STRING IDENT TEXT
%token <number> NUMBER
%token MD ME MC BQ AD AE AC
%token PLUS_INF MINUS_INF POW GE LE NE
%token MOD LOG LOG2 AND OR INTER UNION EXTRACT DOWN UP VAL MAX MIN DEF

%type <node> mformula sformula aggregate
%type <text> texts def_name
%type <bound> lower upper
%type <number> signed

%destructor { delete $$; } <text> <bound>
%destructor { mvref::Reader::Drop($$); } <node>

%left AND OR
%left INTER UNION
%left '+' '-'
%left '*' '/'
%nonassoc POW MOD

%%

/* The mid-rule action takes the header's text over: the stack entry must not free it again. */
file: HEADER { reader.Header($1); $1 = nullptr; } models ;

models: %empty | models model ;

model: languages { reader.Languages(); } sections ;

languages: LANGUAGE { reader.AddLanguage($1, @1.first_line); }
         | languages LANGUAGE { reader.AddLanguage($2, @2.first_line); } ;

sections: section | sections section ;

section: MD { reader.Section(mvref::kSectionMetrics); } definitions
       | ME { reader.Section(mvref::kSectionOther); } limits
       | MC { reader.Section(mvref::kSectionCriteria); } criterion_items
       | BQ { reader.Section(mvref::kSectionFactors); } factor_items
       | AD { reader.Section(mvref::kSectionOther); } definitions
       | AE { reader.Section(mvref::kSectionOther); } limits
       | AC { reader.Section(mvref::kSectionOther); } criterion_items ;

definitions: %empty | definitions definition ;

definition: def_name IDENT texts
              { reader.Definition($1, $2, false, nullptr, $3, @1.first_line); }
          | def_name IDENT '=' mformula texts
              { reader.Definition($1, $2, true, $4, $5, @1.first_line); }
          | error ;

def_name: NAME | STRING ;

texts: %empty { $$ = new std::string; }
     | texts TEXT { $$ = $1; $$->append(*$2).push_back('\n'); delete $2; } ;

limits: %empty | limits limit ;

limit: IDENT IDENT opt_string lower upper opt_string
         { reader.Limits($1, $2, $4, $5, @1.first_line); }
     | error ;

opt_string: %empty | STRING { delete $1; } ;

lower: MINUS_INF { $$ = NewLimitBound(); } | signed { $$ = NewLimitBound($1, 1); } ;
upper: PLUS_INF { $$ = NewLimitBound(); } | signed { $$ = NewLimitBound($1, 1); } ;

/* A bound may carry a sign, so that negative limits read back; a formula's numbers may not. */
signed: NUMBER | '-' NUMBER { $$ = -$2; } | '+' NUMBER { $$ = $2; } ;

criterion_items: %empty | criterion_items criterion_item ;

criterion_item: IDENT '=' sformula texts { reader.Criterion($1, $3, $4, @1.first_line); }
              | IDENT lower upper NUMBER opt_string
                  { reader.CriterionCategory($1, $2, $3, $4, @1.first_line); }
              | IDENT lower upper opt_string
                  { reader.CriterionCategory($1, $2, $3, 0, @1.first_line); }
              | error ;

factor_items: %empty | factor_items factor_item ;

/* The name after the description is the factor's first category. */
factor_item: factor_head IDENT factor_bounds { delete $2; }
           | IDENT factor_bounds { delete $1; }
           | error ;

/* The second name is the factor's scope word, which the factor's class already states. */
factor_head: IDENT IDENT '=' sformula texts
               { delete $2; reader.Factor($1, $4, $5, @1.first_line); }
           | IDENT '=' sformula texts { reader.Factor($1, $3, $4, @1.first_line); } ;

/* The category's name is the symbol before the bounds. */
factor_bounds: lower upper opt_string
                 { reader.FactorCategory($<text>0, $1, $2, @0.first_line); }
             | error ;

sformula: '(' sformula ')' { $$ = $2; }
        | sformula '+' sformula { $$ = reader.Binary(u"+", $1, $3); }
        | sformula '-' sformula { $$ = reader.Binary(u"-", $1, $3); }
        | sformula '*' sformula { $$ = reader.Binary(u"*", $1, $3); }
        | sformula '/' sformula { $$ = reader.Binary(u"/", $1, $3); }
        | sformula POW sformula { $$ = reader.Binary(u"**", $1, $3); }
        | sformula MOD sformula { $$ = reader.Binary(u"mod", $1, $3); }
        | LOG '(' sformula ')' { $$ = reader.Unary(u"log", $3); }
        | LOG2 '(' sformula ')' { $$ = reader.Unary(u"log2", $3); }
        | VAL '(' IDENT ')' { $$ = reader.SimpleReference($3, true); }
        | IDENT { $$ = reader.SimpleReference($1, false); }
        | NUMBER { $$ = reader.Constant($1); } ;

mformula: '(' mformula ')' { $$ = $2; }
        | mformula '+' mformula { $$ = reader.Binary(u"+", $1, $3); }
        | mformula '-' mformula { $$ = reader.Binary(u"-", $1, $3); }
        | mformula '*' mformula { $$ = reader.Binary(u"*", $1, $3); }
        | mformula '/' mformula { $$ = reader.Binary(u"/", $1, $3); }
        | mformula POW mformula { $$ = reader.Binary(u"**", $1, $3); }
        | mformula MOD mformula { $$ = reader.Binary(u"MOD", $1, $3); }
        | MIN '(' mformula ',' mformula ')' { $$ = reader.Binary(u"MIN", $3, $5); }
        | MAX '(' mformula ',' mformula ')' { $$ = reader.Binary(u"MAX", $3, $5); }
        | DEF '(' mformula ',' mformula ')' { $$ = reader.Binary(u"DEF", $3, $5); }
        | LOG '(' mformula ')' { $$ = reader.Unary(u"LOG", $3); }
        | LOG2 '(' mformula ')' { $$ = reader.Unary(u"LOG2", $3); }
        | IDENT { $$ = reader.MetricReference($1); }
        | NUMBER { $$ = reader.Constant($1); }
        | aggregate
        | error { $$ = nullptr; } ;

/* An aggregate stands for its inner formula; the set, the condition and the operator are read
   and dropped. */
aggregate: set '[' condition ']' '.' '(' mformula ',' aggregate_op ')' { $$ = $7; }
         | set '[' IDENT ']' '.' '(' mformula ',' aggregate_op ')' { delete $3; $$ = $7; }
         | set '[' ']' '.' '(' mformula ',' aggregate_op ')' { $$ = $6; } ;

set: IDENT { delete $1; }
   | set INTER set
   | set UNION set
   | EXTRACT '(' IDENT ',' direction ',' depth ',' target ')' { delete $3; } ;

direction: DOWN | UP | '*' ;
depth: NUMBER | '*' ;
target: IDENT { delete $1; } | '*' ;

condition: '(' condition ')'
         | condition AND condition
         | condition OR condition
         | mformula comparison mformula { mvref::Reader::Drop($1); mvref::Reader::Drop($3); } ;

comparison: NE | '=' | GE | '>' | LE | '<' ;

aggregate_op: '+' | '-' | '/' | '*' | POW | MOD | MAX | MIN ;

%%

int mvref_lex(MVREF_STYPE* value, MVREF_LTYPE* location, mvref::Reader& reader) {
  int line = 0;
  int token = 0;
  try {
    token = reader.Lex(value, &line);
  } catch (const std::bad_alloc&) {
    // Like every failure of the scanner, the read ends there with a syntax error.
    reader.ScanFailure(line, "out of memory");
  }
  location->first_line = location->last_line = line;
  location->first_column = location->last_column = 0;
  return token;
}

void mvref_error(MVREF_LTYPE* location, mvref::Reader& reader, const char* message) {
  reader.ParserError(location->first_line, message);
}
