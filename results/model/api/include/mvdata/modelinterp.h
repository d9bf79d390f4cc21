// The results model's own Tcl interpreter: it sources the installation's loading script,
// shows the workbench project and the API root to it as handles, and turns the model's
// questions ("api::..." procedure names plus handles) into texts, booleans and lists.
#pragma once

#include "nubbase/containers.h"
#include "nubbase/pathname.h"
#include "nubbase/strings.h"

struct Tcl_Interp;
class CBase;
class CEntity;
class CProject;
class CMvApiBase;
class CMvMapObject;
class CMvProject;

class CTclBridge {
 public:
  CTclBridge();
  ~CTclBridge();
  CTclBridge(const CTclBridge&) = delete;
  CTclBridge& operator=(const CTclBridge&) = delete;

  // Publishes the workbench project (variable "project", context PROJECT) and takes its base
  // as the save handler; the previous context is released first.
  void SetProject(CProject* project);
  // Publishes the API root (variable "morvane", context MORVANE).
  void SetApiBase(CMvApiBase* root);
  Tcl_Interp* GetInterp() const { return m_pInterp; }

  // Evaluates the text; the Tcl code (0 for success).
  int Eval(const char16_t* text);
  // The object's handle, "{}" for none.
  void GetProjectHandle(CEntity* object, SString& out) const;
  void GetModelHandle(CMvMapObject* object, SString& out) const;
  // Evaluate command followed by the handle of object (the command carries its own blank).
  // A failed evaluation answers nothing (its result is an error message, no answer): the
  // string is empty, the list and the boolean left as they were.
  int EvalBool(const char16_t* command, CEntity* object, int* result);
  int EvalString(const char16_t* command, CEntity* object, SString* result);
  // Appends the answer's elements; nothing when it is not a well-formed list.
  int EvalList(const char16_t* command, CEntity* object, SVector<SString>* result);

  void LoadSourceFiles(CMvProject* project);
  void LoadApplicationMetrics(CMvProject* project);
  void LoadModulesMetrics(CMvProject* project);
  void LoadFunctionsMetrics(CMvProject* project);

  CMvProject* GetDefaultProject() const;
  // -1 without a save handler, else the handler's Save(path).
  int CallSaveHandler(const char16_t* path);

  // CMvApiBase::m_BinPath when set, else the running program's own path.
  static void GetBinPath(SPathName& path);

 private:
  void EvalWithProjects(const char16_t* command, CMvProject* project);

  CBase* m_pSaveHandler = nullptr;
  CMvApiBase* m_pApiBase = nullptr;
  Tcl_Interp* m_pInterp = nullptr;
  SPathName m_binPath;
  int m_projectContext = -1;
  int m_rootContext = -1;
};

// Creates the loading commands (components, source files, metric values, rules, containers,
// SaveProject) in interp, serving bridge's default project.
void MvRegisterLoadingCommands(Tcl_Interp* interp, CTclBridge* bridge);
