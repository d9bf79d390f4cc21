// The quality-model (".ref") reader on any text, for a project whose metric base knows C and the
// metrics of the shipped model, so that definitions, limits, criteria and factors are all built.
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "mvdata/metricbase.h"
#include "mvdata/project.h"
#include "mvdata/refreader.h"
#include "nubbase/format.h"

namespace {

CMvProject& Project() {
  static CMvProject* project = [] {
    auto* p = new CMvProject(SPathName(u"/prj/fuzz.prj"));
    auto* base = new CMvMetricBase;
    p->SetMetricBase(base);
    CMvLanguage* c = base->NewLanguage(u"1", u"C");
    int id = 10;
    for (const char16_t* m : {u"lc", u"VG", u"STMT", u"BCOM", u"BCOB", u"N1", u"N2", u"n1", u"n2",
                              u"LEVL", u"GOTO", u"RETU", u"PARA", u"CALL", u"ct_path"}) {
      const std::u16string number = nub::FromUtf8(std::to_string(id++));
      CMvBasicMetric* basic = base->NewBasicMetric(number.c_str(), m, m, u"", 0);
      basic->LinkLanguage(c);
      basic->SetValueIndex(base->GetBasicMetricIndex(m, 0, true));
    }
    return p;
  }();
  return *project;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static mrv::fuzz::InputFile input(".ref");
  const std::string& path = input.Write(data, size);
  ResetRefReader(&Project());
  CMvQualityModelFile* file = nullptr;
  ReadRefFile(nub::FromUtf8(path).c_str(), &file, 0);
  return 0;
}
