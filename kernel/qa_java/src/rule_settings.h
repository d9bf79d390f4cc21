// What the rule families share beyond the frame: operator tables, the side-effect operators,
// settings read from one "STRING" value and rules of a list of texts.
#pragma once

#include <initializer_list>
#include <vector>

#include <qa/audit.h>
#include <syn_java/java.h>
#include <treekit/trans.h>
#include <treekit/vtp.h>
#include <vmcore/list.h>

#include "rules.h"

namespace qa_java {

// A null-terminated table of operator variables, which JAVA_1_Init fills: the table keeps their
// addresses, so it may be made before.
class OperatorTable {
 public:
  OperatorTable(std::initializer_list<VTP_OperatorP*> ops) : ops_(ops) { ops_.push_back(nullptr); }
  bool Has(VTP_TreeP node) const {
    return node != nullptr && _Trans_PhylumHasOp(ops_.data(), node->op) != 0;
  }

 private:
  std::vector<VTP_OperatorP*> ops_;
};

// =, the compound assignments and the four increments and decrements.
const OperatorTable& SideEffectOperators();

// A number a rule reads from its "STRING" value: current and default.
struct KeywordSetting {
  int current = 0;
  int byDefault = 0;
};

// Phase 2 restores the default; phases 0 and 1 read one "STRING" value with read (0 both, 1 the
// current). A value of another kind is refused and the current number drops to 0.
int KeywordParam(KeywordSetting* setting, TListS* value, int phase, int (*read)(const char* text));

// A class or interface declaration (enumerations and annotation types are not).
inline bool IsClassOrInterface(VTP_TreeP node) {
  return Is(node, JAVA_1_op_class_decl) || Is(node, JAVA_1_op_interface_decl);
}

// A rule of a list of texts: the current and the default list.
struct TextsRule : RuleRecord {
  TListS texts{};
  TListS defaults{};
};
inline TextsRule& TextsOf(AuditStandardS* record) { return *static_cast<TextsRule*>(record); }
// A rule of texts that reports only what they name: given some.
inline bool HasTexts(const RuleRecord* rule) {
  return static_cast<const TextsRule*>(rule)->texts.count > 0;
}
// The rule's "LIST" of "STRING" values (qa_c::StringListParam).
int ParamTexts(AuditStandardS* record, TListS* value, int phase, bool strict);
// The text is one of the list's.
bool Listed(const TListS& texts, const char* text);

// A non-empty statement list, and its last element; null otherwise.
VTP_TreeP LastOfStatements(VTP_TreeP node);

}  // namespace qa_java
