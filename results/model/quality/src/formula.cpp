#include "mvdata/formula.h"

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "mvdata/component.h"
#include "mvdata/diagnostics.h"
#include "mvdata/metricbase.h"
#include "mvdata/project.h"
#include "mvdata/qualitymodel.h"
#include "mvdata/qualitymodelfile.h"
#include "mvdata/values.h"
#include "number_text.h"

namespace {

constexpr double kU = kMvUndefinedValue;

double Add(double l, double r) { return l + r; }
double Subtract(double l, double r) { return l - r; }
double Multiply(double l, double r) { return l * r; }
double Divide(double l, double r) { return r == 0 ? kU : l / r; }
double Power(double l, double r) { return std::pow(l, r); }
double Log(double l, double /*r*/) { return l <= 0 ? kU : std::log(l); }
double Log2(double l, double /*r*/) { return l <= 0 ? kU : std::log(l) / std::log(2.0); }
double Min(double l, double r) { return l < r ? l : r; }
double Max(double l, double r) { return l > r ? l : r; }
double Undefined(double /*l*/, double /*r*/) { return kU; }
double Default(double l, double r) { return l != kU ? l : r; }

// Both operands truncated toward zero to 32-bit integers; an operand that does not fit, or a
// divisor that truncates to 0, has no remainder.
double Modulo(double l, double r) {
  const auto fits = [](double t) { return t >= -2147483648.0 && t <= 2147483647.0; };
  const double tl = std::trunc(l), tr = std::trunc(r);
  if (!fits(tl) || !fits(tr) || tr == 0) return kU;
  return static_cast<double>(static_cast<long long>(tl) % static_cast<long long>(tr));
}

constexpr int kDefaultCode = 15;

// The operators in lookup order: keep them here alone (the codes and the order are tested).
constexpr MvOperator kOperators[] = {
    {u"+", 1, MvOperator::kInfix, Add},
    {u"-", 2, MvOperator::kInfix, Subtract},
    {u"*", 3, MvOperator::kInfix, Multiply},
    {u"/", 4, MvOperator::kInfix, Divide},
    {u"**", 5, MvOperator::kInfix, Power},
    {u"LOG", 6, MvOperator::kInfix, Log},
    {u"LOG2", 7, MvOperator::kInfix, Log2},
    {u"MOD", 8, MvOperator::kInfix, Modulo},
    {u"MIN", 9, MvOperator::kFunction, Min},
    {u"MAX", 10, MvOperator::kFunction, Max},
    {u"NOT", 11, MvOperator::kInfix, Undefined},
    {u"AND", 12, MvOperator::kInfix, Undefined},
    {u"OR", 13, MvOperator::kInfix, Undefined},
    {u"DEF", kDefaultCode, MvOperator::kFunction, Default},
};

bool SameLetters(std::u16string_view a, std::u16string_view b) {
  const auto upper = [](char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c; };
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (upper(a[i]) != upper(b[i])) return false;
  return true;
}

CMvQualityModelFile* FileOf(const CMvQualityModel* model) {
  return model ? model->GetQualityModelFile() : nullptr;
}

// The metric base of the project that holds the model's file; null when there is none.
CMvMetricBase* BaseOf(const CMvQualityModel* model) {
  CMvQualityModelFile* file = FileOf(model);
  CMvProject* project = file ? file->GetProject() : nullptr;
  return project ? project->GetMetricBase() : nullptr;
}

bool IsMetricOwner(const CMvMapObject* owner) {
  const auto* object = dynamic_cast<const CMvQualityObject*>(owner);
  return object && object->IsMetric();
}

SString Wrapped(const SString& text, bool valueFlag) {
  return valueFlag ? SString(u"VAL(" + text + u")") : text;
}

}  // namespace

std::span<const MvOperator> MvOperators() { return kOperators; }

const MvOperator* MvFindOperator(std::u16string_view text) {
  for (const MvOperator& op : kOperators)
    if (SameLetters(op.text, text)) return &op;
  return nullptr;
}

// ---- constants

SString CMvConstExpr::GetFormulaString(CMvMapObject* /*owner*/, short /*precedence*/) {
  return SString(MvNumberText(value, 2).c_str());
}

// ---- binary nodes
//
// A sum of terms is a chain as deep as it is long: every walk of a tree below keeps a stack of
// its own, so that a long formula needs no more of the thread's stack than a short one.

namespace {

// The nodes under root that are not binary nodes, left to right.
template <class Visit>
void ForEachLeaf(CMvBinaryExpr* root, Visit&& visit) {
  std::vector<CMvBaseExpr*> pending{root};
  while (!pending.empty()) {
    CMvBaseExpr* node = pending.back();
    pending.pop_back();
    if (!node->IsBinaryExpr()) {
      visit(node);
      continue;
    }
    auto* binary = static_cast<CMvBinaryExpr*>(node);
    if (binary->GetRightExpr()) pending.push_back(binary->GetRightExpr());
    if (binary->GetLeftExpr()) pending.push_back(binary->GetLeftExpr());
  }
}

// The scope of two neighbouring parts of a formula: a part without names takes the other's,
// equal scopes stay, any other pair is inconsistent (which no further part mends).
int CombineScopes(int left, int right) {
  if (left == kMvScopeNone) return right;
  if (right == kMvScopeNone || right == left) return left;
  return kMvScopeInconsistent;
}

}  // namespace

void CMvBinaryExpr::Gather(CMvBaseExpr* operand) {
  if (!operand) return;
  if (operand->IsIdentifierExpr()) {
    LinkDepends(static_cast<CMvIdentifierExpr*>(operand));
  } else if (operand->IsBinaryExpr()) {
    auto* binary = static_cast<CMvBinaryExpr*>(operand);
    while (MvPosition p = binary->GetFirstDependsPosition()) {
      CMvIdentifierExpr* leaf = binary->GetNextDepends(p);
      binary->UnlinkDepends(leaf);
      LinkDepends(leaf);
    }
  }
}

CMvBinaryExpr* CMvBinaryExpr::Ungathered(const char16_t* op, CMvBaseExpr* left,
                                         CMvBaseExpr* right) {
  auto* node = new CMvBinaryExpr(op);
  node->RestoreLeftExpr(left);
  node->RestoreRightExpr(right);
  return node;
}

void CMvBinaryExpr::DeleteOperands() {
  // The leaves gathered here let go of this node in one pass (one by one, each would search
  // the list for its duplicates).
  for (MvPosition p = GetFirstDependsPosition(); p;) {
    CMvIdentifierExpr* leaf = GetNextDepends(p);
    if (leaf->GetBinaryExpr() == this) leaf->UnsetBinaryExpr();
  }
  m_lDepends.RemoveAll();
  // Every node below, taken off its parent, in the order the recursive teardown deletes them
  // (the right operand's subtree, the left one's, then the node): the reverse of node, left,
  // right.
  std::vector<CMvBaseExpr*> order;
  std::vector<CMvBaseExpr*> pending;
  const auto detach = [&pending](CMvBinaryExpr* binary) {
    if (CMvBaseExpr* right = binary->GetRightExpr()) pending.push_back(right);
    if (CMvBaseExpr* left = binary->GetLeftExpr()) pending.push_back(left);
    binary->RestoreLeftExpr(nullptr);
    binary->RestoreRightExpr(nullptr);
  };
  detach(this);
  while (!pending.empty()) {
    CMvBaseExpr* node = pending.back();
    pending.pop_back();
    order.push_back(node);
    if (node->IsBinaryExpr()) detach(static_cast<CMvBinaryExpr*>(node));
  }
  for (auto it = order.rbegin(); it != order.rend(); ++it) delete *it;
}

double CMvBinaryExpr::Apply(double l, double r) {
  const MvOperator* op = MvFindOperator(operatorText);
  if (op && op->code == kDefaultCode) return op->apply(l, r);
  if (l == kU || r == kU) return kU;
  value = op ? op->apply(l, r) : kU;
  return value;
}

double CMvBinaryExpr::Evaluate(CMvComponent* component) {
  // Each open node with the operands it has evaluated (0, 1 or 2) and its left operand's value.
  struct Open {
    CMvBinaryExpr* node;
    int done;
    double left;
  };
  std::vector<Open> open{{this, 0, 0.0}};
  double last = 0.0;  // the value of the operand just evaluated; a missing one counts 0
  while (!open.empty()) {
    Open& top = open.back();
    if (top.done == 2) {
      last = top.node->Apply(top.left, last);
      open.pop_back();
      continue;
    }
    if (top.done == 1) top.left = last;
    CMvBaseExpr* operand = top.done == 0 ? top.node->GetLeftExpr() : top.node->GetRightExpr();
    ++top.done;
    if (!operand)
      last = 0.0;
    else if (operand->IsBinaryExpr())
      open.push_back({static_cast<CMvBinaryExpr*>(operand), 0, 0.0});
    else
      last = operand->Evaluate(component);
  }
  return last;
}

void CMvBinaryExpr::ResolveDependencies(CMvQualityModel* model, CMvMapObject* owner) {
  ForEachLeaf(this, [&](CMvBaseExpr* leaf) { leaf->ResolveDependencies(model, owner); });
}

int CMvBinaryExpr::CheckScope(CMvQualityModel* model) {
  int scope = kMvScopeNone;
  ForEachLeaf(this,
              [&](CMvBaseExpr* leaf) { scope = CombineScopes(scope, leaf->CheckScope(model)); });
  return scope;
}

SString CMvBinaryExpr::GetFormulaString(CMvMapObject* owner, short precedence) {
  // Written into one text from a stack of what is left to write: a node with the precedence
  // of its place, or a piece of punctuation.
  struct Item {
    CMvBaseExpr* node;
    short precedence;
    std::u16string text;
  };
  std::u16string out;
  std::vector<Item> pending;
  pending.push_back({this, precedence, {}});
  while (!pending.empty()) {
    Item item = std::move(pending.back());
    pending.pop_back();
    if (!item.node) {
      out += item.text;
      continue;
    }
    if (!item.node->IsBinaryExpr()) {
      out += item.node->GetFormulaString(owner, item.precedence);
      continue;
    }
    auto* node = static_cast<CMvBinaryExpr*>(item.node);
    const SString& opText = node->operatorText;
    const bool additive = opText.find_first_of(u"+-") != SString::npos;
    const short level = additive ? 2 : 1;
    CMvBaseExpr* left = node->GetLeftExpr();
    CMvBaseExpr* right = node->GetRightExpr();
    // Pushed in reverse: the last pushed is written first.
    const auto text = [&pending](std::u16string piece) {
      pending.push_back({nullptr, 0, std::move(piece)});
    };
    const auto operand = [&pending, level](CMvBaseExpr* child) {
      pending.push_back({child, level, {}});
    };
    if (!left || !right) {
      text(u")");
      if (CMvBaseExpr* only = left ? left : right) operand(only);
      out += opText + u"(";
      continue;
    }
    const MvOperator* op = MvFindOperator(opText);
    if (op && op->form == MvOperator::kFunction) {
      text(u") ");
      operand(right);
      text(u", ");
      operand(left);
      out += u" " + opText + u"(";
      continue;
    }
    // a - (b + c) read back as a - b + c would compute another value: an additive right operand
    // of '-' keeps its parentheses (a multiplicative level parenthesises its children already).
    bool wrapRight = false;
    if (opText == u"-" && right->IsBinaryExpr()) {
      auto* inner = static_cast<CMvBinaryExpr*>(right);
      const MvOperator* innerOp = MvFindOperator(inner->operatorText);
      const bool infix = !innerOp || innerOp->form != MvOperator::kFunction;
      wrapRight = infix && inner->GetLeftExpr() && inner->GetRightExpr() &&
                  inner->operatorText.find_first_of(u"+-") != SString::npos;
    }
    const bool wrap = item.precedence < level || (item.precedence == 1 && level == 1);
    if (wrap) text(u")");
    if (wrapRight) text(u")");
    operand(right);
    text(wrapRight ? u" " + opText + u" (" : u" " + opText + u" ");
    operand(left);
    if (wrap) out += u"(";
  }
  return SString(out);
}

void CMvBinaryExpr::SetObjectDepends(CMvQualityObject* owner) {
  ForEachLeaf(this, [&](CMvBaseExpr* leaf) { leaf->SetObjectDepends(owner); });
}

void CMvBinaryExpr::UnsetObjectDepends(CMvQualityObject* owner) {
  ForEachLeaf(this, [&](CMvBaseExpr* leaf) { leaf->UnsetObjectDepends(owner); });
}

// ---- references

SString CMvIdentifierExpr::GetFormulaString(CMvMapObject* /*owner*/, short /*precedence*/) {
  return Wrapped(name, valueFlag);
}

void CMvIdentifierExpr::Warn(CMvQualityModel* model, int number, const char16_t* format,
                             const SString& name) {
  SString text;
  text.Format(format, name);
  CMvQualityModelFile* file = FileOf(model);
  const SString fileName = file ? file->GetFileName() : SString();
  ReportDiagnostic(MV_DIAG_WARNING, number, fileName.c_str(), -1, -1, text.c_str());
}

double CMvMetricExpr::Evaluate(CMvComponent* component) {
  CMvMetric* metric = GetMetric();
  Visit visit(this);
  if (!metric || !component || !visit.Entered()) return value = kU;
  const double v = component->GetMetricValue(metric);
  value = v;
  if (valueFlag || v == kU) return v;
  value = metric->minimum <= v && v <= metric->maximum ? 1.0 : 0.0;
  return value;
}

int CMvMetricExpr::CheckScope(CMvQualityModel* model) {
  if (CMvMetricBase* base = BaseOf(model)) {
    if (CMvBasicMetric* basic = base->FindMetric(name, model->GetListLanguages()))
      return basic->GetScope();
  }
  if (CMvMetric* metric = model ? model->FindMetric(name) : nullptr) return MvScopeOf(metric);
  Warn(model, 405, u"Undefined \"%s\" metric", name);
  return kMvScopeInconsistent;
}

void CMvMetricExpr::ResolveDependencies(CMvQualityModel* model, CMvMapObject* owner) {
  CMvMetric* metric = model ? model->FindMetric(name) : nullptr;
  if (!metric) {
    CMvMetricBase* base = BaseOf(model);
    CMvBasicMetric* basic = base ? base->FindMetric(name, model->GetListLanguages()) : nullptr;
    if (!basic) {
      Warn(model, 404, u"Undefined \"%s\" metric in metric base definition file", name);
      return;
    }
    metric =
        MvNewMetric(basic->GetScope(), nullptr, nullptr, basic->GetValueIndex(),
                    -std::numeric_limits<double>::infinity(),
                    std::numeric_limits<double>::infinity(), kMvValueTypeUnstated, name, nullptr);
    if (!metric) {
      Warn(model, 403, u"Undefined \"%s\" metric. Bad definition of components", name);
      return;
    }
    metric->LinkBasicMetric(basic);
    model->LinkMetric(metric);
  }
  LinkMetric(metric);
  SetObjectDepends(dynamic_cast<CMvQualityObject*>(owner));
}

SString CMvMetricExpr::GetFormulaString(CMvMapObject* owner, short /*precedence*/) {
  // An unresolved reference prints the name it was written with.
  const SString& text = GetMetric() ? GetMetric()->mnemonic : name;
  return Wrapped(text, valueFlag && !IsMetricOwner(owner));
}

void CMvMetricExpr::SetObjectDepends(CMvQualityObject* owner) {
  CMvMetric* metric = GetMetric();
  if (!metric || !owner) return;
  if (owner->IsCriteria()) {
    auto* criterion = static_cast<CMvCriteria*>(owner);
    if (!metric->CriteriaDependsPresent(criterion)) metric->LinkCriteriaDepends(criterion);
  }
  if (owner->IsMetric()) {
    auto* user = static_cast<CMvMetric*>(owner);
    if (!metric->MetricDependsPresent(user)) metric->LinkMetricDepends(user);
  }
}

void CMvMetricExpr::UnsetObjectDepends(CMvQualityObject* owner) {
  CMvMetric* metric = GetMetric();
  if (!metric || !owner) return;
  if (owner->IsCriteria()) {
    auto* criterion = static_cast<CMvCriteria*>(owner);
    if (metric->CriteriaDependsPresent(criterion)) metric->RemoveCriteriaDepends(criterion);
  }
  if (owner->IsMetric()) {
    auto* user = static_cast<CMvMetric*>(owner);
    if (metric->MetricDependsPresent(user)) metric->RemoveMetricDepends(user);
  }
}

double CMvCriteriaExpr::Evaluate(CMvComponent* component) {
  CMvCriteria* criterion = GetCriteria();
  Visit visit(this);
  if (!criterion || !component || !visit.Entered()) return value = kU;
  CMvBaseExpr* formula = criterion->GetFormula();
  const double x = formula ? formula->Evaluate(component) : kU;
  value = x;
  if (valueFlag || x == kU) return x;
  const CMvCriteriaCategory* category = criterion->FindCategory(x);
  value = category ? category->score : 0.0;
  return value;
}

int CMvCriteriaExpr::CheckScope(CMvQualityModel* model) {
  if (CMvCriteria* criterion = model ? model->FindCriteria(name) : nullptr)
    return MvScopeOf(criterion);
  Warn(model, 411, u"Undefined \"%s\" criteria. Bad definition: different metric scopes.", name);
  return kMvScopeInconsistent;
}

void CMvCriteriaExpr::ResolveDependencies(CMvQualityModel* model, CMvMapObject* owner) {
  CMvCriteria* criterion = model ? model->FindCriteria(name) : nullptr;
  if (!criterion) {
    Warn(model, 412, u"Undefined \"%s\" criteria", name);
    return;
  }
  LinkCriteria(criterion);
  SetObjectDepends(dynamic_cast<CMvQualityObject*>(owner));
}

SString CMvCriteriaExpr::GetFormulaString(CMvMapObject* /*owner*/, short /*precedence*/) {
  return Wrapped(GetCriteria() ? GetCriteria()->name : name, valueFlag);
}

// Only factors are recorded: the list holds the factors whose formulas read the criterion.
void CMvCriteriaExpr::SetObjectDepends(CMvQualityObject* owner) {
  auto* factor = dynamic_cast<CMvFactor*>(owner);
  if (GetCriteria() && factor && !GetCriteria()->FactorDependsPresent(factor))
    GetCriteria()->LinkFactorDepends(factor);
}

void CMvCriteriaExpr::UnsetObjectDepends(CMvQualityObject* owner) {
  auto* factor = dynamic_cast<CMvFactor*>(owner);
  if (GetCriteria() && factor && GetCriteria()->FactorDependsPresent(factor))
    GetCriteria()->RemoveFactorDepends(factor);
}

CMvBaseExpr* MvGatherFormula(CMvBaseExpr* formula) {
  if (!formula || !formula->IsBinaryExpr()) return formula;
  auto* root = static_cast<CMvBinaryExpr*>(formula);
  ForEachLeaf(root, [root](CMvBaseExpr* node) {
    if (!node->IsIdentifierExpr()) return;
    auto* leaf = static_cast<CMvIdentifierExpr*>(node);
    if (leaf->GetBinaryExpr() != root) root->LinkDepends(leaf);
  });
  return formula;
}

std::vector<CMvIdentifierExpr*> MvFormulaLeaves(CMvBaseExpr* formula) {
  std::vector<CMvIdentifierExpr*> leaves;
  if (!formula) return leaves;
  if (formula->IsIdentifierExpr()) {
    leaves.push_back(static_cast<CMvIdentifierExpr*>(formula));
  } else if (formula->IsBinaryExpr()) {
    auto* binary = static_cast<CMvBinaryExpr*>(formula);
    for (MvPosition p = binary->GetFirstDependsPosition(); p;)
      leaves.push_back(binary->GetNextDepends(p));
  }
  return leaves;
}
