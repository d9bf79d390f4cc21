// How classes are used and laid out: no chained member accesses, one class implemented per
// module, no class definitions in some kinds of file, no data members under some accesses, and
// friend classes declared before any other member.
#include <memory>
#include <string>

#include <syn_c/c_query.h>
#include <syn_c/c_walk.h>

#include "class_sections.h"
#include "qa_c/qa_c.h"
#include "qa_c/rules.h"
#include "qa_c/signature.h"
#include "qa_c/tree_helpers.h"
#include "qa_c_internal.h"
#include "rule_family.h"
#include "rule_regions.h"

namespace qa_c {
namespace {

const char* ModuleKind() { return AuditC_FileKind(auditC_contents.moduleName); }

bool IsAccess(VTP_TreeP node) { return Is(node, C_1_op_dot) || Is(node, C_1_op_arrow); }

// A class specifier with a head and a body, not written as a plain C structure or union.
bool IsClassDefinition(VTP_TreeP node) {
  // All three shapes are tested because a mere mention of a class may lack the body, and callers
  // read the children of the head and the body without testing again.
  return IsFixed(node, C_1_op_class, 2) && Is(Kid(node, 0), C_1_op_class_head) &&
         Is(Kid(node, 1), C_1_op_class_decls) && AuditC_PlainStructKind(node) == 0;
}

// ---- classuse ------------------------------------------------------------------------------

void ChainedAccesses(RuleRecord* rule, VTP_TreeP node) {
  // The search used when the walk cannot follow the function bodies. It has to report what
  // ClassuseVisit reports, so a change to one belongs in the other.
  if (node == nullptr || IsAtom(node)) return;
  if (IsAccess(node)) {
    // a.b.c is an access whose first child is the access a.b, and is reported once, at the outer
    // one. In a.f().b the first child is a call, so it passes. Either way nothing below the
    // outermost access is searched.
    if (Length(node) == 2 && IsAccess(Kid(node, 0))) Report(rule, node);
    return;
  }
  for (int i = 0; i < Length(node); ++i) ChainedAccesses(rule, Kid(node, i));
}

// The bodies of the module's functions, searched whole, nested definitions included.
VTP_TreeP FunctionBody(VTP_TreeP node) {
  return IsFixed(node, C_1_op_fndef, 4) ? Kid(node, 3) : nullptr;
}

bool ClassuseVisit(RuleRecord* rule, VTP_TreeP node) {
  // This question comes before every other test, because PlaceOf opens and closes places by
  // comparing each node with the next root and the current end. A node kept from it could leave a
  // place open too long. Outside the places the answer must be true, or the walk would never reach
  // the bodies further down.
  if (PlaceOf(rule, node) == nullptr) return true;
  if (IsAtom(node)) return false;
  if (!IsAccess(node)) return true;
  if (Length(node) == 2 && IsAccess(Kid(node, 0))) Report(rule, node);
  // Skipping the rest of this access does no harm to the following of places: the end of a place
  // lies outside its root's subtree and is still met.
  return false;
}

// ---- cmclass -------------------------------------------------------------------------------

// The class of the module's first function.
struct ClassOfFunctions : RuleState {
  // Needed beside reference, since a null reference is also the valid result of a first function
  // that belongs to no class.
  bool first = true;
  VTP_TreeP reference = nullptr;  // null: the class of free functions
};

int CmclassVisit(VTP_TreeP node, int, void* client) {
  auto* rule = static_cast<RuleRecord*>(client);
  auto& s = static_cast<ClassOfFunctions&>(*rule->state);
  if (!IsFixed(node, C_1_op_fndef, 4)) return 1;
  // A function returning a pointer has its declarator wrapped once for each star, so int **f()
  // takes two turns to reach the function.
  VTP_TreeP d = Kid(node, 1);
  while (IsFixed(d, C_1_op_ptr_dcltr, 2)) d = Kid(d, 1);
  if (!IsFixed(d, C_1_op_func_dcltr, 4)) return 1;
  // The owner is what stands before the last part of a qualified name: A for A::f, null for a
  // plain f. Names of other forms are passed over and do not settle the reference.
  VTP_TreeP name = Kid(d, 0), owner = nullptr;
  if (IsFixed(name, C_1_op_qualified_id, 2))
    owner = Kid(name, 0);
  else if (!Is(name, C_1_op_identifier))
    return 1;
  // The first function settles the reference and later ones never change it: after A::f, B::g is
  // reported and A::h passes. The nulls are compared first, so the tree comparison gets two real
  // owners.
  if (s.first) {
    s.first = false;
    s.reference = owner;
  } else if ((owner == nullptr) != (s.reference == nullptr) ||
             (owner != nullptr && !VTP_TreeEqual(owner, s.reference))) {
    Report(rule, name);
  }
  return 1;
}

// The state outlives a module, so it is cleared before each walk; otherwise the first function
// would be judged by the class of the module before. A kind of file that is not listed keeps the
// rule out of the walk.
bool CmclassStart(RuleRecord* rule) {
  auto& s = static_cast<ClassOfFunctions&>(*rule->state);
  s.first = true;
  s.reference = nullptr;
  return InTexts(rule->texts, ModuleKind());
}

// ---- cmdef ---------------------------------------------------------------------------------

void CmdefVisit(VTP_TreeP node, int, void* client) {
  // A class defined in another class's member declaration is left to that class.
  VTP_TreeP parent = VTP_TreeUp(node);
  // Two levels up, because a class written in a member declaration sits in its list of specifiers,
  // and that list is the child of the declaration.
  VTP_TreeP holder = parent != nullptr ? VTP_TreeUp(parent) : nullptr;
  if (IsClassDefinition(node) && !Is(holder, C_1_op_member_decl))
    Report(static_cast<RuleRecord*>(client), node);
}

// The rules that apply to some kinds of file only.
bool KindListed(RuleRecord* rule) { return InTexts(rule->texts, ModuleKind()); }

// ---- dmaccess ------------------------------------------------------------------------------

bool IsConstantMember(VTP_TreeP specifiers, VTP_TreeP first) {
  // A const among the specifiers applies to the object pointed to, not to the pointer: const int n
  // is a constant member, const int *p is not. Without it, only a constant pointer counts, as in
  // int *const p.
  if (C_HasQualifier(specifiers, "const")) return C_IsPointer(first) == 0;
  return C_IsCstPointer(first) != 0 || C_IsCstPtrToMember(first) != 0;
}

bool IsDataMember(VTP_TreeP member) {
  if (!IsFixed(member, C_1_op_member_decl, 2) || Is(Kid(member, 1), C_1_op_none)) return false;
  // Only the first declarator is looked at, and it decides for the whole declaration.
  VTP_TreeP specifiers = Kid(member, 0), first = Kid(Kid(member, 1), 0);
  if (C_IsFunction(first) || IsConstantMember(specifiers, first)) return false;
  if (C_HasStorageClass(specifiers, "typedef")) return false;
  // A declaration whose one specifier is a class, with no list of declarators after it, only
  // defines or names that class and adds no data.
  return !(Length(specifiers) == 1 && Is(Kid(specifiers, 0), C_1_op_class) &&
           !Is(Kid(member, 1), C_1_op_initdecls));
}

void DmaccessVisit(VTP_TreeP node, int, void* client) {
  if (!IsClassDefinition(node) || Length(Kid(node, 0)) < 1) return;
  auto* rule = static_cast<RuleRecord*>(client);
  EachSectionMember(Kid(node, 1), DefaultAccess(node),
                    [&](VTP_TreeP member, const std::string& access) {
                      // For this rule the texts are names of accesses, not kinds of file, so it
                      // runs in every module.
                      if (InTexts(rule->texts, access.c_str()) && IsDataMember(member))
                        Report(rule, member);
                    });
}

// ---- frndclass -----------------------------------------------------------------------------

void FrndclassVisit(VTP_TreeP node, int, void* client) {
  if (!IsFixed(node, C_1_op_class, 2) || !Is(Kid(node, 1), C_1_op_class_decls)) return;
  // Starts afresh for each class, so members of one class do not affect the friends of another.
  bool memberSeen = false;
  EachSectionMember(
      Kid(node, 1), "",
      [&](VTP_TreeP m, const std::string&) {
        if (!IsFixed(m, C_1_op_member_decl, 2)) return;
        VTP_TreeP specifiers = Kid(m, 0);
        VTP_TreeP first = Kid(specifiers, 0);
        bool isFriend = Length(specifiers) == 2 && Is(first, C_1_op_storage_class) &&
                        AtomText(first) == "friend";
        // Friend classes are reported only after a member: in friend class A; int x; friend class
        // B; only the last one is. A friend function with two specifiers is neither reported nor
        // counted as a member.
        if (isFriend && Is(Kid(specifiers, 1), C_1_op_class)) {
          if (memberSeen) Report(static_cast<RuleRecord*>(client), m);
        } else if (!isFriend) {
          memberSeen = true;
        }
      },
      false);
}

}  // namespace
}  // namespace qa_c

using namespace qa_c;

// No triggers may be set here: PlaceOf has to see the nodes of the walk in turn to know where a
// function body begins and ends.
void AuditCStandard_Declare_classuse() {
  // Called at every node.
  Concurrently(DeclareMapPlacesRule("classuse", MapModuleFunctions, FunctionBody, ChainedAccesses,
                                    ClassuseVisit, RuleParamNone))
      ->weight = 4;
}
void AuditCStandard_Declare_cmclass() {
  RuleRecord* rule =
      DeclareMappedRule("cmclass", MapModuleFunctions, CmclassVisit, RuleParamNonEmptyList);
  // CmclassStart and CmclassVisit both cast the state to this type without a check, so it has to
  // be in place before the first walk.
  rule->state = std::make_unique<ClassOfFunctions>();
  rule->startWalk = CmclassStart;
}
void AuditCStandard_Declare_cmdef() {
  DeclareMappedRule("cmdef", MapClassDeclarations, CmdefVisit, RuleParamLenientList)->startWalk =
      KindListed;
}
void AuditCStandard_Declare_dmaccess() {
  DeclareMappedRule("dmaccess", MapClassDeclarations, DmaccessVisit, RuleParamStrictList);
}
void AuditCStandard_Declare_frndclass() {
  DeclareMappedRule("frndclass", MapClassDeclarations, FrndclassVisit, RuleParamNone);
}
