#include "cover/test_drag.h"

CLiveTests& CLiveTests::Process() {
  static CLiveTests table;
  return table;
}
CLiveTests::CLiveTests() : token_(1) {}
uint64_t CLiveTests::Add(CMvTest*) { return 0; }
void CLiveTests::Forget(const CMvTest*) {}
CMvTest* CLiveTests::Resolve(uint64_t, const CMvProject&) const { return nullptr; }
winkit::ClipboardFormats MakeTestData(const std::vector<CMvTest*>&, const std::string&) {
  return {};
}
bool HasTestFormat(const winkit::ClipboardFormats&) { return false; }
std::vector<CMvTest*> TestsOfData(const winkit::ClipboardFormats&, const CMvProject&) { return {}; }
