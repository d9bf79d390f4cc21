// Data, call and interface metrics: what modules and functions declare and export, what
// interfaces functions have, and, for C++, how functions use calls and variables inside and
// outside their own class. One declaration walk per module fills a record per module and per
// function definition; every member reads from these records. For C++ the walk also gives the
// class table which member variables and methods each method uses, and four sums per class.
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <syn_c/c_formalism.h>
#include <syn_c/c_query.h>

#include "context_parts.h"
#include "qa_c/contexts.h"
#include "qa_c/qa_c.h"
#include "qa_c/signature.h"
#include "qa_c/tree_helpers.h"
#include "qa_c_internal.h"

namespace {

using qa_c::AtomText;
using qa_c::ExprText;
using qa_c::Is;
using qa_c::IsFixed;
using qa_c::Kid;
using qa_c::Length;

// The counters of a module or function, in the order their names are listed below.
enum Counter {
  kConsts,
  kTypes,
  kVars,
  kLvars,
  kCalls,
  kCalle,
  kCalli,
  kCallpe,
  kCallpi,
  kStatCall,
  kClasVar,
  kOtherClasVar,
  kParam,
  kParadd,
  kParval,
  kParcl,
  kParOthercl,
  kParvar,
  kUsedp,
  kVare,
  kVari,
  kVarpe,
  kVarpi,
  kExpva,
  kExpfn,
  kImpmo,
  kCounters
};

// Entry i names Counter i, since DeclareMembers takes the matching index as the counter: kCalle is
// 5 and calle is the sixth name. A new counter needs its name at the same position; one name too
// few would leave a null entry for strcmp to read.
const char* const kCounterNames[kCounters] = {
    "consts", "types",  "vars",        "lvars",    "calls",          "calle", "calli",
    "callpe", "callpi", "stat_call",   "clas_var", "other_clas_var", "param", "paradd",
    "parval", "parcl",  "par_othercl", "parvar",   "usedp",          "vare",  "vari",
    "varpe",  "varpi",  "expva",       "expfn",    "impmo"};

// Held through unique_ptr in DataFamily, so references to a record survive while nested functions
// add more.
struct DataRecord {
  VTP_TreeP item;            // the module's root or a function definition
  AuditCClassS* classEntry;  // the function's class, when the class table knows it
  int counts[kCounters] = {};
};

// What a name of a function's variable table stands for.
enum { kMember = 0, kExternal = 1, kUnresolved = 2 };

struct DataFamily {
  std::vector<std::unique_ptr<DataRecord>> records;  // module record first, then walk order
  // The first record of each item: every member of the family asks for each item.
  std::unordered_map<const void*, const DataRecord*> byItem;
  // True while the records are still to be built: Compute runs on true and sets false, Release
  // clears the records and sets it back.
  bool computed = true;
  // This map and the next two are scratch space for one function at a time and are cleared before
  // each is filled again.
  std::unordered_map<std::string, int> parameters;  // name -> 0 not used yet, 1 used
  std::unordered_map<std::string, int> calls;       // callee text -> 0 internal, 1 external
  std::unordered_map<std::string, int> variables;   // name -> kMember, kExternal, kUnresolved
};

struct DataMetric : AuditMetricS {
  DataFamily* family;
  int counter;  // what the name after its prefix counts; -1 for none
};

DataFamily& Of(AuditMetricS* record) { return *static_cast<DataMetric*>(record)->family; }

// Null counts as an atom, so the walks that test this first also stop at a missing child.
bool IsAtom(VTP_TreeP node) { return node == nullptr || VTP_OperatorIsAtom(node->op); }

bool InPhylum(VTP_TreeP node, VTP_PhylumP phylum) {
  return node != nullptr && VTP_PhylumHasOperator(phylum, node->op);
}

// ---- parameters -------------------------------------------------------------------------

// A specifier list made of the single word (a keyword or a name) `word`.
bool SingleSpecifier(VTP_TreeP specifiers, const char* word) {
  if (!Is(specifiers, C_1_op_declaration_specifiers) || Length(specifiers) != 1) return false;
  VTP_TreeP only = Kid(specifiers, 0);
  if (!IsAtom(only)) return false;
  std::string text = AtomText(only);
  // When a keyword atom carries no text of its own, the name of its operator is compared instead.
  if (text.empty()) text = only->op->name;
  return text == word;
}

// `(void)`: one parameter of the single specifier "void" without declarator or default.
bool VoidParameter(VTP_TreeP p) {
  return IsFixed(p, C_1_op_parm_decl, 3) && SingleSpecifier(Kid(p, 0), "void") &&
         Is(Kid(p, 1), C_1_op_absdcltr) && Is(Kid(p, 2), C_1_op_none);
}

// A parameter that stands for the old variable list: the name "va_alist" without default,
// declared or given as the single specifier.
bool VaAlistParameter(VTP_TreeP p) {
  if (!IsFixed(p, C_1_op_parm_decl, 3) || !Is(Kid(p, 2), C_1_op_none)) return false;
  VTP_TreeP declarator = Kid(p, 1);
  // Without a declarator the lone name sits where a type would, so it is sought among the
  // specifiers.
  if (Is(declarator, C_1_op_absdcltr)) return SingleSpecifier(Kid(p, 0), "va_alist");
  const char* name = C_TreeName(declarator);
  return name != nullptr && std::strcmp(name, "va_alist") == 0;
}

bool VaAlistIdentifier(VTP_TreeP node) {
  return Is(node, C_1_op_identifier) && AtomText(node) == "va_alist";
}

// The parameter count of a parameter shape, and whether it ends with a variable list.
void CountParameters(VTP_TreeP list, DataRecord& r) {
  int n = Length(list);
  int* c = r.counts;
  // This shape wraps the fixed parameters of a list that ends in a variable part: with two
  // parameters inside, param rises by 2 and parvar by 1.
  if (Is(list, C_1_op_var_parmlist) && n == 1) {
    VTP_TreeP son = Kid(list, 0);
    if (VoidParameter(son)) return;
    c[kParvar] += 1;
    c[kParam] += Is(son, C_1_op_parm_decl) ? 1 : Length(son);
    return;
  }
  if (Is(list, C_1_op_parmlist)) {
    if (n == 1 && VoidParameter(Kid(list, 0))) return;
    // The va_alist entry stands for the variable part and is not counted itself: with two
    // parameters before it, param gets 2 and parvar 1.
    if (n > 0 && VaAlistParameter(Kid(list, n - 1))) {
      c[kParvar] += 1;
      c[kParam] += n - 1;
      return;
    }
    c[kParam] += n;
    return;
  }
  if (Is(list, C_1_op_identifiers)) {
    if (n > 0 && VaAlistIdentifier(Kid(list, n - 1))) {
      c[kParvar] += 1;
      c[kParam] += n - 1;
      return;
    }
    c[kParam] += n;
  }
}

// Every parameter declaration of a parameter shape, in order.
void EachParameter(VTP_TreeP list, std::vector<VTP_TreeP>& out) {
  while (Is(list, C_1_op_var_parmlist) && Length(list) == 1) list = Kid(list, 0);
  if (Is(list, C_1_op_parm_decl)) {
    out.push_back(list);
    return;
  }
  if (!Is(list, C_1_op_parmlist) && !Is(list, C_1_op_identifiers)) return;
  for (int i = 0; i < Length(list); ++i) {
    VTP_TreeP p = Kid(list, i);
    if (Is(p, C_1_op_identifier) || Is(p, C_1_op_parm_decl))
      out.push_back(p);
    else
      EachParameter(p, out);
  }
}

// The name a parameter declares, or "" (no name, a function, the variable-list forms).
std::string ParameterName(VTP_TreeP p) {
  if (Is(p, C_1_op_identifier)) return VaAlistIdentifier(p) ? "" : AtomText(p);
  if (VaAlistParameter(p) || !IsFixed(p, C_1_op_parm_decl, 3)) return "";
  VTP_TreeP declarator = Kid(p, 1);
  // A parameter declared as a function yields no name, so usedp does not follow it.
  const char* name = C_IsFunction(declarator) ? nullptr : C_TreeName(declarator);
  return name != nullptr ? name : "";
}

bool IsDeclaration(VTP_TreeP node) {
  // The walkers read child 0 as specifiers and child 1 as declarators without further checks, so
  // they rely on this test.
  return (Is(node, C_1_op_extdecl) || Is(node, C_1_op_decl)) && Length(node) == 2 &&
         Is(Kid(node, 0), C_1_op_declaration_specifiers) && Is(Kid(node, 1), C_1_op_initdecls);
}

// The initialiser of an initialised declarator or bit field, or null.
VTP_TreeP Initialiser(VTP_TreeP d) {
  if ((Is(d, C_1_op_dcltr_affinit) || Is(d, C_1_op_dcltr_callinit) || Is(d, C_1_op_bit_field)) &&
      Length(d) == 2)
    return Kid(d, 1);
  return nullptr;
}

// Counts the first use of each parameter in the body; a called name, a member name and a
// declared name are no uses.
void WalkUses(VTP_TreeP node, DataFamily& f, DataRecord& r) {
  if (node == nullptr) return;
  if (IsAtom(node)) {
    if (Is(node, C_1_op_identifier)) {
      auto found = f.parameters.find(AtomText(node));
      // The flag turns to 1 at the first use, so with parameters a and b a body holding a + a and
      // g(b) gives usedp 2, not 3.
      if (found != f.parameters.end() && found->second == 0) {
        found->second = 1;
        ++r.counts[kUsedp];
      }
    }
    return;
  }
  int n = Length(node);
  // Just the arguments are walked here. A call through another expression takes the general
  // branch: p->f(x) reaches p and x, but not f.
  if (IsFixed(node, C_1_op_call, 2) && Is(Kid(node, 0), C_1_op_identifier)) {
    WalkUses(Kid(node, 1), f, r);
  } else if (IsDeclaration(node)) {
    VTP_TreeP declarators = Kid(node, 1);
    // Initialisers alone are walked, so int n = a; looks at a and passes over n.
    for (int i = 0; i < Length(declarators); ++i) WalkUses(Initialiser(Kid(declarators, i)), f, r);
  } else if (Is(node, C_1_op_qualified_id)) {
    return;
  } else if ((Is(node, C_1_op_arrow) || Is(node, C_1_op_dot)) && n == 2) {
    WalkUses(Kid(node, 0), f, r);
  } else {
    for (int i = 0; i < n; ++i) WalkUses(Kid(node, i), f, r);
  }
}

// ---- class names ------------------------------------------------------------------------

// The first name among the specifiers that names a class of the class table, or "".
std::string DeclTypeClassName(VTP_TreeP specifiers) {
  if (!Is(specifiers, C_1_op_declaration_specifiers)) return "";
  for (int i = 0; i < Length(specifiers); ++i) {
    VTP_TreeP s = Kid(specifiers, i);
    if (!Is(s, C_1_op_identifier) && !Is(s, C_1_op_qualified_id)) continue;
    std::string text = ExprText(s);
    if (AuditC_GetClass(text.c_str()) != nullptr) return text;
  }
  return "";
}

// Peels the declarator layer by layer: int (&a)[3] goes through the array and the parentheses to
// the reference and gives true.
bool IsReferenceDeclarator(VTP_TreeP node) {
  for (;;) {
    if (Is(node, C_1_op_ref_dcltr)) return true;
    if (IsFixed(node, C_1_op_parenth_dcltr, 1) || IsFixed(node, C_1_op_func_dcltr, 4) ||
        IsFixed(node, C_1_op_array_dcltr, 2))
      node = Kid(node, 0);
    else if (IsFixed(node, C_1_op_ptr_dcltr, 2))
      node = Kid(node, 1);
    else if (IsFixed(node, C_1_op_memptr_dcltr, 3))
      node = Kid(node, 2);
    else
      return false;
  }
}

bool Holds(Hash_TableP table, const char* key) {
  // The address of this variable cannot be a stored value, which lets a key stored with a null
  // value count as present.
  static char absent;
  return table != nullptr && Hash_GetDefault(key, table, &absent) != &absent;
}

// A table of a class holding `name` among its values (method tables map row names to names).
bool HoldsValue(Hash_TableP table, const std::string& name) {
  if (table == nullptr) return false;
  Hash_IteratorS it{};
  for (Hash_EntryP e = Hash_First(table, &it); e != nullptr; e = Hash_Next(&it))
    if (e->value != nullptr && name == static_cast<const char*>(e->value)) return true;
  return false;
}

bool IsMethodName(AuditCClassS* c, const std::string& name) {
  return HoldsValue(c->privateMethods, name) || HoldsValue(c->protectedMethods, name) ||
         HoldsValue(c->publicMethods, name);
}

bool IsAttribute(AuditCClassS* c, const std::string& name) {
  return c != nullptr &&
         (Holds(c->privateAttributes, name.c_str()) ||
          Holds(c->protectedAttributes, name.c_str()) || Holds(c->publicAttributes, name.c_str()));
}

// "A::B::f" -> qualifier "A::B"; false without a "::" after the first character.
bool SplitQualified(const std::string& text, std::string* qualifier) {
  // The last separator splits. A leading one alone, as in ::f, gives no qualifier, so such a name
  // is treated as unqualified.
  std::size_t at = text.rfind("::");
  if (at == std::string::npos || at == 0) return false;
  *qualifier = text.substr(0, at);
  return true;
}

// ---- method use (C++) -------------------------------------------------------------------

struct MethodUse {
  DataFamily& f;
  DataRecord& r;
};

void FindCalls(VTP_TreeP node, MethodUse& u) {
  if (IsAtom(node)) return;
  if (IsFixed(node, C_1_op_call, 2)) {
    std::string text = ExprText(Kid(node, 0));
    int* c = u.r.counts;
    if (!text.empty()) {
      auto found = u.f.calls.find(text);
      // Repeated callees raise just calli or calle. If f is a method of the class and g is not,
      // f(); f(); g(); gives calls 2, calli 2, calle 1, callpi 1 and callpe 1.
      if (found != u.f.calls.end()) {
        ++c[found->second == 0 ? kCalli : kCalle];
      } else {
        ++c[kCalls];
        bool internal = false;
        // Without a class entry every callee is external and stat_call stays 0.
        if (AuditCClassS* entry = u.r.classEntry) {
          std::string qualifier;
          if (SplitQualified(text, &qualifier)) {
            ++c[kStatCall];
            // A qualified callee is internal when its qualifier equals the full name of the class.
            internal = qualifier == entry->name;
          } else {
            internal = IsMethodName(entry, text);
          }
        }
        ++c[internal ? kCalli : kCalle];
        ++c[internal ? kCallpi : kCallpe];
        u.f.calls.emplace(text, internal ? 0 : 1);
      }
    }
    // Arguments may hold further calls. The callee is not entered, since its text has been read as
    // a whole.
    FindCalls(Kid(node, 1), u);
    return;
  }
  for (int i = 0; i < Length(node); ++i) FindCalls(Kid(node, i), u);
}

void NoteVariable(MethodUse& u, const std::string& name) {
  // An existing entry is left alone by emplace. A name noted as unresolved before its first use
  // counts neither as member nor as external, which is how parameters and locals hide attributes.
  if (!name.empty()) u.f.variables.emplace(name, kUnresolved);
}

void VariableUse(MethodUse& u, const std::string& text) {
  if (text.empty()) return;
  int* c = u.r.counts;
  auto found = u.f.variables.find(text);
  // Later uses take the stored kind: for an attribute n, the statement n = n + 1 gives vari 2 and
  // varpi 1.
  if (found != u.f.variables.end()) {
    if (found->second == kExternal) ++c[kVare];
    if (found->second == kMember) ++c[kVari];
    return;
  }
  AuditCClassS* entry = u.r.classEntry;
  int kind = kUnresolved;
  std::string qualifier;
  if (SplitQualified(text, &qualifier)) {
    kind = entry != nullptr && qualifier == entry->name ? kMember : kExternal;
  } else if (entry != nullptr) {
    if (IsAttribute(entry, text)) {
      kind = kMember;
    } else if (SplitQualified(entry->name, &qualifier) &&
               IsAttribute(AuditC_GetClass(qualifier.c_str()), text)) {
      // In a nested class A::B an attribute of A counts as external to B.
      kind = kExternal;
    }
  }
  if (kind == kExternal) {
    ++c[kVare];
    ++c[kVarpe];
  } else if (kind == kMember) {
    ++c[kVari];
    ++c[kVarpi];
  }
  u.f.variables.emplace(text, kind);
}

void MemberAccess(MethodUse& u, const std::string& text) {
  std::size_t dot = text.rfind('.');
  std::size_t arrow = text.rfind("->");
  std::size_t at = std::string::npos, width = 0;
  if (dot != std::string::npos) at = dot, width = 1;
  // The rightmost separator wins: a.b->c splits into object a.b and member c.
  if (arrow != std::string::npos && (at == std::string::npos || arrow > at)) at = arrow, width = 2;
  if (at == std::string::npos || at == 0 || at + width >= text.size()) return;
  std::string object = text.substr(0, at), member = text.substr(at + width);
  if (object == "this") {
    VariableUse(u, member);
    return;
  }
  ++u.r.counts[kVare];
  // The member shares the table with plain names. If it is there already, it keeps its kind and
  // varpe does not rise.
  if (u.f.variables.emplace(member, kExternal).second) ++u.r.counts[kVarpe];
}

void WalkVariables(VTP_TreeP node, MethodUse& u) {
  if (node == nullptr) return;
  if (Is(node, C_1_op_identifier) || Is(node, C_1_op_qualified_id)) {
    VariableUse(u, ExprText(node));
    return;
  }
  if (IsAtom(node)) return;
  if (IsFixed(node, C_1_op_call, 2)) {
    // The callee's name is no variable, so just the arguments of a plainly named or qualified
    // callee are followed.
    VTP_TreeP callee = Kid(node, 0);
    if (Is(callee, C_1_op_identifier) || Is(callee, C_1_op_qualified_id))
      WalkVariables(Kid(node, 1), u);
    return;
  }
  if (IsDeclaration(node)) {
    VTP_TreeP declarators = Kid(node, 1);
    for (int i = 0; i < Length(declarators); ++i) {
      VTP_TreeP d = Kid(declarators, i);
      // The name goes in before its initialiser and the statements that follow are walked, so a
      // local hides an attribute of the same name from there on.
      bool named = Is(d, C_1_op_dcltr_noinit) || Initialiser(d) != nullptr;
      if (named && !C_IsFunction(d)) {
        const char* name = C_TreeName(d);
        NoteVariable(u, name != nullptr ? name : "");
      }
      WalkVariables(Initialiser(d), u);
    }
    return;
  }
  if ((Is(node, C_1_op_arrow) || Is(node, C_1_op_dot)) && Length(node) == 2) {
    // The whole chain is handled once as text, so a.b.c counts c and not b.
    MemberAccess(u, ExprText(node));
    return;
  }
  for (int i = 0; i < Length(node); ++i) WalkVariables(Kid(node, i), u);
}

void MethodUseAnalysis(VTP_TreeP definition, DataFamily& f, DataRecord& r) {
  // What the previous function left must go, or its names would be taken for seen.
  f.calls.clear();
  f.variables.clear();
  MethodUse u{f, r};
  FindCalls(definition, u);
  int* c = r.counts;
  VTP_TreeP shape = C_FunctionParameters(Kid(definition, 1));
  std::vector<VTP_TreeP> parameters;
  EachParameter(shape, parameters);
  for (VTP_TreeP p : parameters) {
    // The variable-list forms and a lone "void" declare no parameter.
    if (!IsFixed(p, C_1_op_parm_decl, 3) || VaAlistParameter(p) || VoidParameter(p)) continue;
    std::string type = DeclTypeClassName(Kid(p, 0));
    if (!type.empty()) {
      // In a class B, f(A& a, int n) gives parcl 1, par_othercl 1, paradd 1 and parval 1 if A is
      // in the class table.
      ++c[kParcl];
      if (r.classEntry != nullptr && type != r.classEntry->name) ++c[kParOthercl];
    }
    ++c[IsReferenceDeclarator(Kid(p, 1)) ? kParadd : kParval];
    // The default value is looked at before the parameter's own name is noted, while the names of
    // earlier parameters already hide attributes.
    WalkVariables(Kid(p, 2), u);
    NoteVariable(u, ParameterName(p));
  }
  // A shape without parameters comes as a node of its own.
  if (VTP_TreeUp(shape) == nullptr) VTP_TreeDestroy(shape);
  WalkVariables(Kid(definition, Length(definition) - 1), u);

  AuditCClassS* entry = r.classEntry;
  // Without a class entry or a known method the counts of the function stand, but the class table
  // is left as it is.
  if (entry == nullptr || entry->definedMethods == nullptr) return;
  auto* method = static_cast<AuditCDefinedMethodS*>(
      Hash_GetDefault(AuditC_FunctionName(definition), entry->definedMethods, nullptr));
  if (method == nullptr) return;
  for (const auto& [name, kind] : f.variables)
    if (kind == kMember && method->usedVariables != nullptr &&
        !Holds(method->usedVariables, name.c_str()))
      Hash_Put(name.c_str(), reinterpret_cast<void*>(1), method->usedVariables);
  // The stored value 0 means internal, despite the name of the binding. The text is duplicated
  // because the map's strings vanish at the next clear.
  for (const auto& [text, internal] : f.calls)
    if (internal == 0) TList_Append(&method->calledMethods, Audit_StrDup(text.c_str()));
  // These sums add up over the methods, so a definition must pass here once per filled class
  // table.
  entry->callpe += c[kCallpe];
  entry->callpi += c[kCallpi];
  entry->varpe += c[kVarpe];
  entry->varpi += c[kVarpi];
}

// ---- the declaration walk ---------------------------------------------------------------

void DeclarationWalk(VTP_TreeP node, DataFamily& f, DataRecord& r);

void FunctionStep(VTP_TreeP definition, DataFamily& f, DataRecord& enclosing) {
  f.records.push_back(std::make_unique<DataRecord>());
  DataRecord& r = *f.records.back();
  r.item = definition;
  f.byItem.emplace(definition, &r);
  char* className = AuditC_QualifiedName(definition);
  r.classEntry = AuditC_GetClass(className);
  if (className != nullptr) Audit_StrFree(className);
  if (auditC_Language == 1) MethodUseAnalysis(definition, f, r);
  // Runs before the parameter part because nested functions come through FunctionStep too and
  // would overwrite f.parameters.
  DeclarationWalk(Kid(definition, Length(definition) - 1), f, r);
  if (!C_HasStorageClass(definition, "static")) ++r.counts[kExpfn];
  // Just these six go up to the enclosing record: one global and two functions with 2 and 3
  // variables give md_vars 6. The function's own figures must be complete by now, so the body walk
  // and the expfn step come first.
  for (Counter k : {kConsts, kTypes, kVars, kImpmo, kExpva, kExpfn})
    enclosing.counts[k] += r.counts[k];

  VTP_TreeP shape = C_FunctionParameters(Kid(definition, 1));
  CountParameters(shape, r);
  f.parameters.clear();
  std::vector<VTP_TreeP> parameters;
  EachParameter(shape, parameters);
  for (VTP_TreeP p : parameters) {
    std::string name = ParameterName(p);
    if (!name.empty()) f.parameters.emplace(name, 0);
  }
  if (!f.parameters.empty()) WalkUses(Kid(definition, Length(definition) - 1), f, r);
  // A shape with a parent belongs to a larger tree and must stay. A detached one goes last, since
  // the entries of parameters may point into it.
  if (VTP_TreeUp(shape) == nullptr) VTP_TreeDestroy(shape);
}

void CountEnumerators(VTP_TreeP list, DataRecord& r) {
  for (int i = 0; i < Length(list); ++i)
    if (Is(Kid(list, i), C_1_op_enumerator)) ++r.counts[kConsts];
}

void Declaration(VTP_TreeP node, DataFamily& f, DataRecord& r) {
  VTP_TreeP specifiers = Kid(node, 0), declarators = Kid(node, 1);
  int* c = r.counts;
  // Each declarator names a type: typedef int A, *B; adds 2.
  if (C_HasStorageClass(specifiers, "typedef")) {
    c[kTypes] += Length(declarators);
  } else if (C_HasQualifier(specifiers, "const")) {
    // A const declaration counts its initialised declarators and adds nothing to vars: const int a
    // = 1, b = 2; gives consts 2.
    for (int i = 0; i < Length(declarators); ++i) {
      VTP_TreeP d = Kid(declarators, i);
      if (Is(d, C_1_op_dcltr_affinit) || Is(d, C_1_op_dcltr_callinit)) ++c[kConsts];
    }
  } else {
    bool isExtern = C_HasStorageClass(specifiers, "extern") != 0;
    bool isStatic = C_HasStorageClass(specifiers, "static") != 0;
    std::string type = DeclTypeClassName(specifiers);
    for (int i = 0; i < Length(declarators); ++i) {
      VTP_TreeP d = Kid(declarators, i);
      if (C_IsFunction(d)) continue;
      ++c[kVars];
      // Variables declared extern count in vars, but not in lvars or the two class counts.
      if (!isExtern) {
        if (!type.empty()) {
          ++c[kClasVar];
          if (r.classEntry != nullptr && type != r.classEntry->name) ++c[kOtherClasVar];
        }
        ++c[kLvars];
      }
      // Exported are non-static variables of an extdecl, and extern ones with an initialiser. As
      // an extdecl, int a, b; raises vars, lvars and expva by 2 each, while extern int c; raises
      // vars alone.
      if (!isStatic &&
          ((isExtern && !Is(d, C_1_op_dcltr_noinit)) || (!isExtern && Is(node, C_1_op_extdecl))))
        ++c[kExpva];
    }
  }
  // Specifiers can hold the definition of a class, structure or enumeration, whose types and
  // members need counting too.
  for (int i = 0; i < Length(specifiers); ++i) DeclarationWalk(Kid(specifiers, i), f, r);
}

// Sends each kind of construct to its counter; a branch that matches decides itself how far down
// to go, and anything else is walked child by child.
void DeclarationWalk(VTP_TreeP node, DataFamily& f, DataRecord& r) {
  if (IsAtom(node)) return;
  int n = Length(node);
  int* c = r.counts;
  // FunctionStep reads child 1 as the declarator and the last child as the body, hence the minimum
  // of 3.
  if ((Is(node, C_1_op_fndef) || Is(node, C_1_op_subfndef)) && n >= 3) {
    FunctionStep(node, f, r);
  } else if (Is(node, C_1_op_pp_define)) {
    const char* name = C_TreeName(node);
    if (name != nullptr && *name != '\0' && !Is(Kid(node, 1), C_1_op_pp_macro_args)) ++c[kConsts];
  } else if (Is(node, C_1_op_pp_include)) {
    ++c[kImpmo];
  } else if (IsDeclaration(node)) {
    Declaration(node, f, r);
  } else if ((Is(node, C_1_op_struct) || Is(node, C_1_op_union)) && n == 2 &&
             InPhylum(Kid(node, 0), C_1_ph_IDENTIFIER)) {
    // A mere mention such as struct S x; has no member list and adds no type.
    if (Is(Kid(node, 1), C_1_op_struct_decls)) ++c[kTypes];
    DeclarationWalk(Kid(node, 1), f, r);
  } else if (IsFixed(node, C_1_op_class, 2) && IsFixed(Kid(node, 0), C_1_op_class_head, 3) &&
             InPhylum(Kid(Kid(node, 0), 1), C_1_ph_QUALIFIED_ID)) {
    if (Is(Kid(node, 1), C_1_op_class_decls)) ++c[kTypes];
    DeclarationWalk(Kid(node, 1), f, r);
  } else if (IsFixed(node, C_1_op_enum, 2) && InPhylum(Kid(node, 1), C_1_ph_ENUMLIST_OPT) &&
             Length(Kid(node, 1)) > 0 &&
             (InPhylum(Kid(node, 0), C_1_ph_QUALIFIED_ID) || Is(Kid(node, 0), C_1_op_none))) {
    // The anonymous enum { A, B } adds 2 constants and no type; enum E { A, B } adds 1 type as
    // well.
    if (!Is(Kid(node, 0), C_1_op_none)) ++c[kTypes];
    CountEnumerators(Kid(node, 1), r);
  } else {
    for (int i = 0; i < n; ++i) DeclarationWalk(Kid(node, i), f, r);
  }
}

// ---- callbacks --------------------------------------------------------------------------

void Compute(AuditMetricS* record) {
  DataFamily& f = Of(record);
  // The members of the family share this callback; the first call builds the records for all of
  // them.
  if (!f.computed) return;
  // Cleared before the tree is checked, so a module without a program tree has no records and
  // Value gives 0.
  f.computed = false;
  VTP_TreeP tree = auditC_contents.tree;
  if (!Is(tree, C_1_op_program)) return;
  f.records.push_back(std::make_unique<DataRecord>());
  DataRecord& module = *f.records.back();
  module.item = tree;
  f.byItem.emplace(tree, &module);
  DeclarationWalk(tree, f, module);
}

void Release(AuditMetricS* record) {
  DataFamily& f = Of(record);
  // The first release empties the family and later ones find nothing to do.
  if (f.computed) return;
  f.computed = true;
  f.records.clear();
  f.byItem.clear();
  f.parameters.clear();
  f.calls.clear();
  f.variables.clear();
}

Audit_Word Value(AuditMetricS* record, void* item) {
  const auto* metric = static_cast<DataMetric*>(record);
  if (metric->counter < 0) return 0;
  // Items are matched by address; one without a record gives 0.
  auto found = metric->family->byItem.find(item);
  return found != metric->family->byItem.end() ? found->second->counts[metric->counter] : 0;
}

// The C++ call and variable members read the class table: selected, they select the browser.
int ClassParameter(AuditMetricS* record, const char* format, TListS* value, int phase) {
  if (phase == 0 || phase == 1)
    if (AuditContextS* browser = AuditContext_FromName("browser", nullptr)) browser->selected = 1;
  return AuditCMetric_ResetMinmax(record, format, value, phase);
}

struct Member {
  const char* name;
  int level;  // 0 module, 1 function
  bool cxx;
};

void DeclareMembers(DataFamily* f, std::initializer_list<Member> members) {
  for (const Member& m : members) {
    if (m.cxx && auditC_Language != 1) continue;
    auto* metric = new DataMetric{};
    metric->family = f;
    metric->counter = -1;
    // Skips the three-character prefix, so md_vars and dc_vars share the counter vars and differ
    // in the items they are asked for. An unknown name leaves -1, for which Value gives 0.
    const char* counter = std::strlen(m.name) > 3 ? m.name + 3 : "";
    for (int i = 0; i < kCounters && metric->counter < 0; ++i)
      if (std::strcmp(kCounterNames[i], counter) == 0) metric->counter = i;
    AuditMetric_Declare(metric, m.name, AuditCMetric_String,
                        m.cxx ? ClassParameter : AuditCMetric_ResetMinmax, Compute, Release, Value,
                        AuditCMetric_CheckBounds, m.level == 0 ? 0 : auditC_functionLevel,
                        query_IntegerType);
  }
}

}  // namespace

// Needs auditC_Language to be set already, as the language decides which members are declared.
// Both calls share one family, so a single walk serves all the columns.
void AuditCData_Declare() {
  // The family and its records live for the whole process.
  auto* f = new DataFamily;
  // The data and call members, then the interface members: the declaration order is the
  // order of the columns in every result table.
  DeclareMembers(f, {{"md_consts", 0, false},
                     {"md_types", 0, false},
                     {"md_vars", 0, false},
                     {"dc_consts", 1, false},
                     {"dc_types", 1, false},
                     {"dc_vars", 1, false},
                     {"dc_lvars", 1, false},
                     {"dc_calls", 1, true},
                     {"dc_calle", 1, true},
                     {"dc_calli", 1, true},
                     {"dc_callpe", 1, true},
                     {"dc_callpi", 1, true},
                     {"dc_stat_call", 1, true},
                     {"dc_clas_var", 1, true},
                     {"dc_other_clas_var", 1, true}});
  DeclareMembers(f, {{"md_expva", 0, false},
                     {"md_expfn", 0, false},
                     {"md_impmo", 0, false},
                     {"ic_param", 1, false},
                     {"ic_parvar", 1, false},
                     {"ic_usedp", 1, false},
                     {"ic_vare", 1, true},
                     {"ic_vari", 1, true},
                     {"ic_varpe", 1, true},
                     {"ic_varpi", 1, true},
                     {"ic_paradd", 1, true},
                     {"ic_parval", 1, true},
                     {"ic_parcl", 1, true},
                     {"ic_par_othercl", 1, true}});
}
