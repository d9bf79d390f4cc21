// What the model tests share: a Map callback that collects what it is given.
#pragma once

#include <vector>

#include "mvdata/mapobject.h"

namespace mrv::test {

inline int Collect(CMvMapObject* element, void* data) {
  static_cast<std::vector<CMvMapObject*>*>(data)->push_back(element);
  return 0;
}

template <class Map>
std::vector<CMvMapObject*> Mapped(Map map) {
  std::vector<CMvMapObject*> out;
  map(&Collect, &out);
  return out;
}

}  // namespace mrv::test
