// Decision texts of expressions, type names and declarations, and the rewriting of each
// decision with its condition probe in the pending instrumented line.
//
// Every symbol carries two trees: the written one (texts joined by the grammar's rules) feeds
// the MC/DC description, the expanded one feeds the probe. The expanded leaves hold the
// instrumented text the symbol covers, so a probe always reproduces what the compiler would
// have read (call probes and inner condition probes included).
#include <algorithm>
#include <cctype>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "analyzer/control_listing.h"
#include "analyzer/instrument.h"
#include "analyzer/state.h"
#include "ccfront/declarations.h"
#include "ccfront/options.h"
#include "ccfront/parser.h"
#include "ccfront/session.h"
#include "ccfront/value.h"
#include "ctutil/text.h"

namespace {

// && and || read and not yet rendered in a probe: only while one is pending can an operand be a
// decision of its own.
int g_logical = 0;
// Listing number of the control statement whose condition is being read (0 outside one).
int g_listing = 0;
// Prefix operators read and not yet applied, innermost last.
std::vector<std::string> g_unary;
// Where C wants a constant expression a probe (a call) would not compile: struct and union bodies
// (bit-field widths, member array sizes), case labels, initialisers and sizes of static locals.
int g_struct_depth = 0;
bool g_in_case = false;

// The front end frees the trees left on its value records through this routine.
struct release_hook {
  release_hook() { cc_set_cond_release(cond_tree_free); }
} g_release_hook;

bool is_op(const cond_node* n) { return n && n->kind != COND_LEAF; }

cond_node* leaf(std::string text) {
  cond_node* n = cond_leaf("");
  n->text = std::move(text);
  return n;
}

std::string text_of(const cond_node* n) { return n ? cond_tree_text(n) : ""; }

void drop(cond_node* a, cond_node* b = nullptr) {
  cond_tree_free(a);
  cond_tree_free(b);
}

std::string trimmed(std::string s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
  return s;
}

bool has_span(const cc_token_value& v) {
  return cc_inst_buffer && v.inst_start >= 0 && v.inst_end > v.inst_start &&
         static_cast<size_t>(v.inst_end) <= tbuf_length(cc_inst_buffer);
}

// The instrumented text a symbol covers, without the blank after its last token.
std::string span_text(const cc_token_value& v) {
  if (!has_span(v)) return "";
  return trimmed(std::string(tbuf_text(cc_inst_buffer) + v.inst_start,
                             static_cast<size_t>(v.inst_end - v.inst_start)));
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

bool constant_context() { return g_struct_depth > 0 || g_in_case || cc_static_seen; }

std::string component_name() {
  return cc_current_component && cc_current_component->name ? cc_current_component->name : "";
}

// The reduction being acted on.
struct reduction {
  cc_token_value* rhs = nullptr;
  int count = 0;
  cc_token_value* value = nullptr;
};
reduction R;

// Closes the decision held by rhs[i]: its description entry, then its probe in place of its text.
// An operand closes only while a logical operator is pending; a statement's decision always.
// The symbols after it and the look-ahead move with the text.
void close_symbol(cc_token_value& v, bool statement, int listing) {
  if (!cc_mcdc_active || !is_op(v.cond_text) || !is_op(v.cond_text_expanded)) return;
  if (!statement && g_logical == 0) return;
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
  bool constant = constant_context() || (!statement && literal_only(span)) ||
                  inst_in_constant_argument(text, static_cast<size_t>(v.inst_start));
  bool too_large = !constant && t + f > kMaxVectors;
  if (too_large)
    cc_warning_here(
        "decision with too many condition combinations: not instrumented for condition coverage");
  if (constant || too_large) {
    // From now on one condition of whatever encloses it, never tried again.
    cond_node* old = v.cond_text_expanded;
    v.cond_text_expanded = leaf(span);
    if (R.value && R.value != &v && R.value->cond_text_expanded == old)
      R.value->cond_text_expanded = v.cond_text_expanded;
    cond_tree_free(old);
    return;
  }
  int start = v.inst_start;
  int end = start + static_cast<int>(span.size());
  if (static_cast<size_t>(end) < length && text[end] == ' ') ++end;
  int n = mcdc_write_decision(mcdc_descriptions(), component_name().c_str(),
                              cc_current_component ? cc_current_component->number : 0, v.cond_text,
                              v.line, listing);
  cond_node* old = v.cond_text_expanded;
  int old_end = end;
  int delta = inst_wrap_condition(cc_inst_buffer, start, &end, &v.cond_text_expanded, v.line,
                                  listing, n, mcdc_state().decisions);
  if (R.value && R.value != &v && R.value->cond_text_expanded == old)
    R.value->cond_text_expanded = v.cond_text_expanded;
  if (v.inst_end >= old_end)
    v.inst_end += delta;
  else
    v.inst_end = end;
  for (int j = 1; R.rhs && j <= R.count; ++j) {
    cc_token_value& w = R.rhs[j];
    if (&w == &v || w.inst_end <= w.inst_start || w.inst_start < old_end) continue;
    w.inst_start += delta;
    w.inst_end += delta;
  }
}

void close(int i) {
  if (i >= 1 && i <= R.count) close_symbol(R.rhs[i], false, g_listing);
}

// The decision of a statement's expression (a condition, an expression statement, a return
// value ...): closed even when it is a lone negation; the next statement starts afresh.
void decide(cc_token_value& v, int listing) {
  close_symbol(v, true, listing);
  g_logical = 0;
  g_unary.clear();
  mcdc_state().nesting = -1;
}

// Takes a tree of rhs[i] (the written or the expanded one) out of the records: the driver no
// longer frees it.
cond_node* take_field(int i, cond_node* cc_token_value::*field) {
  if (i < 1 || i > R.count) return nullptr;
  cond_node* t = R.rhs[i].*field;
  if (R.value->*field == t) R.value->*field = nullptr;
  R.rhs[i].*field = nullptr;
  return t;
}
cond_node* take(int i) { return take_field(i, &cc_token_value::cond_text); }
cond_node* take_expanded(int i) { return take_field(i, &cc_token_value::cond_text_expanded); }

bool has_text(int i) { return i >= 1 && i <= R.count && R.rhs[i].cond_text; }

// The closing part of joining neighbours i and j.
void join_close(int i, int j) {
  if (!has_text(i) || !has_text(j)) return;
  close(i);
  close(j);
}
cond_node* J(int i, int j, const char* sep) {
  join_close(i, j);
  return cond_join(take(i), take(j), sep);
}
// J with a right part already built (a leaf, never to be closed).
cond_node* J(int i, cond_node* right, const char* sep) {
  if (has_text(i) && right) close(i);
  return cond_join(take(i), right, sep);
}

std::string spell(int i) { return i >= 1 && i <= R.count ? span_text(R.rhs[i]) : ""; }
std::string token_text(int i) {
  if (i < 1 || i > R.count) return "";
  const cc_token_value& v = R.rhs[i];
  if (v.text) return v.text;
  if (v.operand) return v.operand;
  return spell(i);
}

// The left side's positions: from its first symbol that covers text to the furthest end.
void cover(cc_token_value* value) {
  // The left side may already start before its first symbol (a call probe put in front of the
  // callee moves the callee's positions but not the call's start).
  int start = value->inst_end > value->inst_start ? value->inst_start : -1, end = value->inst_end;
  for (int i = 1; i <= R.count; ++i) {
    const cc_token_value& v = R.rhs[i];
    if (v.inst_end <= v.inst_start) continue;
    start = start < 0 ? v.inst_start : std::min(start, v.inst_start);
    end = std::max(end, v.inst_end);
  }
  if (start >= 0) {
    value->inst_start = start;
    value->inst_end = end;
  }
}

// Sets the left side's two trees; the expanded one of a leaf is the text the symbol covers.
void set_expression(cond_node* written) {
  cc_token_value* value = R.value;
  value->cond_text = written;
  value->cond_text_expanded = has_span(*value) ? leaf(span_text(*value)) : nullptr;
}

// A declaration's probe side is never read as text (a type name inside an expression is covered
// by the expression's own text), so only its operator trees are kept.
void set_declaration(cond_node* written) {
  R.value->cond_text = written;
  R.value->cond_text_expanded = nullptr;
}

// Both trees of rhs[i] as one operand of a logical operator: a part whose probe side was
// already rewritten counts as one condition on both sides.
bool operand(int i, cond_node** w, cond_node** x) {
  *w = take(i);
  *x = take_expanded(i);
  if (*w && *x && is_op(*w) && !is_op(*x)) {
    cond_node* flat = leaf(text_of(*w));
    cond_tree_free(*w);
    *w = flat;
  }
  return *w && *x;
}

void logical(int kind, int left, int right) {
  cond_node *lw, *lx, *rw = nullptr, *rx = nullptr;
  bool ok = operand(left, &lw, &lx);
  if (right) ok = operand(right, &rw, &rx) && ok;
  if (!ok) {
    drop(lw, lx);
    drop(rw, rx);
    set_expression(nullptr);
    return;
  }
  cc_token_value* value = R.value;
  value->cond_text = cond_op(kind, lw, rw);
  value->cond_text_expanded = cond_op(kind, lx, rx);
  value->cond_text_expanded->span = span_text(*value);
  if (kind != COND_NOT) ++g_logical;
}

// Binary operators of productions 62 to 77, in production order.
const char* const kBinary[] = {
    "+", "-", "*", "/", "%", "<<", ">>", "<=", ">=", "<", ">", "==", "!=", "&", "|", "^"};

bool expression_production(int p) { return (p >= 33 && p <= 101) || p == 306; }

// ------------------------------------------------------------------ expressions
void expression_closings(int p) {
  switch (p) {
    case 51:
    case 53:
    case 55: close(2); break;
    case 52:
      if (g_unary.empty() || g_unary.back() != "!") close(2);
      break;
    case 54: close(3); break;
    case 58:
      close(2);
      close(4);
      break;
    case 60:
      close(2);
      close(6);
      break;
    case 43:
    case 47:
    case 49:
    case 81:
    case 82:
    case 90:
    case 91:
      close(1);
      close(3);
      break;
    case 98: close(5); break;
    case 99: close(3); break;
    case 80:
      close(1);
      close(3);
      close(5);
      break;
    case 92:
    case 95:
    case 96:
    case 97: close(1); break;
    default:
      if (p >= 62 && p <= 77) {
        close(1);
        close(3);
      }
      break;
  }
}

void expression_texts(int p) {
  cc_token_value* value = R.value;
  switch (p) {
    case 33:
    case 34:
    case 83:
    case 84: set_expression(leaf(token_text(1))); break;
    case 85:
    case 100: set_expression(leaf(token_text(1))); break;
    case 101: set_expression(cond_join(take(1), leaf(token_text(2)), " ")); break;
    case 35:
    case 36:
    case 37:
    case 38:
    case 39:
    case 40:
    case 41: g_unary.push_back(spell(1)); break;
    case 52: {
      std::string op = g_unary.empty() ? "" : g_unary.back();
      if (!g_unary.empty()) g_unary.pop_back();
      if (op == "!")
        logical(COND_NOT, 2, 0);
      else
        set_expression(cond_prefix(op.c_str(), take(2)));
      break;
    }
    case 51: set_expression(cond_prefix("*", take(2))); break;
    case 53:
    case 55: set_expression(cond_prefix((spell(1) + " ").c_str(), take(2))); break;
    case 54:
    case 56: set_expression(cond_call_text((spell(1) + "(").c_str(), take(3))); break;
    case 44: mcdc_state().nesting = -1; break;
    case 43:
    case 47:
    case 49:
      // A list is never an operand of a logical operator: its probe side stays none (a long
      // argument list would otherwise copy its growing text at every item).
      value->cond_text = J(1, 3, ", ");
      break;
    case 58: set_expression(cond_join4(cond_prefix("(", take(2)), ")", take(4), "")); break;
    case 60: set_expression(cond_join4(cond_prefix("(", take(2)), "){", take(6), "}")); break;
    case 78: logical(COND_AND, 1, 3); break;
    case 79: logical(COND_OR, 1, 3); break;
    case 80: {
      cond_node* test = take(1);
      cond_node* then = take(3);
      cond_node* other = take(5);
      if (!test || !other) {
        drop(test, then);
        drop(other);
        set_expression(nullptr);
      } else {
        set_expression(cond_join(cond_join4(test, " ? ", then, " : "), other, ""));
      }
      break;
    }
    case 81:
    case 82: set_expression(cond_join_spaced(take(1), token_text(2).c_str(), take(3))); break;
    case 87: {
      cond_node* w = take(2);
      cond_node* x = take_expanded(2);
      if (is_op(w) && is_op(x)) {
        value->cond_text = w;
        value->cond_text_expanded = x;
        x->span = span_text(*value);
      } else {
        cond_tree_free(x);
        set_expression(cond_paren(w));
      }
      break;
    }
    case 98: set_expression(cond_pair_text((spell(1) + "(").c_str(), take(3), take(5))); break;
    case 99: set_expression(cond_call_text((spell(1) + "(").c_str(), take(3))); break;
    case 93: set_expression(cond_join(take(1), leaf(token_text(2)), " ")); break;
    case 94: set_expression(cond_join(take(1), leaf(token_text(3)), ".")); break;
    case 89: set_expression(nullptr); break;
    case 90: set_expression(cond_join4(take(1), "(", take(3), ")")); break;
    case 91: set_expression(cond_join4(take(1), "[", take(3), "]")); break;
    case 92: set_expression(cond_join(take(1), take(3), ".")); break;
    case 95: set_expression(cond_join(take(1), take(3), "->")); break;
    case 96: set_expression(cond_suffix(take(1), "++ ")); break;
    case 97: set_expression(cond_suffix(take(1), "-- ")); break;
    default:
      if (p >= 62 && p <= 77) set_expression(cond_join_spaced(take(1), kBinary[p - 62], take(3)));
      break;
  }
}

// ------------------------------------------------------------------ declarations and type names
// One routine for both passes: before the other actions only the closings happen (in the
// order of the rules); after them the same closings find nothing left and the texts are built.
void declaration(int p, bool build) {
  auto set = [&](cond_node* w) {
    if (build)
      set_declaration(w);
    else
      cond_tree_free(w);
  };
  // Closings alone, before the texts exist.
  auto c = [&](int i) { close(i); };
  if (!build) {
    switch (p) {
      case 114:
      case 117:
      case 118:
      case 124:
      case 128:
      case 131:
      case 132:
      case 262:
      case 263:
      case 267:
      case 271:
      case 389:
      case 390:
      case 391:
      case 392:
      case 393:
      case 245:
      case 255: join_close(1, R.count); break;
      case 249:
      case 250: join_close(1, 3); break;
      case 119:
      case 125: c(1); break;
      case 115:
      case 129:
        join_close(2, 3);
        c(1);
        break;
      case 122:
      case 148:
      case 268:
      case 272:
      case 123:
      case 149:
      case 269:
      case 273:
      case 138:
      case 143:
      case 144: c(3); break;
      case 126:
      case 127:
        c(4);
        c(1);
        break;
      case 165:
      case 166: c(4); break;
      case 168:
      case 174:
      case 175:
      case 182:
      case 254:
      case 388:
      case 395:
      case 171: join_close(1, 3); break;
      case 178:
      case 179:
      case 191:
      case 217:
      case 274:
      case 277: c(2); break;
      case 192:
      case 216:
      case 275:
      case 197:
      case 208:
      case 218:
      case 276: join_close(2, 3); break;
      case 194:
      case 205:
      case 215:
      case 279: join_close(1, 4); break;
      case 195:
      case 206:
      case 219:
      case 280: join_close(1, 3); break;
      case 196:
      case 207:
      case 220:
      case 281:
        mcdc_state().nesting = -1;
        c(1);
        break;
      case 284:
        mcdc_state().nesting = -1;
        c(2);
        break;
      case 228:
      case 233:
        c(5);
        join_close(1, 2);
        break;
      case 230:
      case 235: c(4); break;
      case 231:
      case 236:
      case 239: c(2); break;
      case 237:
        c(4);
        c(2);
        break;
      case 238: c(3); break;
      case 247: join_close(1, 2); break;
      case 248: c(1); break;
      case 256: join_close(3, 4); break;
      case 257: c(2); break;
      case 385: c(1); break;
      case 157:
      case 162: c(6); break;
      default: break;
    }
    return;
  }
  switch (p) {
    case 114:
    case 117:
    case 118:
    case 124:
    case 128:
    case 131:
    case 132:
    case 262:
    case 263:
    case 267:
    case 271:
    case 389:
    case 390:
    case 391:
    case 392:
    case 393:
    case 245:
    case 255: set(J(1, R.count, " ")); break;
    case 249:
    case 250: set(J(1, 3, " ")); break;
    case 119:
    case 125: set(J(1, leaf(spell(2)), " ")); break;
    case 115:
    case 129: {
      cond_node* second = J(2, 3, " ");
      set(cond_join(take(1), second, " "));
      break;
    }
    case 116:
    case 130:
    case 164:
    case 246:
    case 252:
    case 264:
    case 270:
    case 383:
    case 180:
    case 251:
    case 380:
    case 382: set(leaf("")); break;
    case 121:
    case 133:
    case 134:
    case 135:
    case 136:
    case 137:
    case 140:
    case 145: set(leaf(spell(1))); break;
    case 142:
    case 198:
    case 209:
    case 396:
    case 397: set(leaf(token_text(1))); break;
    case 122:
    case 148:
    case 268:
    case 272:
    case 123:
    case 149:
    case 269:
    case 273: set(cond_join4(leaf("based"), "(", take(3), ")")); break;
    case 126:
    case 127: set(J(1, cond_join4(leaf("based"), "(", take(4), ")"), " ")); break;
    case 138: set(cond_join4(leaf("interrupt"), "[", take(3), "]")); break;
    case 143:
    case 144: set(cond_call_text("typeof(", take(3))); break;
    case 165: set(cond_join4(leaf("attribute"), "(", cond_paren(take(4)), ")")); break;
    case 166: set(cond_join4(cond_prefix("#", leaf("attribute")), "[", take(4), "]")); break;
    case 168:
    case 174:
    case 175:
    case 182:
    case 254:
    case 388:
    case 395: set(J(1, 3, ", ")); break;
    case 171: set(cond_join4(take(1), "(", take(3), ")")); break;
    case 177: set(leaf("{}")); break;
    case 178:
    case 179: set(cond_brace(take(2))); break;
    case 191:
    case 217:
    case 274: {
      cond_node* w = take(2);
      cond_node* x = take_expanded(2);
      if (is_op(w) && is_op(x)) {
        R.value->cond_text = w;
        R.value->cond_text_expanded = x;
      } else {
        cond_tree_free(x);
        set(cond_paren(w));
      }
      break;
    }
    case 192:
    case 216:
    case 275: set(cond_paren(J(2, 3, " "))); break;
    case 197:
    case 208:
    case 218:
    case 276: set(cond_prefix("*", J(2, 3, " "))); break;
    case 277: set(cond_prefix("*", take(2))); break;
    case 194:
    case 205:
    case 215:
    case 279: set(cond_join4(take(1), "(", take(4), ")")); break;
    case 195:
    case 206:
    case 219:
    case 280: set(cond_join4(take(1), "[", take(3), "]")); break;
    case 196:
    case 207:
    case 220:
    case 281: set(cond_join4(take(1), "[", nullptr, "]")); break;
    case 284: set(cond_join4(nullptr, "[", take(2), "]")); break;
    case 285: set(leaf("[]")); break;
    case 227:
    case 229:
    case 232:
    case 234: {
      // Mid-rule points: the keyword's record below them gets its text.
      cc_token_value& keyword = R.rhs[1];
      const char* word = p == 227 || p == 229 ? "struct" : "union";
      cond_tree_free(keyword.cond_text);
      cond_tree_free(keyword.cond_text_expanded);
      keyword.cond_text = leaf(word);
      keyword.cond_text_expanded = leaf(word);
      break;
    }
    case 228:
    case 233: {
      cond_node* body = cond_brace(take(5));
      set(cond_join(J(1, 2, " "), body, " "));
      break;
    }
    case 230:
    case 235: {
      cond_node* body = cond_brace(take(4));
      set(cond_join(take(1), body, " "));
      break;
    }
    case 231:
    case 236: {
      drop(take(1));
      set(cond_join(leaf(p == 231 ? "struct" : "union"), take(2), " "));
      break;
    }
    case 237: {
      drop(take(1));
      cond_node* body = cond_brace(take(4));
      cond_node* head = cond_join(leaf("enum"), take(2), " ");
      set(cond_join(head, body, " "));
      break;
    }
    case 238: {
      drop(take(1));
      cond_node* body = cond_brace(take(3));
      set(cond_join(leaf("enum"), body, " "));
      break;
    }
    case 239: {
      drop(take(1));
      set(cond_join(leaf("enum"), take(2), " "));
      break;
    }
    case 247: set(cond_join(J(1, 2, " "), leaf(";"), "")); break;
    case 248: set(cond_join(take(1), leaf(";"), "")); break;
    case 256: {
      cond_node* width = J(3, 4, " ");
      set(cond_join(take(1), width, ": "));
      break;
    }
    case 257: set(cond_prefix(":", take(2))); break;
    case 385: set(cond_join(take(1), leaf("..."), ", ")); break;
    case 157:
    case 162: set(nullptr); break;
    case 12:
    case 13:
    case 14:
    case 15:
    case 16:
    case 109:
    case 110:
    case 111:
    case 112:
      set(nullptr);
      mcdc_state().nesting = -1;
      break;
    default: break;
  }
}

bool declaration_text_production(int p) {
  switch (p) {
    case 114:
    case 115:
    case 116:
    case 117:
    case 118:
    case 119:
    case 121:
    case 122:
    case 123:
    case 124:
    case 125:
    case 126:
    case 127:
    case 128:
    case 129:
    case 130:
    case 131:
    case 132:
    case 133:
    case 134:
    case 135:
    case 136:
    case 137:
    case 138:
    case 140:
    case 142:
    case 143:
    case 144:
    case 145:
    case 148:
    case 149:
    case 157:
    case 162:
    case 164:
    case 165:
    case 166:
    case 168:
    case 171:
    case 174:
    case 175:
    case 177:
    case 178:
    case 179:
    case 180:
    case 182:
    case 191:
    case 192:
    case 194:
    case 195:
    case 196:
    case 197:
    case 198:
    case 205:
    case 206:
    case 207:
    case 208:
    case 209:
    case 215:
    case 216:
    case 217:
    case 218:
    case 219:
    case 220:
    case 228:
    case 230:
    case 231:
    case 233:
    case 235:
    case 236:
    case 237:
    case 238:
    case 239:
    case 245:
    case 246:
    case 247:
    case 248:
    case 249:
    case 250:
    case 251:
    case 252:
    case 254:
    case 255:
    case 256:
    case 257:
    case 262:
    case 263:
    case 264:
    case 267:
    case 268:
    case 269:
    case 270:
    case 271:
    case 272:
    case 273:
    case 274:
    case 275:
    case 276:
    case 277:
    case 279:
    case 280:
    case 281:
    case 284:
    case 285:
    case 380:
    case 382:
    case 383:
    case 385:
    case 388:
    case 389:
    case 390:
    case 391:
    case 392:
    case 393:
    case 395:
    case 396:
    case 397:
    case 227:
    case 229:
    case 232:
    case 234:
    case 12:
    case 13:
    case 14:
    case 15:
    case 16:
    case 109:
    case 110:
    case 111:
    case 112: return true;
    default: return false;
  }
}

// ------------------------------------------------------------------ statements
void statement_decisions(int p) {
  cc_token_value* rhs = R.rhs;
  int next = cc_in_component ? ctl_line_number() : 0;
  switch (p) {
    case 304:
    case 318:
    case 322:
    case 327:
    case 332:
    case 335:
      // A statement starts (a condition left by a syntax error carries nothing over).
      g_logical = 0;
      g_listing = 0;
      g_struct_depth = 0;
      g_in_case = p == 335;
      g_unary.clear();
      mcdc_state().nesting = -1;
      break;
    case 310:
    case 319:
    case 324: mcdc_state().nesting = -1; break;
    case 311:
      decide(rhs[4], next);
      g_listing = 0;
      break;
    case 320:
      decide(rhs[5], next);
      g_listing = 0;
      break;
    case 325:
      decide(rhs[8], next);
      g_listing = 0;
      break;
    case 328: decide(rhs[4], 0); break;
    case 329:
      decide(rhs[7], next);
      g_listing = 0;
      break;
    case 330: decide(rhs[10], 0); break;
    case 333:
    case 351: decide(rhs[4], 0); break;
    case 336:
      decide(rhs[3], 0);  // a constant: left as it is
      g_in_case = false;
      break;
    case 227:
    case 229:
    case 232:
    case 234: ++g_struct_depth; break;
    case 228:
    case 230:
    case 233:
    case 235:
      if (g_struct_depth > 0) --g_struct_depth;
      break;
    case 109:
    case 110:
    case 111:
    case 112: g_struct_depth = 0; break;
    case 314: decide(rhs[1], 0); break;
    case 344: decide(rhs[2], 0); break;
    case 373: decide(rhs[3], 0); break;
    default: break;
  }
}

}  // namespace

bool mcdc_constant_context() { return constant_context(); }

// ------------------------------------------------------------------ text operations
// A leaf on the left grows in place: long lists (initialisers, arguments, members) are joined one
// item at a time, and copying the whole text at every item would make them quadratic.
namespace {
cond_node* append(cond_node* a, std::initializer_list<const std::string*> parts) {
  if (!a || a->kind != COND_LEAF) {
    std::string s = text_of(a);
    drop(a);
    a = leaf(std::move(s));
  }
  for (const std::string* p : parts) a->text += *p;
  return a;
}
}  // namespace

cond_node* cond_join(cond_node* a, cond_node* b, const char* sep) {
  if (!a || !b) {
    drop(a, b);
    return nullptr;
  }
  std::string middle = sep ? sep : "", right = text_of(b);
  drop(b);
  return append(a, {&middle, &right});
}

cond_node* cond_join4(cond_node* a, const char* t1, cond_node* b, const char* t2) {
  std::string first = t1 ? t1 : "", right = text_of(b), last = t2 ? t2 : "";
  drop(b);
  return append(a, {&first, &right, &last});
}

cond_node* cond_prefix(const char* prefix, cond_node* a) {
  if (!a) return leaf("");
  std::string s = std::string(prefix ? prefix : "") + text_of(a);
  drop(a);
  return leaf(std::move(s));
}

cond_node* cond_suffix(cond_node* a, const char* suffix) {
  if (!a) return leaf("");
  std::string last = suffix ? suffix : "";
  return append(a, {&last});
}

cond_node* cond_brace(cond_node* a) {
  if (!a) return leaf("");
  std::string s = "{" + text_of(a) + "}";
  drop(a);
  return leaf(std::move(s));
}

cond_node* cond_paren(cond_node* a) {
  if (!a || is_op(a)) return a;
  std::string s = "(" + a->text + ")";
  drop(a);
  return leaf(std::move(s));
}

cond_node* cond_join_spaced(cond_node* a, const char* op, cond_node* b) {
  return cond_join(a, b, (" " + std::string(op ? op : "") + " ").c_str());
}

cond_node* cond_pair_text(const char* text, cond_node* a, cond_node* b) {
  if (!a || !b) {
    drop(a, b);
    return nullptr;
  }
  std::string s = std::string(text ? text : "") + text_of(a) + ", " + text_of(b) + ")";
  drop(a, b);
  return leaf(std::move(s));
}

cond_node* cond_call_text(const char* text, cond_node* a) {
  if (!a) return leaf("");
  std::string s = std::string(text ? text : "") + text_of(a) + ")";
  drop(a);
  return leaf(std::move(s));
}

// ------------------------------------------------------------------ probe rewriting
int inst_wrap_condition(tbuf* buffer, int start, int* end, cond_node** expanded, int line,
                        int listing, int conditions, int decision) {
  if (!buffer || !end || !expanded || !*expanded || !tbuf_text(buffer)) return 0;
  size_t length = tbuf_length(buffer);
  if (start < 0 || *end < start || static_cast<size_t>(*end) > length) return 0;
  std::string probe = mcdc_probe_text(component_name().c_str(),
                                      cc_current_component ? cc_current_component->number : 0,
                                      *expanded, line, listing, conditions, decision);
  g_logical = std::max(0, g_logical - logical_nodes(*expanded));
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

// ------------------------------------------------------------------ actions
void mcdc_begin_file() {
  mcdc_descriptions().clear();
  g_struct_depth = 0;
  g_in_case = false;
  g_logical = 0;
  g_listing = 0;
  g_unary.clear();
}

void mcdc_actions_before(int production, cc_token_value* rhs, int count, cc_token_value* value) {
  if (!cc_mcdc_active || !cc_instrumenting) return;
  R = reduction{rhs, count, value};
  statement_decisions(production);
  if (expression_production(production))
    expression_closings(production);
  else if (declaration_text_production(production))
    declaration(production, false);
  R = reduction{};
}

void mcdc_actions_after(int production, cc_token_value* rhs, int count, cc_token_value* value) {
  if (!cc_mcdc_active || !cc_instrumenting) return;
  R = reduction{rhs, count, value};
  if (production == 310 || production == 319 || production == 324 || production == 328) {
    // A condition starts: the decisions inside it carry the number its listing line will get
    // (the statement's own actions may just have written the "Begin" line).
    g_listing = cc_in_component ? ctl_line_number() : 0;
  } else if (production == 367) {
    // An empty clause: empty texts, never a decision.
    value->cond_text = leaf("");
    value->cond_text_expanded = leaf("");
  } else if (production == 306) {
    // The parenthesised expression ends with its ')'.
    value->inst_start = rhs[1].inst_start;
    value->inst_end = rhs[2].inst_end;
  } else if (expression_production(production) || declaration_text_production(production)) {
    bool keeps_first = false;
    switch (production) {
      // Productions whose value stays that of their first symbol.
      case 42:
      case 45:
      case 46:
      case 48:
      case 50:
      case 57:
      case 61:
      case 86:
      case 88: keeps_first = true; break;
      default: break;
    }
    if (!keeps_first && !(production >= 35 && production <= 41)) {
      if (production != 101) cover(value);
      value->cond_text = nullptr;
      value->cond_text_expanded = nullptr;
      if (expression_production(production))
        expression_texts(production);
      else
        declaration(production, true);
    } else if (production >= 35 && production <= 41) {
      expression_texts(production);
    }
  }
  R = reduction{};
}
