// A graph view in the viewer's window: the splitter's shared bar while it is alone, the link with
// a companion table, the zoom cursors, panning over its picture, Copy View, and the printed page
// with its frame, as golden dumps and as a PDF page.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <cstdlib>
#include <ctime>
#include <string>

#include "mrv_test/support.h"
#include "mvshell/app.h"
#include "mvshell/list_view.h"
#include "mvshell/splitter.h"
#include "mvshell/zoom_view.h"
#include "recorded_calls.h"
#include "shell_env.h"
#include "winkit/clipboard.h"
#include "winkit/command.h"
#include "winkit/cursors.h"
#include "winkit/frame.h"
#include "winkit/print.h"
#include "winkit/recording.h"

namespace mvshell_test {
namespace {

using namespace mvshell;

// 14/03/2026 at noon, UTC: the same day in every time zone within eleven hours.
constexpr std::time_t kPrintDay = 1773489600;
// 31 characters: a portrait page prints "Call graph o" "..." "e parser module".
constexpr const char* kTitle = "Call graph of the parser module";

// A drawing of a frame and a diagonal, zoomable, naming the table class as its companion.
class GraphView : public CMrvView {
  WINKIT_DECLARE_DYNAMIC(GraphView)
 public:
  GraphView() { m_bZoomEnabled = 1; }
  winkit::Rect GetDrawingRect() const override { return drawing; }
  // The counter lets the tests tell a real redraw from a paint that shows the pan preview. The
  // rectangle and the diagonal are easy to find again in a dump, in the preview's pixels and in a
  // played picture.
  void OnDraw(winkit::DC& dc) override {
    ++draws;
    dc.Rectangle(drawing);
    dc.MoveTo({drawing.left, drawing.top});
    dc.LineTo({drawing.right, drawing.bottom});
  }
  // Defined after CompanionTable, because the two classes name each other and that one is not
  // declared yet at this point.
  const winkit::RuntimeClass* GetCompanionViewClass() const override;
  // Tests replace this to change what can be scrolled; an empty rectangle means there is nothing
  // to copy.
  winkit::Rect drawing{0, 0, 2000, 1000};
  int draws = 0;
};

// The table half of the pair. Naming GraphView as its companion, as GraphView names it, is what
// the link test below relies on.
class CompanionTable : public CMrvListView, public CCompanionTable {
  WINKIT_DECLARE_DYNAMIC(CompanionTable)
 public:
  const winkit::RuntimeClass* GetCompanionViewClass() const override { return &GraphView::kClass; }
};

const winkit::RuntimeClass* GraphView::GetCompanionViewClass() const {
  return &CompanionTable::kClass;
}
// Lets the framework create the views from their runtime class: splitting the column below yields
// a CompanionTable that no test constructs itself.
WINKIT_IMPLEMENT_DYNCREATE(GraphView, CMrvView)
WINKIT_IMPLEMENT_DYNCREATE(CompanionTable, CMrvListView)

// A left-button event at a point of the widget.
void SendMouse(QWidget& widget, QEvent::Type type, QPoint at,
               Qt::KeyboardModifiers keys = Qt::NoModifier) {
  // Qt reports the buttons still held after the event, so a release names the left button as its
  // cause but no longer lists it as down.
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, QPointF(at), widget.mapToGlobal(QPointF(at)), Qt::LeftButton, held, keys);
  // sendEvent delivers synchronously and does not take ownership, so the event may live on the
  // stack and its effects can be checked as soon as this function returns.
  QCoreApplication::sendEvent(&widget, &event);
}

class GraphViewTest : public ShellTest {
 protected:
  // Opens the view in a shown child frame of fixed size. Both frames are shown and the pending
  // events processed before the view is returned, because the tests read widget sizes and
  // visibility that depend on the layout.
  GraphView& Open() {
    GraphView& view = OpenFunctionWorkspaceView<GraphView>();
    app_->MainFrame()->resize(900, 600);
    app_->MainFrame()->show();
    frame_ = dynamic_cast<CMrvChildFrame*>(view.GetParentFrame());
    frame_->resize(600, 400);
    frame_->show();
    Pump();
    // Fixes the date printed on the page; with the real clock the golden dumps would differ from
    // day to day.
    app_->GetEnvironment()->printClock = [] { return kPrintDay; };
    return view;
  }
  // Valid after Open, which sets frame_; before that the pointer is null.
  CMrvSplitterWnd& Splitter() const { return *frame_->GetSplitter(); }
  CMrvChildFrame* frame_ = nullptr;
};

TEST_F(GraphViewTest, AloneInItsFrameTheViewScrollsWithTheSharedBar) {
  GraphView& view = Open();
  QScrollBar& shared = Splitter().SharedScrollBar();
  ASSERT_TRUE(Splitter().SharedScrollBarShown());
  // Compares addresses: the view must use the splitter's very widget, not a bar of its own in the
  // same state.
  EXPECT_EQ(&view.ScrollBarWidget(true), &shared);
  EXPECT_EQ(view.ClientSize().cy, view.height());  // no bar of its own at the bottom
  EXPECT_TRUE(view.ScrollBarWidget(false).isVisible());

  // Split: the view shows its own bar; the table's column goes: the shared bar again.
  ASSERT_TRUE(Splitter().SplitColumn(150));
  Pump();
  EXPECT_NE(&view.ScrollBarWidget(true), &shared);
  EXPECT_TRUE(view.ScrollBarWidget(true).isVisible());
  // With its own horizontal bar the view loses that bar's height from its client area.
  EXPECT_LT(view.ClientSize().cy, view.height());
  ASSERT_TRUE(Splitter().DeleteColumn(0));
  Pump();
  EXPECT_EQ(&view.ScrollBarWidget(true), &shared);
  EXPECT_EQ(view.ClientSize().cy, view.height());
}

// The view alone in its frame (the shared bar shows its horizontal state), a 4000 x 1000 drawing
// of which 1000 x 1000 is visible.
class ZoomWidgetTest : public GraphViewTest {
 protected:
  void SetUp() override {
    view_ = &Open();
    // The drawing is replaced before ZoomToFit so that the fit is made for the new rectangle. The
    // extent is then narrowed to a quarter of the width, leaving something to scroll horizontally
    // and nothing vertically.
    view_->drawing = {0, 0, 4000, 1000};
    view_->ZoomToFit();
    view_->m_windowExt = {1000, 1000};
    Pump();
  }
  QScrollBar& Bar() { return view_->ScrollBarWidget(true); }
  GraphView* view_ = nullptr;
};

TEST_F(ZoomWidgetTest, BarsMirrorTheStateAndTheClientAreaLeavesThemOut) {
  QScrollBar& vertical = view_->ScrollBarWidget(false);
  EXPECT_TRUE(Bar().isVisible());
  EXPECT_TRUE(vertical.isVisible());
  const winkit::Size client = view_->ClientSize();
  // Just the vertical bar takes room inside the view, since the horizontal one belongs to the
  // splitter. The vertical bar starts where the client area ends and is as tall as it.
  EXPECT_EQ(client.cx, view_->width() - vertical.width());
  EXPECT_EQ(vertical.x(), client.cx);
  EXPECT_EQ(vertical.height(), client.cy);
  // The whole height is shown: nothing to scroll.
  EXPECT_FALSE(vertical.isEnabled());
  const CScrollBarInfo& info = view_->ScrollBar(true);
  EXPECT_FALSE(info.disabled);
  EXPECT_EQ(Bar().minimum(), 0);
  // The position is the left end of the visible page, so the furthest one is the drawing's width
  // less a page: with a page of 1000 it would be 3000.
  EXPECT_EQ(Bar().maximum(), 4000 - info.page);
  EXPECT_EQ(Bar().pageStep(), info.page);
  EXPECT_TRUE(Bar().isEnabled());
}

TEST_F(ZoomWidgetTest, TheBarMovesAtOnceAndThePictureRedrawsOnceWhenLetGo) {
  const int page = view_->ScrollBar(true).page;
  // A line is a tenth of a page. With a page of 1000 the rows would run 100, 1100, 1000, 3000,
  // 3000, 0, 1000; the repeated 3000 is a page step held at the end.
  const int step = page / 10;
  const struct {
    QAbstractSlider::SliderAction action;
    int pos;
  } rows[] = {{QAbstractSlider::SliderSingleStepAdd, step},
              {QAbstractSlider::SliderPageStepAdd, step + page},
              {QAbstractSlider::SliderSingleStepSub, page},
              {QAbstractSlider::SliderToMaximum, 4000 - page},
              {QAbstractSlider::SliderPageStepAdd, 4000 - page},
              {QAbstractSlider::SliderToMinimum, 0},
              {QAbstractSlider::SliderPageStepAdd, page}};
  const int before = view_->draws;
  for (const auto& row : rows) {
    Bar().triggerAction(row.action);
    EXPECT_EQ(view_->ScrollBar(true).pos, row.pos) << row.action;
    EXPECT_EQ(Bar().value(), row.pos) << row.action;
  }
  // Even after pending paints have run, the origin and the draw count are unchanged: the steps so
  // far moved the bar, not the picture.
  Pump();
  EXPECT_EQ(view_->m_origin.x, 0);
  EXPECT_EQ(view_->draws, before);
  // The release ends the scroll, and this is where the origin takes over the bar's position. Seven
  // steps thus cost a single redraw, which comes with the next Pump.
  SendMouse(Bar(), QEvent::MouseButtonRelease, {5, 5});
  EXPECT_EQ(view_->m_origin.x, page);
  Pump();
  EXPECT_EQ(view_->draws, before + 1);

  // Dragging the box: each move is tracked, the origin follows at the end.
  Bar().setSliderDown(true);
  Bar().setSliderPosition(1500);
  EXPECT_EQ(view_->ScrollBar(true).pos, 1500);
  EXPECT_EQ(view_->m_origin.x, page);
  Bar().setSliderDown(false);
  SendMouse(Bar(), QEvent::MouseButtonRelease, {5, 5});
  EXPECT_EQ(view_->m_origin.x, 1500);

  // A wheel notch is a line and the end of the scroll.
  QWheelEvent wheel(QPointF(5, 5), Bar().mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(&Bar(), &wheel);
  EXPECT_EQ(view_->m_origin.x, 1500 + step);
}

TEST_F(ZoomWidgetTest, AltShiftDragZoomsToBandsOfMoreThanTenUnits) {
  const struct {
    uint32_t flags;
    QPoint to;
    bool zooms;
  } rows[] = {
      {MouseFlags(Qt::AltModifier | Qt::ShiftModifier), {110, 150}, false},  // 10 x 50
      {kMouseAlt | kMouseShift, {150, 110}, false},                          // 50 x 10
      {kMouseAlt | kMouseShift, {111, 111}, true},
      {kMouseAlt | kMouseShift, {89, 89}, true},  // dragged up and left
      {kMouseShift, {200, 200}, false},           // no Alt
  };
  for (const auto& row : rows) {
    // A row that zooms leaves another origin and extent behind, so both are put back before the
    // next one.
    view_->m_origin = {0, 0};
    view_->m_windowExt = {1000, 1000};
    view_->OnLButtonDown(row.flags, {100, 100});
    EXPECT_EQ(view_->m_nMouseState, (row.flags & kMouseAlt) ? 1 : 0);
    SendMouse(*view_, QEvent::MouseMove, row.to);
    SendMouse(*view_, QEvent::MouseButtonRelease, row.to);
    EXPECT_EQ(view_->m_nMouseState, 0);
    // A changed extent is the sign that a zoom took place.
    EXPECT_EQ(view_->m_windowExt.cx != 1000, row.zooms) << row.to.x();
  }
  // Escape cancels the band.
  view_->OnLButtonDown(kMouseAlt | kMouseShift, {100, 100});
  // A band of 200 x 200 would zoom if it were released; after Escape the release below must leave
  // the extent at 1000.
  SendMouse(*view_, QEvent::MouseMove, {300, 300});
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(view_, &escape);
  EXPECT_EQ(view_->m_nMouseState, 0);
  SendMouse(*view_, QEvent::MouseButtonRelease, {300, 300});
  EXPECT_EQ(view_->m_windowExt.cx, 1000);
  // Without zoom enabled nothing starts.
  view_->m_bZoomEnabled = 0;
  view_->OnLButtonDown(kMouseAlt | kMouseShift, {100, 100});
  EXPECT_EQ(view_->m_nMouseState, 0);
}

TEST_F(ZoomWidgetTest, ARealPressWithAltStartsTheZoomOrThePan) {
  struct Row {
    Qt::KeyboardModifiers keys;
    int state;
  };
  // State 1 is the zoom band and 2 the pan. Here the modifiers travel in a real Qt event instead
  // of being passed to OnLButtonDown, so their translation is tested as well. Shift without Alt
  // starts nothing.
  for (const Row& row : {Row{Qt::NoModifier, 0}, Row{Qt::ShiftModifier, 0}, Row{Qt::AltModifier, 2},
                         Row{Qt::AltModifier | Qt::ShiftModifier, 1}}) {
    SendMouse(*view_, QEvent::MouseButtonPress, {200, 200}, row.keys);
    EXPECT_EQ(view_->m_nMouseState, row.state) << row.keys.toInt();
    // Ends the state the row started, so that the next press begins from 0.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(view_, &escape);
    EXPECT_EQ(view_->m_nMouseState, 0);
  }
}

TEST_F(ZoomWidgetTest, PanningMovesTheOriginOverThePreview) {
  view_->m_origin = {1000, 0};
  Pump();
  const int before = view_->draws;
  // For a client area 500 pixels wide this would be 2, and a drag of 100 pixels would move the
  // origin by 200. The checks allow 2 units for rounding to whole coordinates.
  const double scale = 1000.0 / view_->ClientSize().cx;  // logical units a pixel
  view_->OnLButtonDown(kMouseAlt, {200, 200});
  ASSERT_EQ(view_->m_nMouseState, 2);
  // The preview is drawn within the button press itself, with no Pump needed.
  EXPECT_EQ(view_->draws, before + 1);               // the preview
  SendMouse(*view_, QEvent::MouseMove, {100, 200});  // 100 pixels to the left
  EXPECT_NEAR(view_->m_origin.x, 1000 + 100 * scale, 2);
  EXPECT_EQ(view_->ScrollBar(true).pos, view_->m_origin.x);
  // 600 pixels to the right of the press would put the origin below 0, so it is held at the edge.
  SendMouse(*view_, QEvent::MouseMove, {800, 200});  // past the drawing's left edge
  EXPECT_EQ(view_->m_origin.x, 0);
  view_->update();
  Pump();
  EXPECT_EQ(view_->draws, before + 1);  // painting while panning shows the preview only
  // The origin is worked out from the press point, not from the previous move: 50 pixels left of
  // 200 gives 1000 + 50 * scale, although the last move had been held at 0.
  SendMouse(*view_, QEvent::MouseButtonRelease, {150, 200});
  EXPECT_EQ(view_->m_nMouseState, 0);
  EXPECT_TRUE(view_->PanPreview().isNull());
  EXPECT_NEAR(view_->m_origin.x, 1000 + 50 * scale, 2);
  Pump();
  // Once the preview is dropped, a single real redraw shows the view at its final origin.
  EXPECT_EQ(view_->draws, before + 2);

  // Escape brings the origin back.
  const winkit::Point kept = view_->m_origin;
  view_->OnLButtonDown(kMouseAlt, {200, 200});
  SendMouse(*view_, QEvent::MouseMove, {100, 100});
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(view_, &escape);
  EXPECT_EQ(view_->m_nMouseState, 0);
  EXPECT_EQ(view_->m_origin.x, kept.x);
  EXPECT_EQ(view_->m_origin.y, kept.y);
}

TEST_F(GraphViewTest, TheViewAndItsCompanionTableForgetEachOtherWhicheverGoesFirst) {
  GraphView& view = Open();
  ASSERT_TRUE(Splitter().SplitColumn(150));
  auto* table = dynamic_cast<CompanionTable*>(Splitter().Pane(0));
  ASSERT_NE(table, nullptr);
  // The link has to run both ways, as either side may be destroyed first and the other must then
  // drop its pointer.
  EXPECT_EQ(view.GetLinkedTable(), table);
  EXPECT_EQ(table->GetCompanionGraph(), &view);
  // Another view is not linked.
  CMrvBlankView other;
  view.LinkCompanion(other);
  EXPECT_EQ(view.GetLinkedTable(), table);

  // The table goes first.
  ASSERT_TRUE(Splitter().DeleteColumn(0));
  Pump();
  EXPECT_EQ(view.GetLinkedTable(), nullptr);

  // The graph goes first.
  frame_->SetActiveView(&view);
  ASSERT_TRUE(Splitter().SplitColumn(150));
  table = dynamic_cast<CompanionTable*>(Splitter().Pane(0));
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->GetCompanionGraph(), &view);
  // ReplaceActivePane works on the active view, so the graph is made active first; otherwise the
  // table could be the one replaced.
  frame_->SetActiveView(&view);
  ASSERT_TRUE(Splitter().ReplaceActivePane(CMrvBlankView::kClass));
  // Qt holds back deferred deletions until they are dispatched, so they are delivered here to run
  // the graph's destructor before the check. The view reference must not be used from here on.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(table->GetCompanionGraph(), nullptr);
}

TEST_F(GraphViewTest, TheZoomCursorsAreOurPicturesAndShowWhileTheMouseZooms) {
  GraphView& view = Open();
  const struct {
    uint32_t id;
    QPoint hotSpot;
  } rows[] = {{kCursorPan, {15, 15}}, {kCursorZoomIn, {12, 12}}};
  for (const auto& row : rows) {
    const QCursor cursor = app_->Cursors().Load(row.id);
    EXPECT_EQ(cursor.shape(), Qt::BitmapCursor) << row.id;
    EXPECT_EQ(cursor.hotSpot(), row.hotSpot) << row.id;
    EXPECT_EQ(cursor.bitmap().size(), QSize(32, 32)) << row.id;
  }
  view.OnLButtonDown(kMouseAlt | kMouseShift, {50, 50});
  EXPECT_EQ(view.cursor().hotSpot(), QPoint(12, 12));
  // A band of 5 x 5 is too small to zoom, so this release just ends the state and restores the
  // arrow.
  SendMouse(view, QEvent::MouseButtonRelease, {55, 55});
  EXPECT_EQ(view.cursor().shape(), Qt::ArrowCursor);
  view.OnLButtonDown(kMouseAlt, {50, 50});
  EXPECT_EQ(view.cursor().hotSpot(), QPoint(15, 15));
  SendMouse(view, QEvent::MouseButtonRelease, {50, 50});
  EXPECT_EQ(view.cursor().shape(), Qt::ArrowCursor);
}

TEST_F(GraphViewTest, ThePanPreviewIsTheDrawingInOneBitRenderedOnce) {
  GraphView& view = Open();
  const int before = view.draws;
  view.OnLButtonDown(kMouseAlt, {10, 10});
  EXPECT_EQ(view.draws, before + 1);
  // Refers to the view's own image, which is gone once the button is released; the pixels are
  // therefore read before that.
  const QImage& preview = view.PanPreview();
  ASSERT_EQ(preview.depth(), 1);
  // The whole drawing fits the window: the preview is its size on screen, its frame black and
  // its inside white.
  const winkit::Size client = view.ClientSize();
  EXPECT_NEAR(preview.width(), client.cx, 1);
  EXPECT_NEAR(preview.height(), client.cy, 1);
  // The middle of the left edge lies on the frame. At a quarter of the width the diagonal is a
  // quarter of the way down, so a point an eighth down is clear of both lines.
  EXPECT_EQ(QColor(preview.pixel(0, preview.height() / 2)), QColor(Qt::black));
  EXPECT_EQ(QColor(preview.pixel(preview.width() / 4, preview.height() / 8)), QColor(Qt::white));
  SendMouse(view, QEvent::MouseMove, {40, 40});
  Pump();
  SendMouse(view, QEvent::MouseButtonRelease, {40, 40});
  // No Pump has run since the release, so the final redraw is still pending and the count shows
  // the preview alone.
  EXPECT_EQ(view.draws, before + 1);
}

TEST_F(GraphViewTest, CopyViewPutsThePictureAtItsNormalisedExtent) {
  GraphView& view = Open();
  winkit::Clipboard& clipboard = app_->GetClipboard();
  view.RouteCommand(*std::make_unique<winkit::Command>(CMrvView::kCommandCopyView));
  // The number identifies the opener, and Close is given the same one.
  ASSERT_TRUE(clipboard.Open(7));
  const auto bytes = clipboard.Get(7, winkit::kPictureFormat);
  ASSERT_TRUE(bytes);
  winkit::Picture picture;
  winkit::Size extent;
  std::string error;
  ASSERT_TRUE(winkit::DecodeClipboardPicture(*bytes, picture, extent, error)) << error;
  // The 2000 x 1000 drawing is enlarged by 5, giving a width of 10000 and keeping its 2:1
  // proportion.
  EXPECT_EQ(extent.cx, 10000);
  EXPECT_EQ(extent.cy, 5000);
  winkit::FixedFontMetrics metrics;
  winkit::RecordingDC played(winkit::DeviceInfo{}, metrics);
  picture.Play(played);
  // The picture keeps the drawing's own coordinates; the extent is carried separately and does not
  // rescale what is played back.
  EXPECT_NE(played.Dump().find("Rectangle 0 0 2000 1000"), std::string::npos) << played.Dump();

  // Busy clipboard, or nothing to copy: false, and what was there stays.
  EXPECT_FALSE(view.CopyView(clipboard));
  ASSERT_TRUE(clipboard.Close(7));
  view.drawing = {};
  EXPECT_FALSE(view.CopyView(clipboard));
  ASSERT_TRUE(clipboard.Open(7));
  EXPECT_TRUE(clipboard.Get(7, winkit::kPictureFormat));
  clipboard.Close(7);

  // A picture's height is given positive.
  ASSERT_TRUE(CopyMetafileToClipboard(clipboard, 8, picture, {700, -350}));
  ASSERT_TRUE(clipboard.Open(7));
  ASSERT_TRUE(winkit::DecodeClipboardPicture(*clipboard.Get(7, winkit::kPictureFormat), picture,
                                             extent, error));
  EXPECT_EQ(extent.cy, 350);
  clipboard.Close(7);
}

// The printed page of the graph view: frame, header and footer, then the drawing centred; a
// portrait page shortens the 31-character title, a landscape one keeps it.
TEST_F(GraphViewTest, PrintedPagesMatchTheGoldenDumps) {
  GraphView& view = Open();
  view.GetDocument()->SetTitleText(kTitle);
  winkit::FixedFontMetrics metrics;
  const struct {
    int32_t horz, vert;
    const char* golden;
  } rows[] = {{4800, 6600, "graph_print_portrait.dump"},
              {6600, 4800, "graph_print_landscape.dump"}};
  // Each page gets a recording of its own, so a dump holds one orientation only. The two sizes
  // swap width and height, which decides whether the title has to be shortened.
  for (const auto& row : rows) {
    winkit::RecordingDC dc(Printer(row.horz, row.vert), metrics);
    winkit::PrintInfo info;
    ASSERT_EQ(winkit::RunPrintSteps(
                  view, dc, info, [] { return true; }, [] {}),
              1);
    const std::string dump = dc.Dump();
    const std::string want = mrv::test::ReadFile(kData + row.golden);
    if (dump != want) mrv::test::WriteFile(testing::TempDir() + row.golden, dump);
    EXPECT_EQ(dump, want) << "actual in " << testing::TempDir() << row.golden;
  }
}

TEST_F(GraphViewTest, APrintedPageOnAPdfFile) {
  GraphView& view = Open();
  view.GetDocument()->SetTitleText(kTitle);
  // Checked before anything is printed: without the text extractor the PDF's contents could not be
  // read back, so the test is skipped and does not fail.
  if (std::system("command -v pdftotext >/dev/null 2>&1") != 0) GTEST_SKIP() << "no pdftotext";
  const struct {
    bool landscape;
    // The shortened title keeps 12 characters from the start and 15 from the end around the dots,
    // 30 in place of 31.
    const char* title;
  } rows[] = {{false, "Call graph o...e parser module"}, {true, kTitle}};
  for (const auto& row : rows) {
    winkit::PageSetup page;
    page.landscape = row.landscape;
    const std::string pdf = (scratch_.Path() / "graph.pdf").string();
    const std::string text = (scratch_.Path() / "graph.txt").string();
    std::string error;
    int pages = 0;
    ASSERT_TRUE(winkit::PrintToPdf(view, pdf, page, 100, error, &pages)) << error;
    EXPECT_EQ(pages, 1);
    // The quotes keep a scratch path with spaces together as one argument. Both rows use the same
    // two files, so the conversion must succeed, or text left from the first row could be read for
    // the second.
    ASSERT_EQ(std::system(("pdftotext '" + pdf + "' '" + text + "'").c_str()), 0);
    const std::string printed = mrv::test::ReadFile(text);
    // The title must follow its prefix directly in the extracted text, so a shortened title on the
    // landscape page would not match.
    EXPECT_NE(printed.find(std::string("Workspace: ") + row.title), std::string::npos) << printed;
    EXPECT_NE(printed.find("14/03/2026"), std::string::npos) << printed;
    EXPECT_NE(printed.find("Page: 1"), std::string::npos) << printed;
    EXPECT_NE(printed.find("Morvane Viewer"), std::string::npos) << printed;
  }
}

}  // namespace
}  // namespace mvshell_test
