/*
 * Runs the tool's Tcl scripts in one interpreter kept in the default session. cc_tcl_start creates
 * it and sources the startup script found relative to the executable; until then the hook
 * functions do nothing. The file hooks first set the global Repository variable, once for each
 * session, and then call a procedure of the mrv_c namespace. Errors from the script and the hooks
 * are printed with Tcl's stack trace, and the run goes on.
 */
#include "analyzer/tcl_session.h"

#include <tcl.h>

#include <cstdio>
#include <initializer_list>

#include "analyzer/session.h"
#include "ccfront/options.h"
#include "ctutil/files.h"
#include "ctutil/msg.h"

namespace {

// Runs a hook whose words are given, at global level.
void eval_hook(std::initializer_list<Tcl_Obj*> words) {
  Tcl_Obj* cmd = Tcl_NewListObj(0, nullptr);
  // Evaluation needs a counted reference. Building the command as a list keeps each word one
  // argument, so a path with spaces or brackets is not parsed again.
  Tcl_IncrRefCount(cmd);
  for (Tcl_Obj* w : words) Tcl_ListObjAppendElement(nullptr, cmd, w);
  int code = Tcl_EvalObjEx(cc_default_session().tcl, cmd, TCL_EVAL_GLOBAL);
  Tcl_DecrRefCount(cmd);
  cc_tcl_report_error(code);
}

Tcl_Obj* word(const char* text) { return Tcl_NewStringObj(text ? text : "", -1); }

}  // namespace

void cc_tcl_start() {
  if (cc_default_session().tcl) return;
  Tcl_FindExecutable(cc_program_path());
  cc_default_session().tcl = Tcl_CreateInterp();
  static const char kStartup[] =
      "set RootDirectory [file dirname [file dirname [info nameofexecutable]]]\n"
      "set ScriptsDirectory [file join $RootDirectory Scripts]\n"
      "source [file nativename [file join $ScriptsDirectory mrv_c mrv_c.tcl]]";
  cc_tcl_report_error(Tcl_Eval(cc_default_session().tcl, kStartup));
}

Tcl_Interp* cc_tcl_interp() { return cc_default_session().tcl; }

void cc_tcl_report_error(int code) {
  // Other codes, such as TCL_RETURN, are not reported.
  if (code != TCL_ERROR) return;
  msg_report(MSG_ERROR, "during tcl evaluation");
  const char* info = cc_default_session().tcl
                         ? Tcl_GetVar(cc_default_session().tcl, "errorInfo", TCL_GLOBAL_ONLY)
                         : nullptr;
  if (info) {
    fputs(info, stderr);
    fputc('\n', stderr);
  } else {
    fputs("(no tcl stack trace available)\n", stderr);
  }
  fflush(stderr);
}

void cc_tcl_set_repository() {
  if (cc_default_session().tcl_repository_set || !cc_default_session().tcl) return;
  // Set before the attempt, so a failed assignment is reported once and not retried for the next
  // file.
  cc_default_session().tcl_repository_set = true;
  if (!Tcl_SetVar(cc_default_session().tcl, "Repository", cc_output_directory(), TCL_GLOBAL_ONLY))
    cc_tcl_report_error(TCL_ERROR);
}

void cc_tcl_on_file(const char* source) {
  if (!cc_default_session().tcl) return;
  cc_tcl_set_repository();
  eval_hook({word("mrv_c::onFile"), word(source)});
}

void cc_tcl_on_file_skipped(const char* source, const char* sta_name) {
  if (!cc_default_session().tcl) return;
  cc_tcl_set_repository();
  eval_hook({word("mrv_c::onFileSkipped"), word(source), word(sta_name)});
}

void cc_tcl_on_component(const char* file_name, int first_line) {
  if (!cc_default_session().tcl) return;
  eval_hook({word("mrv_c::onComponent"), word(file_name), Tcl_NewIntObj(first_line)});
}

void cc_tcl_do_metrics() {
  if (!cc_default_session().tcl) return;
  eval_hook({word("::mrv_c::doMetrics")});
}
