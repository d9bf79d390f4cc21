// What loading and unloading the library does: for an interface language other than English it
// loads its translated string table, which becomes the base library's resource module while the
// library is loaded; unloading frees it and gives the base library back its former module.
#include <cerrno>
#include <cstdio>

#include "nubbase/pathname.h"
#include "nubbase/resource.h"
#include "nubbase/strings.h"

namespace {

// The translated string table, held for as long as the library is loaded.
class CResourceLibrary {
 public:
  explicit CResourceLibrary(const char16_t* fileName) {
    const SString language(NubGetLocale() ? NubGetLocale() : u"");
    if (language == u"en") return;
    SPathName path(NubGetLocaleDir() ? NubGetLocaleDir() : u"");
    if (path.empty()) return;
    path.AddPathElement(fileName);
    errno = 0;
    m_handle = NubLoadLibrary(path.c_str());
    if (!m_handle) {
      const int error = errno;
      std::fprintf(stderr, "Loading of resource DLL \"%s\" failed.\nError reported: %d\n",
                   AString(fileName).c_str(), error);
    }
  }
  virtual ~CResourceLibrary() { Free(); }
  void Free() {
    NubFreeLibrary(m_handle);
    m_handle = nullptr;
  }
  CResourceLibrary(const CResourceLibrary&) = delete;
  CResourceLibrary& operator=(const CResourceLibrary&) = delete;

  NubModule* GetHandle() const { return m_handle; }

 private:
  NubModule* m_handle = nullptr;
};

// The load and its undoing. A static object rather than bare constructor functions: its
// destructor is registered after the base library's own state was made, so it runs first at
// exit as well as at unload.
class CLoadedLibrary {
 public:
  CLoadedLibrary() : m_savedResourceHandle(NubGetResourceHandle()), m_library(u"mvmake_res.str") {
    // Without a translated table the library's texts are the program's own (a null module).
    NubSetResourceHandle(m_library.GetHandle());
  }
  ~CLoadedLibrary() {
    m_library.Free();
    NubSetResourceHandle(m_savedResourceHandle);
  }
  CLoadedLibrary(const CLoadedLibrary&) = delete;
  CLoadedLibrary& operator=(const CLoadedLibrary&) = delete;

 private:
  NubModule* m_savedResourceHandle;
  CResourceLibrary m_library;
};

const CLoadedLibrary kLoaded;

}  // namespace
