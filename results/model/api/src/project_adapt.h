// Typed adapters between the bridge's type-erased records and the project library's members,
// instantiated by the generated project tables. Every object is checked for its class before a
// member is called on it.
#pragma once

#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "hostproj/project.h"
#include "mvdata/projectreflect.h"
#include "mvdata/tclglue.h"

// Signature codes of the context's methods: the result and argument categories of each code
// (t text, o object, b boolean, i integer, v none; the result first).
inline constexpr const char* kProjectSignatures[] = {
    "i",      // 0 integer method()
    "otto",   // 1 object method(text, text, object)
    "bo",     // 2 boolean method(object)
    "b",      // 3 boolean method()
    "oto",    // 4 object method(text, object)
    "vttto",  // 5 method(text, text, text, object)
    "it",     // 6 integer method(text)
    "ttto",   // 7 text method(text, text, object)
    "vb",     // 8 method(boolean)
    "vt",     // 9 method(text)
};
inline constexpr int kProjectSignatureCount = static_cast<int>(std::size(kProjectSignatures));

// What a method record's function is cast back to: false when the object or an argument is not
// of the member's class.
using ProjectCall = bool (*)(void* object, const TclValue* args, TclValue& result);

int ProjectKindOfObject(void* object);

namespace projadapt {

template <typename T>
struct Member;
template <typename C, typename R, typename... A>
struct Member<R (C::*)(A...)> {
  using Class = C;
  using Result = R;
  using Args = std::tuple<A...>;
};
template <typename C, typename R, typename... A>
struct Member<R (C::*)(A...) const> : Member<R (C::*)(A...)> {};

template <typename C>
C* As(void* object) {
  return object ? dynamic_cast<C*>(MvVoidToEntity(object)) : nullptr;
}

template <typename T>
constexpr char Category() {
  using U = std::remove_cvref_t<T>;
  if constexpr (std::is_void_v<T>)
    return 'v';
  else if constexpr (std::is_same_v<U, bool>)
    return 'b';
  else if constexpr (std::is_same_v<U, int> || std::is_same_v<U, long>)
    return 'i';
  else if constexpr (std::is_same_v<U, std::u16string> || std::is_same_v<U, const char16_t*> ||
                     std::is_same_v<U, std::u16string_view>)
    return 't';
  else if constexpr (std::is_pointer_v<U> &&
                     std::is_base_of_v<CEntity, std::remove_cv_t<std::remove_pointer_t<U>>>)
    return 'o';
  else
    return '?';
}

template <typename R, typename Tuple>
struct Form;
template <typename R, typename... A>
struct Form<R, std::tuple<A...>> {
  static constexpr char text[] = {Category<R>(), Category<A>()..., '\0'};
};

constexpr bool Same(const char* a, const char* b) {
  while (*a && *a == *b) ++a, ++b;
  return *a == *b;
}

// Reads argument i as the parameter type T; ok turns false when an object is of another class.
template <typename T>
T Arg(const TclValue& value, bool& ok) {
  using U = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<U, bool>)
    return value.boolean;
  else if constexpr (std::is_same_v<U, int> || std::is_same_v<U, long>)
    return value.integer;
  else if constexpr (std::is_same_v<U, const char16_t*>)
    return value.textW.c_str();
  else if constexpr (std::is_same_v<U, std::u16string_view>)
    return value.textW;
  else {
    using Target = std::remove_pointer_t<U>;
    Target* target = As<Target>(value.object);
    if (value.object && !target) ok = false;
    return target;
  }
}

template <typename R>
void Put(R&& result, TclValue& out) {
  using U = std::remove_cvref_t<R>;
  if constexpr (std::is_same_v<U, bool>)
    out.boolean = result;
  else if constexpr (std::is_same_v<U, int> || std::is_same_v<U, long>)
    out.integer = static_cast<int>(result);
  else if constexpr (std::is_same_v<U, std::u16string>)
    out.textW = result;
  else if constexpr (std::is_same_v<U, const char16_t*>)
    out.textW = result ? result : u"";
  else
    out.object = result ? MvEntityToVoid(static_cast<CEntity*>(result)) : nullptr;
}

template <auto F, size_t... I>
bool Call(void* object, const TclValue* args, TclValue& result, std::index_sequence<I...>) {
  using M = Member<decltype(F)>;
  auto* self = As<typename M::Class>(object);
  if (!self) return false;
  bool ok = true;
  std::tuple<std::tuple_element_t<I, typename M::Args>...> values{
      Arg<std::tuple_element_t<I, typename M::Args>>(args[I], ok)...};
  if (!ok) return false;
  if constexpr (std::is_void_v<typename M::Result>) {
    (self->*F)(std::get<I>(values)...);
  } else {
    Put((self->*F)(std::get<I>(values)...), result);
  }
  return true;
}

template <auto F>
bool CallMethod(void* object, const TclValue* args, TclValue& result) {
  using M = Member<decltype(F)>;
  return Call<F>(object, args, result,
                 std::make_index_sequence<std::tuple_size_v<typename M::Args>>{});
}

}  // namespace projadapt

// The method record's function for member F under signature code Code; the code must describe
// the member's parameters and result.
template <int Code, auto F>
TclMethodFn ProjectMethod() {
  using M = projadapt::Member<decltype(F)>;
  static_assert(Code >= 0 && Code < kProjectSignatureCount, "unknown signature code");
  static_assert(projadapt::Same(projadapt::Form<typename M::Result, typename M::Args>::text,
                                kProjectSignatures[Code]),
                "the signature code does not match the member");
  return reinterpret_cast<TclMethodFn>(&projadapt::CallMethod<F>);
}

template <auto Get>
TclValue GetAttribute(void* object) {
  TclValue value;
  if (auto* self = projadapt::As<typename projadapt::Member<decltype(Get)>::Class>(object))
    projadapt::Put((self->*Get)(), value);
  return value;
}

template <auto Set>
int SetAttribute(void* object, const TclValue& value) {
  using M = projadapt::Member<decltype(Set)>;
  auto* self = projadapt::As<typename M::Class>(object);
  if (!self) return 1;
  bool ok = true;
  (self->*Set)(projadapt::Arg<std::tuple_element_t<0, typename M::Args>>(value, ok));
  return ok ? 0 : 1;
}

template <auto Map>
long MapEnd(void* object, TclMapCallback callback, void* data) {
  auto* self = projadapt::As<typename projadapt::Member<decltype(Map)>::Class>(object);
  if (!self) return 0;
  struct Pass {
    TclMapCallback callback;
    void* data;
  } pass{callback, data};
  return (self->*Map)(
      [](CEntity* target, void* p) -> long {
        auto* pass = static_cast<Pass*>(p);
        return pass->callback(MvEntityToVoid(target), pass->data);
      },
      &pass);
}

template <auto Get>
void* GetEnd(void* object) {
  auto* self = projadapt::As<typename projadapt::Member<decltype(Get)>::Class>(object);
  if (!self) return nullptr;
  CEntity* target = (self->*Get)();
  return target ? MvEntityToVoid(target) : nullptr;
}

template <auto Link>
int LinkEnd(void* object, void* target) {
  using M = projadapt::Member<decltype(Link)>;
  auto* self = projadapt::As<typename M::Class>(object);
  using Target = std::remove_pointer_t<std::tuple_element_t<0, typename M::Args>>;
  auto* end = projadapt::As<Target>(target);
  if (!self || !end) return 1;
  if constexpr (std::is_void_v<typename M::Result>) {
    (self->*Link)(end);
    return 0;
  } else {
    return (self->*Link)(end) ? 0 : 1;
  }
}
