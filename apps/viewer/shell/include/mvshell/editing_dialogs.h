// The small dialogs of the workspace editing workers: the group name, and the choice of the
// source files or classes to group by.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "winkit/form.h"

class CClass;
class CViewerSourceFile;
class QListWidget;

namespace mvshell {

inline constexpr uint32_t kDialogGroupName = 133;
inline constexpr uint32_t kDialogFileSelection = 127;
inline constexpr uint32_t kDialogClassSelection = 349;

// The list box's horizontal scroll extent: the text's width in the dialog's font.
void SetListBoxHorizontalExtent(winkit::Dialog& dialog, int32_t listId, std::string_view text);
// Runs action whenever the button of that number is clicked, while context lives; nothing when
// the form has no such button.
void OnButtonClick(const winkit::FormControls& controls, QObject& context, int32_t id,
                   std::function<void()> action);

// The texts of a list's rows (only the selected ones when selectedOnly), top to bottom.
std::vector<std::string> ListTexts(const QListWidget& list, bool selectedOnly);
// The rows of the names (matched whole) move from one list to the other and are selected there;
// the other list's earlier selection is cleared. Redrawing is held off meanwhile.
void MoveListRows(QListWidget& from, QListWidget& to, const std::vector<std::string>& names);

// "Group name": edit 1090 holds the name.
class CGroupNameDlg : public winkit::Dialog {
 public:
  explicit CGroupNameDlg(winkit::Application& app, QWidget* parent = nullptr);
  std::string name;

 protected:
  void DoDataExchange(winkit::DataExchange& dx) override;
};

// A multiple-selection list of names under an entry for "none" on top, every line selected at
// opening. OK with nothing chosen ends as cancelled.
class CChoiceListDlg : public winkit::Dialog {
 public:
  // The chosen lines: -1 for the top entry, else the index into the names, in list order.
  const std::vector<int>& Chosen() const { return chosen_; }

 protected:
  CChoiceListDlg(winkit::Application& app, uint32_t templateId, int32_t listId,
                 std::string topEntry, std::vector<std::string> names, QWidget* parent);
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  int32_t listId_;
  std::string topEntry_;
  std::vector<std::string> names_;
  std::vector<int> chosen_;
};

// The chosen objects, null for the top entry.
template <class T>
class CObjectChoiceDlg : public CChoiceListDlg {
 public:
  std::vector<T*> Result() const {
    std::vector<T*> out;
    for (const int index : Chosen())
      out.push_back(index < 0 ? nullptr : objects_[static_cast<std::size_t>(index)]);
    return out;
  }

 protected:
  CObjectChoiceDlg(winkit::Application& app, uint32_t templateId, int32_t listId,
                   std::string topEntry, std::vector<T*> objects, std::vector<std::string> names,
                   QWidget* parent)
      : CChoiceListDlg(app, templateId, listId, std::move(topEntry), std::move(names), parent),
        objects_(std::move(objects)) {}

 private:
  std::vector<T*> objects_;
};

// "File selection" (list 1082, "External" on top): the given files, by name.
class CFileSelectionDlg : public CObjectChoiceDlg<CViewerSourceFile> {
 public:
  CFileSelectionDlg(winkit::Application& app, std::vector<CViewerSourceFile*> files,
                    QWidget* parent = nullptr);
};

// "Class selection" (list 1002, "Global" on top): the given classes, by name.
class CClassSelectionDlg : public CObjectChoiceDlg<CClass> {
 public:
  CClassSelectionDlg(winkit::Application& app, std::vector<CClass*> classes,
                     QWidget* parent = nullptr);
};

}  // namespace mvshell
