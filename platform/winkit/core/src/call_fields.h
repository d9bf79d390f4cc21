// Field-by-field access to the call records of dc_calls.def, in table order.
#pragma once

#include "winkit/dc.h"

namespace winkit::detail {

#define WINKIT_FIELD(Type, name) f(a.name);
#define WINKIT_CALL(Name, Fields)                 \
  template <class F>                              \
  void ForEachField(const Name##Args& a, F&& f) { \
    Fields                                        \
  }                                               \
  template <class F>                              \
  void ForEachField(Name##Args& a, F&& f) {       \
    Fields                                        \
  }
#include "winkit/dc_calls.def"
#undef WINKIT_CALL
#undef WINKIT_FIELD

// The call records by name, for readers: calls f(Args{}) with the record named name; false when
// no call has that name.
template <class F>
bool WithArgsNamed(std::string_view name, F&& f) {
#define WINKIT_FIELD(Type, fieldName)
#define WINKIT_CALL(Name, Fields)  \
  if (name == Name##Args::kName) { \
    Name##Args a;                  \
    return f(a);                   \
  }
#include "winkit/dc_calls.def"
#undef WINKIT_CALL
#undef WINKIT_FIELD
  return false;
}

}  // namespace winkit::detail
