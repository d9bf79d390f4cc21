// The static analysis of one Java or Ada application, the language chosen when the program is
// built: the skeleton of qa_cpp_scan with the language library's operations. Initialises the
// library, reads the selections, lets the audit engine analyse the application and removes the
// intermediate tables. The language column is chosen when the program is built.
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <qa/audit.h>
#include <tclqa/tclqa.h>
#include <vmcore/exception.h>
#include <vmcore/msg.h>

#include "drivers/driver_run.h"
#include "drivers/driver_support.h"

#if defined(MRV_SCAN_JAVA)
#include <qa_java/qa_java.h>
#elif defined(MRV_SCAN_ADA)
#include <qa_ada/qa_ada.h>
#else
#error "the language of the driver is not chosen"
#endif

namespace {

// What differs from language to language.
struct Language {
  const char* banner;
  const char* prefix;       // of the catalogue's keys
  const char* filterKey;    // the dictionary's default filter
  bool filterAfterOptions;  // read only when -f was not given
  int (*init)();
  const char* (*installDataFile)(const char* name);
  void (*setCommand)(int count, const char* const* arguments, const char* rulesFile);
  int* verbose;
  int* ctrl;
  int* mcdc;                     // null: no -mcdc
  void (*selectDependencies)();  // null: none
  // 0 for a selected rule that reports only what its value names and has none (null: none such).
  int (*standardConfigured)(AuditStandardS* record);
};

#if defined(MRV_SCAN_JAVA)
const Language kLanguage = {"Java static analysis",
                            "audit_java:",
                            "audit_java:FILTER",
                            false,
                            AuditJava_Init,
                            AuditJava_InstallDataFile,
                            AuditJava_SetCommand,
                            &auditJava_verbose,
                            &auditJava_contents.ctrlEnabled,
                            nullptr,
                            nullptr,
                            AuditJava_StandardConfigured};
#elif defined(MRV_SCAN_ADA)
// The rule on raised exceptions reads the exception context's table: it runs with the rule.
void SelectExceptionContext() {
  AuditStandardS* rule = AuditStandard_FromName("raisedef", nullptr);
  AuditContextS* context = AuditContext_FromName("excep", nullptr);
  if (rule != nullptr && rule->selected && context != nullptr) context->selected = 1;
}

const Language kLanguage = {"Ada static analysis",
                            "audit_ada:",
                            "audit_ada:FILTER",
                            true,
                            AuditAda_Init,
                            AuditAda_InstallDataFile,
                            AuditAda_SetCommand,
                            &auditAda_verbose,
                            &auditAda_contents.ctrlEnabled,
                            &auditAda_contents.mcdcEnabled,
                            SelectExceptionContext,
                            nullptr};
#endif

using Settings = DriverSettings;

std::string Key(const char* name) { return std::string(kLanguage.prefix) + name; }

void Show(const char* name, std::vector<const char*> arguments) {
  DriverShow(Key(name).c_str(), std::move(arguments));
}

void Usage(const Settings& s) { Show("Analyze_Usage", {s.program.c_str()}); }

const char* Opt(const std::optional<std::string>& text) { return text ? text->c_str() : nullptr; }

void ReadDefaultFilter(Settings& s) {
  Exception_Protect([&] { s.filter = Dic_Get(nullptr, kLanguage.filterKey); }, [] {});
}

// Reading the command line into the settings (and the verbosity and the library's flags it
// sets). Returns the exit status when the run ends here (help, a missing or bad value, an
// unknown option, exclusive options), nothing otherwise.
std::optional<int> ReadArguments(Settings& s, int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const int read = DriverCommonOption(s, kLanguage.prefix, i, argc, argv, kLanguage.verbose,
                                        kLanguage.ctrl, [&] { Usage(s); });
    if (read >= 0) return read;
    if (read == kDriverOptionTaken) continue;
    if (std::strcmp(argv[i], "-mcdc") == 0 && kLanguage.mcdc != nullptr) {
      *kLanguage.mcdc = 1;
    } else {
      Show("Arg_Unknown", {s.program.c_str(), argv[i]});
      Usage(s);
      return 1;
    }
  }
  if (!DriverHasFolders(s.program, s.applicationDir.has_value(), s.dataDir.has_value(),
                        kLanguage.prefix)) {
    Usage(s);
    return 1;
  }
  return std::nullopt;
}

// Selecting what runs: every record unselected, then the installation's files and the user's
// selection file as the options ask. Returns the exit status when the run ends here (nothing
// asked for, a file that cannot be used; the reason is kept in audit.log), nothing otherwise.
std::optional<int> SelectChecks(const Settings& s, int argc, char** argv) {
  DriverUnselectAll();
  if (!s.selectionFile && !s.allMetrics && !s.allRules) {
    Show("Arg_MetricsFile", {s.program.c_str()});
    Usage(s);
    return 1;
  }
  auto install = [&](const char* name) {
    return DriverLoadSelection(kLanguage.prefix, s.program, kLanguage.installDataFile(name));
  };
  if (s.allMetrics || *kLanguage.ctrl)
    if (!install("ParserMetrics.cfg") || !install("Metrics.mst")) return DriverFailed(*s.dataDir);
  if (s.allRules || s.selectionFile) {
    // The installation's rule file gives every rule its default value; with a selection file,
    // what it selected is then forgotten, so that the user's file alone decides what runs.
    DriverSelectionFlags before = DriverSaveSelection();
    if (!install("ParserRules.cfg")) return DriverFailed(*s.dataDir);
    if (s.selectionFile) {
      DriverRestoreSelection(before);
      if (!DriverLoadSelection(kLanguage.prefix, s.program, *s.selectionFile))
        return DriverFailed(*s.dataDir);
    }
  }
  kLanguage.setCommand(argc, argv, Opt(s.selectionFile));
  if (kLanguage.selectDependencies != nullptr) kLanguage.selectDependencies();
  // A rule that only reports what its value names says so, rather than finding nothing.
  if (kLanguage.standardConfigured != nullptr)
    DriverEachRecord<AuditStandardS>(audit_Standards, [](AuditStandardS* r) {
      if (r->selected && kLanguage.standardConfigured(r) == 0) Show("No_Configuration", {r->name});
    });
  return std::nullopt;
}

// The run: set-up, arguments, selection, analysis, removal of the intermediate tables. Returns
// the exit status: 0, or 1 for a run that stopped early, an analysis that failed or failures
// kept in audit.log.
int Run(int argc, char** argv) {
  Settings s;
  const char* slash = std::strrchr(argv[0], '/');
  s.program = slash != nullptr ? slash + 1 : argv[0];

  Vuvodi_Initialize(argv[0]);
  kLanguage.init();
  if (!kLanguage.filterAfterOptions) ReadDefaultFilter(s);
  if (std::optional<int> status = ReadArguments(s, argc, argv)) return *status;
  if (kLanguage.filterAfterOptions && !s.filter) ReadDefaultFilter(s);
  if (std::optional<int> status = SelectChecks(s, argc, argv)) return *status;
  const int anyMetric = DriverAnyMetricSelected();

  int result = Audit_Analyze(s.applicationDir->c_str(), s.dataDir->c_str(), nullptr,
                             s.filter ? s.filter->c_str() : "", Opt(s.listFile),
                             Opt(s.configuration), *kLanguage.verbose);
  // A failed analysis must not look like a completed one to the build scripts.
  if (result != 0) {
    DriverFail(Key("Analyze_Failed"), {s.program.c_str()});
    return DriverFailed(*s.dataDir);
  }
  std::vector<std::string> remove;
  if (anyMetric == 0)
    for (const char* name : {"module.dat", "classes.dat", "functions.dat", "application.dat"})
      remove.emplace_back(name);
  remove.emplace_back("metrics.chk");
  DriverRemoveFiles(*s.dataDir, remove);
  audit_Environment->endApplication();
  return DriverEndStatus(kLanguage.prefix, s.program, *s.dataDir);
}

}  // namespace

int main(int argc, char** argv) {
  const char* slash = std::strrchr(argv[0], '/');
  return DriverMain(std::string(slash != nullptr ? slash + 1 : argv[0]) + ": " + kLanguage.banner,
                    [&] { return Run(argc, argv); });
}
