// Name rules: reserved names declared (identres), the main type named as its module (mname),
// restricted packages imported or used (packres).
#include <cstring>
#include <string>
#include <vector>

#include <qa/audit.h>
#include <qa_c/qa_c.h>
#include <qa_c/rule_kit.h>
#include <syn_java/java.h>
#include <syn_java/java_query.h>
#include <vmcore/list.h>

#include "qa_java/qa_java.h"
#include "rule_settings.h"
#include "rules.h"

namespace qa_java {

namespace {

// Turns a missing name into an empty string, so that callers can compare it or build a std::string
// from it without a null test.
const char* Text(VTP_TreeP identifier) {
  const char* text = JAVA_TreeName(identifier);
  return text != nullptr ? text : "";
}

// ---- identres --------------------------------------------------------------------------------

// The identifier a head (modifiers and name) names, or null.
VTP_TreeP HeadName(VTP_TreeP head, VTP_OperatorP op) {
  // Takes the head itself along with the operator expected of it, so a class head under an
  // interface declaration gives null.
  return IsFixed(head, op, 2) && Is(Kid(head, 1), JAVA_1_op_identifier) ? Kid(head, 1) : nullptr;
}

// Passed through the mapper's data pointer. The names stay in the rule's own list and are only
// pointed to. Test accepts null, which lets callers hand over the result of HeadName directly.
struct Reserved {
  AuditStandardS* record;
  const TListS* names;
  void Test(VTP_TreeP identifier) const {
    if (identifier != nullptr && Listed(*names, Text(identifier))) Record(record, identifier);
  }
};

// Tests only the identifier that a node declares, not the uses inside it. Nodes of another shape
// are passed over, and the result is 1 in all cases.
int VisitReserved(VTP_TreeP node, int, void* data) {
  const Reserved& r = *static_cast<Reserved*>(data);
  if (Is(node, JAVA_1_op_class_decl) && Length(node) > 0) {
    r.Test(HeadName(Kid(node, 0), JAVA_1_op_class_head));
  } else if (Is(node, JAVA_1_op_interface_decl) && Length(node) > 0) {
    r.Test(HeadName(Kid(node, 0), JAVA_1_op_interface_head));
  } else if (IsFixed(node, JAVA_1_op_method_decl, 6)) {
    // Constructors are method declarations as well, so one that carries a reserved class name is
    // tested here in addition to the class head.
    VTP_TreeP declarator = Kid(node, 3);
    if (IsFixed(declarator, JAVA_1_op_method_dcltr, 3) &&
        Is(Kid(declarator, 0), JAVA_1_op_identifier))
      r.Test(Kid(declarator, 0));
  } else if (IsFixed(node, JAVA_1_op_variable_decl, 3) &&
             Is(Kid(node, 2), JAVA_1_op_var_dcltr_list)) {
    VTP_TreeP list = Kid(node, 2);
    // One declaration can introduce several names: int a, b tests both, and each reserved one gets
    // its own record.
    for (int i = 0, n = Length(list); i < n; ++i) {
      VTP_TreeP d = Kid(list, i);
      // The phylum test accepts a declarator with or without an initializer, as the name is child
      // 0 in both.
      if (qa_c::InPhylum(d, JAVA_1_ph_VAR_DECLARATOR) && Is(Kid(d, 0), JAVA_1_op_identifier))
        r.Test(Kid(d, 0));
    }
  } else if (qa_c::InPhylum(node, JAVA_1_ph_PARAMETER) && Length(node) == 3) {
    // A parameter has its declarator at child 2, and it can only be the form without an
    // initializer.
    VTP_TreeP d = Kid(node, 2);
    if (IsFixed(d, JAVA_1_op_var_dcltr_noinit, 2) && Is(Kid(d, 0), JAVA_1_op_identifier))
      r.Test(Kid(d, 0));
  }
  return 1;
}

void WalkReserved(AuditStandardS* record, VTP_TreeP tree) {
  Reserved r{record, &TextsOf(record).texts};
  // With no reserved names nothing could be recorded, so the tree is not walked.
  if (r.names->count > 0) JAVA_MapDeclarations(tree, VisitReserved, &r);
}

// ---- mname -----------------------------------------------------------------------------------

struct ModuleNameRule : RuleRecord {
  qa_c::IntPairSetting part;  // positions in the module's base name; 0 and 0: the whole name
};

// The cast holds because the mname declaration allocates a ModuleNameRule for this record.
ModuleNameRule& BoundsOf(AuditStandardS* record) { return *static_cast<ModuleNameRule*>(record); }

int ParamModuleName(AuditStandardS* record, TListS* value, int phase) {
  qa_c::IntPairSetting& part = BoundsOf(record).part;
  if (phase == 2) {
    part.Restore();
    return 0;
  }
  // No value means the whole name, stored as 0 and 0. Keep gets the phase as well, as the setting
  // looks after its own default, which Restore brings back in phase 2.
  if (value == nullptr || value->count < 2) {
    part.Keep(0, 0, phase);
    return 0;
  }
  if (AuditC_CheckOneParam(&value, "MINMAX") != 0) return 1;
  return part.KeepTyped(value, phase) ? 0 : 1;
}

// The public type of the module, else its first class or interface; null without one.
VTP_TreeP MainType(VTP_TreeP tree) {
  if (!IsFixed(tree, JAVA_1_op_comp_unit, 3)) return nullptr;
  VTP_TreeP types = Kid(tree, 2);
  VTP_TreeP first = nullptr;
  // A child 2 that is not a type list gives n = 0, and the function then returns null.
  for (int i = 0, n = Is(types, JAVA_1_op_type_decl_list) ? Length(types) : 0; i < n; ++i) {
    VTP_TreeP type = Kid(types, i);
    VTP_OperatorP head = Is(type, JAVA_1_op_class_decl)       ? JAVA_1_op_class_head
                         : Is(type, JAVA_1_op_interface_decl) ? JAVA_1_op_interface_head
                                                              : nullptr;
    // Only types with a named head and a modifier list are candidates. WalkModuleName depends on
    // this when it reads the name without testing the shape again.
    if (head == nullptr || Length(type) < 1 || HeadName(Kid(type, 0), head) == nullptr ||
        !Is(Kid(Kid(type, 0), 0), JAVA_1_op_modifier_list))
      continue;
    // A public type ends the search even if others came before it: for class A followed by public
    // class B the result is B. Without a public type the first candidate, A, is returned.
    if ((Modifiers(Kid(Kid(type, 0), 0)) & kPublic) != 0) return type;
    if (first == nullptr) first = type;
  }
  return first;
}

void WalkModuleName(AuditStandardS* record, VTP_TreeP tree) {
  VTP_TreeP main = MainType(tree);
  const char* module = auditJava_contents.moduleName;
  // Without a main type or a module name there is nothing to compare, so nothing is recorded.
  if (main == nullptr || module == nullptr) return;
  const char* name = Text(Kid(Kid(main, 0), 1));
  const qa_c::IntPairSetting& part = BoundsOf(record).part;
  // The bounds 0 and 0 select the exact comparison with the module's base name; other bounds go to
  // the partial comparison.
  bool satisfied = part.min == 0 && part.max == 0
                       ? qa_c::ModuleBaseName(module) == name
                       : qa_c::RepeatsModuleName(module, name, part.min, part.max);
  if (!satisfied) Record(record, main);
}

// ---- packres ---------------------------------------------------------------------------------

std::vector<std::string> Components(const char* entry) {
  // Splits at each dot and keeps empty pieces: "java.awt" gives java and awt, "java." gives java
  // and an empty string. Even an empty entry yields one piece, so the result has at least one
  // element and front() is valid on it.
  std::vector<std::string> parts;
  std::string text = entry;
  for (std::size_t from = 0;;) {
    std::size_t dot = text.find('.', from);
    parts.push_back(text.substr(from, dot == std::string::npos ? std::string::npos : dot - from));
    if (dot == std::string::npos) return parts;
    from = dot + 1;
  }
}

// Each identifier begins with the entry's component at its place; the entry has no more
// components than the identifiers.
bool Matches(const std::vector<std::string>& ids, const char* entry) {
  std::vector<std::string> parts = Components(entry);
  // Must precede the loop, which indexes ids by the position of the entry's component.
  if (parts.size() > ids.size()) return false;
  // Each comparison is by prefix: the entry "java.aw" matches java.awt.List, because "aw" begins
  // "awt" and the third identifier is left over. An empty component matches any identifier at its
  // place.
  for (std::size_t i = 0; i < parts.size(); ++i)
    if (ids[i].compare(0, parts[i].size(), parts[i]) != 0) return false;
  return true;
}

bool AnyMatches(const TListS& entries, const std::vector<std::string>& ids) {
  for (int i = 0; i < entries.count; ++i)
    if (Matches(ids, static_cast<const char*>(entries.items[i]))) return true;
  return false;
}

std::vector<std::string> ScopeIds(VTP_TreeP scope) {
  std::vector<std::string> ids;
  // Each child adds an element, even one without text, so that positions still line up with the
  // entry's components.
  for (int i = 0, n = Length(scope); i < n; ++i) ids.emplace_back(Text(Kid(scope, i)));
  return ids;
}

bool NameMatches(const TListS& entries, VTP_TreeP name) {
  if (Is(name, JAVA_1_op_identifier)) {
    // A single identifier is compared with the entries' first components only.
    std::string id = Text(name);
    // The entry "java.awt" is reduced to "java", which matches the identifier java and also javax,
    // since the comparison covers only the component's length.
    for (int i = 0; i < entries.count; ++i) {
      std::string first = Components(static_cast<const char*>(entries.items[i])).front();
      if (id.compare(0, first.size(), first) == 0) return true;
    }
    return false;
  }
  if (IsFixed(name, JAVA_1_op_qualified_id, 2)) {
    // The qualifier's identifiers come first and the last name is appended, so java.awt.List is
    // compared as java, awt, List.
    std::vector<std::string> ids = ScopeIds(Kid(name, 0));
    ids.emplace_back(Text(Kid(name, 1)));
    return AnyMatches(entries, ids);
  }
  return false;
}

void WalkPackages(AuditStandardS* record, VTP_TreeP tree) {
  const TListS& entries = TextsOf(record).texts;
  if (entries.count == 0) return;
  // The callback returns false where the children of a node must not be walked.
  Walk(tree, [&](VTP_TreeP node) {
    // A module's own package statement is not a use of that package.
    if (Is(node, JAVA_1_op_package_stmt)) return false;
    if (IsFixed(node, JAVA_1_op_import_stmt, 2) && qa_c::InPhylum(Kid(node, 1), JAVA_1_ph_NAME)) {
      if (NameMatches(entries, Kid(node, 1))) Record(record, Kid(node, 1));
      // The import's name is settled here. Walking into it would reach its scope and could record
      // the same name a second time.
      return false;
    }
    // A scope is the qualifier of a longer name, and only its identifiers are compared: for
    // java.awt.List these are java and awt. The record goes to the parent, so that it points at
    // the complete name.
    if (Is(node, JAVA_1_op_scope)) {
      if (AnyMatches(entries, ScopeIds(node)) && VTP_TreeUp(node) != nullptr)
        Record(record, VTP_TreeUp(node));
      return false;
    }
    return true;
  });
}

}  // namespace

}  // namespace qa_java

using namespace qa_java;

int AuditJavaStandard_Param_identres(AuditStandardS* record, TListS* value, int phase) {
  return ParamTexts(record, value, phase, true);
}

int AuditJavaStandard_Param_packres(AuditStandardS* record, TListS* value, int phase) {
  return ParamTexts(record, value, phase, true);
}

int AuditJavaStandard_Param_mname(AuditStandardS* record, TListS* value, int phase) {
  return ParamModuleName(record, value, phase);
}

void AuditJavaStandard_Declare_identres() {
  auto* rule = new TextsRule();
  rule->configured = HasTexts;
  DeclareRule(rule, "identres", WalkReserved, AuditJavaStandard_Param_identres);
}

void AuditJavaStandard_Declare_mname() {
  // No configured test is set, because without bounds the rule compares the whole name.
  DeclareRule(new ModuleNameRule(), "mname", WalkModuleName, AuditJavaStandard_Param_mname);
}

void AuditJavaStandard_Declare_packres() {
  auto* rule = new TextsRule();
  rule->configured = HasTexts;
  // WalkPackages reads its entries through TextsOf, so the record must be a TextsRule.
  DeclareRule(rule, "packres", WalkPackages, AuditJavaStandard_Param_packres);
}
