// What the lexer and the input layer call of the built-in preprocessor: directive handlers,
// conditional state, macro expansion and include echo. The line-marker handling (cpp_do_line)
// and the directive table serve the outside preprocessor's output as well.
#pragma once

#include <string>
#include <vector>

// Directive numbers of cpp_directives.
enum {
  CPP_IF = 0,
  CPP_IFDEF,
  CPP_IFNDEF,
  CPP_ELIF,
  CPP_ELSE,
  CPP_ENDIF,
  CPP_DEFINE,
  CPP_UNDEF,
  CPP_INCLUDE,
  CPP_ASSERT,
  CPP_LINE,
  CPP_IDENT,
  CPP_ERROR,
  CPP_PRAGMA,
  CPP_UNASSERT,
};
// The directive number of a word, -1 when it is none (only words of 2 to 8 characters match).
int cpp_directive_lookup(const char* word);

// Conditional state: 1 while lines are compiled.
int cpp_active();
void cpp_do_if(int kind);  // 1 #if, 2 #ifdef, 3 #ifndef
void cpp_do_elif();
void cpp_do_else();
void cpp_do_endif();
void cpp_do_define();
void cpp_do_undef();
void cpp_do_include();
void cpp_do_assert();
void cpp_do_unassert();
// #line and line markers: "# <number> "<file>"" sets the next line's number and the line-marker
// name of the top input entry.
void cpp_do_line();
// Skips the rest of the directive line and empties the expansion stack.
void cpp_end_directive();

// Macro expansion at the lexer's request.
int cpp_is_macro_call(const char* name);
// Expands the name; the argument vector (first entry (char*)-1 for an object-like macro, else the
// argument texts ending with none), or none when nothing was expanded. The vector stays owned by
// the preprocessor until the next expansion.
char** cpp_expand_macro_call(const char* name);
// Marker character 2 (end of an expansion) was read: drop one entry of the expansion stack.
void cpp_expansion_ended();
int cpp_expansion_depth();
// The expansions of an ended macro-text entry leave the recursion counter once the next token
// is delivered (cpp_token_delivered), not before: expansions that follow one another without
// a token in between stay counted as nested.
void cpp_release_expansions(int count);
void cpp_token_delivered();

// Built-in path: the predefined macros of each file, the command line's options.
void cpp_define_builtins();
void cpp_options(const std::vector<std::string>& args);
void cpp_free_macros();
void cpp_free_include_dirs();
// Clears the conditional state, include directories, macro table and definition capture.
void cpp_builtin_reset();
// Definition capture: characters read while it is on are appended to the captured text.
int cpp_capturing();
void cpp_capture_char(int ch);
// Reads a default-options file as a predefined macros file; 0 when it cannot be read.
int cpp_read_def_file(const char* path);
