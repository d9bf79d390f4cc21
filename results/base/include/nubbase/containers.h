// Containers of the results side: MList (doubly linked list of pointers), MMap (hash map with
// chained buckets), SVector (growable array), the visit markers of model walks, and two small
// geometric values.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "nubbase/strings.h"
#include "platform/check.h"

// A list of pointers; it owns its nodes, not what the entries point to. Positions handed out
// for walks are node addresses.
template <class T>
class MList {
  struct Node {
    Node* next;
    Node* prev;
    T entry;
#ifdef MRV_ASSERTIONS
    const MList* owner = nullptr;  // a position handed to another list's walk is caught
#endif
  };

 public:
  MList() = default;
  MList(const MList& other) {
    for (Node* n = other.m_pHead; n; n = n->next) AddTail(n->entry);
  }
  MList& operator=(const MList& other) {
    if (this != &other) {
      MList copy(other);
      Swap(copy);
    }
    return *this;
  }
  MList(MList&& other) noexcept { Swap(other); }
  MList& operator=(MList&& other) noexcept {
    if (this != &other) {
      RemoveAll();
      Swap(other);
    }
    return *this;
  }
  virtual ~MList() { RemoveAll(); }

  void AddTail(T entry) {
    Node* node = new Node{nullptr, m_pTail, entry};
#ifdef MRV_ASSERTIONS
    node->owner = this;
#endif
    (m_pTail ? m_pTail->next : m_pHead) = node;
    m_pTail = node;
    ++m_nCount;
  }
  // Unlinks the first node holding entry; false when there is none.
  bool Remove(T entry) {
    for (Node* n = m_pHead; n; n = n->next) {
      if (n->entry != entry) continue;
      (n->prev ? n->prev->next : m_pHead) = n->next;
      (n->next ? n->next->prev : m_pTail) = n->prev;
      delete n;
      --m_nCount;
      return true;
    }
    return false;
  }
  bool IsPresent(T entry) const {
    for (Node* n = m_pHead; n; n = n->next)
      if (n->entry == entry) return true;
    return false;
  }
  int GetCount() const { return m_nCount; }
  bool IsEmpty() const { return m_nCount == 0; }

  // Walks: the position of the first (last) entry, null when empty; GetNext (GetPrev) returns
  // the entry at the position and moves the position on, to null after the end. Removing the
  // entry just returned does not disturb the walk.
  void* GetHeadPosition() const { return m_pHead; }
  void* GetTailPosition() const { return m_pTail; }
  // The entry at a position, in place (sorts move entries between nodes).
  T& GetAt(void* position) { return NodeAt(position)->entry; }
  T GetNext(void*& position) const {
    Node* n = NodeAt(position);
    position = n->next;
    return n->entry;
  }
  T GetPrev(void*& position) const {
    Node* n = NodeAt(position);
    position = n->prev;
    return n->entry;
  }

  void RemoveAll() {
    while (m_pHead) {
      Node* next = m_pHead->next;
      delete m_pHead;
      m_pHead = next;
    }
    m_pTail = nullptr;
    m_nCount = 0;
  }

 private:
  Node* NodeAt(void* position) const {
    MRV_ASSERT(position != nullptr, "a walk does not go on past the end of its list");
    Node* n = static_cast<Node*>(position);
#ifdef MRV_ASSERTIONS
    MRV_ASSERT(n->owner == this, "a position is used with the list that handed it out");
#endif
    return n;
  }
  void Swap(MList& other) noexcept {
    std::swap(m_pHead, other.m_pHead);
    std::swap(m_pTail, other.m_pTail);
    std::swap(m_nCount, other.m_nCount);
#ifdef MRV_ASSERTIONS
    for (Node* n = m_pHead; n; n = n->next) n->owner = this;
    for (Node* n = other.m_pHead; n; n = n->next) n->owner = &other;
#endif
  }

  Node* m_pHead = nullptr;
  Node* m_pTail = nullptr;
  int m_nCount = 0;
};

// A list that owns what its entries point to, behind MList's position walk: an entry is deleted
// when the list empties or dies, unless Release hands it back first.
template <class T>
class MOwningList {
 public:
  MOwningList() = default;
  MOwningList(const MOwningList&) = delete;
  MOwningList& operator=(const MOwningList&) = delete;
  MOwningList(MOwningList&&) noexcept = default;
  MOwningList& operator=(MOwningList&& other) noexcept {
    if (this != &other) {
      DeleteAll();
      m_list = std::move(other.m_list);
    }
    return *this;
  }
  virtual ~MOwningList() { DeleteAll(); }

  // Appends entry, which the list owns from then on.
  void AddTail(T* entry) { m_list.AddTail(entry); }
  // Takes entry out without deleting it; the caller owns it again. False when it is not listed.
  bool Release(T* entry) { return m_list.Remove(entry); }
  // Takes every entry out without deleting it; the caller owns them again.
  void ReleaseAll() { m_list.RemoveAll(); }
  // Deletes every entry and empties the list.
  void DeleteAll() {
    MList<T*> entries;
    std::swap(entries, m_list);  // an entry's destructor may look at the list
    for (void* pos = entries.GetHeadPosition(); pos;) delete entries.GetNext(pos);
  }

  bool IsPresent(const T* entry) const { return m_list.IsPresent(const_cast<T*>(entry)); }
  int GetCount() const { return m_list.GetCount(); }
  bool IsEmpty() const { return m_list.IsEmpty(); }
  void* GetHeadPosition() const { return m_list.GetHeadPosition(); }
  T* GetNext(void*& position) const { return m_list.GetNext(position); }

 private:
  MList<T*> m_list;
};

// The bucket of a map key: HashKey for 16-bit text, the address divided by 4 for pointers.
template <class K>
unsigned MMapHash(const K& key, unsigned buckets) {
  if constexpr (std::is_pointer_v<K>) {
    return static_cast<unsigned>((reinterpret_cast<std::uintptr_t>(key) / 4) % buckets);
  } else {
    static_assert(std::is_base_of_v<std::u16string, K>, "MMap keys are 16-bit texts or pointers");
    return HashKey(key, static_cast<int>(buckets));
  }
}

// A hash map with chained buckets (31 unless set before the first insertion). A new key goes
// to the end of its bucket's chain, and walks run bucket by bucket from bucket 0, each chain in
// order: that order is observable (files are written in it).
template <class K, class V>
class MMap {
  struct Node {
    Node* next;
    unsigned bucket;
    K key;
    V value;
  };

 public:
  MMap() = default;
  explicit MMap(unsigned buckets) : m_nBuckets(buckets ? buckets : 1) {}
  MMap(const MMap& other) : m_nBuckets(other.m_nBuckets) { CopyFrom(other); }
  MMap& operator=(const MMap& other) {
    if (this != &other) {
      RemoveAll();
      m_nBuckets = other.m_nBuckets;
      CopyFrom(other);
    }
    return *this;
  }
  virtual ~MMap() { RemoveAll(); }

  // The number of buckets; takes effect only while the map has no bucket array yet.
  void InitHashTable(unsigned buckets) {
    if (!m_pBuckets && buckets) m_nBuckets = buckets;
  }
  unsigned GetHashTableSize() const { return m_nBuckets; }

  bool Lookup(const K& key, V& value) const {
    const Node* n = Find(key);
    if (n) value = n->value;
    return n != nullptr;
  }
  // The value of key; a missing key is inserted with a null value first.
  V& operator[](const K& key) {
    if (Node* n = Find(key)) return n->value;
    return Append(key, V{})->value;
  }
  void SetAt(const K& key, const V& value) { (*this)[key] = value; }
  bool RemoveKey(const K& key) {
    if (!m_pBuckets) return false;
    Node** link = &m_pBuckets[MMapHash(key, m_nBuckets)];
    for (; *link; link = &(*link)->next) {
      if (!((*link)->key == key)) continue;
      Node* gone = *link;
      *link = gone->next;
      delete gone;
      --m_nCount;
      return true;
    }
    return false;
  }
  int GetCount() const { return m_nCount; }
  bool IsEmpty() const { return m_nCount == 0; }

  // Walk in bucket order: the first position (null when empty); GetNextAssoc gives the entry at
  // the position and moves it on (null after the last).
  void* GetStartPosition() const { return FirstFrom(0); }
  void GetNextAssoc(void*& position, K& key, V& value) const {
    const Node* n = static_cast<const Node*>(position);
    key = n->key;
    value = n->value;
    position = n->next ? n->next : FirstFrom(n->bucket + 1);
  }

  void RemoveAll() {
    if (m_pBuckets) {
      for (unsigned b = 0; b < m_nBuckets; ++b) {
        for (Node* n = m_pBuckets[b]; n;) {
          Node* next = n->next;
          delete n;
          n = next;
        }
      }
      delete[] m_pBuckets;
      m_pBuckets = nullptr;
    }
    m_nCount = 0;
  }

 private:
  Node* Find(const K& key) const {
    if (!m_pBuckets) return nullptr;
    for (Node* n = m_pBuckets[MMapHash(key, m_nBuckets)]; n; n = n->next)
      if (n->key == key) return n;
    return nullptr;
  }
  Node* Append(const K& key, const V& value) {
    if (!m_pBuckets) m_pBuckets = new Node* [m_nBuckets] {};
    const unsigned bucket = MMapHash(key, m_nBuckets);
    Node** link = &m_pBuckets[bucket];
    while (*link) link = &(*link)->next;
    *link = new Node{nullptr, bucket, key, value};
    ++m_nCount;
    return *link;
  }
  void* FirstFrom(unsigned bucket) const {
    if (!m_pBuckets) return nullptr;
    for (; bucket < m_nBuckets; ++bucket)
      if (m_pBuckets[bucket]) return m_pBuckets[bucket];
    return nullptr;
  }
  void CopyFrom(const MMap& other) {
    for (void* pos = other.GetStartPosition(); pos;) {
      const Node* n = static_cast<const Node*>(pos);
      pos = n->next ? n->next : other.FirstFrom(n->bucket + 1);
      Append(n->key, n->value);
    }
  }

  Node** m_pBuckets = nullptr;
  unsigned m_nBuckets = 31;
  int m_nCount = 0;
};

// The standard vector; it grows to its size plus the larger of its size and what is inserted.
template <class T>
class SVector : public std::vector<T> {
 public:
  using std::vector<T>::vector;
};

// The visited set of a model walk. Each instance opens a marker set that Mark and Unmark use
// until the instance dies; nested walks get their own set. Instances die in the reverse order
// of their construction (they live on the stack).
class SMapMarker {
 public:
  SMapMarker();
  SMapMarker(const SMapMarker&) = delete;
  SMapMarker& operator=(const SMapMarker&) = delete;
  virtual ~SMapMarker();

  // 1 when object is already in the innermost set; otherwise adds it and returns 0.
  static int Mark(const void* object);
  // Takes object out of the innermost set; 0.
  static int Unmark(const void* object);

  // The active marker sets, innermost first.
  static SVector<SVector<const void*>> m_listMarkers;
};

class CRPoint {
 public:
  CRPoint() = default;
  CRPoint(double x, double y) : m_x(x), m_y(y) {}
  CRPoint(const CRPoint&) = default;
  CRPoint& operator=(const CRPoint&) = default;
  virtual ~CRPoint() = default;

  double m_x = 0;
  double m_y = 0;
};

class CRSize {
 public:
  CRSize() = default;
  CRSize(double cx, double cy) : m_cx(cx), m_cy(cy) {}
  CRSize(const CRSize&) = default;
  CRSize& operator=(const CRSize&) = default;
  virtual ~CRSize() = default;

  double m_cx = 0;
  double m_cy = 0;
};
