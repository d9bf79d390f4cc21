// The Report command's save dialog, whose file-type list is the list of report templates, and
// the choice of a report's output kind from its template's name.
#pragma once

#include <string>
#include <vector>

#include "cover/report.h"
#include "winkit/dialog_driver.h"

namespace winkit {
class Application;
}

// Texts of the dialog (install/Locale/en/mvcover.str).
enum : unsigned {
  kTextReportTemplateLabel = 175,
  kTextGenerateReport = 177,
};

class CReportFileDlg {
 public:
  // suffixes: one per entry of the filter, with the dot; the first is the default suffix.
  CReportFileDlg(winkit::Application& app, std::vector<std::string> suffixes, std::string fileName,
                 std::string filter);
  virtual ~CReportFileDlg() = default;
  CReportFileDlg(const CReportFileDlg&) = delete;
  CReportFileDlg& operator=(const CReportFileDlg&) = delete;

  // Shows the dialog through the application's dialogs: 1 (OK) or 2 (Cancel).
  int DoModal();
  // The chosen output, the default suffix added to a name without one.
  const std::string& GetPathName() const { return pathName_; }
  const std::string& Title() const { return title_; }
  const std::string& DefaultSuffix() const { return defaultSuffix_; }
  const std::string& TypeLabel() const { return typeLabel_; }

  virtual bool OnInitDialog();
  // The user picked the entry at position (0-based) of the file-type list.
  virtual void OnTypeChange(int position);
  // The 1-based entry of the frame's template paths.
  virtual int GetTemplateIndex() const { return position_ + 1; }
  // The text of the selected entry of the file-type list.
  virtual std::string GetTemplateText() const;

 private:
  winkit::Application& app_;
  std::vector<std::string> suffixes_;
  std::string fileName_;
  std::string filter_;
  std::string title_;
  std::string typeLabel_;
  std::string defaultSuffix_;
  std::string pathName_;
  int position_ = 0;
};

// The output kind a template's path names: the text after the last "." of the whole path is
// "RTF" (1) or begins with "HTM" (2), letter case ignored; anything else is plain text (4).
int ReportKindOf(const std::string& templatePath);
// Writes the report of the template into the output in the kind its path names.
ReportOutcome SelectReportKind(const std::string& templatePath, const std::string& outputPath);
