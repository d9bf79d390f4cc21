// Package "morvane" 0.0: scripts read the syntax-tree kit's model through commands in namespace
// morvane. Kit objects travel as handle texts that the package accepts only while it knows the
// object lives; host code that hands a script its first object makes the handle here.
#pragma once

#include <tcl.h>

#include <treekit/vtp.h>

extern "C" {

// Tcl's entry point for "load <library> morvane": provides the package and creates its commands.
int Morvane_Init(Tcl_Interp* interp);

// A handle of object as pointer type typeName (such as "_VTP_TreeP" or "_CIO_PositionP"),
// recorded so that commands of interp accept it: the handle of a node or an annotation dies with
// it, other objects' handles live until forgotten. A null object gives "NULL". Null when the
// package is not loaded in interp or typeName is not a pointer type that host code may give
// (iterators are the package's).
Tcl_Obj* Morvane_NewHandleObj(Tcl_Interp* interp, const void* object, const char* typeName);

// A handle of an atom value of atomType, alive as long as owner (the node or annotation that
// holds the value), or until forgotten when owner is null. The integer 0 gives "NULL".
Tcl_Obj* Morvane_NewAtomHandleObj(Tcl_Interp* interp, VTP_AtomP value, VTP_AtomTypeP atomType,
                                  const void* owner);

// Withdraws what Morvane_NewHandleObj or Morvane_NewAtomHandleObj (without owner) recorded, for
// example before the host frees a position record.
void Morvane_ForgetHandle(Tcl_Interp* interp, const void* object, const char* typeName);
}
