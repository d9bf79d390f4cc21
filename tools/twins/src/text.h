// Whole-file reading and line splitting shared by the definition file, the files list and the
// tokenizer. Lines are read whole, whatever their length.
#pragma once

#include <cstddef>
#include <cstring>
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
  const char* at = text.data();
  const char* const end = at + text.size();
  while (at != end) {
    const auto* nl =
        static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)));
    const char* const next = nl == nullptr ? end : nl + 1;
    // The only line feed of a line is its last byte.
    const char* keep = nl == nullptr ? end : nl;
    while (keep != at && keep[-1] == '\r') --keep;
    const auto size = static_cast<std::size_t>(keep - at);
    if (!fn(std::string_view(at, size), static_cast<int>(next - keep))) return;
    at = next;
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
