// The resource library loaded by hand, and its strings read back as UTF-8.
#pragma once

#include <dlfcn.h>

#include <string>

namespace mvresults_test {

// Loads the library for the object's lifetime.
class LoadedLibrary {
 public:
  LoadedLibrary() : handle_(dlopen(MVRESULTS_RES, RTLD_NOW | RTLD_LOCAL)) {}
  ~LoadedLibrary() { Close(); }
  LoadedLibrary(const LoadedLibrary&) = delete;
  LoadedLibrary& operator=(const LoadedLibrary&) = delete;
  bool Loaded() const { return handle_ != nullptr; }
  // 0 when the library was unloaded.
  int Close() {
    const int rc = handle_ ? dlclose(handle_) : 0;
    handle_ = nullptr;
    return rc;
  }

 private:
  void* handle_;
};

// String id of the resource module; the tables' texts are ASCII. Empty when it is missing.
std::string Text(unsigned id);

}  // namespace mvresults_test
