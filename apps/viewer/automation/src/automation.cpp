/*
 * Runs a Tcl script against the viewer's application object and turns its outcome into a status
 * number. RunAutomationScript opens the automation document and an interpreter; Evaluate sets the
 * arguments, binds the viewer's classes and evaluates the file. ExitRequest carries an exit code
 * from ExitCmd back to Evaluate past Tcl's error unwinding. The binding is destroyed before the
 * interpreter, and the interpreter before the document can be closed.
 */
#include "mvauto/automation.h"

#include <tcl.h>

#include <cstdio>
#include <memory>
#include <optional>

#include "mvauto/embedded_document.h"
#include "mvauto/tcl_binding.h"
#include "mvshell/app.h"
#include "mvshell/environment.h"
#include "platform/path.h"

namespace mvauto {

namespace {

struct InterpDeleter {
  void operator()(Tcl_Interp* interp) const { Tcl_DeleteInterp(interp); }
};

// `exit ?code?` inside the script ends the script, not the viewer: the code is kept and the
// evaluation unwinds as an error that the runner recognises.
struct ExitRequest {
  bool requested = false;
  int code = 0;
};

int ExitCmd(void* data, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
  if (objc > 2) return TclUsage(interp, Tcl_GetString(objv[0]), " ?returnCode?");
  auto* request = static_cast<ExitRequest*>(data);
  int code = 0;
  // A code that is not an integer leaves the request unset, so the script sees an ordinary error;
  // "exit" alone gives 0.
  if (objc == 2 && Tcl_GetIntFromObj(interp, objv[1], &code) != TCL_OK) return TCL_ERROR;
  request->requested = true;
  request->code = code;
  Tcl_SetObjResult(interp, Tcl_NewStringObj("exit", -1));
  return TCL_ERROR;
}

void SetArguments(Tcl_Interp* interp, const std::string& script,
                  const std::vector<std::string>& arguments) {
  // A real Tcl list keeps a word with spaces whole: "a b" and "c" give an argc of 2.
  Tcl_Obj* list = Tcl_NewListObj(0, nullptr);
  for (const std::string& word : arguments)
    Tcl_ListObjAppendElement(nullptr, list, Tcl_NewStringObj(word.c_str(), -1));
  Tcl_SetVar2Ex(interp, "argv", nullptr, list, TCL_GLOBAL_ONLY);
  Tcl_SetVar2Ex(interp, "argc", nullptr, Tcl_NewIntObj(static_cast<int>(arguments.size())),
                TCL_GLOBAL_ONLY);
  Tcl_SetVar2Ex(interp, "argv0", nullptr, Tcl_NewStringObj(script.c_str(), -1), TCL_GLOBAL_ONLY);
}

// The script's status; its error goes to stderr.
int Evaluate(Tcl_Interp* interp, CEmbeddedDocument& application, const std::string& script,
             const std::vector<std::string>& arguments) {
  Tcl_Init(interp);
  SetArguments(interp, script, arguments);
  const CAutoTclBinding binding(interp, ViewerDispatchClasses(), application);
  if (!binding.IsReady()) {
    std::fprintf(stderr, "mvresults: %s\n", binding.Error().c_str());
    return 1;
  }
  ExitRequest exit;
  Tcl_CreateObjCommand(interp, "::exit", ExitCmd, &exit, nullptr);
  const int code = TclApiEvalFile(interp, script.c_str());
  // The command holds a pointer to the local exit object, so it is deleted before that object goes
  // out of scope.
  Tcl_DeleteCommand(interp, "::exit");
  // Tested before the Tcl code, because ExitCmd returns TCL_ERROR even for success: "exit 0" gives
  // 0 and "exit 3" gives 3.
  if (exit.requested) return exit.code;
  if (code == TCL_OK || code == TCL_RETURN) return 0;
  const char* info = Tcl_GetVar(interp, "errorInfo", TCL_GLOBAL_ONLY);
  std::fprintf(stderr, "%s\n", info ? info : Tcl_GetStringResult(interp));
  return 1;
}

}  // namespace

void InstallAutomation(mvshell::CEnvironment& env) {
  env.App().Classes().Add(CEmbeddedDocument::kClass);
}

int RunAutomationScript(mvshell::CViewerApp& app, const std::string& script,
                        const std::vector<std::string>& arguments, bool& viewerRuns) {
  viewerRuns = false;
  mvshell::CViewerDocTemplate* automation = app.GetTemplate(mvshell::kTemplateAutomation);
  auto* application =
      automation
          ? dynamic_cast<CEmbeddedDocument*>(automation->OpenDocumentFile(std::nullopt, false))
          : nullptr;
  if (!application) {
    std::fprintf(stderr, "mvresults: the application object cannot be made\n");
    return 1;
  }
  Tcl_FindExecutable(plat::path::ExecutablePath().c_str());
  int status = 0;
  {
    const std::unique_ptr<Tcl_Interp, InterpDeleter> interp(Tcl_CreateInterp());
    status = Evaluate(interp.get(), *application, script, arguments);
  }
  // With a visible main frame the application document stays open after the script, and viewerRuns
  // tells the caller so.
  viewerRuns = app.MainFrame() && app.MainFrame()->isVisible();
  if (!viewerRuns) application->OnCloseDocument();
  return status;
}

}  // namespace mvauto
