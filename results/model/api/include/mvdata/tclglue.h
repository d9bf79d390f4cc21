// The model's side of the Tcl bridge: the contexts it registers, handle arguments turned into
// objects, and the commands GetProperty, SetProperty and DeleteObject on workbench objects.
#pragma once

#include <vector>

#include "tclbridge/tclbridge.h"

class CEntity;
class CProject;
struct Tcl_Obj;

// Workbench objects travel through the bridge as CEntity pointers.
inline void* MvEntityToVoid(CEntity* entity) { return entity; }
inline CEntity* MvVoidToEntity(void* object) { return static_cast<CEntity*>(object); }

// Resolves a handle (TclGetObject); 1 with the bridge's message for an unknown one.
int MvTclGetObject(Tcl_Interp* interp, const char* handle, void** object, const TclClass** cls,
                   const TclContext** context);
// The object a word names; null when it names none.
void* MvTclObjToObject(Tcl_Interp* interp, Tcl_Obj* word);

// Registers context and publishes object (null: none) as kind of it in the one-item list
// variable. Answers the context id, -1 (nothing registered) on failure. The MORVANE context's
// registration goes through it as well.
int MvPublishContext(const TclContext& context, void* object, int kind, const char* variable,
                     Tcl_Interp* interp);
// The watch of contexts whose objects are workbench entities: an entity death listener releases
// their handles when they die. An entity that carries user data other than the listeners'
// dispatcher cannot be watched.
bool MvWatchEntity(void* object, int kind);

// The watch of contexts whose objects are results-model objects, passed as CMvMapObject
// pointers: a death listener of the results model releases their handles when they die. It
// refuses (false) while a free hook other than the listeners' dispatcher is installed.
bool MvWatchModelObject(void* object, int kind);

// Whether entity is a project that RegisterProjectContext or RegisterProjectListContext
// published in interp, or the base of one.
bool MvIsOwnProject(Tcl_Interp* interp, const CEntity* entity);

// Registers the context PROJECT, publishes project as the variable "project" and creates
// GetProperty, SetProperty and DeleteObject. Answers the context id, -1 on failure.
int RegisterProjectContext(CProject* project, Tcl_Interp* interp);
// The build interpreter's form: registers the context PROJECT, publishes every project as the
// variable "project" (in the given order) and the first one alone as "activeproject", and
// creates the same commands; DeleteObject refuses each of the projects and their bases. Answers
// the context id, -1 on failure.
int RegisterProjectListContext(const std::vector<CProject*>& projects, Tcl_Interp* interp);
void ReleaseContext(int id);
int MvEvalString(Tcl_Interp* interp, const char* text);
