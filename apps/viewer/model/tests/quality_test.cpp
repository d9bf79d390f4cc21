/*
 * Tests the table of built-in metrics and CViewerQualityModel, which wraps a quality model in
 * metric, criterion, factor and category items. The table turns mnemonics into indexes once Init
 * has built it, and the index helps settle a wrapped metric's name, bounds and family. Tests link
 * their metrics, criteria and factors to the fixture's model before they construct the wrapper,
 * because its constructor reads the model and adds the built-in function metrics that are absent.
 * Model objects lead back to their items through their user data, which the wrapper clears when it
 * is destroyed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "mrv_test/support.h"
#include "mvdata/category.h"
#include "mvdata/formula.h"
#include "mvdata/metricbase.h"
#include "mvdata/project.h"
#include "mvdata/qualitymodel.h"
#include "mvdata/qualitymodelfile.h"
#include "mvviewer/builtin_metrics.h"
#include "mvviewer/quality.h"
#include "nubbase/resource.h"
#include "strings_env.h"

namespace {

// Stands for "no limit" when a metric is linked without bounds of its own.
constexpr double kInf = std::numeric_limits<double>::infinity();

// Takes ownership of the iterator and frees it, so pass a fresh one. It must not be null, since it
// is used unchecked; an iterator without elements gives an empty vector.
template <class T>
std::vector<std::string> Names(CIterator<T*>* raw) {
  std::unique_ptr<CIterator<T*>> it(raw);
  std::vector<std::string> out;
  while (it->HasNext()) out.push_back(Utf8(it->Next()->GetName()));
  return out;
}

TEST(BuiltinMetrics, LookUps) {
  CBuiltinMetrics builtins;
  EXPECT_EQ(builtins.GetIndex(L"VG"), kBuiltinUnknown);  // before the first build
  builtins.Init(nullptr);
  // Mnemonics are matched by case: "VG" is 9 while "vg" is unknown, and "n1" (5) and "N1" (4) are
  // two different metrics. The empty string is a key of its own.
  const struct {
    const wchar_t* mnemonic;
    int index;
  } rows[] = {{L"VG", 9},           {L"DDP", 34},      {L"IB", 35},         {L"PPP", 36},
              {L"STMT", 0},         {L"n1", 5},        {L"N1", 4},          {L"NB_SACO", 29},
              {L"ENTROPY", 44},     {L"LANG_LVL", 55}, {L"", kBuiltinUser}, {L"CLASS", 57},
              {L"APPLICATION", 58}, {L"vg", 59},       {L"nope", 59}};
  for (const auto& row : rows) {
    EXPECT_EQ(builtins.GetIndex(row.mnemonic), row.index) << Utf8(row.mnemonic);
    // Unknown mnemonics share index 59, which cannot lead back to the text asked for, so only the
    // known rows make the round trip.
    if (row.index != kBuiltinUnknown) {
      EXPECT_EQ(builtins.GetMnemonic(row.index), row.mnemonic);
    }
  }
  // An index past the end gives the same answer as the unknown one.
  EXPECT_EQ(builtins.GetMnemonic(60), L"UNKNOWN");
  EXPECT_EQ(builtins.GetMnemonic(59), L"UNKNOWN");
  EXPECT_EQ(Utf8(builtins.GetDescription(9)), "Cyclomatic number");
  EXPECT_EQ(Utf8(builtins.GetDescription(30)), "Number of returns");
  EXPECT_EQ(Utf8(builtins.GetDescription(58)), "Application Metric");
  EXPECT_EQ(builtins.GetDescription(-1), L"UNKNOWN");
  // Every index 0..58 has its row.
  for (int index = 0; index <= 58; ++index) {
    EXPECT_NE(builtins.GetDescription(index), L"UNKNOWN") << index;
  }
}

// The coverage rates take their mnemonics from the string table on the first build only.
TEST(BuiltinMetrics, CoverageMnemonicsFromTheFirstTable) {
  mrv::test::ScratchDir dir;
  const std::string path = dir.Write("renamed.str", "16153 \"DDPR\"\n16154 \"IBR\"\n");
  NubModule* saved = NubGetResourceHandle();
  NubModule* renamed = NubLoadLibrary(SString(path.c_str()).c_str());
  ASSERT_NE(renamed, nullptr);
  // The resource handle is shared beyond this test, so it is swapped only around the first Init
  // and put back before the library is freed. Otherwise later string look-ups would go to an
  // unloaded table.
  NubSetResourceHandle(renamed);
  CBuiltinMetrics builtins;
  builtins.Init(nullptr);
  NubSetResourceHandle(saved);
  NubFreeLibrary(renamed);
  // Runs with the usual table in place again. If this build took the mnemonics anew, "DDPR" would
  // be lost.
  builtins.Init(nullptr);
  EXPECT_EQ(builtins.GetIndex(L"DDPR"), kBuiltinDDP);
  EXPECT_EQ(builtins.GetIndex(L"DDP"), kBuiltinUnknown);
  EXPECT_EQ(builtins.GetMnemonic(kBuiltinIB), L"IBR");
  EXPECT_EQ(builtins.GetMnemonic(kBuiltinPPP), L"PPP");  // missing from that table: kept
}

TEST(BuiltinMetrics, Families) {
  // Both ends of a range are included, and the ranges leave no gap from 0 to 60. kFamilyCount is
  // the family of indexes 0 to 5, not the number of families. The class (57), application (58) and
  // unknown (59) indexes fall under kFamilyOther, as do 60 and -1, which lie outside the table.
  const struct {
    int first, last, family;
  } rows[] = {{0, 5, kFamilyCount},       {6, 33, kFamilyControlGraph}, {34, 36, kFamilyCoverage},
              {37, 44, kFamilyCallGraph}, {45, 55, kFamilyDerivedText}, {56, 60, kFamilyOther},
              {-1, -1, kFamilyOther}};
  for (const auto& row : rows) {
    for (int i = row.first; i <= row.last; ++i) EXPECT_EQ(GetBuiltinFamily(i), row.family) << i;
  }
}

// A project with a metric base, a quality-model file and an empty model for C.
class ViewerQuality : public ::testing::Test {
 protected:
  // Builds from the outside in: the metric base provides the language, which both the project and
  // the model need, and the table is initialized last, with the model. What is made with new here
  // is handed on by the Set and Link calls; the fixture deletes none of it.
  ViewerQuality() {
    base = new CMvMetricBase;
    project.SetMetricBase(base);
    c = base->NewLanguage(u"1", u"C");
    project.SetLanguage(c);
    file = new CMvQualityModelFile(SPathName(u"/q/quality.ref"), u"h");
    project.LinkQualityModelFile(file);
    model = new CMvQualityModel;
    model->LinkLanguage(c);
    file->LinkQualityModel(model);
    builtins.Init(model);
  }

  // Takes the mnemonic before the name, while MvNewMetric wants the name first. With an empty
  // name, a metric that has a built-in index can be given the table's description by the wrapper.
  CMvMetric* Metric(int scope, const char16_t* mnemonic, const char16_t* name = u"",
                    double minimum = -kInf, double maximum = kInf) {
    CMvMetric* metric = MvNewMetric(scope, name, u"", -1, minimum, maximum, 0, mnemonic, nullptr);
    model->LinkMetric(metric);
    return metric;
  }

  // Makes a function criterion. The formula and categories are linked before the criterion joins
  // the model, and a null formula leaves it without one.
  CMvCriteria* Criterion(const char16_t* name, CMvBaseExpr* formula,
                         std::vector<CMvCriteriaCategory*> categories = {}) {
    auto* criterion = new CMvFunctionCriteria(name, u"", -1);
    if (formula) criterion->LinkFormula(formula);
    for (CMvCriteriaCategory* category : categories) criterion->LinkCriteriaCategory(category);
    model->LinkCriteria(criterion);
    return criterion;
  }

  // Makes a new node on each call, so a metric used in two formulas has a node in each. The
  // mnemonic alone does not tie the node to the metric; LinkMetric does.
  static CMvMetricExpr* Ref(CMvMetric* metric) {
    auto* node = new CMvMetricExpr(metric->mnemonic.c_str(), false);
    node->LinkMetric(metric);
    return node;
  }

  // Nested calls fix the shape of the tree: Op(Op(a, b), c) leans to the left and has the leaves
  // a, b, c in that order, which the expected lists depend on.
  static CMvBinaryExpr* Op(CMvBaseExpr* left, CMvBaseExpr* right) {
    auto* node = new CMvBinaryExpr(u"+");
    node->LinkLeftExpr(left);
    node->LinkRightExpr(right);
    return node;
  }

  CMvProject project{SPathName(u"/q/p.prj")};
  CMvMetricBase* base;
  CMvLanguage* c;
  CMvQualityModelFile* file;
  // A wrapper local to a test is destroyed before the fixture, so the model is still there when
  // the wrapper clears its user data.
  CMvQualityModel* model;
  CBuiltinMetrics builtins;
};

TEST_F(ViewerQuality, BuiltinFunctionMetricsAreInstalledOnce) {
  CMvMetric* vg = Metric(kMvScopeFunction, u"VG", u"my vg");
  CViewerQualityModel viewer(model, builtins);
  int functionMetrics = 0;
  // The comma expression counts the metric and then returns 0, which lets the walk go on to the
  // next one.
  model->MapFunctionMetrics([](CMvMapObject*, void* n) { return ++*static_cast<int*>(n), 0; },
                            &functionMetrics);
  // "VG" was linked beforehand and is not installed a second time, so the total is the built-in
  // count and not one more.
  EXPECT_EQ(functionMetrics, kBuiltinFunctionMetricCount);
  EXPECT_EQ(model->FindFunctionMetric(u"VG"), vg);
  CMvMetric* stmt = model->FindFunctionMetric(u"STMT");
  ASSERT_NE(stmt, nullptr);
  EXPECT_NE(dynamic_cast<CBuiltinFunctionMetric*>(stmt), nullptr);
  EXPECT_EQ(Utf8(mvviewer::FromModel(stmt->name)), "Number of statements");
  EXPECT_EQ(stmt->valueType, kMvValueTypeReal);
  EXPECT_EQ(stmt->minimum, -kInf);
  // The wrapper of each metric is found through the metric.
  EXPECT_EQ(viewer.FindMetric(L"VG", kScopeBitFunction)->GetMetric(), vg);
  EXPECT_EQ(viewer.FindMetric(L"VG", kScopeBitFunction)->GetIndex(), 9);
}

TEST_F(ViewerQuality, ModelWithoutVGGainsTheCyclomaticNumber) {
  // Nothing was linked before, so the "VG" found below can only come from this constructor.
  CViewerQualityModel viewer(model, builtins);
  CMvMetric* vg = model->FindFunctionMetric(u"VG");
  ASSERT_NE(vg, nullptr);
  EXPECT_EQ(Utf8(mvviewer::FromModel(vg->name)), "Cyclomatic number");
  EXPECT_EQ(viewer.FindMetricByIndex(9)->GetMetric(), vg);
}

TEST_F(ViewerQuality, IndexesByScopeAndBasicMetric) {
  // A basic metric whose own mnemonic is not built in but one of whose aliases is.
  CMvBasicMetric* ct = base->NewBasicMetric(u"10", u"ct_vg", u"complexity", u"", 0);
  // Both aliases refer to the basic metric by its id "10". "VG" is the second, so looking at the
  // first alias alone would not find the built-in one.
  base->NewAliasMetric(u"20", u"other", u"10");
  base->NewAliasMetric(u"21", u"VG", u"10");
  ASSERT_EQ(ct->GetAliasMetrics().size(), 2u);
  CMvBasicMetric* lines = base->NewBasicMetric(u"11", u"lc_line", u"", u"", 0);

  // "cx" is not a built-in mnemonic; it gets index 9 through its basic metric's alias "VG".
  CMvMetric* aliased = Metric(kMvScopeFunction, u"cx");
  aliased->LinkBasicMetric(ct);
  CMvMetric* unknown = Metric(kMvScopeFunction, u"STMT");  // its basic metric decides: 59
  unknown->LinkBasicMetric(lines);
  // Has no basic metric, so its own mnemonic gives the index, 14.
  CMvMetric* own = Metric(kMvScopeFunction, u"N_IN");
  // Outside function scope the mnemonic does not give the index: the same "VG" becomes 58 for the
  // application, 57 for a class and 59 for a module.
  CMvMetric* app = Metric(kMvScopeApplication, u"VG");
  CMvMetric* cls = Metric(kMvScopeClass, u"VG");
  CMvMetric* module = Metric(kMvScopeModule, u"VG");
  CViewerQualityModel viewer(model, builtins);

  const struct {
    CMvMetric* metric;
    int index;
    int scope;
  } rows[] = {{aliased, 9, kScopeBitFunction}, {unknown, 59, kScopeBitFunction},
              {own, 14, kScopeBitFunction},    {app, 58, kScopeBitApplication},
              {cls, 57, kScopeBitClass},       {module, 59, kScopeBitOther}};
  for (const auto& row : rows) {
    CMetricItem* item = viewer.FindMetric(mvviewer::FromModel(row.metric->mnemonic), row.scope);
    ASSERT_NE(item, nullptr) << Utf8(mvviewer::FromModel(row.metric->mnemonic));
    EXPECT_EQ(item->GetMetric(), row.metric);
    EXPECT_EQ(item->GetIndex(), row.index) << Utf8(item->GetName());
    EXPECT_EQ(item->GetScope(), row.scope);
  }
  // A built-in index with an empty short name takes the description; a named one keeps its name,
  // and so does one whose basic metric has a name.
  EXPECT_EQ(Utf8(mvviewer::FromModel(own->name)), "Number of entry nodes");
  EXPECT_TRUE(aliased->name.empty());
  // The name in the model stays empty; only the item's short name is taken from the basic metric.
  EXPECT_EQ(Utf8(viewer.FindMetric(L"cx", kScopeBitFunction)->GetShortName()), "complexity");
  // The item of the installed "VG" is not the aliased one: FindMetricByIndex gives the first.
  EXPECT_EQ(viewer.FindMetricByIndex(9)->GetMetric(), aliased);
  EXPECT_EQ(viewer.FindMetric(L"VG", kScopeBitClass | kScopeBitApplication)->GetMetric(), app);
  // The scope argument is a mask. With both bits set above, the application metric was returned,
  // so the class bit has to stand alone to reach this one.
  EXPECT_EQ(viewer.FindMetric(L"VG", kScopeBitClass)->GetMetric(), cls);
  EXPECT_EQ(viewer.FindMetric(L"vg", ~0), nullptr);
}

TEST_F(ViewerQuality, BoundsOfItems) {
  // The limits 10 and 20 are there to be passed over: the item of this coverage rate reports 0 to
  // 100 whatever the model says.
  CMvMetric* ddp = Metric(kMvScopeFunction, u"DDP", u"", 10, 20);
  CMvMetric* stmt = Metric(kMvScopeFunction, u"STMT", u"", 1.5, 40);
  CViewerQualityModel viewer(model, builtins);
  // Neither value is an expected bound, so a call that left its argument unset would show.
  float low = -1, high = -1;
  CMetricItem* coverage = viewer.FindMetric(L"DDP", kScopeBitFunction);
  ASSERT_EQ(coverage->GetMetric(), ddp);
  EXPECT_EQ(coverage->GetMin(low), 1);
  EXPECT_EQ(coverage->GetMax(high), 1);
  EXPECT_EQ(low, 0.0f);
  EXPECT_EQ(high, 100.0f);
  CMetricItem* plain = viewer.FindMetric(L"STMT", kScopeBitFunction);
  ASSERT_EQ(plain->GetMetric(), stmt);
  plain->GetMin(low);
  plain->GetMax(high);
  EXPECT_EQ(low, 1.5f);
  EXPECT_EQ(high, 40.0f);
  // The limits themselves are in bounds: with 1.5 to 40, the value 1 is out and 40 is in.
  EXPECT_FALSE(plain->IsInBounds(1.0f));
  EXPECT_TRUE(plain->IsInBounds(40.0f));
  CMetricItem* installed = viewer.FindMetric(L"N_OUT", kScopeBitFunction);
  for (float v : {-1e30f, 0.0f, 1e30f, std::numeric_limits<float>::infinity()}) {
    EXPECT_TRUE(installed->IsInBounds(v)) << v;
  }
  // NaN compares false with every number, infinite limits included, so it is out of bounds even
  // where infinity is accepted.
  EXPECT_FALSE(installed->IsInBounds(std::nanf("")));
  EXPECT_TRUE(viewer.FindMetricByIndex(kBuiltinIB)->IsGraphComputed());
  EXPECT_TRUE(viewer.FindMetricByIndex(40)->IsGraphComputed());
  // The family does not settle this: DDP and IB are both coverage rates, yet they give different
  // answers.
  EXPECT_FALSE(viewer.FindMetricByIndex(kBuiltinDDP)->IsGraphComputed());
}

TEST_F(ViewerQuality, CategoriesBestFirstAndWeightsInReverseLeafOrder) {
  CMvMetric* a = Metric(kMvScopeFunction, u"a");
  CMvMetric* b = Metric(kMvScopeFunction, u"b");
  CMvMetric* c3 = Metric(kMvScopeFunction, u"c");
  CMvBinaryExpr* formula = Op(Op(Ref(a), Ref(b)), Ref(c3));
  std::vector<std::string> leaves;
  for (MvPosition p = formula->GetFirstDependsPosition(); p;) {
    // Inserting at the front reverses the walk: the formula hands out a, b, c and the list ends up
    // as c, b, a, the order expected of the item's metrics.
    leaves.insert(leaves.begin(), nub::ToUtf8(formula->GetNextDepends(p)->name));
  }
  ASSERT_EQ(leaves, (std::vector<std::string>{"c", "b", "a"}));
  Criterion(u"size", formula,
            {new CMvCriteriaCategory(u"bad", 0, 5, 0), new CMvCriteriaCategory(u"good", 10, 20, 2),
             new CMvCriteriaCategory(u"fair", 6, 9, 1),
             new CMvCriteriaCategory(u"also good", 15, 30, 2)});
  Criterion(u"single", Ref(b));
  CViewerQualityModel viewer(model, builtins);

  CCriterionItem* size = viewer.FindCriterion(L"size", kScopeBitFunction);
  ASSERT_NE(size, nullptr);
  // Sorted by the last constructor argument, highest first. "good" and "also good" both have 2 and
  // keep the order in which they were linked.
  EXPECT_EQ(Names(size->NewCategoryIterator()),
            (std::vector<std::string>{"good", "also good", "fair", "bad"}));
  EXPECT_EQ(Names(size->NewMetricIterator()), leaves);
  std::unique_ptr<CIterator<CMetricWeight*>> weights(size->NewWeightIterator());
  while (weights->HasNext()) {
    CMetricWeight* weight = weights->Next();
    EXPECT_EQ(weight->GetWeight(), 1.0f);
    // Compares pointers: the weight must refer to the very item the look-up returns, not to an
    // equal one.
    EXPECT_EQ(weight->GetMetricItem(), viewer.FindMetric(weight->GetMetricItem()->GetName(), 4));
  }
  // A formula that is a single reference, with no operator above it, still yields its metric.
  EXPECT_EQ(Names(viewer.FindCriterion(L"single", 4)->NewMetricIterator()),
            (std::vector<std::string>{"b"}));
  // The category items are the ones the look-up gives.
  CCategoryItem* best = size->GetCategories().front();
  EXPECT_EQ(viewer.GetCriteriaCategoryItem(static_cast<CMvCriteriaCategory*>(best->GetCategory())),
            best);
  // A null category is a permitted argument and gives null.
  EXPECT_EQ(viewer.GetCriteriaCategoryItem(nullptr), nullptr);
}

TEST_F(ViewerQuality, FactorsReachMetricsThroughTheirCriteria) {
  CMvMetric* a = Metric(kMvScopeFunction, u"a");
  CMvMetric* b = Metric(kMvScopeFunction, u"b");
  CMvMetric* c3 = Metric(kMvScopeFunction, u"c");
  // Both criteria use b, to show that a factor lists a shared metric once: "first" gives b, a and
  // "second" gives c, b, of which only c is new, so the result is b, a, c.
  CMvCriteria* first = Criterion(u"first", Op(Ref(a), Ref(b)));
  CMvCriteria* second = Criterion(u"second", Op(Ref(b), Ref(c3)));
  auto criterionRef = [](CMvCriteria* k) {
    auto* node = new CMvCriteriaExpr(k->name.c_str(), false);
    node->LinkCriteria(k);
    return node;
  };
  auto* factor = new CMvFunctionFactor(u"maintainability", u"", -1);
  factor->LinkFormula(Op(criterionRef(first), criterionRef(second)));
  factor->LinkFactorCategory(new CMvFactorCategory(u"poor", 0, 1));
  factor->LinkFactorCategory(new CMvFactorCategory(u"fine", 2, 3));
  model->LinkFactor(factor);
  // Has no formula, so it appears among the class factors without leading to a metric.
  auto* classFactor = new CMvClassFactor(u"reuse", u"", -1);
  model->LinkFactor(classFactor);
  CViewerQualityModel viewer(model, builtins);

  CFactorItem* item = viewer.FindFactor(L"maintainability", kScopeBitFunction);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(Names(item->NewCriterionIterator()), (std::vector<std::string>{"second", "first"}));
  // Each criterion's metrics are appended as the criterion is taken, in formula order.
  EXPECT_EQ(Names(item->NewMetricIterator()), (std::vector<std::string>{"b", "a", "c"}));
  // "fine", with the higher range 2 to 3, comes before "poor" although it was linked after it.
  EXPECT_EQ(Names(item->NewCategoryIterator()), (std::vector<std::string>{"fine", "poor"}));
  // The used metrics follow the criteria list instead.
  EXPECT_EQ(Names(viewer.NewUsedMetricIterator(kScopeBitFunction)),
            (std::vector<std::string>{"c", "b", "a", "DDP", "IB", "PPP"}));
  // The coverage rates that end the function list are not added for classes.
  EXPECT_EQ(Names(viewer.NewUsedMetricIterator(kScopeBitClass)), std::vector<std::string>{});
  EXPECT_EQ(Names(viewer.NewFactorIterator(kScopeBitClass)), (std::vector<std::string>{"reuse"}));
  // The model's criteria come in the order they were linked, unlike a factor's own criteria, which
  // came out reversed above.
  EXPECT_EQ(Names(viewer.NewCriterionIterator(kScopeBitFunction)),
            (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(Names(viewer.NewBuiltinMetricIterator(kFamilyCoverage)),
            (std::vector<std::string>{"DDP", "IB", "PPP"}));
  // The table has indexes for this family (45 to 55), but the wrapper installs no metric for them,
  // so there is nothing to walk.
  EXPECT_EQ(Names(viewer.NewBuiltinMetricIterator(kFamilyDerivedText)), std::vector<std::string>{});
  // The items follow the index, from "STMT" at 0 to "n1" at 5.
  EXPECT_EQ(Names(viewer.NewBuiltinMetricIterator(kFamilyCount)),
            (std::vector<std::string>{"STMT", "N_COM", "N2", "n2", "N1", "n1"}));
}

TEST_F(ViewerQuality, LanguageOfFindMetricByIndex) {
  CViewerQualityModel viewer(model, builtins);
  const std::wstring cName = L"C", ada = L"Ada";
  // The optional language must be the model's own: index 0 is found for C and gives null for Ada.
  // Without the argument no language is compared.
  EXPECT_NE(viewer.FindMetricByIndex(0, &cName), nullptr);
  EXPECT_EQ(viewer.FindMetricByIndex(0, &ada), nullptr);
  EXPECT_EQ(viewer.FindMetricByIndex(kBuiltinUnknown), nullptr);
}

TEST_F(ViewerQuality, WrappersAreFoundAgainAndReleaseTheModel) {
  CMvMetric* a = Metric(kMvScopeFunction, u"a");
  CMvCriteria* k = Criterion(u"k", Ref(a));
  {
    // Lives only in this block, so that the state after its destruction can be checked.
    CViewerQualityModel viewer(model, builtins);
    EXPECT_NE(model->GetUserData(), 0u);
    EXPECT_NE(a->GetUserData(), 0u);
    EXPECT_EQ(viewer.MetricItemOf(a), viewer.FindMetric(L"a", kScopeBitFunction));
    EXPECT_EQ(viewer.CriterionItemOf(k), viewer.FindCriterion(L"k", kScopeBitFunction));
  }
  // A value left here would lead from the model to an item that no longer exists.
  EXPECT_EQ(model->GetUserData(), 0u);
  EXPECT_EQ(a->GetUserData(), 0u);
  EXPECT_EQ(k->GetUserData(), 0u);
  // A second wrapper over the same model adds nothing more.
  CViewerQualityModel again(model, builtins);
  // The metrics installed by the first wrapper stay in the model after it is gone. The second one
  // finds them there, which leaves the built-in count plus the metric "a".
  EXPECT_EQ(Names(again.NewMetricIterator(kScopeBitFunction)).size(),
            static_cast<std::size_t>(kBuiltinFunctionMetricCount + 1));
}

// Tables that were never built know no built-in metric, so nothing is installed.
TEST_F(ViewerQuality, NoTablesNoInstalledMetrics) {
  Metric(kMvScopeFunction, u"VG");
  // The fixture's own table is already initialized, so the test needs a separate one that never
  // sees Init.
  CBuiltinMetrics never;
  CViewerQualityModel viewer(model, never);
  EXPECT_EQ(model->GetMetricCount(), 1);
  // With a built table this would be 9.
  EXPECT_EQ(viewer.FindMetric(L"VG", kScopeBitFunction)->GetIndex(), kBuiltinUnknown);
}

TEST_F(ViewerQuality, MetricMnemonicLookUp) {
  Metric(kMvScopeClass, u"cl_stat");
  // The result does not tell whether the mnemonic was found: an absent one comes back as it was
  // given, and so it does with a null model.
  EXPECT_EQ(GetMetricMnemonic(L"cl_stat", model), L"cl_stat");
  EXPECT_EQ(GetMetricMnemonic(L"absent", model), L"absent");
  EXPECT_EQ(GetMetricMnemonic(L"absent", nullptr), L"absent");
}

}  // namespace
