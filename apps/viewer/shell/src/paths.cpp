/*
 * Converts between wide and UTF-8 text and takes paths apart as plain strings, accepting both
 * slash and backslash on every platform. Only FileExistsAt asks the file system about a path. The
 * suffix tests are layered: a filter resource is loaded, one field of it is picked, that field is
 * split into patterns, and each pattern is compared with the path's suffix. Positions are returned
 * as an index from the start of the text, with -1 for not found.
 */
#include "mvshell/paths.h"

#include <algorithm>
#include <cctype>
#include <cwctype>
#include <filesystem>
#include <string>

#include "mvviewer/text.h"
#include "nubbase/format.h"

namespace mvshell {

std::string Narrow(const std::wstring& text) {
  // Most texts are ASCII (names, numbers): those are their own UTF-8.
  if (std::all_of(text.begin(), text.end(), [](wchar_t c) { return c >= 0 && c < 0x80; }))
    return std::string(text.begin(), text.end());
  return nub::ToUtf8(mvviewer::ToModel(text));
}
std::wstring Wide(const std::string& text) { return mvviewer::FromModel(nub::FromUtf8(text)); }

// The sizes are compared first because this form of std::equal reads as many characters from b as
// a has. Case is folded one character at a time with towlower, so the result follows the current C
// locale.
bool SameIgnoringCase(const std::wstring& a, const std::wstring& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) {
           return std::towlower(static_cast<wint_t>(x)) == std::towlower(static_cast<wint_t>(y));
         });
}

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

std::string Lower(std::string_view text) {
  std::string out(text);
  // The parameter is unsigned char because tolower is undefined for negative values, which bytes
  // of non-ASCII text can be where char is signed.
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

std::string_view Trim(std::string_view text) {
  const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

// Only white space at both ends is removed. Separators, letter case and "." or ".." elements stay
// as they are.
std::string MakeNormalizedPath(std::string_view text) { return std::string(Trim(text)); }

bool EndsWithSeparator(std::string_view path) { return !path.empty() && IsSeparator(path.back()); }

// Takes off one separator at most: "dir//" becomes "dir/", and "/" becomes empty.
std::string StripTrailingSeparator(std::string_view path) {
  if (EndsWithSeparator(path)) path.remove_suffix(1);
  return std::string(path);
}

// Searches backwards and stops at the first separator, so a dot in a directory name isn't taken
// for an extension: "a.b/c" gives -1, while "a/b.c" gives 3.
int FindExtensionDot(std::string_view path) {
  for (std::size_t i = path.size(); i-- > 0;) {
    if (IsSeparator(path[i])) return -1;
    if (path[i] == '.') return static_cast<int>(i);
  }
  return -1;
}

// Finds the separator number n, counted from 0 at the chosen end. In "a/b/c" from the end, n = 0
// gives 3 and n = 1 gives 1. Too large or negative an n gives -1.
int FindSeparator(std::string_view path, int n, bool withColon, bool fromEnd) {
  const auto matches = [&](char c) { return IsSeparator(c) || (withColon && c == ':'); };
  int seen = 0;
  for (std::size_t k = 0; k < path.size(); ++k) {
    const std::size_t i = fromEnd ? path.size() - 1 - k : k;
    if (matches(path[i]) && seen++ == n) return static_cast<int>(i);
  }
  return -1;
}

// The colon counts as a separator here, so "C:name.txt" gives "name.txt". A path that ends in a
// separator gives an empty name.
std::string GetFileName(std::string_view path) {
  const int at = FindSeparator(path, 0, true, true);
  return std::string(at < 0 ? path : path.substr(static_cast<std::size_t>(at) + 1));
}

std::string GetSuffix(std::string_view path) {
  const int dot = FindExtensionDot(path);
  return dot < 0 ? std::string() : std::string(path.substr(static_cast<std::size_t>(dot) + 1));
}

// The wanted suffix may be written "ref", ".ref" or "*.ref", since everything up to its last dot
// is dropped. Case is ignored. A null suffix, an empty path or a path ending in a separator
// doesn't match, whereas an empty suffix matches a path without an extension.
bool SuffixEquals(std::string_view path, const char* suffix) {
  if (!suffix || path.empty() || EndsWithSeparator(path)) return false;
  std::string_view wanted = Trim(suffix);
  if (const std::size_t dot = wanted.rfind('.'); dot != std::string_view::npos)
    wanted.remove_prefix(dot + 1);
  return Lower(GetSuffix(path)) == Lower(wanted);
}

bool PathHasSuffixIn(std::string_view path, std::string_view list, char separator) {
  std::size_t start = 0;
  // The comparison includes list.size() so that the empty item of an empty list, or after a final
  // separator, is tried as well. After the last item, start is one past the size and the loop
  // ends.
  while (start <= list.size()) {
    std::size_t end = list.find(separator, start);
    if (end == std::string_view::npos) end = list.size();
    if (SuffixEquals(path, std::string(list.substr(start, end - start)).c_str())) return true;
    start = end + 1;
  }
  return false;
}

// The filter holds pairs of description and patterns divided by '|', so the patterns of pair index
// are field 2 * index + 1. In "Graphs|*.graph|Data|*.dat;*.chk", index 1 selects field 3, and with
// ';' as separator "a.CHK" matches. An index beyond the last pair gives false.
bool PathMatchesFilter(std::string_view path, std::string_view filter, int index, char separator) {
  if (index < 0) return false;
  const int wanted = 2 * index + 1;
  std::size_t start = 0;
  for (int field = 0; start <= filter.size(); ++field) {
    std::size_t end = filter.find('|', start);
    if (end == std::string_view::npos) end = filter.size();
    if (field == wanted) return PathHasSuffixIn(path, filter.substr(start, end - start), separator);
    start = end + 1;
  }
  return false;
}

bool PathMatchesFilterResource(std::string_view path, unsigned stringId, int index,
                               char separator) {
  const std::string filter = nub::ToUtf8(mvviewer::ToModel(mvviewer::LoadViewerString(stringId)));
  return PathMatchesFilter(path, filter, index, separator);
}

// The separator is kept with the directory, so "/opt/app/run" and "x.cfg" give "/opt/app/x.cfg". A
// program path without a separator gives the name alone.
std::string MakePathInExeDirectory(const std::string& programPath, std::string_view name) {
  const int at = FindSeparator(programPath, 0, false, true);
  return (at < 0 ? std::string() : programPath.substr(0, static_cast<std::size_t>(at) + 1)) +
         std::string(name);
}

// The error_code overload reports failure without throwing, so a path that can't be queried counts
// as not existing.
bool FileExistsAt(std::string_view path) {
  std::error_code error;
  return std::filesystem::exists(std::filesystem::path(StripTrailingSeparator(path)), error);
}

// Lengths are counted in UTF-16 units, not in UTF-8 bytes. A text of 40 units with limit 30, head
// 12 and tail 15 keeps its first 12 and last 15 around "...". The second test keeps wide.size() -
// tail from wrapping below zero when the tail is longer than the text.
std::string ShortenMiddle(const std::string& text, std::size_t limit, std::size_t head,
                          std::size_t tail) {
  const std::u16string wide = nub::FromUtf8(text);
  if (wide.size() <= limit || wide.size() < tail) return text;
  return nub::ToUtf8(wide.substr(0, head)) + "..." + nub::ToUtf8(wide.substr(wide.size() - tail));
}

// A colon in second place is enough, so "C:name" counts as absolute as well as "C:\name".
bool IsAbsolutePath(std::string_view text) {
  if (text.empty()) return false;
  return text[0] == '/' || text[0] == '\\' || (text.size() > 1 && text[1] == ':');
}

// The parts add up to the limit, 11 + 3 + 16 = 30, so a shortened title is as long as the longest
// one left whole.
std::string ShortenTitlePath(const std::string& path) { return ShortenMiddle(path, 30, 11, 16); }

}  // namespace mvshell
