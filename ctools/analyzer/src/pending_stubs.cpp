// Stand-ins for back-end entry points whose parts are not in this tree yet. Each does the least
// that lets a run go through.
#include "analyzer/actions.h"
#include "pending.h"

void cnt_reset_all() {}
void cnt_store_all() {}
void cnt_increment(int, int) {}
void cnt_add(int, int) {}
void cnt_set(int, int) {}
int cnt_get(int) { return 0; }
void occ_count(sta_store*, int, const char*, int) {}
void occ_tables_init() {}
void occ_tables_free() {}
void cc_count_calls(sta_store*) {}
void bc_write_report(sta_store*, const char*) {}
void ctl_init() {}
void ctl_reset_line_number() {}
int ctl_line_number() { return 1; }
void inst_close_output() {}
void cc_expression_actions(int, cc_token_value*, int, cc_token_value*) {}
void cc_statement_actions(int, cc_token_value*, int, cc_token_value*) {}
