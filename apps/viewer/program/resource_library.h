// The viewer's resource library, loaded for an object's lifetime, and what the program takes from
// it besides its tables: the About dialog.
#pragma once

#include <dlfcn.h>

#include <string>

#include "mvshell/app.h"
#include "winkit/app.h"

namespace mvresults_program {

class ResourceLibrary {
 public:
  explicit ResourceLibrary(const std::string& path)
      : handle_(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {}
  ~ResourceLibrary() {
    if (handle_) dlclose(handle_);
  }
  ResourceLibrary(const ResourceLibrary&) = delete;
  ResourceLibrary& operator=(const ResourceLibrary&) = delete;
  bool Loaded() const { return handle_ != nullptr; }
  void* Symbol(const char* name) const { return handle_ ? dlsym(handle_, name) : nullptr; }

 private:
  void* handle_;
};

// About runs the library's dialog over the application's main window; a library without the
// entry leaves About doing nothing.
inline void UseAboutDialog(const ResourceLibrary& library, mvshell::CViewerApp& app) {
  using RunAbout = int (*)(winkit::Application&);
  if (auto* runAbout = reinterpret_cast<RunAbout>(library.Symbol("MrvRunAboutDialog")))
    app.runAboutDialog = [&app, runAbout] { runAbout(app); };
}

}  // namespace mvresults_program
