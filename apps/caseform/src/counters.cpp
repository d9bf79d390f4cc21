#include "caseform/counters.h"

#include <unistd.h>

#include <chrono>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "caseform/helpers.h"

namespace caseform {

namespace {

constexpr uint32_t kProcessObject = 230;
constexpr uint32_t kProcessorTime = 6;
// The counter's type: a 100-ns timer in percent, as the processor time is published.
constexpr uint32_t kProcessorTimeType = 0x00500 | kCounterDecimal | kCounterPercent;

// The name table of objects and counters by index.
struct NamedIndex {
  uint32_t index;
  const char* name;
};
constexpr NamedIndex kNames[] = {{kProcessObject, "Process"}, {kProcessorTime, "% Processor Time"}};

// "\<object>(<instance>)\<counter>" split into its three names; false when it has another shape.
bool SplitPath(const std::string& path, std::string& object, std::string& instance,
               std::string& counter) {
  if (path.size() < 2 || path[0] != '\\') return false;
  const size_t open = path.find('(');
  const size_t close = path.rfind(")\\");
  if (open == std::string::npos || close == std::string::npos || close < open) return false;
  object = path.substr(1, open - 1);
  instance = path.substr(open + 1, close - open - 1);
  counter = path.substr(close + 2);
  return !object.empty() && !instance.empty() && !counter.empty();
}

// The process's user and system time in clock ticks (fields 14 and 15 of its stat line, counted
// after the program name in parentheses, which may itself hold blanks and parentheses).
bool ReadTicks(const std::string& procRoot, int pid, double& ticks) {
  std::ifstream in(procRoot + "/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(in, line)) return false;
  const size_t end = line.rfind(')');
  if (end == std::string::npos) return false;
  std::istringstream fields(line.substr(end + 1));
  std::string field;
  double utime = 0;
  double stime = 0;
  for (int n = 3; n <= 15 && fields >> field; ++n) {
    if (n == 14) utime = std::strtod(field.c_str(), nullptr);
    if (n == 15) stime = std::strtod(field.c_str(), nullptr);
    if (n == 15) {
      ticks = utime + stime;
      return true;
    }
  }
  return false;
}

double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

std::string FormatCounterValue(double value, uint32_t type) {
  std::string text;
  if ((type & 0xF00) == kCounterText) return "";
  if ((type & 0xF0000) == kCounterHex) {
    char digits[32];
    std::snprintf(digits, sizeof digits, "%llX",
                  static_cast<unsigned long long>(std::llround(std::fabs(value))));
    text = digits;
  } else {
    char digits[64];
    std::snprintf(digits, sizeof digits, "%.15g", value);
    text = digits;
    // snprintf writes the C locale's point; the user's locale has its own separator.
    const std::lconv* conv = std::localeconv();
    const std::string point = conv && conv->decimal_point ? conv->decimal_point : ".";
    if (const size_t dot = text.find('.'); dot != std::string::npos && point != ".")
      text.replace(dot, 1, point);
  }
  switch (type & 0xF0000000) {
    case kCounterPerSecond: return text + "/sec";
    case kCounterPercent: return text + "%";
    case kCounterSeconds: return text + "secs";
    default: return text;
  }
}

std::string CounterName(uint32_t index) {
  for (const NamedIndex& entry : kNames)
    if (entry.index == index) return entry.name;
  return "";
}

clsPDHQuery::clsPDHQuery(std::string procRoot, std::function<double()> clock)
    : m_procRoot(std::move(procRoot)), m_clock(clock ? std::move(clock) : SteadySeconds) {}

bool clsPDHQuery::IsCounterPath(const std::string& path) const {
  std::string object;
  std::string instance;
  std::string counter;
  return SplitPath(path, object, instance, counter) && object == CounterName(kProcessObject) &&
         counter == CounterName(kProcessorTime);
}

int32_t clsPDHQuery::AddCounter(const std::string& path) {
  if (!IsCounterPath(path)) return -1;
  std::string object;
  std::string instance;
  std::string counter;
  SplitPath(path, object, instance, counter);
  Counter entry;
  entry.path = path;
  entry.program = instance;
  if (const size_t hash = instance.rfind('#');
      hash != std::string::npos && hash + 1 < instance.size()) {
    const std::string number = instance.substr(hash + 1);
    if (number.find_first_not_of("0123456789") == std::string::npos && number.size() < 9) {
      entry.program = instance.substr(0, hash);
      entry.ordinal = std::stoi(number);
    }
  }
  m_counters.push_back(std::move(entry));
  return 0;
}

bool clsPDHQuery::RemoveCounter(int32_t index) {
  if (index < 0 || index >= Count()) return false;
  m_counters.erase(m_counters.begin() + index);
  return true;
}

int clsPDHQuery::FindProcess(const Counter& counter) const {
  int seen = 0;
  for (int pid : ListProcessIds(m_procRoot)) {
    const std::string exe = ProcessExeName(pid, m_procRoot);
    if (exe.empty() || StripExtension(exe) != counter.program) continue;
    if (seen++ == counter.ordinal) return pid;
  }
  return 0;
}

int32_t clsPDHQuery::Collect() {
  const double now = m_clock();
  for (Counter& counter : m_counters) {
    counter.previous = counter.last;
    counter.last = Sample{};
    const int pid = FindProcess(counter);
    if (pid != 0 && ReadTicks(m_procRoot, pid, counter.last.ticks)) {
      counter.last.valid = true;
      counter.last.time = now;
    }
  }
  return 0;
}

std::string clsPDHQuery::GetCounterData(int32_t index) const {
  if (index < 0 || index >= Count()) return "";
  const Counter& counter = m_counters[static_cast<size_t>(index)];
  if (!counter.previous.valid || !counter.last.valid) return "";
  const double seconds = counter.last.time - counter.previous.time;
  const double ticks = counter.last.ticks - counter.previous.ticks;
  if (seconds <= 0 || ticks < 0) return "";
  const double perSecond = static_cast<double>(sysconf(_SC_CLK_TCK));
  return FormatCounterValue(100.0 * ticks / perSecond / seconds, kProcessorTimeType);
}

std::string clsPDHQuery::GetFormatedCounter(uint32_t objectIndex, const std::string& instance,
                                            uint32_t counterIndex) const {
  return "\\" + CounterName(objectIndex) + "(" + instance + ")\\" + CounterName(counterIndex);
}

}  // namespace caseform
