// The rules checker's source model: records of files, scopes, symbols, types, functions,
// variables, instructions, expressions, labels and comments, and the shared value objects
// that their attributes hold.
//
// Records are plain structs grouped in families that share one layout; `kind` selects the
// concrete class (see classes.def). Every list is intrusive and singly linked, and a push puts
// the element at the front, so a walk from the head gives the most recently linked first.
#pragma once

#include <tcl.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Class numbers 1..146, in the order of classes.def (0 is no class).
enum norms_class_id : int {
  NC_None = 0,
#define NORMS_CLASS(Name, Family, Kind, Refined, Attrs, R1, R2, R3) NC_##Name,
#include "ccrules/classes.def"
#undef NORMS_CLASS
  NC_Count  // one past the last class number
};
inline constexpr int NORMS_CLASS_COUNT = NC_Count - 1;  // 146

enum class norms_family : uint8_t {
  Application,
  Comment,
  EnumValue,
  Expression,
  File,
  FileInclusion,
  Function,
  Instruction,
  Label,
  Origin,
  Qualifier,
  Scope,
  Symbol,
  Type,
  TypeField,
  Variable
};

// Kind codes of the concrete classes, named after them (K_InstructionIf == 7, ...).
enum norms_kind : int {
#define NORMS_CLASS(Name, Family, Kind, Refined, Attrs, R1, R2, R3) K_##Name = Kind,
#include "ccrules/classes.def"
#undef NORMS_CLASS
};

// Base of every record: the handle that the meta-model routines take.
class norms_mapping;

struct MRecord {};

// Source lines: wide enough for real files (generated ones run far past 65535 lines).
using norms_line_t = int32_t;

// The two-word header of records that have a line or a file.
struct MHeader : MRecord {
  norms_line_t line = 0;
  uint16_t fileNumber = 0;
};

struct MFile;
struct MComment;
struct MFileInclusion;
struct MExpression;
struct MInstruction;
struct MLabel;
struct MScope;
struct MSymbol;
struct MType;
struct MTypeField;
struct MQualifier;
struct MFunction;
struct MVariable;
struct MEnumValue;

struct MApplication : MRecord {
  MFileInclusion* fileInclusion = nullptr;
  MFile* file = nullptr;
  MScope* scopeGlobal = nullptr;
  MInstruction* instruction = nullptr;
  MLabel* label = nullptr;
  MExpression* expression = nullptr;
  MType* type = nullptr;
  MType* relayType = nullptr;  // relay copies of qualified structure, union and enum types
};

struct MFile : MRecord {
  MFile* next = nullptr;  // next file of the application
  MComment* comment = nullptr;
  Tcl_Obj* pathname = nullptr;
  MComment* lastInsert = nullptr;  // where the last comment went; the next insertion starts there
  uint16_t fileNumber = 0;
};

struct MComment : MHeader {
  MComment* next = nullptr;
  Tcl_Obj* lineCount = nullptr;
};

struct MFileInclusion : MHeader {
  MFileInclusion* next = nullptr;
  MFile* included = nullptr;
};

struct MOrigin : MHeader {};

struct MEnumValue : MRecord {
  MSymbol* symbol = nullptr;  // SymbolEnum
  MExpression* value = nullptr;
  MEnumValue* next = nullptr;
  MType* typeEnum = nullptr;
};

struct MExpression : MHeader {
  MExpression* nextApp = nullptr;      // next expression of the application
  MExpression* nextOperand = nullptr;  // next operand of the parent expression
  int kind = 0;
  Tcl_Obj* parenCount = nullptr;
  MFunction* function = nullptr;        // Complex
  MType* type = nullptr;                // Constant, Type
  MSymbol* symbol = nullptr;            // Symbol
  MInstruction* instruction = nullptr;  // Instruction (an InstructionBlock)
  MExpression* operand = nullptr;       // Complex: operand list head
  Tcl_Obj* value = nullptr;             // Constant: the text as written
};

// What the end of a declaration still has to do for one of its declarators: complete the type
// that the declarator gave (once the whole declaration is read) or nothing more.
enum norms_pending : int {
  NORMS_PENDING_TYPEDEF = 0,         // a typedef's carrier: complete the carried type, then drop it
  NORMS_PENDING_NEW_SYMBOL = 3,      // a new function or extern object: complete its type
  NORMS_PENDING_VARIABLE = 5,        // an object defined or a parameter declared: its type
  NORMS_PENDING_NEW_TENTATIVE = 10,  // a new tentative definition: its type
  NORMS_PENDING_KNOWN_EXTERN = 12,   // a further declaration of a known name: nothing
  NORMS_PENDING_KNOWN = 13,          // a further definition: nothing
  NORMS_PENDING_KNOWN_TENTATIVE = 14  // a further tentative definition: nothing
};

struct MInstruction : MHeader {
  MInstruction* nextApp = nullptr;    // next instruction of the application
  MInstruction* nextBlock = nullptr;  // next instruction of the enclosing block
  MLabel* tag = nullptr;
  int kind = 0;
  MExpression* expression = nullptr;  // Expression, Return
  MLabel* target = nullptr;           // Goto (a LabelIdent)
  MScope* scopeBlock = nullptr;       // Block, For
  MInstruction* sequence = nullptr;   // Block
  MInstruction* ifTrue = nullptr;
  MInstruction* ifFalse = nullptr;
  MExpression* condition = nullptr;       // If, DoWhile, While, Switch, For
  MInstruction* body = nullptr;           // DoWhile, While, Switch, For
  MExpression* increment = nullptr;       // For
  MExpression* initialization = nullptr;  // For, Definition
  // Symbol instructions (Declaration, Definition, TentativeDefinition).
  MInstruction* nextScope = nullptr;  // next symbol instruction of the scope
  MScope* definedIn = nullptr;
  MInstruction* nextSymbol = nullptr;  // next instruction of the symbol
  MSymbol* symbol = nullptr;
  MInstruction* same = nullptr;  // sameInstruction ring
  int storage = 0;               // 0..6, see norms_storage_text
  // While its declaration is read: what the declaration end still has to do (a norms_pending,
  // see norms_declaration_end), and for a typedef declarator the TypeSymbol it carries.
  int pending = 0;
  MType* carried = nullptr;
};

struct MLabel : MHeader {
  MLabel* nextApp = nullptr;
  MLabel* nextTag = nullptr;  // next tag of the instruction
  MInstruction* instruction = nullptr;
  int kind = 0;
  MExpression* target = nullptr;  // Case
  MSymbol* symbol = nullptr;      // Ident (a SymbolLabel)
};

// Name index of the global (8191 buckets) and translation-unit (1021 buckets) scopes.
struct MNameTable {
  explicit MNameTable(size_t buckets) : symbols(buckets) {}
  std::unordered_multimap<std::string, MSymbol*> symbols;
};

// Name index of a block or function scope with many symbols, made when such a scope is first
// searched and dropped when it leaves the scope stack, so that a function with thousands of
// declarations is not searched symbol by symbol. Per interned name, oldest symbol first.
struct MLocalNames {
  std::unordered_map<const Tcl_Obj*, std::vector<MSymbol*>> symbols;
};

struct MScope : MHeader {
  MFunction* functionDef = nullptr;
  MVariable* variableDef = nullptr;
  MInstruction* instructionDef = nullptr;
  MScope* superScope = nullptr;
  MScope* subScope = nullptr;
  MScope* nextSibling = nullptr;
  MSymbol* symbolDef = nullptr;
  int kind = 0;
  // Owner, by kind.
  MFunction* function = nullptr;        // ScopeFunction
  MInstruction* instruction = nullptr;  // ScopeBlock: the block or for instruction
  MApplication* application = nullptr;  // ScopeGlobal
  MType* typeStructured = nullptr;      // ScopeStructure
  std::unique_ptr<MNameTable> names;    // ScopeGlobal, ScopeTranslationUnit (until unit end)
  mutable std::unique_ptr<MLocalNames> localNames;  // other kinds, while on the scope stack
  MInstruction* body = nullptr;                     // ScopeFunction: the body block it owns
};

struct MSymbol : MHeader {
  MSymbol* next = nullptr;  // next symbol of the scope
  MScope* definedIn = nullptr;
  int kind = 0;
  Tcl_Obj* name = nullptr;
  MInstruction* instruction = nullptr;  // Function, Macro, Variable
  MEnumValue* enumValue = nullptr;      // Enum
  MTypeField* typeField = nullptr;      // Field
  MLabel* labelIdent = nullptr;         // Label
  MType* typeTagged = nullptr;          // Tag
  MType* typeSymbol = nullptr;          // Type: list head of the TypeSymbol types using the name
  MSymbol* nextOwner = nullptr;         // next symbol of the owning function or variable
  MFunction* function = nullptr;        // Function, Macro
  MVariable* variable = nullptr;        // Variable
};

// A cell of a function type's parameter list.
struct MTypeCell {
  MTypeCell* next = nullptr;
  MType* type = nullptr;
};

struct MType : MHeader {
  MType* nextApp = nullptr;
  MQualifier* qualifier = nullptr;
  int kind = 0;
  // First reference.
  MType* type = nullptr;              // Pointer, Meta, Function (result); Array (element)
  MExpression* size = nullptr;        // Array
  MSymbol* tag = nullptr;             // tagged types (a SymbolTag)
  MType* ancestor = nullptr;          // TypeSymbol
  MExpression* expression = nullptr;  // Typeof
  Tcl_Obj* implicit = nullptr;        // integer types
  // Second reference.
  MSymbol* symbol = nullptr;        // TypeSymbol (a SymbolType)
  Tcl_Obj* arity = nullptr;         // Function
  bool relayMark = false;           // structure, union or enumeration relay copy
  MType* nextSymbolType = nullptr;  // next TypeSymbol of the same SymbolType
  // Third and fourth references.
  MScope* scopeStructure = nullptr;
  MTypeCell* parameter = nullptr;  // Function (owned cells)
  MEnumValue* enumValue = nullptr;
  MType* copied = nullptr;  // relay copies: the copied type
  MTypeField* typeField = nullptr;
  // Function: the parameter declarations kept for a following body, last parameter first.
  MVariable* keptParams = nullptr;
};

struct MTypeField : MRecord {
  MSymbol* symbol = nullptr;  // SymbolField
  MType* type = nullptr;
  MTypeField* next = nullptr;
  MType* typeStructured = nullptr;
  int kind = 0;
  MExpression* length = nullptr;  // BitField
};

struct MQualifier : MRecord {
  MQualifier* next = nullptr;
  int kind = 0;
};

struct MFunction : MRecord {
  MType* typeFunction = nullptr;
  MFunction* next = nullptr;  // next function of the scope
  MScope* definedIn = nullptr;
  MSymbol* symbol = nullptr;
  MScope* scopeFunction = nullptr;
  int kind = 0;
};

struct MVariable : MRecord {
  MVariable* next = nullptr;  // next variable of the scope
  MScope* definedIn = nullptr;
  MType* type = nullptr;
  MSymbol* symbol = nullptr;
  Tcl_Obj* persistent = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Shared value objects.

// Creates the shared objects once (idempotent); norms_values_free releases them at the end.
void norms_values_init();
void norms_values_free();
Tcl_Obj* norms_value_true();
Tcl_Obj* norms_value_false();
Tcl_Obj* norms_value_empty();
Tcl_Obj* norms_value_null();  // stands for "no object"
// Storage text of a symbol instruction's storage code 0..6 (the empty string for 0 and
// for codes outside the range).
Tcl_Obj* norms_storage_text(int code);
// The shared object for a small non-negative integer (a fresh one outside the cached range).
Tcl_Obj* norms_value_int(long value);
// The one shared object for a text.
Tcl_Obj* norms_value_interned(std::string_view text);
// Stores v in *slot with a reference held, releasing the previous value.
void norms_value_store(Tcl_Obj** slot, Tcl_Obj* v);
void norms_value_release(Tcl_Obj** slot);

// Setters of valued fields.
inline void norms_set_int(Tcl_Obj** slot, long v) { norms_value_store(slot, norms_value_int(v)); }
inline void norms_set_bool(Tcl_Obj** slot, bool v) {
  norms_value_store(slot, v ? norms_value_true() : norms_value_false());
}
void norms_set_name(Tcl_Obj** slot, std::string_view text);  // interned
void norms_set_text(Tcl_Obj** slot, std::string_view text);  // own (not interned) string object

// ---------------------------------------------------------------------------------------------
// Class and family of records.

norms_family norms_class_family(int classId);
int norms_class_kind(int classId);
// True for the general classes whose objects are shown with the class of their kind.
bool norms_class_refined(int classId);
// The class of a record reached under the declared target class: the family's class for
// the record's kind when the target is a general class, else the target itself. 0 when the
// record's kind is not a valid code of the family.
int norms_refine_class(int declaredClass, const MRecord* record);
// The class of a record of a family: the class of its kind, or the family's one class.
int norms_record_class(norms_family family, const MRecord* record);
// The concrete class of a family record from its kind.
int norms_class_of_kind(norms_family family, int kind);
// The header of a record of a family that has one; null for the others. Inline: the cache
// reader asks it for every object it makes.
inline MHeader* norms_family_header(norms_family family, MRecord* r) {
  switch (family) {
    case norms_family::Comment: return static_cast<MComment*>(r);
    case norms_family::FileInclusion: return static_cast<MFileInclusion*>(r);
    case norms_family::Origin: return static_cast<MOrigin*>(r);
    case norms_family::Expression: return static_cast<MExpression*>(r);
    case norms_family::Instruction: return static_cast<MInstruction*>(r);
    case norms_family::Label: return static_cast<MLabel*>(r);
    case norms_family::Scope: return static_cast<MScope*>(r);
    case norms_family::Symbol: return static_cast<MSymbol*>(r);
    case norms_family::Type: return static_cast<MType*>(r);
    default: return nullptr;
  }
}
// The kind stored in a record of a family with kinds; 0 for a family without them. Inline:
// the rule walks ask it of every record they visit.
inline int norms_record_kind(norms_family family, const MRecord* r) {
  switch (family) {
    case norms_family::Expression: return static_cast<const MExpression*>(r)->kind;
    case norms_family::Function: return static_cast<const MFunction*>(r)->kind;
    case norms_family::Instruction: return static_cast<const MInstruction*>(r)->kind;
    case norms_family::Label: return static_cast<const MLabel*>(r)->kind;
    case norms_family::Qualifier: return static_cast<const MQualifier*>(r)->kind;
    case norms_family::Scope: return static_cast<const MScope*>(r)->kind;
    case norms_family::Symbol: return static_cast<const MSymbol*>(r)->kind;
    case norms_family::Type: return static_cast<const MType*>(r)->kind;
    case norms_family::TypeField: return static_cast<const MTypeField*>(r)->kind;
    default: return 0;
  }
}

// ---------------------------------------------------------------------------------------------
// Construction and destruction. norms_new takes a zero-filled record of the class's family,
// stores the kind and gives files their number and the global and unit scopes their name table.
MRecord* norms_new(int classId);
// Hands memory no longer needed (a cache's text, the records read from it) to the records'
// chunks, which are cut from it before fresh memory: its pages are resident already, and a fault
// per fresh large page was much of a reuse run. A room smaller than a large page goes back at once.
void norms_records_recycle(norms_mapping&& room);

template <norms_family F>
struct norms_family_record;
#define NORMS_RECORD_OF(Family, Type)                \
  template <>                                        \
  struct norms_family_record<norms_family::Family> { \
    using type = Type;                               \
  };
NORMS_RECORD_OF(Application, MApplication)
NORMS_RECORD_OF(Comment, MComment)
NORMS_RECORD_OF(EnumValue, MEnumValue)
NORMS_RECORD_OF(Expression, MExpression)
NORMS_RECORD_OF(File, MFile)
NORMS_RECORD_OF(FileInclusion, MFileInclusion)
NORMS_RECORD_OF(Function, MFunction)
NORMS_RECORD_OF(Instruction, MInstruction)
NORMS_RECORD_OF(Label, MLabel)
NORMS_RECORD_OF(Origin, MOrigin)
NORMS_RECORD_OF(Qualifier, MQualifier)
NORMS_RECORD_OF(Scope, MScope)
NORMS_RECORD_OF(Symbol, MSymbol)
NORMS_RECORD_OF(Type, MType)
NORMS_RECORD_OF(TypeField, MTypeField)
NORMS_RECORD_OF(Variable, MVariable)
#undef NORMS_RECORD_OF

// One typed constructor per concrete class: norms_new_InstructionIf() and so on.
#define NORMS_CLASS(Name, Family, Kind, Refined, Attrs, R1, R2, R3)                             \
  inline norms_family_record<norms_family::Family>::type* norms_new_##Name() {                  \
    return static_cast<norms_family_record<norms_family::Family>::type*>(norms_new(NC_##Name)); \
  }
#include "ccrules/classes.def"
#undef NORMS_CLASS

// Destroys one record: releases the values it holds, frees what it owns exclusively (a
// function type's parameter cells, a scope's name table), gives its file number back, and
// returns it to its pool. A null record is ignored. Links from other records are not touched.
void norms_destroy(norms_family family, MRecord* record);
// Number of live records of a family (for checks and tests).
size_t norms_live_count(norms_family family);
// The live record of a family at an address, or none: handles are resolved through it, so a
// made-up or stale address is never used as a record.
MRecord* norms_live_record(norms_family family, uintptr_t address);
// Destroys every live record of every family (the whole model at once).
void norms_destroy_all();

// ---------------------------------------------------------------------------------------------
// File table: File records by their 16-bit number.
MFile* norms_file_by_number(unsigned number);
size_t norms_file_table_size();  // slots allocated (0, 256, 512, ...)

// Header of a record of a class that has one (line attribute or file role), else null.
MHeader* norms_header(int classId, MRecord* record);
const MHeader* norms_header(int classId, const MRecord* record);

// ---------------------------------------------------------------------------------------------
// Linking. Pushes put the element in front of the owner's list.
void norms_app_add_file(MApplication* app, MFile* f);
void norms_app_add_inclusion(MApplication* app, MFileInclusion* fi);
void norms_app_add_instruction(MApplication* app, MInstruction* i);
void norms_app_add_label(MApplication* app, MLabel* l);
void norms_app_add_expression(MApplication* app, MExpression* e);
void norms_app_add_type(MApplication* app, MType* t);
void norms_app_add_relay_type(MApplication* app, MType* t);
void norms_link_app_global(MApplication* app, MScope* global);
// Symbols entered in a scope of kind 2 (global) or 4 (unit) also go to its name table.
void norms_scope_add_symbol(MScope* scope, MSymbol* sym);
void norms_scope_add_function(MScope* scope, MFunction* fn);
void norms_scope_add_variable(MScope* scope, MVariable* var);
void norms_scope_add_instruction(MScope* scope, MInstruction* symbolInstruction);
void norms_scope_add_subscope(MScope* scope, MScope* sub);
// Changes whenever a scope is made or destroyed or a scope tree is relinked: what is derived
// from the scope trees stays valid while it is the same.
uint64_t norms_scope_generation();
// Changes whenever a record is made or destroyed. What is derived from the records' links (the
// records under a function body) stays valid while it and norms_scope_generation are the same,
// as long as nothing is relinked: during the rule phase, which only reads the model.
uint64_t norms_record_generation();
// Removes sub from scope's sub-scope list; false when it was not there.
bool norms_scope_remove_subscope(MScope* scope, MScope* sub);
void norms_function_add_symbol(MFunction* fn, MSymbol* sym);
void norms_variable_add_symbol(MVariable* var, MSymbol* sym);
void norms_symbol_add_instruction(MSymbol* sym, MInstruction* symbolInstruction);
void norms_type_add_qualifier(MType* t, MQualifier* q);
void norms_type_add_field(MType* t, MTypeField* f);
void norms_type_add_enum_value(MType* t, MEnumValue* v);
void norms_type_add_parameter(MType* fnType, MType* param);  // a new cell in front
void norms_instruction_add_tag(MInstruction* i, MLabel* l);
void norms_block_add(MInstruction* block, MInstruction* i);
void norms_expression_add_operand(MExpression* parent, MExpression* operand);
// Chains that the grammar collects, held newest first: the element (its next link holding the
// chain), or whichever of the two is not none.
MExpression* norms_chain_append(MExpression* chain, MExpression* element);
MInstruction* norms_chain_append(MInstruction* chain, MInstruction* element);
// Visits the symbols of a scope's name table entered under name; stops at the first
// non-zero result and gives it (0 when none or the scope has no table).
int norms_scope_find(const MScope* scope, std::string_view name, int (*routine)(MSymbol*, void*),
                     void* data);

// Text of a Tcl value ("" for none).
std::string norms_text(const Tcl_Obj* v);
long norms_int(const Tcl_Obj* v, long dflt = 0);
