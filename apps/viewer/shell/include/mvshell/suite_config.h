// The suite configuration: named values of the suite's parts (installation, C analyzer, compiler
// and make tool, viewer, coverage and rules checkers, command-line switches), each read from the
// user's key, then the machine's, then its default, and written back whole to the user's key.
// The viewer itself uses only the default quality model.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "winkit/profile.h"

namespace mvshell {

class CSuiteConfiguration {
 public:
  enum class Type { kString, kInteger };
  struct Entry {
    const char* section;
    const char* name;
    Type type;
    const char* text;  // a string's default; "" for the two that the program directory gives
    int32_t number;    // an integer's default
  };
  static constexpr std::size_t kCount = 27;
  // The values in reading order; Save writes them in the same order but for "Exclude", which
  // comes before "MakeIf". Observable as the order of the user file's lines.
  static const std::array<Entry, kCount>& Table();
  // The default quality model: the program directory, "..", "ref", "default.ref".
  static std::string DefaultQualityModel(const std::string& programDir);
  // The key of a section: "Software\Harlund\Morvane\6.6\" and its name.
  static std::string SectionKey(std::string_view section);

  CSuiteConfiguration() = default;
  virtual ~CSuiteConfiguration() = default;
  CSuiteConfiguration(const CSuiteConfiguration&) = default;
  CSuiteConfiguration& operator=(const CSuiteConfiguration&) = default;

  // Reads every value; programDir is the directory of the running program.
  virtual void Load(const winkit::Profile& profile, const std::string& programDir);
  // Writes every value to the user's key, whatever its source was.
  virtual void Save(winkit::Profile& profile) const;
  // Raw data of at most 4 bytes, whatever the value's type; longer data or none falls through.
  virtual void ReadInteger(const winkit::Profile& profile, const char* section, const char* name,
                           int32_t& place, int32_t fallback) const;
  virtual void ReadString(const winkit::Profile& profile, const char* section, const char* name,
                          std::string& place, const std::string& fallback) const;
  // 4 bytes of binary data, little-endian.
  virtual void WriteInteger(winkit::Profile& profile, const char* section, const char* name,
                            int32_t value) const;
  virtual void WriteString(winkit::Profile& profile, const char* section, const char* name,
                           const std::string& value) const;

  // The value of a table entry; null when the table has no such entry of that type.
  std::string* FindString(std::string_view section, std::string_view name);
  const std::string* FindString(std::string_view section, std::string_view name) const;
  const int32_t* FindInteger(std::string_view section, std::string_view name) const;
  // "Viewer" / "Quality Model", which the global options edit.
  std::string& QualityModel();
  const std::string& QualityModel() const;

 private:
  std::size_t IndexOf(std::string_view section, std::string_view name, Type type) const;
  std::array<std::string, kCount> strings_{};
  std::array<int32_t, kCount> integers_{};
};

}  // namespace mvshell
