// Open-addressing hash set of small fixed-size keys: one flat array, nothing allocated per key.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace twins {

inline std::uint64_t MixBits(std::uint64_t x) {
  x += 0x9e3779b97f4a7c15ull;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
  return x ^ (x >> 31);
}

// A key of N integers; a negative first integer marks the empty slot.
template <std::size_t N>
struct IntKey {
  std::array<int, N> v{-1};
  bool Empty() const { return v[0] < 0; }
  std::uint64_t Hash() const {
    std::uint64_t h = 0;
    for (int x : v) h = h * 0x9e3779b97f4a7c15ull + static_cast<std::uint32_t>(x);
    return MixBits(h);
  }
  // Field by field: the defaulted comparison of the array calls memcmp, a call per probe.
  bool operator==(const IntKey& o) const {
    for (std::size_t i = 0; i < N; ++i) {
      if (v[i] != o.v[i]) return false;
    }
    return true;
  }
};

// Key: default-constructed is the empty slot; needs Empty(), Hash() and operator==.
template <typename Key>
class FlatSet {
 public:
  // False when the key was there already.
  bool Insert(const Key& key) {
    if ((size_ + 1) * 4 > slots_.size() * 3) Grow();
    Key& slot = slots_[Find(key)];
    if (!slot.Empty()) return false;
    slot = key;
    ++size_;
    return true;
  }

  bool Contains(const Key& key) const { return size_ > 0 && !slots_[Find(key)].Empty(); }

  // The stored key equal to `key` (its other fields may be changed, not those that == compares),
  // or null.
  Key* Lookup(const Key& key) {
    if (size_ == 0) return nullptr;
    Key& slot = slots_[Find(key)];
    return slot.Empty() ? nullptr : &slot;
  }

  // The stored key equal to `key`, stored first when absent.
  Key& Emplace(const Key& key) {
    if ((size_ + 1) * 4 > slots_.size() * 3) Grow();
    Key& slot = slots_[Find(key)];
    if (slot.Empty()) {
      slot = key;
      ++size_;
    }
    return slot;
  }

 private:
  std::size_t Find(const Key& key) const {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = key.Hash() & mask;
    while (!slots_[i].Empty() && !(slots_[i] == key)) i = (i + 1) & mask;
    return i;
  }

  void Grow() {
    std::vector<Key> old(slots_.empty() ? 16 : slots_.size() * 2);
    old.swap(slots_);
    for (const Key& key : old) {
      if (!key.Empty()) slots_[Find(key)] = key;
    }
  }

  std::vector<Key> slots_;
  std::size_t size_ = 0;
};

}  // namespace twins
