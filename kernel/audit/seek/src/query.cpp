// Value types and file positions.
#include "seek/query.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

// Made by the makeFormat functions and freed by QueryFormat_Destroy.
struct Query_FormatS {
  std::string conversion;  // a checked printf conversion of exactly one value
};

namespace {

// Accepts "%[-+ 0#]*[0-9]{0,2}(.[0-9]{0,2})?<c>" with c among the allowed conversions.
// Formats come from selection files, so nothing else may reach printf.
bool IsSafeConversion(const char* text, const char* allowed) {
  // A null text fails here, so a selection without a format gets the type's default.
  if (text == nullptr || *text != '%') return false;
  const char* p = text + 1;
  while (*p != '\0' && std::strchr("-+ 0#", *p) != nullptr) ++p;
  // The third digit refuses the text: "%100d" stops at the second 0, which keeps the width at 99
  // or less.
  for (int digits = 0; *p >= '0' && *p <= '9'; ++p)
    if (++digits > 2) return false;
  if (*p == '.') {
    ++p;
    for (int digits = 0; *p >= '0' && *p <= '9'; ++p)
      if (++digits > 2) return false;
  }
  // The terminator is tested first because strchr also finds the '\0' that ends allowed. Without
  // that test "%5" would pass, and p[1] would read beyond the text.
  return *p != '\0' && std::strchr(allowed, *p) != nullptr && p[1] == '\0';
}

Query_FormatP MakeFormat(const char* text, const char* allowed, const char* fallback) {
  // A refused text is replaced as a whole, so "%100d" prints like "%d" and its width is lost.
  return new Query_FormatS{IsSafeConversion(text, allowed) ? text : fallback};
}

const char* Conversion(Query_FormatP format, const char* fallback) {
  return format != nullptr ? format->conversion.c_str() : fallback;
}

// The allowed letters must match the argument type that the print function passes. Length
// modifiers such as "l" are refused, since IntegerPrint passes a plain int.
Query_FormatP IntegerFormat(const char* text) { return MakeFormat(text, "di", "%d"); }
Query_FormatP NumberFormat(const char* text) { return MakeFormat(text, "feEgG", "%g"); }
Query_FormatP StringFormat(const char* text) { return MakeFormat(text, "s", "%s"); }

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
const char* IntegerPrint(Query_Word value, Query_FormatP format, char* buffer, std::size_t size) {
  std::snprintf(buffer, size, Conversion(format, "%d"), static_cast<int>(value));
  return buffer;
}

const char* NumberPrint(Query_Word value, Query_FormatP format, char* buffer, std::size_t size) {
  std::snprintf(buffer, size, Conversion(format, "%g"),
                static_cast<double>(Query_WordToFloat(value)));
  return buffer;
}

const char* StringPrint(Query_Word value, Query_FormatP format, char* buffer, std::size_t size) {
  // The word holds the text's address; a zero word prints as an empty string.
  const char* text = reinterpret_cast<const char*>(value);
  std::snprintf(buffer, size, Conversion(format, "%s"), text != nullptr ? text : "");
  return buffer;
}
#pragma GCC diagnostic pop

// PositionPrint ignores the format, so the requested text is dropped.
Query_FormatP PositionFormat(const char*) { return new Query_FormatS{""}; }

const char* PositionPrint(Query_Word value, Query_FormatP, char* buffer, std::size_t size) {
  const auto* position = reinterpret_cast<const Query_FilePositionS*>(value);
  if (position == nullptr)
    std::snprintf(buffer, size, "%s", "");
  else
    std::snprintf(buffer, size, "%s:%d-%d", position->module != nullptr ? position->module : "",
                  position->start, position->end);
  return buffer;
}

const Query_TypeS integerType = {"integer", IntegerFormat, IntegerPrint};
const Query_TypeS numberType = {"number", NumberFormat, NumberPrint};
const Query_TypeS stringType = {"string", StringFormat, StringPrint};
const Query_TypeS positionType = {"position", PositionFormat, PositionPrint};

}  // namespace

const Query_TypeP query_IntegerType = &integerType;
const Query_TypeP query_NumberType = &numberType;
const Query_TypeP query_StringType = &stringType;
const Query_TypeP query_FilePositionType = &positionType;

void QueryFormat_Destroy(Query_FormatP format) { delete format; }

// The record and its module name share one block: the engine makes a position for every
// violation it writes.
Query_FilePositionP Query_FilePositionMake(const char* module, int start, int end) {
  const char* text = module != nullptr ? module : "";
  std::size_t size = std::strlen(text) + 1;
  // One allocation holds the record first and the name's bytes, with their terminator, right
  // behind it. The module field points into that same block.
  void* block = ::operator new(sizeof(Query_FilePositionS) + size);
  char* name = static_cast<char*>(block) + sizeof(Query_FilePositionS);
  std::memcpy(name, text, size);
  return new (block) Query_FilePositionS{name, start, end};
}

void Query_FilePositionDestroy(Query_FilePositionP position) {
  if (position == nullptr) return;
  // The record was built by placement new in raw storage, so its destructor and the release of the
  // block are separate steps. The name goes with the block.
  position->~Query_FilePositionS();
  ::operator delete(position);
}

// The reference takes over the position: QueryReference_Destroy frees both.
Query_ReferenceP QueryReference_Create(Query_FilePositionP position, Query_TypeP type) {
  return new Query_ReferenceS{position, type};
}

void QueryReference_Destroy(Query_ReferenceP reference) {
  if (reference == nullptr) return;
  // The position goes first, because its address is read from the reference.
  Query_FilePositionDestroy(reference->position);
  delete reference;
}
