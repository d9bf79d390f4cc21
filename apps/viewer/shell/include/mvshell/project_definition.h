// "Project Definition": every file that makes up the open project's results (read only).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "winkit/form.h"

class CProject;
class CViewerProject;

namespace mvshell {

inline constexpr uint32_t kDialogProjectDefinition = 101;
inline constexpr int32_t kListProjectFiles = 1032;
inline constexpr int32_t kButtonCloseDefinition = 1057;

// The data directory of a workbench project: the builder's "DATA_DIRECTORY", else the project's
// own data folder ("DATA_DIR", relative to the folder of projectFile); empty when neither is set.
std::string ProjectDataDirectory(const CProject& workbench, const std::string& projectFile);

// The files the dialog lists: for every file reference of the workbench project, in project
// order, a quality model (".ref") as it stands and any other file's result (its name followed by
// ".cgr"), relative paths resolved in the data directory; then the ".dat", ".graph" and ".chk"
// files of the data directory, each group by name. Empty without a workbench project.
std::vector<std::string> ProjectDefinitionFiles(const CProject* workbench,
                                                const std::string& projectFile);
std::vector<std::string> ProjectDefinitionFiles(const CViewerProject* project);

class CEditDlg : public winkit::Dialog {
 public:
  explicit CEditDlg(winkit::Application& app, QWidget* parent = nullptr);
  // Set before the run; none shows an empty list.
  void SetProject(const CViewerProject* project) { project_ = project; }

 protected:
  bool OnInitDialog() override;

 private:
  const CViewerProject* project_ = nullptr;
};

}  // namespace mvshell
