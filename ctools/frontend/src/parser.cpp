// Parse driver around the generated LALR parser: action dispatch, value ownership, messages.
#include "ccfront/parser.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory_resource>
#include <new>
#include <string>

#include "ccfront/input.h"
#include "ccfront/lexer.h"
#include "ccfront/session.h"
#include "ctutil/msg.h"
#include "parser_internal.h"

namespace {

cc_action_routine g_actions = nullptr;
// The session being parsed (none outside cc_parse(session)): its routine replaces g_actions.
const cc_parse_session* g_parsing = nullptr;
cc_cond_release_fn g_cond_release = nullptr;
int g_syntax_errors = 0;

bool held_by(const cc_token_value* value, const cond_node* tree) {
  return tree == value->cond_text || tree == value->cond_text_expanded;
}

void check_number(int production, int rule) {
  if (production != rule) {
    char text[128];
    std::snprintf(text, sizeof text, "parser action %d runs for rule %d", production, rule);
    msg_fatal(text);
  }
}

void run_action(int production, cc_token_value* rhs, int count, cc_token_value* value) {
  if (g_parsing && g_parsing->actions)
    g_parsing->actions(g_parsing->record, production, rhs, count, value);
  else if (g_actions)
    g_actions(production, rhs, count, value);
  else
    cc_track_declarations(production, rhs, count, value);
}

}  // namespace

void cc_set_actions(cc_action_routine routine) { g_actions = routine; }

void cc_driver_reduce(int production, int rule, cc_token_value* rhs, int count,
                      cc_token_value* value) {
  check_number(production, rule);
  if (count == 0) {
    // An empty rule starts from an empty record: the slot above the stack top still holds the
    // pointers of a symbol already popped.
    cc_value_clear(value);
    value->line = cpp_current_line();
  }
  run_action(production, rhs, count, value);
  // A tree sits in one record; the left side starts as a copy of rhs[1], so what it holds stays.
  for (int i = 1; i <= count; ++i) {
    cc_token_value& r = rhs[i];
    // Only the programs that build decision texts (MC/DC) leave trees on the records.
    if (!r.cond_text && !r.cond_text_expanded) continue;
    if (!held_by(value, r.cond_text)) cc_cond_release(r.cond_text);
    if (r.cond_text_expanded != r.cond_text && !held_by(value, r.cond_text_expanded))
      cc_cond_release(r.cond_text_expanded);
    r.cond_text = r.cond_text_expanded = nullptr;
  }
}

void cc_driver_midrule(int production, int rule, cc_token_value* rhs, int count,
                       cc_token_value* value) {
  check_number(production, rule);
  cc_value_clear(value);
  value->line = cpp_current_line();
  run_action(production, rhs, count, value);
}

void cc_driver_start_recovery(cc_token_value* error_value) { cc_value_clear(error_value); }

int ccyylex() {
  int code = lex_scan();
  extern cc_token_value ccyylval;
  lex_take_value(&ccyylval);
  return code <= 0 ? 0 : code;
}

void ccyyerror(const char* message) { parse_error(message); }

void parse_error(const char* message) {
  std::string text = message;
  const char* token = lex_text();
  if (lex_at_end()) {
    text += " at end of file";
  } else {
    unsigned char c = static_cast<unsigned char>(token ? token[0] : 0);
    char buf[64];
    if (c == 0) {
      text += " at null character";
    } else if (c < 32 || c >= 127) {
      std::snprintf(buf, sizeof buf, " before character 0%o", c);
      text += buf;
    } else if (c == '"') {
      text += " before string constant";
    } else if (c == '\'') {
      text += " before character constant";
    } else {
      text += " before `";
      text += token;
      text += "'";
    }
  }
  bool syntax = std::strcmp(message, "syntax error") == 0;
  if (syntax) ++g_syntax_errors;
  // At the end the line count has passed the last new-line: the error is placed on the line of
  // the last token, the last one the file has.
  int line = lex_at_end() && lex_last_token_line() > 0 ? lex_last_token_line() : cpp_current_line();
  msg_report_at(syntax ? MSG_SOURCE_ERROR : MSG_ERROR, lex_file_name(), line, text.c_str());
}

int cc_parse(const cc_parse_session& session) {
  struct parsing {
    explicit parsing(const cc_parse_session& s) { g_parsing = &s; }
    ~parsing() { g_parsing = nullptr; }
    parsing(const parsing&) = delete;
    parsing& operator=(const parsing&) = delete;
  } scope(session);
  g_syntax_errors = 0;
  int result = ccyyparse();
  // No record is left to refer to the texts; the outputs written next need the memory more.
  cc_front_file().texts.reset();
  return result;
}

int cc_parse() { return cc_parse(cc_parse_session{}); }

int cc_parse_syntax_errors() { return g_syntax_errors; }

// Token codes, end of input (0) included, are never negative; "none" is (-1 or -2 by bison
// version).
bool cc_parse_holds_lookahead() { return ccyychar >= 0; }

cc_token_value* cc_parse_lookahead_value() {
  extern cc_token_value ccyylval;
  return ccyychar >= 0 ? &ccyylval : nullptr;
}

// ---------------------------------------------------------------- value records and name lists

namespace {
cc_name_node g_marker{nullptr, nullptr};
}

cc_name_node* cc_name_list_marker() { return &g_marker; }

namespace {
std::pmr::monotonic_buffer_resource& file_store() {
  auto& store = cc_front_file().texts;
  if (!store) store = std::make_unique<std::pmr::monotonic_buffer_resource>(size_t{1} << 16);
  return *store;
}
}  // namespace

const char* cc_keep_text(std::string_view text) {
  auto* p = static_cast<char*>(file_store().allocate(text.size() + 1, 1));
  std::memcpy(p, text.data(), text.size());
  p[text.size()] = '\0';
  return p;
}

cc_name_node* name_list_push(cc_name_node* list, const char* name) {
  if (!name) return list ? list : &g_marker;
  void* p = file_store().allocate(sizeof(cc_name_node), alignof(cc_name_node));
  return new (p) cc_name_node{cc_keep_text(name), list ? list : &g_marker};
}

void cc_set_cond_release(cc_cond_release_fn routine) { g_cond_release = routine; }

void cc_cond_release(cond_node* tree) {
  if (tree && g_cond_release) g_cond_release(tree);
}

void cc_value_release(cc_token_value* value) {
  if (!value) return;
  cc_cond_release(value->cond_text);
  if (value->cond_text_expanded != value->cond_text) cc_cond_release(value->cond_text_expanded);
  value->text = value->operand = nullptr;
  value->cond_text = value->cond_text_expanded = nullptr;
  value->name_list = nullptr;
}
