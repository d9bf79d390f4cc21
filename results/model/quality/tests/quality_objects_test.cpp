// Quality objects and categories: kinds and predicates, their ends, formulas and what they
// delete when they die.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "model_test_util.h"
#include "mvdata/metricbase.h"
#include "mvdata/qualitymodel.h"
#include "mvdata/qualitymodelfile.h"
#include "mvdata/values.h"

using mrv::test::Mapped;
using mrv::test::ScopedDeletionLog;

namespace {

using Objects = std::vector<CMvMapObject*>;

// The predicates of a quality object, by name.
const std::vector<std::pair<std::string, bool (CMvQualityObject::*)() const>>& Predicates() {
  // Built on the first call and shared afterwards. The pointers are to members of the base class,
  // so a call through one reaches the override of the object's real class.
  static const std::vector<std::pair<std::string, bool (CMvQualityObject::*)() const>> all = {
      {"IsMetric", &CMvQualityObject::IsMetric},
      {"IsCriteria", &CMvQualityObject::IsCriteria},
      {"IsFactor", &CMvQualityObject::IsFactor},
      {"IsFunctionMetric", &CMvQualityObject::IsFunctionMetric},
      {"IsClassMetric", &CMvQualityObject::IsClassMetric},
      {"IsApplicationMetric", &CMvQualityObject::IsApplicationMetric},
      {"IsModuleMetric", &CMvQualityObject::IsModuleMetric},
      {"IsOtherMetric", &CMvQualityObject::IsOtherMetric},
      {"IsFunctionCriteria", &CMvQualityObject::IsFunctionCriteria},
      {"IsClassCriteria", &CMvQualityObject::IsClassCriteria},
      {"IsApplicationCriteria", &CMvQualityObject::IsApplicationCriteria},
      {"IsModuleCriteria", &CMvQualityObject::IsModuleCriteria},
      {"IsOtherCriteria", &CMvQualityObject::IsOtherCriteria},
      {"IsFunctionFactor", &CMvQualityObject::IsFunctionFactor},
      {"IsClassFactor", &CMvQualityObject::IsClassFactor},
      {"IsApplicationFactor", &CMvQualityObject::IsApplicationFactor},
      {"IsModuleFactor", &CMvQualityObject::IsModuleFactor},
      {"IsOtherFactor", &CMvQualityObject::IsOtherFactor},
  };
  return all;
}

TEST(QualityKinds, KindAndPredicatesOfEveryClass) {
  // Each class is listed with its kind number and the predicates it answers true. The rest of the
  // table must then be false: a CMvFunctionMetric answers true to IsMetric and IsFunctionMetric
  // and false to the other sixteen, IsOtherMetric included.
  const struct {
    int kind;
    std::function<CMvMapObject*()> make;
    std::set<std::string> truePredicates;  // of a quality object; none for the others
  } cases[] = {
      {59, [] { return new CMvQualityObject; }, {}},
      {47, [] { return new CMvMetric; }, {"IsMetric", "IsOtherMetric"}},
      {38, [] { return new CMvFunctionMetric; }, {"IsMetric", "IsFunctionMetric"}},
      {18, [] { return new CMvClassMetric; }, {"IsMetric", "IsClassMetric"}},
      {6, [] { return new CMvApplicationMetric; }, {"IsMetric", "IsApplicationMetric"}},
      {53, [] { return new CMvModuleMetric; }, {"IsMetric", "IsModuleMetric"}},
      {22, [] { return new CMvCriteria; }, {"IsCriteria", "IsOtherCriteria"}},
      {36, [] { return new CMvFunctionCriteria; }, {"IsCriteria", "IsFunctionCriteria"}},
      {16, [] { return new CMvClassCriteria; }, {"IsCriteria", "IsClassCriteria"}},
      {4, [] { return new CMvApplicationCriteria; }, {"IsCriteria", "IsApplicationCriteria"}},
      {51, [] { return new CMvModuleCriteria; }, {"IsCriteria", "IsModuleCriteria"}},
      {29, [] { return new CMvFactor; }, {"IsFactor", "IsOtherFactor"}},
      {37, [] { return new CMvFunctionFactor; }, {"IsFactor", "IsFunctionFactor"}},
      {17, [] { return new CMvClassFactor; }, {"IsFactor", "IsClassFactor"}},
      {5, [] { return new CMvApplicationFactor; }, {"IsFactor", "IsApplicationFactor"}},
      {52, [] { return new CMvModuleFactor; }, {"IsFactor", "IsModuleFactor"}},
      {13, [] { return new CMvCategory; }, {}},
      {23, [] { return new CMvCriteriaCategory; }, {}},
      {30, [] { return new CMvFactorCategory; }, {}},
      {60, [] { return new CMvQualityValues; }, {}},
      {49, [] { return new CMvMetricValues; }, {}},
      {25, [] { return new CMvCriteriaValues; }, {}},
      {31, [] { return new CMvFactorValues; }, {}},
      {57, [] { return new CMvQualityModel; }, {}},
      {58, [] { return new CMvQualityModelFile; }, {}},
      {7, [] { return new CMvBaseExpr; }, {}},
  };
  for (const auto& c : cases) {
    // Made anew for each case and deleted through the base pointer, so the construction and
    // destruction of each class are exercised as well.
    std::unique_ptr<CMvMapObject> object(c.make());
    SCOPED_TRACE(mvkind::kNames[c.kind]);
    EXPECT_EQ(object->GetKind(), c.kind);
    EXPECT_FALSE(object->UnresolveRef(c.kind));
    auto* quality = dynamic_cast<CMvQualityObject*>(object.get());
    // Categories, values, models, files and formulas are not quality objects and have none of
    // these predicates; for them only the kind and UnresolveRef are checked.
    if (!quality) continue;
    for (const auto& [name, predicate] : Predicates())
      EXPECT_EQ((quality->*predicate)(), c.truePredicates.count(name) == 1) << name;
    EXPECT_EQ(quality->GetQualityModel(), nullptr);
  }
}

TEST(QualityObjects, ConstructorsAndDefaults) {
  // The description and the last argument are null. Text fields turn a null into an empty string,
  // as checked below, so readers of these fields need no null test.
  CMvClassMetric metric(u"Lines", nullptr, 3, 1, 50, kMvValueTypeInteger, u"lc", nullptr);
  EXPECT_EQ(metric.name, u"Lines");
  EXPECT_EQ(metric.description, u"");
  EXPECT_EQ(metric.valueIndex, 3);
  EXPECT_EQ(metric.minimum, 1);
  EXPECT_EQ(metric.maximum, 50);
  EXPECT_EQ(metric.valueType, 13);
  EXPECT_EQ(metric.mnemonic, u"lc");
  EXPECT_EQ(metric.visualMnemonic, u"");
  CMvMetric fresh;  // no limits unless the creator states them
  // isinf is true for both infinities, so the sign is tested too. With these defaults no finite
  // value lies outside the limits.
  EXPECT_TRUE(std::isinf(fresh.minimum) && fresh.minimum < 0);
  EXPECT_TRUE(std::isinf(fresh.maximum) && fresh.maximum > 0);
  EXPECT_EQ(fresh.valueIndex, -1);
  EXPECT_EQ(fresh.valueType, 0);
  CMvModuleFactor factor(nullptr, u"d", -1);
  EXPECT_EQ(factor.name, u"");
  EXPECT_EQ(factor.description, u"d");
}

TEST(QualityObjects, ModelEndFollowsTheObject) {
  CMvQualityModel a, b;
  auto* metric = new CMvFunctionMetric;
  metric->LinkQualityModel(&a);
  EXPECT_EQ(a.GetMetricAt(0), metric);
  // Linking to another model first releases the metric from the old one. In a its slot stays as a
  // hole, so the count there is still 1.
  metric->LinkQualityModel(&b);  // leaves a hole in a
  EXPECT_EQ(a.GetMetricCount(), 1);
  EXPECT_EQ(a.GetMetricAt(0), nullptr);
  EXPECT_EQ(b.GetMetricAt(0), metric);
  EXPECT_EQ(Mapped([&](auto cb, void* d) { return metric->MapRef(150, cb, d); }), Objects{&b});
  // For a metric the numbers 150 and 63 both lead to its model; a criterion uses 65 for the same
  // end, as in the SetRef below.
  EXPECT_EQ(Mapped([&](auto cb, void* d) { return metric->MapRef(63, cb, d); }), Objects{&b});
  delete metric;  // a linked metric leaves a hole
  EXPECT_EQ(b.GetMetricCount(), 1);
  EXPECT_EQ(b.GetMetricAt(0), nullptr);

  auto* criterion = new CMvCriteria;
  criterion->LinkQualityModel(&a);
  criterion->UnlinkQualityModel(&a);
  EXPECT_EQ(a.GetCriteriaCount(), 0);
  criterion->SetRef(&b, 65);
  EXPECT_TRUE(b.CriteriaPresent(criterion));
  delete criterion;
  // A criterion leaves no trace in its model's list, unlike the metric above, whose slot remains.
  EXPECT_EQ(b.GetCriteriaCount(), 0);
  delete new CMvFactor;  // without a model it touches none

  CMvQualityObject plain;
  EXPECT_EQ(Mapped([&](auto cb, void* d) { return plain.MapRef(150, cb, d); }), Objects{});
}

TEST(QualityObjects, ComponentEndsAreAlwaysEmpty) {
  CMvClassMetric metric;
  CMvFunctionCriteria criterion;
  CMvFactor factor;
  const struct {
    CMvQualityObject* object;
    int kind;
  } cases[] = {{&metric, 51}, {&criterion, 107}, {&factor, 109}};
  for (const auto& c : cases) {
    // The callback counts its calls and returns the count, so a single call would show twice: as a
    // nonzero result of MapRef and in the counter.
    int calls = 0;
    EXPECT_EQ(c.object->MapRef(
                  c.kind, [](CMvMapObject*, void* d) { return ++*static_cast<int*>(d); }, &calls),
              0);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(c.object->GetFirstComponentPosition(), nullptr);
    EXPECT_EQ(c.object->GetComponentCount(), 0);
  }
}

// A formula that records which owners registered with it and when it dies.
class RecordingExpr : public CMvBaseExpr {
 public:
  explicit RecordingExpr(std::vector<std::string>* log) : m_log(log) {}
  ~RecordingExpr() override { m_log->push_back("deleted"); }
  void SetObjectDepends(CMvQualityObject* owner) override {
    // The owner's kind is written along with the event, so "set 16" says that a CMvClassCriteria
    // registered itself. A call with the wrong owner would change the text.
    m_log->push_back("set " + std::to_string(owner->GetKind()));
  }
  void UnsetObjectDepends(CMvQualityObject* owner) override {
    m_log->push_back("unset " + std::to_string(owner->GetKind()));
  }

 private:
  std::vector<std::string>* m_log;
};

TEST(QualityObjects, FormulaIsAttachedDetachedAndDeletedWithItsOwner) {
  std::vector<std::string> first, second;
  auto* old = new RecordingExpr(&first);
  auto* replacement = new RecordingExpr(&second);
  {
    // The criterion lives in a block of its own, so that its destructor has run by the time the
    // second log is compared.
    CMvClassCriteria criterion;
    criterion.LinkFormula(old);
    EXPECT_EQ(first, std::vector<std::string>{"set 16"});
    // The replaced formula loses its owner but stays alive, which leaves the test to delete it at
    // the end.
    criterion.SetFormula(replacement);  // the old one is detached, not deleted
    EXPECT_EQ(first, (std::vector<std::string>{"set 16", "unset 16"}));
    EXPECT_EQ(second, std::vector<std::string>{"set 16"});
    EXPECT_EQ(criterion.GetFormula(), replacement);
    EXPECT_EQ(Mapped([&](auto cb, void* d) { return criterion.MapRef(152, cb, d); }),
              Objects{replacement});
    criterion.UnsetFormula();
    criterion.UnsetFormula();  // without a formula: nothing
    EXPECT_EQ(second, (std::vector<std::string>{"set 16", "unset 16"}));
    // Attaches the formula once more, so the criterion has one to delete when the block ends.
    criterion.SetRef(replacement, 152);
  }
  // The last "set 16" is followed directly by "deleted": a dying owner deletes its formula without
  // unregistering from it first.
  EXPECT_EQ(second, (std::vector<std::string>{"set 16", "unset 16", "set 16", "deleted"}));
  delete old;
}

TEST(QualityObjects, DependentsAndBasicMetricAreOneSided) {
  CMvMetric metric, user;
  CMvCriteria criterion;
  CMvFactor factor;
  metric.LinkMetricDepends(&user);
  metric.LinkCriteriaDepends(&criterion);
  metric.AddMetricDepends(&user);
  // Association 144 holds the dependent criteria, so this lists the same criterion a second time,
  // next to the one linked above. Repeats are kept, and the walk below gives it twice.
  metric.SetRef(&criterion, 144);
  EXPECT_EQ(metric.GetMetricDependsCount(), 2);
  // The list held user twice and one entry goes, so user is still present afterwards.
  metric.RemoveMetricDepends(&user);  // the first node only
  EXPECT_TRUE(metric.MetricDependsPresent(&user));
  EXPECT_EQ(Mapped([&](auto cb, void* d) { return metric.MapRef(144, cb, d); }),
            (Objects{&criterion, &criterion}));
  criterion.LinkFactorDepends(&factor);
  EXPECT_EQ(Mapped([&](auto cb, void* d) { return criterion.MapRef(146, cb, d); }),
            Objects{&factor});

  CMvBasicMetric basic(1, u"lc", u"Lines", u"", 0), other(2, u"st", u"Statements", u"", 0);
  metric.LinkBasicMetric(&basic);
  // Replaces the basic metric directly, with no need to clear the first one. Both are locals that
  // the metric only points to.
  metric.SetBasicMetric(&other);
  EXPECT_EQ(metric.GetBasicMetric(), &other);
  // A basic metric is linked, yet the generic walk gives nothing. It is reached through
  // MapBasicMetric instead, whose callback receives a CEntity.
  EXPECT_EQ(Mapped([&](auto cb, void* d) { return metric.MapRef(72, cb, d); }), Objects{});
  int seen = 0;
  metric.MapBasicMetric([](CEntity* e, void* d) { return *static_cast<int*>(d) = e->GetId(); },
                        &seen);
  EXPECT_EQ(seen, 2);

  // Clears the basic metric and both lists of dependents at once. The objects they pointed to are
  // locals and are left alone.
  metric.ZeroRef();
  EXPECT_EQ(metric.GetBasicMetric(), nullptr);
  EXPECT_EQ(metric.GetMetricDependsCount(), 0);
  EXPECT_EQ(metric.GetCriteriaDependsCount(), 0);
}

TEST(QualityObjects, CriterionDeletesItsCategoriesOnce) {
  ScopedDeletionLog log;
  CMvQualityModel model;
  auto* criterion = ScopedDeletionLog::Tracked(new CMvFunctionCriteria, 1);
  model.LinkCriteria(criterion);
  // The categories are linked in the order 2, 3, and that is also the order in which they die.
  for (std::uintptr_t id : {2, 3})
    criterion->LinkCriteriaCategory(
        ScopedDeletionLog::Tracked(new CMvCriteriaCategory(u"c", 0, 1, 1), id));
  auto* factor = ScopedDeletionLog::Tracked(new CMvFactor, 4);
  factor->LinkFactorCategory(ScopedDeletionLog::Tracked(new CMvFactorCategory(u"f", 0, 1), 5));
  delete criterion;
  delete factor;
  // The categories go before their owner: 2 and 3, then the criterion 1; 5, then the factor 4. The
  // factor has no model, which makes no difference to its categories.
  EXPECT_EQ(ScopedDeletionLog::Order(), (std::vector<std::uintptr_t>{2, 3, 1, 5, 4}));
  // The criterion left the model's list as it died, so the model's destructor won't delete it a
  // second time.
  EXPECT_EQ(model.GetCriteriaCount(), 0);
}

}  // namespace
