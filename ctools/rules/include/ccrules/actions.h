// The rules checker's actions on the C grammar: the value record's model fields and the model
// side of the translation unit, file-level definitions and function definitions.
#pragma once

#include "ccfront/parser.h"
#include "ccfront/value.h"
#include "ccrules/model.h"

// The value record carries the model File record in its model_file word.
inline MFile* norms_value_file(const cc_token_value* v) {
  return reinterpret_cast<MFile*>(const_cast<char*>(v->model_file));
}
inline void norms_value_set_file(cc_token_value* v, MFile* f) {
  v->model_file = reinterpret_cast<const char*>(f);
}
// Position of a new record from a symbol's value: file number of model_file, model_line.
void norms_set_position(MHeader* record, const cc_token_value* v);

// The rules checker's component begin and end, and actions of other productions, called
// after the model's own when they are set.
struct norms_definition_hooks {
  void (*component_begin)(cc_token_value* rhs, int count, cc_token_value* value) = nullptr;
  void (*component_end)(cc_token_value* rhs, int count, cc_token_value* value) = nullptr;
  cc_action_routine more = nullptr;
};
norms_definition_hooks& norms_hooks();

// The action routine given to the parse driver (cc_set_actions).
void norms_actions(int production, cc_token_value* rhs, int count, cc_token_value* value);
