// Loads and unloads the build library by hand and tells what its string table did to the base
// library's resource module: "before" (the module set before loading), "table" (another one),
// "none" (the program's own texts). argv[1], when given, is a string table made the resource
// module before loading.
#include <dlfcn.h>

#include <cstdio>

#include "nubbase/resource.h"
#include "nubbase/strings.h"

namespace {

const char* Which(NubModule* module, NubModule* before) {
  if (module == before) return "before";
  return module ? "table" : "none";
}

std::string Text(unsigned id) {
  char16_t buffer[256];
  NubLoadString(id, buffer, 256);
  return AString(buffer);
}

}  // namespace

int main(int argc, char** argv) {
  NubModule* before = argc > 1 ? NubLoadLibrary(SString(argv[1]).c_str()) : nullptr;
  NubSetResourceHandle(before);
  void* library = dlopen(MVMAKE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    std::printf("dlopen: %s\n", dlerror());
    return 1;
  }
  std::printf("loaded: %s %s\n", Which(NubGetResourceHandle(), before), Text(1).c_str());
  const int closed = dlclose(library);
  const bool gone = dlopen(MVMAKE_LIBRARY, RTLD_NOW | RTLD_NOLOAD) == nullptr;
  std::printf("unloaded: %s %s\n", closed == 0 && gone ? "yes" : "no",
              Which(NubGetResourceHandle(), before));
  NubSetResourceHandle(nullptr);
  NubFreeLibrary(before);
  return 0;
}
