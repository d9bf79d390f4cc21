// What the analysis drivers share around the engine's run: the selection flags of the declared
// records, reading selection files, failures kept in audit.log and the files they remove.
#pragma once

#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <platform/large_pages.h>
#include <qa/audit.h>
#include <vmcore/exception.h>
#include <vmcore/msg.h>

#include "drivers/driver_support.h"

template <typename Record>
void DriverEachRecord(TListS& list, const std::function<void(Record*)>& f) {
  for (int i = 0; i < list.count; ++i) f(static_cast<Record*>(list.items[i]));
}

// Every declared metric, standard and context unselected.
inline void DriverUnselectAll() {
  DriverEachRecord<AuditMetricS>(audit_Metrics, [](AuditMetricS* r) { r->selected = 0; });
  DriverEachRecord<AuditStandardS>(audit_Standards, [](AuditStandardS* r) { r->selected = 0; });
  DriverEachRecord<AuditContextS>(audit_Contexts, [](AuditContextS* r) { r->selected = 0; });
}

inline int DriverAnyMetricSelected() {
  for (int i = 0; i < audit_Metrics.count; ++i)
    if (static_cast<AuditMetricS*>(audit_Metrics.items[i])->selected) return 1;
  return 0;
}

// The selection flags of every declared metric, standard and context, in declaration order.
struct DriverSelectionFlags {
  std::vector<int> metrics, standards, contexts;
};

inline DriverSelectionFlags DriverSaveSelection() {
  DriverSelectionFlags flags;
  DriverEachRecord<AuditMetricS>(audit_Metrics,
                                 [&](AuditMetricS* r) { flags.metrics.push_back(r->selected); });
  DriverEachRecord<AuditStandardS>(
      audit_Standards, [&](AuditStandardS* r) { flags.standards.push_back(r->selected); });
  DriverEachRecord<AuditContextS>(audit_Contexts,
                                  [&](AuditContextS* r) { flags.contexts.push_back(r->selected); });
  return flags;
}

// Records declared after the flags were saved (user checks) keep their own.
inline void DriverRestoreSelection(const DriverSelectionFlags& flags) {
  std::size_t i = 0;
  DriverEachRecord<AuditMetricS>(audit_Metrics, [&](AuditMetricS* r) {
    if (i < flags.metrics.size()) r->selected = flags.metrics[i++];
  });
  i = 0;
  DriverEachRecord<AuditStandardS>(audit_Standards, [&](AuditStandardS* r) {
    if (i < flags.standards.size()) r->selected = flags.standards[i++];
  });
  i = 0;
  DriverEachRecord<AuditContextS>(audit_Contexts, [&](AuditContextS* r) {
    if (i < flags.contexts.size()) r->selected = flags.contexts[i++];
  });
}

// A failure of the run: shown whatever the verbosity and kept in the history.
inline void DriverFail(const std::string& key, std::vector<const char*> arguments) {
  AuditHistory_AddFailure(key.c_str(), static_cast<int>(arguments.size()), arguments.data());
}

// Ends a failed run: its history goes to audit.log as that of a run that did analyse, so that
// the reason is found where the results are looked for.
inline int DriverFailed(const std::string& dataDir) {
  Audit_WriteHistory(dataDir.c_str());
  return 1;
}

// Reads a selection file into the engine; false, with the reason kept under the catalogue
// prefix ("audit_c:"...), when the file cannot be read or a line of it was refused (the engine
// has shown which).
inline bool DriverLoadSelection(const std::string& prefix, const std::string& program,
                                const std::string& file) {
  int result = Audit_LoadMetrics(file.c_str(), 1);
  if (result == 1) DriverFail(prefix + "Arg_Bad_Selection", {program.c_str(), file.c_str()});
  if (result == 2) DriverFail(prefix + "Refused_Selection", {program.c_str(), file.c_str()});
  return result == 0;
}

inline bool DriverReadable(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "r");
  if (f == nullptr) return false;
  std::fclose(f);
  return true;
}

// Removes the data directory's files of those names that exist.
inline void DriverRemoveFiles(const std::string& dataDir, const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    std::string path = dataDir + "/" + name;
    if (DriverReadable(path)) std::remove(path.c_str());
  }
}

// The settings every analysis driver reads alike from its command line.
struct DriverSettings {
  std::string program;
  std::optional<std::string> applicationDir, dataDir, selectionFile, listFile, configuration,
      filter;
  bool allMetrics = false;
  bool allRules = false;
  bool metricsFlagSeen = false;  // -adt or -rc came
};

constexpr int kDriverOtherOption = -2;  // not one of the common options
constexpr int kDriverOptionTaken = -1;

// Reads argv[i] when it is a common option (-h, -help, -v N, -v0 to -v3, -a, -d, -l, -m, -adt,
// -rc, -ctrl, -f, -G), moving i over its value, and sets the verbosity and the control-graph
// flag it names. Returns kDriverOptionTaken, kDriverOtherOption, or the exit status of a run
// that ends here (0 for help; 1 for a missing or bad value or exclusive options, after the
// catalogue's message and the usage).
inline int DriverCommonOption(DriverSettings& s, const std::string& prefix, int& i, int argc,
                              char** argv, int* verbose, int* ctrl,
                              const std::function<void()>& usage) {
  const std::string option = argv[i];
  auto show = [&](const char* name, std::vector<const char*> arguments) {
    DriverShow((prefix + name).c_str(), std::move(arguments));
  };
  auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
  auto missing = [&] {
    show("Arg_No_Param", {s.program.c_str(), option.c_str()});
    usage();
    return 1;
  };
  auto exclusive = [&] {
    show("Arg_Excl_Metrics", {s.program.c_str()});
    usage();
    return 1;
  };
  if (option == "-h" || option == "-help") {
    usage();
    return 0;
  }
  if (option == "-v") {
    const char* v = value();
    if (v == nullptr) return missing();
    if (std::strlen(v) != 1 || v[0] < '0' || v[0] > '3') {
      show("Arg_Bad_Param", {s.program.c_str(), v});
      usage();
      return 1;
    }
    *verbose = v[0] - '0';
  } else if (option.size() == 3 && option.compare(0, 2, "-v") == 0 && option[2] >= '0' &&
             option[2] <= '3') {
    *verbose = option[2] - '0';
  } else if (option == "-a" || option == "-d" || option == "-l") {
    const char* v = value();
    if (v == nullptr) return missing();
    (option == "-a"   ? s.applicationDir
     : option == "-d" ? s.dataDir
                      : s.listFile) = DriverFullPath(v);
  } else if (option == "-m") {
    const char* v = value();
    if (v == nullptr) return missing();
    if (s.metricsFlagSeen) return exclusive();
    s.selectionFile = DriverFullPath(v);
  } else if (option == "-adt" || option == "-rc") {
    if (s.selectionFile) return exclusive();
    s.metricsFlagSeen = true;
    (option == "-adt" ? s.allMetrics : s.allRules) = true;
  } else if (option == "-ctrl") {
    *ctrl = 1;
  } else if (option == "-f" || option == "-G") {
    const char* v = value();
    if (v == nullptr) return missing();
    (option == "-f" ? s.filter : s.configuration) = std::string(v);
  } else {
    return kDriverOtherOption;
  }
  return kDriverOptionTaken;
}

// The status of a run that analysed: 1, with the count of its failures and where they are
// kept, when there were any; else 0.
inline int DriverEndStatus(const std::string& prefix, const std::string& program,
                           const std::string& dataDir) {
  if (int failures = Audit_FailureCount(); failures > 0) {
    std::string count = std::to_string(failures);
    DriverShow((prefix + "Analyze_Failures").c_str(),
               {program.c_str(), count.c_str(), dataDir.c_str()});
    return 1;
  }
  return 0;
}

// A driver's main: the heap, unbuffered errors, the banner line, and the run inside a kernel
// exception frame (an exception that reaches it is shown and ends the program with 1).
inline int DriverMain(const std::string& banner, const std::function<int()>& run) {
  plat::ReserveLargePageHeap();
  std::setvbuf(stderr, nullptr, _IONBF, 0);
  std::printf("%s\n", banner.c_str());
  std::fflush(stdout);
  int status = 1;
  bool completed =
      Exception_Protect([&] { status = run(); }, [] { Msg_Display(Exception_Text()); });
  return completed ? status : 1;
}
