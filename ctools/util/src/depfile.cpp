// The C tools' dependency file: the one of the run, kept until depfile_finalize.
#include "ctutil/depfile.h"

#include "platform/depfile.h"

namespace {
plat::DepFile& Dep() {
  static plat::DepFile dep;
  return dep;
}
}  // namespace

void depfile_init() { Dep().ClearLists(); }
void depfile_add_argsline(const std::vector<std::string>& args) { Dep().SetArguments(args); }
void depfile_add_cmdline(const char* text) { Dep().SetCommandLine(text); }
void depfile_set_depfile(const char* path) { Dep().SetFile(path); }
void depfile_add_maininput(const char* path) { Dep().SetMainInput(path); }
void depfile_add_input(const char* path) { Dep().AddInput(path); }
void depfile_add_output(const char* path) { Dep().AddOutput(path); }
int depfile_dump() { return Dep().Write() ? 0 : -1; }
void depfile_finalize() { Dep() = plat::DepFile(); }
