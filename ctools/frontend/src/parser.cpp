// Parse driver around the generated LALR parser: action dispatch, value ownership, messages.
#include "ccfront/parser.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ccfront/input.h"
#include "ccfront/lexer.h"
#include "ctutil/msg.h"
#include "parser_internal.h"

namespace {

cc_action_routine g_actions = nullptr;
cc_cond_release_fn g_cond_release = nullptr;
int g_syntax_errors = 0;

bool held_by(const cc_token_value* value, const void* p) {
  return p == value->text || p == value->operand ||
         p == static_cast<const void*>(value->cond_text) ||
         p == static_cast<const void*>(value->cond_text_expanded);
}

void check_number(int production, int rule) {
  if (production != rule) {
    char text[128];
    std::snprintf(text, sizeof text, "parser action %d runs for rule %d", production, rule);
    msg_fatal(text);
  }
}

void run_action(int production, cc_token_value* rhs, int count, cc_token_value* value) {
  if (g_actions)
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
    *value = cc_token_value{};
    value->line = cpp_current_line();
  }
  run_action(production, rhs, count, value);
  // Free what the right-hand side still owns and the left side did not take. One pointer may sit
  // in several records (default copies), so each is freed once.
  void* freed[64];
  int nfreed = 0;
  auto release = [&](auto*& p, auto&& drop) {
    if (!p) return;
    if (!held_by(value, p)) {
      bool again = false;
      for (int i = 0; i < nfreed; ++i) again |= freed[i] == p;
      if (!again) {
        if (nfreed < static_cast<int>(sizeof freed / sizeof freed[0])) freed[nfreed++] = p;
        drop(p);
      }
    }
    p = nullptr;
  };
  auto free_text = [](char* p) { std::free(p); };
  for (int i = 1; i <= count; ++i) {
    cc_token_value& r = rhs[i];
    release(r.text, free_text);
    release(r.operand, free_text);
    release(r.cond_text, cc_cond_release);
    release(r.cond_text_expanded, cc_cond_release);
    if (r.name_list && r.name_list != value->name_list) {
      bool shared = false;
      for (int j = 1; j < i; ++j) shared |= rhs[j].name_list == r.name_list;
      if (!shared) name_list_free(r.name_list);
    }
  }
  for (int i = 1; i <= count; ++i) rhs[i].name_list = nullptr;
}

void cc_driver_midrule(int production, int rule, cc_token_value* rhs, int count,
                       cc_token_value* value) {
  check_number(production, rule);
  *value = cc_token_value{};
  value->line = cpp_current_line();
  run_action(production, rhs, count, value);
}

void cc_driver_start_recovery(cc_token_value* error_value) { *error_value = cc_token_value{}; }

int ccyylex() {
  int code = lex_scan();
  extern cc_token_value ccyylval;
  ccyylval = lex_take_value();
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

int cc_parse() {
  g_syntax_errors = 0;
  return ccyyparse();
}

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

cc_name_node* name_list_push(cc_name_node* list, const char* name) {
  if (!name) return list ? list : &g_marker;
  auto* node = static_cast<cc_name_node*>(std::malloc(sizeof(cc_name_node)));
  if (!node) msg_fatal("out of memory");
  node->name = strdup(name);
  if (!node->name) msg_fatal("out of memory");
  node->next = list ? list : &g_marker;
  return node;
}

cc_name_node* name_list_pick(cc_name_node* first, cc_name_node* second) {
  if (first) {
    name_list_free(second);
    return first;
  }
  return second;
}

void name_list_free(cc_name_node* list) {
  while (list && list != &g_marker) {
    cc_name_node* next = list->next;
    std::free(list->name);
    std::free(list);
    list = next;
  }
}

void cc_set_cond_release(cc_cond_release_fn routine) { g_cond_release = routine; }

void cc_cond_release(cond_node* tree) {
  if (tree && g_cond_release) g_cond_release(tree);
}

void cc_value_release(cc_token_value* value) {
  if (!value) return;
  char* owned[] = {value->text, value->operand};
  for (int i = 0; i < 2; ++i) {
    bool again = false;
    for (int j = 0; j < i; ++j) again |= owned[j] == owned[i];
    if (!again) std::free(owned[i]);
  }
  cc_cond_release(value->cond_text);
  if (value->cond_text_expanded != value->cond_text) cc_cond_release(value->cond_text_expanded);
  name_list_free(value->name_list);
  value->text = value->operand = nullptr;
  value->cond_text = value->cond_text_expanded = nullptr;
  value->name_list = nullptr;
}
