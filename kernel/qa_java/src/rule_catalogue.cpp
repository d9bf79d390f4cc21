// The rule catalogue: every programming rule of the library, and the frame its rules share.
#include <iterator>

#include <qa/audit.h>
#include <syn_java/java.h>
#include <vmcore/list.h>

#include "qa_java/qa_java.h"
#include "qa_java_internal.h"
#include "rules.h"

namespace qa_java {

namespace {

// The order of this table is the declaration order, which the engine keeps in its list of
// standards and the drivers walk, so it is observable in every result table (standards.chk):
// keep it.
const RuleRow kCatalogue[] = {
    {"asscal", AuditJavaStandard_Declare_asscal},
    {"asscon", AuditJavaStandard_Declare_asscon},
    {"assexp", AuditJavaStandard_Declare_assexp},
    {"blockdecl", AuditJavaStandard_Declare_blockdecl},
    {"brkcont", AuditJavaStandard_Declare_brkcont},
    {"condop", AuditJavaStandard_Declare_condop},
    {"const", AuditJavaStandard_Declare_const},
    {"constrdef", AuditJavaStandard_Declare_constrdef},
    {"ctrlblock", AuditJavaStandard_Declare_ctrlblock},
    {"declord", AuditJavaStandard_Declare_declord},
    {"dmaccess", AuditJavaStandard_Declare_dmaccess},
    {"exprcplx", AuditJavaStandard_Declare_exprcplx},
    {"exprparenth", AuditJavaStandard_Declare_exprparenth},
    {"identl", AuditJavaStandard_Declare_identl},
    {"identfmt", AuditJavaStandard_Declare_identfmt},
    {"identres", AuditJavaStandard_Declare_identres},
    {"headercom", AuditJavaStandard_Declare_headercom},
    {"mclass", AuditJavaStandard_Declare_mclass},
    {"mname", AuditJavaStandard_Declare_mname},
    {"nobreak", AuditJavaStandard_Declare_nobreak},
    {"nocontinue", AuditJavaStandard_Declare_nocontinue},
    {"packres", AuditJavaStandard_Declare_packres},
    {"parse", AuditJavaStandard_Declare_parse},
    {"proxdecl", AuditJavaStandard_Declare_proxdecl},
    {"sgdecl", AuditJavaStandard_Declare_sgdecl},
    {"slstat", AuditJavaStandard_Declare_slstat},
    {"swdef", AuditJavaStandard_Declare_swdef},
    {"swend", AuditJavaStandard_Declare_swend},
    {"varinit", AuditJavaStandard_Declare_varinit},
};

// Every rule's check: the first call in a module walks its tree, later calls add nothing.
void CheckOnce(AuditStandardS* record) {
  // The flag goes up before the tree is looked at, so a module without a tree also counts as
  // examined, and the record stays as it is until the flag is cleared.
  if (record->computed) return;
  record->computed = 1;
  VTP_TreeP tree = auditJava_contents.moduleTree;
  // The engine hands back only the base record. The cast holds because DeclareRule is what
  // installs this check, and it takes nothing but a RuleRecord or a type derived from it.
  auto* rule = static_cast<RuleRecord*>(record);
  if (tree != nullptr && rule->walk != nullptr) rule->walk(record, tree);
}

// parse: every subtree the parser resumed after, not entered.
void WalkParse(AuditStandardS* record, VTP_TreeP tree) {
  // Answering false at an error tree keeps the walk out of it, so one error tree nested in another
  // adds no second violation; every other node is entered.
  Walk(tree, [&](VTP_TreeP node) {
    if (!Is(node, JAVA_1_op_errortree)) return true;
    Record(record, node);
    return false;
  });
}

// This rule has no setting: it answers 0, as the other parameter functions do on success, for
// every value and phase.
int ParamParse(AuditStandardS*, TListS*, int) { return 0; }

}  // namespace

const RuleRow* RuleCatalogue(int* count) { return qa_c::CatalogueRows(kCatalogue, count); }

void DeclareRules() { qa_c::DeclareCatalogue(kCatalogue); }

AuditStandardS* DeclareRule(RuleRecord* record, const char* name, RuleWalkF walk,
                            AuditStandard_ParameterF parameter) {
  // The walk is stored before the record is handed to the engine, because CheckOnce is the same
  // function for all rules and tells them apart by this field alone.
  record->walk = walk;
  AuditStandard_Declare(record, name, AuditJavaStandard_String, parameter, CheckOnce,
                        AuditJavaStandard_Free, AuditJavaStandard_New, nullptr);
  return record;
}

AuditStandardS* DeclareRule(const char* name, RuleWalkF walk, AuditStandard_ParameterF parameter) {
  // Each call allocates a new record, so running a declare function twice would hand the engine a
  // second record under the same name.
  return DeclareRule(new RuleRecord(), name, walk, parameter);
}

void Record(AuditStandardS* record, VTP_TreeP node) {
  // Nothing here filters duplicates: a walk that reaches a node twice passes it on twice, and the
  // list follows the order in which the walk visits.
  TList_Append(AuditJava_ItemFirstList(record), node);
}

unsigned Modifiers(VTP_TreeP list) {
  // In bit order.
  static VTP_OperatorP* const kOperators[] = {
      &JAVA_1_op_public,       &JAVA_1_op_protected, &JAVA_1_op_private,   &JAVA_1_op_final,
      &JAVA_1_op_static,       &JAVA_1_op_abstract,  &JAVA_1_op_transient, &JAVA_1_op_volatile,
      &JAVA_1_op_synchronized, &JAVA_1_op_native,    &JAVA_1_op_threadsafe};
  // The position in kOperators is the bit number, so the table and ModifierBit must keep the same
  // order. For "public static final" the matches are at 0, 4 and 3, which gives 1 + 16 + 8 = 25. A
  // repeated modifier sets its bit again without effect, and one that is not in the table adds
  // nothing.
  unsigned set = 0;
  if (!Is(list, JAVA_1_op_modifier_list)) return set;
  for (int i = 0, n = Length(list); i < n; ++i) {
    VTP_TreeP modifier = Kid(list, i);
    for (std::size_t b = 0; b < std::size(kOperators); ++b)
      if (Is(modifier, *kOperators[b])) set |= 1u << b;
  }
  return set;
}

}  // namespace qa_java

int AuditJava_StandardConfigured(AuditStandardS* record) {
  // The shared check doubles as the mark of a RuleRecord, and the cast below is valid only after
  // this test. A null record or one with another check counts as configured.
  if (record == nullptr || record->check != qa_java::CheckOnce) return 1;
  const auto* rule = static_cast<const qa_java::RuleRecord*>(record);
  return rule->configured == nullptr || rule->configured(rule) ? 1 : 0;
}

void AuditJavaStandard_Declare_parse() {
  qa_java::DeclareRule("parse", qa_java::WalkParse, qa_java::ParamParse);
}
