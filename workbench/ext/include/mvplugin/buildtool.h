// The build tool "Morvane": it owns the extension's Tcl interpreter (the build tool's
// environment, where the settings script runs), names a project's settings pages, runs builds
// through a build host of mvmake, and starts the results viewer and the coverage checker.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "hostcommon/interfaces.h"
#include "hostcommon/launcher.h"

class CMvBuildCmn;
class CScriptDialogPackage;
class CTclWndInterp;
struct Tcl_Obj;
class PrjProjectModel;

class CMrvBuild : public IStdTool, public IStdTclEnv, public IProcessOwner {
 public:
  // The tool is counted by CmnRefCountImpl_T<CMrvBuild>, which Create makes (count 0).
  static CMrvBuild* Create();
  CMrvBuild(const CMrvBuild&) = delete;
  CMrvBuild& operator=(const CMrvBuild&) = delete;
  ~CMrvBuild() override;

  // IStdTool gives the tool, IStdTclEnv its environment.
  HRESULT QueryInterface(REFIID iid, void** object) override;
  unsigned long AddRef() override = 0;
  unsigned long Release() override = 0;
  IStdExtension* GetExtension() override { return m_pWorker; }
  const char* GetIdent() override { return "BUILD FROM MORVANE"; }
  const char* GetName() const { return "Morvane"; }
  // The icon file (resource 129 of the extension).
  std::string GetIcon() const;
  IStdComponent* GetCommandServer() const { return m_pCommandServer; }
  void SetCommandServer(IStdComponent* server) { m_pCommandServer = server; }
  void SetWorker(IStdExtension* worker) { m_pWorker = worker; }
  // The workbench identifiers of Build, Stop, Rebuild All, a separator, Start Viewer and Start
  // Coverwise, then 0; translate maps a command number to the workbench's identifier.
  const std::vector<int>& GetToolButtons(int (*translate)(int command));

  // IStdTclEnv
  IStdTclEnv* GetParentEnv() override { return nullptr; }
  Tcl_Interp* GetInterp() override { return m_pInterp; }
  // The widget commands of the tool's environment, which its settings pages bind to themselves.
  CTclWndInterp* GetWndInterp() const { return m_pWndInterp.get(); }

  // One Tcl page per page namespace the settings script names for the project, each with the
  // tool's widget commands, handed to the receiver in order.
  void CreateSettingsPages(IStdModel* project, IStdPageCollector* receiver) override;
  // The names of the project's settings pages, as the settings script answers them.
  std::vector<std::string> GetSettingsPageNames(IStdModel* project);
  // The page namespaces that "Settings" gave.
  const std::vector<std::string>& GetPageNames() const { return m_pageNames; }

  // Starts a build of the project (rebuild: Rebuild All). 1; 0 when a build is running.
  int Build(PrjProjectModel* project, bool rebuild);
  // Kills the running tool; the scripts hear "exec::finished cancel" until the next build. 0.
  int Stop(bool flag);
  // Start the viewer and the coverage checker on the project, without waiting. 0.
  int StartViewer(PrjProjectModel* project);
  int StartCoverageChecker(PrjProjectModel* project);
  // The project of the running build; null when none runs.
  PrjProjectModel* GetProjectBeingBuilt() const { return m_pProject; }

  // The tool process's lines and end, evaluated in the build host.
  void OnOutputLine(const char16_t* line) override;
  void OnErrorLine(const char16_t* line) override;
  void OnProcessFinished(int code) override;

  // The environment of the tool; null while there is none.
  static IStdTclEnv* GetBuildTclEnv();
  // The build host of the last build; null before the first.
  static CMvBuildCmn* GetBuildHost();
  // The output tab of the builds (0: the one named "Build", found when a build starts).
  static void SetOutputTab(int tab);
  static int GetOutputTab();

 protected:
  CMrvBuild();

 private:
  static int SettingsCommand(void* data, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]);
  static int OnReload(void* data);
  static int RunTool(const char16_t* commandLine);
  static void OnBuildEnd(void* data, int flag);
  static void OnProjectModified(void* data);
  static void OnTclOutput(int stream, const char* text);

  void ReloadResults();
  void WatchSources(bool suspend);
  // An evaluation of the build failed: with no tool running and the build not ended, it ends
  // as a false "NotifyEnd" would, the error in the build's tab.
  void CheckFailure(int code);
  void StartProgram(PrjProjectModel* project, const char* program, const char* title);

  std::vector<std::string> m_pageNames;
  IStdComponent* m_pCommandServer = nullptr;
  IStdExtension* m_pWorker = nullptr;
  PrjProjectModel* m_pProject = nullptr;
  Tcl_Interp* m_pInterp = nullptr;
  std::unique_ptr<CTclWndInterp> m_pWndInterp;
  std::unique_ptr<CScriptDialogPackage> m_pDialogs;
  std::vector<int> m_buttons;
};
