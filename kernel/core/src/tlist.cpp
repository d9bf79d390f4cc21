// Counted pointer arrays and intrusive circular lists.
#include <cstring>

#include "vmcore/list.h"
#include "vmcore/mem.h"

namespace {

constexpr int kStep = 10;

void Grow(TListS* list, int capacity) {
  list->items = static_cast<void**>(Mem_ReallocSpace(list->items, list->capacity * sizeof(void*),
                                                     capacity * sizeof(void*), _mem_space));
  list->capacity = capacity;
}

// Growth by at least the step of 10, geometric for long lists so appends stay amortised.
void GrowForOneMore(TListS* list) {
  if (list->count < list->capacity) return;
  int step = list->capacity / 2 > kStep ? list->capacity / 2 : kStep;
  Grow(list, list->capacity + step);
}

void PackGrow(TListS* list) {
  if (list->count >= list->capacity) Grow(list, list->capacity + 1);
}

void Shift(TListS* list, int index) {
  std::memmove(list->items + index + 1, list->items + index, (list->count - index) * sizeof(void*));
}

}  // namespace

int TList_Append(TListS* list, void* item) {
  GrowForOneMore(list);
  list->items[list->count] = item;
  return ++list->count;
}

int TList_Insert(TListS* list, void* item, int index) {
  GrowForOneMore(list);
  Shift(list, index);
  list->items[index] = item;
  return ++list->count;
}

int TList_PackAppend(TListS* list, void* item) {
  PackGrow(list);
  list->items[list->count] = item;
  return ++list->count;
}

int TList_PackInsert(TListS* list, void* item, int index) {
  PackGrow(list);
  Shift(list, index);
  list->items[index] = item;
  return ++list->count;
}

int TList_Remove(TListS* list, int index) {
  std::memmove(list->items + index, list->items + index + 1,
               (list->count - index - 1) * sizeof(void*));
  return --list->count;
}

int TList_Pack(TListS* list) {
  if (list->count == list->capacity) return list->count;
  if (list->count == 0) {
    Mem_FreeSizeSpace(list->items, list->capacity * sizeof(void*), _mem_space);
    list->items = nullptr;
    list->capacity = 0;
    return 0;
  }
  Grow(list, list->count);
  return list->count;
}

void TList_Copy(TListS* destination, const TListS* source) {
  if (source->count >= destination->capacity && source->capacity > destination->capacity)
    Grow(destination, source->capacity);
  if (source->count > 0)
    std::memcpy(destination->items, source->items, source->count * sizeof(void*));
  destination->count = source->count;
}

void TList_Destroy(TListS* list) {
  if (list->capacity != 0)
    Mem_FreeSizeSpace(list->items, list->capacity * sizeof(void*), _mem_space);
}

// ---- intrusive circular lists ----

void* _glist_Tmp = nullptr;

namespace {

void*& Link(void* element, std::size_t offset) {
  return *reinterpret_cast<void**>(static_cast<char*>(element) + offset);
}

}  // namespace

void* _GList_InsNth(void* element, int position, void* list, std::size_t offset) {
  if (!list) {
    Link(element, offset) = element;
    return element;
  }
  if (position <= 1) {
    Link(element, offset) = Link(list, offset);
    Link(list, offset) = element;
    return list;
  }
  void* after = Link(list, offset);  // first element, position 1
  for (int p = 2; p < position && after != list; ++p) after = Link(after, offset);
  Link(element, offset) = Link(after, offset);
  Link(after, offset) = element;
  return after == list ? element : list;
}

void* _GList_Order(void* element, void* list, std::size_t offset, GList_CompareF compare) {
  if (!list) {
    Link(element, offset) = element;
    return element;
  }
  void* first = Link(list, offset);
  if (compare(element, first) <= 0) {
    Link(element, offset) = first;
    Link(list, offset) = element;
    return list;
  }
  void* at = first;
  while (at != list && compare(element, Link(at, offset)) > 0) at = Link(at, offset);
  Link(element, offset) = Link(at, offset);
  Link(at, offset) = element;
  return at == list ? element : list;
}

void* _GList_Remove(void* element, void* list, std::size_t offset) {
  if (!list) return nullptr;
  void* previous = list;
  void* at = Link(list, offset);
  for (;;) {
    if (at == element) break;
    if (at == list) return list;  // walked round without finding it
    previous = at;
    at = Link(at, offset);
  }
  if (previous == element) return nullptr;  // the only element
  Link(previous, offset) = Link(element, offset);
  return element == list ? previous : list;
}

void* _GList_RemNth(int position, void* list, std::size_t offset) {
  if (!list) return nullptr;
  void* previous = list;
  void* at = Link(list, offset);
  for (int p = 1; p < position; ++p) {
    if (at == list) return list;  // past the last element
    previous = at;
    at = Link(at, offset);
  }
  if (previous == at) return nullptr;
  Link(previous, offset) = Link(at, offset);
  return at == list ? previous : list;
}

int _GList_Rank(void* element, void* list, std::size_t offset) {
  if (!list) return 0;
  void* at = Link(list, offset);
  for (int p = 1;; ++p) {
    if (at == element) return p;
    if (at == list) return 0;
    at = Link(at, offset);
  }
}
