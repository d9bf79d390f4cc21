// Ignore and substitution file (".ign"): token sequences that the lexer drops from the token
// stream, each described by its start words and its end words.
#pragma once

#include <functional>
#include <string>

// The lexer's character input as the matcher reads it.
struct ign_char_source {
  virtual ~ign_char_source() = default;
  virtual int getc() = 0;  // 0 at the end of input
  virtual void ungetc(int ch) = 0;
  virtual void push_back_text(const std::string& text) = 0;
};

// Loads a file (adds its rules to those already loaded); 1 when it is used, 0 when it cannot be
// opened or holds a syntax error ("syntax error in ignore file", the file is then not used).
int ign_load(const char* path);
// Name of the file loaded last, or none.
const char* ign_file_name();
int ign_loaded();
// Forgets every rule (between runs inside one process).
void ign_free();

// Character input of the lexer.
void ign_set_source(ign_char_source* source);
// While instrumenting: receives the text of the dropped sequences (none: not instrumenting).
void ign_set_instrument_text(std::function<void(const std::string&)> sink);

// Called with an identifier just scanned (or "#" at the start of a directive line). Yields 1
// when a whole sequence was consumed; counting receives the rule's "C:" flag; hit_end is set
// when the input ended while the end words were searched.
int ign_match(const char* word, int* counting, int* hit_end);
