// What scripts of the build tool's interpreter share with the extension: evaluation there with
// the workbench told which environment is at work, the command "Message", the warnings that the
// scripts collect, the settings script's page names, the Tcl identifier of a workbench model and
// two lookups in an API root's first results project. Texts are UTF-8.
#pragma once

#include <string>
#include <vector>

struct Tcl_Interp;
class CMvApiBase;
class CMvDynamicFile;
class CMvQualityModelFile;
class IStdModel;
class IStdTclEnv;

// The build tool's interpreter; null while there is no build tool.
Tcl_Interp* GetBuildInterp();
// Evaluates the script between EnterEnv and LeaveEnv of the build tool's environment, with
// "Message" (re)created first; its code is not examined. 1.
int EvalInBuildInterp(const std::string& script);
// Evaluates the script between EnterEnv and LeaveEnv of the environment; the Tcl code (1
// without environment).
int EvalInEnv(IStdTclEnv* env, const std::string& script);
// Creates "Message <text>": the text goes to the output tab "MRV", brought to the front (the
// front tab when there is none).
void CreateMessageCommand(Tcl_Interp* interp);
// Shows what "warnerr::get_buffer" answers in a message box, unless it answers nothing.
void ShowScriptWarnings();
// Evaluates the script with EvalInBuildInterp and appends the elements of its result, a Tcl list
// (none when it is not one), to pages; then shows the scripts' warnings. 1.
int GetSettingsPages(const std::string& script, std::vector<std::string>& pages);
// The handle by which scripts name the object behind the model: 1 with id set; 0, id left
// alone, for a model without Tcl identity (no Tcl face, or Tcl kind -1).
int GetModelTclId(IStdModel* model, std::string& id);
// The absolute Tcl identifier of the object a wrapper model wraps, in the workbench's Tcl context
// number for the extension (its wrapper's Tcl kind); "" for a model that wraps nothing or has no
// Tcl face.
std::string MrvWrappedObjectTclId(IStdModel* model, int context);
// The quality-model file of the root's first results project; null without a project.
CMvQualityModelFile* GetFirstQualityModelFile(CMvApiBase* api);
// The dynamic file of that name in the root's first results project; null without a project.
CMvDynamicFile* FindFirstDynamicFile(CMvApiBase* api, const char16_t* name);
