// The analyzer's parse state: what the grammar actions of components, expressions, statements
// and declarations share while a source is parsed, and the component begin and end.
#pragma once

#include <vector>

#include "ccfront/session.h"  // cc_front_file(): the component being measured, comment counts
#include "ccfront/value.h"

enum { CC_CONTEXT_NONE = 1, CC_CONTEXT_LOOP = 2, CC_CONTEXT_SWITCH = 3 };

// ---------------------------------------------------------------- component metric variables
// Set at each component begin; emitted at its end under these names.
struct cc_component_metrics {
  int VG;
  int LEVL;
  int GOTO;
  int RETU;
  int N_OUT;
  int COND_STRUCT;
  int CALL;
  int UPRO;
  int PARA;
  int LVAR;
  int MACP;
  int MACC;
};

// ---------------------------------------------------------------- parse state of one source
// What the actions share while one source is parsed. Every source starts from a fresh record
// (cc_analyzer_begin_file replaces it), so nothing is carried from one file to the next.
struct cc_file_state {
  int component_first_line = 0;  // line of the component's declarator
  int mcdc_active = 0;           // decisions of the current body are instrumented for MC/DC
  int begin_listed = 0;          // the "Begin" line of the control listing was written
  int last_control = 2;          // type of the last control record handed to the store
  int depth = 1;                 // nesting depth of control structures
  // Path bookkeeping of the current body (single precision, as stored).
  float paths_current = 1;
  float paths_return = 0;
  float paths_break = 0;
  // Stacks of integer cells of the statement actions; the top is back().
  std::vector<int> path_stack;
  std::vector<int> context_stack;
  std::vector<int> label_context_stack;
  std::vector<int> default_seen_stack;
  std::vector<int> case_join_stack;
  int context_kind = CC_CONTEXT_NONE;  // innermost breakable statement
  int stmt_done = 0;  // a statement was completed since the last counted case label
  cc_component_metrics metrics{};
  int inst_call_sites = 0;   // instrumented call sites of the current component
  int param_count = 0;       // parameters of the current function declarator; 0 when none
  int skip_first_param = 0;  // the parameter just reduced had specifiers and no declarator
  int abstract_empty = 0;    // the abstract declarator reduced last was empty
};
// The record of the source being analysed is the session's (analyzer/session.h). cc_stmt_line is
// the lexer's (ccfront/lexer.h); the last token kind is lex_last_token() and
// lex_set_last_token(-1) marks a statement boundary.

// ---------------------------------------------------------------- components
// The routines without a session act on the default session.
struct cc_session;
void cc_component_begin(cc_session& s, const char* name, int first_line);
void cc_component_end(cc_session& s, int last_line, float paths, int returns);
void cc_take_param_count(cc_session& s);
void cc_component_begin(const char* name, int first_line);
void cc_component_end(int last_line, float paths, int returns);
// PARA from the declarator's parameter count, else the old-style declarations counted in LVAR.
void cc_take_param_count();
// Resets the parse state at the start of every source (installed as the session's file hook).
void cc_analyzer_begin_file();
void cc_analyzer_end_file();
// The comment counters BCOM..CCOB back to 0.
void cc_reset_comment_counters();
// The source base name of file-local components ("util" for src/util.c), set per source.
void cc_set_source_base(const char* base);
