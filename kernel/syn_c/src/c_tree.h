// Shape tests shared by the queries, walkers and type-name tables.
#pragma once

#include <treekit/vtp.h>

namespace syn_c {

inline bool Is(VTP_TreeP t, VTP_OperatorP op) {
  return t != nullptr && op != nullptr && t->op == op;
}
inline bool IsAtom(VTP_TreeP t) { return t != nullptr && VTP_OperatorIsAtom(t->op); }
inline bool IsList(VTP_TreeP t) { return t != nullptr && VTP_OperatorIsList(t->op); }

// Child i of a fixed node, or null for any other node or rank.
inline VTP_TreeP Kid(VTP_TreeP t, int i) {
  if (t == nullptr || !VTP_OperatorIsFixed(t->op) || i < 0 || i >= t->op->arity) return nullptr;
  return VTP_FixSons(t)[i];
}

// Text of a name atom's value ("" for an empty value).
inline const char* NameText(VTP_TreeP t) {
  auto* name = static_cast<VTP_NameP>(VTP_TreeAtomValue(t));
  return name != nullptr && name->text != nullptr ? name->text : "";
}

// The interned names "typedef" and "const" made at start-up.
VTP_AtomP NameTypedef();
VTP_AtomP NameConst();
// t is an atom of op whose name value equals name.
bool NameAtomEquals(VTP_TreeP t, VTP_OperatorP op, VTP_AtomP name);

}  // namespace syn_c
