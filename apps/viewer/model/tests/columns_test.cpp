// The columns of the component lists: the cells of components, components without values and
// groups, and the orders that header clicks give.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "mvdata/component.h"
#include "mvdata/relation.h"
#include "mvviewer/project.h"
#include "mvviewer/text.h"
#include "strings_env.h"
#include "workspace_fixture.h"

namespace {

// Rows a to d are components with values; x is external (no values); g is a group holding e.
//   row  file    class  line  metric      number
//   a    one.c   K      20    5
//   b    two.c   -      10    5
//   c    -       -      10    (no value)
//   d    -       -      30    1
class Columns : public workspace_test::Workspaces {
 protected:
  Columns() {
    CViewerSourceFile* one = SourceFile(L"/src/one.c");
    CViewerSourceFile* two = SourceFile(L"/src/two.c");
    // Made in an order unlike the names', so that numbers do not follow them.
    CFunction* b = Function(u"b", two);
    CFunction* c = Function(u"c");
    CFunction* a = Function(u"a", one);
    CFunction* d = Function(u"d");
    CFunction* x = Function(u"x", nullptr, true);
    CFunction* e = Function(u"e");
    k = Class(u"K");
    auto* child = new CMvChild;
    child->LinkFrom(a->GetMvComponent());
    child->LinkTo(k->GetMvComponent());
    a->SetLine(20);
    b->SetLine(10);
    c->SetLine(10);
    d->SetLine(30);
    a->GetMvComponent()->SetDate(u"02/01/99-10:00:00");
    b->GetMvComponent()->SetDate(u"01/01/99-10:00:00");
    metric = quality->FindMetric(L"STMT", kScopeBitFunction);
    EXPECT_NE(metric, nullptr);
    EXPECT_TRUE(SetGlobalMetricValue(a, metric, 5));
    EXPECT_TRUE(SetGlobalMetricValue(b, metric, 5));
    EXPECT_TRUE(SetGlobalMetricValue(d, metric, 1));
    ws = Over({a, b, c, d, x, e});
    CDomainElement* group = GroupOf(*ws, {ws->ElementOfComponent(e)});
    group->SetName(L"g");
    rows = {ws->ElementOfComponent(a), ws->ElementOfComponent(b), ws->ElementOfComponent(c),
            ws->ElementOfComponent(d), ws->ElementOfComponent(x), group};
    // Shuffled, so that a sort must move rows.
    std::reverse(rows.begin(), rows.end());
  }

  // The rows' names after sorting by the column with the given number of header clicks.
  std::wstring SortedBy(CListColumn& column, int clicks) {
    std::unique_ptr<CListColumn> sorted = column.Clone();
    for (int i = 0; i < clicks; ++i) sorted->NextSortOrder();
    std::vector<CDomainElement*> order = rows;
    std::stable_sort(order.begin(), order.end(), [&](CDomainElement* r1, CDomainElement* r2) {
      return sorted->Compare(*r1, *r2) < 0;
    });
    std::wstring names;
    for (const CDomainElement* row : order) names += row->GetName();
    return names;
  }

  CClass* k = nullptr;
  CMetricItem* metric = nullptr;
  std::unique_ptr<CWorkSpace> ws;
  std::vector<CDomainElement*> rows;
};

CStaticColumn Fixed(unsigned field) { return CStaticColumn(field, 0, 0); }

TEST_F(Columns, CellTextsOfComponentsComponentsWithoutValuesAndGroups) {
  struct Case {
    unsigned field;
    std::wstring a, x, g;  // the cells of row a, of the external x and of the group g
  };
  CDomainElement* a = ws->ElementOfComponent(project.Find(L"a", kComponentKindFunction));
  CDomainElement* x = ws->ElementOfComponent(project.Find(L"x", kComponentKindFunction));
  CDomainElement* g = rows.front();
  const std::wstring groupNumber = std::to_wstring(g->GetNumber());
  for (const Case& c : std::vector<Case>{
           {kFieldName, L"a", L"x", L"g"},
           {kFieldNumber, L"3", L"5", groupNumber},
           {kFieldLevel, L"0", L"0", L"0"},
           {kFieldFile, L"one.c", L" ", L" "},
           {kFieldClass, L"K", L" ", L" "},
           {kFieldDate, L"02/01/99-10:00:00", L"", L" "},
           {kFieldLine, L"20", L" ", L" "},
           {15020, L" ", L" ", L" "},
       }) {
    const CStaticColumn column = Fixed(c.field);
    EXPECT_EQ(column.GetCellText(*a), c.a) << c.field;
    EXPECT_EQ(column.GetCellText(*x), c.x) << c.field;
    EXPECT_EQ(column.GetCellText(*g), c.g) << c.field;
  }
  // Quality columns: blank for groups and components without values; "***" for a component
  // whose value or category is missing.
  CDomainElement* c = ws->ElementOfComponent(project.Find(L"c", kComponentKindFunction));
  const CMetricColumn values(metric, 2);
  EXPECT_EQ(values.GetCellText(*g), L" ");
  EXPECT_EQ(values.GetCellText(*x), L" ");
  EXPECT_EQ(values.GetCellText(*c), L"***");
  EXPECT_EQ(values.GetCellText(*a), mvviewer::FormatMetricValue(5.0f, true));
  auto* criterion = new CMvFunctionCriteria(u"size", u"", -1);
  model->LinkCriteria(criterion);
  const CCriteriaColumn category(quality->CriterionItemOf(criterion), 0);
  EXPECT_EQ(category.GetCellText(*g), L" ");
  EXPECT_EQ(category.GetCellText(*x), L" ");
  EXPECT_EQ(category.GetCellText(*a), L"***");
}

TEST_F(Columns, HeaderClicksOrderTheRows) {
  struct Case {
    unsigned field;  // 0: the metric column
    int clicks;
    std::wstring order;
  };
  CMetricColumn values(metric, 2);
  for (const Case& c : std::vector<Case>{
           // Components without values go last by name, groups among the components.
           {kFieldName, 1, L"abcdgx"},
           {kFieldName, 2, L"xgdcba"},
           {kFieldNumber, 1, L"bcadxg"},
           {kFieldNumber, 2, L"gxdacb"},
           // Components without a file (or class) after those with one, by name among them;
           // then components without values, then groups.
           {kFieldFile, 1, L"abcdxg"},
           {kFieldFile, 2, L"gxdcba"},
           {kFieldClass, 1, L"abcdxg"},
           // Equal lines (b, c) by name.
           {kFieldLine, 1, L"bcadxg"},
           {kFieldDate, 1, L"cdbaxg"},  // by the text: no date first
           // Equal values (a, b) by name; a component without a value after those with one.
           {0, 1, L"dabcxg"},
           {0, 2, L"gxcbad"},
           // The third click returns to the order by name, whatever the column.
           {kFieldFile, 3, L"abcdgx"},
           {0, 3, L"abcdgx"},
       }) {
    CStaticColumn fixed = Fixed(c.field);
    CListColumn& column = c.field ? static_cast<CListColumn&>(fixed) : values;
    EXPECT_EQ(Utf8(SortedBy(column, c.clicks)), Utf8(c.order)) << c.field << " " << c.clicks;
  }
}

// Every comparison is antisymmetric and transitive over rows of every kind, so that a sort
// never sees contradictions (a component without a file against one without a file, a group
// against a component without values).
TEST_F(Columns, ComparisonsAreConsistentOrders) {
  auto* criterion = new CMvFunctionCriteria(u"size", u"", -1);
  model->LinkCriteria(criterion);
  std::vector<std::unique_ptr<CListColumn>> columns;
  for (unsigned field :
       {kFieldName, kFieldNumber, kFieldFile, kFieldClass, kFieldLevel, kFieldDate, kFieldLine})
    columns.push_back(std::make_unique<CStaticColumn>(field, 0, 0));
  columns.push_back(std::make_unique<CMetricColumn>(metric, 2));
  columns.push_back(std::make_unique<CCriteriaColumn>(quality->CriterionItemOf(criterion), 0));
  for (auto& column : columns) {
    for (int click = 0; click < 3; ++click) {
      column->NextSortOrder();
      for (CDomainElement* r1 : rows) {
        EXPECT_EQ(column->Compare(*r1, *r1), 0) << Utf8(column->GetName());
        for (CDomainElement* r2 : rows) {
          const int d = column->Compare(*r1, *r2);
          EXPECT_EQ(d, -column->Compare(*r2, *r1))
              << Utf8(column->GetName()) << " " << Utf8(r1->GetName()) << Utf8(r2->GetName());
          for (CDomainElement* r3 : rows) {
            if (d < 0 && column->Compare(*r2, *r3) < 0) {
              EXPECT_LT(column->Compare(*r1, *r3), 0) << Utf8(column->GetName());
            }
          }
        }
      }
    }
  }
}

}  // namespace
