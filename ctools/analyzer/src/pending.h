// Entry points of the analyzer's back end that other parts provide: the counter table and
// occurrence counting with the basic counts report, the control listing, the instrumented
// source. Stand-ins live in pending_stubs.cpp until their code is in the tree.
#pragma once

struct sta_store;

// Counter table (18 named counters, 1-based) and occurrence counting.
void cnt_reset_all();
void cnt_store_all();
void cnt_increment(int n, int flag);
void cnt_add(int n, int amount);
void cnt_set(int n, int value);
int cnt_get(int n);
enum {
  CNT_ANDTHEN = 1, CNT_ORELSE, CNT_TERNARY, CNT_SWITCH, CNT_CASE, CNT_FOR, CNT_WHILE,
  CNT_DOWHILE, CNT_IF, CNT_CASEPATH, CNT_BREAK_INLOOP, CNT_CONTINUE, CNT_BREAK_INSWITCH,
  CNT_BRAN, CNT_DECIS, CNT_NEST, CNT_LOOP,  // 18 is CNT_LC_PARSE (ccfront/session.h)
};
// Occurrence kinds: 3 operand, 5 operator, 7 called function.
void occ_count(sta_store* store, int kind, const char* text, int flag);
// The occurrence tables of one source.
void occ_tables_init();
void occ_tables_free();
void cc_count_calls(sta_store* store);
// Basic counts report (-cb) of the source to file_name.
void bc_write_report(sta_store* store, const char* file_name);

// Control listing.
void ctl_init();
void ctl_reset_line_number();
int ctl_line_number();

// Instrumented source.
void inst_close_output();
