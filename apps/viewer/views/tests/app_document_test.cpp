// The application window: its document (never saved, its own title, Reception checked but
// disabled), its report of the application factors, and its Kiviat graph and criteria table over
// the application's own values. A frozen metric Kiviat window gives way to a receiving one.
#include <gtest/gtest.h>

#include <string>

#include "kiviat_session.h"
#include "mvshell/app.h"
#include "mvviews/app_document.h"
#include "mvviews/component_document.h"
#include "mvviews/kiviat_tables.h"
#include "mvviews/kiviat_views.h"
#include "winkit/command.h"

namespace mvshell_test {
namespace {

using mvviews::CAppDocument;
using mvviews::CAppReport;

// Routes one update request through the target and returns the enabled and check state its
// handlers left.
winkit::CommandState Update(winkit::CommandTarget& target, uint32_t id) {
  winkit::CmdUI ui(id);
  target.RouteUpdate(ui);
  return ui.State();
}

std::string Contents(const mvshell::CMrvListView& list) {
  std::string text;
  list.GetContentsAsText(text, true);
  return text;
}

class ApplicationWindow : public KiviatSession {};

TEST_F(ApplicationWindow, TheDocumentIsNeverSavedAndItsReceptionIsCheckedButDisabled) {
  auto& report = OpenApplication<CAppReport>();
  auto* document = dynamic_cast<CAppDocument*>(report.GetDocument());
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(document->GetKind(), mvshell::kDocumentKindApplication);
  EXPECT_EQ(document->GetModelKind(), 1);
  EXPECT_EQ(document->GetTitleText(), "Application Results");
  // A document path would be a candidate for the title and for the recent files list, so both are
  // checked after one has been set.
  document->SetPathName("compdoc");
  EXPECT_EQ(document->GetTitleText(), "Application Results");
  EXPECT_TRUE(app_->RecentFiles().empty());
  for (const uint32_t id : {57603U, 57604U}) EXPECT_FALSE(Update(*document, id).enabled) << id;
  auto* frame = dynamic_cast<mvshell::CMrvChildFrame*>(document->Frames().front());
  ASSERT_NE(frame, nullptr);
  // The request goes to the child frame here, not to the document as above, because reception is
  // switched on the window.
  const winkit::CommandState reception = Update(*frame, mvshell::CMrvChildFrame::kCommandReception);
  EXPECT_EQ(reception.check, 1);
  EXPECT_FALSE(reception.enabled);
}

TEST_F(ApplicationWindow, TheReportListsTheApplicationFactorsWithTheirCategory) {
  // The value is put in place before the window opens, so the report is filled with it.
  GiveApplication(7);
  auto& report = OpenApplication<CAppReport>();
  // The application reaches no category of app_f.
  EXPECT_EQ(Contents(report), "Report\tCLASS\r\napp_f\t****\r\n");
}

class WithoutApplicationFactors : public KiviatSession {
 protected:
  // The false handed to KiviatSession is the one difference from ApplicationWindow. The text then
  // comes out empty, without even a heading line.
  WithoutApplicationFactors() : KiviatSession(false) {}
};

TEST_F(WithoutApplicationFactors, TheReportHasNoColumns) {
  GiveApplication(7);
  auto& report = OpenApplication<CAppReport>();
  EXPECT_EQ(report.GetListCtrl().ColumnCount(), 0);
  EXPECT_EQ(Contents(report), "");
}

TEST_F(ApplicationWindow, TheApplicationGraphsShowTheApplicationsOwnValues) {
  GiveApplication(12);
  auto& graph = OpenApplication<mvviews::CAppMetricKiviatView>();
  // app_f is the current factor: its one metric, above its limits.
  EXPECT_EQ(graph.GetCurrentItem(), L"app_f");
  std::string text;
  graph.GetContentsAsText(text);
  // The measured 12 lies above the high limit of 10.00 and is still printed unclipped as 12.00.
  EXPECT_EQ(text, "AXIS\tLOW.\tHIGH.\tVALUE\t\r\nsize\t0.00\t10.00\t12.00\t\r\n");
  EXPECT_EQ(graph.GetCompanionViewClass(), &mvviews::CAppMetricKiviatTable::kClass);
  auto& table = OpenApplication<mvviews::CAppCritKiviatTable>();
  EXPECT_EQ(Contents(table), "CRITERION\tCLASS\r\napp_c\t***\r\nSYNTHESIS\t***\r\n");
}

TEST_F(ApplicationWindow, AFrozenMetricKiviatWindowGivesWayToAReceivingOne) {
  CFunction* f = m.Measured(u"f", {1, 5, 50});
  CWorkSpace* workspace = Workspace({f});
  // A workspace window has to be open first, because the component documents opened below take
  // their subject from it.
  OpenOn<mvviews::CDomainMetricKiviatView>(workspace);
  mvshell::CViewerDocTemplate* kiviat = app_->GetTemplate(mvshell::kTemplateMetricKiviat);
  // Both classes are set before the two opens, so the frozen and the receiving window are alike in
  // document and view class.
  kiviat->documentClass = &mvviews::CMetKiviatDocument::kClass;
  kiviat->viewClass = &mvviews::CCompMetricKiviatView::kClass;
  winkit::Document* frozen = kiviat->OpenDocumentFile(std::string("compdoc"), true);
  winkit::Document* receiving = kiviat->OpenDocumentFile(std::string("compdoc"), true);
  ASSERT_NE(frozen, nullptr);
  ASSERT_NE(receiving, nullptr);
  auto* frozenFrame = dynamic_cast<mvshell::CMrvChildFrame*>(frozen->Frames().front());
  // Freezing the document directly leaves one command to route. That command would turn reception
  // back on, but since a like window already receives, the frozen one closes.
  dynamic_cast<mvshell::CMrvDocument*>(frozen)->SetNoReception(1);
  winkit::Command command(mvshell::CMrvChildFrame::kCommandReception);
  frozenFrame->RouteCommand(command);
  // The frozen document has left the template by now, so neither frozen nor frozenFrame may be
  // used from here on. Comparing pointers shows which of the two stayed.
  ASSERT_EQ(kiviat->Documents().size(), 1u);
  EXPECT_EQ(kiviat->Documents().front().get(), receiving);
  EXPECT_EQ(app_->GetActiveChildDocument(), receiving);
}

}  // namespace
}  // namespace mvshell_test
