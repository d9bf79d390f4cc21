// The functions of one static archive's model wrapped as viewer functions, as the graph
// benchmarks lay them out.
#pragma once

#include <cstdio>

#include "function_project.h"
#include "mvdata/metricbase.h"
#include "mvdata/stafile.h"

namespace mrv::bench {

// Loads the archive into the project's model (a C language first) and wraps its functions;
// false, with why on the standard error, when it does not load.
inline bool LoadArchiveFunctions(mrv::test::FunctionProject& project, const char* path) {
  auto* base = new CMvMetricBase;
  base->NewLanguage(u"1", u"C");
  project.Model().SetMetricBase(base);
  if (MvLoadStaticArchive(SPathName(path), &project.Model()) != 0) {
    std::fprintf(stderr, "cannot load %s\n", path);
    return false;
  }
  project.WrapModel();
  return true;
}

}  // namespace mrv::bench
