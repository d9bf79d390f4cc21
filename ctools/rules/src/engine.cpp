#include "ccrules/engine.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ccrules/lifetime.h"
#include "ccrules/meta.h"
#include "ccrules/recovery.h"
#include "ccrules/violations.h"

namespace {

constexpr const char* kVarName = "__n_r_m_w__";

// ---------------------------------------------------------------- results and errors

int error(Tcl_Interp* interp, const std::string& text) {
  Tcl_SetObjResult(interp, Tcl_NewStringObj(text.c_str(), static_cast<int>(text.size())));
  return TCL_ERROR;
}

int usage(Tcl_Interp* interp, Tcl_Obj* name, const char* args) {
  return error(interp, std::string("usage: ") + Tcl_GetString(name) + args);
}

Tcl_Obj* null_obj() {
  static Tcl_Obj* empty = [] {
    Tcl_Obj* o = Tcl_NewObj();
    Tcl_IncrRefCount(o);
    return o;
  }();
  return empty;
}

Tcl_Obj* bool_obj(bool v) {
  Tcl_Obj* o = v ? norms_value_true() : norms_value_false();
  return o ? o : Tcl_NewIntObj(v ? 1 : 0);
}

int result(Tcl_Interp* interp, Tcl_Obj* o) {
  Tcl_SetObjResult(interp, o);
  return TCL_OK;
}

bool has_glob(std::string_view s) { return s.find_first_of("*?[\\") != std::string_view::npos; }

bool resolve_handle(int cls, uintptr_t address, norms_object* out);
bool recall_handle(Tcl_Obj* textObj, norms_object* out);
std::string_view handle_chars(const norms_object& o, std::array<char, 48>& buffer);

// ---------------------------------------------------------------- meta-model helpers

const char* class_name(int cls) { return norms_meta_class(cls).name; }

// The name of a class as a value, made once: rules ask for the class of most objects they see.
Tcl_Obj* class_name_obj(int cls) {
  static std::array<Tcl_Obj*, NC_Count> names{};
  Tcl_Obj*& name = names[static_cast<size_t>(cls)];
  if (!name) {
    name = Tcl_NewStringObj(class_name(cls), -1);
    Tcl_IncrRefCount(name);
  }
  return name;
}

// Class filter: membership per class number. False with the "no such class" error.
bool parse_class_filter(Tcl_Interp* interp, Tcl_Obj* list, std::vector<bool>* members) {
  members->assign(NC_Count, false);
  int n = 0;
  Tcl_Obj** elems = nullptr;
  if (Tcl_ListObjGetElements(interp, list, &n, &elems) != TCL_OK) return false;
  for (int i = 0; i < n; ++i) {
    const char* text = Tcl_GetString(elems[i]);
    if (int c = norms_meta_find_class(text)) {
      (*members)[c] = true;
      continue;
    }
    bool any = false;
    if (has_glob(text)) {
      for (int c = 1; c < NC_Count; ++c)
        if (Tcl_StringMatch(class_name(c), text)) {
          (*members)[c] = true;
          any = true;
        }
    }
    if (!any) {
      error(interp, std::string(text) + ": no such class");
      return false;
    }
  }
  return true;
}

// The meta-model does not change once built: the rows of the names the commands use themselves
// are looked up once.
const name_entry* line_entry() {
  static const name_entry* const entry = norms_meta_attr_entry("line");
  return entry;
}

const name_entry* file_entry() {
  static const name_entry* const entry = norms_meta_role_entry("file");
  return entry;
}

const name_entry* scope_entry() {
  static const name_entry* const entry = norms_meta_role_entry("scope");
  return entry;
}

bool valid_class(int cls) { return cls > 0 && cls < NC_Count; }

MRecord* role_of(const norms_object& o, const name_entry* entry, bool* exists) {
  const meta_role* row = entry && valid_class(o.cls) ? entry->role[o.cls] : nullptr;
  *exists = row && row->get;
  return *exists ? row->get(o.record) : nullptr;
}

// A role or attribute name given by a script keeps its entry beside its text: rules name the
// same few in every call.
void dup_entry_rep(Tcl_Obj* from, Tcl_Obj* to) {
  to->internalRep = from->internalRep;
  to->typePtr = from->typePtr;
}

void entry_string(Tcl_Obj* o) {
  const std::string& name = static_cast<const name_entry*>(o->internalRep.otherValuePtr)->name;
  o->bytes = Tcl_Alloc(static_cast<unsigned>(name.size() + 1));
  std::memcpy(o->bytes, name.c_str(), name.size() + 1);
  o->length = static_cast<int>(name.size());
}

const Tcl_ObjType kRoleNameType = {"nrmwRoleName", nullptr, dup_entry_rep, entry_string, nullptr};
const Tcl_ObjType kAttributeNameType = {"nrmwAttributeName", nullptr, dup_entry_rep, entry_string,
                                        nullptr};

const name_entry* entry_of(Tcl_Obj* nameObj, const Tcl_ObjType* type,
                           const name_entry* (*find)(std::string_view)) {
  if (nameObj->typePtr == type)
    return static_cast<const name_entry*>(nameObj->internalRep.otherValuePtr);
  int length = 0;
  const char* text = Tcl_GetStringFromObj(nameObj, &length);
  const name_entry* entry = find(text);
  // Only a plain string takes the representation: another type's may be in use.
  if (entry && nameObj->typePtr == nullptr && entry->name.size() == static_cast<size_t>(length)) {
    nameObj->internalRep.otherValuePtr = const_cast<name_entry*>(entry);
    nameObj->typePtr = type;
  }
  return entry;
}

const name_entry* role_entry_of(Tcl_Obj* nameObj) {
  return entry_of(nameObj, &kRoleNameType, norms_meta_role_entry);
}

const name_entry* attr_entry_of(Tcl_Obj* nameObj) {
  return entry_of(nameObj, &kAttributeNameType, norms_meta_attr_entry);
}

// ---------------------------------------------------------------- components of violations

MScope* function_scope_from(MScope* s) {
  for (; s; s = s->superScope)
    if (s->kind == K_ScopeFunction) return s;
  return nullptr;
}

// Per instruction class, the walks of its many-valued "expression" roles. The meta-model does
// not change once built: the rows are looked up once rather than by name at every instruction.
const std::array<std::vector<norms_walk_fn>, NC_Count>& expression_walks() {
  static const std::array<std::vector<norms_walk_fn>, NC_Count> walks = [] {
    std::array<std::vector<norms_walk_fn>, NC_Count> out;
    norms_meta_init();
    for (int c = 1; c < NC_Count; ++c)
      for (const meta_role& row : norms_meta_class(c).roles)
        if (row.walk && std::strcmp(row.name, "expression") == 0) out[c].push_back(row.walk);
    return out;
  }();
  return walks;
}

// The records a violation can sit under in a function body: its instructions, their labels, and
// the expressions directly under each instruction with all their sub-expressions. Kept sorted by
// address for the body last asked about: the violations of a rule mostly come one function at a
// time, and walking the body for each of them made placing them grow with the body's size. The
// expressions, most of the records, are gathered only once one is asked about: rules that report
// on statements never need them.
struct body_members {
  const MInstruction* body = nullptr;
  const MApplication* application = nullptr;
  uint64_t scopes = 0;
  uint64_t records = 0;
  std::vector<const MRecord*> statements;  // instructions and labels
  std::vector<const MRecord*> expressions;
  bool expressionsMade = false;
  const meta_role* allExpression = nullptr;  // of an expression: itself and its sub-expressions
};

int add_expression(MRecord* r, void* d) {
  static_cast<body_members*>(d)->expressions.push_back(r);
  return 0;
}

int add_statement(MRecord* r, void* d) {
  auto* b = static_cast<body_members*>(d);
  b->statements.push_back(r);
  for (MLabel* l = static_cast<MInstruction*>(r)->tag; l; l = l->nextTag)
    b->statements.push_back(l);
  return 0;
}

int add_expressions_of(MRecord* r, void* d) {
  auto* i = static_cast<MInstruction*>(r);
  for (norms_walk_fn walk : expression_walks()[norms_record_class(norms_family::Instruction, i)]) {
    walk(
        r,
        [](MRecord* e, void* dd) {
          const meta_role* all = static_cast<body_members*>(dd)->allExpression;
          return all ? all->walk(e, add_expression, dd) : 0;
        },
        d);
  }
  return 0;
}

bool under_body(MInstruction* body, const MRecord* record, bool expression) {
  static body_members known;
  auto allInstruction = [] { return norms_meta_role(NC_InstructionBlock, "allInstruction"); };
  if (known.body != body || known.application != norms_application ||
      known.scopes != norms_scope_generation() || known.records != norms_record_generation()) {
    const meta_role* allInstr = allInstruction();
    if (!allInstr) return false;
    known.statements.clear();
    known.expressions.clear();
    known.expressionsMade = false;
    known.allExpression = norms_meta_role(NC_ExpressionComplex, "allExpression");
    allInstr->walk(body, add_statement, &known);
    std::sort(known.statements.begin(), known.statements.end(), std::less<>());
    known.body = body;
    known.application = norms_application;
    known.scopes = norms_scope_generation();
    known.records = norms_record_generation();
  }
  if (expression && !known.expressionsMade) {
    allInstruction()->walk(body, add_expressions_of, &known);
    std::sort(known.expressions.begin(), known.expressions.end(), std::less<>());
    known.expressionsMade = true;
  }
  const std::vector<const MRecord*>& members = expression ? known.expressions : known.statements;
  return std::binary_search(members.begin(), members.end(), record, std::less<>());
}

// The function scopes of the model by file, each file's in the order of the scope walk, stably
// sorted by starting line. Made on first use and again once the scope trees have changed, so that
// placing many violations does not walk every scope for each.
struct function_scope_index {
  const MApplication* application = nullptr;
  uint64_t generation = 0;
  std::unordered_map<int, std::vector<MScope*>> byFile;
};

MScope* function_scope_at(int fileNumber, int line) {
  static function_scope_index index;
  const meta_role* all = scope_entry() ? scope_entry()->role[NC_Application] : nullptr;
  if (!norms_application || !all) return nullptr;
  if (index.application != norms_application || index.generation != norms_scope_generation()) {
    index.byFile.clear();
    all->walk(
        norms_application,
        [](MRecord* r, void* d) {
          auto* s = static_cast<MScope*>(r);
          if (s->kind == K_ScopeFunction)
            (*static_cast<decltype(index.byFile)*>(d))[s->fileNumber].push_back(s);
          return 0;
        },
        &index.byFile);
    for (auto& [_, scopes] : index.byFile)
      std::stable_sort(scopes.begin(), scopes.end(),
                       [](const MScope* a, const MScope* b) { return a->line < b->line; });
    index.application = norms_application;
    index.generation = norms_scope_generation();
  }
  auto it = index.byFile.find(fileNumber);
  if (it == index.byFile.end()) return nullptr;
  const std::vector<MScope*>& scopes = it->second;
  auto after = std::upper_bound(scopes.begin(), scopes.end(), line,
                                [](int l, const MScope* s) { return l < s->line; });
  if (after == scopes.begin()) return nullptr;
  const int startLine = (*std::prev(after))->line;
  return *std::lower_bound(scopes.begin(), after, startLine,
                           [](const MScope* s, int l) { return s->line < l; });
}

MFunction* function_holding(const norms_object& o, int line, int fileNumber) {
  const norms_family f = norms_class_family(o.cls);
  if (o.cls == NC_FunctionBuiltout) return static_cast<MFunction*>(o.record);
  if (o.cls == NC_InstructionDeclaration || o.cls == NC_InstructionDefinition ||
      o.cls == NC_InstructionTentativeDefinition) {
    MScope* s = function_scope_from(static_cast<MInstruction*>(o.record)->definedIn);
    return s ? s->function : nullptr;
  }
  if (o.cls == NC_ScopeBlock || o.cls == NC_ScopeFunction || o.cls == NC_ScopeStructure) {
    MScope* s = function_scope_from(static_cast<MScope*>(o.record));
    return s ? s->function : nullptr;
  }
  if (f == norms_family::Symbol) {
    MScope* s = function_scope_from(static_cast<MSymbol*>(o.record)->definedIn);
    return s ? s->function : nullptr;
  }
  if (f != norms_family::Expression && f != norms_family::Instruction && f != norms_family::Label)
    return nullptr;
  // The function of the same file that starts last at or before the line, when the object
  // lies under its body; among functions starting on that line, the first in the scope walk.
  MScope* best = function_scope_at(fileNumber, line);
  if (!best || !best->body) return nullptr;
  return under_body(best->body, o.record, f == norms_family::Expression) ? best->function : nullptr;
}

// ---------------------------------------------------------------- the commands

using handler_fn = norms_command_fn;

struct command {
  std::vector<const char*> names;
  handler_fn handler;
};

bool parse_obj(Tcl_Interp* interp, Tcl_Obj* o, norms_object* out) {
  return norms_parse_handle(interp, o, out);
}

int cmd_internal_error(Tcl_Interp* interp, int objc, Tcl_Obj* const* objv) {
  if (objc != 2) return usage(interp, objv[0], " errorMessage");
  std::fprintf(stderr, "InternalError: %s\n", Tcl_GetString(objv[1]));
  std::fflush(stderr);
  return TCL_ERROR;
}

bool check_newlines(Tcl_Interp* interp, Tcl_Obj* name, const char* rule, const char* message) {
  if (std::strchr(rule, '\n')) {
    error(interp, std::string(Tcl_GetString(name)) + ": ruleName may not contain '\\n'");
    return false;
  }
  if (std::strchr(message, '\n')) {
    error(interp, std::string(Tcl_GetString(name)) + ": message may not contain '\\n'");
    return false;
  }
  return true;
}

int cmd_violation(Tcl_Interp* interp, int objc, Tcl_Obj* const* objv) {
  if (objc != 3 && objc != 4) return usage(interp, objv[0], " object ruleName ?message?");
  const char* rule = Tcl_GetString(objv[2]);
  const char* message = objc == 4 ? Tcl_GetString(objv[3]) : "";
  if (!check_newlines(interp, objv[0], rule, message)) return TCL_ERROR;
  // A handle already read is none of the words below: its text, which is made on demand, is
  // not needed.
  norms_object o;
  if (!recall_handle(objv[1], &o)) {
    const std::string_view where = Tcl_GetString(objv[1]);
    if (where == "none" || where == "error") {
      norms_report_violation("", "", where == "none" ? -1 : -2, rule, message);
      return result(interp, null_obj());
    }
    if (where == "application") {
      norms_report_violation(nullptr, nullptr, 0, rule, message);
      return result(interp, null_obj());
    }
    if (!parse_obj(interp, objv[1], &o)) return TCL_ERROR;
  }
  auto no_localization = [&] {
    return error(interp, std::string(Tcl_GetString(objv[0])) + ": " + Tcl_GetString(objv[1]) +
                             ": no localization");
  };
  if (o.null()) return no_localization();
  std::string module;
  int line = 0;
  int fileNumber = 0;
  if (o.cls == NC_File) {
    module = norms_text(static_cast<MFile*>(o.record)->pathname);
    line = 1;
  } else {
    // The line attribute, where a class has one, is its records' header line: read as it is
    // rather than through the integer value the attribute would make.
    const name_entry* lines = line_entry();
    const bool hasLine = lines && valid_class(o.cls) && lines->attr[o.cls];
    bool hasFile = false;
    MRecord* file = role_of(o, file_entry(), &hasFile);
    if (!hasLine || !hasFile || !file) return no_localization();
    line = static_cast<MHeader*>(o.record)->line;
    module = norms_text(static_cast<MFile*>(file)->pathname);
    fileNumber = static_cast<MFile*>(file)->fileNumber;
  }
  MFunction* fn = o.cls == NC_File ? nullptr : function_holding(o, line, fileNumber);
  const std::string component = fn ? norms_component_name(fn) : std::string();
  norms_report_violation(module.c_str(), component.c_str(), line, rule, message);
  return result(interp, null_obj());
}

int cmd_violation_raw(Tcl_Interp* interp, int objc, Tcl_Obj* const* objv) {
  static const char* kUsage = " pathName line ruleName ?message?";
  if (objc != 4 && objc != 5) return usage(interp, objv[0], kUsage);
  int line = 0;
  if (Tcl_GetIntFromObj(nullptr, objv[2], &line) != TCL_OK) return usage(interp, objv[0], kUsage);
  const char* rule = Tcl_GetString(objv[3]);
  const char* message = objc == 5 ? Tcl_GetString(objv[4]) : "";
  if (!check_newlines(interp, objv[0], rule, message)) return TCL_ERROR;
  norms_report_violation(Tcl_GetString(objv[1]), nullptr, line, rule, message);
  return result(interp, null_obj());
}

// ---- identifier paths

std::string first_symbol_name(MFunction* fn) {
  return fn && fn->symbol ? norms_text(fn->symbol->name) : std::string();
}

int position_among(MScope* sub) {
  if (!sub->superScope) return 0;
  int n = 1;
  for (MScope* s = sub->superScope->subScope; s; s = s->nextSibling, ++n)
    if (s == sub) return n;
  return 0;
}

int cmd_name(Tcl_Interp* interp, int objc, Tcl_Obj* const* objv) {
  if (objc != 2) return usage(interp, objv[0], " namableObject");
  norms_object o;
  if (!parse_obj(interp, objv[1], &o)) return TCL_ERROR;
  if (o.null()) return result(interp, null_obj());
  MSymbol* sym = nullptr;
  switch (norms_class_family(o.cls)) {
    case norms_family::Function:
      if (o.cls == NC_FunctionBuiltout) sym = static_cast<MFunction*>(o.record)->symbol;
      break;
    case norms_family::Label:
      if (o.cls == NC_LabelIdent) sym = static_cast<MLabel*>(o.record)->symbol;
      break;
    case norms_family::TypeField: sym = static_cast<MTypeField*>(o.record)->symbol; break;
    case norms_family::Type:
      if (o.cls == NC_TypeSymbol) sym = static_cast<MType*>(o.record)->symbol;
      break;
    case norms_family::Variable: sym = static_cast<MVariable*>(o.record)->symbol; break;
    case norms_family::Symbol: sym = static_cast<MSymbol*>(o.record); break;
    default: break;
  }
  if (!sym) return result(interp, null_obj());
  auto internal = [&] {
    return error(interp, std::string(Tcl_GetString(objv[1])) + ": internal error");
  };
  Tcl_Obj* path = Tcl_NewListObj(0, nullptr);
  Tcl_IncrRefCount(path);
  auto append = [&](Tcl_Obj* e) { Tcl_ListObjAppendElement(nullptr, path, e); };
  auto pair = [&](const char* keyword, Tcl_Obj* second) {
    Tcl_Obj* p = Tcl_NewListObj(0, nullptr);
    Tcl_ListObjAppendElement(nullptr, p, Tcl_NewStringObj(keyword, -1));
    Tcl_ListObjAppendElement(nullptr, p, second);
    append(p);
  };
  bool failed = false;
  for (MScope* s = sym->definedIn; s && !failed; s = s->superScope) {
    if (s->kind == K_ScopeGlobal) break;
    if (s->kind == K_ScopeTranslationUnit) {
      MFile* f = norms_file_by_number(s->fileNumber);
      if (!f)
        failed = true;
      else
        append(Tcl_NewStringObj(norms_text(f->pathname).c_str(), -1));
      break;
    }
    if (s->kind == K_ScopeFunction) {
      std::string n = first_symbol_name(s->function);
      if (n.empty())
        failed = true;
      else
        append(Tcl_NewStringObj(n.c_str(), -1));
    } else if (s->kind == K_ScopeBlock) {
      if (s->superScope && s->superScope->kind == K_ScopeFunction) continue;
      int n = position_among(s);
      if (!n)
        failed = true;
      else
        pair("block", Tcl_NewIntObj(n));
    } else if (s->kind == K_ScopeStructure) {
      MType* t = s->typeStructured;
      if (!t) {
        failed = true;
        continue;
      }
      const char* keyword = t->kind == K_TypeUnion ? "union" : "struct";
      if (t->tag && !norms_text(t->tag->name).empty()) {
        pair(keyword, Tcl_NewStringObj(norms_text(t->tag->name).c_str(), -1));
      } else {
        int n = position_among(s);
        if (!n)
          failed = true;
        else
          pair(keyword, Tcl_NewIntObj(n));
      }
    }
  }
  if (failed) {
    Tcl_DecrRefCount(path);
    return internal();
  }
  append(Tcl_NewStringObj(norms_text(sym->name).c_str(), -1));
  Tcl_SetObjResult(interp, path);
  Tcl_DecrRefCount(path);
  return TCL_OK;
}

MSymbol* symbol_in(MScope* scope, std::string_view name) {
  for (MSymbol* s = scope ? scope->symbolDef : nullptr; s; s = s->next)
    if (norms_text(s->name) == name) return s;
  return nullptr;
}

MScope* nth_subscope(MScope* scope, int n) {
  for (MScope* s = scope ? scope->subScope : nullptr; s; s = s->nextSibling)
    if (--n == 0) return s;
  return nullptr;
}

bool read_keyword_number(const std::string& text, const char* keyword, int* n) {
  const size_t k = std::strlen(keyword);
  if (text.compare(0, k, keyword) != 0 || text.size() <= k + 1 || text[k] != ' ') return false;
  int value = 0;
  size_t i = k + 1;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9' || value > 100000000) return false;
    value = value * 10 + (text[i] - '0');
  }
  *n = value;
  return true;
}

int cmd_object(Tcl_Interp* interp, int objc, Tcl_Obj* const* objv) {
  if (objc != 2) return usage(interp, objv[0], " name");
  int n = 0;
  Tcl_Obj** elems = nullptr;
  if (Tcl_ListObjGetElements(interp, objv[1], &n, &elems) != TCL_OK) return TCL_ERROR;
  MScope* current = norms_global_scope;
  auto found = [&](MRecord* r, int cls) { return result(interp, norms_handle_obj(r, cls)); };
  for (int i = 0; i < n && current; ++i) {
    const std::string text = Tcl_GetString(elems[i]);
    const bool last = i == n - 1;
    if (MSymbol* sym = symbol_in(current, text)) {
      if (last) {
        switch (sym->kind) {
          case K_SymbolTag:
            if (sym->typeTagged) return found(sym->typeTagged, NC_Type);
            break;
          case K_SymbolEnum:
            if (sym->enumValue) return found(sym->enumValue, NC_EnumValue);
            break;
          case K_SymbolFunction:
            if (sym->function) return found(sym->function, NC_Function);
            break;
          case K_SymbolVariable:
            if (sym->variable) return found(sym->variable, NC_Variable);
            break;
          case K_SymbolLabel:
            if (sym->labelIdent) return found(sym->labelIdent, NC_LabelIdent);
            break;
          case K_SymbolField:
            if (sym->typeField) return found(sym->typeField, NC_TypeField);
            break;
          default: break;
        }
        return found(sym, NC_Symbol);
      }
      if (sym->kind != K_SymbolFunction || !sym->function || !sym->function->scopeFunction) break;
      current = sym->function->scopeFunction;
      continue;
    }
    int k = 0;
    if (read_keyword_number(text, "block", &k)) {
      MScope* s = nth_subscope(current, k);
      if (!s || s->kind != K_ScopeBlock || last) break;
      current = s;
      continue;
    }
    if (read_keyword_number(text, "union", &k) || read_keyword_number(text, "struct", &k)) {
      MScope* s = nth_subscope(current, k);
      if (!s || s->kind != K_ScopeStructure) break;
      if (last) return s->typeStructured ? found(s->typeStructured, NC_Type) : TCL_OK;
      current = s;
      continue;
    }
    if (text.compare(0, 6, "union ") == 0 || text.compare(0, 7, "struct ") == 0) {
      const bool isUnion = text[0] == 'u';
      MSymbol* tag = symbol_in(current, std::string_view(text).substr(isUnion ? 6 : 7));
      if (!tag || tag->kind != K_SymbolTag || !tag->typeTagged) break;
      MType* t = tag->typeTagged;
      if (t->kind != (isUnion ? K_TypeUnion : K_TypeStruct)) break;
      if (last) return found(t, NC_Type);
      current = t->scopeStructure;
      continue;
    }
    if (i == 0 && norms_application) {
      MFile* file = nullptr;
      for (MFile* f = norms_application->file; f && !file; f = f->next)
        if (norms_text(f->pathname) == text) file = f;
      if (!file) break;
      if (last) return found(file, NC_File);
      MScope* unit = nullptr;
      for (MScope* s = norms_global_scope ? norms_global_scope->subScope : nullptr; s;
           s = s->nextSibling)
        if (s->kind == K_ScopeTranslationUnit && s->fileNumber == file->fileNumber) unit = s;
      current = unit;
      continue;
    }
    break;
  }
  return result(interp, null_obj());
}

// ---- MapRole

// What the commands keep per interpreter: the element variable's name (Tcl caches its look-up
// on the object) and the callback scripts made so far. A callback kept keeps the byte code Tcl
// compiled for it: a rule that calls MapRole with the same script for every function would
// otherwise have it compiled anew at each call.
struct engine_state {
  Tcl_Obj* varName = nullptr;
  std::unordered_map<std::string, Tcl_Obj*> callbacks;

  engine_state() : varName(Tcl_NewStringObj(kVarName, -1)) { Tcl_IncrRefCount(varName); }
  engine_state(const engine_state&) = delete;
  engine_state& operator=(const engine_state&) = delete;
  ~engine_state() {
    forget_callbacks();
    Tcl_DecrRefCount(varName);
  }
  void forget_callbacks() {
    for (auto& [_, c] : callbacks) Tcl_DecrRefCount(c);
    callbacks.clear();
  }
};

// Scripts built from data (a prefix per object, say) would make the cache grow without end:
// past this many it starts again.
constexpr size_t kMaxCallbacks = 64;
constexpr const char* kStateKey = "norms_engine";

void delete_state(ClientData data, Tcl_Interp*) { delete static_cast<engine_state*>(data); }

engine_state& state_of(Tcl_Interp* interp) {
  if (auto* s = static_cast<engine_state*>(Tcl_GetAssocData(interp, kStateKey, nullptr))) return *s;
  auto owned = std::make_unique<engine_state>();
  Tcl_SetAssocData(interp, kStateKey, delete_state, owned.get());
  return *owned.release();
}

// The script "prefix $__n_r_m_w__", with a reference for the caller.
Tcl_Obj* callback(engine_state& state, Tcl_Obj* prefix) {
  int length = 0;
  const char* text = Tcl_GetStringFromObj(prefix, &length);
  std::string key(text, static_cast<size_t>(length));
  auto it = state.callbacks.find(key);
  if (it == state.callbacks.end()) {
    if (state.callbacks.size() >= kMaxCallbacks) state.forget_callbacks();
    Tcl_Obj* c = Tcl_DuplicateObj(prefix);
    Tcl_AppendToObj(c, " $", -1);
    Tcl_AppendToObj(c, kVarName, -1);
    Tcl_IncrRefCount(c);
    it = state.callbacks.emplace(std::move(key), c).first;
  }
  Tcl_IncrRefCount(it->second);
  return it->second;
}

// The class under which a walk shows the records it reaches under a declared class, as
// norms_refine_class and then the declared class when that gives none: the family's class of
// each kind is asked once per walk rather than at every record.
class class_refiner {
 public:
  explicit class_refiner(int declared)
      : declared_(declared),
        refined_(norms_class_refined(declared)),
        family_(norms_class_family(declared)) {
    // A class that is not refined shows every record as itself: no table to fill.
    if (refined_) byKind_.fill(-1);
  }
  bool refined() const { return refined_; }
  norms_family family() const { return family_; }
  int declared() const { return declared_; }
  int of(const MRecord* r) { return refined_ ? of_kind(norms_record_kind(family_, r)) : declared_; }
  // The class of a record of the family with that kind.
  int of_kind(int kind) {
    if (kind < 0 || kind >= static_cast<int>(byKind_.size())) {
      const int cls = norms_class_of_kind(family_, kind);
      return cls ? cls : declared_;
    }
    int& known = byKind_[static_cast<size_t>(kind)];
    if (known < 0) {
      known = norms_class_of_kind(family_, kind);
      if (!known) known = declared_;
    }
    return known;
  }

 private:
  int declared_;
  bool refined_;
  norms_family family_;
  std::array<int, 64> byKind_;
};

struct stage_filter {
  bool script = false;
  Tcl_Obj* command = nullptr;  // the prefix with " $__n_r_m_w__"
  std::vector<bool> classes;
};

struct stage {
  const name_entry* role = nullptr;
  Tcl_Obj* roleName = nullptr;
  std::vector<stage_filter> filters;
  // The class filters before the first filter script, as one: what they refuse is refused
  // before anything else is looked at (most records of a walk by class are). Then the filters
  // from firstScript on.
  std::vector<char> leading;
  size_t firstScript = 0;
};

// Joins the class filters that come before any filter script.
void join_leading_filters(stage* st) {
  st->leading.assign(NC_Count, true);
  st->firstScript = 0;
  for (; st->firstScript < st->filters.size(); ++st->firstScript) {
    const stage_filter& f = st->filters[st->firstScript];
    if (f.script) break;
    for (int c = 0; c < NC_Count; ++c) st->leading[c] = st->leading[c] && f.classes[c];
  }
}

struct map_run {
  Tcl_Interp* interp;
  engine_state* state;
  std::vector<stage> stages;
  Tcl_Obj* final = nullptr;
  long count = 0;
  int code = TCL_OK;     // stops the walk when not ok
  bool stopped = false;  // the final script answered false
  // The record the element variable is to hold (with its class). The variable is written only
  // before a script reads it and at the end: the records visited in between, most of them,
  // cost no handle.
  MRecord* pending = nullptr;
  int pendingClass = 0;
};

void set_pending(map_run* run, MRecord* record, int cls) {
  run->pending = record;
  run->pendingClass = cls;
}

bool flush_pending(map_run* run) {
  if (!run->pending) return true;
  Tcl_Obj* h = norms_handle_obj(run->pending, run->pendingClass);
  run->pending = nullptr;
  Tcl_IncrRefCount(h);
  const bool ok =
      Tcl_ObjSetVar2(run->interp, run->state->varName, nullptr, h, TCL_LEAVE_ERR_MSG) != nullptr;
  Tcl_DecrRefCount(h);
  if (!ok) run->code = TCL_ERROR;
  return ok;
}

// Evaluates a callback; 1 pass, 0 drop, -1 stop (code set).
int eval_callback(map_run* run, Tcl_Obj* command, const char* what) {
  if (!flush_pending(run)) return -1;
  Tcl_Interp* interp = run->interp;
  int code = Tcl_EvalObjEx(interp, command, 0);
  if (code == TCL_ERROR) {
    char info[128];
    std::snprintf(info, sizeof info, "\n    (in %s line %d)", what, Tcl_GetErrorLine(interp));
    Tcl_AddErrorInfo(interp, info);
    run->code = code;
    return -1;
  }
  if (code != TCL_OK) {
    run->code = code;
    return -1;
  }
  int b = 0;
  if (Tcl_GetBooleanFromObj(interp, Tcl_GetObjResult(interp), &b) != TCL_OK) {
    char info[128];
    std::snprintf(info, sizeof info, "\n    (returned by %s line %d)", what,
                  Tcl_GetErrorLine(interp));
    Tcl_AddErrorInfo(interp, info);
    run->code = TCL_ERROR;
    return -1;
  }
  return b ? 1 : 0;
}

// The object a record's handle reads back as (see norms_parse_handle); false, with the error in
// the interpreter when one is given, when the handle would be refused.
bool read_back(Tcl_Interp* interp, MRecord* record, int cls, norms_object* out) {
  if (cls == NC_Application) {  // its handle is the word "application"
    out->record = norms_application;
    out->cls = norms_application ? NC_Application : 0;
    return true;
  }
  if (resolve_handle(cls, reinterpret_cast<uintptr_t>(record), out)) return true;
  if (interp)
    error(interp, norms_handle_text(norms_object{record, cls}) + ": ill formed object id");
  return false;
}

int run_stage(map_run* run, size_t index, const norms_object& o);

// A stage's walk: the run, the stage and the class its records are shown under.
struct each {
  map_run* run;
  size_t index;
  const char* leading;  // the stage's joined leading class filters, by class
  class_refiner refine;
};

// A record the leading class filters let through: the other filters, then the next stage. Kept
// out of line so that refusing a record stays a few instructions.
[[gnu::noinline]] int visit_past_leading(each* c, MRecord* r, int cls) {
  map_run* run = c->run;
  const stage& st = run->stages[c->index];
  bool pass = true;
  for (size_t f = st.firstScript; pass && f < st.filters.size(); ++f) {
    const stage_filter& filter = st.filters[f];
    if (filter.script) {
      int p = eval_callback(run, filter.command, "-filter script");
      if (p < 0) return 1;
      pass = p == 1;
    } else {
      // After a filter script, decided on what the handle reads back as.
      norms_object back;
      pass = read_back(nullptr, r, cls, &back) && !back.null() && filter.classes[back.cls];
    }
  }
  if (!pass) return 0;
  if (c->index + 1 == run->stages.size()) return run_stage(run, c->index + 1, {r, cls});
  norms_object next;
  if (!read_back(run->interp, r, cls, &next)) {
    run->code = TCL_ERROR;
    return 1;
  }
  return run_stage(run, c->index + 1, next);
}

// A record of a stage's walk under its class: every record visited becomes the element, the ones
// the filters refuse too.
int visit_as(each* c, MRecord* r, int cls) {
  set_pending(c->run, r, cls);
  if (!c->leading[cls]) return 0;
  return visit_past_leading(c, r, cls);
}

int visit_declared(MRecord* r, void* d) {
  auto* c = static_cast<each*>(d);
  return visit_as(c, r, c->refine.declared());
}

int visit_refined(MRecord* r, void* d) {
  auto* c = static_cast<each*>(d);
  return visit_as(c, r, c->refine.of(r));
}

// The same for a family known when compiled: its records' kind is read without asking which
// family they are of, at each of the many records of a walk.
template <norms_family F>
int visit_refined_in(MRecord* r, void* d) {
  auto* c = static_cast<each*>(d);
  return visit_as(c, r, c->refine.of_kind(norms_record_kind(F, r)));
}

norms_visitor visitor_for(const class_refiner& refine) {
  if (!refine.refined()) return visit_declared;
  switch (refine.family()) {
    case norms_family::Expression: return visit_refined_in<norms_family::Expression>;
    case norms_family::Function: return visit_refined_in<norms_family::Function>;
    case norms_family::Instruction: return visit_refined_in<norms_family::Instruction>;
    case norms_family::Label: return visit_refined_in<norms_family::Label>;
    case norms_family::Scope: return visit_refined_in<norms_family::Scope>;
    case norms_family::Symbol: return visit_refined_in<norms_family::Symbol>;
    case norms_family::Type: return visit_refined_in<norms_family::Type>;
    default: return visit_refined;
  }
}

// A stage's walk of a list role straight through its links, each record shown under the class
// class_of gives it: as the walk with the visitors above, without a call per record.
template <typename ClassOf>
int list_stage(const meta_role* row, MRecord* source, each* c, ClassOf class_of) {
  for (MRecord* e = row->first(source); e;) {
    MRecord* n = row->next(e);
    const int cls = class_of(e);
    set_pending(c->run, e, cls);
    if (c->leading[cls])
      if (int x = visit_past_leading(c, e, cls)) return x;
    e = n;
  }
  return 0;
}

int run_list_stage(const meta_role* row, MRecord* source, each* c) {
  class_refiner& refine = c->refine;
  if (!refine.refined())
    return list_stage(row, source, c, [&](MRecord*) { return refine.declared(); });
  switch (refine.family()) {
    case norms_family::Expression:
      return list_stage(row, source, c, [&](MRecord* e) {
        return refine.of_kind(norms_record_kind(norms_family::Expression, e));
      });
    case norms_family::Instruction:
      return list_stage(row, source, c, [&](MRecord* e) {
        return refine.of_kind(norms_record_kind(norms_family::Instruction, e));
      });
    case norms_family::Label:
      return list_stage(row, source, c, [&](MRecord* e) {
        return refine.of_kind(norms_record_kind(norms_family::Label, e));
      });
    default: return list_stage(row, source, c, [&](MRecord* e) { return refine.of(e); });
  }
}

int run_stage(map_run* run, size_t index, const norms_object& o) {
  if (index == run->stages.size()) {
    ++run->count;
    if (!run->final) return 0;
    set_pending(run, o.record, o.cls);
    int pass = eval_callback(run, run->final, "script");
    if (pass < 0) return 1;
    if (pass == 0) {
      run->stopped = true;
      return 1;
    }
    return 0;
  }
  if (o.null()) return 0;
  const stage& st = run->stages[index];
  const meta_role* row = st.role->role[o.cls];
  if (!row) {
    error(run->interp, std::string(Tcl_GetString(st.roleName)) + ": no such role for class " +
                           class_name(o.cls));
    run->code = TCL_ERROR;
    return 1;
  }
  each ctx{run, index, st.leading.data(), class_refiner(row->target)};
  if (row->first && row->next) return run_list_stage(row, o.record, &ctx);
  return norms_role_visit(row, o.record, visitor_for(ctx.refine), &ctx);
}

int cmd_map_role(Tcl_Interp* interp, int objc, Tcl_Obj* const* objv) {
  static const char* kUsage = " sourceObject roleName ?-filter filterScript? ?script?";
  if (objc < 3) return usage(interp, objv[0], kUsage);
  int last = objc;  // one past the chain
  Tcl_Obj* finalScript = nullptr;
  // A last argument is the per-element script unless it or the one before it is a filter
  // keyword (a keyword without its value is a usage error below).
  if (objc - 2 >= 2 && std::strncmp(Tcl_GetString(objv[objc - 2]), "-filter", 7) != 0 &&
      std::strncmp(Tcl_GetString(objv[objc - 1]), "-filter", 7) != 0) {
    finalScript = objv[objc - 1];
    last = objc - 1;
  }
  engine_state& state = state_of(interp);
  map_run run{interp, &state, {}, nullptr};
  auto release = [&] {
    for (auto& st : run.stages)
      for (auto& f : st.filters)
        if (f.command) Tcl_DecrRefCount(f.command);
    if (run.final) Tcl_DecrRefCount(run.final);
  };
  for (int i = 2; i < last; ++i) {
    const char* word = Tcl_GetString(objv[i]);
    if (std::strcmp(word, "-filter") == 0 || std::strcmp(word, "-filterclass") == 0) {
      if (run.stages.empty() || i + 1 >= last) {
        release();
        return usage(interp, objv[0], kUsage);
      }
      stage_filter f;
      if (word[7] == '\0') {
        f.script = true;
        f.command = callback(state, objv[++i]);
      } else if (!parse_class_filter(interp, objv[++i], &f.classes)) {
        release();
        return usage(interp, objv[0], kUsage);
      }
      run.stages.back().filters.push_back(std::move(f));
      continue;
    }
    const name_entry* entry = role_entry_of(objv[i]);
    if (!entry) {
      release();
      return error(interp, std::string(word) + ": no such role");
    }
    run.stages.push_back(stage{entry, objv[i], {}, {}, 0});
  }
  for (stage& st : run.stages) join_leading_filters(&st);
  if (finalScript) run.final = callback(state, finalScript);
  norms_object source;
  if (!norms_parse_handle(interp, objv[1], &source))
    run.code = TCL_ERROR;
  else
    run_stage(&run, 0, source);
  // The variable ends as the last record visited, also when the walk stopped on an error (whose
  // message stays the result).
  if (run.code == TCL_OK)
    flush_pending(&run);
  else if (run.pending)
    if (Tcl_Obj* h = norms_handle_obj(run.pending, run.pendingClass)) {
      Tcl_IncrRefCount(h);
      Tcl_ObjSetVar2(interp, state.varName, nullptr, h, 0);
      Tcl_DecrRefCount(h);
    }
  release();
  if (run.code != TCL_OK) return run.code;
  return result(interp, Tcl_NewLongObj(run.count));
}

int cmd_get_role(Tcl_Interp* interp, int objc, Tcl_Obj* const* objv) {
  if (objc != 3) return usage(interp, objv[0], " sourceObject roleName");
  norms_object o;
  if (!parse_obj(interp, objv[1], &o)) return TCL_ERROR;
  const name_entry* entry = role_entry_of(objv[2]);
  const char* name = Tcl_GetString(objv[2]);
  if (!entry) return error(interp, std::string(name) + ": no such role");
  if (o.null()) return result(interp, null_obj());
  const meta_role* row = entry->role[o.cls];
  if (!row)
    return error(interp, std::string(name) + ": no such role for class " + class_name(o.cls));
  if (!row->get) return error(interp, std::string(name) + ": multiplicity > 1");
  MRecord* r = row->get(o.record);
  return result(interp, r ? norms_handle_obj(r, row->target) : null_obj());
}

int cmd_class(Tcl_Interp* interp, int objc, Tcl_Obj* const* objv) {
  if (objc != 2) return usage(interp, objv[0], " object");
  norms_object o;
  if (!parse_obj(interp, objv[1], &o)) return TCL_ERROR;
  if (o.null()) return result(interp, null_obj());
  return result(interp, class_name_obj(o.cls));
}

int cmd_get(Tcl_Interp* interp, int objc, Tcl_Obj* const* objv) {
  if (objc != 3) return usage(interp, objv[0], " sourceObject attributeName");
  norms_object o;
  if (!parse_obj(interp, objv[1], &o)) return TCL_ERROR;
  const name_entry* entry = attr_entry_of(objv[2]);
  const char* name = Tcl_GetString(objv[2]);
  if (!entry) return error(interp, std::string(name) + ": no such attribute");
  if (o.null()) return result(interp, null_obj());
  const meta_attr* row = entry->attr[o.cls];
  if (!row)
    return error(interp, std::string(name) + ": no such attribute for class " + class_name(o.cls));
  Tcl_Obj* v = norms_attr_get(o.record, row);
  return result(interp, v ? v : null_obj());
}

int names_of(Tcl_Interp* interp, int objc, Tcl_Obj* const* objv, bool roles) {
  if (objc != 2) return usage(interp, objv[0], " sourceObject or className");
  int cls = 0;
  norms_object o;
  if (norms_parse_handle(nullptr, objv[1], &o)) {
    if (o.null()) return result(interp, null_obj());
    cls = o.cls;
  } else {
    cls = norms_meta_find_class(Tcl_GetString(objv[1]));
    if (!cls) return error(interp, std::string(Tcl_GetString(objv[1])) + ": no such class");
  }
  Tcl_Obj* list = Tcl_NewListObj(0, nullptr);
  const meta_class& mc = norms_meta_class(cls);
  if (roles) {
    for (const meta_role& r : mc.roles)
      Tcl_ListObjAppendElement(nullptr, list, Tcl_NewStringObj(r.name, -1));
  } else {
    for (const meta_attr& a : mc.attrs)
      Tcl_ListObjAppendElement(nullptr, list, Tcl_NewStringObj(a.name, -1));
  }
  return result(interp, list);
}

int cmd_roles_of(Tcl_Interp* i, int c, Tcl_Obj* const* v) { return names_of(i, c, v, true); }
int cmd_attributes_of(Tcl_Interp* i, int c, Tcl_Obj* const* v) { return names_of(i, c, v, false); }

int cmd_classes(Tcl_Interp* interp, int objc, Tcl_Obj* const* objv) {
  if (objc != 1) return usage(interp, objv[0], "");
  return result(interp, norms_meta_class_names());
}

int cmd_is_class_object(Tcl_Interp* interp, int objc, Tcl_Obj* const* objv) {
  if (objc < 3) return usage(interp, objv[0], " class ?class ..? object");
  std::vector<bool> any(NC_Count, false);
  for (int i = 1; i < objc - 1; ++i) {
    std::vector<bool> f;
    if (!parse_class_filter(interp, objv[i], &f)) return TCL_ERROR;
    for (int c = 1; c < NC_Count; ++c) any[c] = any[c] || f[c];
  }
  norms_object o;
  if (!parse_obj(interp, objv[objc - 1], &o)) return TCL_ERROR;
  return result(interp, bool_obj(!o.null() && any[o.cls]));
}

int cmd_switch_class(Tcl_Interp* interp, int objc, Tcl_Obj* const* objv) {
  if (objc != 3) return usage(interp, objv[0], " object body");
  norms_object o;
  if (!parse_obj(interp, objv[1], &o)) return TCL_ERROR;
  int n = 0;
  Tcl_Obj** elems = nullptr;
  if (Tcl_ListObjGetElements(interp, objv[2], &n, &elems) != TCL_OK) return TCL_ERROR;
  if (n % 2 != 0) return error(interp, "not an even number of element");
  if (n > 0 && std::strcmp(Tcl_GetString(elems[n - 1]), "-") == 0)
    return error(interp, "missing last action");
  std::vector<Tcl_Obj*> scripts(NC_Count, nullptr);
  Tcl_Obj* fallback = nullptr;
  bool haveDefault = false;
  for (int i = 0; i < n; i += 2) {
    int s = i + 1;
    while (std::strcmp(Tcl_GetString(elems[s]), "-") == 0) s += 2;
    Tcl_Obj* script = elems[s];
    const char* classes = Tcl_GetString(elems[i]);
    if (std::strcmp(classes, "default") == 0) {
      if (haveDefault) return error(interp, "too many defaults");
      haveDefault = true;
      fallback = script;
      continue;
    }
    if (int c = norms_meta_find_class(classes)) {
      if (!scripts[c]) scripts[c] = script;
      continue;
    }
    bool matched = false;
    if (has_glob(classes))
      for (int c = 1; c < NC_Count; ++c)
        if (Tcl_StringMatch(class_name(c), classes)) {
          matched = true;
          if (!scripts[c]) scripts[c] = script;
        }
    if (!matched) return error(interp, std::string(classes) + ": no such class");
  }
  if (o.null()) return result(interp, null_obj());
  Tcl_Obj* chosen = scripts[o.cls] ? scripts[o.cls] : fallback;
  if (!chosen) return result(interp, null_obj());
  Tcl_IncrRefCount(chosen);
  int code = Tcl_EvalObjEx(interp, chosen, 0);
  Tcl_DecrRefCount(chosen);
  return code;
}

bool same_record(const norms_object& a, const norms_object& b) { return a.record == b.record; }

bool same_class(const norms_object& a, const norms_object& b) {
  if (!a.null()) return !b.null() && a.cls == b.cls;
  return b.null();
}

int two_objects(Tcl_Interp* interp, Tcl_Obj* const* objv, norms_object* a, norms_object* b) {
  if (!parse_obj(interp, objv[0], a) || !parse_obj(interp, objv[1], b)) return TCL_ERROR;
  return TCL_OK;
}

int cmd_nrmw_obj(Tcl_Interp* interp, int objc, Tcl_Obj* const* objv) {
  if (objc < 3) {
    Tcl_WrongNumArgs(interp, 1, objv, "option arg ?arg ...?");
    return TCL_ERROR;
  }
  static const char* kOptions[] = {"equal", "sameclass", "null", nullptr};
  int option = 0;
  if (Tcl_GetIndexFromObj(interp, objv[1], kOptions, "option", 0, &option) != TCL_OK)
    return TCL_ERROR;
  const int wanted = option == 2 ? 3 : 4;
  if (objc != wanted) return usage(interp, objv[0], " equal o1 o2 | sameclass o1 o2 | null o");
  norms_object a, b;
  if (option == 2) {
    if (!parse_obj(interp, objv[2], &a)) return TCL_ERROR;
    return result(interp, bool_obj(a.null()));
  }
  if (two_objects(interp, objv + 2, &a, &b) != TCL_OK) return TCL_ERROR;
  return result(interp, bool_obj(option == 0 ? same_record(a, b) : same_class(a, b)));
}

int cmd_breakpoint(Tcl_Interp* interp, int, Tcl_Obj* const*) { return result(interp, null_obj()); }

int cmd_is_same_class(Tcl_Interp* interp, int objc, Tcl_Obj* const* objv) {
  if (objc != 3) return usage(interp, objv[0], " object1 object2 ");
  norms_object a, b;
  if (two_objects(interp, objv + 1, &a, &b) != TCL_OK) return TCL_ERROR;
  return result(interp, bool_obj(same_class(a, b)));
}

int cmd_is_same_object(Tcl_Interp* interp, int objc, Tcl_Obj* const* objv) {
  if (objc != 3) return usage(interp, objv[0], " object1 object2 ");
  norms_object a, b;
  if (two_objects(interp, objv + 1, &a, &b) != TCL_OK) return TCL_ERROR;
  return result(interp, bool_obj(same_record(a, b)));
}

int cmd_is_null_object(Tcl_Interp* interp, int objc, Tcl_Obj* const* objv) {
  if (objc != 2) return usage(interp, objv[0], " object ");
  norms_object o;
  if (!parse_obj(interp, objv[1], &o)) return TCL_ERROR;
  return result(interp, bool_obj(o.null()));
}

const std::vector<command>& commands() {
  static const std::vector<command> table = {
      {{"InternalError", "internalerror"}, cmd_internal_error},
      {{"Violation", "violation"}, cmd_violation},
      {{"ViolationRaw", "violationraw"}, cmd_violation_raw},
      {{"Name", "name"}, cmd_name},
      {{"Object", "object"}, cmd_object},
      {{"MapRole", "maprole"}, cmd_map_role},
      {{"GetRole", "getrole"}, cmd_get_role},
      {{"Class", "class"}, cmd_class},
      {{"Get", "get"}, cmd_get},
      {{"RolesOf", "rolesof"}, cmd_roles_of},
      {{"AttributesOf", "attributesof"}, cmd_attributes_of},
      {{"Classes", "classes"}, cmd_classes},
      {{"isClassObject", "OrClassObject", "orClassObject"}, cmd_is_class_object},
      {{"switchClass"}, cmd_switch_class},
      {{"NrmwObj", "nrmwobj", "nrmwObj"}, cmd_nrmw_obj},
      {{"_breakpoint"}, cmd_breakpoint},
      {{"isSameClass"}, cmd_is_same_class},
      {{"isSameObject"}, cmd_is_same_object},
      {{"isNullObject"}, cmd_is_null_object},
  };
  return table;
}

}  // namespace

// The one entry routine of every command: the handler runs under a recovery point, so that a
// crash inside it becomes a Tcl error.
int norms_tcl_dispatch(ClientData data, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
  auto handler = reinterpret_cast<handler_fn>(data);
  int code = TCL_OK;
  const int sig = norms_guarded([&] { code = handler(interp, objc, objv); });
  if (sig == 0) return code;
  Tcl_SetErrorCode(interp, "SIGNAL", Tcl_SignalId(sig), Tcl_SignalMsg(sig),
                   static_cast<char*>(nullptr));
  std::string info =
      std::string("During command ") + Tcl_GetString(objv[0]) + ": " + Tcl_SignalMsg(sig);
  Tcl_SetObjResult(interp, Tcl_NewStringObj(info.c_str(), -1));
  Tcl_AddErrorInfo(interp, info.c_str());
  return TCL_ERROR;
}

namespace {

// "i." decimal class "." hexadecimal identity, and nothing else.
bool read_handle(const char* text, int* cls, uintptr_t* address) {
  if (text[0] != 'i' || text[1] != '.') return false;
  const char* p = text + 2;
  int c = 0;
  if (*p < '0' || *p > '9') return false;
  for (; *p >= '0' && *p <= '9'; ++p) {
    c = c * 10 + (*p - '0');
    if (c > NORMS_CLASS_COUNT) return false;
  }
  if (*p++ != '.' || !*p) return false;
  uintptr_t a = 0;
  for (int digits = 0; *p; ++p, ++digits) {
    int v;
    if (*p >= '0' && *p <= '9')
      v = *p - '0';
    else if (*p >= 'a' && *p <= 'f')
      v = *p - 'a' + 10;
    else if (*p >= 'A' && *p <= 'F')
      v = *p - 'A' + 10;
    else
      return false;
    if (digits >= static_cast<int>(2 * sizeof(uintptr_t))) return false;
    a = a * 16 + static_cast<uintptr_t>(v);
  }
  if (c < 1) return false;
  *cls = c;
  *address = a;
  return true;
}

}  // namespace

namespace {

// A handle's text ("i.", the class in decimal, ".", the address in lower-case hexadecimal)
// without the formatting of printf: the rules ask for one at every record they visit.
std::string_view handle_chars(const norms_object& o, std::array<char, 48>& buffer) {
  if (o.null()) return {};
  if (o.cls == NC_Application) return "application";
  char* p = buffer.data();
  char* const end = p + buffer.size();
  *p++ = 'i';
  *p++ = '.';
  // The class stops one short of the end, so that the dot after it always has its place (48
  // characters hold both numbers whole).
  p = std::to_chars(p, end - 1, o.cls).ptr;
  *p++ = '.';
  p = std::to_chars(p, end, reinterpret_cast<uintptr_t>(o.record), 16).ptr;
  return {buffer.data(), static_cast<size_t>(p - buffer.data())};
}

}  // namespace

std::string norms_handle_text(const norms_object& o) {
  std::array<char, 48> buffer;
  return std::string(handle_chars(o, buffer));
}

namespace {

// A handle read once keeps the object it stands for beside its text, with the record generation
// of the moment: while no record has been made or destroyed since, reading it again needs
// neither the text nor the look-up among the live records. Rules pass each handle to several
// commands.
constexpr int kClassBits = 16;
static_assert(NC_Count < (1 << kClassBits));

uintptr_t handle_stamp(int cls) {
  return static_cast<uintptr_t>(norms_record_generation() << kClassBits) |
         static_cast<uintptr_t>(cls);
}

void dup_handle_rep(Tcl_Obj* from, Tcl_Obj* to) {
  to->internalRep = from->internalRep;
  to->typePtr = from->typePtr;
}

void handle_string(Tcl_Obj* o) {
  const auto stamp = reinterpret_cast<uintptr_t>(o->internalRep.twoPtrValue.ptr2);
  const norms_object object{static_cast<MRecord*>(o->internalRep.twoPtrValue.ptr1),
                            static_cast<int>(stamp & ((uintptr_t{1} << kClassBits) - 1))};
  std::array<char, 48> buffer;
  const std::string_view text = handle_chars(object, buffer);
  o->bytes = Tcl_Alloc(static_cast<unsigned>(text.size() + 1));
  std::memcpy(o->bytes, text.data(), text.size());
  o->bytes[text.size()] = '\0';
  o->length = static_cast<int>(text.size());
}

const Tcl_ObjType kHandleType = {"nrmwHandle", nullptr, dup_handle_rep, handle_string, nullptr};

// Only a plain string (or a handle) takes the representation: another type's may be in use.
void remember_handle(Tcl_Obj* textObj, const norms_object& o) {
  if (textObj->typePtr != nullptr && textObj->typePtr != &kHandleType) return;
  textObj->internalRep.twoPtrValue.ptr1 = o.record;
  textObj->internalRep.twoPtrValue.ptr2 = reinterpret_cast<void*>(handle_stamp(o.cls));
  textObj->typePtr = &kHandleType;
}

bool recall_handle(Tcl_Obj* textObj, norms_object* out) {
  if (textObj->typePtr != &kHandleType) return false;
  const auto stamp = reinterpret_cast<uintptr_t>(textObj->internalRep.twoPtrValue.ptr2);
  const uintptr_t classMask = (uintptr_t{1} << kClassBits) - 1;
  if ((stamp & ~classMask) != (handle_stamp(0) & ~classMask)) return false;
  out->record = static_cast<MRecord*>(textObj->internalRep.twoPtrValue.ptr1);
  out->cls = static_cast<int>(stamp & classMask);
  return true;
}

// The object of a well-formed handle's class and address; false when it is refused: only
// records of the current model are objects, and only under their own class or a general class
// of their family.
bool resolve_handle(int cls, uintptr_t address, norms_object* out) {
  *out = norms_object{};
  const norms_family family = norms_class_family(cls);
  MRecord* record = norms_live_record(family, address);
  if (!record || !(norms_class_refined(cls) || norms_record_class(family, record) == cls))
    return false;
  out->record = record;
  out->cls = norms_class_refined(cls) ? norms_refine_class(cls, record) : cls;
  if (!out->cls) out->cls = cls;
  return true;
}

}  // namespace

Tcl_Obj* norms_handle_obj(MRecord* record, int declaredClass) {
  if (!record) return null_obj();
  int cls = norms_refine_class(declaredClass, record);
  if (!cls) cls = declaredClass;
  // A handle that reads back as the very object it was made from carries that object and no
  // text: rules pass most handles only to the engine's commands, which then neither print nor
  // parse them. Its text is made when Tcl first asks for it.
  norms_object back;
  if (cls != NC_Application && resolve_handle(cls, reinterpret_cast<uintptr_t>(record), &back) &&
      back.record == record && back.cls == cls) {
    Tcl_Obj* o = Tcl_NewObj();
    Tcl_InvalidateStringRep(o);
    remember_handle(o, back);
    return o;
  }
  std::array<char, 48> buffer;
  const std::string_view text = handle_chars(norms_object{record, cls}, buffer);
  return Tcl_NewStringObj(text.data(), static_cast<int>(text.size()));
}

bool norms_parse_handle(Tcl_Interp* interp, Tcl_Obj* textObj, norms_object* out) {
  if (recall_handle(textObj, out)) return true;
  const char* text = Tcl_GetString(textObj);
  *out = norms_object{};
  if (!*text) return true;
  if (std::strcmp(text, "application") == 0) {
    out->record = norms_application;
    out->cls = norms_application ? NC_Application : 0;
    return true;
  }
  int cls = 0;
  uintptr_t address = 0;
  if (!read_handle(text, &cls, &address) || !resolve_handle(cls, address, out)) {
    if (interp) error(interp, std::string(text) + ": ill formed object id");
    return false;
  }
  remember_handle(textObj, *out);
  return true;
}

void norms_register_commands(Tcl_Interp* interp) {
  norms_meta_init();
  for (const command& c : commands())
    for (const char* name : c.names)
      Tcl_CreateObjCommand(interp, name, norms_tcl_dispatch,
                           reinterpret_cast<ClientData>(c.handler), nullptr);
}
