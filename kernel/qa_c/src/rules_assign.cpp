// Where assignments and increments may stand: not inside a call, not inside a condition, one
// variable not assigned twice (or assigned and used) in one expression, and a for loop
// initialises the variable its step changes.
#include <vector>

#include <syn_c/c_walk.h>

#include "qa_c/rules.h"
#include "rule_family.h"
#include "side_effects.h"

namespace qa_c {
namespace {

bool IsSideEffect(VTP_TreeP node) { return SideEffectOperators().Has(node); }

// Reports the owner call once per side effect below the node, at the innermost call.
void InCall(RuleRecord* rule, VTP_TreeP node, VTP_TreeP owner) {
  // The first child of a call is searched by recursion and the second by the next turn of the
  // loop, both with that call as owner. In f(g(i++)) the owner has become the call of g by the
  // time i++ is met.
  while (IsFixed(node, C_1_op_call, 2)) {
    InCall(rule, Kid(node, 0), node);
    owner = node;
    node = Kid(node, 1);
  }
  if (node == nullptr) return;
  // Nothing below a side effect is searched, so f(a = b++) gives one report, not two.
  if (IsSideEffect(node)) {
    Report(rule, owner);
    return;
  }
  for (int i = 0, n = Length(node); i < n; ++i) InCall(rule, Kid(node, i), owner);
}

// InCall has already gone through both children, nested calls included. Answering false keeps the
// walk from coming to those inner calls again and reporting them twice.
bool AsscalVisit(RuleRecord* rule, VTP_TreeP node) {
  if (!IsFixed(node, C_1_op_call, 2)) return true;
  InCall(rule, Kid(node, 0), node);
  InCall(rule, Kid(node, 1), node);
  return false;
}

int AssconVisit(VTP_TreeP node, int, void* client) {
  // Stays null for statements without a condition of their own. The condition is the first child
  // of if, switch and while, but the second of do and for.
  VTP_TreeP condition = nullptr;
  if (IsFixed(node, C_1_op_if, 3) || IsFixed(node, C_1_op_switch, 2) ||
      IsFixed(node, C_1_op_while, 2))
    condition = Kid(node, 0);
  else if (IsFixed(node, C_1_op_do, 2))
    condition = Kid(node, 1);
  else if (IsFixed(node, C_1_op_for, 4))
    condition = Kid(node, 1);
  auto* rule = static_cast<RuleRecord*>(client);
  Descend(condition, [&](VTP_TreeP inner) {
    if (!IsSideEffect(inner)) return true;
    // The report is placed at the whole condition, not at the operator found in it.
    Report(rule, condition);
    return false;
  });
  // Answering 1 lets the map go on to the statements nested in this one, whose conditions get
  // their own visit.
  return 1;
}

// The targets of one expression; a conflict ends the examination.
struct Targets {
  std::vector<VTP_TreeP> nodes;
  bool conflict = false;

  // Records targets from the inside out: the other operands first, then whatever the target itself
  // contains, then the target. For a[i++] = b = 1 that gives b, i, a[i++]. The order does not
  // affect the verdict, because Record compares each new target with all the earlier ones.
  void Collect(VTP_TreeP node) {
    if (node == nullptr || conflict) return;
    if (IsSideEffect(node) && Length(node) >= 1) {
      for (int i = 1, n = Length(node); i < n; ++i) Collect(Kid(node, i));
      Collect(Kid(node, 0));
      Record(Kid(node, 0));
      return;
    }
    for (int i = 0, n = Length(node); i < n && !conflict; ++i) Collect(Kid(node, i));
  }

  void Record(VTP_TreeP target) {
    if (conflict) return;
    // Targets are compared as trees, not by address, so two separate mentions of the same variable
    // match.
    for (VTP_TreeP earlier : nodes)
      if (VTP_TreeEqual(earlier, target)) conflict = true;
    nodes.push_back(target);
  }

  // Every occurrence of a target beyond its first is a use besides the assignment.
  void Uses(VTP_TreeP node, std::vector<bool>& seen) {
    // Must run after Collect is complete, with one flag in seen for each entry of nodes. The walk
    // meets each target at least once, as the target itself, and that first meeting only sets its
    // flag. In x = i++ + i the targets are i and x; the second i finds its flag set and makes the
    // conflict.
    if (node == nullptr || conflict) return;
    for (size_t i = 0; i < nodes.size() && !conflict; ++i)
      if (VTP_TreeEqual(node, nodes[i])) {
        if (seen[i]) conflict = true;
        seen[i] = true;
      }
    // A qualified name has just been compared as a whole. Its parts are not, so the a in N::a does
    // not count as a use of a.
    if (InPhylum(node, C_1_ph_QUALIFIED_ID)) return;
    for (int i = 0, n = Length(node); i < n && !conflict; ++i) Uses(Kid(node, i), seen);
  }
};

// Judges the outermost side effect together with all those nested in it, and reports at most once,
// at the outermost. Answering false keeps the nested ones from being judged again on their own.
bool AssexpVisit(RuleRecord* rule, VTP_TreeP node) {
  if (!IsSideEffect(node)) return true;
  Targets targets;
  targets.Collect(node);
  // Uses are counted only when the expression has several targets: a = a + 1 and i++ have one each
  // and pass, while a = b = a has two and is reported for the second a.
  if (!targets.conflict && targets.nodes.size() > 1) {
    std::vector<bool> seen(targets.nodes.size(), false);
    targets.Uses(node, seen);
  }
  if (targets.conflict) Report(rule, node);
  return false;
}

// The name of an identifier atom, or null.
const char* IdentifierName(VTP_TreeP node) {
  return Is(node, C_1_op_identifier) ? NameOf(node) : nullptr;
}

bool InitialisesDeclarator(VTP_TreeP d, const char* variable) {
  if ((Is(d, C_1_op_dcltr_affinit) || Is(d, C_1_op_dcltr_callinit))) {
    const char* name = IdentifierName(Kid(d, 0));
    return name != nullptr && std::strcmp(name, variable) == 0;
  }
  return false;
}

// Answers whether the first part of a for loop gives the variable a value, as a declaration, a
// single assignment or a list of expressions.
bool Initialises(VTP_TreeP init, const char* variable) {
  if (IsFixed(init, C_1_op_decl, 2) && Is(Kid(init, 1), C_1_op_initdecls) &&
      Length(Kid(init, 1)) == 1) {
    VTP_TreeP d = Kid(Kid(init, 1), 0);
    // Declared without a value, as in for (int i; ...), the variable is not initialised.
    if (Is(d, C_1_op_dcltr_noinit) && IdentifierName(Kid(d, 0)) != nullptr) return false;
    if ((Is(d, C_1_op_dcltr_affinit) || Is(d, C_1_op_dcltr_callinit)) &&
        IdentifierName(Kid(d, 0)) != nullptr)
      return InitialisesDeclarator(d, variable);
    // A lone declarator of another form, or one whose name is not a plain identifier, is accepted
    // without comparing names.
    return true;
  }
  if (IsFixed(init, C_1_op_ass, 2) && IdentifierName(Kid(init, 0)) != nullptr)
    return std::strcmp(IdentifierName(Kid(init, 0)), variable) == 0;
  if (Is(init, C_1_op_expr)) {
    // One matching element is enough: i = 0, j = 0 serves a step that changes i as well as one
    // that changes j.
    for (int i = 0, n = Length(init); i < n; ++i) {
      VTP_TreeP e = Kid(init, i);
      if (InitialisesDeclarator(e, variable)) return true;
      if (IsFixed(e, C_1_op_ass, 2) && IdentifierName(Kid(e, 0)) != nullptr &&
          std::strcmp(IdentifierName(Kid(e, 0)), variable) == 0)
        return true;
    }
  }
  return false;
}

void ForinitLoop(RuleRecord* rule, VTP_TreeP loop) {
  VTP_TreeP step = Kid(loop, 2);
  VTP_TreeP target = nullptr;
  if ((AssignmentOperators().Has(step) && Length(step) == 2) ||
      (StepOperators().Has(step) && Length(step) == 1))
    target = Kid(step, 0);
  // A step such as a[i]++ changes no plain identifier. There is then no name to look for, and the
  // loop itself is reported; when the name is known but not initialised, the report goes to the
  // variable in the step.
  const char* variable = IdentifierName(target);
  if (variable == nullptr || *variable == '\0')
    Report(rule, loop);
  else if (!Initialises(Kid(loop, 0), variable))
    Report(rule, target);
}

// Called at loops only. Only the body of a loop may hold further loops: one in another's
// initialisation, condition or step is not looked at, nor anything below it.
bool ForinitVisit(RuleRecord* rule, VTP_TreeP node) {
  // child trails up by one level, so the test tells through which child of each enclosing for loop
  // the node is reached. Child 3 is the body.
  for (VTP_TreeP child = node, up = node->parent; up != nullptr; child = up, up = up->parent)
    if (IsFixed(up, C_1_op_for, 4) && child != VTP_TreeDown(up, 3)) return false;
  if (IsFixed(node, C_1_op_for, 4)) ForinitLoop(rule, node);
  return true;
}

}  // namespace

const OperatorSet& AssignmentOperators() {
  // Built at the first call. The language runs the initialisation of a local static once, even
  // when concurrent rules arrive together.
  static const OperatorSet set{&C_1_op_ass,       &C_1_op_plus_ass,  &C_1_op_minus_ass,
                               &C_1_op_mul_ass,   &C_1_op_div_ass,   &C_1_op_rem_ass,
                               &C_1_op_bwand_ass, &C_1_op_bwxor_ass, &C_1_op_bwor_ass,
                               &C_1_op_lsh_ass,   &C_1_op_rsh_ass};
  return set;
}

const OperatorSet& StepOperators() {
  static const OperatorSet set{&C_1_op_pre_incr, &C_1_op_pre_decr, &C_1_op_post_incr,
                               &C_1_op_post_decr};
  return set;
}

const OperatorSet& SideEffectOperators() {
  // Has to stay the union of the two sets above, 11 assignments and 4 steps. An operator added to
  // only one of them would count for forinit but not for asscal, asscon and assexp, or the other
  // way round.
  static const OperatorSet set{
      &C_1_op_ass,     &C_1_op_plus_ass,  &C_1_op_minus_ass, &C_1_op_mul_ass,   &C_1_op_div_ass,
      &C_1_op_rem_ass, &C_1_op_bwand_ass, &C_1_op_bwxor_ass, &C_1_op_bwor_ass,  &C_1_op_lsh_ass,
      &C_1_op_rsh_ass, &C_1_op_pre_incr,  &C_1_op_pre_decr,  &C_1_op_post_incr, &C_1_op_post_decr};
  return set;
}
}  // namespace qa_c

using namespace qa_c;

void AuditCStandard_Declare_asscal() {
  RuleRecord* rule = DeclareConcurrentVisitRule("asscal", AsscalVisit, RuleParamNone);
  rule->triggers = AtOperators<&C_1_op_call>;
  rule->weight = 2;  // searches every call's operands
}
void AuditCStandard_Declare_asscon() {
  DeclareConcurrentMappedRule("asscon", C_MapStatements, AssconVisit, RuleParamNone);
}
void AuditCStandard_Declare_assexp() {
  RuleRecord* rule = DeclareConcurrentVisitRule("assexp", AssexpVisit, RuleParamNone);
  // Lets through the same set that IsSideEffect tests, so the visit misses no expression it would
  // judge.
  rule->triggers = [](VTP_OperatorP op) { return SideEffectOperators().HasOperator(op); };
  rule->weight = 3;  // compares the targets of every assignment
}
void AuditCStandard_Declare_forinit() {
  DeclareConcurrentVisitRule("forinit", ForinitVisit, RuleParamNone)->triggers =
      AtOperators<&C_1_op_for>;
}
