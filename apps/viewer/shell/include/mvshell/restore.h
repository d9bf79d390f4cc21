// A variable put back to the value it had when a scope began, however the scope ends.
#pragma once

#include <utility>

namespace mvshell {

template <class T>
class CValueRestore {
 public:
  explicit CValueRestore(T& value) : value_(value), saved_(value) {}
  // Sets the variable to now for the scope.
  CValueRestore(T& value, T now) : value_(value), saved_(value) { value_ = std::move(now); }
  ~CValueRestore() { value_ = saved_; }
  CValueRestore(const CValueRestore&) = delete;
  CValueRestore& operator=(const CValueRestore&) = delete;

 private:
  T& value_;
  T saved_;
};

}  // namespace mvshell
