// Hash tables with separate chaining; key and value kinds say how to copy, release, compare
// and hash. A table's mode is a Hash_Mode: what a put of a present key does, and whether the
// table owns copies of its keys and values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Mode bits of Hash_TableCreate; the values are those stored tables and callers have always used.
enum Hash_Mode : int {
  HASH_RAISE = 0,       // a put of a present key raises EX_HASH_EXIST
  HASH_REPLACE = 1,     // a put of a present key replaces its value (3 does the same)
  HASH_ADD = 2,         // a put adds in front without looking
  HASH_OWN_KEYS = 4,    // the table copies keys in and releases them
  HASH_OWN_VALUES = 8,  // the same for values
  HASH_MODE_BITS = 15,
};

struct Hash_KindS {
  void* (*copy)(const void* item);
  void (*release)(const void* item);
  int (*equal)(const void* stored, const void* key);
  unsigned long (*hash)(const void* key);
  long buckets;  // default bucket count
};
typedef const Hash_KindS* Hash_KindP;

extern const Hash_KindS hash_KeyString;
extern const Hash_KindS hash_KeyInt;
extern const Hash_KindS hash_KeyPtr;
extern const Hash_KindS hash_KeyByteString;
extern const Hash_KindS hash_ValueString;
extern const Hash_KindS hash_ValueInt;
extern const Hash_KindS hash_ValuePtr;
extern const Hash_KindS hash_ValueByteString;

struct Hash_EntryS {
  const void* key;
  void* value;
  Hash_EntryS* next;
  unsigned long hash;  // of the key: compared before the keys, kept when the table grows
};
typedef Hash_EntryS* Hash_EntryP;

struct Hash_TableS {
  Hash_KindP keyKind;
  Hash_KindP valueKind;
  int mode;
  long size;  // bucket count
  Hash_EntryP* buckets;
  long count;
  long limit;
};
typedef Hash_TableS* Hash_TableP;

struct Hash_IteratorS {
  Hash_TableP table;
  long position;  // next bucket to look at
  Hash_EntryP next;
  Hash_EntryP current;
};
typedef Hash_IteratorS* Hash_IteratorP;

Hash_TableP Hash_TableCreate(Hash_KindP keyKind, Hash_KindP valueKind, long buckets, int mode);
void Hash_TableDestroy(Hash_TableP table);
void Hash_TableReset(Hash_TableP table);
void Hash_TableResize(Hash_TableP table, long buckets);
void Hash_Put(const void* key, void* value, Hash_TableP table);
void* Hash_Get(const void* key, Hash_TableP table);
void* Hash_GetDefault(const void* key, Hash_TableP table, void* defaultValue);
// Hash_GetDefault for a key whose hash (its kind's) is already known.
void* Hash_GetDefaultHashed(const void* key, unsigned long hash, Hash_TableP table,
                            void* defaultValue);
void Hash_Delete(const void* key, Hash_TableP table);
Hash_EntryP Hash_First(Hash_TableP table, Hash_IteratorS* iterator);
Hash_EntryP Hash_Next(Hash_IteratorS* iterator);
// The entries of one key in turn (a table that adds keeps several): the first when after is null,
// else the one after that entry; null after the last.
Hash_EntryP Hash_NextOfKey(const void* key, Hash_EntryP after, Hash_TableP table);
unsigned long Hash_HashFunction(const void* bytes, long length);
// Goes on hashing after bytes whose Hash_HashFunction was hash: the hash of a text is that of its
// tail continued from that of its head, so a shared head is hashed once.
unsigned long Hash_HashMore(unsigned long hash, const void* bytes, long length);

// FNV-1a over a text's bytes, for tables of our own that keep each entry's hash beside it.
inline constexpr std::uint64_t kHash_Fnv1aStart = 14695981039346656037ull;
inline std::uint64_t Hash_Fnv1aStep(std::uint64_t h, char c) {
  return (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
}

inline std::uint64_t Hash_Fnv1a(std::string_view text) {
  std::uint64_t h = kHash_Fnv1aStart;
  for (char c : text) h = Hash_Fnv1aStep(h, c);
  return h;
}

// Hash_Fnv1a of a NUL-terminated text, which it measures on the way: one pass where the length
// and the hash would take two.
inline std::uint64_t Hash_Fnv1aMeasure(const char* text, std::size_t* length) {
  std::uint64_t h = kHash_Fnv1aStart;
  const char* p = text;
  for (; *p != '\0'; ++p) h = Hash_Fnv1aStep(h, *p);
  *length = static_cast<std::size_t>(p - text);
  return h;
}
