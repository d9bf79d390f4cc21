// A test host: an interpreter with the package, and what host code hands its scripts.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include <tcl.h>

#include <treetcl/morvane.h>

struct Outcome {
  int code;
  std::string text;
  bool operator==(const Outcome&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Outcome& o) {
  return out << (o.code == TCL_OK ? "ok: " : "error: ") << o.text;
}

inline Outcome Ok(std::string text) { return {TCL_OK, std::move(text)}; }
inline Outcome Error(std::string text) { return {TCL_ERROR, std::move(text)}; }
// The refusal of a handle of the right form and type whose object is not (or no longer) known to
// the package.
inline Outcome NotLive(const std::string& type) {
  return Error("Type error. Expected " + type +
               " (no live object has this handle; host code gives its objects with "
               "Morvane_NewHandleObj)");
}

// A script procedure that walks one iteration family and checks its protocol on the way: _End is 0
// before the first _Get and stays 0 while elements come, each element comes once, and the first
// "NULL" (and every later one) comes with _End 1. Gives {show element} for each element.
inline constexpr char kWalkProc[] = R"(
  proc walk {family container show} {
    set it [morvane::${family}_Start $container]
    set seen {}
    if {[morvane::${family}_End $it] != 0} { error "ended before the first _Get" }
    while {[set e [morvane::${family}_Get $it]] ne "NULL"} {
      if {[morvane::${family}_End $it] != 0} { error "ended early" }
      lappend seen [$show $e]
    }
    foreach _ {1 2} {
      if {[morvane::${family}_End $it] != 1} { error "not ended after NULL" }
      if {[morvane::${family}_Get $it] ne "NULL"} { error "an element after NULL" }
    }
    if {[morvane::${family}_Done $it] ne ""} { error "_Done gave a result" }
    return $seen
  }
)";

class Host {
 public:
  Host() : interp_(Tcl_CreateInterp()) { EXPECT_EQ(Morvane_Init(interp_), TCL_OK); }
  ~Host() { Tcl_DeleteInterp(interp_); }
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  Tcl_Interp* interp() const { return interp_; }

  Outcome Eval(const std::string& script) {
    int code = Tcl_EvalEx(interp_, script.c_str(), -1, 0);
    return {code, Tcl_GetStringResult(interp_)};
  }
  // The result of a script that must succeed.
  std::string Get(const std::string& script) {
    Outcome o = Eval(script);
    EXPECT_EQ(o.code, TCL_OK) << script << ": " << o.text;
    return o.text;
  }

  // Sets the global variable name to a handle the host made; returns its text.
  std::string Give(const char* name, Tcl_Obj* handle) {
    EXPECT_NE(handle, nullptr) << name;
    if (handle == nullptr) return "";
    Tcl_SetVar2Ex(interp_, name, nullptr, handle, 0);
    return Tcl_GetString(handle);
  }
  std::string Give(const char* name, const void* object, const char* type) {
    return Give(name, Morvane_NewHandleObj(interp_, object, type));
  }

 private:
  Tcl_Interp* interp_;
};
