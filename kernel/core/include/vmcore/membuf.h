// Growable text buffers with the kernel's formatter, byte strings, the Tcl list builder and
// paragraph filling.
#pragma once

#include <cstdarg>
#include <cstddef>

// Text buffer; may be zero-filled instead of initialised. It keeps no terminator: callers
// that want one store 0 at data[length] (every append leaves room for it).
struct MemBufS {
  std::size_t unit;      // growth unit; 0 counts as 256
  char* data;            // from the default memory space, or null
  std::size_t capacity;  // bytes allocated at data
  std::size_t length;    // bytes in use
};
typedef MemBufS* MemBufP;

void MemBuf_Init(MemBufS* buffer, std::size_t size);
void MemBuf_Free(MemBufS* buffer);
void MemBuf_SetSize(MemBufS* buffer, std::size_t size);
std::size_t MemBuf_Strcat(MemBufS* buffer, const char* text);
void MemBuf_Strncat(MemBufS* buffer, const char* text, std::size_t n);
std::size_t MemBuf_Charcat(MemBufS* buffer, int character);
std::size_t MemBuf_Memcat(MemBufS* buffer, const void* bytes, std::size_t n);
void MemBuf_Sprintf(MemBufS* buffer, const char* format, ...);
// Advances *arguments past the arguments it consumes.
void MemBuf_Vsprintf(MemBufS* buffer, const char* format, va_list* arguments);

// Counted byte string; data (no terminator) is null when length is 0.
struct ByteStringS {
  std::size_t length;
  char* data;
};
typedef ByteStringS* ByteStringP;

char* ByteString_FromString(ByteStringS* bytes, const char* text);
char* ByteString_FromAnything(ByteStringS* bytes, const void* data, std::size_t n);
ByteStringP ByteString_Copy(const ByteStringS* bytes);
int ByteString_Compare(const ByteStringS* a, const ByteStringS* b);
void ByteString_Delete(ByteStringP bytes);

// Process-wide Tcl list builder.
void InitTclString();
const char* GetTclString(const char* text);
void EndTclString();

// Fills (mode 1: also justifies) the text's lines to width; the result is borrowed.
const char* VmStr_JustifyText(const char* text, int width, int mode);
