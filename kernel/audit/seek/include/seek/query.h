// Value types of metrics (integer, real, text) with their output formats, and file positions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// A metric value as one word: an integer, the bits of a 32-bit float, or a text address.
using Query_Word = std::intptr_t;

inline Query_Word Query_WordFromFloat(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return static_cast<Query_Word>(bits);
}

inline float Query_WordToFloat(Query_Word word) {
  auto bits = static_cast<std::uint32_t>(word);
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

struct Query_FormatS;
typedef Query_FormatS* Query_FormatP;

// A value type. makeFormat accepts one printf conversion that suits the type, with optional
// flags, a width and a precision of at most two digits each ("%8d", "%-10.3f", "%s"); any
// other text, or none, gives the type's default format. print writes the value's text into
// the buffer (always terminated) and returns the buffer.
struct Query_TypeS {
  const char* name;  // "integer", "number" or "string"
  Query_FormatP (*makeFormat)(const char* text);
  const char* (*print)(Query_Word value, Query_FormatP format, char* buffer, std::size_t size);
};
typedef const Query_TypeS* Query_TypeP;

extern const Query_TypeP query_IntegerType;
extern const Query_TypeP query_NumberType;
extern const Query_TypeP query_StringType;

void QueryFormat_Destroy(Query_FormatP format);

// A place in an application: the module's name as the engine gave it and a character range.
struct Query_FilePositionS {
  char* module;
  int start;
  int end;
};
typedef Query_FilePositionS* Query_FilePositionP;

Query_FilePositionP Query_FilePositionMake(const char* module, int start, int end);
void Query_FilePositionDestroy(Query_FilePositionP position);

// The type of file-position values; print writes "module:start-end".
extern const Query_TypeP query_FilePositionType;

// A typed reference to a value. The position comes first, so the address of a reference is
// also the address of its position field.
struct Query_ReferenceS {
  Query_FilePositionP position;
  Query_TypeP type;
};
typedef Query_ReferenceS* Query_ReferenceP;

// The reference takes the position over and destroys it with itself.
Query_ReferenceP QueryReference_Create(Query_FilePositionP position, Query_TypeP type);
void QueryReference_Destroy(Query_ReferenceP reference);

// A customer's extension: when the environment variable names a library by an absolute path,
// loads it and returns what its function of that name (int function()) returns. 0 when the
// variable is unset or empty. A relative path, a library that does not load and a missing
// function are reported on the standard error output and give 1. The library stays loaded.
int Query_Extend(const char* variable, const char* function);
