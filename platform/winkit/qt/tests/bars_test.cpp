// Control bars: toolbar buttons and menu items following one update handler, docking next to a
// bar and floating, the edge-sized bar's limits, the status indicators, the View commands, tool
// tips from the hit test, and the bar state written at closing and read at the next start.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <cstdlib>
#include <filesystem>

#include "kit.h"
#include "winkit/bars.h"

namespace winkit::test {
namespace {

enum : uint32_t { kNavBar = 59400, kFormBar = 59410, kPalette = 59424 };

struct Bars {
  ToolBar* main;
  ToolBar* nav;
  DialogBar* form;
  SizingBar* palette;
};

// The bars as a program creates them at every start.
Bars MakeBars(MdiFrame& frame) {
  QImage strip(16 * 4, 15, QImage::Format_RGB32);
  strip.fill(Qt::gray);
  Bars b{};
  b.main =
      new ToolBar(frame, kIdToolBar, "Standard", {57600, 57601, 0, kCmdToggle, kCmdUndo}, strip);
  b.nav = new ToolBar(frame, kNavBar, "Navigation", {32775, 32778}, QImage());
  b.form = new DialogBar(frame, kFormBar, "Selector", new QLabel("form"));
  b.palette = new SizingBar(frame, kPalette, "Control Palette", new QWidget,
                            SizeLimits{150, 150, 600, 300}, QSize(150, 150));
  frame.AddControlBar(*b.main, DockSide::kTop);
  frame.AddControlBar(*b.nav, DockSide::kTop);
  frame.DockControlBarLeftOf(*b.nav, *b.main);
  frame.AddControlBar(*b.form, DockSide::kBottom);
  frame.FloatControlBar(*b.form, QRect(300, 200, 180, 60));
  frame.AddControlBar(*b.palette, DockSide::kLeft);
  b.palette->SetDockedSize(150);
  frame.CreateStatusBar({0, 0, kIndicatorCaps, kIndicatorNum, kIndicatorScrl});
  return b;
}

class BarsTest : public KitTest {
 protected:
  BarsTest() {
    app_->SetString(kCmdToggle, "Toggle the thing\nToggle");
    app_->SetString(kIndicatorCaps, "CAP");
    app_->SetString(kIndicatorNum, "NUM");
    app_->SetString(kIndicatorScrl, "SCRL");
    app_->Menus().AddMenu(22,
                          {{MenuItem::Popup("&View", {MenuItem::Command(kCmdToggle, "&Toggle"),
                                                      MenuItem::Command(kIdToolBar, "&Toolbar"),
                                                      MenuItem::Command(kPalette, "&Palette")})}});
    main_->LoadFrame(22);
    bars_ = MakeBars(*main_);
    main_->resize(1000, 700);
    Pump();
  }
  QMenu& ViewMenu() { return *main_->menuBar()->actions().at(0)->menu(); }
  Bars bars_;
};

TEST_F(BarsTest, OneUpdateHandlerForMenuItemAndButton) {
  app_->OnCommand(kCmdToggle, [](Command&) {});
  QAction* button = bars_.main->Button(kCmdToggle);
  ASSERT_NE(button, nullptr);
  app_->OnIdle();
  EXPECT_TRUE(button->isEnabled());
  EXPECT_FALSE(button->isChecked());
  app_->OnUpdate(kCmdToggle, [](CmdUI& ui) {
    ui.Enable(false);
    ui.SetCheck();
  });
  app_->OnIdle();
  emit ViewMenu().aboutToShow();
  QAction* item = ViewMenu().actions().at(0);
  for (QAction* a : {button, item}) {
    EXPECT_FALSE(a->isEnabled());
    EXPECT_TRUE(a->isChecked());
  }
  EXPECT_FALSE(bars_.main->Button(kCmdUndo)->isEnabled());  // nobody handles it
}

TEST_F(BarsTest, DockedNextToAGivenBarAndFloating) {
  EXPECT_EQ(bars_.main->Side(), DockSide::kTop);
  EXPECT_EQ(bars_.nav->Side(), DockSide::kTop);
  EXPECT_EQ(bars_.nav->y(), bars_.main->y());
  EXPECT_GT(bars_.nav->x(), bars_.main->x());
  EXPECT_EQ(bars_.form->Side(), DockSide::kFloating);
  EXPECT_EQ(bars_.palette->Side(), DockSide::kLeft);
  EXPECT_TRUE(bars_.palette->Stacked());
  EXPECT_EQ(bars_.nav->Tools().orientation(), Qt::Horizontal);
  main_->DockControlBar(*bars_.nav, DockSide::kRight);
  EXPECT_EQ(bars_.nav->Tools().orientation(), Qt::Vertical);

  // Docked on top the palette lays out side by side and its height stops at 300.
  std::vector<bool> layouts;
  bars_.palette->onLayout = [&](bool stacked, QSize) { layouts.push_back(stacked); };
  main_->DockControlBar(*bars_.palette, DockSide::kTop);
  EXPECT_FALSE(bars_.palette->Stacked());
  ASSERT_FALSE(layouts.empty());
  EXPECT_FALSE(layouts.back());
  bars_.palette->SetDockedSize(500);
  EXPECT_EQ(bars_.palette->DockedHeight(), 300);
  main_->FloatControlBar(*bars_.palette, QRect(100, 100, 50, 20));
  bars_.palette->SetFloatingSize(QSize(50, 20));
  EXPECT_EQ(bars_.palette->FloatingSize(), QSize(150, 150));
  EXPECT_TRUE(bars_.palette->Stacked());
  EXPECT_TRUE(layouts.back());
}

// Toolbars in a row longer than the frame wrap onto another row rather than hide buttons, and
// join again once the frame is wide enough.
TEST_F(BarsTest, ARowTooLongWrapsAndJoinsAgain) {
  std::vector<uint32_t> buttons;
  for (uint32_t id = 33000; id < 33016; ++id) buttons.push_back(id);
  QImage strip(16 * 16, 15, QImage::Format_RGB32);
  strip.fill(Qt::gray);
  auto* wide = new ToolBar(*main_, 59401, "Wide", buttons, strip);
  main_->AddControlBar(*wide, DockSide::kTop);
  main_->DockControlBarLeftOf(*wide, *bars_.nav);
  // The rows are fitted after the dock layout has run, and laid out once more.
  const auto settle = [] {
    for (int i = 0; i < 3; ++i) Pump();
  };
  settle();
  const auto allShown = [](const std::vector<ToolBar*>& bars) {
    for (const ToolBar* bar : bars)
      for (QAction* button : bar->Tools().actions()) {
        const QWidget* shown = bar->Tools().widgetForAction(button);
        if (!button->isSeparator() && (!shown || !shown->isVisible())) return false;
      }
    return true;
  };
  // The lengths the bars ask for, through the dock widget as the frame's layout asks.
  const auto length = [](const ToolBar* bar) {
    return static_cast<const QWidget*>(bar)->sizeHint().width();
  };
  const int row = length(bars_.main) + length(bars_.nav) + length(wide);
  ASSERT_LT(row, 1000);
  EXPECT_EQ(wide->y(), bars_.main->y());
  EXPECT_TRUE(allShown({bars_.main, bars_.nav, wide}));

  // Narrower than the row, wider than the frame's least width: the row wraps.
  main_->resize(std::max(main_->minimumSizeHint().width(), length(wide) + 20), 700);
  settle();
  ASSERT_LT(main_->width(), row);
  EXPECT_GT(wide->y(), bars_.main->y());
  EXPECT_TRUE(allShown({bars_.main, bars_.nav, wide}));
  EXPECT_LE(wide->geometry().right(), main_->width());

  main_->resize(1000, 700);
  settle();
  EXPECT_EQ(wide->y(), bars_.main->y());
  EXPECT_EQ(bars_.nav->y(), bars_.main->y());
  EXPECT_TRUE(allShown({bars_.main, bars_.nav, wide}));
}

TEST_F(BarsTest, EdgeDragHeldToTheLimits) {
  QWidget* content = bars_.palette->widget();
  struct Row {
    int to;  // the free edge dragged to this x in the frame
    int width;
  };
  for (const Row& r : {Row{800, 600}, Row{100, 150}, Row{400, 400}}) {
    QPoint edge(content->width() - 2, 40);
    ASSERT_TRUE(bars_.palette->OnEdge(edge));
    int edgeX = content->mapTo(main_, edge).x();
    int offset = bars_.palette->DockedWidth() - edgeX;  // the edge's x differs from the width
    QTest::mousePress(content, Qt::LeftButton, {}, edge);
    QMouseEvent move(QEvent::MouseMove, QPointF(edge + QPoint(r.to - offset - edgeX, 0)),
                     content->mapToGlobal(QPointF(edge)), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(content, &move);
    QTest::mouseRelease(content, Qt::LeftButton, {}, edge + QPoint(r.to - offset - edgeX, 0));
    Pump();
    EXPECT_EQ(bars_.palette->DockedWidth(), r.width) << r.to;
    EXPECT_EQ(bars_.palette->width(), r.width) << r.to;
  }
  EXPECT_FALSE(bars_.palette->OnEdge(QPoint(10, 40)));
}

TEST(DraggedSizeTest, EverySide) {
  SizeLimits limits{150, 150, 600, 300};
  struct Row {
    DockSide side;
    int old;
    int delta;
    int size;
  };
  for (const Row& r : {Row{DockSide::kLeft, 150, 650, 600}, Row{DockSide::kLeft, 600, -500, 150},
                       Row{DockSide::kRight, 200, -100, 300}, Row{DockSide::kTop, 150, 400, 300},
                       Row{DockSide::kBottom, 200, 30, 170}, Row{DockSide::kFloating, 90, 5, 90}})
    EXPECT_EQ(DraggedSize(r.side, r.old, r.delta, limits), r.size) << SideName(r.side);
  EXPECT_EQ(DraggedSize(DockSide::kTop, 100, 900, SizeLimits{200, 100, 0, 0}), 1000);
}

TEST(TrackerTest, LineKeepsWidthAtLimitsAndFixedEdgesStay) {
  Tracker line({100, 0, 101, 50}, {0, 0, 500, 50}, kTrackMoveX);
  Rect r = line.MoveBy(900, 7);
  EXPECT_EQ(r.left, 499);
  EXPECT_EQ(r.right, 500);
  EXPECT_EQ(r.top, 0);  // no vertical move bits
  r = line.MoveBy(-300, 0);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.right, 1);
  Tracker edge({10, 10, 60, 60}, {0, 0, 100, 100}, kTrackMoveRight | kTrackMoveBottom);
  r = edge.MoveBy(-80, 70);
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.right, 10);  // stops at the fixed edge
  EXPECT_EQ(r.bottom, 100);
}

TEST_F(BarsTest, ViewCommandsShowAndHideWithCheck) {
  emit ViewMenu().aboutToShow();
  EXPECT_TRUE(ViewMenu().actions().at(1)->isChecked());
  EXPECT_TRUE(app_->SendCommand(kIdToolBar));
  EXPECT_TRUE(bars_.main->isHidden());
  emit ViewMenu().aboutToShow();
  EXPECT_FALSE(ViewMenu().actions().at(1)->isChecked());
  EXPECT_TRUE(app_->SendCommand(kIdStatusBar));
  EXPECT_TRUE(main_->statusBar()->isHidden());
}

TEST_F(BarsTest, StatusIndicatorsAndToolTips) {
  StatusPanes& status = *main_->Status();
  ASSERT_EQ(status.Count(), 5u);
  app_->OnIdle();
  EXPECT_EQ(status.PaneText(2), "");
  app_->lockKeyState = [](uint32_t id) { return id != kIndicatorNum; };
  app_->OnIdle();
  EXPECT_EQ(status.PaneText(2), "CAP");
  EXPECT_EQ(status.PaneText(3), "");
  EXPECT_EQ(status.PaneText(4), "SCRL");
  status.SetPaneText(1, "Ready");
  EXPECT_EQ(status.PaneText(1), "Ready");

  QToolBar& tools = bars_.main->Tools();
  QWidget* button = tools.widgetForAction(bars_.main->Button(kCmdToggle));
  ASSERT_NE(button, nullptr);
  QPoint at = button->mapTo(bars_.main, button->rect().center());
  EXPECT_EQ(bars_.main->OnToolHitTest(at), kCmdToggle);
  EXPECT_EQ(ToolTipText(app_->LoadString(kCmdToggle)), "Toggle");
  EXPECT_EQ(ToolTipText("no tip"), "");
}

TEST_F(BarsTest, StateWrittenAtClosingIsReadAtNextStart) {
  bars_.palette->SetDockedSize(420);
  main_->ShowControlBar(*bars_.nav, false);
  main_->barStatePrefix = "BarState";
  ASSERT_TRUE(main_->close());
  std::string golden =
      mrv::test::ReadFile(std::string(MRV_TEST_SOURCE_DIR) + "/tests/data/barstate.txt");
  BarState saved;
  ASSERT_TRUE(saved.Load(profile_, "BarState"));
  EXPECT_EQ(saved.Text(), golden);

  // The next start: the same bars made in their default places, then the saved state.
  Application next("Kit", dialogs_, profile_, KitEnv::Get().Fonts(), KitEnv::Get().Metrics());
  next.SetMainFrame(std::make_unique<MdiFrame>(next));
  MdiFrame& frame = *next.MainFrame();
  frame.resize(1000, 700);
  frame.show();
  Bars again = MakeBars(frame);
  Pump();
  EXPECT_EQ(again.palette->DockedWidth(), 150);
  ASSERT_TRUE(frame.LoadBarState("BarState"));
  Pump();
  EXPECT_EQ(BarState::Capture(frame).Text(), golden);
  EXPECT_EQ(again.palette->width(), 420);
  EXPECT_FALSE(frame.LoadBarState("Nothing"));
}

// A picture of the frame with its bars and two child windows, beside the dump of one view's
// drawing. They go to $WINKIT_ARTIFACTS when set (to be looked at), else to the scratch folder.
TEST_F(BarsTest, FramePictureWithTwoChildrenAndViewDump) {
  Document* note = notes_->OpenDocumentFile(std::nullopt);
  sketches_->OpenDocumentFile(std::nullopt);
  main_->MDITile();
  Pump();
  const char* env = std::getenv("WINKIT_ARTIFACTS");
  std::string dir = env && *env ? env : scratch_.Path().string();
  std::filesystem::create_directories(dir);
  std::string png = dir + "/winkit_frame.png";
  QImage picture = main_->grab().toImage();
  ASSERT_TRUE(picture.save(QString::fromStdString(png), "PNG"));
  std::string dump = note->Views().front()->RecordDraw();
  mrv::test::WriteFile(dir + "/winkit_frame_view.dump", dump);
  QImage back(QString::fromStdString(png));
  EXPECT_EQ(back.size(), main_->size());
  EXPECT_EQ(dump, "Rectangle 4 4 60 30\nTextOut 8 8 \"note\"\n");
  EXPECT_EQ(main_->MdiArea().subWindowList().size(), 2);
}

TEST_F(BarsTest, DamagedStateIsIgnoredWhole) {
  ASSERT_TRUE(main_->SaveBarState("BarState"));
  ASSERT_TRUE(profile_.SetString("BarState-Bar1", "Docking", "sideways"));
  BarState state;
  EXPECT_FALSE(state.Load(profile_, "BarState"));
  EXPECT_TRUE(state.bars.empty());
  ASSERT_TRUE(profile_.SetDword("BarState-Summary", "Bars", 0xffffffff));
  EXPECT_FALSE(state.Load(profile_, "BarState"));
}

}  // namespace
}  // namespace winkit::test
