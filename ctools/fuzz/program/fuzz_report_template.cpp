// The report writer on any template, of the kind the input's first byte picks (RTF, HTML or
// plain text), with the coverage checker's keywords over a project with an application and
// nothing measured.
#include <cstdint>
#include <string>

#include "cover/report.h"
#include "cover/report_keyword.h"
#include "fuzz_support.h"
#include "mvdata/component.h"
#include "mvdata/metricbase.h"
#include "mvdata/project.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static mrv::fuzz::InputFile input(".tpl"), output(".out");
  const std::string& path = input.Write(data + 1, size - 1);
  CMvProject project(SPathName(u"/prj/fuzz.mpj"));
  auto* base = new CMvMetricBase;
  base->NewLanguage(u"1", u"C");
  project.SetMetricBase(base);
  (new CMvApplication(u"Application", 0, 0, 0, u"app", 0, u""))->LinkProject(&project);
  WriteReport(path, output.Write(nullptr, 0), 1 + data[0] % 3, ReportKeywords(), &project);
  return 0;
}
