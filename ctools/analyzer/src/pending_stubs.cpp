// Stand-ins for back-end entry points whose parts are not in this tree yet. Each does the least
// that lets a run go through: no results written.
#include "pending.h"

void ctl_init() {}
void metric_defs_init() {}
void mtr_write_and_clear(const char*) {}
void inst_close_output() {}
void cc_results_begin_file() {}
void cc_results_end_file(const char*, const char*, const char*, const char*) {}
