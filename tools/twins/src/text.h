// Whole-file reading and line splitting shared by the definition file, the files list and the
// tokenizer. Lines are read whole, whatever their length.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace twins {

// Reads a file whole; on failure returns false with errno's value in `errorNumber`.
bool ReadWholeFile(const std::string& path, std::string& text, int& errorNumber);

// Walks the lines of `text`, each without its trailing carriage returns and line feeds; `removed`
// is how many such characters were taken off. A last line without a line end counts too.
template <typename Fn>
void ForEachLine(std::string_view text, Fn&& fn) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t nl = text.find('\n', pos);
    std::size_t end = nl == std::string_view::npos ? text.size() : nl + 1;
    std::string_view line = text.substr(pos, end - pos);
    // The only line feed of a line is its last byte.
    std::size_t keep = (nl == std::string_view::npos ? text.size() : nl) - pos;
    while (keep > 0 && line[keep - 1] == '\r') --keep;
    if (!fn(line.substr(0, keep), static_cast<int>(line.size() - keep))) return;
    pos = end;
  }
}

// Whether `word` stands in `line` at `at` (at most the line's size); what line.compare(at,
// word.size(), word) == 0 tells, without the call per character of the tokenizer's walk.
inline bool TextAt(std::string_view line, std::size_t at, std::string_view word) {
  if (word.size() > line.size() - at) return false;
  // Lexemes and delimiters are a few bytes: a loop costs less than a call.
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (line[at + i] != word[i]) return false;
  }
  return true;
}

// Leading decimal integer as atoi reads it (blanks, sign, digits; 0 when there are none),
// saturated to the int range.
int ParseDecimal(std::string_view text);

// The same reading, but none when no digit follows the blanks and sign; `end` receives the index
// after the last digit.
std::optional<int> ScanDecimal(std::string_view text, std::size_t* end = nullptr);

}  // namespace twins
