/*
 * Collects the files that make up a project's definition and shows them in a dialog. When the
 * dialog opens, the viewer project is resolved to its host project, whose file references are
 * gathered through a callback. Files found in the data directory are then added behind them. The
 * data directory comes from the project's tool properties and also serves as the base for relative
 * references.
 */
#include "mvshell/project_definition.h"

#include <QAbstractButton>
#include <QListWidget>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "hostproj/project.h"
#include "mvshell/editing_dialogs.h"
#include "mvshell/paths.h"
#include "mvviewer/project.h"
#include "nubbase/format.h"
#include "nubbase/pathname.h"
#include "winkit/dialog_driver.h"

namespace mvshell {
namespace {

// The list scrolls as wide as 77 capital letters.
constexpr std::size_t kExtentLetters = 77;

// Carries the walk's state through the void pointer of MapFileRefs. Both pointers are borrowed, so
// the base and the list must outlive the walk.
struct FileRefWalk {
  const SPathName* base = nullptr;  // null: relative paths stay relative
  std::vector<std::string>* files = nullptr;
};

// Entities that aren't file references are skipped. The return value is 0 for skipped and added
// entities alike.
long AddFileRef(CEntity* entity, void* data) {
  auto* ref = dynamic_cast<CFileRef*>(entity);
  if (!ref || ref->GetKind() != hostkind::kFileRef) return 0;
  auto& walk = *static_cast<FileRefWalk*>(data);
  SPathName path(ref->GetPathName());
  // The suffix test ignores case. Any path without that suffix is replaced by its GetTail() text
  // with ".cgr" added, and this comes before the base is applied, so it is the new name that is
  // made absolute.
  if (!SuffixEquals(nub::ToUtf8(path), "ref")) {
    std::u16string result(path.GetTail());
    result += u".cgr";
    path = result;
  }
  if (walk.base && !path.IsAbsolutePath()) path.MakeAbsolutePath(*walk.base);
  walk.files->push_back(nub::ToUtf8(path));
  return 0;
}

// The data directory's files matching the pattern, by name.
void AddMatches(const std::string& directory, const char* pattern,
                std::vector<std::string>& files) {
  // Matches are gathered apart from the result so that only they are sorted; entries already in
  // files keep their place.
  std::vector<std::string> found;
  std::error_code error;
  // With the error_code overloads a missing or unreadable directory gives no matches instead of an
  // exception, and an error on the way ends the search with what was found so far.
  for (std::filesystem::directory_iterator it(directory, error), end; !error && it != end;
       it.increment(error)) {
    // A separate code is used here so that one entry whose type can't be read is skipped without
    // ending the loop.
    std::error_code typeError;
    if (!it->is_regular_file(typeError)) continue;
    if (winkit::MatchesPattern(it->path().filename().string(), pattern))
      found.push_back(it->path().string());
  }
  std::sort(found.begin(), found.end());
  files.insert(files.end(), found.begin(), found.end());
}

}  // namespace

// The MRV_BUILDER property wins and is returned as written. Only the MRV property is made
// absolute, against the project file. With neither set the result is empty, which callers take as
// no data directory.
std::string ProjectDataDirectory(const CProject& workbench, const std::string& projectFile) {
  std::u16string directory = workbench.GetToolProp(u"MRV_BUILDER", u"DATA_DIRECTORY", nullptr);
  if (!directory.empty()) return nub::ToUtf8(directory);
  SPathName own(workbench.GetToolProp(u"MRV", u"DATA_DIR", nullptr));
  if (own.empty()) return {};
  if (!own.IsAbsolutePath()) own.MakeAbsolutePath(SPathName(nub::FromUtf8(projectFile)));
  return nub::ToUtf8(own);
}

std::vector<std::string> ProjectDefinitionFiles(const CProject* workbench,
                                                const std::string& projectFile) {
  std::vector<std::string> files;
  if (!workbench) return files;
  const std::string directory = ProjectDataDirectory(*workbench, projectFile);
  // Relative paths resolve inside the data directory.
  SPathName base(nub::FromUtf8(directory));
  base.AddPathElement(u"Dummy");
  FileRefWalk walk{directory.empty() ? nullptr : &base, &files};
  workbench->MapFileRefs(&AddFileRef, &walk);
  if (directory.empty()) return files;
  // The order is fixed: references first, then the matches of each pattern in turn, sorted within
  // their pattern. Paths aren't compared with those already listed, so one that is both referenced
  // and found appears twice.
  for (const char* pattern : {"*.dat", "*.graph", "*.chk"}) AddMatches(directory, pattern, files);
  return files;
}

// A viewer project without a host project passes null on and so gives an empty list.
std::vector<std::string> ProjectDefinitionFiles(const CViewerProject* project) {
  if (!project) return {};
  const CProjectBase* base = project->GetHostProject();
  return ProjectDefinitionFiles(base ? base->GetProject() : nullptr, Narrow(project->GetPath()));
}

CEditDlg::CEditDlg(winkit::Application& app, QWidget* parent)
    : winkit::Dialog(app, kDialogProjectDefinition, parent) {
  if (auto* button = Controls().ControlAs<QAbstractButton>(kButtonCloseDefinition))
    QObject::connect(button, &QAbstractButton::clicked, this, [this] { EndDialog(1); });
}

bool CEditDlg::OnInitDialog() {
  SetListBoxHorizontalExtent(*this, kListProjectFiles, std::string(kExtentLetters, 'P'));
  if (auto* list = Controls().ControlAs<QListWidget>(kListProjectFiles)) {
    list->clear();
    // Each row carries its position in the list as its data, starting from 0.
    std::uint64_t row = 0;
    for (const std::string& file : ProjectDefinitionFiles(project_))
      winkit::AddListRow(*list, file, row++);
  }
  return winkit::Dialog::OnInitDialog();
}

}  // namespace mvshell
