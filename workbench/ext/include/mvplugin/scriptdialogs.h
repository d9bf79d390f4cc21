// The dialog commands of a Tcl environment: scripts ask the user for a file to open or save, a
// folder, or the answer to a message, through the workbench's DialogDriver. Each command answers
// the choice (a path or folder, 0 when cancelled; a button code); only a wrong word count fails,
// with the command's usage text. Texts are UTF-8.
#pragma once

#include <string>

class IStdTclEnv;
struct Tcl_Interp;
struct Tcl_Obj;

class CScriptDialogPackage {
 public:
  // Registers FileOpenDialog, FileSaveDialog, DirectoryDialog and MessageDialog in the
  // environment's interpreter (the environment is not owned).
  explicit CScriptDialogPackage(IStdTclEnv* env);
  CScriptDialogPackage(const CScriptDialogPackage&) = delete;
  CScriptDialogPackage& operator=(const CScriptDialogPackage&) = delete;
  // The commands leave the interpreter, so none calls a package that is gone.
  virtual ~CScriptDialogPackage();

  IStdTclEnv* GetEnv() const { return m_pEnv; }

 private:
  IStdTclEnv* m_pEnv;
  Tcl_Interp* m_pInterp = nullptr;
};

// The MessageDialog style words: the button set ("ok", "okcancel", "retrycancel", "yesno",
// "yesnocancel"; any other word OK) and the icon ("stop", "question", "warning", any other word
// information).
int MessageDialogButtons(const std::string& style);
int MessageDialogIcon(const std::string& icon);
