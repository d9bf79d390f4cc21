// The lexer of the C front end.
#include "ccfront/lexer.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <string_view>

#include "ccfront/cpp.h"
#include "ccfront/ignore.h"
#include "ccfront/input.h"
#include "ccfront/keywords.h"
#include "ccfront/prepro.h"
#include "ccfront/session.h"
#include "ctutil/msg.h"
#include "ctutil/text.h"

int cc_stmt_line = 0;

namespace {

// Spelling of the current token, built up while it is scanned and reused for the next one.
std::string g_text;
// Starts as a new-line, so that the first scan goes through lex_token, the place where '#' is
// taken as a directive. Without it a directive on the first line of the input would be read as a
// plain '#' token.
int g_lookahead = '\n';
bool g_has_lookahead = true;
// The answer of cpp_not_expanded() belongs to the character just read, so it is saved together
// with the lookahead.
bool g_lookahead_not_expanded = false;
bool g_at_end = false;
// Value of the current token. Its pointers are released at the next scan unless lex_take_value has
// handed them over.
cc_token_value g_value{};
// The last plain name read: its kept text (cc_keep_text), which lasts the parse.
const char* g_last_ident = "";
// Code of the token before the one being finished; -1 until there is one. finish() uses it to see
// where a statement starts.
int g_last_token = -1;
int g_last_token_line = 0;
bool g_directive_mode = false;
// Set while a "# 12" style line marker is handled, to keep what is read then out of the
// instrumented copy.
bool g_line_marker_mode = false;
int g_expansion_depth = 0;
// Keeps one copy of each file name. Elements of a std::set do not move, so pointers into them hold
// until lex_release clears it.
std::set<std::string> g_file_names;
// Compiler extensions the grammar does not take, kept for the instrumented copy: written before
// the next token, whose copied text they precede.
std::string g_carried;

// These hooks are optional: each is tested before its call, and a null one just skips that step.
lex_ignore_fn g_ignore = nullptr;
lex_macro_list_fn g_macro_list = nullptr;
lex_inst_fn g_inst = nullptr;
lex_macro_count_fn g_macro_count = nullptr;
lex_token_text_fn g_token_text = nullptr;
lex_inst_write_fn g_inst_writer = nullptr;
lex_model_fn g_model = nullptr;

// Asked for every character of every name: ASCII from a table (the same in every locale), the
// rest from the locale.
constexpr std::array<bool, 128> kAsciiIdentChars = [] {
  std::array<bool, 128> chars{};
  for (int c = 0; c < 128; ++c)
    chars[static_cast<size_t>(c)] = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
                                    (c >= 'a' && c <= 'z') || c == '_' || c == '$' || c == '@';
  return chars;
}();
bool is_ident_char(int c) {
  if (c >= 0 && c < 128) return kAsciiIdentChars[static_cast<size_t>(c)];
  return std::isalnum(c) || c == '_' || c == '$' || c == '@';
}
bool is_alpha(int c) {
  if (c >= 0 && c < 128) return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  return std::isalpha(c) != 0;
}
// The first characters that scan_operator reads an operator from; a NUL character goes there too.
constexpr std::array<bool, 256> kOperatorStarts = [] {
  std::array<bool, 256> starts{};
  for (const char* p = "!%&*+-/:<=>^|"; *p; ++p) starts[static_cast<unsigned char>(*p)] = true;
  starts[0] = true;
  return starts;
}();
// New-line is left out on purpose: callers must see it, because a directive is recognised only at
// the start of a line. The value 2 is the mark that lex_getc takes as the end of an expansion.
bool is_blank(int c) {
  return c == ' ' || c == '\t' || c == '\f' || c == '\v' || c == '\r' || c == '\b' || c == 5 ||
         c == 2;
}

// Takes the characters that follow and that keep is true of, as far as the input holds them at
// once (see cpp_plain_window), appending them to text when given; reading goes on with lex_getc.
template <class Keep>
void take_run(std::string* text, Keep keep) {
  // Only a shortcut: an empty window takes nothing, and callers carry on one character at a time
  // with lex_getc. Callers must therefore not assume that the run ended because keep failed.
  const std::string_view w = cpp_plain_window();
  size_t n = 0;
  while (n < w.size()) {
    const auto c = static_cast<unsigned char>(w[n]);
    if (!cpp_plain_char(c) || !keep(c)) break;
    ++n;
  }
  if (text) text->append(w.data(), n);
  cpp_take_plain(n);
}

void skip_blank_run() {
  take_run(nullptr, [](int c) { return c == ' ' || c == '\t'; });
}

void lex_report(int kind, const char* message) {
  msg_report_at(kind, lex_file_name(), cpp_current_line(), message);
}
void source_error(const char* message) { lex_report(MSG_SOURCE_ERROR, message); }

void inst_text(const char* text) {
  // The null value tells the routine that this text is not a token.
  if (g_inst && !g_line_marker_mode) g_inst(text, nullptr);
}

// Reads the rest of the line (without its new-line, which is given back) into out.
void rest_of_line(std::string* out) {
  int c;
  while ((c = lex_getc()) != 0 && c != '\n') {
    if (out) out->push_back(static_cast<char>(c));
  }
  if (c == '\n') lex_ungetc(c);
}

// Unlike rest_of_line it consumes the new-line, leaving the input at the start of the next line.
void skip_line() {
  int c;
  while ((c = lex_getc()) != 0 && c != '\n') {}
}

// Copies "#word" and the rest of the line (continuations already joined) to the instrumented copy.
void copy_directive(const std::string& word) {
  std::string rest;
  // rest_of_line gives the new-line back, so skip_line is needed to consume it. The copy then gets
  // a new-line of its own, even when the input ended without one.
  rest_of_line(&rest);
  skip_line();
  inst_text(("#" + word + rest + "\n").c_str());
}

// An ignore rule that starts with the word consumed a sequence: a new-line stands in its place.
bool ignore_rule(const char* word) {
  if (!ign_loaded()) return false;
  // Taken before the match, which reads on through the ignored sequence; the warning and the hook
  // should name the line where it began.
  int line = cpp_current_line();
  int counting = 0, hit_end = 0;
  if (!ign_match(word, &counting, &hit_end)) return false;
  if (hit_end)
    msg_report_at(MSG_WARNING, lex_file_name(), line,
                  "end of file found while looking for end of ignore sequence.");
  cpp_unget_char('\n');
  if (g_ignore) g_ignore(counting, line);
  return true;
}

// Called with the '#' of a line start already read. Except after an ignore rule, it leaves the
// input at the start of a following line, which lets lex_token loop and test for the next '#'.
void handle_hash_line() {
  if (ignore_rule("#")) return;
  int c;
  do c = lex_getc();
  while (c == ' ' || c == '\t');
  if (is_alpha(c) || c == '_') {
    std::string word;
    while (is_ident_char(c)) {
      word.push_back(static_cast<char>(c));
      c = lex_getc();
    }
    lex_ungetc(c);
    int d = cpp_directive_lookup(word.c_str());
    bool active = cpp_active();
    // Conditionals are handled even in a skipped region; otherwise a nested #if would not be
    // counted and its #endif would close the outer one. Everything that defines, includes or
    // copies waits for the test of active below.
    switch (d) {
      case CPP_IF:
        cpp_do_if(1);
        cpp_end_directive();
        return;
      case CPP_IFDEF:
        cpp_do_if(2);
        cpp_end_directive();
        return;
      case CPP_IFNDEF:
        cpp_do_if(3);
        cpp_end_directive();
        return;
      case CPP_ELIF:
        cpp_do_elif();
        cpp_end_directive();
        return;
      case CPP_ELSE:
        cpp_do_else();
        cpp_end_directive();
        return;
      case CPP_ENDIF:
        cpp_do_endif();
        cpp_end_directive();
        return;
      case CPP_LINE:
        cpp_do_line();
        cpp_end_directive();
        return;
      default: break;
    }
    // Inside a skipped region other directives vanish: they are neither obeyed nor copied.
    if (!active) {
      skip_line();
      return;
    }
    switch (d) {
      case CPP_DEFINE:
        cpp_do_define();
        cpp_end_directive();
        return;
      case CPP_UNDEF:
        cpp_do_undef();
        cpp_end_directive();
        return;
      case CPP_ASSERT:
        cpp_do_assert();
        cpp_end_directive();
        return;
      case CPP_UNASSERT:
        cpp_do_unassert();
        cpp_end_directive();
        return;
      case CPP_INCLUDE: cpp_do_include(); return;  // consumes its own line
      case CPP_PRAGMA:
        if (cc_dialect_has_pragma_asm()) {
          std::string rest;
          rest_of_line(&rest);
          skip_line();
          inst_text(("#pragma" + rest + "\n").c_str());
          if (rest == " asm") {
            // Everything up to the next '#' is assembler: copied, not parsed.
            std::string text;
            while ((c = lex_getc()) != 0 && c != '#') text.push_back(static_cast<char>(c));
            // The '#' is given back right after a consumed line, so lex_token reads it next and
            // handles the line that ends the assembler text as a directive.
            if (c == '#') lex_ungetc(c);
            inst_text(text.c_str());
          }
          return;
        }
        copy_directive(word);
        return;
      default: copy_directive(word); return;
    }
  }
  // A line marker such as # 12 "a.c". The digit goes back so that cpp_do_line can read the whole
  // number, as it does after #line.
  if (std::isdigit(c)) {
    lex_ungetc(c);
    g_line_marker_mode = true;
    cpp_do_line();
    cpp_end_directive();
    g_line_marker_mode = false;
    return;
  }
  if (c == '\n' || c == 0) {
    if (c == '\n') lex_ungetc(c), skip_line();
    return;
  }
  if (cpp_active()) lex_report(MSG_WARNING, "Undefined or invalid # directive");
  skip_line();
}

// True when the characters come straight from the file. One level of expansion, counted by either
// side, is enough to make it false.
bool from_source() {
  return !cpp_in_expansion() && g_expansion_depth == 0 && cpp_expansion_depth() == 0 &&
         !cpp_in_macro_text();
}

int scan_number(int c);
int finish(int code);

// The opening quote, and an L before it, are already in g_text. Every way out of the loop passes
// the cpp_set_literal(0) below, so literal mode never outlives the token.
int scan_string(int quote, int code) {
  cpp_set_literal(1);
  int c;
  bool closed = false;
  while ((c = lex_getc()) != 0) {
    g_text.push_back(static_cast<char>(c));
    // The escaped character is taken together with its backslash, so the quote in \" does not
    // close the literal.
    if (c == '\\') {
      int d = lex_getc();
      if (!d) break;
      g_text.push_back(static_cast<char>(d));
      continue;
    }
    if (c == quote) {
      closed = true;
      break;
    }
    // The test stops only at the quote, so cpp_plain_char must refuse a backslash; otherwise the
    // escape step above would be bypassed.
    take_run(&g_text, [quote](int ch) { return ch != quote; });
  }
  cpp_set_literal(0);
  if (quote == '\'') {
    // A valid constant needs two quotes and something between them. 'a' has 3 characters, more
    // than 2, and passes; '' has 2 and is reported. With a prefix the limit is 3, so L'' is
    // reported and L'a' passes.
    size_t prefix = (g_text[0] == 'L' || g_text[0] == 'l') ? 1 : 0;
    if (!closed || g_text.size() <= prefix + 2) source_error("invalid character constant");
  }
  if (cc_front_file().in_component) g_value.operand = cc_keep_text(g_text);
  return code;
}

}  // namespace

// ---------------------------------------------------------------- character input

int lex_getc() {
  int c = cpp_getc();
  while (c == 2) {
    cpp_expansion_ended();
    c = cpp_getc();
  }
  return c;
}

// Zero is the end of input and is not pushed back, so scanners can return whatever they read last
// without testing it.
void lex_ungetc(int ch) {
  if (ch) cpp_ungetc(ch);
}

// Reads the next character early for scan_once to use first. It does nothing if one is already
// waiting, as that character would be lost.
void lex_prefetch() {
  if (!cc_front().outside_preprocessor && !g_has_lookahead) {
    g_lookahead = lex_getc();
    g_lookahead_not_expanded = cpp_not_expanded();
    g_has_lookahead = true;
  }
}

// Must be called at the start of a line. Returns the first character of the next active line that
// has one, having handled directives and skipped regions on the way, or 0 at the end of input.
int lex_token() {
  for (;;) {
    int c = lex_getc();
    while (is_blank(c)) {
      skip_blank_run();
      c = lex_getc();
    }
    if (c == '#') {
      handle_hash_line();
      continue;
    }
    if (c == 0) return 0;
    if (!cpp_active()) {
      // When the character is the new-line itself, the line is already over; skip_line would then
      // swallow the next line, which may hold the #endif.
      if (c != '\n') skip_line();
      continue;
    }
    if (c == '\n') {
      inst_text("\n");
      continue;
    }
    return c;
  }
}

int lex_skip_white(int first) {
  int c = first;
  for (;;) {
    if (is_blank(c)) {
      skip_blank_run();
      c = lex_getc();
      continue;
    }
    // Crossing a new-line hands over to lex_token, so directives between two tokens are obeyed
    // here.
    if (c == '\n') {
      inst_text("\n");
      c = lex_token();
      continue;
    }
    // A backslash before a new-line joins the lines, and no new-line is copied. Any other
    // backslash is reported and returned, and becomes a token of its own.
    if (c == '\\') {
      int d = lex_getc();
      if (d == '\n') {
        c = lex_getc();
        continue;
      }
      lex_ungetc(d);
      source_error("Invalid character '\\' in code");
      return '\\';
    }
    return c;
  }
}

// ---------------------------------------------------------------- scanning

namespace {

// The first character is already in g_text, so only later ones are pushed. A malformed number is
// reported but still returned as one CONSTANT, which lets the parse go on.
int scan_number(int c) {
  bool is_float = false, hex = false, binary = false, any_digit = false, bad = false;
  auto push = [&](int ch) { g_text.push_back(static_cast<char>(ch)); };
  if (c == '0') {
    int d = lex_getc();
    if (d == 'x' || d == 'X') {
      hex = true;
      push(d);
      c = lex_getc();
    } else if (d == 'b' || d == 'B') {
      binary = true;
      push(d);
      c = lex_getc();
    } else {
      any_digit = true;
      c = d;
    }
  } else if (c == '.') {
    // The caller has checked that a digit follows the dot.
    is_float = true;
    c = lex_getc();
  } else {
    any_digit = true;
    c = lex_getc();
  }
  for (;;) {
    // In a hexadecimal number 'e' is taken here as a digit, before the exponent test. So 0xe+1
    // ends at the '+' and gives three tokens, while 1e+1 is a single one.
    if (std::isdigit(c) || (hex && std::isxdigit(c))) {
      any_digit = true;
      push(c);
      c = lex_getc();
      continue;
    }
    if (c == '.') {
      // A second dot is noted but reading goes on, so 1.2.3 gives one error and one token, not
      // several.
      if (is_float || binary) bad = true;
      is_float = true;
      push(c);
      c = lex_getc();
      continue;
    }
    if ((!hex && (c == 'e' || c == 'E')) || c == 'p' || c == 'P') {
      is_float = is_float || !hex || c == 'p' || c == 'P';
      push(c);
      c = lex_getc();
      if (c == '+' || c == '-') {
        push(c);
        c = lex_getc();
      }
      while (std::isdigit(c)) {
        push(c);
        c = lex_getc();
      }
      break;
    }
    break;
  }
  if (bad) source_error("invalid floating constant");
  // Suffix letters; anything else alphanumeric inside the number is reported but kept.
  if (is_alpha(c) || c == '_') {
    bool suffix =
        c == 'L' || c == 'U' || c == 'l' || c == 'u' || (is_float && (c == 'f' || c == 'F'));
    if (!suffix) source_error("nondigits in number");
  }
  while (std::isalnum(c) || c == '_') {
    push(c);
    c = lex_getc();
  }
  lex_ungetc(c);
  // Reached by a bare 0x or 0b, where nothing after the prefix counted as a digit.
  if (!any_digit) source_error("invalid numeric constant");
  g_value.operand = cc_keep_text(g_text);
  return CONSTANT;
}

// Common last step of every token except the end of input: fixes the line, books the comments read
// before the token, detects statement starts and then feeds the hooks.
int finish(int code) {
  g_value.line = cpp_current_line();
  if (g_token_text) g_token_text(g_text, g_value.in_source);
  const cpp_line_counts counts = cpp_take_line_counts();
  if (cc_front_file().in_component) {
    // Most tokens follow no comment. Tested apart, the counts are not added as pairs read back
    // across the halves of the returned record, which stalled every token.
    if ((counts.comment_began | counts.comment_lines | counts.comment_chars) != 0) {
      cc_front_file().comments.bcom += counts.comment_began;
      cc_front_file().comments.lc_comm += counts.comment_lines;
      cc_front_file().comments.ccom += counts.comment_chars;
    }
  } else {
    // Outside a component these three are overwritten, so they describe only the comments just
    // before the latest token, while the next three keep the running totals. Two comments before
    // one token and none before the next leave bcom at 0 and bcob at 2.
    cc_front_file().comments.bcom = counts.comment_began;
    cc_front_file().comments.lc_comm = counts.comment_lines;
    cc_front_file().comments.ccom = counts.comment_chars;
    cc_front_file().comments.bcob += counts.comment_began;
    cc_front_file().comments.lcob += counts.comment_lines;
    cc_front_file().comments.ccob += counts.comment_chars;
  }
  // g_last_token must still hold the previous token here, so it is updated only after this test.
  if (cc_front_file().in_component &&
      (g_last_token == ';' || g_last_token == '{' || g_last_token == '}' || g_last_token == -1)) {
    cc_stmt_line = g_value.line;
    g_value.stmt_macro =
        cc_front().inst && code == IDENTIFICATEUR && cpp_is_macro_call(g_text.c_str()) ? 1 : 0;
  }
  g_last_token = code;
  g_last_token_line = g_value.line;
  if (g_model) g_model(code, g_text.c_str(), &g_value);
  if (g_inst && !g_line_marker_mode) {
    if (g_carried.empty()) {
      g_inst(g_text.c_str(), &g_value);
    } else {
      g_inst((g_carried + " " + g_text).c_str(), &g_value);
    }
  }
  // Cleared even when nothing was written, so that carried text cannot end up before a later
  // token.
  g_carried.clear();
  return code;
}

// Words of GCC's that change what the program means (attributes, assembler statements and
// symbol names, thread-local storage) but that the analysis skips: the outside preprocessor
// leaves them in the text, so that the instrumented copy gets them back as they stand.
bool carried_word(const std::string& w) {
  if (w.size() < 5 || w[0] != '_') return false;  // most names: no comparison
  return w == "__attribute__" || w == "__attribute" || w == "__asm__" || w == "__asm" ||
         w == "__thread";
}

// GCC's 128-bit types, as the type specifier the grammar takes in their place.
int wide_type(const std::string& w) {
  if (w.size() < 8 || w[0] != '_') return 0;  // most names: no comparison
  if (w == "__int128" || w == "__int128_t") return KW_LONG;
  if (w == "__uint128_t") return KW_LONG | KW_UNSIGNED;
  if (w == "_Float128" || w == "__float128") return KW_DOUBLE;
  return 0;
}

bool asm_qualifier(const std::string& w) {
  return w == "volatile" || w == "__volatile__" || w == "__volatile" || w == "inline" ||
         w == "__inline" || w == "__inline__" || w == "goto";
}

// Reads the word and its operands (qualifiers of an asm, then one parenthesised group) into
// g_carried. Another form (another compiler's asm, a lone keyword) is given back whole and the
// word is scanned as before.
bool carry(const std::string& word) {
  int line = cpp_current_line();
  std::string text = word;
  // text is the tidied form for the copy, with new-lines turned into blanks; seen is the exact
  // input, needed to undo the reading.
  std::string seen;  // what was read after the word
  auto next = [&]() {
    int ch = lex_getc();
    if (ch) seen.push_back(static_cast<char>(ch));
    return ch;
  };
  // The last character goes back through lex_ungetc and the rest in front of it, hence the pop
  // that keeps it from coming twice. In "__asm mov ax", mov is no qualifier, so the blank after it
  // and then " mov" are returned. At the end of input there is no last character to pop.
  auto give_back = [&](int ch) {
    if (ch) seen.pop_back();
    lex_ungetc(ch);
    cpp_push_back_text(seen.c_str());
    return false;
  };
  // __thread has no operands, so it is carried at once.
  if (word != "__thread") {
    int c = next();
    auto skip_blanks = [&]() {
      while (is_blank(c) || c == '\n') {
        text.push_back(' ');
        c = next();
      }
    };
    skip_blanks();
    if (word.rfind("__asm", 0) == 0) {
      while (is_alpha(c) || c == '_') {
        std::string q;
        while (is_ident_char(c)) {
          q.push_back(static_cast<char>(c));
          c = next();
        }
        if (!asm_qualifier(q)) return give_back(c);
        text += q;
        skip_blanks();
      }
    }
    if (c != '(') return give_back(c);
    // From the parenthesis on nothing is given back, so reading uses lex_getc directly and seen is
    // no longer kept.
    int depth = 0;
    for (;;) {
      // Literals are copied without looking inside, so a parenthesis in an assembler string does
      // not change depth. The closing quote is appended by the common push below.
      if (c == '"' || c == '\'') {
        int quote = c;
        text.push_back(static_cast<char>(c));
        cpp_set_literal(1);
        while ((c = lex_getc()) != 0 && c != quote && c != '\n') {
          text.push_back(static_cast<char>(c));
          if (c == '\\' && (c = lex_getc()) != 0) text.push_back(static_cast<char>(c));
          if (c == 0) break;
        }
        cpp_set_literal(0);
        if (c != quote) break;
      } else if (c == '\n') {
        c = ' ';
      } else if (c == '(') {
        ++depth;
      } else if (c == ')') {
        --depth;
      }
      text.push_back(static_cast<char>(c));
      if (depth == 0) break;
      c = lex_getc();
      // Line markers between the lines of a long operand list.
      while (c == '#') {
        handle_hash_line();
        c = lex_getc();
      }
      if (c == 0) break;
    }
    if (depth != 0) {
      msg_report_at(MSG_WARNING, lex_file_name(), line,
                    ("end of file inside \"" + word + "\": its text is not kept").c_str());
      // Still true, because the input has been consumed and cannot be scanned again as an ordinary
      // word.
      return true;
    }
  }
  // Several words can pile up before one token: "__thread __attribute__((x)) int" is copied as a
  // whole when int is finished.
  if (!g_carried.empty()) g_carried.push_back(' ');
  g_carried += text;
  return true;
}

// Returns 0 when the word yields no token itself, and lex_scan then scans again. The order of the
// tests matters: macros are tried before keywords, so a macro named like a keyword is expanded.
int scan_identifier(int c, bool not_expanded) {
  bool source = g_value.in_source;
  while (is_ident_char(c)) {
    g_text.push_back(static_cast<char>(c));
    take_run(&g_text, is_ident_char);
    c = lex_getc();
  }
  lex_ungetc(c);
  if (g_directive_mode) {
    g_value.text = cc_keep_text(g_text);
    return IDENTIFICATEUR;
  }
  if (carried_word(g_text) && carry(g_text)) {
    g_text.clear();
    return 0;  // the next token carries it
  }
  // Ignore rules, then macro expansion.
  if (ignore_rule(g_text.c_str())) {
    g_text.clear();
    return 0;  // rescan
  }
  bool listed = g_macro_list && g_macro_list(g_text.c_str());
  // In mode 1 the list names the macros to leave alone; in the other modes it names the only ones
  // to expand. Without a list routine, mode 1 expands all and the others none. not_expanded keeps
  // a macro whose text contains its own name from expanding again.
  bool expand = !not_expanded && (cc_front().expand_mode == 1 ? !listed : listed);
  if (expand) {
    std::string name = g_text;
    // A null result means that no expansion took place, and the name goes on through the tests
    // below.
    char** args = cpp_expand_macro_call(name.c_str());
    if (args) {
      // Counts only calls written in the source of a component; those that come out of another
      // macro's text are left out.
      if (g_expansion_depth == 0 && cc_front_file().in_component && source && g_macro_count)
        g_macro_count(name.c_str(), args);
      g_text.clear();
      return 0;  // rescan the expansion
    }
  }
  if (const kw_entry* kw = kw_lookup(g_text.c_str(), g_text.size())) {
    g_value.keyword_attribute = kw->attribute;
    g_value.text = kw->word;  // the table's own spelling lasts the process: no copy per keyword
    return kw->token;
  }
  if (int attribute = wide_type(g_text)) {
    // The copy keeps the word; the analysis reads it as the nearest type it knows.
    g_value.keyword_attribute = attribute;
    g_value.text = cc_keep_text(g_text);
    return SPECIFICATEUR_DE_TYPE;
  }
  g_value.text = cc_keep_text(g_text);
  g_last_ident = g_value.text;
  // A name that the scope knows as a type gets its own token, so the result depends on the
  // declarations entered so far.
  if (scope_is_type_name(g_text.c_str())) return NOM_DE_TYPE;
  // The rules checker keeps the uses of macros it does not expand.
  if (!expand && cc_front().rules_checker && cpp_lookup_macro(g_text.c_str()))
    return MIDENTIFICATEUR;
  return IDENTIFICATEUR;
}

// Always reads one character ahead: one() gives it back, two() adds it to the token. Compound
// assignments all return ASSIGNMENT and are told apart by the kept text, as in <<=.
int scan_operator(int c) {
  int d = lex_getc();
  auto one = [&](int code) {
    lex_ungetc(d);
    return code;
  };
  auto two = [&](int code) {
    g_text.push_back(static_cast<char>(d));
    return code;
  };
  auto assign = [&]() {
    g_text.push_back('=');
    g_value.text = cc_keep_text(g_text);
    return ASSIGNMENT;
  };
  switch (c) {
    case '!': return d == '=' ? two(NEQ) : one('!');
    case '=':
      if (d == '=') return two(EQ);
      lex_ungetc(d);
      g_value.text = "=";
      return '=';
    case '<':
      if (d == '=') return two(LOET);
      // These two-character spellings return the code of the bracket they stand for, so the
      // grammar and the statement test in finish() need no extra case. g_text keeps the spelling
      // as written.
      if (d == '%') return two('{');
      if (d == ':') return two('[');
      if (d == '<') {
        g_text.push_back('<');
        int e = lex_getc();
        if (e == '=') return assign();
        lex_ungetc(e);
        return LSHIFT;
      }
      return one(LT);
    case '>':
      if (d == '=') return two(GOET);
      if (d == '>') {
        g_text.push_back('>');
        int e = lex_getc();
        if (e == '=') return assign();
        lex_ungetc(e);
        return RSHIFT;
      }
      return one(GT);
    case '&':
      if (d == '&') return two(ANDAND);
      if (d == '=') return assign();
      return one('&');
    case '|':
      if (d == '|') return two(OROR);
      if (d == '=') return assign();
      return one('|');
    case '+':
      if (d == '+') return two(PLUSPLUS);
      if (d == '=') return assign();
      return one('+');
    case '-':
      if (d == '-') return two(MINUSMINUS);
      if (d == '>') return two(ACCES_CHAMP);
      if (d == '=') return assign();
      return one('-');
    case '%':
      if (d == '>') return two('}');
      if (d == '=') return assign();
      return one('%');
    case ':':
      if (d == '>') return two(']');
      return one(':');
    case '*':
    case '/':
    case '^':
      if (d == '=') return assign();
      return one(c);
    default: return one(c);
  }
}

int scan_once() {
  int c;
  bool not_expanded;  // c begins a name that its macro's own text gave back
  if (g_has_lookahead) {
    c = g_lookahead;
    not_expanded = g_lookahead_not_expanded;
    g_has_lookahead = false;
  } else {
    c = lex_getc();
    not_expanded = cpp_not_expanded();
  }
  for (;;) {
    while (is_blank(c)) {
      skip_blank_run();
      c = lex_getc();
      not_expanded = cpp_not_expanded();
    }
    if (c == '\n' || c == '/' || c == '\\') {
      int before = c;
      c = lex_skip_white(c);
      not_expanded = cpp_not_expanded();
      // lex_skip_white returns a slash unchanged, so without this exit a division sign would loop
      // here for ever.
      if (c == '/' && before == '/') break;
      if (c == '\\') break;
      continue;
    }
    break;
  }
  cpp_token_started();
  g_text.clear();
  cc_value_release(&g_value);
  cc_value_clear(&g_value);
  // Recorded at the first character, because reading to the end of the token can already leave the
  // expansion it came from.
  g_value.in_source = from_source() ? 1 : 0;
  if (c == 0) {
    // No token follows to take the carried text along, so it is written by itself.
    if (!g_carried.empty()) inst_text(g_carried.c_str());
    g_carried.clear();
    g_at_end = true;
    g_value.line = cpp_current_line();
    return -1;
  }
  g_text.push_back(static_cast<char>(c));
  if (c == '"') return finish(scan_string('"', STRING));
  if (c == '\'') return finish(scan_string('\'', CONSTANT));
  // The character after L decides: a quote makes it a prefixed literal, anything else is given
  // back and L starts a name.
  if (c == 'L' || c == 'l') {
    int d = lex_getc();
    if (d == '"' || d == '\'') {
      g_text.push_back(static_cast<char>(d));
      return finish(scan_string(d, d == '"' ? STRING : CONSTANT));
    }
    lex_ungetc(d);
  }
  if (std::isdigit(c)) return finish(scan_number(c));
  if (c == '.') {
    int d = lex_getc();
    if (std::isdigit(d)) {
      lex_ungetc(d);
      return finish(scan_number('.'));
    }
    if (d == '.') {
      int e = lex_getc();
      if (e == '.') {
        g_text = "...";
        return finish(POINT_POINT_POINT);
      }
      // For two dots the second is dropped: the error is reported and a single '.' is returned.
      lex_ungetc(e);
      source_error("parse error at `..'");
      return finish('.');
    }
    lex_ungetc(d);
    return finish('.');
  }
  if (c == '@' && cc_dialect_skips_at_sign()) {
    inst_text("@");
    return 0;
  }
  if (is_alpha(c) || c == '_' || c == '$' || c == '@') {
    // scan_identifier adds the first character itself, so it must not be in g_text already.
    g_text.clear();
    int code = scan_identifier(c, not_expanded);
    if (code == 0) return 0;
    return finish(code);
  }
  if (kOperatorStarts[static_cast<unsigned char>(c)]) return finish(scan_operator(c));
  return finish(c);
}

}  // namespace

// Repeats while scan_once returns 0, as it does after an expansion, an ignored sequence or a
// carried word. The end of input is -1, so it ends the loop too.
int lex_scan() {
  for (;;) {
    int code = scan_once();
    if (code != 0) {
      cpp_token_delivered();
      return code;
    }
  }
}

// The pointer is good only until the next scan changes the buffer.
const char* lex_text() { return g_text.c_str(); }
cc_token_value* lex_value() { return &g_value; }

void lex_take_value(cc_token_value* into) {
  *into = g_value;
  // Ownership passes to into. Clearing the pointers keeps the release at the next scan from
  // touching what the caller now holds.
  g_value.text = g_value.operand = nullptr;
  g_value.cond_text = g_value.cond_text_expanded = nullptr;
  g_value.name_list = nullptr;
}

int lex_at_end() { return g_at_end; }
const char* lex_last_identifier() { return g_last_ident; }
int lex_last_token() { return g_last_token; }
int lex_last_token_line() { return g_last_token_line; }
void lex_set_last_token(int code) { g_last_token = code; }

// Brings back the state before a first scan, including the artificial new-line. Installed hooks
// and the kept file names survive.
void lex_reset() {
  cc_value_release(&g_value);
  cc_value_clear(&g_value);
  g_text.clear();
  g_text.reserve(40);
  g_lookahead = '\n';
  g_has_lookahead = true;
  g_at_end = false;
  g_last_ident = "";
  g_last_token = -1;
  g_last_token_line = 0;
  g_directive_mode = false;
  g_line_marker_mode = false;
  g_expansion_depth = 0;
  g_carried.clear();
}

// Clearing the names ends the life of every pointer that lex_file_name has returned, so nothing
// may still use one. The swap gives the buffer's memory back, which clear() need not do.
void lex_release() {
  cc_value_release(&g_value);
  cc_value_clear(&g_value);
  std::string().swap(g_text);
  g_last_ident = "";
  g_file_names.clear();
}

// A missing name becomes the empty string, so callers can use the result without a null test.
const char* lex_file_name() {
  const char* name = cpp_current_file_name();
  return g_file_names.insert(name ? name : "").first->c_str();
}

void lex_set_ignore_routine(lex_ignore_fn routine) { g_ignore = routine; }
void lex_set_macro_list(lex_macro_list_fn contains) { g_macro_list = contains; }
void lex_set_inst_routine(lex_inst_fn routine) { g_inst = routine; }
void lex_set_macro_count_routine(lex_macro_count_fn routine) { g_macro_count = routine; }
void lex_set_token_text_routine(lex_token_text_fn routine) { g_token_text = routine; }
void lex_set_inst_writer(lex_inst_write_fn writer) { g_inst_writer = writer; }
void lex_set_model_routine(lex_model_fn routine) { g_model = routine; }

// The buffer is emptied even without a writer, so lines do not pile up. An empty buffer still
// writes a bare new-line.
void inst_flush_line(tbuf* buffer) {
  if (!buffer) return;
  if (g_inst_writer) {
    std::string line = tbuf_text(buffer) ? tbuf_text(buffer) : "";
    line.push_back('\n');
    g_inst_writer(line.c_str());
  }
  tbuf_clear(buffer);
}

void inst_flush_line_if(tbuf* buffer) {
  if (buffer) inst_flush_line(buffer);
}
