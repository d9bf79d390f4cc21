// Preprocessed input: the stack of inputs, raw and cooked reading, comments and marker comments.
#include "ccfront/input.h"

#include <fcntl.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ccfront/cpp.h"
#include "ccfront/ignore.h"
#include "ccfront/lexer.h"
#include "ccfront/prepro.h"
#include "ccfront/session.h"
#include "cpp_internal.h"
#include "ctutil/depfile.h"
#include "ctutil/files.h"
#include "ctutil/msg.h"
#include "platform/path.h"
#include "platform/process.h"

namespace {

constexpr int kPipeSize = 1 << 20;           // the system's usual most for a user's pipe
constexpr size_t kPipeReadBuffer = 1 << 16;  // bytes taken from the pipe at a time
constexpr size_t kStreamBlock = 1 << 16;     // bytes of a file or the pipe read at a time

struct input_entry {
  bool is_file = false;
  std::string macro_name;  // a macro text's macro
  // The macro and those whose texts ended with its name: still being replaced while it is read.
  std::vector<std::string> replacing;  // a file or the pipe (else a macro text)
  FILE* stream = nullptr;
  std::unique_ptr<plat::Process> process;  // the outside preprocessor behind the pipe
  std::string command;                     // its command line, for messages
  std::string name;
  std::string marker_name;
  bool has_marker_name = false;
  int expansions = 0;
  int line = 1;
  std::vector<char> buf;
  size_t pos = 0;
  size_t len = 0;
  void* model_file = nullptr;  // the rules checker's File record of the entry
};

std::vector<std::unique_ptr<input_entry>> g_stack;
std::vector<int> g_give_back;  // read from the back
std::string g_marker_prefix;
std::string g_source;  // the source being analysed
bool g_outside = true;

bool g_literal = false;
int g_last_marker_kind = 0;
bool g_in_expansion = false;
int g_arg_depth = 0;
bool g_no_expand = false;  // the character cpp_getc returned last follows CPP_NO_EXPAND
// Macro texts that ended since the first character of the current token.
std::vector<std::string> g_ended_in_token;
bool g_resync = false;
cpp_line_counts g_counts{};
int g_last_comment_end = -1;
int g_error_count = 0;
cpp_macro_use_fn g_macro_use = nullptr;
const cpp_model_routines* g_model = nullptr;

// File record of a path named by the input; names in angle brackets ("<built-in>",
// "<command-line>") are the outside preprocessor's own and stand for no file.
void* model_file_of(const char* path) {
  if (!g_model || !path || !*path || path[0] == '<') return nullptr;
  return g_model->file_record(path);
}

input_entry* top() { return g_stack.empty() ? nullptr : g_stack.back().get(); }

input_entry* nearest_file() {
  for (auto it = g_stack.rbegin(); it != g_stack.rend(); ++it)
    if ((*it)->is_file) return it->get();
  return nullptr;
}

bool skipping() { return !cpp_active(); }

void count_line(int delta) {
  if (cnt_line_count_state()) cc_counter_add(CNT_LC_PARSE, delta);
}

void finish_stream(input_entry& e) {
  if (e.process) {
    plat::ProcessStatus status = e.process->Wait();
    if (!status.Ok()) {
      // The preprocessor reported errors (or died): its output may be incomplete.
      std::fprintf(stderr, "Warning(s) or error(s) found at preprocessing time: %s\n",
                   e.command.c_str());
      std::fflush(stderr);
      msg_report(MSG_ERROR, "the preprocessor ended with a failure status");
    }
    e.process.reset();
    e.stream = nullptr;
  } else if (e.stream) {
    std::fclose(e.stream);
    e.stream = nullptr;
  }
}

// Reads the next block of a file entry into its buffer; false at the end of the stream. Nothing
// reads past a buffer's end, so blocks may cut lines anywhere.
bool refill(input_entry& e) {
  if (!e.stream) return false;
  const size_t n = std::fread(e.buf.data(), 1, e.buf.size(), e.stream);
  e.pos = 0;
  e.len = n;
  return n > 0;
}

int g_last_line = 0;  // the line where the input ended

void pop_entry() {
  input_entry* e = top();
  if (!e) return;
  if (g_stack.size() == 1) g_last_line = e->line;
  if (e->is_file) {
    finish_stream(*e);
  } else {
    cpp_release_expansions(e->expansions);
    g_ended_in_token.insert(g_ended_in_token.end(), e->replacing.begin(), e->replacing.end());
  }
  g_stack.pop_back();
  if (!g_stack.empty() && e) g_resync = true;
}

}  // namespace

// ---------------------------------------------------------------- stack

void cpp_push_input(size_t size, const char* name) {
  auto e = std::make_unique<input_entry>();
  e->name = name ? name : "";
  e->buf.resize(size);
  g_stack.push_back(std::move(e));
}

void cpp_push_file(FILE* stream, const char* name) {
  cpp_push_input(kStreamBlock, name);
  top()->is_file = true;
  top()->stream = stream;
  top()->model_file = model_file_of(name);
  g_resync = true;
}

void cpp_push_text(const char* text) {
  size_t n = text ? std::strlen(text) : 0;
  cpp_push_input(n + 1, nullptr);
  if (n) std::memcpy(top()->buf.data(), text, n);
  top()->len = n;
}

void cpp_add_expansions(int count) {
  if (input_entry* e = top()) e->expansions += count;
}

int cpp_input_depth() { return static_cast<int>(g_stack.size()); }

// ---------------------------------------------------------------- raw reading

int cpp_read_char() {
  for (;;) {
    int c;
    if (!g_give_back.empty()) {
      c = g_give_back.back();
      g_give_back.pop_back();
    } else {
      input_entry* e = top();
      if (!e) return 0;
      if (e->pos >= e->len) {
        if (e->is_file && refill(*e)) continue;
        pop_entry();
        continue;
      }
      c = static_cast<unsigned char>(e->buf[e->pos++]);
      if (c == 29 && e->is_file) continue;
    }
    if (cpp_detail::st().capturing) cpp_capture_char(c);
    if (c == '\n') {
      if (input_entry* e = top()) ++e->line;
      count_line(1);
    }
    return c;
  }
}

void cpp_unget_char(int ch) {
  if (ch == '\n') {
    if (input_entry* e = top()) --e->line;
    count_line(-1);
  }
  g_give_back.push_back(ch);
}

void cpp_ungetc(int ch) {
  // A name not to expand keeps its mark when its first character is given back (the lexer
  // peeks past '-' in "-A"): read again without it, the macro would expand itself for ever.
  const bool marked = g_no_expand;
  g_no_expand = false;
  input_entry* e = top();
  if (g_give_back.empty() && e && e->pos > 0 &&
      static_cast<unsigned char>(e->buf[e->pos - 1]) == ch) {
    --e->pos;
    if (ch == '\n') {
      --e->line;
      count_line(-1);
    }
    if (marked && e->pos > 0 && static_cast<unsigned char>(e->buf[e->pos - 1]) == CPP_NO_EXPAND)
      --e->pos;
    else if (marked)
      cpp_unget_char(CPP_NO_EXPAND);
    return;
  }
  cpp_unget_char(ch);
  if (marked) cpp_unget_char(CPP_NO_EXPAND);
}

namespace {
inline std::string_view plain_window() {
  if (!g_give_back.empty() || cpp_detail::st().capturing) return {};
  input_entry* e = top();
  if (!e || e->pos >= e->len) return {};
  return {e->buf.data() + e->pos, e->len - e->pos};
}
}  // namespace

std::string_view cpp_plain_window() { return plain_window(); }

void cpp_take_plain(size_t n) {
  if (n == 0) return;
  top()->pos += n;
  g_no_expand = false;
}

void cpp_push_back_text(const char* text) {
  if (!text) return;
  for (size_t i = std::strlen(text); i > 0; --i)
    cpp_unget_char(static_cast<unsigned char>(text[i - 1]));
}

// ---------------------------------------------------------------- cooked reading

namespace {

int trigraph(int c) {
  switch (c) {
    case '!': return '|';
    case '\'': return '^';
    case '(': return '[';
    case ')': return ']';
    case '-': return '~';
    case '/': return '\\';
    case '<': return '{';
    case '=': return '#';
    case '>': return '}';
    default: return 0;
  }
}

// The characters a comment's count takes (isalnum's, in the locale of the file's start): looked
// up for every character of every comment.
std::array<bool, 256> g_counted_chars{};
bool g_counted_chars_made = false;

void make_counted_chars() {
  for (int c = 0; c < 256; ++c) g_counted_chars[static_cast<size_t>(c)] = std::isalnum(c) != 0;
  g_counted_chars_made = true;
}

// counting: !skipping(), taken once per comment (no directive is read inside one).
void count_comment_char(int c, bool counting) {
  if (!counting) return;
  if (!g_counted_chars_made) make_counted_chars();
  if (g_counted_chars[static_cast<unsigned char>(c)]) ++g_counts.comment_chars;
}

// Takes at once the characters of a comment's text that the top entry holds, up to a new-line,
// the end, a stray control byte or (in a block comment) a '*': each is only counted. Returns the
// last one taken, 0 when none could be.
int take_comment_run(bool counting, bool block) {
  std::string_view w = plain_window();
  if (counting && !g_counted_chars_made) make_counted_chars();
  size_t n = 0;
  int counted = 0;  // added once: the count is the same as one increment per character
  for (; n < w.size(); ++n) {
    const auto c = static_cast<unsigned char>(w[n]);
    if (c == '\n' || c == 0 || c == 29 || (block && c == '*')) break;
    counted += g_counted_chars[c];
  }
  if (counting) g_counts.comment_chars += counted;
  if (n == 0) return 0;
  top()->pos += n;  // raw reading: the state of cooked reading stays as it is
  return static_cast<unsigned char>(w[n - 1]);
}

// Reads a quoted literal whose opening quote q was read, appending it to out (when given).
void read_literal(int q, std::string* out) {
  if (out) out->push_back(static_cast<char>(q));
  int c;
  while ((c = cpp_read_char()) != 0) {
    if (out) out->push_back(static_cast<char>(c));
    if (c == '\\') {
      int d = cpp_read_char();
      if (!d) break;
      if (out) out->push_back(static_cast<char>(d));
      continue;
    }
    if (c == q) break;
  }
}

// After a payload: consumes three characters; the third is returned when it is a new-line,
// else given back and reading goes on.
int after_payload_three() {
  cpp_read_char();
  cpp_read_char();
  int third = cpp_read_char();
  if (third == '\n' || third == 0) return third;
  cpp_unget_char(third);
  return cpp_getc();
}

int macro_use_marker(int kind) {
  bool from_source = !g_in_expansion;
  g_in_expansion = kind == 'm';
  std::string name;
  std::vector<std::string> args;
  bool function_like = false;
  int c;
  while ((c = cpp_read_char()) != 0 && c != '(' && c != '*') name.push_back(static_cast<char>(c));
  if (c == '(') {
    function_like = true;
    std::string arg;
    int depth = 1;
    while ((c = cpp_read_char()) != 0) {
      if (c == '"' || c == '\'') {
        read_literal(c, &arg);
        continue;
      }
      if (c == '(') ++depth;
      if (c == ')' && --depth == 0) break;
      if (c == ',' && depth == 1) {
        args.push_back(arg);
        arg.clear();
        continue;
      }
      arg.push_back(static_cast<char>(c));
    }
    if (!arg.empty() || !args.empty()) args.push_back(arg);
    // Up to and including the closing "*/".
    int prev = 0;
    while ((c = cpp_read_char()) != 0) {
      if (prev == '*' && c == '/') break;
      prev = c;
    }
  } else if (c == '*') {
    c = cpp_read_char();
    if (c != '/' && c) cpp_unget_char(c);
  }
  if (g_macro_use) {
    std::vector<const char*> argv;
    for (auto& a : args) argv.push_back(a.c_str());
    g_macro_use(name.c_str(), argv.data(), function_like ? static_cast<int>(argv.size()) : -1,
                from_source);
  }
  c = cpp_read_char();
  if (c == '\n' || c == 0) return c;
  cpp_unget_char(c);
  return cpp_getc();
}

int include_marker() {
  // The inclusion is made at the line of the marker, before its end is read.
  const input_entry* at = nearest_file();
  const int marker_line = at ? at->line : 0;
  cpp_read_char();  // the opening delimiter
  std::string name;
  int c;
  while ((c = cpp_read_char()) != 0 && c != '>' && c != '"') name.push_back(static_cast<char>(c));
  cpp_read_char();
  cpp_read_char();
  int third = cpp_read_char();
  if (third != '\n' && third != 0) cpp_unget_char(third);
  if (!name.empty() && name != g_source) {
    depfile_add_input(name.c_str());
    if (g_model) {
      // An entry of the included name that holds no text: it ends at the next read, and
      // records where the inclusion was made.
      input_entry* including = nearest_file();
      void* including_file = including ? including->model_file : nullptr;
      cpp_push_input(0, name.c_str());
      top()->is_file = true;
      top()->model_file = g_model->include(name.c_str(), including_file, marker_line);
    }
  }
  return '\n';
}

// Marker kind D: the macro's name up to the next blank; the rest of the line is skipped.
int define_marker() {
  std::string payload;
  int c;
  while ((c = cpp_read_char()) != 0 && c != '\n') payload.push_back(static_cast<char>(c));
  g_model->define(payload.c_str());
  return c;
}

// Marker kind F: the payload up to the comment's end, which is consumed.
int function_marker() {
  std::string payload;
  int c, prev = 0;
  while ((c = cpp_read_char()) != 0) {
    if (prev == '*' && c == '/') {
      payload.pop_back();
      break;
    }
    payload.push_back(static_cast<char>(c));
    prev = c;
  }
  g_model->function(payload.c_str());
  return c ? cpp_getc() : 0;
}

int marker_comment() {
  int kind = cpp_read_char();
  g_last_marker_kind = kind;
  int fifth = 0;
  for (int i = 0; i < 5; ++i) fifth = cpp_read_char();
  if (fifth != ' ' && fifth) cpp_unget_char(fifth);
  switch (kind) {
    case 'e':
    case 'f':
      g_in_expansion = kind == 'e';
      cpp_read_char();  // payload's first character
      return after_payload_three();
    case 'i': return include_marker();
    case 'D':
      if (g_model) return define_marker();
      break;
    case 'F':
      if (g_model) return function_marker();
      break;
    case 'm':
    case 's': return macro_use_marker(kind);
    default: break;
  }
  int c;
  while ((c = cpp_read_char()) != 0 && c != '/') {
    if (c == '"' || c == '\'') read_literal(c, nullptr);
  }
  return c ? cpp_getc() : 0;
}

int block_comment() {
  // "/*" was read; is it a marker comment?
  std::string got;
  for (char p : g_marker_prefix) {
    int c = cpp_read_char();
    got.push_back(static_cast<char>(c));
    if (c != static_cast<unsigned char>(p)) {
      for (size_t i = got.size(); i > 0; --i)
        if (got[i - 1]) cpp_unget_char(static_cast<unsigned char>(got[i - 1]));
      got.clear();
      break;
    }
  }
  if (!got.empty()) return marker_comment();
  g_last_marker_kind = 0;
  if (!skipping()) {
    g_counts.comment_began = 1;
    if (cpp_current_line() != g_last_comment_end) ++g_counts.comment_lines;
  }
  const bool counting = !skipping();
  int prev = 0;
  for (;;) {
    if (prev != '*') {
      if (int last = take_comment_run(counting, true)) {
        prev = last;
        continue;
      }
    }
    int c = cpp_read_char();
    if (c == 0) {
      cpp_error("EOF in comment", nullptr);
      return 0;
    }
    if (prev == '*' && c == '/') break;
    if (c == '\n') {
      if (counting) ++g_counts.comment_lines;
      g_resync = true;
    }
    count_comment_char(c, counting);
    prev = c;
  }
  g_last_comment_end = cpp_current_line();
  if (cpp_ansi_enabled()) return ' ';
  return cpp_getc();
}

}  // namespace

namespace {
int cooked_char();
}  // namespace

int cpp_getc() {
  // Most characters are plain: taken from the buffer as cpp_read_char would, with nothing to do.
  const std::string_view window = plain_window();
  if (!window.empty() && cpp_plain_char(static_cast<unsigned char>(window[0]))) {
    ++top()->pos;
    g_no_expand = false;
    return static_cast<unsigned char>(window[0]);
  }
  return cooked_char();
}

namespace {

// The other characters, apart: the plain ones' path then needs none of their registers.
[[gnu::noinline]] int cooked_char() {
  int c = cpp_read_char();
  if (c == '?' && cpp_ansi_enabled()) {
    int c2 = cpp_read_char();
    if (c2 == '?') {
      int c3 = cpp_read_char();
      int t = trigraph(c3);
      if (t) {
        c = t;
      } else {
        if (c3) cpp_unget_char(c3);
        cpp_unget_char(c2);
        return '?';
      }
    } else {
      if (c2) cpp_unget_char(c2);
      return '?';
    }
  }
  g_no_expand = false;
  if (c == 3 || c == 4 || c == '\r' || c == CPP_NO_EXPAND) {
    // Markers in a row (an argument that begins with a name not to expand) are all taken.
    do {
      if (c == 3 && g_arg_depth > 0) --g_arg_depth;
      if (c == 4) ++g_arg_depth;
      if (c == CPP_NO_EXPAND) g_no_expand = true;
      c = cpp_read_char();
    } while (c == 3 || c == 4 || c == CPP_NO_EXPAND);
    return c;
  }
  if (!g_literal && c == '/') {
    int d = cpp_read_char();
    if (d == '/') {
      int e;
      const bool counting = !skipping();
      for (;;) {
        take_comment_run(counting, false);
        e = cpp_read_char();
        if (e == 0 || e == '\n') break;
        count_comment_char(e, counting);
      }
      return e;
    }
    if (d == '*') return block_comment();
    if (d) cpp_unget_char(d);
    return '/';
  }
  if (c == '\\') {
    std::string blanks;
    int d;
    while ((d = cpp_read_char()) == ' ' || d == '\t') blanks.push_back(static_cast<char>(d));
    if (d == '\n') {
      g_resync = true;
      return cpp_getc();
    }
    if (d) cpp_unget_char(d);
    for (size_t i = blanks.size(); i > 0; --i)
      cpp_unget_char(static_cast<unsigned char>(blanks[i - 1]));
    return '\\';
  }
  if (c == '\f' || c == '\v') return ' ';
  return c;
}

}  // namespace

// ---------------------------------------------------------------- positions and state

int cpp_current_line() {
  input_entry* e = nearest_file();
  if (e) return e->line;
  return top() ? top()->line : g_last_line;
}

void cpp_set_current_line(int line) {
  if (input_entry* e = nearest_file()) e->line = line;
}

const char* cpp_current_file_name() {
  input_entry* t = top();
  if (t && t->has_marker_name) return t->marker_name.c_str();
  input_entry* e = nearest_file();
  if (!e) return g_source.c_str();
  return e->has_marker_name ? e->marker_name.c_str() : e->name.c_str();
}

void cpp_set_line_marker_name(const char* name) {
  input_entry* e = nearest_file();
  if (!e || !name) return;
  e->marker_name = name;
  e->has_marker_name = true;
  if (g_model && name[0] != '<') e->model_file = model_file_of(name);
  g_resync = true;
}

int cpp_in_macro_text() { return !top() || !top()->is_file; }

cpp_line_counts cpp_take_line_counts() {
  cpp_line_counts c = g_counts;
  g_counts = cpp_line_counts{};
  return c;
}

void cpp_set_literal(int on) { g_literal = on != 0; }
int cpp_literal() { return g_literal; }
int cpp_in_expansion() { return g_in_expansion; }
int cpp_arg_depth() { return g_arg_depth; }
int cpp_not_expanded() { return g_no_expand ? 1 : 0; }
void cpp_token_started() { g_ended_in_token.clear(); }
int cpp_last_marker_kind() { return g_last_marker_kind; }
int cpp_take_resync() {
  bool r = g_resync;
  g_resync = false;
  return r;
}
void cpp_set_resync() { g_resync = true; }
void cpp_set_marker_prefix(const char* prefix) {
  if (prefix)
    g_marker_prefix = prefix;
  else if (g_marker_prefix.empty())
    g_marker_prefix = "@MRV #";
}
void cpp_set_macro_use_routine(cpp_macro_use_fn routine) { g_macro_use = routine; }
void cpp_set_model_routines(const cpp_model_routines* routines) { g_model = routines; }

void* cpp_current_model_file() {
  input_entry* e = nearest_file();
  return e ? e->model_file : nullptr;
}

void cpp_reset() {
  while (!g_stack.empty()) {
    input_entry* e = top();
    if (e->process) {
      // Stop reading: drain what is left so that the child can end.
      if (e->stream)
        while (std::getc(e->stream) != EOF) {}
      e->process->Wait();
      e->process.reset();
      e->stream = nullptr;
    } else if (e->stream) {
      std::fclose(e->stream);
    }
    g_stack.pop_back();
  }
  g_give_back.clear();
  g_literal = false;
  g_last_marker_kind = 0;
  g_in_expansion = false;
  g_arg_depth = 0;
  g_no_expand = false;
  g_ended_in_token.clear();
  g_resync = false;
  g_counts = cpp_line_counts{};
  g_last_comment_end = -1;
  g_error_count = 0;
  g_last_line = 0;
  cpp_builtin_reset();
}

// ---------------------------------------------------------------- messages

namespace {
std::string format1(const char* format, const char* argument) {
  char text[1024];
  std::snprintf(text, sizeof text, format, argument ? argument : "");
  return text;
}
}  // namespace

void cpp_error(const char* format, const char* argument) {
  ++g_error_count;
  msg_report_at(MSG_ERROR, lex_file_name(), cpp_current_line(), format1(format, argument).c_str());
}

void cpp_fatal(const char* format, const char* argument) {
  msg_report_at(MSG_FATAL, lex_file_name(), cpp_current_line(), format1(format, argument).c_str());
  msg_exit(2);
}

void cpp_warning(const char* format, const char* argument) {
  msg_report_at(MSG_WARNING, lex_file_name(), cpp_current_line(),
                format1(format, argument).c_str());
}

int cpp_error_count() { return g_error_count; }

// ---------------------------------------------------------------- starting a file

int cpp_start(const char* source, int outside) {
  make_counted_chars();
  g_source = source ? source : "";
  g_outside = outside != 0;
  cpp_set_marker_prefix(nullptr);
  if (!outside) {
    cpp_define_builtins();
    FILE* f = file_open_checked(source, "r", MSG_ERROR);
    if (!f) return 0;
    cpp_push_file(f, source);
    return 1;
  }
  cc_front_settings& s = cc_front();
  std::vector<std::string> argv;
  argv.push_back(s.full_prepro.empty() ? std::string(cc_install_bin_dir()) + "/full_prepro"
                                       : s.full_prepro);
  argv.push_back("-C");
  argv.push_back("-dial");
  argv.push_back(cc_dialect_name() ? cc_dialect_name() : "ansi");
  if (cpp_ansi_enabled()) argv.push_back("-trigraphs");
  std::string def_file =
      !s.default_options_file.empty() ? s.default_options_file : s.def_file.value_or("");
  std::string mac_file = s.mac_file.value_or("");
  if (!def_file.empty()) {
    argv.push_back("-ddef");
    argv.push_back(def_file);
  }
  if (cc_front().expand_mode == 1) {
    if (!mac_file.empty()) {
      argv.push_back("-mode=exp");
      argv.push_back("-mac");
      argv.push_back(mac_file);
    }
  } else {
    argv.push_back("-mode=noexp");
    if (!mac_file.empty()) {
      argv.push_back("-mac");
      argv.push_back(mac_file);
    }
  }
  for (std::string a : s.prepro_args) {
    if (!a.empty() && a[0] == '/')
      a[0] = '-';
    else if (a.size() > 1 && a[0] == '"' && a[1] == '/')
      a = "\"-" + a.substr(2);
    argv.push_back(a);
  }
  argv.push_back(g_source);
  std::string command;
  for (const auto& a : argv) command += (command.empty() ? "" : " ") + a;

  if (s.preprocess_only) {
    plat::ProcessStatus st = plat::RunProcess(argv);
    std::fflush(stdout);
    msg_exit(st.Ok() ? 0 : (st.started ? 1 : 1));
  }
  auto process = std::make_unique<plat::Process>();
  if (!process->Start(argv, plat::Process::kStdout) || !process->StdoutStream()) {
    std::fprintf(stderr, "Warning(s) or error(s) found at preprocessing time: %s\n",
                 command.c_str());
    std::fflush(stderr);
    msg_report(MSG_ERROR, ("cannot start the preprocessor: " + process->Error()).c_str());
    return 0;
  }
  FILE* stream = process->StdoutStream();
  // The preprocessor runs beside the analysis. A larger pipe and read buffer let it run ahead
  // (and wake this side less often) instead of stopping at every page the analysis has not read.
  // Either may be refused: the pipe works as it is then.
  fcntl(fileno(stream), F_SETPIPE_SZ, kPipeSize);
  std::setvbuf(stream, nullptr, _IOFBF, kPipeReadBuffer);
  cpp_push_file(stream, g_source.c_str());
  top()->process = std::move(process);
  top()->command = command;
  return 1;
}

// ---------------------------------------------------------------- the layer as the built-in
// preprocessor and the ignore matcher reach it

namespace {

class front_input final : public cpp_input_layer, public ign_char_source {
 public:
  int getc() override { return cpp_getc(); }
  void ungetc(int ch) override {
    if (ch) cpp_unget_char(ch);
  }
  void push_back_text(const std::string& text) override { cpp_push_back_text(text.c_str()); }
  void push_file(std::FILE* stream, const std::string& name) override {
    cpp_push_file(stream, name.c_str());
  }
  void push_macro_text(const std::string& text, const std::string& macro_name,
                       int expansions) override {
    cpp_push_text(text.c_str());
    top()->macro_name = macro_name;
    top()->replacing = g_ended_in_token;
    top()->replacing.push_back(macro_name);
    top()->expansions = expansions;
  }
  int current_line() const override { return cpp_current_line(); }
  void set_current_line(int line) override { cpp_set_current_line(line); }
  std::string file_entry_name() const override {
    input_entry* e = nearest_file();
    return e ? e->name : g_source;
  }
  int file_depth() const override {
    int files = 0;
    for (const auto& e : g_stack)
      if (e->is_file) ++files;
    return files;
  }
  std::string current_file_name() const override { return cpp_current_file_name(); }
  void set_line_marker_name(const std::string& name) override {
    cpp_set_line_marker_name(name.c_str());
  }
  bool in_macro_text() const override { return cpp_in_macro_text(); }
  bool macro_text_active(const std::string& name) const override {
    for (const auto& e : g_stack)
      if (!e->is_file && e->macro_name == name) return true;
    return false;
  }
  bool macro_text_ended_in_token(const std::string& name) const override {
    return std::find(g_ended_in_token.begin(), g_ended_in_token.end(), name) !=
           g_ended_in_token.end();
  }
  int arg_depth() const override { return g_arg_depth; }
  void skip_macro_texts() override {
    while (top() && !top()->is_file) pop_entry();
  }
  void set_literal(bool on) override { g_literal = on; }
  void mark_resync() override { g_resync = true; }
};

front_input g_front_input;

// The layer is in place before any file is read.
const bool g_installed = [] {
  cpp_set_input(&g_front_input);
  ign_set_source(&g_front_input);
  return true;
}();

}  // namespace
