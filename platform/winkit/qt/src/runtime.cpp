/*
 * Answers questions about class ancestry by following base pointers, and creates objects by class
 * name through a registry that ignores case.
 */
#include "winkit/runtime.h"

#include <cctype>

namespace winkit {

const RuntimeClass Object::kClass{"Object", nullptr, nullptr};

// Classes are compared by address, not by name, and a class counts as derived from itself.
bool RuntimeClass::IsDerivedFrom(const RuntimeClass& other) const {
  for (const RuntimeClass* c = this; c; c = c->base)
    if (c == &other) return true;
  return false;
}

// A class without a make function, such as an abstract one, yields null.
std::unique_ptr<Object> RuntimeClass::CreateObject() const { return make ? make() : nullptr; }

namespace {
std::string Folded(std::string_view name) {
  std::string out(name);
  // tolower is undefined for negative values, which a plain char may hold, hence the cast to
  // unsigned char.
  for (char& ch : out) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return out;
}
}  // namespace

// The first class registered under a name stays. Adding the same class again succeeds, while
// another class whose name differs only in case is refused.
bool ClassRegistry::Add(const RuntimeClass& c) {
  auto [it, added] = byName_.emplace(Folded(c.name), &c);
  return added || it->second == &c;
}

const RuntimeClass* ClassRegistry::Find(std::string_view name) const {
  auto it = byName_.find(Folded(name));
  return it == byName_.end() ? nullptr : it->second;
}

std::unique_ptr<Object> ClassRegistry::Create(std::string_view name) const {
  const RuntimeClass* c = Find(name);
  return c ? c->CreateObject() : nullptr;
}

}  // namespace winkit
