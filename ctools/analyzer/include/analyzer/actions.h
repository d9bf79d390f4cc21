// The analyzer's grammar actions: one routine per area, run in this order for every reduction
// after the front end's own type-name tracking (cc_track_declarations). Each area routine yields
// whether the production is one of its own (the same answer for every reduction of it).
#pragma once

#include "ccfront/value.h"

struct cc_session;

// Parses the current input with the analyzer's actions on the session (cc_parse's result).
int cc_analyzer_parse(cc_session& session);
// The action routine of cc_analyzer_parse: record is the cc_session parsed.
void cc_analyzer_actions(void* record, int production, cc_token_value* rhs, int count,
                         cc_token_value* value);

// Program, definitions and function definitions (productions 2 to 34).
bool cc_definition_actions(cc_session& s, int production, cc_token_value* rhs, int count,
                           cc_token_value* value);
// Declarations: counts, file-local names, warnings (productions 102 to 285 and 376 to 480).
bool cc_declaration_actions(cc_session& s, int production, cc_token_value* rhs, int count,
                            cc_token_value* value);
// Expressions: Halstead counts and calls.
bool cc_expression_actions(cc_session& s, int production, cc_token_value* rhs, int count,
                           cc_token_value* value);
// Statements: control records, cyclomatic number, nesting and paths.
bool cc_statement_actions(cc_session& s, int production, cc_token_value* rhs, int count,
                          cc_token_value* value);
