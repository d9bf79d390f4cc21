// headercom: the comment ahead of the module, of each class and interface, field and method,
// holding the patterns given for its kind in order.
#include <optional>
#include <string>
#include <vector>

#include <qa/audit.h>
#include <qa_c/rule_kit.h>
#include <syn_java/java.h>

#include "qa_java/qa_java.h"
#include "rules.h"

namespace qa_java {

namespace {

// The declaration kinds, as the parameter names them, in the order of their numbers.
constexpr int kModule = 0, kClassKind = 1, kInterfaceKind = 2, kAttribute = 3, kMethodKind = 4;

struct HeaderRule : RuleRecord {
  qa_c::KindCommentPatterns patterns{
      {"module", "class", "interface", "attribute", "method"}, "audit_java", "headercom"};
};

HeaderRule& Of(AuditStandardS* record) { return *static_cast<HeaderRule*>(record); }

// ---- the comment a node is headed by ---------------------------------------------------------

// A part the grammar leaves empty (an absent part, a list without elements): it holds no text
// and its position, when it has one, is where the next token stands or after the previous one.
bool Empty(VTP_TreeP node) {
  return node == nullptr || Is(node, JAVA_1_op_none) || (!IsAtom(node) && Length(node) == 0);
}

// The child the node's text starts with: its first child that is not empty, when that child
// starts where the node does or the node's start is that of an empty part before it (a method
// without modifiers starts where its empty type parameters were placed, its comment hangs on its
// result type). Null when the node's text starts with a token of its own.
VTP_TreeP LeadingChild(VTP_TreeP node) {
  long start = qa_c::StartOffset(node);
  if (start < 0) return nullptr;
  bool owed = false;
  for (int i = 0, n = Length(node); i < n; ++i) {
    VTP_TreeP kid = Kid(node, i);
    if (Empty(kid)) {
      owed = owed || qa_c::StartOffset(kid) == start;
      continue;
    }
    return owed || qa_c::StartOffset(kid) == start ? kid : nullptr;
  }
  return nullptr;
}

// The comment the node is headed by; an empty comment list gives none.
std::optional<std::string> HeaderComment(VTP_TreeP node) {
  std::optional<std::string> text =
      qa_c::HeadComment(node, JAVA_1_fr_prefix, JAVA_1_op_comment_s, LeadingChild);
  if (text && text->empty()) return std::nullopt;
  return text;
}

// ---- walk and parameter -----------------------------------------------------------------------

void Test(AuditStandardS* record, VTP_TreeP node, int kind) {
  const qa_c::CommentPatterns& patterns = Of(record).patterns.Of(kind);
  if (patterns.Empty()) return;
  if (!patterns.Passes(HeaderComment(node))) Record(record, node);
}

// Declarations inside enumerations and annotation types, and those of bodies and initializers
// other than initializer blocks' variables, are not tested.
void WalkHeaders(AuditStandardS* record, VTP_TreeP tree) {
  Walk(tree, [&](VTP_TreeP node) {
    if (IsFixed(node, JAVA_1_op_comp_unit, 3)) {
      Test(record, node, kModule);
      WalkHeaders(record, Kid(node, 2));
    } else if (Is(node, JAVA_1_op_annotation_type_decl) || Is(node, JAVA_1_op_enum_decl)) {
    } else if (IsFixed(node, JAVA_1_op_class_decl, 4)) {
      Test(record, node, kClassKind);
      WalkHeaders(record, Kid(node, 3));
    } else if (IsFixed(node, JAVA_1_op_interface_decl, 4)) {
      Test(record, node, kInterfaceKind);
      WalkHeaders(record, Kid(node, 3));
    } else if (Is(node, JAVA_1_op_variable_decl)) {
      Test(record, node, kAttribute);
    } else if (IsFixed(node, JAVA_1_op_method_decl, 6)) {
      Test(record, node, kMethodKind);
    } else {
      return true;
    }
    return false;
  });
}

int Param(AuditStandardS* record, TListS* value, int phase) {
  return Of(record).patterns.Param(value, phase);
}

}  // namespace

}  // namespace qa_java

void AuditJavaStandard_Declare_headercom() {
  auto* rule = new qa_java::HeaderRule();
  rule->configured = [](const qa_java::RuleRecord* r) {
    return !static_cast<const qa_java::HeaderRule*>(r)->patterns.Empty();
  };
  qa_java::DeclareRule(rule, "headercom", qa_java::WalkHeaders, qa_java::Param);
}
