// Classifications and names over trees of the C formalism, shared by metrics, contexts and
// rules. Nodes are recognised by operator and child count, as the formalism defines them.
#include <cstring>
#include <string>
#include <vector>

#include <syn_c/c_formalism.h>
#include <syn_c/c_query.h>

#include "qa_c/qa_c.h"
#include "qa_c/tree_helpers.h"
#include "qa_c_internal.h"

namespace {

// Accepts null, which lets callers nest Kid calls and test only the final result.
bool Is(VTP_TreeP node, VTP_OperatorP op) { return node != nullptr && node->op == op; }

// The length is read only after the operator has matched, so null nodes never reach
// VTP_TreeLength.
bool IsFixed(VTP_TreeP node, VTP_OperatorP op, int count) {
  return Is(node, op) && VTP_TreeLength(node) == count;
}

// Gives null for a null node, an atom or a rank out of range, so a path of several steps can be
// followed without checks in between.
VTP_TreeP Kid(VTP_TreeP node, int rank) {
  if (node == nullptr || VTP_OperatorIsAtom(node->op) || rank < 0 || rank >= VTP_TreeLength(node))
    return nullptr;
  return VTP_TreeDown(node, rank);
}

// Stops early with null when the root is passed; zero steps give the node itself.
VTP_TreeP Up(VTP_TreeP node, int times) {
  for (int i = 0; i < times && node != nullptr; ++i) node = VTP_TreeUp(node);
  return node;
}

// The text of a name atom (identifier, access specifier), or null.
const char* NameOf(VTP_TreeP node) {
  // The cast holds only for atoms whose value is a name, so callers check the operator before
  // asking.
  if (node == nullptr || !VTP_OperatorIsAtom(node->op)) return nullptr;
  auto* name = static_cast<VTP_NameP>(VTP_TreeAtomValue(node));
  return name != nullptr ? name->text : nullptr;
}

// Two missing names do not count as equal. AuditC_ConstructorName relies on this: an unnamed class
// must not match an unreadable declarator.
bool SameText(const char* a, const char* b) {
  return a != nullptr && b != nullptr && std::strcmp(a, b) == 0;
}

// Looks through a function definition, a member declaration with one declarator and pointer
// or reference declarators to the declarator that matters; with noinit, through a declarator
// without initialiser as well.
VTP_TreeP Declarator(VTP_TreeP node, bool noinit) {
  // Peels one layer per turn until none of the cases applies. A null child matches no case and is
  // returned as null.
  for (;;) {
    if (Is(node, C_1_op_fndef) || Is(node, C_1_op_subfndef)) {
      node = Kid(node, 1);
    } else if (Is(node, C_1_op_member_decl)) {
      VTP_TreeP declarators = Kid(node, 1);
      // With several declarators, as in int a, b; there is no single one to answer for, so the
      // result is null.
      if (!Is(declarators, C_1_op_initdecls) || VTP_TreeLength(declarators) != 1) return nullptr;
      node = Kid(declarators, 0);
    } else if (IsFixed(node, C_1_op_ptr_dcltr, 2) || IsFixed(node, C_1_op_ref_dcltr, 2)) {
      node = Kid(node, 1);
    } else if (noinit && Is(node, C_1_op_dcltr_noinit)) {
      // Only on request, because AuditC_ConstructorName has to know whether this layer was
      // present.
      node = Kid(node, 0);
    } else {
      return node;
    }
  }
}

// The class head's key of a class node, or null.
VTP_TreeP ClassKey(VTP_TreeP node) {
  if (!IsFixed(node, C_1_op_class, 2)) return nullptr;
  VTP_TreeP head = Kid(node, 0);
  return IsFixed(head, C_1_op_class_head, 3) ? Kid(head, 0) : nullptr;
}

// Matches both the plain form ~A and the qualified form A::~A.
bool IsDestructorName(VTP_TreeP name) {
  return Is(name, C_1_op_destructor) ||
         (IsFixed(name, C_1_op_qualified_id, 2) && Is(Kid(name, 1), C_1_op_destructor));
}

// The identifier of the last component of a nested-name specifier.
const char* LastScopeName(VTP_TreeP scope) {
  int count = scope != nullptr && !VTP_OperatorIsAtom(scope->op) ? VTP_TreeLength(scope) : 0;
  if (count == 0) return nullptr;
  VTP_TreeP last = Kid(scope, count - 1);
  // A template component is reduced to its name, so the scope A<int>:: gives A.
  if (Is(last, C_1_op_template_name)) last = Kid(last, 0);
  return Is(last, C_1_op_identifier) ? NameOf(last) : nullptr;
}

std::string Join(const std::vector<std::string>& parts) {
  std::string out;
  for (const std::string& part : parts) {
    // The separator depends on the text so far, not on the position: a and b give a::b, and no
    // parts give an empty string.
    if (!out.empty()) out += "::";
    out += part;
  }
  return out;
}

}  // namespace

// Null and unlisted operators give 0. No branch returns 9.
int AuditC_DeclarationKind(VTP_TreeP node) {
  if (node == nullptr) return 0;
  VTP_OperatorP op = node->op;
  if (op == C_1_op_extdecl) return 1;
  if (op == C_1_op_struct_decl) return 2;
  if (op == C_1_op_member_decl) return 3;
  if (op == C_1_op_fndef || op == C_1_op_subfndef) return 4;
  if (op == C_1_op_pp_define) return 5;
  if (op == C_1_op_namespace_def) return 6;
  if (op == C_1_op_template_def) return 7;
  if (op == C_1_op_decl) return 8;
  if (op == C_1_op_explicit_instanciation || op == C_1_op_explicit_specialization) return 10;
  return 0;
}

// A class node gives 1, 2 or 4: a struct or union that is plain gets the same number as the C node
// for it, and anything else written as a class gets 4.
int AuditC_TypeSpecKind(VTP_TreeP node) {
  if (Is(node, C_1_op_struct)) return 1;
  if (Is(node, C_1_op_union)) return 2;
  if (Is(node, C_1_op_enum)) return 3;
  if (Is(node, C_1_op_class)) return AuditC_ClassSpecKind(node);
  if (Is(node, C_1_op_typespec)) return 5;
  return 0;
}

int AuditC_ClassSpecKind(VTP_TreeP node) {
  int plain = AuditC_PlainStructKind(node);
  return plain != 0 ? plain : 4;
}

// Gives 1 for a plain struct, 2 for a plain union and 0 otherwise, and remembers the answer in the
// module's slot for the node when there is one.
int AuditC_PlainStructKind(VTP_TreeP node) {
  VTP_TreeP key = ClassKey(node);
  if (key == nullptr || !(Is(key, C_1_op_struct_kw) || Is(key, C_1_op_union_kw))) return 0;
  int* known = qa_c::ModulePlainStructKind(node);
  // A negative slot means not yet worked out. 0 is a real answer, so the test has to be >= 0 for
  // structs that are not plain to be remembered too.
  if (known != nullptr && *known >= 0) return *known;
  int kind = !AuditC_IsPlainStruct(node) ? 0 : Is(key, C_1_op_struct_kw) ? 1 : 2;
  if (known != nullptr) *known = kind;
  return kind;
}

// Looks at the direct parent only: 4 inside a class's member list, 6 inside a compound statement,
// 0 elsewhere.
int AuditC_ScopeKind(VTP_TreeP node) {
  VTP_TreeP parent = node != nullptr ? VTP_TreeUp(node) : nullptr;
  if (Is(parent, C_1_op_component_decl_list)) return 4;
  if (Is(parent, C_1_op_compound)) return 6;
  return 0;
}

// Gives 2 for public, 1 for protected and 0 for private or unknown. Each turn either returns or
// moves to a section further out, so the loop ends at the class at the latest.
int AuditC_SectionAccess(VTP_TreeP section) {
  for (;;) {
    if (!IsFixed(section, C_1_op_class_decls_section, 2)) return 0;
    VTP_TreeP access = Kid(section, 0);
    if (Is(access, C_1_op_access_specifier)) {
      const char* name = NameOf(access);
      if (SameText(name, "public")) return 2;
      if (SameText(name, "protected")) return 1;
      return 0;
    }
    // The number of steps to the surrounding section depends on the part of the conditional: 2
    // from the conditional itself, 3 from an else part, 4 from an elif part, which has one more
    // list around it. The result is checked below before it is used.
    VTP_TreeP up = Up(section, 2);
    VTP_TreeP reached;
    if (Is(up, C_1_op_pp_conditional)) {
      reached = Up(up, 2);
    } else if (Is(up, C_1_op_pp_else_part)) {
      reached = Up(up, 3);
    } else if (Is(up, C_1_op_pp_elif_part)) {
      reached = Up(up, 4);
    } else {
      // The class itself: its key gives the default access.
      VTP_TreeP key = ClassKey(up);
      // Members before any access specifier are public in a struct or union and private in a
      // class.
      return Is(key, C_1_op_struct_kw) || Is(key, C_1_op_union_kw) ? 2 : 0;
    }
    // A section inside a preprocessor conditional takes the access of the section around it.
    if (!Is(reached, C_1_op_class_decls_section)) return 0;
    section = reached;
  }
}

// The nearest section decides, so a member of a nested class gets its access within that class,
// not within the outer one. Without a section the answer is 0.
int AuditC_MemberAccess(VTP_TreeP node) {
  for (VTP_TreeP up = node != nullptr ? VTP_TreeUp(node) : nullptr; up != nullptr;
       up = VTP_TreeUp(up))
    if (Is(up, C_1_op_class_decls_section)) return AuditC_SectionAccess(up);
  return 0;
}

// Everything except the two listed operators counts as initialised, null included.
int AuditC_IsInitializedDeclarator(VTP_TreeP node) {
  return Is(node, C_1_op_dcltr_noinit) || Is(node, C_1_op_bit_field) ? 0 : 1;
}

// Serves both the class node and, by recursion, whatever its members contain. A nested class must
// therefore be plain itself for the outer one to be plain.
int AuditC_IsPlainStruct(VTP_TreeP node) {
  if (node == nullptr) return 1;
  if (IsFixed(node, C_1_op_class, 2)) {
    VTP_TreeP head = Kid(node, 0);
    if (!IsFixed(head, C_1_op_class_head, 3)) return 0;
    VTP_TreeP key = Kid(head, 0);
    // A base list rules the struct out, and so does the key class.
    if (!Is(Kid(head, 2), C_1_op_none) || !(Is(key, C_1_op_struct_kw) || Is(key, C_1_op_union_kw)))
      return 0;
    VTP_TreeP members = Kid(node, 1);
    return Is(members, C_1_op_none) ? 1 : AuditC_IsPlainStruct(members);
  }
  // Must come before the atom test, which would otherwise accept an access specifier as harmless.
  if (Is(node, C_1_op_access_specifier)) return 0;
  if (VTP_OperatorIsAtom(node->op)) return 1;
  int count = VTP_TreeLength(node);
  for (int i = 0; i < count; ++i) {
    VTP_TreeP child = Kid(node, i);
    if (child == nullptr) continue;
    // One function or one part that is not plain is enough to reject the whole.
    if (C_IsFunction(child) || !AuditC_IsPlainStruct(child)) return 0;
  }
  return 1;
}

int AuditC_IsDestructorDecl(VTP_TreeP node) {
  VTP_TreeP d = Declarator(node, true);
  return IsFixed(d, C_1_op_func_dcltr, 4) && IsDestructorName(Kid(d, 0)) ? 1 : 0;
}

// The text returned belongs to the tree and must not be freed; null means the node declares no
// constructor.
const char* AuditC_ConstructorName(VTP_TreeP node) {
  VTP_TreeP d = Declarator(node, false);
  bool viaNoinit = false;
  if (Is(d, C_1_op_dcltr_noinit)) {
    d = Kid(d, 0);
    viaNoinit = true;
  }
  if (!IsFixed(d, C_1_op_func_dcltr, 4)) return nullptr;
  VTP_TreeP name = Kid(d, 0);
  // For A::A the last scope component equals the declared name; for A::f it does not, and the
  // answer is null. A qualified name found under a declarator without initialiser skips this
  // branch and ends as null.
  if (IsFixed(name, C_1_op_qualified_id, 2) && !viaNoinit) {
    const char* last = LastScopeName(Kid(name, 0));
    const char* declared = Is(Kid(name, 1), C_1_op_identifier) ? NameOf(Kid(name, 1)) : nullptr;
    return SameText(last, declared) ? declared : nullptr;
  }
  if (Is(name, C_1_op_identifier)) {
    // An unqualified name is a constructor only if it repeats the name of the class around it.
    VTP_TreeP owner = AuditC_EnclosingClass(node);
    if (owner == nullptr) return nullptr;
    VTP_TreeP id = C_TreeId(owner);
    const char* className = Is(id, C_1_op_identifier) ? NameOf(id) : nullptr;
    return SameText(className, NameOf(name)) ? NameOf(name) : nullptr;
  }
  return nullptr;
}

int AuditC_IsConstructorDecl(VTP_TreeP node) {
  return AuditC_ConstructorName(node) != nullptr ? 1 : 0;
}

int AuditC_IsOperatorDecl(VTP_TreeP node) {
  VTP_TreeP d = Declarator(node, true);
  if (!IsFixed(d, C_1_op_func_dcltr, 4)) return 0;
  VTP_TreeP name = Kid(d, 0);
  if (IsFixed(name, C_1_op_qualified_id, 2) && Is(Kid(name, 1), C_1_op_operator)) return 1;
  // The array forms of new and delete arrive as an array declarator around the operator, so they
  // need a test of their own.
  if (Is(name, C_1_op_array_dcltr) && Is(Kid(name, 0), C_1_op_operator)) {
    VTP_TreeP op = Kid(name, 0);
    if (VTP_TreeLength(op) == 1 &&
        (Is(Kid(op, 0), C_1_op_op_new) || Is(Kid(op, 0), C_1_op_op_delete)))
      return 1;
  }
  return Is(name, C_1_op_operator) ? 1 : 0;
}

// The search starts at the parent, so a nested class gives the outer class and never itself.
VTP_TreeP AuditC_EnclosingClass(VTP_TreeP node) {
  for (VTP_TreeP up = node != nullptr ? VTP_TreeUp(node) : nullptr; up != nullptr;
       up = VTP_TreeUp(up))
    if (Is(up, C_1_op_class)) return up;
  return nullptr;
}

// Names the class or namespace a node is or lies in; a function's own name is not included. The
// result is a copy that the caller releases with Audit_StrFree, or null for a node of another
// kind.
char* AuditC_QualifiedName(VTP_TreeP node) {
  if (node == nullptr) return nullptr;
  if (Is(node, C_1_op_fndef) || Is(node, C_1_op_subfndef))
    return AuditC_QualifiedName(Kid(node, 1));
  if (IsFixed(node, C_1_op_ptr_dcltr, 2) || IsFixed(node, C_1_op_ref_dcltr, 2))
    return AuditC_QualifiedName(Kid(node, 1));
  if (IsFixed(node, C_1_op_func_dcltr, 4) && IsFixed(Kid(node, 0), C_1_op_qualified_id, 2)) {
    VTP_TreeP scope = Kid(Kid(node, 0), 0);
    if (Is(scope, C_1_op_scope) || Is(scope, C_1_op_global_scope)) {
      std::vector<std::string> parts;
      // The written scope alone gives the name: N::A::f yields N::A. Components that are not plain
      // identifiers are left out, and surrounding namespaces are not added.
      for (int i = 0; i < VTP_TreeLength(scope); ++i)
        if (Is(Kid(scope, i), C_1_op_identifier)) parts.emplace_back(NameOf(Kid(scope, i)));
      return Audit_StrDup(Join(parts).c_str());
    }
  }
  if (Is(node, C_1_op_namespace_def) || Is(node, C_1_op_class) || Is(node, C_1_op_func_dcltr)) {
    std::vector<std::string> parts;
    // Climbs outwards and puts each name in front, so class B in class A in namespace N builds B,
    // then A::B, then N::A::B.
    for (VTP_TreeP up = node; up != nullptr; up = VTP_TreeUp(up)) {
      if (Is(up, C_1_op_class)) {
        VTP_TreeP id = C_TreeId(up);
        parts.insert(parts.begin(), Is(id, C_1_op_identifier) ? std::string(NameOf(id))
                                                              : std::string(AuditC_ClassName(up)));
      } else if (Is(up, C_1_op_namespace_def)) {
        VTP_TreeP id = Kid(up, 0);
        // An unnamed namespace still needs a component of its own, so it gets a fixed word.
        parts.insert(parts.begin(), Is(id, C_1_op_identifier) ? NameOf(id) : "unique");
      }
    }
    // A function outside any class or namespace gives an empty string here, not null.
    return Audit_StrDup(Join(parts).c_str());
  }
  return nullptr;
}
