// Helpers shared by the kit's sources.
#pragma once

#include <cstring>

#include <treekit/vtp.h>
#include <vmcore/mem.h>

inline void* vtp_Alloc(std::size_t size) { return Mem_AllocSizeSpace(size, _mem_space); }
inline void vtp_Free(void* block, std::size_t size) { Mem_FreeSizeSpace(block, size, _mem_space); }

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
std::size_t vtp_NodeSize(VTP_OperatorP op);

// Raised by every operation of a placeholder atom type.
extern const Exception_ObjectS EX_VTP_TMP_ATOM_TYPE;
