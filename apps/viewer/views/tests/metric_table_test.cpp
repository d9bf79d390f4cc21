// The "Average table" of a workspace window: the statistics of each metric over the
// workspace's components that are not external, the rows of the chosen factor or of every
// metric, and when it fills again.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "mvshell/notification.h"
#include "mvviews/metric_table.h"
#include "quality_session.h"

namespace mvshell_test {
namespace {

using mvviews::CDomainMetricTable;

// The helpers turn the table into plain strings, so the tests compare whole rows with literals,
// number formatting and empty cells included.
class MetricTable : public QualitySession {
 protected:
  // The table's text with its header, rows as lines, cells joined by "|".
  static std::vector<std::string> Rows(const CDomainMetricTable& table) {
    std::string text;
    table.GetContentsAsText(text, true);
    std::vector<std::string> rows;
    std::istringstream in(text);
    // A table without text gives an empty vector, not one blank row; the case with externals only
    // relies on this.
    for (std::string line; std::getline(in, line);) {
      // getline stops at the line feed, so a carriage return before it would stay on the last cell
      // and break the comparison.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      for (char& c : line)
        if (c == '\t') c = '|';
      rows.push_back(line);
    }
    return rows;
  }
  static std::string RowOf(const CDomainMetricTable& table, const std::string& metric) {
    // The match is anchored at the row's start and includes the separator, so "m" finds "m|m|..."
    // but not a metric whose name merely begins with m. The first match wins.
    for (const std::string& row : Rows(table))
      if (row.rfind(metric + "|", 0) == 0) return row;
    return "";
  }
};

// The values 1, 2, 3, 6 and one component without a value; x, external, has a value that
// must count nowhere.
TEST_F(MetricTable, StatisticsOfTheFactorsMetricOverTheNonExternalComponents) {
  for (std::size_t i = 0; i < 4; ++i) Value(i, m, std::vector<float>{1, 2, 3, 6}[i]);
  Value(4, m, std::nullopt);
  Value(5, m, 100);
  CWorkSpace* workspace = Workspace({F(0), F(1), F(2), F(3), F(4), F(5)});
  CDomainMetricTable& table = Open<CDomainMetricTable>(*workspace);
  table.SelectItemNames(L"maintainability", L"");
  // The mean is (1+2+3+6)/4 = 3. The squared deviations 4+1+0+9 are divided by 4, not 3, giving
  // sqrt(3.5) = 1.87. Acceptance counts only components with a value, 3 of 4 (6 is out of bounds),
  // while the undefined share is 1 of the 5 non-external ones.
  EXPECT_EQ(Rows(table),
            (std::vector<std::string>{
                "Metrics|Ident.|Average|Std dev.|Min. value|Max. value|% Acc.|% Undef.",
                "m|m|3.00|1.87|1.00|6.00|75.00|20.00"}));
}

TEST_F(MetricTable, RowsOfOneValueNoValueAndNoComponents) {
  // components and values run in parallel: values[i] goes to the function with index
  // components[i], and nullopt means no value. An empty rows list expects not even a header.
  struct Case {
    const char* what;
    std::vector<std::size_t> components;
    std::vector<std::optional<float>> values;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {"one value",
       {0},
       {5},
       {"Metrics|Ident.|Average|Std dev.|Min. value|Max. value|% Acc.|% Undef.",
        "m|m|5.00|0.00|5.00|5.00|0.00|0.00"}},
      {"no value",
       {0, 1},
       {std::nullopt, std::nullopt},
       {"Metrics|Ident.|Average|Std dev.|Min. value|Max. value|% Acc.|% Undef.", "m|m||||||"}},
      {"externals only", {5}, {2}, {}},
  };
  for (const Case& c : cases) {
    std::vector<CComponent*> components;
    for (std::size_t i = 0; i < c.components.size(); ++i) {
      // Index 0 is used by two cases, so its value is set again here, before the case's table is
      // opened and filled.
      Value(c.components[i], m, c.values[i]);
      components.push_back(F(c.components[i]));
    }
    CDomainMetricTable& table = Open<CDomainMetricTable>(*Workspace(components));
    table.SelectItemNames(L"maintainability", L"");
    EXPECT_EQ(Rows(table), c.rows) << c.what;
    // With no component to count, the list has no columns either; a metric without values still
    // keeps its eight, six of them blank.
    EXPECT_EQ(table.GetListCtrl().ColumnCount(), c.rows.empty() ? 0 : 8) << c.what;
  }
}

// "<all>" lists every metric of the function scope; a factor only its own.
TEST_F(MetricTable, AllItemsListEveryMetricOfTheKindAFactorOnlyItsOwn) {
  Value(0, m, 1);
  Value(0, n, 4);
  CDomainMetricTable& table = Open<CDomainMetricTable>(*Workspace({F(0)}));
  std::vector<std::string> expected;
  std::unique_ptr<CIterator<CMetricItem*>> all(quality->NewMetricIterator(kScopeBitFunction));
  while (all->HasNext()) expected.push_back(mvshell::Narrow(all->Next()->GetShortName()));
  // More than two metrics must exist, or "<all>" could not be told apart from m and n, the metrics
  // of the two factors below.
  ASSERT_GT(expected.size(), 2U);
  const struct {
    const wchar_t* item;
    std::vector<std::string> metrics;
  } cases[] = {{L"<all>", expected}, {L"reuse", {"n"}}, {L"maintainability", {"m"}}};
  for (const auto& c : cases) {
    table.SelectItemNames(c.item, L"");
    std::vector<std::string> shown;
    const std::vector<std::string> rows = Rows(table);
    // Row 0 is the header, so the metric names start at row 1.
    for (std::size_t r = 1; r < rows.size(); ++r)
      shown.push_back(rows[r].substr(0, rows[r].find('|')));
    EXPECT_EQ(shown, c.metrics) << mvshell::Narrow(c.item);
  }
  // The last case left the table on "maintainability", so m's row is still there to check.
  EXPECT_EQ(RowOf(table, "m"), "m|m|1.00|0.00|1.00|1.00|100.00|0.00");
}

// Selections and the current element leave the table alone; a workspace modification fills it
// again.
TEST_F(MetricTable, RefilledOnModificationOnly) {
  Value(0, m, 1);
  Value(1, m, 2);
  CWorkSpace* workspace = Workspace({F(0), F(1)});
  CDomainMetricTable& table = Open<CDomainMetricTable>(*workspace);
  table.SelectItemNames(L"maintainability", L"");
  mvshell::CMrvDocument* document = table.GetDocument();
  // The value changes behind the filled table, so a refill shows in the figures: 1 and 2 average
  // 1.50, 1 and 4 average 2.50.
  Value(1, m, 4);
  const std::vector<CDomainElement*> one{workspace->FindElementByName(L"a", L"")};
  env->SendWith(mvshell::kNotifySelection, document, nullptr, &one);
  env->SendWith(mvshell::kNotifyCurrentElement, document, one.front(), nullptr);
  EXPECT_EQ(RowOf(table, "m"), "m|m|1.50|0.50|1.00|2.00|100.00|0.00");
  env->SendWith(mvshell::kNotifyModified, document, one.front(), &one);
  // 4 is outside the accepted bounds and 2 was inside, so acceptance falls from 100 to 50 percent.
  EXPECT_EQ(RowOf(table, "m"), "m|m|2.50|1.50|1.00|4.00|50.00|0.00");
}

TEST_F(MetricTable, SavedStateKeepsAFactorOrAllAndDropsAnUnknownName) {
  CDomainMetricTable& table = Open<CDomainMetricTable>(*Workspace({F(0)}));
  table.SelectItemNames(L"reuse", L"");
  EXPECT_EQ(table.SaveState(), "reuse");
  // The unknown name comes last, when "<all>" is current, so the empty result shows that the
  // earlier item is dropped and not kept.
  for (const auto& [state, kept] :
       {std::pair<std::string, std::wstring>{"maintainability", L"maintainability"},
        {"<all>", L"<all>"},
        {"nothing", L""}}) {
    table.LoadState(state);
    EXPECT_EQ(table.GetCurrentItem(), kept) << state;
  }
}

}  // namespace
}  // namespace mvshell_test
