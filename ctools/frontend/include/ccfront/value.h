// The value record that the C grammar carries for every symbol, and the declarator name lists.
#pragma once

#include <string_view>

// Texts and name lists of the value records belong to the source being read (the front end's
// per-file record holds them): they stay valid until its parse ends, so records share them
// freely and nothing frees them one by one. The parser's stack copies records byte for
// byte, which is why they hold borrowed pointers rather than owning strings.
const char* cc_keep_text(std::string_view text);

// A list of names, newest first. Lists end at the shared empty-list marker
// (cc_name_list_marker()), which is distinct from none.
struct cc_name_node {
  const char* name;
  cc_name_node* next;
};

cc_name_node* cc_name_list_marker();
// A new node with a copy of name in front of list; without a name the list itself, or the marker
// when the list is none.
cc_name_node* name_list_push(cc_name_node* list, const char* name);

// Decision texts are condition trees owned by the program that builds them (the analyzer's
// MC/DC decisions); the front end frees them through the routine that program installs.
struct cond_node;
using cc_cond_release_fn = void (*)(cond_node* tree);
void cc_set_cond_release(cc_cond_release_fn routine);
void cc_cond_release(cond_node* tree);

// Value record of one grammar symbol. The lexer fills the token fields; the programs' actions use
// the others. The decision trees (cond_text, cond_text_expanded) are the record's own, each held
// by one record only (freed by cc_value_release); texts and name lists are the file's (see
// cc_keep_text); the rest are plain values or borrowed pointers.
struct cc_token_value {
  // Pointers first, then the 4-byte fields, then the flags: no padding between them, as the
  // parser's stack copies the record several times per token.
  const char* text;               // identifier, type name, compound-assignment or "=" text
  const char* operand;            // number, character constant or string text
  cond_node* cond_text;           // decision text as written
  cond_node* cond_text_expanded;  // and as expanded
  cc_name_node* name_list;
  // The rules checker's model fields.
  const char* model_file;
  void* model;
  int model_line;
  int operand_prefix;
  int line;
  float paths;
  int inst_start;
  int inst_end;
  int returns;
  int case_entries;
  int jumps;
  int keyword_attribute;
  bool saved_typedef;  // mid-rule points around parameter lists and struct bodies
  bool saved_declare;
  bool in_source;  // written in the source, not from a macro expansion
  bool use_expanded;
  bool stmt_macro;
};

// Frees the decision trees and clears every pointer field.
void cc_value_release(cc_token_value* value);

// Empties a record by copying an empty one: the compiler zero-fills a record of this size with a
// string instruction whose start-up costs more than the copy, once per token and per empty rule.
// The empty asm hides the source's zeros from it.
inline void cc_value_clear(cc_token_value* value) {
  static constexpr cc_token_value kEmpty{};
  const cc_token_value* empty = &kEmpty;
  asm("" : "+r"(empty));
  *value = *empty;
}
