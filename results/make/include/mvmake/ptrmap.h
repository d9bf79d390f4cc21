// The build host's maps keyed by project base: 31 chains, a key's chain being its address / 4
// modulo 31. Nodes are appended to their chain, and a walk goes chain 0 to 30, each from its
// first node; the order in which scripts see the registered projects follows from it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

template <typename Key, typename Value>
class CMvPtrMap {
 public:
  static constexpr unsigned kBuckets = 31;

  CMvPtrMap() = default;
  CMvPtrMap(const CMvPtrMap&) = delete;
  CMvPtrMap& operator=(const CMvPtrMap&) = delete;
  ~CMvPtrMap() { Clear(); }

  static unsigned BucketOf(const Key* key) {
    return static_cast<unsigned>((reinterpret_cast<std::uintptr_t>(key) / 4) % kBuckets);
  }

  Value* Find(const Key* key) const {
    if (!m_buckets) return nullptr;
    for (Node* node = (*m_buckets)[BucketOf(key)]; node; node = node->next)
      if (node->key == key) return &node->value;
    return nullptr;
  }

  // The entry of key, appended with value when missing.
  Value& Enter(Key* key, Value value) {
    if (Value* found = Find(key)) return *found;
    if (!m_buckets) m_buckets = std::make_unique<Buckets>();
    const unsigned bucket = BucketOf(key);
    Node** tail = &(*m_buckets)[bucket];
    while (*tail) tail = &(*tail)->next;
    *tail = new Node{nullptr, bucket, key, std::move(value)};
    ++m_count;
    return (*tail)->value;
  }

  int GetCount() const { return m_count; }

  // Calls fn(key, value) for each entry in walk order.
  template <typename Fn>
  void Walk(Fn fn) const {
    if (!m_buckets) return;
    for (Node* head : *m_buckets)
      for (Node* node = head; node; node = node->next) fn(node->key, node->value);
  }

  void Clear() {
    if (!m_buckets) return;
    for (Node*& head : *m_buckets) {
      while (Node* node = head) {
        head = node->next;
        delete node;
      }
    }
    m_buckets.reset();
    m_count = 0;
  }

 private:
  struct Node {
    Node* next;
    unsigned bucket;
    Key* key;
    Value value;
  };
  using Buckets = std::array<Node*, kBuckets>;
  std::unique_ptr<Buckets> m_buckets;  // zero-filled at the first entry
  int m_count = 0;
};
