// Typed adapters between the bridge's type-erased records and the results model's members,
// instantiated by the generated MORVANE tables. The objects of the context belong to four
// families that share no base class; each travels as a pointer to its family's root, and every
// cast back checks the family and the class.
#pragma once

#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "hostproj/entity.h"
#include "morvane_members.h"
#include "mvdata/apibase.h"
#include "mvdata/callinstance.h"
#include "mvdata/category.h"
#include "mvdata/component.h"
#include "mvdata/decision.h"
#include "mvdata/domain.h"
#include "mvdata/dynamicfile.h"
#include "mvdata/file.h"
#include "mvdata/formula.h"
#include "mvdata/generic.h"
#include "mvdata/mapobject.h"
#include "mvdata/metricbase.h"
#include "mvdata/morvanereflect.h"
#include "mvdata/project.h"
#include "mvdata/qualitymodel.h"
#include "mvdata/qualitymodelfile.h"
#include "mvdata/qualityobject.h"
#include "mvdata/relation.h"
#include "mvdata/rule.h"
#include "mvdata/ruleviolation.h"
#include "mvdata/sourcefile.h"
#include "mvdata/statement.h"
#include "mvdata/statementexec.h"
#include "mvdata/staticfile.h"
#include "mvdata/tclglue.h"
#include "mvdata/test.h"
#include "mvdata/testvector.h"
#include "mvdata/values.h"

// Signature codes of the context's methods: the result letter, then the arguments' (o object,
// i integer, b boolean, r real, t text, v none). The index is the code; refl_gen.tcl numbers
// them the same way.
inline constexpr const char* kMorvaneSignatures[] = {
    "oi", "io", "oo", "i",    "itib", "o", "ooo", "bo",  "vot",  "b",    "oto", "tii",
    "ri", "v",  "ro", "ttio", "r",    "t", "ot",  "voo", "voib", "otio", "bio", "boor",
};
inline constexpr int kMorvaneSignatureCount = static_cast<int>(std::size(kMorvaneSignatures));

// A method record's function: false when the object or an object argument is not of the
// member's class.
using MorvaneCall = bool (*)(void* object, const TclValue* args, TclValue& result);

struct MvAttributeTable {
  _AttributeStruct* records;
  int count;
};
struct MvKindPair {
  int from;
  int to;
};

extern const MvAttributeTable kMorvaneAttributeTables[];
extern const MvKindPair kMorvaneModelKinds[];
extern const MvKindPair kMorvaneEntryKinds[];
extern const int kMorvaneLastKind;
extern const int kMorvaneRootKind;
extern const TclClass kMorvaneClassTable[];

namespace mvadapt {

template <typename T>
constexpr int FamilyOf() {
  using U = std::remove_cv_t<T>;
  if constexpr (std::is_base_of_v<CMvMapObject, U>)
    return kMvFamilyModel;
  else if constexpr (std::is_base_of_v<CEntity, U>)
    return kMvFamilyEntry;
  else if constexpr (std::is_base_of_v<CMvApiBase, U>)
    return kMvFamilyRoot;
  else if constexpr (std::is_base_of_v<CBase, U>)
    return kMvFamilyBase;
  else
    return kMvFamilyNone;
}

template <int F>
struct Root;
template <>
struct Root<kMvFamilyModel> {
  using Type = CMvMapObject;
};
template <>
struct Root<kMvFamilyEntry> {
  using Type = CEntity;
};
template <>
struct Root<kMvFamilyRoot> {
  using Type = CMvApiBase;
};
template <>
struct Root<kMvFamilyBase> {
  using Type = CBase;
};

template <typename T>
void* ToVoid(T* object) {
  using U = std::remove_cv_t<T>;
  using R = typename Root<FamilyOf<U>()>::Type;
  return object ? static_cast<R*>(const_cast<U*>(object)) : nullptr;
}

// The object as C, assuming it belongs to C's family (the caller checked).
template <typename C>
C* As(void* object) {
  using R = typename Root<FamilyOf<C>()>::Type;
  return object ? dynamic_cast<C*>(static_cast<R*>(object)) : nullptr;
}

template <typename T>
struct Member;
template <typename C, typename R, typename... A>
struct Member<R (C::*)(A...)> {
  using Class = C;
  using Result = R;
  using Args = std::tuple<A...>;
  template <auto F, typename... V>
  static R Invoke(C* self, V&&... v) {
    return (self->*F)(std::forward<V>(v)...);
  }
};
template <typename C, typename R, typename... A>
struct Member<R (C::*)(A...) const> {
  using Class = C;
  using Result = R;
  using Args = std::tuple<A...>;
  template <auto F, typename... V>
  static R Invoke(C* self, V&&... v) {
    return (self->*F)(std::forward<V>(v)...);
  }
};
// An adapter: a free function taking the object first.
template <typename C, typename R, typename... A>
struct Member<R (*)(C*, A...)> {
  using Class = C;
  using Result = R;
  using Args = std::tuple<A...>;
  template <auto F, typename... V>
  static R Invoke(C* self, V&&... v) {
    return F(self, std::forward<V>(v)...);
  }
};

template <typename T>
struct DataMember;
template <typename C, typename V>
struct DataMember<V C::*> {
  using Class = C;
  using Value = V;
};

template <typename T>
constexpr char Category() {
  using U = std::remove_cvref_t<T>;
  if constexpr (std::is_void_v<T>)
    return 'v';
  else if constexpr (std::is_same_v<U, bool>)
    return 'b';
  else if constexpr (std::is_integral_v<U>)
    return 'i';
  else if constexpr (std::is_floating_point_v<U>)
    return 'r';
  else if constexpr (std::is_convertible_v<const U&, std::u16string_view>)
    return 't';
  else if constexpr (std::is_pointer_v<U> && FamilyOf<std::remove_pointer_t<U>>() != 0)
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

// The value of an argument as the parameter type T; ok turns false when an object is of
// another family or class. Object values carry their family in the integer field.
template <typename T>
T Arg(const TclValue& value, bool& ok) {
  using U = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<U, bool>)
    return value.boolean;
  else if constexpr (std::is_integral_v<U>)
    return static_cast<U>(value.integer);
  else if constexpr (std::is_floating_point_v<U>)
    return static_cast<U>(value.real);
  else if constexpr (std::is_same_v<U, const char16_t*>)
    return value.textW.c_str();
  else if constexpr (std::is_convertible_v<const U&, std::u16string_view>)
    return U(value.textW);
  else {
    using Target = std::remove_cv_t<std::remove_pointer_t<U>>;
    if (!value.object) return nullptr;
    Target* target = value.integer == FamilyOf<Target>() ? As<Target>(value.object) : nullptr;
    if (!target) ok = false;
    return target;
  }
}

template <typename R>
void Put(const R& result, TclValue& out) {
  using U = std::remove_cvref_t<R>;
  if constexpr (std::is_same_v<U, bool>)
    out.boolean = result;
  else if constexpr (std::is_same_v<U, std::uintptr_t>)
    out.unknown = result;
  else if constexpr (std::is_integral_v<U>)
    out.integer = static_cast<int>(result);
  else if constexpr (std::is_floating_point_v<U>)
    out.real = static_cast<double>(result);
  else if constexpr (std::is_same_v<U, const char16_t*> || std::is_same_v<U, char16_t*>)
    out.textW = result ? result : u"";
  else if constexpr (std::is_convertible_v<const U&, std::u16string_view>)
    out.textW = std::u16string_view(result);
  else
    out.object = ToVoid(result);
}

template <auto F, size_t... I>
bool Call(void* object, const TclValue* args, TclValue& result, std::index_sequence<I...>) {
  using M = Member<decltype(F)>;
  auto* self = As<typename M::Class>(object);
  if (!self) return false;
  bool ok = true;
  std::tuple<std::remove_cvref_t<std::tuple_element_t<I, typename M::Args>>...> values{
      Arg<std::tuple_element_t<I, typename M::Args>>(args[I], ok)...};
  if (!ok) return false;
  if constexpr (std::is_void_v<typename M::Result>) {
    M::template Invoke<F>(self, std::get<I>(values)...);
  } else {
    Put(M::template Invoke<F>(self, std::get<I>(values)...), result);
  }
  return true;
}

template <auto F>
bool CallMethod(void* object, const TclValue* args, TclValue& result) {
  using M = Member<decltype(F)>;
  return Call<F>(object, args, result,
                 std::make_index_sequence<std::tuple_size_v<typename M::Args>>{});
}

template <typename T>
struct Callback;
template <typename R, typename T>
struct Callback<R (*)(T*, void*)> {
  using Result = R;
  using Target = T;
};

template <typename T>
constexpr int ResultFamily() {
  using U = std::remove_cvref_t<T>;
  if constexpr (std::is_pointer_v<U>)
    return FamilyOf<std::remove_pointer_t<U>>();
  else
    return kMvFamilyNone;
}

}  // namespace mvadapt

// The method record's function for member F under signature code Code, returning an object of
// family Family (0 for no object); the code must describe the member's parameters and result.
template <int Code, auto F, int Family>
TclMethodFn MvMethod() {
  using M = mvadapt::Member<decltype(F)>;
  static_assert(Code >= 0 && Code < kMorvaneSignatureCount, "unknown signature code");
  static_assert(mvadapt::Same(mvadapt::Form<typename M::Result, typename M::Args>::text,
                              kMorvaneSignatures[Code]),
                "the signature code does not match the member");
  static_assert(mvadapt::ResultFamily<typename M::Result>() == Family,
                "the result class is not of the member's result family");
  return reinterpret_cast<TclMethodFn>(&mvadapt::CallMethod<F>);
}

// An attribute's getter: the member function's result or the data member, of the type code.
template <auto Get, int Type>
TclValue MvGetAttribute(void* object) {
  using G = decltype(Get);
  TclValue value;
  if constexpr (std::is_member_object_pointer_v<G>) {
    using C = typename mvadapt::DataMember<G>::Class;
    using V = std::remove_cv_t<typename mvadapt::DataMember<G>::Value>;
    static_assert(Type != 6 || std::is_same_v<V, std::uintptr_t>);
    static_assert(Type == 6 || mvadapt::Category<V>() == "..ibr.ut"[Type]);
    if (auto* self = mvadapt::As<C>(object)) mvadapt::Put(self->*Get, value);
  } else {
    using M = mvadapt::Member<G>;
    using V = std::remove_cvref_t<typename M::Result>;
    static_assert(std::tuple_size_v<typename M::Args> == 0);
    static_assert(Type != 6 || std::is_same_v<V, std::uintptr_t>);
    static_assert(Type == 6 || mvadapt::Category<V>() == "..ibr.ut"[Type]);
    if (auto* self = mvadapt::As<typename M::Class>(object))
      mvadapt::Put(M::template Invoke<Get>(self), value);
  }
  return value;
}

// A to-many end: calls the class's Map<End>s with a callback that hands each target on as its
// family's pointer.
template <auto Map, int Family>
long MvMapEnd(void* object, TclMapCallback callback, void* data) {
  using M = mvadapt::Member<decltype(Map)>;
  using Cb = std::tuple_element_t<0, typename M::Args>;
  using R = typename mvadapt::Callback<Cb>::Result;
  using T = typename mvadapt::Callback<Cb>::Target;
  static_assert(mvadapt::FamilyOf<T>() == Family, "the end's targets are of another family");
  auto* self = mvadapt::As<typename M::Class>(object);
  if (!self) return 0;
  struct Pass {
    TclMapCallback callback;
    void* data;
  } pass{callback, data};
  Cb thunk = [](T* target, void* p) -> R {
    auto* pass = static_cast<Pass*>(p);
    return static_cast<R>(pass->callback(mvadapt::ToVoid(target), pass->data));
  };
  return static_cast<long>(M::template Invoke<Map>(self, thunk, static_cast<void*>(&pass)));
}

template <auto Get, int Family>
void* MvGetEnd(void* object) {
  using M = mvadapt::Member<decltype(Get)>;
  static_assert(mvadapt::ResultFamily<typename M::Result>() == Family,
                "the end's target is of another family");
  auto* self = mvadapt::As<typename M::Class>(object);
  if (!self) return nullptr;
  return mvadapt::ToVoid(M::template Invoke<Get>(self));
}
