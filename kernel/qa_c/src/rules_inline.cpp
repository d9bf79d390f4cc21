// Inline functions: member functions are not defined in their class body (with "private":
// public and protected inline members are defined after the class in the same module, private
// ones are not), and nothing is declared both inline and virtual.
#include <string>
#include <vector>

#include <syn_c/c_query.h>
#include <syn_c/c_walk.h>

#include "class_sections.h"
#include "qa_c/qa_c.h"
#include "qa_c/rules.h"
#include "qa_c/signature.h"
#include "qa_c/tree_helpers.h"
#include "qa_c_internal.h"
#include "rule_family.h"

namespace qa_c {
namespace {

// ---- inldef --------------------------------------------------------------------------------

std::string Signature(VTP_TreeP node) {
  char* text = nullptr;
  // The signature comes back as a string that is released here after copying; a null result
  // becomes an empty string, which InlinePlacement treats as no match.
  AuditC_FunctionSignature(node, &text);
  std::string signature = text != nullptr ? text : "";
  if (text != nullptr) Audit_StrFree(text);
  return signature;
}

// The first function declarator of a definition, depth first, named X::f for the class X.
VTP_TreeP OutOfClassDeclarator(VTP_TreeP node, const char* className) {
  if (node == nullptr || IsAtom(node)) return nullptr;
  if (Is(node, C_1_op_func_dcltr)) {
    VTP_TreeP name = Kid(node, 0), scope = Kid(name, 0);
    // The scope must be a single identifier equal to the class name, so for class X a declarator
    // named X::f matches while Y::f does not.
    if (IsFixed(name, C_1_op_qualified_id, 2) && IsFixed(scope, C_1_op_scope, 1) &&
        Is(Kid(scope, 0), C_1_op_identifier) && AtomText(Kid(scope, 0)) == className)
      return node;
  }
  // A declarator that fails the name test is searched below as well, since another one may be
  // nested in it.
  for (int i = 0; i < Length(node); ++i)
    if (VTP_TreeP found = OutOfClassDeclarator(Kid(node, i), className)) return found;
  return nullptr;
}

// The signature is the key that pairs a member with its later definition; the declarator is the
// node that gets reported.
struct InlineMember {
  VTP_TreeP declarator;
  std::string signature;
};

// Takes out of the list the first member with the signature; false when there is none.
bool TakeOut(std::vector<InlineMember>& list, const std::string& signature, VTP_TreeP* taken) {
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->signature != signature) continue;
    *taken = it->declarator;
    // Erasing invalidates the iterator, hence the immediate return. One definition uses up one
    // entry, even if two entries share a signature.
    list.erase(it);
    return true;
  }
  return false;
}

// Collects the class's inline member declarations by access, then pairs them with the definitions
// that follow. With public inline f and private inline g, both defined later as X::f and X::g, g
// is reported at its declaration and f is not; without X::f, f is reported too.
void InlinePlacement(RuleRecord* rule, VTP_TreeP node) {
  const char* name = C_TreeName(node);
  // Without a class name no later definition can be matched as X::f.
  if (name == nullptr || *name == '\0') return;
  std::vector<InlineMember> privates, publics;
  if (AuditC_PlainStructKind(node) == 0 && IsFixed(node, C_1_op_class, 2) &&
      Is(Kid(node, 0), C_1_op_class_head) && Length(Kid(node, 0)) >= 1 &&
      Is(Kid(node, 1), C_1_op_class_decls))
    EachSectionMember(
        Kid(node, 1), DefaultAccess(node), [&](VTP_TreeP member, const std::string& access) {
          if (!Is(member, C_1_op_member_decl) || !Is(Kid(member, 1), C_1_op_initdecls)) return;
          // The first declarator stands for the whole member declaration; further ones in the same
          // list are not looked at.
          VTP_TreeP first = Kid(Kid(member, 1), 0);
          if (first == nullptr || !C_IsFunction(first) || !C_HasStorageClass(member, "inline"))
            return;
          (access == "private" ? privates : publics).push_back({first, Signature(first)});
        });
  // The scan starts from the class node's grandparent and covers its right-hand siblings, so a
  // definition nested deeper in one of them is not considered.
  VTP_TreeP holder = VTP_TreeUp(VTP_TreeUp(node));
  for (VTP_TreeP next = holder != nullptr ? VTP_TreeRight(holder) : nullptr; next != nullptr;
       next = VTP_TreeRight(next)) {
    if (Is(next, C_1_op_fndef)) {
      VTP_TreeP declarator = OutOfClassDeclarator(next, name);
      std::string signature = declarator != nullptr ? Signature(declarator) : "";
      VTP_TreeP taken = nullptr;
      if (!signature.empty()) {
        // A private match is itself the violation, whereas a public or protected match just
        // removes the entry from the list.
        if (TakeOut(privates, signature, &taken))
          Report(rule, taken);
        else
          TakeOut(publics, signature, &taken);
      }
    }
    if (Is(next, C_1_op_class)) break;
  }
  // What is left had no matching definition after the class.
  for (const InlineMember& m : publics) Report(rule, m.declarator);
}

void InldefClass(VTP_TreeP node, int, void* client) {
  auto* rule = static_cast<RuleRecord*>(client);
  C_MapFunctions(
      node,
      [](VTP_TreeP definition, int, void* target) {
        Report(static_cast<RuleRecord*>(target), definition);
        return 1;
      },
      rule);
  // Placement is checked when the keyword setting is on, after the definitions inside the class
  // have been reported.
  if (rule->current != 0) InlinePlacement(rule, node);
}

// ---- inlinevirt ----------------------------------------------------------------------------

bool InlineAndVirtual(VTP_TreeP specifiers) {
  // Two flags are gathered over the whole list, so the order of the words, and other specifiers
  // between them, do not matter.
  bool isInline = false, isVirtual = false;
  for (int i = 0; i < Length(specifiers); ++i) {
    VTP_TreeP s = Kid(specifiers, i);
    if (!Is(s, C_1_op_storage_class)) continue;
    std::string word = AtomText(s);
    isInline = isInline || word == "inline";
    isVirtual = isVirtual || word == "virtual";
  }
  return isInline && isVirtual;
}

// Looks at any depth, because the function declarator may sit inside an initializer list or
// another declarator.
bool HoldsFunctionDeclarator(VTP_TreeP node) {
  if (Is(node, C_1_op_func_dcltr)) return true;
  for (int i = 0; i < Length(node); ++i)
    if (HoldsFunctionDeclarator(Kid(node, i))) return true;
  return false;
}

void InlineVirtual(RuleRecord* rule, VTP_TreeP node) {
  if (node == nullptr || IsAtom(node)) return;
  if ((Is(node, C_1_op_fndef) || Is(node, C_1_op_subfndef)) &&
      Is(Kid(node, 0), C_1_op_declaration_specifiers)) {
    if (InlineAndVirtual(Kid(node, 0))) Report(rule, node);
    // A definition with specifiers ends the descent here, so its body is not searched.
    return;
  }
  if ((IsFixed(node, C_1_op_member_decl, 2) || IsFixed(node, C_1_op_extdecl, 2) ||
       IsFixed(node, C_1_op_decl, 2)) &&
      InlineAndVirtual(Kid(node, 0)) && HoldsFunctionDeclarator(Kid(node, 1)))
    Report(rule, node);
  // Declarations are entered even after a report, since their specifiers may hold a class body
  // with members of its own.
  for (int i = 0; i < Length(node); ++i) InlineVirtual(rule, Kid(node, i));
}

}  // namespace
}  // namespace qa_c

using namespace qa_c;

void AuditCStandard_Declare_inldef() {
  DeclareMappedRule("inldef", MapClassDeclarations, InldefClass, RuleParamKeyword)->keyword =
      "private";
}
void AuditCStandard_Declare_inlinevirt() {
  DeclareConcurrentRule("inlinevirt", InlineVirtual, AuditCStandard_ResetNone);
}
