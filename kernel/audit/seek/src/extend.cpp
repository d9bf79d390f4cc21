// Customer extensions loaded from a library named by an environment variable.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

#include "seek/query.h"

int Query_Extend(const char* variable, const char* function) {
  const char* path = variable != nullptr ? std::getenv(variable) : nullptr;
  if (path == nullptr || *path == '\0') return 0;
  // Only an absolute path: a bare name would be looked for along the loader's search path.
  if (*path != '/') {
    std::fprintf(stderr, "%s: the library \"%s\" is not named by an absolute path\n", variable,
                 path);
    return 1;
  }
  // Records the library declares keep pointers into it, so it is never closed.
  void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* why = dlerror();
    std::fprintf(stderr, "%s: cannot load \"%s\": %s\n", variable, path,
                 why != nullptr ? why : "unknown error");
    return 1;
  }
  using InitF = int (*)();
  auto init = reinterpret_cast<InitF>(dlsym(library, function != nullptr ? function : ""));
  if (init == nullptr) {
    std::fprintf(stderr, "%s: \"%s\" has no function %s\n", variable, path,
                 function != nullptr ? function : "");
    return 1;
  }
  return init();
}
