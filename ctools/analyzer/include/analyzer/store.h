// The results store of one analysed source and the static results archive written from it.
// The analyzer's actions feed the store while the grammar is reduced; cc_write_archive writes
// it once the parse is over.
#pragma once

#include <future>
#include <optional>
#include <string>

struct cc_component;
struct sta_store;

// Routine that turns a callee record into its display name.
using sta_name_fn = std::string (*)(const cc_component* record);
using sta_callee_free_fn = void (*)(cc_component* record);
using sta_callee_compare_fn = int (*)(const cc_component* a,
                                      const cc_component* b);  // non-zero: same

// Control type codes 0..38; names are the four-character fields written in the archive.
enum sta_control_type {
  STA_NO_C = 0,
  STA_DEBU = 1,
  STA_RIEN = 2,
  STA_SAUT = 3,
  STA_SI = 4,
  STA_SINO = 5,
  STA_FISI = 6,
  STA_REPE = 7,
  STA_EXRE = 8,
  STA_RERE = 9,
  STA_UNTI = 10,
  STA_POUR = 11,
  STA_EXPO = 12,
  STA_REPO = 13,
  STA_FIPO = 14,
  STA_TQUE = 15,
  STA_EXTQ = 16,
  STA_RETQ = 17,
  STA_FITQ = 18,
  STA_CAS = 19,
  STA_FICA = 20,
  STA_BLOC = 21,
  STA_EXBL = 22,
  STA_FIBL = 23,
  STA_SORT = 24,
  STA_EXBO = 25,
  STA_REBO = 26,
  STA_SWCH = 27,
  STA_FISW = 28,
  STA_LEAV = 29,
  STA_RETU = 30,
  STA_FIN = 31,
  STA_EXCP = 32,
  STA_FIEX = 33,
  STA_EXAD = 34,
  STA_FXAD = 35,
  STA_ENAD = 36,
  STA_SYNO = 37,
  STA_RADA = 38,
};
// "DEBU", "SI  ", ... for a code in 0..38, none otherwise.
const char* sta_control_name(int type);

// Counters of a component entry (1..38). The archive carries 1 to 6.
enum {
  STA_COUNT_COMMENTS = 1,
  STA_COUNT_STATEMENTS = 2,
  STA_COUNT_OPERANDS = 3,
  STA_COUNT_DISTINCT_OPERANDS = 4,
  STA_COUNT_OPERATORS = 5,
  STA_COUNT_DISTINCT_OPERATORS = 6,
  STA_COUNT_CALLS = 7,
  STA_COUNT_DISTINCT_CALLS = 8,
  STA_COUNTERS = 38,
};
enum { STA_KIND_FUNCTION = 3, STA_KIND_CLASS = 4 };

// The store. Reads MRV_NEWRES: "OLD"/"old" selects the old format (no DEBU, no call sites).
sta_store* sta_open(const char* version, const char* language, const char* archive_name,
                    const char* version_text, sta_name_fn naming, sta_callee_free_fn callee_free,
                    sta_callee_compare_fn callee_compare);
// Frees the store; components still open are reported as "Mishandled modules.". Without
// free_memory its memory is left to the end of the process, the rest done as ever.
void sta_close(sta_store* store, bool free_memory = true);
int sta_new_format(const sta_store* store);

// 1 when the entry was created (it becomes current), 0 when one of that kind and name exists.
int sta_component_begin(sta_store* store, const char* name, int kind, const char* source_file,
                        int first_line);
void sta_component_end(sta_store* store);
// 1 when an entry has that name (it becomes current), else 0 (current entry unchanged).
int sta_component_known(sta_store* store, const char* name);
const char* sta_component_name(const sta_store* store);
int sta_component_kind(const sta_store* store);
// Number of entries (all kinds) and whether an entry is current.
int sta_component_count(const sta_store* store);
int sta_has_current(const sta_store* store);
// Makes the n-th entry (1-based, in the order they began) current; 0 or past the end leaves no
// entry current. 1 when an entry was selected. For walks after the parse (basic counts report).
int sta_component_select(sta_store* store, int n);

// Counters of the current entry. A sum beyond 65535 is clamped and warned about once.
void sta_count_add(sta_store* store, int n, int amount);
unsigned sta_count_get(const sta_store* store, int n);

// Control records of the current entry. file_text is compared by identity with the previous
// record's text (the source path handed over by the caller); the store keeps its own copy.
void sta_control_add(sta_store* store, int type, const char* file_text, int line);
void sta_control_mark(sta_store* store, const char* text);    // "!" annotation
void sta_control_target(sta_store* store, const char* text);  // "/" annotation
// Type of the last control record of the current entry (0 when none or pending).
int sta_control_last_type(const sta_store* store);

// Call records of the current entry.
void sta_call_add(sta_store* store, cc_component* callee, int line, int in_source);
// The calls of the current component: the callee's display name ("**" for none); none at the end.
std::optional<std::string> sta_call_first(sta_store* store);
std::optional<std::string> sta_call_next(sta_store* store);
unsigned sta_call_occurrences(const sta_store* store);
unsigned sta_call_in_source(const sta_store* store);
int sta_call_count(const sta_store* store);

// Control-listing line stored under its decision number.
void sta_decision_line(sta_store* store, int number, std::string text);

// MC/DC trailer: the component table and the decision descriptions written while the file was
// instrumented (temporary files). cc_write_archive copies them into the trailer, then deletes
// them; an empty name is no file.
void sta_set_mcdc_files(sta_store* store, std::string component_table, std::string decisions);

// The archive's text up to its MC/DC trailer, of the store as it stands. It reads the store alone
// (and numbers its control records as the archive counts them), so it may be made on another
// thread while nothing else uses the store.
std::string sta_archive_body(sta_store* store, const std::string& date);
// Writes the archive to archive_name (whole or not at all): body is sta_archive_body's text, made
// here when none is given. 0 written, -1 not.
int cc_write_archive(sta_store* store, const char* archive_name, const std::string& date,
                     const char* source, std::optional<std::string> body = std::nullopt);

// ---------------------------------------------------------------- the analyzer's current store
// The store of the source being analysed is the session's (analyzer/session.h: none outside
// cc_results_begin_file/end_file).
// Path of the source being analysed as handed to the control records (stable for the file).
const char* cc_store_source();
// Per source: the store (and the occurrence tables) are made before the session begins; at the
// end the basic counts report and the archive are written and the store is closed. Names may be
// none (nothing written). archive_body, when valid, yields sta_archive_body's text of the store.
void cc_results_begin_file(const char* source);
void cc_results_end_file(const char* sta_name, const char* cb_name, const char* date,
                         const char* source, std::future<std::string> archive_body = {});
