// How scripts see the workbench project model: the context PROJECT's kinds, class table,
// method invoker and object creator.
#pragma once

#include "tclbridge/tclbridge.h"

// The Tcl kind of a project-library kind (GetKind) and back; 0 for 0 and for unknown kinds.
int Project2Tcl(int kind);
int Tcl2Project(int kind);

extern const int _TclProjectRttiFirst;
extern const int _TclProjectRttiLast;
extern const int _TclProjectRttiApplication;

// Indexed by Tcl kind, _TclProjectRttiLast descriptors; descriptor 0 is empty.
extern const TclClass kProjectClassTable[];

// The context's invoker and creator (see the bridge's TclInvoker and TclCreator).
int ProjectInvokeMethod(Tcl_Interp* interp, const TclMethod* method, void* object, int argc,
                        const char* const argv[]);
int ProjectCreateObject(Tcl_Interp* interp, const TclClass* cls, void* parent, int parentKind,
                        int kindOffset);

// The context record, the same for every registration.
const TclContext& ProjectContext();
