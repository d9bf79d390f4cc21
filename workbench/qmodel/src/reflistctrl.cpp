/*
 * Edits the categories of a criterion or factor in a report list whose rows run from the highest
 * range down to the lowest. Fill turns the object's categories into cell text; from then on the
 * cells are the working copy, which clicks and keys change through a drop-down or a line edit. A
 * finished edit, insertion or deletion marks rows whose ranges do not join, reports the problems
 * and hands the complete list to a command. The markers vector runs parallel to the rows, and the
 * upper limit of the offered numbers comes from evaluating the formula on a temporary component.
 */
#include "mvqmodel/reflistctrl.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "hostcommon/ateler.h"
#include "mvdata/category.h"
#include "mvdata/component.h"
#include "mvdata/formula.h"
#include "mvdata/project.h"
#include "mvdata/qualitymodel.h"
#include "mvdata/qualitymodelfile.h"
#include "mvdata/qualityobject.h"
#include "mvdata/sourcefile.h"
#include "mvdata/values.h"
#include "mvplugin/wrappers.h"
#include "mvqmodel/refeditor.h"
#include "mvqmodel/writecmds.h"
#include "nubbase/format.h"

namespace {

constexpr int kNameStringId = 48032;

// The images of a criterion and of a factor category, taken once from their wrappers.
struct CategoryImages {
  int criteria = -1;
  int factor = -1;
};

// Gives -1 when the entity has no wrapper, the same value the fields of CategoryImages start with.
int ImageOf(CMvMapObject* object) {
  MrvMapObjectModel* model = MrvMapObjectModel::FromEntity(object);
  return model ? model->GetImage() : -1;
}

const CategoryImages& Images() {
  // The lambda runs on the first call only, and later calls return the stored pair. The two dummy
  // categories are put into no criterion or factor; they exist just long enough for their wrappers
  // to be asked for an image.
  static const CategoryImages images = [] {
    CategoryImages made;
    auto* criteria = new CMvCriteriaCategory(u"dummy", 0, 1, 2);
    auto* factor = new CMvFactorCategory(u"dummy", 0, 1);
    made.criteria = ImageOf(criteria);
    made.factor = ImageOf(factor);
    delete criteria;
    delete factor;
    return made;
  }();
  return images;
}

int MarkerImage() { return HelpOwnerInfo().image; }

// A new category's name: "Category_%d", or with a blank after the number.
std::string NewCategoryName(int number, bool blank) {
  return "Category_" + std::to_string(number) + (blank ? " " : "");
}

// The standard text-to-integer conversion: leading blanks, a sign, digits; 0 without digits.
int TextNumber(const std::string& text) { return std::atoi(text.c_str()); }

// The categories of a criterion or factor in list order, as (name, low, high, weight).
struct Row {
  std::string name;
  int low;
  int high;
  int weight;
  // Borrowed from the model, not owned by the row; Fill uses it to ask for the image.
  CMvMapObject* category;
};

// Null or an object of another type fails both casts and gives an empty vector. The GetNext calls
// move the position on, and a loop ends when it becomes null.
std::vector<Row> RowsOf(CMvQualityObject* object) {
  std::vector<Row> rows;
  if (auto* criterion = dynamic_cast<CMvCriteria*>(object)) {
    for (MvPosition p = criterion->GetFirstCriteriaCategoryPosition(); p;) {
      CMvCriteriaCategory* c = criterion->GetNextCriteriaCategory(p);
      rows.push_back({nub::ToUtf8(c->name), c->lower, c->upper, c->score, c});
    }
  } else if (auto* factor = dynamic_cast<CMvFactor*>(object)) {
    for (MvPosition p = factor->GetFirstFactorCategoryPosition(); p;) {
      CMvFactorCategory* c = factor->GetNextFactorCategory(p);
      // A factor's categories are read without a score, so the weight is a plain 0, which Fill
      // leaves out of a factor list.
      rows.push_back({nub::ToUtf8(c->name), c->lower, c->upper, 0, c});
    }
  }
  return rows;
}

// The truncation of an evaluated value: NaN counts as above every bound; a value beyond the
// integer range takes its end.
int Truncate(double value) {
  // Both bounds are tested before the cast because converting a double outside the int range is
  // undefined. Inside it the fraction is dropped toward zero: 12.7 gives 12 and -3.9 gives -3.
  if (std::isnan(value) || value >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(value);
}

// Every metric, criterion and factor of the model with its value position, to be given back.
std::vector<std::pair<CMvQualityObject*, int>> ValuePositions(CMvQualityModel& model) {
  // The pointers are borrowed, so the model's objects must outlive the vector. ComputeUpperBound
  // takes it before evaluating anything and writes the indices back at its end.
  std::vector<std::pair<CMvQualityObject*, int>> kept;
  for (int i = 0; i < model.GetMetricCount(); ++i)
    if (CMvMetric* metric = model.GetMetricAt(i)) kept.emplace_back(metric, metric->valueIndex);
  for (MvPosition p = model.GetFirstCriteriaPosition(); p;) {
    CMvCriteria* criterion = model.GetNextCriteria(p);
    kept.emplace_back(criterion, criterion->valueIndex);
  }
  for (MvPosition p = model.GetFirstFactorPosition(); p;) {
    CMvFactor* factor = model.GetNextFactor(p);
    kept.emplace_back(factor, factor->valueIndex);
  }
  return kept;
}

// The first scope the object reports decides the class, and an object that reports none of the
// four gets a plain CMvComponent. The caller owns the result.
CMvComponent* ScratchComponent(const CMvQualityObject& object) {
  if (object.IsApplicationCriteria() || object.IsApplicationFactor()) return new CMvApplication;
  if (object.IsClassCriteria() || object.IsClassFactor()) return new CMvClass;
  if (object.IsFunctionCriteria() || object.IsFunctionFactor()) return new CMvFunction;
  if (object.IsModuleCriteria() || object.IsModuleFactor()) return new CMvModule;
  return new CMvComponent;
}

// Sets the component's value of each metric a criterion's formula names to the middle of the
// metric's limits.
void SetMidpoints(CMvComponent& component, CMvBaseExpr* formula) {
  CMvMetricValues* values = component.GetMetricValues();
  // Without a value table nothing is set, and the formula is then evaluated on whatever the
  // component holds.
  if (!values) return;
  for (CMvIdentifierExpr* leaf : MvFormulaLeaves(formula)) {
    if (!leaf->IsMetricExpr()) continue;
    CMvMetric* metric = static_cast<CMvMetricExpr*>(leaf)->GetMetric();
    if (!metric) continue;
    // Limits 0 and 10 give 5. Limits of minus and plus infinity give NaN, and if that carries
    // through the formula, Truncate turns it into INT_MAX.
    const auto middle = static_cast<float>((metric->minimum + metric->maximum) * 0.5);
    // An index of -1 means that the metric has no slot yet, so one is appended and remembered. A
    // metric met again, for example through a second criterion of the same factor, then overwrites
    // its slot instead of adding another.
    if (metric->valueIndex == -1)
      metric->valueIndex = values->AddMetricValue(middle);
    else
      values->AddMetricValueInPosition(middle, metric->valueIndex);
  }
}

}  // namespace

// ---- the drop-down list -------------------------------------------------------------------

CInPlaceList::CInPlaceList(CRefListCtrl& owner, int row, int column,
                           std::vector<std::string> choices, int selected)
    : QComboBox(owner.List()),
      m_owner(owner),
      m_choices(std::move(choices)),
      m_nRow(row),
      m_nColumn(column),
      m_nSelected(selected) {
  setObjectName(QString::number(kRefInPlaceListId));
  setEditable(false);
  // The parameter has been moved from by now, so the loop has to read the member.
  for (const std::string& choice : m_choices) addItem(QString::fromStdString(choice));
  setFont(owner.List()->font());
  setCurrentIndex(m_nSelected);
  setMaxVisibleItems(21);
}

void CInPlaceList::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    // Set before Finish, because the owner asks Cancelled() during that call and then leaves the
    // cell's text alone.
    m_bCancel = true;
    Finish();
    return;
  }
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    Finish();
    return;
  }
  QComboBox::keyPressEvent(event);
}

void CInPlaceList::focusOutEvent(QFocusEvent* event) {
  QComboBox::focusOutEvent(event);
  // Opening the drop-down part takes the focus for a moment; that is no end.
  if (event->reason() != Qt::PopupFocusReason) Finish();
}

void CInPlaceList::hidePopup() {
  QComboBox::hidePopup();
  Finish();
}

void CInPlaceList::Finish() {
  // A key, the loss of focus and the closing of the popup can all end the same edit, and one often
  // causes another. The flag lets the first one through, so the owner is told once.
  if (m_bDone) return;
  m_bDone = true;
  m_owner.FinishInPlace(*this);
}

// ---- the list -----------------------------------------------------------------------------

CRefListCtrl::CRefListCtrl() { (void)Images(); }

CRefListCtrl::~CRefListCtrl() = default;

void CRefListCtrl::Attach(winkit::ReportList& list) {
  m_pList = &list;
  // Keys arrive at the list itself but mouse events at its viewport, so the filter has to sit on
  // both.
  list.installEventFilter(this);
  list.viewport()->installEventFilter(this);
  // The user cannot resize the columns.
  list.header()->setSectionResizeMode(QHeaderView::Fixed);
  list.header()->setStretchLastSection(false);
  list.setEditTriggers(QAbstractItemView::NoEditTriggers);
  // One reference row for the keys.
  list.setSelectionMode(QAbstractItemView::SingleSelection);
  // Refuses item changes while the list is read-only. The lambda reads the flag at the time of the
  // call, so SetReadOnly need not install it again.
  list.onItemChanging = [this](int, uint32_t, uint32_t) { return !m_bReadOnly; };
}

void CRefListCtrl::AddColumn(const std::string& heading, int width) {
  if (!m_pList) return;
  // A width of -1 repeats the previous column's width, so the first column needs a real one.
  if (width == -1) width = m_nLastWidth;
  m_nLastWidth = width;
  m_pList->InsertColumn(m_pList->ColumnCount(), heading, winkit::ReportList::kLeft, width);
}

// The object is stored first because ComputeUpperBound works on m_pObject. With null the old bound
// stays, and the next Fill sees its object as newly shown.
void CRefListCtrl::SetCategoryOwner(CMvQualityObject* object) {
  m_pObject = object;
  if (object) upperBound = ComputeUpperBound();
}

int CRefListCtrl::CategoryImage() const {
  return m_nKind == kRefCriteriaList ? Images().criteria : Images().factor;
}

// A missing list, an empty cell or text without digits counts as 0.
int CRefListCtrl::CellNumber(int row, int column) const {
  return m_pList ? TextNumber(m_pList->ItemText(row, column)) : 0;
}

void CRefListCtrl::Fill(CMvQualityObject* object) {
  if (!m_pList) return;
  // A refill with the same object, as after a refresh, keeps the markers, the upper bound and the
  // two outer limits. They are set up anew only when another object is shown.
  const bool newlyShown = object != m_pObject;
  if (newlyShown) {
    markers.clear();
    SetCategoryOwner(object);
  }
  m_pList->DeleteAllItems();
  const std::vector<Row> rows = RowsOf(object);
  for (size_t i = 0; i < rows.size(); ++i) {
    const Row& row = rows[i];
    const int at = m_pList->InsertItem(static_cast<int>(i), row.name);
    m_pList->SetItemText(at, 1, std::to_string(row.low));
    m_pList->SetItemText(at, 2, std::to_string(row.high));
    if (m_nKind == kRefCriteriaList) m_pList->SetItemText(at, 3, std::to_string(row.weight));
    // Rows beyond the known markers start as valid; MarkInvalidRows below corrects them.
    if (i >= markers.size()) markers.push_back(0);
    m_pList->SetItemImage(at, markers[i] ? MarkerImage() : ImageOf(row.category));
  }
  // The outer limits are remembered as they were when the object came up. OnInsertKey uses them
  // for the first row of an emptied list, and lowestLow also starts the choices for the last row's
  // Min.
  if (newlyShown) {
    if (!rows.empty()) highestHigh = std::to_string(rows.front().high);
    lowestLow = rows.empty() ? std::string() : std::to_string(rows.back().low);
  }
  checkRequest = true;
  MarkInvalidRows();
}

void CRefListCtrl::MarkInvalidRows() {
  if (!m_pList) return;
  const int count = m_pList->ItemCount();
  if (static_cast<int>(markers.size()) < count) markers.resize(static_cast<size_t>(count), 0);
  // A row is valid when its Min is one above the Max of the row below and its own Max is not under
  // its Min. With 11..20 above 0..10 the upper row is valid; if that 10 becomes 8, 11 differs from
  // 9 and the upper row is marked. The last row has no row below and is not tested.
  for (int i = count - 2; i >= 0; --i) {
    const bool valid =
        CellNumber(i, 1) == CellNumber(i + 1, 2) + 1 && CellNumber(i, 2) >= CellNumber(i, 1);
    int& flag = markers[static_cast<size_t>(i)];
    // The flag records which image the row shows, so the image is set only when the state changes.
    if (!valid && flag == 0) {
      flag = 1;
      m_pList->SetItemImage(i, MarkerImage());
    } else if (valid && flag == 1) {
      flag = 0;
      m_pList->SetItemImage(i, CategoryImage());
    }
  }
  checkRequest = false;
}

void CRefListCtrl::ReportCategoryProblems() {
  if (!m_pList) return;
  // Goes from the bottom pair upward, comparing a row with the one below it. One row can cause
  // more than one message.
  for (int n = m_pList->ItemCount() - 2; n >= 0; --n) {
    const std::string upper = m_pList->ItemText(n, 0);
    const std::string lower = m_pList->ItemText(n + 1, 0);
    const int low = CellNumber(n, 1);
    const int high = CellNumber(n, 2);
    const int highBelow = CellNumber(n + 1, 2);
    // Widened so that adding 1 to a Max of INT_MAX cannot overflow. A Min of 11 over a Max of 8 is
    // a gap, since 11 > 9; over a Max of 10 it is none.
    if (static_cast<long long>(low) > static_cast<long long>(highBelow) + 1) {
      RefEdWriteOutput("Warning: Gap detected between " + lower + " and  " + upper + "!");
      m_pList->setFocus();
    }
    if (low <= highBelow) {
      RefEdWriteOutput("Error: Min From " + upper + " = Max from  " + lower + "!");
      m_pList->setFocus();
    }
    if (high < low) {
      RefEdWriteOutput("Error:Min from " + upper + " > Max from  " + upper + "!");
      m_pList->setFocus();
    }
  }
}

void CRefListCtrl::CommitCategories() {
  // The categories are rebuilt from the cell text and not from the objects Fill read, so each cell
  // must hold its final text before this is called.
  if (!m_pList || !m_pObject) return;
  TsoCommand* command = nullptr;
  const int count = m_pList->ItemCount();
  if (m_nKind == kRefCriteriaList) {
    auto* criterion = dynamic_cast<CMvCriteria*>(m_pObject);
    if (!criterion) return;
    auto* write = new CWriteCriteriaCmd(criterion, nullptr);
    std::vector<CMvCriteriaCategory*> list;
    for (int i = 0; i < count; ++i)
      list.push_back(new CMvCriteriaCategory(nub::FromUtf8(m_pList->ItemText(i, 0)).c_str(),
                                             CellNumber(i, 1), CellNumber(i, 2), CellNumber(i, 3)));
    // The new categories go over to the command together with the vector.
    write->SetCategories(std::move(list));
    command = write;
  } else if (m_nKind == kRefFactorList) {
    auto* factor = dynamic_cast<CMvFactor*>(m_pObject);
    if (!factor) return;
    auto* write = new CWriteFactorCmd(factor, nullptr);
    std::vector<CMvFactorCategory*> list;
    for (int i = 0; i < count; ++i)
      list.push_back(new CMvFactorCategory(nub::FromUtf8(m_pList->ItemText(i, 0)).c_str(),
                                           CellNumber(i, 1), CellNumber(i, 2)));
    write->SetCategories(std::move(list));
    command = write;
  } else {
    return;
  }
  // The reference taken here keeps the command alive across Execute. Release gives it back even
  // when there is no command interface to run it.
  command->AddRef();
  if (IAtelerCommand* commands = WkxGetAtelerCommandInterface()) commands->Execute(command);
  command->Release();
}

// Builds a temporary component of the object's scope, links it into the project, gives the metrics
// behind the formula their middle values and evaluates the formula. The result caps the numbers
// offered for Min and Max.
int CRefListCtrl::ComputeUpperBound() {
  if (m_nKind != kRefCriteriaList && m_nKind != kRefFactorList) return std::min(ListLimit(), -1);
  CMvQualityObject* object = m_pObject;
  CMvQualityModel* quality = object ? object->GetQualityModel() : nullptr;
  CMvQualityModelFile* file = quality ? quality->GetQualityModelFile() : nullptr;
  CMvProject* project = file ? RefEdProjectOfFile(MrvMapObjectModel::FromEntity(file)) : nullptr;
  // Without a project there is nothing to link the component to, so the general limit applies.
  if (!project) return ListLimit();

  const auto kept = ValuePositions(*quality);
  CMvComponent* component = ScratchComponent(*object);
  component->SetName(u"@@@dummy@@@");
  auto* source = new CMvSourceFile;
  source->LinkComponent(component);
  project->LinkComponent(component);
  // Runs before the midpoints are written, so that they are the values the formula finds.
  component->EvaluateQualityModel();
  double value = 0;
  if (m_nKind == kRefCriteriaList) {
    SetMidpoints(*component, object->GetFormula());
    value = object->GetFormula() ? object->GetFormula()->Evaluate(component) : kMvUndefinedValue;
  } else {
    // A factor's formula names criteria, so the metrics to set are found one level down, in the
    // formula of each criterion.
    for (CMvIdentifierExpr* leaf : MvFormulaLeaves(object->GetFormula())) {
      if (!leaf->IsCriteriaExpr()) continue;
      if (CMvCriteria* criterion = static_cast<CMvCriteriaExpr*>(leaf)->GetCriteria())
        SetMidpoints(*component, criterion->GetFormula());
    }
    value = object->GetFormula() ? object->GetFormula()->Evaluate(component) : kMvUndefinedValue;
  }
  // The component is taken out of the project and the source file before both are deleted, so
  // neither keeps a pointer to it.
  project->UnlinkComponent(component);
  source->UnlinkComponent(component);
  delete component;
  delete source;
  // The scratch evaluation leaves no trace in the model.
  for (const auto& [qualityObject, index] : kept) qualityObject->valueIndex = index;
  // An evaluated 37.8 gives 37 if the list limit is not lower. NaN or a huge value becomes
  // INT_MAX, so the list limit wins.
  return std::min(ListLimit(), Truncate(value));
}

void CRefListCtrl::SetReadOnly(bool readOnly) {
  // A call before Attach is dropped without storing the flag. The Refresh at the end of the
  // category view's OnInitialUpdate therefore has to come after the list is attached.
  if (readOnly == m_bReadOnly || !m_pList) return;
  m_bReadOnly = readOnly;
  QPalette palette = m_pList->palette();
  if (readOnly) {
    m_pList->clearSelection();
    m_pList->setSelectionMode(QAbstractItemView::NoSelection);
    const QColor grey = QApplication::palette().color(QPalette::Inactive, QPalette::Window);
    palette.setColor(QPalette::Base, grey);
  } else {
    m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
    palette.setColor(QPalette::Base, QApplication::palette().color(QPalette::Base));
  }
  m_pList->setPalette(palette);
}

// Lists the numbers a cell may take, with the position of the present one in selected. A row or
// column without choices returns early and leaves selected untouched, so the caller must
// initialise it.
std::vector<int> CRefListCtrl::Choices(int row, int column, int* selected) const {
  std::vector<int> choices;
  int current = 0;
  int from = 0;
  int to = 0;
  if (!m_pList || row < 0 || row >= m_pList->ItemCount()) return choices;
  const bool last = row == m_pList->ItemCount() - 1;
  if (column == 1 && last) {
    from = TextNumber(lowestLow);
    to = CellNumber(row, 1);
    current = from;
  } else if (column == 1) {
    from = CellNumber(row + 1, 2);
    to = upperBound;
    current = CellNumber(row, 1);
  } else if (column == 2) {
    // A row's Max starts at its own Min: with a Min of 11 and an upper bound of 20 the choices are
    // 11 to 20.
    from = CellNumber(row, 1);
    to = upperBound;
    current = CellNumber(row, 2);
  } else if (column == 3 && m_nKind == kRefCriteriaList) {
    from = 0;
    to = 10;
    current = CellNumber(row, 3);
  } else {
    return choices;
  }
  // The counter is wider than int so that the loop ends even when the upper end is INT_MAX. If the
  // range starts above its end, the result is empty.
  for (long long v = from; v <= to; ++v) choices.push_back(static_cast<int>(v));
  // A current number outside the range preselects the first choice.
  int index = 0;
  for (size_t i = 0; i < choices.size(); ++i)
    if (choices[i] == current) index = static_cast<int>(i);
  if (selected) *selected = index;
  return choices;
}

// The unselect row is cleared first and may be -1 for none; after an insertion it is the row that
// was pushed down. Callers must have checked that the list is attached.
void CRefListCtrl::Select(int row, int unselect) {
  using winkit::ReportList;
  const uint32_t both = ReportList::kSelected | ReportList::kFocused;
  if (unselect >= 0) m_pList->SetItemState(unselect, 0, both);
  // One row selected at a time.
  for (int other : m_pList->SelectedRows())
    if (other != row) m_pList->SetItemState(other, 0, both);
  m_pList->SetItemState(row, both, both);
}

void CRefListCtrl::OnLeftButtonDown(QPoint point) {
  if (!m_pList) return;
  const int row = m_pList->RowAt(point);
  if (row < 0) return;
  // The point is relative to the visible area, while sectionPosition counts from the start of the
  // first column, so the horizontal scroll offset is added.
  const int x = point.x() + m_pList->header()->offset();
  int column = -1;
  for (int c = 0; c < m_pList->ColumnCount(); ++c) {
    const int left = m_pList->header()->sectionPosition(c);
    // Both edges count as inside, so a click on a shared border goes to the left column.
    if (x >= left && x <= left + m_pList->columnWidth(c)) {
      column = c;
      break;
    }
  }
  if (column == 0) {
    Select(row, -1);
    return;
  }
  // The combo is 7 pixels narrower than its column, so a column of 9 would leave it 2. A read-only
  // list still lets a click in the first column reach Select above.
  if (m_bReadOnly || column < 0 || m_pList->columnWidth(column) <= 9) return;
  int selected = 0;
  const std::vector<int> values = Choices(row, column, &selected);
  if (values.empty() && column == 3) return;
  m_pList->EnsureVisible(row);
  const QRect rowRect = m_pList->RowRect(row);
  // A column that starts left of the visible area is scrolled into view first, and its position is
  // then read again because the scrolling moved it.
  const int left = m_pList->header()->sectionViewportPosition(column);
  if (left < 0)
    m_pList->horizontalScrollBar()->setValue(m_pList->header()->sectionPosition(column));
  const int cellLeft = m_pList->header()->sectionViewportPosition(column);
  QRect rect(cellLeft + 4, rowRect.top(), m_pList->columnWidth(column) - 7, rowRect.height() * 21);
  rect = rect.intersected(m_pList->viewport()->rect());
  std::vector<std::string> texts;
  texts.reserve(values.size());
  for (int v : values) texts.push_back(std::to_string(v));
  delete m_pInPlace;
  m_pInPlace = new CInPlaceList(*this, row, column, std::move(texts), selected);
  // The rectangle is in viewport coordinates but the combo's parent is the list, hence the shift
  // by the viewport's position.
  m_pInPlace->setGeometry(rect.translated(m_pList->viewport()->pos()).adjusted(0, 0, 0, 0));
  m_pInPlace->resize(rect.width(), rowRect.height() + 4);
  m_pInPlace->show();
  m_pInPlace->setFocus();
}

// The text is read and m_pInPlace cleared before the focus moves. Deletion is deferred because
// this runs inside one of the combo's own event handlers.
void CRefListCtrl::FinishInPlace(CInPlaceList& list) {
  const std::optional<std::string> text =
      list.Cancelled() ? std::nullopt
                       : std::optional<std::string>(list.currentText().toStdString());
  if (m_pInPlace == &list) m_pInPlace = nullptr;
  if (m_pList) m_pList->setFocus();
  list.deleteLater();
  EndLabelEdit(list.Row(), list.Column(), text);
}

bool CRefListCtrl::BeginLabelEdit(int row) {
  if (m_bReadOnly || !m_pList || row < 0 || row >= m_pList->ItemCount()) return false;
  // Kept so that EndLabelEdit can put the old name back when the new one is refused.
  m_strSavedName = m_pList->ItemText(row, 0);
  delete m_pLabelEdit;
  // A child of the list itself, so that the view filters what is typed in it as in the list.
  m_pLabelEdit = new QLineEdit(m_pList);
  // The edit ends in a later event, which takes the row from here.
  m_nLabelRow = row;
  QRect cell = m_pList->RowRect(row);
  cell.setLeft(m_pList->header()->sectionViewportPosition(0));
  cell.setWidth(m_pList->columnWidth(0));
  m_pLabelEdit->setGeometry(cell.translated(m_pList->viewport()->pos()));
  m_pLabelEdit->setText(QString::fromStdString(m_strSavedName));
  m_pLabelEdit->selectAll();
  m_pLabelEdit->installEventFilter(this);
  m_pLabelEdit->show();
  m_pLabelEdit->setFocus();
  return true;
}

// The common end of both in-place edits. Without a text the cell stays as it is, but the check,
// the commit and the report still run. The row is tested again because the list may have shrunk
// since the edit began.
void CRefListCtrl::EndLabelEdit(int row, int column, const std::optional<std::string>& text) {
  if (!m_pList || row < 0 || row >= m_pList->ItemCount()) return;
  if (text && column > 0) {
    m_pList->SetItemText(row, column, *text);
  } else if (text && column == 0) {
    // An empty name is refused like a duplicate. Names are compared without regard to case, so
    // "high" is refused if another row is called "High", while a row may change the case of its
    // own name.
    bool taken = text->empty();
    const QString wanted = QString::fromStdString(*text);
    for (int i = 0; i < m_pList->ItemCount() && !taken; ++i)
      taken =
          i != row &&
          QString::fromStdString(m_pList->ItemText(i, 0)).compare(wanted, Qt::CaseInsensitive) == 0;
    if (taken) {
      RefEdWriteOutput(RefEdText(kNameStringId));
      m_pList->SetItemText(row, 0, m_strSavedName);
    } else {
      m_pList->SetItemText(row, 0, *text);
    }
  }
  checkRequest = true;
  MarkInvalidRows();
  CommitCategories();
  ReportCategoryProblems();
}

void CRefListCtrl::OnInsertKey() {
  if (m_bReadOnly || !m_pObject || !m_pList) return;
  const std::vector<int> selected = m_pList->SelectedRows();
  const int count = m_pList->ItemCount();
  // With nothing selected, row 1 serves as the reference.
  const int reference = selected.empty() ? 1 : selected.front();
  if (count == 0) {
    // The first category of an empty list spans the whole range between the remembered outer
    // limits.
    const int at = m_pList->InsertItem(0, NewCategoryName(m_nNextCategory++, false));
    m_pList->SetItemText(at, 1, lowestLow);
    m_pList->SetItemText(at, 2, highestHigh);
    if (m_nKind == kRefCriteriaList) m_pList->SetItemText(at, 3, "0");
    m_pList->SetItemImage(at, CategoryImage());
    markers.push_back(0);
    checkRequest = true;
    MarkInvalidRows();
    ReportCategoryProblems();
    m_pList->setFocus();
    CommitCategories();
    m_pList->setFocus();
    Select(at, -1);
    return;
  }
  std::string name;
  std::string bound;
  int at = 0;
  if (reference == 0) {
    name = NewCategoryName(m_nNextCategory, false);
    // Above the top row the new category starts as a single number, the remembered highest Max.
    bound = highestHigh;
  } else if (reference < count &&
             static_cast<long long>(CellNumber(reference - 1, 1)) - CellNumber(reference, 2) >= 2) {
    // At least one free number must lie between the two rows. With 11..20 above 0..5 the
    // difference is 6 and the new row becomes 6..6; with 0..10 below it is 1 and the insertion is
    // refused.
    name = NewCategoryName(m_nNextCategory, true);
    bound = std::to_string(CellNumber(reference, 2) + 1);
    at = reference;
  } else {
    // With a single row and no selection the reference lies past the end, so the warning names the
    // last row instead.
    const int named = reference < count ? reference : count - 1;
    RefEdWriteOutput("Warning:Cannot insert a Category before " + m_pList->ItemText(named, 0) +
                     " !");
    m_pList->setFocus();
    return;
  }
  // Counted up only once the place is accepted, so a refused insertion uses up no number.
  ++m_nNextCategory;
  m_pList->InsertItem(at, name);
  m_pList->SetItemText(at, 1, bound);
  m_pList->SetItemText(at, 2, bound);
  if (m_nKind == kRefCriteriaList) m_pList->SetItemText(at, 3, "0");
  m_pList->SetItemImage(at, CategoryImage());
  // The markers must shift together with the rows, or the flags would belong to the wrong
  // categories.
  markers.insert(markers.begin() + at, 0);
  checkRequest = true;
  MarkInvalidRows();
  ReportCategoryProblems();
  CommitCategories();
  m_pList->setFocus();
  // The former reference row now stands one lower and loses its selection to the new row.
  Select(at, at + 1);
}

void CRefListCtrl::OnDeleteKey() {
  if (m_bReadOnly || !m_pObject || !m_pList) return;
  const int count = m_pList->ItemCount();
  if (count == 0) return;
  const std::vector<int> selected = m_pList->SelectedRows();
  const int reference = selected.empty() ? 1 : selected.front();
  // One row and none selected: there is no row 1.
  if (reference >= count) return;
  m_pList->DeleteItem(reference);
  // Removed in step with the row, before MarkInvalidRows reads the flags by row index.
  if (reference < static_cast<int>(markers.size())) markers.erase(markers.begin() + reference);
  checkRequest = true;
  MarkInvalidRows();
  ReportCategoryProblems();
  CommitCategories();
  m_pList->setFocus();
  // The row that moved up takes over the selection; after deleting the last row none does.
  if (reference < m_pList->ItemCount()) Select(reference, -1);
}

bool CRefListCtrl::eventFilter(QObject* watched, QEvent* event) {
  if (!m_pList) return false;
  const QEvent::Type type = event->type();
  if (watched == m_pLabelEdit && m_pLabelEdit) {
    if (type == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
        // The pointer is cleared and the filter removed before the editor loses the focus.
        // Otherwise the focus loss would end the same edit a second time and, after Escape, store
        // the text the user gave up.
        QLineEdit* edit = std::exchange(m_pLabelEdit, nullptr);
        const std::optional<std::string> text =
            key == Qt::Key_Escape ? std::nullopt
                                  : std::optional<std::string>(edit->text().toStdString());
        edit->removeEventFilter(this);
        edit->hide();
        edit->deleteLater();
        m_pList->setFocus();
        EndLabelEdit(m_nLabelRow, 0, text);
        return true;
      }
    } else if (type == QEvent::FocusOut) {
      QLineEdit* edit = std::exchange(m_pLabelEdit, nullptr);
      edit->removeEventFilter(this);
      edit->hide();
      edit->deleteLater();
      // Leaving the editor keeps what was typed; only Escape drops it. The text can still be read
      // because deleteLater waits for the event loop.
      EndLabelEdit(m_nLabelRow, 0, edit->text().toStdString());
    }
    return false;
  }
  if (watched == m_pList && (type == QEvent::KeyPress || type == QEvent::ShortcutOverride)) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Insert || key->key() == Qt::Key_Delete) {
      // Accepting the ShortcutOverride makes Qt deliver Insert and Delete here as key presses
      // instead of triggering a shortcut elsewhere. The work is done only on the key press, so it
      // happens once.
      event->accept();
      if (type == QEvent::KeyPress) {
        if (key->key() == Qt::Key_Insert)
          OnInsertKey();
        else
          OnDeleteKey();
      }
      return true;
    }
    if (type == QEvent::KeyPress && key->key() == Qt::Key_F2) {
      const std::vector<int> rows = m_pList->SelectedRows();
      if (!rows.empty()) BeginLabelEdit(rows.front());
      return true;
    }
  }
  if (watched == m_pList->viewport()) {
    if (type == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
      // Copied now, since the event no longer exists when the timer fires.
      const QPoint point = static_cast<QMouseEvent*>(event)->position().toPoint();
      // After the list's own handling of the click.
      QTimer::singleShot(0, this, [this, point] { OnLeftButtonDown(point); });
    } else if (type == QEvent::MouseButtonDblClick) {
      const int row = m_pList->RowAt(static_cast<QMouseEvent*>(event)->position().toPoint());
      if (row >= 0) BeginLabelEdit(row);
      // Consumed even when no row was hit or the list is read-only, so the view does not react to
      // the double click as well.
      return true;
    }
  }
  return false;
}
