/*
 * Pins down the behaviour of the lists, stack, hash tables and tree through short call sequences
 * with exact results: order, cursor position, return codes and who frees what. Elements are mostly
 * local variables, so containers get a null or merely counting free function. Callbacks of the
 * tree walks report through globals (g_freed, g_walked, g_keys), which a test resets before the
 * calls it measures. Fatal calls run as exit tests in a child process and must end with status 2.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ctutil/containers.h"
#include "ctutil/text.h"

namespace {

// Returns 1 for equal strings, the reverse of strcmp: the list wants an equality test, not an
// ordering.
int str_cmp(const void* a, const void* b) {
  return strcmp(static_cast<const char*>(a), static_cast<const char*>(b)) == 0;
}

TEST(List, KindOneRefusesDuplicateAndRestsCursorOnIt) {
  list* l = list_new(1, nullptr, str_cmp, nullptr);
  // a and a2 are separate arrays with the same text, so the refusal below can only come from
  // str_cmp and not from comparing addresses.
  char a[] = "a", b[] = "b", a2[] = "a";
  EXPECT_EQ(list_append(l, a), 1);
  EXPECT_EQ(list_append(l, b), 1);
  EXPECT_EQ(list_append(l, a2), 0);
  EXPECT_EQ(list_count(l), 2);
  EXPECT_EQ(list_current(l), a);
  list_seek(l, 2);
  EXPECT_EQ(list_current(l), b);
  // One past the last of two elements: the cursor is then on nothing, and advancing reports 0.
  list_seek(l, 3);
  EXPECT_EQ(list_current(l), nullptr);
  EXPECT_EQ(list_advance(l), 0);
  list_free(&l);
  EXPECT_EQ(l, nullptr);
}

TEST(DList, AppendCursorInsertsBeforeCursorAndRemoveMovesBack) {
  dlist* l = dlist_new(0, nullptr, nullptr, nullptr);
  int x = 1, y = 2, z = 3;
  dlist_append(l, &x);
  dlist_append(l, &y);
  ASSERT_EQ(dlist_seek(l, &y), 1);
  // The cursor stood on y; the new element goes in front of it and becomes the current one.
  dlist_append_cursor(l, &z);  // x z y
  EXPECT_EQ(l->head->next->element, &z);
  EXPECT_EQ(l->cursor->element, &z);
  EXPECT_EQ(dlist_remove_cursor(l), 0);  // x y, cursor on x
  EXPECT_EQ(l->cursor->element, &x);
  EXPECT_EQ(dlist_seek(l, nullptr), 1);
  EXPECT_EQ(dlist_remove_cursor(l), 1);
  dlist_free(&l);
}

// name comes first because the containers read a key through the element's address. order tells
// entries of equal name apart.
struct named {
  const char* name;
  int order;
};

TEST(SList, SortEqualNamesReversedDistinctAscending) {
  slist* l = slist_new(nullptr);
  std::vector<named> items = {{"b", 0}, {"a", 1}, {"b", 2}, {"c", 3}, {"b", 4}, {"a", 5}};
  // The list stores addresses of the vector's elements, hence the reference; the vector must not
  // be resized while the list is in use.
  for (auto& it : items) slist_append(l, &it);
  slist_sort(l, entry_name_less_equal);
  std::vector<std::string> out;
  for (void* e = slist_first(l); e; e = slist_next(l)) {
    auto* n = static_cast<named*>(e);
    out.push_back(std::string(n->name) + std::to_string(n->order));
  }
  // Names ascend, but equal names come out last appended first: b0, b2, b4 become b4, b2, b0.
  EXPECT_EQ(out, (std::vector<std::string>{"a5", "a1", "b4", "b2", "b0", "c3"}));
  // c3 was appended fourth of six, so the sort has to set the tail anew.
  EXPECT_EQ(static_cast<named*>(l->tail->element)->order, 3);
  EXPECT_EQ(slist_next(l), nullptr);
  slist_free(l);
}

TEST(SList, FindNthRemove) {
  slist* l = slist_new(slist_key_equal);
  named a{"a", 1}, b{"b", 2}, c{"c", 3};
  slist_append(l, &a);
  slist_append(l, &b);
  slist_append(l, &c);
  // A one-element pointer array serves as a search element, since the comparison needs just the
  // leading name.
  const char* probe[1] = {"b"};
  EXPECT_EQ(slist_find(l, probe), &b);
  EXPECT_EQ(slist_nth(l, 3), &c);
  // The result is the 1-based position of the removed element, and 0 once it is gone.
  EXPECT_EQ(slist_remove(l, &c), 3);
  EXPECT_EQ(slist_remove(l, &c), 0);
  slist_append(l, &c);  // tail was fixed
  EXPECT_EQ(slist_nth(l, 3), &c);
  EXPECT_EQ(slist_count(l), 3);
  slist_free(l);
}

TEST(Stack, PopEmptyYieldsNoneAndMissingStackIsFatal) {
  stack* s = stack_new(nullptr, nullptr, nullptr);
  int a = 1, b = 2;
  stack_push(s, &a);
  stack_push(s, &b);
  EXPECT_EQ(stack_pop(s), &b);
  EXPECT_EQ(stack_pop(s), &a);
  // Null is the answer of an empty stack, while a null stack is fatal.
  EXPECT_EQ(stack_pop(s), nullptr);
  EXPECT_TRUE(stack_is_empty(s));
  stack_free(&s);
  EXPECT_EXIT(stack_is_empty(nullptr), testing::ExitedWithCode(2),
              "Attempt to handle null pointer.");
}

TEST(Htab, GrowsFrom1999To2039OnThe3999thKey) {
  htab* t = htab_new(1999);
  // The limit is two keys per bucket: 1999 * 2 = 3998 keys fit, and the next one triggers growth
  // to 2039 buckets with a limit of 4078.
  for (int i = 0; i < 3998; ++i) htab_insert(t, ("k" + std::to_string(i)).c_str(), nullptr);
  EXPECT_EQ(t->buckets, 1999u);
  // The 7 is only a marker to compare and is not dereferenced. Finding it again shows that data
  // moves along with its key.
  htab_insert(t, "k3998", reinterpret_cast<void*>(7));
  EXPECT_EQ(t->buckets, 2039u);
  EXPECT_EQ(t->limit, 2039u * 2);
  for (int i = 0; i < 3999; ++i)
    EXPECT_TRUE(htab_contains(t, ("k" + std::to_string(i)).c_str())) << i;
  EXPECT_EQ(htab_lookup(t, "k3998"), reinterpret_cast<void*>(7));
  htab_free(t, nullptr);
}

TEST(Htab, GrowthSizesAndFixedAfterLast) {
  EXPECT_EQ(htab_growth_sizes[0], 1u);
  EXPECT_EQ(htab_growth_sizes[10], 2039u);
  EXPECT_EQ(htab_growth_sizes[29], 1073741789u);
  htab* t = htab_new(1);
  htab_set_load(t, 1);
  // Lowers the limit by hand so that growth begins with the first few keys.
  t->limit = 1;
  const unsigned expected[] = {3, 7, 15, 31};
  int n = 0;
  for (unsigned want : expected) {
    while (t->buckets < want) htab_insert(t, ("x" + std::to_string(n++)).c_str(), nullptr);
    // The loop stops at the first size not below want, so equality shows that no step of 3, 7, 15,
    // 31 is passed over.
    EXPECT_EQ(t->buckets, want);
  }
  htab_free(t, nullptr);
}

TEST(Htab, SetReplacesInsertShadows) {
  htab* t = htab_new(31);
  int one = 1, two = 2, three = 3;
  htab_set(t, "k", &one);
  htab_set(t, "k", &two);
  EXPECT_EQ(t->count, 1u);
  EXPECT_EQ(htab_lookup(t, "k"), &two);
  // Insert leaves the older entry in place: the count rises to 2, lookup finds the newer one, and
  // removing that uncovers two again.
  htab_insert(t, "k", &three);
  EXPECT_EQ(t->count, 2u);
  EXPECT_EQ(htab_lookup(t, "k"), &three);
  EXPECT_EQ(htab_remove(t, "k"), &three);
  EXPECT_EQ(htab_lookup(t, "k"), &two);
  htab_free(t, nullptr);
}

TEST(Htab, KeysAreCopiedAndFoundByIdentity) {
  htab* t = htab_new(13);
  char key[] = "name";
  const char* stored = htab_insert(t, key, nullptr);
  EXPECT_NE(stored, key);
  // Changing the caller's array must not reach the stored key.
  key[0] = 'x';
  EXPECT_TRUE(htab_contains(t, "name"));
  EXPECT_TRUE(htab_contains(t, stored));
  htab_free(t, nullptr);
}

TEST(Htab, WalkVisitsEveryEntryOnce) {
  htab* t = htab_new(7);
  std::vector<int> values(20);
  for (int i = 0; i < 20; ++i) {
    values[i] = i;
    htab_insert(t, std::to_string(i).c_str(), &values[i]);
  }
  std::vector<int> seen(20, 0);
  // A null ends the loop, so every entry needs a datum that is not null; this is why addresses are
  // stored. htab_next gets no table and goes on from the preceding htab_first.
  for (void* d = htab_first(t); d; d = htab_next()) ++seen[*static_cast<int*>(d)];
  EXPECT_EQ(seen, std::vector<int>(20, 1));
  htab_free(t, nullptr);
}

TEST(Htab, HashOfKnownKeys) {
  // h = h*16 + byte, folding the top nibble back in.
  EXPECT_EQ(htab_hash(""), 0u);
  EXPECT_EQ(htab_hash("a"), 97u);
  EXPECT_EQ(htab_hash("ab"), 97u * 16 + 98);
  // Works out the hash on its own. Six letters stay below 0x10000000; from the seventh on, the top
  // nibble is cut off and mixed back in at bits 4 to 7. The two short keys above do not reach that
  // step.
  unsigned h = 0;
  for (char c : std::string("abcdefghij")) {
    h = h * 16 + static_cast<unsigned char>(c);
    if (h >= 0x10000000u) h = (h & 0x0FFFFFFFu) ^ ((h >> 28) * 16);
  }
  EXPECT_EQ(htab_hash("abcdefghij"), h);
}

TEST(HList, AddAndFindByKey) {
  hlist* t = hlist_new(13);
  // The elements live on the stack, so the table must not free them.
  hlist_set_free(t, nullptr);
  named a{"alpha", 1}, b{"beta", 2};
  hlist_add(t, &a);
  hlist_add(t, &b);
  EXPECT_EQ(hlist_find_key(t, "beta"), &b);
  EXPECT_EQ(hlist_find_key(t, "gamma"), nullptr);
  hlist_free(t);
}

// Returning the dico itself asks the walk to remove the entry; returning data, as record_key does,
// keeps it. dico_walk returns the number removed.
void* remove_all(dico* root, void*) { return root; }
int g_freed = 0;
void count_free(void**) { ++g_freed; }

std::vector<std::string> g_walked;
void* record_key(dico* root, void* data) {
  g_walked.emplace_back(dico_walk_key(root));
  return data;
}

// A key may be as long as an input (an identifier of 1 MiB): append, walk and free take no call
// per character, and the walk still gives the keys in byte order.
TEST(Dico, MebibyteKeysWalkInOrderAndFree) {
  const std::string longKey(1 << 20, 'a');
  const std::vector<std::string> keys = {"b", "abc", longKey, "ab"};
  int values[4] = {};
  // Entries are freed once by dico_free and once by a removing walk. Both ways must give exactly 4
  // calls, so dico_free may not free again what the walk removed.
  for (bool removeByWalk : {false, true}) {
    dico* d = dico_new(count_free);
    for (size_t i = 0; i < keys.size(); ++i)
      EXPECT_EQ(dico_append(d, keys[i].c_str(), &values[i]), 1);
    EXPECT_EQ(dico_lookup(d, longKey.c_str()), &values[2]);
    g_walked.clear();
    EXPECT_EQ(dico_walk(d, record_key), 0);
    ASSERT_EQ(g_walked.size(), 4u);
    EXPECT_EQ(g_walked[0].size(), longKey.size());
    // The long key comes first because its second byte, a, sorts before the b of ab.
    EXPECT_EQ(g_walked[0], longKey);
    EXPECT_EQ(std::vector<std::string>(g_walked.begin() + 1, g_walked.end()),
              (std::vector<std::string>{"ab", "abc", "b"}));
    g_freed = 0;
    if (removeByWalk) {
      EXPECT_EQ(dico_walk(d, remove_all), 4);
      for (dico_node* slot : d->slots) EXPECT_EQ(slot, nullptr);
    }
    dico_free(&d);
    EXPECT_EQ(g_freed, 4);
  }
}

TEST(Dico, AppendLookupAndWalkRemovingAll) {
  dico* d = dico_new(count_free);
  int one = 1, two = 2;
  EXPECT_EQ(dico_append(d, "abc", &one), 1);
  EXPECT_EQ(dico_append(d, "abd", &two), 1);
  EXPECT_EQ(dico_append(d, "ab", &two), 1);
  // A second append of a key is refused and the first datum stays; the empty key is refused as
  // well.
  EXPECT_EQ(dico_append(d, "abc", &two), 0);
  EXPECT_EQ(dico_append(d, "", &two), 0);
  EXPECT_EQ(dico_lookup(d, "abc"), &one);
  // A miss yields the dico itself, not null. Here a is only a prefix of stored keys, which does
  // not make it a key.
  EXPECT_EQ(dico_lookup(d, "a"), d);
  EXPECT_EQ(dico_lookup(d, "zzz"), d);
  EXPECT_FALSE(dico_contains(d, "a"));
  g_freed = 0;
  EXPECT_EQ(dico_walk(d, remove_all), 3);
  EXPECT_EQ(g_freed, 3);
  for (dico_node* slot : d->slots) EXPECT_EQ(slot, nullptr);
  dico_free(&d);
  EXPECT_EXIT(dico_append(nullptr, "a", nullptr), testing::ExitedWithCode(2),
              "Attempt to handle null pointer.");
}

std::vector<std::string> g_keys;
void* collect_keys(dico* root, void* data) {
  g_keys.push_back(dico_walk_key(root));
  return data;
}

TEST(Dico, WalkGivesKeysInSiblingOrder) {
  dico* d = dico_new(nullptr);
  int v = 0;
  for (const char* k : {"ba", "b", "ab", "aa", "bab"}) dico_append(d, k, &v);
  g_keys.clear();
  EXPECT_EQ(dico_walk(d, collect_keys), 0);
  // A key comes before its own extensions, so b precedes ba and bab.
  EXPECT_EQ(g_keys, (std::vector<std::string>{"aa", "ab", "b", "ba", "bab"}));
  dico_free(&d);
}

}  // namespace
