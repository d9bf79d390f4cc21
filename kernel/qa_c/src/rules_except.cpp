// Exception handling: no try blocks, handlers catch by reference, no exception specifications.
// tryblock and catchref share one walk of the module's statements.
#include <syn_c/c_walk.h>

#include "qa_c/qa_c.h"
#include "qa_c/rules.h"
#include "rule_family.h"

namespace qa_c {
namespace {

struct HandlerGroup : RuleGroup {
  RuleRecord* tryblock = nullptr;
  RuleRecord* catchref = nullptr;
};

HandlerGroup& Handlers() {
  static HandlerGroup group;
  return group;
}

// The exception declaration of a handler: a parameter not declared by reference.
void ByValue(RuleRecord* rule, VTP_TreeP declaration) {
  Descend(declaration, [&](VTP_TreeP node) {
    if (!Is(node, C_1_op_parm_decl)) return true;
    if (!(Length(node) >= 2 && Is(Kid(node, 1), C_1_op_ref_dcltr))) Report(rule, node);
    return false;
  });
}

int HandlerVisit(VTP_TreeP node, int, void* client) {
  auto* group = static_cast<HandlerGroup*>(client);
  VTP_TreeP handlers = Kid(node, 1);
  if (IsFixed(node, C_1_op_try_block, 2) && Is(handlers, C_1_op_try_handlers) &&
      !IsAtom(handlers)) {
    Report(group->tryblock, node);
    for (int i = 0, n = Length(handlers); i < n; ++i)
      if (Length(Kid(handlers, i)) > 0) ByValue(group->catchref, Kid(Kid(handlers, i), 0));
  }
  return 1;
}

void HandlerWalk(RuleGroup* group, VTP_TreeP tree) {
  C_MapStatements(tree, HandlerVisit, static_cast<HandlerGroup*>(group));
}

int ExcepspecVisit(VTP_TreeP declaration, int, void* client) {
  Descend(declaration, [&](VTP_TreeP node) {
    if (IsFixed(node, C_1_op_func_dcltr, 4) && Is(Kid(node, 3), C_1_op_exception_spec)) {
      Report(static_cast<RuleRecord*>(client), node);
      return false;
    }
    return true;
  });
  // The whole declaration was searched, nested ones included.
  return 0;
}

}  // namespace
}  // namespace qa_c

using namespace qa_c;

void AuditCStandard_Declare_catchref() {
  HandlerGroup& group = Handlers();
  group.walk = HandlerWalk;
  group.catchref = DeclareGroupRule("catchref", &group, AuditCStandard_ResetNone);
}

void AuditCStandard_Declare_tryblock() {
  HandlerGroup& group = Handlers();
  group.walk = HandlerWalk;
  group.tryblock = DeclareGroupRule("tryblock", &group, AuditCStandard_ResetNone);
}

void AuditCStandard_Declare_excepspec() {
  DeclareMappedRule("excepspec", C_MapDeclarations, ExcepspecVisit, RuleParamNone);
}
