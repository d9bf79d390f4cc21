// The lexer: characters of the input layer to tokens of the C grammar.
#pragma once

#include "ccfront/tokens.h"
#include "ccfront/value.h"

// Code of the next token, -1 at the end of input. Fills lex_text() and lex_value().
int lex_scan();
// Text of the current token.
const char* lex_text();
// The current token's value record. Its owned fields belong to the lexer until taken; the next
// lex_scan frees what was not taken.
cc_token_value* lex_value();
// Moves the current value record into *into (the caller owns its fields), without a temporary.
void lex_take_value(cc_token_value* into);
// Set once the scanner has met the end of input.
int lex_at_end();
// The last identifier read (the scope operations without a name use it).
const char* lex_last_identifier();
int lex_last_token();
int lex_last_token_line();  // the line of the last token delivered (0: none yet in this file)
void lex_set_last_token(int code);

// Character input of the lexer.
int lex_getc();
void lex_ungetc(int ch);
void lex_prefetch();

// Starts a new line: skips blanks, handles a '#' line, yields the next character to scan.
int lex_token();
int lex_skip_white(int first);

// Resets the lexer for a new file (look-ahead new-line, token buffer, flags).
void lex_reset();
// Frees what the lexer holds (end of file).
void lex_release();
// Current file name used in messages (refreshed when the input signals a change).
const char* lex_file_name();

// Hooks of the programs.
// Told when an ignore rule (tried for an identifier and for '#') consumed a sequence: the rule's
// counting flag ("C:") and the line of its start word.
using lex_ignore_fn = void (*)(int counting, int line);
void lex_set_ignore_routine(lex_ignore_fn routine);
// The macro list file's names (expanded in "noexp", left alone in "exp"); none when no list.
using lex_macro_list_fn = int (*)(const char* name);
void lex_set_macro_list(lex_macro_list_fn contains);
// Instrumented copy: every token text (with its following blank) and line break.
using lex_inst_fn = void (*)(const char* text, cc_token_value* value);
void lex_set_inst_routine(lex_inst_fn routine);
// A macro use counted at expansion depth 0 inside a component, from the source.
using lex_macro_count_fn = void (*)(const char* name, char** args);
void lex_set_macro_count_routine(lex_macro_count_fn routine);
// Every token text (expression-text recording of the programs): text, from source.
using lex_token_text_fn = void (*)(std::string_view text, int from_source);
void lex_set_token_text_routine(lex_token_text_fn routine);
// The rules checker's model fields of every token (code, text, and the value the lexer filled).
using lex_model_fn = void (*)(int code, const char* text, cc_token_value* value);
void lex_set_model_routine(lex_model_fn routine);
// Statement-start line (set at a token after ';', '{', '}' or the start while in a component).
extern int cc_stmt_line;

// Writes the buffer's text and a new-line to the instrumented copy and empties it.
struct tbuf;
void inst_flush_line(tbuf* buffer);
void inst_flush_line_if(tbuf* buffer);
using lex_inst_write_fn = void (*)(const char* text);
void lex_set_inst_writer(lex_inst_write_fn writer);
