/*
 * Keeps a Tcl interpreter loaded with the instrumentation script and turns each parser event into
 * one Tcl command call. The Call methods build a list of words, Eval runs it, and CallText hands
 * back the command's result as text to insert, or nullopt after reporting the failure.
 * StartHookInterpreter has to succeed first; without an interpreter Eval answers TCL_ERROR. The
 * script also reads the file names, date and language through linked variables, so the members
 * behind them must outlive the interpreter.
 */
#include "probe/hooks.h"

#include <cstring>

namespace probe {

namespace {

// Checked in this order; the first one missing is named.
constexpr const char* kRequired[] = {
    "FileBeginning",  "FileEnd",     "Condition",       "FunctionBeginning", "DecisionPath",
    "FunctionReturn", "FunctionEnd", "FileBeforeOpen",  "FileAfterClose",    "ClassBeginning",
    "ClassEnd",       "Exception",   "SwitchBeginning", "AddStaPseudocode",  "AddStaDDP",
};

// A qualified name without a scope is cut at its last "::" into scope and name.
void SplitQualified(std::string& name, std::string& scope) {
  // A scope given by the caller wins, and the name then stays whole even when it is qualified.
  if (!scope.empty()) return;
  size_t colon = name.rfind(':');
  if (colon == std::string::npos) return;
  // For "A::B::f" rfind gives the second colon at 5, so the cut is 4: scope "A::B", name "f". A
  // lone colon is cut at its own position.
  size_t cut = colon > 0 && name[colon - 1] == ':' ? colon - 1 : colon;
  scope = name.substr(0, cut);
  name = name.substr(colon + 1);
}

}  // namespace

// Puts a backslash before each brace, so "a{b" becomes "a\{b". Eval passes words as ready-made
// objects that Tcl does not parse again, so the command receives these backslashes as real
// characters.
std::string BracedWordValue(const std::string& text) {
  std::string value;
  value.reserve(text.size() + 8);
  for (char c : text) {
    if (c == '{' || c == '}') value.push_back('\\');
    value.push_back(c);
  }
  return value;
}

// The language pointer and the error stream are borrowed, not owned. SetFiles runs here so that
// the two file name pointers are valid before anything links them.
Hooks::Hooks(std::string programPath, std::string tclFile, int* language, FILE* err)
    : programPath_(std::move(programPath)),
      tclFile_(std::move(tclFile)),
      language_(language),
      err_(err) {
  SetFiles("", "");
}

// Deletes the interpreter while the members linked into it still exist; members are destroyed only
// after this body.
Hooks::~Hooks() { StopHookInterpreter(); }

// Assigning a string may move its buffer, so both pointers are taken again each time. Tcl is
// linked to the pointers rather than the buffers, so a running script sees the new names without
// another link call.
void Hooks::SetFiles(const std::string& instrFile, const std::string& origFile) {
  instrFile_ = instrFile;
  origFile_ = origFile;
  instrFilePtr_ = instrFile_.data();
  origFilePtr_ = origFile_.data();
}

// Text too long for date_ is cut, and the buffer stays terminated.
void Hooks::SetDate(const std::string& text) { snprintf(date_, sizeof date_, "%s", text.c_str()); }

// Evaluates the script first, then checks its commands, then links the variables, so code at the
// script's top level runs before the links exist. After a failure the interpreter is kept until
// the next start, StopHookInterpreter or the destructor.
bool Hooks::StartHookInterpreter() {
  StopHookInterpreter();
  Tcl_FindExecutable(programPath_.c_str());
  interp_ = Tcl_CreateInterp();
  if (!tclFile_.empty() && Tcl_EvalFile(interp_, tclFile_.c_str()) != TCL_OK) {
    ReportTclError();
    return false;
  }
  // JavaFor15Ddp is not in the list, so a script without it still starts; its absence shows only
  // when CallJavaFor15Ddp runs.
  for (const char* name : kRequired) {
    Tcl_CmdInfo info;
    if (!Tcl_GetCommandInfo(interp_, name, &info)) {
      fprintf(err_, "No TCL command \"%s\" available for instrumentation\n", name);
      fflush(err_);
      return false;
    }
  }
  // On a script write to a linked string Tcl would free the old pointer and store its own. These
  // pointers lead into memory owned by this object, so the links have to be read-only. Language is
  // a plain int and may be set by the script.
  constexpr int kReadOnlyString = TCL_LINK_STRING | TCL_LINK_READ_ONLY;
  Tcl_LinkVar(interp_, "InstrDate", reinterpret_cast<char*>(&datePtr_), kReadOnlyString);
  Tcl_LinkVar(interp_, "InstrFile", reinterpret_cast<char*>(&instrFilePtr_), kReadOnlyString);
  Tcl_LinkVar(interp_, "OrigFile", reinterpret_cast<char*>(&origFilePtr_), kReadOnlyString);
  Tcl_LinkVar(interp_, "Language", reinterpret_cast<char*>(language_), TCL_LINK_INT);
  return true;
}

void Hooks::StopHookInterpreter() {
  if (!interp_) return;
  Tcl_DeleteInterp(interp_);
  interp_ = nullptr;
}

// Runs the words as one command at global level, without substitution. The status is returned
// unreported, and the command's result or error text stays in the interpreter for Result.
int Hooks::Eval(const std::vector<std::string>& words) {
  if (!interp_) return TCL_ERROR;
  std::vector<Tcl_Obj*> objv;
  objv.reserve(words.size());
  for (const std::string& w : words) {
    Tcl_Obj* obj = Tcl_NewStringObj(w.data(), static_cast<int>(w.size()));
    // Tcl_EvalObjv needs the caller to hold a reference to each word during the call; the matching
    // decrement below releases them.
    Tcl_IncrRefCount(obj);
    objv.push_back(obj);
  }
  int status = Tcl_EvalObjv(interp_, static_cast<int>(objv.size()), objv.data(), TCL_EVAL_GLOBAL);
  for (Tcl_Obj* obj : objv) Tcl_DecrRefCount(obj);
  return status;
}

// Unlike a bare Eval, a failure is reported here. A command that succeeds with an empty result
// still yields a value, so callers can tell it from an error.
std::optional<std::string> Hooks::CallText(const std::vector<std::string>& words) {
  if (Eval(words) != TCL_OK) {
    ReportTclError();
    return std::nullopt;
  }
  return Result();
}

// Gives the result of the latest evaluation only; read it before the next hook call replaces it.
std::string Hooks::Result() const { return interp_ ? Tcl_GetStringResult(interp_) : ""; }

// The error message is not printed by itself: errorInfo, written after the line number, begins
// with it.
void Hooks::ReportTclError() {
  fputs("Error during tcl evaluation\n", err_);
  fprintf(err_, "\"%s\", line %d: ", tclFile_.c_str(), interp_ ? Tcl_GetErrorLine(interp_) : 0);
  if (!interp_ || !*Tcl_GetStringResult(interp_)) fputs("(no tcl error message available)\n", err_);
  const char* info =
      interp_ ? Tcl_GetVar2(interp_, "errorInfo", nullptr, TCL_GLOBAL_ONLY) : nullptr;
  if (info)
    fprintf(err_, "%s\n", info);
  else
    fputs("(no tcl stack trace available)\n", err_);
  fflush(err_);
}

// Only success matters for these two commands; their result text is dropped.
bool Hooks::CallFileBeforeOpen() { return CallText({"FileBeforeOpen"}).has_value(); }
bool Hooks::CallFileAfterClose() { return CallText({"FileAfterClose"}).has_value(); }
std::optional<std::string> Hooks::CallFileBeginning() { return CallText({"FileBeginning"}); }
std::optional<std::string> Hooks::CallFileEnd() { return CallText({"FileEnd"}); }
std::optional<std::string> Hooks::CallFunctionReturn() { return CallText({"FunctionReturn"}); }
std::optional<std::string> Hooks::CallFunctionEnd() { return CallText({"FunctionEnd"}); }
std::optional<std::string> Hooks::CallClassEnd() { return CallText({"ClassEnd"}); }

std::optional<std::string> Hooks::CallFunctionBeginning(const std::string& name, int line,
                                                        const std::string& scope,
                                                        const std::string& indent) {
  // SplitQualified edits its arguments, hence the copies. Name "A::f" with an empty scope is sent
  // as "f" and "A".
  std::string n = name, s = scope;
  SplitQualified(n, s);
  return CallText(
      {"FunctionBeginning", BracedWordValue(n), std::to_string(line), BracedWordValue(s), indent});
}

std::optional<std::string> Hooks::CallClassBeginning(const std::string& name, int line,
                                                     const std::string& scope) {
  std::string n = name, s = scope;
  SplitQualified(n, s);
  return CallText({"ClassBeginning", n, std::to_string(line), s});
}

std::optional<std::string> Hooks::CallCondition(int line, const std::string& kind,
                                                const std::string& otherKind, int firstPath,
                                                int secondPath, const std::string& condition) {
  return CallText({"Condition", std::to_string(line), kind, otherKind, std::to_string(firstPath),
                   std::to_string(secondPath), BracedWordValue(condition)});
}

std::optional<std::string> Hooks::CallDecisionPath(int line, const std::string& kind, int path,
                                                   const std::string& label,
                                                   const std::string& indent, int switchNumber) {
  return CallText({"DecisionPath", std::to_string(line), kind, std::to_string(path),
                   BracedWordValue(label), indent, std::to_string(switchNumber)});
}

std::optional<std::string> Hooks::CallException(int line, const std::string& kind, int path,
                                                const std::string& text) {
  return CallText(
      {"Exception", std::to_string(line), kind, std::to_string(path), BracedWordValue(text)});
}

std::optional<std::string> Hooks::CallSwitchBeginning(int braceDepth) {
  return CallText({"SwitchBeginning", std::to_string(braceDepth)});
}

std::optional<std::string> Hooks::CallJavaFor15Ddp(int line, const std::string& kind, int path,
                                                   const std::string& text) {
  return CallText(
      {"JavaFor15Ddp", std::to_string(line), kind, std::to_string(path), BracedWordValue(text)});
}

// This call and the next return the raw Tcl status and print nothing, which leaves the report,
// with Result, to the caller.
int Hooks::CallAddStaDDP(int path, const std::string& kind, int line, const std::string& text) {
  return Eval(
      {"AddStaDDP", std::to_string(path), kind, std::to_string(line), BracedWordValue(text)});
}

int Hooks::CallAddStaPseudocode(const std::string& word) {
  return Eval({"AddStaPseudocode", word});
}

}  // namespace probe
