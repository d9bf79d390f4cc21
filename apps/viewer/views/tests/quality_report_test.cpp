// The "Quality report" of a workspace window: slices per rated category, their marks and
// selected counts following the window, and slice clicks as the notifications they send.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "mvshell/notification.h"
#include "mvshell/selector_node.h"
#include "mvviews/quality_report.h"
#include "quality_session.h"
#include "winkit/recording.h"

namespace mvshell_test {
namespace {

using mvshell::CViewerNotification;
using mvviews::CDomainQualityReportView;

// A receiver beside the windows: what the view sends, as "<id>:<names>|<object>".
class Listener : public winkit::CommandTarget {
 public:
  Listener() {
    for (const uint32_t id : {mvshell::kNotifySelection, mvshell::kNotifyCurrentElement})
      OnCommand(id, [this, id](winkit::Command& command) {
        const auto* record = command.Record<CViewerNotification>();
        std::string text = std::to_string(id) + ":";
        if (id == mvshell::kNotifySelection)
          for (const CDomainElement* e : record->m_elements) text += mvshell::Narrow(e->GetName());
        const auto* object = dynamic_cast<const CDomainElement*>(record->m_pObject);
        if (id == mvshell::kNotifyCurrentElement)
          text += "|" + (object ? mvshell::Narrow(object->GetName()) : std::string());
        log.push_back(text);
      });
  }
  std::vector<std::string> log;
};

class QualityReport : public QualitySession {
 protected:
  void TearDown() override {
    env->SetControlPalette(nullptr);
    QualitySession::TearDown();
  }
  // m classes a component as "good" (4 to 10), "poor" (0 or 1) or unrated (no value).
  void Rate(const std::vector<std::optional<float>>& values) {
    for (std::size_t i = 0; i < values.size(); ++i) Value(i, m, values[i]);
  }
  CDomainQualityReportView& OpenReport(std::vector<CComponent*> components) {
    workspace = Workspace(std::move(components));
    CDomainQualityReportView& view = Open<CDomainQualityReportView>(*workspace);
    view.SelectItemNames(L"maintainability", L"");
    env->SetControlPalette(&listener);
    return view;
  }
  CDomainElement* E(const char* name) const {
    return workspace->FindElementByName(mvshell::Wide(name), L"");
  }
  void Select(CDomainQualityReportView& view, std::vector<const char*> names) {
    std::vector<CDomainElement*> list;
    for (const char* name : names) list.push_back(E(name));
    env->SendWith(mvshell::kNotifySelection, view.GetDocument(), nullptr, &list);
  }
  void MakeCurrent(CDomainQualityReportView& view, CObject* object) {
    env->SendWith(mvshell::kNotifyCurrentElement, view.GetDocument(), object, nullptr);
  }
  std::vector<std::string> Click(CDomainQualityReportView& view, uint32_t flags) {
    listener.log.clear();
    view.OnSliceClick(flags, {1800, 2500});  // left of the centre: on the first slice
    return listener.log;
  }

  Listener listener;
  CWorkSpace* workspace = nullptr;
};

// Categories holding 1, 0 and 3 rated components ("good", "fair", "poor"); e has no value and
// x is external: neither counts.
TEST_F(QualityReport, SlicesFollowTheCategoryOrderAndCoverTheCircle) {
  Rate({5, 0, 1, 0, std::nullopt, 7});
  CDomainQualityReportView& view = OpenReport({F(0), F(1), F(2), F(3), F(4), F(5)});
  ASSERT_EQ(view.GetSlices().size(), 2U);
  const mvshell::CDistPieWin& good = *view.GetSlices()[0];
  const mvshell::CDistPieWin& poor = *view.GetSlices()[1];
  EXPECT_EQ(good.m_fStart, 0.0F);
  EXPECT_EQ(good.m_fEnd, 1.5707964F);
  EXPECT_EQ(good.m_label, "good: 25.0%");
  EXPECT_EQ(poor.m_fStart, 1.5707964F);
  EXPECT_EQ(poor.m_fEnd, 6.2831855F);
  EXPECT_EQ(poor.m_label, "poor: 75.0%");
  EXPECT_EQ(good.m_components.size(), 1U);
  EXPECT_EQ(poor.m_components.size(), 3U);
  EXPECT_EQ((std::vector<int32_t>{good.m_left, good.m_top, good.m_right, good.m_bottom}),
            (std::vector<int32_t>{1500, 1500, 3500, 3500}));
  // The window's current element a is in the first slice.
  EXPECT_EQ(view.GetMarkedSlice(), &good);
}

TEST_F(QualityReport, OneCategoryIsAFullDiscAndNoRatedComponentDrawsNothing) {
  Rate({0, 1});
  CDomainQualityReportView& view = OpenReport({F(0), F(1)});
  ASSERT_EQ(view.GetSlices().size(), 1U);
  EXPECT_EQ(view.GetSlices()[0]->m_fStart, 0.0F);
  EXPECT_EQ(view.GetSlices()[0]->m_fEnd, 6.2831855F);
  EXPECT_EQ(view.GetSlices()[0]->m_label, "poor: 100.0%");
  const std::string drawn = view.RecordDraw();
  EXPECT_NE(drawn.find("Ellipse"), std::string::npos) << drawn;

  CDomainQualityReportView& empty = OpenReport({F(4), F(5)});
  EXPECT_TRUE(empty.GetSlices().empty());
  const std::string nothing = empty.RecordDraw();
  EXPECT_EQ(nothing.find("Ellipse"), std::string::npos) << nothing;
  EXPECT_EQ(nothing.find("Pie"), std::string::npos) << nothing;
}

// Five components in one slice, two of them selected: Shift+click deselects the two; a click
// selects all five and makes the last current; on the marked slice a click only deselects.
TEST_F(QualityReport, SliceClicksAsNotifications) {
  Rate({0, 0, 1, 0, 1});
  CDomainQualityReportView& view = OpenReport({F(0), F(1), F(2), F(3), F(4)});
  MakeCurrent(view, nullptr);
  ASSERT_EQ(view.GetMarkedSlice(), nullptr);
  Select(view, {"b", "d"});
  EXPECT_EQ(view.GetSlices()[0]->m_nSelected, 2);
  EXPECT_EQ(Click(view, CDomainQualityReportView::kFlagShift), std::vector<std::string>{"33002:"});
  EXPECT_EQ(view.GetSlices()[0]->m_nSelected, 0);
  EXPECT_EQ(Click(view, 0), (std::vector<std::string>{"33002:abcde", "33003:|e"}));
  EXPECT_EQ(view.GetSlices()[0]->m_nSelected, 5);
  EXPECT_EQ(view.GetMarkedSlice(), view.GetSlices()[0].get());
  EXPECT_EQ(Click(view, 0), std::vector<std::string>{"33002:"});
  // Control: only the current element.
  MakeCurrent(view, nullptr);
  EXPECT_EQ(Click(view, CDomainQualityReportView::kFlagControl),
            std::vector<std::string>{"33003:|e"});
  // The inner tenth of the radius is no slice.
  listener.log.clear();
  view.OnSliceClick(0, {2550, 2500});
  EXPECT_TRUE(listener.log.empty());
}

TEST_F(QualityReport, TheMarkFollowsTheCurrentElement) {
  Rate({5, 0, 1});
  CDomainQualityReportView& view = OpenReport({F(0), F(1), F(2), F(5)});
  const mvshell::CDistPieWin* good = view.GetSlices()[0].get();
  const mvshell::CDistPieWin* poor = view.GetSlices()[1].get();
  EXPECT_EQ(view.GetMarkedSlice(), good);
  MakeCurrent(view, E("c"));
  EXPECT_EQ(view.GetMarkedSlice(), poor);
  EXPECT_EQ(poor->m_bMarked, 1);
  EXPECT_EQ(good->m_bMarked, 0);
  // A group or an external component as current element removes the mark.
  MakeCurrent(view, E("x"));
  EXPECT_EQ(view.GetMarkedSlice(), nullptr);
  MakeCurrent(view, E("b"));
  EXPECT_EQ(view.GetMarkedSlice(), poor);
  CDomainElement* group = model.GroupOf(*workspace, {E("a"), E("b")});
  ASSERT_NE(group, nullptr);
  MakeCurrent(view, group);
  EXPECT_EQ(view.GetMarkedSlice(), nullptr);
}

TEST_F(QualityReport, FactorsFromTheSelectorAndTheSavedState) {
  Rate({5, 0});
  CDomainQualityReportView& view = OpenReport({F(0), F(1)});
  mvshell::CSelectorNode root;
  view.FillSelectorTree(root);
  ASSERT_EQ(root.Children().size(), 1U);
  EXPECT_EQ(root.Children().front()->Name(), L"");
  std::vector<std::wstring> factors;
  root.Children().front()->GetChildNames(factors);
  EXPECT_EQ(factors, (std::vector<std::wstring>{L"maintainability", L"reuse"}));
  // "reuse" has no categories: no slice; an unknown name falls back to the first factor.
  view.SelectItemNames(L"reuse", L"");
  EXPECT_TRUE(view.GetSlices().empty());
  EXPECT_EQ(view.SaveState(), "reuse");
  view.SelectItemNames(L"nothing", L"");
  EXPECT_EQ(view.GetFactorName(), L"maintainability");
  EXPECT_EQ(view.GetSlices().size(), 2U);
  for (const auto& [state, kept] : {std::pair<std::string, std::wstring>{"reuse", L"reuse"},
                                    {"<all>", L""},
                                    {"nothing", L""}}) {
    view.LoadState(state);
    EXPECT_EQ(view.GetCurrentItem(), kept) << state;
  }
}

}  // namespace
}  // namespace mvshell_test
