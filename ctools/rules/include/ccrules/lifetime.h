// The frame in which the rules checker's parser actions build the source model: the model's
// fixed records, translation units, the stack of open scopes, files, comments and macros.
#pragma once

#include "ccrules/model.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The scopes open at the parse position, innermost on top, with a walk cursor that starts at
// the top and moves outward.
struct norms_scope_stack_t {
  std::vector<MScope*> scopes;  // bottom first
  size_t cursor = 0;            // index + 1 of the scope under the cursor; 0 is past the bottom
};

// Model state for the run.
extern MApplication* norms_application;
extern MScope* norms_global_scope;
extern MScope* norms_unit_scope;
extern norms_scope_stack_t* norms_scope_stack;  // null outside a translation unit
extern MScope* norms_current_scope;
extern int norms_pending_storage;
extern MType* norms_init_type;

// Where the lexer is: the File of the innermost file entry of the input and its line. The
// front end keeps it up to date; macro records take their position from it.
struct norms_position {
  MFile* file = nullptr;
  int line = 0;
};
extern norms_position norms_lex_position;

void norms_model_init();
void norms_global_define_function(MFunction* builtin);
void norms_model_free();

// The built-in operator record of a class (FunctionAdd ... FunctionAlignof,
// FunctionDesignatedInit) and the shared built-in type of a class (TypeInt, TypeUnsignedInt,
// TypeLong, TypeUnsignedLong, TypeLongLong, TypeUnsignedLongLong, TypeDouble, TypeFloat,
// TypeLongDouble, TypeChar, TypeVararg); null for other classes or without a model.
MFunction* norms_builtin_function(int classId);
MType* norms_builtin_type(int classId);

void norms_unit_begin(MFile* file);
void norms_unit_end();

// Scope stack.
void norms_scope_push(MScope* scope);  // pushed on top and current
MScope* norms_scope_pop();             // the popped scope, none on an empty stack
void norms_scope_rewind();             // cursor on the top
MScope* norms_scope_cursor();          // the scope under the cursor, none past the bottom
MScope* norms_scope_step();            // moves the cursor one scope outward; gives the new one
// List cursors over the stack: "first" makes the top current, "next" moves outward; both
// answer whether there is a current scope ("next" moves nothing when there is none).
bool norms_scope_first();
bool norms_scope_next();

MScope* norms_block_scope_push(MFile* file, int line);
MInstruction* norms_block_make(MInstruction* chainNewestFirst);
MScope* norms_block_scope_close(MInstruction* owner);

MFile* norms_file_for_path(std::string_view path);
void norms_comment_add(MFile* file, int line, int count);
MSymbol* norms_macro_symbol(std::string_view name);
MFunction* norms_macro_function(MSymbol* macro, const std::vector<std::string>& names, int n);

void norms_cache_path_set(std::optional<std::string> path);  // nullopt clears
const std::optional<std::string>& norms_cache_path();
void norms_cache_path_add(std::string_view path);
const std::vector<std::string>* norms_cache_paths();  // null until the first add
