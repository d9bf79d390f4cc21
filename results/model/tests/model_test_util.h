// What the model tests share: a Map callback that collects what it is given, and a deletion
// log (scoped, or as a fixture).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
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

// Counts deletions, in order, through the root's user-data hook while it lives: each tracked
// object carries an id as user data, and a second deletion of one id is a fault a test can
// report. Only one log may be alive at a time.
class ScopedDeletionLog {
 public:
  ScopedDeletionLog() {
    Order().clear();
    CMvMapObject::m_pfnFreeUserData = [](const CMvMapObject* o) {
      Order().push_back(o->GetUserData());
    };
  }
  ~ScopedDeletionLog() { CMvMapObject::m_pfnFreeUserData = nullptr; }
  ScopedDeletionLog(const ScopedDeletionLog&) = delete;
  ScopedDeletionLog& operator=(const ScopedDeletionLog&) = delete;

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

// A fixture that keeps a deletion log for the length of each test.
class DeletionLog : public ::testing::Test {
 protected:
  void SetUp() override { m_log.emplace(); }
  void TearDown() override { m_log.reset(); }

  static std::vector<std::uintptr_t>& deleted() { return ScopedDeletionLog::Order(); }
  template <class T>
  static T* Tracked(T* object, std::uintptr_t id) {
    return ScopedDeletionLog::Tracked(object, id);
  }
  static int Times(std::uintptr_t id) { return ScopedDeletionLog::Times(id); }

 private:
  std::optional<ScopedDeletionLog> m_log;
};

}  // namespace mrv::test
