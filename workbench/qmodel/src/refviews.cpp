/*
 * Shows one metric, criterion or factor of the quality model in a form and writes changed fields
 * back through commands. Refresh copies the shown object into text members and UpdateData(false)
 * puts these into the controls; when a field loses the focus, eventFilter calls the handler that
 * takes its text back to the object. The criterion and factor views share one class, driven by a
 * table of control ids, and leave their category rows to the list control. Formulas are changed in
 * the expression dialog. Resizing follows constraint tables that are applied once, when the view
 * is first set up.
 */
#include "mvqmodel/refviews.h"

#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <charconv>
#include <iterator>
#include <limits>
#include <set>

#include "hostcommon/ateler.h"
#include "hostcommon/commands.h"
#include "mvdata/formula.h"
#include "mvdata/metricbase.h"
#include "mvdata/qualitymodel.h"
#include "mvdata/qualityobject.h"
#include "mvplugin/dataserver.h"
#include "mvplugin/qualitymodels.h"
#include "mvplugin/tcltree.h"
#include "mvplugin/wrappers.h"
#include "mvqmodel/expressiondlg.h"
#include "mvqmodel/formulaparser.h"
#include "mvqmodel/refeddoc.h"
#include "mvqmodel/refeditor.h"
#include "mvqmodel/reflayout.h"
#include "nubbase/format.h"

// The category view needs an id table for its constructor, so it is declared without dynamic
// creation; its two subclasses, which supply a table, can be created.
WINKIT_IMPLEMENT_DYNCREATE(CRefMetricView, CRefEdView)
WINKIT_IMPLEMENT_DYNAMIC(CRefCategoryView, CRefEdView)
WINKIT_IMPLEMENT_DYNCREATE(CRefCriteriaView, CRefCategoryView)
WINKIT_IMPLEMENT_DYNCREATE(CRefFactorView, CRefCategoryView)

namespace {

constexpr int kMnemonicStringId = 48031;
constexpr int kNameStringId = 48032;
constexpr int kFormulaLevel = 3;

// The metric view's controls.
constexpr int32_t kMnemonic = 1004;
constexpr int32_t kName = 1068;
constexpr int32_t kDescription = 1069;
constexpr int32_t kFormula = 1070;
constexpr int32_t kLow = 1014;
constexpr int32_t kHigh = 1016;
constexpr int32_t kType = 1031;
constexpr int32_t kMetricTree = 1071;
constexpr int32_t kMetricLanguage = 1073;
constexpr int32_t kMetricScope = 1074;
constexpr int32_t kMetricButton = 1101;
// These texts fill the type combo and are also what OnChangeType compares with, so both uses must
// keep the same spelling.
constexpr const char* kInteger = "Integer";
constexpr const char* kFloat = "Float";

// The two views of categories; the order of the labels is that of the string table's texts.
constexpr CRefCategoryViewIds kCriteriaIds = {
    kCriteriaViewTemplate,
    1087,
    1088,
    1089,
    1019,
    1081,
    kRefCriteriaList,
    1085,
    1029,
    1083,
    1084,
    1064,
    1065,
    {1067, 1076, 1079, 1007, 1064, 1029},
    "Warning: Criteria expression changes: modify categories limits!",
    kFormulaOfCriteria,
};
// The two zeros stand where the criterion table has its tree and the label above it. Id 0 leaves
// m_pTree null and makes BuildLayout skip the matching rows.
constexpr CRefCategoryViewIds kFactorIds = {
    kFactorViewTemplate,
    1090,
    1010,
    1012,
    1102,
    1024,
    kRefFactorList,
    0,
    0,
    1092,
    1093,
    1053,
    1054,
    {1066, 1078, 1080, 1051, 1053, 1055},
    "Warning: Factor expression changes, modifies categories limits",
    kFormulaOfFactor,
};

// One resize constraint: edge of a control = edge of a reference (0: the view) + offset; the
// control moves (its size kept) or stretches.
struct LayoutRow {
  // A control id in the metric table but a Role in the category table; the resolve function given
  // to BuildLayout turns either into an id. The same holds for reference.
  int32_t control;
  bool moves;
  CRefEdge edge;
  int32_t reference;
  CRefEdge referenceEdge;
  int offset;
};

using E = CRefEdge;
// The metric view's constraints, applied in this order.
constexpr LayoutRow kMetricLayout[] = {
    {1106, true, E::kBottom, 0, E::kBottom, -7},  {1031, true, E::kTop, 1106, E::kTop, 26},
    {1023, true, E::kTop, 1106, E::kTop, 13},     {1014, true, E::kTop, 1106, E::kTop, 26},
    {1016, true, E::kTop, 1106, E::kTop, 26},     {1061, true, E::kTop, 1106, E::kTop, 13},
    {1017, true, E::kTop, 1106, E::kTop, 13},     {1101, true, E::kRight, 0, E::kRight, -10},
    {1101, true, E::kBottom, 1106, E::kTop, -10}, {1070, false, E::kRight, 1101, E::kLeft, -10},
    {1070, true, E::kBottom, 1106, E::kTop, -10}, {1018, true, E::kBottom, 1070, E::kTop, -3},
    {1069, false, E::kRight, 0, E::kRight, -10},  {1069, false, E::kBottom, 1018, E::kTop, -10},
    {1071, false, E::kRight, 0, E::kRight, -10},  {1062, true, E::kLeft, 1071, E::kLeft, 0},
};

// The constraints of the criterion and factor views by role, applied in this order; the factor
// view has no tree rows.
enum Role : int32_t {
  // Has the value 0 and resolves to id 0, which BuildLayout takes as the view itself when it
  // stands as the reference.
  kRoleView,
  kRoleList,
  kRoleCategories,
  kRoleButton,
  kRoleFormula,
  kRoleExpression,
  kRoleDescription,
  kRoleTree,
  kRoleUsedBy,
};
// Works upward from the bottom edge: the list hangs on the view, its label on the list, button and
// formula on that label, and the description stretches into what is left. The rows refer to
// controls placed by earlier rows, so a new row belongs after the one that places its reference.
constexpr LayoutRow kCategoryLayout[] = {
    {kRoleList, false, E::kRight, kRoleView, E::kRight, -10},
    {kRoleList, true, E::kBottom, kRoleView, E::kBottom, -10},
    {kRoleCategories, true, E::kBottom, kRoleList, E::kTop, -3},
    {kRoleButton, true, E::kRight, kRoleView, E::kRight, -10},
    {kRoleButton, true, E::kBottom, kRoleCategories, E::kTop, -10},
    {kRoleFormula, false, E::kRight, kRoleButton, E::kLeft, -10},
    {kRoleFormula, true, E::kBottom, kRoleCategories, E::kTop, -10},
    {kRoleExpression, true, E::kBottom, kRoleFormula, E::kTop, -3},
    {kRoleDescription, false, E::kRight, kRoleView, E::kRight, -10},
    {kRoleDescription, false, E::kBottom, kRoleExpression, E::kTop, -10},
    {kRoleTree, false, E::kRight, kRoleView, E::kRight, -10},
    {kRoleUsedBy, true, E::kLeft, kRoleTree, E::kLeft, 0},
};

// Returns 0 for the view and also for a control the table lacks. The rows of the tree and of its
// label have such a control on their left side too, so for a factor they drop out instead of being
// tied to the view.
int32_t ControlOfRole(const CRefCategoryViewIds& ids, int32_t role) {
  switch (role) {
    case kRoleList: return ids.list;
    case kRoleCategories: return ids.categoriesLabel;
    case kRoleButton: return ids.button;
    case kRoleFormula: return ids.formula;
    case kRoleExpression: return ids.expressionLabel;
    case kRoleDescription: return ids.description;
    case kRoleTree: return ids.tree;
    case kRoleUsedBy: return ids.usedByLabel;
    default: return 0;
  }
}

// Adds the rows to the view's layout; a row whose control the form lacks is left out.
template <class Resolve>
void BuildLayout(CRefEdView& view, const LayoutRow* rows, size_t count, Resolve resolve) {
  CRefLayout& layout = view.EnsureLayoutRoot();
  for (size_t i = 0; i < count; ++i) {
    const LayoutRow& row = rows[i];
    const int32_t id = resolve(row.control);
    const int32_t referenceId = resolve(row.reference);
    QWidget* control = id ? view.Control(id) : nullptr;
    QWidget* reference = referenceId ? view.Control(referenceId) : nullptr;
    // A reference id of 0 is valid and goes to the layout as a null widget, meaning the view; a
    // nonzero id without a widget drops the row.
    if (!control || (referenceId && !reference)) continue;
    if (row.moves)
      layout.Move(*control, row.edge, reference, row.referenceEdge, row.offset);
    else
      layout.Stretch(*control, row.edge, reference, row.referenceEdge, row.offset);
  }
}

// Does nothing if the form has no such label, so callers need no test.
void SetLabel(const CRefEdView& view, int32_t id, const std::string& text) {
  if (auto* label = dynamic_cast<QLabel*>(view.Control(id)))
    label->setText(QString::fromStdString(text));
}

// Works for single-line and multi-line edits; another kind of control is left alone and has to go
// through Enable.
void SetReadOnly(const CRefEdView& view, int32_t id, bool readOnly) {
  QWidget* control = view.Control(id);
  if (auto* edit = dynamic_cast<QLineEdit*>(control))
    edit->setReadOnly(readOnly);
  else if (auto* lines = dynamic_cast<QPlainTextEdit*>(control))
    lines->setReadOnly(readOnly);
}

void Enable(const CRefEdView& view, int32_t id, bool enable) {
  if (QWidget* control = view.Control(id)) control->setEnabled(enable);
}

// The workbench's images for a tree of the views.
void GiveImages(winkit::TreeCtrl* tree) {
  if (tree) tree->SetImages(MrvWorkbenchImageStrip(), winkit::Rgb(0, 255, 0));
}

std::string Utf8(const SString& text) { return nub::ToUtf8(text); }

// A focus loss that ends an edit: not the one an opened drop-down list causes.
bool IsFocusLeft(QEvent* event) {
  return event->type() == QEvent::FocusOut &&
         static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason;
}

// Runs the expression dialog on the object with the kind; its end code (0 without an
// application to run it in).
int RunExpressionDialog(CRefEdView& view, CMvQualityObject* object, int kind) {
  winkit::Application* app = view.App();
  if (!app) return 0;
  CExpressionDlg dialog(*app, nullptr);
  dialog.m_nKind = kind;
  // The dialog gets one object pointer, the one that matches the kind, and the other two stay
  // null. A wrong type for the kind also gives null.
  dialog.m_pMetric = kind == kFormulaOfMetric ? dynamic_cast<CMvMetric*>(object) : nullptr;
  dialog.m_pCriteria = kind == kFormulaOfCriteria ? dynamic_cast<CMvCriteria*>(object) : nullptr;
  dialog.m_pFactor = kind == kFormulaOfFactor ? dynamic_cast<CMvFactor*>(object) : nullptr;
  return dialog.DoModal();
}

}  // namespace

// A value outside 0 to 4 gives an empty text, and so does 4 without a document, since that name
// comes from the document.
std::string RefScopeText(int scope, const CRefEdDoc* doc) {
  switch (scope) {
    case 0: return "Function";
    case 1: return "Class";
    case 2: return "Application";
    case 3: return "Module";
    case 4: return doc ? Utf8(doc->GetFifthScopeName()) : std::string();
    default: return {};
  }
}

// An infinite limit on its own side becomes "+oo" or "-oo". Otherwise a real 2.5 gives "2.50" and
// an integer 10 gives "10".
std::string RefLimitText(double value, bool high, bool real) {
  if (high && value == std::numeric_limits<double>::infinity()) return "+oo";
  if (!high && value == -std::numeric_limits<double>::infinity()) return "-oo";
  // "%4.2f" and "%.0f" without the process locale: a metric's limits never need padding.
  char text[400];
  // The largest double has 309 digits before the point; with sign, point and two decimals that
  // makes 313 characters, so the buffer is long enough.
  const auto [end, error] =
      std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, real ? 2 : 0);
  return error == std::errc() ? std::string(text, end) : std::string();
}

// ---- the metric view ----------------------------------------------------------------------

CRefMetricView::CRefMetricView() : CRefEdView(kMetricViewTemplate) {
  m_labels.insert(m_labels.end(), {1013, 1017, 1023, 1075, 1077, 1058, 1059, 1018, 1061, 1062});
}

// Null when nothing or something other than a metric is shown; the change handlers test this
// before they write.
CMvMetric* CRefMetricView::Metric() const { return dynamic_cast<CMvMetric*>(ShownObject()); }

// Serves both directions: UpdateData(true) reads the controls into the members, UpdateData(false)
// writes the members out. A handler must read before it uses a member, and Refresh must set the
// members before it writes.
void CRefMetricView::DoDataExchange(winkit::DataExchange& dx) {
  dx.Text(kMnemonic, m_strMnemonic);
  dx.Text(kName, m_strName);
  dx.Text(kDescription, m_strDescription);
  dx.Text(kFormula, m_strFormula);
  dx.Text(kHigh, m_strHigh);
  dx.Text(kLow, m_strLow);
  dx.Text(kType, m_strType);
}

// The base class comes first because the controls looked up below have to exist. The pointers may
// stay null, and the later code tests them.
void CRefMetricView::OnInitialUpdate() {
  CRefEdView::OnInitialUpdate();
  m_pTree = dynamic_cast<winkit::TreeCtrl*>(Control(kMetricTree));
  GiveImages(m_pTree);
  m_pType = dynamic_cast<QComboBox*>(Control(kType));
  // The type can also be typed.
  if (m_pType) m_pType->setEditable(true);
  if (auto* button = dynamic_cast<QPushButton*>(Control(kMetricButton)))
    QObject::connect(button, &QPushButton::clicked, this, [this] { OnExpression(); });
  BuildLayout(*this, kMetricLayout, std::size(kMetricLayout), [](int32_t id) { return id; });
  // The controls made above are filled now.
  Refresh();
}

void CRefMetricView::OnUpdate(winkit::View* sender, int64_t hint, winkit::Object* hintObject) {
  (void)sender;
  (void)hintObject;
  // A hint that BringForward handles needs no new contents; any other update refills the whole
  // form.
  if (!BringForward(hint, kName)) Refresh();
}

void CRefMetricView::Refresh() {
  CRefEdDoc* doc = GetRefDocument();
  const bool readOnly = !doc || !doc->IsModelEditable();
  // Sets the state the model allows. Further down it is narrowed again for a metric that rests on
  // a basic metric or has no formula.
  for (int32_t id : {kDescription, kName, kMnemonic, kLow, kHigh}) SetReadOnly(*this, id, readOnly);
  Enable(*this, kType, !readOnly);
  Enable(*this, kMetricButton, !readOnly);
  CMvMetric* metric = Metric();
  if (!metric) {
    // Without a metric the members are emptied as well as the controls, so no text of the previous
    // object is left behind.
    for (std::string* text : {&m_strMnemonic, &m_strName, &m_strDescription, &m_strFormula,
                              &m_strHigh, &m_strLow, &m_strType})
      text->clear();
    SetLabel(*this, kMetricLanguage, "");
    SetLabel(*this, kMetricScope, "");
    if (m_pTree) m_pTree->DeleteAllItems();
    UpdateData(false);
    return;
  }
  m_strMnemonic = Utf8(metric->mnemonic);
  m_strName = Utf8(metric->name);
  m_strDescription = Utf8(metric->description);
  CMvBaseExpr* formula = metric->GetFormula();
  const CMvBasicMetric* basic = metric->GetBasicMetric();
  // A metric with neither a basic metric nor a formula has no scope to show.
  int scope = kMvScopeNone;
  if (basic) {
    scope = basic->GetScope();
    // The metric's own texts come first, and the basic metric fills in only those that are empty.
    // This affects the display and not the metric itself.
    if (m_strName.empty()) m_strName = Utf8(basic->GetName());
    if (m_strDescription.empty()) m_strDescription = Utf8(basic->GetComment());
  } else if (formula) {
    scope = formula->CheckScope(metric->GetQualityModel());
  }
  // The expression dialog is offered only for a metric that already has a formula.
  Enable(*this, kMetricButton, !readOnly && formula);
  SetLabel(*this, kMetricLanguage, doc->GetLanguages());
  SetLabel(*this, kMetricScope, RefScopeText(scope, doc));
  // With a basic metric these three fields are locked even in an editable model, while the limits
  // and the type stay open.
  for (int32_t id : {kMnemonic, kName, kDescription})
    SetReadOnly(*this, id, readOnly || basic != nullptr);
  m_strFormula = formula ? Utf8(formula->GetFormulaString(metric, kFormulaLevel)) : std::string();
  // The combo is refilled before UpdateData(false) below, since clearing it afterwards would wipe
  // the type just shown.
  if (m_pType) {
    m_pType->clear();
    m_pType->addItem(kInteger);
    m_pType->addItem(kFloat);
  }
  // A type other than real, the unstated one included, is shown as Integer, and the limits are
  // then printed without decimals.
  const bool real = metric->valueType == kMvValueTypeReal;
  m_strType = real ? kFloat : kInteger;
  m_strHigh = RefLimitText(metric->maximum, true, real);
  m_strLow = RefLimitText(metric->minimum, false, real);
  FillTree(metric);
  UpdateData(false);
}

// Lists what depends on the metric: other metrics, criteria, and the factors that use those
// criteria. The factors are reached only through the criteria.
void CRefMetricView::FillTree(CMvMetric* metric) {
  if (!m_pTree) return;
  m_pTree->DeleteAllItems();
  const MrvImageStatics& images = MrvImages();
  const winkit::TreeItem metrics =
      m_pTree->InsertItem("Metrics", images.basicMetric, images.basicMetric);
  for (MvPosition p = metric->GetFirstMetricDependsPosition(); p;)
    m_pTree->InsertItem(Utf8(metric->GetNextMetricDepends(p)->mnemonic), -1, -1, metrics);
  m_pTree->Expand(metrics, true);
  const winkit::TreeItem criteria =
      m_pTree->InsertItem("Criteria", images.criteria, images.criteria);
  const winkit::TreeItem factors = m_pTree->InsertItem("Factors", images.factor, images.factor);
  // A factor that uses two of the criteria would turn up twice, so the set lets each factor name
  // through once.
  std::set<SString> listed;
  for (MvPosition p = metric->GetFirstCriteriaDependsPosition(); p;) {
    CMvCriteria* criterion = metric->GetNextCriteriaDepends(p);
    m_pTree->InsertItem(Utf8(criterion->name), -1, -1, criteria);
    for (MvPosition f = criterion->GetFirstFactorDependsPosition(); f;) {
      CMvFactor* factor = criterion->GetNextFactorDepends(f);
      if (listed.insert(factor->name).second)
        m_pTree->InsertItem(Utf8(factor->name), -1, -1, factors);
    }
  }
  m_pTree->Expand(criteria, true);
  m_pTree->Expand(factors, true);
}

// The wrapper decides whether the new mnemonic is acceptable. If it refuses, or if there is no
// wrapper, the message is written and the field goes back to the metric's present mnemonic.
void CRefMetricView::OnChangeMnemonic() {
  CMvMetric* metric = Metric();
  if (!metric) return;
  // Needed before the wrapper is asked, because m_strMnemonic still holds the text from the last
  // exchange.
  UpdateData(true);
  auto* wrapper = dynamic_cast<MrvMetricModel*>(MrvMapObjectModel::FromEntity(metric));
  const std::wstring wide = nub::ToWide(nub::FromUtf8(m_strMnemonic));
  if (wrapper && wrapper->OnChangeMnemonic(wide.c_str(), nullptr)) {
    EditStringProperty(m_strMnemonic, &metric->mnemonic);
    return;
  }
  RefEdWriteOutput(RefEdText(kMnemonicStringId));
  m_strMnemonic = Utf8(metric->mnemonic);
  UpdateData(false);
}

void CRefMetricView::OnChangeName() {
  // The edit reads the field into the text before comparing.
  if (CMvMetric* metric = Metric()) EditStringProperty(m_strName, &metric->name);
}

void CRefMetricView::OnChangeDescription() {
  if (CMvMetric* metric = Metric()) EditStringProperty(m_strDescription, &metric->description);
}

// The pointer to member picks the limit, so both handlers share CommitLimit.
void CRefMetricView::OnChangeLow() { CommitLimit(m_strLow, &CMvMetric::minimum); }

void CRefMetricView::OnChangeHigh() { CommitLimit(m_strHigh, &CMvMetric::maximum); }

// The text is passed by reference to m_strLow or m_strHigh, and no UpdateData is called here. A
// copy would be fixed at the moment of the call and miss a later reading of the field.
void CRefMetricView::CommitLimit(const std::string& text, double CMvMetric::*limit) {
  CMvMetric* metric = Metric();
  if (!metric) return;
  EditDoubleProperty(text, &(metric->*limit));
  // A metric without a type gets the one the combo shows.
  if (metric->valueType == kMvValueTypeUnstated) OnChangeType();
}

void CRefMetricView::OnChangeType() {
  CMvMetric* metric = Metric();
  if (!metric) return;
  UpdateData(true);
  // The combo accepts typed text, so something other than the two exact spellings can arrive,
  // "float" in lower case for instance; it is stored as unstated.
  const int type = m_strType == kFloat     ? kMvValueTypeReal
                   : m_strType == kInteger ? kMvValueTypeInteger
                                           : kMvValueTypeUnstated;
  EditIntProperty(type, &metric->valueType);
}

void CRefMetricView::OnExpression() {
  CMvMetric* metric = Metric();
  if (!metric) return;
  RunExpressionDialog(*this, metric, kFormulaOfMetric);
  // Refreshes whatever the dialog returned, so its end code is not looked at here.
  OnUpdate(nullptr, kRefHintRefresh, nullptr);
}

bool CRefMetricView::eventFilter(QObject* watched, QEvent* event) {
  // Fields are committed when they lose the focus and not with each key. The formula has no
  // handler because it changes only through the dialog. The event goes on to the base class in
  // either case.
  if (IsFocusLeft(event)) {
    if (watched == Control(kMnemonic))
      OnChangeMnemonic();
    else if (watched == Control(kName))
      OnChangeName();
    else if (watched == Control(kDescription))
      OnChangeDescription();
    else if (watched == Control(kLow))
      OnChangeLow();
    else if (watched == Control(kHigh))
      OnChangeHigh();
    else if (watched == Control(kType))
      OnChangeType();
  }
  return CRefEdView::eventFilter(watched, event);
}

// ---- the criterion and factor views -------------------------------------------------------

CRefCategoryView::CRefCategoryView(const CRefCategoryViewIds& ids)
    : CRefEdView(ids.templateId), m_ids(ids) {
  m_labels.insert(m_labels.end(), std::begin(ids.labels), std::end(ids.labels));
}

CRefCriteriaView::CRefCriteriaView() : CRefCategoryView(kCriteriaIds) {}

CRefFactorView::CRefFactorView() : CRefCategoryView(kFactorIds) {}

// Returns the shown object only if its kind matches this view's table, so a factor in the
// criterion view counts as nothing shown.
CMvQualityObject* CRefCategoryView::Object() const {
  CMvQualityObject* object = ShownObject();
  const bool fits =
      object && (m_ids.listKind == kRefCriteriaList ? object->IsCriteria() : object->IsFactor());
  return fits ? object : nullptr;
}

void CRefCategoryView::DoDataExchange(winkit::DataExchange& dx) {
  dx.Text(m_ids.name, m_strName);
  dx.Text(m_ids.description, m_strDescription);
  dx.Text(m_ids.formula, m_strFormula);
}

void CRefCategoryView::OnInitialUpdate() {
  // The kind must be set before the list is filled: it decides about the Weight column's cells,
  // the images, the upper bound and the command used for writing.
  m_list.SetKind(m_ids.listKind);
  m_list.SetNextCategoryNumber(1);
  CRefEdView::OnInitialUpdate();
  // AddColumn and Fill do nothing until Attach has run, so it comes first.
  if (auto* report = dynamic_cast<winkit::ReportList*>(Control(m_ids.list))) {
    m_list.Attach(*report);
    // The rows' images (a category's, the invalid rows' marker) are the workbench's.
    report->SetImages(MrvWorkbenchImageStrip(), winkit::Rgb(0, 255, 0));
    // Fractions of the list's width: 4/7, 1/7, 1/7 and the same for a criterion, 4/6, 1/6 and
    // the same for a factor.
    const int unit = report->width() / (m_ids.listKind == kRefCriteriaList ? 7 : 6);
    m_list.AddColumn("Name", 4 * unit);
    m_list.AddColumn("Min", unit);
    // For a factor the -1 repeats the width of Min, and for a criterion Weight repeats that of Max
    // in the same way.
    m_list.AddColumn("Max", m_ids.listKind == kRefCriteriaList ? unit : -1);
    if (m_ids.listKind == kRefCriteriaList) m_list.AddColumn("Weight", -1);
  }
  m_pTree = m_ids.tree ? dynamic_cast<winkit::TreeCtrl*>(Control(m_ids.tree)) : nullptr;
  GiveImages(m_pTree);
  if (auto* button = dynamic_cast<QPushButton*>(Control(m_ids.button)))
    QObject::connect(button, &QPushButton::clicked, this, [this] { OnExpression(); });
  // The lambda holds this by reference, which is enough because BuildLayout calls it only before
  // returning.
  const CRefCategoryViewIds& ids = m_ids;
  BuildLayout(*this, kCategoryLayout, std::size(kCategoryLayout),
              [&ids](int32_t role) { return ControlOfRole(ids, role); });
  // The list and the tree made above are filled now.
  Refresh();
}

void CRefCategoryView::OnUpdate(winkit::View* sender, int64_t hint, winkit::Object* hintObject) {
  (void)sender;
  (void)hintObject;
  if (!BringForward(hint, m_ids.name)) Refresh();
}

void CRefCategoryView::Refresh() {
  CRefEdDoc* doc = GetRefDocument();
  const bool readOnly = !doc || !doc->IsModelEditable();
  SetReadOnly(*this, m_ids.name, readOnly);
  SetReadOnly(*this, m_ids.description, readOnly);
  // Comes before the object is looked at, so an empty list is locked or opened as well.
  m_list.SetReadOnly(readOnly);
  Enable(*this, m_ids.button, !readOnly);
  CMvQualityObject* object = Object();
  if (!object) {
    m_strName.clear();
    m_strDescription.clear();
    m_strFormula.clear();
    if (m_list.List()) m_list.List()->DeleteAllItems();
    // Makes the list forget its object. If the same one is shown again later, Fill treats it as
    // new and computes its bounds afresh.
    m_list.SetCategoryOwner(nullptr);
    if (m_pTree) m_pTree->DeleteAllItems();
    SetLabel(*this, m_ids.language, "");
    SetLabel(*this, m_ids.scope, "");
    UpdateData(false);
    return;
  }
  m_strName = Utf8(object->name);
  m_strDescription = Utf8(object->description);
  CMvBaseExpr* formula = object->GetFormula();
  // A missing formula shows as an empty text, and no scope is checked for it.
  m_strFormula = formula ? Utf8(formula->GetFormulaString(nullptr, kFormulaLevel)) : std::string();
  // An object without a formula has no scope to show.
  const int scope = formula ? formula->CheckScope(object->GetQualityModel()) : kMvScopeNone;
  SetLabel(*this, m_ids.scope, RefScopeText(scope, doc));
  SetLabel(*this, m_ids.language, doc->GetLanguages());
  // If the object is the one already in the list, its markers and bounds survive this refill.
  m_list.Fill(object);
  if (m_pTree) {
    m_pTree->DeleteAllItems();
    const int image = MrvImages().factor;
    // The root is inserted even when no factor uses the criterion, so the tree then shows just the
    // heading.
    const winkit::TreeItem factors = m_pTree->InsertItem("Factors", image, image);
    if (auto* criterion = dynamic_cast<CMvCriteria*>(object)) {
      for (MvPosition p = criterion->GetFirstFactorDependsPosition(); p;)
        m_pTree->InsertItem(Utf8(criterion->GetNextFactorDepends(p)->name), -1, -1, factors);
    }
    m_pTree->Expand(factors, true);
  }
  UpdateData(false);
}

void CRefCategoryView::OnChangeName() {
  CMvQualityObject* object = Object();
  if (!object) return;
  UpdateData(true);
  // Leaving the field unchanged ends here, so merely passing through it runs no rename command.
  if (m_strName == Utf8(object->name)) return;
  MrvMapObjectModel* wrapper = MrvMapObjectModel::FromEntity(object);
  const std::wstring wide = nub::ToWide(nub::FromUtf8(m_strName));
  // A null command means that the name was refused. Otherwise the command is run and the reference
  // held here is released, also when no command interface is available.
  if (IStdCommand* command = WkxRenameModel(wrapper, wide.c_str())) {
    if (IAtelerCommand* commands = WkxGetAtelerCommandInterface()) commands->Execute(command);
    command->Release();
    return;
  }
  RefEdWriteOutput(RefEdText(kNameStringId));
  // The name as the object holds it: the wrapper's shown name may lack the scope prefix.
  m_strName = nub::ToUtf8(nub::FromWide(WkxGetEditableModelEditName(wrapper)));
  UpdateData(false);
}

void CRefCategoryView::OnChangeDescription() {
  // Passes the member itself, so the text read from the field during the edit is the one compared
  // with the object's description.
  if (CMvQualityObject* object = Object())
    EditStringProperty(m_strDescription, &object->description);
}

void CRefCategoryView::OnExpression() {
  CMvQualityObject* object = Object();
  if (!object) return;
  // Only end code 1 goes on. The 0 that RunExpressionDialog gives without an application, or
  // another way of closing the dialog, leaves list and bound as they were.
  if (RunExpressionDialog(*this, object, m_ids.expressionKind) != 1) return;
  // Has to be asked for here: Fill computes the bound only for a newly shown object, and this is
  // the same object with another formula.
  m_list.upperBound = m_list.ComputeUpperBound();
  winkit::ReportList* report = m_list.List();
  if (report) {
    report->setFocus();
    // Row 0 is the highest category, so its Max takes the new bound. If the bound falls from 50 to
    // 30, the top row ends at 30, and rows that no longer fit are marked by the call below.
    if (report->ItemCount() > 0) report->SetItemText(0, 2, std::to_string(m_list.upperBound));
  }
  m_list.MarkInvalidRows();
  RefEdWriteOutput(m_ids.formulaWarning);
  setFocus();
}

bool CRefCategoryView::eventFilter(QObject* watched, QEvent* event) {
  // The list and the expression dialog write their own changes, so only the name and the
  // description are committed from here.
  if (IsFocusLeft(event)) {
    if (watched == Control(m_ids.name))
      OnChangeName();
    else if (watched == Control(m_ids.description))
      OnChangeDescription();
  }
  return CRefEdView::eventFilter(watched, event);
}
