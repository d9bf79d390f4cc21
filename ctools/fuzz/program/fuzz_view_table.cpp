// The view-table reader (the tables that VQL scripts and the analyzers read and write) on any
// text.
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "vql/view_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static mrv::fuzz::InputFile input(".tab");
  const std::string& path = input.Write(data, size);
  plat::audit::ViewTable table;
  std::string error;
  plat::audit::ReadViewTable(path, &table, &error);
  return 0;
}
