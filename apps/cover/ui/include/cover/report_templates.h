// The report templates the main frame offers: the files of the installation's
// models/Coverwise/, with the file dialog's filter and the suffix of each.
#pragma once

#include <string>
#include <vector>

struct CReportTemplates {
  std::vector<std::string> paths;     // full paths, in name order
  std::string filter;                 // "report (*.htm)|*.htm|...|", closed by one more "|"
  std::vector<std::string> suffixes;  // ".htm", one for each path
  // Report is offered only when there is a template.
  bool Empty() const { return paths.empty(); }
};

// The templates of the directory "../models/Coverwise" beside programDir (the program's own
// directory). Directory order is arbitrary, so the files are taken in name order; entries
// whose name before the suffix is empty or "." are passed over, and so are subdirectories. A
// directory that cannot be read gives none.
CReportTemplates ListReportTemplates(const std::string& programDir);
