// The tool's numbered texts (install/Locale/en/caseform.str).
#pragma once

#include <memory>
#include <string>

#include "mvrestab/string_table.h"

namespace caseform {

class CCaseTexts {
 public:
  // The installation's English table; null with a reason when it cannot be read.
  static std::unique_ptr<CCaseTexts> LoadInstalled(std::string* error);
  static std::unique_ptr<CCaseTexts> Load(const std::string& path, std::string* error);
  explicit CCaseTexts(std::unique_ptr<plat::StringTable> table) : m_table(std::move(table)) {}
  // The text of a number, "" when the table has none.
  std::string Text(unsigned id) const;

 private:
  std::unique_ptr<plat::StringTable> m_table;
};

}  // namespace caseform
