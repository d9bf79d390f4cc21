/*
 * Supplies texts about the operating system: a readable name, a service pack text and the kernel
 * release. The name is the first non-empty PRETTY_NAME in the given os-release file; a missing
 * file or name gives a stock text from the table.
 */
#include "caseform/system_fields.h"

#include <sys/utsname.h>

#include <fstream>

#include "caseform/texts.h"

namespace caseform {

namespace {

constexpr unsigned kNotDetermined = 164;
constexpr unsigned kNoServicePack = 163;

// A value of os-release: shell-style, in double or single quotes or bare, with "\" escaping the
// next character inside double quotes.
std::string OsReleaseValue(const std::string& raw) {
  if (raw.empty() || (raw.front() != '"' && raw.front() != '\'')) return raw;
  const char quote = raw.front();
  std::string out;
  for (size_t i = 1; i < raw.size() && raw[i] != quote; ++i) {
    // A \"B\" 2 in double quotes becomes A "B" 2; in single quotes the backslashes stay.
    if (quote == '"' && raw[i] == '\\' && i + 1 < raw.size()) ++i;
    out += raw[i];
  }
  return out;
}

}  // namespace

std::string OsVersionName(const CCaseTexts& texts, const std::string& osRelease) {
  std::ifstream in(osRelease);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
    // 12 is the length of PRETTY_NAME= with its equals sign.
    std::string name = OsReleaseValue(line.substr(12));
    if (!name.empty()) return name;
  }
  return texts.Text(kNotDetermined);
}

std::string getServicePackLevel(const CCaseTexts& texts) { return texts.Text(kNoServicePack); }

std::string getBuild() {
  struct utsname names {};
  return uname(&names) == 0 ? names.release : "";
}

}  // namespace caseform
