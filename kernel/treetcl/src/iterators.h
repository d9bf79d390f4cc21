// Iterator records behind the _Start/_Get/_End/_Done commands. A record comes zero-filled from the
// kernel's default memory space and belongs to the script from _Start to _Done.
#pragma once

#include <cstddef>

#include "pointer_types.h"

namespace morvane {

// Over a counted list of the kit: a formalism's phyla, frames or operators, a phylum's operators,
// a node's annotations. The position is an index rather than an address into the list's items, so
// that a list that grows (and moves) between two steps is still read safely.
struct ListIteratorS {
  const void* container;
  int remaining;
  int index;
  int first;  // 1 until the first _Get
};

// Over a node's children, first to last or last to first, as the kit's child walks go (an empty
// slot of a fixed node gives null without ending the walk). The position is a rank, and each
// step reads the node's child at that rank, so that children added or removed between two steps
// never leave the walk reading freed memory.
struct ChildIteratorS {
  const void* node;
  int rank;
  int remaining;
  int more;   // 1 while the last step gave a child (possibly an empty slot)
  int first;  // 1 until the first _Get
};

// A new record of the iterator type over container, ready for its first _Get.
void* IteratorStart(PtrType type, const void* container);

// The next element, null once past the last (and on every later call).
void* ListIteratorGet(void* record, PtrType type);
// 1 once a _Get has run past the last element.
int ListIteratorEnd(const void* record);

// The next child in the walk's direction, null once past the last (and on every later call).
void* ChildIteratorGet(void* record, bool backwards);
// 1 once a _Get has run past the last child.
int ChildIteratorEnd(const void* record);

std::size_t IteratorRecordSize(PtrType type);
void FreeIteratorRecord(void* record, PtrType type);

}  // namespace morvane
