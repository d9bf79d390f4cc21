// The Tcl binding of the automation objects: the tclbridge context "MVVIEWER" over the dispatch
// tables, the handles of the objects a script holds, `::mvviewer::app` and `::mvviewer::release`.
//
//   tclapi::call <object> <member> ?<word> ...?   a member, its name compared without regard to
//                                                 case; one word per parameter
//   tclapi::get <object> <property>               a property's value
//   ::mvviewer::release <object>                  frees an object made for the script
//
// Words become the declared types: DISPATCH a handle ("" for none); VARIANT a live handle (an
// object), an integer (I4), a real (R8), else text. Results come back as words: an object as a
// new handle, nothing as "".
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "mvauto/dispatch.h"
#include "tclbridge/tclbridge.h"

struct Tcl_Interp;
struct Tcl_Obj;

namespace mvauto {

class CAutoTclBinding {
 public:
  static constexpr const char* kContextName = "MVVIEWER";

  // Prepares the interpreter (the tclapi commands), registers the context over the classes and
  // sets ::mvviewer::app to the application object's handle (not owned). The interpreter must
  // outlive the binding.
  CAutoTclBinding(Tcl_Interp* interp, DispatchClasses classes, CAutoObject& application);
  // Frees every object made for the script and forgets its handles.
  ~CAutoTclBinding();
  CAutoTclBinding(const CAutoTclBinding&) = delete;
  CAutoTclBinding& operator=(const CAutoTclBinding&) = delete;

  // False (with the reason) when the interpreter could not be prepared.
  bool IsReady() const { return error_.empty(); }
  const std::string& Error() const { return error_; }
  // The handle of an object; an object the binding did not have yet is owned by it from now on.
  // "" (the object freed) when its class has no dispatch table.
  std::string Adopt(AutoRef object);
  // The handle of the application object or of an object the binding owns; "" for any other.
  std::string HandleOf(const CAutoObject* object) const;
  size_t OwnedCount() const { return owned_.size(); }

 private:
  struct Table;
  static int Invoke(Tcl_Interp* interp, const TclMethod* method, void* object, int argc,
                    const char* const argv[]);
  static int ReleaseCmd(void* data, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]);
  int Call(const DispatchMember& member, CAutoObject& object, int argc, const char* const argv[]);
  bool ReadWord(const char* word, DispatchType type, Variant& value);
  int SetResult(const DispatchMember& member, DispatchResult& result);
  int KindOf(const CAutoObject& object) const;
  void Forget(const CAutoObject* object);

  Tcl_Interp* interp_;
  DispatchClasses dispatch_;
  CAutoObject& application_;
  std::unique_ptr<Table> table_;
  int contextId_ = -1;
  std::map<const CAutoObject*, AutoRef> owned_;
  std::string error_;
};

// The reading of a property by tclapi::get (the generated tables name one per property).
TclValue ReadPropertyValue(void* object, DispatchThunk thunk);
template <DispatchThunk F>
TclValue ReadProperty(void* object) {
  return ReadPropertyValue(object, F);
}

}  // namespace mvauto
