// Printing through a view's steps: OnPreparePrinting, OnBeginPrinting, then per page OnPrepareDC
// and OnPrint, then OnEndPrinting. The same steps print on a printer, write a PDF file, and give
// the preview its pages (recorded, then painted offscreen).
#pragma once

#include <QDialog>
#include <QImage>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "winkit/dc.h"
#include "winkit/dialog_driver.h"
#include "winkit/document.h"

class QLabel;
class QPrinter;
class QPushButton;
class QScrollArea;

namespace winkit {

// The steps on dc; newPage is called before every page but the first (false stops the job with
// failure), endPage after every page. The number of pages printed, or -1 when the view refused
// (OnPreparePrinting) or a new page could not be started.
int RunPrintSteps(View& view, DC& dc, PrintInfo& info, const std::function<bool()>& newPage,
                  const std::function<void()>& endPage);

// Writes the view's pages to a PDF file on the given paper at dpi. The file is written whole or
// not at all. False with a reason in error.
bool PrintToPdf(View& view, const std::string& path, const PageSetup& page, int dpi,
                std::string& error, int* pages = nullptr);

bool PrintToPrinter(View& view, QPrinter& printer, std::string& error, int* pages = nullptr);

// The preview: each page's drawing calls (a recording at dpi on the given paper) and its picture.
struct PreviewPage {
  std::vector<Call> calls;
  QImage image;
};
std::vector<PreviewPage> RenderPreview(View& view, const PageSetup& page, int dpi);

// The preview window: the pages on a grey desk, one or two at a time, fitted to the window or
// zoomed. Its own top-level window over the owner's, modal to the application so that the view
// stays as it was printed; Print closes it and calls print. Deleted when closed.
class PreviewWindow : public QWidget {
 public:
  PreviewWindow(QWidget* owner, const std::string& title, std::vector<PreviewPage> pages,
                std::function<void()> print);
  ~PreviewWindow() override;

  int PageCount() const { return static_cast<int>(pages_.size()); }
  int FirstPage() const { return first_; }  // 0-based
  int PagesShown() const;
  int Zoom() const { return zoom_; }  // 0: whole pages fit the window; 1, 2: 100 %, 200 %
  // The rectangle of shown page i (0-based, of the pages shown) on the desk.
  QRect PageRect(int shown) const;
  QWidget& Desk() const { return *desk_; }
  QPushButton& PrintButton() const { return *print_; }
  QPushButton& NextButton() const { return *next_; }
  QPushButton& PrevButton() const { return *prev_; }
  QPushButton& TwoPageButton() const { return *two_; }
  QPushButton& ZoomInButton() const { return *zoomIn_; }
  QPushButton& ZoomOutButton() const { return *zoomOut_; }
  QPushButton& CloseButton() const { return *close_; }
  QLabel& PageLabel() const { return *pageLabel_; }  // "Page 2", "Pages 2-3"

  std::function<void()> onClosed;  // once, when the window goes

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  class DeskWidget;
  void Update();
  double Scale() const;

  std::vector<PreviewPage> pages_;
  std::function<void()> printPages_;
  int first_ = 0;
  bool two_pages_;
  int zoom_ = 0;
  QScrollArea* scroll_;
  QWidget* desk_;  // a DeskWidget
  QPushButton* print_;
  QPushButton* next_;
  QPushButton* prev_;
  QPushButton* two_;
  QPushButton* zoomIn_;
  QPushButton* zoomOut_;
  QPushButton* close_;
  QLabel* pageLabel_;
};

// Renders the view's pages and shows them in a preview window over the view's top-level window;
// null (and nothing shown) when the view has no page to print.
PreviewWindow* ShowPrintPreview(View& view, const PageSetup& page, int dpi,
                                std::function<void()> print);

// The File menu's printing commands of a view.
enum : uint32_t { kIdFilePrint = 57607, kIdFilePrintDirect = 57608, kIdFilePrintPreview = 57609 };
// The resolution of printed files and of the preview's pages.
constexpr int kPrintDpi = 300;

// Gives the view Print and Print Direct, which write its pages on the application's paper to a
// PDF file the user names, and Print Preview, enabled whenever the view has a document.
void InstallPrintCommands(View& view);
// Asks for the file and prints into it; a failure is said in a message. False when nothing was
// written.
bool PrintViewToFile(View& view);

// The preview: the view's pages one at a time, with Next Page, Prev Page, Print... and Close.
class PrintPreviewDialog : public QDialog {
 public:
  static constexpr int kPrintChosen = 3;  // the end code of Print...
  PrintPreviewDialog(View& view, QWidget* parent);
  size_t PageCount() const { return pages_.size(); }
  size_t CurrentPage() const { return current_; }  // from 0
  const QImage& PageImage(size_t page) const { return pages_[page].image; }
  void ShowPage(size_t page);
  QPushButton* NextButton() const { return next_; }
  QPushButton* PrevButton() const { return prev_; }
  QPushButton* PrintButton() const { return print_; }
  QPushButton* CloseButton() const { return close_; }

 private:
  std::vector<PreviewPage> pages_;
  size_t current_ = 0;
  QLabel* picture_ = nullptr;
  QLabel* number_ = nullptr;
  QPushButton* next_ = nullptr;
  QPushButton* prev_ = nullptr;
  QPushButton* print_ = nullptr;
  QPushButton* close_ = nullptr;
};
// Runs the preview (a modal question named "Print Preview"); Print... there prints to a file.
void ShowPrintPreview(View& view);

}  // namespace winkit
