// A most-recently-used list of paths kept in the profile: entries "<format>" numbered from 1 in
// one section, the newest first; adding a path already listed moves it to the top, a new one
// drops the oldest when the list is full. Menus show each entry shortened to a length.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "winkit/profile.h"

class CRecentList {
 public:
  // entryFormat holds one "%d" ("Project%d").
  CRecentList(winkit::Profile& profile, std::string section, std::string entryFormat, size_t size,
              size_t displayLength);

  void ReadList();
  // Writes every slot, empty ones as empty values.
  void WriteList() const;
  void Add(const std::string& path);
  void Remove(size_t index);
  const std::vector<std::string>& Items() const { return items_; }
  // The entry as a menu shows it: whole when short enough, else the root, "..." and as many of
  // the last elements as fit (at least the file name, itself cut when longer than the length).
  std::string DisplayName(size_t index) const;

 private:
  std::string EntryName(size_t number) const;

  winkit::Profile& profile_;
  std::string section_;
  std::string entryFormat_;
  size_t size_;
  size_t displayLength_;
  std::vector<std::string> items_;
};

// The path shortened as DisplayName does.
std::string AbbreviatePath(const std::string& path, size_t length);
