// Component records of the current source file.
#include "ccfront/component.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "ctutil/containers.h"
#include "ctutil/text.h"

namespace {

pool g_pool = POOL_INIT(cc_component, 64);
std::vector<cc_component*> g_list;  // creation order
// Records given a call index since the marks were last cleared: clearing them all at each
// function would cost the whole list per function.
std::vector<cc_component*> g_called;
int g_next_number = 1;
cc_mcdc_source g_mcdc_source = nullptr;

// Installed as the free routine of the lists built in cc_component_add_mcdc, so freeing such a
// list also frees its entries.
void free_entry(void** slot) {
  mcdc_entry_free(static_cast<cvec_entry*>(*slot));
  *slot = nullptr;
}

}  // namespace

cc_component* cc_component_new() {
  // The record is constructed inside pool memory, which is why cc_component_free runs the
  // destructor by hand before it returns the slot.
  auto* record = new (pool_alloc(&g_pool)) cc_component{};
  record->number = g_next_number++;
  record->call_index = -1;
  g_list.push_back(record);
  return record;
}

std::string cc_component_file_name(const cc_component* record) {
  if (!record) return {};
  // A file-local function may share its name with one in another source, so the source's base name
  // goes in front: f in src/a.c gives "a.c/f", while a global f stays "f".
  if (!record->file_local) return record->name;
  const char* base = record->source_base.c_str();
  for (const char* p = base; *p; ++p)
    if (*p == '/' || *p == '\\') base = p + 1;
  return std::string(base) + "/" + record->name;
}

void cc_component_free(cc_component* record) {
  if (!record) return;
  // Both lists hold plain pointers to the record, so it leaves them before its memory goes back to
  // the pool.
  std::erase(g_list, record);
  std::erase(g_called, record);
  if (record->vectors) {
    // Entries the record does not own must outlive it: without a free routine, list_free drops the
    // list and leaves them alone.
    if (!record->owns_vectors) record->vectors->free_fn = nullptr;
    list_free(&record->vectors);
  }
  record->~cc_component();
  pool_free(&g_pool, record);
}

void cc_component_set_vector_size(cc_component* record, int n) {
  if (record) record->vector_size = n;
}
void cc_component_set_cm_nesting(cc_component* record, int n) {
  if (record) record->cm_nesting = n;
}
void cc_component_set_flag(cc_component* record, int n) {
  if (record) record->next_control = n;
}

void cc_component_set_mcdc_source(cc_mcdc_source source) { g_mcdc_source = source; }

void cc_component_add_mcdc(cc_component* record) {
  if (!record || !g_mcdc_source) return;
  int first, decision, second, third;
  char* text = nullptr;
  while (g_mcdc_source(&first, &decision, &text, &second, &third)) {
    if (!record->vectors) {
      record->vectors = list_new(0, free_entry, nullptr, nullptr);
      record->owns_vectors = 1;
    }
    list_append(record->vectors, mcdc_entry_new(first, decision, text, second, third));
    std::free(text);
    // Cleared so that a round which sets no text does not free the previous one twice.
    text = nullptr;
  }
}

void cc_component_reset() {
  g_list.clear();
  g_called.clear();
  g_next_number = 1;
}

int cc_component_list_count() { return static_cast<int>(g_list.size()); }

cc_component* cc_component_list_nth(int n) {
  // n counts from 1, unlike the vector; anything outside 1..count yields nullptr.
  if (n < 1 || n > static_cast<int>(g_list.size())) return nullptr;
  return g_list[n - 1];
}

int cc_component_call_index(cc_component* record, int* next) {
  if (record->call_index < 0) {
    // With *next at 0 the first record gets 1 and the next new one 2; asking again for a numbered
    // record returns its index and leaves *next alone.
    record->call_index = ++*next;
    g_called.push_back(record);
  }
  return record->call_index;
}

void cc_component_clear_call_indexes() {
  for (cc_component* record : g_called) record->call_index = -1;
  g_called.clear();
}
