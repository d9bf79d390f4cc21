// The analysis loop and the result tables it writes.
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "engine_internal.h"
#include "vql/view_table.h"

namespace plat::audit {

namespace {

// Result tables of the metric levels, by level name. The order is the order of writing.
struct LevelTable {
  const char* level;
  const char* file;
};
constexpr LevelTable kLevelTables[] = {
    {"module", "module.dat"},
    {"functions", "functions.dat"},
    {"classes", "classes.dat"},
    {"application", "application.dat"},
};

const char* const kMetricChecks = "metrics.chk";
const char* const kStandardChecks = "standards.chk";
const char* const kHistory = "audit.log";
const char* const kModuleTable = "morvane.tab";

// The engine's parse modes: contexts read the application silently, the module pass reports.
const char* const kContextMode = "contents";
const char* const kModuleMode = "module";

template <typename T>
std::vector<T*> Selected(const TListS& list) {
  std::vector<T*> out;
  for (int i = 0; i < list.count; ++i) {
    auto* record = static_cast<T*>(list.items[i]);
    if (record->selected) out.push_back(record);
  }
  return out;
}

const char* TypeWord(Query_TypeP type) {
  if (type == query_NumberType) return "number";
  if (type == query_StringType) return "string";
  return "integer";
}

ViewCell ValueCell(AuditMetricS* metric, Audit_Word value) {
  Query_TypeP type = metric->valueType != nullptr ? metric->valueType : query_IntegerType;
  char buffer[512];
  std::string text = type->print(value, metric->format, buffer, sizeof buffer);
  text.erase(0, text.find_first_not_of(' '));
  return ViewCell{text, type == query_StringType};
}

ViewCell Text(std::string text) { return ViewCell{std::move(text), true}; }
ViewCell Number(long value) { return ViewCell{std::to_string(value), false}; }

// The module paths that result rows name, each held once: a run's many rows name few modules.
class ModulePaths {
 public:
  std::uint32_t Of(std::string_view path) {
    if (last_ < paths_.size() && paths_[last_] == path) return last_;
    auto found = index_.find(path);
    if (found == index_.end()) {
      found = index_.emplace(std::string(path), static_cast<std::uint32_t>(paths_.size())).first;
      paths_.emplace_back(path);
    }
    return last_ = found->second;
  }
  const std::string& operator[](std::uint32_t index) const { return paths_[index]; }
  std::size_t Count() const { return paths_.size(); }

 private:
  std::vector<std::string> paths_;
  std::map<std::string, std::uint32_t, std::less<>> index_;
  std::uint32_t last_ = 0;
};

struct Place {
  std::uint32_t module = 0;  // in the run's ModulePaths
  int start = 0;
  int end = 0;
  int line = 0;
  std::string name;
  bool whole = true;  // every callback answered: the same item gets the same place again
};

// The rows of the items placed so far in a module, by item address: open addressing over a
// table at most two thirds full, so that a lookup costs a few probes and no allocation.
class PlacedItems {
 public:
  explicit PlacedItems(std::size_t items) {
    std::size_t size = 16;
    while (size < items + items / 2) size *= 2;
    slots_.assign(size, Slot{});
  }
  // The row of the item, or null.
  const std::size_t* Find(const void* item) const {
    const Slot& slot = slots_[Probe(item)];
    return slot.item != nullptr ? &slot.row : nullptr;
  }
  void Add(const void* item, std::size_t row) { slots_[Probe(item)] = Slot{item, row}; }

 private:
  struct Slot {
    const void* item = nullptr;
    std::size_t row = 0;
  };
  std::size_t Probe(const void* item) const {
    std::size_t mask = slots_.size() - 1;
    auto bits = reinterpret_cast<std::uintptr_t>(item);
    std::size_t i = static_cast<std::size_t>((bits >> 4) * 0x9E3779B97F4A7C15ull >> 20) & mask;
    while (slots_[i].item != nullptr && slots_[i].item != item) i = (i + 1) & mask;
    return i;
  }
  std::vector<Slot> slots_;
};

// A row of standards.chk before it is written.
struct Violation {
  std::uint32_t module;  // in the run's ModulePaths
  int start, end, line;
  const AuditStandardS* standard;
  std::string text;
};

// The violation rows of standards.chk, written from what they need alone: the violations, the
// module paths and rule names quoted once. A large table's rows are written on a worker thread
// while the last module ends; the state rows follow once the worker is joined.
class ViolationRows {
 public:
  ViolationRows() = default;
  ViolationRows(const ViolationRows&) = delete;
  ViolationRows& operator=(const ViolationRows&) = delete;

  bool Begun() const { return out_ != nullptr; }
  void Begin(const std::string& path, const ViewTable& header, std::vector<Violation>& violations,
             std::vector<std::string> quotedModules,
             std::map<const AuditStandardS*, std::string> quotedRules) {
    out_ = std::make_unique<ViewTableWriter>(path, header);
    violations_ = &violations;
    quotedModules_ = std::move(quotedModules);
    quotedRules_ = std::move(quotedRules);
    static const unsigned cores = std::thread::hardware_concurrency();
    if (cores >= 2 && violations.size() >= ConcurrentViolationRows()) {
      try {
        worker_ = std::jthread([this] {
          try {
            WriteRows();
          } catch (...) {
            failure_ = std::current_exception();
          }
        });
        return;
      } catch (const std::system_error&) {
        // No thread to be had: the rows are written here.
      }
    }
    WriteRows();
  }
  // The writer with every violation row written; what the worker threw is thrown here.
  ViewTableWriter& Rows() {
    if (worker_.joinable()) worker_.join();
    if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
    return *out_;
  }

 private:
  void WriteRows() {
    ViewTableWriter& out = *out_;
    const AuditStandardS* lastStandard = nullptr;
    const std::string* quotedRule = nullptr;
    for (const Violation& v : *violations_) {
      if (v.standard != lastStandard) {
        lastStandard = v.standard;
        quotedRule = &quotedRules_.at(v.standard);
      }
      out.Word(quotedModules_[v.module]);
      out.Number(v.start);
      out.Number(v.end);
      out.Number(v.line);
      out.Word(*quotedRule);
      out.Text(v.text);
      out.EndRow();
    }
    // Nothing reads the violations any more: they go here too, beside the module's end.
    std::vector<Violation>().swap(*violations_);
  }

  std::unique_ptr<ViewTableWriter> out_;
  std::vector<Violation>* violations_ = nullptr;
  std::vector<std::string> quotedModules_;
  std::map<const AuditStandardS*, std::string> quotedRules_;
  std::exception_ptr failure_;
  std::jthread worker_;  // joined before what it reads goes
};

class Run {
 public:
  Run(const char* applicationDir, const char* dataDir, const char* configuration)
      : applicationDir_(applicationDir),
        dataDir_(dataDir),
        configuration_(configuration != nullptr ? configuration : "") {}

  void Analyze();
  void Write();

 private:
  audit_EnvironmentS* env() const { return audit_Environment; }
  Place PlaceOf(void* item, std::uint32_t module);
  // The path of a module name as the library gives it, joined to the application directory.
  std::uint32_t ModuleOf(const char* name);
  void Measure(std::uint32_t module);
  void Check(std::uint32_t module);
  ViewTable NewTable() const;
  // Begins standards.chk with the violation rows, all known once the last module is checked.
  void BeginViolationRows();

  std::string applicationDir_, dataDir_, configuration_;
  std::vector<std::string> files_;
  std::vector<AuditMetricS*> metrics_;
  std::vector<AuditStandardS*> standards_;
  std::map<std::string, std::vector<std::vector<ViewCell>>> levelRows_;  // by table file
  ModulePaths modules_;
  bool named_ = false;  // the module name ModuleOf was last given, and its path
  std::string lastName_;
  std::uint32_t lastModule_ = 0;
  std::vector<std::vector<ViewCell>> metricChecks_;
  std::vector<Violation> violations_;
  std::map<AuditStandardS*, bool> failed_;
  ViolationRows violationRows_;  // last: its worker reads the violations, then frees them
};

std::uint32_t Run::ModuleOf(const char* name) {
  if (!named_ || lastName_ != name) {
    lastModule_ = modules_.Of(ModulePath(applicationDir_.c_str(), name));
    lastName_ = name;
    named_ = true;
  }
  return lastModule_;
}

Place Run::PlaceOf(void* item, std::uint32_t module) {
  Place place;
  place.module = module;
  if (item == nullptr) {  // the application's item: no file, no place
    place.module = modules_.Of("");
    place.name = "application";
    return place;
  }
  if (env()->filePosition != nullptr) {
    Query_FilePositionP position = nullptr;
    place.whole &= Guarded("filePosition", [&] { position = env()->filePosition(item); });
    if (position != nullptr) {
      if (position->module != nullptr && *position->module != '\0')
        place.module = ModuleOf(position->module);
      place.start = position->start;
      place.end = position->end;
      Query_FilePositionDestroy(position);
    }
  }
  if (env()->firstLine != nullptr)
    place.whole &= Guarded("firstLine", [&] { place.line = env()->firstLine(item); });
  if (env()->measureString != nullptr)
    place.whole &= Guarded("measureString", [&] {
      const char* text = env()->measureString(item);
      place.name = text != nullptr ? text : "";
    });
  return place;
}

void Run::Measure(std::uint32_t module) {
  int levels = env()->levelCount > 0 ? env()->levelCount : 1;
  for (int level = 0; level < levels; ++level) {
    std::string name = LevelName(level);
    const LevelTable* table = nullptr;
    for (const LevelTable& t : kLevelTables)
      if (name == t.level) table = &t;
    std::vector<AuditMetricS*> columns;
    for (AuditMetricS* metric : metrics_)
      if (metric->level == level) columns.push_back(metric);
    if (columns.empty() || env()->levelItems == nullptr) continue;
    TListS* items = nullptr;
    Guarded("levelItems " + name, [&] { items = env()->levelItems(level); });
    if (items == nullptr) continue;
    for (int i = 0; i < items->count; ++i) {
      void* item = items->items[i];
      std::vector<ViewCell> row;
      for (AuditMetricS* metric : columns) {
        Audit_Word value = 0;
        if (metric->value != nullptr)
          Guarded([&] { return std::string("value ") + metric->name; },
                  [&] { value = metric->value(metric, item); });
        row.push_back(ValueCell(metric, value));
        int within = 1;
        if (metric->checkBounds != nullptr)
          Guarded([&] { return std::string("bounds ") + metric->name; },
                  [&] { within = metric->checkBounds(metric, item); });
        if (!within) {
          Place place = PlaceOf(item, module);
          metricChecks_.push_back({Text(modules_[place.module]), Number(place.start),
                                   Number(place.end), Number(place.line),
                                   Text(std::move(place.name)), Text(metric->name), row.back()});
        }
      }
      if (table != nullptr) {
        levelRows_[table->file].push_back(std::move(row));
      }
    }
  }
}

void Run::Check(std::uint32_t module) {
  std::vector<TListS*> lists;
  std::size_t items = 0;
  for (AuditStandardS* standard : standards_) {
    TListS* found =
        env()->itemFirstList != nullptr ? env()->itemFirstList(standard) : &standard->violations;
    lists.push_back(found);
    if (found != nullptr) items += static_cast<std::size_t>(found->count);
  }
  // An item that several rules report (a statement both too long and badly laid out) is placed
  // and named once: its first row of the module is copied.
  PlacedItems placed(items);
  for (std::size_t s = 0; s < standards_.size(); ++s) {
    AuditStandardS* standard = standards_[s];
    TListS* found = lists[s];
    for (int i = 0; found != nullptr && i < found->count; ++i) {
      void* item = found->items[i];
      if (const std::size_t* row = item != nullptr ? placed.Find(item) : nullptr) {
        Violation again = violations_[*row];
        again.standard = standard;
        violations_.push_back(std::move(again));
        continue;
      }
      Place place = PlaceOf(item, module);
      if (place.whole && item != nullptr) placed.Add(item, violations_.size());
      violations_.push_back(
          {place.module, place.start, place.end, place.line, standard, std::move(place.name)});
    }
    TListS* user = env()->itemSecondList != nullptr ? env()->itemSecondList(standard) : nullptr;
    for (int i = 0; user != nullptr && i < user->count; ++i) {
      auto* v = static_cast<AuditUserViolationS*>(user->items[i]);
      if (v == nullptr) continue;
      std::uint32_t where =
          v->module != nullptr && *v->module != '\0' ? ModuleOf(v->module) : module;
      violations_.push_back(
          {where, v->start, v->end, v->line, standard, v->text != nullptr ? v->text : ""});
    }
  }
}

void Run::Analyze() {
  TListS* files = nullptr;
  if (env()->applicationFiles != nullptr)
    Guarded("applicationFiles", [&] { files = env()->applicationFiles(); });
  for (int i = 0; files != nullptr && i < files->count; ++i)
    files_.push_back(files->items[i] != nullptr ? static_cast<const char*>(files->items[i]) : "");
  Engine().files = files_;
  if (Engine().verbosity >= 2)
    AddHistory("Application: " + std::to_string(files_.size()) + " files");

  // Contexts collect over the whole application before anything reads what they collect.
  std::vector<AuditContextS*> contexts = Selected<AuditContextS>(audit_Contexts);
  if (!contexts.empty()) {
    for (AuditContextS* c : contexts)
      if (c->start != nullptr)
        Guarded([&] { return std::string("start ") + c->name; }, [&] { c->start(c); });
    for (const std::string& file : files_) {
      Engine().currentFile = file;
      bool current = Guarded([&] { return "parse " + file; },
                             [&] { env()->parseFile(file.c_str(), kContextMode); });
      if (current)
        for (AuditContextS* c : contexts)
          if (c->compute != nullptr)
            Guarded([&] { return std::string("context ") + c->name + " " + file; },
                    [&] { c->compute(c); });
      if (env()->endModule != nullptr)
        Guarded([&] { return "end " + file; }, [&] { env()->endModule(); });
    }
    for (AuditContextS* c : contexts)
      if (c->end != nullptr)
        Guarded([&] { return std::string("end ") + c->name; }, [&] { c->end(c); });
  }

  metrics_ = Selected<AuditMetricS>(audit_Metrics);
  standards_ = Selected<AuditStandardS>(audit_Standards);
  if (metrics_.empty() && standards_.empty()) return;
  for (const std::string& file : files_) {
    bool last = &file == &files_.back();
    if (Engine().verbosity >= 2) AddHistory("Analyzing " + file);
    Engine().currentFile = file;
    bool current = Guarded([&] { return "parse " + file; },
                           [&] { env()->parseFile(file.c_str(), kModuleMode); });
    if (current) {
      for (AuditMetricS* m : metrics_)
        if (m->compute != nullptr)
          Guarded([&] { return std::string("compute ") + m->name + " " + file; },
                  [&] { m->compute(m); });
      for (AuditStandardS* s : standards_)
        if (s->check != nullptr &&
            !Guarded([&] { return std::string("check ") + s->name + " " + file; },
                     [&] { s->check(s); }))
          failed_[s] = true;
      std::uint32_t module = ModuleOf(file.c_str());
      Measure(module);
      Check(module);
    }
    // The rows are written beside the last module's end, which frees its tree.
    if (last && !standards_.empty()) BeginViolationRows();
    if (env()->endModule != nullptr)
      Guarded([&] { return "end " + file; }, [&] { env()->endModule(); });
  }
}

ViewTable Run::NewTable() const {
  ViewTable table;
  table.date = Audit_TimeString(std::time(nullptr));
  table.application = applicationDir_;
  table.config = configuration_;
  return table;
}

void Run::BeginViolationRows() {
  ViewTable table = NewTable();
  table.columns = {{"module", "string"}, {"start", "integer"}, {"stop", "integer"},
                   {"line", "integer"},  {"rule", "string"},   {"violation", "string"}};
  // Rows name few modules and rules, and a rule's rows follow one another: each is quoted once.
  std::vector<std::string> quotedModules(modules_.Count());
  for (std::uint32_t i = 0; i < quotedModules.size(); ++i)
    quotedModules[i] = QuoteText(modules_[i]);
  std::map<const AuditStandardS*, std::string> quotedRules;
  for (const AuditStandardS* s : standards_) quotedRules.emplace(s, QuoteText(s->name));
  violationRows_.Begin((std::filesystem::path(dataDir_) / kStandardChecks).string(), table,
                       violations_, std::move(quotedModules), std::move(quotedRules));
}

void Run::Write() {
  auto write = [&](const std::string& file, const ViewTable& table) {
    std::string path = (std::filesystem::path(dataDir_) / file).string();
    if (!WriteViewTable(path, table)) AddHistory("Cannot write " + path);
  };
  // The analysed modules, numbered from 1 in the order of analysis.
  ViewTable modules = NewTable();
  modules.columns = {{"module", "string"},
                     {"language", "string"},
                     {"options", "string"},
                     {"module_id", "integer"}};
  for (std::size_t i = 0; i < files_.size(); ++i)
    modules.rows.push_back({Text(ModulePath(applicationDir_.c_str(), files_[i].c_str())),
                            Text(Engine().language), Text(""), Number(static_cast<long>(i + 1))});
  write(kModuleTable, modules);
  for (const LevelTable& level : kLevelTables) {
    bool any = false;
    for (AuditMetricS* metric : metrics_)
      if (LevelName(metric->level) == level.level) any = true;
    if (!any) continue;
    ViewTable table = NewTable();
    // Columns are the level's selected metrics in declaration order.
    for (AuditMetricS* metric : metrics_)
      if (LevelName(metric->level) == level.level)
        table.columns.push_back({metric->name, TypeWord(metric->valueType)});
    table.rows = std::move(levelRows_[level.file]);
    write(level.file, table);
  }
  if (!metrics_.empty()) {
    ViewTable table = NewTable();
    table.columns = {{"module", "string"}, {"start", "integer"}, {"stop", "integer"},
                     {"line", "integer"},  {"name", "string"},   {"rule", "string"},
                     {"value", "string"}};
    table.rows = std::move(metricChecks_);
    write(kMetricChecks, table);
  }
  if (!standards_.empty()) {
    // The rules' state texts first: a rule's string callback may raise and add to the history.
    std::vector<std::string> states;
    for (AuditStandardS* s : standards_) {
      const char* text = nullptr;
      if (s->string != nullptr)
        Guarded(std::string("string ") + s->name, [&] { text = s->string(s); });
      states.emplace_back(text != nullptr ? text : s->name);
    }
    if (!violationRows_.Begun()) BeginViolationRows();
    ViewTableWriter& out = violationRows_.Rows();
    // One state row per rule: -1 checked, -2 a check failed in some module.
    for (std::size_t i = 0; i < standards_.size(); ++i) {
      out.Text("");
      out.Number(0);
      out.Number(0);
      out.Number(failed_[standards_[i]] ? -2 : -1);
      out.Text(standards_[i]->name);
      out.Text(states[i]);
      out.EndRow();
    }
    if (!out.Finish())
      AddHistory("Cannot write " + (std::filesystem::path(dataDir_) / kStandardChecks).string());
  }
}

void WriteHistory(const std::string& dataDir) {
  std::string path = (std::filesystem::path(dataDir) / kHistory).string();
  std::ofstream out(path, std::ios::trunc);
  for (const std::string& line : Engine().history) out << line << "\n";
  if (!out) std::fprintf(stderr, "Cannot write %s\n", path.c_str());
}

}  // namespace

std::size_t& ConcurrentViolationRows() {
  // Some thousand instructions a row: below this a thread costs more than it saves.
  static std::size_t floor = 16 * 1024;
  return floor;
}

}  // namespace plat::audit

int Audit_Analyze(const char* applicationDir, const char* dataDir, void*, const char* filter,
                  const char* listFile, const char* configuration, int verbosity) {
  using namespace plat::audit;
  Engine().verbosity = verbosity;
  audit_EnvironmentS* env = audit_Environment;
  if (env == nullptr || env->setApplication == nullptr || env->parseFile == nullptr) {
    AddHistory("Audit_Analyze: no language library is set up");
    return 1;
  }
  if (applicationDir == nullptr || dataDir == nullptr) {
    AddHistory("Audit_Analyze: application and data directories are needed");
    return 1;
  }
  std::error_code error;
  if (!std::filesystem::is_directory(applicationDir, error)) {
    AddHistory(std::string("Audit_Analyze: no directory ") + applicationDir);
    return 1;
  }
  std::filesystem::create_directories(dataDir, error);
  if (!std::filesystem::is_directory(dataDir, error)) {
    AddHistory(std::string("Audit_Analyze: cannot make ") + dataDir);
    return 1;
  }
  if (!Guarded("setApplication", [&] {
        env->setApplication(applicationDir, dataDir, filter, listFile, configuration);
      }))
    return 1;
  EngineState& engine = Engine();
  engine.applicationDir = applicationDir;
  engine.dataDir = dataDir;
  engine.language.clear();  // set again when the library reads a list file
  Run run(applicationDir, dataDir, configuration);
  run.Analyze();
  run.Write();
  if (env->endApplication != nullptr) Guarded("endApplication", [&] { env->endApplication(); });
  engine.applicationDir.clear();
  engine.dataDir.clear();
  engine.currentFile.clear();
  engine.files.clear();
  WriteHistory(dataDir);
  return 0;
}
