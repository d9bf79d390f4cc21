/*
 * Exercises the list, owning list, map, vector and marker containers, and the small geometry
 * types. The two Walk helpers flatten a list or map into a vector, so one comparison checks both
 * contents and order. Positions are opaque pointers: a Get call returns the current entry and
 * moves the position on, with null as the end.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "nubbase/containers.h"
#include "platform/check.h"

namespace {

template <class T>
std::vector<T> Walk(const MList<T>& list) {
  std::vector<T> out;
  for (void* pos = list.GetHeadPosition(); pos;) out.push_back(list.GetNext(pos));
  return out;
}

template <class K, class V>
std::vector<std::pair<K, V>> Walk(const MMap<K, V>& map) {
  std::vector<std::pair<K, V>> out;
  for (void* pos = map.GetStartPosition(); pos;) {
    K key;
    V value{};
    map.GetNextAssoc(pos, key, value);
    out.emplace_back(key, value);
  }
  return out;
}

TEST(List, WalksRemovesAndCopies) {
  int a = 1, b = 2, c = 3;
  MList<int*> list;
  EXPECT_EQ(list.GetHeadPosition(), nullptr);
  list.AddTail(&a);
  list.AddTail(&b);
  list.AddTail(&c);
  EXPECT_EQ(list.GetCount(), 3);
  EXPECT_EQ(Walk(list), (std::vector<int*>{&a, &b, &c}));
  std::vector<int*> backwards;
  for (void* pos = list.GetTailPosition(); pos;) backwards.push_back(list.GetPrev(pos));
  EXPECT_EQ(backwards, (std::vector<int*>{&c, &b, &a}));

  MList<int*> copy(list);
  EXPECT_TRUE(list.Remove(&b));
  EXPECT_FALSE(list.Remove(&b));
  EXPECT_FALSE(list.IsPresent(&b));
  EXPECT_EQ(Walk(list), (std::vector<int*>{&a, &c}));
  EXPECT_EQ(Walk(copy), (std::vector<int*>{&a, &b, &c}));

  // Removing the entry just returned leaves the walk intact.
  std::vector<int*> seen;
  for (void* pos = copy.GetHeadPosition(); pos;) {
    int* entry = copy.GetNext(pos);
    seen.push_back(entry);
    // GetNext has already moved pos to the following entry, or to null after c, so unlinking this
    // one cannot strand the walk.
    copy.Remove(entry);
  }
  EXPECT_EQ(seen, (std::vector<int*>{&a, &b, &c}));
  EXPECT_TRUE(copy.IsEmpty());
  EXPECT_EQ(copy.GetTailPosition(), nullptr);

  list.RemoveAll();
  EXPECT_EQ(list.GetCount(), 0);
  list.AddTail(&c);
  EXPECT_EQ(Walk(list), (std::vector<int*>{&c}));
}

// GoogleTest runs suites named DeathTest first. EXPECT_DEATH executes its statement in a child
// process, so the two fatal calls leave the lists here unchanged. With assertions off the expected
// messages would not appear, hence the skip.
TEST(ListDeathTest, APositionIsUsedWithItsOwnList) {
  if (!plat::kAssertions) GTEST_SKIP() << "assertions are off in this build";
  int a = 1, b = 2;
  MList<int*> first;
  MList<int*> second;
  first.AddTail(&a);
  second.AddTail(&b);
  void* pos = first.GetHeadPosition();
  EXPECT_DEATH(second.GetNext(pos), "a position is used with the list that handed it out");
  // Nodes handed over by a move belong to their new list.
  MList<int*> moved(std::move(first));
  pos = moved.GetHeadPosition();
  EXPECT_EQ(moved.GetNext(pos), &a);
  second = std::move(moved);
  pos = second.GetHeadPosition();
  EXPECT_EQ(second.GetNext(pos), &a);
  void* end = nullptr;
  EXPECT_DEATH(second.GetNext(end), "a walk does not go on past the end of its list");
}

// The alive counter shows when the list deletes. Three objects are made; releasing one leaves the
// list with 2 while alive stays 3, and the end of the block destroys those 2.
TEST(OwningList, DeletesWhatItHoldsUnlessReleased) {
  struct Counted {
    explicit Counted(int& alive) : alive(alive) { ++alive; }
    ~Counted() { --alive; }
    int& alive;
  };
  int alive = 0;
  Counted* kept = nullptr;
  {
    MOwningList<Counted> list;
    for (int i = 0; i < 3; ++i) list.AddTail(new Counted(alive));
    void* pos = list.GetHeadPosition();
    kept = list.GetNext(pos);
    EXPECT_TRUE(list.Release(kept));
    EXPECT_FALSE(list.Release(kept));
    EXPECT_EQ(list.GetCount(), 2);
    MOwningList<Counted> moved(std::move(list));
    // The two moves may neither delete nor duplicate: the 2 held entries plus the released one
    // still make 3.
    list = std::move(moved);  // and back into the emptied list
    EXPECT_EQ(alive, 3);
  }
  EXPECT_EQ(alive, 1);  // only the released entry is left, with its new owner
  delete kept;
  MOwningList<Counted> emptied;
  emptied.AddTail(new Counted(alive));
  emptied.DeleteAll();
  EXPECT_EQ(alive, 0);
  EXPECT_TRUE(emptied.IsEmpty());
}

// The bucket numbers agree with a running hash * 33 + character, taken modulo the table size: zz
// gives 122 * 33 + 122 = 4148, and 4148 mod 31 is 25. The key main goes in first yet comes out
// last, from bucket 30.
TEST(Map, WalkFollowsBucketsThenChains) {
  // Buckets of 31: abc 1, a 4, b 5, file.c / x.avp / 0 17, zz / init / ABC 25, main 30.
  const char16_t* inserted[] = {u"main", u"abc", u"file.c", u"zz",  u"x.avp",
                                u"init", u"b",   u"0",      u"ABC", u"a"};
  MMap<SString, int> map;
  EXPECT_EQ(map.GetStartPosition(), nullptr);
  int n = 0;
  // Each value is the key's place in the insertion order, so below bucket 17 reads 3, 5, 8 and
  // bucket 25 reads 4, 6, 9.
  for (const char16_t* key : inserted) map[SString(key)] = ++n;
  EXPECT_EQ(map.GetCount(), 10);
  using Entry = std::pair<SString, int>;
  EXPECT_EQ(Walk(map), (std::vector<Entry>{{u"abc", 2},
                                           {u"a", 10},
                                           {u"b", 7},
                                           {u"file.c", 3},
                                           {u"x.avp", 5},
                                           {u"0", 8},
                                           {u"zz", 4},
                                           {u"init", 6},
                                           {u"ABC", 9},
                                           {u"main", 1}}));

  // Setting an existing key keeps its place; a removed and re-added key goes to its chain's end.
  map.SetAt(u"file.c", 30);
  EXPECT_TRUE(map.RemoveKey(u"x.avp"));
  EXPECT_FALSE(map.RemoveKey(u"x.avp"));
  map.SetAt(u"x.avp", 50);
  const auto walked = Walk(map);
  // Places 3 to 5 are bucket 17, after abc, a and b. The key x.avp now follows 0 because its
  // removal gave up its old place.
  EXPECT_EQ(std::vector<Entry>(walked.begin() + 3, walked.begin() + 6),
            (std::vector<Entry>{{u"file.c", 30}, {u"0", 8}, {u"x.avp", 50}}));

  MMap<SString, int> copy(map);
  EXPECT_EQ(Walk(copy), walked);
  map.RemoveAll();
  EXPECT_EQ(map.GetCount(), 0);
  EXPECT_EQ(map.GetStartPosition(), nullptr);
  EXPECT_EQ(copy.GetCount(), 10);
}

TEST(Map, LookupAndTableSize) {
  MMap<SString, int*> map;
  int value = 5;
  int* found = &value;
  // A failed lookup leaves the output argument as it was, whereas operator[] inserts a missing
  // key, as the count of 1 below shows.
  EXPECT_FALSE(map.Lookup(u"k", found));
  EXPECT_EQ(found, &value);
  EXPECT_EQ(map[u"k"], nullptr);  // inserted with a null value
  EXPECT_EQ(map.GetCount(), 1);
  EXPECT_TRUE(map.Lookup(u"k", found));
  EXPECT_EQ(found, nullptr);
  map[u"k"] = &value;
  EXPECT_TRUE(map.Lookup(u"k", found));
  EXPECT_EQ(found, &value);
  EXPECT_FALSE(map.Lookup(u"K", found));  // keys compare exactly

  // The table size is set before the first insertion, and only then.
  MMap<SString, int> seven;
  seven.InitHashTable(7);
  seven[u"zz"] = 1;   // bucket 4 of 7
  seven[u"abc"] = 2;  // bucket 4 of 7, after zz
  seven[u"b"] = 3;    // bucket 0 of 7
  seven.InitHashTable(31);
  EXPECT_EQ(seven.GetHashTableSize(), 7u);
  using Entry = std::pair<SString, int>;
  EXPECT_EQ(Walk(seven), (std::vector<Entry>{{u"b", 3}, {u"zz", 1}, {u"abc", 2}}));
  const MMap<SString, int> large(2011);
  EXPECT_EQ(large.GetHashTableSize(), 2011u);
}

// Indexes 33 and 2 differ by 31, the table size, so both keys share a bucket wherever block lies;
// its alignment makes the division by 4 exact. The base address is not fixed, and index 3 may wrap
// round to bucket 0, so the test checks that the two are neighbours and not their absolute places.
TEST(Map, PointerKeys) {
  // A pointer's bucket is its address divided by 4.
  alignas(8) static char block[64 * 4];
  MMap<const char*, int> map;
  map[block + 4 * 33] = 1;  // bucket (base + 33) mod 31
  map[block + 4 * 2] = 2;   // bucket (base + 2), same as the first
  map[block + 4 * 3] = 3;
  int v = 0;
  EXPECT_TRUE(map.Lookup(block + 4 * 2, v));
  EXPECT_EQ(v, 2);
  const auto walked = Walk(map);
  ASSERT_EQ(walked.size(), 3u);
  // Entries of one bucket keep their insertion order.
  size_t first = 0, second = 0;
  for (size_t i = 0; i < walked.size(); ++i) {
    if (walked[i].second == 1) first = i;
    if (walked[i].second == 2) second = i;
  }
  EXPECT_EQ(second, first + 1);
  EXPECT_EQ(MMapHash<const char*>(block + 4 * 33, 31), MMapHash<const char*>(block + 8, 31));
}

// Growth adds the larger of the current size and the number inserted: 4 + max(4, 1) = 8, then 8 +
// max(8, 20) = 28.
TEST(Vector, GrowsBySizeOrInsertion) {
  SVector<int> v;
  v.reserve(4);
  v.assign({1, 2, 3, 4});
  v.push_back(5);  // full: size + size
  EXPECT_EQ(v.capacity(), 8u);
  v.resize(8);
  const std::vector<int> many(20, 7);
  v.insert(v.begin(), many.begin(), many.end());  // size + inserted
  EXPECT_EQ(v.capacity(), 28u);
}

// Mark answers 1 when the pointer was already in the innermost set and 0 when it has just been
// added. When inner ends, its set goes with it: y, marked there, is new again to outer.
TEST(Marker, NestedSetsAreSeparate) {
  int x = 0, y = 0;
  SMapMarker outer;
  EXPECT_EQ(SMapMarker::Mark(&x), 0);
  EXPECT_EQ(SMapMarker::Mark(&x), 1);
  {
    SMapMarker inner;
    EXPECT_EQ(SMapMarker::Mark(&x), 0);  // the outer set is not seen
    EXPECT_EQ(SMapMarker::Mark(&y), 0);
    EXPECT_EQ(SMapMarker::m_listMarkers.size(), 2u);
  }
  EXPECT_EQ(SMapMarker::Mark(&x), 1);
  EXPECT_EQ(SMapMarker::Mark(&y), 0);
  EXPECT_EQ(SMapMarker::Unmark(&x), 0);
  EXPECT_EQ(SMapMarker::Mark(&x), 0);
  EXPECT_EQ(SMapMarker::Unmark(&outer), 0);  // not in the set: nothing changes
  EXPECT_EQ(SMapMarker::Mark(&y), 1);
}

TEST(Marker, WithoutAMarkerNothingIsRecorded) {
  // Holds only while no SMapMarker is alive, so a marker left behind by another test would stop
  // this one here.
  ASSERT_TRUE(SMapMarker::m_listMarkers.empty());
  int x = 0;
  EXPECT_EQ(SMapMarker::Mark(&x), 0);
  EXPECT_EQ(SMapMarker::Mark(&x), 0);
  EXPECT_EQ(SMapMarker::Unmark(&x), 0);
}

// The doubles compared are small whole numbers, held exactly, so EXPECT_EQ needs no tolerance.
TEST(Geometry, DefaultsAndCopies) {
  const CRPoint p;
  EXPECT_EQ(p.m_x, 0.0);
  CRPoint q(1.5, -2);
  CRPoint r(q);
  EXPECT_EQ(r.m_y, -2.0);
  CRSize s(3, 4), t;
  t = s;
  EXPECT_EQ(t.m_cx, 3.0);
  EXPECT_EQ(t.m_cy, 4.0);
}

}  // namespace
