// Exception handling: no try blocks, handlers catch by reference, no exception specifications.
#include <syn_c/c_walk.h>

#include "qa_c/qa_c.h"
#include "qa_c/rules.h"
#include "rule_family.h"
#include "rule_regions.h"

namespace qa_c {
namespace {

// The exception declaration of a handler: a parameter not declared by reference.
void ByValue(RuleRecord* rule, VTP_TreeP declaration) {
  Descend(declaration, [&](VTP_TreeP node) {
    if (!Is(node, C_1_op_parm_decl)) return true;
    if (!(Length(node) >= 2 && Is(Kid(node, 1), C_1_op_ref_dcltr))) Report(rule, node);
    return false;
  });
}

// The handlers of a try block, or null.
VTP_TreeP Handlers(VTP_TreeP node) {
  VTP_TreeP handlers = Kid(node, 1);
  return IsFixed(node, C_1_op_try_block, 2) && Is(handlers, C_1_op_try_handlers) &&
                 !IsAtom(handlers)
             ? handlers
             : nullptr;
}

int TryblockVisit(VTP_TreeP node, int, void* client) {
  if (Handlers(node) != nullptr) Report(static_cast<RuleRecord*>(client), node);
  return 1;
}

int CatchrefVisit(VTP_TreeP node, int, void* client) {
  VTP_TreeP handlers = Handlers(node);
  for (int i = 0, n = Length(handlers); i < n; ++i)
    if (Length(Kid(handlers, i)) > 0)
      ByValue(static_cast<RuleRecord*>(client), Kid(Kid(handlers, i), 0));
  return 1;
}

// Searches each declaration whole, nested ones included, as the declaration walk hands them
// over, not below a node it reports.
bool ExcepspecVisit(RuleRecord* rule, VTP_TreeP node) {
  if (!(IsFixed(node, C_1_op_func_dcltr, 4) && Is(Kid(node, 3), C_1_op_exception_spec)) ||
      !InMapPlaces(rule, node))
    return true;
  Report(rule, node);
  return false;
}

}  // namespace
}  // namespace qa_c

using namespace qa_c;

void AuditCStandard_Declare_catchref() {
  DeclareConcurrentMappedRule("catchref", C_MapStatements, CatchrefVisit, AuditCStandard_ResetNone);
}

void AuditCStandard_Declare_tryblock() {
  DeclareConcurrentMappedRule("tryblock", C_MapStatements, TryblockVisit, AuditCStandard_ResetNone);
}

void AuditCStandard_Declare_excepspec() {
  Concurrently(DeclareMapPlacesRule("excepspec", C_MapDeclarations, ExcepspecVisit, RuleParamNone))
      ->triggers = AtOperators<&C_1_op_func_dcltr>;
}
