// Preprocessed input: a stack of inputs (the preprocessor pipe, files, macro texts) delivering
// the characters of one source file to the lexer, with comments stripped and counted, trigraphs
// replaced, continued lines joined and the "@MRV #" marker comments decoded.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string_view>

// Starts the input of one source file through the outside preprocessor (outside = 1) or the
// built-in one. 0 when the outside preprocessor could not be started.
int cpp_start(const char* source, int outside);

int cpp_read_char();                        // next raw character; 0 at the end of all input
int cpp_getc();                             // next cooked character
void cpp_ungetc(int ch);                    // gives back the character just read
void cpp_unget_char(int ch);                // puts a character in front of the input
void cpp_push_back_text(const char* text);  // puts a string in front of the input

// A plain character is one cpp_getc (and the lexer's reading) returns as it stands and that
// changes no state of the input: not the end, a new-line, a marker, a comment's or trigraph's
// start, a continuation or a character cpp_getc turns into a blank.
inline bool cpp_plain_char(unsigned char c) {
  return c > 4 && c != '\n' && c != '\r' && c != '\f' && c != '\v' && c != '/' && c != '\\' &&
         c != '?' && c != 29;
}
// Characters not yet read from the top entry, which a reader may take at once through
// cpp_take_plain instead of one by one (the names, blanks and literal texts of the lexer): empty
// when characters were given back or a directive is being captured (which sees every character).
std::string_view cpp_plain_window();
// Takes the first n characters of cpp_plain_window(), all plain, as n calls of cpp_getc would.
void cpp_take_plain(size_t n);

void cpp_push_input(size_t size, const char* name);  // an empty entry of that buffer size
void cpp_push_file(FILE* stream, const char* name);  // a file (or pipe) entry; takes the stream
void cpp_push_text(const char* text);                // a macro-text entry
// Adds expansions to the count of the top macro-text entry (given back to the recursion counter
// of the built-in preprocessor when the entry ends).
void cpp_add_expansions(int count);

int cpp_current_line();
void cpp_set_current_line(int line);  // the top file entry's line counter
const char* cpp_current_file_name();
void cpp_set_line_marker_name(const char* name);  // name of the last line marker of the top entry
int cpp_in_macro_text();
int cpp_input_depth();  // number of entries on the input stack

struct cpp_line_counts {
  int comment_began;
  int comment_lines;
  int comment_chars;
};
cpp_line_counts cpp_take_line_counts();

void cpp_reset();

// Comment state shared with the lexer and the built-in preprocessor.
void cpp_set_literal(int on);  // while on, '/' starts no comment
int cpp_literal();
int cpp_in_expansion();      // set and cleared by the e/f/m/s marker comments
void cpp_token_started();    // the first character of a token has been read
int cpp_not_expanded();      // the character cpp_getc returned last begins a name not to expand
int cpp_arg_depth();         // depth of inserted macro-argument text
int cpp_last_marker_kind();  // kind character of the last marker comment, 0 after another
int cpp_take_resync();       // the resynchronisation flag (cleared when read)
void cpp_set_resync();
void cpp_set_marker_prefix(const char* prefix);  // "@MRV #" unless set

// A macro use decoded from an m or s marker comment: name, argument texts (count of them;
// -1 for an object-like macro) and whether it was read from the source itself.
using cpp_macro_use_fn = void (*)(const char* name, const char* const* args, int count,
                                  int from_source);
void cpp_set_macro_use_routine(cpp_macro_use_fn routine);

// The rules checker's model on the input: a file entry stands for a File record of its model
// (opaque here). Without routines (the analyzer) nothing of this happens.
struct cpp_model_routines {
  void* (*file_record)(const char* path);  // the File record of a path
  // An included file (marker kind i): makes the inclusion record at the including File's line
  // and gives the included File.
  void* (*include)(const char* name, void* including, int line);
  void (*define)(const char* payload);    // marker kind D: a macro definition
  void (*function)(const char* payload);  // marker kind F: the parameters of a macro
};
void cpp_set_model_routines(const cpp_model_routines* routines);  // none: no model
// The File record of the nearest file entry (macro texts are skipped); none without a model.
void* cpp_current_model_file();

// Messages at the current file and line.
void cpp_error(const char* format, const char* argument);
[[noreturn]] void cpp_fatal(const char* format, const char* argument);
void cpp_warning(const char* format, const char* argument);
int cpp_error_count();
