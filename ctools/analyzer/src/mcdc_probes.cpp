// The probe side of condition coverage: each decision closed with its description entry and its
// probe written in place of its text in the pending instrumented line.
#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "analyzer/control_listing.h"
#include "analyzer/instrument.h"
#include "analyzer/session.h"
#include "analyzer/state.h"
#include "ccfront/action_family.h"
#include "ccfront/declarations.h"
#include "ccfront/options.h"
#include "ccfront/parser.h"
#include "ccfront/productions.h"
#include "ccfront/session.h"
#include "ccfront/value.h"
#include "ctutil/text.h"
#include "mcdc_rewrite.h"

namespace mcdc_rewrite {

namespace {

std::string trimmed(std::string s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
  return s;
}

// Brackets balance outside literals: a text cut off in the middle of a call or subscript
// must never be replaced.
bool balanced(const std::string& s) {
  int depth = 0;
  char quote = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (quote) {
      if (c == '\\')
        ++i;
      else if (c == quote)
        quote = 0;
      continue;
    }
    if (c == '"' || c == '\'')
      quote = c;
    else if (c == '(' || c == '[' || c == '{')
      ++depth;
    else if (c == ')' || c == ']' || c == '}') {
      if (--depth < 0) return false;
    }
  }
  return depth == 0 && !quote;
}

int logical_nodes(const cond_node* n) {
  if (!n || n->kind == COND_LEAF) return 0;
  return (n->kind == COND_NOT ? 0 : 1) + logical_nodes(n->left) + logical_nodes(n->right);
}

// Vectors a decision's chains would hold (saturating): products of short-circuit paths grow
// exponentially with the conditions, so a decision past the limit is left without probe.
constexpr double kMaxVectors = 16384;

void count_vectors(const cond_node* n, double* t, double* f) {
  if (!n || n->kind == COND_LEAF) {
    *t = *f = 1;
    return;
  }
  double lt, lf, rt = 1, rf = 1;
  count_vectors(n->left, &lt, &lf);
  if (n->kind != COND_NOT) count_vectors(n->right, &rt, &rf);
  switch (n->kind) {
    case COND_AND:
      *t = lt * rt;
      *f = lf + lt * rf;
      break;
    case COND_OR:
      *t = lt + lf * rt;
      *f = lf * rf;
      break;
    default:
      *t = lf;
      *f = lt;
      break;
  }
  *t = std::min(*t, 2 * kMaxVectors);
  *f = std::min(*f, 2 * kMaxVectors);
}

// No identifier outside literals: a decision over constants only.
bool literal_only(const std::string& s) {
  for (size_t i = 0; i < s.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == '"' || c == '\'') {
      for (++i; i < s.size() && s[i] != static_cast<char>(c); ++i)
        if (s[i] == '\\') ++i;
    } else if (std::isdigit(c)) {
      while (i + 1 < s.size() && (std::isalnum(static_cast<unsigned char>(s[i + 1])) ||
                                  s[i + 1] == '_' || s[i + 1] == '.'))
        ++i;
    } else if (std::isalpha(c) || c == '_' || c == '$') {
      return false;
    }
  }
  return true;
}

}  // namespace

bool constant_context(cc_session& session) {
  return session.rewrite.struct_depth > 0 || session.rewrite.in_case || cc_decl().static_seen;
}

std::string component_name(cc_session& session) {
  return cc_front_file().current_component ? cc_front_file().current_component->name : "";
}

// Closes the decision held by rhs[i]: its description entry, then its probe in place of its text.
// An operand closes only while a logical operator is pending; a statement's decision always.
// The symbols after it and the look-ahead move with the text.
void close_symbol(cc_session& session, cc_token_value& v, bool statement, int listing) {
  if (!session.file.mcdc_active || !is_op(v.cond_text) || !is_op(v.cond_text_expanded)) return;
  if (!statement && session.rewrite.logical == 0) return;
  const std::string& span = v.cond_text_expanded->span;
  const char* text = cc_inst_buffer ? tbuf_text(cc_inst_buffer) : nullptr;
  size_t length = text ? tbuf_length(cc_inst_buffer) : 0;
  if (!text || span.empty() || v.inst_start < 0 ||
      static_cast<size_t>(v.inst_start) + span.size() > length ||
      std::string_view(text + v.inst_start, span.size()) != span || !balanced(span))
    return;  // the positions no longer name this decision's text
  double t, f;
  count_vectors(v.cond_text, &t, &f);
  // An operand over constants alone may sit where C wants a constant (an array size, a
  // designator, a built-in's constant argument); its vectors could never vary anyway.
  bool constant =
      constant_context(session) || (!statement && literal_only(span)) ||
      inst_in_constant_argument(std::string_view(text, length), static_cast<size_t>(v.inst_start));
  bool too_large = !constant && t + f > kMaxVectors;
  if (too_large)
    cc_warning_here(
        "decision with too many condition combinations: not instrumented for condition coverage");
  if (constant || too_large) {
    // From now on one condition of whatever encloses it, never tried again.
    cond_node* old = v.cond_text_expanded;
    v.cond_text_expanded = leaf(span);
    if (session.rewrite.reduced.value && session.rewrite.reduced.value != &v &&
        session.rewrite.reduced.value->cond_text_expanded == old)
      session.rewrite.reduced.value->cond_text_expanded = v.cond_text_expanded;
    cond_tree_free(old);
    return;
  }
  int start = v.inst_start;
  int end = start + static_cast<int>(span.size());
  if (static_cast<size_t>(end) < length && text[end] == ' ') ++end;
  int n = mcdc_write_decision(
      session.inst.descriptions, component_name(session).c_str(),
      cc_front_file().current_component ? cc_front_file().current_component->number : 0,
      v.cond_text, v.line, listing);
  cond_node* old = v.cond_text_expanded;
  int old_end = end;
  int delta = inst_wrap_condition(session, cc_inst_buffer, start, &end, &v.cond_text_expanded,
                                  v.line, listing, n, session.inst.mcdc.decisions);
  if (session.rewrite.reduced.value && session.rewrite.reduced.value != &v &&
      session.rewrite.reduced.value->cond_text_expanded == old)
    session.rewrite.reduced.value->cond_text_expanded = v.cond_text_expanded;
  if (v.inst_end >= old_end)
    v.inst_end += delta;
  else
    v.inst_end = end;
  for (int j = 1; session.rewrite.reduced.rhs && j <= session.rewrite.reduced.count; ++j) {
    cc_token_value& w = session.rewrite.reduced.rhs[j];
    if (&w == &v || w.inst_end <= w.inst_start || w.inst_start < old_end) continue;
    w.inst_start += delta;
    w.inst_end += delta;
  }
}

void close(cc_session& session, cc_token_value& v) {
  close_symbol(session, v, false, session.rewrite.listing);
}

// The decision of a statement's expression (a condition, an expression statement, a return
// value ...): closed even when it is a lone negation; the next statement starts afresh.
void decide(cc_session& session, cc_token_value& v, int listing) {
  close_symbol(session, v, true, listing);
  session.rewrite.logical = 0;
  session.rewrite.unary.clear();
  session.inst.mcdc.nesting = -1;
}

}  // namespace mcdc_rewrite

using namespace mcdc_rewrite;

// ------------------------------------------------------------------ probe rewriting
int inst_wrap_condition(tbuf* buffer, int start, int* end, cond_node** expanded, int line,
                        int listing, int conditions, int decision) {
  return inst_wrap_condition(cc_default_session(), buffer, start, end, expanded, line, listing,
                             conditions, decision);
}

int inst_wrap_condition(cc_session& session, tbuf* buffer, int start, int* end,
                        cond_node** expanded, int line, int listing, int conditions, int decision) {
  if (!buffer || !end || !expanded || !*expanded || !tbuf_text(buffer)) return 0;
  size_t length = tbuf_length(buffer);
  if (start < 0 || *end < start || static_cast<size_t>(*end) > length) return 0;
  std::string probe = mcdc_probe_text(
      component_name(session).c_str(),
      cc_front_file().current_component ? cc_front_file().current_component->number : 0, *expanded,
      line, listing, conditions, decision);
  session.rewrite.logical = std::max(0, session.rewrite.logical - logical_nodes(*expanded));
  int old_end = *end;
  // Only the text from the decision on is rewritten (the line may be long, the decision near its
  // end).
  std::string tail(tbuf_text(buffer) + old_end, length - static_cast<size_t>(old_end));
  while (tbuf_length(buffer) > static_cast<size_t>(start)) tbuf_pop_char(buffer);
  tbuf_append(buffer, probe.c_str());
  tbuf_append(buffer, tail.c_str());
  int delta = static_cast<int>(probe.size()) - (old_end - start);
  *end = start + static_cast<int>(probe.size());
  cond_tree_free(*expanded);
  *expanded = leaf(trimmed(probe));
  if (cc_token_value* ahead = cc_parse_lookahead_value()) {
    if (ahead->inst_end > ahead->inst_start && ahead->inst_start >= old_end) {
      ahead->inst_start += delta;
      ahead->inst_end += delta;
    }
  }
  return delta;
}
