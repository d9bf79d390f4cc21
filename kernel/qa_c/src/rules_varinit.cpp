// Uses of local variables declared without an initial value and not yet assigned, by a simple
// flow-insensitive reading of each function body, one table of variable states per block.
#include <cstring>
#include <utility>
#include <vector>

#include "qa_c/rules.h"
#include "rule_family.h"

namespace qa_c {
namespace {

// Name -> 0 declared without initial value, 1 initialised. An absent name counts as initialised
// (parameters, globals, members). A block declares few names and its table is copied for each
// nested block: a list searched in turn costs less than a hash table. The names are the texts
// of the module's identifiers, which outlive the walk: the tables copy no text.
class States {
 public:
  const int* Find(const char* name) const {
    for (const auto& [key, state] : entries_)
      if (std::strcmp(key, name) == 0) return &state;
    return nullptr;
  }
  // Keeps the state of a name already there.
  void Add(const char* name, int state) {
    if (Find(name) == nullptr) Append(name, state);
  }
  void Set(const char* name, int state) {
    for (auto& [key, value] : entries_)
      if (std::strcmp(key, name) == 0) {
        uninitialised_ += (state == 0) - (value == 0);
        value = state;
        return;
      }
    Append(name, state);
  }
  const std::vector<std::pair<const char*, int>>& Entries() const { return entries_; }
  // Some name is declared without initial value: without one no use is reported.
  bool AnyUninitialised() const { return uninitialised_ != 0; }

 private:
  void Append(const char* name, int state) {
    entries_.emplace_back(name, state);
    uninitialised_ += state == 0;
  }

  std::vector<std::pair<const char*, int>> entries_;
  int uninitialised_ = 0;
};

const OperatorSet& CompoundAssignments() {
  static const OperatorSet ops{
      &C_1_op_plus_ass,  &C_1_op_minus_ass, &C_1_op_mul_ass,  &C_1_op_div_ass, &C_1_op_rem_ass,
      &C_1_op_bwand_ass, &C_1_op_bwxor_ass, &C_1_op_bwor_ass, &C_1_op_lsh_ass, &C_1_op_rsh_ass};
  return ops;
}

const OperatorSet& Increments() {
  static const OperatorSet ops{&C_1_op_pre_incr, &C_1_op_pre_decr, &C_1_op_post_incr,
                               &C_1_op_post_decr};
  return ops;
}

bool IsIdentifier(VTP_TreeP node) { return IsAtom(node) && Is(node, C_1_op_identifier); }

// The identifier a member access s.f starts from, or null.
VTP_TreeP DotObject(VTP_TreeP node) {
  return IsFixed(node, C_1_op_dot, 2) && IsIdentifier(Kid(node, 0)) ? Kid(node, 0) : nullptr;
}

struct Varinit {
  RuleRecord* rule;

  // The tables of the blocks around the current one, with the current one's entries on top.
  static States Nested(const States& outer, const States& current) {
    States nested = outer;
    for (const auto& [name, state] : current.Entries()) nested.Set(name, state);
    return nested;
  }
  static bool Uninitialised(const States& outer, const States& current, const char* name) {
    if (const int* in = current.Find(name)) return *in == 0;
    const int* out = outer.Find(name);
    return out != nullptr && *out == 0;
  }

  void Uses(VTP_TreeP e, const States& outer, const States& current) {
    if (e == nullptr || (!outer.AnyUninitialised() && !current.AnyUninitialised())) return;
    if (IsIdentifier(e)) {
      if (Uninitialised(outer, current, NameOf(e))) Report(rule, e);
      return;
    }
    for (int i = 0, n = Length(e); i < n; ++i) Uses(Kid(e, i), outer, current);
  }
  void UseOf(VTP_TreeP identifier, const States& outer, const States& current) {
    if (identifier != nullptr && Uninitialised(outer, current, NameOf(identifier)))
      Report(rule, identifier);
  }

  void Declarators(VTP_TreeP list, const States& outer, States& current) {
    for (int i = 0, n = Length(list); i < n; ++i) {
      VTP_TreeP d = Kid(list, i);
      VTP_TreeP inner = Kid(d, 0);
      VTP_TreeP pointee = IsFixed(inner, C_1_op_ptr_dcltr, 2) ? Kid(inner, 1) : nullptr;
      VTP_TreeP name = IsIdentifier(inner) ? inner : IsIdentifier(pointee) ? pointee : nullptr;
      if (name == nullptr) continue;
      if (IsFixed(d, C_1_op_dcltr_noinit, 1)) {
        current.Add(NameOf(name), 0);
      } else if (IsFixed(d, C_1_op_dcltr_affinit, 2) || IsFixed(d, C_1_op_dcltr_callinit, 2)) {
        Uses(Kid(d, 1), outer, current);
        current.Set(NameOf(name), 1);
      }
    }
  }

  // What an expression standing as a statement does to the tables; false when it is none of
  // the assignment, increment and call shapes.
  bool ExpressionEffects(VTP_TreeP e, const States& outer, States& current) {
    if (IsFixed(e, C_1_op_ass, 2)) {
      VTP_TreeP left = Kid(e, 0);
      VTP_TreeP target = IsIdentifier(left) ? left : DotObject(left);
      if (target == nullptr && !IsFixed(left, C_1_op_parenth_expr, 1)) return false;
      Uses(Kid(e, 1), outer, current);
      // Assigning a member initialises the object; (x) = v is not read as assigning x.
      if (target != nullptr) current.Set(NameOf(target), 1);
      return true;
    }
    if (CompoundAssignments().Has(e) && Length(e) == 2) {
      VTP_TreeP left = Kid(e, 0);
      VTP_TreeP target = IsIdentifier(left) ? left : DotObject(left);
      if (target == nullptr) return false;
      Uses(Kid(e, 1), outer, current);
      UseOf(target, outer, current);
      return true;
    }
    if (Increments().Has(e) && Length(e) == 1 && IsIdentifier(Kid(e, 0))) {
      UseOf(Kid(e, 0), outer, current);
      return true;
    }
    if (IsFixed(e, C_1_op_call, 2)) {
      Uses(Kid(e, 1), outer, current);
      UseOf(DotObject(Kid(e, 0)), outer, current);
      return true;
    }
    return false;
  }

  void Effects(VTP_TreeP s, const States& outer, States& current) {
    if (IsFixed(s, C_1_op_decl, 2) && Is(Kid(s, 1), C_1_op_initdecls) && !IsAtom(Kid(s, 1)))
      return Declarators(Kid(s, 1), outer, current);
    if (IsFixed(s, C_1_op_expr_stmt, 1)) {
      if (!ExpressionEffects(Kid(s, 0), outer, current)) Uses(Kid(s, 0), outer, current);
      return;
    }
    ExpressionEffects(s, outer, current);
  }

  // Declarations and assignments inside the body do not reach the enclosing tables.
  void NestedBody(VTP_TreeP body, const States& outer, const States& current) {
    if (Is(body, C_1_op_stmts) && Length(body) == 1 && Is(Kid(body, 0), C_1_op_compound)) {
      States same = current;
      return List(body, outer, same);
    }
    States nested = Nested(outer, current), fresh;
    List(body, nested, fresh);
  }

  void Switch(VTP_TreeP s, const States& outer, States& current) {
    Uses(Kid(s, 0), outer, current);
    VTP_TreeP body = Kid(s, 1);
    if (Is(body, C_1_op_stmts) && Length(body) == 1) body = Kid(body, 0);
    while (IsFixed(body, C_1_op_compound, 1)) body = Kid(body, 0);
    // The switch body shares the enclosing tables; what its statements hold is not examined.
    for (int i = 0, n = Length(body); i < n; ++i) {
      VTP_TreeP item = Kid(body, i);
      if (!Is(item, C_1_op_case) && !Is(item, C_1_op_default)) Effects(item, outer, current);
    }
  }

  void List(VTP_TreeP list, const States& outer, States& current) {
    if (list == nullptr || IsAtom(list)) return;
    if (!Is(list, C_1_op_stmts)) {
      for (int i = 0, n = Length(list); i < n; ++i) List(Kid(list, i), outer, current);
      return;
    }
    for (int i = 0, n = Length(list); i < n; ++i) {
      VTP_TreeP s = Kid(list, i);
      Effects(s, outer, current);
      if (Is(s, C_1_op_compound)) {
        Block(s, Nested(outer, current));
      } else if (IsFixed(s, C_1_op_for, 4)) {
        Effects(Kid(s, 0), outer, current);
        Uses(Kid(s, 1), outer, current);
        Uses(Kid(s, 2), outer, current);
        NestedBody(Kid(s, 3), outer, current);
      } else if (IsFixed(s, C_1_op_while, 2)) {
        Uses(Kid(s, 0), outer, current);
        NestedBody(Kid(s, 1), outer, current);
      } else if (IsFixed(s, C_1_op_do, 2)) {
        NestedBody(Kid(s, 0), outer, current);
        Uses(Kid(s, 1), outer, current);
      } else if (IsFixed(s, C_1_op_if, 3)) {
        Uses(Kid(s, 0), outer, current);
        NestedBody(Kid(s, 1), outer, current);
        NestedBody(Kid(s, 2), outer, current);
      } else if (IsFixed(s, C_1_op_return, 1)) {
        Uses(Kid(s, 0), outer, current);
      } else if (IsFixed(s, C_1_op_switch, 2)) {
        Switch(s, outer, current);
      }
    }
  }

  void Block(VTP_TreeP node, const States& outer) {
    for (;;) {
      if (IsFixed(node, C_1_op_fndef, 4))
        node = Kid(node, 3);
      else if (IsFixed(node, C_1_op_class, 2))
        node = Kid(node, 1);
      else
        break;
    }
    if (node == nullptr || IsAtom(node)) return;
    if (InPhylum(node, C_1_ph_COMPOUND)) {
      VTP_TreeP list = BlockStatements(node);
      if (Is(node, C_1_op_ctor_initializer) && Length(node) > 0)
        list = BlockStatements(Kid(node, Length(node) - 1));
      else if (Is(node, C_1_op_try_block))
        list = BlockStatements(Kid(node, 0));
      States current;
      List(list, outer, current);
      return;
    }
    for (int i = 0, n = Length(node); i < n; ++i) Block(Kid(node, i), outer);
  }
};

void VarinitWalk(RuleRecord* rule, VTP_TreeP tree) { Varinit{rule}.Block(tree, States{}); }

}  // namespace
}  // namespace qa_c

void AuditCStandard_Declare_varinit() {
  qa_c::DeclareConcurrentRule("varinit", qa_c::VarinitWalk, qa_c::RuleParamNone);
}
