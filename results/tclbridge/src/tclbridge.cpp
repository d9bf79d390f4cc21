/*
 * Lets Tcl scripts reach C++ objects through text handles that are looked up in a process-wide
 * table and never parsed back into pointers. MakeHandle enters an object in the table, Resolve
 * finds it again, and TclForgetObject or TclReleaseContext takes it out. The tclapi commands
 * resolve a handle, find the named member in the tables of its class and run the function that the
 * context supplied there. Around setters, linkers, methods and creators a Serving keeps the
 * context's id on a stack of the interpreter, from which Cpp2Tcl and Tcl2Cpp learn whose objects
 * they convert. A context must be registered before its objects get handles, and TclApiInit must
 * prepare an interpreter before the commands exist in it.
 */
#include "tclbridge/tclbridge.h"

#include <tcl.h>

#include <strings.h>
#include <algorithm>
#include <array>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "nubbase/format.h"

TclOutputHook pfnTclApiOutput = nullptr;

namespace {

// ---- the process-wide registry of contexts and live handles

struct Handle {
  // Borrowed: the table does not keep the object alive.
  void* object;
  // The kind of the object's actual class, after MakeHandle has replaced an abstract one.
  int kind;
  // Not empty once MakeHandle has returned, because TclReleaseContext removes a handle together
  // with its last context; Resolve relies on this when it calls back().
  std::vector<int> contexts;  // every context that gave this handle, the latest last
};

// An object with handles: their texts, and whether a context has arranged to hear of its death.
struct Known {
  // One text for each kind under which the object was shown, without duplicates.
  std::vector<std::string> texts;
  // Kept per object, not per context: once a watch has succeeded, MakeHandle asks for no other
  // until TclForgetObject drops the entry.
  bool watched = false;
};

// Interpreters may live on several threads (a build runs on a worker), and objects die on any
// thread; every use of the registry holds its lock.
struct Registry {
  // Recursive because functions that hold it call others that take it again, as Resolve does with
  // FindContext, and because a context's watch runs under it and may come back here on the same
  // thread.
  std::recursive_mutex mutex;
  // The records are borrowed from their contexts. The map is ordered by id, which NewCmd uses to
  // find the latest registration of a name.
  std::map<int, const TclContext*> contexts;
  std::map<int, int> flags;  // of the contexts registered with any
  // Only counts up, so the id of a released context is not given to a later one.
  int nextId = 0;
  // Keyed by the text that HandleText builds.
  std::unordered_map<std::string, Handle> handles;
  // The way back from an object to its handles, so that its death needs no search through the
  // whole table.
  std::unordered_map<const void*, Known> byObject;
};

Registry& TheRegistry() {
  // Built on first use, so a context may register during static initialization, whatever the order
  // of the source files.
  static Registry registry;
  return registry;
}

const TclContext* FindContext(int id) {
  Registry& registry = TheRegistry();
  const std::lock_guard lock(registry.mutex);
  auto& contexts = registry.contexts;
  auto it = contexts.find(id);
  return it == contexts.end() ? nullptr : it->second;
}

int FlagsOf(int id) {
  Registry& registry = TheRegistry();
  const std::lock_guard lock(registry.mutex);
  auto it = registry.flags.find(id);
  return it == registry.flags.end() ? 0 : it->second;
}

const TclClass* ClassOf(const TclContext* context, int kind) {
  // firstKind itself is refused because its descriptor is the nameless one. With firstKind 10 and
  // lastKind 14, kinds 11 to 13 are valid and use indexes 1 to 3. A null context is accepted, so
  // the result of FindContext can be passed straight in.
  if (!context || kind <= context->firstKind || kind >= context->lastKind) return nullptr;
  const TclClass* cls = &context->classes[kind - context->firstKind];
  return cls->name ? cls : nullptr;
}

// Kind 3 at address 0x1f40 gives "i.3.1f40". The same object and kind give the same text in
// whatever context, which is why a Handle keeps a list of contexts.
std::string HandleText(int kind, const void* object) {
  char text[64];
  std::snprintf(text, sizeof text, "i.%d.%" PRIxPTR, kind,
                reinterpret_cast<std::uintptr_t>(object));
  return text;
}

// The handle of object in the context, entered in the table; "" when it cannot have one.
std::string MakeHandle(void* object, int kind, int contextId) {
  const TclContext* context = FindContext(contextId);
  const TclClass* cls = ClassOf(context, kind);
  if (!object || !cls) return {};
  // An abstract class asks the object for its actual kind, which must again name a class of this
  // context, since it is used as an index from here on.
  if (cls->kindOf) {
    kind = cls->kindOf(object);
    if (!ClassOf(context, kind)) return {};
  }
  Registry& registry = TheRegistry();
  const std::lock_guard lock(registry.mutex);
  auto known = registry.byObject.find(object);
  const bool watched = known != registry.byObject.end() && known->second.watched;
  // The watch comes before anything is entered, so a refusal leaves no trace in the table. A
  // handle without a watch would outlive its object.
  if (!watched && context->watch && !context->watch(object, kind)) return {};
  if (known == registry.byObject.end()) known = registry.byObject.emplace(object, Known{}).first;
  if (context->watch) known->second.watched = true;
  std::string text = HandleText(kind, object);
  // An existing entry is left as it is; the text is noted for the object only when it is new, or
  // TclForgetObject would meet it twice.
  auto [it, added] = registry.handles.try_emplace(text, Handle{object, kind, {}});
  if (added) known->second.texts.push_back(text);
  // Removing the id and adding it again moves it to the end: [0, 2] becomes [2, 0] when context 0
  // gives the handle again, and Resolve then answers context 0.
  std::erase(it->second.contexts, contextId);
  it->second.contexts.push_back(contextId);
  return text;
}

// ---- per-interpreter state: the context whose method or creator is running

struct InterpState {
  // A stack, because a method may evaluate a script that calls into another context; the innermost
  // call is last.
  std::vector<int> serving;
};

constexpr const char* kStateKey = "tclbridge";

// Null for an interpreter that TclApiInit has not prepared; callers check for it.
InterpState* StateOf(Tcl_Interp* interp) {
  return static_cast<InterpState*>(Tcl_GetAssocData(interp, kStateKey, nullptr));
}

// Tcl calls this when the interpreter is deleted, which ends the state made in TclApiInit.
void DeleteState(ClientData data, Tcl_Interp*) { delete static_cast<InterpState*>(data); }

// Marks a context as being served for the length of a scope. The commands return from many places,
// and the destructor pops the id on each of them.
class Serving {
 public:
  Serving(Tcl_Interp* interp, int context) : state_(StateOf(interp)) {
    if (state_) state_->serving.push_back(context);
  }
  ~Serving() {
    if (state_) state_->serving.pop_back();
  }
  // A copy would pop the stack a second time.
  Serving(const Serving&) = delete;
  Serving& operator=(const Serving&) = delete;

 private:
  InterpState* state_;
};

// Answers -1 when nothing is being served. Ids start at 0, so -1 finds no context: Cpp2Tcl then
// cannot make a handle, and Tcl2Cpp skips its check of the context.
int ServingContext(Tcl_Interp* interp) {
  const InterpState* state = StateOf(interp);
  return state && !state->serving.empty() ? state->serving.back() : -1;
}

// Answers TCL_ERROR so that a caller can report and return in one statement.
int Fail(Tcl_Interp* interp, const std::string& message) {
  Tcl_SetObjResult(interp, Tcl_NewStringObj(message.c_str(), -1));
  return TCL_ERROR;
}

// A resolved handle.
struct Target {
  void* object = nullptr;
  const TclClass* cls = nullptr;
  const TclContext* context = nullptr;
  int contextId = -1;
};

int Resolve(Tcl_Interp* interp, const char* handle, Target& target) {
  Registry& registry = TheRegistry();
  const std::lock_guard lock(registry.mutex);
  // A null handle is looked up as "", which is never a key because each text starts with "i.".
  auto it = registry.handles.find(handle ? handle : "");
  if (it != registry.handles.end()) {
    // The latest context to give the handle decides whose flags, invoker and creator apply.
    target.contextId = it->second.contexts.back();
    target.context = FindContext(target.contextId);
    target.cls = ClassOf(target.context, it->second.kind);
    target.object = it->second.object;
    if (target.cls) return TCL_OK;
  }
  return Fail(interp, std::string("unknown object handle \"") + (handle ? handle : "") + "\"");
}

template <typename T>
const T* FindNamed(const T* table, int count, const char* name, bool ignoreCase) {
  // Stops at the count or at the first entry without a name, whichever comes first; a null table
  // has no members. The first match wins.
  for (int i = 0; i < count && table && table[i].name; ++i) {
    if ((ignoreCase ? strcasecmp(table[i].name, name) : std::strcmp(table[i].name, name)) == 0)
      return &table[i];
  }
  return nullptr;
}

// The tables of a class by record type.
const _AttributeStruct* TableOf(const TclClass* cls, int& count, const _AttributeStruct*) {
  // The unnamed last parameter is never read: its type picks the overload, so ResolveMember can
  // pass its member pointer while that is still null.
  count = cls->attributeCount;
  return cls->attributes;
}
const TclAssociation* TableOf(const TclClass* cls, int& count, const TclAssociation*) {
  count = cls->associationCount;
  return cls->associations;
}
const TclMethod* TableOf(const TclClass* cls, int& count, const TclMethod*) {
  count = cls->methodCount;
  return cls->methods;
}
// Chosen by type like TableOf, and likewise without reading the pointer, which is null when an
// error message is being built.
const char* WhatOf(const _AttributeStruct*) { return "attribute"; }
const char* WhatOf(const TclAssociation*) { return "association"; }
const char* WhatOf(const TclMethod*) { return "method"; }

// The object that objv[1] names and its member that objv[2] names.
template <typename T>
int ResolveMember(Tcl_Interp* interp, Tcl_Obj* const objv[], Target& t, const T*& member) {
  if (Resolve(interp, Tcl_GetString(objv[1]), t) != TCL_OK) return TCL_ERROR;
  const char* name = Tcl_GetString(objv[2]);
  int count = 0;
  const T* table = TableOf(t.cls, count, member);
  // The flags are those of the context that Resolve chose, so one class can be matched with or
  // without case depending on the registration.
  member = FindNamed(table, count, name, (FlagsOf(t.contextId) & kTclNamesIgnoreCase) != 0);
  if (member) return TCL_OK;
  return Fail(interp,
              std::string("no ") + WhatOf(member) + " \"" + name + "\" in class " + t.cls->name);
}

// ---- script commands

int GetCmd(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
  if (objc != 3) return TclUsage(interp, Tcl_GetString(objv[0]), " <object> <attribute>");
  Target t;
  const _AttributeStruct* attr = nullptr;
  if (ResolveMember(interp, objv, t, attr) != TCL_OK) return TCL_ERROR;
  // Both are needed: the getter fetches the value and the converter turns it into the command's
  // result.
  if (!attr->getter || !attr->converter) return Fail(interp, "the attribute cannot be read");
  Tcl_ResetResult(interp);
  return attr->converter(interp, attr->getter(t.object));
}

int SetCmd(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
  if (objc != 4) return TclUsage(interp, Tcl_GetString(objv[0]), " <object> <attribute> <value>");
  Target t;
  const _AttributeStruct* attr = nullptr;
  if (ResolveMember(interp, objv, t, attr) != TCL_OK) return TCL_ERROR;
  // The name from the table, so messages show the declared spelling even when the script's differs
  // in case.
  const char* name = attr->name;
  if (!attr->setter && (FlagsOf(t.contextId) & kTclSetNotSupported))
    return Fail(interp, std::string("setting \"") + name + "\" is not supported");
  if (!attr->setter) return Fail(interp, std::string("attribute \"") + name + "\" is read-only");
  // Must be in place before Tcl2Cpp, which compares the context of an object word with the one
  // being served.
  Serving serving(interp, t.contextId);
  TclValue value;
  if (Tcl2Cpp(interp, Tcl_GetString(objv[3]), attr->type, value) != TCL_OK) return TCL_ERROR;
  // A value that cannot be converted never reaches the setter; here the object itself may still
  // refuse it.
  if (attr->setter(t.object, value) != 0)
    return Fail(interp, std::string("attribute \"") + name + "\" refuses the value");
  Tcl_ResetResult(interp);
  return TCL_OK;
}

// Gathers the targets first, so that MakeHandle, and any watch it calls, runs after the mapper has
// finished its walk.
struct Collect {
  std::vector<void*> objects;
};

long CollectTarget(void* target, void* data) {
  static_cast<Collect*>(data)->objects.push_back(target);
  return 0;
}

int AssocCmd(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
  if (objc != 3) return TclUsage(interp, Tcl_GetString(objv[0]), " <object> <association>");
  Target t;
  const TclAssociation* end = nullptr;
  if (ResolveMember(interp, objv, t, end) != TCL_OK) return TCL_ERROR;
  if (!end->mapper && !end->getter) return Fail(interp, "the association cannot be followed");
  // The to-one getter goes first when an association has both.
  if (end->getter) {
    void* target = end->getter(t.object);
    const std::string handle = target ? MakeHandle(target, end->target, t.contextId) : "";
    // An empty result stands for no target, so a target that exists but gets no handle has to be
    // an error instead.
    if (target && handle.empty()) return Fail(interp, "the target cannot be shown to scripts");
    Tcl_SetObjResult(interp, Tcl_NewStringObj(handle.c_str(), -1));
    return TCL_OK;
  }
  Collect collect;
  end->mapper(t.object, CollectTarget, &collect);
  Tcl_Obj* list = Tcl_NewListObj(0, nullptr);
  // Our own reference, so that the release on the failure path frees the list with its elements.
  // On success the interpreter holds another one before ours is dropped.
  Tcl_IncrRefCount(list);
  for (void* target : collect.objects) {
    const std::string handle = MakeHandle(target, end->target, t.contextId);
    // One target without a handle fails the whole command, so a script never gets a list that is
    // silently too short.
    if (handle.empty()) {
      Tcl_DecrRefCount(list);
      return Fail(interp, "a target cannot be shown to scripts");
    }
    Tcl_ListObjAppendElement(interp, list, Tcl_NewStringObj(handle.c_str(), -1));
  }
  Tcl_SetObjResult(interp, list);
  Tcl_DecrRefCount(list);
  return TCL_OK;
}

int LinkCmd(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
  if (objc != 4)
    return TclUsage(interp, Tcl_GetString(objv[0]), " <object> <association> <target>");
  Target t;
  const TclAssociation* end = nullptr;
  if (ResolveMember(interp, objv, t, end) != TCL_OK) return TCL_ERROR;
  const char* name = end->name;
  if (!end->linker) return Fail(interp, std::string("association \"") + name + "\" cannot be set");
  Serving serving(interp, t.contextId);
  TclValue target;
  if (Tcl2Cpp(interp, Tcl_GetString(objv[3]), kTclTypeObject, target) != TCL_OK) return TCL_ERROR;
  // The words "" and "{}" convert to no object and are refused before the linker is called, so
  // this command cannot clear an association.
  if (!target.object || end->linker(t.object, target.object) != 0)
    return Fail(interp, std::string("association \"") + name + "\" refuses the target");
  Tcl_ResetResult(interp);
  return TCL_OK;
}

int CallCmd(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
  if (objc < 3) return TclUsage(interp, Tcl_GetString(objv[0]), " <object> <method> ?<word> ...?");
  Target t;
  const TclMethod* method = nullptr;
  if (ResolveMember(interp, objv, t, method) != TCL_OK) return TCL_ERROR;
  if (!t.context->invoker) return Fail(interp, "the context has no methods");
  std::vector<const char*> words;
  for (int i = 3; i < objc; ++i) words.push_back(Tcl_GetString(objv[i]));
  // Ends the words like a C argv, without being counted: a call with the words a and b has objc 5,
  // so the invoker gets argc 2 and {a, b, null}.
  words.push_back(nullptr);
  Serving serving(interp, t.contextId);
  // The invoker starts from an empty result, so a method that sets none does not show an earlier
  // one.
  Tcl_ResetResult(interp);
  return t.context->invoker(interp, method, t.object, objc - 3, words.data());
}

int NewCmd(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
  if (objc != 3 && objc != 4)
    return TclUsage(interp, Tcl_GetString(objv[0]), " <context> <class> ?<parent>?");
  const char* contextName = Tcl_GetString(objv[1]);
  const char* className = Tcl_GetString(objv[2]);
  Target parent;
  int contextId = -1;
  // An empty parent word means the same as leaving it out.
  if (objc == 4 && *Tcl_GetString(objv[3])) {
    if (Resolve(interp, Tcl_GetString(objv[3]), parent) != TCL_OK) return TCL_ERROR;
    if (std::strcmp(parent.context->name, contextName) != 0)
      return Fail(interp, std::string("the parent is not an object of ") + contextName);
    // The parent's own registration is used, not the latest of that name, so that the new object
    // is made in the context its parent was resolved in.
    contextId = parent.contextId;
  } else {
    // The latest registration of that name.
    Registry& registry = TheRegistry();
    const std::lock_guard lock(registry.mutex);
    // Ids come in rising order, so the last match is the latest registration.
    for (const auto& [id, context] : registry.contexts) {
      if (std::strcmp(context->name, contextName) == 0) contextId = id;
    }
  }
  const TclContext* context = FindContext(contextId);
  if (!context) return Fail(interp, std::string("unknown context \"") + contextName + "\"");
  if (!context->creator)
    return Fail(interp, std::string("cannot create objects of ") + contextName);
  const TclClass* cls = nullptr;
  // Starts one past firstKind to pass over the nameless descriptor. Class names are compared
  // exactly, even in a context that ignores case for members.
  for (int kind = context->firstKind + 1; kind < context->lastKind && !cls; ++kind) {
    const TclClass* candidate = ClassOf(context, kind);
    if (candidate && std::strcmp(candidate->name, className) == 0) cls = candidate;
  }
  if (!cls) return Fail(interp, std::string("unknown class \"") + className + "\"");
  if (cls->abstract) return Fail(interp, std::string("cannot create a ") + className);
  // Lets the creator turn its new object into a handle through Cpp2Tcl.
  Serving serving(interp, contextId);
  Tcl_ResetResult(interp);
  // Without a parent the creator gets a null object and kind 0.
  return context->creator(interp, cls, parent.object, parent.cls ? parent.cls->kind : 0, 0);
}

int ClassCmd(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
  if (objc != 2) return TclUsage(interp, Tcl_GetString(objv[0]), " <object>");
  Target t;
  if (Resolve(interp, Tcl_GetString(objv[1]), t) != TCL_OK) return TCL_ERROR;
  // The class of the handle's kind, so an object reached through an abstract class shows its
  // actual one.
  Tcl_SetObjResult(interp, Tcl_NewStringObj(t.cls->name, -1));
  return TCL_OK;
}

// puts: the standard streams go through pfnTclApiOutput when it is set; everything else goes
// to Tcl's own puts, kept as tclapi::stdputs. The client data is that command's word, kept for
// the life of the command so that Tcl resolves it once: a build's log gets a line this way per
// line its tools write.
int PutsCmd(ClientData data, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
  // Looked at on each call, so the hook can be set or cleared while the interpreter lives.
  if (pfnTclApiOutput) {
    int i = 1;
    // The option counts only when another word follows it; "puts -nonewline" alone writes that
    // word as its text.
    const bool newline = !(objc > 2 && std::strcmp(Tcl_GetString(objv[1]), "-nonewline") == 0);
    if (!newline) ++i;
    // Two words left mean a channel and a text. For "puts -nonewline stderr x" objc is 4 and i is
    // 2, so the channel is stderr and i moves to 3, the text.
    const char* channel = objc - i == 2 ? Tcl_GetString(objv[i]) : "stdout";
    if (objc - i == 2) ++i;
    const int stream = std::strcmp(channel, "stdout") == 0   ? 1
                       : std::strcmp(channel, "stderr") == 0 ? 2
                                                             : 0;
    // Exactly one word, the text, must be left. Other channels and wrong numbers of words fall
    // through to Tcl's puts, which also words the error.
    if (stream && i == objc - 1) {
      std::string text = Tcl_GetString(objv[i]);
      if (newline) text += '\n';
      pfnTclApiOutput(stream, text.c_str());
      Tcl_ResetResult(interp);
      return TCL_OK;
    }
  }
  // Four words hold the longest regular call, the command with option, channel and text, without
  // allocating; a longer one goes to the vector.
  std::array<Tcl_Obj*, 4> few{};
  std::vector<Tcl_Obj*> many;
  Tcl_Obj** words = few.data();
  if (objc > static_cast<int>(few.size())) {
    many.resize(static_cast<size_t>(objc));
    words = many.data();
  }
  // Copied because objv belongs to the caller, and the first word has to be replaced by the name
  // of Tcl's own command.
  std::copy(objv, objv + objc, words);
  words[0] = static_cast<Tcl_Obj*>(data);
  return Tcl_EvalObjv(interp, objc, words, 0);
}

// Gives back the reference that TclApiInit took for the command's client data.
void PutsDeleted(ClientData data) { Tcl_DecrRefCount(static_cast<Tcl_Obj*>(data)); }

}  // namespace

// ---- interpreters and evaluation

int TclApiInit(Tcl_Interp* interp) {
  // A second call does nothing; otherwise it would try to rename our own puts onto the stdputs
  // that already exists.
  if (StateOf(interp)) return TCL_OK;
  Tcl_SetAssocData(interp, kStateKey, DeleteState, new InterpState);
  // An interpreter without puts (a safe one may hide it) keeps none.
  if (Tcl_Eval(interp,
               "namespace eval ::tclapi {}\n"
               "if {[llength [info commands ::puts]]} {rename ::puts ::tclapi::stdputs}") != TCL_OK)
    return TCL_ERROR;
  // Ours is installed only when Tcl's command was found and kept, since PutsCmd needs it to fall
  // back on.
  if (Tcl_FindCommand(interp, "::tclapi::stdputs", nullptr, 0)) {
    Tcl_Obj* stdputs = Tcl_NewStringObj("::tclapi::stdputs", -1);
    // Held by the command as its client data, until PutsDeleted runs.
    Tcl_IncrRefCount(stdputs);
    Tcl_CreateObjCommand(interp, "::puts", PutsCmd, stdputs, PutsDeleted);
  }
  Tcl_CreateObjCommand(interp, "::tclapi::get", GetCmd, nullptr, nullptr);
  Tcl_CreateObjCommand(interp, "::tclapi::set", SetCmd, nullptr, nullptr);
  Tcl_CreateObjCommand(interp, "::tclapi::assoc", AssocCmd, nullptr, nullptr);
  Tcl_CreateObjCommand(interp, "::tclapi::link", LinkCmd, nullptr, nullptr);
  Tcl_CreateObjCommand(interp, "::tclapi::call", CallCmd, nullptr, nullptr);
  Tcl_CreateObjCommand(interp, "::tclapi::new", NewCmd, nullptr, nullptr);
  Tcl_CreateObjCommand(interp, "::tclapi::class", ClassCmd, nullptr, nullptr);
  Tcl_ResetResult(interp);
  return TCL_OK;
}

int TclApiEvalString(Tcl_Interp* interp, const char* script) {
  return Tcl_EvalEx(interp, script ? script : "", -1, 0);
}

std::string TclWord(std::string_view text) {
  Tcl_DString word;
  Tcl_DStringInit(&word);
  // Tcl's own list quoting: "a b" becomes "{a b}", "[x]" becomes "{[x]}" and an empty text becomes
  // "{}". The text ends at its first zero character.
  Tcl_DStringAppendElement(&word, std::string(text).c_str());
  // Copied out before the buffer is freed.
  std::string quoted(Tcl_DStringValue(&word), static_cast<size_t>(Tcl_DStringLength(&word)));
  Tcl_DStringFree(&word);
  return quoted;
}

int TclApiEvalFile(Tcl_Interp* interp, const char* path) {
  return Tcl_EvalFile(interp, path ? path : "");
}

int TclUsage(Tcl_Interp* interp, const char* command, const char* arguments) {
  // Nothing is put between the two parts, so the arguments bring their own leading blank: "get"
  // and " <object>" give "get <object>".
  return Fail(interp, std::string("wrong # args: should be \"") + (command ? command : "") +
                          (arguments ? arguments : "") + "\"");
}

// ---- contexts and handles

int TclRegisterContext(const TclContext* context, int flags) {
  // The range must hold at least the nameless descriptor, and a negative firstKind is refused. The
  // classes themselves are not looked at here.
  if (!context || !context->name || !context->classes || context->firstKind < 0 ||
      context->lastKind <= context->firstKind)
    return -1;
  Registry& registry = TheRegistry();
  const std::lock_guard lock(registry.mutex);
  const int id = registry.nextId++;
  registry.contexts.emplace(id, context);
  // Zero is not stored, as FlagsOf answers 0 for an id it does not find.
  if (flags) registry.flags.emplace(id, flags);
  return id;
}

void TclReleaseContext(int id) {
  Registry& registry = TheRegistry();
  const std::lock_guard lock(registry.mutex);
  // An unknown id, or one released before, changes nothing.
  if (!registry.contexts.erase(id)) return;
  registry.flags.erase(id);
  for (auto it = registry.handles.begin(); it != registry.handles.end();) {
    // A handle that another context gave too stays usable and passes to the latest of those left.
    std::erase(it->second.contexts, id);
    if (!it->second.contexts.empty()) {
      ++it;
      continue;
    }
    auto owner = registry.byObject.find(it->second.object);
    if (owner != registry.byObject.end()) {
      // The object's note of the text goes first, because it->first is gone once the handle is
      // erased below.
      std::erase(owner->second.texts, it->first);
      // A watched object stays known until its death is reported; an unwatched one goes now.
      if (owner->second.texts.empty() && !owner->second.watched) registry.byObject.erase(owner);
    }
    // Erasing answers the next entry, so the loop does not advance a second time.
    it = registry.handles.erase(it);
  }
}

std::string TclApiGetAbsoluteId(void* object, int kind, int context) {
  return MakeHandle(object, kind, context);
}

// The out pointers are written on success alone; after an error they keep what they held.
int TclGetObject(Tcl_Interp* interp, const char* handle, void** object, const TclClass** cls,
                 const TclContext** context) {
  Target t;
  if (Resolve(interp, handle, t) != TCL_OK) return TCL_ERROR;
  if (object) *object = t.object;
  if (cls) *cls = t.cls;
  if (context) *context = t.context;
  return TCL_OK;
}

// Must run when a watched object dies: its address may be used again, and a handle left in the
// table would then lead to whatever lives there. An object without handles is ignored.
void TclForgetObject(const void* object) {
  Registry& registry = TheRegistry();
  const std::lock_guard lock(registry.mutex);
  auto it = registry.byObject.find(object);
  if (it == registry.byObject.end()) return;
  // The handles go before the entry that holds their texts.
  for (const std::string& text : it->second.texts) registry.handles.erase(text);
  registry.byObject.erase(it);
}

// ---- lists of handles

TclApiList TclApiCreateList() { return {}; }

// Checks the context alone; whether the object can have a handle comes out in TclApiValidateList.
int TclApiAddListItem(TclApiList& list, void* object, int kind, int context) {
  if (!FindContext(context)) return TCL_ERROR;
  list.push_back({object, kind, context});
  return TCL_OK;
}

int TclApiValidateList(const TclApiList& list, Tcl_Interp* interp, const char* variable) {
  Tcl_Obj* value = Tcl_NewListObj(0, nullptr);
  Tcl_IncrRefCount(value);
  for (const TclApiListItem& item : list) {
    const std::string handle = MakeHandle(item.object, item.kind, item.context);
    // Fails before the variable is touched, so it keeps its old value instead of getting part of
    // the list.
    if (handle.empty()) {
      Tcl_DecrRefCount(value);
      return Fail(interp, std::string("an item of \"") + variable + "\" has no handle");
    }
    Tcl_ListObjAppendElement(nullptr, value, Tcl_NewStringObj(handle.c_str(), -1));
  }
  // Sets the global variable even when a procedure is running. The flag makes Tcl leave its
  // message when the variable cannot be set, and the null answer becomes TCL_ERROR.
  Tcl_Obj* set =
      Tcl_SetVar2Ex(interp, variable, nullptr, value, TCL_GLOBAL_ONLY | TCL_LEAVE_ERR_MSG);
  Tcl_DecrRefCount(value);
  return set ? TCL_OK : TCL_ERROR;
}

// ---- conversions

int CvtFromboolean(Tcl_Interp* interp, const TclValue& value) {
  // Like the other converters, reads just its own field of the value, so an attribute's getter
  // must fill the field that its converter reads.
  Tcl_SetObjResult(interp, Tcl_NewBooleanObj(value.boolean));
  return TCL_OK;
}

int CvtFromstringW(Tcl_Interp* interp, const TclValue& value) {
  const std::string text = nub::ToUtf8(value.textW);
  // The length is passed along, so the text does not end at a zero character inside it.
  Tcl_SetObjResult(interp, Tcl_NewStringObj(text.data(), static_cast<int>(text.size())));
  return TCL_OK;
}

int CvtFrominteger(Tcl_Interp* interp, const TclValue& value) {
  Tcl_SetObjResult(interp, Tcl_NewIntObj(value.integer));
  return TCL_OK;
}

int CvtFromreal(Tcl_Interp* interp, const TclValue& value) {
  Tcl_SetObjResult(interp, Tcl_NewDoubleObj(value.real));
  return TCL_OK;
}

int CvtFromunknown(Tcl_Interp* interp, const TclValue& value) {
  // Shown as a signed number: on a 64-bit platform a word with all bits set becomes -1, and
  // Tcl2Cpp turns -1 back into the same word.
  Tcl_SetObjResult(interp, Tcl_NewWideIntObj(static_cast<Tcl_WideInt>(value.unknown)));
  return TCL_OK;
}

int Cpp2Tcl(Tcl_Interp* interp, int type, const TclValue& value, int kind) {
  switch (type) {
    case kTclTypeVoid: Tcl_ResetResult(interp); return TCL_OK;
    case kTclTypeObject: {
      // No object becomes the empty result, which Tcl2Cpp reads back as no object.
      if (!value.object) {
        Tcl_ResetResult(interp);
        return TCL_OK;
      }
      // Works only while a Serving is in place; the kind is then looked up in that context.
      const std::string handle = MakeHandle(value.object, kind, ServingContext(interp));
      if (handle.empty()) return Fail(interp, "the object cannot be shown to scripts");
      Tcl_SetObjResult(interp, Tcl_NewStringObj(handle.c_str(), -1));
      return TCL_OK;
    }
    case kTclTypeInteger: return CvtFrominteger(interp, value);
    case kTclTypeBoolean: return CvtFromboolean(interp, value);
    case kTclTypeReal: return CvtFromreal(interp, value);
    case kTclTypeString:
      Tcl_SetObjResult(interp,
                       Tcl_NewStringObj(value.text.data(), static_cast<int>(value.text.size())));
      return TCL_OK;
    case kTclTypeUnknown: return CvtFromunknown(interp, value);
    case kTclTypeStringW: return CvtFromstringW(interp, value);
    default: return Fail(interp, "unknown value type " + std::to_string(type));
  }
}

int Tcl2Cpp(Tcl_Interp* interp, const char* word, int type, TclValue& value) {
  // A null word is read as an empty one: no object or an empty text, but an error for the number
  // types.
  if (!word) word = "";
  switch (type) {
    case kTclTypeObject: {
      if (!*word || std::strcmp(word, "{}") == 0) {
        value.object = nullptr;
        return TCL_OK;
      }
      Target t;
      if (Resolve(interp, word, t) != TCL_OK) return TCL_ERROR;
      const int serving = ServingContext(interp);
      // Compares the records, not the ids, so two registrations of one record accept each other's
      // objects. With nothing being served, objects of all contexts pass.
      if (serving >= 0 && FindContext(serving) != t.context)
        return Fail(interp, std::string("\"") + word + "\" is an object of another context");
      value.object = t.object;
      return TCL_OK;
    }
    case kTclTypeInteger: return Tcl_GetInt(interp, word, &value.integer);
    case kTclTypeBoolean: {
      // Tcl writes an int, so the flag goes through a local one; words such as yes, off and true
      // are accepted as well as numbers.
      int flag = 0;
      if (Tcl_GetBoolean(interp, word, &flag) != TCL_OK) return TCL_ERROR;
      value.boolean = flag != 0;
      return TCL_OK;
    }
    case kTclTypeReal: return Tcl_GetDouble(interp, word, &value.real);
    case kTclTypeString: value.text = word; return TCL_OK;
    case kTclTypeUnknown: {
      Tcl_WideInt wide = 0;
      // The wide conversion works on a Tcl object, so the word is wrapped in one for the length of
      // the call. If it fails, the code returned carries the error and Tcl has left the message.
      Tcl_Obj* obj = Tcl_NewStringObj(word, -1);
      Tcl_IncrRefCount(obj);
      const int code = Tcl_GetWideIntFromObj(interp, obj, &wide);
      Tcl_DecrRefCount(obj);
      value.unknown = static_cast<std::uintptr_t>(wide);
      return code;
    }
    case kTclTypeStringW: value.textW = nub::FromUtf8(word); return TCL_OK;
    default: return Fail(interp, "unknown value type " + std::to_string(type));
  }
}
