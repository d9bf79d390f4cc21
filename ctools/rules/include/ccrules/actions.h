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

// Builders of the declaration Parts and the rules checker's component begin and end. The
// definition actions call them when they are set; the declarator records are the Parts' own.
struct norms_definition_hooks {
  // End of a declaration: specifier type (or none) and the declarator chain.
  void (*declaration_end)(MType* specifier, void* declarators) = nullptr;
  // Starts a function definition; its ScopeFunction (pushed on the scope stack), or none when
  // the declarator is not of a function type.
  MScope* (*function_begin)(int storage, void* specifier, void* declarator) = nullptr;
  // The modifier's qualifiers applied to a type (none: an implicit int).
  void* (*type_qualify)(void* modifier, void* type) = nullptr;
  // The modifier's qualifiers applied to the innermost element type of a declarator.
  void* (*type_qualify_declarator_inner)(void* modifier, void* declarator) = nullptr;
  // The rules checker's component begin and end (after the function's start, at its end).
  void (*component_begin)(cc_token_value* rhs, int count, cc_token_value* value) = nullptr;
  void (*component_end)(cc_token_value* rhs, int count, cc_token_value* value) = nullptr;
  // Actions of the productions that the definitions leave to other Parts (expressions,
  // statements, declarations and types), called after the definitions' own.
  cc_action_routine more = nullptr;
};
norms_definition_hooks& norms_hooks();

// The action routine given to the parse driver (cc_set_actions).
void norms_actions(int production, cc_token_value* rhs, int count, cc_token_value* value);
