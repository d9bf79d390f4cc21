// The shape of classes: access sections in the configured order, and every class descending
// from one single root class (the configured one, or else the first root met in the run).
#include <string>
#include <vector>

#include <syn_c/c_query.h>
#include <syn_c/c_walk.h>

#include "qa_c/contexts.h"
#include "qa_c/qa_c.h"
#include "qa_c/rules.h"
#include "qa_c/tree_helpers.h"
#include "qa_c_internal.h"
#include "rule_family.h"

namespace qa_c {
namespace {

// ---- sectord -------------------------------------------------------------------------------

// The labels must be a subsequence of the configured order, each entry matching one section.
bool InOrder(const std::vector<std::string>& labels, const TListS& order) {
  std::size_t i = 0;
  for (int k = 0; k < order.count; ++k) {
    if (i == labels.size()) return true;
    if (labels[i] == static_cast<const char*>(order.items[k])) ++i;
  }
  return i == labels.size();
}

void SectordClass(VTP_TreeP node, int, void* client) {
  if (!IsFixed(node, C_1_op_class, 2) || !Is(Kid(node, 1), C_1_op_class_decls)) return;
  std::vector<std::string> labels;
  VTP_TreeP body = Kid(node, 1);
  for (int i = 0; i < Length(body); ++i) {
    VTP_TreeP section = Kid(body, i);
    if (!IsFixed(section, C_1_op_class_decls_section, 2)) continue;
    VTP_TreeP label = Kid(section, 0);
    const char* name = Is(label, C_1_op_none) ? "" : C_TreeName(label);
    labels.emplace_back(name != nullptr ? name : AtomText(label));
  }
  auto* rule = static_cast<RuleRecord*>(client);
  if (!InOrder(labels, rule->texts)) Report(rule, node);
}

// ---- sgancstr ------------------------------------------------------------------------------

// The root class: configured, or the first root met; it stays for the whole run.
struct RootState : RuleState {
  std::string current, byDefault;
  bool hasCurrent = false, hasDefault = false;
};

RootState& Root(RuleRecord* rule) { return static_cast<RootState&>(*rule->state); }

bool IsReferenceRoot(RootState& root, const std::string& name) {
  if (!root.hasCurrent || root.current.empty()) {
    root.current = name;
    root.hasCurrent = true;
    return true;
  }
  return root.current == name;
}

std::string NodeName(AuditCClassNode* node) {
  const char* name = node->displayName != nullptr ? node->displayName : node->name;
  return name != nullptr ? name : "";
}

// Depth first through the base classes; every root reached must be the reference root.
bool SingleRoot(RootState& root, AuditCClassNode* node, std::vector<AuditCClassNode*>& visited) {
  if (AuditC_CountRelations(&node->relations, AUDITC_REL_INHERIT) == 0)
    return IsReferenceRoot(root, NodeName(node));
  for (int i = 0; i < node->relations.count; ++i) {
    auto* relation = static_cast<AuditCRelation*>(node->relations.items[i]);
    if ((AuditC_RelationKind(relation) & AUDITC_REL_INHERIT) == 0) continue;
    AuditCClassNode* target = AuditC_RelationTarget(relation);
    if (target == nullptr) continue;
    bool seen = false;
    for (AuditCClassNode* v : visited) seen = seen || v == target;
    if (seen) continue;
    visited.push_back(target);
    if (!SingleRoot(root, target, visited)) return false;
  }
  return true;
}

void Sgancstr(RuleRecord* rule, VTP_TreeP) {
  RootState& root = Root(rule);
  std::string module = auditC_contents.moduleName != nullptr ? auditC_contents.moduleName : "";
  const TListS& classes = auditC_contents.classItems;
  for (int i = 0; i < classes.count; ++i) {
    auto* node = static_cast<VTP_TreeP>(classes.items[i]);
    char* name = AuditC_QualifiedName(node);
    AuditCClassS* record = AuditC_GetClass(name);
    if (name != nullptr) Audit_StrFree(name);
    if (record == nullptr) continue;
    int start = 0, end = 0;
    AuditC_TreeCoords(node, &start, &end);
    AuditCClassNode* entry =
        AuditC_RelationTarget(AuditC_FindClassNode(module.c_str(), start, end));
    std::vector<AuditCClassNode*> visited;
    bool single =
        entry != nullptr ? SingleRoot(root, entry, visited) : IsReferenceRoot(root, record->name);
    if (!single) Report(rule, node);
  }
}

// One "STRING": the root class name. The rule reads the class table and the class-relation
// graph: selected, it selects the contexts that make them.
int SgancstrParam(AuditStandardS* record, TListS* value, int phase) {
  RootState& root = Root(AsRule(record));
  if (phase == 2) {
    root.current = root.byDefault;
    root.hasCurrent = root.hasDefault;
    return 0;
  }
  if (phase != 0 && phase != 1) return 0;
  TListS* typed = value;
  if (AuditC_CheckOneParam(&typed, "STRING") != 0 || typed->count < 2) return 1;
  const char* text = static_cast<const char*>(typed->items[1]);
  root.current = text != nullptr ? text : "";
  root.hasCurrent = true;
  if (phase == 0) {
    root.byDefault = root.current;
    root.hasDefault = true;
  }
  for (const char* context : {"browser", "inheritance_graph"})
    if (AuditContextS* c = AuditContext_FromName(context, nullptr)) c->selected = 1;
  return 0;
}

}  // namespace
}  // namespace qa_c

using namespace qa_c;

void AuditCStandard_Declare_sectord() {
  DeclareMappedRule("sectord", MapClassDeclarations, SectordClass, RuleParamStrictList);
}

void AuditCStandard_Declare_sgancstr() {
  auto* rule = new RuleRecord{};
  rule->state = std::make_unique<RootState>();
  DeclareRule(rule, "sgancstr", Sgancstr, SgancstrParam);
}
