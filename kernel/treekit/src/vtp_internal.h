// Helpers shared by the kit's sources.
#pragma once

#include <cstring>

#include <treekit/vtp.h>
#include <vmcore/mem.h>
#include <vmcore/mem_small.h>

// The kit's records are small and made by the million: their blocks are taken and given back
// inline, and cleared here, where the size is usually known.
inline void* vtp_Alloc(std::size_t size) {
  void* block = Mem_AllocUSmall(size, _mem_space);
  if (block != nullptr) std::memset(block, 0, size);
  return block;
}
inline void vtp_Free(void* block, std::size_t size) { Mem_FreeSmall(block, size, _mem_space); }

// An owned copy of a text in the default space (null stays null).
inline char* vtp_StrDup(const char* text) {
  if (text == nullptr) return nullptr;
  std::size_t size = std::strlen(text) + 1;
  char* copy = static_cast<char*>(Mem_AllocUSizeSpace(size, _mem_space));
  std::memcpy(copy, text, size);
  return copy;
}
inline void vtp_StrFree(char* text) {
  if (text != nullptr) vtp_Free(text, std::strlen(text) + 1);
}

// Size of a node of the operator's kind.
inline std::size_t vtp_NodeSize(VTP_OperatorP op) {
  if (VTP_OperatorIsAtom(op)) return sizeof(VTP_AtomTreeS);
  if (VTP_OperatorIsList(op)) return sizeof(VTP_ListTreeS);
  return offsetof(VTP_FixTreeS, sons) + op->arity * sizeof(VTP_TreeP);
}

// A node of the operator without parent, annotation, value or children. Each shape clears
// its own fields: only a fixed node's slots vary in number.
inline VTP_TreeP vtp_MakeNode(VTP_OperatorP op) {
  const std::size_t size = vtp_NodeSize(op);
  auto* tree = static_cast<VTP_TreeP>(Mem_AllocUSmall(size, _mem_space));
  tree->op = op;
  tree->parent = nullptr;
  tree->annots = nullptr;
  if (VTP_OperatorIsAtom(op))
    reinterpret_cast<VTP_AtomTreeS*>(tree)->value = nullptr;
  else if (VTP_OperatorIsList(op))
    reinterpret_cast<VTP_ListTreeS*>(tree)->sons = TListS{};
  else
    std::memset(VTP_FixSons(tree), 0, op->arity * sizeof(VTP_TreeP));
  return tree;
}

// Raised by every operation of a placeholder atom type.
extern const Exception_ObjectS EX_VTP_TMP_ATOM_TYPE;
