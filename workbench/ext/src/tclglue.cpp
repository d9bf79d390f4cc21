/*
 * Runs scripts for the host side and carries their answers and warnings back to it. Most go to the
 * interpreter of the build environment, which is entered before the evaluation and left after it.
 * An answer stays in the interpreter's result, so it has to be read before the next evaluation.
 * The remaining lookups find script ids of models and files of the first project, and give null or
 * empty text when a link in the chain is missing.
 */
#include "mvplugin/tclglue.h"

#include <tcl.h>

#include "hostcommon/ateler.h"
#include "hostcommon/models.h"
#include "mvdata/apibase.h"
#include "mvdata/project.h"
#include "mvdata/qualitymodelfile.h"
#include "mvplugin/buildtool.h"
#include "tclbridge/tclbridge.h"
#include "winkit/dialog_driver.h"

namespace {

int MessageCommand(ClientData, Tcl_Interp*, int objc, Tcl_Obj* const objv[]) {
  IAtelerOutput* output = WkxGetAtelerOutputInterface();
  if (!output) return TCL_OK;
  int tab = 0;
  // Tab 0 serves when there is no output window or no "MRV" tab, since a 0 from FindTab counts as
  // not found.
  if (IAtelerOutputWindow* window = output->GetOutputWindow()) {
    if (const int found = window->FindTab("MRV")) {
      window->ActivateTab(found);
      tab = found;
    }
  }
  output->WriteTab(tab, objc > 1 ? Tcl_GetString(objv[1]) : "");
  return TCL_OK;
}

CMvProject* FirstProject(CMvApiBase* api) {
  if (!api) return nullptr;
  MvPosition position = api->GetFirstProjectPosition();
  return position ? api->GetNextProject(position) : nullptr;
}

}  // namespace

Tcl_Interp* GetBuildInterp() {
  IStdTclEnv* env = CMrvBuild::GetBuildTclEnv();
  return env ? env->GetInterp() : nullptr;
}

void CreateMessageCommand(Tcl_Interp* interp) {
  Tcl_CreateObjCommand(interp, "Message", MessageCommand, nullptr, nullptr);
}

int EvalInEnv(IStdTclEnv* env, const std::string& script) {
  Tcl_Interp* interp = env ? env->GetInterp() : nullptr;
  if (!interp) return TCL_ERROR;
  IAtelerTcl* tcl = WkxGetAtelerTclInterface();
  if (tcl) tcl->EnterEnv(env);
  // Entering and leaving must stay paired, so nothing may return between the two calls.
  const int code = TclApiEvalString(interp, script.c_str());
  if (tcl) tcl->LeaveEnv(env);
  return code;
}

// The 1 returned says nothing about the script, whose code is dropped; GetSettingsPages reads the
// interpreter's result instead.
int EvalInBuildInterp(const std::string& script) {
  IStdTclEnv* env = CMrvBuild::GetBuildTclEnv();
  if (!env) return 1;
  // Registered before each script; Tcl replaces a command that already has the name.
  CreateMessageCommand(env->GetInterp());
  EvalInEnv(env, script);
  return 1;
}

void ShowScriptWarnings() {
  Tcl_Interp* interp = GetBuildInterp();
  if (!interp) return;
  TclApiEvalString(interp, "warnerr::get_buffer");
  const std::string text = Tcl_GetStringResult(interp);
  if (text.empty()) return;
  if (winkit::DialogDriver* dialogs = WkxGetDialogDriver())
    winkit::AskMessage(*dialogs, "Morvane", text, winkit::kOk);
}

int GetSettingsPages(const std::string& script, std::vector<std::string>& pages) {
  EvalInBuildInterp(script);
  if (Tcl_Interp* interp = GetBuildInterp()) {
    // Copied out before ShowScriptWarnings, whose own evaluation overwrites the result.
    const std::string answer = Tcl_GetStringResult(interp);
    int count = 0;
    const char** elements = nullptr;
    // Tcl_SplitList puts the array and its strings in one block, so a single Tcl_Free releases
    // both. An answer that is no list adds no page.
    if (Tcl_SplitList(nullptr, answer.c_str(), &count, &elements) == TCL_OK) {
      for (int i = 0; i < count; ++i) pages.emplace_back(elements[i]);
      Tcl_Free(reinterpret_cast<char*>(elements));
    }
  }
  ShowScriptWarnings();
  return 1;
}

int GetModelTclId(IStdModel* model, std::string& id) { return TsoGetModelTclId(model, id); }

std::string MrvWrappedObjectTclId(IStdModel* model, int context) {
  IStdWrapperModel* wrapper = nullptr;
  if (!model ||
      model->QueryInterface(IID_IStdWrapperModel, reinterpret_cast<void**>(&wrapper)) != S_OK ||
      !wrapper)
    return {};
  void* object = wrapper->GetWrappedObject();
  // Released before the early returns below, so none of them leaks the reference QueryInterface
  // gave.
  wrapper->Release();
  auto* tclModel = dynamic_cast<IStdTclModel*>(model);
  if (!object || !tclModel) return {};
  return TclApiGetAbsoluteId(object, tclModel->GetTclRtti(), context);
}

CMvQualityModelFile* GetFirstQualityModelFile(CMvApiBase* api) {
  CMvProject* project = FirstProject(api);
  return project ? project->GetQualityModelFile() : nullptr;
}

CMvDynamicFile* FindFirstDynamicFile(CMvApiBase* api, const char16_t* name) {
  CMvProject* project = FirstProject(api);
  return project ? project->FindDynamicFile(name) : nullptr;
}
