// What the generated association members of the model classes are built from.
#pragma once

#include <cstdint>

#include "nubbase/containers.h"

class CMvMapObject;

// The callback of the Map operations: a non-zero result stops the walk and is returned.
using MvMapCallback = int (*)(CMvMapObject* element, void* data);

// A walk position over a to-many end: a list node, null past the end.
using MvPosition = void*;

// A to-one end. Copying a model object copies its own attributes only: a copy starts without
// references (two objects sharing one list node set would break both ends' symmetry).
template <class T>
struct MvRefOne {
  T* p = nullptr;

  MvRefOne() = default;
  MvRefOne(const MvRefOne&) noexcept {}
  // An assigned object keeps its own links: there is nothing to copy, so self-assignment is safe.
  // NOLINTNEXTLINE(bugprone-unhandled-self-assignment)
  MvRefOne& operator=(const MvRefOne&) noexcept { return *this; }
};

// A to-many end: elements in insertion order, duplicates kept. Copies start empty, as above.
template <class T>
class MvRefList : public MList<T*> {
 public:
  MvRefList() = default;
  MvRefList(const MvRefList&) : MList<T*>() {}
  MvRefList& operator=(const MvRefList&) { return *this; }
};
