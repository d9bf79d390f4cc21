// The static (.sta) and dynamic (.dyn) archive readers on any text, each into a fresh project
// whose metric base knows C and whose application is set, as a loading viewer's is. One source
// builds both targets: FUZZ_DYNAMIC picks the dynamic reader.
#include <cstdint>

#include "fuzz_support.h"
#include "mvdata/component.h"
#include "mvdata/dynfile.h"
#include "mvdata/metricbase.h"
#include "mvdata/project.h"
#include "mvdata/stafile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
#ifdef FUZZ_DYNAMIC
  static mrv::fuzz::InputFile input(".dyn");
#else
  static mrv::fuzz::InputFile input(".sta");
#endif
  const std::string& path = input.Write(data, size);
  CMvProject project(SPathName(u"/prj/fuzz.mpj"));
  auto* base = new CMvMetricBase;
  base->NewLanguage(u"1", u"C");
  project.SetMetricBase(base);
  (new CMvApplication(u"Application", 0, 0, 0, u"app", 0, u""))->LinkProject(&project);
#ifdef FUZZ_DYNAMIC
  CDynFile archive(SPathName(path.c_str()));
  archive.LinkToProject(&project);
  archive.Load();
#else
  MvLoadStaticArchive(SPathName(path.c_str()), &project);
#endif
  return 0;
}
