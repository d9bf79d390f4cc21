/*
 * Checks how values are printed through their type's makeFormat and print functions, how floats
 * travel in a word, and how a file position is owned by its reference. Print does the formatting
 * for the tests: it makes a format, prints one value with it and destroys it again.
 */
#include "seek/query.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Print(Query_TypeP type, const char* format, Query_Word value) {
  Query_FormatP made = type->makeFormat(format);
  char buffer[64];
  // The text is copied out of the buffer, which ends with this function. The format must live
  // until print has used it.
  std::string text = type->print(value, made, buffer, sizeof buffer);
  QueryFormat_Destroy(made);
  return text;
}

// Formats come from selection files: only one conversion of the value's type is used, anything
// else falls back to the type's default.
TEST(QueryTypes, FormatsAreCheckedBeforeUse) {
  const char* text = "abc";
  struct Case {
    Query_TypeP type;
    const char* format;
    Query_Word value;
    const char* printed;
  } cases[] = {
      {query_IntegerType, "%6d", 42, "    42"},
      {query_IntegerType, "%-4i|", 42, "42"},  // text after the conversion
      {query_IntegerType, nullptr, -7, "-7"},
      {query_IntegerType, "%n", 42, "42"},
      {query_IntegerType, "%s", 42, "42"},  // a text conversion for an integer
      {query_IntegerType, "%100d", 42, "42"},
      {query_NumberType, "%.2f", Query_WordFromFloat(2.5f), "2.50"},
      {query_NumberType, "%d", Query_WordFromFloat(2.5f), "2.5"},
      {query_NumberType, "%08.3e", Query_WordFromFloat(1.0f), "1.000e+00"},
      {query_StringType, "%5s", reinterpret_cast<Query_Word>(text), "  abc"},
      {query_StringType, "%s%s", reinterpret_cast<Query_Word>(text), "abc"},
      {query_StringType, "%s", 0, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Print(c.type, c.format, c.value), c.printed)
        << c.type->name << " " << (c.format != nullptr ? c.format : "(none)");
}

TEST(QueryTypes, FloatWordsRoundTrip) {
  // These floats are exactly representable, so plain equality is the right test.
  for (float f : {0.0f, -1.5f, 3.25e7f}) EXPECT_EQ(Query_WordToFloat(Query_WordFromFloat(f)), f);
}

TEST(QueryReferences, APositionIsReachedThroughItsReference) {
  Query_ReferenceP reference =
      QueryReference_Create(Query_FilePositionMake("src/a.c", 4, 20), query_FilePositionType);
  // Reads the position through the reference's own address, which works only while the position is
  // the reference's first field.
  auto** field = reinterpret_cast<Query_FilePositionP*>(reference);
  EXPECT_EQ((*field)->start, 4);
  EXPECT_EQ(Print(query_FilePositionType, nullptr, reinterpret_cast<Query_Word>(*field)),
            "src/a.c:4-20");
  // Frees the position as well, so it is not destroyed separately.
  QueryReference_Destroy(reference);
  // A null module is stored as an empty string, not as null.
  Query_FilePositionP none = Query_FilePositionMake(nullptr, 0, 0);
  EXPECT_STREQ(none->module, "");
  Query_FilePositionDestroy(none);
}

}  // namespace
