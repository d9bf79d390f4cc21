/*
 * Splits text into values at commas and line ends, trimming blanks around bare values and keeping
 * what stands between quotes as it is. Empty values between commas count: "a,,b" gives three,
 * while empty lines and a comma at the very end add none.
 */
#include "caseform/sequential.h"

namespace caseform {

namespace {

bool Blank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::vector<std::string> ReadSequentialValues(std::string_view text) {
  std::vector<std::string> values;
  size_t i = 0;
  const size_t n = text.size();
  while (i < n) {
    while (i < n && Blank(text[i])) ++i;
    if (i < n && (text[i] == '\r' || text[i] == '\n')) {
      ++i;  // an empty line, or the end of a line after a value
      continue;
    }
    if (i >= n) break;
    std::string value;
    if (text[i] == '"') {
      const size_t close = text.find('"', i + 1);
      // Without a closing quote the value runs to the end of the text.
      const size_t end = close == std::string_view::npos ? n : close;
      value = std::string(text.substr(i + 1, end - i - 1));
      // Steps past the quote; what follows it up to the comma or line end is dropped.
      i = close == std::string_view::npos ? n : close + 1;
      while (i < n && text[i] != ',' && text[i] != '\r' && text[i] != '\n') ++i;
    } else {
      const size_t start = i;
      while (i < n && text[i] != ',' && text[i] != '\r' && text[i] != '\n') ++i;
      size_t end = i;
      while (end > start && Blank(text[end - 1])) --end;
      value = std::string(text.substr(start, end - start));
    }
    values.push_back(std::move(value));
    if (i < n && text[i] == ',') ++i;
  }
  return values;
}

}  // namespace caseform
