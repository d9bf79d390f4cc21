// qa_cpp_scan: the static analysis of one C++ application. Initialises the C/C++ language
// library, reads the selections, lets the audit engine analyse the application and then writes
// the type tables, evaluates the summary query file and removes intermediate tables.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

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
#include <vql/view_table.h>
#include <vql/vql.h>

#include "drivers/driver_run.h"
#include "drivers/driver_support.h"

namespace {

struct Settings : DriverSettings {
  std::optional<std::string> parserConfiguration;
};

void Show(const char* key, std::vector<const char*> arguments) {
  DriverShow(key, std::move(arguments));
}

void Usage(const Settings& s) { Show("audit_c:Analyze_Usage", {s.program.c_str()}); }

std::optional<std::string> FullPath(const char* name) { return DriverFullPath(name); }

const char* Opt(const std::optional<std::string>& text) { return text ? text->c_str() : nullptr; }

void SelectClassMetric(const char* name) {
  if (AuditMetricS* m = AuditMetric_FromName(auditC_classLevel, name, nullptr)) m->selected = 1;
}

void SelectContext(const char* name) {
  if (AuditContextS* context = AuditContext_FromName(name, nullptr)) context->selected = 1;
}

AuditStandardS* SelectedStandard(const char* name) {
  AuditStandardS* standard = AuditStandard_FromName(name, nullptr);
  return standard != nullptr && standard->selected ? standard : nullptr;
}

// A failure of the run: shown whatever the verbosity and kept in the history.
void Fail(const char* key, std::vector<const char*> arguments) {
  DriverFail(key, std::move(arguments));
}

int Failed(const Settings& s) { return DriverFailed(*s.dataDir); }

bool LoadSelection(const Settings& s, const std::string& file) {
  return DriverLoadSelection("audit_c:", s.program, file);
}

// What the steps of a run hand on: the installation's summary script and whether any metric
// was selected.
struct RunState {
  std::string sums;
  int anyMetric = 0;
};

// Reading the command line into the settings (and the verbosity, control-graph flag, parser
// configuration and type-table level it sets). Returns the exit status when the run ends here
// (help, a missing or bad value, exclusive options), nothing otherwise.
std::optional<int> ReadArguments(Settings& s, int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const int read = DriverCommonOption(s, "audit_c:", i, argc, argv, &auditC_verbose,
                                        &auditC_contents.ctrlFlag, [&] { Usage(s); });
    if (read >= 0) return read;
    if (read == kDriverOptionTaken) continue;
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
    if (option == "-p") {
      const char* v = value();
      if (v == nullptr) return missing();
      // An unreadable file is reported and the configuration current before it stays.
      Exception_Protect([&] { C_OpenConf(v); }, [] { Msg_Display(Exception_Text()); });
      s.parserConfiguration = FullPath(v);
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
      i = DriverUnknownOption(s.program, i, argc, argv);
      Usage(s);
    }
  }
  if (!DriverHasFolders(s.program, s.applicationDir.has_value(), s.dataDir.has_value())) {
    Usage(s);
    return 1;
  }
  return std::nullopt;
}

// Selecting what runs: every record unselected, then the installation's files and the user's
// selection file as the options ask; finds the summary script first. Returns the exit status
// when the run ends here (nothing asked for, the script missing, a file that cannot be used;
// the reason is kept in audit.log), nothing otherwise.
std::optional<int> SelectChecks(const Settings& s, int argc, char** argv, RunState& run) {
  DriverUnselectAll();
  if (!s.selectionFile && !s.allMetrics && !s.allRules) {
    Show("audit_c:Arg_MetricsFile", {s.program.c_str()});
    Usage(s);
    return 1;
  }
  // The summary script is part of the installation: without it the run could not end as it
  // should, so it is looked for before anything is analysed.
  run.sums = AuditC_InstallDataFile("CompSums.vql");
  if (!DriverReadable(run.sums)) {
    Fail("audit_c:Install_Missing", {s.program.c_str(), run.sums.c_str()});
    return Failed(s);
  }
  auto install = [&](const char* name) { return LoadSelection(s, AuditC_InstallDataFile(name)); };
  if (s.allMetrics || auditC_contents.ctrlFlag)
    if (!install("ParserMetrics.cfg") || !install("Metrics.mst")) return Failed(s);
  if (s.allRules || s.selectionFile) {
    // The installation's rule file gives every rule its default value; with a selection file,
    // what it selected is then forgotten, so that the user's file alone decides what runs.
    DriverSelectionFlags before = DriverSaveSelection();
    if (!install("ParserRules.cfg")) return Failed(s);
    if (s.selectionFile) {
      DriverRestoreSelection(before);
      if (!LoadSelection(s, *s.selectionFile)) return Failed(s);
    }
  }
  AuditC_SetCommand(argc, argv, Opt(s.selectionFile), Opt(s.parserConfiguration));

  // A rule that only reports what its value names says so, rather than finding nothing.
  DriverEachRecord<AuditStandardS>(audit_Standards, [](AuditStandardS* r) {
    if (r->selected && AuditC_StandardConfigured(r) == 0)
      Show("audit_c:No_Configuration", {r->name});
  });
  run.anyMetric = DriverAnyMetricSelected();
  return std::nullopt;
}

// Selecting the contexts and class metrics the selected rules and the summary step read.
void SelectWhatTheChecksNeed() {
  for (int i = 0; i < audit_Standards.count; ++i) {
    auto* standard = static_cast<AuditStandardS*>(audit_Standards.items[i]);
    if (!standard->selected || standard->name == nullptr) continue;
    std::string name = standard->name;
    if (name == "multinher") {
      SelectContext("absclass");
      SelectContext("inheritance_graph");
      SelectContext("browser");
    } else if (name == "nonleafabs") {
      SelectContext("inheritance_graph");
      for (const char* metric :
           {"module", "class", "start", "stop", "line", "cl_func_pure", "cl_locm", "in_derived"})
        SelectClassMetric(metric);
    } else if (name == "delarray") {
      SelectContext("newarray");
    } else if (name == "pmfrtn") {
      SelectContext("classdata");
    } else if (name == "sgancstr") {
      SelectContext("use_graph");
    }
  }

  // The summary step places each class's lack of cohesion by its module and offsets.
  if (AuditMetricS* locm = AuditMetric_FromName(auditC_classLevel, "cl_locm", nullptr);
      locm != nullptr && locm->selected)
    for (const char* metric : {"module", "start", "stop"}) SelectClassMetric(metric);
}

// The rows the summary script added to standards.chk, made like the rules' own: a module
// named by its full path, and each rule's state row after its violations; a metric whose
// values were shown gets one too ("checked", -1), named after the metric.
void CompleteSummaryRows(const Settings& s) {
  const std::string& dataDir = *s.dataDir;
  const std::string& applicationDir = *s.applicationDir;
  namespace audit = plat::audit;
  const std::string path = dataDir + "/standards.chk";
  audit::ViewTable table, metrics;
  std::string kept, error;
  // Rows the table holds as they would be written stay text: a large table is regrouped without
  // being read into cells.
  if (!audit::ReadViewTableKeepingRows(path, &table, &kept, &error)) return;
  auto column = [](const audit::ViewTable& t, const char* name) {
    for (std::size_t i = 0; i < t.columns.size(); ++i)
      if (t.columns[i].name == name) return i;
    return t.columns.size();
  };
  const std::size_t module = column(table, "module"), start = column(table, "start"),
                    stop = column(table, "stop"), line = column(table, "line"),
                    rule = column(table, "rule"), violation = column(table, "violation");
  const std::size_t width = table.columns.size();
  if (module == width || line == width || rule == width) return;
  static const std::string kNone;
  auto cell = [](const std::vector<audit::ViewCell>& row, std::size_t at) -> const std::string& {
    return at < row.size() ? row[at].text : kNone;
  };
  struct Row {
    std::string rule;
    std::string_view text;               // a kept row, its line break included
    std::vector<audit::ViewCell> cells;  // otherwise
  };
  std::vector<Row> rows, states;
  std::vector<std::string> stated;
  // Rows name few modules: each is made a full path once.
  std::unordered_map<std::string, std::string> fullPaths;
  auto fullPath = [&](const std::string& name) -> const std::string& {
    auto [at, added] = fullPaths.try_emplace(name);
    if (added)
      at->second = std::filesystem::path(name).is_relative()
                       ? (std::filesystem::path(applicationDir) / name).lexically_normal().string()
                       : name;
    return at->second;
  };
  auto place = [&](Row&& row, const std::string& moduleName, std::string_view lineText) {
    if (lineText == "-1" && moduleName.empty()) {
      stated.push_back(row.rule);
      states.push_back(std::move(row));
    } else {
      rows.push_back(std::move(row));
    }
  };
  std::deque<std::string> remade;  // kept rows whose module was made a full path
  std::vector<std::string_view> cells;
  // Only the cells up to the last one read are split off; rows come a module at a time.
  const std::size_t read = std::max({module, line, rule}) + 1;
  std::string_view lastModule;
  std::string name;
  const std::string* full = nullptr;
  for (std::size_t at = 0; at < kept.size();) {
    // A kept row is one line: no text in it holds a line break.
    const std::size_t end = kept.find('\n', at);
    const std::string_view whole(kept.data() + at, end - at + 1);
    const std::string_view text = whole.substr(0, whole.size() - 1);
    at = end + 1;
    audit::KeptRowCells(text, read, &cells);
    if (cells.size() < read) cells.resize(read);
    if (cells[module] != lastModule || full == nullptr) {
      lastModule = cells[module];
      name = audit::KeptCellText(lastModule);
      full = name.empty() ? &name : &fullPath(name);
    }
    Row row{audit::KeptCellText(cells[rule]), whole, {}};
    if (*full != name) {
      const std::string_view old = cells[module];
      const std::size_t from = static_cast<std::size_t>(old.data() - text.data());
      std::string& again = remade.emplace_back(text.substr(0, from));
      again += old.front() == '"' ? audit::QuoteText(*full) : *full;
      (again += text.substr(from + old.size())) += '\n';
      row.text = again;
    }
    place(std::move(row), name, name.empty() ? audit::KeptCellText(cells[line]) : kNone);
  }
  for (auto& held : table.rows) {
    // Copies: the module cell is rewritten below and the row is moved away.
    // NOLINTNEXTLINE(performance-unnecessary-copy-initialization)
    const std::string moduleName = cell(held, module);
    // NOLINTNEXTLINE(performance-unnecessary-copy-initialization)
    const std::string lineText = cell(held, line);
    if (!moduleName.empty() && module < held.size()) held[module].text = fullPath(moduleName);
    Row row{cell(held, rule), {}, std::move(held)};
    place(std::move(row), moduleName, lineText);
  }
  // Metrics in the order their values come.
  std::vector<std::string> shown;
  if (audit::ReadViewTable(dataDir + "/metrics.chk", &metrics, &error)) {
    const std::size_t metricRule = column(metrics, "rule");
    for (const auto& row : metrics.rows) {
      const std::string& name = cell(row, metricRule);
      if (!name.empty() && std::find(shown.begin(), shown.end(), name) == shown.end() &&
          std::find(stated.begin(), stated.end(), name) == stated.end())
        shown.push_back(name);
    }
  }
  for (const std::string& name : shown) {
    std::vector<audit::ViewCell> row(width);
    for (std::size_t i = 0; i < width; ++i) row[i].quoted = table.columns[i].type == "string";
    for (std::size_t at : {start, stop})
      if (at < width) row[at].text = "0";
    row[line].text = "-1";
    row[rule].text = name;
    if (violation < width) row[violation].text = name;
    states.push_back(Row{name, {}, std::move(row)});
  }
  // The rows of each rule stay together, the state last, in the order the rules first come.
  std::unordered_map<std::string, std::size_t> ruleAt;
  std::vector<std::vector<const Row*>> byRule;
  for (const auto* group : {&rows, &states})
    for (const Row& row : *group) {
      auto [at, added] = ruleAt.try_emplace(row.rule, byRule.size());
      if (added) byRule.emplace_back();
      byRule[at->second].push_back(&row);
    }
  audit::ViewTableWriter out(path, table);
  for (const auto& group : byRule)
    for (const Row* row : group) {
      if (!row->text.empty()) {
        out.Rows(row->text);
        continue;
      }
      for (const audit::ViewCell& c : row->cells) out.Cell(c);
      out.EndRow();
    }
  if (!out.Finish()) Fail("audit_c:Summary_Failed", {s.program.c_str(), path.c_str()});
}

// After the analysis: the type tables, the summary script over the tables, and the
// intermediate tables removed (those of the contexts only the rules needed among them). A
// failing script is kept in audit.log; the run goes on.
void Summarise(const Settings& s, const RunState& run) {
  std::string dataDir = *s.dataDir;
  C_ApplicationTypeTablesDump((dataDir + "/types.tab").c_str());
  AuditC_SetApplicationFolders(s.applicationDir->c_str(), dataDir.c_str(),
                               s.filter.value_or("").c_str(), Opt(s.listFile),
                               Opt(s.configuration));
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
  CIO_InputP input = TextFileInput_Open(run.sums.c_str());
  const std::string locm = AuditC_LocmTable();
  const char* names[] = {"nonleafabs", "locm_table"};
  const char* values[] = {nonleafabs, locm.c_str()};
  if (VQL_Eval(input, 2, names, values) != 0) {
    // audit.log is written by now: written again, it keeps this reason too.
    Fail("audit_c:Summary_Failed", {s.program.c_str(), run.sums.c_str()});
    Audit_WriteHistory(dataDir.c_str());
  }
  TextFileInput_Close(input);
  CompleteSummaryRows(s);
  std::vector<std::string> remove = {locm};
  if (!run.anyMetric)
    for (const char* name : {"application.dat", "module.dat", "classes.dat", "functions.dat"})
      remove.emplace_back(name);
  remove.emplace_back("metrics.chk");
  // A context that rules or metrics selected for themselves (here or in their parameter
  // callbacks) and no CONTEXT line named leaves no table of its own.
  const std::pair<const char*, const char*> contextTables[] = {
      {"inheritance_graph", "classes_inheritance.graph"},
      {"use_graph", "classes_use.graph"},
      {"browser", "browser.dat"}};
  for (const auto& [context, table] : contextTables)
    if (Audit_ContextNamed(context) == 0) remove.emplace_back(table);
  DriverRemoveFiles(dataDir, remove);
}

// The run: set-up, arguments, selection, analysis, summaries. Returns the exit status: 0, or 1
// for a run that stopped early, an analysis that failed or failures kept in audit.log.
int Run(int argc, char** argv) {
  Settings s;
  const char* slash = std::strrchr(argv[0], '/');
  s.program = slash != nullptr ? slash + 1 : argv[0];

  Vuvodi_Initialize(argv[0]);
  AuditC_Init_Cxx();
  AuditC_LeaveLastTree(1);  // the process ends after the run
  C_SetCurrentConf(C_PredefConfs[2]);
  Exception_Protect([&] { s.filter = Dic_Get(nullptr, "audit_c++:FILTER"); }, [] {});
  AuditC_SetLanguage(1);

  if (std::optional<int> status = ReadArguments(s, argc, argv)) return *status;
  RunState run;
  if (std::optional<int> status = SelectChecks(s, argc, argv, run)) return *status;
  SelectWhatTheChecksNeed();

  int result = Audit_Analyze(s.applicationDir->c_str(), s.dataDir->c_str(), nullptr,
                             s.filter.value_or("").c_str(), Opt(s.listFile), Opt(s.configuration),
                             auditC_verbose);
  // A failed analysis must not look like a completed one to the build scripts.
  if (result != 0) {
    Fail("audit_c:Analyze_Failed", {s.program.c_str()});
    return Failed(s);
  }
  Summarise(s, run);
  audit_Environment->endApplication();
  return DriverEndStatus("audit_c:", s.program, *s.dataDir);
}

}  // namespace

int main(int argc, char** argv) {
  return DriverMain("qa_cpp_scan: C++ static analysis", [&] { return Run(argc, argv); });
}
