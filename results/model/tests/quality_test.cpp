// A component's metrics, criteria and factors: which apply, how values are computed and kept.
#include <gtest/gtest.h>

#include <map>

#include "model_test_util.h"
#include "mvdata/component.h"
#include "mvdata/domain.h"
#include "mvdata/qualitymodel.h"
#include "mvdata/sourcefile.h"
#include "mvdata/values.h"

namespace {

// A formula answering a fixed value per component and counting its evaluations.
class FakeExpr : public CMvBaseExpr {
 public:
  double Evaluate(CMvComponent* component) override {
    ++calls;
    // Looked up with find, so a component without a value of its own gets the fallback and is not
    // added to the table.
    auto it = values.find(component);
    return it == values.end() ? fallback : it->second;
  }
  std::map<CMvComponent*, double> values;
  double fallback = 0;
  int calls = 0;
};

// A component rated against a given model, with its value sets and a source file.
template <class Base>
class Rated : public Base {
 public:
  // m_model is set before the body runs, so the calls below can already ask for the quality model.
  // Base is a template parameter, which is why its members are reached through this.
  explicit Rated(CMvQualityModel* model, CMvSourceFile* file) : m_model(model) {
    this->InitQualityArrayValues();
    this->LinkSourceFile(file);
    this->SetLine(5);  // a class found at a known line is not external
  }
  CMvQualityModel* GetQualityModel() const override { return m_model; }

 private:
  CMvQualityModel* m_model;
};

// Gives the object a counting formula and hands the formula out as well. The tests never delete
// it: it goes with the object, so expr may be used only while the object lives.
template <class T>
T* Formula(T* object, FakeExpr** expr) {
  *expr = new FakeExpr;
  object->LinkFormula(*expr);
  return object;
}

// The components are locals of the tests and so are destroyed before the model and the file they
// point to.
class Quality : public ::testing::Test {
 protected:
  CMvSourceFile file;
  CMvQualityModel model;
};

TEST_F(Quality, MetricsOfTheComponentsScopeSkippingHoles) {
  auto* f1 = new CMvFunctionMetric;
  auto* c1 = new CMvClassMetric;
  auto* f2 = new CMvFunctionMetric;
  // Slots: hole, f1, c1, hole, f2, hole.
  for (CMvMetric* m :
       std::initializer_list<CMvMetric*>{new CMvMetric, f1, c1, new CMvMetric, f2, new CMvMetric})
    model.LinkMetric(m);
  // Deleting a metric leaves its slot empty and moves none of the others; otherwise 3 and 5 would
  // no longer mean the metrics linked there.
  for (int hole : {0, 3, 5}) delete model.GetMetricAt(hole);
  Rated<CMvFunction> function(&model, &file);
  Rated<CMvClass> cls(&model, &file);

  std::vector<CMvMetric*> seen;
  // The walk has to pass over the holes and over c1, and must stop after f2 without answering null
  // for the hole behind it.
  for (MvPosition p = function.GetFirstMetricPosition(); p;)
    seen.push_back(function.GetNextMetric(p));
  EXPECT_EQ(seen, (std::vector<CMvMetric*>{f1, f2}));
  EXPECT_EQ(function.GetMetricCount(), 2);
  EXPECT_EQ(cls.GetMetricCount(), 1);
  EXPECT_EQ(mrv::test::Mapped([&](auto cb, void* d) { return cls.MapRef(52, cb, d); }),
            (std::vector<CMvMapObject*>{c1}));
  EXPECT_EQ(CMvFunction().GetFirstMetricPosition(), nullptr);  // no quality model
}

// The index belongs to the metric, not to the component: whichever component is asked first fixes
// it, and the others store their value at the same place.
TEST_F(Quality, MetricValueIsComputedOnceAndSharesItsIndex) {
  FakeExpr* expr;
  auto* metric = Formula(new CMvFunctionMetric, &expr);
  model.LinkMetric(metric);
  Rated<CMvFunction> a(&model, &file), b(&model, &file);
  // With one value already in b's set, the metric's first value is appended at index 1. The set of
  // a is empty, so storing at 1 there leaves slot 0 undefined.
  b.GetMetricValues()->AddMetricValue(0);  // b's set is longer: a must still use b's index
  expr->values = {{&a, 3.0}, {&b, 4.0}};

  EXPECT_EQ(b.GetMetricValue(metric), 4.0);
  EXPECT_EQ(metric->valueIndex, 1);
  EXPECT_EQ(a.GetMetricValue(metric), 3.0);
  bool defined = false;
  EXPECT_EQ(a.GetMetricValues()->GetMetricValue(1, defined), 3.0f);
  EXPECT_TRUE(defined);
  a.GetMetricValues()->GetMetricValue(0, defined);
  EXPECT_FALSE(defined);
  EXPECT_EQ(a.GetMetricValue(metric), 3.0);  // kept: not evaluated again
  // One evaluation for b and one for a; the second question to a was answered from its set.
  EXPECT_EQ(expr->calls, 2);

  // A kept undefined value is computed again.
  a.GetMetricValues()->AddMetricValueInPosition(kMvUndefinedValue, 1);
  EXPECT_EQ(a.GetMetricValue(metric), 3.0);
  EXPECT_EQ(expr->calls, 3);
}

// Two answers must be kept apart: -1 when the metric does not apply or the component cannot hold
// values, and kMvUndefinedValue when the metric applies but there is nothing to compute it from.
TEST_F(Quality, MetricValueSentinels) {
  FakeExpr* expr;
  auto* classMetric = Formula(new CMvClassMetric, &expr);
  auto* plain = new CMvFunctionMetric;  // no formula, no basic metric
  model.LinkMetric(classMetric);
  model.LinkMetric(plain);
  Rated<CMvFunction> function(&model, &file);
  CMvFunction external;  // no source file
  external.InitQualityArrayValues();
  CMvFunction bare;  // no value sets
  bare.LinkSourceFile(&file);

  EXPECT_EQ(function.GetMetricValue(nullptr), -1.0);
  EXPECT_EQ(function.GetMetricValue(classMetric), -1.0);
  EXPECT_EQ(external.GetMetricValue(plain), -1.0);
  EXPECT_EQ(bare.GetMetricValue(plain), -1.0);
  EXPECT_EQ(expr->calls, 0);
  // The refusal comes before an index is given out, so a metric that does not apply leaves no
  // trace in any set.
  EXPECT_EQ(classMetric->valueIndex, -1);
  // Starts as true, so the false below must have been written by the call.
  bool defined = true;
  function.GetMetricValues()->GetMetricValue(0, defined);
  EXPECT_FALSE(defined);  // the holder was not touched
  EXPECT_EQ(function.GetMetricValue(plain), kMvUndefinedValue);
  EXPECT_EQ(plain->valueIndex, -1);
  bare.UnlinkSourceFile(&file);
}

// Both bounds of a category belong to it, and the categories are tried in the order they were
// linked: 10 lies in low and in high and goes to low, 10.5 to high, and 25 to none.
TEST_F(Quality, CriteriaClassIntoTheFirstHoldingCategory) {
  FakeExpr* expr;
  auto* criterion = Formula(new CMvFunctionCriteria, &expr);
  auto* low = new CMvCriteriaCategory(u"low", 0, 10, 1);
  auto* high = new CMvCriteriaCategory(u"high", 10, 20, 2);
  criterion->LinkCriteriaCategory(low);
  criterion->LinkCriteriaCategory(high);
  model.LinkCriteria(criterion);
  Rated<CMvFunction> function(&model, &file);

  struct Case {
    double x;
    CMvCriteriaCategory* expected;
  };
  for (Case c : {Case{10, low}, Case{0, low}, Case{10.5, high}, Case{20, high}, Case{25, nullptr},
                 Case{-0.5, nullptr}, Case{kMvUndefinedValue, nullptr}}) {
    // Emptying the slot and taking back the index makes every row evaluate the formula anew;
    // otherwise the category kept by the row before would be the answer.
    function.GetCriteriaValues()->AddCriteriaValueInPosition(nullptr, 0);
    criterion->valueIndex = -1;
    expr->fallback = c.x;
    EXPECT_EQ(function.GetCriteriaValue(criterion), c.expected) << c.x;
  }
  // A kept category is answered without evaluating; a kept null is evaluated again.
  expr->fallback = 5;
  int before = expr->calls;
  // The last row, the undefined value, left null behind. So this call evaluates 5 and keeps low,
  // and the next one is served from the set, which makes one evaluation for the two.
  EXPECT_EQ(function.GetCriteriaValue(criterion), low);  // was null: evaluated
  EXPECT_EQ(function.GetCriteriaValue(criterion), low);  // kept
  EXPECT_EQ(expr->calls, before + 1);

  CMvQualityModel other;
  criterion->SetQualityModel(&other);  // leaves the model's list; the other lists nothing
  EXPECT_EQ(function.GetCriteriaValue(criterion), nullptr);
  // The criterion goes back into the model, so that the null below comes from the scope, a
  // function criterion asked of a class, and not from a missing link.
  criterion->UnsetQualityModel();
  model.LinkCriteria(criterion);
  EXPECT_EQ(Rated<CMvClass>(&model, &file).GetCriteriaValue(criterion), nullptr);
}

TEST_F(Quality, EvaluateQualityModelFillsEverySet) {
  FakeExpr *metricExpr, *criteriaExpr, *factorExpr;
  auto* metric = Formula(new CMvClassMetric, &metricExpr);
  auto* criterion = Formula(new CMvClassCriteria, &criteriaExpr);
  auto* factor = Formula(new CMvClassFactor, &factorExpr);
  auto* ok = new CMvCriteriaCategory(u"ok", 0, 5, 1);
  criterion->LinkCriteriaCategory(ok);
  // The bounds are equal, so this category holds exactly the value 1 that the factor's formula
  // answers.
  factor->LinkFactorCategory(new CMvFactorCategory(u"good", 1, 1));
  model.LinkMetric(metric);
  model.LinkCriteria(criterion);
  model.LinkFactor(factor);
  metricExpr->fallback = 2;
  criteriaExpr->fallback = 3;
  factorExpr->fallback = 1;
  Rated<CMvClass> cls(&model, &file);

  cls.EvaluateQualityModel();
  bool defined = false;
  EXPECT_EQ(cls.GetMetricValues()->GetMetricValue(metric->valueIndex, defined), 2.0f);
  EXPECT_EQ(cls.GetCriteriaValues()->GetCriteriaValue(criterion->valueIndex), ok);
  EXPECT_NE(cls.GetFactorValue(factor), nullptr);
  // The one evaluation is that of EvaluateQualityModel; the GetFactorValue call above found the
  // category already kept.
  EXPECT_EQ(factorExpr->calls, 1);  // the factor's category was kept
  cls.EvaluateQualityModel();       // evaluates again, without looking at kept values
  EXPECT_EQ(metricExpr->calls, 2);
  EXPECT_EQ(criteriaExpr->calls, 2);
  EXPECT_EQ(factorExpr->calls, 2);
  EXPECT_EQ(cls.GetCriteriaCount(), 1);
  EXPECT_EQ(cls.GetFactorCount(), 1);
}

// Values come into a set in two ways: measured ones are stored from outside, computed ones come
// from a formula and cannot be overwritten. A metric without an index is refused by the domain's
// own setter but given one by the global setter.
TEST_F(Quality, DomainReadsAndWritesMetricValues) {
  FakeExpr* expr;
  auto* computed = Formula(new CMvFunctionMetric, &expr);
  auto* measured = new CMvFunctionMetric;
  model.LinkMetric(computed);
  model.LinkMetric(measured);
  expr->fallback = 6;
  Rated<CMvFunction> a(&model, &file), b(&model, &file);
  CMvApiDomain domain;
  float value = 0;

  EXPECT_FALSE(domain.MetricValuePresent(&a, measured, &value));  // no index yet
  EXPECT_FALSE(domain.SetMetricValue(&a, measured, 1));
  // The global setter gives the metric its index; the next component stores at that index.
  EXPECT_TRUE(CMvApiDomain::SetGlobalMetricValue(&a, measured, 7));
  EXPECT_EQ(measured->valueIndex, 0);
  // The set of b already has two values, so appending would put the 8 at index 2. It has to land
  // at index 0, which a fixed for this metric.
  b.GetMetricValues()->AddMetricValue(0);
  b.GetMetricValues()->AddMetricValue(0);
  EXPECT_TRUE(CMvApiDomain::SetGlobalMetricValue(&b, measured, 8));
  EXPECT_TRUE(domain.MetricValuePresent(&b, measured, &value));
  EXPECT_EQ(value, 8.0f);
  EXPECT_FALSE(CMvApiDomain::SetGlobalMetricValue(&a, computed, 1));

  // Setting a computed metric stores nothing but re-evaluates the component.
  int before = expr->calls;
  // The call succeeds, yet the 99 is dropped: the re-evaluation stores the formula's 6, which the
  // next lines read back.
  EXPECT_TRUE(domain.SetMetricValue(&a, computed, 99));
  EXPECT_EQ(expr->calls, before + 1);
  EXPECT_TRUE(domain.MetricValuePresent(&a, computed, &value));
  EXPECT_EQ(value, 6.0f);
  // The same setter that refused this metric at the start accepts it now, since it has an index.
  EXPECT_TRUE(domain.SetMetricValue(&a, measured, 5));
  EXPECT_TRUE(CMvApiDomain::GlobalMetricValuePresent(&a, measured, &value));
  EXPECT_EQ(value, 5.0f);

  // Without InitQualityArrayValues there is no set to read or write, and all three calls refuse,
  // although the metric has its index.
  CMvFunction bare;
  EXPECT_FALSE(domain.MetricValuePresent(&bare, measured));
  EXPECT_FALSE(domain.SetMetricValue(&bare, measured, 1));
  EXPECT_FALSE(CMvApiDomain::SetGlobalMetricValue(&bare, measured, 1));
}

TEST(QualityObjects, ScopeIsTheClass) {
  CMvMetric other;
  CMvClassMetric cls;
  CMvModuleCriteria module;
  CMvApplicationFactor app;
  EXPECT_TRUE(other.IsOtherMetric());
  EXPECT_FALSE(other.IsClassMetric());
  EXPECT_TRUE(cls.IsClassMetric());
  EXPECT_FALSE(cls.IsOtherMetric());
  EXPECT_TRUE(module.IsModuleCriteria() && module.IsCriteria() && !module.IsMetric());
  EXPECT_TRUE(app.IsApplicationFactor() && app.IsFactor());
  // The kind is fixed by the concrete class, so objects built without a model or a project already
  // answer it.
  EXPECT_EQ(cls.GetKind(), 18);
  EXPECT_EQ(module.GetKind(), 51);
  EXPECT_EQ(app.GetKind(), 5);
}

}  // namespace
