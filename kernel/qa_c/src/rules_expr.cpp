// The form of expressions: conditions are comparisons, no casts, no conditional operator, a
// size limit, and parentheses around binary operators that are operands.
#include <cstring>

#include <syn_c/c_walk.h>

#include "qa_c/contexts.h"
#include "qa_c/rules.h"
#include "rule_family.h"

namespace qa_c {
namespace {

int BooleanVisit(VTP_TreeP node, int, void* client) {
  // The set lists what is reported, not what is accepted: `if (p)`, `while (f())`, `if (1)` and
  // `if (a = b)` are findings, while a condition with any other operator at its top, such as `!p`,
  // passes.
  static const OperatorSet bare{&C_1_op_identifier, &C_1_op_call, &C_1_op_integer, &C_1_op_ass};
  auto* rule = static_cast<RuleRecord*>(client);
  // The condition is child 0 of an if or while but child 1 of a for or do. The first three are
  // reported as whole statements, a do at its condition.
  if ((IsFixed(node, C_1_op_if, 3) && bare.Has(Kid(node, 0))) ||
      (IsFixed(node, C_1_op_for, 4) && bare.Has(Kid(node, 1))) ||
      (IsFixed(node, C_1_op_while, 2) && bare.Has(Kid(node, 0))))
    Report(rule, node);
  else if (IsFixed(node, C_1_op_do, 2) && bare.Has(Kid(node, 1)))
    Report(rule, Kid(node, 1));
  return 1;
}

// The casts below the node, in pre-order, not searching below a cast nor into a statement. An
// atom is neither a cast nor has anything below it, so it is not looked at.
void CastSearch(RuleRecord* rule, VTP_TreeP node) {
  for (int i = 0, n = Length(node); i < n; ++i) {
    // VTP_TreeDown may give null for an empty place, hence the test before the child is used.
    VTP_TreeP kid = VTP_TreeDown(node, i);
    if (kid == nullptr || IsAtom(kid)) continue;
    // A node can belong to both phyla. One that is an expression is searched even if it also
    // counts as a statement, otherwise casts inside operands would be missed.
    if (Is(kid, C_1_op_cast))
      Report(rule, kid);
    else if (!InPhylum(kid, C_1_ph_STMT) || InPhylum(kid, C_1_ph_EXPR))
      CastSearch(rule, kid);
  }
}

int CastVisit(VTP_TreeP node, int, void* client) {
  // Each statement alone: nested statements are visited in their turn.
  auto* rule = static_cast<RuleRecord*>(client);
  // CastSearch looks only below the node it is given, so a statement that is itself a cast has to
  // be tested here. `(int)(char)c;` gives one finding, at the outer cast.
  if (Is(node, C_1_op_cast))
    Report(rule, node);
  else
    CastSearch(rule, node);
  return 1;
}

// Reports every conditional operator, not searching below it.
bool CondopVisit(RuleRecord* rule, VTP_TreeP node) {
  if (!Is(node, C_1_op_cond)) return true;
  // `a ? (b ? 1 : 2) : 3` gives one finding, at the outer operator.
  Report(rule, node);
  return false;
}

// `delete [] p` is the one accepted form of array deletion; a size between the brackets, or a
// plain delete of a pointer the new-array context saw given an array, is reported.
bool DelarrayVisit(RuleRecord* rule, VTP_TreeP node) {
  if (Is(node, C_1_op_array_delete)) {
    // Two children with the first one empty is the shape of `delete [] p`. Anything else means a
    // size was written or the shape is unexpected.
    if (!(Length(node) == 2 && Is(Kid(node, 0), C_1_op_none))) Report(rule, node);
    return false;
  }
  if (IsFixed(node, C_1_op_delete, 1)) {
    VTP_TreeP target = Kid(node, 0);
    // Only a plain identifier can be looked up by name, so `delete s->p` is not judged. Without an
    // array context, auditC_arrays is null and no plain delete is reported.
    if (IsAtom(target) && Is(target, C_1_op_identifier) && auditC_arrays != nullptr &&
        InTexts(*auditC_arrays, NameOf(target)))
      Report(rule, node);
  }
  // Unlike after an array delete, the search goes on below a plain one.
  return true;
}

// The operators that begin an expression.
const OperatorSet& ExpressionOps() {
  // Built once, at the first call, and shared by exprcplx and exprparenth, both in their visits
  // and in their triggers. Leaves such as identifiers and integers belong to it too, so a lone
  // name is already a whole expression for these rules.
  static const OperatorSet set{&C_1_op_expr,
                               &C_1_op_pmap,
                               &C_1_op_pmpp,
                               &C_1_op_throw,
                               &C_1_op_plus,
                               &C_1_op_minus,
                               &C_1_op_mul,
                               &C_1_op_div,
                               &C_1_op_rem,
                               &C_1_op_lsh,
                               &C_1_op_rsh,
                               &C_1_op_lt,
                               &C_1_op_gt,
                               &C_1_op_ge,
                               &C_1_op_le,
                               &C_1_op_eq,
                               &C_1_op_neq,
                               &C_1_op_bwand,
                               &C_1_op_bwor,
                               &C_1_op_bwxor,
                               &C_1_op_and,
                               &C_1_op_or,
                               &C_1_op_cond,
                               &C_1_op_ass,
                               &C_1_op_plus_ass,
                               &C_1_op_minus_ass,
                               &C_1_op_mul_ass,
                               &C_1_op_div_ass,
                               &C_1_op_rem_ass,
                               &C_1_op_bwand_ass,
                               &C_1_op_bwxor_ass,
                               &C_1_op_bwor_ass,
                               &C_1_op_lsh_ass,
                               &C_1_op_rsh_ass,
                               &C_1_op_cast,
                               &C_1_op_deref,
                               &C_1_op_addr,
                               &C_1_op_uminus,
                               &C_1_op_uplus,
                               &C_1_op_pre_incr,
                               &C_1_op_pre_decr,
                               &C_1_op_bwnot,
                               &C_1_op_not,
                               &C_1_op_sizeof,
                               &C_1_op_new,
                               &C_1_op_global_scope_new,
                               &C_1_op_delete,
                               &C_1_op_global_scope_delete,
                               &C_1_op_array_delete,
                               &C_1_op_global_scope_array_delete,
                               &C_1_op_integer,
                               &C_1_op_float,
                               &C_1_op_character,
                               &C_1_op_string,
                               &C_1_op_parenth_expr,
                               &C_1_op_call,
                               &C_1_op_true,
                               &C_1_op_false,
                               &C_1_op_this,
                               &C_1_op_strings,
                               &C_1_op_functional_cast,
                               &C_1_op_dynamic_cast,
                               &C_1_op_static_cast,
                               &C_1_op_reinterpret_cast,
                               &C_1_op_const_cast,
                               &C_1_op_typeid,
                               &C_1_op_index,
                               &C_1_op_dot,
                               &C_1_op_arrow,
                               &C_1_op_post_incr,
                               &C_1_op_post_decr,
                               &C_1_op_macro_call,
                               &C_1_op_qualified_id,
                               &C_1_op_destructor,
                               &C_1_op_operator,
                               &C_1_op_template_name,
                               &C_1_op_identifier,
                               &C_1_op_meta,
                               &C_1_op_edited_text};
  return set;
}

int CountNodes(VTP_TreeP node) {
  int count = 0;
  Descend(node, [&](VTP_TreeP) {
    ++count;
    // Nothing is pruned, so leaves and inner operators all add to the count.
    return true;
  });
  return count;
}

bool ExprcplxVisit(RuleRecord* rule, VTP_TreeP node) {
  if (!ExpressionOps().Has(node)) return true;
  // The bound is tested before the count, which walks the whole subtree. The comparison is strict:
  // an expression of 10 nodes passes a limit of 10 and is reported at a limit of 9.
  if (rule->current != kUnsetBound && CountNodes(node) > rule->current) Report(rule, node);
  // Stopping here makes the outermost expression the unit measured; its operands are not measured
  // again on their own.
  return false;
}

// The parenthesis test of exprparenth.
struct Parentheses {
  bool partial;  // "partpar": chains of one operator need no parentheses

  static const OperatorSet& Strict() {
    // Operators that need parentheses as operands even in a chain of their own kind: under
    // "partpar", `a - b - c` as an operand of an assignment fails.
    static const OperatorSet set{&C_1_op_pmap, &C_1_op_pmpp,  &C_1_op_minus, &C_1_op_div,
                                 &C_1_op_rem,  &C_1_op_lsh,   &C_1_op_rsh,   &C_1_op_lt,
                                 &C_1_op_gt,   &C_1_op_ge,    &C_1_op_le,    &C_1_op_eq,
                                 &C_1_op_neq,  &C_1_op_bwand, &C_1_op_bwor,  &C_1_op_bwxor,
                                 &C_1_op_and,  &C_1_op_or,    &C_1_op_cond,  &C_1_op_bwor_ass};
    return set;
  }
  static const OperatorSet& Chain() {
    // Operators that "partpar" lets follow themselves without parentheses, as in `a + b + c`.
    // Without that keyword they are judged by their parent, like the strict ones.
    static const OperatorSet set{&C_1_op_plus,      &C_1_op_mul,       &C_1_op_ass,
                                 &C_1_op_plus_ass,  &C_1_op_minus_ass, &C_1_op_mul_ass,
                                 &C_1_op_div_ass,   &C_1_op_rem_ass,   &C_1_op_bwand_ass,
                                 &C_1_op_bwxor_ass, &C_1_op_lsh_ass,   &C_1_op_rsh_ass};
    return set;
  }

  // The expected operator: null is the wildcard.
  static bool Matches(VTP_TreeP node, VTP_OperatorP expected) {
    return expected == nullptr || node->op == expected;
  }

  // Children tested as the outer position does: chain-set children must match.
  bool Children(VTP_TreeP node, VTP_OperatorP expected) {
    // Inside a chain the next level must repeat this node's operator; below any other node the
    // wildcard applies. Under "partpar", `x = b + c + d` passes because the inner plus meets an
    // expected plus. In `x = b + c * d` the mul meets an expected plus and fails.
    VTP_OperatorP inner = Chain().Has(node) ? node->op : nullptr;
    for (int i = 0, n = Length(node); i < n; ++i) {
      VTP_TreeP child = Kid(node, i);
      if (child == nullptr) continue;
      if (Chain().Has(child)) {
        if (!Matches(child, expected)) return false;
        if (!Test(child, true, inner)) return false;
      } else if (!Test(child, true, nullptr)) {
        return false;
      }
    }
    return true;
  }

  // What the parent allows an unparenthesised operator: its children tested, or a failure.
  bool ByParent(VTP_TreeP node, bool chain) {
    // The parent is read from the tree, not passed down, so the node must still be attached to the
    // expression it came from.
    VTP_TreeP parent = VTP_TreeUp(node);
    // Parentheses and index brackets already enclose the operator, so only what lies below it
    // remains to be tested.
    if (Is(parent, C_1_op_parenth_expr) || Is(parent, C_1_op_index)) return AllInner(node);
    if (Is(parent, C_1_op_call)) return Test(Kid(node, 1), true, nullptr);
    if (Is(parent, C_1_op_exprlist)) return Test(Kid(node, 0), true, nullptr);
    if (chain && Is(parent, C_1_op_initdecls)) return Test(Kid(node, 1), true, nullptr);
    // Directly under any other parent, such as another operator, the missing parentheses are the
    // failure.
    return false;
  }

  bool AllInner(VTP_TreeP node) {
    for (int i = 0, n = Length(node); i < n; ++i)
      if (Kid(node, i) != nullptr && !Test(Kid(node, i), true, nullptr)) return false;
    return true;
  }

  // Without "partpar" the outer position is tested as an inner one.
  bool Test(VTP_TreeP node, bool inner, VTP_OperatorP expected) {
    // An empty operand place has nothing to parenthesise and passes.
    if (node == nullptr) return true;
    // With "partpar" a direct operand of the outermost expression is not judged itself, only its
    // children are. So `x = a < b` passes with the keyword and fails without it, where the lt goes
    // to ByParent and finds an assignment above it.
    if (!inner && partial) return IsAtom(node) || Children(node, expected);
    // The strict set is looked up before the chain set, and its outcome depends on the parent
    // alone, not on `expected`.
    if (!IsAtom(node) && Strict().Has(node)) return ByParent(node, false);
    if (!IsAtom(node) && Chain().Has(node)) {
      // Passing the node's own operator on keeps the whole chain to one operator.
      if (partial) return Matches(node, expected) && Children(node, node->op);
      return ByParent(node, true);
    }
    for (int i = 0, n = Length(node); i < n; ++i) {
      VTP_TreeP child = Kid(node, i);
      // Reached for nodes in neither set, such as parentheses or calls. The child is expected to
      // be what it is, so it starts a chain of its own: in `x = b + (c * d)` the mul passes.
      if (child != nullptr && !Test(child, true, child->op)) return false;
    }
    return true;
  }
};

bool ExprparenthVisit(RuleRecord* rule, VTP_TreeP node) {
  if (!ExpressionOps().Has(node)) return true;
  // A nonzero setting means "partpar" was given.
  Parentheses test{rule->current != 0};
  // The outermost operator needs no parentheses itself, so only its operands are tested. The first
  // failure reports the expression once and ends the loop.
  for (int i = 0, n = Length(node); i < n; ++i)
    if (!test.Test(Kid(node, i), false, nullptr)) {
      Report(rule, node);
      break;
    }
  // Test has already gone down through the operands, so the walk must not enter them and judge
  // them again as outermost expressions.
  return false;
}

}  // namespace
}  // namespace qa_c

using namespace qa_c;

void AuditCStandard_Declare_boolean() {
  DeclareConcurrentMappedRule("boolean", C_MapStatements, BooleanVisit, RuleParamNone);
}
void AuditCStandard_Declare_cast() {
  DeclareConcurrentMappedRule("cast", C_MapStatements, CastVisit, RuleParamNone);
}
void AuditCStandard_Declare_condop() {
  // The visit ignores every other operator, so the trigger can be this narrow. A visit that learns
  // a new operator needs it here as well.
  DeclareConcurrentVisitRule("condop", CondopVisit, RuleParamNone)->triggers =
      AtOperators<&C_1_op_cond>;
}
void AuditCStandard_Declare_delarray() {
  // Both operators DelarrayVisit acts on.
  DeclareConcurrentVisitRule("delarray", DelarrayVisit, RuleParamNone)->triggers =
      AtOperators<&C_1_op_array_delete, &C_1_op_delete>;
}

void AuditCStandard_Declare_exprcplx() {
  RuleRecord* rule = DeclareConcurrentVisitRule("exprcplx", ExprcplxVisit, RuleParamLimit);
  // Current value and default start as "unset", so the rule stays idle until a limit is
  // configured.
  rule->current = rule->byDefault = kUnsetBound;
  // Reads the limit when a walk starts, not at declaration, so a value set later counts.
  rule->startWalk = [](RuleRecord* r) { return r->current != kUnsetBound; };  // no limit
  // Uses the same set as the visit, so the two cannot drift apart.
  rule->triggers = [](VTP_OperatorP op) { return ExpressionOps().HasOperator(op); };
}

void AuditCStandard_Declare_exprparenth() {
  RuleRecord* rule = DeclareConcurrentVisitRule("exprparenth", ExprparenthVisit, RuleParamKeyword);
  rule->weight = 4;  // tests every expression's operands
  // Read back in ExprparenthVisit through rule->current.
  rule->keyword = "partpar";
  rule->triggers = [](VTP_OperatorP op) { return ExpressionOps().HasOperator(op); };
}
