// How scripts see the results model: the context MORVANE's class table, its method invoker,
// the maps from model kinds to the context's kinds and the class of an actual object.
#pragma once

#include "tclbridge/tclbridge.h"

class CMvApiBase;

// 82 descriptors indexed by kind; descriptor 0 is empty.
const TclClass* TclReflect_GetClassTable();
TclInvoker TclReflect_GetMethodInvoker();
int TclReflect_InvokeMethod(Tcl_Interp* interp, const TclMethod* method, void* object, int argc,
                            const char* const argv[]);

// The context's kind of an object whose GetKind() answers kind; 0 for an unknown kind.
int TclReflect_KindOfModelKind(int kind);
int TclReflect_KindOfApiRoot(int kind);
// The context's kind of a metric-base entry of that entry kind (1 language ... 6 basic rule).
int TclReflect_KindOfEntityKind(int kind);
// The actual class of a results-model object (passed as CMvMapObject*) and of a metric-base
// entry (passed as CEntity*).
int TclReflect_KindOfObject(void* object);
int TclReflect_KindOfEntity(void* object);

// The context record of MORVANE, the same for every registration.
const TclContext& MorvaneContext();
// Families of objects (see refl_gen.tcl): results-model objects, metric-base entries, the API
// root and the metric base.
enum : int { kMvFamilyNone = 0, kMvFamilyModel, kMvFamilyEntry, kMvFamilyRoot, kMvFamilyBase };
// The family of the context's objects of that kind (see morvane_adapt.h); 0 for none.
int MorvaneFamilyOfKind(int kind);

// Registers the context MORVANE and publishes root as the variable "morvane". Answers the
// context id, -1 on failure.
int RegisterRootContext(CMvApiBase* root, Tcl_Interp* interp);
