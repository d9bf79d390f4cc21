// Pseudo-code texts per language and the two configuration files they are read from.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "mvviewer/object.h"
#include "mvviewer/paragraph_reader.h"

namespace plat {
class SettingsStore;
}

class CLanguagePatterns;

// One keyed text of a language pattern: a structure code (CStringEntry) or a configuration
// keyword (CConfigEntry) and its text.
class CStringEntry {
 public:
  CStringEntry(int key, std::wstring text) : key(key), text(std::move(text)) {}
  int key;
  std::wstring text;
};

class CConfigEntry {
 public:
  CConfigEntry(int key, std::wstring text) : key(key), text(std::move(text)) {}
  int key;
  std::wstring text;
};

// The pseudo-code texts of one language, or of the default set named "SYNT". A pattern lives in
// the registry it was made for: it registers itself and unregisters when deleted.
class CLanguagePattern : public CObject {
 public:
  static constexpr wchar_t kDefaultName[] = L"SYNT";

  CLanguagePattern(CLanguagePatterns& registry, std::wstring name);
  ~CLanguagePattern() override;

  const std::wstring& GetName() const { return name_; }
  // Entries are appended; a lookup takes the first of its key.
  void AddConfigEntry(int keyword, std::wstring text);
  void AddStringEntry(int code, std::wstring text);

  // The text of the first entry of the key here, else in "SYNT", else empty.
  std::wstring GetConfigText(int keyword) const;
  std::wstring GetStringText(int code) const;

 private:
  // The "SYNT" pattern when it is not this one.
  const CLanguagePattern* Fallback() const;

  CLanguagePatterns* registry_;
  std::wstring name_;
  std::vector<CConfigEntry> configEntries_;
  std::vector<CStringEntry> stringEntries_;
};

// Every language pattern of a loaded project (deleted with it), and the two limits of the
// call-graph metrics that the default configuration file carries.
class CLanguagePatterns {
 public:
  static constexpr double kDefaultAccessLimit = 0.0;
  static constexpr double kDefaultTestabilityLimit = 100.0;

  CLanguagePatterns() = default;
  CLanguagePatterns(const CLanguagePatterns&) = delete;
  CLanguagePatterns& operator=(const CLanguagePatterns&) = delete;
  ~CLanguagePatterns() { DeleteAll(); }

  // The first pattern of that name (exact case), or null.
  CLanguagePattern* FindLanguagePattern(std::wstring_view name) const;
  // The pattern of that name, made empty when there is none.
  CLanguagePattern* FindOrCreate(const std::wstring& name);
  // Null when there is no pattern; the caller deletes the iterator.
  CIterator<CLanguagePattern*>* NewPatternIterator() const;
  void DeleteAll();

  double accessLimit = kDefaultAccessLimit;
  double testabilityLimit = kDefaultTestabilityLimit;

 private:
  friend class CLanguagePattern;
  std::vector<CLanguagePattern*> patterns_;
};

// Reads the language-style file (an INI file: one section per language, "DEFAULT" for the
// default set) and the default configuration file (paragraphs "*CONFIG*", "*CHAINE*" and the
// two limits). The path of the reader is the default file's.
class CPseudoCodeReader : public CParagraphReader {
 public:
  static constexpr char kSettingsKey[] = "Software\\Harlund\\Morvane\\6.6\\Viewer";
  static constexpr char kStyleValue[] = "General";
  static constexpr char kDefaultValue[] = "Default";
  static constexpr char kStyleFile[] = "wvcode.txt";
  static constexpr char kDefaultFile[] = "CODE.txt";

  // Finds both files through the settings (relative paths and the defaults are taken in
  // programDir), reads the language-style file, then the default file. Returns 1 or throws
  // the CMrvException of ReadPseudoCodeConfig.
  int LoadPseudoCodeConfiguration(CLanguagePatterns& patterns, const plat::SettingsStore& settings,
                                  const std::string& programDir);
  // The same with the installation's settings and the running program's directory.
  int LoadPseudoCodeConfiguration(CLanguagePatterns& patterns);

  // 1 when the file had a DEFAULT section; 0 otherwise, also when it cannot be read.
  int ReadLanguageStyleFile(CLanguagePatterns& patterns, const std::wstring& path);
  // Reads the file of GetPath(); throws CMrvException 7502 to 7506.
  void ReadPseudoCodeConfig(CLanguagePatterns& patterns);

 private:
  // One entry line: a word and a quoted text.
  void ReadEntry(std::wstring& word, std::wstring& text);
  // Skips empty lines; false at the end of the file.
  bool SkipEmptyLines();
  double ReadLimit(std::string_view marker, double fallback);
};
