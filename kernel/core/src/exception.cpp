// Kernel exceptions. A raise unwinds as a C++ exception to the innermost frame; frames
// restore the globals on every way out.
#include "vmcore/exception.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "vmcore/mem.h"

Exception_FrameS* _exception_CurLock = nullptr;
const Exception_ObjectS* _exception_Raised = nullptr;
const void* _exception_Value = nullptr;

struct Exception_SavedAreaS {
  Exception_SavedAreaS* next;
  void* address;
  std::size_t size;
  // the copy of the area's bytes follows
  unsigned char* Copy() { return reinterpret_cast<unsigned char*>(this + 1); }
};

namespace {

void ReleaseAreas(Exception_FrameS* frame, bool writeBack) {
  while (Exception_SavedAreaS* a = frame->areas) {
    frame->areas = a->next;
    if (writeBack) std::memcpy(a->address, a->Copy(), a->size);
    Mem_FreeSizeSpace(a, sizeof *a + a->size, _mem_space);
  }
}

}  // namespace

Exception_Frame::Exception_Frame() {
  frame_.previous = _exception_CurLock;
  frame_.raised = _exception_Raised;
  frame_.value = _exception_Value;
  frame_.areas = nullptr;
  _exception_CurLock = &frame_;
  _exception_Raised = nullptr;
}

Exception_Frame::~Exception_Frame() {
  // Areas saved in a frame that closes normally are dropped, not written back.
  ReleaseAreas(&frame_, false);
  // A raise has already closed the frame it leaves; one passed on from this frame's handler has
  // closed the enclosing one too, which must not open again.
  if (_exception_CurLock == &frame_) _exception_CurLock = frame_.previous;
  _exception_Raised = frame_.raised;
  _exception_Value = frame_.value;
}

void Exception_Frame::Catch(const Exception_Unwind& unwind) {
  if (unwind.target != &frame_) throw;  // meant for an enclosing frame
  _exception_Raised = unwind.object;
  _exception_Value = unwind.value;
}

void _Exception_Raise(const Exception_ObjectS* object, const void* value) {
  _exception_Value = value;
  _exception_Raised = object;
  Exception_FrameS* frame = _exception_CurLock;
  if (!frame) {
    std::printf("Fatal error: exception <%s> was not caught\n",
                object && object->name ? object->name : "???");
    std::fflush(stdout);
    std::_Exit(EXIT_FAILURE);
  }
  _exception_CurLock = frame->previous;
  ReleaseAreas(frame, true);  // most recently saved first
  throw Exception_Unwind{frame, object, value};
}

void Exception_Reraise() { _Exception_Raise(_exception_Raised, _exception_Value); }

int _Exception_Raised(const Exception_ObjectS* object) {
  const Exception_ObjectS* current = _exception_Raised;
  while (current) {
    if (current == object) return 1;
    if (!current->parent) return 0;
    current = current->parent();
  }
  return 0;
}

namespace {
const char g_textKind = 0;
}

const void* EX_HANDLER_STRING() { return &g_textKind; }

Exception_TextHandlerF _Exception_GetHandler(const Exception_ObjectS* object, const void* kind) {
  for (const Exception_ObjectS* o = object; o; o = o->parent ? o->parent() : nullptr) {
    if (!o->table) continue;
    for (const Exception_HandlerTableS* h = o->table; h->kind; ++h) {
      if (h->kind() == kind) return h->handler;
    }
  }
  _Exception_Raise(&EX_NO_HANDLER, kind);
}

const char* Exception_Text() {
  Exception_TextHandlerF handler = _Exception_GetHandler(_exception_Raised, EX_HANDLER_STRING());
  return handler(_exception_Raised, _exception_Value);
}

void Exception_SaveArea(void* address, std::size_t size) {
  Exception_FrameS* frame = _exception_CurLock;
  if (!frame) _Exception_Raise(&EX_ANY, nullptr);
  auto* a = static_cast<Exception_SavedAreaS*>(
      Mem_AllocSizeSpace(sizeof(Exception_SavedAreaS) + size, _mem_space));
  a->next = frame->areas;
  a->address = address;
  a->size = size;
  std::memcpy(a->Copy(), address, size);
  frame->areas = a;
}

// ---- texts and the kernel's objects ----

namespace {

char g_assertText[1024];
char g_rootText[1024];

const char* RootText(const Exception_ObjectS* object, const void*) {
  std::snprintf(g_rootText, sizeof g_rootText, "Unexpected error '%s' - call maintenance",
                object && object->name ? object->name : "???");
  return g_rootText;
}
const char* AllocText(const Exception_ObjectS*, const void*) { return "Not enough memory"; }
const char* AssertText(const Exception_ObjectS*, const void*) { return g_assertText; }
const char* ValueText(const Exception_ObjectS*, const void* value) {
  return value ? static_cast<const char*>(value) : "";
}

const Exception_HandlerTableS kRootTable[] = {{EX_HANDLER_STRING, RootText}, {nullptr, nullptr}};
const Exception_HandlerTableS kAllocTable[] = {{EX_HANDLER_STRING, AllocText}, {nullptr, nullptr}};
const Exception_HandlerTableS kAssertTable[] = {{EX_HANDLER_STRING, AssertText},
                                                {nullptr, nullptr}};
const Exception_HandlerTableS kHelpTable[] = {{EX_HANDLER_STRING, ValueText}, {nullptr, nullptr}};

}  // namespace

const Exception_ObjectS EX_ANY = {"ANY", nullptr, kRootTable};
const Exception_ObjectS* ExceptionFunc_EX_ANY() { return nullptr; }

EXCEPTION_DEFINE(EX_ALLOC, ExceptionFunc_EX_ANY, kAllocTable)
EXCEPTION_DEFINE(EX_NOMEM, ExceptionFunc_EX_ALLOC, kAllocTable)
EXCEPTION_DEFINE(EX_ASSERT, ExceptionFunc_EX_ANY, kAssertTable)
EXCEPTION_DEFINE(EX_NO_HANDLER, ExceptionFunc_EX_ANY, nullptr)
EXCEPTION_DEFINE(EX_HASH, ExceptionFunc_EX_ANY, nullptr)
EXCEPTION_DEFINE(EX_HASH_EXIST, ExceptionFunc_EX_HASH, nullptr)
EXCEPTION_DEFINE(EX_HASH_NOT_FOUND, ExceptionFunc_EX_HASH, nullptr)
EXCEPTION_DEFINE(EX_HELP, ExceptionFunc_EX_ANY, kHelpTable)

void _Vm_AssertError(const char* message, const char* source, int line) {
  std::fprintf(stderr, "Internal error %s\n\tfile %s, line %d\n", message, source, line);
  std::snprintf(g_assertText, sizeof g_assertText, "Internal error %s\n\tfile %s, line %d\n",
                message, source, line);
  _Exception_Raise(&EX_ASSERT, nullptr);
}
