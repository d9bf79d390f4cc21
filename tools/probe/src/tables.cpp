/*
 * Reads two line-based text files into lookup tables: one maps a macro name to a construct kind
 * and parameters, the other maps an identifier to a list of rules. In both, Load reads the file,
 * FromText cuts it into pieces and ParseLine turns a piece into an entry. They treat errors
 * differently: the alias table stops at the first bad line and records it in its status, while the
 * ignore-code table reports each bad line through Messages and goes on. Lookups return a pointer
 * into the table, or null for an unknown name.
 */
#include "probe/tables.h"

#include <array>
#include <cstdio>
#include <memory>

#include "ctutil/files.h"
#include "probe/messages.h"

namespace probe {

namespace {

// The construct words; a word's index is its kind's number, which hooks and files rely on.
constexpr std::array<const char*, 16> kAliasWords = {
    "{",       "}",      "function{", "function", ";",        "for",     "while",  "if",
    "switch{", "switch", "case:",     "case",     "default:", "default", "catch{", "catch"};

bool IsKeyChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// The whole file as text; none when it cannot be opened or read.
std::optional<std::string> ReadFile(const std::string& fileName) {
  // The handle closes the file on every way out of this function.
  std::unique_ptr<FILE, int (*)(FILE*)> in(file_open_utf8(fileName.c_str(), "r"), fclose);
  if (!in) return std::nullopt;
  std::string text;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, in.get())) > 0) text.append(buffer, n);
  // A directory opens but cannot be read.
  if (ferror(in.get())) return std::nullopt;
  return text;
}

}  // namespace

std::string TrimLeft(const std::string& text, const char* set) {
  size_t b = text.find_first_not_of(set);
  return b == std::string::npos ? std::string() : text.substr(b);
}

std::string TrimRight(const std::string& text, const char* set) {
  size_t e = text.find_last_not_of(set);
  return e == std::string::npos ? std::string() : text.substr(0, e + 1);
}

std::string Trim(const std::string& text, const char* set) {
  return TrimLeft(TrimRight(text, set), set);
}

// Neighbouring delimiters give an empty field, but a delimiter at the end opens no further one:
// "f(a)" split at "()" gives "f" and "a", "f()" gives "f" and "". An empty text gives one empty
// field.
std::vector<std::string> SplitByDelimiters(const std::string& text, const char* delimiters) {
  const std::string set = delimiters;
  std::vector<std::string> fields;
  std::string field;
  bool afterDelimiter = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    afterDelimiter = false;
    if (set.find(c) == std::string::npos) {
      field.push_back(c);
      continue;
    }
    // A backslash keeps the delimiter in the field, and stays there itself. This does not apply to
    // a delimiter that is the last character of the text.
    if (!field.empty() && field.back() == '\\' && i + 1 < text.size()) {
      field.push_back(c);
      continue;
    }
    fields.push_back(Trim(field));
    field.clear();
    afterDelimiter = true;
  }
  if (!afterDelimiter) fields.push_back(Trim(field));
  return fields;
}

// Index 0 is a real kind, so a missing word has to be an empty optional and not a zero.
std::optional<int> AliasKindOf(const std::string& word) {
  for (size_t i = 0; i < kAliasWords.size(); ++i)
    if (word == kAliasWords[i]) return static_cast<int>(i);
  return std::nullopt;
}

// Pieces keep their line feed and hold at most 1023 characters. A line of 1500 characters, line
// feed included, becomes pieces of 1023 and 477, which callers count and parse as two lines.
std::vector<std::string> ReadPieces(const std::string& text) {
  constexpr size_t kPiece = 1023;
  std::vector<std::string> pieces;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    size_t length = end == std::string::npos ? text.size() - pos : end + 1 - pos;
    if (length > kPiece) length = kPiece;
    pieces.push_back(text.substr(pos, length));
    pos += length;
  }
  return pieces;
}

AliasTable AliasTable::Load(const std::string& fileName) {
  std::optional<std::string> text = ReadFile(fileName);
  if (!text) {
    // An unreadable file has its own status, apart from a file that was read but held no entries.
    AliasTable table;
    table.fileName_ = fileName;
    table.status_ = kAliasUnreadable;
    return table;
  }
  return FromText(fileName, *text);
}

AliasTable AliasTable::FromText(const std::string& fileName, const std::string& text) {
  AliasTable table;
  table.fileName_ = fileName;
  for (const std::string& piece : ReadPieces(text)) {
    // Blank lines and comment lines count too, so on an error this is the number of the piece at
    // fault.
    ++table.lineCount_;
    std::string line = Trim(piece);
    if (line.empty() || line.compare(0, 2, "//") == 0) continue;
    if (!table.ParseLine(line)) {
      table.status_ = kAliasBadLine;
      table.errorLine_ = line;
      // Entries from the lines before the bad one stay in the returned table.
      return table;
    }
  }
  table.status_ = table.entries_.empty() ? kAliasEmpty : kAliasLoaded;
  return table;
}

// "LOOP(a,b)|for" splits at '|' into "LOOP(a,b)" and "for", which is kind 5. The left side splits
// at the parentheses into "LOOP" and "a,b", and the latter at the comma into two parameters.
bool AliasTable::ParseLine(const std::string& line) {
  std::vector<std::string> sides = SplitByDelimiters(line, "|");
  if (sides.size() != 2 || sides[0].empty() || sides[1].empty()) return false;
  std::optional<int> kind = AliasKindOf(sides[1]);
  if (!kind) return false;
  std::vector<std::string> macro = SplitByDelimiters(sides[0], "()");
  if (macro.empty()) return false;
  AliasEntry entry;
  entry.kind = *kind;
  if (macro.size() > 1) {
    // "##" marks a macro written with empty parentheses; one written without parentheses keeps an
    // empty list.
    if (macro[1].empty())
      entry.params.push_back("##");
    else
      entry.params = SplitByDelimiters(macro[1], ",");
  }
  // A later line for the same macro replaces the earlier one.
  entries_[macro[0]] = std::move(entry);
  return true;
}

const AliasEntry* AliasTable::Find(const std::string& name) const {
  auto it = entries_.find(name);
  return it == entries_.end() ? nullptr : &it->second;
}

IgnoreCodeTable IgnoreCodeTable::Load(const std::string& fileName, Messages& messages) {
  std::optional<std::string> text = ReadFile(fileName);
  if (!text) {
    messages.PrintMessage(kError, 1056, "", -1,
                          "Could not open for reading ignore-code file " + fileName);
    // After the message the caller gets an empty table, in which RulesFor finds nothing.
    return {};
  }
  return FromText(fileName, *text, messages);
}

IgnoreCodeTable IgnoreCodeTable::FromText(const std::string& fileName, const std::string& text,
                                          Messages& messages) {
  IgnoreCodeTable table;
  int number = 0;
  for (const std::string& piece : ReadPieces(text)) {
    ++number;
    if (!table.ParseLine(piece))
      messages.PrintMessage(kError, 1057, "", -1,
                            "Error occured while processing ignore-code file:" + fileName + "(" +
                                std::to_string(number) + ").");
  }
  return table;
}

bool IgnoreCodeTable::ParseLine(const std::string& line) {
  size_t begin = 0;
  while (begin < line.size() && !IsKeyChar(line[begin])) ++begin;
  // A piece without a single key character, a blank one included, is refused.
  if (begin == line.size()) return false;
  size_t end = begin;
  while (end < line.size() && IsKeyChar(line[end])) ++end;
  IgnoreRule rule;
  const std::string rest = line.substr(end);
  // In "foo(-->$)" the key is "foo" and the arrow stands at 1 in the rest, so start is "(" and end
  // is "$)", which sets endHasDollar. Without an arrow the rule is stored with both texts empty.
  size_t arrow = rest.find("-->");
  if (arrow != std::string::npos) {
    // Leading blanks of the start text are kept, unlike those of the end text.
    rule.start = TrimRight(rest.substr(0, arrow));
    rule.end = Trim(rest.substr(arrow + 3));
    rule.endHasDollar = rule.end.find('$') != std::string::npos;
  }
  // Rules for the same identifier add up in file order.
  rules_[line.substr(begin, end - begin)].push_back(std::move(rule));
  return true;
}

const std::vector<IgnoreRule>* IgnoreCodeTable::RulesFor(const std::string& identifier) const {
  auto it = rules_.find(identifier);
  return it == rules_.end() ? nullptr : &it->second;
}

}  // namespace probe
