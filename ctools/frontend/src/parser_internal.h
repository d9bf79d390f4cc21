// Between the generated parser and its driver.
#pragma once

#include "ccfront/value.h"

void cc_driver_reduce(int production, int rule, cc_token_value* rhs, int count,
                      cc_token_value* value);
void cc_driver_midrule(int production, int rule, cc_token_value* rhs, int count,
                       cc_token_value* value);
// The value that bison stacks for the error token is a stale copy of the look-ahead's record:
// clear it so that its pointers are owned once.
void cc_driver_start_recovery(cc_token_value* error_value);
int ccyylex();
void ccyyerror(const char* message);
int ccyyparse();
extern int ccyynerrs;
// The parser's look-ahead token code (negative when none is held).
extern int ccyychar;
int cc_production_length(int production);
