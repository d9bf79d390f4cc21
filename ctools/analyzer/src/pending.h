// Entry points that the run loop calls in the parts that analyse one source: the parse session,
// the preprocessed input, the grammar and lexer, the ignore file, and the results writers.
#pragma once

// Parse session.
void cc_begin_file();
void cc_end_file();
void cc_read_default_options(const char* def_file, int argc, char** argv, int outside_preprocessor);
// Preprocessed input: 0 when the input of the source cannot be started.
int cpp_start(const char* source, int outside);
// Grammar and lexer.
int cc_parse();
int lex_scan();
// Ignore file.
const char* ign_file_name();
void ign_free();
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
