// What the generated association members of the model classes are built from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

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

// A to-many end held in numbered slots (from 0). Emptying a slot keeps the other elements'
// numbers; walks skip empty slots. Positions are 1-based slot numbers cast to pointers. Copies
// start empty, as above.
template <class T>
class MvRefArray {
 public:
  MvRefArray() = default;
  MvRefArray(const MvRefArray&) {}
  MvRefArray& operator=(const MvRefArray&) { return *this; }

  int Append(T* element) {
    m_slots.push_back(element);
    return GetCount() - 1;
  }
  // The slot must exist; false (nothing stored) otherwise.
  bool SetAt(int index, T* element) {
    if (index < 0 || index >= GetCount()) return false;
    m_slots[static_cast<std::size_t>(index)] = element;
    return true;
  }
  // Null for an empty slot or an index outside the array.
  T* GetAt(int index) const {
    return index >= 0 && index < GetCount() ? m_slots[static_cast<std::size_t>(index)] : nullptr;
  }
  int GetCount() const { return static_cast<int>(m_slots.size()); }
  int IndexOf(const T* element) const {
    if (!element) return -1;
    for (int i = 0; i < GetCount(); ++i)
      if (m_slots[static_cast<std::size_t>(i)] == element) return i;
    return -1;
  }
  // Empties the first slot holding element.
  void Clear(const T* element) {
    if (int i = IndexOf(element); i >= 0) m_slots[static_cast<std::size_t>(i)] = nullptr;
  }
  // Empties every slot holding element.
  void ClearAll(const T* element) {
    for (int i; (i = IndexOf(element)) >= 0;) m_slots[static_cast<std::size_t>(i)] = nullptr;
  }
  void RemoveAll() { m_slots.clear(); }

  MvPosition GetHeadPosition() const { return PositionFrom(0); }
  T* GetNext(MvPosition& position) const {
    const auto slot = reinterpret_cast<std::uintptr_t>(position);
    T* element = GetAt(static_cast<int>(slot) - 1);
    position = PositionFrom(static_cast<int>(slot));
    return element;
  }

 private:
  MvPosition PositionFrom(int index) const {
    for (; index < GetCount(); ++index)
      if (m_slots[static_cast<std::size_t>(index)])
        return reinterpret_cast<MvPosition>(static_cast<std::uintptr_t>(index) + 1);
    return nullptr;
  }

  std::vector<T*> m_slots;
};
