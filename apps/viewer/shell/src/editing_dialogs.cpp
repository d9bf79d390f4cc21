/*
 * Dialogs for the editing commands and the list helpers they share. One dialog asks for a group
 * name; the others offer files or classes in a list. A choice dialog gives each row a number when
 * it opens, and OnOK turns the numbers of the selected rows back into indices, so the names must
 * stay in the order of the objects they came from.
 */
#include "mvshell/editing_dialogs.h"

#include <QAbstractButton>
#include <QListWidget>

#include <utility>

#include "mvshell/editing.h"
#include "mvshell/paths.h"
#include "mvviewer/components.h"
#include "mvviewer/sourcefiles.h"
#include "mvviewer/text.h"
#include "winkit/app.h"
#include "winkit/controls.h"

namespace mvshell {
namespace {

constexpr int32_t kEditGroupName = 1090;
constexpr int32_t kListFiles = 1082;
constexpr int32_t kListClasses = 1002;
// The lists scroll as wide as forty capital letters.
constexpr std::size_t kExtentLetters = 40;

// Keeps the order, so position i in the result names objects[i]. The pointers are followed
// unchecked and must not be null.
template <class T>
std::vector<std::string> NamesOf(const std::vector<T*>& objects) {
  std::vector<std::string> names;
  names.reserve(objects.size());
  for (const T* object : objects) names.push_back(Narrow(object->GetName()));
  return names;
}

}  // namespace

void SetListBoxHorizontalExtent(winkit::Dialog& dialog, int32_t listId, std::string_view text) {
  if (auto* list = dialog.Controls().ControlAs<winkit::ListBox>(listId))
    winkit::SetListBoxExtent(*list, dialog.App().Metrics(), text);
}

// Does nothing when the control is missing. Qt drops the connection when context is destroyed, so
// context should live no longer than what the action refers to.
void OnButtonClick(const winkit::FormControls& controls, QObject& context, int32_t id,
                   std::function<void()> action) {
  if (auto* button = controls.ControlAs<QAbstractButton>(id))
    QObject::connect(button, &QAbstractButton::clicked, &context,
                     [action = std::move(action)] { action(); });
}

std::vector<std::string> ListTexts(const QListWidget& list, bool selectedOnly) {
  std::vector<std::string> out;
  for (int row = 0; row < list.count(); ++row)
    if (!selectedOnly || list.item(row)->isSelected())
      out.push_back(list.item(row)->text().toStdString());
  return out;
}

// Finds rows by their text, taking the first match; names without a row are skipped. The old
// selection of the target list is cleared, so the rows just moved stand out.
void MoveListRows(QListWidget& from, QListWidget& to, const std::vector<std::string>& names) {
  const auto rowOf = [&from](const std::string& text) {
    const QString wanted = QString::fromStdString(text);
    for (int row = 0; row < from.count(); ++row)
      if (from.item(row)->text() == wanted) return row;
    return -1;
  };
  from.setUpdatesEnabled(false);
  to.setUpdatesEnabled(false);
  to.clearSelection();
  for (const std::string& name : names) {
    const int row = rowOf(name);
    if (row < 0) continue;
    // takeItem detaches the row and hands its ownership to the caller, so it must be deleted here.
    delete from.takeItem(row);
    auto* item = new QListWidgetItem(QString::fromStdString(name));
    to.addItem(item);
    // The item has to be in the list first, since selection belongs to the list and not to a loose
    // item.
    item->setSelected(true);
  }
  from.setUpdatesEnabled(true);
  to.setUpdatesEnabled(true);
}

CGroupNameDlg::CGroupNameDlg(winkit::Application& app, QWidget* parent)
    : winkit::Dialog(app, kDialogGroupName, parent) {}

// Serves both directions: a name set before DoModal fills the field, and after OK it holds the
// typed text.
void CGroupNameDlg::DoDataExchange(winkit::DataExchange& dx) { dx.Text(kEditGroupName, name); }

CChoiceListDlg::CChoiceListDlg(winkit::Application& app, uint32_t templateId, int32_t listId,
                               std::string topEntry, std::vector<std::string> names,
                               QWidget* parent)
    : winkit::Dialog(app, templateId, parent),
      listId_(listId),
      topEntry_(std::move(topEntry)),
      names_(std::move(names)) {}

bool CChoiceListDlg::OnInitDialog() {
  auto* list = Controls().ControlAs<QListWidget>(listId_);
  if (!list) return winkit::Dialog::OnInitDialog();
  SetListBoxHorizontalExtent(*this, listId_, std::string(kExtentLetters, 'M'));
  list->clear();
  // Row data: 0 for the top entry, index + 1 for a name.
  winkit::AddListRow(*list, topEntry_, 0);
  for (std::size_t i = 0; i < names_.size(); ++i) winkit::AddListRow(*list, names_[i], i + 1);
  // All rows start selected, so confirming at once chooses everything.
  for (int row = 0; row < list->count(); ++row) list->item(row)->setSelected(true);
  return winkit::Dialog::OnInitDialog();
}

void CChoiceListDlg::OnOK() {
  chosen_.clear();
  if (const auto* list = Controls().ControlAs<QListWidget>(listId_)) {
    for (int row = 0; row < list->count(); ++row) {
      if (!list->item(row)->isSelected()) continue;
      // Undoes the offset of the row data: the top entry gives -1, the first name 0.
      chosen_.push_back(static_cast<int>(winkit::ListRowData(*list, row)) - 1);
    }
  }
  // Confirming with nothing selected ends with a different code than a real choice.
  EndDialog(chosen_.empty() ? 2 : 1);
}

// The files are read twice among these arguments, as objects and for their names. Moving them into
// the first would be wrong, because the order in which arguments are evaluated is not fixed.
CFileSelectionDlg::CFileSelectionDlg(winkit::Application& app,
                                     std::vector<CViewerSourceFile*> files, QWidget* parent)
    : CObjectChoiceDlg(app, kDialogFileSelection, kListFiles,
                       Narrow(mvviewer::LoadViewerString(kStringExternal)), files, NamesOf(files),
                       parent) {}

CClassSelectionDlg::CClassSelectionDlg(winkit::Application& app, std::vector<CClass*> classes,
                                       QWidget* parent)
    : CObjectChoiceDlg(app, kDialogClassSelection, kListClasses,
                       Narrow(mvviewer::LoadViewerString(kStringGlobal)), classes, NamesOf(classes),
                       parent) {}

}  // namespace mvshell
