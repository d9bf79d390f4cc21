/*
 * Keeps a list of distinct paths, newest first, and mirrors it to numbered entries of a profile
 * section. ReadList and WriteList are the only contact with the profile, so changes by Add and
 * Remove last only once WriteList is called. DisplayName shortens a path for show and leaves the
 * stored one whole.
 */
#include "cover/recent_list.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "nubbase/format.h"

CRecentList::CRecentList(winkit::Profile& profile, std::string section, std::string entryFormat,
                         size_t size, size_t displayLength)
    : profile_(profile),
      section_(std::move(section)),
      entryFormat_(std::move(entryFormat)),
      size_(size),
      displayLength_(displayLength) {}

std::string CRecentList::EntryName(size_t number) const {
  char name[64];
  // The formats are the program's own ("Project%d").
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  std::snprintf(name, sizeof name, entryFormat_.c_str(), static_cast<int>(number));
#pragma GCC diagnostic pop
  return name;
}

void CRecentList::ReadList() {
  items_.clear();
  for (size_t n = 1; n <= size_; ++n) {
    std::string value = profile_.GetString(section_, EntryName(n)).value_or("");
    // Skipping empty and repeated values closes gaps: entries "a", "", "a", "b" are read as "a",
    // "b".
    if (!value.empty() && std::find(items_.begin(), items_.end(), value) == items_.end())
      items_.push_back(std::move(value));
  }
}

// Writes all size_ entries, blank ones past the list's end, so that a removed path doesn't return
// at the next read.
void CRecentList::WriteList() const {
  for (size_t n = 1; n <= size_; ++n)
    profile_.SetString(section_, EntryName(n), n <= items_.size() ? items_[n - 1] : "");
}

void CRecentList::Add(const std::string& path) {
  if (path.empty() || size_ == 0) return;
  // Erased first, so a known path moves to the front instead of appearing twice.
  std::erase(items_, path);
  items_.insert(items_.begin(), path);
  if (items_.size() > size_) items_.resize(size_);
}

void CRecentList::Remove(size_t index) {
  if (index < items_.size()) items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
}

std::string CRecentList::DisplayName(size_t index) const {
  return index < items_.size() ? AbbreviatePath(items_[index], displayLength_) : std::string();
}

namespace {

bool IsSeparator(char16_t c) { return c == u'/' || c == u'\\'; }

}  // namespace

std::string AbbreviatePath(const std::string& path, size_t length) {
  // Lengths count 16-bit characters, as the menus did, not bytes.
  const std::u16string text = nub::FromUtf8(path);
  if (text.size() <= length) return path;
  // The root: a drive with its separator, or leading separators.
  size_t root = 0;
  if (text.size() > 2 && text[1] == u':' && IsSeparator(text[2])) root = 3;
  while (root < text.size() && IsSeparator(text[root])) ++root;
  size_t tail = text.size();
  while (tail > 0 && !IsSeparator(text[tail - 1])) --tail;
  const std::u16string dots = u"...";
  // The last name alone fills the length: its beginning is shown, without root or dots.
  if (text.size() - tail >= length) return nub::ToUtf8(text.substr(tail, length));
  // Whole elements from the end while root, "..." and the separator fit.
  size_t keep = tail;
  // For length 20, "C:\work\proj\src\main.c" takes in "src\" (17 characters in all) but not
  // "proj\" (22), which gives "C:\...\src\main.c".
  for (;;) {
    size_t previous = keep > 0 ? keep - 1 : 0;
    while (previous > root && !IsSeparator(text[previous - 1])) --previous;
    if (previous <= root || root + dots.size() + 1 + (text.size() - previous) > length) break;
    keep = previous;
  }
  if (root + dots.size() + 1 + (text.size() - keep) > length) return nub::ToUtf8(text.substr(keep));
  // keep is at least 1 here, since a text without a separator has already returned above.
  return nub::ToUtf8(text.substr(0, root) + dots + text[keep - 1] + text.substr(keep));
}
