// Expression rules: side effects in arguments (asscal) and conditions (asscon), several side
// effects that touch one variable (assexp), the conditional operator (condop), the size of
// expressions (exprcplx) and parentheses around operations used as operands (exprparenth).
#include <cstring>
#include <vector>

#include <qa/audit.h>
#include <qa_c/qa_c.h>
#include <qa_c/rule_kit.h>
#include <syn_java/java.h>
#include <vmcore/exception.h>
#include <vmcore/list.h>

#include "qa_java/qa_java.h"
#include "rule_settings.h"
#include "rules.h"

namespace qa_java {

namespace {

// The rules asscal, asscon and assexp all ask here, so they agree on what a side effect is.
bool IsSideEffect(VTP_TreeP node) { return SideEffectOperators().Has(node); }

// ---- asscal ----------------------------------------------------------------------------------

// Inside an argument list every side effect is recorded; an anonymous class body is outside
// again, whatever holds it.
void InArguments(AuditStandardS* record, VTP_TreeP node, bool inside) {
  if (node == nullptr) return;
  // The outermost side effect stands for everything below it: in f(a = b++) the assignment is
  // recorded and b++ is not visited.
  if (inside && IsSideEffect(node)) {
    Record(record, node);
    return;
  }
  // The flag changes from child to child: child 0 keeps it, the arguments at 3 set it and the
  // class body at 4 clears it. In new T(i++) { int k = j++; } this records i++ but not j++.
  if (IsFixed(node, JAVA_1_op_new_class, 5)) {
    InArguments(record, Kid(node, 0), inside);
    InArguments(record, Kid(node, 3), true);
    InArguments(record, Kid(node, 4), false);
    return;
  }
  // Once inside an argument list this branch is not needed, since the loop below hands the set
  // flag on to the callee and the nested arguments alike.
  if (!inside && IsFixed(node, JAVA_1_op_call, 2)) {
    InArguments(record, Kid(node, 0), false);
    InArguments(record, Kid(node, 1), true);
    return;
  }
  for (int i = 0, n = Length(node); i < n; ++i) InArguments(record, Kid(node, i), inside);
}

// The walk starts outside, so a plain statement such as i++ is not recorded.
void WalkAsscal(AuditStandardS* record, VTP_TreeP tree) { InArguments(record, tree, false); }

// ---- asscon ----------------------------------------------------------------------------------

void WalkConditions(AuditStandardS* record, VTP_TreeP node);

void ExamineCondition(AuditStandardS* record, VTP_TreeP node) {
  if (node == nullptr) return;
  // As in asscal, the search stops at the outermost side effect: if (a = b++) gives one violation,
  // the assignment.
  if (IsSideEffect(node)) {
    Record(record, node);
    return;
  }
  if (IsFixed(node, JAVA_1_op_new_class, 5)) {
    ExamineCondition(record, Kid(node, 0));
    ExamineCondition(record, Kid(node, 3));
    // A class body is not part of the condition that holds it. Going back to WalkConditions keeps
    // ordinary assignments in its methods out of the record and still examines the conditions they
    // contain.
    WalkConditions(record, Kid(node, 4));
    return;
  }
  for (int i = 0, n = Length(node); i < n; ++i) ExamineCondition(record, Kid(node, i));
}

VTP_TreeP ConditionOf(VTP_TreeP node) {
  // The position of the condition depends on the statement: child 0 here, child 1 for do and for.
  // The start and step of a for loop are therefore not examined, and for (i = 0; i < n; i++)
  // records nothing.
  if (IsFixed(node, JAVA_1_op_if, 3) || IsFixed(node, JAVA_1_op_while, 2) ||
      IsFixed(node, JAVA_1_op_switch, 2) || IsFixed(node, JAVA_1_op_cond, 3))
    return Kid(node, 0);
  if (IsFixed(node, JAVA_1_op_do, 2) || IsFixed(node, JAVA_1_op_for, 4)) return Kid(node, 1);
  return nullptr;
}

// A condition's subtree is walked as well, so a conditional expression inside a statement's
// condition has its own condition examined a second time.
void WalkConditions(AuditStandardS* record, VTP_TreeP node) {
  Walk(node, [&](VTP_TreeP n) {
    if (VTP_TreeP condition = ConditionOf(n)) ExamineCondition(record, condition);
    return true;
  });
}

// ---- assexp ----------------------------------------------------------------------------------

EXCEPTION_DEFINE(EX_ASSIGN_ERR, ExceptionFunc_EX_ANY, nullptr)

[[noreturn]] void Conflict() { _Exception_Raise(&EX_ASSIGN_ERR, nullptr); }

// The variables one expression changes, kept between analyses with their storage.
struct AssignRule : RuleRecord {
  // The two vectors run in parallel: used[t] tells whether targets[t] has already been met once
  // while the expression is scanned.
  std::vector<VTP_TreeP> targets;
  std::vector<char> used;
};

// Right operands first, then the target: a target changed twice is a conflict.
void CollectTargets(AssignRule& rule, VTP_TreeP node) {
  // In i = i++ the right side adds i first, then the outer target i equals it and raises the
  // conflict. In a = b = c the list becomes b, a without one. An increment has a single child, so
  // the loop from 1 does nothing for it.
  if (IsSideEffect(node) && Length(node) >= 1) {
    for (int i = 1, n = Length(node); i < n; ++i) CollectTargets(rule, Kid(node, i));
    VTP_TreeP target = Kid(node, 0);
    // The target is searched before it is added, because it can hold side effects of its own, such
    // as the i++ in a[i++] = 0.
    CollectTargets(rule, target);
    for (VTP_TreeP earlier : rule.targets)
      if (VTP_TreeEqual(earlier, target) != 0) Conflict();
    rule.targets.push_back(target);
    return;
  }
  for (int i = 0, n = Length(node); i < n; ++i) CollectTargets(rule, Kid(node, i));
}

// A qualified target a.b is used by a scope that starts a.b; an identifier target by a scope
// that starts with it.
bool ScopeUses(VTP_TreeP scope, VTP_TreeP target) {
  int length = Length(scope);
  if (Is(target, JAVA_1_op_identifier)) return length > 0 && VTP_TreeEqual(Kid(scope, 0), target);
  if (!IsFixed(target, JAVA_1_op_qualified_id, 2) || !Is(Kid(target, 0), JAVA_1_op_scope))
    return false;
  VTP_TreeP qualifier = Kid(target, 0);
  int q = Length(qualifier);
  // The scope must be longer than the qualifier, as it has to hold the target's last name too. For
  // target a.b.c the qualifier has 2 parts, so scope a.b.c.d is compared at 0 and 1 and then c at
  // index 2, while scope a.b is too short.
  if (q >= length) return false;
  for (int i = 0; i < q; ++i)
    if (VTP_TreeEqual(Kid(qualifier, i), Kid(scope, i)) == 0) return false;
  return VTP_TreeEqual(Kid(target, 1), Kid(scope, q)) != 0;
}

void CompareUse(AssignRule& rule, VTP_TreeP node) {
  for (std::size_t t = 0; t < rule.targets.size(); ++t) {
    VTP_TreeP target = rule.targets[t];
    if (Is(node, JAVA_1_op_scope)) {
      // A scope match is a conflict at once, with no first use allowed: a target's own qualifier
      // is too short to match that target, so the match comes from another place.
      if (ScopeUses(node, target)) Conflict();
    } else if (VTP_TreeEqual(node, target) != 0) {
      // The scan covers the whole expression, so each target meets itself once, and only a second
      // match is a real use. In a = b = a the targets are b and a, and the last a finds its flag
      // already set; in a = b = c every flag is set once.
      if (rule.used[t] != 0) Conflict();
      rule.used[t] = 1;
    }
  }
}

void ScanUses(AssignRule& rule, VTP_TreeP node) {
  for (;;) {
    if (node == nullptr) return;
    if (Is(node, JAVA_1_op_scope)) {
      CompareUse(rule, node);
      return;
    }
    // For a selection the whole node is compared, then only its left side is followed. The
    // selected name is never compared alone, so x.i does not count as a use of a variable i.
    if (!IsFixed(node, JAVA_1_op_qualified_id, 2) && !IsFixed(node, JAVA_1_op_field_access, 2))
      break;
    CompareUse(rule, node);
    node = Kid(node, 0);
  }
  // With an argument list present, child 0 is compared but not entered and the arguments are
  // scanned; the other children, the class body among them, are left out.
  if (Is(node, JAVA_1_op_new_class) && Length(node) >= 4 && Is(Kid(node, 3), JAVA_1_op_expr_list)) {
    CompareUse(rule, Kid(node, 0));
    VTP_TreeP arguments = Kid(node, 3);
    for (int i = 0, n = Length(arguments); i < n; ++i) ScanUses(rule, Kid(arguments, i));
    return;
  }
  // The node is compared as a whole before its parts, so a target such as a[i] can match as one
  // unit while a and i are still looked at separately.
  CompareUse(rule, node);
  for (int i = 0, n = Length(node); i < n; ++i) ScanUses(rule, Kid(node, i));
}

// True when the expression changes a variable twice, or changes one and uses another changed
// one, once it has at least two side effects.
bool Conflicting(AssignRule& rule, VTP_TreeP root) {
  bool conflict = false;
  // Conflict leaves the recursive functions by raising, which ends the analysis at the first
  // conflict. The handler turns only EX_ASSIGN_ERR into an answer and raises anything else again.
  Exception_Protect(
      [&] {
        // The lists belong to the rule and keep their contents after an analysis, also one cut
        // short by a raise, so they are emptied first.
        rule.targets.clear();
        CollectTargets(rule, root);
        // A lone side effect may use its own variable: i = i + 1 has one target and is accepted
        // without a scan.
        if (rule.targets.size() < 2) return;
        // The flags can be sized only now that the number of targets is final, because CompareUse
        // indexes both lists with the same t.
        rule.used.assign(rule.targets.size(), 0);
        ScanUses(rule, root);
      },
      [&] {
        if (!_Exception_Raised(&EX_ASSIGN_ERR)) Exception_Reraise();
        conflict = true;
      });
  return conflict;
}

void WalkAssexp(AuditStandardS* record, VTP_TreeP tree) {
  auto& rule = *static_cast<AssignRule*>(record);
  Walk(tree, [&](VTP_TreeP node) {
    // Each outermost side effect is analysed whole and not entered again. Side effects that share
    // no enclosing one are judged apart, so the two in f(i++, i++) are not compared with each
    // other.
    if (!IsSideEffect(node)) return true;
    if (Conflicting(rule, node)) Record(record, node);
    return false;
  });
}

// ---- condop ----------------------------------------------------------------------------------

void WalkCondop(AuditStandardS* record, VTP_TreeP tree) {
  Walk(tree, [&](VTP_TreeP node) {
    // The walk goes on below a match, so a conditional inside another is recorded too, after the
    // outer one.
    if (Is(node, JAVA_1_op_cond)) Record(record, node);
    return true;
  });
}

// ---- exprcplx --------------------------------------------------------------------------------

struct SizeRule : RuleRecord {
  qa_c::IntPairSetting limit;  // max: the largest size allowed
  SizeRule() : RuleRecord() { limit.Keep(qa_c::kUnsetBound, qa_c::kUnsetBound, 0); }
};

// The nodes of the subtree, counted up to the cap.
long CountNodes(VTP_TreeP node, long cap) {
  // Each child gets only what is left of the cap, so the work stops soon after it is passed. The
  // result is exact up to the cap and otherwise cap + 1: with cap 4 and five childless children,
  // the count runs 1, 2, 3, 4, 5 and ends.
  long count = 1;
  for (int i = 0, n = Length(node); i < n && count <= cap; ++i)
    count += CountNodes(Kid(node, i), cap - count);
  return count;
}

void WalkExprcplx(AuditStandardS* record, VTP_TreeP tree) {
  long max = static_cast<SizeRule*>(record)->limit.max;
  Walk(tree, [&](VTP_TreeP node) {
    // Only the outermost expression is measured, so an oversized one gives a single violation
    // however large its parts are. With operands that have no children, a + b has size 3: the
    // operator and both operands.
    if (!qa_c::InPhylum(node, JAVA_1_ph_EXPR)) return true;
    if (CountNodes(node, max + 1) > max) Record(record, node);
    return false;
  });
}

int ParamExprcplx(AuditStandardS* record, TListS* value, int phase) {
  qa_c::IntPairSetting& limit = static_cast<SizeRule*>(record)->limit;
  if (phase == 2) {
    limit.Restore();
    return 0;
  }
  // A refused value leaves the limit as it was, unlike KeywordParam, which sets its current number
  // to 0.
  if (AuditC_CheckOneParam(&value, "MINMAX") != 0) return 1;
  return limit.KeepTyped(value, phase) ? 0 : 1;
}

// ---- exprparenth -----------------------------------------------------------------------------

enum class Place { kFree, kOperand, kSum, kProduct };

struct ParenthRule : RuleRecord {
  KeywordSetting partial;  // 1: "partpar", chains of one operator need no parentheses
};

// Increments and decrements are left out on purpose of this table, so an operand such as the i++
// in a + i++ is not recorded.
const OperatorTable& Assignments() {
  static const OperatorTable table{&JAVA_1_op_ass,       &JAVA_1_op_plus_ass,  &JAVA_1_op_minus_ass,
                                   &JAVA_1_op_mul_ass,   &JAVA_1_op_div_ass,   &JAVA_1_op_rem_ass,
                                   &JAVA_1_op_bwand_ass, &JAVA_1_op_bwxor_ass, &JAVA_1_op_bwor_ass,
                                   &JAVA_1_op_lsh_ass,   &JAVA_1_op_rsh_ass,   &JAVA_1_op_rrsh_ass};
  return table;
}

// These operators have no place of their own, so "partpar" does not excuse their chains: in a - b
// - c the inner a - b is still recorded. Only plus and mul are handled separately.
const OperatorTable& OtherOperations() {
  static const OperatorTable table{
      &JAVA_1_op_div,       &JAVA_1_op_minus, &JAVA_1_op_rem,         &JAVA_1_op_lsh,
      &JAVA_1_op_rsh,       &JAVA_1_op_rrsh,  &JAVA_1_op_lt,          &JAVA_1_op_gt,
      &JAVA_1_op_ge,        &JAVA_1_op_le,    &JAVA_1_op_eq,          &JAVA_1_op_neq,
      &JAVA_1_op_bwand,     &JAVA_1_op_bwor,  &JAVA_1_op_bwxor,       &JAVA_1_op_and,
      &JAVA_1_op_or,        &JAVA_1_op_cond,  &JAVA_1_op_instance_of, &JAVA_1_op_new_class,
      &JAVA_1_op_new_array, &JAVA_1_op_meta,  &JAVA_1_op_edited_text};
  return table;
}

// Places whose children stand on their own.
const OperatorTable& FreeingPlaces() {
  // The entry for parenth_expr is what lets parentheses satisfy the rule: in (a + b) * c the sum
  // stands in a free place and is accepted.
  static const OperatorTable table{&JAVA_1_op_expr_stmt,
                                   &JAVA_1_op_if,
                                   &JAVA_1_op_while,
                                   &JAVA_1_op_do,
                                   &JAVA_1_op_for,
                                   &JAVA_1_op_switch,
                                   &JAVA_1_op_synchronized_stmt,
                                   &JAVA_1_op_var_dcltr_affinit,
                                   &JAVA_1_op_initializer_list,
                                   &JAVA_1_op_array_dim,
                                   &JAVA_1_op_index,
                                   &JAVA_1_op_expr_list,
                                   &JAVA_1_op_parenth_expr};
  return table;
}

// The place tells what the parent accepts: anything, no bare operation, or only a sum or a
// product. A recorded node is not entered, so operations below it are not reported in the same
// walk.
void Parenthesised(AuditStandardS* record, VTP_TreeP node, Place place, bool partial) {
  if (node == nullptr) return;
  auto children = [&](Place inner) {
    for (int i = 0, n = Length(node); i < n; ++i)
      Parenthesised(record, Kid(node, i), inner, partial);
  };
  Place chain = partial ? Place::kFree : Place::kOperand;
  bool plus = Is(node, JAVA_1_op_plus) && !IsAtom(node);
  if (plus || (Is(node, JAVA_1_op_mul) && !IsAtom(node))) {
    Place own = plus ? Place::kSum : Place::kProduct;
    // For a + b + c with "partpar" the inner sum sits in a kSum place and passes; without it the
    // place is kOperand and the inner sum is recorded. In a + b * c the product is recorded either
    // way, as its place is never kProduct.
    if (place != Place::kFree && place != own) {
      Record(record, node);
      return;
    }
    children(partial ? own : Place::kOperand);
  } else if (Assignments().Has(node)) {
    if (place != Place::kFree) {
      Record(record, node);
      return;
    }
    // The target is held to the strict place in both modes, and only the right side gains from
    // "partpar": x = a + b is accepted with it and has its sum recorded without it.
    for (int i = 0, n = Length(node); i < n; ++i)
      Parenthesised(record, Kid(node, i), i == 0 ? Place::kOperand : chain, partial);
  } else if (OtherOperations().Has(node)) {
    if (place != Place::kFree) {
      Record(record, node);
      return;
    }
    children(Place::kOperand);
  } else if (FreeingPlaces().Has(node)) {
    children(Place::kFree);
  } else if (!qa_c::InPhylum(node, JAVA_1_ph_EXPR)) {
    // Nodes that are neither expressions nor in the freeing table follow the setting: an operation
    // directly under one is free with "partpar" and recorded without it.
    children(chain);
  } else {
    children(Place::kOperand);
  }
}

// The text must match exactly; any other word selects the strict mode, the same as the initial 0.
int ReadPartial(const char* text) { return std::strcmp(text, "partpar") == 0 ? 1 : 0; }

void WalkExprparenth(AuditStandardS* record, VTP_TreeP tree) {
  bool partial = static_cast<ParenthRule*>(record)->partial.current != 0;
  Parenthesised(record, tree, Place::kOperand, partial);
}

}  // namespace

}  // namespace qa_java

using namespace qa_java;

int AuditJavaStandard_Param_exprcplx(AuditStandardS* record, TListS* value, int phase) {
  return ParamExprcplx(record, value, phase);
}

int AuditJavaStandard_Param_exprparenth(AuditStandardS* record, TListS* value, int phase) {
  // The cast relies on this function being given the ParenthRule that the declare function below
  // creates, not a plain RuleRecord.
  return KeywordParam(&static_cast<ParenthRule*>(record)->partial, value, phase, ReadPartial);
}

void AuditJavaStandard_Declare_asscal() {
  DeclareRule("asscal", WalkAsscal, AuditJavaStandard_ResetNone);
}

void AuditJavaStandard_Declare_asscon() {
  // WalkConditions is both the rule's entry point and the function ExamineCondition returns to for
  // class bodies.
  DeclareRule("asscon", WalkConditions, AuditJavaStandard_ResetNone);
}

void AuditJavaStandard_Declare_assexp() {
  // The derived record is required, since WalkAssexp casts to AssignRule to reach the target
  // lists.
  DeclareRule(new AssignRule(), "assexp", WalkAssexp, AuditJavaStandard_ResetNone);
}

void AuditJavaStandard_Declare_condop() {
  DeclareRule("condop", WalkCondop, AuditJavaStandard_ResetNone);
}

void AuditJavaStandard_Declare_exprcplx() {
  DeclareRule(new SizeRule(), "exprcplx", WalkExprcplx, AuditJavaStandard_Param_exprcplx);
}

void AuditJavaStandard_Declare_exprparenth() {
  DeclareRule(new ParenthRule(), "exprparenth", WalkExprparenth,
              AuditJavaStandard_Param_exprparenth);
}
