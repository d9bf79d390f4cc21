// The build host: an interpreter (owned or borrowed) with the commands through which the
// installation's build scripts drive a build, and the callbacks through which everything that
// must happen in the calling program goes back to it.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "mvmake/ptrmap.h"
#include "nubbase/pathname.h"

class CMvApiBase;
class CProject;
class CProjectBase;
struct Tcl_Interp;
struct Tcl_Obj;
struct Tcl_Command_;

class CMvBuildCmn {
 public:
  // Starts the tool that the command line names; 0 when it was started.
  using ExecProc = int (*)(const char16_t* commandLine);
  using ReloadProc = int (*)(void* data);
  using NotifyEndProc = void (*)(void* data, int flag);
  using ModifiedProc = void (*)(void* data);

  // interp: a borrowed interpreter, or null for one of the host's own.
  explicit CMvBuildCmn(Tcl_Interp* interp = nullptr);
  // Deletes the commands the host created, and the interpreter when it is the host's own.
  virtual ~CMvBuildCmn();
  CMvBuildCmn(const CMvBuildCmn&) = delete;
  CMvBuildCmn& operator=(const CMvBuildCmn&) = delete;

  Tcl_Interp* GetInterp() const { return m_pInterp; }
  // (Re)creates "exec::redirected", which hands proc the tool's command line.
  void SetExecProc(ExecProc proc);
  void SetReloadProc(ReloadProc proc, void* data);
  void SetNotifyEndProc(NotifyEndProc proc, void* data);
  void SetNotifyProjectModified(ModifiedProc proc, void* data);

  // Each answers the Tcl code of the evaluation.
  int EvalScript(const char16_t* path);
  int EvalString(const char16_t* script);
  // Sources <ScriptsDirectory>/<action>/<action>.tcl; a null action evaluates nothing (0).
  int EvalAction(const char16_t* action);
  // The procedures the scripts define for the host to call.
  enum class ScriptProc { kOutput, kErrput, kFinished };
  // Calls one of them with one argument taken as it is, at the global level; the Tcl code. Each
  // tool line comes through here, so the procedure's word is kept and resolved once.
  int CallScriptProc(ScriptProc proc, std::string_view argument);
  // The live object a handle names; null for any other word.
  void* GetApiObject(Tcl_Obj* obj);

  // Publishes a command line: the program to Tcl_FindExecutable, the rest as "argv" and "argc".
  void InitArgs(int argc, char16_t** argv);
  // Makes the project (one of a CProjectBase; the caller keeps it) current and publishes the
  // registered projects as "project" (the current one first) and "activeproject".
  void SetProject(CProject* project);
  // Attaches a root to the current project and publishes it as "morvane". The caller keeps
  // it: the host deletes only the roots it made itself.
  void SetMorvane(CMvApiBase* api);

  // The project operations behind the script commands. Loading answers the base's load result
  // (0, or -1 and -2 for an unreadable or malformed file; -1 without a path), saving 0 or -1.
  int LoadProject(const char16_t* path);
  int SaveProject(const char16_t* path);
  void CreateProject(const char16_t* path, const char16_t* defaultConfiguration);
  // The reload callback's answer, or 0 once the results were loaded here, 1 when the settings
  // name no metrics or renaming file.
  int LoadMorvane();

  // The machine settings file that LoadMorvane reads ("MetricsFile", "RenFile"); the
  // installation's by default. No user file takes part.
  void SetSettingsFile(std::string machineFile) { m_settingsFile = std::move(machineFile); }

  const SPathName& GetProgramPath() const { return m_programPath; }

 private:
  // One script command the host created: the host and the command's entry in the command table;
  // the token is null once the command is gone.
  struct CommandSlot {
    CMvBuildCmn* host = nullptr;
    int index = 0;
    Tcl_Command_* token = nullptr;
  };

  // The root recorded for a project base, and whether the host made it.
  struct ResultsEntry {
    CMvApiBase* api = nullptr;
    bool madeHere = false;
  };

  void AttachResults(CMvApiBase* api, bool madeHere);
  int LoadResultsHere();
  void CreateCommand(int index);
  int RunCommand(Tcl_Interp* interp, int index, Tcl_Obj* const objv[]);
  static int CommandProc(void* clientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]);
  static void CommandDeleted(void* clientData);

  CMvPtrMap<CProjectBase, bool> m_projects;  // base -> the host created it
  CMvPtrMap<CProjectBase, ResultsEntry> m_results;
  CProjectBase* m_pCurrent = nullptr;
  Tcl_Interp* m_pInterp = nullptr;
  bool m_ownsInterp = false;
  SPathName m_programPath;
  int m_projectContext = -1;
  int m_resultsContext = -1;
  ReloadProc m_pfnReload = nullptr;
  void* m_pReloadData = nullptr;
  NotifyEndProc m_pfnNotifyEnd = nullptr;
  void* m_pNotifyEndData = nullptr;
  ModifiedProc m_pfnModified = nullptr;
  void* m_pModifiedData = nullptr;
  ExecProc m_pfnExec = nullptr;
  std::array<CommandSlot, 8> m_commands{};
  std::array<Tcl_Obj*, 3> m_procWords{};  // by ScriptProc
  std::string m_settingsFile;
};
