/*
 * Runs one procedure of a Tcl script found beside the program and returns its answer as text or as
 * a list of lines. Each call creates an interpreter, loads the script, calls the procedure with
 * the path as its one argument and deletes the interpreter on return. When a step fails, the text
 * holds Tcl's message and ok is not set.
 */
#include "mvshell/encoding_script.h"

#include <tcl.h>

#include <filesystem>
#include <memory>

namespace mvshell {

namespace {

// A Tcl object held for the time of one call.
struct TclWord {
  explicit TclWord(const std::string& text)
      : obj(Tcl_NewStringObj(text.data(), static_cast<int>(text.size()))) {
    // A new Tcl object starts with a count of zero; holding a reference keeps the call from
    // freeing it while it is in use. Copying is disabled so that the reference is released once.
    Tcl_IncrRefCount(obj);
  }
  ~TclWord() { Tcl_DecrRefCount(obj); }
  TclWord(const TclWord&) = delete;
  TclWord& operator=(const TclWord&) = delete;
  Tcl_Obj* obj;
};

struct InterpDeleter {
  void operator()(Tcl_Interp* interp) const { Tcl_DeleteInterp(interp); }
};

// Copies the text, because Tcl's buffer goes with the object.
std::string TextOf(Tcl_Obj* obj) {
  int length = 0;
  const char* text = Tcl_GetStringFromObj(obj, &length);
  return std::string(text, static_cast<size_t>(length));
}

}  // namespace

CEncodingAnswer RunEncodingProcedure(const std::string& programPath, const char* procedure,
                                     const std::string& path, bool asList) {
  CEncodingAnswer answer;
  const std::filesystem::path script =
      (std::filesystem::path(programPath).parent_path() / kEncodingScript).lexically_normal();
  // Tcl expects this before the first interpreter is created, as it locates its library from here.
  Tcl_FindExecutable(programPath.c_str());
  const std::unique_ptr<Tcl_Interp, InterpDeleter> interp(Tcl_CreateInterp());
  // The script needs nothing of Tcl's library; without one it still runs.
  Tcl_Init(interp.get());
  if (Tcl_EvalFile(interp.get(), script.string().c_str()) != TCL_OK) {
    answer.text = TextOf(Tcl_GetObjResult(interp.get()));
    return answer;
  }
  // The path is one word, never parsed as script text.
  const TclWord command(procedure);
  const TclWord argument(path);
  Tcl_Obj* words[] = {command.obj, argument.obj};
  const int status = Tcl_EvalObjv(interp.get(), 2, words, TCL_EVAL_GLOBAL);
  Tcl_Obj* result = Tcl_GetObjResult(interp.get());
  if (status != TCL_OK) {
    answer.text = TextOf(result);
    return answer;
  }
  if (!asList) {
    answer.text = TextOf(result);
    answer.ok = true;
    return answer;
  }
  int count = 0;
  Tcl_Obj** elements = nullptr;
  if (Tcl_ListObjGetElements(interp.get(), result, &count, &elements) != TCL_OK) {
    // The result is fetched anew: the failed conversion has replaced the procedure's answer with
    // an error message.
    answer.text = TextOf(Tcl_GetObjResult(interp.get()));
    return answer;
  }
  answer.lines.reserve(static_cast<size_t>(count));
  // The elements belong to Tcl's list, so they are copied before the interpreter is deleted.
  for (int i = 0; i < count; ++i) answer.lines.push_back(TextOf(elements[i]));
  answer.ok = true;
  return answer;
}

}  // namespace mvshell
