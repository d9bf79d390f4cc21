/*
 * Pins down the hash functions and the hash table built on them by exact numbers and by what a
 * caller can observe. Tests of the table build one, fill it, look keys up and destroy it at the
 * end. A bucket count of 0 asks for the default, while tests about chains ask for 1 bucket so that
 * their keys must meet. Integers travel as pointer values by way of P and V. Where a raise is
 * expected, the handler copies out what it sees and the checks follow after it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "vmcore/exception.h"
#include "vmcore/hash.h"
#include "vmcore/membuf.h"

namespace {

void* P(std::intptr_t v) { return reinterpret_cast<void*>(v); }
std::intptr_t V(const void* p) { return reinterpret_cast<std::intptr_t>(p); }

TEST(Hash, HashValues) {
  // The value equals 16 * hash + byte taken step by step: 97 * 256 + 98 * 16 + 99 = 26499. Lengths
  // 0 and -1 both give 0.
  EXPECT_EQ(Hash_HashFunction("abc", 3), 26499u);
  EXPECT_EQ(Hash_HashFunction("", 0), 0u);
  EXPECT_EQ(Hash_HashFunction("abc", -1), 0u);
  // Long inputs keep to 28 bits.
  std::string longText(1000, '\xff');
  EXPECT_LT(Hash_HashFunction(longText.data(), 1000), 1u << 28);
  ByteStringS abc;
  ByteString_FromString(&abc, "abc");
  // Byte string keys hash differently from text, and position counts: 1 * 97 + 2 * 98 + 3 * 99 =
  // 590.
  EXPECT_EQ(hash_KeyByteString.hash(&abc), 590u);
  ByteStringS empty{0, nullptr};
  EXPECT_EQ(hash_KeyByteString.hash(&empty), 0u);
  // Integer keys hash over their 4 low bytes, as stored in memory.
  unsigned char four[4] = {0x2a, 0, 0, 0};
  EXPECT_EQ(hash_KeyInt.hash(P(42)), Hash_HashFunction(four, 4));
  ByteStringP heap = ByteString_Copy(&abc);
  ByteString_Delete(heap);
  ByteStringP wrap = ByteString_Copy(&empty);
  // The header of abc lives on the stack, so its buffer is handed to wrap, a heap header, for
  // ByteString_Delete to release. Nothing may use abc after that.
  wrap->length = abc.length;
  wrap->data = abc.data;
  ByteString_Delete(wrap);
}

// A text's hash continues from its head's, and a lookup can be given it.
TEST(Hash, HashOfAHeadGoesOnOverTheTail) {
  const std::string text = "::a::##auto_scope##::name";
  // Cut 0 leaves an empty head, 5 falls right after "::a::", and the full size leaves an empty
  // tail, so both ends are covered as well as a real split.
  for (std::size_t cut : {std::size_t{0}, std::size_t{5}, text.size()})
    EXPECT_EQ(Hash_HashMore(Hash_HashFunction(text.data(), static_cast<long>(cut)),
                            text.data() + cut, static_cast<long>(text.size() - cut)),
              Hash_HashFunction(text.data(), static_cast<long>(text.size())))
        << cut;
  Hash_TableP t =
      Hash_TableCreate(&hash_KeyString, &hash_ValueInt, 0, HASH_REPLACE | HASH_OWN_KEYS);
  Hash_Put(text.c_str(), P(7), t);
  const unsigned long hash = hash_KeyString.hash(text.c_str());
  EXPECT_EQ(V(Hash_GetDefaultHashed(text.c_str(), hash, t, P(0))), 7);
  // The hash given is that of the other text, so it leads to that entry and matches its hash; only
  // comparing the keys can turn it down and give the default 0.
  EXPECT_EQ(V(Hash_GetDefaultHashed("::other", hash, t, P(0))), 0);
  Hash_TableDestroy(t);
}

// Measuring while hashing gives the length and the hash the two passes give.
TEST(Hash, Fnv1aMeasureMatchesTheTwoPasses) {
  for (const char* text : {"", "a", "sqlite3_int64", "::a::##auto_scope##::name", "\xff\x80z"}) {
    // None of these texts has length 99, so a call that doesn't write the length fails, even for
    // the empty text.
    std::size_t length = 99;
    EXPECT_EQ(Hash_Fnv1aMeasure(text, &length), Hash_Fnv1a(text)) << text;
    EXPECT_EQ(length, std::strlen(text)) << text;
  }
  EXPECT_NE(Hash_Fnv1a("ab"), Hash_Fnv1a("ba"));
}

TEST(Hash, DefaultBucketCounts) {
  Hash_TableP t = Hash_TableCreate(&hash_KeyString, &hash_ValueInt, 0, HASH_OWN_KEYS);
  EXPECT_EQ(t->size, 257);
  Hash_TableDestroy(t);
  t = Hash_TableCreate(&hash_KeyByteString, &hash_ValueInt, 0, HASH_RAISE);
  EXPECT_EQ(t->size, 256);
  Hash_TableDestroy(t);
}

TEST(Hash, PolicyRaiseKeepsFirstValue) {
  Hash_TableP t = Hash_TableCreate(&hash_KeyString, &hash_ValueInt, 0, HASH_RAISE);
  Hash_Put("k", P(1), t);
  const void* carried = nullptr;
  bool exist = false;
  Exception_Protect([&] { Hash_Put("k", P(2), t); },
                    [&] {
                      // One raise matches both its own exception and the broader EX_HASH, so a
                      // handler may watch for either.
                      exist = _Exception_Raised(&EX_HASH_EXIST) && _Exception_Raised(&EX_HASH);
                      carried = _exception_Value;
                    });
  EXPECT_TRUE(exist);
  EXPECT_STREQ(static_cast<const char*>(carried), "k");
  EXPECT_EQ(V(Hash_Get("k", t)), 1);
  EXPECT_EQ(t->count, 1);
  Hash_TableDestroy(t);
}

TEST(Hash, PolicyReplace) {
  Hash_TableP t = Hash_TableCreate(&hash_KeyString, &hash_ValueString, 0,
                                   HASH_REPLACE | HASH_OWN_KEYS | HASH_OWN_VALUES);
  Hash_Put("k", const_cast<char*>("one"), t);
  Hash_Put("k", const_cast<char*>("two"), t);
  EXPECT_EQ(t->count, 1);
  EXPECT_STREQ(static_cast<const char*>(Hash_Get("k", t)), "two");
  Hash_TableDestroy(t);
}

TEST(Hash, PolicyHideAndReveal) {
  Hash_TableP t = Hash_TableCreate(&hash_KeyString, &hash_ValueInt, 0, HASH_ADD);
  Hash_Put("k", P(1), t);
  Hash_Put("k", P(2), t);
  EXPECT_EQ(t->count, 2);
  EXPECT_EQ(V(Hash_Get("k", t)), 2);
  Hash_Delete("k", t);
  EXPECT_EQ(V(Hash_Get("k", t)), 1);
  Hash_TableDestroy(t);
}

TEST(Hash, OwnedCopies) {
  Hash_TableP t =
      Hash_TableCreate(&hash_KeyString, &hash_ValueString, 0, HASH_OWN_KEYS | HASH_OWN_VALUES);
  char key[] = "key";
  char value[] = "value";
  Hash_Put(key, value, t);
  // Spoiling the caller's buffers shows that the table kept its own copies: "key" is still found,
  // while key, now "Xey", is not.
  key[0] = 'X';
  value[0] = 'X';
  EXPECT_STREQ(static_cast<const char*>(Hash_Get("key", t)), "value");
  EXPECT_EQ(Hash_GetDefault(key, t, nullptr), nullptr);
  Hash_TableReset(t);
  EXPECT_EQ(t->count, 0);
  EXPECT_EQ(t->size, 257);
  Hash_Put("again", nullptr, t);  // a null text copies as null
  Hash_TableDestroy(t);
}

TEST(Hash, MissingKeys) {
  Hash_TableP t = Hash_TableCreate(&hash_KeyInt, &hash_ValuePtr, 0, HASH_RAISE);
  for (auto op : {0, 1}) {
    const void* carried = nullptr;
    bool notFound = false;
    // 0 looks the key up and 1 deletes it; the cast to void gives both branches of the conditional
    // the same type. 7 was never put, so both raise and carry the key itself.
    Exception_Protect([&] { op ? Hash_Delete(P(7), t) : (void)Hash_Get(P(7), t); },
                      [&] {
                        notFound = _Exception_Raised(&EX_HASH_NOT_FOUND);
                        carried = _exception_Value;
                      });
    EXPECT_TRUE(notFound);
    EXPECT_EQ(V(carried), 7);
  }
  EXPECT_EQ(V(Hash_GetDefault(P(7), t, P(99))), 99);
  Hash_TableDestroy(t);
}

TEST(Hash, ByteStringKindsOwnTheirCopies) {
  Hash_TableP t = Hash_TableCreate(&hash_KeyByteString, &hash_ValueByteString, 0,
                                   HASH_OWN_KEYS | HASH_OWN_VALUES);
  ByteStringS k{3, const_cast<char*>("a\0b")};
  ByteStringS v{2, const_cast<char*>("xy")};
  Hash_Put(&k, &v, t);
  ByteStringS probe{3, const_cast<char*>("a\0b")};
  auto* got = static_cast<ByteStringS*>(Hash_Get(&probe, t));
  EXPECT_EQ(std::string(got->data, got->length), "xy");
  EXPECT_NE(got->data, v.data);
  Hash_Delete(&probe, t);
  EXPECT_EQ(t->count, 0);
  Hash_TableDestroy(t);
}

TEST(Hash, GrowthAt1542ndKey) {
  Hash_TableP t = Hash_TableCreate(&hash_KeyInt, &hash_ValueInt, 0, HASH_RAISE);
  // 1541 keys fit in 257 buckets; the 1542nd makes 6 * 257, and the size goes to 2 * 257 - 1 =
  // 513. By the same steps 1025, 2049 and 4097 follow at 3078, 6150 and 12294 keys, and 20000
  // stays below 6 * 4097 = 24582.
  for (long i = 1; i <= 1541; ++i) Hash_Put(P(i), P(i * 2), t);
  EXPECT_EQ(t->size, 257);
  Hash_Put(P(1542), P(3084), t);
  EXPECT_EQ(t->size, 513);
  for (long i = 1543; i <= 20000; ++i) Hash_Put(P(i), P(i * 2), t);
  EXPECT_EQ(t->size, 4097);
  for (long i = 1; i <= 20000; ++i) ASSERT_EQ(V(Hash_Get(P(i), t)), i * 2);
  Hash_TableDestroy(t);
}

TEST(Hash, ResizeKeepsChainOrder) {
  Hash_TableP t = Hash_TableCreate(&hash_KeyString, &hash_ValueInt, 1, HASH_ADD);
  Hash_Put("k", P(1), t);
  Hash_Put("k", P(2), t);
  // Both entries sat in one chain. A resize that relinked them in reverse would bring the hidden 1
  // to the front.
  Hash_TableResize(t, 7);
  EXPECT_EQ(V(Hash_Get("k", t)), 2);  // the newer still hides the older
  Hash_TableDestroy(t);
}

// Every entry of a key, newest first, and none of a key that shares its hash or chain.
TEST(Hash, NextOfKeyGivesEachEntryOfTheKey) {
  // 97 * 16 + 113 and 98 * 16 + 97 are both 1665; the test proves nothing unless the two keys
  // collide.
  ASSERT_EQ(Hash_HashFunction("aq", 2), Hash_HashFunction("ba", 2));
  Hash_TableP t = Hash_TableCreate(&hash_KeyString, &hash_ValueInt, 1, HASH_ADD);
  Hash_Put("aq", P(1), t);
  Hash_Put("ba", P(2), t);
  Hash_Put("aq", P(3), t);
  for (int round = 0; round < 2; ++round) {
    std::vector<std::intptr_t> seen;
    // A null entry starts the search; passing the last entry found goes on behind it, past "ba",
    // until null.
    for (Hash_EntryP e = Hash_NextOfKey("aq", nullptr, t); e != nullptr;
         e = Hash_NextOfKey("aq", e, t))
      seen.push_back(V(e->value));
    EXPECT_EQ(seen, (std::vector<std::intptr_t>{3, 1}));
    EXPECT_EQ(Hash_NextOfKey("b", nullptr, t), nullptr);
    Hash_TableResize(t, 5);
  }
  Hash_TableDestroy(t);
}

// Entries compare their keys' hashes before the keys: keys that share a chain, or even a
// hash ("aq" and "ba"), are still told apart, before and after the table grows.
TEST(Hash, KeysSharingAChainOrAHashStayApart) {
  ASSERT_EQ(Hash_HashFunction("aq", 2), Hash_HashFunction("ba", 2));
  Hash_TableP t =
      Hash_TableCreate(&hash_KeyString, &hash_ValueInt, 1, HASH_REPLACE | HASH_OWN_KEYS);
  const char* keys[] = {"aq", "ba", "b", "aqx", ""};
  for (long i = 0; i < 5; ++i) Hash_Put(keys[i], P(i + 1), t);
  for (int round = 0; round < 2; ++round) {
    for (long i = 0; i < 5; ++i) EXPECT_EQ(V(Hash_GetDefault(keys[i], t, P(0))), i + 1) << keys[i];
    EXPECT_EQ(V(Hash_GetDefault("ab", t, P(0))), 0);
    Hash_TableResize(t, 3);
  }
  Hash_Delete("ba", t);
  EXPECT_EQ(V(Hash_GetDefault("ba", t, P(0))), 0);
  EXPECT_EQ(V(Hash_GetDefault("aq", t, P(0))), 1);
  Hash_Put("aq", P(9), t);
  EXPECT_EQ(V(Hash_GetDefault("aq", t, P(0))), 9);
  EXPECT_EQ(t->count, 4);
  Hash_TableDestroy(t);
}

TEST(Hash, WalkWhileDeleting) {
  Hash_TableP t = Hash_TableCreate(&hash_KeyInt, &hash_ValueInt, 7, HASH_RAISE);
  for (long i = 0; i < 100; ++i) Hash_Put(P(i), P(i), t);
  std::set<long> seen;
  Hash_IteratorS it;
  // The walk must survive the deletion of the entry it stands on, so Hash_Next is given the
  // iterator and not e. With about 14 keys to a bucket, deleted entries have neighbours in their
  // chains.
  for (Hash_EntryP e = Hash_First(t, &it); e; e = Hash_Next(&it)) {
    EXPECT_TRUE(seen.insert(V(e->key)).second);
    if (V(e->key) % 2 == 0) Hash_Delete(e->key, t);
  }
  EXPECT_EQ(seen.size(), 100u);
  EXPECT_EQ(t->count, 50);
  Hash_TableReset(t);
  EXPECT_EQ(Hash_First(t, &it), nullptr);
  EXPECT_EQ(it.current, nullptr);
  Hash_TableDestroy(t);
}

TEST(Hash, WalkOrderIsBucketThenNewestFirst) {
  Hash_TableP t = Hash_TableCreate(&hash_KeyInt, &hash_ValueInt, 1, HASH_ADD);
  for (long i = 1; i <= 3; ++i) Hash_Put(P(i), nullptr, t);
  std::string order;
  Hash_IteratorS it;
  for (Hash_EntryP e = Hash_First(t, &it); e; e = Hash_Next(&it))
    order += std::to_string(V(e->key));
  EXPECT_EQ(order, "321");
  Hash_TableDestroy(t);
}

}  // namespace
