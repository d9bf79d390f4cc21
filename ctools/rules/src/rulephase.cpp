/*
 * Runs the rules script in a Tcl interpreter. It works out the script's path from the place of the
 * executable, sets the globals the script reads, sources it and then calls its checkRules with the
 * rules file. The evalRule command, registered in between, evaluates one rule and reports an error
 * at the position given by CodeFile and CodeLine. Failing to find or source the script makes the
 * phase return false; an error from checkRules is reported but still gives true.
 */
#include "ccrules/rulephase.h"

#include <cstdio>
#include <string>

#include "ctutil/msg.h"

namespace {

// The Tcl error as the rules checker reports it: location, message, result and stack trace.
void report_tcl_error(Tcl_Interp* interp, int kind, const char* file, int line) {
  if (file) std::fprintf(stderr, "%s(%d): ", file, line);
  std::fflush(stderr);
  msg_report(kind, "during tcl evaluation");
  const char* result = Tcl_GetStringResult(interp);
  if (result && *result)
    std::fprintf(stderr, "%s\n", result);
  else
    std::fputs("(no tcl error message available)\n", stderr);
  const char* info = Tcl_GetVar(interp, "errorInfo", TCL_GLOBAL_ONLY);
  if (info)
    std::fprintf(stderr, "%s\n", info);
  else
    std::fputs("(no tcl stack trace available)\n", stderr);
  std::fflush(stderr);
}

int eval_rule(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
  if (objc != 2) {
    std::string text = std::string("usage: ") + Tcl_GetString(objv[0]) + " evalRule";
    Tcl_SetObjResult(interp, Tcl_NewStringObj(text.c_str(), -1));
    return TCL_ERROR;
  }
  const int code = Tcl_EvalObjEx(interp, objv[1], 0);
  if (code == TCL_ERROR) {
    const char* file = Tcl_GetVar(interp, "CodeFile", TCL_GLOBAL_ONLY);
    if (file) {
      const std::string fileName = file;
      int codeLine = 0;
      if (Tcl_Obj* l = Tcl_GetVar2Ex(interp, "CodeLine", nullptr, TCL_GLOBAL_ONLY))
        if (Tcl_GetIntFromObj(nullptr, l, &codeLine) != TCL_OK) codeLine = 0;
      report_tcl_error(interp, MSG_WARNING, fileName.c_str(),
                       codeLine + Tcl_GetErrorLine(interp) + 1);
    } else {
      report_tcl_error(interp, MSG_WARNING, nullptr, 0);
    }
  }
  // The error is still returned after the report, so the calling script sees it too.
  return code;
}

// Where the script is: Scripts/mrv_norms_c/mrv_norms_c.tcl under the installation, the
// directory that holds the bin/ of the program.
constexpr const char kStartup[] =
    "set RootDirectory [file dirname [file dirname [info nameofexecutable]]]\n"
    "set ScriptsDirectory [file join $RootDirectory Scripts]\n"
    "set NrmwFile [file nativename [file join $ScriptsDirectory mrv_norms_c mrv_norms_c.tcl]]";

}  // namespace

bool norms_rule_phase(Tcl_Interp* interp, const char* rulesFile, const std::string& definitionFile,
                      const std::string& suffixes) {
  if (Tcl_Eval(interp, kStartup) != TCL_OK) {
    report_tcl_error(interp, MSG_ERROR, nullptr, 0);
    return false;
  }
  // Copied, because later calls replace the interpreter's result.
  const std::string script = Tcl_GetStringResult(interp);
  Tcl_SetVar(interp, "SourceSuffixes", suffixes.c_str(), TCL_GLOBAL_ONLY);
  if (!definitionFile.empty())
    Tcl_SetVar(interp, "DefinitionFile", definitionFile.c_str(), TCL_GLOBAL_ONLY);
  if (Tcl_EvalFile(interp, script.c_str()) != TCL_OK) {
    report_tcl_error(interp, MSG_ERROR, script.c_str(), Tcl_GetErrorLine(interp));
    return false;
  }
  Tcl_CreateObjCommand(interp, "evalRule", eval_rule, nullptr, nullptr);
  // Built as a list so that a rules file name with spaces or brackets stays one argument. The
  // reference keeps the list alive during the evaluation.
  Tcl_Obj* call = Tcl_NewListObj(0, nullptr);
  Tcl_IncrRefCount(call);
  Tcl_ListObjAppendElement(nullptr, call, Tcl_NewStringObj("checkRules", -1));
  Tcl_ListObjAppendElement(nullptr, call, Tcl_NewStringObj(rulesFile, -1));
  if (Tcl_EvalObjEx(interp, call, TCL_EVAL_GLOBAL) != TCL_OK)
    report_tcl_error(interp, MSG_WARNING, script.c_str(), Tcl_GetErrorLine(interp));
  Tcl_DecrRefCount(call);
  return true;
}
