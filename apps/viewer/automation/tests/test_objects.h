// An automation class of the tests' own behind the Tcl binding (classes/CAutoProbe.members).
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "mvauto/object.h"

namespace mvauto {

// A probe counts itself in an optional shared counter from construction to destruction, which lets
// a test see when objects die. Its methods cover different parameter and result types, a null
// object and a thrown error. The counter must outlive the probes that use it.
class CAutoProbe : public mvauto::CAutoObject {
 public:
  explicit CAutoProbe(std::wstring name, int* alive = nullptr)
      : name_(std::move(name)), alive_(alive) {
    if (alive_) ++*alive_;
  }
  ~CAutoProbe() override {
    if (alive_) --*alive_;
  }
  const char* GetAutoClassName() const override { return "CAutoProbe"; }

  std::wstring Name() { return name_; }
  int16_t Count() { return touched; }
  mvauto::Variant Echo(const mvauto::Variant& value) { return value; }
  int32_t Sum(int16_t a, int32_t b) { return a + b; }
  float Half(float value) { return value / 2; }
  bool Negate(bool value) { return !value; }
  // The child counts in its maker's counter, and the caller owns it.
  mvauto::AutoRef Child(const std::wstring& name) {
    return std::make_unique<CAutoProbe>(name, alive_);
  }
  std::wstring Peer(mvauto::CAutoObject* other) {
    // Casting null gives null, so no object and an object of another class both answer "none".
    auto* probe = dynamic_cast<CAutoProbe*>(other);
    return probe ? probe->name_ : L"none";
  }
  mvauto::AutoRef Nothing() { return nullptr; }
  void Touch() { ++touched; }
  void Fail() { throw std::runtime_error("refused"); }

  int16_t touched = 0;

 private:
  std::wstring name_;
  int* alive_;
};

}  // namespace mvauto
