// Interface metrics of functions: how many parameters a function declares, whether it takes a
// variable list, and how many of its parameters its body uses. One walk per module fills a
// record per function definition; every member reads from these records.
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <syn_c/c_formalism.h>
#include <syn_c/c_query.h>
#include <syn_c/c_walk.h>

#include "qa_c/qa_c.h"
#include "qa_c/signature.h"
#include "qa_c_internal.h"

namespace {

using qa_c::AtomText;

struct InterfaceRecord {
  VTP_TreeP item;
  int param = 0, parvar = 0, usedp = 0;
};

struct InterfaceFamily {
  std::vector<std::unique_ptr<InterfaceRecord>> records;  // in walk order
  bool computed = true;
  std::unordered_map<std::string, int> parameters;  // name -> 0 not used yet, 1 used
};

struct InterfaceMetric : AuditMetricS {
  InterfaceFamily* family;
};

InterfaceFamily* Family(AuditMetricS* record) {
  return static_cast<InterfaceMetric*>(record)->family;
}

bool Is(VTP_TreeP node, VTP_OperatorP op) { return node != nullptr && node->op == op; }
bool Atom(VTP_TreeP node) { return node == nullptr || VTP_OperatorIsAtom(node->op); }
int Length(VTP_TreeP node) { return Atom(node) ? 0 : VTP_TreeLength(node); }
VTP_TreeP Son(VTP_TreeP node, int i) { return i < Length(node) ? VTP_TreeDown(node, i) : nullptr; }

// A specifier list made of the single word (a keyword or a name) `word`.
bool SingleSpecifier(VTP_TreeP specifiers, const char* word) {
  if (!Is(specifiers, C_1_op_declaration_specifiers) || Length(specifiers) != 1) return false;
  VTP_TreeP only = Son(specifiers, 0);
  if (!Atom(only)) return false;
  std::string text = AtomText(only);
  if (text.empty()) text = only->op->name;
  return text == word;
}

// `(void)`: one parameter of the single specifier "void" without declarator or default.
bool VoidParameter(VTP_TreeP p) {
  return Is(p, C_1_op_parm_decl) && Length(p) == 3 && SingleSpecifier(Son(p, 0), "void") &&
         Is(Son(p, 1), C_1_op_absdcltr) && Is(Son(p, 2), C_1_op_none);
}

// A parameter that stands for the old variable list: the name "va_alist" without default,
// declared or given as the single specifier.
bool VaAlistParameter(VTP_TreeP p) {
  if (!Is(p, C_1_op_parm_decl) || Length(p) != 3 || !Is(Son(p, 2), C_1_op_none)) return false;
  VTP_TreeP declarator = Son(p, 1);
  if (Is(declarator, C_1_op_absdcltr)) return SingleSpecifier(Son(p, 0), "va_alist");
  const char* name = C_TreeName(declarator);
  return name != nullptr && std::strcmp(name, "va_alist") == 0;
}

bool VaAlistIdentifier(VTP_TreeP node) {
  return Is(node, C_1_op_identifier) && AtomText(node) == "va_alist";
}

// The parameter count of a parameter shape, and whether it ends with a variable list.
void CountParameters(VTP_TreeP list, InterfaceRecord& r) {
  int n = Length(list);
  if (Is(list, C_1_op_var_parmlist) && n == 1) {
    VTP_TreeP son = Son(list, 0);
    if (VoidParameter(son)) return;
    r.parvar += 1;
    r.param += Is(son, C_1_op_parm_decl) ? 1 : Length(son);
    return;
  }
  if (Is(list, C_1_op_parmlist)) {
    if (n == 1 && VoidParameter(Son(list, 0))) return;
    if (n > 0 && VaAlistParameter(Son(list, n - 1))) {
      r.parvar += 1;
      r.param += n - 1;
      return;
    }
    r.param += n;
    return;
  }
  if (Is(list, C_1_op_identifiers)) {
    if (n > 0 && VaAlistIdentifier(Son(list, n - 1))) {
      r.parvar += 1;
      r.param += n - 1;
      return;
    }
    r.param += n;
  }
}

// Notes every named parameter as not used yet.
void NoteParameters(VTP_TreeP list, InterfaceFamily& f) {
  while (Is(list, C_1_op_var_parmlist) && Length(list) == 1) list = Son(list, 0);
  if (Is(list, C_1_op_parm_decl)) {
    if (!VaAlistParameter(list) && Length(list) == 3) {
      VTP_TreeP declarator = Son(list, 1);
      const char* name = C_IsFunction(declarator) ? nullptr : C_TreeName(declarator);
      if (name != nullptr && *name != '\0') f.parameters.emplace(name, 0);
    }
    return;
  }
  if (!Is(list, C_1_op_parmlist) && !Is(list, C_1_op_identifiers)) return;
  for (int i = 0; i < Length(list); ++i) {
    VTP_TreeP p = Son(list, i);
    if (Is(p, C_1_op_identifier)) {
      if (!VaAlistIdentifier(p)) f.parameters.emplace(AtomText(p), 0);
    } else {
      NoteParameters(p, f);
    }
  }
}

bool IsDeclaration(VTP_TreeP node) {
  return (Is(node, C_1_op_extdecl) || Is(node, C_1_op_decl)) && Length(node) == 2 &&
         Is(Son(node, 0), C_1_op_declaration_specifiers) && Is(Son(node, 1), C_1_op_initdecls);
}

// Counts the first use of each parameter in the body; a called name, a member name and a
// declared name are no uses.
void WalkUses(VTP_TreeP node, InterfaceFamily& f, InterfaceRecord& r) {
  if (node == nullptr) return;
  if (Atom(node)) {
    if (Is(node, C_1_op_identifier)) {
      auto found = f.parameters.find(AtomText(node));
      if (found != f.parameters.end() && found->second == 0) {
        found->second = 1;
        ++r.usedp;
      }
    }
    return;
  }
  int n = Length(node);
  if (Is(node, C_1_op_call) && n == 2 && Is(Son(node, 0), C_1_op_identifier)) {
    WalkUses(Son(node, 1), f, r);
  } else if (IsDeclaration(node)) {
    VTP_TreeP declarators = Son(node, 1);
    for (int i = 0; i < Length(declarators); ++i) {
      VTP_TreeP d = Son(declarators, i);
      if ((Is(d, C_1_op_dcltr_affinit) || Is(d, C_1_op_dcltr_callinit) ||
           Is(d, C_1_op_bit_field)) &&
          Length(d) == 2)
        WalkUses(Son(d, 1), f, r);
    }
  } else if (Is(node, C_1_op_qualified_id)) {
    return;
  } else if ((Is(node, C_1_op_arrow) || Is(node, C_1_op_dot)) && n == 2) {
    WalkUses(Son(node, 0), f, r);
  } else {
    for (int i = 0; i < n; ++i) WalkUses(Son(node, i), f, r);
  }
}

int MeasureFunction(VTP_TreeP node, int, void* client) {
  auto& f = *static_cast<InterfaceFamily*>(client);
  if (Length(node) < 3) return 1;
  f.records.push_back(std::make_unique<InterfaceRecord>());
  InterfaceRecord& r = *f.records.back();
  r.item = node;
  VTP_TreeP parameters = C_FunctionParameters(Son(node, 1));
  CountParameters(parameters, r);
  f.parameters.clear();
  NoteParameters(parameters, f);
  if (!f.parameters.empty()) WalkUses(Son(node, Length(node) - 1), f, r);
  // A shape without parameters comes as a node of its own.
  if (VTP_TreeUp(parameters) == nullptr) VTP_TreeDestroy(parameters);
  return 1;
}

void Compute(AuditMetricS* record) {
  InterfaceFamily& f = *Family(record);
  if (!f.computed) return;
  f.computed = false;
  VTP_TreeP tree = auditC_contents.tree;
  if (!Is(tree, C_1_op_program)) return;
  C_MapFunctions(tree, MeasureFunction, &f);
}

void Release(AuditMetricS* record) {
  InterfaceFamily& f = *Family(record);
  if (f.computed) return;
  f.computed = true;
  f.records.clear();
  f.parameters.clear();
}

Audit_Word Value(AuditMetricS* record, void* item) {
  const char* counter = std::strlen(record->name) > 3 ? record->name + 3 : "";
  for (auto& r : Family(record)->records) {
    if (r->item != item) continue;
    if (std::strcmp(counter, "param") == 0) return r->param;
    if (std::strcmp(counter, "parvar") == 0) return r->parvar;
    if (std::strcmp(counter, "usedp") == 0) return r->usedp;
    return 0;
  }
  return 0;
}

}  // namespace

void AuditCInterface_Declare() {
  // The family and its records live for the whole process.
  auto* f = new InterfaceFamily;
  for (const char* name : {"ic_param", "ic_parvar", "ic_usedp"}) {
    auto* metric = new InterfaceMetric{};
    metric->family = f;
    AuditMetric_Declare(metric, name, AuditCMetric_String, AuditCMetric_ResetMinmax, Compute,
                        Release, Value, AuditCMetric_CheckBounds, auditC_functionLevel,
                        query_IntegerType);
  }
}
