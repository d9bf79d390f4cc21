// The contexts the model registers with the bridge and the commands on workbench objects.
#include "mvdata/tclglue.h"

#include <tcl.h>

#include <vector>

#include "hostproj/project.h"
#include "mvdata/mapobject.h"
#include "mvdata/projectreflect.h"
#include "nubbase/format.h"

namespace {

int Fail(Tcl_Interp* interp, const std::string& message) {
  Tcl_SetObjResult(interp, Tcl_NewStringObj(message.c_str(), -1));
  return TCL_ERROR;
}

// The workbench object a handle names; TCL_ERROR for an unknown handle or another context's
// object.
int GetEntity(Tcl_Interp* interp, const char* handle, CEntity*& entity) {
  void* object = nullptr;
  const TclContext* context = nullptr;
  if (const int code = MvTclGetObject(interp, handle, &object, nullptr, &context)) return code;
  // The lookup accepts handles of other contexts too. Without this test a model object's pointer
  // would be read as a CEntity.
  if (context != &ProjectContext())
    return Fail(interp, std::string("\"") + handle + "\" is not a workbench object");
  entity = MvVoidToEntity(object);
  return TCL_OK;
}

// Goes through GetEntity first, so the dynamic_cast works on a pointer already known to be a
// workbench object.
int GetAnnotable(Tcl_Interp* interp, const char* handle, CAnnotable*& annotable) {
  CEntity* entity = nullptr;
  if (const int code = GetEntity(interp, handle, entity)) return code;
  annotable = dynamic_cast<CAnnotable*>(entity);
  if (!annotable) return Fail(interp, std::string("\"") + handle + "\" has no properties");
  return TCL_OK;
}

// Answers with a Tcl list of the values. A property that is not there gives an empty list, not an
// error.
int GetPropertyCmd(ClientData, Tcl_Interp* interp, int argc, const char* argv[]) {
  if (argc != 4) return TclUsage(interp, argv[0], " <annotable> <tool> <name>");
  CAnnotable* annotable = nullptr;
  if (const int code = GetAnnotable(interp, argv[1], annotable)) return code;
  const std::u16string key =
      CAnnotable::ToolPropName(nub::FromUtf8(argv[2]).c_str(), nub::FromUtf8(argv[3]).c_str());
  // The first property of that name, whatever its configuration.
  struct Search {
    const std::u16string* key;
    CProp* found = nullptr;
  } search{&key};
  annotable->MapProps(
      [](CEntity* e, void* d) -> long {
        auto* s = static_cast<Search*>(d);
        auto* prop = static_cast<CProp*>(e);
        // Zero lets the walk go on; the 1 after a match ends it, which is what keeps the first
        // property rather than a later one.
        if (prop->GetName() != *s->key) return 0;
        s->found = prop;
        return 1;
      },
      &search);
  Tcl_DString list;
  Tcl_DStringInit(&list);
  if (search.found) {
    for (const std::u16string& value : search.found->GetValues()) {
      // Empty values are dropped, so the values a, "" and b read back as the list "a b".
      if (!value.empty()) Tcl_DStringAppendElement(&list, nub::ToUtf8(value).c_str());
    }
  }
  // Hands the string to the interpreter and leaves the DString empty, so no Tcl_DStringFree is
  // needed.
  Tcl_DStringResult(interp, &list);
  return TCL_OK;
}

// Sets the property from a list, or deletes it when the list is empty. The words are all checked
// before the property is touched, so a malformed list or a bad handle changes nothing.
int SetPropertyCmd(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
  if (objc != 5 && objc != 6)
    return TclUsage(interp, Tcl_GetString(objv[0]),
                    " <annotable> <tool> <name> <values> [default]");
  CAnnotable* annotable = nullptr;
  if (const int code = GetAnnotable(interp, Tcl_GetString(objv[1]), annotable)) return code;
  int count = 0;
  if (Tcl_ListObjLength(interp, objv[4], &count) != TCL_OK) return TCL_ERROR;
  CTextVector values;
  for (int i = 0; i < count; ++i) {
    Tcl_Obj* element = nullptr;
    if (Tcl_ListObjIndex(interp, objv[4], i, &element) != TCL_OK || !element) return TCL_ERROR;
    values.push_back(nub::FromUtf8(Tcl_GetString(element)));
  }
  CConfiguration* configuration = nullptr;
  // The presence of a sixth word is what counts; its text is not read, so any word there selects
  // the default configuration.
  if (objc == 6) {
    // The default configuration of the object's project; only projects, folders and file
    // references have one.
    CProject* project = dynamic_cast<CProject*>(annotable);
    if (!project) {
      auto* element = dynamic_cast<CElement*>(annotable);
      if (!element)
        return Fail(interp,
                    std::string("\"") + Tcl_GetString(objv[1]) + "\" has no default configuration");
      project = element->GetProject();
    }
    // An object outside any project ends up with a null configuration, the same as when the last
    // word is left out.
    configuration = project ? project->GetDefaultConfiguration() : nullptr;
  }
  const std::u16string tool = nub::FromUtf8(Tcl_GetString(objv[2]));
  const std::u16string name = nub::FromUtf8(Tcl_GetString(objv[3]));
  // The list "a b" stores two values and {} deletes the property. {{}} is a list of one empty
  // element, so it stores a single empty value, which GetProperty then leaves out. Deleting a
  // property that does not exist succeeds.
  if (!values.empty()) {
    if (!annotable->SetToolProp(tool.c_str(), name.c_str(), std::move(values), configuration))
      return Fail(interp, "the property cannot be set");
  } else if (CProp* prop = annotable->FindToolProp(tool.c_str(), name.c_str(), configuration)) {
    delete prop;
  }
  Tcl_ResetResult(interp);
  return TCL_OK;
}

// The interpreter's own projects and their bases, which scripts may neither delete nor reload:
// the program that registered them holds them. Only the addresses are compared; they are never
// followed.
struct OwnProject {
  const CEntity* project;
  const CBase* base;
};
using OwnProjects = std::vector<OwnProject>;

constexpr const char* kOwnProjectKey = "mvdata::ownproject";

// Tcl calls this when the interpreter is deleted, which ends the life of the list.
void FreeOwnProjects(ClientData data, Tcl_Interp*) { delete static_cast<OwnProjects*>(data); }

// Replaces the list of an earlier registration instead of adding to it. Null projects are skipped,
// and the base noted is the one the project has at this moment.
void SetOwnProjects(Tcl_Interp* interp, const std::vector<CProject*>& projects) {
  auto* own = new OwnProjects;
  for (CProject* project : projects)
    if (project) own->push_back({project, project->GetBase()});
  // Tcl_SetAssocData overwrites an existing entry without calling its delete procedure, so the old
  // list must be freed here.
  delete static_cast<OwnProjects*>(Tcl_GetAssocData(interp, kOwnProjectKey, nullptr));
  Tcl_SetAssocData(interp, kOwnProjectKey, FreeOwnProjects, own);
}

void CreateProjectCommands(Tcl_Interp* interp);

int DeleteObjectCmd(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
  if (objc != 2) return TclUsage(interp, Tcl_GetString(objv[0]), " <object>");
  CEntity* entity = nullptr;
  if (const int code = GetEntity(interp, Tcl_GetString(objv[1]), entity)) return code;
  // Refused before anything is detached, so a rejected call leaves the project and its base as
  // they were.
  if (MvIsOwnProject(interp, entity))
    return Fail(interp,
                std::string("\"") + Tcl_GetString(objv[1]) + "\" is the interpreter's own project");
  // The object is taken from its element tree and its base while it is still whole; after the
  // delete, neither call could be made on it. Handles of a watched object go through the death
  // listener.
  if (auto* element = dynamic_cast<CElement*>(entity)) element->Detach();
  if (CBase* holder = entity->GetBase()) holder->RemoveEntity(entity);
  delete entity;
  Tcl_ResetResult(interp);
  return TCL_OK;
}

void ReleaseModelHandles(const CMvMapObject* object) { TclForgetObject(object); }

// Creating a command under an existing name replaces it, so a second registration in the same
// interpreter does not fail here.
void CreateProjectCommands(Tcl_Interp* interp) {
  Tcl_CreateCommand(interp, "GetProperty", GetPropertyCmd, nullptr, nullptr);
  Tcl_CreateObjCommand(interp, "SetProperty", SetPropertyCmd, nullptr, nullptr);
  Tcl_CreateObjCommand(interp, "DeleteObject", DeleteObjectCmd, nullptr, nullptr);
}

}  // namespace

// When the listener cannot be added, the object's user-data word is left untouched.
bool MvWatchModelObject(void* object, int /*kind*/) {
  if (!MvAddDeathListener(ReleaseModelHandles)) return false;
  // Listeners are told only of an object whose user-data word is set; a word set by someone else
  // stays as it is.
  auto* model = static_cast<CMvMapObject*>(object);
  if (model->GetUserData() == 0) model->SetUserData(reinterpret_cast<std::uintptr_t>(model));
  return true;
}

// True for a registered project and for the base it was in at registration. An interpreter without
// a registration, or a null entity, gives false.
bool MvIsOwnProject(Tcl_Interp* interp, const CEntity* entity) {
  const auto* own =
      static_cast<const OwnProjects*>(Tcl_GetAssocData(interp, kOwnProjectKey, nullptr));
  if (!own || !entity) return false;
  const CBase* asBase = dynamic_cast<const CBase*>(entity);
  // The test for a null base matters: asBase is null for an entity that is no base, so a file
  // reference would otherwise match a project registered without a base.
  for (const OwnProject& one : *own)
    if (entity == one.project || (one.base && asBase == one.base)) return true;
  return false;
}

int MvTclGetObject(Tcl_Interp* interp, const char* handle, void** object, const TclClass** cls,
                   const TclContext** context) {
  return TclGetObject(interp, handle, object, cls, context);
}

// Folds all failures into null: a null word and a handle that cannot be resolved look alike to the
// caller.
void* MvTclObjToObject(Tcl_Interp* interp, Tcl_Obj* word) {
  void* object = nullptr;
  if (!word || MvTclGetObject(interp, Tcl_GetString(word), &object, nullptr, nullptr) != TCL_OK)
    return nullptr;
  return object;
}

// Returns the context's id, which the caller later passes to ReleaseContext, or -1. The context is
// registered first because the list item carries its id. A null object publishes an empty list,
// and a failed publication gives the id back.
int MvPublishContext(const TclContext& context, void* object, int kind, const char* variable,
                     Tcl_Interp* interp) {
  const int id = TclRegisterContext(&context);
  if (id < 0) return -1;
  TclApiList list = TclApiCreateList();
  if (object) TclApiAddListItem(list, object, kind, id);
  if (TclApiValidateList(list, interp, variable) != TCL_OK) {
    TclReleaseContext(id);
    return -1;
  }
  return id;
}

// The commands and the list of own projects are put in place only once publication has succeeded.
// A null project is allowed and protects nothing.
int RegisterProjectContext(CProject* project, Tcl_Interp* interp) {
  const int id = MvPublishContext(ProjectContext(), project ? MvEntityToVoid(project) : nullptr,
                                  project ? Project2Tcl(project->GetKind()) : 0, "project", interp);
  if (id < 0) return -1;
  CreateProjectCommands(interp);
  SetOwnProjects(interp, {project});
  return id;
}

// Publishes two lists under one id: the non-null projects, and the first of them alone. For {null,
// A, B}, "project" holds A and B and "activeproject" holds A. One release therefore covers both
// lists when either fails.
int RegisterProjectListContext(const std::vector<CProject*>& projects, Tcl_Interp* interp) {
  const int id = TclRegisterContext(&ProjectContext());
  if (id < 0) return -1;
  TclApiList all = TclApiCreateList();
  TclApiList active = TclApiCreateList();
  for (CProject* project : projects) {
    if (!project) continue;
    TclApiAddListItem(all, MvEntityToVoid(project), Project2Tcl(project->GetKind()), id);
    if (active.empty())
      TclApiAddListItem(active, MvEntityToVoid(project), Project2Tcl(project->GetKind()), id);
  }
  if (TclApiValidateList(all, interp, "project") != TCL_OK ||
      TclApiValidateList(active, interp, "activeproject") != TCL_OK) {
    TclReleaseContext(id);
    return -1;
  }
  CreateProjectCommands(interp);
  SetOwnProjects(interp, projects);
  return id;
}

void ReleaseContext(int id) { TclReleaseContext(id); }

int MvEvalString(Tcl_Interp* interp, const char* text) { return TclApiEvalString(interp, text); }
