/*
 * Lets the user edit the formula of one metric, criterion or factor as text, with two menus that
 * insert operators and operands into the field. On opening, the object's formula is printed into
 * m_strText, a copy is kept in m_strShown, and FillOperands gathers the names to offer. Check and
 * OK both go through ParseText, which hands its caller a new tree or null. Only OK changes the
 * object, and only when the text differs from m_strShown, by way of the single command that
 * ReplaceFormula builds.
 */
#include "mvqmodel/expressiondlg.h"

#include <QAction>
#include <QIcon>
#include <QLineEdit>
#include <QPushButton>

#include "hostcommon/ateler.h"
#include "hostcommon/commands.h"
#include "mvdata/formula.h"
#include "mvdata/qualitymodel.h"
#include "mvdata/qualityobject.h"
#include "mvplugin/wrappers.h"
#include "mvqmodel/formulaparser.h"
#include "mvqmodel/refeditor.h"
#include "nubbase/format.h"

namespace {

// The operators menu, in command order from kFirstOperatorCmd.
constexpr const char* kOperators[] = {"+", "-", "*", "/", "**", "MOD", "LOG", "LOG2"};
// Operator ids must end right where operand ids begin, because OnMenuCommand tells the two menus
// apart by id alone: with eight operators, LOG2 gets kFirstOperatorCmd + 7 and the first operand
// the id after it.
static_assert(kFirstOperatorCmd + std::size(kOperators) == kFirstOperandCmd);

// The association by which a quality object holds its formula.
constexpr int kFormulaRef = 152;

QAction* FindCommand(const QMenu& menu, int id) {
  for (QAction* action : menu.actions())
    if (action->data().toInt() == id) return action;
  return nullptr;
}

void AddCommand(QMenu& menu, int id, const std::string& text) {
  QAction* action = menu.addAction(QString::fromStdString(text));
  action->setData(id);
}

}  // namespace

CExpressionDlg::CExpressionDlg(winkit::Application& app, QWidget* parent)
    : winkit::Dialog(app, kExpressionDlgTemplate, parent),
      m_operators(std::make_unique<QMenu>()),
      m_operands(std::make_unique<QMenu>()) {
  for (QMenu* menu : {m_operators.get(), m_operands.get()})
    connect(menu, &QMenu::triggered, this,
            [this](QAction* action) { OnMenuCommand(action->data().toInt()); });
  if (auto* check = Controls().ControlAs<QPushButton>(kExpressionCheck))
    connect(check, &QPushButton::clicked, this, [this] { OnCheck(); });
}

CExpressionDlg::~CExpressionDlg() = default;

CMvQualityObject* CExpressionDlg::Edited() const {
  switch (m_nKind) {
    case kFormulaOfMetric: return m_pMetric;
    case kFormulaOfCriteria: return m_pCriteria;
    case kFormulaOfFactor: return m_pFactor;
    default: return nullptr;
  }
}

void CExpressionDlg::DoDataExchange(winkit::DataExchange& dx) {
  dx.Text(kExpressionText, m_strText);
}

bool CExpressionDlg::OnInitDialog() {
  if (auto* check = Controls().ControlAs<QPushButton>(kExpressionCheck)) {
    const QPixmap bitmap =
        winkit::LoadPicture(winkit::PictureKind::kBitmap, kExpressionCheckBitmap);
    if (!bitmap.isNull()) {
      check->setIcon(QIcon(bitmap));
      check->setIconSize(bitmap.size());
    }
  }
  m_operators->clear();
  for (size_t i = 0; i < std::size(kOperators); ++i)
    AddCommand(*m_operators, kFirstOperatorCmd + static_cast<int>(i), kOperators[i]);
  if (auto* button = Controls().ControlAs<QPushButton>(kExpressionOperators))
    button->setMenu(m_operators.get());
  if (auto* button = Controls().ControlAs<QPushButton>(kExpressionOperands))
    button->setMenu(m_operands.get());

  m_strText.clear();
  if (CMvQualityObject* object = Edited()) {
    if (CMvBaseExpr* formula = object->GetFormula())
      m_strText =
          nub::ToUtf8(formula->GetFormulaString(m_nKind == kFormulaOfMetric ? object : nullptr, 3));
  }
  m_strShown = m_strText;
  FillOperands();
  return winkit::Dialog::OnInitDialog();
}

// Ids are given out in list order, so one holds only until the next refill. The choice agrees with
// Parse::Reference: criteria for a factor, metrics otherwise, and just those of the object's own
// scope. A metric is left out of its own list, and without a model the menu stays empty.
void CExpressionDlg::FillOperands() {
  m_operands->clear();
  CMvQualityObject* object = Edited();
  CMvQualityModel* model = object ? object->GetQualityModel() : nullptr;
  if (!model) return;
  const int scope = MvScopeOf(object);
  int id = kFirstOperandCmd;
  if (m_nKind == kFormulaOfFactor) {
    for (MvPosition p = model->GetFirstCriteriaPosition(); p;) {
      const CMvCriteria* criterion = model->GetNextCriteria(p);
      if (criterion && MvScopeOf(criterion) == scope)
        AddCommand(*m_operands, id++, nub::ToUtf8(criterion->name));
    }
    return;
  }
  for (int i = 0; i < model->GetMetricCount(); ++i) {
    const CMvMetric* metric = model->GetMetricAt(i);
    if (!metric || metric == object || MvScopeOf(metric) != scope) continue;
    AddCommand(*m_operands, id++, nub::ToUtf8(metric->mnemonic));
  }
}

void CExpressionDlg::OnMenuCommand(int id) {
  UpdateData(true);
  auto* edit = Controls().ControlAs<QLineEdit>(kExpressionText);
  if (!edit) return;
  // The blanks keep the operator a token of its own. With a in the field, choosing - and typing 2
  // gives "a - 2", a subtraction, whereas "a-2" scans as a name followed by the number -2;
  // likewise MOD written directly against a name would become part of that name.
  if (const QAction* op = FindCommand(*m_operators, id)) {
    edit->insert(" " + op->text() + " ");
  } else if (const QAction* operand = FindCommand(*m_operands, id)) {
    edit->insert(operand->text());
  }
}

CMvBaseExpr* CExpressionDlg::ParseText() {
  UpdateData(true);
  CMvQualityObject* object = Edited();
  ResetFormulaParse();
  FormulaParseResult& result = ParseFormula(m_strText.c_str(), m_nKind,
                                            object ? object->GetQualityModel() : nullptr, object);
  CMvBaseExpr* formula = result.formula;
  // Clearing the pointer in the shared result leaves the caller as the tree's one owner.
  result.formula = nullptr;
  if (!formula) RefEdWriteOutput(result.message);
  FreeFormulaScanner();
  return formula;
}

// The tree only shows that the text parses, so it is dropped at once. After a failure the message
// is already written and the null is harmless to delete.
void CExpressionDlg::OnCheck() { delete ParseText(); }

void CExpressionDlg::OnOK() {
  UpdateData(true);
  // The shown text prints constants with two decimals: parsing it again would round them.
  if (m_strText != m_strShown) {
    if (CMvBaseExpr* formula = ParseText()) ReplaceFormula(formula);
  }
  EndDialog(1);
}

// Takes over formula: it is deleted here when either wrapper is missing, otherwise it goes to the
// command through its wrapper. Removing the old tree and putting in the new one share one parent
// command, so they are done and undone together.
void CExpressionDlg::ReplaceFormula(CMvBaseExpr* formula) {
  CMvQualityObject* object = Edited();
  MrvMapObjectModel* objectModel = MrvMapObjectModel::FromEntity(object);
  MrvMapObjectModel* newModel = objectModel ? MrvMapObjectModel::FromEntity(formula) : nullptr;
  if (!newModel) {
    delete formula;
    return;
  }
  CMvBaseExpr* old = object->GetFormula();
  MrvMapObjectModel* oldModel = old ? MrvMapObjectModel::FromEntity(old) : nullptr;
  // On the object's model, so that its observers hear of the change after execute and undo.
  auto* step = new TsoPropertiesCmd(objectModel, nullptr);
  // This method's own reference, held until the Release at the end, keeps step valid while Execute
  // runs.
  step->AddRef();
  if (oldModel) {
    // Sub-commands need no variable, since each is handed step as its parent. An object that had
    // no formula gets just the create and set pair.
    new TsoUnsetRef(objectModel, oldModel, kFormulaRef, false, step);
    new TsoDeleteCmd(oldModel, step);
  }
  // Out of the model until the command puts it in; the reference FromEntity made stays the
  // tree's link to its wrapper, which a dropped command gives up with the tree.
  newModel->Deconnect();
  new TsoCreateCmd(newModel, step);
  new TsoSetRef(objectModel, newModel, kFormulaRef, false, -1, -1, step);
  if (IAtelerCommand* commands = WkxGetAtelerCommandInterface()) commands->Execute(step);
  step->Release();
}
