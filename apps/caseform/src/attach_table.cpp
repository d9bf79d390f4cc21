/*
 * Keeps key and value pairs in the order they were added, with keys unique when case is ignored.
 * Every operation goes through IndexOf, a linear search that answers the entry count for a missing
 * key.
 */
#include "caseform/attach_table.h"

#include <QString>

namespace caseform {

size_t CAttachTable::IndexOf(const std::string& key) const {
  const QString wanted = QString::fromStdString(key);
  for (size_t i = 0; i < m_entries.size(); ++i)
    if (QString::fromStdString(m_entries[i].first).compare(wanted, Qt::CaseInsensitive) == 0)
      return i;
  return m_entries.size();
}

// The pointer leads into the table itself, so an Add or Remove may invalidate it.
const std::string* CAttachTable::Find(const std::string& key) const {
  const size_t i = IndexOf(key);
  return i < m_entries.size() ? &m_entries[i].second : nullptr;
}

// With "Log" present, adding "LOG" is refused and the old value stays.
bool CAttachTable::Add(const std::string& key, const std::string& value) {
  if (IndexOf(key) < m_entries.size()) return false;
  m_entries.emplace_back(key, value);
  return true;
}

bool CAttachTable::Set(const std::string& key, const std::string& value) {
  const size_t i = IndexOf(key);
  if (i == m_entries.size()) return false;
  m_entries[i].second = value;
  return true;
}

bool CAttachTable::Remove(const std::string& key) {
  const size_t i = IndexOf(key);
  if (i == m_entries.size()) return false;
  m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(i));
  return true;
}

}  // namespace caseform
