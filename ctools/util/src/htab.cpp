#include <cstdlib>
#include <cstring>
#include <vector>

#include "ctutil/containers.h"
#include "ctutil/msg.h"
#include "ctutil/text.h"

const unsigned htab_growth_sizes[30] = {
    1,        3,        7,         15,        31,        61,        127,     251,
    509,      1021,     2039,      4093,      8191,      16381,     32749,   65521,
    131071,   262139,   524287,    1048573,   2097143,   4194301,   8388593, 16777213,
    33554393, 67108859, 134217689, 268435399, 536870909, 1073741789};

namespace {
pool g_htab_pool = POOL_INIT(htab, 5);
pool g_entry_pool = POOL_INIT(htab_entry, 1000);
pool g_hlist_pool = POOL_INIT(hlist, 1);

// The one walk of the process.
struct {
  const htab* table = nullptr;
  unsigned bucket = 0;
  htab_entry* entry = nullptr;
} g_walk;

unsigned bucket_of(const htab* t, const char* key) { return t->hash(key) % t->buckets; }

bool key_matches(const htab_entry* e, const char* key) {
  return e->key == key || (e->key && key && strcmp(e->key, key) == 0);
}

char* own_key(const htab* t, const char* key) {
  if (!t->own_keys) return const_cast<char*>(key);
  char* copy = strdup(key ? key : "");
  if (!copy) msg_fatal("Insufficient memory allocation.");
  return copy;
}

void free_entry(htab* t, htab_entry* e, bool free_key) {
  if (free_key && t->own_keys) free(e->key);
  pool_free(&g_entry_pool, e);
}

void htab_grow(htab* t) {
  unsigned size = 0;
  for (unsigned s : htab_growth_sizes)
    if (s > t->buckets) {
      size = s;
      break;
    }
  if (!size) {
    t->fixed = 1;
    return;
  }
  htab_entry* chain = nullptr;
  for (unsigned b = 0; b < t->buckets; ++b)
    for (htab_entry* e = t->table[b]; e;) {
      htab_entry* next = e->next;
      e->next = chain;
      chain = e;
      e = next;
    }
  htab_entry** table = static_cast<htab_entry**>(calloc(size, sizeof(htab_entry*)));
  if (!table) msg_fatal("Insufficient memory allocation.");
  free(t->table);
  t->table = table;
  t->buckets = size;
  while (chain) {
    htab_entry* next = chain->next;
    unsigned b = bucket_of(t, chain->key);
    chain->next = t->table[b];
    t->table[b] = chain;
    chain = next;
  }
  t->limit = size * static_cast<unsigned>(t->load);
}
}  // namespace

unsigned htab_hash(const char* key) {
  unsigned h = 0;
  for (const char* p = key ? key : ""; *p; ++p) {
    h = h * 16 + static_cast<unsigned>(static_cast<int>(static_cast<signed char>(*p)));
    if (h >= 0x10000000u) h = (h & 0x0FFFFFFFu) ^ ((h >> 28) * 16);
  }
  return h;
}

htab* htab_new(unsigned buckets) {
  if (buckets == 0) buckets = 1;
  htab* t = static_cast<htab*>(pool_alloc(&g_htab_pool));
  t->buckets = buckets;
  t->table = static_cast<htab_entry**>(calloc(buckets, sizeof(htab_entry*)));
  if (!t->table) msg_fatal("Insufficient memory allocation.");
  t->own_keys = 1;
  t->load = 2;
  t->limit = 2 * buckets;
  t->hash = htab_hash;
  return t;
}

double htab_set_load(htab* t, double factor) {
  double old = t->load;
  t->load = factor;
  return old;
}

const char* htab_insert(htab* t, const char* key, void* data) {
  if (!t) msg_fatal("Attempt to handle null pointer.");
  if (!t->fixed && t->count >= t->limit) htab_grow(t);
  htab_entry* e = static_cast<htab_entry*>(pool_alloc(&g_entry_pool));
  e->key = own_key(t, key);
  e->data = data;
  unsigned b = bucket_of(t, e->key);
  e->next = t->table[b];
  t->table[b] = e;
  ++t->count;
  return e->key;
}

const char* htab_set(htab* t, const char* key, void* data) {
  if (!t) msg_fatal("Attempt to handle null pointer.");
  for (htab_entry* e = t->table[bucket_of(t, key)]; e; e = e->next)
    if (key_matches(e, key)) {
      e->data = data;
      return e->key;
    }
  return htab_insert(t, key, data);
}

void* htab_lookup(const htab* t, const char* key) {
  if (!t || !key) return nullptr;
  for (htab_entry* e = t->table[bucket_of(t, key)]; e; e = e->next)
    if (key_matches(e, key)) return e->data;
  return nullptr;
}

int htab_contains(const htab* t, const char* key) {
  if (!t || !key) return 0;
  for (htab_entry* e = t->table[bucket_of(t, key)]; e; e = e->next)
    if (key_matches(e, key)) return 1;
  return 0;
}

void* htab_remove(htab* t, const char* key) {
  if (!t || !key) return nullptr;
  htab_entry** link = &t->table[bucket_of(t, key)];
  for (htab_entry* e = *link; e; link = &e->next, e = e->next) {
    if (!key_matches(e, key)) continue;
    *link = e->next;
    void* data = e->data;
    if (g_walk.entry == e) g_walk.entry = nullptr;
    free_entry(t, e, true);
    --t->count;
    return data;
  }
  return nullptr;
}

void htab_clear(htab* t, int free_keys) {
  if (!t) return;
  for (unsigned b = 0; b < t->buckets; ++b) {
    for (htab_entry* e = t->table[b]; e;) {
      htab_entry* next = e->next;
      free_entry(t, e, free_keys != 0);
      e = next;
    }
    t->table[b] = nullptr;
  }
  t->count = 0;
  if (g_walk.table == t) g_walk = {};
}

void htab_free(htab* t, void (*data_routine)(void*)) {
  if (!t) return;
  for (unsigned b = 0; b < t->buckets; ++b)
    for (htab_entry* e = t->table[b]; e;) {
      htab_entry* next = e->next;
      if (data_routine && e->data) data_routine(e->data);
      free_entry(t, e, true);
      e = next;
    }
  free(t->table);
  if (g_walk.table == t) g_walk = {};
  pool_free(&g_htab_pool, t);
}

void* htab_first(htab* t) {
  g_walk = {};
  if (!t) return nullptr;
  g_walk.table = t;
  for (unsigned b = 0; b < t->buckets; ++b)
    if (t->table[b]) {
      g_walk.bucket = b;
      g_walk.entry = t->table[b];
      return g_walk.entry->data;
    }
  return nullptr;
}

void* htab_next() {
  const htab* t = g_walk.table;
  if (!t || !g_walk.entry) return nullptr;
  if (g_walk.entry->next) {
    g_walk.entry = g_walk.entry->next;
    return g_walk.entry->data;
  }
  for (unsigned b = g_walk.bucket + 1; b < t->buckets; ++b)
    if (t->table[b]) {
      g_walk.bucket = b;
      g_walk.entry = t->table[b];
      return g_walk.entry->data;
    }
  g_walk.entry = nullptr;
  return nullptr;
}

const char* htab_walk_key() { return g_walk.entry ? g_walk.entry->key : nullptr; }

// ---------------------------------------------------------------- hash table of element lists

namespace {
const char* leading_key(const void* element) {
  return element ? *static_cast<const char* const*>(element) : nullptr;
}
}  // namespace

hlist* hlist_new(unsigned buckets) {
  if (buckets == 0) buckets = 1;
  hlist* t = static_cast<hlist*>(pool_alloc(&g_hlist_pool));
  t->buckets = buckets;
  t->table = static_cast<slist**>(calloc(buckets, sizeof(slist*)));
  if (!t->table) msg_fatal("Insufficient memory allocation.");
  t->compare_fn = slist_key_equal;
  t->free_fn = mem_free_cb;
  return t;
}

void hlist_set_compare(hlist* t, cc_compare_fn compare_fn) {
  if (!t) return;
  t->compare_fn = compare_fn;
  for (unsigned b = 0; b < t->buckets; ++b)
    if (t->table[b]) slist_set_compare(t->table[b], compare_fn);
}

void hlist_set_free(hlist* t, slist_free_fn free_fn) {
  if (t) t->free_fn = free_fn;
}

void hlist_add(hlist* t, void* element) {
  if (!t || !element) msg_fatal("Attempt to handle null pointer.");
  unsigned b = htab_hash(leading_key(element)) % t->buckets;
  if (!t->table[b]) {
    t->table[b] = slist_new(t->compare_fn);
    slist_set_free(t->table[b], t->free_fn);
  }
  slist_append(t->table[b], element);
}

void* hlist_find(const hlist* t, const void* probe) {
  if (!t || !probe) return nullptr;
  unsigned b = htab_hash(leading_key(probe)) % t->buckets;
  return t->table[b] ? slist_find(t->table[b], probe) : nullptr;
}

void* hlist_find_key(const hlist* t, const char* key) {
  const char* probe[1] = {key};
  return hlist_find(t, probe);
}

void hlist_free(hlist* t) {
  if (!t) return;
  for (unsigned b = 0; b < t->buckets; ++b) slist_free(t->table[b]);
  free(t->table);
  pool_free(&g_hlist_pool, t);
}

// ---------------------------------------------------------------- dictionary

namespace {
pool g_dico_node_pool = POOL_INIT(dico_node, 1000);

dico_node* new_node(dico* root, char c) {
  dico_node* n = static_cast<dico_node*>(pool_alloc(&g_dico_node_pool));
  n->c = c;
  n->data = root;
  return n;
}

// Among the siblings starting at *link, the node of c, made in ascending order when missing.
dico_node* child_for(dico* root, dico_node** link, char c, bool make) {
  while (*link && static_cast<signed char>((*link)->c) < static_cast<signed char>(c))
    link = &(*link)->sibling;
  if (*link && (*link)->c == c) return *link;
  if (!make) return nullptr;
  dico_node* n = new_node(root, c);
  n->sibling = *link;
  *link = n;
  return n;
}

// Walks and frees keep their own stack: a key may be as long as the input, and a call per
// character would overflow the machine stack.
int walk_nodes(dico* root, dico_node** start, dico_walk_fn routine) {
  struct frame {
    dico_node** link;
    int stage;  // 0 the node itself, 1 after its children, 2 after its siblings
  };
  std::vector<frame> stack{{start, 0}};
  int removed = 0;
  while (!stack.empty()) {
    frame& f = stack.back();
    dico_node* n = *f.link;
    if (!n) {
      stack.pop_back();
      continue;
    }
    if (f.stage == 0) {
      sbuf_putc(root->walk_key, n->c);
      if (n->data != root) {
        void* result = routine(root, n->data);
        if (result == root) {
          if (root->free_fn) root->free_fn(&n->data);
          n->data = root;
          ++removed;
        } else {
          n->data = result;
        }
      }
      f.stage = 1;
      stack.push_back({&n->child, 0});
    } else if (f.stage == 1) {
      sbuf_unputc(root->walk_key);
      f.stage = 2;
      stack.push_back({&n->sibling, 0});
    } else {
      if (!n->child && !n->sibling && n->data == root) {
        *f.link = nullptr;
        pool_free(&g_dico_node_pool, n);
      }
      stack.pop_back();
    }
  }
  return removed;
}

void free_nodes(dico* root, dico_node* first) {
  std::vector<dico_node*> pending{first};
  while (!pending.empty()) {
    dico_node* n = pending.back();
    pending.pop_back();
    if (!n) continue;
    pending.push_back(n->sibling);
    pending.push_back(n->child);
    if (n->data != root && root->free_fn) root->free_fn(&n->data);
    pool_free(&g_dico_node_pool, n);
  }
}
}  // namespace

dico* dico_new(cc_free_fn free_fn) {
  dico* root = static_cast<dico*>(calloc(1, sizeof(dico)));
  if (!root) msg_fatal("Insufficient memory allocation.");
  root->free_fn = free_fn;
  return root;
}

int dico_append(dico* root, const char* key, void* data) {
  if (!root || !key) msg_fatal("Attempt to handle null pointer.");
  if (!*key) return 0;
  unsigned char first = static_cast<unsigned char>(key[0]);
  if (!root->slots[first]) root->slots[first] = new_node(root, key[0]);
  dico_node* n = root->slots[first];
  for (const char* p = key + 1; *p; ++p) n = child_for(root, &n->child, *p, true);
  if (n->data != root) return 0;
  n->data = data;
  return 1;
}

dico_node* dico_find(const dico* root, const char* key) {
  if (!root || !key || !*key) return nullptr;
  dico* r = const_cast<dico*>(root);
  dico_node* n = r->slots[static_cast<unsigned char>(key[0])];
  for (const char* p = key + 1; n && *p; ++p) n = child_for(r, &n->child, *p, false);
  return n;
}

void* dico_lookup(const dico* root, const char* key) {
  dico_node* n = dico_find(root, key);
  return n ? n->data : const_cast<dico*>(root);
}

int dico_contains(const dico* root, const char* key) {
  dico_node* n = dico_find(root, key);
  return n && n->data != root;
}

int dico_walk(dico* root, dico_walk_fn routine) {
  if (!root || !routine) return 0;
  if (!root->walk_key) root->walk_key = sbuf_new();
  sbuf_reset(root->walk_key);
  int removed = 0;
  for (auto& slot : root->slots) removed += walk_nodes(root, &slot, routine);
  return removed;
}

const char* dico_walk_key(dico* root) {
  return root && root->walk_key ? sbuf_text(root->walk_key) : "";
}

void dico_free(dico** rootp) {
  if (!rootp || !*rootp) msg_fatal("Attempt to handle null pointer.");
  dico* root = *rootp;
  for (auto& slot : root->slots) free_nodes(root, slot);
  sbuf_free(&root->walk_key);
  free(root);
  *rootp = nullptr;
}
