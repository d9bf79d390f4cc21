// Counted pointer arrays, intrusive circular lists and linked lists with a cursor.
#pragma once

#include <cstddef>

// Counted array, embedded in its owner's records; zero-filled before first use.
struct TListS {
  int count;
  int capacity;
  void** items;  // from the default memory space; null while capacity is 0
};
typedef TListS* TListP;

int TList_Append(TListS* list, void* item);
int TList_Insert(TListS* list, void* item, int index);
int TList_PackAppend(TListS* list, void* item);
int TList_PackInsert(TListS* list, void* item, int index);
int TList_Remove(TListS* list, int index);
int TList_Pack(TListS* list);
void TList_Copy(TListS* destination, const TListS* source);
void TList_Destroy(TListS* list);

// Intrusive circular lists: the handle is the last element; each element holds the link to
// the next one at the byte offset given to every call. Positions count from 1.
extern void* _glist_Tmp;

typedef int (*GList_CompareF)(void* newElement, void* existing);

void* _GList_InsNth(void* element, int position, void* list, std::size_t offset);
void* _GList_Order(void* element, void* list, std::size_t offset, GList_CompareF compare);
void* _GList_Remove(void* element, void* list, std::size_t offset);
void* _GList_RemNth(int position, void* list, std::size_t offset);
int _GList_Rank(void* element, void* list, std::size_t offset);

// Linked lists with a cursor. Positions count from 1.
struct SList_CellS {
  void* value;
  SList_CellS* next;
};

typedef int (*SList_EqualF)(const void* value, const void* key);
typedef int (*SList_OrderF)(const void* a, const void* b);  // non-zero: a goes before b
typedef void (*SList_FreeF)(void* value);
typedef int (*SList_PredicateF)(void* value);

struct SListS {
  SList_CellS* head;
  SList_CellS* cursor;
  SList_CellS* prev;
  SList_CellS* tail;
  int count;
  int unique;
  SList_EqualF equal;
  SList_OrderF order;
  SList_FreeF release;
};
typedef SListS* SListP;

SListP slist_new(SList_EqualF equal);
void slist_set_equal(SListP list, SList_EqualF equal);
void slist_set_order(SListP list, SList_OrderF order);
void slist_set_free(SListP list, SList_FreeF release);
void slist_set_unique(SListP list);
int slist_add(SListP list, void* value);
void slist_append(SListP list, void* value);
int slist_prepend(SListP list, void* value);
int slist_insert_after(SListP list, void* value);
void slist_insert_before(SListP list, void* value);
void* slist_first(SListP list);
void* slist_next(SListP list);
void* slist_goto(SListP list, int n);
void* slist_nth(SListP list, int n);
void* slist_find(SListP list, void* value);
void* slist_lookup(SListP list, const void* key);
void* slist_find_named(SListP list, const char* text);
int slist_index(SListP list, void* value);
int slist_contains(SListP list, void* value);
int slist_count(SListP list);
int slist_remove(SListP list, void* value);
int slist_remove_if(SListP list, SList_PredicateF predicate, SList_FreeF routine);
void slist_remove_all(SListP list, SListP other);
void slist_sort(SListP list, SList_OrderF before);
SListP slist_copy(SListP list);
void slist_clear(SListP list);
void slist_free(SListP list);
void slist_destroy(SListP list);

SList_CellS* list_cell_new();
void list_cell_free(SList_CellS* cell);
void list_cell_release(SList_CellS* cell, SList_FreeF routine);
