// A results project loaded for a bench program, the loaders' reports kept out of its output.
#pragma once

#include <cstdio>

#include "mvdata/apibase.h"
#include "mvdata/project.h"
#include "nubbase/error.h"
#include "nubbase/format.h"

namespace mrv::bench {

// The project of the ".wkp" in root; null, with why on the standard error, when it does not load.
inline CMvProject* LoadBenchProject(CMvApiBase& root, const char* path) {
  CBufferErrorContext reports;
  CErrorContext* saved = _VgxCurrentErrorCtx;
  _VgxCurrentErrorCtx = &reports;
  CMvProject* project = root.LoadProject(SString(nub::FromUtf8(path)).c_str());
  _VgxCurrentErrorCtx = saved;
  if (!project) std::fprintf(stderr, "%s: not loaded\n", path);
  return project;
}

}  // namespace mrv::bench
