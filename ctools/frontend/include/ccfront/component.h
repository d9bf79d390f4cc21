// Component records: one per function met in a source file (definition or callee).
#pragma once

struct list;

struct cc_component {
  char* name;
  int file_local;
  char* source_base;  // source name without directory and extension; kept by file-local records
  int number;         // 1, 2, ... in creation order within the file
  int call_count;
  int next_control;  // next control-listing number at the component's end
  int call_index;    // -1 until the first instrumented call
  int call_indexes_used;
  int owns_vectors;  // freeing the vector list also frees its entries
  list* vectors;     // MC/DC vector entries, made on first use
  int vector_size;   // largest number of conditions of the component's decisions
  int cm_nesting;    // deepest nesting index of its condition probes
};

cc_component* cc_component_new();
// Allocated display name: the name, or "<base>/<name>" for a file-local record.
char* cc_component_file_name(const cc_component* record);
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

// Supplier of the pending MC/DC vector entries (five values each, the third an allocated text that
// the supplier hands over). Called repeatedly until it yields 0.
using cc_mcdc_source = int (*)(int* first, int* decision, char** text, int* second, int* third);
void cc_component_set_mcdc_source(cc_mcdc_source source);
