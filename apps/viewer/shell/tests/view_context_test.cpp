// The view context without a project: the menus built for view classes, the current quality item
// falling back to "<all>", selection of items, and finding the context of a window.
#include <gtest/gtest.h>

#include <QLabel>
#include <memory>
#include <string>

#include "mrv_test/support.h"
#include "mvshell/app.h"
#include "mvshell/view_context.h"
#include "shell_env.h"
#include "winkit/menu.h"

namespace mvshell_test {
namespace {

using namespace mvshell;

}  // namespace

namespace {

// Each test starts from ShellTest and opens the view it needs itself; OpenView only sets
// CountingView as the default class, so a test about derived classes can name another one.
class ViewContextTest : public ShellTest {
 protected:
  template <class V = CountingView>
  V& OpenView() {
    return OpenFunctionWorkspaceView<V>();
  }
};

TEST_F(ViewContextTest, BuildViewMenuMergesViewOptionsAndWindowPopups) {
  MakeApp(false);
  winkit::MenuTables& menus = app_->Menus();
  // The four numbers are menu resource ids: the main menu, then the View, Options and Window
  // popups. The merged result is compared as text with a stored dump, so a change to one of these
  // resources also needs a new dump file.
  const winkit::Menu merged = BuildViewMenu(menus, 186, 176, 182, 193);
  EXPECT_EQ(winkit::DumpMenu(merged), mrv::test::ReadFile(kData + "menu186_176_182_193.dump"));

  const std::string loaded = winkit::DumpMenu(*menus.FindMenu(186));
  // An id of -1 for either the View or the Options popup turns off merging as a whole: the main
  // menu comes back as loaded, without even the Window popup of 193. An id of 0, used below, only
  // means that this one popup is absent.
  EXPECT_EQ(winkit::DumpMenu(BuildViewMenu(menus, 186, -1, 182, 193)), loaded);
  EXPECT_EQ(winkit::DumpMenu(BuildViewMenu(menus, 186, 176, -1, 193)), loaded);

  // Without a View or Options menu: View keeps its own popup, Options is grayed; the Window
  // popup is still merged.
  const winkit::Menu bare = BuildViewMenu(menus, 186, 0, 0, 192);
  const winkit::Menu& main = *menus.FindMenu(186);
  // DumpMenu takes a whole menu, so a single entry is wrapped in a one-item menu to compare it
  // with everything nested in it.
  EXPECT_EQ(winkit::DumpMenu({{bare.items[4]}}), winkit::DumpMenu({{main.items[4]}}));
  EXPECT_FALSE(bare.items[4].grayed);
  EXPECT_TRUE(bare.items[5].grayed);
  // The grayed Options popup keeps as many items as the main menu gives it; graying does not empty
  // it.
  EXPECT_EQ(bare.items[5].items.size(), main.items[5].items.size());
  EXPECT_EQ(winkit::DumpMenu({{bare.items[6]}}),
            winkit::DumpMenu({{menus.FindMenu(192)->items.front()}}));
}

TEST_F(ViewContextTest, EveryRegistrationNamesMenusOfTheResources) {
  MakeApp(false);
  winkit::MenuTables& menus = app_->Menus();
  for (const ViewMenuRegistration& row : ViewMenuRegistrations()) {
    EXPECT_NE(menus.FindMenu(row.mainMenu), nullptr) << row.viewClass;
    for (uint32_t popup : {row.viewMenu, row.optionsMenu}) {
      // 0 stands for a class without that popup and is legal in a row; any other id has to
      // resolve.
      if (popup == 0) continue;
      const winkit::Menu* menu = menus.FindMenu(popup);
      ASSERT_NE(menu, nullptr) << row.viewClass << " " << popup;
      ASSERT_FALSE(menu->items.empty());
      // A resource used as a popup wraps its content in one leading popup item. The Window merge
      // checked above takes exactly that front item, so a resource starting with a plain command
      // would not fit.
      EXPECT_EQ(menu->items.front().kind, winkit::MenuItem::kPopup) << popup;
    }
    EXPECT_TRUE(row.kind == 1 || row.kind == 2 || row.kind == 4) << row.viewClass;
  }
}

TEST_F(ViewContextTest, MenusAreBuiltOncePerViewClassAndKind) {
  CountingView& view = OpenView();
  CViewMenuTable& table = app_->ViewMenus();
  // The name selects the row of the registration table, while the menus are stored under the class
  // of the view passed in. That is why the lookup below asks for CountingView.
  RegisterMenusFromTable("CDomainComponentListTable", view, view);
  const CViewMenus* built = table.Find(CountingView::kClass);
  ASSERT_NE(built, nullptr);
  // A copy, not a reference, so that the comparison after the repeated registrations is against
  // the ids as first built.
  const CViewMenus first = *built;
  for (std::size_t slot = 0; slot < 4; ++slot) EXPECT_NE(first.menus[slot], 0u) << slot;
  EXPECT_EQ(first.menus[4], 0u);  // no application menus for this class
  // Kind 1 already has its menus for this class, so registering it again must neither build new
  // ones nor change the stored ids.
  view.RegisterViewMenus(186, 176, 182, 1, view);
  view.RegisterViewMenus(186, 176, 182, 3, view);  // not a document kind
  EXPECT_EQ(table.Find(CountingView::kClass)->menus, first.menus);
  // The two of a kind differ by their Window menu.
  EXPECT_EQ(winkit::DumpMenu({{app_->Menus().FindMenu(first.menus[0])->items[6]}}),
            winkit::DumpMenu({{app_->Menus().FindMenu(193)->items.front()}}));
  // Slots 0 and 1 come from the same main menu; slot 0 carries the Window popup of 193 and slot 1
  // that of 192.
  EXPECT_EQ(winkit::DumpMenu({{app_->Menus().FindMenu(first.menus[1])->items[6]}}),
            winkit::DumpMenu({{app_->Menus().FindMenu(192)->items.front()}}));
}

TEST_F(ViewContextTest, ADerivedViewRegistersUnderItsOwnClass) {
  DerivedCountingView& view = OpenView<DerivedCountingView>();
  RegisterMenusFromTable("CDomainCallGraphView", view, view);
  // The entry belongs to the exact runtime class: registering through the derived view leaves
  // nothing under its base class.
  EXPECT_EQ(app_->ViewMenus().Find(CountingView::kClass), nullptr);
  ASSERT_NE(app_->ViewMenus().Find(DerivedCountingView::kClass), nullptr);
}

TEST_F(ViewContextTest, WithoutFactorsTheItemIsAllAndTheIteratorsFallBack) {
  CountingView& view = OpenView();
  // Until the first Refresh the item name is empty; Refresh then replaces it with "<all>". The
  // quality item stays null in both states, so callers have to handle null even when a name is
  // set.
  EXPECT_EQ(view.GetCurrentItem(), L"");
  EXPECT_EQ(view.GetQualityItem(), nullptr);
  view.Refresh();
  EXPECT_EQ(view.GetCurrentItem(), L"<all>");
  EXPECT_EQ(view.GetQualityItem(), nullptr);
  EXPECT_EQ(view.GetCurrentItemName(CCurrentItem::kFactor), L"<all>");
  // With no quality item to iterate over, each call ends in the view's default iterator, which
  // CountingView counts.
  view.NewMetricIterator();
  view.NewCriterionIterator();
  EXPECT_EQ(view.defaultMetrics, 1);
  EXPECT_EQ(view.defaultCriteria, 1);
  // Both strings start non-empty to show that GetItemNames overwrites each of them, the second
  // with an empty name.
  std::wstring first = L"x", second = L"y";
  view.GetItemNames(first, second);
  EXPECT_EQ(first, L"<all>");
  EXPECT_EQ(second, L"");

  CSelectorNode root;
  view.FillSelectorTree(root);
  ASSERT_EQ(root.Children().size(), 1u);
  const CSelectorNode& category = *root.Children().front();
  // Even without factors the tree keeps its two levels: one category with an empty name, holding
  // the single "<all>" entry.
  EXPECT_EQ(category.Name(), L"");
  ASSERT_EQ(category.Children().size(), 1u);
  EXPECT_EQ(category.Children().front()->Label(), L"<all>");
}

TEST_F(ViewContextTest, SelectingTheCurrentNameChangesNothing) {
  CountingView& view = OpenView();
  view.Refresh();
  // The first name equals the current one, so the call ends without a change notice, and the
  // differing second name has no effect.
  view.SelectItemNames(L"<all>", L"ignored");
  EXPECT_EQ(view.changed, 0);
  view.SelectItemNames(L"MAINTAINABILITY", L"");
  EXPECT_EQ(view.changed, 1);
  EXPECT_EQ(view.GetCurrentItem(), L"MAINTAINABILITY");
  // The selection is also stored in the environment under the function document kind, not just in
  // the view.
  EXPECT_EQ(app_->GetEnvironment()->CurrentItem(kDocumentKindFunction).name, L"MAINTAINABILITY");
  view.SelectItemNames(L"MAINTAINABILITY", L"");
  EXPECT_EQ(view.changed, 1);
}

TEST_F(ViewContextTest, OnlyResultViewsHaveAContext) {
  CountingView& view = OpenView();
  // The context is one base of the view object, so the expected pointer is converted to that base
  // before the two are compared.
  EXPECT_EQ(GetViewContext(&view), static_cast<CViewContext*>(&view));
  QLabel label;
  EXPECT_EQ(GetViewContext(&label), nullptr);
  EXPECT_EQ(GetViewContext(nullptr), nullptr);
}

TEST_F(ViewContextTest, ActivationSetsTheViewNameAndTheFrameMenu) {
  CountingView& view = OpenView();
  RegisterMenusFromTable("CDomainComponentListTable", view, view);
  view.UpdateFrameMenu(view);
  auto* document = dynamic_cast<CMrvDocument*>(view.winkit::View::GetDocument());
  ASSERT_NE(document, nullptr);
  // No workspace in force: the function workspace's menu.
  const uint32_t chosen = app_->ViewMenus().Find(CountingView::kClass)->menus[0];
  EXPECT_EQ(document->GetDefaultMenu(), chosen);
  EXPECT_EQ(view.GetParentFrame()->menuId, chosen);
  EXPECT_EQ(app_->MainFrame()->ShownMenuId(), chosen);
  // The Update command is absent at first, which shows that the later find is due to the embedded
  // document.
  EXPECT_EQ(app_->Menus().FindMenu(chosen)->FindCommand(57610), nullptr);

  // While an embedded document is attached, Save becomes Update.
  app_->GetEnvironment()->AttachEmbeddedDocument(document);
  // The menu is changed under its existing id: the same chosen id now yields Update (57610) in
  // place of Save (57603).
  view.UpdateFrameMenu(view);
  const winkit::MenuItem* update = app_->Menus().FindMenu(chosen)->FindCommand(57610);
  ASSERT_NE(update, nullptr);
  EXPECT_EQ(update->text, "&Update\tCtrl+S");
  EXPECT_EQ(app_->Menus().FindMenu(chosen)->FindCommand(57603), nullptr);
  // Detached again, so the rest of the test and the teardown run without an embedded document.
  app_->GetEnvironment()->AttachEmbeddedDocument(nullptr);

  EXPECT_NE(document->GetTitle().find(" - Component list"), std::string::npos);
}

TEST_F(ViewContextTest, AViewClassWithoutMenusLeavesTheTemplatesMenu) {
  DerivedCountingView& view = OpenView<DerivedCountingView>();
  // Nothing was registered for this class, so the document's default menu stays 0 and the frame
  // falls back to menu 23 of its template.
  view.UpdateFrameMenu(view);
  auto* document = dynamic_cast<CMrvDocument*>(view.winkit::View::GetDocument());
  EXPECT_EQ(document->GetDefaultMenu(), 0u);
  EXPECT_EQ(view.GetParentFrame()->MenuToShow(), 23u);
}

}  // namespace
}  // namespace mvshell_test
