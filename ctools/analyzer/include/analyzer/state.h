// The analyzer's parse state: what the grammar actions of components, expressions, statements
// and declarations share while a source is parsed, and the component begin and end.
#pragma once

#include <vector>

#include "ccfront/session.h"  // cc_in_component, cc_current_component, cc_component_count, cc_comments
#include "ccfront/value.h"

// ---------------------------------------------------------------- parse state (reset per file)
extern int cc_component_first_line;  // line of the component's declarator
extern int cc_instrumenting;         // the instrumented source is being produced
extern int cc_mcdc_active;           // decisions of the current body are instrumented for MC/DC
extern int cc_begin_listed;          // the "Begin" line of the control listing was written
extern int cc_last_control;          // type of the last control record handed to the store
extern int cc_depth;                 // nesting depth of control structures
// Path bookkeeping of the current body (single precision, as stored).
extern float cc_paths_current;
extern float cc_paths_return;
extern float cc_paths_break;
// Stacks of integer cells of the statement actions; the top is back().
extern std::vector<int> cc_path_stack;
extern std::vector<int> cc_context_stack;
extern std::vector<int> cc_label_context_stack;
extern std::vector<int> cc_default_seen_stack;
extern std::vector<int> cc_case_join_stack;
enum { CC_CONTEXT_NONE = 1, CC_CONTEXT_LOOP = 2, CC_CONTEXT_SWITCH = 3 };
extern int cc_context_kind;  // innermost breakable statement
extern int cc_stmt_done;     // a statement was completed since the last counted case label
// cc_stmt_line is the lexer's (ccfront/lexer.h); the last token kind is lex_last_token() and
// lex_set_last_token(-1) marks a statement boundary.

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
extern cc_component_metrics cc_metrics;
// Instrumented call sites of the current component.
extern int cc_inst_call_sites;

// Parameter count of the current function declarator (declaration actions); 0 when none.
extern int cc_param_count;

// ---------------------------------------------------------------- components
void cc_component_begin(const char* name, int first_line);
void cc_component_end(int last_line, float paths, int returns);
// PARA from the declarator's parameter count, else the old-style declarations counted in LVAR.
void cc_take_param_count();
void cc_tcl_on_component(const char* file_name, int first_line);
// Resets the parse state at the start of every source (installed as the session's file hook).
void cc_analyzer_begin_file();
void cc_analyzer_end_file();
// The comment counters BCOM..CCOB back to 0.
void cc_reset_comment_counters();
// The source base name of file-local components ("util" for src/util.c), set per source.
void cc_set_source_base(const char* base);
