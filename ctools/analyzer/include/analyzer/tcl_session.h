// The analyzer's hook interpreter: mrv_c.tcl from the installation's Scripts folder, told about
// every file and component of a run without -inst.
#pragma once

struct Tcl_Interp;

// Creates the interpreter and sources mrv_c.tcl, once per process.
void cc_tcl_start();
// The interpreter (nullptr until started, and always with -inst).
Tcl_Interp* cc_tcl_interp();
// Sets ::Repository to the output directory, once.
void cc_tcl_set_repository();
// The hooks: mrv_c::onFile, mrv_c::onFileSkipped, mrv_c::onComponent and ::mrv_c::doMetrics.
// Each word is passed as a word of the command, never as script text.
void cc_tcl_on_file(const char* source);
void cc_tcl_on_file_skipped(const char* source, const char* sta_name);
void cc_tcl_on_component(const char* file_name, int first_line);
void cc_tcl_do_metrics();
// Checks a Tcl result code; an error is reported with the interpreter's stack trace.
void cc_tcl_report_error(int code);
