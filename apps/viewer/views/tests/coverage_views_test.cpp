// The coverage windows of a function in a viewer session: the table's text as Copy View gives
// it, for the tests of the project's test workspace, over DDP and call counts that the tests'
// execution records hold, and the instruction-block window of a function whose graph cannot be
// built.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "mvdata/component.h"
#include "mvdata/dynamicfile.h"
#include "mvdata/project.h"
#include "mvdata/statementexec.h"
#include "mvdata/test.h"
#include "mvshell/app.h"
#include "mvshell/notification.h"
#include "mvshell/paths.h"
#include "mvviewer/lcode_graph_engine.h"
#include "mvviews/component_document.h"
#include "mvviews/coverage_views.h"
#include "mvviews/workspace_document.h"
#include "related_session.h"

namespace mvshell_test {
namespace {

using namespace mvshell;
using mvviews::CCompCoverageDDPView;
using mvviews::CCompCoverageIBView;
using mvviews::CCompCoveragePPPView;
using mvviews::CCompCoverageView;
using mvviews::CComponentDocument;
using mvviews::CDomainDocument;

// A session whose current project has a results project with one dynamic file; its tests are
// made there, and the functions' execution records name them.
class CoverageViews : public RelatedSession {
 protected:
  void SetUp() override {
    RelatedSession::SetUp();
    app_->GetTemplate(kTemplateCoverage)->documentClass = &mvviews::CCoverageDocument::kClass;
    app_->GetTemplate(kTemplateRelativeCall)->documentClass =
        &mvviews::CRelatifCallDocument::kClass;
    project->SetMvProject(new CMvProject(SPathName(u"/q/p.wkp")));
    dynamic = new CMvDynamicFile(SPathName(u"/q/run.dyn"), u"2");
    project->GetMvProject()->LinkDynamicFile(dynamic);
  }

  CTest* Test(const char16_t* name) {
    auto* mv = new CMvTest(name, u"", false, u"today", u"", u"", 0);
    dynamic->LinkTest(mv);
    auto* test = new CTest(mv, ++tests_);
    project->AddTest(test);
    return test;
  }
  // The test's execution record of the function with these counts.
  static void Ran(CTest* test, CFunction* function, std::vector<int> ddps,
                  std::vector<int> calls = {}) {
    CMvStatementExec* exec = function->GetMvFunction()->GetStatementExec(test->GetMvTest());
    exec->GetDDPCounts().assign(ddps.begin(), ddps.end());
    exec->GetCallCounts().assign(calls.begin(), calls.end());
  }
  CFunction* Function(const char16_t* name, unsigned ddps, unsigned calls = 0,
                      bool external = false) {
    CFunction* function = model.Function(name, nullptr, external);
    function->CreateDDPSet(ddps);
    function->CreatePPPSet(calls);
    return function;
  }
  // A coverage window of class V (of the template given) on the workspace's first element.
  template <class V>
  V& Open(CWorkSpace& workspace, int row = kTemplateCoverage) {
    env->SetCurrentWorkspace(&workspace);
    auto* opened = dynamic_cast<CDomainDocument*>(
        app_->GetTemplate(kTemplateFunctionWorkspace)->OpenDocumentFile(std::nullopt, true));
    env->SetCurrentDocument(opened);
    workspaceDocument = opened;
    app_->GetTemplate(row)->viewClass = &V::kClass;
    auto* document = dynamic_cast<CComponentDocument*>(app_->GetTemplate(row)->OpenDocumentFile(
        std::string(mvviews::kComponentDocumentPath), true));
    EXPECT_NE(document, nullptr);
    return *dynamic_cast<V*>(document->Views().front());
  }
  static std::string Text(const CCompCoverageView& view) {
    std::string text;
    view.GetContentsAsText(text, true);
    return text;
  }

  CMvDynamicFile* dynamic = nullptr;
  CDomainDocument* workspaceDocument = nullptr;

 private:
  int tests_ = 0;
};

// The rows of a DDP table as Copy View gives them: item columns numbered from 1, a rate per
// test in "%6.2f" and the total row, which counts an item covered by any test.
TEST_F(CoverageViews, DDPTables) {
  struct Case {
    const char* what;
    unsigned ddps;
    std::vector<std::vector<int>> runs;  // per test; empty: no record of the test
    std::vector<bool> recorded;
    const char* text;
  };
  const Case cases[] = {
      {"empty test workspace", 4, {}, {}, "DDP\t1\t2\t3\t4\tRate\r\nTotal\t0\t0\t0\t0\t  0.00\r\n"},
      {"no DDPs, executed by the first test",
       0,
       {{}, {}},
       {true, false},
       "DDP\tRate\r\nt1\t100.00\r\nt2\t  0.00\r\nTotal\t100.00\r\n"},
      {"no DDPs, executed by none",
       0,
       {{}},
       {false},
       "DDP\tRate\r\nt1\t  0.00\r\nTotal\t  0.00\r\n"},
      {"3 of 4 and 1 of 4",
       4,
       {{1, 2, 0, 3}, {0, 0, 5, 0}},
       {true, true},
       "DDP\t1\t2\t3\t4\tRate\r\nt1\t1\t2\t0\t3\t 75.00\r\nt2\t0\t0\t5\t0\t 25.00\r\n"
       "Total\t1\t2\t5\t3\t100.00\r\n"},
      {"short records are padded, none is 0",
       3,
       {{7}, {}},
       {true, false},
       "DDP\t1\t2\t3\tRate\r\nt1\t7\t0\t0\t 33.33\r\nt2\t0\t0\t0\t  0.00\r\nTotal\t7\t0\t0\t "
       "33.33\r\n"},
      // Counts past 16 bits, and a total past 32 bits, are shown whole.
      {"large counts",
       2,
       {{70000, 0}, {70000, 1}, {2147483647, 0}, {2147483647, 0}},
       {true, true, true, true},
       "DDP\t1\t2\tRate\r\nt1\t70000\t0\t 50.00\r\nt2\t70000\t1\t100.00\r\n"
       "t3\t2147483647\t0\t 50.00\r\nt4\t2147483647\t0\t 50.00\r\n"
       "Total\t4295107294\t1\t100.00\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CFunction* f = Function(u"f", c.ddps);
    std::vector<CTest*> tests;
    for (std::size_t i = 0; i < c.runs.size(); ++i) {
      const std::u16string name = u"t" + std::u16string(1, static_cast<char16_t>(u'1' + i));
      tests.push_back(Test(name.c_str()));
      if (c.recorded[i]) Ran(tests.back(), f, c.runs[i]);
    }
    project->SetActiveTests(tests);
    CCompCoverageDDPView& view = Open<CCompCoverageDDPView>(*Workspace({f}));
    EXPECT_EQ(Text(view), c.text);
    TearDown();
    project->DeleteAllTests();
  }
}

// A group, an external function and no component give the label and rate columns only, a row
// per test and the total.
TEST_F(CoverageViews, NoItemsWithoutAFunctionOfTheProject) {
  CFunction* f = Function(u"f", 2);
  CFunction* g = Function(u"g", 2);
  CFunction* x = Function(u"x", 2, 0, true);
  CTest* t1 = Test(u"t1");
  Ran(t1, f, {1, 1});
  Ran(t1, x, {1, 1});
  project->SetActiveTests(std::vector<CTest*>{t1});
  CWorkSpace* workspace = Workspace({f, g, x});
  CDomainElement* group = model.GroupOf(*workspace, {workspace->FindElementByName(L"f", L""),
                                                     workspace->FindElementByName(L"g", L"")});
  ASSERT_NE(group, nullptr);
  CCompCoverageDDPView& view = Open<CCompCoverageDDPView>(*workspace);
  const std::string empty = "DDP\tRate\r\nt1\t  0.00\r\nTotal\t  0.00\r\n";
  for (CDomainElement* element : {group, workspace->FindElementByName(L"x", L"")}) {
    env->SendWith(kNotifyCurrentElement, workspaceDocument, element, nullptr);
    EXPECT_EQ(Text(view), empty) << mvshell::Narrow(element->GetName());
  }
  view.Fill(nullptr);
  EXPECT_EQ(Text(view), empty);
}

// 33003 shows the new element's table and 33018 the new test workspace's.
TEST_F(CoverageViews, RebuiltOnANewElementOrTestWorkspace) {
  CFunction* f = Function(u"f", 2);
  CFunction* g = Function(u"g", 1);
  CTest* t1 = Test(u"t1");
  CTest* t2 = Test(u"t2");
  Ran(t1, f, {4, 0});
  Ran(t2, g, {9});
  project->SetActiveTests(std::vector<CTest*>{t1});
  CWorkSpace* workspace = Workspace({f, g});
  CCompCoverageDDPView& view = Open<CCompCoverageDDPView>(*workspace);
  EXPECT_EQ(Text(view), "DDP\t1\t2\tRate\r\nt1\t4\t0\t 50.00\r\nTotal\t4\t0\t 50.00\r\n");
  env->SendWith(kNotifyCurrentElement, workspaceDocument, workspace->FindElementByName(L"g", L""),
                nullptr);
  EXPECT_EQ(Text(view), "DDP\t1\tRate\r\nt1\t0\t  0.00\r\nTotal\t0\t  0.00\r\n");
  project->SetActiveTests(std::vector<CTest*>{t2, t1});
  env->SendWith(kNotifyTestWorkspaces, workspaceDocument, nullptr, nullptr);
  EXPECT_EQ(Text(view), "DDP\t1\tRate\r\nt2\t9\t100.00\r\nt1\t0\t  0.00\r\nTotal\t9\t100.00\r\n");
}

// The call table of the relative call window counts the calls the function makes.
TEST_F(CoverageViews, CallTable) {
  CFunction* f = Function(u"f", 1, 3);
  CTest* t1 = Test(u"t1");
  CTest* t2 = Test(u"t2");
  Ran(t1, f, {1}, {2, 0, 1});
  Ran(t2, f, {1}, {0, 0, 65536});
  project->SetActiveTests(std::vector<CTest*>{t1, t2});
  CCompCoveragePPPView& view = Open<CCompCoveragePPPView>(*Workspace({f}), kTemplateRelativeCall);
  EXPECT_EQ(Text(view),
            "PPP\t1\t2\t3\tRate\r\nt1\t2\t0\t1\t 66.67\r\nt2\t0\t0\t65536\t 33.33\r\n"
            "Total\t2\t0\t65537\t 66.67\r\n");
}

// A function whose control graph cannot be built leaves the block table empty, with the
// reasons on the Messages bar; so does a project that has no graph engine.
TEST_F(CoverageViews, BlockTableOfAGraphThatCannotBeBuilt) {
  CFunction* f = Function(u"f", 2);
  CTest* t1 = Test(u"t1");
  Ran(t1, f, {1, 1});
  project->SetActiveTests(std::vector<CTest*>{t1});
  for (const bool engine : {false, true}) {
    SCOPED_TRACE(engine);
    if (engine) project->SetControlGraphEngine(std::make_unique<CLCodeGraphEngine>(*project));
    const std::size_t before = env->MessageLines().size();
    CCompCoverageIBView& view = Open<CCompCoverageIBView>(*Workspace({f}));
    EXPECT_EQ(Text(view), "");
    EXPECT_EQ(view.GetListCtrl().ItemCount(), 0);
    EXPECT_GT(env->MessageLines().size(), before);
    TearDown();
  }
}

}  // namespace
}  // namespace mvshell_test
