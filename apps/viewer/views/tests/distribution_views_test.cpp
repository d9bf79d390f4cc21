// The distribution views of a workspace window: the criterion's bars and their shares, the
// metric's range and histogram in scale and limits mode, bar clicks sent as notifications and
// the marks that follow them, saved states, the drawn charts, the frame's coverage switch, and
// the Control Center pages that list their criteria and metrics.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "mrv_test/support.h"
#include "mvdata/category.h"
#include "mvdata/formula.h"
#include "mvdata/qualitymodel.h"
#include "mvdata/test.h"
#include "mvshell/app.h"
#include "mvshell/environment.h"
#include "mvshell/notification.h"
#include "mvshell/paths.h"
#include "mvshell/view_state.h"
#include "mvviewer/project.h"
#include "mvviewer/quality.h"
#include "mvviewer/workspace.h"
#include "mvviews/control_center_pages.h"
#include "mvviews/distribution_views.h"
#include "mvviews/workspace_document.h"
#include "project_session.h"
#include "shell_env.h"
#include "winkit/command.h"
#include "winkit/frame.h"
#include "winkit/recording.h"

namespace mvshell_test {
namespace {

using namespace mvshell;
using mvviews::CDomainCritDistributionView;
using mvviews::CDomainDistributionView;
using mvviews::CDomainDocument;
using mvviews::CDomainMetricDistributionView;

const std::string kViewData = std::string(MRV_SOURCE_DIR) + "/apps/viewer/views/tests/data/";

// A project that takes a quality model from a test.
class QualityProject : public CEnvProject {
 public:
  using CEnvProject::CEnvProject;
  void Give(std::unique_ptr<CViewerQualityModel> quality) { SetQualityModel(std::move(quality)); }
};

// A session whose project has the quality model of the fixture and function components made by
// Functions, with a workspace over them on the project itself.
class Distributions : public ProjectSession {
 protected:
  void SetUp() override {
    ProjectSession::SetUp();
    file = model.SourceFile(L"/src/one.c");
    auto owned = std::make_unique<QualityProject>(*env, L"/q/d.avp");
    own = owned.get();
    env->AddProject(std::move(owned));
    env->SetCurrentProject(own, false);
    project = own;
    own->Give(std::move(model.quality));
    quality = project->GetQualityModel();
    vg = quality->FindMetric(L"VG", kScopeBitFunction);
    ASSERT_NE(vg, nullptr);
  }
  void TearDown() override {
    for (const auto& held : functions->Documents()) held->SetModifiedFlag(false);
    while (!functions->Documents().empty()) functions->Documents().front()->OnCloseDocument();
    for (CWorkSpace* made : made_)
      if (env->IsLiveWorkspace(made)) env->DeleteWorkspace(made);
    ProjectSession::TearDown();
    // The viewer's wrapper goes before the model it wraps.
    own->Give(nullptr);
  }
  // Functions f1, f2, ... with the VG values given (NaN: no value), then the external x, and a
  // workspace over all of them.
  void Functions(const std::vector<float>& values) {
    std::vector<CComponent*> made;
    for (size_t i = 0; i < values.size(); ++i) {
      const std::u16string name = u"f" + std::u16string(1, static_cast<char16_t>(u'1' + i));
      CFunction* f = model.Function(name.c_str(), file);
      project->AddFunction(f);
      if (!std::isnan(values[i])) {
        EXPECT_TRUE(SetGlobalMetricValue(f, vg, values[i]));
      }
      made.push_back(f);
    }
    CFunction* external = model.Function(u"x", nullptr, true);
    project->AddFunction(external);
    made.push_back(external);
    CVectorIterator<CComponent*> it(made);
    ws = new CWorkSpace(project, &it, kWorkspaceKindFunction);
    ws->SetTitle(L"W");
    project->AddWorkspace(ws);
    made_.push_back(ws);
  }
  CDomainElement* E(const std::string& name) const {
    return ws->FindElementByName(Wide(name), L"");
  }
  template <class View>
  View& Open() {
    functions->viewClass = &View::kClass;
    View& view = OpenWindow<View>(ws, document);
    Pump();
    return view;
  }
  // A criterion over VG with the categories "low" (0 to 5), "mid" (6 to 9) and "high" (10 to
  // 100), best first.
  CCriterionItem* Criterion(const char16_t* name = u"size") {
    auto* criterion = new CMvFunctionCriteria(name, u"", -1);
    // The metric's value itself, not whether it lies within its limits.
    auto* formula = new CMvMetricExpr(vg->GetMetric()->mnemonic.c_str(), true);
    formula->LinkMetric(vg->GetMetric());
    criterion->LinkFormula(formula);
    criterion->LinkCriteriaCategory(new CMvCriteriaCategory(u"low", 0, 5, 0));
    criterion->LinkCriteriaCategory(new CMvCriteriaCategory(u"mid", 6, 9, 1));
    criterion->LinkCriteriaCategory(new CMvCriteriaCategory(u"high", 10, 100, 2));
    model.model->LinkCriteria(criterion);
    auto* item = new CCriterionItem(criterion, *quality);
    quality->AddCriterion(item);
    return item;
  }
  static void Run(winkit::View& view, uint32_t id) {
    winkit::Command command(id);
    EXPECT_TRUE(view.RouteCommand(command)) << id;
  }
  static winkit::CommandState Update(winkit::View& view, uint32_t id) {
    winkit::CmdUI ui(id);
    view.RouteUpdate(ui);
    return ui.State();
  }
  // The names of a bar's elements, oldest first.
  static std::string Names(const CDistributionBar& bar) {
    std::string out;
    for (auto it = bar.Components().rbegin(); it != bar.Components().rend(); ++it)
      out += (out.empty() ? "" : " ") + Narrow((*it)->GetName());
    return out;
  }
  std::string Selection() const {
    std::string out;
    for (const CDomainElement* element : *document->GetElementList())
      out += (out.empty() ? "" : " ") + Narrow(element->GetName());
    return out;
  }
  // A click in the middle of the bar.
  static void Click(CDomainDistributionView& view, const CDistributionBar& bar, uint32_t flags) {
    const winkit::Rect r = view.LogicalToClient({bar.m_left, bar.m_top, bar.m_right, bar.m_bottom});
    view.OnLButtonDown(flags, {(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  }
  // The drawing in logical units with fixed font metrics.
  static std::string Drawn(winkit::View& view) {
    winkit::FixedFontMetrics metrics;
    winkit::RecordingDC dc(winkit::DeviceInfo{}, metrics);
    view.OnDraw(dc);
    return dc.Dump();
  }

  QualityProject* own = nullptr;
  CViewerSourceFile* file = nullptr;
  CViewerQualityModel* quality = nullptr;
  CMetricItem* vg = nullptr;
  CWorkSpace* ws = nullptr;
  CDomainDocument* document = nullptr;
  std::vector<CWorkSpace*> made_;
};

TEST_F(Distributions, CriterionBarsShareTheRatedComponents) {
  // Two low, none mid, six high; the external component is not rated.
  Functions({1, 2, 50, 60, 70, 80, 90, 99});
  CCriterionItem* criterion = Criterion();
  CDomainCritDistributionView& view = Open<CDomainCritDistributionView>();
  view.SelectItemNames(L"size", L"second");
  EXPECT_EQ(view.ItemName(), L"size");
  std::wstring first;
  std::wstring second;
  view.GetItemNames(first, second);
  EXPECT_EQ(second, L"second");
  ASSERT_EQ(view.GetBarCount(), 3);
  const std::vector<CDistributionBar*> bars = view.Bars();
  const struct {
    const char* category;
    float share;
    const char* names;
  } expected[] = {{"high", 75, "f3 f4 f5 f6 f7 f8"}, {"mid", 0, ""}, {"low", 25, "f1 f2"}};
  const winkit::Rect drawing = view.GetDrawingRect();
  EXPECT_EQ(drawing.right, 400 + 10 * 100 * 3 + 200);
  EXPECT_EQ(drawing.bottom, 360 + 15 * 120 + 240);
  const int32_t base = drawing.bottom - 240;
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const auto* category = static_cast<const CCategoryItem*>(bars[i]->GetOwner());
    EXPECT_EQ(Narrow(category->GetName()), expected[i].category);
    EXPECT_FLOAT_EQ(bars[i]->m_fShare, expected[i].share);
    EXPECT_EQ(Names(*bars[i]), expected[i].names);
    // Slots of 10 cells, a cell's width kept free on each side; 100 percent is 15 cells high.
    EXPECT_EQ(bars[i]->m_left, 400 + static_cast<int32_t>(i) * 1000 + 100);
    EXPECT_EQ(bars[i]->m_right, 400 + static_cast<int32_t>(i + 1) * 1000 - 100);
    EXPECT_EQ(bars[i]->m_bottom, base);
    EXPECT_EQ(base - bars[i]->m_top, static_cast<int32_t>(expected[i].share / 100 * 1800));
  }
  // An unknown criterion empties the view.
  view.SelectItemNames(L"nothing", L"");
  EXPECT_EQ(view.GetBarCount(), 0);
  EXPECT_TRUE(view.Bars().empty());
  (void)criterion;
}

TEST_F(Distributions, TheRangeOfOneValueIsWidenedAndEqualLimitsAreMovedApart) {
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    std::vector<float> values;
    float minimum;
    float maximum;
    float lowLimit;
    float highLimit;
    float dataMin;
    float dataMax;
  } rows[] = {
      {{4, 4}, -inf, inf, -inf, inf, 3.6F, 4.4F}, {{0, 0, 0}, -inf, inf, -inf, inf, -1, 1},
      {{-5}, -inf, inf, -inf, inf, -5.5F, -4.5F}, {{2, 7, 3}, 5, 5, 4.9999F, 5.0001F, 2, 7},
      {{NAN, NAN}, 10, 20, 10, 20, 0, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.values.size());
    Functions(row.values);
    vg->GetMetric()->minimum = row.minimum;
    vg->GetMetric()->maximum = row.maximum;
    CDomainMetricDistributionView& view = Open<CDomainMetricDistributionView>();
    view.SelectItemNames(L"VG", L"");
    EXPECT_FLOAT_EQ(view.m_fDataMin, row.dataMin);
    EXPECT_FLOAT_EQ(view.m_fDataMax, row.dataMax);
    EXPECT_FLOAT_EQ(view.m_fLowLimit, row.lowLimit);
    EXPECT_FLOAT_EQ(view.m_fHighLimit, row.highLimit);
  }
  // The coverage rates run from 0 to 100.
  CMetricItem* ddp = quality->FindMetricByIndex(kBuiltinDDP);
  ASSERT_NE(ddp, nullptr);
  Functions({});
  CDomainMetricDistributionView& view = Open<CDomainMetricDistributionView>();
  view.SetMetric(ddp, false);
  EXPECT_EQ(view.GetMetricName(), L"DDP");
  EXPECT_EQ(view.m_fLowLimit, 0);
  EXPECT_EQ(view.m_fHighLimit, 100);
}

TEST_F(Distributions, ScaleModeCountsEveryValueAndShowsThoseWithinTheBounds) {
  // Values on the upper bound and less than 0.001 above it fall into the last interval; a value
  // further above, one below after the lower bound was raised, and one far outside fall in none.
  const struct {
    float value;
    int slot;  // -1: no bar
  } rows[] = {{100.0F, 9}, {100.0005F, 9}, {100.002F, -1}, {-3, -1}, {1e9F, -1}, {55, 5}, {0, 0}};
  std::vector<float> values;
  for (const auto& row : rows) values.push_back(row.value);
  Functions(values);
  app_->GetDisplaySettings().SetOption(mvviews::kOptionScaleMode, 1);
  CDomainMetricDistributionView& view = Open<CDomainMetricDistributionView>();
  EXPECT_EQ(view.m_nMode, 0);
  view.SelectItemNames(L"VG", L"");
  view.SetScale(10, 0, 100);
  ASSERT_EQ(view.Slots().size(), 10U);
  for (size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(rows[i].value);
    const CDomainElement* element = E("f" + std::to_string(i + 1));
    int found = -1;
    for (size_t slot = 0; slot < view.Slots().size(); ++slot)
      if (view.Slots()[slot] && view.Slots()[slot]->ContainsComponent(element))
        found = static_cast<int>(slot);
    EXPECT_EQ(found, rows[i].slot);
  }
  // Every valued component counts: 2 of 7 in the last interval, which spans 90 to 100.
  const CDistributionBar& last = *view.Slots()[9];
  EXPECT_FLOAT_EQ(last.m_fShare, 200.0F / 7);
  EXPECT_FLOAT_EQ(last.m_fLower, 90);
  EXPECT_FLOAT_EQ(last.m_fUpper, 100);
  EXPECT_EQ(last.m_left, 500 + 9 * 500);
  EXPECT_EQ(last.m_right, 500 + 10 * 500);
  EXPECT_EQ(view.Slots()[1], nullptr);
}

TEST_F(Distributions, LimitsModeSplitsAtTheLimitsAndScaleModeComesBack) {
  Functions({5, 10, 15, 20, 25});
  vg->GetMetric()->minimum = 10;
  vg->GetMetric()->maximum = 20;
  // Neither mode option set: limits mode.
  CDomainMetricDistributionView& view = Open<CDomainMetricDistributionView>();
  EXPECT_EQ(view.m_nMode, 1);
  view.SelectItemNames(L"VG", L"");
  EXPECT_FLOAT_EQ(view.m_fLower, 0);
  EXPECT_FLOAT_EQ(view.m_fUpper, 30);
  ASSERT_EQ(view.Slots().size(), 3U);
  const struct {
    const char* names;
    float lower;
    float upper;
  } expected[] = {{"f1", 0, 10}, {"f2 f3 f4", 10, 20}, {"f5", 20, 30}};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    ASSERT_NE(view.Slots()[i], nullptr);
    EXPECT_EQ(Names(*view.Slots()[i]), expected[i].names);
    EXPECT_FLOAT_EQ(view.Slots()[i]->m_fLower, expected[i].lower);
    EXPECT_FLOAT_EQ(view.Slots()[i]->m_fUpper, expected[i].upper);
  }
  EXPECT_FALSE(Update(view, mvviews::kCmdScaleParameters).enabled);
  EXPECT_TRUE(Update(view, mvviews::kCmdLimitsMode).radio);

  // Scale mode starts from the data's range; what the dialog sets is kept across limits mode.
  Run(view, mvviews::kCmdScaleMode);
  EXPECT_TRUE(Update(view, mvviews::kCmdScaleMode).radio);
  EXPECT_FLOAT_EQ(view.m_fLower, 5);
  EXPECT_FLOAT_EQ(view.m_fUpper, 25);
  EXPECT_EQ(view.m_nIntervals, 10);
  view.SetScale(7, 2, 40);
  Run(view, mvviews::kCmdScaleParameters);
  ASSERT_NE(view.ScaleDialog()->Window(), nullptr);
  Run(view, mvviews::kCmdLimitsMode);
  EXPECT_EQ(view.ScaleDialog()->Window(), nullptr);
  EXPECT_EQ(view.m_nIntervals, 3);
  Run(view, mvviews::kCmdScaleMode);
  EXPECT_EQ(view.m_nIntervals, 7);
  EXPECT_FLOAT_EQ(view.m_fLower, 2);
  EXPECT_FLOAT_EQ(view.m_fUpper, 40);
}

TEST_F(Distributions, BarClicksSelectDeselectAndMakeCurrent) {
  Functions({1, 2, 3, 4, 50});
  vg->GetMetric()->minimum = 0;
  vg->GetMetric()->maximum = 10;
  CDomainMetricDistributionView& view = Open<CDomainMetricDistributionView>();
  view.SelectItemNames(L"VG", L"");
  CDistributionBar& within = *view.Slots()[1];
  CDistributionBar& above = *view.Slots()[2];
  ASSERT_EQ(within.GetCount(), 4U);
  // The document starts on its first element; f5 is made current, in the bar above.
  const std::vector<CDomainElement*> none;
  env->SendWith(kNotifyCurrentElement, document, E("f5"), &none);
  EXPECT_EQ(view.GetCurrentBar(), &above);
  // One of four selected: the bar is partly selected, a click deselects that one.
  const std::vector<CDomainElement*> one{E("f2")};
  env->SendWith(kNotifySelection, document, nullptr, &one);
  EXPECT_EQ(within.m_nState, 1);
  Click(view, within, 0);
  EXPECT_EQ(Selection(), "");
  EXPECT_EQ(within.m_nState, 0);
  // The newest of the bar's elements became current, and its bar is marked.
  EXPECT_EQ(document->GetCurrentElement(), E("f4"));
  EXPECT_EQ(view.GetCurrentBar(), &within);
  EXPECT_EQ(within.m_bHoldsCurrent, 1);
  Click(view, within, 0);
  EXPECT_EQ(Selection(), "f1 f2 f3 f4");
  EXPECT_EQ(within.m_nState, 2);

  // Control+click changes only the current element; Shift+click only the selection.
  Click(view, above, mvviews::kMouseControl);
  EXPECT_EQ(Selection(), "f1 f2 f3 f4");
  EXPECT_EQ(document->GetCurrentElement(), E("f5"));
  EXPECT_EQ(view.GetCurrentBar(), &above);
  EXPECT_EQ(within.m_bHoldsCurrent, 0);
  Click(view, within, mvviews::kMouseShift);
  EXPECT_EQ(Selection(), "");
  EXPECT_EQ(document->GetCurrentElement(), E("f5"));
  // A click on the bar that holds the current element sends no current element.
  env->SendWith(kNotifyCurrentElement, document, E("f5"), &none);
  Click(view, above, 0);
  EXPECT_EQ(Selection(), "f5");
  EXPECT_EQ(document->GetCurrentElement(), E("f5"));
  // A click beside every bar does nothing.
  view.OnLButtonDown(0, {0, 0});
  EXPECT_EQ(Selection(), "f5");
}

TEST_F(Distributions, SavedStatesNameTheItemAndTheScale) {
  Functions({1, 9});
  CDomainMetricDistributionView& view = Open<CDomainMetricDistributionView>();
  view.SelectItemNames(L"VG", L"");
  std::string state = view.SaveState();
  std::string expected;
  mvshell::PutArchiveString(expected, "VG");
  mvshell::PutU32(expected, 3);
  mvshell::PutFloat(expected, view.m_fLower);
  mvshell::PutFloat(expected, view.m_fUpper);
  mvshell::PutU32(expected, 1);
  EXPECT_EQ(state, expected);

  // Loading: any nonzero mode is limits mode, then the metric recomputes the bounds.
  std::string saved;
  mvshell::PutArchiveString(saved, "VG");
  mvshell::PutU32(saved, 4);
  mvshell::PutFloat(saved, 2);
  mvshell::PutFloat(saved, 8);
  mvshell::PutU32(saved, 0);
  ASSERT_TRUE(view.LoadState(saved));
  EXPECT_EQ(view.m_nMode, 0);
  EXPECT_EQ(view.m_nIntervals, 4);
  EXPECT_FLOAT_EQ(view.m_fLower, 1);
  EXPECT_FLOAT_EQ(view.m_fUpper, 9);
  // Cut short, with bytes left over, or with a count no dialog gives: refused, nothing changed.
  for (const std::string& bad : {saved.substr(0, saved.size() - 1), saved + "x", [] {
                                   std::string s;
                                   mvshell::PutArchiveString(s, "VG");
                                   mvshell::PutU32(s, 2000000000);
                                   mvshell::PutFloat(s, 0);
                                   mvshell::PutFloat(s, 1);
                                   mvshell::PutU32(s, 0);
                                   return s;
                                 }()}) {
    EXPECT_FALSE(view.LoadState(bad));
    EXPECT_EQ(view.m_nIntervals, 4);
  }

  // The criterion view saves a blank for no criterion and shows none for it.
  CDomainCritDistributionView crit;
  std::string blank;
  mvshell::PutArchiveString(blank, " ");
  EXPECT_EQ(crit.SaveState(), blank);
  EXPECT_TRUE(crit.LoadState(blank));
  EXPECT_EQ(crit.ItemName(), L"");
}

TEST_F(Distributions, ArchiveStringsTakeLongerLengthsPastTheirMarks) {
  const struct {
    size_t length;
    size_t header;
  } rows[] = {{0, 1}, {254, 1}, {255, 3}, {0xFFFD, 3}, {0xFFFE, 7}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.length);
    std::string out;
    mvshell::PutArchiveString(out, std::string(row.length, 'a'));
    EXPECT_EQ(out.size(), row.header + row.length);
    mvshell::CStateReader reader(out);
    std::string text;
    ASSERT_TRUE(reader.ArchiveString(text));
    EXPECT_EQ(text.size(), row.length);
    EXPECT_TRUE(reader.AtEnd());
    const std::string cut = out.substr(0, out.size() - 1);
    mvshell::CStateReader shorter(cut);
    EXPECT_FALSE(shorter.ArchiveString(text));
  }
}

TEST_F(Distributions, DrawnCharts) {
  Functions({1, 2, 7, 50, 60, 70});
  vg->GetMetric()->minimum = 5;
  vg->GetMetric()->maximum = 20;
  Criterion();
  CDomainCritDistributionView& crit = Open<CDomainCritDistributionView>();
  crit.SelectItemNames(L"size", L"");
  const std::vector<CDomainElement*> one{E("f1")};
  env->SendWith(kNotifySelection, document, E("f3"), &one);
  env->SendWith(kNotifyCurrentElement, document, E("f3"), &one);
  EXPECT_EQ(Drawn(crit), mrv::test::ReadFile(kViewData + "criterion_distribution.dump"));

  CDomainMetricDistributionView& metric = Open<CDomainMetricDistributionView>();
  metric.SelectItemNames(L"VG", L"");
  EXPECT_EQ(Drawn(metric), mrv::test::ReadFile(kViewData + "metric_limits.dump"));
  Run(metric, mvviews::kCmdScaleMode);
  metric.SetScale(4, 0, 80);
  EXPECT_EQ(Drawn(metric), mrv::test::ReadFile(kViewData + "metric_scale.dump"));
}

TEST_F(Distributions, CoverageSwitchGivesTheViewItsMetricAndMovesTheRadioMark) {
  Functions({1, 2});
  CDomainCritDistributionView& first = Open<CDomainCritDistributionView>();
  auto& frame = *dynamic_cast<CMrvChildFrame*>(first.GetParentFrame());
  const auto update = [&frame](uint32_t id) {
    winkit::CmdUI ui(id);
    frame.RouteUpdate(ui);
    return ui.State();
  };
  const auto send = [&frame](uint32_t id) {
    winkit::Command command(id);
    frame.RouteCommand(command);
  };
  // An empty test workspace: no coverage distribution.
  EXPECT_FALSE(update(CMrvChildFrame::kCommandDdpDistribution).enabled);
  CMvTest run(u"T1");
  CTest test(&run, 1);
  project->SetActiveTests(std::vector<CTest*>{&test});
  EXPECT_TRUE(update(CMrvChildFrame::kCommandDdpDistribution).enabled);

  send(CMrvChildFrame::kCommandDdpDistribution);
  auto* view = dynamic_cast<CDomainMetricDistributionView*>(frame.GetActiveView());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetMetricName(), L"DDP");
  EXPECT_TRUE(update(CMrvChildFrame::kCommandDdpDistribution).radio);
  EXPECT_FALSE(update(CMrvChildFrame::kCommandIbDistribution).radio);
  EXPECT_FALSE(update(CMrvChildFrame::kCommandMetricDistribution).radio);

  // The metric distribution takes the current metric item (DDP, which the view recorded).
  send(CMrvChildFrame::kCommandMetricDistribution);
  EXPECT_EQ(frame.GetActiveView(), view);
  EXPECT_EQ(view->GetMetricName(), L"DDP");
  EXPECT_FALSE(update(CMrvChildFrame::kCommandDdpDistribution).radio);
  EXPECT_TRUE(update(CMrvChildFrame::kCommandMetricDistribution).radio);

  send(CMrvChildFrame::kCommandIbDistribution);
  EXPECT_EQ(view->GetMetricName(), L"IB");
  EXPECT_TRUE(update(CMrvChildFrame::kCommandIbDistribution).radio);
  project->ClearTests();
}

TEST_F(Distributions, TheControlCenterTreesFollowTheViewAndChooseItsItem) {
  Functions({1, 7, 20});
  CCriterionItem* size = Criterion();
  CCriterionItem* bulk = Criterion(u"bulk");
  auto& view = Open<CDomainCritDistributionView>();
  view.SetCriterion(size, true);
  bool activating = false;
  mvviews::PropertyPage_DistributionCriteria page(*app_, activating);
  ASSERT_NE(page.Tree(), nullptr);
  ASSERT_TRUE(page.OnSetActive());
  EXPECT_TRUE(activating);
  winkit::TreeCtrl& tree = *page.Tree();
  std::vector<std::string> rows;
  winkit::TreeItem bulkRow = winkit::kTreeRoot;
  for (winkit::TreeItem row = tree.FirstChild(winkit::kTreeRoot); row != winkit::kTreeRoot;
       row = tree.NextSibling(row)) {
    rows.push_back(tree.ItemText(row));
    if (rows.back() == "bulk") bulkRow = row;
  }
  EXPECT_NE(std::find(rows.begin(), rows.end(), "size"), rows.end());
  ASSERT_NE(bulkRow, winkit::kTreeRoot);
  EXPECT_EQ(tree.ItemText(tree.Caret()), "size");

  // Choosing a row shows that criterion in the view.
  tree.SelectItem(bulkRow);
  EXPECT_EQ(view.GetCriterion(), bulk);
  // A criterion changed in the view is selected at the next update, which ends the activation.
  view.SetCriterion(size, true);
  page.UpdatePage(&view, true);
  EXPECT_FALSE(activating);
  EXPECT_EQ(page.Shown(), size);
  EXPECT_EQ(tree.ItemText(tree.Caret()), "size");
  EXPECT_EQ(view.GetCriterion(), size);

  // Outside a criterion distribution view the page refuses to become active; the metric page
  // takes the metric view.
  view.SetCriterion(nullptr, true);
  auto& metrics = Open<CDomainMetricDistributionView>();
  metrics.SetMetric(vg, true);
  EXPECT_FALSE(page.OnSetActive());
  mvviews::PropertyPage_DistributionMetric metricPage(*app_, activating);
  ASSERT_TRUE(metricPage.OnSetActive());
  EXPECT_EQ(metricPage.Tree()->ItemText(metricPage.Tree()->Caret()), Narrow(vg->GetName()));
}

}  // namespace
}  // namespace mvshell_test
