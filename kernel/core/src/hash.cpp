// Hash tables with separate chaining.
#include "vmcore/hash.h"

#include <cstdint>
#include <cstring>

#include "platform/check.h"
#include "vmcore/exception.h"
#include "vmcore/mem.h"
#include "vmcore/membuf.h"

namespace {

constexpr long kLoadLimit = 5;

void* CopyText(const void* item) {
  if (!item) return nullptr;
  const char* text = static_cast<const char*>(item);
  std::size_t n = std::strlen(text) + 1;
  void* copy = Mem_AllocUSizeSpace(n, _mem_space);
  std::memcpy(copy, text, n);
  return copy;
}

void ReleaseText(const void* item) {
  if (item)
    Mem_FreeSizeSpace(const_cast<void*>(item), std::strlen(static_cast<const char*>(item)) + 1,
                      _mem_space);
}

int EqualText(const void* a, const void* b) {
  if (!a || !b) return a == b;
  return std::strcmp(static_cast<const char*>(a), static_cast<const char*>(b)) == 0;
}

unsigned long HashText(const void* key) {
  if (!key) return 0;
  const char* text = static_cast<const char*>(key);
  return Hash_HashFunction(text, static_cast<long>(std::strlen(text)));
}

void* CopyWord(const void* item) { return const_cast<void*>(item); }
void ReleaseNothing(const void*) {}
int EqualWord(const void* a, const void* b) { return a == b; }

// A word key that fits in 32 signed bits hashes over its 4 low bytes, as integer keys always
// have; wider values (64-bit pointers) hash over all their bytes.
unsigned long HashWord(const void* key) {
  auto v = reinterpret_cast<std::intptr_t>(key);
  unsigned char bytes[sizeof v];
  auto u = static_cast<std::uintptr_t>(v);
  for (std::size_t i = 0; i < sizeof v; ++i) bytes[i] = static_cast<unsigned char>(u >> (8 * i));
  bool narrow = v >= INT32_MIN && v <= INT32_MAX;
  return Hash_HashFunction(bytes, narrow ? 4 : static_cast<long>(sizeof v));
}

void* CopyBytes(const void* item) {
  return item ? ByteString_Copy(static_cast<const ByteStringS*>(item)) : nullptr;
}
void ReleaseBytes(const void* item) {
  ByteString_Delete(static_cast<ByteStringP>(const_cast<void*>(item)));
}
int EqualBytes(const void* a, const void* b) {
  return ByteString_Compare(static_cast<const ByteStringS*>(a), static_cast<const ByteStringS*>(b));
}

unsigned long HashBytes(const void* key) {
  auto* bytes = static_cast<const ByteStringS*>(key);
  unsigned long sum = 0, weight = 1;
  for (std::size_t i = 0; i < bytes->length; ++i) {
    sum += static_cast<unsigned char>(bytes->data[i]) * weight;
    if (sum > 16384) sum -= 16384;
    if (weight > 5) weight = 1;
    ++weight;
  }
  return sum;
}

long BucketOfHash(Hash_TableP table, unsigned long hash) {
  return static_cast<long>(hash % static_cast<unsigned long>(table->size));
}

Hash_EntryP* NewBuckets(long size) {
  return static_cast<Hash_EntryP*>(
      Mem_AllocSizeSpace(static_cast<std::size_t>(size) * sizeof(Hash_EntryP), _mem_space));
}

void ReleaseEntry(Hash_TableP table, Hash_EntryP entry) {
  if (table->mode & HASH_OWN_KEYS) table->keyKind->release(entry->key);
  if (table->mode & HASH_OWN_VALUES) table->valueKind->release(entry->value);
  Mem_FreeSizeSpace(entry, sizeof *entry, _mem_space);
}

Hash_EntryP FindHashed(const void* key, unsigned long hash, Hash_TableP table) {
  for (Hash_EntryP e = table->buckets[BucketOfHash(table, hash)]; e; e = e->next)
    if (e->hash == hash && table->keyKind->equal(e->key, key)) return e;
  return nullptr;
}

Hash_EntryP Find(const void* key, Hash_TableP table) {
  return FindHashed(key, table->keyKind->hash(key), table);
}

}  // namespace

const Hash_KindS hash_KeyString = {CopyText, ReleaseText, EqualText, HashText, 257};
const Hash_KindS hash_KeyInt = {CopyWord, ReleaseNothing, EqualWord, HashWord, 257};
const Hash_KindS hash_KeyPtr = {CopyWord, ReleaseNothing, EqualWord, HashWord, 257};
const Hash_KindS hash_KeyByteString = {CopyBytes, ReleaseBytes, EqualBytes, HashBytes, 256};
const Hash_KindS hash_ValueString = {CopyText, ReleaseText, nullptr, nullptr, 0};
const Hash_KindS hash_ValueInt = {CopyWord, ReleaseNothing, nullptr, nullptr, 0};
const Hash_KindS hash_ValuePtr = {CopyWord, ReleaseNothing, nullptr, nullptr, 0};
const Hash_KindS hash_ValueByteString = {CopyBytes, ReleaseBytes, nullptr, nullptr, 0};

unsigned long Hash_HashFunction(const void* bytes, long length) {
  return Hash_HashMore(0, bytes, length);
}

unsigned long Hash_HashMore(unsigned long hash, const void* bytes, long length) {
  auto* p = static_cast<const unsigned char*>(bytes);
  auto h = static_cast<std::uint32_t>(hash);
  for (long i = 0; i < length; ++i) {
    h = (h << 4) + p[i];
    std::uint32_t g = h & 0xF0000000u;
    if (g) h = (h & 0x0FFFFFFFu) ^ (g >> 24);
  }
  return h;
}

Hash_TableP Hash_TableCreate(Hash_KindP keyKind, Hash_KindP valueKind, long buckets, int mode) {
  MRV_ASSERT((mode & ~HASH_MODE_BITS) == 0, "a hash table mode is made of Hash_Mode bits");
  auto* table = static_cast<Hash_TableP>(Mem_AllocSizeSpace(sizeof(Hash_TableS), _mem_space));
  table->keyKind = keyKind;
  table->valueKind = valueKind;
  table->mode = mode;
  table->size = buckets > 0 ? buckets : keyKind->buckets;
  table->buckets = NewBuckets(table->size);
  table->count = 0;
  table->limit = kLoadLimit;
  return table;
}

void Hash_TableReset(Hash_TableP table) {
  for (long b = 0; b < table->size; ++b) {
    while (Hash_EntryP e = table->buckets[b]) {
      table->buckets[b] = e->next;
      ReleaseEntry(table, e);
    }
  }
  table->count = 0;
}

void Hash_TableDestroy(Hash_TableP table) {
  if (!table) return;
  Hash_TableReset(table);
  Mem_FreeSizeSpace(table->buckets, static_cast<std::size_t>(table->size) * sizeof(Hash_EntryP),
                    _mem_space);
  Mem_FreeSizeSpace(table, sizeof *table, _mem_space);
}

void Hash_TableResize(Hash_TableP table, long buckets) {
  Hash_EntryP* fresh = NewBuckets(buckets);
  Hash_EntryP* old = table->buckets;
  long oldSize = table->size;
  table->buckets = fresh;
  table->size = buckets;
  // Tails of the new chains, so that entries keep their relative order.
  Hash_EntryP* tails = NewBuckets(buckets);
  for (long b = 0; b < oldSize; ++b) {
    Hash_EntryP e = old[b];
    while (e) {
      Hash_EntryP next = e->next;
      long nb = BucketOfHash(table, e->hash);
      e->next = nullptr;
      if (tails[nb])
        tails[nb]->next = e;
      else
        fresh[nb] = e;
      tails[nb] = e;
      e = next;
    }
  }
  Mem_FreeSizeSpace(tails, static_cast<std::size_t>(buckets) * sizeof(Hash_EntryP), _mem_space);
  Mem_FreeSizeSpace(old, static_cast<std::size_t>(oldSize) * sizeof(Hash_EntryP), _mem_space);
}

void Hash_Put(const void* key, void* value, Hash_TableP table) {
  const unsigned long hash = table->keyKind->hash(key);
  long b = BucketOfHash(table, hash);
  const int policy = table->mode & (HASH_REPLACE | HASH_ADD);
  if (policy != HASH_ADD) {
    for (Hash_EntryP e = table->buckets[b]; e; e = e->next) {
      if (e->hash != hash || !table->keyKind->equal(e->key, key)) continue;
      if (policy == HASH_RAISE) _Exception_Raise(&EX_HASH_EXIST, key);
      void* stored = table->mode & HASH_OWN_VALUES ? table->valueKind->copy(value) : value;
      if (table->mode & HASH_OWN_VALUES) table->valueKind->release(e->value);
      e->value = stored;
      return;
    }
  }
  // Copies are made before the entry is linked, so that a failed copy leaves no entry behind.
  const void* storedKey = table->mode & HASH_OWN_KEYS ? table->keyKind->copy(key) : key;
  void* storedValue = table->mode & HASH_OWN_VALUES ? table->valueKind->copy(value) : value;
  auto* e = static_cast<Hash_EntryP>(Mem_AllocSizeSpace(sizeof(Hash_EntryS), _mem_space));
  e->key = storedKey;
  e->value = storedValue;
  e->hash = hash;
  e->next = table->buckets[b];
  table->buckets[b] = e;
  ++table->count;
  if (table->count / table->size > table->limit) Hash_TableResize(table, 2 * table->size - 1);
}

void* Hash_Get(const void* key, Hash_TableP table) {
  Hash_EntryP e = Find(key, table);
  if (!e) _Exception_Raise(&EX_HASH_NOT_FOUND, key);
  return e->value;
}

void* Hash_GetDefault(const void* key, Hash_TableP table, void* defaultValue) {
  Hash_EntryP e = Find(key, table);
  return e ? e->value : defaultValue;
}

void* Hash_GetDefaultHashed(const void* key, unsigned long hash, Hash_TableP table,
                            void* defaultValue) {
  Hash_EntryP e = FindHashed(key, hash, table);
  return e ? e->value : defaultValue;
}

void Hash_Delete(const void* key, Hash_TableP table) {
  const unsigned long hash = table->keyKind->hash(key);
  for (Hash_EntryP* link = &table->buckets[BucketOfHash(table, hash)]; *link;
       link = &(*link)->next) {
    Hash_EntryP e = *link;
    if (e->hash != hash || !table->keyKind->equal(e->key, key)) continue;
    *link = e->next;
    ReleaseEntry(table, e);
    --table->count;
    return;
  }
  _Exception_Raise(&EX_HASH_NOT_FOUND, key);
}

namespace {

Hash_EntryP Advance(Hash_IteratorS* it) {
  Hash_TableP t = it->table;
  while (it->position < t->size) {
    Hash_EntryP e = t->buckets[it->position++];
    if (e) {
      it->next = e->next;
      it->current = e;
      return e;
    }
  }
  it->next = nullptr;
  it->current = nullptr;
  return nullptr;
}

}  // namespace

Hash_EntryP Hash_First(Hash_TableP table, Hash_IteratorS* iterator) {
  iterator->table = table;
  iterator->position = 0;
  iterator->next = nullptr;
  iterator->current = nullptr;
  return Advance(iterator);
}

Hash_EntryP Hash_Next(Hash_IteratorS* iterator) {
  if (Hash_EntryP e = iterator->next) {
    iterator->next = e->next;
    iterator->current = e;
    return e;
  }
  return Advance(iterator);
}

Hash_EntryP Hash_NextOfKey(const void* key, Hash_EntryP after, Hash_TableP table) {
  const unsigned long hash = after != nullptr ? after->hash : table->keyKind->hash(key);
  Hash_EntryP e = after != nullptr ? after->next : table->buckets[BucketOfHash(table, hash)];
  for (; e != nullptr; e = e->next)
    if (e->hash == hash && table->keyKind->equal(e->key, key)) return e;
  return nullptr;
}
