/*
 * Exercises a CBase and its entities through small local types whose effects are plain strings and
 * pointers. Item writes down the references it is given, CollectIds the order of a walk, and
 * Notice and the two listeners the entities that died. Entities are made with new; an accepted one
 * belongs to the base, while a refused or unattached one is deleted by the test. The listener test
 * shares a static list and process-wide registrations, so it clears the one and removes the
 * others.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "hostproj/entity.h"

namespace {

struct Item : CEntity {
  Item(int kind, int id) : CEntity(id), kind(kind) {}
  int GetKind() const override { return kind; }
  // Appends "refKind:targetId ", so links shows both which references were set and in what order.
  void SetRef(int refKind, CEntity* target) override {
    links += std::to_string(refKind) + ":" + std::to_string(target->GetId()) + " ";
  }
  int kind;
  std::string links;
};

long CollectIds(CEntity* e, void* data) {
  *static_cast<std::string*>(data) += std::to_string(e->GetId()) + " ";
  return 0;
}

TEST(HostBase, EntriesOfAKindWalkInIdOrderAndIdZeroGetsTheNextFreeId) {
  static const int refs[] = {1, -1};
  CBase base(1, refs);
  ASSERT_TRUE(base.AddEntity(new Item(1, 7)));
  ASSERT_TRUE(base.AddEntity(new Item(1, 3)));
  auto* fresh = new Item(1, 0);
  ASSERT_TRUE(base.AddEntity(fresh));
  // Id 0 asks for a number: with 7 and 3 taken the answer is 8, one past the highest, not the gap
  // at 1.
  EXPECT_EQ(fresh->GetId(), 8);
  EXPECT_EQ(fresh->GetBase(), &base);
  auto* twin = new Item(1, 3);
  EXPECT_FALSE(base.AddEntity(twin));
  // The refused duplicate was not taken over by the base, so it is still the test's to delete.
  delete twin;
  std::string ids;
  EXPECT_EQ(base.MapEntities(1, CollectIds, &ids), 0);
  EXPECT_EQ(ids, "3 7 8 ");
  EXPECT_EQ(base.RetrieveEntity(7, 1)->GetId(), 7);
  EXPECT_EQ(base.RetrieveEntity(7, 2), nullptr);
  // An entry destroyed on its own leaves the base.
  delete base.RetrieveEntity(7, 1);
  EXPECT_EQ(base.GetMap(1)->GetCount(), 2);
}

TEST(HostBase, ReferencesResolveAtOnceOrWhenTheTargetArrives) {
  CBase base(2, nullptr);
  auto* from = new Item(1, 1);
  base.AddEntity(from);
  base.AddEntity(new Item(2, 5));
  base.ResolveRef(from, 5, 2, 14);
  base.ResolveRef(from, 9, 2, 4);
  EXPECT_EQ(from->links, "14:5 ");
  EXPECT_EQ(base.GetPendingRefCount(), 1);
  base.AddEntity(new Item(2, 9));
  EXPECT_EQ(from->links, "14:5 4:9 ");
  EXPECT_EQ(base.GetPendingRefCount(), 0);
  // A waiting request goes with its entry.
  base.ResolveRef(from, 11, 2, 4);
  delete from;
  EXPECT_EQ(base.GetPendingRefCount(), 0);
}

struct Notice : CEntityUserData {
  void OnEntityDestroyed(CEntity* e) override { seen = e; }
  CEntity* seen = nullptr;
};

TEST(HostBase, UserDataHearsOfTheEntryDeath) {
  Notice notice;
  CEntity* item = new Item(1, 1);
  item->SetUserData(&notice);
  delete item;
  // After the delete, item serves as an address to compare and must not be dereferenced.
  EXPECT_EQ(notice.seen, item);
}

std::vector<std::pair<int, CEntity*>>& EntityDeaths() {
  static std::vector<std::pair<int, CEntity*>> deaths;
  return deaths;
}
void FirstEntityListener(CEntity* e) { EntityDeaths().emplace_back(1, e); }
void SecondEntityListener(CEntity* e) { EntityDeaths().emplace_back(2, e); }

TEST(HostBase, WatchedEntitiesTellEveryListener) {
  ASSERT_TRUE(AddEntityDeathListener(FirstEntityListener));
  ASSERT_TRUE(AddEntityDeathListener(SecondEntityListener));
  // Adding a listener again succeeds but does not make it run twice: the death of watched yields
  // two records, not three.
  ASSERT_TRUE(AddEntityDeathListener(SecondEntityListener));
  EntityDeaths().clear();
  CEntity* watched = new Item(1, 1);
  EXPECT_TRUE(WatchEntityDeath(watched));
  EXPECT_TRUE(WatchEntityDeath(watched));  // already
  delete watched;
  EXPECT_EQ(EntityDeaths(), (std::vector<std::pair<int, CEntity*>>{{1, watched}, {2, watched}}));
  delete new Item(1, 2);  // not watched
  // An entity with user data of its own keeps it, unwatched.
  Notice notice;
  CEntity* own = new Item(1, 3);
  own->SetUserData(&notice);
  EXPECT_FALSE(WatchEntityDeath(own));
  EXPECT_FALSE(WatchEntityDeath(nullptr));
  RemoveEntityDeathListener(FirstEntityListener);
  CEntity* later = new Item(1, 4);
  WatchEntityDeath(later);
  delete later;
  delete own;
  EXPECT_EQ(notice.seen, own);
  // Two records come from watched and one from later, since the first listener is gone by then;
  // own and the unwatched item add none.
  EXPECT_EQ(EntityDeaths().size(), 3u);
  EXPECT_EQ(EntityDeaths().back(), (std::pair<int, CEntity*>{2, later}));
  RemoveEntityDeathListener(SecondEntityListener);
  RemoveEntityDeathListener(SecondEntityListener);
}

}  // namespace
