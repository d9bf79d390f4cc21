/*
 * Lets the user describe a component query in a dialog, from name and property texts plus selected
 * source files and classes, and gathers them into one CFunctionRequest. Of collects the choices
 * from a project, the dialog fills its two lists from them, and OnOK reads texts and selections
 * back into request. RunComponentQuery runs the dialog and hands an accepted request to the
 * environment, whose kept request is what the dialog shows on the next run.
 */
#include "mvviews/component_query.h"

#include <QListWidget>

#include <algorithm>
#include <string>
#include <utility>

#include "mvshell/app.h"
#include "mvshell/editing_dialogs.h"
#include "mvshell/environment.h"
#include "mvshell/paths.h"
#include "mvviewer/components.h"
#include "mvviewer/expression.h"
#include "mvviewer/project.h"
#include "mvviewer/request.h"
#include "mvviewer/sourcefiles.h"

namespace mvviews {
namespace {

// The project's source files that hold functions.
constexpr int kFilesWithFunctions = 4;
// The lists scroll as wide as eighty capital letters.
constexpr std::size_t kExtentLetters = 80;

// Fills a list with the objects' names, row data the index + 1, selecting those in chosen.
template <class T>
void FillList(mvshell::CQueryDialog& dialog, int32_t id, const std::vector<T*>& objects,
              const std::vector<T*>& chosen) {
  auto* list = dialog.Controls().ControlAs<QListWidget>(id);
  if (!list) return;
  mvshell::SetListBoxHorizontalExtent(dialog, id, std::string(kExtentLetters, 'M'));
  list->clear();
  for (std::size_t i = 0; i < objects.size(); ++i) {
    // Row data starts at 1, so the third object carries 3 and Selected takes objects[3 - 1]. Both
    // functions must therefore be given the same vector for the same list.
    winkit::AddListRow(*list, mvshell::Narrow(objects[i]->GetName()), i + 1);
    if (std::find(chosen.begin(), chosen.end(), objects[i]) != chosen.end())
      list->item(static_cast<int>(i))->setSelected(true);
  }
}

// The selected lines' objects, in line order.
template <class T>
std::vector<T*> Selected(const mvshell::CQueryDialog& dialog, int32_t id,
                         const std::vector<T*>& objects) {
  std::vector<T*> out;
  const auto* list = dialog.Controls().ControlAs<QListWidget>(id);
  if (!list) return out;
  for (int row = 0; row < list->count(); ++row) {
    const uint64_t data = winkit::ListRowData(*list, row);
    // A row whose data is 0 or beyond the vector is skipped, which keeps the index below within
    // range.
    if (list->item(row)->isSelected() && data >= 1 && data <= objects.size())
      out.push_back(objects[data - 1]);
  }
  return out;
}

}  // namespace

CComponentQuerySource CComponentQuerySource::Of(CViewerProject& project) {
  CComponentQuerySource source;
  source.quality = project.GetQualityModel();
  source.files = DrainNewIterator(project.GetSourceFiles().NewSourceFileList(kFilesWithFunctions));
  source.classes = DrainNewIterator(project.NewClassIterator());
  return source;
}

CComponentQueryDlg::CComponentQueryDlg(winkit::Application& app, CComponentQuerySource source,
                                       QWidget* parent)
    : mvshell::CQueryDialog(app, kDialogComponentQuery, parent), source_(std::move(source)) {
  // External classes are left out here, so row numbers of the class list refer to listedClasses_
  // and not to source_.classes.
  for (CClass* owner : source_.classes)
    if (!owner->IsExternal()) listedClasses_.push_back(owner);
}

CComponentQueryDlg::~CComponentQueryDlg() = default;

bool CComponentQueryDlg::OnInitDialog() {
  std::vector<CViewerSourceFile*> shownFiles;
  std::vector<CClass*> shownClasses;
  if (shown) {
    ShowRequest(*shown);
    shownFiles = DrainNewIterator(shown->NewFileIterator());
    shownClasses = DrainNewIterator(shown->NewClassIterator());
  }
  const bool loaded = mvshell::CQueryDialog::OnInitDialog();
  FillList(*this, kListQueryFiles, source_.files, shownFiles);
  FillList(*this, kListQueryClasses, listedClasses_, shownClasses);
  return loaded;
}

void CComponentQueryDlg::OnOK() {
  // The result of an earlier OK is dropped first, so a failing ReadTexts returns with request
  // empty.
  request.reset();
  auto read = std::make_unique<CFunctionRequest>();
  if (!ReadTexts(*read, std::make_unique<CFunctionExpression>(source_.quality))) return;
  const std::vector<CViewerSourceFile*> files = Selected(*this, kListQueryFiles, source_.files);
  const std::vector<CClass*> classes = Selected(*this, kListQueryClasses, listedClasses_);
  // Without text or selection there is nothing to ask for, so OK then ends the dialog as a cancel.
  if (nameText.empty() && propertiesText.empty() && files.empty() && classes.empty()) {
    EndDialog(winkit::kIdCancel);
    return;
  }
  for (CViewerSourceFile* file : files) read->AddFile(file);
  for (CClass* owner : classes) read->AddClass(owner);
  request = std::move(read);
  EndDialog(winkit::kIdOk);
}

CFunctionRequest* RunComponentQuery(mvshell::CEnvironment& env, CComponentQuerySource source,
                                    QWidget* parent) {
  CComponentQueryDlg dialog(env.App(), std::move(source), parent);
  dialog.shown = env.KeptComponentRequest().get();
  if (dialog.DoModal() != winkit::kIdOk || !dialog.request) return nullptr;
  // The environment takes the request over and the caller gets a borrowed pointer. A cancelled run
  // has returned above and leaves the kept request as it was.
  env.KeptComponentRequest() = std::move(dialog.request);
  return env.KeptComponentRequest().get();
}

}  // namespace mvviews
