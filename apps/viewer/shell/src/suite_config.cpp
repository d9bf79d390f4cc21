#include "mvshell/suite_config.h"

#include <cctype>
#include <filesystem>
#include <optional>
#include <vector>

#include "mvshell/paths.h"
#include "mvviewer/text.h"
#include "platform/settings.h"

namespace mvshell {

namespace {

using Type = CSuiteConfiguration::Type;
constexpr Type kS = Type::kString;
constexpr Type kI = Type::kInteger;

constexpr std::size_t kBinDirectory = 0;
constexpr std::size_t kQualityModel = 12;

bool Same(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// A value's data as the registry would hand it over raw: a double word's 4 bytes, binary data as
// it stands, a string as 16-bit characters with their terminator.
std::optional<std::vector<uint8_t>> RawData(const winkit::Profile& profile, const std::string& key,
                                            const char* name) {
  if (std::optional<uint32_t> word = profile.GetDword(key, name)) {
    return std::vector<uint8_t>{static_cast<uint8_t>(*word), static_cast<uint8_t>(*word >> 8),
                                static_cast<uint8_t>(*word >> 16),
                                static_cast<uint8_t>(*word >> 24)};
  }
  if (std::optional<std::vector<uint8_t>> bytes = profile.GetBinary(key, name)) return bytes;
  if (std::optional<std::string> text = profile.GetString(key, name)) {
    std::vector<uint8_t> bytes;
    for (char16_t c : mvviewer::ToModel(Wide(*text))) {
      bytes.push_back(static_cast<uint8_t>(c & 0xff));
      bytes.push_back(static_cast<uint8_t>(c >> 8));
    }
    bytes.insert(bytes.end(), {0, 0});
    return bytes;
  }
  return std::nullopt;
}

std::optional<int32_t> ReadRawInteger(const winkit::Profile& profile, const std::string& key,
                                      const char* name) {
  const std::optional<std::vector<uint8_t>> bytes = RawData(profile, key, name);
  if (!bytes || bytes->size() > 4) return std::nullopt;
  uint32_t value = 0;
  for (std::size_t i = 0; i < bytes->size(); ++i) value |= uint32_t{(*bytes)[i]} << (8 * i);
  return static_cast<int32_t>(value);
}

// The user's file and the machine's apart: a value the user's file holds in a form that does not
// read still lets the machine's through.
struct SplitProfiles {
  explicit SplitProfiles(const winkit::Profile& profile)
      : userStore("", profile.Store().UserFile()),
        machineStore(profile.Store().MachineFile(), ""),
        user(userStore),
        machine(machineStore) {}
  plat::SettingsStore userStore;
  plat::SettingsStore machineStore;
  winkit::Profile user;
  winkit::Profile machine;
};

}  // namespace

const std::array<CSuiteConfiguration::Entry, CSuiteConfiguration::kCount>&
CSuiteConfiguration::Table() {
  static const std::array<Entry, kCount> kTable = {{
      {"Install", "Bin Directory", kS, "", 0},
      {"Mrv_c", "Ignore File", kS, "", 0},
      {"Mrv_c", "Expand Macro", kI, "", 1},
      {"Mrv_c", "Macro File", kS, "", 0},
      {"Mrv_c", "Warning", kI, "", 0},
      {"Mrv_c", "Metrics", kI, "", 1},
      {"Msvc", "Make", kS, "nmake /nologo", 0},
      {"Msvc", "Platform", kS, "Win32 (x86)", 0},
      {"Msvc", "Rebuild All", kI, "", 0},
      {"Msvc", "Compile", kI, "", 1},
      {"Msvc", "Compile Instr", kI, "", 1},
      {"Msvc", "Compile Rev", kI, "", 1},
      {"Viewer", "Quality Model", kS, "", 0},
      {"Viewer", "Path", kS, "", 0},
      {"Cvwk", "Path", kS, "", 0},
      {"Nrmw", "Path", kS, "", 0},
      {"Nrmw", "Rules List", kS, "", 0},
      {"General", "CoverwiseIf", kS, "/mtc", 0},
      {"General", "ViewerIf", kS, "/mwv", 0},
      {"General", "AnalyzeIf", kS, "/mcc", 0},
      {"General", "CompileIf", kS, "/mcl", 0},
      {"General", "LinkIf", kS, "/mlk", 0},
      {"General", "LibIf", kS, "/mlb", 0},
      {"General", "NrmwIf", kS, "/mrc", 0},
      {"General", "MakeIf", kS, "/mmk", 0},
      {"General", "Exclude", kS, "NOMORVANE", 0},
      {"Msvc", "InstLib", kS, "", 0},
  }};
  return kTable;
}

std::string CSuiteConfiguration::DefaultQualityModel(const std::string& programDir) {
  return (std::filesystem::path(programDir) / ".." / "ref" / "default.ref").string();
}

std::string CSuiteConfiguration::SectionKey(std::string_view section) {
  return "Software\\Harlund\\Morvane\\6.6\\" + std::string(section);
}

void CSuiteConfiguration::ReadString(const winkit::Profile& profile, const char* section,
                                     const char* name, std::string& place,
                                     const std::string& fallback) const {
  const SplitProfiles split(profile);
  const std::string key = SectionKey(section);
  std::optional<std::string> value = split.user.GetString(key, name);
  if (!value) value = split.machine.GetString(key, name);
  place = value ? *value : fallback;
}

void CSuiteConfiguration::ReadInteger(const winkit::Profile& profile, const char* section,
                                      const char* name, int32_t& place, int32_t fallback) const {
  const SplitProfiles split(profile);
  const std::string key = SectionKey(section);
  std::optional<int32_t> value = ReadRawInteger(split.user, key, name);
  if (!value) value = ReadRawInteger(split.machine, key, name);
  place = value ? *value : fallback;
}

void CSuiteConfiguration::WriteString(winkit::Profile& profile, const char* section,
                                      const char* name, const std::string& value) const {
  profile.SetString(SectionKey(section), name, value);
}

void CSuiteConfiguration::WriteInteger(winkit::Profile& profile, const char* section,
                                       const char* name, int32_t value) const {
  const auto bits = static_cast<uint32_t>(value);
  const uint8_t bytes[4] = {static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8),
                            static_cast<uint8_t>(bits >> 16), static_cast<uint8_t>(bits >> 24)};
  profile.SetBinary(SectionKey(section), name, bytes);
}

void CSuiteConfiguration::Load(const winkit::Profile& profile, const std::string& programDir) {
  for (std::size_t i = 0; i < kCount; ++i) {
    const Entry& entry = Table()[i];
    if (entry.type == kI) {
      ReadInteger(profile, entry.section, entry.name, integers_[i], entry.number);
      continue;
    }
    std::string fallback = entry.text;
    if (i == kBinDirectory) fallback = programDir;
    if (i == kQualityModel) fallback = DefaultQualityModel(programDir);
    ReadString(profile, entry.section, entry.name, strings_[i], fallback);
    strings_[i] = MakeNormalizedPath(strings_[i]);
  }
}

void CSuiteConfiguration::Save(winkit::Profile& profile) const {
  const std::size_t makeIf = IndexOf("General", "MakeIf", kS);
  const std::size_t exclude = IndexOf("General", "Exclude", kS);
  const auto write = [&](std::size_t i) {
    const Entry& entry = Table()[i];
    if (entry.type == kI)
      WriteInteger(profile, entry.section, entry.name, integers_[i]);
    else
      WriteString(profile, entry.section, entry.name, strings_[i]);
  };
  for (std::size_t i = 0; i < kCount; ++i) {
    if (i == exclude) continue;
    if (i == makeIf) write(exclude);
    write(i);
  }
}

std::size_t CSuiteConfiguration::IndexOf(std::string_view section, std::string_view name,
                                         Type type) const {
  for (std::size_t i = 0; i < kCount; ++i) {
    const Entry& entry = Table()[i];
    if (entry.type == type && Same(entry.section, section) && Same(entry.name, name)) return i;
  }
  return kCount;
}

std::string* CSuiteConfiguration::FindString(std::string_view section, std::string_view name) {
  const std::size_t i = IndexOf(section, name, kS);
  return i < kCount ? &strings_[i] : nullptr;
}

const std::string* CSuiteConfiguration::FindString(std::string_view section,
                                                   std::string_view name) const {
  const std::size_t i = IndexOf(section, name, kS);
  return i < kCount ? &strings_[i] : nullptr;
}

const int32_t* CSuiteConfiguration::FindInteger(std::string_view section,
                                                std::string_view name) const {
  const std::size_t i = IndexOf(section, name, kI);
  return i < kCount ? &integers_[i] : nullptr;
}

std::string& CSuiteConfiguration::QualityModel() { return strings_[kQualityModel]; }
const std::string& CSuiteConfiguration::QualityModel() const { return strings_[kQualityModel]; }

}  // namespace mvshell
