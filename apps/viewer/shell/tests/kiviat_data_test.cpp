// What the Kiviat graphs and tables are filled with: axes, groups and legend rows from the quality
// model for one element, and the statistics of a workspace.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "mvdata/metricbase.h"
#include "mvshell/kiviat_data.h"
#include "quality_items_fixture.h"

namespace {

using mvshell::CKiviatData;
using mvshell::CKiviatStatistics;

// The value that marks a metric as undefined; the statistics give it back when they cannot be
// computed.
constexpr float kUndefined = 1e10F;

// Builds functions with measured metrics in the model m, puts them in a workspace and reads back
// what CKiviatData made of them.
class KiviatDataTest : public ::testing::Test {
 protected:
  std::string Legend(const CKiviatData& data) const {
    std::string text;
    data.Legend().GetText(text);
    return text;
  }
  CDomainElement* ElementOf(CWorkSpace& workspace, CComponent* component) {
    return workspace.ElementOfComponent(component);
  }
  // Looks the factor up at function scope, which matches the functions the tests measure.
  CFactorItem* Factor(const wchar_t* name) {
    return m.quality->FindFactor(name, kScopeBitFunction);
  }

  workspace_test::QualityItemsModel m;
};

// The deviations are the average minus and plus the population standard deviation. For 1, 2, 3 and
// 6 the average is 3 and the squared distances 4, 1, 0 and 9 give a variance of 14 / 4 = 3.5,
// whose root 1.8708 leads to 1.1292 and 4.8708. A single undefined component makes all five
// results undefined.
TEST_F(KiviatDataTest, StatisticsOverTheComponentsThatAreNotExternal) {
  const struct {
    const char* what;
    std::vector<std::vector<float>> values;  // alpha of each function; {} for none
    // Filled in member order: min, max, low deviation, high deviation, average.
    CKiviatStatistics expected;
  } rows[] = {
      {"four values", {{1}, {2}, {3}, {6}}, {1, 6, 1.1291713F, 4.8708287F, 3}},
      {"one value", {{5}}, {5, 5, 5, 5, 5}},
      {"one undefined",
       {{1}, {2}, {}},
       {kUndefined, kUndefined, kUndefined, kUndefined, kUndefined}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    std::vector<CComponent*> components;
    int n = 0;
    for (const std::vector<float>& values : row.values) {
      // The counter starts again with each row, so the names run fa, fb, fc and so on.
      const std::u16string name = u"f" + std::u16string(1, static_cast<char16_t>(u'a' + n++));
      components.push_back(m.Measured(name.c_str(), values));
    }
    // An external function counts nowhere, whatever it holds.
    CFunction* external = m.Function(u"ext", nullptr, true);
    // If this value were counted, the first row would give a maximum of 100 and an average of 112
    // / 5 = 22.4 instead of 6 and 3.
    CMvApiDomain::SetGlobalMetricValue(external->GetMvComponent(), m.alpha, 100);
    components.push_back(external);
    std::unique_ptr<CWorkSpace> workspace = m.Over(components);
    const CKiviatStatistics s = CKiviatData().ComputeStatistics(*workspace, *m.Item(L"alpha"));
    EXPECT_FLOAT_EQ(s.min, row.expected.min);
    EXPECT_FLOAT_EQ(s.max, row.expected.max);
    EXPECT_FLOAT_EQ(s.average, row.expected.average);
    EXPECT_FLOAT_EQ(s.lowDeviation, row.expected.lowDeviation);
    EXPECT_FLOAT_EQ(s.highDeviation, row.expected.highDeviation);
  }
}

// A workspace whose components lack the value without reporting it undefined.
class SilentWorkspace : public CWorkSpace {
 public:
  using CWorkSpace::CWorkSpace;
  // The false return says there is no value, while the output is 0 and not the undefined mark, so
  // the caller cannot recognise the gap by the number alone.
  bool GetMetricValue(CComponent*, CMetricItem*, float& out) override {
    out = 0;
    return false;
  }
};

// The measured 1 and 2 are hidden by the override. Minimum and maximum therefore stay undefined,
// while the average and both deviations come out as 0.
TEST_F(KiviatDataTest, ValuesMissingWithoutUndefinedLeaveMinAndMaxUndefinedAndTheAverageZero) {
  std::vector<CComponent*> components{m.Measured(u"a", {1}), m.Measured(u"b", {2})};
  CVectorIterator<CComponent*> it(components);
  SilentWorkspace workspace(&m.project, &it, kWorkspaceKindFunction);
  const CKiviatStatistics s = CKiviatData().ComputeStatistics(workspace, *m.Item(L"alpha"));
  EXPECT_EQ(s.min, kUndefined);
  EXPECT_EQ(s.max, kUndefined);
  EXPECT_EQ(s.average, 0);
  EXPECT_EQ(s.lowDeviation, 0);
  EXPECT_EQ(s.highDeviation, 0);
}

TEST_F(KiviatDataTest, MetricsOfAnElementWithEqualLimitsWidenedOnTheAxisOnly) {
  // The values go to alpha, beta and gamma in that order, as the legend below shows; the axes come
  // in another order.
  CFunction* f = m.Measured(u"f", {20, 5, 50});
  std::unique_ptr<CWorkSpace> workspace = m.Over({f});
  CKiviatData data;
  ASSERT_TRUE(data.FillItemMetrics(ElementOf(*workspace, f), nullptr, Factor(L"speed")));
  // The factor's metrics in the order its criteria's formulas give them.
  ASSERT_EQ(data.Axes().size(), 3u);
  const mvshell::CKiviatAxis& beta = data.Axes()[0];
  EXPECT_EQ(beta.name, L"beta");
  EXPECT_EQ(beta.kind, kScopeBitFunction);
  // Limits of 5 and 5 would leave the axis no length, so they are moved apart to 4.9999 and
  // 5.0001, with the value 5 in the middle.
  EXPECT_FLOAT_EQ(beta.low, 5 - 0.0001F);
  EXPECT_FLOAT_EQ(beta.high, 5 + 0.0001F);
  // Alpha's 20 lies above its high limit of 10 and is still listed as measured, because the legend
  // does not clamp values to the axis.
  EXPECT_EQ(Legend(data),
            "AXIS\tLOW.\tHIGH.\tVALUE\t\r\n"
            "beta\t5.00\t5.00\t5.00\t\r\n"
            "alpha\t0.00\t10.00\t20.00\t\r\n"
            "gamma\t0.00\t100.00\t50.00\t\r\n");
}

// A refused fill returns false and leaves axes and legend empty, so a caller is not left with the
// previous element's graph.
TEST_F(KiviatDataTest, NothingIsFilledWithoutAMeasuredSubjectOrAMetric) {
  CFunction* f = m.Measured(u"f", {1});
  CFunction* external = m.Function(u"ext", nullptr, true);
  std::unique_ptr<CWorkSpace> workspace = m.Over({f, external});
  CDomainElement* group = m.GroupOf(*workspace, {ElementOf(*workspace, f)});
  CVectorIterator<CMetricItem*> none(std::vector<CMetricItem*>{});
  CKiviatData data;
  // This fill succeeds first, so that the first refused call below has old content to drop.
  ASSERT_TRUE(data.FillItemMetrics(ElementOf(*workspace, f), nullptr, Factor(L"speed")));
  const struct {
    const char* what;
    CDomainElement* element;
    CFactorItem* item;
  } rows[] = {{"group", group, Factor(L"speed")},
              {"external", ElementOf(*workspace, external), Factor(L"speed")},
              {"no subject", nullptr, Factor(L"speed")},
              {"no item", ElementOf(*workspace, f), nullptr}};
  for (const auto& row : rows) {
    EXPECT_FALSE(data.FillItemMetrics(row.element, nullptr, row.item)) << row.what;
    EXPECT_TRUE(data.Axes().empty()) << row.what;
    EXPECT_TRUE(data.Legend().Rows().empty()) << row.what;
  }
  // An iterator with no metrics is refused for a measured element and for a workspace alike.
  EXPECT_FALSE(data.FillMetrics(ElementOf(*workspace, f), nullptr, none));
  EXPECT_FALSE(data.FillAverages(workspace.get(), none));
  // A workspace holding just an external function has no component to average.
  std::unique_ptr<CWorkSpace> externals = m.Over({external});
  EXPECT_FALSE(data.FillItemAverages(externals.get(), Factor(L"speed")));
}

// The axes form one flat list, and each group's metricCount says how many consecutive axes belong
// to it: lone takes gamma, then quick takes beta and alpha. The order of groups and axes must
// therefore agree.
TEST_F(KiviatDataTest, CriteriaGroupTheirMetricsAndTheSynthesisEndsTheLegend) {
  CFunction* f = m.Measured(u"f", {1, 5, 7});
  std::unique_ptr<CWorkSpace> workspace = m.Over({f});
  CKiviatData data;
  ASSERT_TRUE(data.FillCriterionSynthesis(ElementOf(*workspace, f), nullptr, Factor(L"speed")));
  std::vector<std::wstring> groups;
  for (const mvshell::CKiviatGroup& group : data.Groups())
    groups.push_back(group.name + L":" + std::to_wstring(group.metricCount));
  std::vector<std::wstring> axes;
  for (const mvshell::CKiviatAxis& axis : data.Axes()) axes.push_back(axis.name);
  const std::string legend = Legend(data);
  // The factor lists its criteria, and each criterion its metrics, as their formulas give them.
  EXPECT_EQ(groups, (std::vector<std::wstring>{L"lone:1", L"quick:2"}));
  EXPECT_EQ(axes, (std::vector<std::wstring>{L"gamma", L"beta", L"alpha"}));
  // This legend has a row for each criterion, not for each metric, and the class of the factor as
  // a whole comes last.
  EXPECT_EQ(legend, "CRITERION\tCLASS\t\r\nlone\t***\t\r\nquick\t***\t\r\nSYNTHESIS\t***\t\r\n");
  // The legend's rows from the header on.
  std::unique_ptr<CIterator<const std::vector<std::string>*>> rows(data.Legend().NewListIterator());
  std::vector<std::string> first;
  while (rows->HasNext()) first.push_back(rows->Next()->front());
  // One header, two criteria and the synthesis make four rows.
  EXPECT_EQ(first.size(), 4u);
  EXPECT_EQ(first.front(), "CRITERION");
  EXPECT_EQ(first.back(), "SYNTHESIS");
}

// Alpha is 1 and 3 in the two functions, so its average is 2 and its standard deviation 1, giving
// deviations of 1 and 3. The axis carries the average in its value field.
TEST_F(KiviatDataTest, AveragesShowTheStoredLimitsAndTheStatistics) {
  std::unique_ptr<CWorkSpace> workspace =
      m.Over({m.Measured(u"a", {1, 5, 10}), m.Measured(u"b", {3, 5, 30})});
  CKiviatData data;
  ASSERT_TRUE(data.FillItemAverages(workspace.get(), Factor(L"speed")));
  // The axes are beta, alpha, gamma, so alpha has index 1; in the legend the header shifts it to
  // row 2.
  const mvshell::CKiviatAxis& alpha = data.Axes()[1];
  EXPECT_FLOAT_EQ(alpha.value, 2);
  EXPECT_FLOAT_EQ(alpha.lowDeviation, 1);
  EXPECT_FLOAT_EQ(alpha.highDeviation, 3);
  EXPECT_EQ(data.Legend().Rows().front(),
            (std::vector<std::string>{"AXIS", "LOW.", "HIGH.", "MIN.", "MAX.", "AVERAGE"}));
  EXPECT_EQ(data.Legend().Rows()[2],
            (std::vector<std::string>{"alpha", "0.00", "10.00", "1.00", "3.00", "2.00"}));
  // Equal limits: the widened ones are stored.
  EXPECT_FLOAT_EQ(data.Axes()[0].low, 5 - 0.0001F);
  EXPECT_FLOAT_EQ(data.Axes()[0].high, 5 + 0.0001F);
}

}  // namespace
