// Per-process counters read from /proc, as display texts: a query that keeps a growing list of
// counters, each named by a path "\<object>(<instance>)\<counter>". The object Process (230) and
// its counter "% Processor Time" (6) are known; an instance is a program name without its
// extension, the first running process of that program, or "<name>#<n>" for its n-th further one.
// Rate counters need two collections; the value is the processor time between the last two.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace caseform {

// Fields of a counter's type word: its kind (mask 0xF00), subtype (0xF0000) and unit
// (0xF0000000); the values are those of the published layout of counter types.
inline constexpr uint32_t kCounterNumber = 0x000;
inline constexpr uint32_t kCounterText = 0x800;
inline constexpr uint32_t kCounterHex = 0x00000;
inline constexpr uint32_t kCounterDecimal = 0x10000;
inline constexpr uint32_t kCounterPerSecond = 0x10000000;
inline constexpr uint32_t kCounterPercent = 0x20000000;
inline constexpr uint32_t kCounterSeconds = 0x30000000;

// A value as display text by its counter type: hexadecimal digits (upper case) of the rounded
// value, or decimal text (up to 15 significant digits, the locale's decimal separator, no
// grouping); then the unit ("/sec", "%", "secs"). Text counters give "" (no text values here).
std::string FormatCounterValue(double value, uint32_t type);

// The name of an object or counter index; "" for an index the table does not know.
std::string CounterName(uint32_t index);

class clsPDHQuery {
 public:
  // procRoot is the process folder; clock gives seconds on a steady scale (tests pass their own).
  explicit clsPDHQuery(std::string procRoot = "/proc", std::function<double()> clock = {});

  int32_t Count() const { return static_cast<int32_t>(m_counters.size()); }
  bool IsCounterPath(const std::string& path) const;
  // 0 when added at Count() - 1; -1 when the path is not valid.
  int32_t AddCounter(const std::string& path);
  bool RemoveCounter(int32_t index);
  // Samples every counter; 0 on success.
  int32_t Collect();
  // The counter's value after two collections, or "" (bad index, no value yet, process gone).
  std::string GetCounterData(int32_t index) const;
  std::string GetFormatedCounter(uint32_t objectIndex, const std::string& instance,
                                 uint32_t counterIndex) const;

 private:
  struct Sample {
    bool valid = false;
    double ticks = 0;  // user + system clock ticks of the process
    double time = 0;   // seconds when sampled
  };
  struct Counter {
    std::string path;
    std::string program;  // the instance's program name
    int ordinal = 0;      // 0: its first process, n: the n-th after it
    Sample previous;
    Sample last;
  };
  // The counter's process: the ordinal-th running one of its program, or 0.
  int FindProcess(const Counter& counter) const;

  std::string m_procRoot;
  std::function<double()> m_clock;
  std::vector<Counter> m_counters;
};

}  // namespace caseform
