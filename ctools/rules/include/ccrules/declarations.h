// Declarations, symbols and types of the source model: specifiers, qualifiers, declarators,
// struct, union and enum types, type names, parameters, initialisers and the symbol
// instructions of declarations and function definitions.
//
// A declarator under construction is a Variable whose `type` is its chain of derived types
// (outermost first, the innermost place left empty until the base type is known) and whose
// symbol list holds one SymbolVariable with the declared name (none for an abstract one).
#pragma once

#include <string_view>

#include "ccfront/value.h"
#include "ccrules/expressions.h"
#include "ccrules/model.h"

// Storage flags of norms_pending_storage.
enum : int {
  NORMS_EXTERN = 2048,
  NORMS_STATIC = 4096,
  NORMS_TYPEDEF = 8192,
  NORMS_INLINE = 131072,
};
// The storage code (0..6) of a symbol instruction from the storage flags.
int norms_storage_code(int flags);

// ---- types
// Build mode of the specifier merge: the finished type of flags and records (or none).
MType* norms_type_from_specifiers(int flagsA, MType* modelA, int flagsB, MType* modelB);
MType* norms_type_qualify(MQualifier* list, MType* type);
MType* norms_type_qualify_inner(MQualifier* list, MType* type);
MVariable* norms_type_qualify_declarator(MQualifier* list, MVariable* declarator);
MVariable* norms_type_qualify_declarator_inner(MQualifier* list, MVariable* declarator);
MType* norms_type_complete(MType* base, MType* chain);
MType* norms_type_name(MType* base, MVariable* declarator);
MType* norms_typedef_ref(std::string_view name);
MType* norms_typeof_type(MExpression* e, norms_pos p);
MType* norms_tag_ref(int classId, std::string_view name, norms_pos p);
MType* norms_tag_define(int classId, const char* name, norms_pos p);
MType* norms_enum_type(const char* name, MEnumValue* chain, norms_pos p);
MEnumValue* norms_enumerator(std::string_view name, MExpression* value, norms_pos p);
MTypeField* norms_field_declarator(MVariable* declarator, MExpression* width);
void norms_member_declaration(MType* base, MTypeField* fields, MQualifier* qualifiers);
MVariable* norms_declarator_ident(const char* name, norms_pos p);
MVariable* norms_declarator_pointer(MVariable* declarator, norms_pos p);
MVariable* norms_declarator_array(MVariable* declarator, MExpression* size, norms_pos p);
MVariable* norms_declarator_function(MVariable* declarator, MVariable* params, norms_pos p);
void norms_function_params_drop(MType* type);
MVariable* norms_declarator_type(MVariable* declarator, MType* base);
MVariable* norms_declarator_vararg(norms_pos p);

// ---- declarations
// The symbol instruction of one declarator (provisional until the declaration end), the
// typedef carrier, or none for a declarator that names nothing. Without a position, the
// declarator's name gives it.
MInstruction* norms_declare(int flags, MVariable* declarator, MExpression* init,
                            const norms_pos* p);
// Completes a declaration: the declarators' types, final kinds and sameInstruction rings.
void norms_declaration_end(MType* specifier, MInstruction* chain);
// Opens a function definition: its ScopeFunction pushed on the scope stack, or none.
MScope* norms_function_begin(int flags, MType* specifier, MVariable* declarator);

// Model side of the declaration and type productions (102 to 285, 376 to 395).
void norms_declaration_actions(int production, cc_token_value* rhs, int count,
                               cc_token_value* value);
