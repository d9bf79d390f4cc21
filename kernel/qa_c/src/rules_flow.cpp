// Statements and blocks: declarations before statements, no continue and no break but to leave
// a switch, bodies of control statements are blocks, goto only to allowed labels.
#include <memory>
#include <vector>

#include <syn_c/c_walk.h>

#include "qa_c/rules.h"
#include "rule_family.h"

namespace qa_c {
namespace {

void BlockdeclNode(RuleRecord* rule, VTP_TreeP node);
void BlockdeclList(RuleRecord* rule, VTP_TreeP list, bool statementSeen);

// Within a statement: nested statement lists inherit "a statement was seen", nested blocks
// start afresh.
void BlockdeclInside(RuleRecord* rule, VTP_TreeP node) {
  if (node == nullptr || IsAtom(node)) return;
  if (InPhylum(node, C_1_ph_COMPOUND) || Is(node, C_1_op_ctor_initializer) ||
      Is(node, C_1_op_try_block) || Is(node, C_1_op_fndef) || Is(node, C_1_op_class)) {
    BlockdeclNode(rule, node);
    return;
  }
  if (Is(node, C_1_op_stmts)) {
    BlockdeclList(rule, node, true);
    return;
  }
  for (int i = 0, n = Length(node); i < n; ++i) BlockdeclInside(rule, Kid(node, i));
}

void BlockdeclList(RuleRecord* rule, VTP_TreeP list, bool statementSeen) {
  for (int i = 0, n = Length(list); i < n; ++i) {
    VTP_TreeP item = Kid(list, i);
    if (Is(item, C_1_op_decl)) {
      if (statementSeen) Report(rule, item);
    } else if (InPhylum(item, C_1_ph_COMPOUND)) {
      BlockdeclNode(rule, item);
    } else {
      statementSeen = true;
      BlockdeclInside(rule, item);
    }
  }
}

void BlockdeclNode(RuleRecord* rule, VTP_TreeP node) {
  if (node == nullptr || IsAtom(node)) return;
  if (IsFixed(node, C_1_op_fndef, 4)) return BlockdeclNode(rule, Kid(node, 3));
  if (IsFixed(node, C_1_op_class, 2)) return BlockdeclNode(rule, Kid(node, 1));
  if (InPhylum(node, C_1_ph_COMPOUND)) {
    if (VTP_TreeP list = BlockStatements(node)) BlockdeclList(rule, list, false);
    return;
  }
  if (Is(node, C_1_op_ctor_initializer) && Length(node) > 0) {
    if (VTP_TreeP list = BlockStatements(Kid(node, Length(node) - 1))) {
      BlockdeclList(rule, list, false);
      return;
    }
  }
  if (Is(node, C_1_op_try_block)) {
    if (VTP_TreeP list = BlockStatements(Kid(node, 0))) {
      BlockdeclList(rule, list, false);
      for (int i = 1, n = Length(node); i < n; ++i) BlockdeclNode(rule, Kid(node, i));
      return;
    }
  }
  for (int i = 0, n = Length(node); i < n; ++i) BlockdeclNode(rule, Kid(node, i));
}

// The same search in the shared walk. Each node the search enters keeps how its children are
// searched, as BlockdeclNode, BlockdeclList and BlockdeclInside would: the entries of the nodes
// above the one visited form a stack, popped as the walk leaves them.
enum class Role { kNode, kList, kFreshList, kInside, kItem, kThrough };

struct Entry {
  VTP_TreeP node;
  Role kids;       // how the children are searched
  VTP_TreeP only;  // when not null, the one child searched (in the role `onlyAs`)
  Role onlyAs;
  VTP_TreeP through;       // the statements reached through the child `only` (kThrough)
  bool statementSeen;      // a list's items: a statement came before
  VTP_TreeP firstThrough;  // try blocks: the first child leads to these statements
};

struct BlockdeclState : RuleState {
  std::vector<Entry> open;
};

bool Enter(std::vector<Entry>& open, VTP_TreeP node, Role kids, VTP_TreeP only = nullptr,
           Role onlyAs = Role::kNode, VTP_TreeP through = nullptr) {
  open.push_back({node, kids, only, onlyAs, through, kids == Role::kList, nullptr});
  return true;
}

bool HasNullItem(VTP_TreeP list) {
  for (int i = 0, n = Length(list); i < n; ++i)
    if (VTP_TreeDown(list, i) == nullptr) return true;
  return false;
}

bool VisitAs(RuleRecord* rule, std::vector<Entry>& open, VTP_TreeP node, Role role,
             VTP_TreeP through) {
  switch (role) {
    case Role::kItem: {
      Entry& list = open.back();
      if (Is(node, C_1_op_decl)) {
        if (list.statementSeen) Report(rule, node);
        return false;
      }
      if (InPhylum(node, C_1_ph_COMPOUND)) return VisitAs(rule, open, node, Role::kNode, nullptr);
      list.statementSeen = true;
      return VisitAs(rule, open, node, Role::kInside, nullptr);
    }
    case Role::kList:
    case Role::kFreshList:
      if (IsAtom(node)) return false;
      // An empty place among the items counts as a statement; the walk does not show it.
      if (HasNullItem(node)) {
        BlockdeclList(rule, node, role == Role::kList);
        return false;
      }
      return Enter(open, node, role);
    case Role::kThrough: return Enter(open, node, Role::kNode, through, Role::kFreshList);
    case Role::kInside:
      if (IsAtom(node)) return false;
      if (InPhylum(node, C_1_ph_COMPOUND) || Is(node, C_1_op_ctor_initializer) ||
          Is(node, C_1_op_try_block) || Is(node, C_1_op_fndef) || Is(node, C_1_op_class))
        return VisitAs(rule, open, node, Role::kNode, nullptr);
      if (Is(node, C_1_op_stmts)) return VisitAs(rule, open, node, Role::kList, nullptr);
      return Enter(open, node, Role::kInside);
    case Role::kNode: break;
  }
  if (IsAtom(node)) return false;
  if (IsFixed(node, C_1_op_fndef, 4) || IsFixed(node, C_1_op_class, 2)) {
    VTP_TreeP body = Kid(node, Is(node, C_1_op_fndef) ? 3 : 1);
    return body != nullptr && Enter(open, node, Role::kNode, body);
  }
  if (InPhylum(node, C_1_ph_COMPOUND)) {
    VTP_TreeP list = BlockStatements(node);
    return list != nullptr && Enter(open, node, Role::kNode, list, Role::kFreshList);
  }
  if (Is(node, C_1_op_ctor_initializer) && Length(node) > 0) {
    VTP_TreeP last = Kid(node, Length(node) - 1);
    if (VTP_TreeP list = BlockStatements(last))
      return Enter(open, node, Role::kNode, last, Role::kThrough, list);
  }
  if (Is(node, C_1_op_try_block)) {
    if (VTP_TreeP list = BlockStatements(Kid(node, 0))) {
      Enter(open, node, Role::kNode);
      open.back().firstThrough = list;
      return true;
    }
  }
  return Enter(open, node, Role::kNode);
}

bool BlockdeclVisit(RuleRecord* rule, VTP_TreeP node) {
  std::vector<Entry>& open = static_cast<BlockdeclState&>(*rule->state).open;
  while (!open.empty() && open.back().node != node->parent) open.pop_back();
  if (open.empty()) return VisitAs(rule, open, node, Role::kNode, nullptr);
  const Entry& up = open.back();
  if (up.only != nullptr) {
    if (node != up.only) return false;
    return VisitAs(rule, open, node, up.onlyAs, up.through);
  }
  if (up.firstThrough != nullptr && node == VTP_TreeDown(up.node, 0))
    return VisitAs(rule, open, node, Role::kThrough, up.firstThrough);
  Role role = up.kids == Role::kList || up.kids == Role::kFreshList ? Role::kItem : up.kids;
  return VisitAs(rule, open, node, role, nullptr);
}

bool BlockdeclStart(RuleRecord* rule) {
  static_cast<BlockdeclState&>(*rule->state).open.clear();
  return true;
}

// A continue, or a break whose nearest enclosing loop or switch is a loop. Only the bodies of
// loops and switches are searched (not the conditions, nor the parts of a for statement before
// its body), so the path up from the node decides: a part that is not searched hides it.
bool BrkcontVisit(RuleRecord* rule, VTP_TreeP node) {
  bool isContinue = Is(node, C_1_op_continue);
  if (!isContinue && !Is(node, C_1_op_break)) return true;
  bool decided = false, inSwitch = false;
  for (VTP_TreeP child = node, up = VTP_TreeUp(node); up != nullptr;
       child = up, up = VTP_TreeUp(up)) {
    // The rank is a search of the parent's children: only the loops and switches ask it.
    int n = Length(up);
    bool searched = true, loop = false, selection = false;
    auto rank = [&] { return VTP_TreeRank(child); };
    if (Is(up, C_1_op_do)) {
      searched = rank() + 1 < n;
      loop = true;
    } else if (Is(up, C_1_op_for) && n >= 3) {
      searched = rank() >= 3;
      loop = true;
    } else if (Is(up, C_1_op_while) && n >= 1) {
      searched = rank() >= 1;
      loop = true;
    } else if (Is(up, C_1_op_switch) && n >= 1) {
      searched = rank() >= 1;
      selection = true;
    }
    if (!searched) return true;
    if (!decided && (loop || selection)) {
      decided = true;
      inSwitch = selection;
    }
  }
  if (isContinue || !inSwitch) Report(rule, node);
  return true;
}

void CtrlblockBody(RuleRecord* rule, VTP_TreeP body) {
  if (!Is(body, C_1_op_stmts) || Length(body) == 0) return;
  VTP_TreeP last = Kid(body, Length(body) - 1);
  if (!Is(last, C_1_op_compound) && !Is(last, C_1_op_block) && !Is(last, C_1_op_loop))
    Report(rule, last);
}

int CtrlblockVisit(VTP_TreeP node, int, void* client) {
  auto* rule = static_cast<RuleRecord*>(client);
  if (IsFixed(node, C_1_op_if, 3)) {
    if (!rule->current) {
      CtrlblockBody(rule, Kid(node, 1));
      CtrlblockBody(rule, Kid(node, 2));
    }
  } else if (IsFixed(node, C_1_op_for, 4)) {
    CtrlblockBody(rule, Kid(node, 3));
  } else if (IsFixed(node, C_1_op_while, 2) || IsFixed(node, C_1_op_switch, 2)) {
    CtrlblockBody(rule, Kid(node, 1));
  } else if (IsFixed(node, C_1_op_do, 2)) {
    CtrlblockBody(rule, Kid(node, 0));
  }
  return 1;
}

int GotoVisit(VTP_TreeP node, int, void* client) {
  auto* rule = static_cast<RuleRecord*>(client);
  VTP_TreeP label = Kid(node, 0);
  if (IsFixed(node, C_1_op_goto, 1) && Is(label, C_1_op_identifier) &&
      !InTexts(rule->texts, NameOf(label)))
    Report(rule, node);
  return 1;
}

}  // namespace
}  // namespace qa_c

using namespace qa_c;

void AuditCStandard_Declare_blockdecl() {
  RuleRecord* rule = DeclareConcurrentVisitRule("blockdecl", BlockdeclVisit, RuleParamNone);
  rule->weight = 8;  // called at every node
  rule->state = std::make_unique<BlockdeclState>();
  rule->startWalk = BlockdeclStart;
}
void AuditCStandard_Declare_brkcont() {
  DeclareConcurrentVisitRule("brkcont", BrkcontVisit, RuleParamNone)->triggers =
      AtOperators<&C_1_op_break, &C_1_op_continue>;
}

void AuditCStandard_Declare_ctrlblock() {
  DeclareConcurrentMappedRule("ctrlblock", C_MapStatements, CtrlblockVisit,
                              RuleParamKeywordNoDefault)
      ->keyword = "noif";
}

void AuditCStandard_Declare_goto() {
  DeclareConcurrentMappedRule("goto", C_MapStatements, GotoVisit, RuleParamLenientList);
}
