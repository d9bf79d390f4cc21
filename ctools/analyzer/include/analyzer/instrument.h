// The instrumented copy of a source: the probe emitters, the instrumentation Tcl step, and the
// MC/DC decisions with their condition vectors.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct tbuf;
struct cc_session;
struct cc_token_value;
struct cond_node;

// ---------------------------------------------------------------- instrumented file and Tcl step
void inst_begin_file(const char* source);
void inst_begin_file(cc_session& session, const char* source);
void inst_close_output();
void inst_close_output(cc_session& session);
// Removes the condition-coverage temporary files still on disk (fatal exits).
void inst_remove_temporaries();
void inst_remove_temporaries(cc_session& session);

// Probe emitters (the current component's name and number).
void inst_function_begin();
void inst_function_begin(cc_session& session);
void inst_function_end(int ends_in_return);
void inst_function_end(cc_session& session, int ends_in_return);
void inst_emit_return(cc_token_value* keyword, const cc_token_value& semicolon);
void inst_emit_return(cc_session& session, cc_token_value* keyword,
                      const cc_token_value& semicolon);
// The call probe around the call text [start, end) of the pending line; end moves past it.
void inst_wrap_call(int callee_number, tbuf* buffer, int start, int* end, int calls, int call_index,
                    int spaced);
void inst_wrap_call(cc_session& session, int callee_number, tbuf* buffer, int start, int* end,
                    int calls, int call_index, int spaced);
void inst_wrap_call_spaced(int callee_number, tbuf* buffer, int start, int* end, int calls,
                           int call_index);
void inst_wrap_call_spaced(cc_session& session, int callee_number, tbuf* buffer, int start,
                           int* end, int calls, int call_index);

// Statement and call probes. They act only while a measured component is instrumented and edit the
// pending buffer before any token read ahead; the symbols of the production being reduced (set
// with inst_statement_symbols, none with a null pointer) follow the edits.
struct cc_component;
void inst_statement_symbols(cc_token_value* rhs, int count);
void inst_statement_symbols(cc_session& session, cc_token_value* rhs, int count);
bool inst_probing();
bool inst_probing(cc_session& session);
// Writes the pending text up to the token read ahead, which stays pending.
void inst_flush_pending();
void inst_flush_pending(cc_session& session);
void inst_emit_block_end();
void inst_emit_block_end(cc_session& session);
void inst_emit_block_begin();
void inst_emit_block_begin(cc_session& session);
void inst_emit_cdx_open(int listing);
void inst_emit_cdx_open(cc_session& session, int listing);
void inst_emit_cdx_block(tbuf* buffer, int listing);
void inst_emit_cdx_block(cc_session& session, tbuf* buffer, int listing);
void inst_emit_else_cdx(int listing);
void inst_emit_else_cdx(cc_session& session, int listing);
void inst_emit_kvtbrk(cc_token_value* keyword);
void inst_emit_kvtbrk(cc_session& session, cc_token_value* keyword);
void inst_emit_cdx_unless_break(int listing);
void inst_emit_cdx_unless_break(cc_session& session, int listing);
void inst_emit_break(tbuf* buffer, cc_token_value* keyword, cc_token_value* semicolon);
void inst_emit_break(cc_session& session, tbuf* buffer, cc_token_value* keyword,
                     cc_token_value* semicolon);
void inst_emit_loop_begin(tbuf* buffer, cc_token_value* keyword);
void inst_emit_loop_begin(cc_session& session, tbuf* buffer, cc_token_value* keyword);
void inst_emit_loop_end();
void inst_emit_loop_end(cc_session& session);
// Removes the text of the tokens first to last (the `while (` and `;` of a do statement).
void inst_drop_tokens(const cc_token_value* first, const cc_token_value* last);
void inst_drop_tokens(cc_session& session, const cc_token_value* first, const cc_token_value* last);
void inst_emit_loop_exit(int repeat);
void inst_emit_loop_exit(cc_session& session, int repeat);
void inst_emit_kvtbool(cc_token_value* keyword);
void inst_emit_kvtbool(cc_session& session, cc_token_value* keyword);
// The case probe before the statement that starts with `first` (none: at the boundary).
void inst_emit_cdx_once(int listing, const cc_token_value* first);
void inst_emit_cdx_once(cc_session& session, int listing, const cc_token_value* first);
void inst_emit_default_probe(int listing);
void inst_emit_default_probe(cc_session& session, int listing);
// After a label inside a loop body: the loop's kvtbrk, whose initialisation a jump skips, is reset.
void inst_emit_label_reset();
void inst_emit_label_reset(cc_session& session);
// The call probe of a call whose text runs from start to *end; *end moves past it.
void inst_emit_call(cc_component* callee, const char* callee_name, int spaced, int start, int* end);
void inst_emit_call(cc_session& session, cc_component* callee, const char* callee_name, int spaced,
                    int start, int* end);
// Called when the analysis of a function's body starts and ends.
void inst_component_started();
void inst_component_started(cc_session& session);
// At the end of a function: its vector entries, condition count and nesting go to its record.
void inst_component_finished();
void inst_component_finished(cc_session& session);

// ---------------------------------------------------------------- MC/DC
enum cond_kind { COND_LEAF = 0, COND_AND = 1, COND_OR = 2, COND_NOT = 3 };
// A condition vector: one cell per condition, 15 not evaluated, 2 true, 1 false.
using mcdc_vector = std::vector<unsigned char>;
using mcdc_chain = std::vector<mcdc_vector>;
struct cond_node {
  int kind = COND_LEAF;
  std::string text;  // leaves
  cond_node* left = nullptr;
  cond_node* right = nullptr;
  int index = -1;  // leaves: the condition number
  mcdc_chain true_chain;
  mcdc_chain false_chain;
  std::string span;  // operator trees of the probe side: the instrumented text they were built from
};
// Nodes come from and go back to a free list: always release a tree with cond_tree_free.
cond_node* cond_leaf(const char* text);
cond_node* cond_leaf(std::string_view text);
cond_node* cond_op(int kind, cond_node* left, cond_node* right);
void cond_tree_free(cond_node* node);
std::string cond_tree_text(const cond_node* node);

// Numbers the leaves and computes every node's vector chains; yields the number of conditions.
int mcdc_conditions(cond_node* tree);
std::string mcdc_chain_text(const mcdc_chain& chain);
std::string mcdc_text_escaped(const std::string& text);

// Per-function decision state.
struct mcdc_entry {
  int position, line, decision, conditions, outcome;
  std::string vector;
};
struct mcdc_function_state {
  int decisions = 0;  // decision counter
  int largest = 0;    // largest number of conditions
  int deepest = 0;    // deepest nesting index
  int nesting = -1;   // nesting index of the current statement
  std::vector<mcdc_entry> entries;
};
mcdc_function_state& mcdc_state();

// Appends the decision's description to `descriptions` (empty: first entry); yields N.
int mcdc_write_decision(std::string& descriptions, const char* component, int number,
                        cond_node* tree, int line, int listing);
// The condition probe text of a decision (the nesting index grows by 1 first).
std::string mcdc_probe_text(const char* component, int number, const cond_node* expanded, int line,
                            int listing, int conditions, int decision);
// Component table entry: "\n{%d, \"%s\"}" for the first, ",\n{%d, \"%s\"}" otherwise.
std::string mcdc_component_entry(bool first, int number, const char* display_name);
// The decision descriptions of the current source file.
std::string& mcdc_descriptions();

// ---------------------------------------------------------------- decision texts
// Text operations: each consumes its operands and yields a leaf (cond_paren keeps an operator
// tree as it is). A missing operand gives none (cond_join, cond_paren), counts as empty
// (cond_join4), or makes the whole result the empty text (cond_prefix, cond_suffix,
// cond_brace, cond_call_text).
cond_node* cond_join(cond_node* a, cond_node* b, const char* sep);
cond_node* cond_join4(cond_node* a, const char* t1, cond_node* b, const char* t2);
cond_node* cond_prefix(const char* prefix, cond_node* a);
cond_node* cond_suffix(cond_node* a, const char* suffix);
cond_node* cond_brace(cond_node* a);
cond_node* cond_paren(cond_node* a);
cond_node* cond_call_text(const char* text, cond_node* a);
// An operator between blanks: "a + b".
cond_node* cond_join_spaced(cond_node* a, const char* op, cond_node* b);
// text, a, ", ", b, ")": "asm(int, x)".
cond_node* cond_pair_text(const char* text, cond_node* a, cond_node* b);

// Rewrites the decision at [start, *end) of the pending instrumented line as its condition
// probe: *expanded becomes a leaf holding the probe text, *end moves to the probe's end, and the
// look-ahead token's positions move with the text after it. Yields the change of the line's
// length (0 when the positions no longer match the decision's text and nothing was rewritten).
int inst_wrap_condition(tbuf* buffer, int start, int* end, cond_node** expanded, int line,
                        int listing, int conditions, int decision);

// The decision-text actions, run around the other actions of every reduction while the
// decisions of a body are instrumented: the first closes the decisions the reduction ends
// (before other actions insert probes), the second builds the left side's texts.
void mcdc_actions_before(cc_session& session, int production, cc_token_value* rhs, int count,
                         cc_token_value* value);
void mcdc_actions_after(cc_session& session, int production, cc_token_value* rhs, int count,
                        cc_token_value* value);
// Back to the state of a new source file.
void mcdc_begin_file(cc_session& session);
// Whether C wants a constant where the decisions being read stand (struct bodies, case labels,
// static initialisers): no probe may go there.
bool mcdc_constant_context(cc_session& session);
// Whether position pos of text lies in an argument of a built-in that C wants constant (the first
// of __builtin_choose_expr, any of __builtin_constant_p and its kin): a probe there would turn
// the argument into a non-constant and the built-in's answer with it.
bool inst_in_constant_argument(std::string_view text, size_t pos);
