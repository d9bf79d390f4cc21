/*
 * Lists the report templates of a directory next to the program directory as three matching
 * results: paths, suffixes and one filter string. Entry n of each belongs to the same file.
 */
#include "cover/report_templates.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

CReportTemplates ListReportTemplates(const std::string& programDir) {
  namespace fs = std::filesystem;
  CReportTemplates out;
  std::vector<fs::path> files;
  std::error_code ec;
  const fs::path dir = fs::path(programDir) / ".." / "models" / "Coverwise";
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    // A separate error code, so that one entry whose type can't be read is skipped without ending
    // the loop through ec.
    std::error_code typeError;
    if (!it->is_regular_file(typeError)) continue;
    const std::string name = it->path().filename().string();
    // "std.rtf" has the stem "std"; ".rtf" has an empty one and is skipped.
    const std::string stem = name.substr(0, name.rfind('.'));
    if (stem.empty() || stem == ".") continue;
    files.push_back(it->path());
  }
  // An error at any point, a missing directory included, discards the files gathered so far.
  if (ec) return {};
  // Directory iteration has no fixed order; sorting keeps the positions stable between calls.
  std::sort(files.begin(), files.end(),
            [](const fs::path& a, const fs::path& b) { return a.filename() < b.filename(); });
  for (const fs::path& file : files) {
    const std::string name = file.filename().string();
    const size_t dot = name.rfind('.');
    const std::string suffix = dot == std::string::npos ? "" : name.substr(dot);
    out.paths.push_back(file.lexically_normal().string());
    // "std.rtf" adds "std (*.rtf)|*.rtf|".
    out.filter += name.substr(0, dot) + " (*" + suffix + ")|*" + suffix + "|";
    out.suffixes.push_back(suffix);
  }
  out.filter += "|";
  return out;
}
