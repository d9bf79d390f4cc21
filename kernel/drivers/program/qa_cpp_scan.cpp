// qa_cpp_scan: the static analysis of one C++ application. Initialises the C/C++ language
// library, reads the selections, lets the audit engine analyse the application and then writes
// the type tables, evaluates the summary query file and removes intermediate tables.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <platform/large_pages.h>
#include <qa/audit.h>
#include <qa_c/qa_c.h>
#include <syn_c/c_conf.h>
#include <syn_c/c_types.h>
#include <syn_c/c_typesfile.h>
#include <tclqa/tclqa.h>
#include <vmcore/cio.h>
#include <vmcore/exception.h>
#include <vmcore/msg.h>
#include <vmcore/path.h>
#include <vql/vql.h>

#include "drivers/driver_support.h"

namespace {

struct Settings {
  std::string program;
  std::optional<std::string> applicationDir, dataDir, selectionFile, parserConfiguration, listFile,
      configuration;
  std::string filter;
  bool allMetrics = false;
  bool allRules = false;
};

void Show(const char* key, std::vector<const char*> arguments) {
  DriverShow(key, std::move(arguments));
}

void Usage(const Settings& s) { Show("audit_c:Analyze_Usage", {s.program.c_str()}); }

std::optional<std::string> FullPath(const char* name) { return DriverFullPath(name); }

const char* Opt(const std::optional<std::string>& text) { return text ? text->c_str() : nullptr; }

bool Readable(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "r");
  if (f == nullptr) return false;
  std::fclose(f);
  return true;
}

void SelectContext(const char* name, bool* remember) {
  AuditContextS* context = AuditContext_FromName(name, nullptr);
  if (context == nullptr) return;
  if (remember != nullptr && !context->selected) *remember = true;
  context->selected = 1;
}

int AnyMetricSelected() {
  for (int i = 0; i < audit_Metrics.count; ++i)
    if (static_cast<AuditMetricS*>(audit_Metrics.items[i])->selected) return 1;
  return 0;
}

AuditStandardS* SelectedStandard(const char* name) {
  AuditStandardS* standard = AuditStandard_FromName(name, nullptr);
  return standard != nullptr && standard->selected ? standard : nullptr;
}

// Returns the exit status.
int Run(int argc, char** argv) {
  Settings s;
  const char* slash = std::strrchr(argv[0], '/');
  s.program = slash != nullptr ? slash + 1 : argv[0];

  Vuvodi_Initialize(argv[0]);
  AuditC_Init_Cxx();
  C_SetCurrentConf(C_PredefConfs[2]);
  Exception_Protect([&] { s.filter = Dic_Get(nullptr, "audit_c++:FILTER"); }, [] {});
  AuditC_SetLanguage(1);

  bool metricsFlagSeen = false;  // -adt or -rc came
  for (int i = 1; i < argc; ++i) {
    std::string option = argv[i];
    auto value = [&]() -> const char* {
      if (i + 1 >= argc) return nullptr;
      return argv[++i];
    };
    auto missing = [&] {
      Show("audit_c:Arg_No_Param", {s.program.c_str(), option.c_str()});
      Usage(s);
      return 1;
    };
    auto exclusive = [&] {
      Show("audit_c:Arg_Excl_Metrics", {s.program.c_str()});
      Usage(s);
      return 1;
    };
    if (option == "-h" || option == "-help") {
      Usage(s);
      return 0;
    } else if (option == "-v") {
      const char* v = value();
      if (v == nullptr) return missing();
      if (std::strlen(v) != 1 || v[0] < '0' || v[0] > '3') {
        Show("audit_c:Arg_Bad_Param", {s.program.c_str(), v});
        Usage(s);
        return 1;
      }
      auditC_verbose = v[0] - '0';
    } else if (option.size() == 3 && option.compare(0, 2, "-v") == 0 && option[2] >= '0' &&
               option[2] <= '3') {
      auditC_verbose = option[2] - '0';
    } else if (option == "-a" || option == "-d" || option == "-l") {
      const char* v = value();
      if (v == nullptr) return missing();
      std::optional<std::string> full = FullPath(v);
      (option == "-a" ? s.applicationDir : option == "-d" ? s.dataDir : s.listFile) = full;
    } else if (option == "-m") {
      const char* v = value();
      if (v == nullptr) return missing();
      if (metricsFlagSeen) return exclusive();
      s.selectionFile = FullPath(v);
    } else if (option == "-adt" || option == "-rc") {
      if (s.selectionFile) return exclusive();
      metricsFlagSeen = true;
      (option == "-adt" ? s.allMetrics : s.allRules) = true;
    } else if (option == "-p") {
      const char* v = value();
      if (v == nullptr) return missing();
      // An unreadable file is reported and the configuration current before it stays.
      Exception_Protect([&] { C_OpenConf(v); }, [] { Msg_Display(Exception_Text()); });
      s.parserConfiguration = FullPath(v);
    } else if (option == "-ctrl") {
      auditC_contents.ctrlFlag = 1;
    } else if (option == "-f") {
      const char* v = value();
      if (v == nullptr) return missing();
      s.filter = v;
    } else if (option == "-G") {
      const char* v = value();
      if (v == nullptr) return missing();
      s.configuration = std::string(v);
    } else if (option == "-typetable") {
      const char* v = value();
      if (v == nullptr) return missing();
      // A level is a small decimal number; anything else would silently mean level 0.
      if (std::strlen(v) != 1 || v[0] < '0' || v[0] > '2') {
        Show("audit_c:Arg_Bad_Param", {s.program.c_str(), v});
        Usage(s);
        return 1;
      }
      C_ParserSetTypeTableUseLevel(v[0] - '0');
    } else if (option == "--") {
      break;
    } else {
      // Reported and passed over; the argument after it is read as usual.
      Show("audit_c:Arg_Unknown", {s.program.c_str(), option.c_str()});
      Usage(s);
    }
  }

  if (!DriverHasFolders(s.program, s.applicationDir.has_value(), s.dataDir.has_value())) {
    Usage(s);
    return 1;
  }
  for (TListS* list : {&audit_Metrics, &audit_Standards, &audit_Contexts})
    for (int i = 0; i < list->count; ++i) {
      if (list == &audit_Metrics) static_cast<AuditMetricS*>(list->items[i])->selected = 0;
      if (list == &audit_Standards) static_cast<AuditStandardS*>(list->items[i])->selected = 0;
      if (list == &audit_Contexts) static_cast<AuditContextS*>(list->items[i])->selected = 0;
    }
  if (!s.selectionFile && !s.allMetrics && !s.allRules) {
    Show("audit_c:Arg_MetricsFile", {s.program.c_str()});
    Usage(s);
    return 1;
  }
  if (s.allMetrics || auditC_contents.ctrlFlag) {
    Audit_LoadMetrics(AuditC_InstallDataFile("ParserMetrics.cfg"), 1);
    Audit_LoadMetrics(AuditC_InstallDataFile("Metrics.mst"), 1);
  }
  if (s.allRules || s.selectionFile) {
    Audit_LoadMetrics(AuditC_InstallDataFile("ParserRules.cfg"), 1);
    if (s.selectionFile) Audit_LoadMetrics(s.selectionFile->c_str(), 1);
  }
  AuditC_SetCommand(argc, argv, Opt(s.selectionFile), Opt(s.parserConfiguration));

  int anyMetric = AnyMetricSelected();
  bool addedInheritance = false, addedBrowser = false;
  for (int i = 0; i < audit_Standards.count; ++i) {
    auto* standard = static_cast<AuditStandardS*>(audit_Standards.items[i]);
    if (!standard->selected || standard->name == nullptr) continue;
    std::string name = standard->name;
    if (name == "multinher") {
      SelectContext("absclass", nullptr);
      SelectContext("inheritance_graph", &addedInheritance);
      SelectContext("browser", &addedBrowser);
    } else if (name == "nonleafabs") {
      SelectContext("inheritance_graph", &addedInheritance);
      for (const char* metric :
           {"module", "class", "start", "stop", "line", "cl_func_pure", "cl_locm", "in_derived"})
        if (AuditMetricS* m = AuditMetric_FromName(auditC_classLevel, metric, nullptr))
          m->selected = 1;
    } else if (name == "delarray") {
      SelectContext("newarray", nullptr);
    } else if (name == "pmfrtn") {
      SelectContext("classdata", nullptr);
    } else if (name == "sgancstr") {
      SelectContext("use_graph", nullptr);
    }
  }

  int result =
      Audit_Analyze(s.applicationDir->c_str(), s.dataDir->c_str(), nullptr, s.filter.c_str(),
                    Opt(s.listFile), Opt(s.configuration), auditC_verbose);
  // A failed analysis must not look like a completed one to the build scripts.
  if (result != 0) return 1;

  std::string dataDir = *s.dataDir;
  C_ApplicationTypeTablesDump((dataDir + "/types.tab").c_str());
  AuditC_SetApplicationFolders(s.applicationDir->c_str(), dataDir.c_str(), s.filter.c_str(),
                               Opt(s.listFile), Opt(s.configuration));
  VQL_Init();
  Audit_VQLInit();
  AuditC_VQLInit();
  int found = 0;
  for (int i = 0; i < audit_Metrics.count && found < 2; ++i) {
    auto* metric = static_cast<AuditMetricS*>(audit_Metrics.items[i]);
    if (metric->selected && metric->name != nullptr &&
        (std::strcmp(metric->name, "cl_func_pure") == 0 ||
         std::strcmp(metric->name, "in_derived") == 0))
      ++found;
  }
  const char* nonleafabs = found == 2 && SelectedStandard("nonleafabs") != nullptr ? "1" : "0";
  std::string sums = AuditC_InstallDataFile("CompSums.vql");
  // The summary file is optional: an installation without one has no summary tables.
  if (Readable(sums)) {
    CIO_InputP input = TextFileInput_Open(sums.c_str());
    const char* names[] = {"nonleafabs"};
    const char* values[] = {nonleafabs};
    VQL_Eval(input, 1, names, values);
    TextFileInput_Close(input);
  }
  std::vector<std::string> remove = {"locm.dat"};
  if (!anyMetric)
    for (const char* name : {"application.dat", "module.dat", "classes.dat", "functions.dat"})
      remove.emplace_back(name);
  remove.emplace_back("metrics.chk");
  if (addedInheritance) remove.emplace_back("classes_inheritance.graph");
  if (addedBrowser) remove.emplace_back("browser.dat");
  for (const std::string& name : remove) {
    std::string path = dataDir + "/" + name;
    if (Readable(path)) std::remove(path.c_str());
  }
  audit_Environment->endApplication();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  plat::ReserveLargePageHeap();
  std::setvbuf(stderr, nullptr, _IONBF, 0);
  std::printf("qa_cpp_scan: C++ static analysis\n");
  std::fflush(stdout);
  int status = 1;
  bool completed =
      Exception_Protect([&] { status = Run(argc, argv); }, [] { Msg_Display(Exception_Text()); });
  return completed ? status : 1;
}
