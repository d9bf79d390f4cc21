// Component records: one per function met in a source file (definition or callee).
#pragma once

#include <string>

struct list;

struct cc_component {
  std::string name;
  int file_local = 0;
  std::string source_base;  // source name without directory and extension (file-local records)
  int number = 0;           // 1, 2, ... in creation order within the file
  int call_count = 0;
  int next_control = 0;  // next control-listing number at the component's end
  int call_index = 0;    // -1 until the first instrumented call
  int call_indexes_used = 0;
  int owns_vectors = 0;     // freeing the vector list also frees its entries
  list* vectors = nullptr;  // MC/DC vector entries, made on first use
  int vector_size = 0;      // largest number of conditions of the component's decisions
  int cm_nesting = 0;       // deepest nesting index of its condition probes
};

cc_component* cc_component_new();
// Display name: the name, or "<base>/<name>" for a file-local record ("" for none).
std::string cc_component_file_name(const cc_component* record);
void cc_component_free(cc_component* record);
void cc_component_set_vector_size(cc_component* record, int n);
void cc_component_set_cm_nesting(cc_component* record, int n);
void cc_component_set_flag(cc_component* record, int n);
// Pending MC/DC entries of the function become entries of the record's list. The pending entries
// are supplied by the instrumenter through cc_component_set_mcdc_source.
void cc_component_add_mcdc(cc_component* record);
// Frees the component list (not the records) and restarts the numbering at 1.
void cc_component_reset();
// Number of records in the component list.
int cc_component_list_count();
// The n-th record of the list (from 1), none for 0 or past the end.
cc_component* cc_component_list_nth(int n);
// The record's call index, given as ++*next at its first call since the marks were cleared.
int cc_component_call_index(cc_component* record, int* next);
// Every record back to no call index.
void cc_component_clear_call_indexes();

// Supplier of the pending MC/DC vector entries (five values each, the third an allocated text that
// the supplier hands over). Called repeatedly until it yields 0.
using cc_mcdc_source = int (*)(int* first, int* decision, char** text, int* second, int* third);
void cc_component_set_mcdc_source(cc_mcdc_source source);
