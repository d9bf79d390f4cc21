// The instrumentation hook interface: one Tcl interpreter per input file holding the hook
// procedures of the instrumentation Tcl file, the variables linked into it, and one caller per
// procedure. Every word reaches a procedure as one Tcl object: source text is never parsed as
// script.
#pragma once

#include <tcl.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace probe {

// The value a braced word gets from Tcl's brace rule once every brace of text is escaped with
// a backslash: the text with a backslash before each brace.
std::string BracedWordValue(const std::string& text);

class Hooks {
 public:
  // language is the run's language setting, linked into each interpreter as Language.
  Hooks(std::string programPath, std::string tclFile, int* language, FILE* err);
  ~Hooks();
  Hooks(const Hooks&) = delete;
  Hooks& operator=(const Hooks&) = delete;

  // Creates the interpreter, evaluates the Tcl file, checks the required procedures and links
  // the variables. False after the error report: the run then ends with status 1.
  bool StartHookInterpreter();
  void StopHookInterpreter();

  void SetFiles(const std::string& instrFile, const std::string& origFile);
  // InstrDate's text (17 characters).
  void SetDate(const std::string& text);
  const char* Date() const { return date_; }
  const std::string& HookFileName() const { return tclFile_; }

  // Procedures without a text: false after a reported error.
  bool CallFileBeforeOpen();
  bool CallFileAfterClose();
  // Text procedures: the text, or none after a reported error.
  std::optional<std::string> CallFileBeginning();
  std::optional<std::string> CallFileEnd();
  std::optional<std::string> CallFunctionBeginning(const std::string& name, int line,
                                                   const std::string& scope,
                                                   const std::string& indent);
  std::optional<std::string> CallFunctionReturn();
  std::optional<std::string> CallFunctionEnd();
  std::optional<std::string> CallClassBeginning(const std::string& name, int line,
                                                const std::string& scope);
  std::optional<std::string> CallClassEnd();
  std::optional<std::string> CallCondition(int line, const std::string& kind,
                                           const std::string& otherKind, int firstPath,
                                           int secondPath, const std::string& condition);
  std::optional<std::string> CallDecisionPath(int line, const std::string& kind, int path,
                                              const std::string& label, const std::string& indent,
                                              int switchNumber);
  std::optional<std::string> CallException(int line, const std::string& kind, int path,
                                           const std::string& text);
  std::optional<std::string> CallSwitchBeginning(int braceDepth);
  std::optional<std::string> CallJavaFor15Ddp(int line, const std::string& kind, int path,
                                              const std::string& text);
  // Records: the evaluation status (TCL_OK is 0); nothing is reported here.
  int CallAddStaDDP(int path, const std::string& kind, int line, const std::string& text);
  int CallAddStaPseudocode(const std::string& word);
  // The interpreter's result after the last evaluation.
  std::string Result() const;

 private:
  int Eval(const std::vector<std::string>& words);
  std::optional<std::string> CallText(const std::vector<std::string>& words);
  void ReportTclError();

  std::string programPath_;
  std::string tclFile_;
  int* language_;
  FILE* err_;
  Tcl_Interp* interp_ = nullptr;
  // Linked read-only: the interpreter reads these through the pointers below.
  char date_[18] = "mm/dd/yy-00:00:00";
  std::string instrFile_;
  std::string origFile_;
  char* datePtr_ = date_;
  char* instrFilePtr_ = nullptr;
  char* origFilePtr_ = nullptr;
};

}  // namespace probe
