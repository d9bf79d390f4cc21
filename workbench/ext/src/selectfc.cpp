/*
 * Lets the user pick a factor or criteria of the active project and one of its categories, then
 * writes the Tcl script that requests them. The constructor builds the controls from kControls,
 * and DoModal sets them from the members and runs the dialog. A change of scope or kind refills
 * the names, and a change of name refills the values. OK copies the controls into the members
 * through Exchange, and BuildRequestScript reads those members, so it belongs after a DoModal that
 * returned kIdOk. The lists and their object vectors run in parallel: row n of a list stands for
 * entry n of its vector.
 */
#include "mvplugin/selectfc.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

#include "hostcommon/ateler.h"
#include "hostcommon/project.h"
#include "mvdata/apibase.h"
#include "mvdata/category.h"
#include "mvdata/project.h"
#include "mvdata/qualitymodel.h"
#include "mvdata/qualityobject.h"
#include "mvplugin/datamodel.h"
#include "mvplugin/tclglue.h"
#include "mvplugin/wrappers.h"
#include "nubbase/format.h"
#include "nubbase/strings.h"
#include "platform/format.h"
#include "tclbridge/tclbridge.h"
#include "winkit/dialog_driver.h"
#include "winkit/form.h"

namespace {

// The proposed request number: one for the whole run of the program.
int& RequestCounter() {
  // Goes up in BuildRequestScript alone, so a cancelled dialog leaves its number to be proposed
  // again.
  static int counter = 1;
  return counter;
}

enum class Kind { kGroup, kLabel, kRadio, kCombo, kEdit, kButton };

// The dialog's controls in tab order, placed in dialog units (177 x 221).
struct ControlSpec {
  // kStatic for group boxes and labels, which share that value and so cannot be found through
  // Control.
  int id;
  Kind kind;
  const char* text;
  int x, y, w, h;
};
constexpr int kStatic = -1;
// The constructor adds one m_controls entry for each row, in this order, and Dump pairs the two by
// index. A row skipped there would shift everything Dump prints after it.
constexpr ControlSpec kControls[] = {
    {kStatic, Kind::kGroup, "Scope", 7, 7, 163, 26},
    {CSelectFCDlg::kFunctionScope, Kind::kRadio, "Method/Function", 14, 18, 75, 10},
    {CSelectFCDlg::kClassScope, Kind::kRadio, "Class", 95, 18, 60, 10},
    {kStatic, Kind::kGroup, "Property kind", 7, 37, 163, 26},
    {CSelectFCDlg::kCriteriaKind, Kind::kRadio, "Criteria", 14, 48, 75, 10},
    {CSelectFCDlg::kFactorKind, Kind::kRadio, "Factor", 95, 48, 60, 10},
    {kStatic, Kind::kLabel, "Property name:", 7, 68, 80, 8},
    {CSelectFCDlg::kName, Kind::kCombo, "", 7, 78, 163, 80},
    {kStatic, Kind::kLabel, "Property value:", 7, 96, 80, 8},
    {CSelectFCDlg::kValue, Kind::kCombo, "", 7, 106, 163, 80},
    {kStatic, Kind::kGroup, "Request", 7, 124, 163, 70},
    {kStatic, Kind::kLabel, "Request name:", 14, 135, 60, 8},
    {CSelectFCDlg::kRequest, Kind::kEdit, "", 14, 145, 149, 12},
    {CSelectFCDlg::kExistingTab, Kind::kRadio, "Add in \"User Request\" tab", 14, 162, 149, 10},
    {CSelectFCDlg::kNewTab, Kind::kRadio, "Create a new tab", 14, 176, 149, 10},
    {CSelectFCDlg::kOK, Kind::kButton, "OK", 66, 201, 50, 14},
    {CSelectFCDlg::kCancel, Kind::kButton, "Cancel", 120, 201, 50, 14},
};
constexpr winkit::DialogUnits kUnits{6, 13};

const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::kGroup: return "GroupBox";
    case Kind::kLabel: return "Label";
    case Kind::kRadio: return "RadioButton";
    case Kind::kCombo: return "ComboBox";
    case Kind::kEdit: return "Edit";
    case Kind::kButton: return "Button";
  }
  return "";
}

// The parent given here owns the widget and deletes it with the dialog. Combo boxes and edits take
// no text from the table.
QWidget* MakeControl(const ControlSpec& spec, QWidget* parent) {
  const QString text = QString::fromUtf8(spec.text);
  switch (spec.kind) {
    case Kind::kGroup: return new QGroupBox(text, parent);
    case Kind::kLabel: return new QLabel(text, parent);
    case Kind::kRadio: return new QRadioButton(text, parent);
    case Kind::kCombo: return new QComboBox(parent);
    case Kind::kEdit: return new QLineEdit(parent);
    case Kind::kButton: return new QPushButton(text, parent);
  }
  return nullptr;
}

std::string NameOf(void* object) {
  return nub::ToUtf8(nub::FromWide(
      WkxGetModelName(MrvMapObjectModel::FromEntity(static_cast<CMvMapObject*>(object)))));
}

// A scope of 1 means class and anything else function; a kind of 1 means factor and anything else
// criteria. These are the values Click and Exchange store in m_nScope and m_nKind.
bool InScope(const CMvQualityObject* object, int scope, int kind) {
  if (kind == 1) return scope == 1 ? object->IsClassFactor() : object->IsFunctionFactor();
  return scope == 1 ? object->IsClassCriteria() : object->IsFunctionCriteria();
}

}  // namespace

CSelectFCDlg::CSelectFCDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Select");
  setFixedSize(kUnits.X(177), kUnits.Y(221));
  auto* scope = new QButtonGroup(this);
  auto* kind = new QButtonGroup(this);
  auto* target = new QButtonGroup(this);
  for (const ControlSpec& spec : kControls) {
    QWidget* control = MakeControl(spec, this);
    // A combo box is made 12 units high whatever its row says; the 80 in the table shows up only
    // in the text from Dump.
    control->setGeometry(kUnits.X(spec.x), kUnits.Y(spec.y), kUnits.X(spec.w),
                         spec.kind == Kind::kCombo ? kUnits.Y(12) : kUnits.Y(spec.h));
    m_controls.emplace_back(spec.id, control);
    if (auto* radio = dynamic_cast<QRadioButton*>(control)) {
      // The group is chosen by comparing ids, so the scope ids must be the lowest, the kind ids
      // next and the tab ids above them. A radio button in the wrong group would clear a choice it
      // has nothing to do with.
      QButtonGroup* group = spec.id <= kClassScope ? scope : spec.id <= kFactorKind ? kind : target;
      group->addButton(radio, spec.id);
      const int id = spec.id;
      connect(radio, &QRadioButton::clicked, this, [this, id] { Click(id); });
    }
  }
  m_pNames = static_cast<QComboBox*>(Control(kName));
  m_pValues = static_cast<QComboBox*>(Control(kValue));
  m_pRequest = static_cast<QLineEdit*>(Control(kRequest));
  m_pOK = static_cast<QPushButton*>(Control(kOK));
  m_pOK->setDefault(true);
  // The activated signal comes from a choice by the user, not from setCurrentIndex. That is why
  // FillNames calls FillValues itself after selecting row 0.
  connect(m_pNames, &QComboBox::activated, this, [this](int row) { SelectName(row); });
  connect(m_pOK, &QPushButton::clicked, this, [this] { OnOK(); });
  connect(static_cast<QPushButton*>(Control(kCancel)), &QPushButton::clicked, this,
          [this] { reject(); });
  // The number is taken when the dialog is constructed: the first one proposes "User Request 1",
  // and so does a second one built before the first has written its script.
  m_requestName = plat::Format("User Request %d", RequestCounter());
}

CSelectFCDlg::~CSelectFCDlg() = default;

int CSelectFCDlg::GetRequestCounter() { return RequestCounter(); }

QWidget* CSelectFCDlg::Control(int id) const {
  for (const auto& [number, control] : m_controls)
    if (number == id && id != kStatic) return control;
  return nullptr;
}

int CSelectFCDlg::DoModal() {
  winkit::DialogDriver* dialogs = WkxGetDialogDriver();
  // Without a driver the dialog is not filled or shown, and the caller sees an ordinary cancel.
  if (!dialogs) return winkit::kIdCancel;
  OnInitDialog();
  const int code = winkit::RunModal(*dialogs, *this, "Select", nullptr);
  return code == winkit::kIdOk ? winkit::kIdOk : winkit::kIdCancel;
}

// Scope, kind, target and request name set in the members beforehand become the starting state.
// Since setChecked does not emit clicked, Click does not run here and the lists need the explicit
// FillNames at the end.
void CSelectFCDlg::OnInitDialog() {
  static_cast<QRadioButton*>(Control(m_nScope == 0 ? kFunctionScope : kClassScope))
      ->setChecked(true);
  static_cast<QRadioButton*>(Control(m_nKind == 0 ? kCriteriaKind : kFactorKind))->setChecked(true);
  static_cast<QRadioButton*>(Control(m_nTarget == 0 ? kExistingTab : kNewTab))->setChecked(true);
  m_pRequest->setText(QString::fromStdString(m_requestName));
  FillNames();
}

void CSelectFCDlg::Click(int id) {
  // Checking the button here makes a direct call act like a real click. It cannot loop, because
  // setChecked emits no clicked signal.
  if (auto* radio = dynamic_cast<QRadioButton*>(Control(id))) radio->setChecked(true);
  switch (id) {
    case kFunctionScope: m_nScope = 0; break;
    case kClassScope: m_nScope = 1; break;
    case kCriteriaKind: m_nKind = 0; break;
    case kFactorKind: m_nKind = 1; break;
    default: return;  // the target is read with the rest
  }
  FillNames();
}

void CSelectFCDlg::SelectName(int row) {
  m_pNames->setCurrentIndex(row);
  FillValues();
}

// Sorts the texts and objects together before splitting them between the list and the vector, so
// their indexes keep matching. Rows "beta", "Alpha", "alpha" come out as "Alpha", "alpha", "beta",
// with their objects in the same order.
void CSelectFCDlg::Fill(QComboBox* list, std::vector<Row> rows, std::vector<void*>& objects) {
  // The list sorts its rows by their text, letter case aside; equal texts stay in order.
  std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
    return QString::fromStdString(a.text).compare(QString::fromStdString(b.text),
                                                  Qt::CaseInsensitive) < 0;
  });
  list->clear();
  objects.clear();
  for (const Row& row : rows) {
    list->addItem(QString::fromStdString(row.text));
    objects.push_back(row.object);
  }
}

void CSelectFCDlg::FillNames() {
  // Undoes the disabling left by an earlier pass that found nothing, for example after a switch
  // from a scope without factors to one that has some.
  m_pNames->setEnabled(true);
  m_pValues->setEnabled(true);
  m_pOK->setEnabled(true);
  std::vector<Row> rows;
  IAteler* ateler = WkxGetAtelerInterface();
  PrjProjectModel* active = ateler ? ateler->GetActiveProject() : nullptr;
  for (MrvDataModel* data : m_models) {
    CMvApiBase* root = data ? data->GetApiRoot() : nullptr;
    // Models of other projects are left out, and without an active project no model passes, so the
    // dialog ends up with its lists and OK disabled.
    if (!active || !root || data->GetProject() != active->GetObjectW()) continue;
    for (MvPosition position = root->GetFirstProjectPosition(); position;) {
      // Fetching the project also moves the position on, so this must come before the continue
      // below or the loop would not end.
      CMvProject* project = root->GetNextProject(position);
      CMvQualityModel* model = project ? project->GetQualityModel() : nullptr;
      if (!model) continue;
      if (m_nKind == 1) {
        for (MvPosition at = model->GetFirstFactorPosition(); at;)
          if (CMvFactor* factor = model->GetNextFactor(at); factor && InScope(factor, m_nScope, 1))
            rows.push_back({NameOf(factor), factor});
      } else {
        for (MvPosition at = model->GetFirstCriteriaPosition(); at;)
          if (CMvCriteria* criteria = model->GetNextCriteria(at);
              criteria && InScope(criteria, m_nScope, 0))
            rows.push_back({NameOf(criteria), criteria});
      }
    }
  }
  Fill(m_pNames, std::move(rows), m_nameObjects);
  if (!m_nameObjects.empty()) {
    m_pNames->setCurrentIndex(0);
    FillValues();
    return;
  }
  m_pNames->setEnabled(false);
  // The values belong to the previous name, so the list and its objects are emptied together;
  // otherwise Exchange could still pick up an old category.
  m_pValues->clear();
  m_valueObjects.clear();
  m_pValues->setEnabled(false);
  m_pOK->setEnabled(false);
}

void CSelectFCDlg::FillValues() {
  m_pValues->setEnabled(true);
  m_pOK->setEnabled(true);
  m_pValues->clear();
  m_valueObjects.clear();
  const int row = m_pNames->currentIndex();
  if (row < 0 || static_cast<size_t>(row) >= m_nameObjects.size()) return;
  auto* object = static_cast<CMvQualityObject*>(m_nameObjects[static_cast<size_t>(row)]);
  std::vector<Row> rows;
  // The object's own type decides which categories are read, not m_nKind. The name vector holds
  // both kinds under their common base.
  if (auto* factor = dynamic_cast<CMvFactor*>(object)) {
    for (MvPosition at = factor->GetFirstFactorCategoryPosition(); at;)
      if (CMvFactorCategory* category = factor->GetNextFactorCategory(at))
        rows.push_back({AString(category->name), category});
  } else if (auto* criteria = dynamic_cast<CMvCriteria*>(object)) {
    for (MvPosition at = criteria->GetFirstCriteriaCategoryPosition(); at;)
      if (CMvCriteriaCategory* category = criteria->GetNextCriteriaCategory(at))
        rows.push_back({AString(category->name), category});
  }
  Fill(m_pValues, std::move(rows), m_valueObjects);
  if (!m_valueObjects.empty()) {
    m_pValues->setCurrentIndex(0);
    return;
  }
  // A name without categories blocks OK but leaves the name list enabled, so the user can move on
  // to another name.
  m_pValues->setEnabled(false);
  m_pOK->setEnabled(false);
}

// Runs from OnOK only, so a cancelled dialog keeps the earlier request name, target and chosen
// objects. Scope and kind may still have changed, since Click stores them at once.
void CSelectFCDlg::Exchange() {
  auto checked = [this](int id) {
    auto* radio = dynamic_cast<QRadioButton*>(Control(id));
    return radio && radio->isChecked();
  };
  m_nScope = checked(kClassScope) ? 1 : 0;
  m_nKind = checked(kFactorKind) ? 1 : 0;
  m_nTarget = checked(kNewTab) ? 1 : 0;
  m_requestName = m_pRequest->text().toStdString();
  const int name = m_pNames->currentIndex();
  const int value = m_pValues->currentIndex();
  // An empty list has current index -1, which gives a null pointer here; BuildRequestScript takes
  // a null in either pointer as nothing chosen.
  m_pChosen = name >= 0 && static_cast<size_t>(name) < m_nameObjects.size()
                  ? static_cast<CMvQualityObject*>(m_nameObjects[static_cast<size_t>(name)])
                  : nullptr;
  m_pCategory = value >= 0 && static_cast<size_t>(value) < m_valueObjects.size()
                    ? static_cast<CMvCategory*>(m_valueObjects[static_cast<size_t>(value)])
                    : nullptr;
}

void CSelectFCDlg::OnOK() {
  // A disabled button sends no clicked signal, so this test is for direct calls: the dialog then
  // stays open and the members stay as they were.
  if (!m_pOK->isEnabled()) return;
  Exchange();
  done(winkit::kIdOk);
}

// Fills the caller's string and returns that same string. With nothing chosen it comes back empty
// and the request number is not used up. For target 0 the second line is SelectFC, the name, 1,
// the object id and the category id; a new tab, target 1, turns the 1 into 0. $ScriptsDirectory is
// left for Tcl to resolve when the script runs.
std::string& CSelectFCDlg::BuildRequestScript(std::string& script, int tclContext) {
  script.clear();
  if (!m_pChosen || !m_pCategory) return script;
  const std::string object =
      MrvWrappedObjectTclId(MrvMapObjectModel::FromEntity(m_pChosen), tclContext);
  const std::string category =
      MrvWrappedObjectTclId(MrvMapObjectModel::FromEntity(m_pCategory), tclContext);
  // Every argument is one word: the name reaches SelectFC as typed, whatever it holds.
  script = "source [file join $ScriptsDirectory SelectFC.tcl]\nSelectFC " + TclWord(m_requestName) +
           (m_nTarget == 0 ? " 1 " : " 0 ") + TclWord(object) + " " + TclWord(category);
  // Counts scripts, not names: the number moves on even if the user replaced the proposed name.
  ++RequestCounter();
  return script;
}

// Describes the dialog as text, one line for each control in table order. The first line reads: -
// GroupBox 7,7 163x26 "Scope". Places and sizes come from the table in dialog units, while the
// edit's text, the checked and disabled marks and the list rows come from the live widgets.
std::string CSelectFCDlg::Dump() const {
  std::string out;
  for (size_t i = 0; i < m_controls.size(); ++i) {
    const ControlSpec& spec = kControls[i];
    QWidget* control = m_controls[i].second;
    out += (spec.id == kStatic ? std::string("-") : std::to_string(spec.id)) + " " +
           KindName(spec.kind);
    std::string text = spec.text;
    if (auto* edit = dynamic_cast<QLineEdit*>(control)) text = edit->text().toStdString();
    out += " " + std::to_string(spec.x) + "," + std::to_string(spec.y) + " " +
           std::to_string(spec.w) + "x" + std::to_string(spec.h) + " \"" + text + "\"";
    if (auto* radio = dynamic_cast<QRadioButton*>(control); radio && radio->isChecked())
      out += " checked";
    if (!control->isEnabled()) out += " disabled";
    out += "\n";
    // List rows follow their combo box on lines of their own, with "  > " before the current one.
    if (auto* list = dynamic_cast<QComboBox*>(control))
      for (int row = 0; row < list->count(); ++row)
        out += std::string(row == list->currentIndex() ? "  > " : "    ") +
               list->itemText(row).toStdString() + "\n";
  }
  return out;
}
