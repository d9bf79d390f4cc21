// Formulas: the operator table, evaluation with the undefined value carried through, printing,
// the scope check, resolution against the model and the metric base, the dependents it records,
// and components rated on real formulas.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "diag_capture.h"
#include "model_test_util.h"
#include "mvdata/component.h"
#include "mvdata/diagnostics.h"
#include "mvdata/metricbase.h"
#include "mvdata/project.h"
#include "mvdata/qualitymodel.h"
#include "mvdata/qualitymodelfile.h"
#include "mvdata/sourcefile.h"
#include "mvdata/values.h"
#include "nubbase/format.h"

using mrv::test::CapturedErrors;
using mrv::test::Mapped;
using mrv::test::ScopedDeletionLog;

namespace {

// Has to be an ordinary number, not NaN: the checks below compare with ==, and a NaN would equal
// nothing, itself included.
constexpr double U = kMvUndefinedValue;
constexpr double kInf = std::numeric_limits<double>::infinity();
using Objects = std::vector<CMvMapObject*>;

// The caller owns the node until an operator node links it; from then on deleting the root deletes
// it too.
CMvBaseExpr* Num(double v) { return new CMvConstExpr(v); }

// A binary node over the operands given; a null operand is left out.
CMvBinaryExpr* Op(const char16_t* op, CMvBaseExpr* left, CMvBaseExpr* right) {
  // With one side null this gives the one-operand forms, such as LOG with a left operand or NOT
  // with a right one, and with both null a bare node.
  auto* node = new CMvBinaryExpr(op);
  if (left) node->LinkLeftExpr(left);
  if (right) node->LinkRightExpr(right);
  return node;
}

std::string Text(const SString& s) { return nub::ToUtf8(s); }

// Order and code are checked apart because they part at the end: the first 13 rows have code index
// + 1, while DEF sits at index 13 with code 15. A code is therefore no index into the table.
TEST(FormulaOperators, TableOrderCodesAndForms) {
  const struct {
    const char* text;
    int code;
    MvOperator::Form form;
  } expected[] = {
      {"+", 1, MvOperator::kInfix},      {"-", 2, MvOperator::kInfix},
      {"*", 3, MvOperator::kInfix},      {"/", 4, MvOperator::kInfix},
      {"**", 5, MvOperator::kInfix},     {"LOG", 6, MvOperator::kInfix},
      {"LOG2", 7, MvOperator::kInfix},   {"MOD", 8, MvOperator::kInfix},
      {"MIN", 9, MvOperator::kFunction}, {"MAX", 10, MvOperator::kFunction},
      {"NOT", 11, MvOperator::kInfix},   {"AND", 12, MvOperator::kInfix},
      {"OR", 13, MvOperator::kInfix},    {"DEF", 15, MvOperator::kFunction},
  };
  ASSERT_EQ(MvOperators().size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(nub::ToUtf8(MvOperators()[i].text), expected[i].text) << i;
    EXPECT_EQ(MvOperators()[i].code, expected[i].code) << expected[i].text;
    EXPECT_EQ(MvOperators()[i].form, expected[i].form) << expected[i].text;
  }
  EXPECT_EQ(MvFindOperator(u"log2"), &MvOperators()[6]);  // whole text, any case
  EXPECT_EQ(MvFindOperator(u"LO"), nullptr);
  EXPECT_EQ(MvFindOperator(u"XOR"), nullptr);
}

TEST(FormulaEvaluation, OperatorRows) {
  const std::optional<double> none;
  const struct {
    const char16_t* op;
    std::optional<double> left, right;
    double expected;
  } rows[] = {
      {u"/", 10, 0, U},
      {u"/", 7, 2, 3.5},
      {u"LOG", 0, none, U},
      {u"LOG", std::exp(2.0), none, 2},
      {u"LOG2", -1, none, U},
      {u"LOG2", 8, none, 3},
      {u"MOD", 7, 0, U},
      {u"MOD", -7, 2, -1},
      {u"MOD", 7.9, 2.5, 1},
      {u"mod", 7, 3, 1},
      {u"MOD", 5e9, 2, U},  // beyond 32 bits
      {u"MOD", 7, 0.5, U},  // the divisor truncates to 0
      {u"MOD", -2147483648.0, -1, 0},
      {u"MIN", 2, 2, 2},
      {u"MAX", 2, 2, 2},
      {u"MIN", 1, 2, 1},
      {u"max", 1, 2, 2},
      {u"DEF", U, 3, 3},
      {u"DEF", 2, U, 2},
      {u"-", 5, 7, -2},
      {u"**", 2, 10, 1024},
      {u"+", 4, U, U},
      {u"*", U, 0, U},
      {u"AND", 1, 1, U},
      {u"OR", 0, 1, U},
      {u"NOT", none, 1, U},
      {u"XOR", 1, 2, U},
      {u"+", none, none, 0},  // missing operands count as 0
  };
  for (const auto& row : rows) {
    std::unique_ptr<CMvBaseExpr> node(
        Op(row.op, row.left ? Num(*row.left) : nullptr, row.right ? Num(*row.right) : nullptr));
    const double got = node->Evaluate(nullptr);
    EXPECT_DOUBLE_EQ(got, row.expected)
        << nub::ToUtf8(row.op) << " " << row.left.value_or(-99) << " " << row.right.value_or(-99);
  }
}

// The answer of Evaluate and the node's value field can differ, so both are checked: once an
// operand is undefined, 3 stays in the field while the answer turns to U.
TEST(FormulaEvaluation, StoredValueOfABinaryNode) {
  std::unique_ptr<CMvBinaryExpr> sum(Op(u"+", Num(1), Num(2)));
  EXPECT_EQ(sum->Evaluate(nullptr), 3.0);
  EXPECT_EQ(sum->value, 3.0);
  // An undefined operand answers U and leaves the last result; DEF never stores.
  static_cast<CMvConstExpr*>(sum->GetRightExpr())->value = U;
  EXPECT_EQ(sum->Evaluate(nullptr), U);
  EXPECT_EQ(sum->value, 3.0);
  std::unique_ptr<CMvBinaryExpr> def(Op(u"DEF", Num(U), Num(4)));
  // A marker that neither operand could produce; finding 9 again after evaluation shows that the
  // field was not written.
  def->value = 9;
  EXPECT_EQ(def->Evaluate(nullptr), 4.0);
  EXPECT_EQ(def->value, 9.0);
  // An operator the table marks undefined stores U.
  std::unique_ptr<CMvBinaryExpr> divide(Op(u"/", Num(1), Num(0)));
  EXPECT_EQ(divide->Evaluate(nullptr), U);
  EXPECT_EQ(divide->value, U);
}

// A project with a metric base (languages C and Ada, basic metrics of several scopes), a
// quality-model file with one model for C, and one function of a C source file.
class Formulas : public ::testing::Test {
 protected:
  Formulas() {
    SetDiagnosticsSwitch(true);
    base = new CMvMetricBase;
    project.SetMetricBase(base);
    c = base->NewLanguage(u"1", u"C");
    ada = base->NewLanguage(u"2", u"Ada");
    project.SetLanguage(c);
    Basic(u"10", u"lc", 0, c);
    Basic(u"11", u"nom", 1, c);
    Basic(u"12", u"ap_files", 2, c);
    Basic(u"13", u"adaonly", 0, ada);
    // Made without Basic and so given no value index. Its scope 7 lies outside the codes 0 to 4
    // used for the model's metrics, and resolving a reference to it is expected to end in warning
    // 403.
    base->NewBasicMetric(u"14", u"weird", u"", u"", 7)->LinkLanguage(c);
    file = new CMvQualityModelFile(SPathName(u"/q/quality.ref"), u"h");
    project.LinkQualityModelFile(file);
    model = new CMvQualityModel;
    model->LinkLanguage(c);
    // The model is linked to a file and the file to the project: the path by which a formula check
    // reaches the metric base and the file name in its warnings.
    file->LinkQualityModel(model);
    auto* source = new CMvSourceFile(SPathName(u"/q/a.c"), 0, u"", 0);
    project.LinkSourceFile(source);
    function = new CMvFunction(u"function", 1, 0, 1, u"f", 0, u"", u"", 0, u"");
    project.LinkComponent(function);
    function->LinkSourceFile(source);
  }
  ~Formulas() override { SetDiagnosticsSwitch(false); }

  CMvBasicMetric* Basic(const char16_t* id, const char16_t* mnemonic, int scope,
                        CMvLanguage* language) {
    CMvBasicMetric* basic = base->NewBasicMetric(id, mnemonic, u"", u"", scope);
    basic->LinkLanguage(language);
    // The index is the slot in a component's values. Measured copies it to the model's metric, so
    // that Store and a formula reading the metric meet at the same slot.
    basic->SetValueIndex(base->GetBasicMetricIndex(mnemonic, scope, true));
    return basic;
  }

  // A metric of the model, of a scope code, with limits.
  CMvMetric* Metric(int scope, const char16_t* mnemonic, double minimum = -kInf,
                    double maximum = kInf) {
    CMvMetric* metric = MvNewMetric(scope, u"", u"", -1, minimum, maximum, 0, mnemonic, nullptr);
    model->LinkMetric(metric);
    return metric;
  }

  // A model metric standing for the basic metric of that mnemonic, with limits.
  CMvMetric* Measured(const char16_t* mnemonic, double minimum, double maximum) {
    CMvBasicMetric* basic = base->FindMetric(mnemonic);
    CMvMetric* metric = Metric(basic->GetScope(), mnemonic, minimum, maximum);
    metric->valueIndex = basic->GetValueIndex();
    metric->LinkBasicMetric(basic);
    return metric;
  }

  void Store(const CMvMetric* metric, double v) {
    // Values are kept as float, so the tests store numbers that float holds exactly, such as 5.5.
    // A store past the end extends the array and a later one at the same index overwrites in
    // place, which lets a table of rows reuse one function.
    function->GetMetricValues()->AddMetricValueInPosition(static_cast<float>(v),
                                                          metric->valueIndex);
  }

  // Declared before project and so destroyed after it, since members go in reverse order.
  CapturedErrors errors;
  CMvProject project{SPathName(u"/q/p.prj")};
  CMvMetricBase* base;
  CMvLanguage* c;
  CMvLanguage* ada;
  CMvQualityModelFile* file;
  CMvQualityModel* model;
  CMvFunction* function;
};

TEST_F(Formulas, MetricReferenceAtItsLimits) {
  CMvMetric* lc = Measured(u"lc", 1.0, 5.0);
  CMvMetricExpr inLimits(u"lc", false), byValue(u"lc", true);
  inLimits.LinkMetric(lc);
  byValue.LinkMetric(lc);
  const struct {
    double stored, expected, expectedByValue;
  } rows[] = {
      {1.0, 1.0, 1.0}, {5.0, 1.0, 5.0}, {3.0, 1.0, 3.0},
      {0.0, 0.0, 0.0}, {5.5, 0.0, 5.5}, {U, U, U},
  };
  for (const auto& row : rows) {
    Store(lc, row.stored);
    EXPECT_EQ(inLimits.Evaluate(function), row.expected) << row.stored;
    // The field follows the answer here, U included, unlike a binary node, which keeps its last
    // result when an operand is undefined.
    EXPECT_EQ(inLimits.value, row.expected) << row.stored;
    EXPECT_EQ(byValue.Evaluate(function), row.expectedByValue) << row.stored;
  }
  // Unresolved, or without a component: U.
  EXPECT_EQ(CMvMetricExpr(u"lc", true).Evaluate(function), U);
  EXPECT_EQ(inLimits.Evaluate(nullptr), U);
}

// The categories overlap from 5 to 10, and the one linked first wins: 7 lies in both and scores 3,
// while 15 lies in mid alone and scores 2. Bounds are inclusive, as 20 shows, and a value in no
// category, such as 25, scores 0.
TEST_F(Formulas, CriterionReferenceGivesTheScoreOfItsCategory) {
  CMvMetric* lc = Measured(u"lc", -kInf, kInf);
  auto* criterion = new CMvFunctionCriteria(u"size", u"", -1);
  auto* formula = new CMvMetricExpr(u"lc", true);
  formula->LinkMetric(lc);
  criterion->LinkFormula(formula);
  criterion->LinkCriteriaCategory(new CMvCriteriaCategory(u"small", 0, 10, 3));
  criterion->LinkCriteriaCategory(new CMvCriteriaCategory(u"mid", 5, 20, 2));
  model->LinkCriteria(criterion);
  CMvCriteriaExpr score(u"size", false), byValue(u"size", true);
  score.LinkCriteria(criterion);
  byValue.LinkCriteria(criterion);
  const struct {
    double x, expected;
  } rows[] = {{0, 3}, {7, 3}, {15, 2}, {20, 2}, {25, 0}, {-1, 0}, {U, U}};
  for (const auto& row : rows) {
    Store(lc, row.x);
    EXPECT_EQ(score.Evaluate(function), row.expected) << row.x;
    // By value the reference passes on the result of the criterion's formula, so 25 answers 25
    // though no category holds it.
    EXPECT_EQ(byValue.Evaluate(function), row.x) << row.x;
  }
  EXPECT_EQ(CMvCriteriaExpr(u"size", false).Evaluate(function), U);  // unresolved
}

TEST_F(Formulas, Printing) {
  CMvMetric* a = Metric(0, u"a");
  CMvMetric* b = Metric(0, u"b");
  CMvMetric* cm = Metric(0, u"c");
  // Built with the name "written", which appears in no expected text: once linked, a reference
  // prints the name of its target.
  auto ref = [&](CMvMetric* m, bool byValue = false) {
    auto* node = new CMvMetricExpr(u"written", byValue);
    node->LinkMetric(m);
    return node;
  };
  auto* criterion = new CMvFunctionCriteria(u"size", u"", -1);
  model->LinkCriteria(criterion);
  auto* criterionRef = new CMvCriteriaExpr(u"written", true);
  criterionRef->LinkCriteria(criterion);
  // Brackets follow both precedence and side. A sum or difference to the right of minus keeps
  // them, as in a - (b + c), while a + (b - c) loses them because the value is the same. A product
  // inside a product is bracketed on either side, even in (a * b) * c. MIN and MAX carry a space
  // before and after them, hence the double space in front of + in the max row, and an operator
  // keeps the case it was written in.
  const struct {
    CMvBaseExpr* tree;
    // With the metric a as owner, a by-value reference to it prints without VAL; with a criterion
    // as owner, or none, VAL stays.
    CMvMapObject* owner;
    const char* expected;
  } rows[] = {
      {Op(u"*", Op(u"+", ref(a), ref(b)), ref(cm)), nullptr, "(a + b) * c"},
      {Op(u"*", ref(a), Op(u"*", ref(b), ref(cm))), nullptr, "a * (b * c)"},
      {Op(u"*", Op(u"*", ref(a), ref(b)), ref(cm)), nullptr, "(a * b) * c"},
      {Op(u"+", Op(u"*", ref(a), ref(b)), ref(cm)), nullptr, "a * b + c"},
      {Op(u"-", ref(a), Op(u"+", ref(b), ref(cm))), nullptr, "a - (b + c)"},
      {Op(u"-", ref(a), Op(u"-", ref(b), ref(cm))), nullptr, "a - (b - c)"},
      {Op(u"-", Op(u"-", ref(a), ref(b)), ref(cm)), nullptr, "a - b - c"},
      {Op(u"+", ref(a), Op(u"-", ref(b), ref(cm))), nullptr, "a + b - c"},
      {Op(u"-", ref(a), Op(u"*", ref(b), ref(cm))), nullptr, "a - b * c"},
      {Op(u"/", ref(a), Op(u"/", ref(b), ref(cm))), nullptr, "a / (b / c)"},
      {Op(u"MIN", ref(a), ref(b)), nullptr, " MIN(a, b) "},
      {Op(u"+", Op(u"max", ref(a), ref(b)), Num(1)), nullptr, " max(a, b)  + 1.00"},
      {Op(u"mod", ref(a), Num(2)), nullptr, "a mod 2.00"},
      {Op(u"LOG", ref(a), nullptr), nullptr, "LOG(a)"},
      {Op(u"NOT", nullptr, ref(a)), nullptr, "NOT(a)"},
      {Op(u"NOT", nullptr, nullptr), nullptr, "NOT()"},
      {Num(0.5), nullptr, "0.50"},
      {Num(3), nullptr, "3.00"},
      {Num(1.234), nullptr, "1.234"},  // never rounded to another value
      {Num(1e-7), nullptr, "1e-07"},
      {ref(a, true), nullptr, "VAL(a)"},
      {ref(a, true), a, "a"},
      {ref(a, true), criterion, "VAL(a)"},
      {ref(a, false), nullptr, "a"},
      {new CMvMetricExpr(u"ghost", true), nullptr, "VAL(ghost)"},  // unresolved: its own name
      {criterionRef, nullptr, "VAL(size)"},
      {new CMvCriteriaExpr(u"ghost", false), nullptr, "ghost"},
      {new CMvIdentifierExpr(0, u"id", true), nullptr, "VAL(id)"},
      {new CMvBaseExpr(4), nullptr, ""},
  };
  for (const auto& row : rows) {
    std::unique_ptr<CMvBaseExpr> tree(row.tree);
    EXPECT_EQ(Text(tree->GetFormulaString(row.owner, kMvFormulaPrecedence)), row.expected);
  }
}

// The answer is a scope code from 0 to 4, 5 when nothing in the tree has a scope, or -1 when
// scopes clash or a name is unknown. A number fits beside a metric of a known scope: cb + 2 gives
// 1, while fa + cb mixes 0 and 1 and gives -1.
TEST_F(Formulas, ScopeCheck) {
  Metric(0, u"fa");
  Metric(1, u"cb");
  Metric(2, u"ap");
  Metric(3, u"md");
  Metric(4, u"ot");
  Metric(1, u"lc");  // the metric base decides first: lc is a function metric there
  auto criterion = [&](CMvCriteria* k) {
    model->LinkCriteria(k);
    return k;
  };
  criterion(new CMvClassCriteria(u"kc", u"", -1));
  criterion(new CMvCriteria(u"ko", u"", -1));
  auto m = [](const char16_t* name) { return new CMvMetricExpr(name, false); };
  auto k = [](const char16_t* name) { return new CMvCriteriaExpr(name, false); };
  const struct {
    CMvBaseExpr* tree;
    int expected;
  } rows[] = {
      {Op(u"+", m(u"fa"), m(u"cb")), -1},
      {Op(u"+", m(u"cb"), Num(2)), 1},
      {Op(u"+", Num(2), Num(3)), 5},
      {Op(u"+", Num(2), m(u"ap")), 2},
      {Op(u"*", m(u"md"), m(u"md")), 3},
      {m(u"ot"), 4},
      {m(u"lc"), 0},
      {m(u"nom"), 1},       // from the metric base only
      {m(u"adaonly"), -1},  // not defined for the model's language
      {Op(u"-", m(u"fa"), m(u"lc")), 0},
      {k(u"kc"), 1},
      {k(u"ko"), 4},
      {k(u"nowhere"), -1},
      {Num(1), 5},
      {new CMvBinaryExpr(u"+"), 5},
  };
  for (const auto& row : rows) {
    std::unique_ptr<CMvBaseExpr> tree(row.tree);
    EXPECT_EQ(tree->CheckScope(model), row.expected)
        << Text(tree->GetFormulaString(nullptr, kMvFormulaPrecedence));
  }
  // Two names are unknown and give one warning apiece, in row order. The clash of fa and cb
  // answers -1 without a message.
  EXPECT_EQ(errors.Text(),
            "quality.ref: Warning [405]: Undefined \"adaonly\" metric\n"
            "quality.ref: Warning [411]: Undefined \"nowhere\" criteria. Bad definition: "
            "different metric scopes.\n");
}

TEST_F(Formulas, ResolutionLinksCreatesAndWarns) {
  CMvMetric* own = Metric(0, u"own");
  auto* owner = new CMvFunctionCriteria(u"crit", u"", -1);
  model->LinkCriteria(owner);
  auto* fromBase = new CMvMetricExpr(u"nom", false);
  auto* ownRef = new CMvMetricExpr(u"own", false);
  auto* unknown = new CMvMetricExpr(u"unknown", false);
  auto* badScope = new CMvMetricExpr(u"weird", false);
  auto* foreign = new CMvMetricExpr(u"adaonly", false);
  CMvBinaryExpr* tree =
      Op(u"+", Op(u"+", fromBase, ownRef), Op(u"+", unknown, Op(u"+", badScope, foreign)));
  owner->LinkFormula(tree);
  const int slots = model->GetMetricCount();

  tree->ResolveDependencies(model, owner);

  EXPECT_EQ(ownRef->GetMetric(), own);
  CMvMetric* created = fromBase->GetMetric();
  ASSERT_NE(created, nullptr);
  // nom has scope 1 in the metric base, which makes the created metric a class metric. Its name
  // stays empty and its limits are infinite, so nothing narrows the values it accepts.
  EXPECT_EQ(created->GetKind(), mvkind::kClassMetric);
  EXPECT_EQ(Text(created->mnemonic), "nom");
  EXPECT_EQ(Text(created->name), "");
  EXPECT_EQ(created->valueIndex, base->FindMetric(u"nom")->GetValueIndex());
  EXPECT_EQ(created->minimum, -kInf);
  EXPECT_EQ(created->maximum, kInf);
  EXPECT_EQ(created->valueType, 0);
  EXPECT_EQ(created->GetBasicMetric(), base->FindMetric(u"nom"));
  EXPECT_EQ(created->GetQualityModel(), model);
  EXPECT_EQ(model->GetMetricCount(), slots + 1);
  for (CMvMetricExpr* unresolved : {unknown, badScope, foreign})
    EXPECT_EQ(unresolved->GetMetric(), nullptr);
  // adaonly exists in the metric base, but for Ada; with a model for C it gets the same warning as
  // a name that is not defined at all. weird is found and fails on its scope instead.
  EXPECT_EQ(errors.Text(),
            "quality.ref: Warning [404]: Undefined \"unknown\" metric in metric base definition "
            "file\n"
            "quality.ref: Warning [403]: Undefined \"weird\" metric. Bad definition of "
            "components\n"
            "quality.ref: Warning [404]: Undefined \"adaonly\" metric in metric base definition "
            "file\n");
  // The owner depends on both resolved metrics.
  for (CMvMetric* metric : {own, created})
    EXPECT_EQ(Mapped([&](auto cb, void* d) { return metric->MapCriteriaDepends(cb, d); }),
              Objects{owner});

  // Resolving again finds the created metric and records nothing twice.
  tree->ResolveDependencies(model, owner);
  EXPECT_EQ(model->GetMetricCount(), slots + 1);
  EXPECT_EQ(own->GetCriteriaDependsCount(), 1);
}

TEST_F(Formulas, CriterionResolutionAndUnknownCriterion) {
  auto* size = new CMvFunctionCriteria(u"size", u"", -1);
  model->LinkCriteria(size);
  auto* factor = new CMvFunctionFactor(u"maint", u"", -1);
  model->LinkFactor(factor);
  auto* known = new CMvCriteriaExpr(u"size", false);
  auto* unknown = new CMvCriteriaExpr(u"nothing", false);
  factor->LinkFormula(Op(u"+", known, unknown));
  factor->GetFormula()->ResolveDependencies(model, factor);
  EXPECT_EQ(known->GetCriteria(), size);
  EXPECT_EQ(unknown->GetCriteria(), nullptr);
  EXPECT_EQ(Mapped([&](auto cb, void* d) { return size->MapFactorDepends(cb, d); }),
            Objects{factor});
  EXPECT_EQ(errors.Text(), "quality.ref: Warning [412]: Undefined \"nothing\" criteria\n");
  // Detaching the formula forgets the dependent.
  CMvBaseExpr* formula = factor->GetFormula();
  // UnsetFormula lets the tree go without deleting it, which is why the pointer is fetched first
  // and deleted at the end.
  factor->UnsetFormula();
  EXPECT_EQ(size->GetFactorDependsCount(), 0);
  delete formula;
}

// A metric keeps its dependents by kind: metric owners go in one list, criterion owners in
// another, and a factor owner appears in neither.
TEST_F(Formulas, DependentsFollowTheKindOfTheOwner) {
  CMvMetric* lc = Measured(u"lc", -kInf, kInf);
  auto* user = Metric(0, u"twice");
  auto* factor = new CMvFunctionFactor(u"maint", u"", -1);
  model->LinkFactor(factor);
  for (CMvQualityObject* owner : std::initializer_list<CMvQualityObject*>{user, factor}) {
    owner->LinkFormula(Op(u"*", new CMvMetricExpr(u"lc", true), new CMvMetricExpr(u"lc", true)));
    owner->GetFormula()->ResolveDependencies(model, owner);
  }
  EXPECT_EQ(Mapped([&](auto cb, void* d) { return lc->MapMetricDepends(cb, d); }), Objects{user});
  EXPECT_EQ(lc->GetCriteriaDependsCount(), 0);  // a factor owner is not recorded
  CMvBaseExpr* formula = user->GetFormula();
  user->UnsetFormula();
  EXPECT_EQ(lc->GetMetricDependsCount(), 0);
  user->LinkFormula(formula);  // resolved already: attaching records the owner at once
  EXPECT_EQ(lc->GetMetricDependsCount(), 1);
}

// Without a file the warnings have an empty name before the colon, and a null model gives the same
// texts. Both operands are visited even when the first has failed, so each call yields two
// warnings, one for lc and one for k.
TEST_F(Formulas, ModelWithoutFileOrProjectReportsWithAnEmptyName) {
  CMvQualityModel loose;
  std::unique_ptr<CMvBaseExpr> tree(
      Op(u"+", new CMvMetricExpr(u"lc", false), new CMvCriteriaExpr(u"k", false)));
  EXPECT_EQ(tree->CheckScope(&loose), -1);
  tree->ResolveDependencies(&loose, nullptr);
  tree->ResolveDependencies(nullptr, nullptr);
  EXPECT_EQ(tree->CheckScope(nullptr), -1);
  CMvQualityModelFile detached(SPathName(u"/q/other.ref"), u"");
  loose.LinkQualityModelFile(&detached);  // a file, but no project: no metric base
  tree->ResolveDependencies(&loose, nullptr);
  // Taken apart by hand before the end of the scope, where detached, declared later, is destroyed
  // ahead of loose.
  loose.UnlinkQualityModelFile(&detached);
  EXPECT_EQ(errors.Text(),
            ": Warning [405]: Undefined \"lc\" metric\n"
            ": Warning [411]: Undefined \"k\" criteria. Bad definition: different metric "
            "scopes.\n"
            ": Warning [404]: Undefined \"lc\" metric in metric base definition file\n"
            ": Warning [412]: Undefined \"k\" criteria\n"
            ": Warning [404]: Undefined \"lc\" metric in metric base definition file\n"
            ": Warning [412]: Undefined \"k\" criteria\n"
            ": Warning [405]: Undefined \"lc\" metric\n"
            ": Warning [411]: Undefined \"k\" criteria. Bad definition: different metric "
            "scopes.\n"
            "other.ref: Warning [404]: Undefined \"lc\" metric in metric base definition file\n"
            "other.ref: Warning [412]: Undefined \"k\" criteria\n");
}

TEST_F(Formulas, ComponentsRateThemselvesOnRealFormulas) {
  // lc is measured; ratio = lc / 4 by value; criterion size counts lc within 0..20 plus
  // VAL(ratio); factor maint reads size's score.
  CMvMetric* lc = Measured(u"lc", 0, 20);
  auto* ratio = Metric(0, u"ratio");
  ratio->LinkFormula(Op(u"/", new CMvMetricExpr(u"lc", true), Num(4)));
  auto* size = new CMvFunctionCriteria(u"size", u"", -1);
  size->LinkFormula(Op(u"+", new CMvMetricExpr(u"lc", false), new CMvMetricExpr(u"ratio", true)));
  auto* fine = new CMvCriteriaCategory(u"fine", 0, 3, 5);
  auto* heavy = new CMvCriteriaCategory(u"heavy", 4, 100, 1);
  size->LinkCriteriaCategory(fine);
  size->LinkCriteriaCategory(heavy);
  model->LinkCriteria(size);
  auto* maint = new CMvFunctionFactor(u"maint", u"", -1);
  maint->LinkFormula(new CMvCriteriaExpr(u"size", false));
  // A factor's categories are ranges of its formula's result, here the score of size: 5 falls in
  // good, 1 in poor.
  auto* good = new CMvFactorCategory(u"good", 5, 5);
  auto* poor = new CMvFactorCategory(u"poor", 0, 4);
  maint->LinkFactorCategory(good);
  maint->LinkFactorCategory(poor);
  model->LinkFactor(maint);
  // As the loader resolves a model: metrics in slot order, then criteria, then factors.
  for (MvPosition p = model->GetFirstMetricPosition(); p;) {
    // GetNextMetric moves p on, which is why the loop header has no step.
    CMvMetric* metric = model->GetNextMetric(p);
    if (metric->GetFormula()) metric->GetFormula()->ResolveDependencies(model, metric);
  }
  size->GetFormula()->ResolveDependencies(model, size);
  maint->GetFormula()->ResolveDependencies(model, maint);
  EXPECT_EQ(errors.Text(), "");

  Store(lc, 8);  // ratio 2, size 1 + 2 = 3: fine (score 5), maint good
  // Nothing has rated this component yet: lc is the one value stored by hand, and the getters work
  // out the rest when asked.
  EXPECT_EQ(function->GetMetricValue(ratio), 2.0);
  EXPECT_EQ(function->GetCriteriaValue(size), fine);
  EXPECT_EQ(function->GetFactorValue(maint), good);

  auto* other = new CMvFunction(u"function", 2, 0, 1, u"g", 0, u"", u"", 0, u"");
  project.LinkComponent(other);
  other->LinkSourceFile(function->GetSourceFile());
  other->GetMetricValues()->AddMetricValueInPosition(40, lc->valueIndex);
  // lc outside its limits: 0 + 10 = 10, heavy (score 1), maint poor.
  other->EvaluateQualityModel();
  // Here the model was evaluated beforehand in one call, and the getters have to give the ratings
  // that follow from 40 just as they do on demand.
  EXPECT_EQ(other->GetMetricValue(ratio), 10.0);
  EXPECT_EQ(other->GetCriteriaValue(size), heavy);
  EXPECT_EQ(other->GetFactorValue(maint), poor);
}

TEST_F(Formulas, AMetricReachingItselfIsUndefinedThere) {
  // lc's own definition reads lc: the inner reading sees U instead of recursing.
  CMvMetric* loop = Metric(0, u"loop");
  // With the inner reading at U, U + 1 is U, so the outer value is U as well, not 1.
  loop->LinkFormula(Op(u"+", new CMvMetricExpr(u"loop", true), Num(1)));
  loop->GetFormula()->ResolveDependencies(model, loop);
  EXPECT_EQ(function->GetMetricValue(loop), U);
  EXPECT_EQ(Mapped([&](auto cb, void* d) { return loop->MapMetricDepends(cb, d); }), Objects{loop});
}

// A root node lists the identifier leaves beneath it, and each leaf points back to that root.
// While inner stands alone it holds a and b; linking it under root moves both up and leaves its
// own list empty.
TEST(FormulaTrees, LeavesGatherAtTheRootAndDieWithIt) {
  ScopedDeletionLog log;
  auto* a = ScopedDeletionLog::Tracked(new CMvMetricExpr(u"a", false), 1);
  auto* b = ScopedDeletionLog::Tracked(new CMvMetricExpr(u"b", false), 2);
  auto* k = ScopedDeletionLog::Tracked(new CMvCriteriaExpr(u"k", false), 3);
  auto* inner = ScopedDeletionLog::Tracked(Op(u"+", a, b), 4);
  EXPECT_EQ(a->GetBinaryExpr(), inner);
  auto* root = ScopedDeletionLog::Tracked(Op(u"*", inner, nullptr), 5);
  root->SetRef(k, 4);  // the right operand, through the generic reference operations
  // Relation 101 walks the gathered leaves in the order they joined: a and b came with inner, k
  // afterwards.
  EXPECT_EQ(Mapped([&](auto cb, void* d) { return root->MapRef(101, cb, d); }), (Objects{a, b, k}));
  EXPECT_EQ(inner->GetDependsCount(), 0);
  for (CMvIdentifierExpr* leaf : std::initializer_list<CMvIdentifierExpr*>{a, b, k})
    EXPECT_EQ(leaf->GetBinaryExpr(), root);
  EXPECT_EQ(Mapped([&](auto cb, void* d) { return root->MapRef(2, cb, d); }), Objects{inner});

  // A leaf deleted on its own leaves the root's list.
  auto* extra = new CMvMetricExpr(u"x", false);
  // Put in the list by hand, without being an operand, so that its deletion concerns the list
  // alone.
  root->LinkDepends(extra);
  delete extra;
  EXPECT_EQ(root->GetDependsCount(), 3);

  delete root;  // right operand, then left: the inner node, then its operands
  // The numbers given to Tracked, in order of deletion: k first, then b and a from inside inner,
  // inner itself, and the root last.
  EXPECT_EQ(ScopedDeletionLog::Order(), (std::vector<std::uintptr_t>{3, 2, 1, 4, 5}));
}

// The chain leans left, with each step wrapping what came before as its left operand; a recursive
// walk would need about 200,000 nested calls.
TEST(FormulaTrees, AChainOfTermsAsDeepAsItIsLongNeedsNoMoreStack) {
  // 1 - 2 + 1 - 2 + ... over 200,001 terms, nested as deep: built as the readers build it,
  // evaluated, printed, its scope checked and deleted, each without recursing.
  CMvBaseExpr* chain = Num(1);
  std::string expected = "1.00";
  for (int i = 0; i < 100000; ++i) {
    chain = CMvBinaryExpr::Ungathered(u"-", chain, Num(2));
    chain = CMvBinaryExpr::Ungathered(u"+", chain, Num(1));
    expected += " - 2.00 + 1.00";
  }
  const std::unique_ptr<CMvBaseExpr> tree(MvGatherFormula(chain));
  // Each round adds -2 + 1 = -1, so 100,000 rounds from 1 end at -99,999. Whole numbers of this
  // size are exact in a double, which allows a plain equality check.
  EXPECT_EQ(tree->Evaluate(nullptr), 1.0 - 100000.0);
  EXPECT_EQ(Text(tree->GetFormulaString(nullptr, kMvFormulaPrecedence)), expected);
  EXPECT_EQ(tree->CheckScope(nullptr), kMvScopeNone);
}

TEST(FormulaTrees, ReplacedOperandIsDetachedNotDeletedAndZeroRefForgets) {
  CMvMetric metric;
  auto* first = new CMvConstExpr(1);
  std::unique_ptr<CMvBinaryExpr> node(Op(u"+", first, Num(2)));
  node->LinkLeftExpr(Num(5));  // first is let go, not deleted
  EXPECT_EQ(node->Evaluate(nullptr), 7.0);
  delete first;

  // Fetched before the operand is replaced; afterwards the node no longer leads to it, and the
  // test has to delete it.
  CMvBaseExpr* two = node->GetRightExpr();
  auto* leaf = new CMvMetricExpr(u"m", false);
  leaf->LinkMetric(&metric);
  node->LinkRightExpr(leaf);
  delete two;
  EXPECT_EQ(node->GetDependsCount(), 1);
  // Saved because ZeroRef clears the links without deleting what they pointed to; left and leaf
  // are then the test's to delete.
  CMvBaseExpr* left = node->GetLeftExpr();
  node->ZeroRef();
  EXPECT_EQ(node->GetLeftExpr(), nullptr);
  EXPECT_EQ(node->GetRightExpr(), nullptr);
  EXPECT_EQ(node->GetDependsCount(), 0);
  EXPECT_EQ(leaf->GetBinaryExpr(), node.get());  // the leaf keeps its side until its ZeroRef
  leaf->ZeroRef();
  EXPECT_EQ(leaf->GetBinaryExpr(), nullptr);
  EXPECT_EQ(leaf->GetMetric(), nullptr);
  delete leaf;
  delete left;
}

TEST(FormulaTrees, KindsAndPredicates) {
  const struct {
    // A factory, so that a row's object is made inside its own pass of the loop and freed at the
    // end of it.
    std::function<CMvBaseExpr*()> make;
    int kind;
    // A metric or criterion reference answers true to IsIdentifierExpr as well as to its own
    // predicate, so the flags do not exclude one another.
    bool constant, binary, identifier, metric, criterion;
  } rows[] = {
      {[] { return new CMvBaseExpr; }, 7, false, false, false, false, false},
      {[] { return new CMvConstExpr(1); }, 20, true, false, false, false, false},
      {[] { return new CMvBinaryExpr(u"+"); }, 8, false, true, false, false, false},
      {[] { return new CMvIdentifierExpr(0, u"i", false); }, 40, false, false, true, false, false},
      {[] { return new CMvMetricExpr(u"m", false); }, 48, false, false, true, true, false},
      {[] { return new CMvCriteriaExpr(u"k", false); }, 24, false, false, true, false, true},
  };
  for (const auto& row : rows) {
    std::unique_ptr<CMvBaseExpr> e(row.make());
    EXPECT_EQ(e->GetKind(), row.kind);
    EXPECT_EQ(e->IsConstExpr(), row.constant) << row.kind;
    EXPECT_EQ(e->IsBinaryExpr(), row.binary) << row.kind;
    EXPECT_EQ(e->IsIdentifierExpr(), row.identifier) << row.kind;
    EXPECT_EQ(e->IsMetricExpr(), row.metric) << row.kind;
    EXPECT_EQ(e->IsCriteriaExpr(), row.criterion) << row.kind;
  }
}

}  // namespace
