#include "wrapper.h"

#include <new>
#include <optional>
#include <string>

#include <vmcore/exception.h>

#include "commands.h"
#include "handle.h"
#include "iterators.h"
#include "registry.h"

namespace morvane {

namespace {

// A word that names a command standing for a handle may name another such command; the chain is
// cut after this many steps, so that two commands naming each other cannot hang a script.
constexpr int kMaxCgetSteps = 64;

constexpr char kNotAPointer[] = "Type error. Expected a pointer";

int Fail(Tcl_Interp* interp, const std::string& message) {
  Tcl_SetObjResult(interp, Tcl_NewStringObj(message.data(), static_cast<int>(message.size())));
  return TCL_ERROR;
}

// prefix, the signature from its colon on, " argument " and the position.
int FailAt(Tcl_Interp* interp, const Row& row, std::string prefix, int position) {
  prefix += row.signature.substr(row.signature.find(':'));
  prefix += " argument ";
  prefix += std::to_string(position);
  return Fail(interp, prefix);
}

std::string TypeError(PtrType type) {
  return std::string("Type error. Expected ") + std::string(PtrTypeName(type));
}

// A handle of the right form and type whose object the package does not know to be alive: a
// stale handle, or one that host code made without recording it.
std::string NotLiveError(PtrType type) {
  return TypeError(type) +
         " (no live object has this handle; host code gives its objects with "
         "Morvane_NewHandleObj)";
}

// The refusal of a decoded handle that Acceptable turned down.
std::string RefusedHandle(const ArgSpec& spec, const void* address) {
  return address == nullptr ? TypeError(spec.type) : NotLiveError(spec.type);
}

// The handle text a word stands for: the word itself, or what "<word> cget -this" answers, as
// often as the answer is again not a handle. Sets ranScript when a command was called.
std::optional<std::string> ResolveWord(Tcl_Interp* interp, Tcl_Obj* word, bool& ranScript) {
  Tcl_Obj* current = word;
  Tcl_IncrRefCount(current);
  std::optional<std::string> text;
  for (int step = 0;; ++step) {
    std::string candidate = Tcl_GetString(current);
    if ((!candidate.empty() && candidate[0] == '_') || candidate == "NULL") {
      text = std::move(candidate);
      break;
    }
    // Only an existing command is called, as a command with two words: no script is made from
    // the text, and no unknown-command handler runs for it.
    if (step == kMaxCgetSteps || Tcl_GetCommandFromObj(interp, current) == nullptr) break;
    Tcl_Obj* words[3] = {current, Tcl_NewStringObj("cget", -1), Tcl_NewStringObj("-this", -1)};
    for (Tcl_Obj* w : words) Tcl_IncrRefCount(w);
    ranScript = true;
    int code = Tcl_EvalObjv(interp, 3, words, 0);
    for (Tcl_Obj* w : words) Tcl_DecrRefCount(w);
    if (code != TCL_OK) break;
    Tcl_Obj* answer = Tcl_GetObjResult(interp);
    Tcl_IncrRefCount(answer);
    Tcl_DecrRefCount(current);
    current = answer;
  }
  Tcl_DecrRefCount(current);
  return text;
}

// Whether a decoded handle may reach the operation: a live object of the argument's type, or
// "NULL" where the row accepts it.
bool Acceptable(const Registry& registry, const ArgSpec& spec, const void* address) {
  if (address == nullptr) return spec.nullable;
  return registry.IsLive(address, spec.type);
}

// The atom type an atom argument must have, null when it has no such rule.
VTP_AtomTypeP RequiredAtomType(const ArgSpec& spec, const Call& call) {
  if (spec.atomTypeArg >= 0) return call.Arg<VTP_AtomTypeS>(spec.atomTypeArg);
  if (spec.atomTypeName != nullptr) return VTP_AtomTypeByName(spec.atomTypeName);
  return nullptr;
}

// The text of a kernel exception for its value; the exception's name when the kernel has no text
// handler for it.
std::string ExceptionText(const Exception_ObjectS* raised, const void* value) {
  std::string text;
  Exception_Protect(
      [&] {
        Exception_TextHandlerF handler = _Exception_GetHandler(raised, EX_HANDLER_STRING());
        const char* t = handler(raised, value);
        text = t != nullptr ? t : "";
      },
      [&] { text = raised->name != nullptr ? raised->name : ""; });
  return text;
}

void SetResult(Tcl_Interp* interp, const Row& row, Call& call, Registry& registry) {
  switch (row.result.form) {
    case ResultForm::kInteger: Tcl_SetObjResult(interp, Tcl_NewIntObj(call.result.i)); return;
    case ResultForm::kText:
      Tcl_SetObjResult(interp, Tcl_NewStringObj(call.result.s != nullptr ? call.result.s : "", -1));
      return;
    case ResultForm::kNone: Tcl_ResetResult(interp); return;
    case ResultForm::kHandle: break;
  }
  const void* address = call.result.p;
  PtrType type = row.result.type;
  try {
    if (type == PtrType::kAtom)
      registry.RecordAtom(const_cast<void*>(address), call.resultAtomType, call.resultOwner);
    else
      registry.Record(address, type, call.resultOwner);
  } catch (...) {
    // A record the script cannot name would never be freed.
    if (IsIterator(type) && address != nullptr)
      FreeIteratorRecord(const_cast<void*>(address), type);
    throw;
  }
  Tcl_SetObjResult(interp, NewHandleObj(address, type));
}

int Run(const Row& row, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
  Call call;
  std::string texts[kMaxArgs];

  // Words: counted, texts taken and integers converted left to right.
  const int words = objc - 1;
  for (int p = 1; p <= row.argCount; ++p) {
    const ArgSpec& spec = row.args[p - 1];
    if (p > words) return FailAt(interp, row, "Wrong # args. ", p);
    if (spec.kind == ArgKind::kText) {
      texts[p - 1] = Tcl_GetString(objv[p]);
      call.args[p - 1].s = texts[p - 1].c_str();
    } else if (spec.kind == ArgKind::kInteger) {
      if (Tcl_GetIntFromObj(interp, objv[p], &call.args[p - 1].i) != TCL_OK)
        return FailAt(interp, row, Tcl_GetStringResult(interp), p);
    }
  }
  if (words > row.argCount) return FailAt(interp, row, "Wrong # args.", row.argCount + 1);

  // Handles, first to last.
  bool ranScript = false;
  for (int i = 0; i < row.argCount; ++i) {
    const ArgSpec& spec = row.args[i];
    if (spec.kind != ArgKind::kHandle) continue;
    std::optional<std::string> text = ResolveWord(interp, objv[i + 1], ranScript);
    if (!text) return Fail(interp, kNotAPointer);
    std::optional<const void*> address = ParseHandle(*text, spec.type);
    Registry* registry = Registry::Of(interp);
    if (!address || registry == nullptr) return Fail(interp, TypeError(spec.type));
    if (!Acceptable(*registry, spec, *address)) return Fail(interp, RefusedHandle(spec, *address));
    call.args[i].p = *address;
  }

  Registry* registry = Registry::Of(interp);
  if (registry == nullptr || Tcl_InterpDeleted(interp))
    return Fail(interp, "The interpreter is being deleted");
  call.registry = registry;
  // A command called for a later word may have destroyed what an earlier one named.
  for (int i = 0; ranScript && i < row.argCount; ++i) {
    const ArgSpec& spec = row.args[i];
    if (spec.kind == ArgKind::kHandle && !Acceptable(*registry, spec, call.args[i].p))
      return Fail(interp, RefusedHandle(spec, call.args[i].p));
  }
  for (int i = 0; i < row.argCount; ++i) {
    const ArgSpec& spec = row.args[i];
    if (spec.kind != ArgKind::kHandle) continue;
    auto* value = const_cast<void*>(call.args[i].p);
    VTP_AtomTypeP atomType = RequiredAtomType(spec, call);
    if (value != nullptr && atomType != nullptr && !registry->AtomHasType(value, atomType))
      return Fail(interp, std::string("Type error. Expected an atom of type ") + atomType->name);
  }

  // The operation, inside a kernel handler frame that restores the frame chain and the exception
  // state on every way out.
  const Exception_ObjectS* raised = nullptr;
  const void* raisedValue = nullptr;
  {
    Exception_Frame frame;
    try {
      row.operation(call);
    } catch (const Exception_Unwind& unwind) {
      frame.Catch(unwind);
      raised = unwind.object;
      raisedValue = unwind.value;
    }
  }
  if (raised != nullptr) return Fail(interp, ExceptionText(raised, raisedValue));
  if (!call.refusal.empty()) return Fail(interp, call.refusal);

  SetResult(interp, row, call, *registry);
  return TCL_OK;
}

}  // namespace

int RunCommand(ClientData data, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
  // No C++ exception may cross Tcl's C frames.
  try {
    return Run(*static_cast<const Row*>(data), interp, objc, objv);
  } catch (const std::bad_alloc&) {
    return Fail(interp, "Not enough memory");
  }
}

}  // namespace morvane
