// The context PROJECT: its record, the invoker of its method records, its object creator and the
// watch that releases a workbench object's handles when it dies.
#include <tcl.h>

#include <cstring>

#include "project_adapt.h"

namespace {

int Fail(Tcl_Interp* interp, const std::string& message) {
  Tcl_SetObjResult(interp, Tcl_NewStringObj(message.c_str(), -1));
  return TCL_ERROR;
}

// Turns one letter of a signature form into the bridge's type code; a letter outside the four
// cases counts as void.
int TypeOf(char category) {
  switch (category) {
    case 't': return kTclTypeStringW;
    case 'o': return kTclTypeObject;
    case 'b': return kTclTypeBoolean;
    case 'i': return kTclTypeInteger;
    default: return kTclTypeVoid;
  }
}

// A workbench object that has handles loses them when it dies.
void ReleaseEntityHandles(CEntity* entity) { TclForgetObject(MvEntityToVoid(entity)); }

// With a null base the object is still made, but it is attached to nothing.
template <typename T>
CEntity* MakeOn(CBase* base) {
  auto* entity = new T;
  if (base) base->AddEntity(entity);
  return entity;
}

}  // namespace

bool MvWatchEntity(void* object, int /*kind*/) {
  return AddEntityDeathListener(ReleaseEntityHandles) && WatchEntityDeath(MvVoidToEntity(object));
}

int ProjectKindOfObject(void* object) {
  return object ? Project2Tcl(MvVoidToEntity(object)->GetKind()) : 0;
}

int ProjectInvokeMethod(Tcl_Interp* interp, const TclMethod* method, void* object, int argc,
                        const char* const argv[]) {
  if (!method || method->signature < 0 || method->signature >= kProjectSignatureCount)
    return Fail(interp, "unknown signature code");
  const char* form = kProjectSignatures[method->signature];
  // The first letter of a form is the result type and each further letter is one argument: a form
  // "bto" would take a string and an object, so needed is 2, and return a boolean.
  const int needed = static_cast<int>(std::strlen(form + 1));
  // Surplus words are not refused; the loop below converts just the first needed ones.
  if (argc < needed)
    return Fail(interp, std::string("wrong # args: ") + method->name + " needs " +
                            std::to_string(needed) + " words");
  // Loading a base replaces what it holds; the interpreter's own project must stay.
  if (method->signature == 6 && MvIsOwnProject(interp, MvVoidToEntity(object)))
    return Fail(interp, std::string(method->name) + ": not on the interpreter's own project");
  // Filled by the length of the form, so a form may have at most four argument letters.
  TclValue args[4];
  for (int i = 0; i < needed; ++i) {
    if (Tcl2Cpp(interp, argv[i], TypeOf(form[1 + i]), args[i]) != TCL_OK) return TCL_ERROR;
  }
  TclValue result;
  // The record holds the function under a general pointer type, so what was stored there must
  // really be a ProjectCall. A false return means the object is not of the class the method
  // expects.
  if (!reinterpret_cast<ProjectCall>(method->function)(object, args, result))
    return Fail(interp, std::string(method->name) + ": an object of the wrong class");
  return Cpp2Tcl(interp, TypeOf(form[0]), result, method->resultKind);
}

int ProjectCreateObject(Tcl_Interp* interp, const TclClass* cls, void* parent, int parentKind,
                        int kindOffset) {
  CBase* base = nullptr;
  if (parent && parentKind == 6) {
    // A project's objects go to the project's base.
    CEntity* project = MvVoidToEntity(parent);
    // A project that has no base leaves parent null, and the new object then joins no base.
    parent = project->GetBase() ? MvEntityToVoid(dynamic_cast<CProjectBase*>(project->GetBase()))
                                : nullptr;
    parentKind = 7;
  }
  if (parent && parentKind == 7) base = dynamic_cast<CProjectBase*>(MvVoidToEntity(parent));
  CEntity* made = nullptr;
  switch (cls->kind) {
    case 2: made = MakeOn<CConfiguration>(base); break;
    case 4: made = MakeOn<CFileRef>(base); break;
    case 5: made = MakeOn<CFolder>(base); break;
    case 6: made = MakeOn<CProject>(base); break;
    // A base is itself a holder, so it is not added to the parent's base.
    case 7: made = new CProjectBase; break;
    case 8: made = MakeOn<CProp>(base); break;
    default: return Fail(interp, std::string("cannot create a ") + cls->name);
  }
  TclValue value;
  value.object = MvEntityToVoid(made);
  // The class kind is shifted by the caller's offset: kind 4 with an offset of 100 is handed out
  // as 104.
  return Cpp2Tcl(interp, kTclTypeObject, value, kindOffset + cls->kind);
}

// Built once and kept at one address, which GetEntity compares to tell workbench objects from
// those of other contexts.
const TclContext& ProjectContext() {
  static const TclContext context{"PROJECT",
                                  kProjectClassTable,
                                  _TclProjectRttiFirst,
                                  _TclProjectRttiLast,
                                  _TclProjectRttiApplication,
                                  ProjectInvokeMethod,
                                  ProjectCreateObject,
                                  MvWatchEntity};
  return context;
}
