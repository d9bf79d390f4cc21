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
#include "mvviews/workspace_document.h"
#include "related_session.h"

namespace mvshell_test {
namespace {

using namespace mvshell;
using mvviews::CComponentDocument;
using mvviews::CCompRelativeCallTable;
using mvviews::CCompRelativeCallView;
using mvviews::CCompRelativeUseTable;
using mvviews::CDomainDocument;

// The session's functions a to e, with f calling b, r calling itself and d, and z standing
// alone, in one workspace.
class RelativeViews : public RelatedSession {
 protected:
  void SetUp() override {
    RelatedSession::SetUp();
    app_->GetTemplate(kTemplateRelativeCall)->documentClass =
        &mvviews::CRelatifCallDocument::kClass;
    app_->GetTemplate(kTemplateRelativeUse)->documentClass = &mvviews::CRelatifUseDocument::kClass;
    CComponent* f = model.Function(u"f");
    CComponent* r = model.Function(u"r");
    CComponent* z = model.Function(u"z");
    model.Relate(f, F(1));
    model.Relate(r, r);
    model.Relate(r, F(3));
    all = {F(0), F(1), F(2), F(3), F(4), f, r, z};
  }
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

  std::vector<CComponent*> all;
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
      {"b", {{"a", "c"}, {"e", ""}, {"f", ""}}},
      {"r", {{"", "d"}}},
      {"d", {{"c", ""}, {"r", ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.subject);
    CWorkSpace* workspace = Workspace(all);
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
  ASSERT_NE(model.GroupOf(*workspace, {E(*workspace, "b"), E(*workspace, "c")}), nullptr);
  auto& table = Open<CCompRelativeCallTable>(*workspace, "b");
  EXPECT_EQ(Text(table), "");
  TearDown();
  workspace = Functions();
  ASSERT_NE(model.GroupOf(*workspace, {E(*workspace, "b"), E(*workspace, "c")}), nullptr);
  auto& graph = Open<CCompRelativeCallView>(*workspace, "b");
  EXPECT_TRUE(graph.GetShapes().empty());
}

// The graph shows the element with all it reaches and all that reaches it; a click on a node
// makes that node's element the subject.
TEST_F(RelativeViews, GraphFollowsAClickedNode) {
  CWorkSpace* workspace = Workspace(all);
  auto& graph = Open<CCompRelativeCallView>(*workspace, "d");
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
  EXPECT_EQ(names(), (std::vector<std::string>{"a", "b", "c", "d", "e", "f", "r"}));
  const mvshell::CCallNodeShape* clicked = nullptr;
  for (const auto& shape : graph.GetShapes())
    if (graph.GetShapeElement(*shape) == E(*workspace, "a")) clicked = shape.get();
  ASSERT_NE(clicked, nullptr);
  const winkit::Rect box = graph.LogicalToClient(clicked->GetRect());
  graph.OnLButtonDown({(box.left + box.right) / 2, (box.top + box.bottom) / 2});
  EXPECT_EQ(graph.GetDocument()->GetCurrentElement(), E(*workspace, "a"));
  EXPECT_EQ(names(), (std::vector<std::string>{"a", "b", "c", "d"}));
}

}  // namespace
}  // namespace mvshell_test
