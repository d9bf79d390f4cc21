// Printing through the view's steps: a PDF file written whole, the preview's pages, and a view
// that refuses or has nothing to print.
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <iterator>

#include "kit.h"
#include "winkit/print.h"

namespace winkit::test {
namespace {

// Three pages, each with its number; the font is chosen once, on the first page.
class PagedView : public View {
  WINKIT_DECLARE_DYNAMIC(PagedView)
 public:
  void OnDraw(DC& dc) override { dc.Rectangle({10, 10, 200, 100}); }
  bool OnPreparePrinting(PrintInfo& info) override {
    steps.push_back("prepare");
    info.maxPage = pages;
    return pages > 0 || allowEmpty;
  }
  void OnBeginPrinting(DC& dc, PrintInfo& info) override {
    steps.push_back("begin");
    Font f;
    f.height = -40;
    f.face = "DejaVu Sans";
    dc.SelectFont(f);
    (void)info;
  }
  void OnPrint(DC& dc, PrintInfo& info) override {
    steps.push_back("page " + std::to_string(info.currentPage));
    OnDraw(dc);
    dc.TextOut({50, 50}, "page " + std::to_string(info.currentPage));
  }
  void OnEndPrinting(DC& dc, PrintInfo& info) override {
    steps.push_back("end");
    (void)dc;
    (void)info;
  }
  uint32_t pages = 3;
  bool allowEmpty = false;
  std::vector<std::string> steps;
};
WINKIT_IMPLEMENT_DYNCREATE(PagedView, View)

class PrintTest : public KitTest {
 protected:
  PrintTest() {
    notes_->viewClass = &PagedView::kClass;
    doc_ = notes_->OpenDocumentFile(std::nullopt);
    view_ = DowncastTo<PagedView>(doc_->Views().front());
  }
  Document* doc_;
  PagedView* view_;
  PageSetup a4_;
};

TEST_F(PrintTest, PdfWrittenThroughTheSteps) {
  ASSERT_NE(view_, nullptr);
  std::string path = scratch_ / "out.pdf";
  std::string error;
  int pages = 0;
  ASSERT_TRUE(PrintToPdf(*view_, path, a4_, 150, error, &pages)) << error;
  EXPECT_EQ(pages, 3);
  EXPECT_EQ(view_->steps,
            (std::vector<std::string>{"prepare", "begin", "page 1", "page 2", "page 3", "end"}));
  std::string pdf = mrv::test::ReadFile(path);
  EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch_.Path()), {}), 1);
}

TEST_F(PrintTest, RefusalOrNothingLeavesNoFile) {
  std::string path = scratch_ / "none.pdf";
  std::string error;
  view_->pages = 0;
  EXPECT_FALSE(PrintToPdf(*view_, path, a4_, 150, error));
  EXPECT_EQ(error, "printing stopped");
  view_->allowEmpty = true;
  EXPECT_FALSE(PrintToPdf(*view_, path, a4_, 150, error));
  EXPECT_EQ(error, "nothing to print");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch_.Path()), {}), 0);
  EXPECT_FALSE(PrintToPdf(*view_, scratch_ / "no/such/dir/x.pdf", a4_, 150, error));
}

TEST_F(PrintTest, PreviewRendersEveryPageOffscreen) {
  std::vector<PreviewPage> pages = RenderPreview(*view_, a4_, 50);
  ASSERT_EQ(pages.size(), 3u);
  // 190 x 277 mm printable at 50 dpi.
  EXPECT_EQ(pages[0].image.width(), 375);
  EXPECT_EQ(pages[0].image.height(), 547);
  EXPECT_EQ(DumpCalls(pages[1].calls), "Rectangle 10 10 200 100\nTextOut 50 50 \"page 2\"\n");
  // Page 2 is painted in the font page 1 chose: its text is as tall as page 1's.
  // Rows of the text band (inside the rectangle, below its top edge) holding ink.
  auto inkRows = [](const QImage& img) {
    int rows = 0;
    for (int y = 45; y < 98; ++y)
      for (int x = 50; x < 190; ++x)
        if (img.pixelColor(x, y) != QColor(Qt::white)) {
          ++rows;
          break;
        }
    return rows;
  };
  if (!KitEnv::Get().HasDejaVu())
    GTEST_SKIP() << "DejaVu Sans (fonts-dejavu-core) is not installed";
  // (the digits differ a little; the default font would give less than half)
  EXPECT_GT(inkRows(pages[1].image), 30);
  EXPECT_NEAR(inkRows(pages[1].image), inkRows(pages[0].image), 2);
}

TEST_F(PrintTest, ViewWithoutPageCountPrintsOne) {
  TextView* text = nullptr;
  notes_->viewClass = &TextView::kClass;
  Document* doc = notes_->OpenDocumentFile(std::nullopt);
  text = DowncastTo<TextView>(doc->Views().front());
  std::vector<PreviewPage> pages = RenderPreview(*text, a4_, 50);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(DumpCalls(pages[0].calls), "Rectangle 4 4 60 30\nTextOut 8 8 \"note\"\n");
}

// The preview as a user pages through it: the shown pages' pictures on the desk, the buttons that
// make sense enabled, Print closing the window before it prints.
TEST_F(PrintTest, PreviewWindowPagesZoomsAndPrints) {
  main_->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(main_));
  int printed = 0;
  int closed = 0;
  QPointer<PreviewWindow> window = ShowPrintPreview(*view_, a4_, 50, [&] {
    // The preview is closed before the pages go to the printer.
    EXPECT_TRUE(window.isNull() || !window->isVisible());
    ++printed;
  });
  ASSERT_FALSE(window.isNull());
  window->onClosed = [&] { ++closed; };
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  EXPECT_TRUE(window->isModal());
  EXPECT_EQ(window->PageCount(), 3);
  EXPECT_EQ(window->PagesShown(), 1);
  // Each page's rectangle as the view drew it: its ink where the page's picture has it.
  auto inkAt = [&](int shown) {
    const QImage desk = window->Desk().grab().toImage();
    const QRect page = window->PageRect(shown);
    // The rectangle's top edge 10 px down the page picture, scaled.
    const double scale = double(page.width()) / 375;
    const QPoint edge(page.left() + static_cast<int>(100 * scale),
                      page.top() + static_cast<int>(10 * scale));
    int dark = 0;
    for (int dy = -2; dy <= 2; ++dy)
      if (desk.pixelColor(edge.x(), edge.y() + dy).lightness() < 160) ++dark;
    return dark > 0 && desk.pixelColor(page.center()) == QColor(Qt::white);
  };
  const QRect whole = window->Desk().rect();
  EXPECT_TRUE(whole.contains(window->PageRect(0))) << "the page fits the window";
  EXPECT_TRUE(inkAt(0));
  EXPECT_FALSE(window->PrevButton().isEnabled());

  struct Step {
    QPushButton& button;
    int first, shown, zoom;
    bool nextEnabled;
  };
  for (const Step& step : std::vector<Step>{{window->NextButton(), 1, 1, 0, true},
                                            {window->NextButton(), 2, 1, 0, false},
                                            {window->TwoPageButton(), 1, 2, 0, false},
                                            {window->PrevButton(), 0, 2, 0, true},
                                            {window->ZoomInButton(), 0, 2, 1, true},
                                            {window->ZoomOutButton(), 0, 2, 0, true}}) {
    SCOPED_TRACE(step.button.text().toStdString());
    ASSERT_TRUE(step.button.isEnabled());
    QTest::mouseClick(&step.button, Qt::LeftButton);
    Pump();
    EXPECT_EQ(window->FirstPage(), step.first);
    EXPECT_EQ(window->PagesShown(), step.shown);
    EXPECT_EQ(window->Zoom(), step.zoom);
    EXPECT_EQ(window->NextButton().isEnabled(), step.nextEnabled);
    EXPECT_EQ(window->PageLabel().text().toStdString(),
              step.shown == 1 ? "Page " + std::to_string(step.first + 1)
                              : "Pages " + std::to_string(step.first + 1) + "-" +
                                    std::to_string(step.first + 2));
    for (int i = 0; i < step.shown; ++i) EXPECT_TRUE(inkAt(i)) << "page " << i;
  }
  EXPECT_EQ(window->TwoPageButton().text(), "&One Page");
  // At 100 % a page is its picture's size.
  QTest::mouseClick(&window->ZoomInButton(), Qt::LeftButton);
  EXPECT_EQ(window->PageRect(0).size(), QSize(375, 547));
  QTest::mouseClick(&window->ZoomOutButton(), Qt::LeftButton);

  QTest::mouseClick(&window->PrintButton(), Qt::LeftButton);
  Pump();
  EXPECT_TRUE(window.isNull());
  EXPECT_EQ(printed, 1);
  EXPECT_EQ(closed, 1);

  // A single page: no second page to show beside it; Escape closes.
  view_->pages = 1;
  window = ShowPrintPreview(*view_, a4_, 50, nullptr);
  ASSERT_FALSE(window.isNull());
  EXPECT_FALSE(window->TwoPageButton().isEnabled());
  EXPECT_FALSE(window->NextButton().isEnabled());
  EXPECT_FALSE(window->PrintButton().isEnabled());
  QTest::keyClick(window, Qt::Key_Escape);
  Pump();
  EXPECT_TRUE(window.isNull());

  // Nothing to print: no window.
  view_->pages = 0;
  EXPECT_EQ(ShowPrintPreview(*view_, a4_, 50, nullptr), nullptr);
}

}  // namespace
}  // namespace winkit::test
