// The run's alias table (macros that stand for statement constructs) and ignore-code table
// (fragments copied without instrumentation). Both are read once, before the first input file.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace probe {

class Messages;

// The white space the instrumenter trims: line feed, tab and blank.
inline constexpr const char* kTrimSet = "\n\t ";
std::string Trim(const std::string& text, const char* set = kTrimSet);
std::string TrimLeft(const std::string& text, const char* set = kTrimSet);
std::string TrimRight(const std::string& text, const char* set = kTrimSet);

// Fields split at any of the delimiters, each trimmed; a delimiter after a backslash stays in
// its field (with the backslash) unless it ends the text; a final delimiter adds no empty field.
std::vector<std::string> SplitByDelimiters(const std::string& text, const char* delimiters);

// Construct kinds a macro may stand for; the numbers follow the words' order in kAliasWords.
enum AliasKind : int {
  kAliasOpen = 0,
  kAliasClose,
  kAliasFunctionBrace,
  kAliasFunction,
  kAliasSemicolon,
  kAliasFor,
  kAliasWhile,
  kAliasIf,
  kAliasSwitchBrace,
  kAliasSwitch,
  kAliasCaseColon,
  kAliasCase,
  kAliasDefaultColon,
  kAliasDefault,
  kAliasCatchBrace,
  kAliasCatch,
};
// The construct words, indexed by kind: this order gives the kinds their numbers.
std::optional<int> AliasKindOf(const std::string& word);

struct AliasEntry {
  std::vector<std::string> params;  // "##" alone for a macro written with "()"
  int kind = 0;
};

enum AliasStatus : int {
  kAliasLoaded = 0,
  kAliasEmpty = 1,
  kAliasUnreadable = 2,
  kAliasBadLine = 3
};

class AliasTable {
 public:
  static AliasTable Load(const std::string& fileName);
  // Reads the lines of an already opened text; Load uses it too.
  static AliasTable FromText(const std::string& fileName, const std::string& text);

  int Status() const { return status_; }
  const std::string& ErrorLine() const { return errorLine_; }
  int LineCount() const { return lineCount_; }
  const AliasEntry* Find(const std::string& name) const;
  const std::map<std::string, AliasEntry>& Entries() const { return entries_; }

 private:
  bool ParseLine(const std::string& line);

  std::string fileName_;
  int status_ = kAliasEmpty;
  std::string errorLine_;
  int lineCount_ = 0;
  std::map<std::string, AliasEntry> entries_;
};

struct IgnoreRule {
  std::string start;
  std::string end;
  bool endHasDollar = false;
};

class IgnoreCodeTable {
 public:
  // Reports 1056 when the file cannot be opened and 1057 for each line without a key word.
  static IgnoreCodeTable Load(const std::string& fileName, Messages& messages);
  static IgnoreCodeTable FromText(const std::string& fileName, const std::string& text,
                                  Messages& messages);

  bool HasRules() const { return !rules_.empty(); }
  bool IsKey(const std::string& identifier) const { return rules_.count(identifier) != 0; }
  const std::vector<IgnoreRule>* RulesFor(const std::string& identifier) const;

 private:
  bool ParseLine(const std::string& line);

  std::map<std::string, std::vector<IgnoreRule>> rules_;
};

// Pieces of at most 1,023 characters, each up to and including its line feed: a longer line is
// read as several.
std::vector<std::string> ReadPieces(const std::string& text);

}  // namespace probe
