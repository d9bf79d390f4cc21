// String tables: numbered UTF-8 texts read from a string-table file (format in README.md).
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

namespace plat {

class StringTable {
 public:
  // Reads a string-table file. Null when the file cannot be read or is malformed; error then
  // says why (file, line and what was wrong).
  static std::unique_ptr<StringTable> Load(const std::string& path, std::string* error = nullptr);

  // Parses the text of a string-table file; origin names it in messages.
  static std::unique_ptr<StringTable> Parse(const std::string& text, const std::string& origin,
                                            std::string* error = nullptr);

  // The text of string id, or null when the table has none.
  const std::string* Find(unsigned id) const;
  size_t Size() const { return texts_.size(); }

 private:
  std::unordered_map<unsigned, std::string> texts_;
};

}  // namespace plat
