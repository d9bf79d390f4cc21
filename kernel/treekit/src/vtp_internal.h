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

// The coordinates annotation the kit makes holds its record in the same block: one allocation
// instead of two, and the record sits beside the annotation that points at it, which is what
// every question about a node's place reads.
struct vtp_CoordAnnotS {
  VTP_AnnotS annot;
  VTP_CoordS coord;
};
static_assert(offsetof(vtp_CoordAnnotS, coord) == sizeof(VTP_AnnotS));

inline void vtp_FillCoord(VTP_CoordP coord, const CIO_PositionS& start, const CIO_PositionS& end) {
  coord->startLine = start.line;
  coord->startColumn = static_cast<short>(start.column);
  coord->startChar = static_cast<int>(start.offset);
  coord->endLine = end.line;
  coord->endColumn = static_cast<short>(end.column);
  coord->endChar = static_cast<int>(end.offset);
}

// VTP_TreeSetCoord with its two common cases inline: a node without annotations gets a fresh
// block, a node whose only annotation is its coordinates has its record rewritten (parsers set
// a list's coordinates again at each append). The positions are taken by value, so that they
// may come from the node's own record.
inline void vtp_SetCoord(VTP_TreeP tree, CIO_PositionS start, CIO_PositionS end) {
  const VTP_FrameP frame = vtp_frame_coord;
  if (frame != nullptr) {
    if (tree->annots == nullptr) {
      auto* fresh =
          static_cast<vtp_CoordAnnotS*>(Mem_AllocUSmall(sizeof(vtp_CoordAnnotS), _mem_space));
      fresh->annot.frame = frame;
      fresh->annot.value = &fresh->coord;
      vtp_FillCoord(&fresh->coord, start, end);
      tree->annots = &fresh->annot;
      return;
    }
    if (!VTP_TreeAnnotsListed(tree)) {
      auto* annot = static_cast<VTP_AnnotP>(tree->annots);
      if (annot->frame == frame && annot->value != nullptr) {
        vtp_FillCoord(static_cast<VTP_CoordP>(annot->value), start, end);
        return;
      }
    }
  }
  VTP_TreeSetCoord(tree, &start, &end);
}

// Raised by every operation of a placeholder atom type.
extern const Exception_ObjectS EX_VTP_TMP_ATOM_TYPE;
