/*
 * Loads the texts used for pseudo-code keywords and structure codes and keeps them in named
 * language patterns. The INI style file is read first and adds entries per language; the
 * configuration file then adds entries to the default pattern and sets two limits. Patterns enter
 * and leave their registry by themselves, and a lookup tries the pattern's own entries before
 * those of the default one. As the first entry of a key wins, the reading order decides which file
 * prevails for the default pattern.
 */
#include "mvviewer/pseudo_code.h"

#include <charconv>
#include <cwctype>
#include <fstream>
#include <iterator>

#include "mvviewer/structure_codes.h"
#include "mvviewer/text.h"
#include "nubbase/format.h"
#include "platform/path.h"
#include "platform/settings.h"

namespace {

// Codes carried by CMrvException. The two entry errors come with the text of the offending line,
// the missing file with its path, and the missing paragraphs with the code alone.
constexpr int kNoWord = 7502;
constexpr int kNoLabel = 7503;
constexpr int kNoConfigFile = 7504;
constexpr int kNoConfigParagraph = 7505;
constexpr int kNoStringParagraph = 7506;

// File content is handled as UTF-8 bytes and converted at the edges; these two are the crossing
// points to and from the viewer's wide text.
std::wstring Wide(std::string_view bytes) { return mvviewer::FromModel(nub::FromUtf8(bytes)); }
std::string Narrow(std::wstring_view text) { return nub::ToUtf8(mvviewer::ToModel(text)); }

std::string_view WithoutLineEnd(std::string_view line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  return line;
}

bool IsBlankLine(std::string_view line) {
  // Line ends are removed first, so a line with nothing but spaces, tabs and its end counts as
  // blank.
  return WithoutLineEnd(line).find_first_not_of(" \t") == std::string_view::npos;
}

std::string_view Trim(std::string_view text) {
  // The carriage return is included because the INI file is read in binary mode, where CRLF line
  // ends stay in the text.
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

bool EqualsNoCase(std::wstring_view a, std::wstring_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::towupper(static_cast<wint_t>(a[i])) != std::towupper(static_cast<wint_t>(b[i]))) {
      return false;
    }
  }
  return true;
}

// The text of the first entry of key in own, else in fallback (when given), else empty.
template <class Entry>
std::wstring TextOf(const std::vector<Entry>& own, const std::vector<Entry>* fallback, int key) {
  // The search goes by key, not by text: an own entry with an empty text still ends it and hides
  // the fallback's entry.
  for (const std::vector<Entry>* entries : {&own, fallback}) {
    if (entries == nullptr) continue;
    for (const Entry& entry : *entries) {
      if (entry.key == key) return entry.text;
    }
  }
  return {};
}

// A section of an INI file in file order: its name and its lines, trimmed, blank ones left out.
struct IniSection {
  std::string name;
  std::vector<std::string> lines;
};

// Reads the whole file at once and cuts it into sections. Lines before the first header are
// dropped, while lines starting with a semicolon are kept for the caller to judge. A file that
// cannot be opened gives no sections and sets readable to false.
std::vector<IniSection> ReadIniSections(const std::string& file, bool& readable) {
  std::vector<IniSection> sections;
  std::ifstream in(file, std::ios::binary);
  readable = static_cast<bool>(in);
  if (!readable) return sections;
  const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::size_t at = 0;
  while (at < content.size()) {
    std::size_t end = content.find('\n', at);
    if (end == std::string::npos) end = content.size();
    const std::string_view line = Trim(std::string_view(content).substr(at, end - at));
    // For a last line without a line feed this goes one past the size, which ends the loop.
    at = end + 1;
    if (line.empty()) continue;
    if (line.front() == '[') {
      // In "[ Pascal ]" the bracket closes at 9, so the 8 characters from position 1 are taken and
      // trimmed to "Pascal". Without a closing bracket the rest of the line is the name.
      const auto close = line.find(']');
      sections.push_back(
          {std::string(Trim(line.substr(1, close == line.npos ? line.npos : close - 1))), {}});
    } else if (!sections.empty()) {
      sections.back().lines.emplace_back(line);
    }
  }
  return sections;
}

}  // namespace

CLanguagePattern::CLanguagePattern(CLanguagePatterns& registry, std::wstring name)
    : registry_(&registry), name_(std::move(name)) {
  // The constructor registers the object, so a pattern made with new is already held by the
  // registry, which must outlive it.
  registry_->patterns_.push_back(this);
}

CLanguagePattern::~CLanguagePattern() { RemoveFirstInList(registry_->patterns_, this); }

void CLanguagePattern::AddConfigEntry(int keyword, std::wstring text) {
  configEntries_.emplace_back(keyword, std::move(text));
}

void CLanguagePattern::AddStringEntry(int code, std::wstring text) {
  stringEntries_.emplace_back(code, std::move(text));
}

// Gives null for the default pattern itself, so its entries are not searched twice, and also when
// no default pattern exists yet.
const CLanguagePattern* CLanguagePattern::Fallback() const {
  const CLanguagePattern* fallback = registry_->FindLanguagePattern(kDefaultName);
  return fallback != this ? fallback : nullptr;
}

std::wstring CLanguagePattern::GetConfigText(int keyword) const {
  const CLanguagePattern* fallback = Fallback();
  return TextOf(configEntries_, fallback ? &fallback->configEntries_ : nullptr, keyword);
}

std::wstring CLanguagePattern::GetStringText(int code) const {
  const CLanguagePattern* fallback = Fallback();
  return TextOf(stringEntries_, fallback ? &fallback->stringEntries_ : nullptr, code);
}

CLanguagePattern* CLanguagePatterns::FindLanguagePattern(std::wstring_view name) const {
  // Names are compared exactly, including case, and the pattern registered first wins.
  for (CLanguagePattern* pattern : patterns_) {
    if (pattern->GetName() == name) return pattern;
  }
  return nullptr;
}

CLanguagePattern* CLanguagePatterns::FindOrCreate(const std::wstring& name) {
  if (CLanguagePattern* found = FindLanguagePattern(name)) return found;
  return new CLanguagePattern(*this, name);
}

CIterator<CLanguagePattern*>* CLanguagePatterns::NewPatternIterator() const {
  // An empty registry gives null instead of an empty iterator, so callers must check the result.
  if (patterns_.empty()) return nullptr;
  // The iterator gets a copy of the list, so it does not depend on the registry's own vector while
  // patterns come and go.
  return new CVectorIterator<CLanguagePattern*>(std::vector<CLanguagePattern*>(patterns_));
}

// The loop ends because the destructor shortens the list; a delete that left the entry in place
// would repeat forever.
void CLanguagePatterns::DeleteAll() {
  // Each pattern takes itself out of the list.
  while (!patterns_.empty()) delete patterns_.back();
}

int CPseudoCodeReader::LoadPseudoCodeConfiguration(CLanguagePatterns& patterns,
                                                   const plat::SettingsStore& settings,
                                                   const std::string& programDir) {
  // A file name from the settings replaces the built-in one; either is joined to the program
  // directory.
  auto locate = [&](const char* valueName, const char* fallback) {
    const std::optional<std::string> value = settings.Get(kSettingsKey, valueName);
    return Wide(plat::path::Join(programDir, value ? *value : std::string(fallback)));
  };
  // The style file goes first so that its default entries stand before those of the configuration
  // file and win for the same key. If it cannot be read, loading simply goes on, whereas a missing
  // configuration file raises an exception.
  ReadLanguageStyleFile(patterns, locate(kStyleValue, kStyleFile));
  SetPath(locate(kDefaultValue, kDefaultFile));
  ReadPseudoCodeConfig(patterns);
  return 1;
}

int CPseudoCodeReader::LoadPseudoCodeConfiguration(CLanguagePatterns& patterns) {
  return LoadPseudoCodeConfiguration(patterns, plat::SettingsStore::Instance(),
                                     plat::path::DirName(plat::path::ExecutablePath()));
}

// Adds the entries of each section to the pattern of that name, creating it when needed. Returns 1
// when a default section was seen in any letter case, else 0.
int CPseudoCodeReader::ReadLanguageStyleFile(CLanguagePatterns& patterns,
                                             const std::wstring& path) {
  bool readable = false;
  const std::vector<IniSection> sections = ReadIniSections(Narrow(path), readable);
  int hadDefault = 0;
  for (const IniSection& section : sections) {
    // A section without a name ends the reading, so the sections after it are not taken over
    // either.
    if (section.name.empty()) break;
    const std::wstring name = Wide(section.name);
    CLanguagePattern* pattern = patterns.FindLanguagePattern(name);
    const bool isDefault = EqualsNoCase(name, L"DEFAULT");
    if (isDefault) hadDefault = 1;
    if (pattern == nullptr) {
      // The default section is filed under kDefaultName whatever its spelling, because Fallback
      // looks for exactly that name.
      pattern = isDefault ? patterns.FindOrCreate(CLanguagePattern::kDefaultName)
                          : new CLanguagePattern(patterns, name);
    }
    for (const std::string& line : section.lines) {
      if (line.front() == ';') continue;
      // The first equal sign splits the line: "A=b=c" gives the key "A" and the value "b=c".
      // Blanks around the sign stay in both parts. A line without a sign becomes a value with an
      // empty key.
      const auto equal = line.find('=');
      const std::wstring key =
          equal == std::string::npos ? std::wstring() : Wide(line.substr(0, equal));
      std::wstring value = Wide(equal == std::string::npos ? line : line.substr(equal + 1));
      // A result of 0 means that the key is no keyword; it is then taken as the name of a
      // structure code.
      if (const int keyword = PseudoCodeKeywordFromName(key); keyword != 0) {
        pattern->AddConfigEntry(keyword, std::move(value));
      } else {
        pattern->AddStringEntry(StructureCodeFromName(key), std::move(value));
      }
    }
  }
  return hadDefault;
}

// Stops at the start of the first line with content and leaves that line unread; false means the
// input has ended.
bool CPseudoCodeReader::SkipEmptyLines() {
  while (StartLine()) {
    if (!IsBlankLine(GetLine())) return true;
    SkipRestOfLine();
  }
  return false;
}

void CPseudoCodeReader::ReadEntry(std::wstring& word, std::wstring& text) {
  const std::string_view line = WithoutLineEnd(GetLine());
  // The line text is copied before reading moves on, so that the exceptions below can quote the
  // line.
  const std::wstring lineText = Wide(line);
  if (ReadWordToQuote() == 0) throw CMrvException(kNoWord, lineText);
  word = Wide(GetToken());
  // Without a quote on its line the text would be looked for in the lines after it.
  if (line.find('\'') == std::string_view::npos || FindCharInLine('\'') == 0) {
    throw CMrvException(kNoLabel, lineText);
  }
  // The text must end at a closing quote; reading that stopped for another reason is reported as a
  // missing label.
  if (ReadQuoted() == 0 || GetStopChar() != '\'') throw CMrvException(kNoLabel, lineText);
  text = Wide(GetToken());
}

// The fallback applies when the marker is missing or no content follows it. A following line that
// does not begin with a digit gives 0 instead.
double CPseudoCodeReader::ReadLimit(std::string_view marker, double fallback) {
  if (FindLineBeforeSlash(marker) == 0) return fallback;
  SkipRestOfLine();
  if (!SkipEmptyLines()) return fallback;
  const std::string_view line = GetLine();
  // The number is measured by hand, so a sign or exponent is not accepted: "12.5 x" gives 12.5,
  // "1e3" gives 1 and "-3" gives 0.
  std::size_t end = 0;
  while (end < line.size() && std::isdigit(static_cast<unsigned char>(line[end]))) ++end;
  double value = 0.0;
  if (end > 0) {
    if (end < line.size() && line[end] == '.') {
      ++end;
      while (end < line.size() && std::isdigit(static_cast<unsigned char>(line[end]))) ++end;
    }
    std::from_chars(line.data(), line.data() + end, value);
  }
  SkipRestOfLine();
  return value;
}

void CPseudoCodeReader::ReadPseudoCodeConfig(CLanguagePatterns& patterns) {
  CReaderFile file;
  try {
    file = Open();
  } catch (const CMrvException&) {
    // The general open error is replaced by one that names the configuration file.
    throw CMrvException(kNoConfigFile, GetPath());
  }
  int lines = 0;
  BeginRead(file.get(), &lines);
  CLanguagePattern* synt = patterns.FindOrCreate(CLanguagePattern::kDefaultName);
  // Limits are set back to their defaults first, so a second load does not keep values from an
  // earlier file when a marker is absent.
  patterns.accessLimit = CLanguagePatterns::kDefaultAccessLimit;
  patterns.testabilityLimit = CLanguagePatterns::kDefaultTestabilityLimit;

  std::wstring word;
  std::wstring text;
  if (FindLineBeforeSlash("*CONFIG*") == 0) throw CMrvException(kNoConfigParagraph);
  SkipRestOfLine();
  // Blank lines inside the configuration paragraph are skipped; the end of the file ends it.
  while (SkipEmptyLines() && !GetLine().starts_with('*')) {
    ReadEntry(word, text);
    synt->AddConfigEntry(PseudoCodeKeywordFromName(word), std::move(text));
  }

  if (FindLineBeforeSlash("*CHAINE*") == 0) throw CMrvException(kNoStringParagraph);
  SkipRestOfLine();
  // A blank line ends the string paragraph.
  if (SkipEmptyLines()) {
    // Blank lines directly after the marker were skipped above; from the first entry on, a blank
    // line or the next marker ends the paragraph.
    while (StartLine() && !IsBlankLine(GetLine()) && !GetLine().starts_with('*')) {
      ReadEntry(word, text);
      synt->AddStringEntry(StructureCodeFromName(word), std::move(text));
    }
  }

  patterns.accessLimit = ReadLimit("*LIMIT_ACCESS*", patterns.accessLimit);
  patterns.testabilityLimit = ReadLimit("*LIMIT_TESTAB*", patterns.testabilityLimit);
  Close(file);
}
