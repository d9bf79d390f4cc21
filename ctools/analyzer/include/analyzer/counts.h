// Counter table of the control structures, occurrence counting of operators, operands and
// callees (the Halstead counts), and the basic counts report (-cb).
#pragma once

#include <cstdio>

struct sta_store;

// ---------------------------------------------------------------- counter table
// Indexes 1..18; the names, in this order, are the metric names under which the values are stored.
enum {
  CNT_ANDTHEN = 1,
  CNT_ORELSE,
  CNT_TERNARY,
  CNT_SWITCH,
  CNT_CASE,
  CNT_FOR,
  CNT_WHILE,
  CNT_DOWHILE,
  CNT_IF,
  CNT_CASEPATH,
  CNT_BREAK_INLOOP,
  CNT_CONTINUE,
  CNT_BREAK_INSWITCH,
  CNT_BRAN,
  CNT_DECIS,
  CNT_NEST,
  CNT_LOOP,  // 18 is CNT_LC_PARSE (ccfront/session.h)
  CNT_COUNT = 18
};
const char* cnt_name(int n);
// Each routine acts on the default session's table; the one with a session on that session's.
struct cc_session;
void cnt_reset_all(cc_session& s);
void cnt_store_all(cc_session& s);
void cnt_increment(cc_session& s, int n, int flag);
void cnt_add(cc_session& s, int n, int amount);
void cnt_set(cc_session& s, int n, int value);
int cnt_get(cc_session& s, int n);
void cnt_reset_all();
// Every entry, in table order, as a metric of the current component.
void cnt_store_all();
void cnt_increment(int n, int flag);
void cnt_add(int n, int amount);
void cnt_set(int n, int value);
int cnt_get(int n);

// ---------------------------------------------------------------- occurrences
enum { OCC_OPERAND = 3, OCC_OPERATOR = 5, OCC_CALL = 7 };
struct occ_record {
  const char* component;  // display name of the component entry, not owned
  int kind;               // 3 function, 4 class
  unsigned short count;
};
// The three tables of one source: made before its parse, freed after its report. Opening also
// routes the front end's lc_parse counting to the counter table. The record lists (occ_list) are
// kept only when records is true, as the basic counts report reads them: else a text holds the
// record of its latest component alone, which is all that the counts need.
void occ_tables_init();
void occ_tables_free();
void occ_tables_init(cc_session& s, bool records = true);
void occ_tables_free(cc_session& s);
// Counts one occurrence of text for the current component entry; nothing when flag is 0.
void occ_count(sta_store* store, int kind, const char* text, int flag);
void occ_count(cc_session& s, sta_store* store, int kind, const char* text, int flag);
// The same as times calls of occ_count (times > 0), with one look-up.
void occ_count_times(sta_store* store, int kind, const char* text, int flag, unsigned times);
void occ_count_times(cc_session& s, sta_store* store, int kind, const char* text, int flag,
                     unsigned times);
int occ_equal(const void* a, const void* b);
void* occ_copy(void* record);
void occ_clear(occ_record* record);
void occ_free(void** slot);
// Records of a text in a table (none when the text was never counted or the table keeps no
// lists), oldest component first.
struct dlist;
dlist* occ_list(int kind, const char* text);

// The current component's call records become call occurrences and, for the calls written in the
// source, occurrences of the operator "<name>()".
void cc_count_calls(sta_store* store);
void cc_count_calls_of(sta_store* store);
void cc_count_calls_of(cc_session& s, sta_store* store);

// ---------------------------------------------------------------- basic counts report
// Writes the report of the store's components to file_name when -cb is on. The C analyzer
// marks no entry external, so every function and class entry gets its page.
void bc_write_report(sta_store* store, const char* file_name);
// The report's pages on an open stream.
void bc_write_pages(sta_store* store, FILE* file);
