// Linked lists with a cursor; records and cells come from the kernel's block pools.
#include <cstdlib>
#include <cstring>

#include "pool.h"
#include "vmcore/list.h"

namespace {

Pool_DescS g_cells = {sizeof(SList_CellS), 100, nullptr};
Pool_DescS g_records = {sizeof(SListS), 20, nullptr};

void FreeValue(void* value) { std::free(value); }

SList_CellS* NewCell(void* value) {
  SList_CellS* cell = list_cell_new();
  cell->value = value;
  return cell;
}

int SameFirstText(const void* value, const void* key) {
  const char* a = *static_cast<const char* const*>(value);
  const char* b = *static_cast<const char* const*>(key);
  if (!a || !b) return a == b;
  return std::strcmp(a, b) == 0;
}

}  // namespace

SList_CellS* list_cell_new() { return static_cast<SList_CellS*>(pool_alloc(&g_cells)); }
void list_cell_free(SList_CellS* cell) { pool_free(&g_cells, cell); }
void list_cell_release(SList_CellS* cell, SList_FreeF routine) {
  routine(cell->value);
  list_cell_free(cell);
}

SListP slist_new(SList_EqualF equal) {
  auto* list = static_cast<SListP>(pool_alloc(&g_records));
  list->equal = equal;
  list->release = FreeValue;
  return list;
}

void slist_set_equal(SListP list, SList_EqualF equal) { list->equal = equal; }
void slist_set_order(SListP list, SList_OrderF order) { list->order = order; }
void slist_set_free(SListP list, SList_FreeF release) { list->release = release; }
void slist_set_unique(SListP list) { list->unique = 1; }

int slist_add(SListP list, void* value) {
  if (list->order) {
    SList_CellS* previous = nullptr;
    SList_CellS* at = list->head;
    int position = 1;
    while (at) {
      if (list->unique && list->equal && list->equal(at->value, value)) return -1;
      if (!list->order(at->value, value)) break;
      previous = at;
      at = at->next;
      ++position;
    }
    SList_CellS* cell = NewCell(value);
    cell->next = at;
    if (previous)
      previous->next = cell;
    else
      list->head = cell;
    if (!at) list->tail = cell;
    list->cursor = cell;
    list->prev = previous;
    ++list->count;
    return position;
  }
  if (list->unique && slist_lookup(list, value)) return -1;
  slist_append(list, value);
  return list->count;
}

void slist_append(SListP list, void* value) {
  SList_CellS* cell = NewCell(value);
  if (list->tail)
    list->tail->next = cell;
  else
    list->head = cell;
  list->prev = list->tail;
  list->tail = cell;
  list->cursor = cell;
  ++list->count;
}

int slist_prepend(SListP list, void* value) {
  SList_CellS* cell = NewCell(value);
  cell->next = list->head;
  list->head = cell;
  if (!list->tail) list->tail = cell;
  list->cursor = cell;
  list->prev = nullptr;
  return ++list->count;
}

// Without a cursor (empty list, ended walk, cleared by a removal) the value goes at the end.
int slist_insert_after(SListP list, void* value) {
  if (!list->cursor) {
    slist_append(list, value);
    return list->count;
  }
  SList_CellS* cell = NewCell(value);
  cell->next = list->cursor->next;
  list->cursor->next = cell;
  if (list->tail == list->cursor) list->tail = cell;
  list->prev = list->cursor;
  list->cursor = cell;
  return ++list->count;
}

// Without a cursor the value goes at the head.
void slist_insert_before(SListP list, void* value) {
  if (!list->cursor) {
    slist_prepend(list, value);
    return;
  }
  SList_CellS* cell = NewCell(value);
  cell->next = list->cursor;
  if (list->prev)
    list->prev->next = cell;
  else
    list->head = cell;
  list->cursor = cell;
  ++list->count;
}

void* slist_first(SListP list) {
  if (!list) return nullptr;
  list->cursor = list->head;
  list->prev = nullptr;
  return list->cursor ? list->cursor->value : nullptr;
}

void* slist_next(SListP list) {
  if (!list || !list->cursor) return nullptr;
  list->prev = list->cursor;
  list->cursor = list->cursor->next;
  return list->cursor ? list->cursor->value : nullptr;
}

void* slist_goto(SListP list, int n) {
  if (n < 1) n = 1;
  SList_CellS* previous = nullptr;
  SList_CellS* at = list->head;
  for (int p = 1; at && p < n; ++p) {
    previous = at;
    at = at->next;
  }
  if (!at) return nullptr;
  list->cursor = at;
  list->prev = previous;
  return at->value;
}

void* slist_nth(SListP list, int n) {
  if (n <= 0) return nullptr;
  SList_CellS* at = list->head;
  for (int p = 1; at && p < n; ++p) at = at->next;
  return at ? at->value : nullptr;
}

void* slist_find(SListP list, void* value) {
  SList_CellS* previous = nullptr;
  for (SList_CellS* at = list->head; at; previous = at, at = at->next) {
    if (at->value == value) {
      list->cursor = at;
      list->prev = previous;
      return value;
    }
  }
  return nullptr;
}

void* slist_lookup(SListP list, const void* key) {
  if (!list->equal) return nullptr;
  for (SList_CellS* at = list->head; at; at = at->next)
    if (list->equal(at->value, key)) return at->value;
  return nullptr;
}

void* slist_find_named(SListP list, const char* text) {
  for (SList_CellS* at = list->head; at; at = at->next) {
    const char* name = *static_cast<const char* const*>(at->value);
    if (name && text && std::strcmp(name, text) == 0) return at->value;
  }
  return nullptr;
}

int slist_index(SListP list, void* value) {
  int p = 1;
  for (SList_CellS* at = list->head; at; at = at->next, ++p)
    if (at->value == value) return p;
  return 0;
}

int slist_contains(SListP list, void* value) { return slist_index(list, value) != 0; }
int slist_count(SListP list) { return list->count; }

int slist_remove(SListP list, void* value) {
  SList_CellS* previous = nullptr;
  int p = 1;
  for (SList_CellS* at = list->head; at; previous = at, at = at->next, ++p) {
    if (at->value != value) continue;
    if (previous)
      previous->next = at->next;
    else
      list->head = at->next;
    if (list->tail == at) list->tail = previous;
    list_cell_free(at);
    --list->count;
    list->cursor = list->prev = nullptr;
    return p;
  }
  return 0;
}

int slist_remove_if(SListP list, SList_PredicateF predicate, SList_FreeF routine) {
  int removed = 0;
  SList_CellS* previous = nullptr;
  SList_CellS* at = list->head;
  while (at) {
    SList_CellS* next = at->next;
    if (predicate(at->value)) {
      if (previous)
        previous->next = next;
      else
        list->head = next;
      if (list->tail == at) list->tail = previous;
      if (routine)
        list_cell_release(at, routine);
      else
        list_cell_free(at);
      --list->count;
      ++removed;
    } else {
      previous = at;
    }
    at = next;
  }
  list->cursor = list->prev = nullptr;
  return removed;
}

void slist_remove_all(SListP list, SListP other) {
  for (SList_CellS* at = other->head; at && list->count > 0; at = at->next)
    slist_remove(list, at->value);
}

namespace {

// Detaches the first n cells from *source, sorted.
SList_CellS* SortCells(SList_CellS** source, int n, SList_OrderF before) {
  if (n == 0) return nullptr;
  if (n == 1) {
    SList_CellS* cell = *source;
    *source = cell->next;
    cell->next = nullptr;
    return cell;
  }
  SList_CellS* first = SortCells(source, (n + 1) / 2, before);
  SList_CellS* second = SortCells(source, n / 2, before);
  SList_CellS* head = nullptr;
  SList_CellS** tail = &head;
  while (first && second) {
    SList_CellS** from = before(second->value, first->value) ? &second : &first;
    SList_CellS* cell = *from;
    *from = cell->next;
    *tail = cell;
    tail = &cell->next;
  }
  *tail = first ? first : second;
  return head;
}

}  // namespace

void slist_sort(SListP list, SList_OrderF before) {
  SList_CellS* source = list->head;
  list->head = SortCells(&source, list->count, before);
  list->tail = list->head;
  while (list->tail && list->tail->next) list->tail = list->tail->next;
  list->cursor = list->prev = nullptr;
}

SListP slist_copy(SListP list) {
  SListP copy = slist_new(SameFirstText);
  for (SList_CellS* at = list->head; at; at = at->next) slist_append(copy, at->value);
  return copy;
}

void slist_clear(SListP list) {
  SList_CellS* at = list->head;
  while (at) {
    SList_CellS* next = at->next;
    list_cell_free(at);
    at = next;
  }
  list->head = list->cursor = list->prev = list->tail = nullptr;
  list->count = 0;
}

void slist_free(SListP list) {
  if (!list) return;
  slist_clear(list);
  pool_free(&g_records, list);
}

void slist_destroy(SListP list) {
  if (!list) return;
  SList_CellS* at = list->head;
  while (at) {
    SList_CellS* next = at->next;
    if (list->release)
      list_cell_release(at, list->release);
    else
      list_cell_free(at);
    at = next;
  }
  list->head = nullptr;
  pool_free(&g_records, list);
}
