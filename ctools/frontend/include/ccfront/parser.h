// The parse driver of the C grammar.
#pragma once

#include "ccfront/value.h"

// What one parse runs: a program's action routine and the record its actions work on (the
// program's run record), handed to the routine with every reduction.
using cc_session_action_routine = void (*)(void* record, int production, cc_token_value* rhs,
                                           int count, cc_token_value* value);
struct cc_parse_session {
  // None: the routine installed by cc_set_actions, else the front end's own actions only.
  cc_session_action_routine actions = nullptr;
  void* record = nullptr;
};
// Parses the current input with the session's actions: 0 accepted, 1 error recovery gave up, 2
// the stacks would exceed 10000 entries.
int cc_parse(const cc_parse_session& session);
// The same with the routine installed by cc_set_actions.
int cc_parse();
// Whether the parser holds a look-ahead token it has read but not yet shifted: during an
// action, the lexer is then one token past the reduced text.
bool cc_parse_holds_lookahead();
// The look-ahead token's record while one is held (none otherwise): an action that rewrites
// the instrumented text before it moves its positions.
cc_token_value* cc_parse_lookahead_value();
// Number of syntax errors of the last parse.
int cc_parse_syntax_errors();
// Reports a parse message at the current file and line with the position of the offending token.
void parse_error(const char* message);

// The programs' action table: called for every reduction.
//   production: 2 to 480;
//   rhs[1] .. rhs[count]: the right-hand side's records; for a mid-rule point, the records of the
//     enclosing rule's symbols before it;
//   value: the left side's record. For a rule with a right-hand side it starts as a copy of
//     rhs[1]; for an empty rule or a mid-rule point it starts empty (line = current line).
// Ownership: after the action of a rule, the driver frees the decision trees of rhs[1..count]
// that the left side does not hold. An action never frees a right-hand tree itself; to keep one
// elsewhere it moves it and clears it in the record. Texts and name lists belong to the file
// (cc_keep_text) and are shared freely. Records of a mid-rule point's rhs stay on the stack and
// are left alone.
using cc_action_routine = void (*)(int production, cc_token_value* rhs, int count,
                                   cc_token_value* value);
void cc_set_actions(cc_action_routine routine);
// The front end's own actions: type-name scopes and declarator names. A program's action
// routine calls it first for every reduction. Yields whether the production is one it tracks.
bool cc_track_declarations(int production, cc_token_value* rhs, int count, cc_token_value* value);

// Number of symbols on the right-hand side of a production (0 for empty rules and mid-rule points).
int cc_production_length(int production);
// Name of the left-hand side of a production ("$@N" for a mid-rule point).
const char* cc_production_lhs(int production);
