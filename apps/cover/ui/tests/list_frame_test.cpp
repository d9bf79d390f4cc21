// The list frame: where its bars and pin button go, the bars kept in step with the view and
// scrolling it, the preview hiding them, and the pin button's state and picture; a frame on the
// offscreen screen with a flagged row and a shortened text.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <variant>

#include "list_fixture.h"

namespace cover_list_test {
namespace {

using winkit::ReportList;

TEST(ListFrameLayout, BarsPinCornerAndView) {
  // The bottom strip is 16 high, so it starts at 202 - 16 = 186. In it the pin button takes 2 to
  // 18 and the corner 286 to 302, with the horizontal bar between them. The vertical bar is 15
  // wide and starts at 302 - 15 = 287, where the view ends.
  const CListFrameLayout layout = LayOutListFrame({2, 2, 302, 202}, 2, 16, 15);
  const auto rect = [](const winkit::Rect& r) {
    return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) +
           " " + std::to_string(r.bottom);
  };
  EXPECT_EQ(rect(layout.horzBar), "18 186 286 202");
  EXPECT_EQ(rect(layout.pin), "2 186 18 202");
  EXPECT_EQ(rect(layout.corner), "286 186 302 202");
  EXPECT_EQ(rect(layout.vertBar), "287 2 302 186");
  EXPECT_EQ(rect(layout.view), "2 2 287 186");
}

class ListFrameTest : public ListTest {
 protected:
  static std::vector<std::vector<std::string>> Numbered(int count) {
    std::vector<std::vector<std::string>> rows;
    for (int r = 0; r < count; ++r) rows.push_back({"row " + std::to_string(r), "x"});
    return rows;
  }
};

TEST_F(ListFrameTest, TheBarsSitWhereTheLayoutPutsThem) {
  RowsView& view = Open();
  CListFrame& frame = FrameOf(view);
  const CListFrameLayout layout = frame.CurrentLayout();
  EXPECT_EQ(frame.HorzBar().geometry().left(), layout.horzBar.left);
  EXPECT_EQ(frame.VertBar().geometry().top(), layout.vertBar.top);
  // right() is the last pixel inside, so one more is the edge where the horizontal bar starts.
  EXPECT_EQ(frame.PinButton().geometry().right() + 1, layout.horzBar.left);
  EXPECT_EQ(view.geometry().width(), static_cast<int>(layout.view.Width()));
  EXPECT_EQ(frame.HorzBar().objectName(), "4000");
  EXPECT_EQ(frame.VertBar().objectName(), "4001");
  EXPECT_EQ(frame.PinButton().objectName(), "32814");
  // The list's own vertical bar is never displayed because the frame's bar stands in for it. It
  // still holds the range and position, which the tests below read and set.
  EXPECT_EQ(view.GetListCtrl().verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

TEST_F(ListFrameTest, BarsFollowTheViewAndStayWhenItsRangeIsShort) {
  RowsView& view = Open();
  CListFrame& frame = FrameOf(view);
  // Two rows fit into the frame, so there is nothing to scroll and the bar is disabled.
  view.Fill({{"Name"}, {"Other"}}, Numbered(2));
  Pump();
  frame.SyncScrollBars(kSyncBoth, view);
  EXPECT_FALSE(frame.VertBar().isEnabled());
  // Kept to prove below that the bar really changed: bar and view agreeing would not show that on
  // its own.
  const CScrollInfo before = CListFrame::BarScrollInfo(frame.VertBar());

  view.Fill({{"Name"}, {"Other"}}, Numbered(200));
  Pump();
  frame.SyncScrollBars(kSyncVert, view);
  EXPECT_TRUE(frame.VertBar().isEnabled());
  EXPECT_EQ(CListFrame::BarScrollInfo(frame.VertBar()),
            CListFrame::ViewScrollInfo(view, Qt::Vertical));
  EXPECT_NE(CListFrame::BarScrollInfo(frame.VertBar()), before);
  // The view scrolled by keys: its range and position come over by themselves.
  view.GetListCtrl().verticalScrollBar()->setValue(7);
  // No SyncScrollBars call comes between, so the value can only have arrived through the list's
  // own scroll notification.
  EXPECT_EQ(frame.VertBar().value(), 7);
}

TEST_F(ListFrameTest, ThumbAndArrowsScrollTheView) {
  RowsView& view = Open();
  CListFrame& frame = FrameOf(view);
  ReportList& list = view.GetListCtrl();
  // Without rows a dragged thumb moves nothing.
  frame.OnFrameScroll(Qt::Vertical, CListFrame::kThumbTrack, 5);
  EXPECT_EQ(list.verticalScrollBar()->value(), 0);

  // A column of 900 in a frame 400 wide gives a horizontal range, and 200 rows give a vertical
  // one; without both, the thumb positions below would have nowhere to go.
  view.Fill({{"Name", ReportList::kLeft, 900}, {"Other"}}, Numbered(200));
  Pump();
  frame.SyncScrollBars(kSyncBoth, view);
  // The thumb codes carry an absolute position, counted in rows on the vertical bar, so 5 makes
  // row 5 the top row. Tracking scrolls at once, without waiting for the final kThumbPosition.
  frame.OnFrameScroll(Qt::Vertical, CListFrame::kThumbTrack, 5);
  EXPECT_EQ(list.TopRow(), 5);
  EXPECT_EQ(frame.VertBar().value(), 5);
  frame.OnFrameScroll(Qt::Vertical, CListFrame::kThumbPosition, 3);
  EXPECT_EQ(list.TopRow(), 3);
  frame.OnFrameScroll(Qt::Horizontal, CListFrame::kThumbTrack, 30);
  EXPECT_EQ(list.horizontalScrollBar()->value(), 30);
  // Other codes go to the view, then the bar follows it.
  frame.VertBar().triggerAction(QAbstractSlider::SliderSingleStepAdd);
  // One step down from the 3 set above. triggerAction acts as a click on the arrow would, so this
  // goes through the bar's signals and not through a direct OnFrameScroll call.
  EXPECT_EQ(list.TopRow(), 4);
  EXPECT_EQ(frame.VertBar().value(), 4);
  frame.VertBar().triggerAction(QAbstractSlider::SliderToMinimum);
  EXPECT_EQ(list.TopRow(), 0);
  EXPECT_EQ(frame.VertBar().value(), 0);
}

TEST_F(ListFrameTest, PreviewHidesTheBarsAndPinButtonAndRestoresThem) {
  RowsView& view = Open();
  CListFrame& frame = FrameOf(view);
  view.Fill({{"Name"}}, Numbered(3));
  // The preview command is sent to the application, so this frame has to be the active one for its
  // view to be printed.
  main_->MDIActivate(frame);
  Pump();
  // Measured with the bars showing, for comparison once the preview is closed.
  const int listWidth = view.geometry().width();
  ASSERT_TRUE(app_->SendCommand(kCommandFilePrintPreview));
  Pump();
  // The flag starts as true, so false means that the job began and the parts were already hidden
  // by then.
  EXPECT_FALSE(view.partsShownWhilePrinting);
  // The slice count is noted when the job ends, so a value above 0 also shows that it ran to its
  // end.
  EXPECT_GE(view.slices, 1);  // the pages were made
  // The preview's window shows them; the frame stays without its bars until it closes.
  QPointer<winkit::PreviewWindow> preview;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* p = dynamic_cast<winkit::PreviewWindow*>(w); p && p->isVisible()) preview = p;
  // The guarded pointer turns null when the window is destroyed, which is how the closing is
  // checked later. Stopping here keeps the calls below from going through a null pointer.
  ASSERT_FALSE(preview.isNull());
  EXPECT_GE(preview->PageCount(), 1);
  EXPECT_TRUE(frame.IsPrintPreview());
  EXPECT_TRUE(frame.HorzBar().isHidden());
  EXPECT_TRUE(frame.VertBar().isHidden());
  EXPECT_TRUE(frame.PinButton().isHidden());
  // CurrentLayout still reckons with the bars, so a wider view means that it has taken over their
  // space.
  EXPECT_GT(view.geometry().width(), static_cast<int>(frame.CurrentLayout().view.Width()));

  QTest::mouseClick(&preview->CloseButton(), Qt::LeftButton);
  // Lets the close finish, including a deferred deletion of the preview window, before the pointer
  // is tested.
  Pump();
  EXPECT_TRUE(preview.isNull());
  EXPECT_FALSE(frame.IsPrintPreview());
  EXPECT_FALSE(frame.HorzBar().isHidden());
  EXPECT_FALSE(frame.VertBar().isHidden());
  EXPECT_FALSE(frame.PinButton().isHidden());
  EXPECT_EQ(view.geometry().width(), listWidth);
  EXPECT_EQ(view.geometry().width(), static_cast<int>(frame.CurrentLayout().view.Width()));
}

TEST_F(ListFrameTest, PinButtonFollowsTheCommandAndTheMouse) {
  RowsView& view = Open();
  CListFrame& frame = FrameOf(view);
  int check = 1;
  // The handler captures check by reference, so changing the variable is enough for the next idle
  // update to see another state.
  frame.OnUpdate(kCommandUpdateWithSelection, [&](winkit::CmdUI& ui) { ui.SetCheck(check); });
  CPinButton& pin = frame.PinButton();
  frame.OnIdleUpdate();
  EXPECT_TRUE(pin.IsChecked());
  check = 0;
  // The button does not watch the variable; its state changes only when the idle update asks for
  // it.
  frame.OnIdleUpdate();
  EXPECT_FALSE(pin.IsChecked());

  // Qt has a move event name no button as its cause and report the held ones separately, so the
  // two are passed apart.
  const auto mouse = [&](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    QMouseEvent event(type, at, pin.mapToGlobal(at),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&pin, &event);
  };
  const QPoint inside(2, 2);
  // Five pixels beyond the right edge. While the mouse button is held, the pressed look follows
  // the pointer: it goes when the pointer leaves and returns when it comes back.
  const QPoint outside(pin.width() + 5, 2);
  mouse(QEvent::MouseButtonPress, inside, Qt::LeftButton);
  EXPECT_TRUE(pin.IsPressed());
  mouse(QEvent::MouseMove, outside, Qt::LeftButton);
  EXPECT_FALSE(pin.IsPressed());
  mouse(QEvent::MouseMove, inside, Qt::LeftButton);
  EXPECT_TRUE(pin.IsPressed());
  mouse(QEvent::MouseButtonRelease, inside, Qt::NoButton);
  EXPECT_FALSE(pin.IsPressed());
}

// Pressed or checked: the dithered face, the sunken rings, the bitmap one pixel right and down.
TEST(PinButtonPicture, RaisedAndSunken) {
  const winkit::FixedFontMetrics metrics;
  const winkit::Bitmap bitmap{2, 2, {1, 2, 3, 4}};
  // Each call draws on a fresh recording DC, so the lists hold one picture each and can be
  // compared from their first call.
  const auto draw = [&](bool pressed, bool checked) {
    winkit::RecordingDC dc(winkit::DeviceInfo{}, metrics);
    DrawPinButton(dc, {0, 0, 16, 16}, pressed, checked, &bitmap);
    return dc.TakeCalls();
  };
  const auto bitmaps = [](const std::vector<winkit::Call>& calls) {
    std::vector<std::string> out;
    for (const winkit::Call& call : calls)
      if (const auto* b = std::get_if<winkit::DrawBitmapArgs>(&call.args))
        out.push_back(std::to_string(b->pt.x) + "," + std::to_string(b->pt.y) + " " +
                      std::to_string(b->bitmap.width) + "x" + std::to_string(b->bitmap.height));
    return out;
  };
  // The first pen chosen belongs to the outermost ring, enough to tell raised from sunken. If no
  // pen was selected the fallback value makes the comparison fail.
  const auto firstPen = [](const std::vector<winkit::Call>& calls) {
    for (const winkit::Call& call : calls)
      if (const auto* p = std::get_if<winkit::SelectPenArgs>(&call.args)) return p->pen.color;
    return winkit::Color{0xFFFFFFFF};
  };
  const std::vector<winkit::Call> raised = draw(false, false);
  // Centred in the 16-pixel square: (16 - 2) / 2 = 7. Pressing adds one each way, giving 8,8.
  EXPECT_EQ(bitmaps(raised), std::vector<std::string>{"7,7 2x2"});
  EXPECT_EQ(firstPen(raised), PaletteColor(QPalette::Light));
  const std::vector<winkit::Call> pressed = draw(true, false);
  EXPECT_EQ(bitmaps(pressed), std::vector<std::string>{"8,8 2x2"});
  EXPECT_EQ(firstPen(pressed), PaletteColor(QPalette::Shadow));
  const std::vector<winkit::Call> checked = draw(true, true);
  // The checked face is itself a bitmap filling the button and must come before the picture, or it
  // would cover it.
  EXPECT_EQ(bitmaps(checked), (std::vector<std::string>{"0,0 16x16", "8,8 2x2"}));
  // std::get throws unless the very first call drew a bitmap, so this also fixes the face as the
  // start of the drawing.
  const auto& face = std::get<winkit::DrawBitmapArgs>(checked.front().args).bitmap;
  // The dither alternates two colours like a chessboard: 0,0 and its diagonal neighbour 1,1 match,
  // while 1,0 beside them differs.
  EXPECT_EQ(face.Pixel(0, 0), PaletteColor(QPalette::Light));
  EXPECT_EQ(face.Pixel(1, 0), PaletteColor(QPalette::Midlight));
  EXPECT_EQ(face.Pixel(1, 1), PaletteColor(QPalette::Light));
}

// What the screen shows of a list frame: the flagged row's text in red, a text cut to its
// first character, the pin button pressed while its command is checked; the view's recorded
// drawing says the same.
TEST_F(ListFrameTest, ScreenshotOfAFrameWithAFlaggedRow) {
  RowsView& view = Open();
  CListFrame& frame = FrameOf(view);
  // "Wide text" does not fit into 30 pixels and has to be shortened, while "y" in the same column
  // does fit.
  view.Fill({{"Name", ReportList::kLeft, 120}, {"Tiny", ReportList::kLeft, 30}},
            {{"plain", "Wide text"}, {"flagged", "y"}});
  view.GetListCtrl().SetItemState(1, kListRowFlagged, kListRowFlagged);
  frame.OnUpdate(kCommandUpdateWithSelection, [](winkit::CmdUI& ui) { ui.SetCheck(1); });
  frame.OnIdleUpdate();
  Pump();

  const std::string dump = view.RecordDraw();
  // The line after the colour is part of the search, so the font must be selected directly after
  // the red is set.
  EXPECT_NE(dump.find("SetTextColor 0x000000ff\nSelectFont"), std::string::npos) << dump;
  EXPECT_NE(dump.find("\"W...\""), std::string::npos) << dump;
  EXPECT_NE(dump.find("\"flagged\""), std::string::npos) << dump;

  const QImage shot = view.GetListCtrl().viewport()->grab().toImage();
  const auto reds = [&](int row) {
    // Clipped to the picture, because a row's rect may reach past it and pixels outside cannot be
    // read.
    const QRect r = view.GetListCtrl().RowRect(row).intersected(shot.rect());
    int count = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) {
        const QColor c = shot.pixelColor(x, y);
        // Limits instead of one exact red, since smoothed letter edges blend with the background.
        count += c.red() > 150 && c.green() < 100 && c.blue() < 100;
      }
    return count;
  };
  // The plain row proves that the count picks up nothing but the flagged text.
  EXPECT_EQ(reds(0), 0);
  EXPECT_GT(reds(1), 0);
  // A selected row's highlight reaches the right edge, past the last column.
  view.SetShowSelectionAlways(true);
  view.SelectItem(0);
  Pump();
  const QImage selected = view.GetListCtrl().viewport()->grab().toImage();
  const QRect first = view.GetListCtrl().RowRect(0);
  // Makes sure that there is free space to the right of the row's columns; otherwise the pixel
  // read below would lie inside a column and prove nothing.
  ASSERT_LT(first.right() + 10, selected.width());
  // The mask drops the alpha byte, so only red, green and blue are compared.
  EXPECT_EQ(selected.pixelColor(selected.width() - 2, first.center().y()).rgb() & 0xFFFFFF,
            QApplication::palette().color(QPalette::Active, QPalette::Highlight).rgb() & 0xFFFFFF);
  EXPECT_TRUE(frame.PinButton().IsChecked());
  const QImage pin = frame.PinButton().grab().toImage();
  // Sunken: the top-left ring is the dark shadow.
  EXPECT_EQ(pin.pixelColor(0, 1).rgb() & 0xFFFFFF,
            QApplication::palette().color(QPalette::Shadow).rgb() & 0xFFFFFF);
}

}  // namespace
}  // namespace cover_list_test
