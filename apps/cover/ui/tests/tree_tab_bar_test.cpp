// The tabbed tree bar offscreen: pages shown with their tabs, the docked size's floor, the item
// hooks reached for the active page's selected item and only from the first 51 pages, the
// size rule, and the bar's own press and double click through the frame's dock context.
#include "cover/tree_tab_bar.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTabBar>
#include <memory>
#include <string>
#include <vector>

#include "cover/docking.h"
#include "mrv_test/support.h"
#include "platform/settings.h"
#include "winkit/app.h"
#include "winkit/dialog_driver.h"
#include "winkit/profile.h"
#include "winkit/qt_dc.h"
#include "winkit/recording.h"

namespace {

using winkit::TreeCtrl;
using winkit::TreeItem;

// A bar that notes what its hooks heard: "selected|changing|dblclk <page> <item text>".
class LoggingBar : public CTreeTabBar {
 public:
  using CTreeTabBar::CTreeTabBar;
  int OnItemChanging(TreeCtrl& tree, TreeItem item) override {
    Note("changing", tree, item);
    return refuse ? 1 : 0;
  }
  void OnItemSelected(TreeCtrl& tree, TreeItem item) override { Note("selected", tree, item); }
  void OnItemDblClk(TreeCtrl& tree, TreeItem item) override { Note("dblclk", tree, item); }
  void Note(const std::string& what, TreeCtrl& tree, TreeItem item) {
    int page = -1;
    for (int i = 0; i < GetTabCount(); ++i)
      if (GetPage(i) == &tree) page = i;
    log.push_back(what + " " + std::to_string(page) + " " + tree.ItemText(item));
  }
  std::vector<std::string> log;
  bool refuse = false;
};

// A left-button event at a point of the widget.
void Mouse(QWidget* widget, QEvent::Type type, QPoint at) {
  QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), Qt::LeftButton,
                    type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}
void Click(QWidget* widget, QPoint at) {
  Mouse(widget, QEvent::MouseButtonPress, at);
  Mouse(widget, QEvent::MouseButtonRelease, at);
}
void DoubleClick(QWidget* widget, QPoint at) {
  Mouse(widget, QEvent::MouseButtonDblClick, at);
  Mouse(widget, QEvent::MouseButtonRelease, at);
}

class TreeTabBarTest : public ::testing::Test {
 protected:
  TreeTabBarTest() : store_("", scratch_ / "user.ini"), profile_(store_) {
    app_ = std::make_unique<winkit::Application>("Coverwise", dialogs_, profile_, fonts_, metrics_);
    auto main = std::make_unique<CMainFrameEx>(*app_);
    frame_ = main.get();
    app_->SetMainFrame(std::move(main));
    frame_->resize(800, 600);
    frame_->show();
    bar_ = new LoggingBar(*frame_, 59398, "Project");
    EXPECT_EQ(bar_->Create(), 1);
  }
  ~TreeTabBarTest() override { app_.reset(); }
  static void Pump() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
  }
  // The bar in the frame's split bar, shown.
  void Dock() {
    frame_->AddControlBar(*bar_, winkit::DockSide::kLeft);
    ASSERT_EQ(frame_->CreateSplitBar(kAlignLeft), 0);
    frame_->DockControlBarEx(*bar_);
    Pump();
  }

  mrv::test::ScratchDir scratch_{"mvcoverui_treebar"};
  winkit::ScriptedDialogDriver dialogs_{
      [](const std::string& name) { ADD_FAILURE() << "unexpected question " << name; }};
  plat::SettingsStore store_;
  winkit::Profile profile_;
  winkit::QtFonts fonts_;
  winkit::FixedFontMetrics metrics_;
  std::unique_ptr<winkit::Application> app_;
  CMainFrameEx* frame_ = nullptr;
  LoggingBar* bar_ = nullptr;
};

TEST_F(TreeTabBarTest, TheFirstPageShowsAtCreationTheOthersWithTheirTab) {
  EXPECT_EQ(bar_->AddTab("Components"), 0);
  EXPECT_EQ(bar_->AddTab("Tests"), 1);
  EXPECT_EQ(bar_->AddTab(161u), 2);  // by string: "Test Suite"
  Dock();
  ASSERT_EQ(bar_->GetTabCount(), 3);
  winkit::TabCtrl& tabs = *bar_->TabControl();
  EXPECT_EQ(tabs.ItemText(2), "Test Suite");
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(tabs.ItemData(i), static_cast<uint64_t>(101 + i));
    EXPECT_EQ(bar_->GetPage(i)->parentWidget(), &tabs);
  }
  EXPECT_FALSE(bar_->GetPage(0)->isHidden());
  EXPECT_TRUE(bar_->GetPage(1)->isHidden());
  EXPECT_TRUE(bar_->GetPage(2)->isHidden());
  EXPECT_EQ(bar_->GetActiveIndex(), 0);
  EXPECT_EQ(bar_->GetPage(3), nullptr);

  // The user picks the second tab: its page shows and has the focus, the first hides.
  QTabBar& strip = tabs.Tabs();
  Click(&strip, strip.tabRect(1).center());
  Pump();
  EXPECT_EQ(bar_->GetActiveIndex(), 1);
  EXPECT_EQ(bar_->GetActivePage(), bar_->GetPage(1));
  EXPECT_TRUE(bar_->GetPage(0)->isHidden());
  EXPECT_FALSE(bar_->GetPage(1)->isHidden());
  EXPECT_TRUE(bar_->GetPage(2)->isHidden());
}

TEST_F(TreeTabBarTest, LayoutKeepsTheDockedSizeAboveThirty) {
  EXPECT_EQ(bar_->CalcFixedLayout(false, true), QSize(150, 200));
  EXPECT_EQ(bar_->CalcFixedLayout(true, true), QSize(32767, 200));
  EXPECT_EQ(bar_->CalcFixedLayout(true, false), QSize(150, 32767));
  struct Case {
    int length;
    uint32_t mode;
    QSize answer;
    int width;
    int height;
  };
  const Case cases[] = {
      {120, 0, {120, 200}, 120, 200},
      {10, 0, {30, 200}, 30, 200},
      {10, kLayoutLengthY, {30, 30}, 30, 30},
      {250, kLayoutLengthY | kLayoutHorizontal, {30, 250}, 30, 250},
      // Stretched, docked or at the last width: the layout's answer, nothing stored.
      {500, kLayoutStretch | kLayoutHorizontal, {32767, 250}, 30, 250},
      {500, kLayoutMruWidth, {30, 250}, 30, 250},
      {500, kLayoutHorizontalDock | kLayoutLengthY, {30, 250}, 30, 250},
      {500, kLayoutVerticalDock, {30, 250}, 30, 250},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(bar_->CalcDynamicLayout(c.length, c.mode), c.answer) << c.length << " " << c.mode;
    EXPECT_EQ(bar_->DockedWidth(), c.width) << c.length << " " << c.mode;
    EXPECT_EQ(bar_->DockedHeight(), c.height) << c.length << " " << c.mode;
  }
}

TEST_F(TreeTabBarTest, TheTabControlSitsFiveAndSevenPixelsInAndThePagesFillIt) {
  bar_->AddTab("Components");
  bar_->AddTab("Tests");
  bar_->OnSize(160, 300);
  winkit::TabCtrl& tabs = *bar_->TabControl();
  EXPECT_EQ(tabs.geometry(), QRect(5, 7, 150, 286));
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(bar_->GetPage(i)->geometry(), tabs.DisplayRect());
    EXPECT_GT(tabs.DisplayRect().top(), 10);  // below the tabs
  }
  bar_->OnSize(0, 300);  // a zero side changes nothing
  EXPECT_EQ(tabs.geometry(), QRect(5, 7, 150, 286));
}

// Every page notification names the active page's selected item, whatever item it came with;
// pages past the 51st (identifier 152 and up) reach no hook.
TEST_F(TreeTabBarTest, ItemHooksHearTheActivePagesSelectedItemFromTheFirstFiftyOnePages) {
  for (int i = 0; i < 52; ++i) bar_->AddTab("Page " + std::to_string(i));
  Dock();
  for (int page : {0, 50, 51}) {
    bar_->TabControl()->SetCurSel(page);
    TreeCtrl& tree = *bar_->GetActivePage();
    const TreeItem a = tree.InsertItem("a");
    const TreeItem b = tree.InsertItem("b");
    ASSERT_TRUE(tree.SelectItem(b));
    bar_->log.clear();
    ASSERT_TRUE(tree.SelectItem(a));
    EXPECT_EQ(bar_->OnNotify(101 + page, CTreeNotify::kDblClk, b), 0);
    EXPECT_EQ(bar_->OnNotify(101 + page, CTreeNotify::kSetFocus, b), 1);
    const std::string p = std::to_string(page);
    if (page < 51) {
      // Moving from b onto a: asked about b, then told of a.
      EXPECT_EQ(bar_->log,
                (std::vector<std::string>{"changing " + p + " b", "selected " + p + " a",
                                          "dblclk " + p + " a", "selected " + p + " a"}));
    } else {
      EXPECT_TRUE(bar_->log.empty());
    }
    // The selection moving on is asked about the item it leaves; a refusal keeps it.
    bar_->log.clear();
    bar_->refuse = true;
    EXPECT_EQ(tree.SelectItem(b), page == 51);
    bar_->refuse = false;
    EXPECT_EQ(bar_->log.empty(), page == 51) << p;
    if (page < 51) {
      EXPECT_EQ(bar_->log.front(), "changing " + p + " a");
    }
  }
  // No selection, no hook.
  bar_->TabControl()->SetCurSel(1);
  bar_->log.clear();
  EXPECT_EQ(bar_->OnNotify(102, CTreeNotify::kSelChanging, winkit::kTreeRoot), 0);
  bar_->OnNotify(102, CTreeNotify::kDblClk, winkit::kTreeRoot);
  EXPECT_TRUE(bar_->log.empty());
}

TEST_F(TreeTabBarTest, ADoubleClickOnTheBarFloatsItAndAnotherDocksIt) {
  bar_->AddTab("Components");
  Dock();
  ASSERT_EQ(frame_->SplitBar()->Hosted(), bar_);
  QWidget* client = bar_->widget();
  const QPoint margin(2, 2);  // the bar's own area, outside the tab control
  DoubleClick(client, margin);
  Pump();
  EXPECT_TRUE(bar_->isFloating());
  EXPECT_EQ(bar_->pos(), QPoint(20, 20));
  EXPECT_EQ(frame_->SplitBar()->Hosted(), nullptr);
  DoubleClick(client, margin);
  Pump();
  EXPECT_FALSE(bar_->isFloating());
  EXPECT_EQ(frame_->SplitBar()->Hosted(), bar_);
}

TEST_F(TreeTabBarTest, APressAndReleaseInPlaceKeepsTheBarDragsElsewhereFloatIt) {
  bar_->AddTab("Components");
  Dock();
  QWidget* client = bar_->widget();
  Mouse(client, QEvent::MouseButtonPress, QPoint(2, 2));
  EXPECT_TRUE(bar_->Dragging());
  Mouse(client, QEvent::MouseButtonRelease, QPoint(2, 3));
  Pump();
  EXPECT_FALSE(bar_->Dragging());
  EXPECT_EQ(frame_->SplitBar()->Hosted(), bar_);
  // Ended over the split bar: still there.
  Mouse(client, QEvent::MouseButtonPress, QPoint(2, 2));
  Mouse(client, QEvent::MouseButtonRelease, QPoint(2, 80));
  Pump();
  EXPECT_EQ(frame_->SplitBar()->Hosted(), bar_);
  // Ended far to the right: the bar floats, moved by the drag.
  Mouse(client, QEvent::MouseButtonPress, QPoint(2, 2));
  Mouse(client, QEvent::MouseButtonRelease, QPoint(402, 52));
  Pump();
  EXPECT_TRUE(bar_->isFloating());
  EXPECT_EQ(frame_->SplitBar()->Hosted(), nullptr);
  EXPECT_EQ(frame_->DockContext(*bar_)->Memory().floatPosition.x, bar_->pos().x());
}

}  // namespace
