// The system-information page SystemInfo.htm: the maker's installed products (subkeys of the
// machine settings' Software\Harlund), the environment and a table of the running processes
// with their processor share and memory. Every text from the machine is HTML-escaped; the
// environment shows values only of the variables a support engineer needs.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace plat {
class SettingsStore;
}

namespace caseform {

// bytes / 1024 with thousands grouped by commas and a closing "K" (0 gives "K").
std::string GetKbytes(uint64_t bytes);
// A processor-time counter text ("37.8%") as the page's share: the first four characters of the
// number, rounded, halved and rounded again (halves to even), and "%" ("19%").
std::string CpuShare(const std::string& counterText);

struct CProcessRow {
  int pid = 0;
  std::string name;    // the program's file name in upper case
  std::string memory;  // GetKbytes of the resident set
  std::string cpu;     // CpuShare, or "" without a value
};

// The processes whose program can be read, in identifier order, each with its own processor
// counter read over waitMs between two collections. pump runs before and after each process.
std::vector<CProcessRow> CollectProcesses(const std::string& procRoot, int waitMs,
                                          const std::function<void()>& pump);

// The first-level product names under Software\Harlund (all but "Tools").
std::vector<std::string> InstalledProductNames(const plat::SettingsStore* settings);

struct CSystemInfoPage {
  const plat::SettingsStore* settings = nullptr;  // null: no readable settings
  std::vector<std::string> productNames;
  std::vector<std::string> environment;  // "NAME=value" entries
  std::vector<CProcessRow> processes;
};

// The page's text, lines ended by CR LF.
std::string SystemInfoText(const CSystemInfoPage& page);

}  // namespace caseform
