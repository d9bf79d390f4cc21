// "Query on components": a name pattern, a property expression, source files and classes turned
// into a function request.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "mvshell/query_dialog.h"

class CClass;
class CFunctionRequest;
class CViewerProject;
class CViewerQualityModel;
class CViewerSourceFile;

namespace mvshell {
class CEnvironment;
}

namespace mvviews {

inline constexpr uint32_t kDialogComponentQuery = 111;
inline constexpr int32_t kListQueryFiles = 1120;
inline constexpr int32_t kListQueryClasses = 1121;

// What the dialog offers: the quality model the properties name, the source files that hold
// functions and the project's classes.
struct CComponentQuerySource {
  const CViewerQualityModel* quality = nullptr;
  std::vector<CViewerSourceFile*> files;
  std::vector<CClass*> classes;
  static CComponentQuerySource Of(CViewerProject& project);
};

// On entry the request to show (its files and classes selected again); after OK the new
// request, or none when the dialog ended as cancelled. External classes are not listed.
class CComponentQueryDlg : public mvshell::CQueryDialog {
 public:
  CComponentQueryDlg(winkit::Application& app, CComponentQuerySource source,
                     QWidget* parent = nullptr);
  ~CComponentQueryDlg() override;

  const CFunctionRequest* shown = nullptr;
  std::unique_ptr<CFunctionRequest> request;

 protected:
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  CComponentQuerySource source_;
  std::vector<CClass*> listedClasses_;
};

// A component query that starts from the session's kept request and, on OK, keeps its new one;
// the kept request, or null when cancelled.
CFunctionRequest* RunComponentQuery(mvshell::CEnvironment& env, CComponentQuerySource source,
                                    QWidget* parent = nullptr);

}  // namespace mvviews
