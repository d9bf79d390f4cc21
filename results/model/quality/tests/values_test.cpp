// Categories class values; components keep their metric values (with defined bits) and their
// criterion and factor categories by position.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "model_test_util.h"
#include "mvdata/component.h"
#include "mvdata/metricbase.h"
#include "mvdata/project.h"
#include "mvdata/qualitymodel.h"
#include "mvdata/values.h"

using mrv::test::Mapped;

namespace {

using Objects = std::vector<CMvMapObject*>;

TEST(Categories, FirstClosedIntervalHoldingTheValue) {
  struct Interval {
    int lower, upper;
  };
  const struct {
    std::vector<Interval> categories;
    double value;
    int expected;  // index of the category; -1 for none
  } cases[] = {
      {{{0, 10}, {5, 20}}, 7, 0},  // overlapping: the earlier wins
      {{{0, 10}, {5, 20}}, 15, 1},
      {{{0, 10}, {20, 30}}, 15, -1},
      {{{0, 10}, {20, 30}}, 20, 1},  // both bounds belong to the interval
      {{{0, 10}, {20, 30}}, 10, 0},
      {{{0, 10}, {20, 30}}, 30.5, -1},
      {{{0, INT_MAX}}, kMvUndefinedValue, -1},  // the undefined value lies in none
      {{{INT_MIN, INT_MAX}}, -1e10, -1},
      {{{-5, -1}}, -1.5, 0},
      {{}, 0, -1},
  };
  for (const auto& c : cases) {
    CMvCriteria criterion;
    CMvFactor factor;
    std::vector<CMvCriteriaCategory*> criteriaCategories;
    std::vector<CMvFactorCategory*> factorCategories;
    for (const Interval& i : c.categories) {
      criteriaCategories.push_back(new CMvCriteriaCategory(u"c", i.lower, i.upper, 1));
      criterion.LinkCriteriaCategory(criteriaCategories.back());
      factorCategories.push_back(new CMvFactorCategory(u"f", i.lower, i.upper));
      factor.LinkFactorCategory(factorCategories.back());
    }
    EXPECT_EQ(criterion.FindCategory(c.value),
              c.expected < 0 ? nullptr : criteriaCategories[c.expected])
        << c.value;
    EXPECT_EQ(factor.FindCategory(c.value), c.expected < 0 ? nullptr : factorCategories[c.expected])
        << c.value;
  }
}

TEST(Categories, OwnerEnds) {
  CMvCriteria a, b;
  auto* first = new CMvCriteriaCategory(u"first", 0, 1, 0);
  auto* second = new CMvCriteriaCategory(u"second", 2, 3, 1);
  auto* third = new CMvCriteriaCategory(u"third", 4, 5, 2);
  for (auto* c : {first, second, third}) c->LinkCriteria(&a);
  delete second;  // leaves its owner's list; the others keep their order
  EXPECT_EQ(Mapped([&](auto cb, void* d) { return a.MapCriteriaCategories(cb, d); }),
            (Objects{first, third}));
  third->LinkCriteria(&b);  // moves
  EXPECT_EQ(a.GetCriteriaCategoryCount(), 1);
  EXPECT_EQ(Mapped([&](auto cb, void* d) { return third->MapRef(77, cb, d); }), Objects{&b});
  a.UnlinkCriteriaCategory(first);
  EXPECT_EQ(first->GetCriteria(), nullptr);
  first->ZeroRef();
  delete first;

  CMvFactor factor;
  auto* category = new CMvFactorCategory(nullptr, 1, 2);
  EXPECT_EQ(category->name, u"");
  factor.SetRef(category, 80);
  EXPECT_EQ(category->GetFactor(), &factor);
  EXPECT_EQ(Mapped([&](auto cb, void* d) { return factor.MapRef(80, cb, d); }), Objects{category});
  category->ZeroRef();  // forgets its owner, the owner still lists it
  EXPECT_EQ(category->GetFactor(), nullptr);
  EXPECT_TRUE(factor.FactorCategoryPresent(category));
  factor.RemoveFactorCategory(category);
  delete category;
}

// A project whose metric base hands out the given number of value columns per scope.
struct ColumnsProject {
  CMvProject project;
  explicit ColumnsProject(const std::vector<int>& columns) {
    auto* base = new CMvMetricBase;
    project.LinkMetricBase(base);
    for (int scope = 0; scope < static_cast<int>(columns.size()); ++scope)
      for (int i = 0; i < columns[scope]; ++i)
        base->GetBasicMetricIndex(std::u16string(1, u'a' + i).c_str(), scope, true);
  }
};

void ExpectAllUndefined(const CMvMetricValues& values, int length) {
  ASSERT_EQ(values.GetHighestIndex(), length - 1);
  for (int i = 0; i < length; ++i) {
    bool defined = true;
    EXPECT_EQ(values.GetMetricValue(i, defined), kMvUndefinedValue) << i;
    EXPECT_FALSE(defined) << i;
  }
}

TEST(MetricValues, SizedFromTheColumnsOfTheComponentsScope) {
  // Columns per scope: function 3, class 12, application 1, module 5, other 2.
  ColumnsProject p({3, 12, 1, 5, 2});
  const struct {
    const char* what;
    CMvComponent* component;
    int length;
  } cases[] = {
      {"function", new CMvFunction, 3}, {"method", new CMvMethod, 3},
      {"class", new CMvClass, 12},      {"module", new CMvModule, 5},
      {"other", new CMvComponent, 2},   {"application", new CMvApplication, 1},
  };
  for (const auto& c : cases) {
    c.component->LinkProject(&p.project);
    SCOPED_TRACE(c.what);
    ExpectAllUndefined(*c.component->GetMetricValues(), c.length);
  }
}

TEST(MetricValues, NoMetricBaseLeavesTheSetAsItIs) {
  CMvProject project;
  auto* component = new CMvClass;
  component->LinkProject(&project);
  EXPECT_EQ(component->GetMetricValues()->GetHighestIndex(), -1);
  delete component->GetMetricValues();
  CMvMetricValues loose;
  loose.AddMetricValue(1);
  loose.LinkComponent(component);
  EXPECT_EQ(component->GetMetricValues(), &loose);
  EXPECT_EQ(loose.GetHighestIndex(), 0);
  loose.UnlinkComponent(component);
  EXPECT_EQ(component->GetMetricValues(), nullptr);
}

TEST(MetricValues, GrowingAtAPositionAndReadingOutside) {
  ColumnsProject p({0, 12});
  auto* cls = new CMvClass;
  cls->LinkProject(&p.project);
  CMvMetricValues& values = *cls->GetMetricValues();
  EXPECT_EQ(values.AddMetricValueInPosition(2.5f, 14), 0);
  EXPECT_EQ(values.GetHighestIndex(), 14);
  const struct {
    int index;
    float value;
    bool defined;
  } cases[] = {{11, kMvUndefinedValue, false}, {12, kMvUndefinedValue, false},
               {13, kMvUndefinedValue, false}, {14, 2.5f, true},
               {20, kMvUndefinedValue, false}, {-1, kMvUndefinedValue, false}};
  for (const auto& c : cases) {
    bool defined = !c.defined;
    EXPECT_EQ(values.GetMetricValue(c.index, defined), c.value) << c.index;
    EXPECT_EQ(defined, c.defined) << c.index;
  }
  // A stored undefined value is marked stored; a replaced value keeps its place.
  values.AddMetricValueInPosition(kMvUndefinedValue, 3);
  values.AddMetricValueInPosition(7, 14);
  bool defined = false;
  EXPECT_EQ(values.GetMetricValue(3, defined), kMvUndefinedValue);
  EXPECT_TRUE(defined);
  EXPECT_EQ(values.GetMetricValue(14, defined), 7);
  EXPECT_EQ(values.AddMetricValue(1), 15);
  values.AddMetricValueInPosition(9, -1);  // nothing
  EXPECT_EQ(values.GetHighestIndex(), 15);
}

TEST(MetricValues, BitsLeaveTheInlineBufferAtThe129thValueIntact) {
  CMvMetricValues values;
  // Every third position stored, the others filled in as undefined.
  for (int i = 0; i < 128; i += 3) values.AddMetricValueInPosition(static_cast<float>(i), i);
  values.AddMetricValueInPosition(kMvUndefinedValue, 127);
  EXPECT_EQ(values.GetHighestIndex(), 127);
  EXPECT_EQ(values.GetBitCapacity(), 128);
  EXPECT_EQ(values.AddMetricValue(-1), 128);  // the 129th value
  EXPECT_EQ(values.GetBitCapacity(), 136);    // exactly the bytes index 128 needs
  for (int i = 0; i <= 128; ++i) {
    bool defined = false;
    values.GetMetricValue(i, defined);
    EXPECT_EQ(defined, i % 3 == 0 || i >= 127) << i;
  }
  values.AddMetricValueInPosition(1, 300);  // grows again past a gap
  EXPECT_EQ(values.GetBitCapacity(), 304);
  bool defined = true;
  values.GetMetricValue(129, defined);
  EXPECT_FALSE(defined);
  values.GetMetricValue(299, defined);
  EXPECT_FALSE(defined);
  values.GetMetricValue(300, defined);
  EXPECT_TRUE(defined);
}

TEST(MetricValues, AttachingToAnotherComponentDropsEarlierValuesAndTheirBits) {
  ColumnsProject p({4, 2});
  auto* function = new CMvFunction;
  auto* cls = new CMvClass;
  function->LinkProject(&p.project);
  cls->LinkProject(&p.project);
  CMvMetricValues* values = function->GetMetricValues();
  values->AddMetricValueInPosition(5, 1);
  values->AddMetricValue(6);
  values->UnlinkComponent(function);
  delete cls->GetMetricValues();
  values->LinkComponent(cls);
  EXPECT_EQ(function->GetMetricValues(), nullptr);
  ExpectAllUndefined(*values, 2);
}

TEST(CategoryValues, PositionsFilledWithNull) {
  CMvCriteriaValues criteria;
  CMvCriteriaCategory cat(u"c", 0, 1, 1);
  criteria.AddCriteriaValueInPosition(&cat, 3);
  for (int i : {-1, 0, 1, 2, 4}) EXPECT_EQ(criteria.GetCriteriaValue(i), nullptr) << i;
  EXPECT_EQ(criteria.GetCriteriaValue(3), &cat);
  criteria.AddCriteriaValueInPosition(nullptr, 3);  // replaced
  EXPECT_EQ(criteria.GetCriteriaValue(3), nullptr);
  criteria.AddCriteriaValueInPosition(&cat, -2);  // nothing
  EXPECT_EQ(criteria.AddCriteriaValue(&cat), 4);

  CMvFactorValues factors;
  CMvFactorCategory fcat(u"f", 0, 1);
  EXPECT_EQ(factors.GetFactorValue(0), nullptr);
  EXPECT_EQ(factors.AddFactorValue(&fcat), 0);
  factors.AddFactorValueInPosition(&fcat, 2);
  EXPECT_EQ(factors.GetFactorValue(1), nullptr);
  EXPECT_EQ(factors.GetFactorValue(2), &fcat);

  // Attaching to a component leaves the entries as they are.
  CMvFunction function;
  factors.LinkComponent(&function);
  EXPECT_EQ(function.GetFactorValues(), &factors);
  EXPECT_EQ(factors.GetFactorValue(2), &fcat);
  EXPECT_EQ(Mapped([&](auto cb, void* d) { return factors.MapRef(105, cb, d); }),
            Objects{&function});
  factors.UnlinkComponent(&function);
}

TEST(CategoryValues, ADeletedSetLeavesItsComponent) {
  CMvProject project;
  auto* cls = new CMvClass;
  cls->LinkProject(&project);
  delete cls->GetFactorValues();
  EXPECT_EQ(cls->GetFactorValues(), nullptr);
  delete cls->GetMetricValues();
  EXPECT_EQ(cls->GetMetricValues(), nullptr);
  EXPECT_NE(cls->GetCriteriaValues(), nullptr);
}

}  // namespace
