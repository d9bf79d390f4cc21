// Our stand-in for the workbench's object-to-Tcl bridge: interpreters prepared for object
// handles, contexts of reflected classes, handles "i.<kind>.<hex>" resolved through a table of
// live objects, conversions between Tcl words and C++ values, and the script commands that read
// attributes, follow associations, call methods and create objects (README.md).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct Tcl_Interp;

// Value type codes of attributes and conversions.
inline constexpr int kTclTypeVoid = 0;
inline constexpr int kTclTypeObject = 1;
inline constexpr int kTclTypeInteger = 2;
inline constexpr int kTclTypeBoolean = 3;
inline constexpr int kTclTypeReal = 4;
inline constexpr int kTclTypeString = 5;   // 8-bit (UTF-8) text
inline constexpr int kTclTypeUnknown = 6;  // an untyped user-data word
inline constexpr int kTclTypeStringW = 7;  // 16-bit text

// One value crossing the bridge; the type code that travels with it says which field holds it.
// Texts are owned, so a value never points into an object that may change or die.
struct TclValue {
  int integer = 0;
  bool boolean = false;
  double real = 0;
  std::uintptr_t unknown = 0;
  void* object = nullptr;
  std::string text;
  std::u16string textW;
};

using TclConverter = int (*)(Tcl_Interp* interp, const TclValue& value);
using TclGetter = TclValue (*)(void* object);
// Answers 0 when the value was taken, 1 when the object refuses it.
using TclSetter = int (*)(void* object, const TclValue& value);
using TclMapCallback = long (*)(void* target, void* data);
using TclMapper = long (*)(void* object, TclMapCallback callback, void* data);
using TclToOne = void* (*)(void* object);
// Answers 0 when linked, 1 when the object refuses the target.
using TclLinker = int (*)(void* object, void* target);
// A method's function, stored type-erased; the context's invoker casts it back to the one type
// that its signature code names.
using TclMethodFn = void (*)();
// The Tcl kind of an object's actual class.
using TclKindOf = int (*)(void* object);

struct _AttributeStruct {
  const char* name;
  int reserved1;
  int type;
  TclSetter setter;  // null: read-only
  TclGetter getter;
  TclConverter converter;
  int reserved2;
};

struct TclAssociation {
  const char* name;
  int target;        // Tcl kind of the target class
  TclMapper mapper;  // to-many ends
  TclToOne getter;   // to-one ends
  TclLinker linker;  // null: the end cannot be set from a script
};

struct TclMethod {
  const char* name;
  int reserved;
  int signature;   // the context's signature code
  int resultKind;  // Tcl kind of a returned object, -1 when none
  TclMethodFn function;
};

struct TclClass {
  const char* name;  // null in descriptor 0
  TclKindOf kindOf;  // abstract classes: the kind of an actual object
  int associationCount;
  const TclAssociation* associations;
  int attributeCount;
  const _AttributeStruct* attributes;
  int methodCount;
  const TclMethod* methods;
  int kind;
  int abstract;
};

// Calls one method: argv holds the script's argument words. Answers a Tcl code and leaves the
// result (or the error message) in the interpreter.
using TclInvoker = int (*)(Tcl_Interp* interp, const TclMethod* method, void* object, int argc,
                           const char* const argv[]);
// Creates an object of the class under parent (null: none); sets its handle as the result.
// Handles made by this bridge carry the class's own kind, so kindOffset is always 0.
using TclCreator = int (*)(Tcl_Interp* interp, const TclClass* cls, void* parent, int parentKind,
                           int kindOffset);
// Called when an object of the context first gets a handle: the context arranges that
// TclForgetObject is called when the object dies. Answers false when it cannot, and the object
// then gets no handle.
using TclWatch = bool (*)(void* object, int kind);

struct TclContext {
  const char* name;
  const TclClass* classes;  // indexed by Tcl kind, lastKind - firstKind descriptors
  int firstKind;
  int lastKind;  // one past the highest kind
  int applicationKind;
  TclInvoker invoker;
  TclCreator creator;  // null: scripts cannot create objects of this context
  TclWatch watch;      // null: the context's objects outlive the context
};

// ---- interpreters and evaluation

// Prepares an interpreter: the object commands (namespace tclapi) and the output channels that
// go through pfnTclApiOutput. TCL_OK, or TCL_ERROR with a message.
int TclApiInit(Tcl_Interp* interp);
int TclApiEvalString(Tcl_Interp* interp, const char* script);
// text quoted as one word of a script (a list element): its brackets, braces, dollars and blanks
// stand for themselves, so that outside text put into a script is never evaluated.
std::string TclWord(std::string_view text);
// Evaluates a file, opened as a file (never as a pipe).
int TclApiEvalFile(Tcl_Interp* interp, const char* path);
// Sets "wrong # args: should be "<command><arguments>"" as the result; answers TCL_ERROR.
int TclUsage(Tcl_Interp* interp, const char* command, const char* arguments);

// What scripts write on stdout (stream 1) and stderr (stream 2) of a prepared interpreter goes
// to this hook when it is set, else to the process's own streams.
using TclOutputHook = void (*)(int stream, const char* text);
extern TclOutputHook pfnTclApiOutput;

// ---- contexts and handles

// How scripts name a context's members (flags of TclRegisterContext).
inline constexpr int kTclNamesIgnoreCase = 1;  // attribute, association and method names
// Setting a read-only attribute fails with "setting "<name>" is not supported" (an automation
// property) instead of the read-only message.
inline constexpr int kTclSetNotSupported = 2;

// Keeps the record (it must outlive the registration); answers the context id, or -1 when the
// record is unusable.
int TclRegisterContext(const TclContext* context, int flags = 0);
// Forgets the context and every handle made in it.
void TclReleaseContext(int id);
// The handle of object as kind of the context; "" when there is none to give (no object, an
// unknown context or kind, an object the context cannot watch).
std::string TclApiGetAbsoluteId(void* object, int kind, int context);
// Resolves a handle; an unknown one answers TCL_ERROR with a message. The out pointers may be
// null.
int TclGetObject(Tcl_Interp* interp, const char* handle, void** object, const TclClass** cls,
                 const TclContext** context);
// Drops every handle of an object that dies.
void TclForgetObject(const void* object);

// ---- lists of handles

struct TclApiListItem {
  void* object;
  int kind;
  int context;
};
using TclApiList = std::vector<TclApiListItem>;

TclApiList TclApiCreateList();
// Answers TCL_ERROR when the context is not registered.
int TclApiAddListItem(TclApiList& list, void* object, int kind, int context);
// Sets the global variable to the Tcl list of the items' handles; TCL_ERROR (with a message)
// when an item gets no handle or the variable cannot be set.
int TclApiValidateList(const TclApiList& list, Tcl_Interp* interp, const char* variable);

// ---- conversions

// Sets the result to the value of that type. An object becomes its handle as kind of the
// context the interpreter is serving (a method call or a creation), "" for none; an abstract
// kind is replaced by the object's actual one.
int Cpp2Tcl(Tcl_Interp* interp, int type, const TclValue& value, int kind);
// Reads a word as a value of that type; TCL_ERROR with a message when it is not one. An object
// word is a handle of the context the interpreter is serving, or "" / "{}" for no object.
int Tcl2Cpp(Tcl_Interp* interp, const char* word, int type, TclValue& value);

int CvtFromboolean(Tcl_Interp* interp, const TclValue& value);
int CvtFromstringW(Tcl_Interp* interp, const TclValue& value);
int CvtFrominteger(Tcl_Interp* interp, const TclValue& value);
int CvtFromreal(Tcl_Interp* interp, const TclValue& value);
int CvtFromunknown(Tcl_Interp* interp, const TclValue& value);
