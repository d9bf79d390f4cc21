// Entry and run loop of the C analyzer.
#pragma once

#include <cstdio>

struct Tcl_Interp;

[[noreturn]] void mrv_c_main(int argc, char** argv);
int cc_run_command_line(int argc, char** argv);
void cc_run();
void cc_analyse_file(const char* source, const char* sta_name, const char* cb_name,
                     const char* mtr_name);
// One whole line of the stream with its new line, or nullptr at the end. A line that fits in
// size - 1 characters comes back in buffer, a longer one in a shared buffer. size 0 frees it.
char* cc_read_line(char* buffer, int size, FILE* stream);

// The process's hook interpreter (nullptr with -inst).
Tcl_Interp* cc_tcl_interp();
void cc_tcl_on_file(const char* source);
void cc_tcl_on_file_skipped(const char* source, const char* sta_name);
void cc_tcl_do_metrics();
void cc_tcl_set_repository();
// Checks a Tcl result code; an error is reported with the interpreter's stack trace.
void cc_tcl_report_error(int code);
