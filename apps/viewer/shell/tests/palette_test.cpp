// The Control Palette over a real session: the tree built from a workspace with nested groups,
// the clicks and keys turned into notifications in their order, the marks following what comes
// back, Next and Previous Element, the element chosen after a deletion, and the sizes and the two
// layouts of the bar.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QTest>
#include <QTreeWidget>
#include <memory>
#include <string>
#include <vector>

#include "mrv_test/support.h"
#include "mvshell/control_palette.h"
#include "mvshell/editing.h"
#include "mvshell/main_frame.h"
#include "mvshell/paths.h"
#include "mvviewer/workspace.h"
#include "shell_env.h"
#include "winkit/form.h"

namespace mvshell_test {
namespace {

using namespace mvshell;

class Palette : public EditingSession {
 protected:
  void SetUp() override {
    EditingSession::SetUp();
    auto project = std::make_unique<CEnvProject>(*env, L"/work/demo.avp");
    project_ = project.get();
    env->AddProject(std::move(project));
    env->SetCurrentProject(project_, false);
    frame_ = dynamic_cast<CMrvMainFrame*>(app_->MainFrame());
    frame_->LoadFrame(22);
    ASSERT_TRUE(frame_->OnCreate());
    frame_->resize(1000, 700);
    frame_->show();
    palette_ = frame_->GetControlPalette();
    ASSERT_NE(palette_, nullptr);
    // 33007 and 33006 as the workspace document hears them.
    document->OnCommand(kNotifyElementState, [this](winkit::Command& c) {
      const auto* record = c.Record<CViewerNotification>();
      const auto* element = dynamic_cast<CDomainElement*>(record->m_pObject);
      document->heard.push_back("33007:" + Narrow(element->GetName()) + "=" +
                                std::to_string(record->m_nFlag));
    });
    document->OnCommand(kNotifyActivated, [this](winkit::Command& c) {
      const auto* record = c.Record<CViewerNotification>();
      const auto* sender = record ? dynamic_cast<CMrvDocument*>(record->m_pSenderDoc) : nullptr;
      document->heard.push_back("33006:" + (sender ? sender->GetTitleText() : std::string()));
    });
    Activate(document);
    Pump();
  }
  void TearDown() override {
    env->SetCurrentProject(nullptr, false);
    EditingSession::TearDown();
  }
  void Activate(winkit::Document* which) {
    env->SendNotification(kNotifyActivated, std::make_unique<CViewerNotification>(which));
  }
  winkit::TreeCtrl& Tree() { return palette_->ElementTree().Tree(); }
  // The tree as text: names, "*" on marked items, members in parentheses, "^" on the caret.
  std::string Shape(winkit::TreeItem parent = winkit::kTreeRoot) {
    std::string text;
    for (winkit::TreeItem item = Tree().FirstChild(parent); item != winkit::kTreeRoot;
         item = Tree().NextSibling(item)) {
      if (!text.empty()) text += " ";
      text += Tree().ItemText(item);
      if (palette_->ElementTree().IsMarked(item)) text += "*";
      if (Tree().Caret() == item) text += "^";
      if (Tree().FirstChild(item) != winkit::kTreeRoot) text += "(" + Shape(item) + ")";
    }
    return text;
  }
  QTreeWidgetItem* Row(const std::string& name) {
    const QList<QTreeWidgetItem*> found =
        Tree().findItems(QString::fromStdString(name), Qt::MatchExactly | Qt::MatchRecursive);
    return found.empty() ? nullptr : found.front();
  }
  void Click(const std::string& name, Qt::KeyboardModifiers keys = {}) {
    QTreeWidgetItem* row = Row(name);
    ASSERT_NE(row, nullptr) << name;
    QTest::mouseClick(Tree().viewport(), Qt::LeftButton, keys, Tree().visualItemRect(row).center());
  }
  std::vector<std::string> Heard() {
    std::vector<std::string> heard = document->heard;
    document->heard.clear();
    return heard;
  }
  void ExpandAll() {
    for (const char* group : {"Outer", "Inner"})
      Tree().Expand(palette_->ElementTree().FindItem(ws->FindElementByName(Wide(group), L"")),
                    true);
  }

  CEnvProject* project_ = nullptr;
  CMrvMainFrame* frame_ = nullptr;
  CControlPalette* palette_ = nullptr;
};

TEST_F(Palette, ActivationFillsTheComboAndBuildsTheTreeInWorkspaceOrder) {
  ASSERT_EQ(palette_->Combo().count(), 1);
  EXPECT_EQ(palette_->Combo().currentIndex(), 0);
  EXPECT_EQ(palette_->CurrentDocument(), document);
  EXPECT_EQ(Shape(), "a e Outer(Inner(b c) d)");
  EXPECT_EQ(palette_->ElementTree().Count(), 7u);
  // Each item's data names its element; an element that is not shown has no item.
  const winkit::TreeItem b = palette_->ElementTree().FindItem(E(1));
  EXPECT_EQ(palette_->ElementTree().ElementOf(b), E(1));
  CWorkSpace* elsewhere = Workspace(0, 1);
  EXPECT_FALSE(palette_->ElementTree().SelectElement(E(*elsewhere, 0)));
  EXPECT_TRUE(palette_->ElementTree().SelectElement(E(2)));
  EXPECT_FALSE(palette_->ElementTree().SelectElement(E(*elsewhere, 0)));
  EXPECT_EQ(Tree().Caret(), palette_->ElementTree().FindItem(E(2)));

  // 33004 empties everything; the documents' notification refills the combo only.
  env->SendNotification(kNotifyProject, std::make_unique<CViewerNotification>());
  EXPECT_EQ(Shape(), "");
  EXPECT_EQ(palette_->CurrentDocument(), nullptr);
  EXPECT_EQ(palette_->Combo().count(), 1);
  Activate(nullptr);
  EXPECT_EQ(palette_->Combo().count(), 0);
  Activate(document);
  EXPECT_EQ(Shape(), "a e Outer(Inner(b c) d)");
}

TEST_F(Palette, NotificationsMarkTheElementsAndMoveTheCaret) {
  const std::vector<CDomainElement*> chosen = {E(1), E(4)};
  env->SendWith(kNotifySelection, document, nullptr, &chosen);
  EXPECT_EQ(Shape(), "a e* Outer(Inner(b* c) d)");
  env->SendWith(kNotifyCurrentElement, document, E(2), nullptr);
  EXPECT_EQ(Shape(), "a e* Outer(Inner(b* c^) d)");
  auto state = std::make_unique<CViewerNotification>(document);
  state->m_pObject = E(4);
  state->m_nFlag = 0;
  env->SendNotification(kNotifyElementState, std::move(state));
  EXPECT_EQ(Shape(), "a e Outer(Inner(b* c^) d)");
  // A change of the workspace's contents from its document rebuilds the tree.
  DoUngroupAll(document);
  EXPECT_EQ(Shape(), "a e b* c*^ d*");
}

TEST_F(Palette, ClicksBecomeNotificationsInTheirOrder) {
  ExpandAll();
  Pump();
  Heard();
  // A plain click on an element that is not current: made current, then asked to be selected.
  Click("b");
  EXPECT_EQ(Heard(), (std::vector<std::string>{"33003:|b", "33007:b=1"}));
  EXPECT_EQ(Shape(), "a e Outer(Inner(b*^ c) d)");
  // Clicked again: it is current already, so only its selection changes.
  Click("b");
  EXPECT_EQ(Heard(), (std::vector<std::string>{"33007:b=0"}));
  Click("e", Qt::ControlModifier);
  EXPECT_EQ(Heard(), (std::vector<std::string>{"33003:|e"}));
  Click("a", Qt::ShiftModifier);
  EXPECT_EQ(Heard(), (std::vector<std::string>{"33007:a=1"}));
  EXPECT_EQ(Shape(), "a* e^ Outer(Inner(b c) d)");

  // The expand button of a group sends nothing.
  QTreeWidgetItem* outer = Row("Outer");
  const QRect rect = Tree().visualItemRect(outer);
  const QPoint button(rect.left() - Tree().indentation() / 2, rect.center().y());
  ASSERT_EQ(Tree().HitTest(button).where, winkit::TreeCtrl::HitWhere::kButton);
  QTest::mouseClick(Tree().viewport(), Qt::LeftButton, {}, button);
  EXPECT_EQ(Heard(), std::vector<std::string>{});
  EXPECT_FALSE(outer->isExpanded());

  // The space bar asks for the caret's element.
  Tree().setFocus();
  QTest::keyClick(&Tree(), Qt::Key_Space);
  EXPECT_EQ(Heard(), (std::vector<std::string>{"33007:e=1"}));
}

TEST_F(Palette, TheTreeMarksAnElementOnlyWhenTheNotificationComesBack) {
  Heard();
  env->notificationSwitch = 0;  // what the tree sends goes nowhere
  Click("a");
  EXPECT_EQ(Shape(), "a e Outer(Inner(b c) d)");
  env->notificationSwitch = 1;
  Heard();
  const std::vector<CDomainElement*> chosen = {E(0)};
  env->SendWith(kNotifySelection, document, nullptr, &chosen);
  EXPECT_EQ(Shape(), "a* e Outer(Inner(b c) d)");
}

TEST_F(Palette, SpaceWithoutCaretSendsNothing) {
  Tree().setFocus();
  Pump();
  Heard();
  EXPECT_EQ(Tree().Caret(), winkit::kTreeRoot);
  QTest::keyClick(&Tree(), Qt::Key_Space);
  EXPECT_EQ(Heard(), std::vector<std::string>{});
}

TEST_F(Palette, NextAndPreviousInWorkspaceAndSelectionModes) {
  ExpandAll();
  const std::vector<CDomainElement*> chosen = {E(3), E(2)};
  env->SendWith(kNotifySelection, document, nullptr, &chosen);
  env->SendWith(kNotifyCurrentElement, document, E(0), nullptr);
  Heard();
  struct Step {
    bool selectionOnly;
    bool forward;
    std::string heard;  // "" when disabled
  };
  // a e Outer(Inner(b c*) d*), from a: the next shown item is e; the next marked ones c, d.
  const std::vector<Step> steps = {
      {false, false, ""},         {false, true, "33003:|e"}, {true, true, "33003:|c"},
      {true, true, "33003:|d"},   {true, true, ""},          {true, false, "33003:|c"},
      {false, false, "33003:|b"},
  };
  for (const Step& step : steps) {
    palette_->selectionOnly = step.selectionOnly;
    winkit::CmdUI ui(step.forward ? CControlPalette::kCmdNextElement
                                  : CControlPalette::kCmdPreviousElement);
    ASSERT_TRUE(frame_->RouteUpdate(ui));
    EXPECT_EQ(ui.State().enabled, !step.heard.empty()) << step.heard;
    app_->SendCommand(ui.Id());
    EXPECT_EQ(Heard(), step.heard.empty() ? std::vector<std::string>{}
                                          : std::vector<std::string>{step.heard});
  }
}

TEST_F(Palette, ASingleElementOrNoProjectDisablesNavigation) {
  struct Case {
    std::string what;
    std::size_t functions;
    bool project;
  };
  for (const Case& c : std::vector<Case>{{"one element", 1, true}, {"no project", 5, false}}) {
    SCOPED_TRACE(c.what);
    EditDocument* other = Open(*Workspace(0, c.functions));
    env->SetCurrentProject(c.project ? project_ : nullptr, false);
    Activate(other);
    for (const uint32_t id :
         {CControlPalette::kCmdNextElement, CControlPalette::kCmdPreviousElement}) {
      winkit::CmdUI ui(id);
      frame_->RouteUpdate(ui);
      EXPECT_FALSE(ui.State().enabled);
    }
    env->SetCurrentProject(project_, false);
  }
}

TEST_F(Palette, ChoosingTheCurrentDocumentAgainLeavesTheTree) {
  EditDocument* second = Open(*Workspace(0, 2));
  // The new window's activation made it current; the first becomes current again.
  Activate(document);
  env->SendNotification(kNotifyDocuments);
  ASSERT_EQ(palette_->Combo().count(), 2);
  const winkit::TreeItem before = Tree().FirstChild(winkit::kTreeRoot);
  Heard();
  // The combo's entry of the current document, chosen again.
  emit palette_->Combo().activated(0);
  // The session follows it with the document's selection and current element.
  const std::vector<std::string> heard = Heard();
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(heard.front(), "33006:" + document->GetTitleText());
  EXPECT_EQ(palette_->CurrentDocument(), document);
  EXPECT_EQ(Tree().FirstChild(winkit::kTreeRoot), before);  // not rebuilt
  emit palette_->Combo().activated(1);
  EXPECT_EQ(palette_->CurrentDocument(), second);
  EXPECT_EQ(palette_->Combo().currentIndex(), 1);
  EXPECT_EQ(Shape(), "a b");
}

TEST_F(Palette, DeletingTheCurrentElementMakesTheNextUnmarkedOneCurrent) {
  struct Case {
    std::string what;
    std::vector<std::size_t> deleted;  // functions whose elements go
    std::size_t current;
    std::vector<std::size_t> marked;
    std::string after;  // the element current afterwards
  };
  // Each on a new flat workspace: a b c d e.
  const std::vector<Case> cases = {
      {"the next unmarked one", {0}, 0, {0}, "b"},
      {"marked ones are passed over", {0}, 0, {0, 1}, "c"},
      {"one that goes too is passed over", {0, 1}, 0, {0}, "c"},
      {"the last one: the nearest before the caret", {4}, 4, {4}, "d"},
      {"before the caret, marked ones passed over", {3, 4}, 4, {3, 4}, "c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CWorkSpace* flat = Workspace(0, 5);
    EditDocument* edited = Open(*flat);
    Activate(edited);
    std::vector<CDomainElement*> marked;
    for (const std::size_t f : c.marked) marked.push_back(E(*flat, f));
    std::vector<CDomainElement*> deleted;
    for (const std::size_t f : c.deleted) deleted.push_back(E(*flat, f));
    env->SendWith(kNotifySelection, edited, nullptr, &marked);
    env->SendWith(kNotifyCurrentElement, edited, E(*flat, c.current), nullptr);
    ASSERT_EQ(edited->selection, marked);
    ASSERT_EQ(DoDeleteElements(edited, &deleted), 1);
    ASSERT_NE(edited->current, nullptr);
    EXPECT_EQ(Narrow(edited->current->GetName()), c.after);
    EXPECT_TRUE(edited->selection.empty());
  }
}

TEST_F(Palette, FindUnmarkedAroundAnElementOrTheCaret) {
  ExpandAll();
  const std::vector<CDomainElement*> chosen = {E(4), E(3)};
  env->SendWith(kNotifySelection, document, nullptr, &chosen);
  // a e* Outer(Inner(b c) d*): after a comes Outer; before b comes Inner; after c nothing.
  EXPECT_EQ(palette_->FindUnmarkedAfter(E(0)), ws->FindElementByName(L"Outer", L""));
  EXPECT_EQ(palette_->FindUnmarkedBefore(E(1)), ws->FindElementByName(L"Inner", L""));
  EXPECT_EQ(palette_->FindUnmarkedAfter(E(2)), nullptr);
  // Without an element: around the caret, else the first item.
  EXPECT_EQ(palette_->FindUnmarkedAfter(nullptr), ws->FindElementByName(L"Outer", L""));
  env->SendWith(kNotifyCurrentElement, document, E(1), nullptr);
  EXPECT_EQ(palette_->FindUnmarkedAfter(nullptr), E(2));
  EXPECT_EQ(palette_->FindUnmarkedBefore(nullptr), ws->FindElementByName(L"Inner", L""));
}

TEST_F(Palette, EdgeDraggingAndFloatingKeepTheLimits) {
  // The free edge pressed and the mouse let go the given distance further.
  const auto drag = [this](QPoint delta) {
    QWidget& content = palette_->Form();
    const QPoint edge = palette_->Side() == winkit::DockSide::kLeft
                            ? QPoint(content.width() - 2, 40)
                            : QPoint(40, content.height() - 2);
    ASSERT_TRUE(palette_->OnEdge(edge));
    QTest::mousePress(&content, Qt::LeftButton, {}, edge);
    QTest::mouseRelease(&content, Qt::LeftButton, {}, edge + delta);
    Pump();
  };
  ASSERT_EQ(palette_->Side(), winkit::DockSide::kLeft);
  ASSERT_EQ(palette_->DockedWidth(), 150);
  drag(QPoint(650, 0));  // to 800 wide
  EXPECT_EQ(palette_->DockedWidth(), 600);
  drag(QPoint(-500, 0));  // to 100 wide
  EXPECT_EQ(palette_->DockedWidth(), 150);
  frame_->DockControlBar(*palette_, winkit::DockSide::kTop);
  Pump();
  EXPECT_EQ(Tree().x(), 120);  // side by side
  drag(QPoint(0, 400));
  EXPECT_EQ(palette_->DockedHeight(), 300);
  frame_->FloatControlBar(*palette_, QRect(100, 100, 50, 50));
  palette_->SetFloatingSize(QSize(50, 50));
  EXPECT_EQ(palette_->FloatingSize(), QSize(150, 150));
  EXPECT_TRUE(palette_->Stacked());
  Pump();
  EXPECT_EQ(Tree().x(), 10);
}

// The controls fill the bar as the frame lays it out, stacked when docked at a side and side by
// side on top, at the size the bar was given and again after the frame's own resize.
TEST_F(Palette, StackedAndSideBySideLayoutsFillTheBar) {
  struct Case {
    winkit::DockSide side;
    int size;
  };
  for (const Case& c : {Case{winkit::DockSide::kLeft, 200}, Case{winkit::DockSide::kLeft, 320},
                        Case{winkit::DockSide::kTop, 180}}) {
    SCOPED_TRACE(std::string(winkit::SideName(c.side)) + " " + std::to_string(c.size));
    frame_->DockControlBar(*palette_, c.side);
    Pump();
    palette_->SetDockedSize(c.size);
    Pump();
    for (const QSize frameSize : {QSize(1000, 700), QSize(1200, 800)}) {
      frame_->resize(frameSize);
      Pump();
      const QSize content = palette_->Form().size();
      const bool stacked = c.side == winkit::DockSide::kLeft;
      const QRect combo = palette_->Combo().geometry();
      const QRect tree = Tree().geometry();
      EXPECT_EQ(combo.topLeft(), QPoint(10, 10));
      if (stacked) {
        EXPECT_EQ(combo.width(), content.width() - 20);
        EXPECT_EQ(tree, QRect(10, 35, content.width() - 20, content.height() - 45));
      } else {
        EXPECT_EQ(combo.width(), 100);
        EXPECT_EQ(tree, QRect(120, 10, content.width() - 130, content.height() - 20));
      }
    }
    frame_->resize(1000, 700);
    Pump();
  }
}

}  // namespace
}  // namespace mvshell_test
