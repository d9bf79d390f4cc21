// Table from texts to small values, for the look-ups made once per token: open addressing with
// each entry's hash and first four bytes beside it and the texts copied into blocks of the
// table's own, so that a look-up reads one slot and, when the hashes match, the rest of one
// text: none for a text of four bytes or fewer.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "ctutil/text.h"

template <class V>
class ct_text_map {
 public:
  // Keys are mostly short names: eight bytes per multiply, then a mix that reaches the low bits
  // the slot index takes.
  static size_t hash_of(std::string_view key) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(key.data());
    size_t n = key.size();
    uint64_t h = n * 0x9E3779B97F4A7C15ull;
    for (; n >= 8; p += 8, n -= 8) {
      uint64_t w;
      std::memcpy(&w, p, 8);
      h = (h ^ w) * 0xBF58476D1CE4E5B9ull;
      h ^= h >> 31;
    }
    uint64_t w = 0;
    for (size_t k = 0; k < n; ++k) w |= uint64_t{p[k]} << (8 * k);
    h = (h ^ w) * 0x94D049BB133111EBull;
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 32;
    return static_cast<size_t>(h);
  }
  // The value of key, or none.
  V* find(std::string_view key) { return find(key, hash_of(key)); }
  // The same for a key whose hash_of is known (one text looked up in several tables).
  V* find(std::string_view key, size_t hash) {
    if (slots_.empty()) return nullptr;
    const uint32_t head = head_of(key);
    for (size_t i = hash & mask();; i = (i + 1) & mask()) {
      slot& s = slots_[i];
      if (!s.key) return nullptr;
      if (same(s, key, hash, head)) return &s.value;
    }
  }
  // Enters key with value unless it is there; the entry's value and whether it is new.
  std::pair<V*, bool> insert(std::string_view key, V value) {
    if ((used_ + 1) * 2 > slots_.size()) grow();
    const size_t hash = hash_of(key);
    const uint32_t head = head_of(key);
    size_t i = hash & mask();
    for (;; i = (i + 1) & mask()) {
      slot& s = slots_[i];
      if (!s.key) break;
      if (same(s, key, hash, head)) return {&s.value, false};
    }
    slots_[i] = slot{hash, keep(key), static_cast<uint32_t>(key.size()), head, std::move(value)};
    ++used_;
    return {&slots_[i].value, true};
  }
  // The value of key, entered value-initialised when absent.
  V& operator[](std::string_view key) { return *insert(key, V{}).first; }
  size_t size() const { return used_; }
  // routine(key, value) for every entry, in no particular order.
  template <class F>
  void for_each(F routine) {
    for (slot& s : slots_)
      if (s.key) routine(std::string_view(s.key, s.length), s.value);
  }
  void clear() {
    slots_.clear();
    blocks_.clear();
    used_ = 0;
    room_ = 0;
    block_ = kFirstBlock / 2;
  }

 private:
  struct slot {
    size_t hash = 0;
    const char* key = nullptr;  // none: the slot is free
    uint32_t length = 0;        // texts of a source, far below 4 GB
    uint32_t head = 0;          // the key's first four bytes, zeros past its end
    V value{};
  };
  static uint32_t head_of(std::string_view key) {
    uint32_t head = 0;
    if (!key.empty()) std::memcpy(&head, key.data(), std::min<size_t>(key.size(), sizeof head));
    return head;
  }
  static bool same(const slot& s, std::string_view key, size_t hash, uint32_t head) {
    return s.hash == hash && s.length == key.size() && s.head == head &&
           (key.size() <= sizeof head || std::memcmp(s.key + sizeof head, key.data() + sizeof head,
                                                     key.size() - sizeof head) == 0);
  }
  static constexpr size_t kFirstBlock = 512;
  static constexpr size_t kBlock = 64 * 1024;
  size_t mask() const { return slots_.size() - 1; }
  void grow() {
    std::vector<slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 16 : old.size() * 2, slot{});
    for (slot& s : old) {
      if (!s.key) continue;
      size_t i = s.hash & mask();
      while (slots_[i].key) i = (i + 1) & mask();
      slots_[i] = std::move(s);
    }
  }
  // A lasting, terminated copy of key.
  const char* keep(std::string_view key) {
    const size_t need = key.size() + 1;
    if (need > room_) {
      // Blocks grow from small ones: most tables (a block's names) hold a few short texts.
      block_ = std::min(kBlock, block_ * 2);
      const size_t size = need > block_ / 4 ? need : block_;
      blocks_.push_back(std::make_unique_for_overwrite<char[]>(size));
      next_ = blocks_.back().get();
      room_ = size;
    }
    char* p = next_;
    std::memcpy(p, key.data(), key.size());
    p[key.size()] = '\0';
    next_ += need;
    room_ -= need;
    return p;
  }
  std::vector<slot> slots_;
  size_t used_ = 0;
  std::vector<std::unique_ptr<char[]>> blocks_;
  char* next_ = nullptr;
  size_t room_ = 0;
  size_t block_ = kFirstBlock / 2;  // the size of the last block made
};
