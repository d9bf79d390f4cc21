// What the two directions of the condition-coverage rewrite share: the decision texts built from
// the reductions (mcdc_texts.cpp, mcdc_declarations.cpp) and the probes that rewrite the pending
// instrumented line (mcdc_probes.cpp).
#pragma once

#include <string>
#include <string_view>

#include "analyzer/instrument.h"
#include "analyzer/session.h"
#include "ccfront/value.h"

namespace mcdc_rewrite {

using reduction = cc_rewrite_state::reduction;

inline bool is_op(const cond_node* n) { return n && n->kind != COND_LEAF; }
inline cond_node* leaf(std::string_view text) { return cond_leaf(text); }
inline std::string text_of(const cond_node* n) { return n ? cond_tree_text(n) : ""; }
inline void drop(cond_node* a, cond_node* b = nullptr) {
  cond_tree_free(a);
  cond_tree_free(b);
}

// ---------------------------------------------------------------- symbols (mcdc_texts.cpp)
// The records of the reduction being acted on and their two trees.
bool has_span(cc_session& session, const cc_token_value& v);
// The instrumented text a symbol covers, without the blank after its last token; valid until
// the pending buffer changes.
std::string_view span_view(cc_session& session, const cc_token_value& v);
std::string span_text(cc_session& session, const cc_token_value& v);
// Takes a symbol's written (take) or expanded tree out of the records: the driver no longer
// frees it.
cond_node* take(cc_session& session, cc_token_value& v);
cond_node* take_expanded(cc_session& session, cc_token_value& v);
bool has_text(cc_session& session, const cc_token_value& v);
// The closing part of joining neighbours a and b.
void join_close(cc_session& session, cc_token_value& a, cc_token_value& b);
// a and b joined by sep, closed first.
cond_node* J(cc_session& session, cc_token_value& a, cc_token_value& b, const char* sep);
// J with a right part already built (a leaf, never to be closed).
cond_node* J(cc_session& session, cc_token_value& a, cond_node* right, const char* sep);
std::string spell(cc_session& session, const cc_token_value& v);
// A token's text: its own, its operand's, else the text it covers.
std::string token_text(cc_session& session, const cc_token_value& v);
// Sets the left side's written tree; a declaration's probe side is never read.
void set_declaration(cc_session& session, cond_node* written);

// ---------------------------------------------------------------- declarations
// (mcdc_declarations.cpp)
bool declaration_text_production(cc_session& session, int p);
// The closings and the texts of declarations, specifiers, type names and parameters.
void declaration_closings(cc_session& session, int p);
void declaration_texts(cc_session& session, int p);

// ---------------------------------------------------------------- probes (mcdc_probes.cpp)
// Where C wants a constant expression: a probe (a call) would not compile there.
bool constant_context(cc_session& session);
std::string component_name(cc_session& session);
// Closes the decision held by v: its description entry, then its probe in place of its text.
// An operand closes only while a logical operator is pending; a statement's decision always.
// The symbols of the reduction after it and the look-ahead move with the text.
void close_symbol(cc_session& session, cc_token_value& v, bool statement, int listing);
// An operand's decision inside the condition being read.
void close(cc_session& session, cc_token_value& v);
// The decision of a statement's expression; the next statement starts afresh.
void decide(cc_session& session, cc_token_value& v, int listing);

}  // namespace mcdc_rewrite

// inst_wrap_condition on the session's decision-text state.
int inst_wrap_condition(cc_session& session, tbuf* buffer, int start, int* end,
                        cond_node** expanded, int line, int listing, int conditions, int decision);
