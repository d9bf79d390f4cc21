// The selection dialog of "Select from properties": a scope (functions and methods, or classes),
// a kind (criterion or factor), one criterion or factor of the active project's quality model and
// one of its categories, a request name and where the result goes. After OK it builds the request
// script that sources SelectFC.tcl and calls "SelectFC <name> <1 existing tab|0 new tab>
// <criterion or factor> <category>". Texts are UTF-8.
#pragma once

#include <QDialog>
#include <string>
#include <utility>
#include <vector>

class CMvCategory;
class CMvQualityObject;
class MrvDataModel;
class QAbstractButton;
class QComboBox;
class QLineEdit;
class QPushButton;

class CSelectFCDlg : public QDialog {
 public:
  // The dialog's number, its controls' numbers.
  static constexpr int kTemplateId = 1005;
  enum ControlId : int {
    kOK = 1,
    kCancel = 2,
    kFunctionScope = 1003,
    kClassScope = 1004,
    kCriteriaKind = 1005,
    kFactorKind = 1006,
    kName = 1007,
    kValue = 1008,
    kRequest = 1009,
    kExistingTab = 1010,
    kNewTab = 1011,
  };

  explicit CSelectFCDlg(QWidget* parent = nullptr);
  ~CSelectFCDlg() override;

  // The project data models searched (the data server's loaded list), before DoModal.
  void SetDataModels(std::vector<MrvDataModel*> models) { m_models = std::move(models); }
  // Runs the dialog through the workbench's DialogDriver: 1 for OK, 2 for Cancel.
  int DoModal();
  // After OK: the request script for the workbench's Tcl context; "" without a criterion or
  // factor and a category. A script built advances the request number.
  std::string& BuildRequestScript(std::string& script, int tclContext);

  // The next request name proposed: "User Request <n>".
  static int GetRequestCounter();

  // The controls by number (null for another).
  QWidget* Control(int id) const;
  // A click on a radio button (1003 to 1006, 1010, 1011) as the user makes it.
  void Click(int id);
  // The user picks a row of the name list (its selection change).
  void SelectName(int row);
  // One line a control in the dialog's order: number, kind, place in dialog units, text, states,
  // its rows (">" marks the selected one).
  std::string Dump() const;

  int GetScope() const { return m_nScope; }
  int GetKind() const { return m_nKind; }
  int GetTarget() const { return m_nTarget; }
  const std::string& GetRequestName() const { return m_requestName; }
  CMvQualityObject* GetChosenObject() const { return m_pChosen; }
  CMvCategory* GetChosenCategory() const { return m_pCategory; }

 private:
  struct Row {
    std::string text;
    void* object;
  };
  void OnInitDialog();
  void FillNames();
  void FillValues();
  // Rows sorted as the list shows them; each carries its object.
  static void Fill(QComboBox* list, std::vector<Row> rows, std::vector<void*>& objects);
  // Reads the radio groups, the name and the choices back.
  void Exchange();
  void OnOK();

  std::vector<MrvDataModel*> m_models;
  int m_nScope = 0;
  int m_nKind = 0;
  int m_nTarget = 0;
  std::string m_requestName;
  CMvQualityObject* m_pChosen = nullptr;
  CMvCategory* m_pCategory = nullptr;

  QComboBox* m_pNames = nullptr;
  QComboBox* m_pValues = nullptr;
  QLineEdit* m_pRequest = nullptr;
  QPushButton* m_pOK = nullptr;
  std::vector<void*> m_nameObjects;
  std::vector<void*> m_valueObjects;
  std::vector<std::pair<int, QWidget*>> m_controls;
};
