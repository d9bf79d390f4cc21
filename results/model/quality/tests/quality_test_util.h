// A log of deletions, in order, for the quality tests.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "mvdata/mapobject.h"

namespace mrv::test {

// Counts deletions, in order, through the root's user-data hook: each tracked object carries
// an id as user data. Only one log may be alive at a time.
class DeletionLog {
 public:
  DeletionLog() {
    Order().clear();
    CMvMapObject::m_pfnFreeUserData = [](const CMvMapObject* o) {
      Order().push_back(o->GetUserData());
    };
  }
  ~DeletionLog() { CMvMapObject::m_pfnFreeUserData = nullptr; }
  DeletionLog(const DeletionLog&) = delete;
  DeletionLog& operator=(const DeletionLog&) = delete;

  template <class T>
  static T* Tracked(T* object, std::uintptr_t id) {
    object->SetUserData(id);
    return object;
  }
  static int Times(std::uintptr_t id) {
    int n = 0;
    for (std::uintptr_t d : Order()) n += d == id;
    return n;
  }
  // The ids in the order their objects died.
  static std::vector<std::uintptr_t>& Order() {
    static std::vector<std::uintptr_t> order;
    return order;
  }
};

}  // namespace mrv::test
