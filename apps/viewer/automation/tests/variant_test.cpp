// The automation value's conversions.
#include "mvauto/variant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "test_objects.h"

namespace mvauto {
namespace {

// Tables of hand-built values go through GetVariantInteger and GetVariantString, comparing both
// the answer and the out value. A last test does the same for objects and then reuses one value
// across setters to show that nothing of the old content stays. Fields are written directly here,
// so a value can hold a raw state such as an I2 with 0xffff.
Variant Of(VariantType type, int32_t integer, double real = 0) {
  Variant v;
  v.type = type;
  v.integer = integer;
  v.real = real;
  return v;
}

TEST(Variant, IntegersConvertFromIntegersAndRealsInRange) {
  struct Case {
    const char* what;
    Variant in;
    bool ok;
    int32_t out;  // the out value; 77 (its start) when the conversion fails
  };
  const std::wstring text = L"12";
  // Points at a local that lives as long as the table below.
  Variant byRef;
  byRef.type = VariantType::kBstrByRef;
  byRef.textRef = &text;
  // The range applies after truncation: 2147483647.9 becomes 2147483647 and passes, while
  // -2147483649.0 lies one below the smallest 32-bit integer and fails. For I2 only the low 16
  // bits count, so 0xffff reads as -1. Text fails even when it spells a number.
  const Case cases[] = {
      {"I2 sign-extended", Of(VariantType::kI2, 0xffff), true, -1},
      {"I4", Of(VariantType::kI4, -40000), true, -40000},
      {"R8 truncated toward zero", Of(VariantType::kR8, 0, -2.7), true, -2},
      {"R4 truncated toward zero", Of(VariantType::kR4, 0, 2.7), true, 2},
      {"R8 at the top of the range", Of(VariantType::kR8, 0, 2147483647.9), true, 2147483647},
      {"R8 beyond the range", Of(VariantType::kR8, 0, 3e10), false, 77},
      {"R8 below the range", Of(VariantType::kR8, 0, -2147483649.0), false, 77},
      {"R8 infinite", Of(VariantType::kR8, 0, std::numeric_limits<double>::infinity()), false, 77},
      {"R8 not a number", Of(VariantType::kR8, 0, std::nan("")), false, 77},
      {"text",
       [] {
         Variant v;
         SetVariantString(v, L"12");
         return v;
       }(),
       false, 77},
      {"text by reference", byRef, false, 77},
      {"boolean", Of(VariantType::kBool, 1), false, 77},
      {"empty", Variant{}, false, 77},
  };
  for (const Case& c : cases) {
    // Set anew for each case, so a 77 afterwards proves that a failed conversion leaves the out
    // value alone.
    int32_t out = 77;
    EXPECT_EQ(GetVariantInteger(c.in, out), c.ok) << c.what;
    EXPECT_EQ(out, c.out) << c.what;
  }
}

TEST(Variant, TextsComeFromTextAndTextByReferenceOnly) {
  const std::wstring pointed = L"pointed at";
  Variant byRef;
  byRef.type = VariantType::kBstrByRef;
  byRef.textRef = &pointed;
  // Its textRef is never set; such a value still counts as text and reads as empty.
  Variant nullRef;
  nullRef.type = VariantType::kBstrByRef;
  Variant text;
  SetVariantString(text, L"own");
  struct Case {
    const char* what;
    Variant in;
    bool ok;
    std::wstring out;
  };
  const Case cases[] = {
      {"text", text, true, L"own"},
      {"by reference", byRef, true, L"pointed at"},
      {"null by reference", nullRef, true, L""},
      {"empty", Variant{}, false, L""},
      {"integer", Of(VariantType::kI4, 5), false, L""},
  };
  for (const Case& c : cases) {
    // Unlike the integer conversion, a failed one here empties the out text, and this start value
    // would reveal it if it didn't.
    std::wstring out = L"left over";
    EXPECT_EQ(GetVariantString(c.in, out), c.ok) << c.what;
    EXPECT_EQ(out, c.out) << c.what;
  }
}

TEST(Variant, ObjectsAndSettersReplaceTheWholeValue) {
  CAutoProbe probe(L"p");
  Variant v;
  v.type = VariantType::kDispatch;
  v.object = &probe;
  CAutoObject* out = nullptr;
  EXPECT_TRUE(GetVariantDispatch(v, out));
  EXPECT_EQ(out, &probe);
  v.object = nullptr;
  // Starts non-null so that the null below must have been written by the call.
  out = &probe;
  EXPECT_TRUE(GetVariantDispatch(v, out));  // a null object is an object value
  EXPECT_EQ(out, nullptr);
  out = &probe;
  // A value of another type also sets out to null, so only the returned bool tells it from a null
  // object.
  EXPECT_FALSE(GetVariantDispatch(Of(VariantType::kI4, 1), out));
  EXPECT_EQ(out, nullptr);

  // Gives the next setter a pointer to clear.
  v.object = &probe;
  SetVariantFloat(v, 1.5f);
  EXPECT_EQ(v.type, VariantType::kR4);
  // 1.5 is exact in binary, so the float compares equal as a double.
  EXPECT_EQ(v.real, 1.5);
  EXPECT_EQ(v.object, nullptr);
  SetVariantString(v, L"x");
  EXPECT_EQ(v.type, VariantType::kBstr);
  EXPECT_EQ(v.text, L"x");
  // The 1.5 of the earlier setter is gone too.
  EXPECT_EQ(v.real, 0.0);
}

}  // namespace
}  // namespace mvauto
