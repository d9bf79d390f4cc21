// The analysis loop and the result tables it writes.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "engine_internal.h"
#include "platform/file.h"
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
  void Clear() { std::fill(slots_.begin(), slots_.end(), Slot{}); }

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

// What the item queries answered for an item on a worker thread, kept until its row is made.
struct Answers {
  int module = -1;  // the position's module name among its chunk's, -1 without a position
  int start = 0, end = 0, line = 0;
  std::string name;
};

// The items of a module that the library lets worker threads place, and their answers, by item.
struct AskedItems {
  // By place in the lists, rule after rule: the item there is the first of an asked one. The
  // asked items take the slots in that order.
  std::vector<bool> first;
  std::vector<void*> items;  // by slot, until answered
  // By chunk of slots: a chunk is freed once its rows are made.
  std::vector<std::vector<Answers>> answers;
  // The module names of the positions, by chunk of items (one thread fills a chunk): a module's
  // items mostly name one, kept once.
  std::vector<std::vector<std::string>> modules;
  std::size_t lastChunk = 0;  // the chunk and name that a row looked up last, and its module
  int lastName = -1;
  std::uint32_t lastModule = 0;
};

// Below this many items that threads may place, a module is placed on the engine's thread alone;
// each thread takes at least this many, in chunks handed out in turn.
constexpr std::size_t kItemsPerThread = 4096;
constexpr std::size_t kItemsPerChunk = 256;
constexpr unsigned kMostThreads = 8;

// Asks the item queries for items [first, last): the library promised they only read and never
// raise, so no kernel frame is opened (frames are the engine thread's).
void AskQueries(const audit_EnvironmentS& e, AskedItems& asked, std::size_t first,
                std::size_t last) {
  std::vector<std::string>& modules = asked.modules[first / kItemsPerChunk];
  for (std::size_t i = first; i < last; ++i) {
    void* item = asked.items[i];
    Answers& a = asked.answers[i / kItemsPerChunk][i % kItemsPerChunk];
    if (e.filePosition != nullptr) {
      if (Query_FilePositionP position = e.filePosition(item)) {
        const char* module = position->module != nullptr ? position->module : "";
        if (modules.empty() || modules.back() != module) modules.emplace_back(module);
        a.module = static_cast<int>(modules.size()) - 1;
        a.start = position->start;
        a.end = position->end;
        Query_FilePositionDestroy(position);
      }
    }
    if (e.firstLine != nullptr) a.line = e.firstLine(item);
    if (e.measureString != nullptr) {
      const char* text = e.measureString(item);
      a.name = text != nullptr ? text : "";
    }
  }
}

// Fills every slot of asked on worker threads and this one; the slots a thread fills depend on
// timing, what goes into a slot does not. An error of a worker is raised here once all are joined.
void AskConcurrently(const audit_EnvironmentS& e, AskedItems& asked, unsigned threads) {
  std::size_t chunks = (asked.items.size() + kItemsPerChunk - 1) / kItemsPerChunk;
  asked.answers.resize(chunks);
  for (std::size_t c = 0; c < chunks; ++c)
    asked.answers[c].resize(std::min(kItemsPerChunk, asked.items.size() - c * kItemsPerChunk));
  asked.modules.resize(chunks);
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    for (;;) {
      std::size_t first = next.fetch_add(kItemsPerChunk, std::memory_order_relaxed);
      if (first >= asked.items.size()) return;
      AskQueries(e, asked, first, std::min(first + kItemsPerChunk, asked.items.size()));
    }
  };
  std::vector<std::exception_ptr> errors(threads);
  {
    std::vector<std::jthread> workers;
    workers.reserve(threads - 1);
    try {
      for (unsigned t = 1; t < threads; ++t)
        workers.emplace_back([&work, &error = errors[t]] {
          try {
            work();
          } catch (...) {
            error = std::current_exception();
          }
        });
    } catch (const std::system_error&) {
      // No more threads to be had: those started and this one share the items.
    }
    try {
      work();
    } catch (...) {
      errors[0] = std::current_exception();
      next.store(asked.items.size());  // the workers stop at their next chunk
    }
  }
  for (const std::exception_ptr& error : errors)
    if (error) std::rethrow_exception(error);
}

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
    // The summary adds to the table and reads it again: its rows need not be lexed again.
    out_->KeepForm();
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

void CountFailure();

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
  // The place of an item from the answers a worker thread had for it, in slot of asked.
  Place PlaceOf(AskedItems& asked, std::size_t slot, std::uint32_t module);
  // The items of the lists that worker threads place, with their answers; none for a module
  // with few items, or when the library does not let threads place them.
  // placed: empty, and left so; it is the size of the lists' items.
  AskedItems AskAhead(const std::vector<TListS*>& lists, std::size_t items, PlacedItems& placed);
  // The path of a module name as the library gives it, joined to the application directory.
  std::uint32_t ModuleOf(const char* name);
  void Measure(std::uint32_t module);
  void Check(std::uint32_t module);
  ViewTable NewTable() const;
  // Begins standards.chk with the violation rows, all known once the last module is checked.
  void BeginViolationRows();
  // Parses the file for the pass; a file that cannot be parsed is told and counted once.
  bool Parse(const std::string& file, const char* mode);

  std::string applicationDir_, dataDir_, configuration_;
  std::set<std::string> unparsed_;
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

bool Run::Parse(const std::string& file, const char* mode) {
  if (unparsed_.count(file) != 0) return false;
  const std::size_t told = Engine().history.size();
  if (Guarded([&] { return "parse " + file; }, [&] { env()->parseFile(file.c_str(), mode); }))
    return true;
  unparsed_.insert(file);
  // The library's own message (a syntax error and its place) says more than the exception's.
  if (Engine().history.size() > told + 1) Engine().history.pop_back();
  CountFailure();
  return false;
}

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

Place Run::PlaceOf(AskedItems& asked, std::size_t slot, std::uint32_t module) {
  std::size_t chunk = slot / kItemsPerChunk;
  if (chunk > 0 && slot % kItemsPerChunk == 0) {  // the slots are taken in order
    asked.answers[chunk - 1] = {};
    asked.modules[chunk - 1] = {};
  }
  Answers& answers = asked.answers[chunk][slot % kItemsPerChunk];
  Place place;
  place.module = module;
  if (answers.module >= 0 && (chunk != asked.lastChunk || answers.module != asked.lastName)) {
    const std::string& name = asked.modules[chunk][static_cast<std::size_t>(answers.module)];
    asked.lastChunk = chunk;
    asked.lastName = answers.module;
    asked.lastModule = name.empty() ? module : ModuleOf(name.c_str());
  }
  if (answers.module >= 0) place.module = asked.lastModule;
  place.start = answers.start;
  place.end = answers.end;
  place.line = answers.line;
  place.name = std::move(answers.name);
  return place;
}

AskedItems Run::AskAhead(const std::vector<TListS*>& lists, std::size_t items,
                         PlacedItems& placed) {
  static const unsigned cores = std::thread::hardware_concurrency();
  if (env()->placeConcurrently == nullptr || cores < 2 || items < 2 * kItemsPerThread ||
      env()->placeConcurrently(nullptr) == 0)
    return {};
  AskedItems asked;
  asked.first.resize(items);
  std::size_t at = 0;
  // The items seen go into placed for the while, rather than into a table of their own.
  for (TListS* list : lists)
    for (int i = 0; list != nullptr && i < list->count; ++i, ++at) {
      void* item = list->items[i];
      if (item == nullptr || placed.Find(item) != nullptr) continue;
      placed.Add(item, 0);
      if (env()->placeConcurrently(item) == 0) continue;
      asked.first[at] = true;
      asked.items.push_back(item);
    }
  placed.Clear();
  std::size_t threads =
      std::min<std::size_t>({cores, kMostThreads, asked.items.size() / kItemsPerThread});
  if (threads < 2) return {};
  AskConcurrently(*env(), asked, static_cast<unsigned>(threads));
  asked.items = {};
  return asked;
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
  // Room for the module's rows at once: growing by doubling touched half as much memory again
  // and moved the rows made so far.
  std::size_t rows = violations_.size() + items;
  for (AuditStandardS* standard : standards_)
    if (TListS* user = env()->itemSecondList != nullptr ? env()->itemSecondList(standard) : nullptr)
      rows += static_cast<std::size_t>(user->count);
  if (rows > violations_.capacity())
    violations_.reserve(std::max(rows, violations_.size() + violations_.size() / 2));
  // An item that several rules report (a statement both too long and badly laid out) is placed
  // and named once: its first row of the module is copied.
  PlacedItems placed(items);
  // Items that the library lets threads place are asked all at once first; each place is
  // independent of the others, and the rows are still made here, in order.
  AskedItems asked = AskAhead(lists, items, placed);
  std::size_t at = 0, slot = 0;
  for (std::size_t s = 0; s < standards_.size(); ++s) {
    AuditStandardS* standard = standards_[s];
    TListS* found = lists[s];
    for (int i = 0; found != nullptr && i < found->count; ++i, ++at) {
      void* item = found->items[i];
      bool answered = at < asked.first.size() && asked.first[at];
      if (const std::size_t* row = item != nullptr ? placed.Find(item) : nullptr) {
        Violation again = violations_[*row];
        again.standard = standard;
        violations_.push_back(std::move(again));
        continue;
      }
      Place place = answered ? PlaceOf(asked, slot++, module) : PlaceOf(item, module);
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
      const bool current = Parse(file, kContextMode);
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
    const bool current = Parse(file, kModuleMode);
    if (current) {
      for (AuditMetricS* m : metrics_)
        if (m->compute != nullptr)
          Guarded([&] { return std::string("compute ") + m->name + " " + file; },
                  [&] { m->compute(m); });
      // A check that failed marks its rule and fails the run, as a module that cannot be read.
      for (AuditStandardS* s : standards_)
        if (s->check != nullptr &&
            !Guarded([&] { return std::string("check ") + s->name + " " + file; },
                     [&] { s->check(s); })) {
          failed_[s] = true;
          CountFailure();
        }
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
    if (!WriteViewTable(path, table)) AddFailure("Cannot write " + path);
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
      AddFailure("Cannot write " + (std::filesystem::path(dataDir_) / kStandardChecks).string());
  }
}

// The last history message made the run a failed one: it is shown, when verbosity has not
// shown it already, and counted.
void CountFailure() {
  ++Engine().failures;
  if (Engine().verbosity < 1 && !Engine().history.empty())
    std::fprintf(stderr, "%s\n", Engine().history.back().c_str());
}

void WriteHistory(const std::string& dataDir) {
  std::error_code error;
  if (!std::filesystem::is_directory(dataDir, error)) return;
  std::string path = (std::filesystem::path(dataDir) / kHistory).string();
  std::string text;
  for (const std::string& line : Engine().history) (text += line) += '\n';
  if (!plat::ReplaceFile(path, text)) AddFailure("Cannot write " + path);
}

// An analysis that cannot start: its reason is shown and kept in audit.log when the data
// directory is there to hold it.
int Refuse(const std::string& reason, const char* dataDir) {
  AddFailure(reason);
  if (dataDir != nullptr) WriteHistory(dataDir);
  return 1;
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
  Engine().failures = 0;
  audit_EnvironmentS* env = audit_Environment;
  if (env == nullptr || env->setApplication == nullptr || env->parseFile == nullptr)
    return Refuse("Audit_Analyze: no language library is set up", nullptr);
  if (applicationDir == nullptr || dataDir == nullptr)
    return Refuse("Audit_Analyze: application and data directories are needed", nullptr);
  std::error_code error;
  if (!std::filesystem::is_directory(applicationDir, error))
    return Refuse(std::string("Audit_Analyze: no directory ") + applicationDir, nullptr);
  std::filesystem::create_directories(dataDir, error);
  if (!std::filesystem::is_directory(dataDir, error))
    return Refuse(std::string("Audit_Analyze: cannot make the data directory ") + dataDir, nullptr);
  if (!Guarded("setApplication", [&] {
        env->setApplication(applicationDir, dataDir, filter, listFile, configuration);
      })) {
    CountFailure();
    WriteHistory(dataDir);
    return 1;
  }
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

int Audit_WriteHistory(const char* dataDir) {
  if (dataDir == nullptr) return 1;
  std::error_code error;
  std::filesystem::create_directories(dataDir, error);
  if (!std::filesystem::is_directory(dataDir, error)) return 1;
  int failures = plat::audit::Engine().failures;
  plat::audit::WriteHistory(dataDir);
  return plat::audit::Engine().failures == failures ? 0 : 1;
}
