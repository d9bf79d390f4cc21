// What the Java rules share: the catalogue, the declaration of a rule with its check that walks
// each module once, the walk over a tree, recording a violation and the modifier sets.
//
// Adding a rule takes a walk function, a declare function that calls DeclareRule, and the
// declare function in the rule's row of the catalogue (rule_catalogue.cpp).
#pragma once

#include <qa/audit.h>
#include <qa_c/rule_kit.h>
#include <qa_java/qa_java.h>
#include <syn_java/java.h>
#include <treekit/vtp.h>

namespace qa_java {

using qa_c::Is;
using qa_c::IsAtom;
using qa_c::IsFixed;
using qa_c::Kid;
using qa_c::Length;

// One row of the catalogue; a row without a declare function is a rule not built yet, which
// is not declared.
struct RuleRow {
  const char* name;
  void (*declare)();
};

// The catalogue in declaration order.
const RuleRow* RuleCatalogue(int* count);
// Declares the catalogue's rules, in order.
void DeclareRules();

// Appends the offending nodes of the module's tree through Record.
typedef void (*RuleWalkF)(AuditStandardS* record, VTP_TreeP tree);

// The engine's standard record with the rule's walk: one per rule and process.
struct RuleRecord : AuditStandardS {
  RuleWalkF walk = nullptr;
  // For a rule that reports only what its value names: whether it was given one.
  bool (*configured)(const RuleRecord* rule) = nullptr;
};

// Allocates the rule's record and declares it with the shared string and new callbacks and the
// check that walks the current module once, under the record's examined flag (a second check
// in the same module adds nothing; the free callback, which clears the flag, lets the next
// module be examined). The record lives for the process.
AuditStandardS* DeclareRule(const char* name, RuleWalkF walk, AuditStandard_ParameterF parameter);
// The same for a rule whose record carries state of its own (a type derived from RuleRecord).
AuditStandardS* DeclareRule(RuleRecord* record, const char* name, RuleWalkF walk,
                            AuditStandard_ParameterF parameter);

// Appends a violating node to the record's violation list.
void Record(AuditStandardS* record, VTP_TreeP node);

// Visits the node and, when visit answers true and it is not an atom, its children in order.
// Should a visit change the parent's child count, the walk goes on after the visited child's new
// position (one place back when it left the parent).
template <class Visit>
void Walk(VTP_TreeP node, Visit&& visit) {
  if (node == nullptr || !visit(node) || IsAtom(node)) return;
  int count = VTP_TreeLength(node);
  for (int i = 0; i < count; ++i) {
    VTP_TreeP child = VTP_TreeDown(node, i);
    Walk(child, visit);
    int now = VTP_TreeLength(node);
    if (now == count) continue;
    i = child != nullptr && VTP_TreeUp(child) == node ? VTP_TreeRank(child) : i - 1;
    count = now;
  }
}

// Modifier sets of a declaration's modifier_list, one bit each.
enum ModifierBit : unsigned {
  kPublic = 1u << 0,
  kProtected = 1u << 1,
  kPrivate = 1u << 2,
  kFinal = 1u << 3,
  kStatic = 1u << 4,
  kAbstract = 1u << 5,
  kTransient = 1u << 6,
  kVolatile = 1u << 7,
  kSynchronized = 1u << 8,
  kNative = 1u << 9,
  kThreadsafe = 1u << 10,
};
// The modifiers of a modifier_list; the empty set for any other node.
unsigned Modifiers(VTP_TreeP list);

}  // namespace qa_java

// The rules' declare functions, as the catalogue lists them.
void AuditJavaStandard_Declare_parse();
void AuditJavaStandard_Declare_identl();
void AuditJavaStandard_Declare_identfmt();
void AuditJavaStandard_Declare_identres();
void AuditJavaStandard_Declare_headercom();
void AuditJavaStandard_Declare_mname();
void AuditJavaStandard_Declare_packres();
void AuditJavaStandard_Declare_asscal();
void AuditJavaStandard_Declare_asscon();
void AuditJavaStandard_Declare_assexp();
void AuditJavaStandard_Declare_condop();
void AuditJavaStandard_Declare_exprcplx();
void AuditJavaStandard_Declare_exprparenth();
void AuditJavaStandard_Declare_blockdecl();
void AuditJavaStandard_Declare_mclass();
void AuditJavaStandard_Declare_proxdecl();
void AuditJavaStandard_Declare_sgdecl();
void AuditJavaStandard_Declare_varinit();
void AuditJavaStandard_Declare_declord();
void AuditJavaStandard_Declare_dmaccess();
void AuditJavaStandard_Declare_constrdef();
void AuditJavaStandard_Declare_const();
void AuditJavaStandard_Declare_brkcont();
void AuditJavaStandard_Declare_nobreak();
void AuditJavaStandard_Declare_nocontinue();
void AuditJavaStandard_Declare_ctrlblock();
void AuditJavaStandard_Declare_swdef();
void AuditJavaStandard_Declare_swend();
void AuditJavaStandard_Declare_slstat();

// Identifier kinds 1 to 35, 0 for a text that names none.
int AuditJavaIdent_KindByName(const char* text);
// The module walk of the identifier rules over the current module: the names it declares, each
// with its kind, judged by whichever of the two rules is given (null: not judged).
void AuditJavaIdent_CheckModule(AuditStandardS* format, AuditStandardS* length, VTP_TreeP tree);
