// The quality model's automation objects over the analysed examples/ project: metric bounds and
// names, weights and categories, the components that satisfy a metric or reach a category, the
// collections' indexes, the temporary workspaces, objects whose project has gone, and a script
// that reads them through the binding.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "mvauto/automation.h"
#include "mvauto/component_objects.h"
#include "mvauto/component_sort.h"
#include "mvauto/embedded_document.h"
#include "mvauto/quality_objects.h"
#include "mvauto/results.h"
#include "mvauto/workspace_helpers.h"
#include "mvdata/metricbase.h"
#include "mvshell/app.h"
#include "mvshell/environment.h"
#include "mvshell/paths.h"
#include "mvviewer/project.h"
#include "mvviewer/quality.h"
#include "mvviewer/workspace.h"
#include "mvviews/component_list.h"
#include "mvviews/workspace_document.h"
#include "real_code_session.h"

namespace mvshell_test {
namespace {

using mvauto::AutoRef;
using mvauto::CAutoCritCategory;
using mvauto::CAutoCritCategoryCollection;
using mvauto::CAutoCriterion;
using mvauto::CAutoFactor;
using mvauto::CAutoFactorCategoryCollection;
using mvauto::CAutoMetric;
using mvauto::CAutoMetricCollection;
using mvauto::CAutoMetricWeightCollection;
using mvauto::Variant;
using mvauto::VariantType;

// Gives null when the reference is empty or holds another type, so tests check the result before
// using it. The pointer keeps nothing alive: hold the AutoRef in a variable for as long as the
// pointer is used.
template <class T>
T* As(const AutoRef& object) {
  return dynamic_cast<T*>(object.get());
}

// The examples/ project opened with its default function workspace shown in a component table.
class QualityObjects : public ExamplesSession {
 protected:
  void SetUp() override {
    InstalledSession::SetUp();
    ShowFunctionWorkspacesInTables();
  }
  // False (the test skips) without the analyzer.
  bool Open() {
    // EXPECT is used in this method because the ASSERT macros return without a value and so do not
    // compile in a function that returns bool. A missing model also gives false, but the failure
    // is recorded by then.
    if (project_.empty()) return false;
    EXPECT_TRUE(env->OpenProject(project_, true));
    model = env->GetCurrentProject()->GetQualityModel();
    EXPECT_NE(model, nullptr);
    return model != nullptr;
  }
  // Looks among function-level metrics only. A name that is not found records a failure with that
  // name and returns null, and the test goes on.
  CMetricItem* Metric(const wchar_t* name) const {
    CMetricItem* metric = model->FindMetric(name, kScopeBitFunction);
    EXPECT_NE(metric, nullptr) << mvshell::Narrow(name);
    return metric;
  }
  // Works as Metric does, for function-level criteria.
  CCriterionItem* Criterion(const wchar_t* name) const {
    CCriterionItem* criterion = model->FindCriterion(name, kScopeBitFunction);
    EXPECT_NE(criterion, nullptr) << mvshell::Narrow(name);
    return criterion;
  }
  // External functions are not filtered out here. Tests that compare metric values or ratings
  // leave them out themselves with IsExternal.
  std::vector<CFunction*> Functions() const {
    return DrainNewIterator(env->GetCurrentProject()->NewFunctionIterator());
  }
  // Counts afresh on each call, so a test can compare the number before and after an operation and
  // see whether a temporary workspace was left behind.
  std::size_t WorkspaceCount() const {
    return DrainNewIterator(env->GetCurrentProject()->NewWorkspaceIterator()).size();
  }

  // Null until Open sets it from the current project. Metric and Criterion go through it, so they
  // must not be called earlier.
  CViewerQualityModel* model = nullptr;
};

// This has to be a macro: GTEST_SKIP returns from the function it stands in, which must be the
// test body itself.
#define OPEN_OR_SKIP() \
  if (!Open()) GTEST_SKIP() << "the analyzer is not installed"

// A bound answers in one of two forms: a finite one as a kR4 number, an infinite one as the text
// "-oo" or "+oo".
TEST_F(QualityObjects, MetricBoundsAreRealsOrTheInfinityTexts) {
  OPEN_OR_SKIP();
  CMetricItem* levels = Metric(L"LEVL");
  CMetricItem* comments = Metric(L"COMF");
  CMetricItem* coverage = model->FindMetricByIndex(kBuiltinDDP);
  ASSERT_TRUE(levels && comments && coverage);
  // The model gives operator occurrences no bounds.
  CMetricItem* unbounded = Metric(L"N1");
  ASSERT_NE(unbounded, nullptr);

  // The type column decides which field matters. In the kBstr rows the 0 under real is a filler
  // that is not compared.
  const struct {
    CMetricItem* metric;
    bool upper;
    VariantType type;
    double real;
    const wchar_t* text;
  } cases[] = {
      {levels, false, VariantType::kR4, 0.0, L""},
      {levels, true, VariantType::kR4, 4.0, L""},
      {comments, false, VariantType::kR4, 0.2F, L""},
      {comments, true, VariantType::kBstr, 0, L"+oo"},
      {unbounded, false, VariantType::kBstr, 0, L"-oo"},
      {coverage, false, VariantType::kR4, 0.0, L""},
      {coverage, true, VariantType::kR4, 100.0, L""},
  };
  // A new object is made for each row, and the trace names the metric and the bound, since the
  // assertions are the same for all rows.
  for (const auto& c : cases) {
    SCOPED_TRACE(mvshell::Narrow(c.metric->GetName()) + (c.upper ? " Max" : " Min"));
    CAutoMetric object(*env, c.metric);
    const Variant bound = c.upper ? object.Max() : object.Min();
    EXPECT_EQ(bound.type, c.type);
    // The 0.2F in the table is deliberate: the bound has float precision, and 0.2F widened to
    // double is about 0.200000003, too far from 0.2 for EXPECT_DOUBLE_EQ.
    if (c.type == VariantType::kR4) {
      EXPECT_DOUBLE_EQ(bound.real, c.real);
    }
    // Checked for numbers too: a kR4 bound must leave its text empty.
    EXPECT_EQ(bound.text, c.text);
  }
}

// Every metric of the model is compared with its automation object, then one is checked against
// literal names so that the crossed naming is pinned down.
TEST_F(QualityObjects, MetricNamesTypeAndKind) {
  OPEN_OR_SKIP();
  std::vector<CMetricItem*> metrics = DrainNewIterator(model->NewMetricIterator(-1));
  ASSERT_FALSE(metrics.empty());
  for (CMetricItem* metric : metrics) {
    SCOPED_TRACE(mvshell::Narrow(metric->GetName()));
    CAutoMetric object(*env, metric);
    // The type is a string of one character whose code is 1, not the digit "1".
    EXPECT_EQ(object.Type(), std::wstring(1, wchar_t{1}));
    // The names are crossed between the two layers: ShortName of the object is GetName of the
    // item, and Name of the object is GetShortName of the item.
    EXPECT_EQ(object.ShortName(), metric->GetName());
    EXPECT_EQ(object.Name(), metric->GetShortName());
    // Kind is 1 for a function-level metric and 0 for any other scope.
    EXPECT_EQ(object.Kind(), metric->GetScope() == kScopeBitFunction ? 1 : 0);
  }
  // The display name is the metric's own name, the short name its mnemonic.
  CAutoMetric comments(*env, Metric(L"COMF"));
  EXPECT_EQ(comments.ShortName(), L"COMF");
  EXPECT_EQ(comments.Name(), L"Comment frequency");
}

// Indexes start at 1 and end at Number. Outside that range a weight is 0 and an object is null,
// with no error raised.
TEST_F(QualityObjects, WeightsAndItemsOutsideTheCollectionGiveNothing) {
  OPEN_OR_SKIP();
  CCriterionItem* analysability = Criterion(L"ANALYSABILITY");
  ASSERT_NE(analysability, nullptr);
  CAutoCriterion criterion(*env, analysability);
  EXPECT_EQ(criterion.Name(), L"ANALYSABILITY");
  EXPECT_EQ(criterion.Kind(), 1);
  AutoRef weights = criterion.MetricWeights();
  auto* collection = As<CAutoMetricWeightCollection>(weights);
  ASSERT_NE(collection, nullptr);
  // The model's own weight records are the reference: the collection must list them in the same
  // order, so index i answers for records[i - 1].
  const std::vector<CMetricWeight*> records = DrainNewIterator(analysability->NewWeightIterator());
  ASSERT_EQ(collection->Number(), static_cast<int32_t>(records.size()));
  ASSERT_EQ(records.size(), 4u);
  for (int16_t i = 1; i <= 4; ++i) {
    EXPECT_FLOAT_EQ(collection->Weight(i), records[static_cast<std::size_t>(i) - 1]->GetWeight());
    AutoRef metric = collection->Metric(i);
    ASSERT_NE(As<CAutoMetric>(metric), nullptr);
    EXPECT_EQ(As<CAutoMetric>(metric)->ShortName(),
              records[static_cast<std::size_t>(i) - 1]->GetMetricItem()->GetName());
  }
  // The values lie below the range, just before it, just after its end at 4, and at the largest
  // 16-bit index.
  const int16_t outside[] = {-1, 0, 5, INT16_MAX};
  for (int16_t index : outside) {
    SCOPED_TRACE(index);
    EXPECT_EQ(collection->Weight(index), 0.0F);
    EXPECT_EQ(collection->Metric(index), nullptr);
  }
  // The item collections answer the same way.
  std::vector<CQualityItem*> items;
  for (CMetricItem* item : DrainNewIterator(analysability->NewMetricIterator()))
    items.push_back(item);
  CAutoMetricCollection metrics(*env, items);
  EXPECT_EQ(metrics.Number(), 4);
  for (int16_t index : outside) EXPECT_EQ(metrics.Metric(index), nullptr) << index;
  // Index 4 is the last valid one, which shows that the upper limit is included.
  EXPECT_NE(As<CAutoMetric>(metrics.Metric(4)), nullptr);
}

// 40000 is above 32767, so a count kept in a signed 16-bit integer would come out negative. One
// metric repeated is enough, because the collection does not drop duplicates.
TEST_F(QualityObjects, NumberCountsBeyondSixteenBits) {
  OPEN_OR_SKIP();
  CMetricItem* metric = Metric(L"STMT");
  CAutoMetricCollection metrics(*env, std::vector<CQualityItem*>(40000, metric));
  EXPECT_EQ(metrics.Number(), 40000);
}

// Categories are read in order from best to worst. The three of TESTABILITY cover the ratings 0 to
// 4 without a gap: POOR 0 to 2, FAIR 3, GOOD 4.
TEST_F(QualityObjects, CategoriesOfCriteriaAndFactors) {
  OPEN_OR_SKIP();
  CAutoCriterion criterion(*env, Criterion(L"TESTABILITY"));
  AutoRef categories = criterion.CritCategories();
  auto* list = As<CAutoCritCategoryCollection>(categories);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->Number(), 3);
  const struct {
    const wchar_t* name;
    int16_t low, high, contribution;
  } expected[] = {{L"GOOD", 4, 4, 3}, {L"FAIR", 3, 3, 2}, {L"POOR", 0, 2, 0}};
  // The automation index starts at 1 and the expected table at 0, hence i - 1.
  for (int16_t i = 1; i <= 3; ++i) {
    AutoRef object = list->CritCategory(i);
    auto* category = As<CAutoCritCategory>(object);
    ASSERT_NE(category, nullptr);
    const auto& e = expected[i - 1];
    EXPECT_EQ(category->Name(), e.name);
    EXPECT_EQ(category->RatingMin(), e.low);
    EXPECT_EQ(category->RatingMax(), e.high);
    EXPECT_EQ(category->FactorContribution(), e.contribution);
  }
  // The indexes on either side of 1 to 3 give null, as in the other collections.
  EXPECT_EQ(list->CritCategory(0), nullptr);
  EXPECT_EQ(list->CritCategory(4), nullptr);

  CFactorItem* maintainability = model->FindFactor(L"MAINTAINABILITY", kScopeBitFunction);
  ASSERT_NE(maintainability, nullptr);
  CAutoFactor factor(*env, maintainability);
  EXPECT_EQ(factor.Name(), L"MAINTAINABILITY");
  EXPECT_EQ(factor.Kind(), 1);
  AutoRef factorCategories = factor.FactorCategories();
  auto* ratings = As<CAutoFactorCategoryCollection>(factorCategories);
  ASSERT_NE(ratings, nullptr);
  ASSERT_EQ(ratings->Number(), 4);
  // The first factor category is the best one, here with ratings 10 to 12.
  AutoRef best = ratings->FactorCategory(1);
  auto* excellent = dynamic_cast<mvauto::CAutoFactorCategory*>(best.get());
  ASSERT_NE(excellent, nullptr);
  EXPECT_EQ(excellent->Name(), L"EXCELLENT");
  EXPECT_EQ(excellent->RatingMin(), 10);
  EXPECT_EQ(excellent->RatingMax(), 12);
  AutoRef criteria = factor.Criteria();
  auto* named = dynamic_cast<mvauto::CAutoCriterionCollection*>(criteria.get());
  ASSERT_NE(named, nullptr);
  ASSERT_EQ(named->Number(), 4);
  // A set leaves the order of the criteria open. Four indexes giving four different names also
  // shows that none is repeated.
  std::set<std::wstring> names;
  for (int16_t i = 1; i <= 4; ++i) {
    AutoRef one = named->Criterion(i);
    ASSERT_NE(As<CAutoCriterion>(one), nullptr);
    names.insert(As<CAutoCriterion>(one)->Name());
  }
  EXPECT_EQ(names, (std::set<std::wstring>{L"ANALYSABILITY", L"CHANGEABILITY", L"STABILITY",
                                           L"TESTABILITY"}));
}

// The components of a collection's elements.
std::set<CComponent*> ComponentsOf(const AutoRef& object) {
  // A null object, or one of another type, gives an empty set just as an empty collection does.
  // Tests that use this therefore also check that the components they expect are not an empty set.
  std::set<CComponent*> out;
  if (const auto* collection = As<mvauto::CAutoComponentCollection>(object))
    for (CDomainElement* element : collection->GetElements()) out.insert(element->GetComponent());
  return out;
}

// The expected sets are worked out straight from the workspace's metric values, then compared with
// what the automation object returns for the same bounds.
TEST_F(QualityObjects, SatisfyingComponentsLieWithinBothBounds) {
  OPEN_OR_SKIP();
  CMetricItem* operands = Metric(L"N2");
  ASSERT_NE(operands, nullptr);
  // The bounds are changed in the model itself, before any value is sorted, so both the loop and
  // the object work with 0 to 10.
  operands->GetMetric()->minimum = 0;
  operands->GetMetric()->maximum = 10;
  CWorkSpace* workspace = env->GetCurrentWorkspace();
  ASSERT_NE(workspace, nullptr);
  std::set<CComponent*> within;
  std::set<CComponent*> outside;
  // Records that some function has exactly 10 operands. Without one, the test could not tell an
  // inclusive upper bound from an exclusive one.
  bool ten = false;
  for (CFunction* function : Functions()) {
    float value = 0;
    // An external function, or one without a value, counts as not satisfying. The value is read
    // only when valued is true, because of the short-circuit below.
    const bool valued =
        !function->IsExternal() && workspace->GetMetricValue(function, operands, value);
    ten = ten || (valued && value == 10);
    (valued && value >= 0 && value <= 10 ? within : outside).insert(function);
  }
  ASSERT_TRUE(ten) << "no function of the examples has ten operands";
  ASSERT_FALSE(outside.empty());
  const std::size_t before = WorkspaceCount();
  {
    CAutoMetric metric(*env, operands);
    EXPECT_EQ(ComponentsOf(metric.SatisfyingComponents({}, {})), within);
    EXPECT_EQ(ComponentsOf(metric.UnsatisfyingComponents({}, {})), outside);
  }
  // Both calls must leave the project with as many workspaces as before.
  EXPECT_EQ(WorkspaceCount(), before);
}

// Criteria and factors are checked by one loop: each owner brings its categories, a function that
// rates a component, and the automation call that lists a category's components.
TEST_F(QualityObjects, CategoryComponentsAreThoseTheWorkspaceRatesSo) {
  OPEN_OR_SKIP();
  CWorkSpace* workspace = env->GetCurrentWorkspace();
  ASSERT_NE(workspace, nullptr);
  CCriterionItem* testability = Criterion(L"TESTABILITY");
  CFactorItem* maintainability = model->FindFactor(L"MAINTAINABILITY", kScopeBitFunction);
  ASSERT_TRUE(testability && maintainability);
  const struct {
    const std::vector<CCategoryItem*>& categories;
    // Asks the workspace directly which category a component falls in, which makes it the
    // reference for the call below.
    std::function<const CCategoryItem*(CComponent*)> rating;
    std::function<AutoRef(CCategoryItem*)> components;
  } owners[] = {
      {testability->GetCategories(),
       [&](CComponent* c) { return workspace->GetCriteriaCategory(c, testability); },
       [&](CCategoryItem* item) { return CAutoCritCategory(*env, item).Components({}, {}); }},
      {maintainability->GetCategories(),
       [&](CComponent* c) { return workspace->GetFactorCategory(c, maintainability); },
       [&](CCategoryItem* item) {
         return mvauto::CAutoFactorCategory(*env, item).Components({}, {});
       }},
  };
  for (const auto& owner : owners) {
    // Counts the functions found over all categories. If none were rated, each comparison would
    // match two empty sets and prove nothing, so the sum must be above 0.
    std::size_t rated = 0;
    for (CCategoryItem* item : owner.categories) {
      std::set<CComponent*> expected;
      // Categories are compared by address: the workspace must return the very item held in the
      // owner's list.
      for (CFunction* function : Functions())
        if (!function->IsExternal() && owner.rating(function) == item) expected.insert(function);
      rated += expected.size();
      EXPECT_EQ(ComponentsOf(owner.components(item)), expected) << mvshell::Narrow(item->GetName());
    }
    EXPECT_GT(rated, 0u);
  }
}

// The same three objects are asked twice, first in a function workspace and then in a class
// workspace, so the change of answer can come only from the current workspace.
TEST_F(QualityObjects, DistributionsAndReportAreDrawnForTheCurrentWorkspaceOnly) {
  OPEN_OR_SKIP();
  ASSERT_NE(env->GetCurrentWorkspace(), nullptr);
  const auto& documents = app_->GetTemplate(mvshell::kTemplateFunctionWorkspace)->Documents();
  // Drawing must not leave a further function workspace document open, so the number is noted
  // before and compared after.
  const std::size_t open = documents.size();
  CAutoMetric metric(*env, Metric(L"VG"));
  CAutoCriterion criterion(*env, Criterion(L"TESTABILITY"));
  CAutoFactor factor(*env, model->FindFactor(L"MAINTAINABILITY", kScopeBitFunction));
  // Only a graph object with a width and a height above zero counts as drawn. A null answer gives
  // false.
  const auto drawn = [](const AutoRef& made) {
    const auto* graph = As<mvauto::CAutoGraph>(made);
    return graph && graph->GetWidth() > 0 && graph->GetHeight() > 0;
  };
  EXPECT_TRUE(drawn(metric.ComponentDistribution(true)));
  EXPECT_TRUE(drawn(metric.ComponentDistribution(false)));
  EXPECT_TRUE(drawn(criterion.ComponentDistribution()));
  EXPECT_TRUE(drawn(factor.ReportGraph()));
  EXPECT_EQ(documents.size(), open);

  // Function items are not asked about in a class workspace.
  ASSERT_NE(env->NewWorkspace(kWorkspaceKindClass), nullptr);
  // Confirms that the new workspace has become the current one, since the null answers below
  // depend on it.
  ASSERT_EQ(env->GetCurrentWorkspace()->GetKind(), kWorkspaceKindClass);
  EXPECT_EQ(metric.ComponentDistribution(false), nullptr);
  EXPECT_EQ(criterion.ComponentDistribution(), nullptr);
  EXPECT_EQ(factor.ReportGraph(), nullptr);
}

// An item that stands for what the examples' model lacks: an application-level metric.
class ApplicationItem : public CQualityItem {
 public:
  CMvMapObject* GetModelObject() const override { return nullptr; }
  int GetScope() const override { return kScopeBitApplication; }
  bool IsGraphComputed() const override { return false; }
};

TEST_F(QualityObjects, TemporaryWorkspaceOfAnItemHoldsEveryFunction) {
  OPEN_OR_SKIP();
  // Taken before the two refused calls, so the later check for before + 1 also shows that neither
  // of them left a workspace behind.
  const std::size_t before = WorkspaceCount();
  const ApplicationItem application;
  EXPECT_EQ(mvauto::AutoNewWorkspaceFor(*env, &application), nullptr);
  EXPECT_EQ(mvauto::AutoNewWorkspaceFor(*env, nullptr), nullptr);
  {
    CWorkSpace* workspace = mvauto::AutoNewWorkspaceFor(*env, Metric(L"STMT"));
    ASSERT_NE(workspace, nullptr);
    // The hold needs a name: an unnamed temporary would end with its statement, while this one
    // lasts to the end of the block. After the block the count must be back at its earlier value.
    const mvauto::CWorkspaceHold hold(*env, workspace);
    EXPECT_EQ(workspace->GetKind(), kWorkspaceKindFunction);
    // The workspace holds external functions too, as Functions does not filter them.
    EXPECT_EQ(workspace->GetComponentCount(), static_cast<int>(Functions().size()));
    EXPECT_TRUE(env->IsLiveWorkspace(workspace));
    EXPECT_EQ(WorkspaceCount(), before + 1);
  }
  EXPECT_EQ(WorkspaceCount(), before);
}

// Two helpers are checked here: one filters a given list of elements, the other walks a
// workspace's elements. Both add components to a vector of the caller.
TEST_F(QualityObjects, FilteredElementsKeepTheirOrderAndSkipGroups) {
  OPEN_OR_SKIP();
  CWorkSpace* workspace = env->GetCurrentWorkspace();
  ASSERT_NE(workspace, nullptr);
  std::unique_ptr<CWorkSpace::ElementList> elements = workspace->GetLeafElementList();
  // Three elements are the fewest that put a rejected one between two accepted ones, which is what
  // tests the order.
  ASSERT_TRUE(elements && elements->size() >= 3);
  // Every other element, and a group (which holds no component).
  CDomainElement group(nullptr);
  std::vector<CDomainElement*> list{&group};
  // The group is accepted by the predicate on purpose. It can then be missing from the result only
  // because it has no component.
  std::set<const CDomainElement*> accepted{&group};
  std::vector<CComponent*> expected;
  // With three elements the list is group, 0, 1, 2; the group, 0 and 2 are accepted, and the
  // expected result is the components of 0 and 2.
  for (std::size_t i = 0; i < elements->size(); ++i) {
    list.push_back((*elements)[i]);
    if (i % 2 != 0) continue;
    accepted.insert((*elements)[i]);
    expected.push_back((*elements)[i]->GetComponent());
  }
  std::vector<CComponent*> out;
  mvauto::AutoFilterElements(
      list, out, [&](const CDomainElement& element) { return accepted.count(&element) != 0; });
  EXPECT_EQ(out, expected);
  std::vector<CComponent*> all;
  // A predicate that accepts everything must give one component for each leaf element.
  mvauto::AutoCollectComponents(*workspace, all, [](const CDomainElement&) { return true; });
  EXPECT_EQ(all.size(), elements->size());
}

// The automation objects are made while the project is open and kept past its closing, as a script
// may do with its handles.
TEST_F(QualityObjects, ObjectsOfAClosedProjectAnswerNothing) {
  OPEN_OR_SKIP();
  CAutoMetric metric(*env, Metric(L"STMT"));
  CAutoCriterion criterion(*env, Criterion(L"STABILITY"));
  CAutoFactor factor(*env, model->FindFactor(L"MAINTAINABILITY", kScopeBitFunction));
  AutoRef categories = criterion.CritCategories();
  ASSERT_NE(As<CAutoCritCategoryCollection>(categories), nullptr);
  AutoRef first = As<CAutoCritCategoryCollection>(categories)->CritCategory(1);
  auto* category = As<CAutoCritCategory>(first);
  ASSERT_NE(category, nullptr);
  // These two checks show that the objects did answer before the close, so the empty answers later
  // are due to it.
  ASSERT_EQ(category->Name(), L"GOOD");
  ASSERT_EQ(metric.Type().size(), 1u);

  // From here on, texts are empty, numbers are 0, bounds have type kEmpty, and methods that would
  // return an object return null.
  ASSERT_TRUE(env->CloseProject(true));
  EXPECT_EQ(metric.Name(), L"");
  EXPECT_EQ(metric.ShortName(), L"");
  EXPECT_EQ(metric.Type(), L"");
  EXPECT_EQ(metric.Kind(), 0);
  EXPECT_EQ(metric.Min().type, VariantType::kEmpty);
  EXPECT_EQ(metric.Max().type, VariantType::kEmpty);
  EXPECT_EQ(metric.SatisfyingComponents({}, {}), nullptr);
  EXPECT_EQ(criterion.Name(), L"");
  EXPECT_EQ(criterion.MetricWeights(), nullptr);
  EXPECT_EQ(criterion.CritCategories(), nullptr);
  EXPECT_EQ(factor.Criteria(), nullptr);
  EXPECT_EQ(factor.FactorCategories(), nullptr);
  EXPECT_EQ(category->Name(), L"");
  EXPECT_EQ(category->RatingMax(), 0);
  EXPECT_EQ(category->Components({}, {}), nullptr);
}

// The same session, driven by scripts through the binding.
class QualityScript : public QualityObjects {
 protected:
  void SetUp() override {
    // The base SetUp comes first, since it makes the env and app_ used below.
    QualityObjects::SetUp();
    mvauto::InstallAutomation(*env);
    app_->GetTemplate(mvshell::kTemplateAutomation)->documentClass =
        &mvauto::CEmbeddedDocument::kClass;
  }
};

// What the script writes, one line per question.
constexpr const char* kScript = R"(
set app $::mvviewer::app
set out [open [lindex $argv 0] w]
set metrics [tclapi::call $app Metrics]
set n [tclapi::get $metrics Number]
for {set i 1} {$i <= $n} {incr i} {
  set m [tclapi::call $metrics Metric $i]
  set metric([tclapi::get $m ShortName]) $m
}
puts $out "Min VG [tclapi::get $metric(VG) Min]"
puts $out "Min LEVL [format %.1f [tclapi::get $metric(LEVL) Min]]"
puts $out "Max DDP [format %.1f [tclapi::get $metric(DDP) Max]]"
puts $out "Max COMF [tclapi::get $metric(COMF) Max]"
set type [tclapi::get $metric(STMT) Type]
puts $out "Type [string length $type] [scan $type %c]"
puts $out "Outside [list [tclapi::call $metrics Metric 0] [tclapi::call $metrics Metric [expr {$n + 1}]]]"
set criterion [tclapi::call [tclapi::call $app Criteria] Criterion 1]
set weights [tclapi::call $criterion MetricWeights]
puts $out "Weight [format %.1f [tclapi::call $weights Weight -1]] [format %.1f [tclapi::call $weights Weight 1]]"
set satisfying [tclapi::call $metric(STMT) SatisfyingComponents "" ""]
set names {}
for {set i 1} {$i <= [tclapi::get $satisfying Number]} {incr i} {
  lappend names [tclapi::get [tclapi::call $satisfying Component $i] Name]
}
puts $out "Satisfying [expr {[lindex $argv 1] in $names}] [llength $names]"
close $out
)";

// The model is changed so that the answers are known in advance, then a script reads them back
// through the binding and its output is compared as text.
TEST_F(QualityScript, BoundsTypeWeightsAndSatisfyingComponents) {
  OPEN_OR_SKIP();
  // The cyclomatic number without a lower bound; statements between 0 and the count of the
  // first function with statements, which then lies on the upper bound.
  model->FindMetric(L"VG", kScopeBitFunction)->GetMetric()->minimum =
      -std::numeric_limits<double>::infinity();
  CMetricItem* statements = model->FindMetric(L"STMT", kScopeBitFunction);
  CWorkSpace* workspace = env->GetCurrentWorkspace();
  ASSERT_TRUE(statements && workspace);
  // Takes the first function that is not external and has at least one statement. Its count
  // becomes the upper bound, so this function must still satisfy the metric.
  CFunction* top = nullptr;
  float bound = 0;
  for (CFunction* function : DrainNewIterator(env->GetCurrentProject()->NewFunctionIterator())) {
    float value = 0;
    if (!function->IsExternal() && workspace->GetMetricValue(function, statements, value) &&
        value > 0) {
      top = function;
      bound = value;
      break;
    }
  }
  ASSERT_NE(top, nullptr);
  statements->GetMetric()->minimum = 0;
  statements->GetMetric()->maximum = bound;
  // Counts the expected functions without using the automation objects. With a bound of 7,
  // functions of 0, 7 and 9 statements would give 2.
  int within = 0;
  for (CFunction* function : DrainNewIterator(env->GetCurrentProject()->NewFunctionIterator())) {
    float value = 0;
    if (!function->IsExternal() && workspace->GetMetricValue(function, statements, value) &&
        value >= 0 && value <= bound)
      ++within;
  }

  const std::string script = scratch_.Write("quality.tcl", kScript);
  bool viewerRuns = true;
  // The name of the function on the bound is passed as the second argument, and the script checks
  // that it is among the satisfying components.
  ASSERT_EQ(mvauto::RunAutomationScript(
                *app_, script, {scratch_ / "out", mvshell::Narrow(top->GetName())}, viewerRuns),
            0);
  // "Type 1 1" is the length of the text and the code of its character. Tcl writes the two empty
  // answers as {} {} inside a list, and weight -1 gives 0.0. The last line is 1 if the function on
  // the bound was found, then the number of components.
  EXPECT_EQ(mrv::test::ReadFile(scratch_ / "out"),
            "Min VG -oo\n"
            "Min LEVL 0.0\n"
            "Max DDP 100.0\n"
            "Max COMF +oo\n"
            "Type 1 1\n"
            "Outside {} {}\n"
            "Weight 0.0 1.0\n"
            "Satisfying 1 " +
                std::to_string(within) + "\n");
}

}  // namespace
}  // namespace mvshell_test
