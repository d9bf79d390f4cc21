// Rules that forbid one construct outright: preprocessor directives, structures, templates,
// throw statements, unions, text the parser could not read and (*p).m member access.
#include <strings.h>

#include <syn_c/c_walk.h>

#include "qa_c/rules.h"
#include "rule_family.h"
#include "rule_regions.h"

namespace qa_c {
namespace {

// A directive's name as the allowed list writes it.
const char* DirectiveName(VTP_TreeP node) {
  struct Named {
    VTP_OperatorP op;
    const char* name;
  };
  const Named names[] = {{C_1_op_pp_include, "include"}, {C_1_op_pp_define, "define"},
                         {C_1_op_pp_conditional, "if"},  {C_1_op_pp_pragma, "pragma"},
                         {C_1_op_pp_undef, "undef"},     {C_1_op_pp_line, "line"},
                         {C_1_op_pp_error, "error"},     {C_1_op_pp_none, "none"}};
  for (const Named& n : names)
    if (Is(node, n.op)) return n.name;
  return "";
}

bool NopreprocVisit(RuleRecord* rule, VTP_TreeP node) {
  if (!IsAtom(node) && InPhylum(node, C_1_ph_PREPROCESSOR)) {
    const char* name = DirectiveName(node);
    bool allowed = false;
    for (int i = 0; i < rule->texts.count && !allowed; ++i)
      allowed = strcasecmp(static_cast<const char*>(rule->texts.items[i]), name) == 0;
    if (!allowed) Report(rule, node);
  }
  return true;
}

// The allowed names: a restore keeps the list, and a refused value leaves it as it was.
int NopreprocParam(AuditStandardS* record, TListS* value, int phase) {
  if (phase == 2) return 0;
  return RuleParamLenientList(record, value, 1);
}

// The head of a structure (keyword struct_kw) or union (union_kw), or null.
VTP_TreeP AggregateHead(VTP_TreeP node, VTP_OperatorP keyword) {
  if (!IsFixed(node, C_1_op_class, 2)) return nullptr;
  VTP_TreeP head = Kid(node, 0);
  return IsFixed(head, C_1_op_class_head, 3) && Is(Kid(head, 0), keyword) ? head : nullptr;
}

// Inside a structure in C-structure mode: what C structures lack.
void NotCStruct(RuleRecord* rule, VTP_TreeP node) {
  if (node == nullptr || IsAtom(node)) return;
  if (VTP_TreeP head = AggregateHead(node, C_1_op_struct_kw)) {
    if (Is(Kid(head, 2), C_1_op_base_classes)) Report(rule, head);
    NotCStruct(rule, Kid(node, 1));
    return;
  }
  if (Is(node, C_1_op_func_dcltr)) {
    Report(rule, node);
    return;
  }
  if (IsFixed(node, C_1_op_class_decls_section, 2) && Is(Kid(node, 0), C_1_op_access_specifier)) {
    Report(rule, node);
    NotCStruct(rule, Kid(node, 1));
    return;
  }
  for (int i = 0, n = Length(node); i < n; ++i) NotCStruct(rule, Kid(node, i));
}

bool NostructVisit(RuleRecord* rule, VTP_TreeP node) {
  VTP_TreeP head = AggregateHead(node, C_1_op_struct_kw);
  if (head == nullptr) return true;
  if (rule->current) {
    NotCStruct(rule, node);
    return false;
  }
  Report(rule, head);
  return true;
}

int NotemplateVisit(VTP_TreeP node, int, void* client) {
  if (IsFixed(node, C_1_op_template_def, 3)) Report(static_cast<RuleRecord*>(client), node);
  return 1;
}

int NothrowVisit(VTP_TreeP node, int, void* client) {
  if (IsFixed(node, C_1_op_expr_stmt, 1) && Is(Kid(node, 0), C_1_op_throw))
    Report(static_cast<RuleRecord*>(client), Kid(node, 0));
  return 1;
}

bool NounionVisit(RuleRecord* rule, VTP_TreeP node) {
  if (VTP_TreeP head = AggregateHead(node, C_1_op_union_kw)) Report(rule, head);
  return true;
}

bool ParseVisit(RuleRecord* rule, VTP_TreeP node) {
  if (!Is(node, C_1_op_errortree)) return true;
  Report(rule, node);
  return false;
}

// Searches each statement (declarations and definitions included) whole, as the statement
// walk hands them over, not below a node it reports.
bool PtraccessVisit(RuleRecord* rule, VTP_TreeP node) {
  VTP_TreeP inner = Kid(node, 0);
  if (!(IsFixed(node, C_1_op_dot, 2) && IsFixed(inner, C_1_op_parenth_expr, 1) &&
        Is(Kid(inner, 0), C_1_op_deref)) ||
      !InMapPlaces(rule, node))
    return true;
  Report(rule, node);
  return false;
}

}  // namespace
}  // namespace qa_c

using namespace qa_c;

void AuditCStandard_Declare_nopreproc() {
  DeclareConcurrentVisitRule("nopreproc", NopreprocVisit, NopreprocParam)->triggers =
      [](VTP_OperatorP op) {
        return !VTP_OperatorIsAtom(op) && VTP_PhylumHasOperator(C_1_ph_PREPROCESSOR, op) != 0;
      };
}

void AuditCStandard_Declare_nostruct() {
  RuleRecord* rule =
      DeclareConcurrentVisitRule("nostruct", NostructVisit, RuleParamKeywordNoDefault);
  rule->keyword = "cstruct";
  rule->triggers = AtOperators<&C_1_op_class>;
}

void AuditCStandard_Declare_notemplate() {
  DeclareConcurrentMappedRule("notemplate", C_MapDeclarations, NotemplateVisit, RuleParamNone);
}
void AuditCStandard_Declare_nothrow() {
  DeclareConcurrentMappedRule("nothrow", C_MapStatements, NothrowVisit, RuleParamNone);
}
void AuditCStandard_Declare_nounion() {
  DeclareConcurrentVisitRule("nounion", NounionVisit, RuleParamNone)->triggers =
      AtOperators<&C_1_op_class>;
}
void AuditCStandard_Declare_parse() {
  DeclareConcurrentVisitRule("parse", ParseVisit, RuleParamNone)->triggers =
      AtOperators<&C_1_op_errortree>;
}
void AuditCStandard_Declare_ptraccess() {
  Concurrently(DeclareMapPlacesRule("ptraccess", C_MapStatements, PtraccessVisit, RuleParamNone))
      ->triggers = AtOperators<&C_1_op_dot>;
}
