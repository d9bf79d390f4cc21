// What the build host's tests share: calling a script command with words of its own.
#pragma once

#include <tcl.h>

#include <string>
#include <utility>
#include <vector>

namespace mvmake_test {

// Evaluates the words as one command; the code and the result text.
inline std::pair<int, std::string> Call(Tcl_Interp* interp, const std::vector<std::string>& words) {
  std::vector<Tcl_Obj*> objv;
  for (const std::string& w : words) {
    objv.push_back(Tcl_NewStringObj(w.c_str(), -1));
    Tcl_IncrRefCount(objv.back());
  }
  const int code = Tcl_EvalObjv(interp, static_cast<int>(objv.size()), objv.data(), 0);
  for (Tcl_Obj* o : objv) Tcl_DecrRefCount(o);
  return {code, Tcl_GetStringResult(interp)};
}

}  // namespace mvmake_test
