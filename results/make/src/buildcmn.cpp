// The build host: its interpreter, its script commands, its callbacks and its evaluations.
#include "mvmake/buildcmn.h"

#include <tcl.h>

#include <string>

#include "hostproj/project.h"
#include "mvdata/apibase.h"
#include "mvdata/tclglue.h"
#include "nubbase/resource.h"
#include "nubbase/strings.h"
#include "platform/settings.h"
#include "tclbridge/tclbridge.h"

namespace {

// The script commands; "exec::redirected" is last and exists only once SetExecProc made it.
struct CommandSpec {
  const char* name;
  const char* usage;
  int words;  // the exact word count, the command word included
};
constexpr std::array<CommandSpec, 8> kCommands{{
    {"LoadProject", " <project_path>", 2},
    {"SaveProject", " <project_path>", 2},
    {"CreateProject", " <project_path> <default_configuration_name>", 3},
    {"LoadMorvane", "", 1},
    {"EvalAction", " <action>", 2},
    {"NotifyEnd", " <cancelled>", 2},
    {"NotifyProjectModified", "", 1},
    {"exec::redirected", " <cmd> <args>", 3},
}};
constexpr int kExecCommand = 7;

SString Word(Tcl_Obj* obj) { return SString(Tcl_GetString(obj)); }

}  // namespace

CMvBuildCmn::CMvBuildCmn(Tcl_Interp* interp)
    : m_pInterp(interp), m_settingsFile(plat::SettingsStore::Instance().MachineFile()) {
  if (m_pInterp) {
    // A workbench program beside the binaries.
    if (const char* bin = Tcl_GetVar(m_pInterp, "::BinDirectory", 0)) {
      m_programPath = bin;
      m_programPath.AddPathElement(u"benchhost");
    }
  } else {
    m_programPath = NubGetModuleFileName();
    Tcl_FindExecutable(AString(m_programPath));
    m_pInterp = Tcl_CreateInterp();
    m_ownsInterp = true;
    // Without Tcl's library the commands still work; the scripts then fail where they need it.
    Tcl_Init(m_pInterp);
  }
  TclApiInit(m_pInterp);
  for (int i = 0; i < kExecCommand; ++i) CreateCommand(i);
  const std::array<const char*, 3> procNames{"output", "errput", "exec::finished"};
  for (size_t i = 0; i < procNames.size(); ++i) {
    m_procWords[i] = Tcl_NewStringObj(procNames[i], -1);
    Tcl_IncrRefCount(m_procWords[i]);
  }
  if (m_ownsInterp) {
    SPathName scripts(u"../Scripts");
    scripts.MakeAbsolutePath(m_programPath);
    // "." against the program path: the program's own folder.
    const SPathName bin(m_programPath.GetDirectory());
    Tcl_SetVar(m_pInterp, "ScriptsDirectory", AString(scripts), TCL_GLOBAL_ONLY);
    Tcl_SetVar(m_pInterp, "BinDirectory", AString(bin), TCL_GLOBAL_ONLY);
  }
}

CMvBuildCmn::~CMvBuildCmn() {
  if (m_projectContext != -1) TclReleaseContext(m_projectContext);
  if (m_resultsContext != -1) TclReleaseContext(m_resultsContext);
  // The roots the host made go before the projects they serve; a root the caller attached stays
  // the caller's, whichever project it serves.
  m_results.Walk([](CProjectBase*, ResultsEntry& entry) {
    if (entry.madeHere) delete entry.api;
  });
  m_projects.Walk([](CProjectBase* base, bool createdHere) {
    if (createdHere) delete base;
  });
  m_results.Clear();
  m_projects.Clear();
  // The commands go first, whoever owns the interpreter: their client data is this host, and an
  // owned interpreter may outlive the call below while a script still runs in it.
  for (CommandSlot& slot : m_commands)
    if (slot.token) Tcl_DeleteCommandFromToken(m_pInterp, slot.token);
  for (Tcl_Obj* word : m_procWords) Tcl_DecrRefCount(word);
  if (m_ownsInterp) Tcl_DeleteInterp(m_pInterp);
}

void CMvBuildCmn::CreateCommand(int index) {
  CommandSlot& slot = m_commands[index];
  // Deleting by token also removes a command that a script renamed, so that no command of a
  // former registration keeps pointing here.
  if (slot.token) Tcl_DeleteCommandFromToken(m_pInterp, slot.token);
  slot.host = this;
  slot.index = index;
  slot.token =
      Tcl_CreateObjCommand(m_pInterp, kCommands[index].name, &CommandProc, &slot, &CommandDeleted);
}

int CMvBuildCmn::CommandProc(void* clientData, Tcl_Interp* interp, int objc,
                             Tcl_Obj* const objv[]) {
  auto* slot = static_cast<CommandSlot*>(clientData);
  const CommandSpec& spec = kCommands[slot->index];
  if (objc != spec.words) return TclUsage(interp, Tcl_GetString(objv[0]), spec.usage);
  return slot->host->RunCommand(interp, slot->index, objv);
}

void CMvBuildCmn::CommandDeleted(void* clientData) {
  static_cast<CommandSlot*>(clientData)->token = nullptr;
}

// A callback may delete this host: after calling one, only interp is used.
int CMvBuildCmn::RunCommand(Tcl_Interp* interp, int index, Tcl_Obj* const objv[]) {
  switch (index) {
    // The two loads keep TCL_OK and give their result, so that a script can see a failure.
    case 0: Tcl_SetObjResult(interp, Tcl_NewIntObj(LoadProject(Word(objv[1])))); return TCL_OK;
    case 1:
      if (SaveProject(Word(objv[1])) != 0) {
        Tcl_ResetResult(interp);
        return TCL_ERROR;
      }
      break;
    case 2: CreateProject(Word(objv[1]), Word(objv[2])); break;
    case 3: {
      // A reload callback may delete this host.
      const int result = LoadMorvane();
      Tcl_SetObjResult(interp, Tcl_NewIntObj(result));
      return TCL_OK;
    }
    case 4: EvalAction(Word(objv[1])); break;
    case 5: {
      int flag = 0;
      if (Tcl_GetBooleanFromObj(interp, objv[1], &flag) != TCL_OK) return TCL_ERROR;
      if (m_pfnNotifyEnd) m_pfnNotifyEnd(m_pNotifyEndData, flag);
      break;
    }
    case 6:
      if (m_pfnModified) m_pfnModified(m_pModifiedData);
      break;
    case kExecCommand: {
      // The scripts put the separating blank into the second word themselves.
      const SString line = Word(objv[1]) + Word(objv[2]);
      // Without a callback no tool starts, which the scripts learn as a failure.
      if (!m_pfnExec || m_pfnExec(line) != 0) {
        Tcl_ResetResult(interp);
        return TCL_ERROR;
      }
      break;
    }
    default: break;
  }
  Tcl_ResetResult(interp);
  return TCL_OK;
}

void CMvBuildCmn::SetExecProc(ExecProc proc) {
  m_pfnExec = proc;
  CreateCommand(kExecCommand);
}

void CMvBuildCmn::SetReloadProc(ReloadProc proc, void* data) {
  m_pfnReload = proc;
  m_pReloadData = data;
}

void CMvBuildCmn::SetNotifyEndProc(NotifyEndProc proc, void* data) {
  m_pfnNotifyEnd = proc;
  m_pNotifyEndData = data;
}

void CMvBuildCmn::SetNotifyProjectModified(ModifiedProc proc, void* data) {
  m_pfnModified = proc;
  m_pModifiedData = data;
}

int CMvBuildCmn::EvalScript(const char16_t* path) {
  return TclApiEvalFile(m_pInterp, AString(path));
}

int CMvBuildCmn::EvalString(const char16_t* script) {
  return TclApiEvalString(m_pInterp, AString(script));
}

int CMvBuildCmn::CallScriptProc(ScriptProc proc, std::string_view argument) {
  std::array<Tcl_Obj*, 2> words{
      m_procWords[static_cast<size_t>(proc)],
      Tcl_NewStringObj(argument.data(), static_cast<int>(argument.size()))};
  Tcl_IncrRefCount(words[1]);
  const int code = Tcl_EvalObjv(m_pInterp, 2, words.data(), TCL_EVAL_GLOBAL);
  Tcl_DecrRefCount(words[1]);
  return code;
}

int CMvBuildCmn::EvalAction(const char16_t* action) {
  if (!action) return TCL_OK;
  // Read at the current level, as "$ScriptsDirectory" in a script evaluated there would be.
  Tcl_Obj* scripts = Tcl_GetVar2Ex(m_pInterp, "ScriptsDirectory", nullptr, TCL_LEAVE_ERR_MSG);
  if (!scripts) return TCL_ERROR;
  // The action travels as words of its own, so whatever it holds can only name a file.
  const AString name(action);
  std::array<Tcl_Obj*, 5> words{Tcl_NewStringObj("file", -1), Tcl_NewStringObj("join", -1), scripts,
                                Tcl_NewStringObj(name, -1),
                                Tcl_NewStringObj((name + ".tcl").c_str(), -1)};
  for (Tcl_Obj* word : words) Tcl_IncrRefCount(word);
  const int code = Tcl_EvalObjv(m_pInterp, static_cast<int>(words.size()), words.data(), 0);
  for (Tcl_Obj* word : words) Tcl_DecrRefCount(word);
  if (code != TCL_OK) return code;
  const std::string path = Tcl_GetStringResult(m_pInterp);
  return TclApiEvalFile(m_pInterp, path.c_str());
}

void* CMvBuildCmn::GetApiObject(Tcl_Obj* obj) {
  if (!obj) return nullptr;
  void* object = nullptr;
  if (MvTclGetObject(m_pInterp, Tcl_GetString(obj), &object, nullptr, nullptr) != TCL_OK)
    return nullptr;
  return object;
}
