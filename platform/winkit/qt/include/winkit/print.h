// Printing through a view's steps: OnPreparePrinting, OnBeginPrinting, then per page OnPrepareDC
// and OnPrint, then OnEndPrinting. The same steps print on a printer, write a PDF file, and give
// the preview its pages (recorded, then painted offscreen).
#pragma once

#include <QImage>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "winkit/dc.h"
#include "winkit/dialog_driver.h"
#include "winkit/document.h"

class QPrinter;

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

}  // namespace winkit
