// Package set-up and the handle encoders that host code uses.
#include <new>
#include <string>

#include "commands.h"
#include "handle.h"
#include "registry.h"
#include "treetcl/morvane.h"
#include "wrapper.h"

using morvane::PtrType;
using morvane::Registry;

extern "C" int Morvane_Init(Tcl_Interp* interp) {
  if (interp == nullptr) return TCL_ERROR;
  Tcl_PkgProvide(interp, "morvane", "0.0");
  Tcl_EvalEx(interp, "namespace eval morvane { }", -1, 0);
  // The built-in atom types and the coordinate frame exist once the kit has started; starting it
  // again does nothing.
  VTP_Init();
  try {
    Registry::Install(interp);
    for (const morvane::Row& row : morvane::CommandTable()) {
      std::string name = "morvane::" + std::string(row.name);
      Tcl_CreateObjCommand(interp, name.c_str(), morvane::RunCommand,
                           const_cast<morvane::Row*>(&row), nullptr);
    }
  } catch (const std::bad_alloc&) {
    Tcl_SetObjResult(interp, Tcl_NewStringObj("Not enough memory", -1));
    return TCL_ERROR;
  }
  Tcl_ResetResult(interp);
  return TCL_OK;
}

namespace {

// The package's table in interp and the pointer type a host may give, or null.
Registry* HostTarget(Tcl_Interp* interp, const char* typeName, PtrType* type) {
  if (interp == nullptr || typeName == nullptr) return nullptr;
  std::optional<PtrType> found = morvane::PtrTypeByName(typeName);
  // Atoms need their atom type; iterators are only made by the package.
  if (!found || *found == PtrType::kAtom || morvane::IsIterator(*found)) return nullptr;
  *type = *found;
  return Registry::Of(interp);
}

}  // namespace

extern "C" Tcl_Obj* Morvane_NewHandleObj(Tcl_Interp* interp, const void* object,
                                         const char* typeName) {
  PtrType type;
  Registry* registry = HostTarget(interp, typeName, &type);
  if (registry == nullptr) return nullptr;
  try {
    registry->Record(object, type);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  return morvane::NewHandleObj(object, type);
}

extern "C" Tcl_Obj* Morvane_NewAtomHandleObj(Tcl_Interp* interp, VTP_AtomP value,
                                             VTP_AtomTypeP atomType, const void* owner) {
  Registry* registry = interp != nullptr ? Registry::Of(interp) : nullptr;
  if (registry == nullptr || atomType == nullptr) return nullptr;
  try {
    registry->RecordAtom(value, atomType, owner);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  return morvane::NewHandleObj(value, PtrType::kAtom);
}

extern "C" void Morvane_ForgetHandle(Tcl_Interp* interp, const void* object, const char* typeName) {
  if (interp == nullptr || typeName == nullptr) return;
  std::optional<PtrType> type = morvane::PtrTypeByName(typeName);
  Registry* registry = Registry::Of(interp);
  if (!type || morvane::IsIterator(*type) || registry == nullptr) return;
  registry->Forget(object, *type);
}
