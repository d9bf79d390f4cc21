// Instruments the Ada sources of an application for test-coverage runs: the instrumented copies
// and the probe package go to a target directory. No analysis runs.
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <qa_ada/qa_ada.h>
#include <vmcore/exception.h>
#include <vmcore/msg.h>

#include "drivers/driver_run.h"
#include "drivers/driver_support.h"

namespace {

struct Settings {
  std::string program;
  std::optional<std::string> applicationDir, dataDir, targetDir, templateFile, unitName, listFile,
      filter;
  bool separate = false;
  bool booleanOperands = false;
};

void Usage(const Settings& s) { DriverShow("audit_ada:Instrument_Usage", {s.program.c_str()}); }

const char* Opt(const std::optional<std::string>& text) { return text ? text->c_str() : nullptr; }

// Reads the command line into the settings. Returns the exit status when the run ends here
// (help, a missing value, an unknown option, a missing directory), nothing otherwise.
std::optional<int> ReadArguments(Settings& s, int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    if (option == "-h" || option == "-help") {
      Usage(s);
      return 0;
    }
    if (option == "-sep" || option == "-b") {
      (option == "-sep" ? s.separate : s.booleanOperands) = true;
      continue;
    }
    // Options with a value: full paths, except the unit file name and the filter.
    struct Valued {
      const char* name;
      std::optional<std::string>* setting;
      bool path;
    };
    const Valued valued[] = {{"-a", &s.applicationDir, true}, {"-d", &s.dataDir, true},
                             {"-t", &s.targetDir, true},      {"-T", &s.templateFile, true},
                             {"-i", &s.unitName, false},      {"-l", &s.listFile, true},
                             {"-f", &s.filter, false}};
    const Valued* found = nullptr;
    for (const Valued& v : valued)
      if (option == v.name) found = &v;
    if (found == nullptr) {
      DriverShow("audit_ada:Arg_Unknown", {s.program.c_str(), argv[i]});
      Usage(s);
      return 1;
    }
    if (i + 1 >= argc) {
      DriverShow("audit_ada:Arg_No_Param", {s.program.c_str(), argv[i]});
      Usage(s);
      return 1;
    }
    const char* value = argv[++i];
    *found->setting = found->path ? DriverFullPath(value) : std::optional<std::string>(value);
  }
  const char* missing = !s.applicationDir ? "audit_ada:Arg_ApplDir"
                        : !s.dataDir      ? "audit_ada:Arg_DataDir"
                        : !s.targetDir    ? "audit_ada:Arg_TrgtDir"
                                          : nullptr;
  if (missing != nullptr) {
    DriverShow(missing, {s.program.c_str()});
    Usage(s);
    return 1;
  }
  return std::nullopt;
}

int Run(int argc, char** argv) {
  Settings s;
  const char* slash = std::strrchr(argv[0], '/');
  s.program = slash != nullptr ? slash + 1 : argv[0];
  AuditAda_ShortInit(0);
  if (std::optional<int> status = ReadArguments(s, argc, argv)) return *status;
  if (!s.filter) Exception_Protect([&] { s.filter = Dic_Get(nullptr, "audit_ada:FILTER"); }, [] {});
  // The instrumenter has shown what went wrong; the build scripts see it in the status.
  return AuditAda_Instrument(s.applicationDir->c_str(), s.dataDir->c_str(), s.targetDir->c_str(),
                             Opt(s.templateFile), Opt(s.unitName), Opt(s.filter), Opt(s.listFile),
                             s.separate ? 1 : 0, s.booleanOperands ? 1 : 0);
}

}  // namespace

int main(int argc, char** argv) {
  const char* slash = std::strrchr(argv[0], '/');
  return DriverMain(std::string(slash != nullptr ? slash + 1 : argv[0]) + ": Ada instrumentation",
                    [&] { return Run(argc, argv); });
}
