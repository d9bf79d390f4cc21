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

// The action routine given to the parse driver (cc_set_actions).
void norms_actions(int production, cc_token_value* rhs, int count, cc_token_value* value);
