// The base of the checker's list views: the viewer's report list view with rows drawn the
// checker's way (flagged rows in red, state and small images, texts shortened with "...", the
// highlight reaching the client's right edge), a selection hook, and printing: the viewer's list
// printer with grid lines inside the checker's page frame.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cover/drawing.h"
#include "mvshell/list_printer.h"
#include "mvshell/list_view.h"
#include "winkit/dc.h"
#include "winkit/document.h"
#include "winkit/print.h"

class QRegion;

// Row state bits beside the list's own (winkit::ReportList::State): a flagged row, and the
// overlay image index (1 to 15) << 8.
inline constexpr uint32_t kListRowFlagged = 0x10;
inline constexpr uint32_t kListRowOverlayMask = 0x0F00;
// A row whose state image index (state >> 12) has this bit is a tested row.
inline constexpr uint32_t kStateImageTested = 0x2;

// Printing commands the views take.
inline constexpr uint32_t kCommandFilePrint = 57607;
inline constexpr uint32_t kCommandFilePrintDirect = 57608;
inline constexpr uint32_t kCommandFilePrintPreview = 57609;
// The preview's pages are pictures at the screen's resolution.
inline constexpr int kPreviewDpi = 96;

// How an image is put on a row: its transparent pixels left alone, the others as they are or
// blended half and half with a colour.
enum class ListImageStyle { kTransparent, kBlend50 };

// Images of one size cut from a strip laid side by side; in each image the colour of its
// top-left pixel is transparent. Overlay images are images of the list named by an overlay index.
class CListImageList {
 public:
  CListImageList() = default;
  // The strip cut into images width pixels wide (its height is theirs).
  CListImageList(const winkit::Bitmap& strip, int width);

  int GetImageCount() const { return static_cast<int>(images_.size()); }
  // {0, 0} when the list has no images.
  winkit::Size GetImageSize() const { return size_; }
  // Overlay index 1 to 15 draws image; false outside those.
  bool SetOverlayImage(int image, int overlay);
  // -1 when the index names none.
  int GetOverlayImage(int overlay) const;

  // Draws image at pt (nothing for an index outside the list); then the image of the overlay
  // index, when it names one, in the same style.
  void Draw(winkit::DC& dc, int image, winkit::Point at, ListImageStyle style, winkit::Color blend,
            int overlay = 0) const;

 private:
  winkit::Size size_;
  std::vector<winkit::Bitmap> images_;
  std::vector<int> overlays_ = std::vector<int>(16, -1);
};

// A text shortened to width with a reserve: kept when it is empty or its extent and the reserve
// fit; else the longest prefix (one character at least) that fits with the reserve and "...",
// followed by "..."; the first character and "..." when none fits.
std::string ShortenListText(const winkit::DC& dc, std::string_view text, int width, int reserve);

// The texts of a printed page's footer.
struct CListPageTexts {
  std::string caption;      // string 203
  std::string projectLine;  // string 204 and the project file's full path
  std::string title;
  std::string date;  // today, as string 205 formats it
  std::string page;  // string 206 with the page number
};

// The page frame of a printed list: its geometry in logical units.
struct CListPageFrame {
  winkit::Rect outer;     // the printable page
  winkit::Rect inner;     // outer less margin on every side
  int margin = 0;         // a two-hundredth of the vertical resolution
  int unit = 0;           // a hundredth of the inner width
  int band = 0;           // the footer band's height: 3 units and two text heights
  winkit::Rect drawRect;  // above the band, less two margins on every side
};
// The frame's geometry on dc with its current font (the caption's text height).
CListPageFrame ListPageFrame(const winkit::DC& dc, std::string_view caption);
// The footer text shortened while wider than width: its first 10 characters, " ... ", then the
// rest less its first 16 characters, step by step; it stops when a step shortens no more.
std::string ShortenFooterText(const winkit::DC& dc, std::string text, int width);
// The footer's texts of page: strings 203 to 206 around the project line and the title.
CListPageTexts MakePageTexts(const std::string& projectPath, std::string title, int page);
// Draws both frame rectangles, the band's lines and its texts (what fits of them).
void DrawListPageFrame(winkit::DC& dc, const CListPageFrame& frame, const CListPageTexts& texts);

// The list printer with the checker's grid lines and text offsets: header texts a margin
// higher, cell texts a margin lower.
class CListPagePrinter : public mvshell::CListPrinter {
 public:
  CListPagePrinter(const mvshell::CListPrintSource& list, winkit::DC& dc, const winkit::Rect& area,
                   int margin);
  void PrintPage(int page) override;

 private:
  winkit::DC& dc_;
  winkit::Rect area_;
  int margin_;
};

// What the main frame tells printed pages of the open project.
class CProjectFileSource {
 public:
  virtual ~CProjectFileSource() = default;
  // The project file's full path; "" without a project.
  virtual std::string GetProjectFilePath() const = 0;
};

// The view printed on the default printer, or without one into a PDF file the user names; a
// failure is told in a message box.
void PrintOnDefaultPrinter(winkit::View& view);
// Print preview (57609): the view's pages in a preview window whose Print prints them on the
// default printer; a list frame hides its bars and pin button until the window closes. Null when
// there is no page.
winkit::PreviewWindow* OpenPrintPreview(winkit::View& view);
// The project file's full path as the document's main frame tells it; "" without one.
std::string ProjectFilePathOf(const winkit::Document* document);

class CListViewEx : public mvshell::CListViewEx, public mvshell::CListPrintSource {
  WINKIT_DECLARE_DYNAMIC(CListViewEx)
 public:
  static constexpr winkit::Color kFlaggedTextColor = winkit::Rgb(255, 0, 0);

  CListViewEx();
  ~CListViewEx() override;

  // Draws one row (item.row at item.rect with item.state) on any DC.
  void DrawItem(winkit::DC& dc, const winkit::DrawItem& item) override;
  // A row became selected; nothing here.
  virtual void OnSelectItem(int index);

  using mvshell::CListViewEx::SelectItem;
  // Scrolls the row wholly into view and makes it the selected and focused row.
  void SelectItem(int index);
  // -1: the column's list format decides.
  int GetColumnTextAlign() const { return m_nPrintColumnAlign; }
  void SetColumnTextAlign(int align) { m_nPrintColumnAlign = align; }

  // The state image list sets the state image offset to its images' width.
  void SetStateImageList(CListImageList images);
  void SetSmallImageList(CListImageList images);
  const CListImageList& GetStateImageList() const { return stateImages_; }
  const CListImageList& GetSmallImageList() const { return smallImages_; }
  int GetStateImageOffset() const { return m_nStateImageWidth; }
  // A row's small image (-1: none).
  void SetItemImage(int row, int image);
  int GetItemImage(int row) const;

  // Without it, a selected row shows as selected only while the view has the focus.
  void SetShowSelectionAlways(bool on) { m_bShowSelAlways = on; }
  bool GetShowSelectionAlways() const { return m_bShowSelAlways; }
  void SetClientWidthSelection(bool on) { SetClientWidthHighlight(on); }
  int GetHeaderColumnCount() const { return m_nHeaderColumns; }

  // The rows to repaint when the focus comes or goes: the focused row's and, unless the
  // selection shows always, every selected row's (label to bounds, in the list's viewport).
  std::vector<winkit::Rect> FocusRepaintRects() const;
  // Where a row's parts lie in the list's viewport: the whole row, the label (first column less
  // state image and icon), the icon (16 x 16, empty without small images).
  struct RowGeometry {
    winkit::Rect bounds;
    winkit::Rect label;
    winkit::Rect icon;
  };
  RowGeometry GetRowGeometry(int row, const winkit::Rect& bounds) const;

  // The footer's texts of a printed page; the title is the document's title here.
  virtual CListPageTexts GetPageTexts(int page) const;
  // The project file's full path for the footer: the main frame's (a CProjectFileSource), ""
  // without a project or such a frame.
  virtual std::string GetProjectFilePath() const;
  // A view that is not a results list view prints "x" in the first column of a tested row.
  virtual bool PrintsFirstColumnText() const { return false; }

  // Printing (57607, 57608) on the default printer; a failure is told in a message box.
  void Print();
  // The pages the preview shows; the frame's bars and pin button are hidden while they are made.
  std::vector<winkit::PreviewPage> PrintPreview();

  void OnInitialUpdate() override;
  bool OnPreparePrinting(winkit::PrintInfo& info) override;
  void OnBeginPrinting(winkit::DC& dc, winkit::PrintInfo& info) override;
  void OnPrint(winkit::DC& dc, winkit::PrintInfo& info) override;
  void OnEndPrinting(winkit::DC& dc, winkit::PrintInfo& info) override;
  // The page layout of the print job under way; null outside one.
  const CListPagePrinter* GetPageLayout() const { return m_pLayout.get(); }
  // Column slices of the job under way (0 outside one).
  int GetColumnSliceCount() const;

  // What the list printer reads.
  int GetPrintRowCount() const override;
  bool HasPrintColumn(int column) const override;
  std::string GetPrintHeading(int column) const override;
  std::string GetPrintCellText(int row, int column) const override;
  int GetPrintAlignment(int column) const override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  // In a list frame the list's own scroll bars stay hidden and the frame's follow.
  void resizeEvent(QResizeEvent* event) override;

  int m_nPrintColumnAlign = -1;
  int m_nHeaderColumns = 0;
  bool m_bShowSelAlways = false;

 private:
  void RepaintFocusRows();
  // The part of the paint region right of the rows, up to the client width, is painted too.
  void ExtendPaintToClientWidth(const QRegion& region);

  CListImageList stateImages_;
  CListImageList smallImages_;
  std::unique_ptr<CListPagePrinter> m_pLayout;
};
