// The Kiviat graphs and tables in their windows: what each draws (stored dumps of the edge
// cases), the average graph's tool tips, the metric table's rows, the legend kept for copying
// while the graph leaves it out, and reloading on a new current element.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "kiviat_session.h"
#include "mvshell/kiviat.h"
#include "mvshell/notification.h"
#include "mvviews/kiviat_tables.h"
#include "mvviews/kiviat_views.h"

namespace mvshell_test {
namespace {

using mvshell::CKiviatGeometry;
using mvviews::CCompCritKiviatView;
using mvviews::CCompMetricKiviatTable;
using mvviews::CCompMetricKiviatView;
using mvviews::CDomainMetricKiviatView;

// The view shows the factor's metrics.
template <class V>
void Show(V& view, const wchar_t* factor) {
  view.SelectItemNames(factor, L"");
  ASSERT_EQ(view.GetCurrentItem(), factor);
}

std::vector<winkit::Point> LineEnds(const std::string& dump) {
  std::vector<winkit::Call> calls;
  std::string error;
  EXPECT_TRUE(winkit::ParseDump(dump, calls, error)) << error;
  std::vector<winkit::Point> ends;
  for (const winkit::Call& call : calls)
    if (const auto* line = std::get_if<winkit::LineToArgs>(&call.args)) ends.push_back(line->pt);
  return ends;
}

bool Same(const winkit::Point& a, const winkit::Point& b) { return a.x == b.x && a.y == b.y; }

class KiviatViews : public KiviatSession {};

TEST_F(KiviatViews, OneAxisDrawsItsSpokeAndOneMarkerWithoutAPolygon) {
  CFunction* f = m.Measured(u"f", {1, 5, 50});
  auto& view = OpenOn<CCompMetricKiviatView>(Workspace({f}), f);
  Show(view, L"solo");
  ASSERT_EQ(view.Data().Axes().size(), 1u);
  const std::string dump = Draw(view);
  // gamma runs from 0 to 100: 50 lies halfway between the rings.
  const std::vector<winkit::Point> ends = LineEnds(dump);
  const CKiviatGeometry& g = view.Geometry();
  ASSERT_EQ(ends.size() >= 2, true);
  EXPECT_TRUE(Same(ends[0], {g.centerX + 708, g.centerY}));
  EXPECT_TRUE(Same(ends[1], {g.centerX + 1166, g.centerY}));
  ExpectStoredDump("kiviat_one_axis.dump", dump);
}

TEST_F(KiviatViews, ValuesBeyondTheHighLimitAndNegativeValuesSitOnTheAxisEnd) {
  // Axes beta, alpha, gamma: alpha far above its limit, gamma negative.
  CFunction* f = m.Measured(u"f", {1e6F, 5, -3});
  auto& view = OpenOn<CCompMetricKiviatView>(Workspace({f}), f);
  Show(view, L"speed");
  ASSERT_EQ(view.Data().Axes().size(), 3u);
  const std::string dump = Draw(view);
  const std::vector<winkit::Point> ends = LineEnds(dump);
  // Per axis: the dotted line to the value point, the solid one to the end, then (after the
  // first) the join to the previous point.
  ASSERT_GE(ends.size(), 8u);
  EXPECT_FALSE(Same(ends[0], ends[1]));  // beta inside
  EXPECT_TRUE(Same(ends[2], ends[3]));   // alpha on its end
  EXPECT_TRUE(Same(ends[5], ends[6]));   // gamma on its end
  ExpectStoredDump("kiviat_beyond_and_negative.dump", dump);
}

TEST_F(KiviatViews, ACriterionWithOneMetricHasItsDottedAxisOnTheSectorBorder) {
  CFunction* f = m.Measured(u"f", {1, 5, 50});
  auto& view = OpenOn<CCompCritKiviatView>(Workspace({f}), f);
  Show(view, L"solo");
  const CKiviatGeometry& g = view.Geometry();
  EXPECT_EQ(g.centerY, 2000);  // a third of the height with the legend
  ASSERT_EQ(view.Data().Groups().size(), 1u);
  const std::string dump = Draw(view);
  const std::vector<winkit::Point> ends = LineEnds(dump);
  ASSERT_GE(ends.size(), 2u);
  // The dotted axis at the slot's start and the solid border at the sector's start.
  EXPECT_TRUE(Same(ends[0], {g.centerX + 1100, g.centerY}));
  EXPECT_TRUE(Same(ends[1], ends[0]));
  ExpectStoredDump("kiviat_one_metric_criterion.dump", dump);
  // Printed, the criterion's name is underlined; on screen it is not.
  const std::regex underlined(
      "SelectFont \\d+ 0 0 0 0 1 0 \"Times New Roman\"\nTextOut -?\\d+ -?\\d+ \"lone\"");
  EXPECT_TRUE(std::regex_search(Draw(view, true), underlined));
  EXPECT_FALSE(std::regex_search(dump, underlined));
}

TEST_F(KiviatViews, EqualStatisticsMoveTheHighMarkerAndTheAverageOutAndEachHasItsToolTip) {
  CWorkSpace* workspace = Workspace({m.Measured(u"a", {1, 5, 50}), m.Measured(u"b", {1, 5, 50})});
  auto& view = OpenOn<CDomainMetricKiviatView>(workspace);
  Show(view, L"solo");
  const std::string dump = Draw(view);
  const CKiviatGeometry& g = view.Geometry();
  std::vector<winkit::Call> calls;
  std::string error;
  ASSERT_TRUE(winkit::ParseDump(dump, calls, error)) << error;
  std::vector<int32_t> markers;
  for (const winkit::Call& call : calls)
    if (const auto* r = std::get_if<winkit::RectangleArgs>(&call.args))
      if (r->rect.right - r->rect.left == 62) markers.push_back((r->rect.left + r->rect.right) / 2);
  // Low, high (62 out), then the average (31 out), once: a lone axis has no last one.
  EXPECT_EQ(markers, (std::vector<int32_t>{g.centerX + 708, g.centerX + 770, g.centerX + 739}));
  ExpectStoredDump("kiviat_equal_statistics.dump", dump);

  std::vector<std::string> tips;
  for (const auto& [key, tip] : view.ToolTips()) tips.push_back(key + " " + tip.text);
  EXPECT_EQ(tips, (std::vector<std::string>{"gamma_0 Min deviation:  50.00",
                                            "gamma_1 Average value:  50.00",
                                            "gamma_2 Max deviation:  50.00"}));
  // The average marker under the mouse, in the window's own mapping.
  view.resize(1000, 1200);
  view.ZoomToFit();
  const winkit::FixedFontMetrics metrics;
  winkit::RecordingDC dc(view.ClientInfo(), metrics);
  view.OnPrepareDC(dc, nullptr);
  mvviews::CKiviatToolHit hit;
  EXPECT_EQ(view.OnToolHitTest(dc.LPtoDP(winkit::Point{g.centerX + 739, g.centerY + 20}), hit), 1);
  EXPECT_EQ(hit.text, "Average value:  50.00");
  EXPECT_EQ(view.OnToolHitTest(dc.LPtoDP(winkit::Point{g.centerX, g.centerY}), hit), -1);
}

TEST_F(KiviatViews, WithoutTheLegendTableTheGraphIsCentredLowerAndCopiesItsLegendStill) {
  const int saved = mvshell::g_bKiviatTable;
  mvshell::g_bKiviatTable = 0;
  CFunction* f = m.Measured(u"f", {1, 5, 50});
  auto& view = OpenOn<CCompMetricKiviatView>(Workspace({f}), f);
  Show(view, L"solo");
  EXPECT_EQ(view.Geometry().centerY, 3000);
  const std::string dump = Draw(view);
  mvshell::g_bKiviatTable = saved;
  EXPECT_EQ(dump.find("\"AXIS\""), std::string::npos);
  EXPECT_NE(dump.find("Ellipse 1500 2000 3500 4000"), std::string::npos);
  std::string text;
  view.GetContentsAsText(text);
  EXPECT_EQ(text, "AXIS\tLOW.\tHIGH.\tVALUE\t\r\ngamma\t0.00\t100.00\t50.00\t\r\n");
}

TEST_F(KiviatViews, TheMetricTableMarksValuesOutsideTheBounds) {
  CFunction* f = m.Measured(u"f", {20, 5, 50});
  auto& table = OpenOn<CCompMetricKiviatTable>(Workspace({f}), f);
  Show(table, L"speed");
  std::string text;
  table.GetContentsAsText(text, true);
  EXPECT_EQ(text,
            "Metrics\tIdent.\tValue\t!\r\n"
            "beta\tbeta\t5.00\t\r\n"
            "alpha\talpha\t20.00\t*\r\n"
            "gamma\tgamma\t50.00\t\r\n");
  EXPECT_EQ(table.GetListCtrl().ColumnCount(), 4);
}

TEST_F(KiviatViews, ComponentViewsFollowTheCurrentElement) {
  CFunction* f = m.Measured(u"f", {1, 5, 50});
  CFunction* g = m.Measured(u"g", {1, 5, 10});
  CWorkSpace* workspace = Workspace({f, g});
  auto& view = OpenOn<CCompMetricKiviatView>(workspace, f);
  Show(view, L"solo");
  auto record = std::make_unique<mvshell::CViewerNotification>(view.GetDocument());
  record->m_pObject = workspace->ElementOfComponent(g);
  env->SendNotification(mvshell::kNotifyCurrentElement, std::move(record));
  std::string text;
  view.GetContentsAsText(text);
  EXPECT_EQ(text, "AXIS\tLOW.\tHIGH.\tVALUE\t\r\ngamma\t0.00\t100.00\t10.00\t\r\n");
}

TEST_F(KiviatViews, TheSavedStateIsTheCurrentItemAndAnUnknownOneIsForgotten) {
  CFunction* f = m.Measured(u"f", {1, 5, 50});
  auto& view = OpenOn<CCompMetricKiviatView>(Workspace({f}), f);
  Show(view, L"solo");
  EXPECT_EQ(mvviews::SaveKiviatState(view), "solo");
  const struct {
    const char* state;
    const wchar_t* kept;
  } rows[] = {{"speed", L"speed"}, {"<all>", L"<all>"}, {"nothing", L""}};
  for (const auto& row : rows) {
    mvviews::LoadKiviatState(view, row.state);
    EXPECT_EQ(view.GetCurrentItem(), row.kept) << row.state;
  }
}

}  // namespace
}  // namespace mvshell_test
