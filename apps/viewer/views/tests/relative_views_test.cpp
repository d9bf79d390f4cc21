// The relative call and use windows of an element in a viewer session: the tables of direct
// neighbours as Copy View gives them, and the graph drawn from the document's own builder.
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "mvshell/app.h"
#include "mvshell/environment.h"
#include "mvshell/notification.h"
#include "mvshell/paths.h"
#include "mvviewer/workspace.h"
#include "mvviews/component_document.h"
#include "mvviews/relative_views.h"
#include "mvviews/session.h"
#include "mvviews/workspace_document.h"
#include "shell_env.h"
#include "workspace_fixture.h"

namespace mvshell_test {
namespace {

using namespace mvshell;
using mvviews::CComponentDocument;
using mvviews::CCompRelativeCallTable;
using mvviews::CCompRelativeCallView;
using mvviews::CCompRelativeUseTable;
using mvviews::CDomainDocument;

// Functions p1, p2 and p3 call s, s calls t, r calls itself and t, z stands alone; classes K,
// L and M with K using L and M inheriting from K.
class RelativeViews : public ShellTest {
 protected:
  void SetUp() override {
    MakeApp();
    env = app_->GetEnvironment();
    mvviews::InstallResultViews(*env);
    for (const int row : {kTemplateFunctionWorkspace, kTemplateClassWorkspace})
      app_->GetTemplate(row)->documentClass = &CDomainDocument::kClass;
    app_->GetTemplate(kTemplateRelativeCall)->documentClass =
        &mvviews::CRelatifCallDocument::kClass;
    app_->GetTemplate(kTemplateRelativeUse)->documentClass = &mvviews::CRelatifUseDocument::kClass;
    for (const char16_t* name : {u"p1", u"p2", u"p3", u"s", u"t", u"r", u"z"})
      functions.push_back(model.Function(name));
    for (int caller = 0; caller < 3; ++caller) model.Relate(functions[caller], functions[3]);
    model.Relate(functions[3], functions[4]);
    model.Relate(functions[5], functions[5]);
    model.Relate(functions[5], functions[4]);
    for (const char16_t* name : {u"K", u"L", u"M"}) classes.push_back(model.Class(name));
    model.Relate<CUseRelation>(classes[0], classes[1]);
    model.Relate<CInheritanceRelation>(classes[0], classes[2]);
    auto owned = std::make_unique<CEnvProject>(*env, L"/q/p.avp");
    project = owned.get();
    env->AddProject(std::move(owned));
    env->SetCurrentProject(project, false);
  }
  void TearDown() override {
    for (const auto& docTemplate : app_->Templates()) {
      const auto& documents = docTemplate->Documents();
      for (const auto& held : documents) held->SetModifiedFlag(false);
      while (!documents.empty()) documents.front()->OnCloseDocument();
    }
    for (CWorkSpace* made : made_)
      if (env->IsLiveWorkspace(made)) env->DeleteWorkspace(made);
  }
  CWorkSpace* Workspace(const std::vector<CComponent*>& components, int kind) {
    CWorkSpace* workspace = model.Over(components, kind).release();
    project->AddWorkspace(workspace);
    made_.push_back(workspace);
    return workspace;
  }
  CWorkSpace* Functions() {
    return Workspace({functions.begin(), functions.end()}, kWorkspaceKindFunction);
  }
  CWorkSpace* Classes() { return Workspace({classes.begin(), classes.end()}, kWorkspaceKindClass); }
  // A window of class V (of the template row) on the element of that name.
  template <class V>
  V& Open(CWorkSpace& workspace, const std::string& name, int row = kTemplateRelativeCall) {
    env->SetCurrentWorkspace(&workspace);
    const int workspaceRow = workspace.GetKind() == kWorkspaceKindFunction
                                 ? kTemplateFunctionWorkspace
                                 : kTemplateClassWorkspace;
    auto* opened = dynamic_cast<CDomainDocument*>(
        app_->GetTemplate(workspaceRow)->OpenDocumentFile(std::nullopt, true));
    env->SetCurrentDocument(opened);
    app_->GetTemplate(row)->viewClass = &V::kClass;
    auto* document = dynamic_cast<CComponentDocument*>(app_->GetTemplate(row)->OpenDocumentFile(
        std::string(mvviews::kComponentDocumentPath), true));
    EXPECT_NE(document, nullptr);
    env->SendWith(kNotifyCurrentElement, opened, E(workspace, name), nullptr);
    EXPECT_EQ(document->GetCurrentElement(), E(workspace, name));
    return *dynamic_cast<V*>(document->Views().front());
  }
  static CDomainElement* E(const CWorkSpace& workspace, const std::string& name) {
    return workspace.FindElementByName(Wide(name), L"");
  }
  // "number<TAB>name" of an element, or two empty cells.
  static std::string Cells(const CWorkSpace& workspace, const std::string& name) {
    if (name.empty()) return "\t";
    return std::to_string(E(workspace, name)->GetNumber()) + "\t" + name;
  }
  static std::string Text(const mvshell::CMrvListView& view) {
    std::string text;
    view.GetContentsAsText(text, true);
    return text;
  }

  workspace_test::WorkspaceModel model;
  std::vector<CComponent*> functions;
  std::vector<CComponent*> classes;
  mvshell::CEnvironment* env = nullptr;
  CEnvProject* project = nullptr;

 private:
  std::vector<CWorkSpace*> made_;
};

// Callers on the left and callees on the right, the shorter side's rows empty below its last
// element; the element itself never listed.
TEST_F(RelativeViews, CallTables) {
  struct Case {
    const char* subject;
    std::vector<std::pair<std::string, std::string>> rows;  // caller, callee
  };
  const Case cases[] = {
      {"z", {}},
      {"s", {{"p1", "t"}, {"p2", ""}, {"p3", ""}}},
      {"r", {{"", "t"}}},
      {"t", {{"s", ""}, {"r", ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.subject);
    CWorkSpace* workspace = Functions();
    auto& table = Open<CCompRelativeCallTable>(*workspace, c.subject);
    std::string expected;
    if (!c.rows.empty()) expected = "Num\tCalling\tNum\tCalled\r\n";
    for (const auto& [caller, callee] : c.rows)
      expected += Cells(*workspace, caller) + "\t" + Cells(*workspace, callee) + "\r\n";
    EXPECT_EQ(Text(table), expected);
    EXPECT_EQ(table.GetListCtrl().ColumnCount(), c.rows.empty() ? 0 : 4);
    TearDown();
  }
}

// Class documents name the sides "Ancestors" and "Hiers"; the use table always does.
TEST_F(RelativeViews, ClassTables) {
  CWorkSpace* workspace = Classes();
  auto& calls = Open<CCompRelativeCallTable>(*workspace, "M");
  EXPECT_EQ(Text(calls), "Num\tAncestors\tNum\tHiers\r\n" + Cells(*workspace, "K") + "\t\t\r\n");
  TearDown();
  workspace = Classes();
  auto& uses = Open<CCompRelativeUseTable>(*workspace, "K", kTemplateRelativeUse);
  EXPECT_EQ(Text(uses), "Num\tAncestors\tNum\tHiers\r\n\t\t" + Cells(*workspace, "L") + "\r\n");
}

// An element inside a group has neither a table nor a graph.
TEST_F(RelativeViews, AnElementInsideAGroupShowsNothing) {
  CWorkSpace* workspace = Functions();
  ASSERT_NE(model.GroupOf(*workspace, {E(*workspace, "s"), E(*workspace, "t")}), nullptr);
  auto& table = Open<CCompRelativeCallTable>(*workspace, "s");
  EXPECT_EQ(Text(table), "");
  TearDown();
  workspace = Functions();
  ASSERT_NE(model.GroupOf(*workspace, {E(*workspace, "s"), E(*workspace, "t")}), nullptr);
  auto& graph = Open<CCompRelativeCallView>(*workspace, "s");
  EXPECT_TRUE(graph.GetShapes().empty());
}

// The graph shows the element with all it reaches and all that reaches it; a click on a node
// makes that node's element the subject.
TEST_F(RelativeViews, GraphFollowsAClickedNode) {
  CWorkSpace* workspace = Functions();
  auto& graph = Open<CCompRelativeCallView>(*workspace, "t");
  QWidget* frame = app_->MainFrame();
  frame->resize(900, 700);
  frame->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
  graph.window()->show();
  if (QWidget* child = graph.parentWidget()) child->resize(700, 500);
  graph.RefreshView();
  const auto names = [&graph] {
    std::vector<std::string> out;
    for (const auto& shape : graph.GetShapes())
      if (const CDomainElement* element = graph.GetShapeElement(*shape))
        out.push_back(Narrow(element->GetName()));
    std::sort(out.begin(), out.end());
    return out;
  };
  EXPECT_EQ(names(), (std::vector<std::string>{"p1", "p2", "p3", "r", "s", "t"}));
  const mvshell::CCallNodeShape* p2 = nullptr;
  for (const auto& shape : graph.GetShapes())
    if (graph.GetShapeElement(*shape) == E(*workspace, "p2")) p2 = shape.get();
  ASSERT_NE(p2, nullptr);
  const winkit::Rect box = graph.LogicalToClient(p2->GetRect());
  graph.OnLButtonDown({(box.left + box.right) / 2, (box.top + box.bottom) / 2});
  EXPECT_EQ(graph.GetDocument()->GetCurrentElement(), E(*workspace, "p2"));
  EXPECT_EQ(names(), (std::vector<std::string>{"p2", "s", "t"}));
}

}  // namespace
}  // namespace mvshell_test
