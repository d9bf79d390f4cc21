// Switch statements: every switch has a default label (with "last", after every case label),
// and every branch ends with a jump before the next label.
#include <algorithm>

#include "qa_c/rules.h"
#include "rule_family.h"

namespace qa_c {
namespace {

// Label states of a walk: none yet, a case label after another label, a default label.
constexpr int kNoLabel = 0;
constexpr int kCaseAfterLabel = 10;
constexpr int kDefault = 11;

int LabelState(RuleRecord* rule, VTP_TreeP node, int incoming);

// A switch's own body decides for it alone; a nested switch tells the enclosing one nothing.
void CheckSwitch(RuleRecord* rule, VTP_TreeP node) {
  int state = kNoLabel;
  VTP_TreeP body = Kid(node, 1);
  for (int i = 0, n = Length(body); i < n; ++i) {
    int s = LabelState(rule, Kid(body, i), state);
    if (s != kNoLabel) state = s;
  }
  bool passes = state != kNoLabel && (state == kDefault || !rule->current);
  if (!passes) Report(rule, node);
}

int LabelState(RuleRecord* rule, VTP_TreeP node, int incoming) {
  if (Is(node, C_1_op_default)) return kDefault;
  if (node == nullptr || IsAtom(node)) return kNoLabel;
  if (IsFixed(node, C_1_op_switch, 2) && Is(Kid(node, 1), C_1_op_stmts)) {
    CheckSwitch(rule, node);
    return kNoLabel;
  }
  if (Is(node, C_1_op_case)) return incoming != kNoLabel ? kCaseAfterLabel : kNoLabel;
  if (Is(node, C_1_op_pp_conditional)) {
    VTP_TreeP elsePart = Kid(node, 3);
    if (Length(node) == 5 && IsFixed(elsePart, C_1_op_pp_else_part, 2)) {
      // A default counts only when every branch of the conditional holds one.
      int result =
          LabelState(rule, Kid(elsePart, 1), incoming) & LabelState(rule, Kid(node, 1), incoming);
      VTP_TreeP elifs = Kid(node, 2);
      if (Is(elifs, C_1_op_pp_elif_parts))
        for (int i = 0, n = Length(elifs); i < n; ++i)
          result = std::min(result, LabelState(rule, Kid(elifs, i), result));
      return result;
    }
    for (int i = 1, n = Length(node); i < n; ++i) LabelState(rule, Kid(node, i), incoming);
    return kNoLabel;
  }
  if (InPhylum(node, C_1_ph_EXPR)) return kNoLabel;
  int result = kNoLabel;
  for (int i = 0, n = Length(node); i < n; ++i) {
    int s = LabelState(rule, Kid(node, i), result);
    if (s != kNoLabel) result = s;
  }
  return result;
}

// Outside any switch the states matter to nothing: the shared walk finds the switches, and a
// preprocessor conditional is handed whole to LabelState, which decides which of its parts count.
bool SwdefVisit(RuleRecord* rule, VTP_TreeP node) {
  if (Is(node, C_1_op_default) || IsAtom(node)) return false;
  if (IsFixed(node, C_1_op_switch, 2) && Is(Kid(node, 1), C_1_op_stmts)) {
    CheckSwitch(rule, node);
    return false;
  }
  if (Is(node, C_1_op_case)) return false;
  if (Is(node, C_1_op_pp_conditional)) {
    LabelState(rule, node, kNoLabel);
    return false;
  }
  return !InPhylum(node, C_1_ph_EXPR);
}

// Branch states of swend: the branch has ended (-1), nothing yet (0), it runs on (1).
constexpr int kEnded = -1;
constexpr int kRunsOn = 1;

void FindSwitches(RuleRecord* rule, VTP_TreeP node);

bool IsExitCall(VTP_TreeP node) {
  if (!IsFixed(node, C_1_op_expr_stmt, 1)) return false;
  VTP_TreeP call = Kid(node, 0);
  return IsFixed(call, C_1_op_call, 2) && Is(Kid(call, 0), C_1_op_identifier) &&
         SameName(Kid(call, 0), "exit");
}

int Branches(RuleRecord* rule, VTP_TreeP list, int state, VTP_TreeP* previous) {
  for (int i = 0, n = Length(list); i < n; ++i) {
    VTP_TreeP item = Kid(list, i);
    int next = state;
    if (Is(item, C_1_op_case) || Is(item, C_1_op_default)) {
      if (state == kRunsOn && *previous != nullptr) Report(rule, *previous);
      next = 0;
    } else if (Is(item, C_1_op_return) || Is(item, C_1_op_break) || Is(item, C_1_op_continue) ||
               Is(item, C_1_op_goto) || IsExitCall(item)) {
      next = kEnded;
    } else if (IsFixed(item, C_1_op_compound, 1)) {
      next = Branches(rule, Kid(item, 0), state, previous);
    } else if (IsFixed(item, C_1_op_block, 3) || IsFixed(item, C_1_op_loop, 3)) {
      next = Branches(rule, Kid(item, 1), state, previous);
    } else if (IsFixed(item, C_1_op_pp_conditional, 5)) {
      int r = Branches(rule, Kid(item, 1), state, previous);
      VTP_TreeP elifs = Kid(item, 2);
      if (Is(elifs, C_1_op_pp_elif_parts))
        for (int k = 0, m = Length(elifs); k < m; ++k)
          r = std::max(r, Branches(rule, Kid(Kid(elifs, k), 1), state, previous));
      VTP_TreeP elsePart = Kid(item, 3);
      r = std::max(r, IsFixed(elsePart, C_1_op_pp_else_part, 2)
                          ? Branches(rule, Kid(elsePart, 1), state, previous)
                          : state);
      next = r;
    } else {
      FindSwitches(rule, item);
      next = state == kEnded ? kEnded : kRunsOn;
    }
    state = next;
    *previous = item;
  }
  return state;
}

// The last statement of a body, looking through lists and blocks.
VTP_TreeP LastStatement(VTP_TreeP list) {
  VTP_TreeP last = Length(list) > 0 ? Kid(list, Length(list) - 1) : nullptr;
  while (last != nullptr) {
    if (Is(last, C_1_op_stmts) && Length(last) > 0)
      last = Kid(last, Length(last) - 1);
    else if (IsFixed(last, C_1_op_compound, 1))
      last = Kid(last, 0);
    else if (IsFixed(last, C_1_op_block, 3) || IsFixed(last, C_1_op_loop, 3))
      last = Kid(last, 1);
    else
      break;
  }
  return last;
}

bool SwendVisit(RuleRecord* rule, VTP_TreeP node) {
  if (IsAtom(node) || InPhylum(node, C_1_ph_EXPR)) return false;
  if (!IsFixed(node, C_1_op_switch, 2)) return true;
  VTP_TreeP body = Kid(node, 1);
  if (!Is(body, C_1_op_stmts)) return false;
  VTP_TreeP previous = node;
  int state = Branches(rule, body, kEnded, &previous);
  if (state != kEnded && rule->current) {
    VTP_TreeP last = LastStatement(body);
    if (last != nullptr && !Is(last, C_1_op_stmts)) Report(rule, last);
  }
  return false;
}

void FindSwitches(RuleRecord* rule, VTP_TreeP tree) {
  Descend(tree, [&](VTP_TreeP node) { return SwendVisit(rule, node); });
}

}  // namespace
}  // namespace qa_c

using namespace qa_c;

void AuditCStandard_Declare_swdef() {
  RuleRecord* rule = DeclareConcurrentVisitRule("swdef", SwdefVisit, RuleParamKeyword);
  rule->keyword = "last";
  rule->weight = 3;  // called at most statements, searches every switch and conditional
}

void AuditCStandard_Declare_swend() {
  RuleRecord* rule = DeclareConcurrentVisitRule("swend", SwendVisit, RuleParamKeyword);
  rule->keyword = "nolast";
  rule->inverted = true;
}
