// Entry points that the run loop calls in the analyzer's back end: control listing, metric file,
// instrumented source and the results writers.
#pragma once

// Control listing.
void ctl_init();
// Metric file.
void metric_defs_init();
void mtr_write_and_clear(const char* file_name);
// Instrumented source.
void inst_close_output();
// Results of one source: archive record and occurrence tables are made before the session
// begins; at the end the basic counts report and the archive are written and both freed.
void cc_results_begin_file();
void cc_results_end_file(const char* sta_name, const char* cb_name, const char* date,
                         const char* source);
