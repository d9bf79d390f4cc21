// A keyed table of texts in the order of adding, whose keys compare without regard to case: the
// attachment list's items and their descriptions.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace caseform {

class CAttachTable {
 public:
  bool Has(const std::string& key) const { return Find(key) != nullptr; }
  // The value of a key, or null.
  const std::string* Find(const std::string& key) const;
  // Adds a key not yet held (false, and nothing changes, when it is).
  bool Add(const std::string& key, const std::string& value);
  // Replaces the value of a key held; false when it is not.
  bool Set(const std::string& key, const std::string& value);
  bool Remove(const std::string& key);
  void Clear() { m_entries.clear(); }
  size_t Size() const { return m_entries.size(); }
  const std::vector<std::pair<std::string, std::string>>& Entries() const { return m_entries; }

 private:
  size_t IndexOf(const std::string& key) const;
  std::vector<std::pair<std::string, std::string>> m_entries;
};

}  // namespace caseform
