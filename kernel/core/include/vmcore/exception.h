// Kernel exceptions: objects with parent accessors, handler frames, raise and text handlers.
//
// A raise records (object, value) in the globals and unwinds, as a C++ exception, to the
// innermost open frame. A frame is an object that opens on construction and restores the
// globals on every way out. Typical use:
//
//   Exception_Frame frame;
//   try {
//     ...protected body...
//   } catch (const Exception_Unwind& u) {
//     frame.Catch(u);                       // globals now describe the exception
//     if (_Exception_Raised(&EX_CIO_FILE)) { ...handle... }
//     else Exception_Reraise();             // to the enclosing frame
//   }
//
// Exception_Protect() wraps that pattern. No raise may cross a Tcl command procedure or a C
// callback: such entry points open a frame and convert.
#pragma once

#include <cstddef>

struct Exception_ObjectS;

typedef const Exception_ObjectS* (*Exception_AccessorF)();
typedef const void* (*Exception_KindF)();
typedef const char* (*Exception_TextHandlerF)(const Exception_ObjectS* object, const void* value);

// One pair of a handler table; a table ends with a pair whose kind accessor is null.
struct Exception_HandlerTableS {
  Exception_KindF kind;
  Exception_TextHandlerF handler;
};

struct Exception_ObjectS {
  const char* name;
  Exception_AccessorF parent;            // null, or returns null, at the end of the chain
  const Exception_HandlerTableS* table;  // null: inherit the nearest ancestor's handlers
};

struct Exception_SavedAreaS;

// A handler frame. Opening stores the three globals and makes it the innermost frame;
// destruction restores them.
struct Exception_FrameS {
  Exception_FrameS* previous;
  const Exception_ObjectS* raised;
  const void* value;
  Exception_SavedAreaS* areas;
};

// The innermost open frame, the exception being handled and its value.
extern Exception_FrameS* _exception_CurLock;
extern const Exception_ObjectS* _exception_Raised;
extern const void* _exception_Value;

// What a raise throws; only Exception_Frame users catch it.
struct Exception_Unwind {
  Exception_FrameS* target;
  const Exception_ObjectS* object;
  const void* value;
};

class Exception_Frame {
 public:
  Exception_Frame();
  ~Exception_Frame();
  Exception_Frame(const Exception_Frame&) = delete;
  Exception_Frame& operator=(const Exception_Frame&) = delete;

  // Called first in the catch clause: sets the globals to the caught pair. An unwind meant
  // for another frame (a mismatched nesting) is passed on.
  void Catch(const Exception_Unwind& unwind);

  Exception_FrameS* Record() { return &frame_; }

 private:
  Exception_FrameS frame_;
};

// Raises (object, value): unwinds to the innermost frame; with none open prints
// "Fatal error: exception <NAME> was not caught" and ends the process.
[[noreturn]] void _Exception_Raise(const Exception_ObjectS* object, const void* value);
// Raises the exception being handled again, to the enclosing frame.
[[noreturn]] void Exception_Reraise();
// 1 when the exception being handled is object or descends from it.
int _Exception_Raised(const Exception_ObjectS* object);
// First handler of the kind in the object's or its ancestors' tables; raises EX_NO_HANDLER.
Exception_TextHandlerF _Exception_GetHandler(const Exception_ObjectS* object, const void* kind);
// Identity of the text handler kind.
const void* EX_HANDLER_STRING();
// Text of the exception being handled (through its text handler).
const char* Exception_Text();
// Saves a copy of an area in the innermost frame; a raise through the frame writes it back.
void Exception_SaveArea(void* address, std::size_t size);
// Reports an internal error on stderr and raises EX_ASSERT.
[[noreturn]] void _Vm_AssertError(const char* message, const char* source, int line);

// Runs body inside a frame; on a kernel exception runs handler (the globals describe the
// exception) and returns false. The handler may call Exception_Reraise().
template <class Body, class Handler>
bool Exception_Protect(Body&& body, Handler&& handler) {
  Exception_Frame frame;
  try {
    body();
    return true;
  } catch (const Exception_Unwind& u) {
    frame.Catch(u);
    handler();
    return false;
  }
}

// Declares an exported exception object and its accessor.
#define EXCEPTION_DECLARE(NAME)        \
  extern const Exception_ObjectS NAME; \
  const Exception_ObjectS* ExceptionFunc_##NAME()

// Defines them; PARENT is an accessor (ExceptionFunc_EX_ANY for a family root). The accessor
// of an exception private to one file goes unused when nothing derives from it.
#define EXCEPTION_DEFINE(NAME, PARENT, TABLE)            \
  const Exception_ObjectS NAME = {#NAME, PARENT, TABLE}; \
  [[maybe_unused]] const Exception_ObjectS* ExceptionFunc_##NAME() { return &NAME; }

// The root; its accessor returns null.
extern const Exception_ObjectS EX_ANY;
const Exception_ObjectS* ExceptionFunc_EX_ANY();

EXCEPTION_DECLARE(EX_ALLOC);
EXCEPTION_DECLARE(EX_NOMEM);
EXCEPTION_DECLARE(EX_ASSERT);
EXCEPTION_DECLARE(EX_NO_HANDLER);
EXCEPTION_DECLARE(EX_HASH);
EXCEPTION_DECLARE(EX_HASH_EXIST);
EXCEPTION_DECLARE(EX_HASH_NOT_FOUND);
EXCEPTION_DECLARE(EX_HELP);
EXCEPTION_DECLARE(EX_CIO);
EXCEPTION_DECLARE(EX_CIO_FILE);
EXCEPTION_DECLARE(EX_CIO_FILE_OPEN);
EXCEPTION_DECLARE(EX_CIO_FILE_SEEK);
EXCEPTION_DECLARE(EX_MSG);
EXCEPTION_DECLARE(EX_MSG_BAD_LANG);
EXCEPTION_DECLARE(EX_MSG_BAD_CATALOG);
EXCEPTION_DECLARE(EX_MSG_BAD_MSG);
EXCEPTION_DECLARE(EX_MSG_BAD_FORMAT);
EXCEPTION_DECLARE(EX_MSG_BAD_PARAM);
EXCEPTION_DECLARE(EX_DIC);
EXCEPTION_DECLARE(EX_FAST_INSTAL_VAR);
