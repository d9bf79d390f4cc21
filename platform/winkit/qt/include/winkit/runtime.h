// Run-time classes: every framework object names its class, which knows its base and, when the
// class can be made by name, its maker. A registry finds classes by name (case ignored), so that
// templates, splitters and resource tables can create documents, views and frames from names.
//
// Objects that widgets refer to are kept in an ObjectTable by id: a widget stores the id, and an
// id whose object is gone finds nothing, so no widget holds a dangling address.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace winkit {

class Object;

struct RuntimeClass {
  const char* name;
  const RuntimeClass* base;
  std::unique_ptr<Object> (*make)();  // null: the class cannot be made by name

  bool IsDerivedFrom(const RuntimeClass& other) const;
  // A new object of the class, or null when the class has no maker.
  std::unique_ptr<Object> CreateObject() const;
};

class Object {
 public:
  static const RuntimeClass kClass;
  virtual ~Object() = default;
  virtual const RuntimeClass& GetRuntimeClass() const { return kClass; }
  bool IsKindOf(const RuntimeClass& c) const { return GetRuntimeClass().IsDerivedFrom(c); }
};

// The object as a T when it is of class T or derived from it, else null.
template <class T>
T* DowncastTo(Object* object) {
  return object && object->IsKindOf(T::kClass) ? dynamic_cast<T*>(object) : nullptr;
}

// Creates an object of class c as a T; null when c cannot be made or is no T.
template <class T>
std::unique_ptr<T> CreateAs(const RuntimeClass& c) {
  if (!c.IsDerivedFrom(T::kClass)) return nullptr;
  std::unique_ptr<Object> made = c.CreateObject();
  if (!dynamic_cast<T*>(made.get())) return nullptr;
  return std::unique_ptr<T>(dynamic_cast<T*>(made.release()));
}

class ClassRegistry {
 public:
  // False when another class of the same name (case ignored) is registered.
  bool Add(const RuntimeClass& c);
  const RuntimeClass* Find(std::string_view name) const;
  std::unique_ptr<Object> Create(std::string_view name) const;

 private:
  std::map<std::string, const RuntimeClass*> byName_;
};

// Ids of live objects of any kind. Ids are never reused within a table's life: they are
// handed out in order, and emptying the table moves past every id given so far.
template <class T>
class IdTable {
 public:
  using Id = uint64_t;
  Id Add(T* object) {
    slots_.push_back(object);
    return base_ + slots_.size() - 1;
  }
  void Remove(Id id) {
    if (id >= base_ && id - base_ < slots_.size()) slots_[id - base_] = nullptr;
  }
  T* Find(Id id) const {
    return id >= base_ && id - base_ < slots_.size() ? slots_[id - base_] : nullptr;
  }
  void Clear() {
    base_ += slots_.size();
    slots_.clear();
  }

 private:
  Id base_ = 1;
  std::vector<T*> slots_;
};

// Ids of live framework objects.
class ObjectTable : public IdTable<Object> {
 public:
  template <class T>
  T* FindAs(Id id) const {
    return DowncastTo<T>(Find(id));
  }
};

}  // namespace winkit

// In a class body: the class names itself. WINKIT_IMPLEMENT_* in one source file defines it.
#define WINKIT_DECLARE_DYNAMIC(Cls)           \
 public:                                      \
  static const ::winkit::RuntimeClass kClass; \
  const ::winkit::RuntimeClass& GetRuntimeClass() const override { return kClass; }

// A class that is not made by name (abstract, or needing constructor arguments).
#define WINKIT_IMPLEMENT_DYNAMIC(Cls, Base) \
  const ::winkit::RuntimeClass Cls::kClass{#Cls, &Base::kClass, nullptr};

// A class with a default constructor, made by name.
#define WINKIT_IMPLEMENT_DYNCREATE(Cls, Base) \
  const ::winkit::RuntimeClass Cls::kClass{   \
      #Cls, &Base::kClass,                    \
      []() -> std::unique_ptr<::winkit::Object> { return std::make_unique<Cls>(); }};
