#include "mvauto/variant.h"

#include <cmath>
#include <limits>

namespace mvauto {

void SetVariantFloat(Variant& out, float value) {
  out = Variant{};
  out.type = VariantType::kR4;
  out.real = value;
}

void SetVariantString(Variant& out, std::wstring_view text) {
  out = Variant{};
  out.type = VariantType::kBstr;
  out.text = std::wstring(text);
}

bool GetVariantString(const Variant& in, std::wstring& out) {
  out.clear();
  if (in.type == VariantType::kBstr) {
    out = in.text;
    return true;
  }
  if (in.type == VariantType::kBstrByRef) {
    if (in.textRef) out = *in.textRef;
    return true;
  }
  return false;
}

bool GetVariantDispatch(const Variant& in, CAutoObject*& out) {
  out = nullptr;
  if (in.type != VariantType::kDispatch) return false;
  out = in.object;
  return true;
}

bool GetVariantInteger(const Variant& in, int32_t& out) {
  switch (in.type) {
    case VariantType::kI2: out = static_cast<int16_t>(in.integer); return true;
    case VariantType::kI4: out = in.integer; return true;
    case VariantType::kR4:
    case VariantType::kR8: {
      // Truncated toward zero; a value no 32-bit integer holds (or not a number) converts to
      // nothing rather than to an undefined one.
      const double truncated = std::trunc(in.real);
      if (!std::isfinite(truncated) ||
          truncated < static_cast<double>(std::numeric_limits<int32_t>::min()) ||
          truncated > static_cast<double>(std::numeric_limits<int32_t>::max()))
        return false;
      out = static_cast<int32_t>(truncated);
      return true;
    }
    default: return false;
  }
}

}  // namespace mvauto
