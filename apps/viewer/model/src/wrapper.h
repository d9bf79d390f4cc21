// Viewer objects are found again from the results-model object they wrap through its user-data
// word, which then holds the viewer object as a CObject pointer.
#pragma once

#include <cstdint>

#include "mvdata/mapobject.h"
#include "mvviewer/object.h"

inline void AttachWrapper(CMvMapObject* object, CObject* wrapper) {
  if (object) object->SetUserData(reinterpret_cast<std::uintptr_t>(wrapper));
}

// Clears the word only while it still names this wrapper.
inline void DetachWrapper(CMvMapObject* object, const CObject* wrapper) {
  if (object && object->GetUserData() == reinterpret_cast<std::uintptr_t>(wrapper)) {
    object->SetUserData(0);
  }
}

template <class T>
T* WrapperOf(const CMvMapObject* object) {
  if (!object || object->GetUserData() == 0) return nullptr;
  return dynamic_cast<T*>(reinterpret_cast<CObject*>(object->GetUserData()));
}
