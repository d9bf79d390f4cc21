#include "hostcommon/unknown.h"

#include <cstdio>
#include <iterator>

namespace hostcommon {

namespace {

#define HOST_IID(name, text) {#name, IID_##name},
const InterfaceEntry kInterfaces[] = {
#include "hostcommon/identifiers.def"
};
#undef HOST_IID

}  // namespace

std::string GuidText(const GUID& g) {
  char text[40];
  std::snprintf(text, sizeof text, "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X",
                static_cast<unsigned>(g.data1), g.data2, g.data3, g.data4[0], g.data4[1],
                g.data4[2], g.data4[3], g.data4[4], g.data4[5], g.data4[6], g.data4[7]);
  return text;
}

const InterfaceEntry* InterfaceTable(int* count) {
  if (count) *count = static_cast<int>(std::size(kInterfaces));
  return kInterfaces;
}

const char* InterfaceName(REFIID iid) {
  for (const InterfaceEntry& entry : kInterfaces)
    if (entry.iid == iid) return entry.name;
  return "";
}

}  // namespace hostcommon
