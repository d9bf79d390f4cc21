#include "caseform/command_line.h"

#include "caseform/helpers.h"

namespace caseform {

namespace {

size_t FindWord(std::string_view line, std::string_view word) {
  if (word.empty()) return std::string_view::npos;
  std::string rest(line);
  const std::string head = TakePiece(rest, word, Compare::kIgnoreCase);
  // Taking a piece shortens the rest only when the word was there.
  return rest.size() == line.size() ? std::string_view::npos : head.size();
}

}  // namespace

std::string JoinArguments(int argc, const char* const* argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    line += argv[i];
  }
  return line;
}

bool HasCommandWord(std::string_view line, std::string_view word) {
  return FindWord(line, word) != std::string_view::npos;
}

std::string CommandWordValue(std::string_view line, std::string_view word) {
  const size_t at = FindWord(line, word);
  if (at == std::string_view::npos) return "";
  const size_t start = at + word.size() + 1;
  if (start >= line.size()) return "";
  const size_t end = line.find(" /", start);
  return std::string(line.substr(start, end == std::string_view::npos ? end : end - start));
}

}  // namespace caseform
