// The context MORVANE: its record, the invoker of its method records, its kind maps and the
// watch that releases an object's handles when it dies.
#include "mvdata/morvanereflect.h"

#include <tcl.h>

#include <array>
#include <cstring>

#include "morvane_adapt.h"

namespace {

// Turns one letter of a signature code into the bridge's type number. 'v' falls to the default, so
// a method without a result gets the void type.
int TypeOf(char letter) {
  switch (letter) {
    case 't': return kTclTypeStringW;
    case 'o': return kTclTypeObject;
    case 'b': return kTclTypeBoolean;
    case 'i': return kTclTypeInteger;
    case 'r': return kTclTypeReal;
    default: return kTclTypeVoid;
  }
}

// Types outside these five, objects among them, get a null converter.
TclConverter ConverterOf(int type) {
  switch (type) {
    case kTclTypeInteger: return CvtFrominteger;
    case kTclTypeBoolean: return CvtFromboolean;
    case kTclTypeReal: return CvtFromreal;
    case kTclTypeUnknown: return CvtFromunknown;
    case kTclTypeStringW: return CvtFromstringW;
    default: return nullptr;
  }
}

// The converters are the bridge's functions: they are entered when the library loads, before
// any context is registered.
const bool kConvertersFilled = [] {
  // The table list ends at the entry whose records pointer is null. Converters are written into
  // the records in place, so those arrays must stay writable.
  for (const MvAttributeTable* t = kMorvaneAttributeTables; t->records; ++t) {
    for (int i = 0; i < t->count; ++i) t->records[i].converter = ConverterOf(t->records[i].type);
  }
  return true;
}();

constexpr int kMaxModelKind = 128;

// Kinds 1 to 127 index the map. Anything outside, such as 0 or 128, gives 0, the same answer as a
// kind that has no pair.
int Look(const std::array<int, kMaxModelKind>& map, int kind) {
  return kind > 0 && kind < kMaxModelKind ? map[static_cast<std::size_t>(kind)] : 0;
}

// Pairs end at a zero `from`. The write has no range check, so each `from` in a table must stay
// below kMaxModelKind; raise that constant before adding a larger kind.
std::array<int, kMaxModelKind> Fill(const MvKindPair* pairs) {
  std::array<int, kMaxModelKind> map{};
  for (const MvKindPair* p = pairs; p->from; ++p) map[static_cast<std::size_t>(p->from)] = p->to;
  return map;
}

// The watch: each family has its own way of telling the bridge that an object died.
bool WatchMorvaneObject(void* object, int kind) {
  switch (MorvaneFamilyOfKind(kind)) {
    case kMvFamilyModel: return MvWatchModelObject(object, kind);
    case kMvFamilyEntry: return MvWatchEntity(object, kind);
    // The API root and the metric base forget their handles in their destructors.
    case kMvFamilyRoot:
    case kMvFamilyBase: return true;
    default: return false;
  }
}

}  // namespace

int TclReflect_KindOfModelKind(int kind) {
  // Built on the first call and kept, so later lookups are a single array read.
  static const std::array<int, kMaxModelKind> map = Fill(kMorvaneModelKinds);
  return Look(map, kind);
}

int TclReflect_KindOfApiRoot(int kind) { return TclReflect_KindOfModelKind(kind); }

int TclReflect_KindOfEntityKind(int kind) {
  // Entries have a map of their own, since the same number may stand for different classes in the
  // two kind numberings.
  static const std::array<int, kMaxModelKind> map = Fill(kMorvaneEntryKinds);
  return Look(map, kind);
}

int TclReflect_KindOfObject(void* object) {
  // The cast from void* is unchecked: the pointer must have been made from a CMvMapObject*, as
  // mvadapt::ToVoid does for that family.
  return object ? TclReflect_KindOfModelKind(static_cast<CMvMapObject*>(object)->GetKind()) : 0;
}

int TclReflect_KindOfEntity(void* object) {
  return object ? TclReflect_KindOfEntityKind(static_cast<CEntity*>(object)->GetKind()) : 0;
}

const TclClass* TclReflect_GetClassTable() { return kMorvaneClassTable; }
TclInvoker TclReflect_GetMethodInvoker() { return TclReflect_InvokeMethod; }

int TclReflect_InvokeMethod(Tcl_Interp* interp, const TclMethod* method, void* object, int argc,
                            const char* const argv[]) {
  if (!method || method->signature < 0 || method->signature >= kMorvaneSignatureCount)
    return TCL_OK;
  const char* form = kMorvaneSignatures[method->signature];
  // The first letter is the result, so "ttio" needs three words. argv[0] is already the first
  // argument, and words beyond the needed count are ignored.
  const int needed = static_cast<int>(std::strlen(form + 1));
  if (argc < needed) {
    Tcl_SetObjResult(interp, Tcl_NewStringObj((std::string("wrong # args: ") + method->name +
                                               " needs " + std::to_string(needed) + " words")
                                                  .c_str(),
                                              -1));
    return TCL_ERROR;
  }
  // Three is the longest argument list in kMorvaneSignatures, as in "itib"; a longer signature
  // needs a larger array.
  std::array<TclValue, 3> args;
  for (int i = 0; i < needed; ++i) {
    const int type = TypeOf(form[1 + i]);
    if (Tcl2Cpp(interp, argv[i], type, args[static_cast<std::size_t>(i)]) != TCL_OK)
      return TCL_ERROR;
    // A null object needs no family, because Arg passes it on as nullptr before comparing
    // families.
    if (type == kTclTypeObject && args[static_cast<std::size_t>(i)].object) {
      // The adapters cast an object back through its family's root: tell them the family.
      const TclClass* cls = nullptr;
      if (TclGetObject(interp, argv[i], nullptr, &cls, nullptr) != TCL_OK || !cls) return TCL_ERROR;
      // Arg compares this number with the parameter's family before it casts. Without it, a void*
      // could be cast to an unrelated root class, which is undefined behaviour.
      args[static_cast<std::size_t>(i)].integer = MorvaneFamilyOfKind(cls->kind);
    }
  }
  TclValue result;
  // MvMethod stored a CallMethod instance under the record's generic type, so it must be cast back
  // to exactly this signature before the call. On false the member has not run.
  if (!reinterpret_cast<MorvaneCall>(method->function)(object, args.data(), result)) {
    Tcl_SetObjResult(
        interp, Tcl_NewStringObj(
                    (std::string(method->name) + ": an object of the wrong class").c_str(), -1));
    return TCL_ERROR;
  }
  if (form[0] == 'v') {
    Tcl_ResetResult(interp);
    return TCL_OK;
  }
  // The result letter selects the field of the value that is read, and resultKind accompanies it
  // for object results.
  return Cpp2Tcl(interp, TypeOf(form[0]), result, method->resultKind) == TCL_OK ? TCL_OK
                                                                                : TCL_ERROR;
}

const TclContext& MorvaneContext() {
  static const TclContext context{"MORVANE",        kMorvaneClassTable, 0,
                                  kMorvaneLastKind, kMorvaneRootKind,   TclReflect_InvokeMethod,
                                  nullptr,          WatchMorvaneObject};
  return context;
}

int RegisterRootContext(CMvApiBase* root, Tcl_Interp* interp) {
  // A null root is published with kind 0.
  return MvPublishContext(MorvaneContext(), root,
                          root ? TclReflect_KindOfApiRoot(root->GetKind()) : 0, "morvane", interp);
}
