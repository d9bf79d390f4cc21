// The commands through which the loading script fills the results model: components, source
// files, metric values, rules and user containers of the default project.
#include <tcl.h>

#include <string>

#include "hostproj/project.h"
#include "morvane_adapt.h"
#include "mvdata/apibase.h"
#include "mvdata/component.h"
#include "mvdata/generic.h"
#include "mvdata/metricbase.h"
#include "mvdata/modelinterp.h"
#include "mvdata/morvanereflect.h"
#include "mvdata/project.h"
#include "mvdata/projectreflect.h"
#include "mvdata/readerhelpers.h"
#include "mvdata/relation.h"
#include "mvdata/rule.h"
#include "mvdata/ruleviolation.h"
#include "mvdata/sourcefile.h"
#include "mvdata/tclglue.h"
#include "mvdata/values.h"

namespace {

using Objv = Tcl_Obj* const*;

// Turns each loading command of the script into a change of the results model. One dispatcher
// serves them all: it checks the word count against the command table, fetches the bridge stored
// with the interpreter and runs the table row's handler. A handler first resolves its handle
// arguments to typed objects, and leaves a Tcl error if one does not fit, before it creates or
// links anything. Creating commands answer the new object's handle, which the script passes to
// later commands. Some commands name their project or object, while the rule and project container
// commands work on the bridge's default project.
SString Text(Tcl_Obj* word) { return SString(nub::FromUtf8(word ? Tcl_GetString(word) : "")); }

// An integer word; -1 when it is not one.
int Int(Tcl_Obj* word) {
  int value = -1;
  // The null interpreter keeps Tcl from writing an error message, so a bad number does not fail
  // the command. The caller cannot tell it from a genuine -1.
  if (Tcl_GetIntFromObj(nullptr, word, &value) != TCL_OK) value = -1;
  return value;
}

// Returns TCL_ERROR so that a handler can set the message and leave in one statement.
int Fail(Tcl_Interp* interp, const std::string& message) {
  Tcl_SetObjResult(interp, Tcl_NewStringObj(message.c_str(), -1));
  return TCL_ERROR;
}

// The results-model object a handle names, of class T; a Tcl error naming the argument when
// the handle names nothing or an object of another class.
template <class T>
int Model(Tcl_Interp* interp, Tcl_Obj* word, const char* argument, T*& out) {
  out = nullptr;
  void* object = nullptr;
  const TclClass* cls = nullptr;
  const TclContext* context = nullptr;
  const char* handle = Tcl_GetString(word);
  // The context and family tests must come before the cast. The bridge hands out a void pointer,
  // and only objects of the model family were stored as CMvMapObject pointers; the API root and
  // the metric-base entries were not. After that, dynamic_cast can refuse an object of the wrong
  // class. Contexts are compared by address, which works because MorvaneContext returns the same
  // record each time.
  if (TclGetObject(interp, handle, &object, &cls, &context) == TCL_OK && object &&
      context == &MorvaneContext() && cls && MorvaneFamilyOfKind(cls->kind) == kMvFamilyModel)
    out = dynamic_cast<T*>(static_cast<CMvMapObject*>(object));
  if (!out) return Fail(interp, std::string(argument) + " \"" + handle + "\" is not valid");
  return TCL_OK;
}

// The same for an optional argument: an empty word is no object.
template <class T>
int OptionalModel(Tcl_Interp* interp, Tcl_Obj* word, const char* argument, T*& out) {
  out = nullptr;
  // Only the empty word means "none". A handle that is given but wrong is still an error.
  if (*Tcl_GetString(word) == '\0') return TCL_OK;
  return Model(interp, word, argument, out);
}

int FileRefArg(Tcl_Interp* interp, Tcl_Obj* word, CFileRef*& out) {
  out = nullptr;
  const char* handle = Tcl_GetString(word);
  if (*handle == '\0') return TCL_OK;
  void* object = nullptr;
  const TclContext* context = nullptr;
  // File references belong to the workbench, so the handle must come from the context PROJECT,
  // whose objects travel as CEntity pointers. An object of any other context would make the cast
  // below meaningless.
  if (TclGetObject(interp, handle, &object, nullptr, &context) == TCL_OK && object &&
      context == &ProjectContext())
    out = dynamic_cast<CFileRef*>(MvVoidToEntity(object));
  if (!out) return Fail(interp, std::string("<fileref> \"") + handle + "\" is not valid");
  return TCL_OK;
}

// A null object gives an empty result with TCL_OK, so "not found" is an ordinary answer for the
// script and not an error.
int Result(Tcl_Interp* interp, CTclBridge* bridge, CMvMapObject* object) {
  SString handle;
  if (object) {
    bridge->GetModelHandle(object, handle);
    Tcl_SetObjResult(interp, Tcl_NewStringObj(nub::ToUtf8(handle).c_str(), -1));
  } else {
    Tcl_ResetResult(interp);
  }
  return TCL_OK;
}

// On null the error message is already set, so callers just return TCL_ERROR.
CMvProject* DefaultProject(Tcl_Interp* interp, CTclBridge* bridge) {
  CMvProject* project = bridge->GetDefaultProject();
  if (!project) Fail(interp, "no project is loaded");
  return project;
}

// A relative path made absolute inside the project directory (itself under the data directory
// when relative), or else against the project's own path.
SPathName ProjectPath(const CMvProject* project, const SString& text) {
  SPathName path(text.c_str());
  if (path.IsAbsolutePath()) return path;
  if (!project->projectDirectory.empty()) {
    // A copy, so that making it absolute does not change the project's stored directory.
    SPathName dir = project->projectDirectory;
    if (dir.IsAbsolutePath() == 0) dir.MakeAbsolutePath(project->dataDirectory);
    SPathName base = dir;
    base.AddPathElement(u"D");
    path.MakeAbsolutePath(base);
  } else {
    path.MakeAbsolutePath(project->GetPathName());
  }
  return path;
}

// The relation is an object of its own between the two: from is the child component and to its
// parent. With a null parent the relation is still created and stays without a target.
void LinkChild(CMvComponent* from, CMvComponent* to) {
  auto* child = new CMvChild;
  from->LinkTo(child);
  if (to) child->LinkTo(to);
}

struct Command {
  const char* name;
  // Counts the command name too: get_application with its one argument has 2.
  int words;
  const char* usage;
  // Called only after the word count matched, so a handler may read objv up to index words - 1
  // without checking.
  int (*run)(CTclBridge* bridge, Tcl_Interp* interp, Objv objv);
};

int GetApplication(CTclBridge* b, Tcl_Interp* interp, Objv objv) {
  CMvProject* project = nullptr;
  if (Model(interp, objv[1], "<prj>", project)) return TCL_ERROR;
  return Result(interp, b, project->GetApplication());
}

int GetFunction(CTclBridge* b, Tcl_Interp* interp, Objv objv) {
  CMvProject* project = nullptr;
  if (Model(interp, objv[1], "<prj>", project)) return TCL_ERROR;
  CMvComponent* found = project->FindComponent(Text(objv[2]).c_str());
  // The lookup is by name over components of other kinds too, so a method or class found under
  // that name gives an empty result.
  return Result(interp, b, found && found->GetKind() == mvkind::kFunction ? found : nullptr);
}

int AddModule(CTclBridge* b, Tcl_Interp* interp, Objv objv) {
  CMvProject* project = nullptr;
  CMvSourceFile* source = nullptr;
  // The tests run from left to right and stop at the first failure, whose message stays in the
  // interpreter. Nothing has been created by then.
  if (Model(interp, objv[1], "<prj>", project) || OptionalModel(interp, objv[2], "<src>", source))
    return TCL_ERROR;
  const SString name = Text(objv[3]);
  auto* module = new CMvModule(u"", -1, -1, -1, name.c_str(), -1, Text(objv[4]).c_str());
  module->LinkProject(project);
  // Without a <src> argument the module's name is taken as a file path and looked up among the
  // project's source files. If none matches, the module is kept without a file.
  if (!source) source = project->FindSourceFile(ProjectPath(project, name).c_str());
  if (source) source->LinkComponent(module);
  return Result(interp, b, module);
}

// The words of a function from <type> on: type line start length name date scope specifier
// signature.
struct FunctionWords {
  // Words 3 to 11 have the same order in add_function, add_method and update_function, so all
  // three share this reader. Words 1 and 2, the target and the source file, are left to the
  // handler.
  SString type, name, date, scope, signature;
  int line, start, length, specifier;
  // Reads up to w[11], so the command must have at least 12 words. Number words that do not parse
  // become -1.
  explicit FunctionWords(Objv w)
      : type(Text(w[3])),
        name(Text(w[7])),
        date(Text(w[8])),
        scope(Text(w[9])),
        signature(Text(w[11])),
        line(Int(w[4])),
        start(Int(w[5])),
        length(Int(w[6])),
        specifier(Int(w[10])) {}
};

int AddFunctionLike(CTclBridge* b, Tcl_Interp* interp, Objv objv, bool method) {
  CMvProject* project = nullptr;
  CMvSourceFile* source = nullptr;
  if (Model(interp, objv[1], "<prj>", project) || OptionalModel(interp, objv[2], "<src>", source))
    return TCL_ERROR;
  const FunctionWords f(objv);
  CMvFctComponent* component = nullptr;
  // Only add_method has a word 12, the access. Reading it for a function would go past the end of
  // its 12 words.
  if (method) {
    component =
        new CMvMethod(f.type.c_str(), f.line, f.start, f.length, f.name.c_str(), 0, f.date.c_str(),
                      f.scope.c_str(), f.specifier, f.signature.c_str(), Int(objv[12]));
  } else {
    component = new CMvFunction(f.type.c_str(), f.line, f.start, f.length, f.name.c_str(), 0,
                                f.date.c_str(), f.scope.c_str(), f.specifier, f.signature.c_str());
  }
  if (source) source->LinkComponent(component);
  component->LinkProject(project);
  // A method hangs under its class (a relation without target when the class is unknown), a
  // function under the application.
  LinkChild(component, method ? project->FindComponent(f.scope.c_str())
                              : static_cast<CMvComponent*>(project->GetApplication()));
  return Result(interp, b, component);
}

int AddFunction(CTclBridge* b, Tcl_Interp* i, Objv o) { return AddFunctionLike(b, i, o, false); }
int AddMethod(CTclBridge* b, Tcl_Interp* i, Objv o) { return AddFunctionLike(b, i, o, true); }

// Changes the existing object, so its handle stays valid for the script. It takes functions and
// methods alike through their common base. The child relation is not rebuilt: a new scope text
// does not move a method under another class. A method's access is not changed either.
int UpdateFunction(CTclBridge* b, Tcl_Interp* interp, Objv objv) {
  CMvFctComponent* component = nullptr;
  CMvSourceFile* source = nullptr;
  if (Model(interp, objv[1], "<obj>", component) || OptionalModel(interp, objv[2], "<src>", source))
    return TCL_ERROR;
  const FunctionWords f(objv);
  component->SetText(f.type.c_str());
  component->SetLine(f.line);
  component->SetStart(f.start);
  component->SetLength(f.length);
  component->SetName(f.name.c_str());
  component->SetDate(f.date.c_str());
  component->SetScope(f.scope.c_str());
  component->SetSpecifier(f.specifier);
  component->SetSignature(f.signature.c_str());
  // The old file is left first, so that the component is not listed in two files. This happens
  // even when <src> is empty, and the component then ends up without a source file.
  if (CMvSourceFile* old = component->GetSourceFile()) old->UnlinkComponent(component);
  if (source) source->LinkComponent(component);
  return Result(interp, b, component);
}

int AddClass(CTclBridge* b, Tcl_Interp* interp, Objv objv) {
  CMvProject* project = nullptr;
  CMvSourceFile* source = nullptr;
  if (Model(interp, objv[1], "<prj>", project) || OptionalModel(interp, objv[2], "<src>", source))
    return TCL_ERROR;
  // The words differ from a function's from here on: no specifier, so the signature is word 10 and
  // the access word 11.
  const SString scope = Text(objv[9]);
  auto* cls = new CMvClass(Text(objv[3]).c_str(), Int(objv[4]), Int(objv[5]), Int(objv[6]),
                           Text(objv[7]).c_str(), 0, Text(objv[8]).c_str(), scope.c_str(),
                           Text(objv[10]).c_str(), Int(objv[11]));
  if (source) source->LinkComponent(cls);
  cls->LinkProject(project);
  // A class without a scope hangs under the application, a nested one under the component its
  // scope names. An unknown scope creates no relation at all, unlike add_method, so an enclosing
  // class has to be added before the classes inside it.
  if (scope.empty()) {
    if (project->GetApplication()) LinkChild(cls, project->GetApplication());
  } else if (CMvComponent* parent = project->FindComponent(scope.c_str())) {
    LinkChild(cls, parent);
  }
  return Result(interp, b, cls);
}

int AddOther(CTclBridge* b, Tcl_Interp* interp, Objv objv) {
  CMvProject* project = nullptr;
  CMvSourceFile* source = nullptr;
  if (Model(interp, objv[1], "<prj>", project) || OptionalModel(interp, objv[2], "<src>", source))
    return TCL_ERROR;
  auto* other = new CMvComponent(u"", Int(objv[5]), Int(objv[6]), Int(objv[7]),
                                 Text(objv[3]).c_str(), 0, Text(objv[8]).c_str());
  if (source) source->LinkComponent(other);
  other->LinkProject(project);
  // The kind is stored on the project and not on the component, so the next add_other replaces it.
  project->userKind = Text(objv[4]);
  return Result(interp, b, other);
}

int AddSourceFile(CTclBridge* b, Tcl_Interp* interp, Objv objv) {
  CMvProject* project = nullptr;
  CFileRef* ref = nullptr;
  if (Model(interp, objv[1], "<prj>", project) || FileRefArg(interp, objv[2], ref))
    return TCL_ERROR;
  // The path goes through the same conversion that add_module uses for its lookup, so a relative
  // name given to both commands leads to the same file.
  auto* file = new CMvSourceFile(ProjectPath(project, Text(objv[3])), 0, Text(objv[4]).c_str(), 0);
  file->LinkProject(project);
  file->LinkLanguage(project->GetLanguage());
  // ref is null when the <fileref> word was empty.
  file->SetFileRef(ref);
  return Result(interp, b, file);
}

// The scope of basic metrics that a component's kind selects.
int ScopeOf(const CMvComponent* component) {
  // Functions and methods share scope 0. A kind not listed gives -1.
  switch (component->GetKind()) {
    case mvkind::kFunction:
    case mvkind::kMethod: return 0;
    case mvkind::kClass: return 1;
    case mvkind::kApplication: return 2;
    case mvkind::kModule: return 3;
    case mvkind::kComponent: return 4;
    default: return -1;
  }
}

int GetMetricIndex(CTclBridge*, Tcl_Interp* interp, Objv objv) {
  CMvComponent* component = nullptr;
  if (Model(interp, objv[1], "<comp>", component)) return TCL_ERROR;
  CMvProject* project = component->GetProject();
  CMvMetricBase* base = project ? project->GetMetricBase() : nullptr;
  // A component without a project or metric base answers -1 as an ordinary result. The script can
  // pass that on, and the set commands then refuse it.
  const int index =
      base ? base->GetBasicMetricIndex(Text(objv[2]).c_str(), ScopeOf(component), false) : -1;
  Tcl_SetObjResult(interp, Tcl_NewIntObj(index));
  return TCL_OK;
}

int SetMetricValue(Tcl_Interp* interp, Objv objv, float value) {
  CMvComponent* component = nullptr;
  if (Model(interp, objv[1], "<comp>", component)) return TCL_ERROR;
  const int index = Int(objv[2]);
  // Only the value columns the metric base has: an unknown metric (-1) or a stray number must
  // not grow the values without bound.
  CMvProject* project = component->GetProject();
  CMvMetricBase* base = project ? project->GetMetricBase() : nullptr;
  // Valid indexes run from 0 to the count minus 1: with 40 basic metrics 39 is accepted and 40 is
  // refused. A word that is no integer arrives as -1 and fails here too. The base is tested before
  // it is asked for its count.
  if (index < 0 || !base || index >= base->GetBasicMetricCount())
    return Fail(interp, "<idx> \"" + std::string(Tcl_GetString(objv[2])) + "\" is out of range");
  component->GetMetricValues()->AddMetricValueInPosition(value, index);
  Tcl_ResetResult(interp);
  return TCL_OK;
}

int SetMetricInt(CTclBridge*, Tcl_Interp* interp, Objv objv) {
  // A value that is no integer is stored as -1. Values are kept as float, which is exact for whole
  // numbers only up to 16777216; 16777217 is stored as 16777216.
  return SetMetricValue(interp, objv, static_cast<float>(Int(objv[3])));
}

int SetMetricFloat(CTclBridge*, Tcl_Interp* interp, Objv objv) {
  double value = 0.0;
  // An unreadable number is stored as 0 and raises no error, whereas the integer command stores
  // -1.
  if (Tcl_GetDoubleFromObj(nullptr, objv[3], &value) != TCL_OK) value = 0.0;
  return SetMetricValue(interp, objv, static_cast<float>(value));
}

int SetSeverities(CTclBridge* b, Tcl_Interp* interp, Objv objv) {
  CMvProject* project = DefaultProject(interp, b);
  if (!project) return TCL_ERROR;
  // Replaces the whole list; the text is stored as it came, without being checked.
  project->severities = Text(objv[1]);
  return Result(interp, b, nullptr);
}

int AddProjectContainer(CTclBridge* b, Tcl_Interp* interp, Objv objv) {
  CMvProject* project = DefaultProject(interp, b);
  if (!project) return TCL_ERROR;
  auto* container =
      new CMvContainer(Text(objv[1]).c_str(), Text(objv[2]).c_str(), Text(objv[3]).c_str());
  project->LinkContainer(container);
  return Result(interp, b, container);
}

int RemoveProjectContainer(CTclBridge* b, Tcl_Interp* interp, Objv objv) {
  CMvProject* project = DefaultProject(interp, b);
  CMvContainer* container = nullptr;
  if (!project || Model(interp, objv[1], "<container>", container)) return TCL_ERROR;
  // Taken out of the project before the delete, so that the project does not keep a pointer to
  // freed memory.
  project->UnlinkContainer(container);
  delete container;
  return Result(interp, b, nullptr);
}

template <class T>
int AddGeneric(CTclBridge* b, Tcl_Interp* interp, Objv objv, CMvMapObject* dest = nullptr) {
  CMvContainer* parent = nullptr;
  if (Model(interp, objv[1], "<parent>", parent)) return TCL_ERROR;
  // T needs a constructor taking kind, name and data, in the order of the command's words 2 to 4.
  auto* object = new T(Text(objv[2]).c_str(), Text(objv[3]).c_str(), Text(objv[4]).c_str());
  parent->LinkGenericObject(object);
  // Compiled for CMvLink alone, so the other types need no SetMapObject.
  if constexpr (std::is_same_v<T, CMvLink>) object->SetMapObject(dest);
  return Result(interp, b, object);
}

int AddContainer(CTclBridge* b, Tcl_Interp* i, Objv o) { return AddGeneric<CMvContainer>(b, i, o); }
int AddLeaf(CTclBridge* b, Tcl_Interp* i, Objv o) { return AddGeneric<CMvLeaf>(b, i, o); }
int AddLink(CTclBridge* b, Tcl_Interp* interp, Objv objv) {
  CMvMapObject* dest = nullptr;
  // The target may be any results-model object, but it is required: an empty word is an error
  // here. It is resolved before the link is created, so a bad target leaves nothing behind in the
  // parent.
  if (Model(interp, objv[5], "<dest>", dest)) return TCL_ERROR;
  return AddGeneric<CMvLink>(b, interp, objv, dest);
}

CMvBasicRule* BasicRuleOf(CMvProject* project, const SString& name) {
  CMvMetricBase* base = project->GetMetricBase();
  // Null when the project has no metric base or the name is unknown there; callers then leave the
  // rule without a basic rule.
  return base ? base->FindBasicRule(name.c_str(), nullptr) : nullptr;
}

// A source file's date as the readers give it; asked by the scripts so that the model's one date
// rule holds (and an interpreter need not load Tcl's clock package, a noticeable part of a load).
int FileDate(CTclBridge*, Tcl_Interp* interp, Objv objv) {
  SString date;
  GetFileDateString(Text(objv[1]).c_str(), date);
  Tcl_SetObjResult(interp, Tcl_NewStringObj(nub::ToUtf8(date).c_str(), -1));
  return TCL_OK;
}

int GetRule(CTclBridge* b, Tcl_Interp* interp, Objv objv) {
  CMvProject* project = DefaultProject(interp, b);
  if (!project) return TCL_ERROR;
  const SString name = Text(objv[1]);
  CMvRule* rule = project->FindRule(name.c_str());
  // The rule is created on first use and found again on later calls, so asking twice for one name
  // does not add a second rule. A name that the metric base does not know still gets a rule.
  if (!rule) {
    rule = new CMvRule(name.c_str(), u"", u"");
    project->LinkRule(rule);
    if (CMvBasicRule* basic = BasicRuleOf(project, name)) rule->LinkBasicRule(basic);
  }
  return Result(interp, b, rule);
}

int SetRuleState(CTclBridge* b, Tcl_Interp* interp, Objv objv) {
  CMvProject* project = DefaultProject(interp, b);
  CMvRule* old = nullptr;
  if (!project || Model(interp, objv[1], "<rule>", old)) return TCL_ERROR;
  // The basic rule and the name are taken out before the old rule is deleted, because the new rule
  // is built from them.
  CMvBasicRule* basic = old->GetBasicRule();
  const SString name = old->name;
  project->UnlinkRule(old);
  delete old;
  const std::string word = Tcl_GetString(objv[2]);
  // The words must match exactly: "Check" or any other word gives UNKNOWN and no error.
  const char16_t* state = word == "check"     ? u"CHECKED"
                          : word == "uncheck" ? u"UNCHECKED"
                          : word == "error"   ? u"ERROR"
                                              : u"UNKNOWN";
  // The state is changed by putting a new rule in the old one's place. The script must go on with
  // the handle returned here, since the one it passed in named the deleted rule.
  auto* rule = new CMvRule(name.c_str(), Text(objv[3]).c_str(), state);
  project->LinkRule(rule);
  if (basic) rule->LinkBasicRule(basic);
  return Result(interp, b, rule);
}

int AddRuleViolation(CTclBridge* b, Tcl_Interp* interp, Objv objv) {
  CMvProject* project = DefaultProject(interp, b);
  CMvRule* rule = nullptr;
  if (!project || Model(interp, objv[1], "<rule>", rule)) return TCL_ERROR;
  SPathName path(Text(objv[2]).c_str());
  // Relative paths are resolved against the project's own path here; projectDirectory plays no
  // part, unlike in add_module and add_source_file.
  if (path.IsAbsolutePath() == 0) path.MakeAbsolutePath(project->GetPathName());
  CMvSourceFile* file = project->FindSourceFile(path.c_str());
  // A violation in a file the project does not know yet adds that file, with an empty date and no
  // language or file reference. Later violations with the same path can then find it.
  if (!file) {
    file = new CMvSourceFile(path, 0, u"", 0);
    file->LinkProject(project);
  }
  // A line word that is no integer is kept as -1.
  auto* violation = new CMvRuleViolation(Text(objv[4]).c_str(), Int(objv[3]), 0, 0);
  violation->LinkRule(rule);
  violation->LinkSourceFile(file);
  return Result(interp, b, violation);
}

int SaveProject(CTclBridge* b, Tcl_Interp* interp, Objv objv) {
  // The handler's nonzero codes all become TCL_ERROR, including the -1 that means no save handler
  // is set.
  const int code = b->CallSaveHandler(Text(objv[1]).c_str());
  // Clears what the handler may have left in the interpreter, so a failed save reports an error
  // with an empty message.
  Tcl_ResetResult(interp);
  return code != 0 ? TCL_ERROR : TCL_OK;
}

// Registration order; the usage texts are what a wrong word count reports.
constexpr Command kCommands[] = {
    {"get_application", 2, " <prj>", GetApplication},
    {"get_function", 3, " <prj> <fct-name>", GetFunction},
    {"add_module", 5, " <prj> <src> <name> <date>", AddModule},
    {"add_method", 13,
     " <prj> <src> <type> <line> <start> <length> <name> <date> <scope> <specifier> <signature> "
     "<access>",
     AddMethod},
    {"add_function", 12,
     " <prj> <src> <type> <line> <start> <length> <name> <date> <scope> <specifier> <signature>",
     AddFunction},
    {"update_function", 12,
     " <obj> <src> <type> <line> <start> <length> <name> <date> <scope> <specifier> <signature>",
     UpdateFunction},
    {"add_class", 12,
     " <prj> <src> <type> <line> <start> <length> <name> <date> <scope> <signature> <access>",
     AddClass},
    {"add_other", 9, " <prj> <src> <name> <kind> <line> <start> <length> <date>", AddOther},
    {"add_source_file", 5, " <prj> <fileref> <path> <date>", AddSourceFile},
    {"get_metric_index", 3, " <comp> <name>", GetMetricIndex},
    {"set_metric_int_value", 4, " <comp> <idx> <value>", SetMetricInt},
    {"set_metric_float_value", 4, " <comp> <idx> <value>", SetMetricFloat},
    {"set_severities", 2, " <sevrity list>", SetSeverities},
    {"add_project_container", 4, " <kind> <name> <data>", AddProjectContainer},
    {"remove_project_container", 2, " <container>", RemoveProjectContainer},
    {"add_container", 5, " <parent> <kind> <name> <data>", AddContainer},
    {"add_link", 6, " <parent> <kind> <name> <data> <dest>", AddLink},
    {"add_leaf", 5, " <parent> <kind> <name> <data>", AddLeaf},
    {"bridge::get_rule", 2, " <rule-mnemo>", GetRule},
    {"bridge::set_rule_state", 4, " <rule> [check|uncheck|error] <message>", SetRuleState},
    {"bridge::add_rule_violation", 5, " <rule> <file> <line> <message>", AddRuleViolation},
    {"bridge::file_date", 2, " <path>", FileDate},
    {"SaveProject", 2, " <project_path>", SaveProject},
};

// Both the store and the lookup use this key. The data belongs to one interpreter, so each
// interpreter can have its own bridge.
constexpr const char* kBridgeKey = "mrv::loading-bridge";

int Dispatch(ClientData data, Tcl_Interp* interp, int objc, Objv objv) {
  const auto* command = static_cast<const Command*>(data);
  // The count must match exactly. For instance, add_leaf without its <data> word has 4 words where
  // 5 are needed, and answers the usage text.
  if (objc != command->words) return TclUsage(interp, Tcl_GetString(objv[0]), command->usage);
  auto* bridge = static_cast<CTclBridge*>(Tcl_GetAssocData(interp, kBridgeKey, nullptr));
  return command->run(bridge, interp, objv);
}

}  // namespace

void MvRegisterLoadingCommands(Tcl_Interp* interp, CTclBridge* bridge) {
  // The null delete procedure means the interpreter does not own the bridge. The bridge has to
  // stay alive as long as these commands can be called, because Dispatch uses the pointer without
  // a check.
  Tcl_SetAssocData(interp, kBridgeKey, nullptr, bridge);
  Tcl_Eval(interp, "namespace eval bridge {}");
  // Each command gets the address of its table row as client data. The table has static storage,
  // so the addresses stay valid. The const_cast is needed only because ClientData is a plain void
  // pointer; Dispatch reads the row as const.
  for (const Command& c : kCommands)
    Tcl_CreateObjCommand(interp, c.name, Dispatch, const_cast<Command*>(&c), nullptr);
}
