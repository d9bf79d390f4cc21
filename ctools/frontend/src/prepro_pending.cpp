// The parts of the built-in preprocessor that the outside preprocessor's output needs (directive
// table, line markers, end of a directive), with the rest in its simplest form: every line is
// compiled, no macro is known. The built-in preprocessor replaces this file.
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ccfront/input.h"
#include "ccfront/lexer.h"
#include "ccfront/prepro.h"

namespace {
// A word's position in this table is the number that cpp_directive_lookup returns: "if" is 0,
// "define" 6, "unassert" 14. Moving or inserting an entry changes the numbers of those after it.
const char* const kDirectives[] = {"if",     "ifdef",  "ifndef", "elif",  "else",  "endif",  "define",  "undef",
                                   "include", "assert", "line",   "ident", "error", "pragma", "unassert"};
}

int cpp_directive_lookup(const char* word) {
  size_t n = word ? std::strlen(word) : 0;
  // The shortest word in the table has 2 letters and the longest 8, so a longer directive needs
  // this bound raised. A null word counts as length 0 and also gives -1.
  if (n < 2 || n > 8) return -1;
  for (int i = 0; i < static_cast<int>(sizeof kDirectives / sizeof kDirectives[0]); ++i)
    if (std::strcmp(kDirectives[i], word) == 0) return i;
  return -1;
}

int cpp_active() { return 1; }
void cpp_do_if(int) {}
void cpp_do_elif() {}
void cpp_do_else() {}
void cpp_do_endif() {}
void cpp_do_define() {}
void cpp_do_undef() {}
void cpp_do_assert() {}
void cpp_do_unassert() {}

// The named file is not opened: the directive's text is dropped together with its new-line.
void cpp_do_include() {
  int c;
  while ((c = lex_getc()) != 0 && c != '\n') {
  }
}

// Reads the whole rest of the line first, then takes it apart: 12 "a.c" 1 sets the current line to
// 11 and the marker name to a.c, and the trailing flag is ignored.
void cpp_do_line() {
  // "<number> ["<name>"] [flags]": the next line gets the number.
  cpp_set_literal(0);
  std::string text;
  int c;
  bool quoted = false;
  while ((c = lex_getc()) != 0 && c != '\n') {
    if (c == '"') {
      quoted = !quoted;
      cpp_set_literal(quoted);
    }
    text.push_back(static_cast<char>(c));
  }
  // Switched off again here because a quote left open would otherwise keep literal mode on after
  // the directive.
  cpp_set_literal(0);
  // The new-line goes back for whoever ends the directive; at end of input (0) there is nothing to
  // return.
  if (c == '\n') lex_ungetc(c);
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  // Without a leading number neither the line count nor the name changes, though the text has been
  // consumed.
  if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) return;
  long line = std::strtol(text.c_str() + i, nullptr, 10);
  while (i < text.size() && (std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == ' ' || text[i] == '\t')) ++i;
  // One less than the number, because the new-line that ends this directive is still to be read.
  cpp_set_current_line(static_cast<int>(line) - 1);
  if (i < text.size() && text[i] == '"') {
    std::string name;
    for (++i; i < text.size() && text[i] != '"'; ++i) {
      // A backslash is dropped and the character after it is taken as it stands, so an escaped
      // quote does not end the name.
      if (text[i] == '\\' && i + 1 < text.size()) ++i;
      name.push_back(text[i]);
    }
    cpp_set_line_marker_name(name.c_str());
  }
}

void cpp_end_directive() {
  int c;
  while ((c = lex_getc()) != 0 && c != '\n') {
  }
}

int cpp_is_macro_call(const char*) { return 0; }
char** cpp_expand_macro_call(const char*) { return nullptr; }
void cpp_expansion_ended() {}
int cpp_expansion_depth() { return 0; }
void cpp_release_expansions(int) {}
void cpp_define_builtins() {}
void cpp_options(int, char**) {}
void cpp_free_macros() {}
void cpp_free_include_dirs() {}
void cpp_builtin_reset() {}
int cpp_capturing() { return 0; }
void cpp_capture_char(int) {}
// session.cpp starts with this as its options reader, which reads nothing; cc_set_def_reader
// installs another.
int cpp_read_def_file(const char*) { return 0; }
