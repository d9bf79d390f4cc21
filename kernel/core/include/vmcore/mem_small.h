// Small blocks of the memory spaces taken and given back inline, for the records made by the
// million (tree nodes, annotations).
#pragma once

#include <cstddef>
#include <cstring>

#include "platform/asan.h"
#include "vmcore/mem.h"

// The start of every space: the free lists of its small blocks, one per size in words, which
// the inline functions below read.
struct Mem_SpaceHeadS {
  void* freeLists[MEM_MAX_SMALL / sizeof(void*)];
};

// A block found on its size's free list is taken or given back without a call into the
// library; anything else, and every block of a build with the address sanitizer (which keeps
// free blocks poisoned; GCC and clang tell it apart, platform/asan.h asks both), goes through
// Mem_AllocUSizeSpace and Mem_FreeSizeSpace, which these behave as.
inline void* Mem_AllocUSmall(std::size_t size, Mem_SpaceP space) {
  if (!plat::kAddressSanitizer && space != nullptr && size - 1 < MEM_MAX_SMALL) {
    void*& head = reinterpret_cast<Mem_SpaceHeadS*>(space)->freeLists[(size - 1) / sizeof(void*)];
    if (void* block = head) {
      std::memcpy(&head, block, sizeof head);
      return block;
    }
  }
  return Mem_AllocUSizeSpace(size, space);
}
inline void Mem_FreeSmall(void* block, std::size_t size, Mem_SpaceP space) {
  if (!plat::kAddressSanitizer && space != nullptr && block != nullptr &&
      size - 1 < MEM_MAX_SMALL) {
    void*& head = reinterpret_cast<Mem_SpaceHeadS*>(space)->freeLists[(size - 1) / sizeof(void*)];
    std::memcpy(block, &head, sizeof head);
    head = block;
    return;
  }
  Mem_FreeSizeSpace(block, size, space);
}
