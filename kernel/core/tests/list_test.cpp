/*
 * Tests three kinds of list that differ in where the links are. TList is a growing array of
 * pointers. GList is a ring through a link field inside the caller's own elements; its handle is
 * the last element, so a call that inserts or removes returns the handle to use from then on.
 * SList keeps cells of its own, a tail, and a cursor that walking and slist_goto move. Positions
 * count from 0 in TList and from 1 in the other two.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "vmcore/list.h"

namespace {

void* P(std::intptr_t v) { return reinterpret_cast<void*>(v); }
std::intptr_t V(const void* p) { return reinterpret_cast<std::intptr_t>(p); }

std::vector<std::intptr_t> Items(const TListS& l) {
  std::vector<std::intptr_t> out;
  for (int i = 0; i < l.count; ++i) out.push_back(V(l.items[i]));
  return out;
}

TEST(TList, GrowthInsertRemovePack) {
  TListS l{};
  EXPECT_EQ(TList_Append(&l, P(1)), 1);
  EXPECT_EQ(l.capacity, 10);
  for (int i = 2; i <= 11; ++i) TList_Append(&l, P(i));
  EXPECT_EQ(l.capacity, 20);
  // Inserting at count appends. With 0 in front each value sits at its own index, so removing
  // index 5 takes out the 5.
  TList_Insert(&l, P(0), 0);
  TList_Insert(&l, P(12), l.count);
  TList_Remove(&l, 5);
  EXPECT_EQ(Items(l), (std::vector<std::intptr_t>{0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12}));
  EXPECT_EQ(TList_Pack(&l), 12);
  EXPECT_EQ(l.capacity, 12);
  while (l.count) TList_Remove(&l, 0);
  // Packing an empty list gives up its array, and the next append starts again with a capacity of
  // 10.
  TList_Pack(&l);
  EXPECT_EQ(l.items, nullptr);
  EXPECT_EQ(l.capacity, 0);
  TList_Append(&l, P(1));
  EXPECT_EQ(l.capacity, 10);
  TList_Destroy(&l);
}

TEST(TList, LongListsGrowGeometrically) {
  TListS l{};
  int reallocations = 0, last = 0;
  for (int i = 0; i < 100000; ++i) {
    TList_Append(&l, P(i));
    if (l.capacity != last) ++reallocations, last = l.capacity;
  }
  // Steps of 10 would take 10000 reallocations here; fewer than 40 needs growth in proportion to
  // the size.
  EXPECT_LT(reallocations, 40);
  EXPECT_EQ(V(l.items[99999]), 99999);
  TList_Destroy(&l);
}

TEST(TList, PackVariantsAndCopy) {
  TListS a{};
  TList_PackAppend(&a, P(1));
  EXPECT_EQ(a.capacity, 1);
  TList_PackAppend(&a, P(3));
  EXPECT_EQ(a.capacity, 2);
  TList_PackInsert(&a, P(2), 1);
  EXPECT_EQ(Items(a), (std::vector<std::intptr_t>{1, 2, 3}));
  TListS b{};
  TList_Copy(&b, &a);
  EXPECT_EQ(Items(b), Items(a));
  TList_Destroy(&a);
  TList_Destroy(&b);
}

struct Elem {
  int value;
  Elem* link;
};
constexpr std::size_t kLink = offsetof(Elem, link);

std::vector<int> Walk(void* handle) {
  std::vector<int> out;
  if (!handle) return out;
  Elem* last = static_cast<Elem*>(handle);
  // The link of the last element is the first, so the walk starts one past the handle and stops
  // once it has taken the handle itself.
  for (Elem* e = last->link;; e = e->link) {
    out.push_back(e->value);
    if (e == last) break;
  }
  return out;
}

int Compare(void* a, void* b) {
  return static_cast<Elem*>(a)->value - static_cast<Elem*>(b)->value;
}

TEST(GList, InsertByPosition) {
  Elem a{1, nullptr}, b{2, nullptr}, x{9, nullptr}, y{8, nullptr};
  void* l = _GList_InsNth(&a, 1, nullptr, kLink);
  l = _GList_InsNth(&b, 2, l, kLink);
  EXPECT_EQ(l, &b);
  void* l1 = _GList_InsNth(&x, 1, l, kLink);
  EXPECT_EQ(l1, &b);
  EXPECT_EQ(Walk(l1), (std::vector<int>{9, 1, 2}));
  // Position 5 is past the end of three elements, so y is appended and becomes the handle; putting
  // x at position 1 left the handle alone.
  void* l2 = _GList_InsNth(&y, 5, l1, kLink);
  EXPECT_EQ(l2, &y);
  EXPECT_EQ(Walk(l2), (std::vector<int>{9, 1, 2, 8}));
  EXPECT_EQ(_GList_Rank(&y, l2, kLink), 4);
  EXPECT_EQ(_GList_Rank(&x, l2, kLink), 1);
}

TEST(GList, OrderedInsertAndRemoval) {
  Elem one{1, nullptr}, three{3, nullptr}, two{2, nullptr}, other3{3, nullptr}, four{4, nullptr};
  void* l = _GList_Order(&one, nullptr, kLink, Compare);
  l = _GList_Order(&three, l, kLink, Compare);
  l = _GList_Order(&two, l, kLink, Compare);
  EXPECT_EQ(Walk(l), (std::vector<int>{1, 2, 3}));
  l = _GList_Order(&other3, l, kLink, Compare);  // equal goes before
  EXPECT_EQ(_GList_Rank(&other3, l, kLink), 3);
  EXPECT_EQ(_GList_Rank(&three, l, kLink), 4);
  // The equal element went in front of three, so the last element, and with it the handle, is
  // unchanged. Removing three below moves the handle back to other3.
  EXPECT_EQ(l, &three);
  EXPECT_EQ(_GList_Remove(&four, l, kLink), l);  // absent
  l = _GList_Remove(&three, l, kLink);
  EXPECT_EQ(l, &other3);
  l = _GList_RemNth(1, l, kLink);
  EXPECT_EQ(Walk(l), (std::vector<int>{2, 3}));
  EXPECT_EQ(_GList_RemNth(7, l, kLink), l);
  l = _GList_RemNth(2, l, kLink);
  l = _GList_Remove(&two, l, kLink);
  EXPECT_EQ(l, nullptr);
  EXPECT_EQ(_GList_Remove(&two, nullptr, kLink), nullptr);
  EXPECT_EQ(_GList_Rank(&two, nullptr, kLink), 0);
}

int Less(const void* a, const void* b) { return V(a) < V(b); }
int Same(const void* a, const void* b) { return a == b; }

std::vector<std::intptr_t> Values(SListP l) {
  std::vector<std::intptr_t> out;
  // A null value looks like the end of the list, so the values stored here must not be 0. The walk
  // moves the list's own cursor.
  for (void* v = slist_first(l); v; v = slist_next(l)) out.push_back(V(v));
  return out;
}

TEST(SList, SortedUniqueAdd) {
  SListP l = slist_new(Same);
  slist_set_order(l, Less);
  slist_set_unique(l);
  // The result is the position taken: 3 goes in at 1, then 1 goes in front of it at 1, then 2
  // between them at 2. The duplicate gives -1 and is not added.
  EXPECT_EQ(slist_add(l, P(3)), 1);
  EXPECT_EQ(slist_add(l, P(1)), 1);
  EXPECT_EQ(slist_add(l, P(2)), 2);
  EXPECT_EQ(slist_add(l, P(2)), -1);
  EXPECT_EQ(slist_count(l), 3);
  EXPECT_EQ(Values(l), (std::vector<std::intptr_t>{1, 2, 3}));
  slist_free(l);
}

TEST(SList, RemoveTailThenAppend) {
  SListP l = slist_new(nullptr);
  for (int i = 1; i <= 3; ++i) slist_append(l, P(i));
  EXPECT_EQ(slist_remove(l, P(3)), 3);
  // The tail must have moved back to 2, or 4 would be linked behind the removed cell and lost.
  slist_append(l, P(4));
  EXPECT_EQ(Values(l), (std::vector<std::intptr_t>{1, 2, 4}));
  EXPECT_EQ(V(l->tail->value), 4);
  EXPECT_EQ(slist_remove(l, P(9)), 0);
  slist_free(l);
}

TEST(SList, SortIsStableAndResetsTail) {
  SListP l = slist_new(nullptr);
  for (int v : {3, 1, 2}) slist_append(l, P(v));
  slist_sort(l, Less);
  EXPECT_EQ(Values(l), (std::vector<std::intptr_t>{1, 2, 3}));
  EXPECT_EQ(V(l->tail->value), 3);
  slist_free(l);

  // Stability: sort pairs by their first field only.
  struct Pair {
    int key, seq;
  };
  std::vector<Pair> pairs;
  // Keys repeat every five rounds as 0, 2, 4, 1, 3 while seq rises, so each key has ten pairs
  // whose order shows whether the sort is stable.
  for (int i = 0; i < 50; ++i) pairs.push_back({(i * 7) % 5, i});
  SListP m = slist_new(nullptr);
  for (Pair& p : pairs) slist_append(m, &p);
  slist_sort(m, [](const void* a, const void* b) {
    return static_cast<const Pair*>(a)->key < static_cast<const Pair*>(b)->key ? 1 : 0;
  });
  const Pair* previous = nullptr;
  for (void* v = slist_first(m); v; v = slist_next(m)) {
    auto* p = static_cast<const Pair*>(v);
    if (previous) {
      EXPECT_LE(previous->key, p->key);
      if (previous->key == p->key) {
        EXPECT_LT(previous->seq, p->seq);
      }
    }
    previous = p;
  }
  EXPECT_EQ(slist_count(m), 50);
  slist_free(m);
}

TEST(SList, CursorOperations) {
  SListP l = slist_new(nullptr);
  slist_append(l, P(1));
  slist_append(l, P(3));
  EXPECT_EQ(V(slist_goto(l, 1)), 1);
  slist_insert_after(l, P(2));
  // The list is now 1, 2, 3. The cursor is set on 1 again so that -2 goes right before it, and
  // prepending -1 then gives -1, -2, 1, 2, 3.
  EXPECT_EQ(V(slist_goto(l, 1)), 1);
  slist_insert_before(l, P(-2));
  slist_prepend(l, P(-1));
  EXPECT_EQ(Values(l), (std::vector<std::intptr_t>{-1, -2, 1, 2, 3}));
  EXPECT_EQ(V(slist_nth(l, 5)), 3);
  EXPECT_EQ(slist_nth(l, 6), nullptr);
  EXPECT_EQ(slist_goto(l, 9), nullptr);
  EXPECT_EQ(slist_index(l, P(2)), 4);
  EXPECT_TRUE(slist_contains(l, P(-2)));
  EXPECT_EQ(slist_next(l), nullptr);  // the walk above ended
  EXPECT_EQ(slist_remove_if(
                l, [](void* v) { return V(v) < 1 ? 1 : 0; }, nullptr),
            2);
  // No cursor after a removal: insertion after goes to the end.
  slist_insert_after(l, P(4));
  EXPECT_EQ(Values(l), (std::vector<std::intptr_t>{1, 2, 3, 4}));
  SListP other = slist_new(nullptr);
  slist_append(other, P(2));
  slist_append(other, P(4));
  slist_remove_all(l, other);
  EXPECT_EQ(Values(l), (std::vector<std::intptr_t>{1, 3}));
  slist_free(other);
  slist_free(l);
}

TEST(SList, CopyComparesNamesAndDestroyReleasesValues) {
  struct Named {
    const char* name;
  };
  Named a{"alpha"}, b{"beta"};
  SListP l = slist_new(nullptr);
  slist_append(l, &a);
  slist_append(l, &b);
  EXPECT_EQ(slist_find_named(l, "beta"), &b);
  SListP c = slist_copy(l);
  Named key{"alpha"};
  // The key is another object with the same name, so a match on addresses would miss: the copy
  // compares names.
  EXPECT_EQ(slist_lookup(c, &key), &a);
  slist_free(c);
  slist_free(l);

  // Static so that the lambda can reach it without a capture. The values are no real pointers, so
  // releasing one just counts it.
  static int released = 0;
  SListP d = slist_new(nullptr);
  slist_set_free(d, [](void*) { ++released; });
  for (int i = 0; i < 250; ++i) slist_append(d, P(i + 1));  // several cell batches
  slist_destroy(d);
  EXPECT_EQ(released, 250);
}

}  // namespace
