// Chunked pointer lists.
#include "vmcore/gplist.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>

#include "vmcore/mem.h"

namespace {

typedef GPList_ChunkS Chunk;

constexpr long kCapacity[4] = {4, 8, 32, 128};
constexpr long kMaxElems = 128;
constexpr long kImbalance = 256;

std::size_t ChunkSize(unsigned type) {
  return offsetof(Chunk, elems) + static_cast<std::size_t>(kCapacity[type]) * sizeof(void*);
}

long Count(const Chunk* c) { return c ? static_cast<long>(c->n_elem_rec) : 0; }

Chunk* NewChunk() {
  auto* c = static_cast<Chunk*>(Mem_AllocSizeSpace(ChunkSize(0), _mem_space));
  return c;  // zero-filled: class 0, empty, no children
}

Chunk* Resize(Chunk* c, unsigned type) {
  unsigned old = static_cast<unsigned>(c->type);
  if (old == type) return c;
  c = static_cast<Chunk*>(Mem_ReallocSpace(c, ChunkSize(old), ChunkSize(type), _mem_space));
  c->type = type;
  return c;
}

void ReleaseTree(Chunk* c) {
  while (c) {
    ReleaseTree(c->left);
    Chunk* right = c->right;
    Mem_FreeSizeSpace(c, ChunkSize(static_cast<unsigned>(c->type)), _mem_space);
    c = right;
  }
}

Chunk* Rebalance(Chunk* c) {
  long l = Count(c->left), r = Count(c->right);
  if (l - r > kImbalance) {
    // The rightmost chunk of the left subtree comes up; c becomes the leftmost of the right.
    Chunk** link = &c->left;
    while ((*link)->right) {
      link = &(*link)->right;
    }
    Chunk* n = *link;
    for (Chunk* a = c->left; a != n; a = a->right) a->n_elem_rec -= n->n_elem;
    *link = n->left;
    Chunk* left = c->left;
    Chunk* right = c->right;
    c->left = c->right = nullptr;
    c->n_elem_rec = c->n_elem;
    Chunk** slot = &right;
    while (*slot) {
      (*slot)->n_elem_rec += c->n_elem;
      slot = &(*slot)->left;
    }
    *slot = c;
    n->left = left;
    n->right = right;
    n->n_elem_rec = Count(left) + Count(right) + n->n_elem;
    return n;
  }
  if (r - l > kImbalance) {
    Chunk** link = &c->right;
    while ((*link)->left) link = &(*link)->left;
    Chunk* n = *link;
    for (Chunk* a = c->right; a != n; a = a->left) a->n_elem_rec -= n->n_elem;
    *link = n->right;
    Chunk* left = c->left;
    Chunk* right = c->right;
    c->left = c->right = nullptr;
    c->n_elem_rec = c->n_elem;
    Chunk** slot = &left;
    while (*slot) {
      (*slot)->n_elem_rec += c->n_elem;
      slot = &(*slot)->right;
    }
    *slot = c;
    n->left = left;
    n->right = right;
    n->n_elem_rec = Count(left) + Count(right) + n->n_elem;
    return n;
  }
  return c;
}

Chunk* InsertK(Chunk* c, long p, void* const* items, long k) {
  if (!c) c = NewChunk();
  long l = Count(c->left);
  long r = p - l;
  long own = static_cast<long>(c->n_elem);
  if (r < 0) {
    c->left = InsertK(c->left, p, items, k);
    c->n_elem_rec += k;
    return Rebalance(c);
  }
  if (r > own) {
    c->right = InsertK(c->right, r - own, items, k);
    c->n_elem_rec += k;
    return Rebalance(c);
  }
  long room = kMaxElems - own;
  long overflow = k - (room < k ? room : k);
  if (overflow > 0) {
    long moved = own - r < overflow ? own - r : overflow;
    if (moved > 0) {
      std::vector<void*> tail(c->elems + own - moved, c->elems + own);
      c->right = InsertK(c->right, 0, tail.data(), moved);
      c->n_elem -= moved;
      own -= moved;
    }
    long rest = overflow - moved;
    if (rest > 0) {
      c->right = InsertK(c->right, 0, items + (k - rest), rest);
      c->n_elem_rec += rest;
      k -= rest;
    }
  }
  unsigned type = static_cast<unsigned>(c->type);
  while (own + k > kCapacity[type]) ++type;
  c = Resize(c, type);
  std::memmove(c->elems + r + k, c->elems + r, static_cast<std::size_t>(own - r) * sizeof(void*));
  std::memcpy(c->elems + r, items, static_cast<std::size_t>(k) * sizeof(void*));
  c->n_elem += k;
  c->n_elem_rec += k;
  return Rebalance(c);
}

Chunk* RemoveK(Chunk* c, long p, long k, void** out) {
  if (!c || k <= 0) return c;
  long l = Count(c->left);
  if (p < l) {
    long kl = l - p < k ? l - p : k;
    c->left = RemoveK(c->left, p, kl, out);
    if (out) out += kl;
    c->n_elem_rec -= kl;
    k -= kl;
    p = l;
  }
  long r = p - l;
  long own = static_cast<long>(c->n_elem);
  long rightPos = r - own;
  if (k > 0 && r < own) {
    long ko = own - r < k ? own - r : k;
    if (out) {
      std::memcpy(out, c->elems + r, static_cast<std::size_t>(ko) * sizeof(void*));
      out += ko;
    }
    std::memmove(c->elems + r, c->elems + r + ko,
                 static_cast<std::size_t>(own - r - ko) * sizeof(void*));
    c->n_elem -= ko;
    c->n_elem_rec -= ko;
    k -= ko;
    rightPos = 0;
  }
  if (k > 0) {
    c->right = RemoveK(c->right, rightPos, k, out);
    c->n_elem_rec -= k;
  }
  return Rebalance(c);
}

Chunk* Locate(Chunk* c, long p, long* offset, TListS* path) {
  while (c) {
    if (path) TList_Append(path, c);
    long l = Count(c->left);
    if (p < l) {
      c = c->left;
      continue;
    }
    p -= l;
    if (p < static_cast<long>(c->n_elem)) {
      *offset = p;
      return c;
    }
    p -= static_cast<long>(c->n_elem);
    c = c->right;
  }
  return nullptr;
}

Chunk* Pack(Chunk* c) {
  if (!c) return nullptr;
  if (c->n_elem_rec == 0) {
    ReleaseTree(c);
    return nullptr;
  }
  c->left = Pack(c->left);
  c->right = Pack(c->right);
  unsigned type = static_cast<unsigned>(c->type);
  while (type > 0 && kCapacity[type - 1] > static_cast<long>(c->n_elem)) --type;
  return Resize(c, type);
}

Chunk* Top(GPList_IteratorP it) { return static_cast<Chunk*>(it->path.items[it->path.count - 1]); }
void Push(GPList_IteratorP it, Chunk* c) { TList_Append(&it->path, c); }
Chunk* PopPath(GPList_IteratorP it) {
  Chunk* c = Top(it);
  TList_Remove(&it->path, it->path.count - 1);
  return c;
}

void* DescendFirst(GPList_IteratorP it, Chunk* c) {
  for (;;) {
    Push(it, c);
    if (Count(c->left) > 0)
      c = c->left;
    else if (c->n_elem > 0)
      break;
    else
      c = c->right;
  }
  it->offset = 0;
  return c->elems[0];
}

void* DescendLast(GPList_IteratorP it, Chunk* c) {
  for (;;) {
    Push(it, c);
    if (Count(c->right) > 0)
      c = c->right;
    else if (c->n_elem > 0)
      break;
    else
      c = c->left;
  }
  it->offset = static_cast<long>(c->n_elem) - 1;
  return c->elems[it->offset];
}

void* Ended(GPList_IteratorP it) {
  it->end = 1;
  return nullptr;
}

void Dump(const Chunk* c) {
  if (!c) {
    std::printf("null chunk\n");
    return;
  }
  std::printf("type: %d, n_elem: %d, n_elem_rec: %ld\n", static_cast<int>(c->type),
              static_cast<int>(c->n_elem), static_cast<long>(c->n_elem_rec));
  std::printf("--- LEFT\n");
  Dump(c->left);
  std::printf("--- END LEFT\n");
  for (unsigned i = 0; i < c->n_elem; ++i)
    std::printf("0x%lx\n",
                static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(c->elems[i])));
  std::printf("--- RIGHT\n");
  Dump(c->right);
  std::printf("--- END RIGHT\n");
}

}  // namespace

long GPList_Count(GPListP list) { return Count(list); }

GPListP GPList_Insert(GPListP* list, void* element, long position) {
  *list = InsertK(*list, position, &element, 1);
  return *list;
}

GPListP GPList_Remove(GPListP* list, long position) {
  *list = RemoveK(*list, position, 1, nullptr);
  return *list;
}

void* GPList_Pop(GPListP* list) {
  void* element = nullptr;
  *list = RemoveK(*list, Count(*list) - 1, 1, &element);
  return element;
}

void GPList_PopN(GPListP* list, long n) { *list = RemoveK(*list, Count(*list) - n, n, nullptr); }

void* GPList_GetElem(GPListP* list, long position) {
  long offset = 0;
  Chunk* c = Locate(*list, position, &offset, nullptr);
  return c ? c->elems[offset] : nullptr;
}

void GPList_ReplaceElem(GPListP* list, long position, void* element) {
  long offset = 0;
  if (Chunk* c = Locate(*list, position, &offset, nullptr)) c->elems[offset] = element;
}

void GPList_Pack(GPListP* list) { *list = Pack(*list); }

void GPList_Reset(GPListP* list) {
  Chunk* root = *list;
  if (!root) return;
  ReleaseTree(root->left);
  ReleaseTree(root->right);
  root->left = root->right = nullptr;
  root->n_elem = 0;
  root->n_elem_rec = 0;
}

void GPList_Destroy(GPListP* list) { ReleaseTree(*list); }

void* GPList_First(GPListP* list, GPList_IteratorP iterator) {
  iterator->list = list;
  iterator->path = TListS{0, 0, nullptr};
  iterator->offset = 0;
  iterator->end = 0;
  if (Count(*list) == 0) return Ended(iterator);
  return DescendFirst(iterator, *list);
}

void* GPList_GetIter(GPListP* list, long position, GPList_IteratorP iterator) {
  iterator->list = list;
  iterator->path = TListS{0, 0, nullptr};
  iterator->offset = 0;
  if (!*list || position < 0 || position >= Count(*list)) return Ended(iterator);
  long offset = 0;
  Chunk* c = Locate(*list, position, &offset, &iterator->path);
  iterator->offset = offset;
  iterator->end = 0;
  return c->elems[offset];
}

void* GPList_Next(GPList_IteratorP it) {
  if (it->end || it->path.count == 0) return Ended(it);
  Chunk* cur = Top(it);
  if (++it->offset < static_cast<long>(cur->n_elem)) return cur->elems[it->offset];
  if (Count(cur->right) > 0) return DescendFirst(it, cur->right);
  for (;;) {
    Chunk* child = PopPath(it);
    if (it->path.count == 0) return Ended(it);
    Chunk* parent = Top(it);
    if (parent->right == child) continue;
    if (parent->n_elem > 0) {
      it->offset = 0;
      return parent->elems[0];
    }
    if (Count(parent->right) > 0) return DescendFirst(it, parent->right);
  }
}

void* GPList_Previous(GPList_IteratorP it) {
  if (it->end || it->path.count == 0) return Ended(it);
  Chunk* cur = Top(it);
  if (--it->offset >= 0) return cur->elems[it->offset];
  if (Count(cur->left) > 0) return DescendLast(it, cur->left);
  for (;;) {
    Chunk* child = PopPath(it);
    if (it->path.count == 0) return Ended(it);
    Chunk* parent = Top(it);
    if (parent->left == child) continue;
    if (parent->n_elem > 0) {
      it->offset = static_cast<long>(parent->n_elem) - 1;
      return parent->elems[it->offset];
    }
    if (Count(parent->left) > 0) return DescendLast(it, parent->left);
  }
}

void GPList_Dump(GPListP* list) { Dump(*list); }
