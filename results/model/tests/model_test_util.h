// What the model tests share: a Map callback that collects what it is given, and a fixture
// that counts deletions.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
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

// Counts deletions through the root's user-data hook: each tracked object carries an id as user
// data, and a second deletion of one id is a fault the test reports.
class DeletionLog : public ::testing::Test {
 protected:
  void SetUp() override {
    deleted().clear();
    CMvMapObject::m_pfnFreeUserData = [](const CMvMapObject* o) { ++deleted()[o->GetUserData()]; };
  }
  void TearDown() override { CMvMapObject::m_pfnFreeUserData = nullptr; }

  static std::map<std::uintptr_t, int>& deleted() {
    static std::map<std::uintptr_t, int> log;
    return log;
  }
  template <class T>
  static T* Tracked(T* object, std::uintptr_t id) {
    object->SetUserData(id);
    return object;
  }
  static int Times(std::uintptr_t id) { return deleted().count(id) ? deleted()[id] : 0; }
};

}  // namespace mrv::test
