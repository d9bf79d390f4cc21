// What the generated association members of the model classes are built from.
#pragma once

#include <cstddef>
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

// A to-many end kept in numbered slots (from 0): an element removed leaves a null slot (a hole)
// and the other elements keep their indexes. Walk positions are 1-based slot indexes, null past
// the end; walks pass over holes. Copies start empty, as above.
template <class T>
class MvRefSlots {
 public:
  MvRefSlots() = default;
  MvRefSlots(const MvRefSlots&) {}
  MvRefSlots& operator=(const MvRefSlots&) { return *this; }

  // Fills a new slot at the end; returns its index.
  int AddTail(T* element) {
    m_slots.push_back(element);
    return GetCount() - 1;
  }
  // Puts element (or a hole, for null) in an existing slot; false, storing nothing, outside
  // the slots.
  bool SetAt(int index, T* element) {
    if (index < 0 || index >= GetCount()) return false;
    m_slots[static_cast<std::size_t>(index)] = element;
    return true;
  }
  // Empties the first slot holding element; false when none does.
  bool Remove(const T* element) {
    int index = Find(element);
    if (index < 0) return false;
    m_slots[static_cast<std::size_t>(index)] = nullptr;
    return true;
  }
  // Empties every slot holding element (the teardown deletes an element once).
  void Clear(const T* element) {
    if (!element) return;
    for (T*& slot : m_slots)
      if (slot == element) slot = nullptr;
  }
  void RemoveAll() { m_slots.clear(); }

  bool IsPresent(const T* element) const { return Find(element) >= 0; }
  int GetCount() const { return static_cast<int>(m_slots.size()); }
  // The element of a slot; null for a hole and outside the slots.
  T* GetAt(int index) const {
    return index >= 0 && index < GetCount() ? m_slots[static_cast<std::size_t>(index)] : nullptr;
  }
  // The first slot holding element; -1 when none does (a hole holds no element).
  int Find(const T* element) const {
    if (!element) return -1;
    for (int i = 0; i < GetCount(); ++i)
      if (m_slots[static_cast<std::size_t>(i)] == element) return i;
    return -1;
  }

  MvPosition GetHeadPosition() const { return From(0); }
  // The element at the position; the position moves to the next filled slot. A slot emptied
  // since the position was taken is passed over, so a walk may remove what it met.
  T* GetNext(MvPosition& position) const {
    auto slot = static_cast<int>(reinterpret_cast<std::intptr_t>(position)) - 1;
    MvPosition here = slot < 0 ? nullptr : From(slot);
    if (!here) {
      position = nullptr;
      return nullptr;
    }
    slot = static_cast<int>(reinterpret_cast<std::intptr_t>(here)) - 1;
    position = From(slot + 1);
    return m_slots[static_cast<std::size_t>(slot)];
  }

 private:
  MvPosition From(int slot) const {
    for (; slot < GetCount(); ++slot)
      if (m_slots[static_cast<std::size_t>(slot)])
        return reinterpret_cast<MvPosition>(static_cast<std::intptr_t>(slot) + 1);
    return nullptr;
  }

  SVector<T*> m_slots;
};
