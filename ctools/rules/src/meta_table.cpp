// The meta-model table: role sets and attribute sets named by classes.def, which lists the
// classes in number order. The role and attribute names are the vocabulary of rule scripts.
#include "ccrules/meta.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <span>

#include "roles.h"

using namespace norms_roles;

namespace {

// Describes the source model to rule scripts: which roles lead from a record of a class to other
// records, and which attributes it has. The constant rows below are joined to classes through
// classes.def; norms_meta_init copies them once into sorted rows per class and indexes them by
// name, each name holding one slot per class. A lookup goes from name to entry to the row for a
// class, and norms_role_visit or norms_attr_get then runs the functions in that row. Rows and
// entries point to each other, so the tables must not change once built.
struct RoleDef {
  const char* name;
  int target;
  norms_walk_fn walk;
  norms_get_fn get;
  norms_link_fn first;
  norms_link_fn next;
};

// The getter fetches the raw value, which may be null; the converter calls it and decides what a
// script gets in place of null.
struct AttrDef {
  const char* name;
  norms_getter_fn getter;
  norms_converter_fn converter;
};

// Each row macro sets either walk or get, never both, and norms_role_visit depends on that to tell
// many-valued roles from single-valued ones.
#define MANY(name, target, fn) \
  { name, NC_##target, fn, nullptr, nullptr, nullptr }
#define ONE(name, target, fn) \
  { name, NC_##target, nullptr, fn, nullptr, nullptr }
// The walk is generated from the same two link functions that the row stores, so both ways of
// following the list agree.
#define LIST(name, target, first, next) \
  { name, NC_##target, w_list<first, next>, nullptr, first, next }

// ---- role sets -------------------------------------------------------------------------------
const RoleDef R_Application[] = {
    MANY("comment", Comment, w_app_comment),
    LIST("expression", Expression, l_app_expression, l_expr_next_app),
    MANY("file", File, w_app_file),
    MANY("fileInclusion", FileInclusion, w_app_inclusion),
    MANY("function", Function, w_app_function),
    LIST("instruction", Instruction, l_app_instruction, l_instr_next_app),
    LIST("label", Label, l_app_label, l_label_next_app),
    MANY("scope", Scope, w_app_scope),
    ONE("scopeGlobal", ScopeGlobal, g_app_global),
    MANY("symbol", Symbol, w_app_symbol),
    MANY("type", Type, w_app_type),
    MANY("variable", Variable, w_app_variable),
    MANY("relayType", Type, w_app_relay),
};
// The target is the declared class of what the role leads to. It can be a general one, such as
// Type or Expression, where the record reached has a more specific class of its own.
const RoleDef R_Comment[] = {ONE("file", File, g_file)};
const RoleDef R_EnumValue[] = {
    ONE("symbol", SymbolEnum, g_enum_symbol),
    ONE("typeEnum", TypeEnum, g_enum_type),
    ONE("value", Expression, g_enum_value),
};
const RoleDef R_Expression[] = {
    MANY("allExpression", Expression, w_expr_all),
    ONE("file", File, g_file),
    MANY("subExpression", Expression, w_expr_sub),
};
const RoleDef R_ExprComplex[] = {
    ONE("function", Function, g_expr_function),
    MANY("operand", Expression, w_expr_operand),
};
const RoleDef R_ExprTyped[] = {ONE("type", Type, g_expr_type)};
const RoleDef R_ExprInstruction[] = {ONE("instruction", InstructionBlock, g_expr_instruction)};
const RoleDef R_ExprSymbol[] = {ONE("symbol", Symbol, g_expr_symbol)};
const RoleDef R_File[] = {MANY("comment", Comment, w_file_comment)};
const RoleDef R_FileInclusion[] = {
    ONE("file", File, g_file),
    ONE("included", File, g_incl_included),
};
const RoleDef R_Function[] = {
    ONE("definedIn", Scope, g_fn_definedIn),
    ONE("scopeFunction", ScopeFunction, g_fn_scopeFunction),
    MANY("symbol", SymbolFunction, w_fn_symbol),
    ONE("typeFunction", TypeFunction, g_fn_typeFunction),
    MANY("variable", Variable, w_fn_variable),
};
const RoleDef R_Instruction[] = {
    MANY("allInstruction", Instruction, w_instr_all),
    MANY("expression", Expression, w_instr_expression),
    ONE("file", File, g_file),
    MANY("subInstruction", Instruction, w_instr_sub),
    MANY("tag", Label, w_instr_tag),
};
const RoleDef R_InstrBlock[] = {
    ONE("scopeBlock", ScopeBlock, g_instr_scopeBlock),
    MANY("sequence", Instruction, w_block_sequence),
};
const RoleDef R_InstrSymbol[] = {
    ONE("definedIn", Scope, g_instr_definedIn),
    MANY("sameInstruction", InstructionSymbol, w_instr_same),
    ONE("symbol", SymbolObject, g_instr_symbol),
};
const RoleDef R_InstrDefinition[] = {ONE("initialization", Expression, g_instr_initialization)};
const RoleDef R_InstrLoop[] = {
    ONE("body", Instruction, g_instr_body),
    ONE("condition", Expression, g_instr_condition),
};
// R_Instruction has a many-valued row of the same name. In a class that lists both sets, looking
// up expression gives this row, while both stay in the class's row list.
const RoleDef R_InstrExprSingle[] = {ONE("expression", Expression, g_instr_expression)};
// Carries its own body and condition rows, with the same getters as R_InstrLoop.
const RoleDef R_InstrFor[] = {
    ONE("body", Instruction, g_instr_body),
    ONE("condition", Expression, g_instr_condition),
    ONE("increment", Expression, g_instr_increment),
    ONE("initialization", Expression, g_instr_initialization),
    ONE("scopeBlock", ScopeBlock, g_instr_scopeBlock),
};
const RoleDef R_InstrGoto[] = {ONE("target", LabelIdent, g_instr_target)};
const RoleDef R_InstrIf[] = {
    ONE("condition", Expression, g_instr_condition),
    ONE("ifFalse", Instruction, g_instr_ifFalse),
    ONE("ifTrue", Instruction, g_instr_ifTrue),
};
const RoleDef R_Label[] = {
    ONE("file", File, g_file),
    ONE("instruction", Instruction, g_label_instruction),
};
const RoleDef R_LabelCase[] = {ONE("target", Expression, g_label_target)};
const RoleDef R_LabelIdent[] = {ONE("symbol", SymbolLabel, g_label_symbol)};
// File roles share one getter across the families, so it has to work from what their records have
// in common.
const RoleDef R_Origin[] = {ONE("file", File, g_file)};
const RoleDef R_Scope[] = {
    MANY("allScope", Scope, w_scope_all),
    ONE("file", File, g_file),
    MANY("functionDef", Function, w_scope_functions),
    MANY("instructionDef", InstructionSymbol, w_scope_instructions),
    MANY("subScope", Scope, w_scope_subscopes),
    ONE("superScope", Scope, g_scope_super),
    MANY("symbolDef", Symbol, w_scope_symbols),
    MANY("variableDef", Variable, w_scope_variables),
};
// The owner field of a block scope serves both names.
const RoleDef R_ScopeBlock[] = {
    ONE("instruction", Instruction, g_scope_instruction),
    ONE("instructionBlock", Instruction, g_scope_instruction),
};
const RoleDef R_ScopeFunction[] = {ONE("function", Function, g_scope_function)};
const RoleDef R_ScopeGlobal[] = {ONE("application", Application, g_scope_application)};
const RoleDef R_ScopeStructure[] = {ONE("typeStructured", TypeStructured, g_scope_typeStructured)};
const RoleDef R_Symbol[] = {
    ONE("definedIn", Scope, g_sym_definedIn),
    ONE("file", File, g_file),
};
const RoleDef R_SymbolEnum[] = {ONE("enumValue", EnumValue, g_sym_enumValue)};
const RoleDef R_SymbolField[] = {ONE("typeField", TypeField, g_sym_typeField)};
// The definition is a single record, while declarations and tentative definitions can be many,
// hence the different row forms.
const RoleDef R_SymbolObject[] = {
    MANY("declaration", InstructionDeclaration, w_sym_declaration),
    ONE("definition", InstructionDefinition, g_sym_definition),
    MANY("instruction", InstructionSymbol, w_sym_instruction),
    MANY("tentativeDefinition", InstructionTentativeDefinition, w_sym_tentative),
};
const RoleDef R_SymbolFunction[] = {ONE("function", Function, g_sym_function)};
const RoleDef R_SymbolVariable[] = {ONE("variable", Variable, g_sym_variable)};
const RoleDef R_SymbolLabel[] = {ONE("labelIdent", LabelIdent, g_sym_labelIdent)};
const RoleDef R_SymbolTag[] = {ONE("typeTagged", TypeTagged, g_sym_typeTagged)};
const RoleDef R_SymbolType[] = {MANY("typeSymbol", TypeSymbol, w_sym_typeSymbol)};
const RoleDef R_Type[] = {
    ONE("file", File, g_file),
    MANY("qualifier", Qualifier, w_type_qualifier),
};
const RoleDef R_TypeArray[] = {
    ONE("size", Expression, g_type_size),
    ONE("type", Type, g_type_type),
};
const RoleDef R_TypeEnum[] = {
    MANY("enumValue", EnumValue, w_type_enumValue),
    ONE("tag", SymbolTag, g_type_tag),
};
const RoleDef R_TypeFunction[] = {
    MANY("parameter", Type, w_type_parameter),
    ONE("type", Type, g_type_type),
};
const RoleDef R_TypePointee[] = {ONE("type", Type, g_type_type)};
const RoleDef R_TypeStructured[] = {
    ONE("scopeStructure", ScopeStructure, g_type_scopeStructure),
    ONE("tag", SymbolTag, g_type_tag),
    MANY("typeField", TypeField, w_type_field),
};
const RoleDef R_TypeTagged[] = {ONE("tag", SymbolTag, g_type_tag)};
// expansion gives the same type as ancestor.
const RoleDef R_TypeSymbol[] = {
    ONE("ancestor", Type, g_type_ancestor),
    ONE("expansion", Type, g_type_ancestor),
    ONE("symbol", SymbolType, g_type_symbol),
};
const RoleDef R_TypeTypeof[] = {ONE("expression", Expression, g_type_expression)};
const RoleDef R_TypeField[] = {
    ONE("symbol", SymbolField, g_tf_symbol),
    ONE("type", Type, g_tf_type),
    ONE("typeStructured", TypeStructured, g_tf_typeStructured),
};
const RoleDef R_TypeBitField[] = {ONE("length", Expression, g_tf_length)};
const RoleDef R_Variable[] = {
    ONE("definedIn", Scope, g_var_definedIn),
    ONE("function", Function, g_var_function),
    MANY("symbol", SymbolVariable, w_var_symbol),
    ONE("type", Type, g_var_type),
};
// Fills the places of a class that needs fewer than three role sets; looping over it adds no rows.
const std::span<const RoleDef> R_None{};

#undef MANY
#undef ONE
#undef LIST

// ---- attribute sets --------------------------------------------------------------------------
const AttrDef kLine = {"line", a_line, attr_plain_value};
// With attr_plain_value a missing value stays null, so whoever reads such an attribute has to
// handle null.
const AttrDef kLineCount = {"lineCount", a_lineCount, attr_plain_value};
const AttrDef kParenCount = {"parenCount", a_parenCount, attr_plain_value};
// With attr_string_value a missing value reads as an empty string, never as null.
const AttrDef kValue = {"value", a_value, attr_string_value};
const AttrDef kPathname = {"pathname", a_pathname, attr_string_value};
const AttrDef kName = {"name", a_name, attr_string_value};
const AttrDef kStorage = {"storage", a_storage, attr_string_value};
// With attr_object_value a missing value reads as false, so records need to store it only when it
// is something else.
const AttrDef kImplicit = {"implicit", a_implicit, attr_object_value};
const AttrDef kArity = {"arity", a_arity, attr_plain_value};
const AttrDef kPersistent = {"persistent", a_persistent, attr_object_value};

// The order inside a set does not matter, since norms_meta_init sorts the rows of each class by
// name.
const AttrDef A_Line[] = {kLine};
const AttrDef A_LineLineCount[] = {kLine, kLineCount};
const AttrDef A_LineParen[] = {kLine, kParenCount};
const AttrDef A_LineValueParen[] = {kLine, kValue, kParenCount};
const AttrDef A_Pathname[] = {kPathname};
const AttrDef A_LineName[] = {kLine, kName};
const AttrDef A_LineStorage[] = {kLine, kStorage};
const AttrDef A_LineImplicit[] = {kLine, kImplicit};
const AttrDef A_ArityLine[] = {kArity, kLine};
const AttrDef A_Persistent[] = {kPersistent};
const std::span<const AttrDef> A_None{};

// ---- the class table -------------------------------------------------------------------------
struct ClassDef {
  const char* name;
  bool refined;
  std::span<const AttrDef> attrs;
  // The sets are views of the constant arrays above, so many classes can share one set without
  // copies.
  std::span<const RoleDef> roles[3];
};

// The index is the class number, which is why row 0 is filled with an empty class.
// norms_meta_find_class searches the names by halving, so classes.def must also keep them in byte
// order.
const ClassDef kClasses[] = {
    {"", false, A_None, {R_None, R_None, R_None}},  // 0: no class
#define NORMS_CLASS(Name, Family, Kind, Refined, Attrs, R1, R2, R3) \
  {#Name, Refined != 0, Attrs, {R1, R2, R3}},
#include "ccrules/classes.def"
#undef NORMS_CLASS
};
// Compares the number of rows only; that each row stands at its own class number depends on the
// order in classes.def.
static_assert(std::size(kClasses) == NC_Count, "classes.def and the class numbers disagree");

// ---- indexes ---------------------------------------------------------------------------------
struct Meta {
  bool ready = false;
  // An array of fixed size, so a reference given out by norms_meta_class stays valid.
  std::array<meta_class, NC_Count> classes;
  // The transparent comparison lets a string_view be looked up without building a string. Entries
  // are held by pointer, so their addresses can be stored in rows and lists.
  std::map<std::string, std::unique_ptr<name_entry>, std::less<>> roleEntries, attrEntries;
  std::vector<const name_entry*> roleList, attrList;
  Tcl_Obj* classNames = nullptr;
};

// Built on first use, so it does not depend on the order in which static objects of different
// sources are constructed.
Meta& meta() {
  static Meta m;
  return m;
}

// One entry serves all classes that use the name; it is made when the first of them is indexed.
name_entry* entry_for(std::map<std::string, std::unique_ptr<name_entry>, std::less<>>& entries,
                      const char* name) {
  auto it = entries.find(name);
  if (it == entries.end()) {
    auto e = std::make_unique<name_entry>();
    e->name = name;
    it = entries.emplace(name, std::move(e)).first;
  }
  return it->second.get();
}

}  // namespace

// Does its work once and returns at once afterwards, so the accessors below can call it each time.
void norms_meta_init() {
  Meta& m = meta();
  if (m.ready) return;
  // Comes before the first Tcl object is made here, because it also initialises the Tcl library.
  norms_values_init();
  // Class 0 is left without name and rows, which makes it a usable answer for an invalid class
  // number.
  for (int c = 1; c < NC_Count; ++c) {
    const ClassDef& def = kClasses[c];
    meta_class& mc = m.classes[c];
    mc.name = def.name;
    mc.refined = def.refined;
    for (const auto& set : def.roles)
      for (const RoleDef& r : set)
        mc.roles.push_back({r.name, r.target, r.walk, r.get, nullptr, r.first, r.next});
    for (const AttrDef& a : def.attrs) mc.attrs.push_back({a.name, a.getter, a.converter, nullptr});
    // By name in byte order; of two rows with the same name the many-valued one first.
    std::stable_sort(mc.roles.begin(), mc.roles.end(), [](const meta_role& a, const meta_role& b) {
      int cmp = std::strcmp(a.name, b.name);
      if (cmp != 0) return cmp < 0;
      // Puts the many-valued row first, so that the indexing loop below, which lets the last row
      // win, ends on the single-valued one.
      return a.walk != nullptr && b.walk == nullptr;
    });
    std::stable_sort(mc.attrs.begin(), mc.attrs.end(), [](const meta_attr& a, const meta_attr& b) {
      return std::strcmp(a.name, b.name) < 0;
    });
    mc.nameObj = Tcl_NewStringObj(def.name, -1);
    // This reference is not given back here, so the name object stays valid for rows and lists
    // that share it.
    Tcl_IncrRefCount(mc.nameObj);
    // A later row of the same name replaces an earlier one: a duplicated name resolves to
    // its single-valued row.
    for (meta_role& r : mc.roles) {
      // Taken only after all rows are added and sorted: adding or moving a row later would leave
      // the entries pointing at the wrong place.
      name_entry* e = entry_for(m.roleEntries, r.name);
      // For two rows named expression, the walk is stored first and then replaced by the getter
      // row. Both rows still get the same entry.
      e->role[c] = &r;
      r.entry = e;
    }
    for (meta_attr& a : mc.attrs) {
      name_entry* e = entry_for(m.attrEntries, a.name);
      e->attr[c] = &a;
      a.entry = e;
    }
  }
  // std::map keeps its keys in byte order already.
  for (auto& [k, e] : m.roleEntries) m.roleList.push_back(e.get());
  for (auto& [k, e] : m.attrEntries) m.attrList.push_back(e.get());
  // Holds the names in class number order, so list index 0 is class 1.
  m.classNames = Tcl_NewListObj(0, nullptr);
  Tcl_IncrRefCount(m.classNames);
  for (int c = 1; c < NC_Count; ++c)
    Tcl_ListObjAppendElement(nullptr, m.classNames, m.classes[c].nameObj);
  // Set last, so ready means that all the indexes are complete.
  m.ready = true;
}

// A number outside the table gives class 0, with an empty name and no rows, so callers get a valid
// reference in every case.
const meta_class& norms_meta_class(int classId) {
  norms_meta_init();
  if (classId < 0 || classId >= NC_Count) classId = 0;
  return meta().classes[classId];
}

// Reads the constant table only and so needs no norms_meta_init. Returns 0 for an unknown name,
// which is no class's number.
int norms_meta_find_class(std::string_view name) {
  int lo = 1, hi = NC_Count - 1;
  while (lo <= hi) {
    int mid = (lo + hi) / 2;
    // Compares whole names by bytes: upper and lower case differ, and a name that is a prefix of
    // another sorts before it.
    int cmp = name.compare(kClasses[mid].name);
    if (cmp == 0) return mid;
    if (cmp < 0)
      hi = mid - 1;
    else
      lo = mid + 1;
  }
  return 0;
}

// Null if no class has a role of this name. A caller that asks about many classes can keep the
// entry and index it by class number, which saves the search by name.
const name_entry* norms_meta_role_entry(std::string_view name) {
  norms_meta_init();
  auto it = meta().roleEntries.find(name);
  return it == meta().roleEntries.end() ? nullptr : it->second.get();
}

const name_entry* norms_meta_attr_entry(std::string_view name) {
  norms_meta_init();
  auto it = meta().attrEntries.find(name);
  return it == meta().attrEntries.end() ? nullptr : it->second.get();
}

// Null for an unknown name, a class number out of range, or a class without this role; the three
// are not told apart.
const meta_role* norms_meta_role(int classId, std::string_view name) {
  const name_entry* e = norms_meta_role_entry(name);
  return e && classId > 0 && classId < NC_Count ? e->role[classId] : nullptr;
}

const meta_attr* norms_meta_attr(int classId, std::string_view name) {
  const name_entry* e = norms_meta_attr_entry(name);
  return e && classId > 0 && classId < NC_Count ? e->attr[classId] : nullptr;
}

// The order is that of the names in bytes, not that of the rows in the sets above.
const std::vector<const name_entry*>& norms_meta_role_entries() {
  norms_meta_init();
  return meta().roleList;
}

const std::vector<const name_entry*>& norms_meta_attr_entries() {
  norms_meta_init();
  return meta().attrList;
}

// Gives out the one shared list, whose reference is kept here; a caller that wants to change it
// must duplicate it first.
Tcl_Obj* norms_meta_class_names() {
  norms_meta_init();
  return meta().classNames;
}

// ---- values and walks ------------------------------------------------------------------------

Tcl_Obj* norms_attr_get(MRecord* record, const meta_attr* row) {
  // The row must not be null and must belong to the record's class, since the getter receives the
  // record without any check here.
  return row->converter(record, row);
}

Tcl_Obj* attr_plain_value(MRecord* record, const meta_attr* row) { return row->getter(record); }

Tcl_Obj* attr_string_value(MRecord* record, const meta_attr* row) {
  Tcl_Obj* v = row->getter(record);
  // A new object for each call, with no reference held yet: the caller takes one or passes it on
  // to Tcl.
  return v ? v : Tcl_NewObj();
}

Tcl_Obj* attr_object_value(MRecord* record, const meta_attr* row) {
  Tcl_Obj* v = row->getter(record);
  // The shared false object, so it must not be changed in place.
  return v ? v : norms_value_false();
}

// A missing row or record counts as a role with nothing in it and gives 0.
int norms_role_visit(const meta_role* row, MRecord* record, norms_visitor visit, void* data) {
  if (!row || !record) return 0;
  if (row->walk) return row->walk(record, visit, data);
  // A row without a walk has a getter, so it is called unchecked. The visitor runs at most once
  // here, and its result is passed on unchanged.
  MRecord* r = row->get(record);
  return r ? visit(r, data) : 0;
}
