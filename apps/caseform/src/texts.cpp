/*
 * Looks up texts by number in a string table read from a file. A failed load gives a null pointer,
 * with the error argument handed on to the table's loader.
 */
#include "caseform/texts.h"

#include "platform/path.h"

namespace caseform {

std::unique_ptr<CCaseTexts> CCaseTexts::Load(const std::string& path, std::string* error) {
  std::unique_ptr<plat::StringTable> table = plat::StringTable::Load(path, error);
  return table ? std::make_unique<CCaseTexts>(std::move(table)) : nullptr;
}

std::unique_ptr<CCaseTexts> CCaseTexts::LoadInstalled(std::string* error) {
  return Load(plat::path::Join(plat::path::InstallDir(), "Locale/en/caseform.str"), error);
}

// An unknown id, or an object without a table, gives an empty string.
std::string CCaseTexts::Text(unsigned id) const {
  const std::string* text = m_table ? m_table->Find(id) : nullptr;
  return text ? *text : std::string();
}

}  // namespace caseform
