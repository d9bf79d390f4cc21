#include "caseform/product.h"

#include <algorithm>
#include <filesystem>

#include "platform/path.h"
#include "winkit/dialog_driver.h"

namespace caseform {

std::vector<std::string> MatchingFiles(const std::string& path, bool hidden) {
  std::vector<std::string> files;
  if (path.empty() || plat::path::IsSeparator(path.back())) return files;
  std::error_code ec;
  const std::string name = plat::path::BaseName(path);
  if (name.find_first_of("*?") == std::string::npos) {
    if (std::filesystem::is_regular_file(path, ec)) files.push_back(path);
    return files;
  }
  const std::string pattern = name == "*.*" ? "*" : name;
  const std::string folder = plat::path::DirName(path);
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    if (!hidden && entry.front() == '.') continue;
    if (!winkit::MatchesPattern(entry, pattern) || !it->is_regular_file(ec)) continue;
    files.push_back(it->path().string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

bool FileExists(const std::string& path) { return !MatchingFiles(path, false).empty(); }

}  // namespace caseform
