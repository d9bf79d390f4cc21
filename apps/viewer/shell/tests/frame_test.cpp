// The main frame offscreen: its bars, the Messages bar's lines and drawing, the frame commands'
// rules, tool tips in class workspaces, and the placement and bar layout kept at closing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QImage>
#include <QMenu>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "mrv_test/support.h"
#include "mvshell/app.h"
#include "mvshell/main_frame.h"
#include "mvshell/message_bar.h"
#include "shell_env.h"
#include "winkit/recording.h"

namespace mvshell_test {
namespace {

using namespace mvshell;

// Builds the main frame inside a test application and checks its bars, message lines, command
// states and saved placement. MakeFrame has to come first, since Messages looks the bar up through
// the application's current frame. Painting, docking and list layout happen in the event loop, so
// tests call Pump between changing the frame and measuring it. The closing test makes a second
// frame from the same profile to see what the first one stored.
class FrameTest : public ShellTest {
 protected:
  // The application holds the frame, so the returned reference is good only until app_ is reset.
  // LoadFrame comes before OnCreate, and the fixed size keeps layouts repeatable. The check is an
  // EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value.
  CMrvMainFrame& MakeFrame() {
    MakeApp();
    auto* frame = dynamic_cast<CMrvMainFrame*>(app_->MainFrame());
    frame->LoadFrame(22);
    EXPECT_TRUE(frame->OnCreate());
    frame->resize(1000, 700);
    return *frame;
  }
  // Looks the bar up anew on each call, so it also works after the application has been made
  // again.
  CMessageBar& Messages() {
    return *dynamic_cast<CMrvMainFrame*>(app_->MainFrame())->GetMessageBar();
  }
};

TEST_F(FrameTest, TheBarsAreMadeInOrderWithTheirTitlesAndSides) {
  CMrvMainFrame& frame = MakeFrame();
  // Wide enough for all the toolbars in one row (a narrower frame wraps them).
  frame.resize(1600, 900);
  // Docked bars have no final geometry until the frame is shown and its events are handled.
  frame.show();
  Pump();
  struct Row {
    uint32_t id;
    std::string title;
    winkit::DockSide side;
  };
  // The rows follow the order in which the bars are made, not their ids: Control Center comes
  // before Messages and floats, while the others are docked.
  const std::vector<Row> rows = {
      {59392, "Morvane Viewer", winkit::DockSide::kTop},
      {59425, "Navigation", winkit::DockSide::kTop},
      {59426, "Selection", winkit::DockSide::kTop},
      {59429, "Control Center", winkit::DockSide::kFloating},
      {59428, "Messages", winkit::DockSide::kBottom},
      {59424, "Control Palette", winkit::DockSide::kLeft},
      {59427, "Selector", winkit::DockSide::kTop},
      {59430, "Component Windows", winkit::DockSide::kTop},
  };
  const std::vector<winkit::ControlBar*> bars = frame.ControlBars();
  ASSERT_EQ(bars.size(), rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(bars[i]->Id(), rows[i].id) << i;
    EXPECT_EQ(bars[i]->windowTitle().toStdString(), rows[i].title) << i;
    EXPECT_EQ(bars[i]->Side(), rows[i].side) << i;
  }
  // Each toolbar right of the one before it, the Selector bar in the same row.
  const auto x = [&](uint32_t id) { return frame.FindControlBar(id)->geometry().left(); };
  const auto y = [&](uint32_t id) { return frame.FindControlBar(id)->geometry().top(); };
  // Compares neighbours from left to right rather than fixed positions, which would change with
  // fonts and styles.
  EXPECT_LT(x(59392), x(59425));
  EXPECT_LT(x(59425), x(59426));
  EXPECT_LT(x(59426), x(59427));
  EXPECT_LT(x(59427), x(59430));
  EXPECT_EQ(y(59392), y(59427));
  auto* toolbar = dynamic_cast<winkit::ToolBar*>(frame.FindControlBar(59426));
  ASSERT_NE(toolbar, nullptr);
  EXPECT_NE(toolbar->Button(32439), nullptr);
  EXPECT_EQ(toolbar->Button(32407)->text().toStdString(), "Calling Direct");
  ASSERT_NE(frame.Status(), nullptr);
  EXPECT_EQ(frame.Status()->Count(), 5u);

  // A picture of the frame to look at.
  const char* env = std::getenv("WINKIT_ARTIFACTS");
  // An unset or empty variable falls back to the test's scratch directory, so the picture can be
  // written either way.
  const std::string dir = env && *env ? env : scratch_.Path().string();
  std::filesystem::create_directories(dir);
  Messages().AddMessageText(L"+ loading project:");
  Messages().AddErrorRecord(CErrorRecord(CErrorRecord::kError, 9501, L" demo.wkp"));
  // Lets the list lay out the two new lines before the picture is taken.
  Pump();
  EXPECT_TRUE(frame.grab().toImage().save(QString::fromStdString(dir + "/mvresults_frame.png")));
}

// Two views of the same six messages are compared: the arrays, which keep the kind given by the
// caller, and the list, which works out the kind of plain text from its beginning. "WARNING x" is
// 3 in the arrays but 2 in the list, and "ERRORS ahead" is 3 and then 1.
TEST_F(FrameTest, MessagesAreClassifiedAndDrawnAsTheGoldenDump) {
  MakeFrame();
  CMessageBar& bar = Messages();
  bar.AddMessageText(L"WARNING x");
  bar.AddErrorRecord(CErrorRecord(CErrorRecord::kError, 9501, L" demo.wkp"));
  bar.AddMessageText(L"two\nlines\n");
  bar.AddMessageId(16056);
  bar.AddErrorRecord(CErrorRecord(CErrorRecord::kWarning, 5505, L""));
  bar.AddMessageText(L"ERRORS ahead");
  // The arrays keep what the callers passed.
  EXPECT_EQ(bar.Kinds(), (std::vector<int16_t>{3, 1, 3, 0, 2, 3}));
  // Plain text has code 0; a message added by id keeps that id as its code, with kind 0.
  EXPECT_EQ(bar.Codes(), (std::vector<unsigned>{0, 9501, 0, 16056, 5505, 0}));
  EXPECT_EQ(bar.Texts()[2], L"two\nlines\n");
  CMessageListBox& list = bar.ListBox();
  ASSERT_EQ(list.Count(), 6);
  // The list drops line breaks, so "two\nlines\n" is shown as "twolines" and keeps kind 3 because
  // it begins with neither word.
  const std::vector<std::pair<std::string, int16_t>> lines = {
      {"WARNING x", 2},
      {"ERROR :EPRJ0001 : project load error demo.wkp", 1},
      {"twolines", 3},
      {"+ loading project:", 0},
      {"WARNING :EDOM0006: Current project differs from the project of the new domain.", 2},
      {"ERRORS ahead", 1},
  };
  for (int row = 0; row < list.Count(); ++row) {
    EXPECT_EQ(list.LineText(row), lines[static_cast<std::size_t>(row)].first) << row;
    EXPECT_EQ(list.LineKind(row), lines[static_cast<std::size_t>(row)].second) << row;
  }
  // The project warning in row 4 is the longest of the six.
  EXPECT_EQ(bar.WidestLine(), 4);

  // Rows drawn in fixed places with fixed metrics: red for errors, highlight colours when
  // selected (row 1 is drawn selected, so in the highlight's text colour).
  const winkit::FixedFontMetrics metrics;
  // Fixed metrics make the recorded calls independent of the fonts on the machine, which a stored
  // dump needs.
  winkit::RecordingDC dc(winkit::DeviceInfo{}, metrics);
  for (int row = 0; row < list.Count(); ++row) {
    winkit::DrawItem item;
    item.row = row;
    // Rows are 16 high, so row 2 spans 32 to 48.
    item.rect = {0, row * 16, 400, row * 16 + 16};
    item.state = row == 1 ? uint32_t{winkit::ListBox::kSelected} : 0u;
    item.textColor = row == 1 ? winkit::Rgb(255, 255, 255) : winkit::Rgb(0, 0, 0);
    item.backColor = row == 1 ? winkit::Rgb(0, 0, 128) : winkit::Rgb(255, 255, 255);
    item.font.face = "MS Sans Serif";
    item.font.height = -11;
    // Draws directly into the recorder without a paint event, so the state and colours are exactly
    // those set above.
    list.Draw(dc, item);
  }
  // A wanted change to the drawing calls or their order needs a new dump file as well.
  EXPECT_EQ(dc.Dump(), mrv::test::ReadFile(kData + "message_rows.dump"));
}

TEST_F(FrameTest, TheMessagesBarKeepsItsMinimumAndItsMargins) {
  CMrvMainFrame& frame = MakeFrame();
  frame.show();
  CMessageBar& bar = Messages();
  // The bar is docked at first and must float before a floating size can apply to it.
  frame.FloatControlBar(bar, QRect(50, 50, 300, 200));
  Pump();
  bar.SetFloatingSize(QSize(50, 20));
  Pump();
  // The request for 50 by 20 is raised to the minimum in both directions.
  EXPECT_EQ(bar.FloatingSize(), QSize(200, 100));
  // The list fills what the bar shows below its title, 10 pixels in.
  const auto filled = [&bar] {
    // Reads the size on each call, so the same check serves both bar sizes. A content area of 200
    // by 80 would give a list of 180 by 60 at 10, 10.
    const QSize content = bar.widget()->size();
    return QRect(10, 10, content.width() - 20, content.height() - 20);
  };
  EXPECT_EQ(bar.ListBox().List().geometry(), filled());
  EXPECT_GE(bar.width(), 200);
  EXPECT_GE(bar.height(), 100);
  bar.SetFloatingSize(QSize(400, 300));
  Pump();
  // A size above the minimum is taken as asked.
  EXPECT_EQ(bar.size(), QSize(400, 300));
  EXPECT_EQ(bar.ListBox().List().geometry(), filled());
}

// A load's warnings arrive one line at a time: the shown list lays them out once, when the
// program is idle again, and then shows the last line with the widest line's extent.
TEST_F(FrameTest, ThreeThousandLinesAreShownWithinASecond) {
  CMrvMainFrame& frame = MakeFrame();
  frame.show();
  Pump();
  CMessageBar& bar = Messages();
  constexpr int kLines = 3000;
  // The clock covers the Pump as well, because the layout put off until idle is part of the cost;
  // timing the loop alone would miss it.
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kLines; ++i)
    bar.AddMessageText(L"WARNING : Duplicate component sqlite3_function_" + std::to_wstring(i));
  Pump();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(seconds, 1.0);
  winkit::ListBox& list = bar.ListBox().List();
  ASSERT_EQ(list.count(), kLines);
  // The last line must be in view and the first scrolled out.
  EXPECT_TRUE(list.viewport()->rect().intersects(list.visualItemRect(list.item(kLines - 1))));
  EXPECT_FALSE(list.viewport()->rect().intersects(list.visualItemRect(list.item(0))));
  EXPECT_EQ(bar.WidestLine(), 1000);  // the first line of the longest length
  // The extent is the pixel width of that one line in the list's own font, so measuring a
  // different line would usually not match.
  EXPECT_EQ(list.HorizontalExtent(),
            QFontMetrics(list.font()).horizontalAdvance(list.item(1000)->text()));
}

TEST_F(FrameTest, ClearIsEnabledOnlyWhileThereAreLines) {
  MakeFrame();
  // A new frame has no messages, so the command starts disabled.
  EXPECT_FALSE(app_->QueryState(32788).enabled);
  app_->GetEnvironment()->ShowMessageId(16056);
  EXPECT_FALSE(Messages().IsEmpty());
  EXPECT_TRUE(app_->QueryState(32788).enabled);
  // Sent by id through the application, the same route as a menu choice; the codes must go
  // together with the lines.
  app_->SendCommand(32788);
  EXPECT_TRUE(Messages().IsEmpty());
  EXPECT_TRUE(Messages().Codes().empty());
  EXPECT_FALSE(app_->QueryState(32788).enabled);
  // The list's popup offers Clear, which goes to the main window.
  Messages().AddMessageText(L"one");
  Messages().ListBox().ShowPopup(QPoint(20, 20));
  // The popup is found among the main window's children, and ShowPopup returns while it is still
  // open, which lets the test press its entry.
  QMenu* popup = app_->MainFrame()->findChild<QMenu*>();
  ASSERT_NE(popup, nullptr);
  ASSERT_EQ(popup->actions().size(), 1);
  EXPECT_EQ(popup->actions().front()->text().toStdString(), "&Clear");
  EXPECT_TRUE(popup->actions().front()->isEnabled());
  popup->actions().front()->trigger();
  EXPECT_TRUE(Messages().IsEmpty());
  popup->close();
  // The widest line starts again after clearing.
  EXPECT_EQ(Messages().WidestLine(), -1);
  Messages().AddMessageText(L"a");
  // Row numbers start at 0 again, so a single short line is the widest.
  EXPECT_EQ(Messages().WidestLine(), 0);
  // Without a project File > New is disabled; Open always enabled.
  EXPECT_FALSE(app_->QueryState(57600).enabled);
  EXPECT_TRUE(app_->QueryState(57601).enabled);
}

// In a class workspace some buttons borrow the text of another command, such as 32407 shown as
// 32412. A command without a counterpart, such as 32404, and the value 0 for no hit come back
// unchanged, as does 32407 when classes is false.
TEST_F(FrameTest, ToolTipsAndPromptsFollowClassWorkspaces) {
  struct Case {
    uint32_t hit;
    bool classes;
    uint32_t shown;
  };
  for (const Case& c : std::vector<Case>{{32407, true, 32412},
                                         {32408, true, 32413},
                                         {32410, true, 32414},
                                         {32411, true, 32415},
                                         {32634, true, 50000},
                                         {32404, true, 32404},
                                         {32407, false, 32407},
                                         {0, true, 0}})
    EXPECT_EQ(ToolTipCommand(c.hit, c.classes), c.shown) << c.hit;
  CMrvMainFrame& frame = MakeFrame();
  EXPECT_EQ(frame.GetMessageString(57600), "Create a new Project or Workspace");
  // LoadString returns the whole resource, including the short tip after the line break.
  EXPECT_EQ(app_->LoadString(59392), "Show or hide the toolbar\nToggle ToolBar");
}

TEST_F(FrameTest, ClosingMaximisedRestoresMaximisedWithTheNormalPlaceAndKeepsTheBars) {
  {
    CMrvMainFrame& frame = MakeFrame();
    // The normal place is set before maximising, so that there is one to store: left 100, top 80
    // and 900 by 700 in size.
    frame.setGeometry(100, 80, 900, 700);
    frame.show();
    Pump();
    frame.showMaximized();
    Pump();
    ASSERT_TRUE(frame.isMaximized());
    // Hidden before closing, since the bar layout is stored when the frame closes.
    frame.ShowControlBar(*frame.FindControlBar(59425), false);
    EXPECT_TRUE(frame.close());
    const std::optional<std::string> placement =
        profile_->GetString("Software\\Harlund\\Morvane\\6.6\\Viewer\\Settings", "WindowPos");
    ASSERT_TRUE(placement);
    EXPECT_EQ(placement->substr(0, 4), "2,3,");
    // The place is stored as edges, not as a size: 100 + 900 gives 1000 and 80 + 700 gives 780.
    EXPECT_NE(placement->find(",100,80,1000,780"), std::string::npos) << *placement;
  }
  // Ends the first application and its frame; the profile belongs to the fixture and lives on, so
  // the next frame can read it.
  app_.reset();
  Pump();
  CMrvMainFrame& again = MakeFrame();
  // The frame is not shown yet, so isVisible() would be false for every bar; isVisibleTo() tells
  // whether the bar would appear with the frame.
  EXPECT_FALSE(again.FindControlBar(59425)->isVisibleTo(&again));
  app_->ShowMainWindow();
  Pump();
  EXPECT_TRUE(again.isMaximized());
  // MakeFrame resized the new frame to 1000 by 700, so this also proves that the stored place wins
  // when the window is shown.
  EXPECT_EQ(again.normalGeometry(), QRect(100, 80, 900, 700));
  // A bar that was not hidden must come back, which rules out a restore that hides them all.
  EXPECT_TRUE(again.FindControlBar(59392)->isVisibleTo(&again));
}

}  // namespace
}  // namespace mvshell_test
