/*
 * Turns a text file of numbered, quoted strings into a lookup table. Load reads the file whole and
 * passes it to Parse, which hands each line that is neither blank nor a comment to ParseLine and
 * stores the result. One bad line or repeated number rejects the whole table, so callers get a
 * complete table or null.
 */
#include "mvrestab/string_table.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace plat {

namespace {

// A carriage return counts as blank because getline strips only the line feed, so lines ending in
// CRLF still parse.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// One line "<id> \"text\"" into id and text; an empty string when it is well formed,
// otherwise what is wrong with it.
std::string ParseLine(const std::string& line, size_t& pos, unsigned& id, std::string& text) {
  if (pos >= line.size() || line[pos] < '0' || line[pos] > '9') return "a string number expected";
  unsigned long long value = 0;
  while (pos < line.size() && line[pos] >= '0' && line[pos] <= '9') {
    value = value * 10 + static_cast<unsigned>(line[pos] - '0');
    // Tested after each digit, so the 64-bit value cannot overflow however many digits follow:
    // 4294967295 passes, 4294967296 is refused.
    if (value > 0xFFFFFFFFull) return "string number out of range";
    ++pos;
  }
  id = static_cast<unsigned>(value);
  if (pos >= line.size() || !IsBlank(line[pos])) return "blank expected after the string number";
  while (pos < line.size() && IsBlank(line[pos])) ++pos;
  if (pos >= line.size() || line[pos] != '"') return "'\"' expected before the text";
  ++pos;
  text.clear();
  for (;;) {
    if (pos >= line.size()) return "text not closed by '\"'";
    char c = line[pos++];
    if (c == '"') break;
    if (c != '\\') {
      text += c;
      continue;
    }
    // A backslash that ends the line has no character to escape, and reading on would pass the
    // end.
    if (pos >= line.size()) return "text not closed by '\"'";
    switch (char e = line[pos++]) {
      case 'n': text += '\n'; break;
      case 't': text += '\t'; break;
      case 'r': text += '\r'; break;
      case '\\':
      case '"': text += e; break;
      default: return std::string("unknown escape \\") + e;
    }
  }
  while (pos < line.size() && IsBlank(line[pos])) ++pos;
  if (pos < line.size()) return "unexpected text after the closing '\"'";
  return "";
}

}  // namespace

std::unique_ptr<StringTable> StringTable::Parse(const std::string& text, const std::string& origin,
                                                std::string* error) {
  auto table = std::make_unique<StringTable>();
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    size_t pos = 0;
    while (pos < line.size() && IsBlank(line[pos])) ++pos;
    // '#' starts a comment only as the first non-blank character; after a closing quote it is an
    // error.
    if (pos == line.size() || line[pos] == '#') continue;
    unsigned id = 0;
    std::string value;
    std::string problem = ParseLine(line, pos, id, value);
    // emplace keeps the first text and reports the duplicate; a malformed line never reaches it.
    if (problem.empty() && !table->texts_.emplace(id, std::move(value)).second)
      problem = "string " + std::to_string(id) + " defined twice";
    if (!problem.empty()) {
      if (error) *error = origin + ":" + std::to_string(lineNo) + ": " + problem;
      return nullptr;
    }
  }
  return table;
}

std::unique_ptr<StringTable> StringTable::Load(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = path + ": " + std::strerror(errno);
    return nullptr;
  }
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) {
    if (error) *error = path + ": read error";
    return nullptr;
  }
  return Parse(text.str(), path, error);
}

// The pointer refers into the table and is valid only while the table lives.
const std::string* StringTable::Find(unsigned id) const {
  auto it = texts_.find(id);
  return it == texts_.end() ? nullptr : &it->second;
}

}  // namespace plat
