#include "platform/depfile.h"

#include <algorithm>
#include <cerrno>
#include <type_traits>

#include "platform/file.h"

namespace plat {

namespace {

// True when the text between braces reads back unchanged: its braces balance (a backslash hides
// the character after it), it does not end in a lone backslash, which would hide the closing
// brace, and it holds no backslash-newline, which Tcl replaces even between braces.
bool BracesHold(std::string_view text) {
  int depth = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\\') {
      if (i + 1 == text.size() || text[i + 1] == '\n') return false;
      ++i;
    } else if (c == '{') {
      ++depth;
    } else if (c == '}' && --depth < 0) {
      return false;
    }
  }
  return depth == 0;
}

// Tcl's backslash form of a list element: a backslash before each character that would end the
// word, substitute or quote; control spaces by their escapes; a leading '#' escaped too, so that
// the word never starts a comment.
std::string Escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  size_t i = 0;
  if (!text.empty() && text[0] == '#') {
    out += "\\#";
    i = 1;
  }
  for (; i < text.size(); ++i) {
    const char c = text[i];
    switch (c) {
      case '\f': out += "\\f"; continue;
      case '\n': out += "\\n"; continue;
      case '\r': out += "\\r"; continue;
      case '\t': out += "\\t"; continue;
      case '\v': out += "\\v"; continue;
      case ' ':
      case '"':
      case '$':
      case ';':
      case '[':
      case '\\':
      case ']':
      case '{':
      case '}': out += '\\'; break;
      default: break;
    }
    out += c;
  }
  return out;
}

void AddUnique(std::vector<std::string>& list, const char* path) {
  if (path && std::find(list.begin(), list.end(), path) == list.end()) list.emplace_back(path);
}

const char* Keep(std::optional<std::string>& slot, const char* text) {
  if (text) slot = text;
  return slot ? slot->c_str() : nullptr;
}

template <typename Argument>
std::string ArgumentsLine(std::span<const Argument> arguments) {
  std::string line;
  for (const Argument& a : arguments) {
    if (!line.empty()) line += ' ';
    if constexpr (std::is_pointer_v<Argument>)
      line += TclWord(a ? a : "");
    else
      line += TclWord(a);
  }
  return line;
}

}  // namespace

std::string TclWord(std::string_view text) {
  if (!BracesHold(text)) return Escaped(text);
  std::string out;
  out.reserve(text.size() + 2);
  out += '{';
  out += text;
  out += '}';
  return out;
}

void DepFile::ClearLists() {
  inputs_.clear();
  outputs_.clear();
}

const char* DepFile::SetFile(const char* path) { return Keep(file_, path); }
const char* DepFile::SetCommandLine(const char* text) { return Keep(commandLine_, text); }
const char* DepFile::SetMainInput(const char* path) { return Keep(mainInput_, path); }

void DepFile::SetArguments(std::span<const std::string> arguments) {
  commandLine_ = ArgumentsLine(arguments);
}

void DepFile::SetArguments(std::span<const char* const> arguments) {
  commandLine_ = ArgumentsLine(arguments);
}

void DepFile::AddInput(const char* path) { AddUnique(inputs_, path); }
void DepFile::AddOutput(const char* path) { AddUnique(outputs_, path); }

std::string DepFile::Text() const {
  std::string text;
  if (commandLine_) text += "incr::DepCommandLine " + *commandLine_ + "\n";
  if (mainInput_) text += "incr::DepMainInput " + TclWord(*mainInput_) + "\n";
  for (const std::string& p : inputs_) text += "incr::DepInput " + TclWord(p) + "\n";
  for (const std::string& p : outputs_) text += "incr::DepOutput " + TclWord(p) + "\n";
  return text;
}

bool DepFile::Write() const {
  if (!file_) {
    errno = EINVAL;
    return false;
  }
  return ReplaceFile(*file_, Text());
}

}  // namespace plat
