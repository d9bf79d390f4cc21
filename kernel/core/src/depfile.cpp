// Dependency files: the record of the run, kept until depfile_finalize.
#include "vmcore/depfile.h"

#include <algorithm>
#include <cstddef>

#include "platform/depfile.h"

namespace {
plat::DepFile& Dep() {
  static plat::DepFile dep;
  return dep;
}
}  // namespace

void depfile_init() { Dep().ClearLists(); }
const char* depfile_set_depfile(const char* path) { return Dep().SetFile(path); }
const char* depfile_add_cmdline(const char* text) { return Dep().SetCommandLine(text); }
void depfile_add_argsline(int count, const char* const* arguments) {
  Dep().SetArguments({arguments, static_cast<std::size_t>(arguments ? std::max(count, 0) : 0)});
}
const char* depfile_add_maininput(const char* path) { return Dep().SetMainInput(path); }
void depfile_add_input(const char* path) { Dep().AddInput(path); }
void depfile_add_output(const char* path) { Dep().AddOutput(path); }
int depfile_dump() { return Dep().Write() ? 0 : -1; }
void depfile_finalize() { Dep() = plat::DepFile(); }
