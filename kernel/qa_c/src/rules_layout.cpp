// Layout of declarations, returns and comments: one entity per declaration, at most one return
// per function, and single-line comments only.
#include <syn_c/c_query.h>
#include <syn_c/c_walk.h>

#include "qa_c/qa_c.h"
#include "qa_c/rules.h"
#include "qa_c/tree_helpers.h"
#include "rule_family.h"

namespace qa_c {
namespace {

int SgdeclVisit(VTP_TreeP node, int, void* client) {
  if (C_HasStorageClass(node, "typedef")) return 1;
  bool several = false;
  if ((IsFixed(node, C_1_op_decl, 2) || IsFixed(node, C_1_op_member_decl, 2) ||
       IsFixed(node, C_1_op_extdecl, 2)) &&
      Is(Kid(node, 1), C_1_op_initdecls))
    several = Length(Kid(node, 1)) >= 2;
  else if (IsFixed(node, C_1_op_struct_decl, 2) && Is(Kid(node, 1), C_1_op_members))
    several = Length(Kid(node, 1)) >= 2;
  if (several) Report(static_cast<RuleRecord*>(client), node);
  return 1;
}

// Constructors, destructors and conversion operators may leave early without a result.
bool MayReturnOften(VTP_TreeP definition) {
  return AuditC_IsConstructorDecl(definition) || AuditC_IsDestructorDecl(definition) ||
         IsConversionOperatorDecl(definition);
}

// The definition whose returns sglreturn counts: a return counts toward the outermost
// definition around it (definitions nested in the body, members of local classes, count toward
// the function), when it lies in that definition's body with no return between them.
struct Returns : RuleState {
  VTP_TreeP function = nullptr;  // the definition whose returns were counted last
  bool exempt = false;
  bool seen = false;
};

VTP_TreeP CountedToward(VTP_TreeP node) {
  VTP_TreeP outermost = nullptr, body = nullptr;
  bool returnBetween = false, returnAbove = false;
  for (VTP_TreeP up = VTP_TreeUp(node), below = node; up != nullptr;
       below = up, up = VTP_TreeUp(up)) {
    if (IsFixed(up, C_1_op_fndef, 4)) {
      outermost = up;
      body = below;
      returnBetween = returnAbove;
    } else if (Is(up, C_1_op_return)) {
      returnAbove = true;
    }
  }
  return outermost != nullptr && !returnBetween && body == Kid(outermost, 3) ? outermost : nullptr;
}

bool SglreturnVisit(RuleRecord* rule, VTP_TreeP node) {
  if (!Is(node, C_1_op_return)) return true;
  VTP_TreeP function = CountedToward(node);
  if (function == nullptr) return true;
  auto& returns = static_cast<Returns&>(*rule->state);
  if (returns.function != function) {
    returns = Returns{};
    returns.function = function;
    returns.exempt = MayReturnOften(function);
  }
  if (returns.seen && !returns.exempt) Report(rule, function);
  returns.seen = true;
  return false;
}

// slcom reports a copy of the comment placed at the commented node, so that the module's tree
// (which may be saved to the parse cache) keeps its comments where they were. The copies are
// the rule's violations and are destroyed with them.
void ReportCopy(RuleRecord* rule, VTP_TreeP comment, VTP_TreeP node) {
  VTP_TreeP copy = VTP_TreeCopy(comment);
  CIO_PositionS start, end;
  if (VTP_TreeGetCoord(node, &start, &end) == 0) VTP_TreeSetCoord(copy, &start, &end);
  Report(rule, copy);
}

// A walk on a worker thread makes no nodes: it gathers the comment and the commented node, and
// the copy is made after it (SlcomSettle).
void SlcomAnnotation(RuleRecord* rule, VTP_TreeP node, VTP_AnnotP comments) {
  auto* list = static_cast<VTP_TreeP>(comments->value);
  for (int i = 0, n = Length(list); i < n; ++i) {
    VTP_TreeP comment = Kid(list, i);
    if (std::strncmp(NameOf(comment), "/*", 2) != 0) continue;
    if (rule->found != nullptr) {
      rule->found->push_back(comment);
      rule->found->push_back(node);
    } else {
      ReportCopy(rule, comment, node);
    }
    return;
  }
}

void SlcomSettle(RuleRecord* rule, const std::vector<VTP_TreeP>& found) {
  for (std::size_t i = 0; i + 1 < found.size(); i += 2) ReportCopy(rule, found[i], found[i + 1]);
}

// A node with comments after it is not searched below.
bool SlcomVisit(RuleRecord* rule, VTP_TreeP node) {
  // One look through the node's annotations (its coordinates, mostly) for both frames.
  VTP_AnnotP prefix = nullptr, postfix = nullptr;
  for (int i = 0, n = VTP_TreeAnnotCount(node); i < n; ++i) {
    VTP_AnnotP annot = VTP_TreeAnnotAt(node, i);
    if (annot->frame == C_1_fr_prefix && prefix == nullptr)
      prefix = annot;
    else if (annot->frame == C_1_fr_postfix && postfix == nullptr)
      postfix = annot;
  }
  if (prefix != nullptr) SlcomAnnotation(rule, node, prefix);
  if (postfix == nullptr) return true;
  SlcomAnnotation(rule, node, postfix);
  return false;
}

// The shared walk may fill the list again before the rule is freed (when only another rule of
// the walk was checked and freed): the copies go then.
void SlcomRelease(RuleRecord* rule) {
  for (int i = 0; i < rule->violations.count; ++i)
    VTP_TreeDestroy(static_cast<VTP_TreeP>(rule->violations.items[i]));
  rule->violations.count = 0;
}

void SlcomFree(AuditStandardS* record) {
  SlcomRelease(AsRule(record));
  FreeRule(record);
}

}  // namespace
}  // namespace qa_c

using namespace qa_c;

void AuditCStandard_Declare_sgdecl() {
  DeclareConcurrentMappedRule("sgdecl", C_MapDeclarations, SgdeclVisit, RuleParamNone);
}
void AuditCStandard_Declare_sglreturn() {
  RuleRecord* rule = DeclareConcurrentVisitRule("sglreturn", SglreturnVisit, RuleParamNone);
  rule->state = std::make_unique<Returns>();
  rule->startWalk = [](RuleRecord* r) {
    static_cast<Returns&>(*r->state) = Returns{};
    return true;
  };
  rule->triggers = AtOperators<&C_1_op_return>;
}

void AuditCStandard_Declare_slcom() {
  RuleRecord* rule = DeclareConcurrentVisitRule("slcom", SlcomVisit, RuleParamNone);
  rule->free = SlcomFree;
  rule->release = SlcomRelease;
  rule->settle = SlcomSettle;
  rule->weight = 3;  // called at every node
}
