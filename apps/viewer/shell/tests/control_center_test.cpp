// The Control Center offscreen: its bar, the tabs following the active view's page list at idle
// time, the page states from the main window's update handlers, and command forwarding.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QRadioButton>
#include <memory>
#include <string>
#include <vector>

#include "mvshell/app.h"
#include "mvshell/control_center.h"
#include "mvshell/main_frame.h"
#include "mvviewer/workspace.h"
#include "shell_env.h"
#include "winkit/frame.h"

namespace mvshell_test {

// A view whose context names the pages a test gives it.
class PagesView : public winkit::View, public mvshell::CViewContext {
  WINKIT_DECLARE_DYNAMIC(PagesView)
 public:
  PagesView() : mvshell::CViewContext(33) {}
  mvshell::CMrvDocument* GetDocument() const override {
    return dynamic_cast<mvshell::CMrvDocument*>(winkit::View::GetDocument());
  }
  void OnDraw(winkit::DC&) override {}
  const uint32_t* GetOptionPages() const override { return pages.empty() ? nullptr : pages.data(); }
  std::vector<uint32_t> pages;  // zero-terminated when not empty
};
WINKIT_IMPLEMENT_DYNCREATE(PagesView, winkit::View)

namespace {

using namespace mvshell;

class ControlCenterTest : public ShellTest {
 protected:
  void SetUp() override {
    MakeApp();
    app_->GetTemplate(kTemplateFunctionWorkspace)->documentClass = &EditDocument::kClass;
    app_->GetTemplate(kTemplateFunctionWorkspace)->viewClass = &PagesView::kClass;
    frame_ = dynamic_cast<CMrvMainFrame*>(app_->MainFrame());
    ASSERT_NE(frame_, nullptr);
    frame_->LoadFrame(22);
    ASSERT_TRUE(frame_->OnCreate());
    frame_->resize(1000, 700);
  }
  // The workspaces are the test's own: the session must not delete them with their documents.
  void TearDown() override {
    for (const auto& held : app_->GetTemplate(kTemplateFunctionWorkspace)->Documents())
      if (auto* edit = dynamic_cast<EditDocument*>(held.get())) edit->workspace = nullptr;
  }
  // A new window whose view names pages (none for an empty list), made active.
  PagesView& Open(std::vector<uint32_t> pages, CWorkSpace* workspace = nullptr) {
    winkit::Document* document =
        app_->GetTemplate(kTemplateFunctionWorkspace)->OpenDocumentFile(std::nullopt, true);
    EXPECT_NE(document, nullptr);
    auto* edit = dynamic_cast<EditDocument*>(document);
    edit->workspace = workspace;
    if (workspace && workspace->GetKind() == kWorkspaceKindClass) edit->SetKind(kDocumentKindClass);
    auto& view = *dynamic_cast<PagesView*>(document->Views().front());
    if (!pages.empty()) pages.push_back(0);
    view.pages = std::move(pages);
    Activate(view);
    return view;
  }
  void Activate(PagesView& view) {
    frame_->MDIActivate(*view.GetParentFrame());
    app_->GetEnvironment()->SetCurrentDocument(view.GetDocument());
  }
  PropertyPageSheet& Center() { return *frame_->GetControlCenter(); }
  void Idle() { Center().OnIdleUpdateCmdUI(true); }
  QAbstractButton* Button(uint32_t page, int32_t id) {
    PropertyPageBase* found = Center().FindPage(page);
    return found ? qobject_cast<QAbstractButton*>(found->Control(id)) : nullptr;
  }

  CMrvMainFrame* frame_ = nullptr;
  CWorkSpace classes_{nullptr, kWorkspaceKindClass};
  CWorkSpace functions_{nullptr, kWorkspaceKindFunction};
};

TEST_F(ControlCenterTest, TheBarFloatsFixedWithItsCaptionAndEveryPageOfTheTable) {
  winkit::ControlBar* bar = frame_->FindControlBar(kBarControlCenter);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar, Center().Bar());
  EXPECT_EQ(bar->windowTitle().toStdString(), "Control Center");
  EXPECT_EQ(bar->Side(), winkit::DockSide::kFloating);
  EXPECT_EQ(bar->allowedAreas(), Qt::NoDockWidgetArea);
  EXPECT_EQ(bar->minimumSize(), bar->maximumSize());
  EXPECT_EQ(Center().TabIds(), std::vector<uint32_t>{300});
  for (uint32_t id : {300u, 346u,  301u, 303u, 304u, 305u, 306u, 345u, 347u, 348u, 351u,
                      311u, 1538u, 312u, 317u, 318u, 313u, 314u, 315u, 316u, 320u})
    EXPECT_NE(Center().FindPage(id), nullptr) << id;
  EXPECT_EQ(Center().FindPage(302), nullptr);
  EXPECT_EQ(Center().FindPage(300 + 0x10000), nullptr);
  // The window pages' buttons carry their icons and no text.
  for (uint32_t page : {300u, 346u})
    for (const auto& [command, icon] : WindowPageIcons(page)) {
      QAbstractButton* button = Button(page, command);
      ASSERT_NE(button, nullptr) << page << " " << command;
      EXPECT_FALSE(button->icon().isNull()) << page << " " << command << " icon " << icon;
      EXPECT_TRUE(button->text().isEmpty());
    }
  EXPECT_EQ(Button(346, 32632), nullptr);
}

// The window pages' controls, laid out from their order, each lie whole inside the page's
// template: the last row of buttons is not cut off.
TEST_F(ControlCenterTest, TheWindowPagesShowEveryControlWhole) {
  for (uint32_t id : {300u, 346u}) {
    PropertyPageBase* page = Center().FindPage(id);
    ASSERT_NE(page, nullptr);
    const winkit::FormControls& controls = page->Controls();
    const winkit::DialogUnits units = winkit::UnitsOf(ShellEnv::Metrics(), controls.Template());
    const QRect inside(0, 0, units.X(controls.Template().width),
                       units.Y(controls.Template().height));
    ASSERT_GT(controls.Size(), 10u);
    for (size_t i = 0; i < controls.Size(); ++i) {
      const auto& [entry, widget] = controls.At(i);
      EXPECT_TRUE(inside.contains(widget->geometry()))
          << id << " control " << entry.id << " at " << widget->geometry().bottom() << " of "
          << inside.bottom();
    }
  }
}

TEST_F(ControlCenterTest, TheTabsFollowTheActiveViewAndTheWorkspaceKind) {
  PagesView& first = Open({300, 301}, &classes_);
  Idle();
  EXPECT_EQ(Center().TabIds(), (std::vector<uint32_t>{346, 301}));
  ASSERT_TRUE(Center().SetActivePage(1));

  // Another view with the same list: nothing rebuilt, the same page objects and index.
  PropertyPageBase* shown = Center().ActivePage();
  PagesView& same = Open({300, 301}, &classes_);
  Idle();
  EXPECT_EQ(Center().ActivePage(), shown);
  EXPECT_EQ(Center().ActiveIndex(), 1);

  // 346 in a function workspace is 300; the tab index is kept while it exists.
  PagesView& longer = Open({346, 312, 320}, &functions_);
  Idle();
  EXPECT_EQ(Center().TabIds(), (std::vector<uint32_t>{300, 312, 320}));
  EXPECT_EQ(Center().ActiveIndex(), 1);
  ASSERT_TRUE(Center().SetActivePage(2));

  // A shorter list trims the surplus and keeps the index within range; unknown ids are skipped.
  PagesView& shorter = Open({302, 311}, &functions_);
  Idle();
  EXPECT_EQ(Center().TabIds(), std::vector<uint32_t>{311});
  EXPECT_EQ(Center().ActiveIndex(), 0);

  // Without a list, no tabs; back to the first view, its tabs again.
  Open({}, &functions_);
  Idle();
  EXPECT_TRUE(Center().TabIds().empty());
  EXPECT_EQ(Center().ActivePage(), nullptr);
  Activate(first);
  Idle();
  EXPECT_EQ(Center().TabIds(), (std::vector<uint32_t>{346, 301}));
  (void)same;
  (void)longer;
  (void)shorter;
}

TEST_F(ControlCenterTest, NoActiveViewLeavesNoTabs) {
  PagesView& view = Open({300, 301}, &functions_);
  Idle();
  EXPECT_EQ(Center().TabIds(), (std::vector<uint32_t>{300, 301}));
  dynamic_cast<EditDocument*>(view.GetDocument())->workspace = nullptr;
  view.GetParentFrame()->close();
  Pump();
  Idle();
  EXPECT_TRUE(Center().TabIds().empty());
}

TEST_F(ControlCenterTest, ViewAsRadiosShowTheMenuStatesAndSendTheirCommands) {
  std::vector<uint32_t> sent;
  uint32_t marked = 32812;
  // The view comes first on the route, before the child frame's own view switch.
  PagesView& view = Open({301}, &functions_);
  view.OnUpdateRange(32811, 32817, [&](winkit::CmdUI& ui) {
    ui.Enable(ui.Id() != 32817);
    ui.SetRadio(ui.Id() == marked);
  });
  view.OnCommandRange(32811, 32817,
                      [&](winkit::Command& command) { sent.push_back(command.Id()); });
  Idle();
  struct Row {
    int32_t id;
    bool checked;
    bool enabled;
  };
  const auto check = [&](const std::vector<Row>& rows) {
    for (const Row& row : rows) {
      auto* radio = qobject_cast<QRadioButton*>(Button(301, row.id));
      ASSERT_NE(radio, nullptr) << row.id;
      EXPECT_EQ(radio->isChecked(), row.checked) << row.id;
      EXPECT_EQ(radio->isEnabled(), row.enabled) << row.id;
      EXPECT_EQ(radio->isChecked(), app_->QueryState(row.id).radio) << row.id;
    }
  };
  check({{32811, false, true}, {32812, true, true}, {32817, false, false}});

  // The page was just activated: its first update cleared the flag, so a click goes through.
  Button(301, 32811)->click();
  EXPECT_EQ(sent, std::vector<uint32_t>{32811});
  marked = 32811;
  Idle();
  check({{32811, true, true}, {32812, false, true}});
}

TEST_F(ControlCenterTest, CommandsWaitForTheFirstUpdateAfterActivation) {
  std::vector<uint32_t> sent;
  frame_->OnCommand(32142, [&](winkit::Command& command) { sent.push_back(command.Id()); });
  Open({311}, &functions_);
  Idle();
  PropertyPageBase* page = Center().FindPage(311);
  ASSERT_NE(page, nullptr);
  // Activation sets the flag; until the next update a click is not forwarded.
  page->OnSetActive();
  Button(311, 32142)->click();
  EXPECT_TRUE(sent.empty());
  Idle();
  Button(311, 32142)->click();
  EXPECT_EQ(sent, std::vector<uint32_t>{32142});

  // The page's own handler comes first and is not forwarded.
  page->Handlers().OnCommand(32142, [&](winkit::Command&) { sent.push_back(1); });
  Button(311, 32142)->click();
  EXPECT_EQ(sent, (std::vector<uint32_t>{32142, 1}));
}

TEST_F(ControlCenterTest, ControlsWithoutAnyHandlerAreDisabledWhenAsked) {
  frame_->OnCommand(32189, [](winkit::Command&) {});
  Open({311}, &functions_);
  Idle();
  EXPECT_TRUE(Button(311, 32189)->isEnabled());
  EXPECT_FALSE(Button(311, 32140)->isEnabled());
  Center().ActivePage()->UpdatePage(nullptr, false);
  EXPECT_TRUE(Button(311, 32140)->isEnabled());
}

TEST_F(ControlCenterTest, ToolTipsNameTheCommandUnderTheMouseAndTheClassTwinOf32634) {
  Open({300}, &functions_);
  Idle();
  frame_->show();
  Pump();
  CControlCenterBar& bar = *Center().Bar();
  const auto hitAt = [&](uint32_t page, int32_t id) {
    QAbstractButton* button = Button(page, id);
    return bar.OnToolHitTest(button->mapTo(&bar, QPoint(3, 3)));
  };
  EXPECT_EQ(hitAt(300, 32632), 32632u);
  EXPECT_EQ(hitAt(300, 32634), 32634u);
  Open({300}, &classes_);
  Idle();
  Pump();
  EXPECT_EQ(hitAt(346, 32634), 50000u);
  EXPECT_EQ(hitAt(346, 32633), 32633u);
  EXPECT_EQ(bar.OnToolHitTest(QPoint(-5, -5)), 0u);
}

}  // namespace
}  // namespace mvshell_test
