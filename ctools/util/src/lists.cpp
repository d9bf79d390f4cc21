#include <cstdlib>
#include <cstring>

#include "ctutil/containers.h"
#include "ctutil/msg.h"

namespace {
pool g_list_pool = POOL_INIT(list, 1000);
pool g_list_cell_pool = POOL_INIT(list_cell, 1000);
pool g_dlist_pool = POOL_INIT(dlist, 1000);
pool g_dlist_node_pool = POOL_INIT(dlist_node, 1000);
pool g_slist_pool = POOL_INIT(slist, 20);
pool g_slist_cell_pool = POOL_INIT(slist_cell, 100);
pool g_stack_pool = POOL_INIT(stack, 200);
pool g_stack_cell_pool = POOL_INIT(stack_cell, 1000);

bool same(cc_compare_fn cmp, const void* a, const void* b) { return cmp ? cmp(a, b) != 0 : a == b; }
void* copied(cc_copy_fn copy, void* e) { return copy ? copy(e) : e; }
void release(cc_free_fn fn, void** slot) {
  if (fn) fn(slot);
}
}  // namespace

// ---------------------------------------------------------------- callback list

list* list_new(int kind, cc_free_fn free_fn, cc_compare_fn compare_fn, cc_copy_fn copy_fn) {
  list* l = static_cast<list*>(pool_alloc(&g_list_pool));
  l->kind = static_cast<short>(kind);
  l->free_fn = free_fn;
  l->compare_fn = compare_fn;
  l->copy_fn = copy_fn;
  return l;
}

int list_is_empty(const list* l) { return !l || !l->first; }

int list_count(const list* l) {
  int n = 0;
  for (list_cell* c = l ? l->first : nullptr; c; c = c->next) ++n;
  return n;
}

int list_append(list* l, void* element) {
  if (!l) msg_fatal("Attempt to handle null pointer.");
  if (l->kind == 1 && l->first) {
    for (list_cell* c = l->first; c; c = c->next)
      if (same(l->compare_fn, c->element, element)) {
        l->cursor = c;
        return 0;
      }
  }
  list_cell* cell = static_cast<list_cell*>(pool_alloc(&g_list_cell_pool));
  cell->element = copied(l->copy_fn, element);
  if (!l->first) {
    l->first = l->last = l->cursor = cell;
  } else {
    l->last->next = cell;
    l->last = cell;
  }
  return 1;
}

void list_free(list** lp) {
  if (!lp || !*lp) return;
  list* l = *lp;
  for (list_cell* c = l->first; c;) {
    list_cell* next = c->next;
    release(l->free_fn, &c->element);
    pool_free(&g_list_cell_pool, c);
    c = next;
  }
  pool_free(&g_list_pool, l);
  *lp = nullptr;
}

void list_seek(list* l, int n) {
  if (!l) return;
  list_cell* c = l->first;
  for (int i = 1; c && i < n; ++i) c = c->next;
  l->cursor = c;
}
void list_rewind(list* l) {
  if (l) l->cursor = l->first;
}
void list_seek_last(list* l) {
  if (l) l->cursor = l->last;
}
int list_advance(list* l) {
  if (!l || !l->cursor) return 0;
  l->cursor = l->cursor->next;
  return 1;
}
void* list_swap_current(list* l, void* element) {
  if (!l || !l->cursor) return nullptr;
  void* old = l->cursor->element;
  l->cursor->element = element;
  return old;
}
void* list_current(const list* l) { return l && l->cursor ? l->cursor->element : nullptr; }

// ---------------------------------------------------------------- doubly linked list

dlist* dlist_new(int kind, cc_free_fn free_fn, cc_compare_fn compare_fn, cc_copy_fn copy_fn) {
  dlist* l = static_cast<dlist*>(pool_alloc(&g_dlist_pool));
  l->kind = static_cast<short>(kind);
  l->free_fn = free_fn;
  l->compare_fn = compare_fn;
  l->copy_fn = copy_fn;
  return l;
}

namespace {
bool dlist_duplicate(dlist* l, void* element) {
  if (l->kind != 1) return false;
  for (dlist_node* n = l->tail; n; n = n->prev)
    if (same(l->compare_fn, n->element, element)) {
      l->cursor = n;
      return true;
    }
  return false;
}
dlist_node* dlist_node_for(dlist* l, void* element) {
  dlist_node* n = static_cast<dlist_node*>(pool_alloc(&g_dlist_node_pool));
  n->element = copied(l->copy_fn, element);
  return n;
}
}  // namespace

int dlist_append(dlist* l, void* element) {
  if (!l) msg_fatal("Attempt to handle null pointer.");
  if (dlist_duplicate(l, element)) return 0;
  dlist_node* n = dlist_node_for(l, element);
  if (!l->tail) {
    l->head = l->tail = l->cursor = n;
  } else {
    n->prev = l->tail;
    l->tail->next = n;
    l->tail = n;
  }
  return 1;
}

int dlist_append_cursor(dlist* l, void* element) {
  if (!l) msg_fatal("Attempt to handle null pointer.");
  if (!l->cursor) {
    int added = dlist_append(l, element);
    if (added) l->cursor = l->tail;
    return added;
  }
  if (dlist_duplicate(l, element)) return 0;
  dlist_node* n = dlist_node_for(l, element);
  dlist_node* at = l->cursor;
  n->next = at;
  n->prev = at->prev;
  if (at->prev)
    at->prev->next = n;
  else
    l->head = n;
  at->prev = n;
  l->cursor = n;
  return 1;
}

int dlist_remove_cursor(dlist* l) {
  if (!l || !l->cursor) return 1;
  dlist_node* n = l->cursor;
  if (n->prev)
    n->prev->next = n->next;
  else
    l->head = n->next;
  if (n->next)
    n->next->prev = n->prev;
  else
    l->tail = n->prev;
  l->cursor = n->prev;
  release(l->free_fn, &n->element);
  pool_free(&g_dlist_node_pool, n);
  return 0;
}

int dlist_seek(dlist* l, void* element) {
  if (!l) return 0;
  if (!element) {
    l->cursor = nullptr;
    return 1;
  }
  for (dlist_node* n = l->tail; n; n = n->prev)
    if (same(l->compare_fn, element, n->element)) {
      l->cursor = n;
      return 1;
    }
  return 0;
}

void dlist_free(dlist** lp) {
  if (!lp || !*lp) return;
  dlist* l = *lp;
  for (dlist_node* n = l->head; n;) {
    dlist_node* next = n->next;
    release(l->free_fn, &n->element);
    pool_free(&g_dlist_node_pool, n);
    n = next;
  }
  pool_free(&g_dlist_pool, l);
  *lp = nullptr;
}

// ---------------------------------------------------------------- singly linked list

void mem_free_cb(void* element) { free(element); }

slist* slist_new(cc_compare_fn compare_fn) {
  slist* l = static_cast<slist*>(pool_alloc(&g_slist_pool));
  l->compare_fn = compare_fn;
  l->free_fn = mem_free_cb;
  return l;
}
void slist_set_compare(slist* l, cc_compare_fn compare_fn) {
  if (l) l->compare_fn = compare_fn;
}
void slist_set_free(slist* l, slist_free_fn free_fn) {
  if (l) l->free_fn = free_fn;
}

void slist_append(slist* l, void* element) {
  if (!l) msg_fatal("Attempt to handle null pointer.");
  slist_cell* c = static_cast<slist_cell*>(pool_alloc(&g_slist_cell_pool));
  c->element = element;
  l->before = l->tail;
  if (l->tail)
    l->tail->next = c;
  else
    l->head = c;
  l->tail = c;
  l->cursor = c;
  ++l->count;
}

void* slist_first(slist* l) {
  if (!l) return nullptr;
  l->cursor = l->head;
  l->before = nullptr;
  return l->cursor ? l->cursor->element : nullptr;
}

void* slist_next(slist* l) {
  if (!l || !l->cursor) return nullptr;
  l->before = l->cursor;
  l->cursor = l->cursor->next;
  return l->cursor ? l->cursor->element : nullptr;
}

int slist_count(const slist* l) { return l ? l->count : 0; }

void* slist_nth(const slist* l, int n) {
  if (!l || n < 1) return nullptr;
  slist_cell* c = l->head;
  for (int i = 1; c && i < n; ++i) c = c->next;
  return c ? c->element : nullptr;
}

void* slist_find(const slist* l, const void* probe) {
  if (!l) return nullptr;
  for (slist_cell* c = l->head; c; c = c->next)
    if (l->compare_fn ? l->compare_fn(c->element, probe) : c->element == probe) return c->element;
  return nullptr;
}

int slist_remove(slist* l, const void* element) {
  if (!l) return 0;
  slist_cell* prev = nullptr;
  int pos = 1;
  for (slist_cell* c = l->head; c; prev = c, c = c->next, ++pos) {
    if (c->element != element) continue;
    if (prev)
      prev->next = c->next;
    else
      l->head = c->next;
    if (l->tail == c) l->tail = prev;
    pool_free(&g_slist_cell_pool, c);
    --l->count;
    l->cursor = l->before = nullptr;
    return pos;
  }
  return 0;
}

namespace {
slist_cell* merge_sort(slist_cell* head, int n, slist_order_fn order) {
  if (n <= 1) {
    if (head) head->next = nullptr;
    return head;
  }
  int n1 = (n + 1) / 2;
  int n2 = n / 2;
  slist_cell* second = head;
  for (int i = 0; i < n1; ++i) second = second->next;
  slist_cell* a = merge_sort(head, n1, order);
  slist_cell* b = merge_sort(second, n2, order);
  slist_cell result{};
  slist_cell* tail = &result;
  while (a && b) {
    if (order(b->element, a->element)) {
      tail->next = b;
      b = b->next;
    } else {
      tail->next = a;
      a = a->next;
    }
    tail = tail->next;
  }
  tail->next = a ? a : b;
  return result.next;
}
}  // namespace

void slist_sort(slist* l, slist_order_fn order) {
  if (!l || !order) return;
  l->head = merge_sort(l->head, l->count, order);
  l->tail = l->head;
  while (l->tail && l->tail->next) l->tail = l->tail->next;
  l->cursor = l->before = nullptr;
}

void slist_clear(slist* l) {
  if (!l) return;
  for (slist_cell* c = l->head; c;) {
    slist_cell* next = c->next;
    pool_free(&g_slist_cell_pool, c);
    c = next;
  }
  l->head = l->tail = l->cursor = l->before = nullptr;
  l->count = 0;
}

void slist_free(slist* l) {
  if (!l) return;
  slist_clear(l);
  pool_free(&g_slist_pool, l);
}

void slist_destroy(slist* l) {
  if (!l) return;
  if (l->free_fn)
    for (slist_cell* c = l->head; c; c = c->next) l->free_fn(c->element);
  slist_free(l);
}

int slist_key_equal(const void* a, const void* b) {
  if (!a || !b) return a == b;
  const char* ka = *static_cast<const char* const*>(a);
  const char* kb = *static_cast<const char* const*>(b);
  if (!ka || !kb) return ka == kb;
  return strcmp(ka, kb) == 0;
}

int pair_equal(const void* a, const void* b) {
  if (!slist_key_equal(a, b)) return 0;
  if (!a) return 1;
  const char* sa = static_cast<const char* const*>(a)[1];
  const char* sb = static_cast<const char* const*>(b)[1];
  if (!sa || !sb) return sa == sb;
  return strcmp(sa, sb) == 0;
}

int entry_name_less_equal(const void* a, const void* b) {
  const char* ka = *static_cast<const char* const*>(a);
  const char* kb = *static_cast<const char* const*>(b);
  return strcmp(ka ? ka : "", kb ? kb : "") <= 0;
}

// ---------------------------------------------------------------- stack

stack* stack_new(cc_free_fn free_fn, cc_compare_fn compare_fn, cc_copy_fn copy_fn) {
  stack* s = static_cast<stack*>(pool_alloc(&g_stack_pool));
  s->free_fn = free_fn;
  s->compare_fn = compare_fn;
  s->copy_fn = copy_fn;
  return s;
}

void stack_push(stack* s, void* element) {
  if (!s) msg_fatal("Attempt to handle null pointer.");
  stack_cell* c = static_cast<stack_cell*>(pool_alloc(&g_stack_cell_pool));
  c->element = element;
  c->next = s->top;
  s->top = c;
  if (!s->bottom) s->bottom = c;
}

void* stack_pop(stack* s) {
  if (!s || !s->top) return nullptr;
  stack_cell* c = s->top;
  s->top = c->next;
  if (s->bottom == c) s->bottom = nullptr;
  void* e = c->element;
  pool_free(&g_stack_cell_pool, c);
  return e;
}

void* stack_top(const stack* s) { return s && s->top ? s->top->element : nullptr; }

int stack_is_empty(const stack* s) {
  if (!s) msg_fatal("Attempt to handle null pointer.");
  return s->top == nullptr;
}

int stack_drop(stack* s) {
  if (!s || !s->top) return 0;
  void* e = stack_pop(s);
  release(s->free_fn, &e);
  return 1;
}

void stack_free(stack** sp) {
  if (!sp || !*sp) return;
  while (stack_drop(*sp)) {}
  pool_free(&g_stack_pool, *sp);
  *sp = nullptr;
}
