/*
 * Builds an HTML page about the machine and attaches it to the case: installed products,
 * environment variables and running processes with CPU share and memory. AddSystemInfo gathers the
 * data into a CSystemInfoPage, SystemInfoText turns that into text, and the result is written to
 * the temp folder before it is listed. Process figures come from two counter samples with a wait
 * between them, during which no events are handled.
 */
#include "caseform/system_info.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <thread>

#include <QAbstractButton>
#include <QCoreApplication>
#include <cerrno>
#include <cstring>

#include "caseform/counters.h"
#include "caseform/helpers.h"
#include "caseform/ids.h"
#include "caseform/main_form.h"
#include "form_style.h"
#include "platform/file.h"
#include "platform/format.h"
#include "platform/settings.h"
#include "winkit/app.h"
#include "winkit/controls.h"
#include "winkit/dialog_driver.h"

extern char** environ;

namespace caseform {

namespace {

constexpr char kMakerKey[] = "Software\\Harlund";

// Variables whose values the page shows; every other value reads "(withheld)", since the page
// leaves the machine.
bool ValueShown(const std::string& name) {
  static const char* const kShown[] = {
      "LANG", "PATH", "SHELL", "TERM", "DISPLAY", "XDG_CURRENT_DESKTOP", "TamsicDev"};
  for (const char* shown : kShown)
    if (name == shown) return true;
  // A match at position 0 tests the start of the name: LC_TIME passes, MY_LC_TIME does not.
  return name.rfind("LC_", 0) == 0 || name.rfind("QTV_", 0) == 0;
}

// VmRSS of <procRoot>/<pid>/status in bytes; 0 without one (kernel threads).
uint64_t ResidentBytes(const std::string& procRoot, int pid) {
  std::ifstream in(procRoot + "/" + std::to_string(pid) + "/status");
  std::string line;
  // The kernel gives the figure in kB, so "VmRSS: 2048 kB" becomes 2097152; strtoull skips the
  // blanks and stops at the unit.
  while (std::getline(in, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::strtoull(line.c_str() + 6, nullptr, 10) * 1024;
  return 0;
}

}  // namespace

// Whole kilobytes, rounded down: 1264196608 bytes give "1,234,567K". Anything under 1024 bytes
// leaves no digits and gives just "K".
std::string GetKbytes(uint64_t bytes) {
  const std::string digits = bytes / 1024 == 0 ? "" : std::to_string(bytes / 1024);
  std::string grouped;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in when the digits still to come, this one included, are a multiple of three;
    // for 1234567 that is before 2 and before 5.
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return grouped + "K";
}

// Halves the counter's value and rounds twice: "37.52%" loses its last character and is cut to
// "37.5", which rounds to 38 and halves to "19%". "5%" gives 2.5, which goes to the even 2. Empty
// text stays empty.
std::string CpuShare(const std::string& counterText) {
  if (counterText.empty()) return "";
  const std::string number = counterText.substr(0, counterText.size() - 1).substr(0, 4);
  const double value = std::strtod(number.c_str(), nullptr);
  // nearbyint rounds halves to the even neighbour in the default rounding mode.
  return std::to_string(static_cast<long>(std::nearbyint(std::nearbyint(value) / 2))) + "%";
}

// Returns one row for each process with a program name. rows and counters grow together, so
// counters[i] belongs to rows[i]; -1 marks a process whose counter could not be added and whose
// cpu stays empty.
std::vector<CProcessRow> CollectProcesses(const std::string& procRoot, int waitMs,
                                          const std::function<void()>& pump) {
  std::vector<CProcessRow> rows;
  clsPDHQuery query(procRoot);
  std::vector<int32_t> counters;
  std::map<std::string, int> seen;  // processes of each program so far: the counter's ordinal
  for (int pid : ListProcessIds(procRoot)) {
    // Reading many processes takes time, so pump lets the caller handle events in between; it may
    // be empty.
    if (pump) pump();
    const std::string exe = ProcessExeName(pid, procRoot);
    if (exe.empty()) continue;
    CProcessRow row;
    row.pid = pid;
    row.name = UpperCase(exe);
    row.memory = GetKbytes(ResidentBytes(procRoot, pid));
    const std::string instance = StripExtension(exe);
    // The first program called foo gets the instance "foo", the next "foo#1", then "foo#2", in the
    // order in which the process ids are listed.
    const int ordinal = seen[instance]++;
    const std::string path = query.GetFormatedCounter(
        230, ordinal == 0 ? instance : instance + "#" + std::to_string(ordinal), 6);
    counters.push_back(query.AddCounter(path) == 0 ? query.Count() - 1 : -1);
    rows.push_back(std::move(row));
    if (pump) pump();
  }
  // A share of processor time is a rate, so it needs two samples and the time between them.
  query.Collect();
  std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
  query.Collect();
  for (size_t i = 0; i < rows.size(); ++i)
    if (counters[i] >= 0) rows[i].cpu = CpuShare(query.GetCounterData(counters[i]));
  return rows;
}

std::vector<std::string> InstalledProductNames(const plat::SettingsStore* settings) {
  std::vector<std::string> names;
  if (!settings) return names;
  for (std::string& name : settings->SubKeys(kMakerKey))
    if (name != "Tools") names.push_back(std::move(name));
  return names;
}

std::string SystemInfoText(const CSystemInfoPage& page) {
  std::string out;
  auto line = [&out](const std::string& text) { out += text + "\r\n"; };
  line(
      "<html><head><!- This file must be output using UTF-8 encoding to ensure that all characters "
      "in all locales can be represented-->");
  line("<meta http-equiv=Content-Type content=\"text/html; charset=utf-8\">");
  line("<meta name=Generator content=\"Support Request Tool (Tarvo)\">");
  line("<meta name=Originator content=\"Quenby Ostrel\">");
  line("<title>Quenby Ostrel Support Information</title>");
  line("<style type=\"text/css\">");
  for (const char* style :
       {"h1 {font-size:16.0pt;font-family: Arial,sans-serif;color:#CD202C;font-weight:bold;}",
        "h2 {font-size:12.0pt;font-family: Arial,sans-serif;color:#002147;font-weight:bold;}",
        "p  {font-size:11.0pt;font-family:Arial,sans-serif; color:black;}",
        "code {font-family:monospace;font-size:11.0pt;color:black;}",
        "tr.TableHeading {font-size:11.0pt;font-family:Arial,sans-serif;font-weight:bold;color:"
        "black;background:#C3D3DF;}",
        "tr.TableRow{font-size:11.0pt;font-family:Arial,sans-serif;color:black;background:white;}",
        "td {border: thin solid #000000;padding:4;}",
        "table.TableInfo{border: thin solid #000000;border-collapse: collapse;padding:5;"})
    line(style);
  line("</style></head>");
  line("<body bgcolor=white>");
  line("<h1>Quenby Ostrel Support Information</h1>");

  line("<h2>Installed products</h2>");
  line("<table class=TableInfo><tr class=TableHeading><td>Product</td><td>version</td></tr>");
  if (!page.settings) {
    line("<code>Unable to Retrive installed products information from Registry</code>");
  } else {
    // Version keys are those with at least one digit; a product with no such key gets no row.
    for (const std::string& product : page.productNames)
      for (const std::string& version :
           page.settings->SubKeys(std::string(kMakerKey) + "\\" + product))
        if (version.find_first_of("0123456789") != std::string::npos)
          line("<tr class=TableRow><td>" + plat::XmlEscape(product) + "</td><td>" +
               plat::XmlEscape(version) + "</td></tr>");
  }
  line("</table>");
  line("<!-- End of Section to be repeated for each installed Quenby Ostrel product -->");

  line("<h2>System Information</h2>");
  std::string block;
  for (const std::string& entry : page.environment) {
    // An empty entry ends the list, and later ones are not shown.
    if (entry.empty()) break;
    const size_t equals = entry.find('=');
    // Splits at the first "=": "A=b=c" gives A and "b=c". Without one the whole entry is the name,
    // as npos takes everything.
    const std::string name = entry.substr(0, equals);
    const std::string value = equals == std::string::npos ? "" : entry.substr(equals + 1);
    block += plat::XmlEscape(name) + "=" +
             (ValueShown(name) ? plat::XmlEscape(value) : "(withheld)") + "\r\n";
  }
  if (block.empty()) block = "\r\n";
  line("<code>" + block + "</code>");

  line("<h2>System resource utilization</h2>");
  line("<table class=TableInfo><tr class=TableHeading><td>Process</td><td>CPU</td><td>Memory</tr>");
  // If no process has a CPU figure, all are listed with that cell empty; if at least one has,
  // those without are left out.
  bool anyCpu = false;
  for (const CProcessRow& row : page.processes) anyCpu = anyCpu || !row.cpu.empty();
  for (const CProcessRow& row : page.processes) {
    if (anyCpu && row.cpu.empty()) continue;
    line("<tr class=TableRow><td>" + plat::XmlEscape(row.name) + "</td> <td>" + row.cpu +
         "</td><td>" + row.memory +
         "</td><!-- End of Section to be repeated for each process --></tr>");
  }
  line("</table>");
  line("</body>");
  line("</html>");
  return out;
}

void CCaseMain::AddSystemInfo() {
  // The page takes a moment (two collections half a second apart): no second click meanwhile.
  QWidget* button = Control(AddSysInfo);
  // The pump below handles clicks too, so the button stays disabled until the collection is over.
  button->setEnabled(false);
  CSystemInfoPage page;
  page.settings = m_setup.settings;
  // Read once and kept for later pages; the versions are looked up again each time through
  // settings.
  if (!m_productNames) m_productNames = InstalledProductNames(m_setup.settings);
  page.productNames = *m_productNames;
  if (m_setup.environment) {
    page.environment = m_setup.environment();
  } else {
    for (char** entry = environ; entry && *entry; ++entry) page.environment.emplace_back(*entry);
  }
  page.processes = CollectProcesses(m_setup.procRoot, m_setup.counterWait,
                                    [] { QCoreApplication::processEvents(); });
  button->setEnabled(true);
  const std::string temp = m_setup.tempFolder.empty() ? TempFolder() : m_setup.tempFolder;
  // No separator is added, so the folder must end with one. The fixed name means a later page
  // replaces the earlier file.
  const std::string file = temp + "SystemInfo.htm";
  if (!plat::WriteFileAtomically(file, SystemInfoText(page))) {
    Ask(kDefaultTitle,
        "The system information could not be written to " + file + ": " + std::strerror(errno));
    return;
  }
  if (AddAttachment(file, "System Information")) FitListScroll(Attachments());
}

}  // namespace caseform
