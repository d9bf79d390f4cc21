// The base of every automation object, and how a script reaches its members.
//
// Each class's members are listed in one data file, classes/<Class>.members (see README.md):
// the dispatch id is the row, then name, kind, parameter types and result type. The build
// generates the dispatch tables from those files; a class only defines its members as C++
// methods with the typed signature the row gives:
//
//   parameter  I2 -> int16_t    I4 -> int32_t   R4 -> float   BOOL -> bool
//              BSTR -> const std::wstring&      DISPATCH -> CAutoObject* (may be null)
//              VARIANT -> const Variant&
//   result     the same scalar types; BSTR -> std::wstring; VARIANT -> Variant;
//              object -> AutoRef (null: nothing); nothing -> void
//
// A member named `Number` is defined as `int16_t Number()`, one taking `(I2 index)` as
// `AutoRef Component(int16_t index)`, and so on.
#pragma once

#include <memory>

#include "mvauto/variant.h"

namespace mvauto {

class CAutoObject {
 public:
  CAutoObject() = default;
  CAutoObject(const CAutoObject&) = delete;
  CAutoObject& operator=(const CAutoObject&) = delete;
  virtual ~CAutoObject() = default;

  // The class name of the data file that lists this object's members ("CAutoComponent").
  virtual const char* GetAutoClassName() const = 0;
};

// A new object handed to the caller, who owns it from then on (the script's release, or the
// end of the script, frees it). Null stands for "nothing".
using AutoRef = std::unique_ptr<CAutoObject>;

// The object behind a DISPATCH argument or a VARIANT holding one, when it is of class T.
template <typename T>
T* AutoCast(CAutoObject* object) {
  return dynamic_cast<T*>(object);
}
template <typename T>
T* AutoCast(const Variant& value) {
  CAutoObject* object = nullptr;
  return GetVariantDispatch(value, object) ? dynamic_cast<T*>(object) : nullptr;
}

}  // namespace mvauto
