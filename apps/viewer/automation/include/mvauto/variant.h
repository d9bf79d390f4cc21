// The automation value: what scripts pass to and get from the viewer's automation members.
#pragma once

#include <cstdint>
#include <string>

namespace mvauto {

class CAutoObject;

// Type codes as the automation interfaces number them.
enum class VariantType : uint16_t {
  kEmpty = 0,
  kI2 = 2,
  kI4 = 3,
  kR4 = 4,
  kR8 = 5,
  kBstr = 8,
  kDispatch = 9,
  kBool = 11,
  kBstrByRef = 0x4008,
};

// A value of one of the types above. `object` is not owned (a live automation object or null);
// `textRef` points at text owned by the caller.
struct Variant {
  VariantType type = VariantType::kEmpty;
  int32_t integer = 0;                    // kI2, kI4, kBool (0 or 1)
  double real = 0.0;                      // kR4, kR8
  std::wstring text;                      // kBstr
  const std::wstring* textRef = nullptr;  // kBstrByRef
  CAutoObject* object = nullptr;          // kDispatch
};

void SetVariantFloat(Variant& out, float value);
void SetVariantString(Variant& out, std::wstring_view text);
// Each answers success; see the definitions for which types convert.
bool GetVariantString(const Variant& in, std::wstring& out);
bool GetVariantDispatch(const Variant& in, CAutoObject*& out);
bool GetVariantInteger(const Variant& in, int32_t& out);

}  // namespace mvauto
