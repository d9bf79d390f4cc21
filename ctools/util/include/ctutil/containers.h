// Containers of the C tools: block pools, lists, stacks, hash tables, dictionary.
// Plain records with free-standing operations; none is thread-safe and none frees the elements
// it holds unless its free routine is asked to.
#pragma once

#include <cstddef>

#include "platform/pool.h"

// Routines passed to the list-like containers.
typedef void (*cc_free_fn)(void** slot);                     // receives the slot holding an element
typedef int (*cc_compare_fn)(const void* a, const void* b);  // non-zero when equal
typedef void* (*cc_copy_fn)(void* element);
typedef unsigned (*cc_hash_fn)(const char* key);

// ---------------------------------------------------------------- block pool
// The platform's pool (block size, blocks per chunk, free list).
using pool = plat::Pool;
#define POOL_INIT(type, per_chunk) \
  { sizeof(type), (per_chunk), nullptr }

// A zero-filled block; chunks are kept for the life of the process. A null descriptor and a
// memory shortage are fatal.
void* pool_alloc(pool* descriptor);
void pool_free(pool* descriptor, void* block);

// ---------------------------------------------------------------- callback list
struct list_cell {
  list_cell* next;
  void* element;
};
struct list {
  short kind;  // 1 refuses duplicates
  list_cell* first;
  list_cell* last;
  list_cell* cursor;
  cc_free_fn free_fn;
  cc_compare_fn compare_fn;
  cc_copy_fn copy_fn;
};
list* list_new(int kind, cc_free_fn free_fn, cc_compare_fn compare_fn, cc_copy_fn copy_fn);
int list_is_empty(const list* l);
int list_count(const list* l);
int list_append(list* l, void* element);  // 1 appended, 0 refused as a duplicate
void list_free(list** l);
void list_seek(list* l, int n);  // 1-based; n <= 1 the first; past the end none
void list_rewind(list* l);
void list_seek_last(list* l);
int list_advance(list* l);  // 0 when there was no cursor
void* list_swap_current(list* l, void* element);
// Element at the cursor, or none.
void* list_current(const list* l);

// ---------------------------------------------------------------- doubly linked list
struct dlist_node {
  dlist_node* next;  // toward the tail
  dlist_node* prev;
  void* element;
};
struct dlist {
  short kind;  // 1 refuses duplicates
  dlist_node* head;
  dlist_node* tail;
  dlist_node* cursor;
  cc_free_fn free_fn;
  cc_compare_fn compare_fn;
  cc_copy_fn copy_fn;
};
dlist* dlist_new(int kind, cc_free_fn free_fn, cc_compare_fn compare_fn, cc_copy_fn copy_fn);
int dlist_append(dlist* l, void* element);         // 1 added, 0 duplicate (cursor on it)
int dlist_append_cursor(dlist* l, void* element);  // before the cursor; 1 added, 0 duplicate
int dlist_remove_cursor(dlist* l);                 // 0 removed, 1 without a cursor
int dlist_seek(dlist* l, void* element);           // 1 found (or element none), else 0
void dlist_free(dlist** l);

// ---------------------------------------------------------------- singly linked list with cursor
typedef void (*slist_free_fn)(void* element);
typedef int (*slist_order_fn)(const void* a, const void* b);
struct slist_cell {
  void* element;
  slist_cell* next;
};
struct slist {
  slist_cell* head;
  slist_cell* cursor;
  slist_cell* before;  // the cell before the cursor
  slist_cell* tail;
  int count;
  cc_compare_fn compare_fn;  // may be none
  slist_free_fn free_fn;     // default: release of the element's memory
};
slist* slist_new(cc_compare_fn compare_fn);
void slist_set_compare(slist* l, cc_compare_fn compare_fn);
void slist_set_free(slist* l, slist_free_fn free_fn);
void slist_append(slist* l, void* element);
void* slist_first(slist* l);
void* slist_next(slist* l);
int slist_count(const slist* l);
void* slist_nth(const slist* l, int n);  // 1-based
void* slist_find(const slist* l, const void* probe);
int slist_remove(slist* l, const void* element);  // 1-based position, 0 when absent
void slist_sort(slist* l, slist_order_fn order);
void slist_clear(slist* l);    // cells only, elements kept
void slist_free(slist* l);     // cells and record, elements kept
void slist_destroy(slist* l);  // elements through the free routine, cells and record
// Routines for lists of records whose first field is a key string.
int slist_key_equal(const void* a, const void* b);
void mem_free_cb(void* element);
int pair_equal(const void* a, const void* b);
int entry_name_less_equal(const void* a, const void* b);

// ---------------------------------------------------------------- stack
struct stack_cell {
  void* element;
  stack_cell* next;  // toward the bottom
};
struct stack {
  cc_free_fn free_fn;
  cc_compare_fn compare_fn;
  cc_copy_fn copy_fn;
  stack_cell* top;
  stack_cell* bottom;
};
stack* stack_new(cc_free_fn free_fn, cc_compare_fn compare_fn, cc_copy_fn copy_fn);
void stack_push(stack* s, void* element);
void* stack_pop(stack* s);
void* stack_top(const stack* s);
int stack_is_empty(const stack* s);  // a missing stack is fatal
int stack_drop(stack* s);            // 0 when empty
void stack_free(stack** s);

// ---------------------------------------------------------------- hash table
struct htab_entry {
  char* key;
  void* data;
  htab_entry* next;
};
struct htab {
  unsigned buckets;
  htab_entry** table;
  int own_keys;
  unsigned count;
  unsigned limit;
  int fixed;
  double load;
  cc_hash_fn hash;
};
unsigned htab_hash(const char* key);
// The 30 growth sizes; exposed for tests.
extern const unsigned htab_growth_sizes[30];
htab* htab_new(unsigned buckets);
double htab_set_load(htab* t, double factor);                   // yields the old factor
const char* htab_insert(htab* t, const char* key, void* data);  // yields the stored key
const char* htab_set(htab* t, const char* key, void* data);
void* htab_lookup(const htab* t, const char* key);
int htab_contains(const htab* t, const char* key);
void* htab_remove(htab* t, const char* key);
void htab_clear(htab* t, int free_keys);
void htab_free(htab* t, void (*data_routine)(void* data));
void* htab_first(htab* t);  // one walk at a time in the whole process
void* htab_next();
// The key of the entry that the last htab_first/htab_next yielded.
const char* htab_walk_key();

// ---------------------------------------------------------------- hash table of element lists
struct hlist {
  unsigned buckets;
  slist** table;
  cc_compare_fn compare_fn;
  slist_free_fn free_fn;
};
hlist* hlist_new(unsigned buckets);
void hlist_set_compare(hlist* t, cc_compare_fn compare_fn);
void hlist_set_free(hlist* t, slist_free_fn free_fn);
void hlist_add(hlist* t, void* element);  // element's first field is its key string
void* hlist_find(const hlist* t, const void* probe);
void* hlist_find_key(const hlist* t, const char* key);
void hlist_free(hlist* t);  // cells only

// ---------------------------------------------------------------- dictionary
struct dico_node {
  char c;
  dico_node* sibling;
  dico_node* child;
  void* data;  // the root itself when no entry ends here
};
struct sbuf;
struct dico {
  dico_node* slots[256];
  cc_free_fn free_fn;
  sbuf* walk_key;
};
typedef void* (*dico_walk_fn)(dico* root, void* data);
dico* dico_new(cc_free_fn free_fn);
int dico_append(dico* root, const char* key, void* data);  // 1 new, 0 present or empty key
dico_node* dico_find(const dico* root, const char* key);
void* dico_lookup(const dico* root, const char* key);  // the root itself when absent
int dico_contains(const dico* root, const char* key);
int dico_walk(dico* root, dico_walk_fn routine);  // number of entries removed
const char* dico_walk_key(dico* root);
void dico_free(dico** root);
