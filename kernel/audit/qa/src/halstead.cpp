// Halstead counters: distinct and total operators and operands, and the measures from them.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <vmcore/hash.h>

#include "engine_internal.h"

namespace {

// Occurrences by operator or operand text: the keys in order of arrival, found through an
// open-addressing table of their positions. A counter lives for one function or module and meets
// few distinct keys, most of them many times: a key is hashed once per occurrence and copied
// only the first time, and a module's thousands of counters stay small. Only counts are read,
// never the order of keys.
class Tally {
 public:
  void Add(std::string_view key, long occurrences) { Add(key, occurrences, Hash(key)); }
  void Add(std::string_view key, long occurrences, std::uint32_t hash) {
    if (2 * (entries_.size() + 1) > slots_.size()) Grow();
    std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
      std::uint32_t slot = slots_[i];
      if (slot == 0) {
        entries_.push_back(Entry{std::string(key), occurrences, hash});
        slots_[i] = static_cast<std::uint32_t>(entries_.size());
        return;
      }
      Entry& entry = entries_[slot - 1];
      if (entry.hash == hash && entry.key == key) {
        entry.count += occurrences;
        return;
      }
    }
  }
  // Every key of other with its occurrences, as if added here one by one.
  void AddAll(const Tally& other) {
    for (const Entry& entry : other.entries_) Add(entry.key, entry.count, entry.hash);
  }
  std::size_t size() const { return entries_.size(); }
  // The keys met at least once (a key may be known with no occurrence).
  long Occurring() const {
    long n = 0;
    for (const Entry& entry : entries_) n += entry.count > 0 ? 1 : 0;
    return n;
  }

 private:
  struct Entry {
    std::string key;
    long count;
    std::uint32_t hash;
  };

  static std::uint32_t Hash(std::string_view key) {
    const std::uint64_t hash = Hash_Fnv1a(key);
    return static_cast<std::uint32_t>(hash ^ (hash >> 32));
  }

  // Doubles the table and places every key again; a slot holds a key's position + 1, 0 is empty.
  void Grow() {
    slots_.assign(slots_.empty() ? 16 : 2 * slots_.size(), 0);
    std::size_t mask = slots_.size() - 1;
    for (std::size_t n = 0; n < entries_.size(); ++n) {
      std::size_t i = entries_[n].hash & mask;
      while (slots_[i] != 0) i = (i + 1) & mask;
      slots_[i] = static_cast<std::uint32_t>(n + 1);
    }
  }

  std::vector<Entry> entries_;
  std::vector<std::uint32_t> slots_;
};

void Add(Tally& tally, const char* key, long occurrences) {
  tally.Add(key != nullptr ? std::string_view(key) : std::string_view(), occurrences);
}

struct Counts {
  Tally operators;
  Tally operands;
  long totalOperators = 0;
  long totalOperands = 0;
};

// The measures, their function- and module-level names and their value types, in one table.
struct Measure {
  const char* name;
  const char* moduleName;
  bool real;
};
constexpr Measure kMeasures[] = {
    {"n1", "md_n1", false}, {"n2", "md_n2", false}, {"N1", "md_N1", false}, {"N2", "md_N2", false},
    {"n", "md_n", false},   {"N", "md_N", false},   {"CN", "md_CN", true},  {"V", "md_V", true},
    {"L", "md_L", true},    {"D", "md_D", true},    {"I", "md_I", true},    {"E", "md_E", true},
};
constexpr int kCount = sizeof kMeasures / sizeof kMeasures[0];

struct Tables {
  const char* names[kCount];
  const char* moduleNames[kCount];
  Query_TypeP types[kCount];
  Tables() {
    for (int i = 0; i < kCount; ++i) {
      names[i] = kMeasures[i].name;
      moduleNames[i] = kMeasures[i].moduleName;
      types[i] = kMeasures[i].real ? query_NumberType : query_IntegerType;
    }
  }
};
const Tables tables;

Counts* CountsOf(AuditHals_CounterS* counter) {
  if (counter == nullptr) return nullptr;
  if (counter->counts == nullptr) counter->counts = new Counts();
  return static_cast<Counts*>(counter->counts);
}

}  // namespace

int auditHals_nbrMetrics = kCount;
const char* const* auditHals_names = tables.names;
const char* const* auditHals_names_md = tables.moduleNames;
const Query_TypeP* auditHals_types = tables.types;

void AuditHals_Init(const char* const*) {}

void AuditHals_AddOpt(AuditHals_CounterS* counter, const char* key, int occurrences) {
  Counts* counts = CountsOf(counter);
  if (counts == nullptr || occurrences < 0) return;
  // An operator met with no occurrence (an empty list) is known but not counted.
  Add(counts->operators, key, occurrences);
  counts->totalOperators += occurrences;
}

void AuditHals_AddOpd(AuditHals_CounterS* counter, const char* key) {
  Counts* counts = CountsOf(counter);
  if (counts == nullptr) return;
  Add(counts->operands, key, 1);
  counts->totalOperands += 1;
}

void AuditHals_Merge(AuditHals_CounterS* into, const AuditHals_CounterS* from) {
  if (from == nullptr || from->counts == nullptr) return;
  const auto& source = *static_cast<const Counts*>(from->counts);
  Counts* counts = CountsOf(into);
  if (counts == nullptr) return;
  counts->operators.AddAll(source.operators);
  counts->operands.AddAll(source.operands);
  counts->totalOperators += source.totalOperators;
  counts->totalOperands += source.totalOperands;
}

Audit_Word AuditHals_MeasureValue(AuditHals_CounterS* counter, const char* metric) {
  if (metric == nullptr) return 0;
  int index = -1;
  for (int i = 0; i < kCount; ++i)
    if (std::strcmp(metric, kMeasures[i].name) == 0 ||
        std::strcmp(metric, kMeasures[i].moduleName) == 0)
      index = i;
  if (index < 0) return 0;
  static const Counts none;
  const Counts& c = counter != nullptr && counter->counts != nullptr
                        ? *static_cast<Counts*>(counter->counts)
                        : none;
  double distinct1 = static_cast<double>(c.operators.Occurring());
  double distinct2 = static_cast<double>(c.operands.size());
  double total1 = static_cast<double>(c.totalOperators);
  double total2 = static_cast<double>(c.totalOperands);
  double vocabulary = distinct1 + distinct2, length = total1 + total2;
  double volume = vocabulary > 0 ? length * std::log2(vocabulary) : 0;
  double difficulty = distinct2 > 0 ? distinct1 / 2 * total2 / distinct2 : 0;
  double level = difficulty > 0 ? 1 / difficulty : 0;
  double values[kCount] = {distinct1,
                           distinct2,
                           total1,
                           total2,
                           vocabulary,
                           length,
                           (distinct1 > 0 ? distinct1 * std::log2(distinct1) : 0) +
                               (distinct2 > 0 ? distinct2 * std::log2(distinct2) : 0),
                           volume,
                           level,
                           difficulty,
                           level * volume,
                           difficulty * volume};
  if (kMeasures[index].real) return Query_WordFromFloat(static_cast<float>(values[index]));
  return static_cast<Audit_Word>(values[index]);
}

void AuditHals_Destroy(AuditHals_CounterS* counter) {
  if (counter == nullptr) return;
  delete static_cast<Counts*>(counter->counts);
  counter->counts = nullptr;
}
