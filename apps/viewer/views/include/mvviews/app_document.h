// The application level: the document that holds the application's Kiviat graphs and tables and
// its report, one row per application factor with the category the application reaches.
#pragma once

#include <cstdint>
#include <string>

#include "mvshell/document.h"
#include "mvshell/list_view.h"

namespace mvviews {

inline constexpr unsigned kStringApplicationResults = 17071;  // "Application Results"
inline constexpr int kStringQualityReport = 155;              // "Quality report"
inline constexpr unsigned kStringReportColumn = 16069;        // "Report"
inline constexpr unsigned kStringClassColumn = 16019;         // "CLASS"
// The category text of a factor the application reaches no category of.
inline constexpr const char* kNoCategoryText = "****";

// Never saved: Save and Save As are disabled, and its path stays out of the recent files.
class CAppDocument : public mvshell::CMrvDocument {
  WINKIT_DECLARE_DYNAMIC(CAppDocument)
 public:
  CAppDocument();
  // The framework's, then the document's own title.
  bool OnNewDocument() override;
  void SetPathName(std::string path) override;
  void UpdateTitle() override;
};

class CAppReport : public mvshell::CMrvListView {
  WINKIT_DECLARE_DYNAMIC(CAppReport)
 public:
  CAppReport();
  void OnInitialUpdate() override;
  void OnContextChanged() override { Fill(); }
  void Fill() override;
  const uint32_t* GetOptionPages() const override;
};

}  // namespace mvviews
